// file检测后缀: the check that a path names a file of an accepted kind. A mismatch is reported
// with a box and a watch line; the caller goes on either way.
#include <cstdlib>
#include <cstring>

#include "diag/diag.h"

namespace quill {
namespace {

// An extension matches a suffix when it is the suffix, or a shorter start of it (so a lone dot,
// ".o" and ".OB" pass for ".OBJ"). The shorter and same-length cases ask b卝 for the start; for
// the same length b卝 finds nothing left, says so on the console and the comparison fails.
bool matches(const char* extension, const char* suffix) {
  if (suffix == nullptr) return false;
  const std::size_t extension_length = std::strlen(extension);
  const std::size_t suffix_length = std::strlen(suffix);
  if (extension_length > suffix_length) return false;
  if (extension_length == suffix_length && std::strcmp(extension, suffix) == 0) return true;
  char* start = b卝(suffix, static_cast<int>(extension_length));
  if (start == nullptr) return false;
  const bool same = std::strcmp(start, extension) == 0;
  std::free(start);
  return same;
}

}  // namespace

bool file检测后缀(const char* path, std::initializer_list<const char*> suffixes) {
  // The extension runs from the last dot, included; without a dot the whole path stands for it.
  const char* extension = path;
  if (path != nullptr) {
    if (const char* dot = std::strrchr(path, '.'); dot != nullptr) extension = dot;
  }
  if (extension != nullptr) {
    for (const char* suffix : suffixes) {
      if (matches(extension, suffix)) return true;
    }
  }
  // The report names the last suffix tried (".OBJ" for the import's ".obj", ".OBJ").
  const char* last_suffix = suffixes.size() > 0 ? *(suffixes.end() - 1) : nullptr;
  // A fixed line number, as every report line of the import carries: logs know the check by it.
  constexpr int report_line = 329;
  error_box(extension, "◆", "罒s(sSl,s后缀1)二二 false", report_line, u8"file检测后缀", __FILE__);
  watch_line("\"no file!!\"◆",
             {WatchValue::of_text("sSl", extension), WatchValue::of_text("s后缀1", last_suffix),
              WatchValue::of_text("filepath", path)},
             report_line, __FILE__);
  return false;
}

}  // namespace quill
