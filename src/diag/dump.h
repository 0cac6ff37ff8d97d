// Console dumps of named containers: a header line with the name, the element count, the line
// and (when `file` is not null) the file-name part of the source path, then the elements chosen
// by `first`, `span` and `window`, with "丨丨\n" before a printed element when any were left out
// ahead of it, and "  =[]" for an empty container.
//
// Which indices are printed:
//   first below 1                 every element;
//   window false (head and tail)  0 to first, and with span above 0 also the last span indices;
//   window true                   first to first + span, or from first on when span is below 0.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <vector>

namespace quill {

void dump_deque(const char* name, const std::deque<int>& values, int first, int span,
                bool window, int line, const char* file);
void dump_deque(const char* name, std::span<const int> values, int first, int span, bool window,
                int line, const char* file);

void dump_vector(const char* name, const std::vector<std::string>& values, int first, int span,
                 bool window, int line, const char* file);
void dump_vector(const char* name, std::span<const std::string> values, int first, int span,
                 bool window, int line, const char* file);

}  // namespace quill
