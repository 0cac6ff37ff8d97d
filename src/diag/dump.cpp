// The console dumps of named containers (see dump.h for the choice of elements).
#include "diag/dump.h"

#include <cstddef>
#include <type_traits>

#include "diag/diag.h"
#include "diag/printable.h"

namespace quill {
namespace {

using diag_detail::or_empty;
using diag_detail::printable;
using signed_size = std::make_signed_t<std::size_t>;

// Prints a container as a header line, the chosen elements and a closing blank line. The public
// overloads differ only in container type and forward to one template for integers and one for
// strings, which print the header and then walk the indices, asking for each whether it is shown.
// Nothing is stored between calls, and the containers are only read.
bool is_printed(std::size_t index, std::size_t size, int first, int span, bool window) {
  if (first < 1) return true;
  const auto from = static_cast<std::size_t>(first);
  if (!window) {
    if (index <= from) return true;
    // With size 10, first 2 and span 3, the head gives 0 to 2 and the tail 7 to 9. Adding span to
    // the index, not subtracting it from size, avoids wrapping below zero when span exceeds size.
    return span > 0 && index + static_cast<std::size_t>(span) >= size;
  }
  if (index < from) return false;
  // The window includes both ends: first 2 and span 3 print 2 to 5, four elements. The subtraction
  // cannot wrap because smaller indices have already returned, and a negative span is settled
  // before its cast.
  return span < 0 || index - from <= static_cast<std::size_t>(span);
}

// Prints the elements chosen by first, span and window, and the gap marks between them.
template <class Container, class PrintElement>
void dump_elements(const Container& values, int first, int span, bool window,
                   PrintElement print_element) {
  const std::size_t size = values.size();
  if (size == 0) console_print("  =[]");
  bool skipped = false;
  for (std::size_t i = 0; i < size; ++i) {
    if (!is_printed(i, size, first, span, window)) {
      skipped = true;
      continue;
    }
    // The mark waits for the next printed element, so a run of skipped ones gives a single mark
    // and elements left out at the end give none.
    if (skipped) console_print("丨丨\n");
    skipped = false;
    print_element(values[i]);
  }
}

// The header line of a dump: the container's kind ("deque", "vector"), name, size and place.
void print_header(const char* kind, const char* name, std::size_t count, int line,
                  const char* file) {
  const auto size = static_cast<signed_size>(count);
  // A null file must not reach s卝, which would raise an error box for it.
  if (file != nullptr) {
    console_print("----%s T:%s -------{ %zd }-----------------行:%d -------文件:%s\n", kind,
                  printable(name), size, line, or_empty(s卝(file)));
  } else {
    console_print("----%s T:%s -------{ %zd }-----------------行:%d \n", kind, printable(name),
                  size, line);
  }
}

// Needs only size() and indexing, so a deque and a span share it.
template <class Container>
void dump_ints(const char* name, const Container& values, int first, int span, bool window,
               int line, const char* file) {
  print_header("deque", name, values.size(), line, file);
  dump_elements(values, first, span, window, [](int value) { console_print(" · %d", value); });
  console_print(" \n\n");
}

template <class Container>
void dump_texts(const char* name, const Container& values, int first, int span, bool window,
                int line, const char* file) {
  print_header("vector", name, values.size(), line, file);
  dump_elements(values, first, span, window,
                [](const std::string& value) { console_print("·%s", value.c_str()); });
  console_print(" \n \n");
}

}  // namespace

void dump_deque(const char* name, const std::deque<int>& values, int first, int span,
                bool window, int line, const char* file) {
  dump_ints(name, values, first, span, window, line, file);
}

void dump_deque(const char* name, std::span<const int> values, int first, int span, bool window,
                int line, const char* file) {
  dump_ints(name, values, first, span, window, line, file);
}

void dump_vector(const char* name, const std::vector<std::string>& values, int first, int span,
                 bool window, int line, const char* file) {
  dump_texts(name, values, first, span, window, line, file);
}

void dump_vector(const char* name, std::span<const std::string> values, int first, int span,
                 bool window, int line, const char* file) {
  dump_texts(name, values, first, span, window, line, file);
}

}  // namespace quill
