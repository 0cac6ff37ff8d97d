// Console dumps of named containers: a header line with the element count, then the elements
// chosen by `first`, `span` and `window` (every element when `first` is below 1; head and tail
// when `window` is false; a window from `first` when it is true), "丨丨\n" marking each gap.
#pragma once

#include <span>
#include <string>

namespace quill {

void dump_deque(const char* name, std::span<const int> values, int first, int span, bool window,
                int line, const char* file);
void dump_vector(const char* name, std::span<const std::string> values, int first, int span,
                 bool window, int line, const char* file);

}  // namespace quill
