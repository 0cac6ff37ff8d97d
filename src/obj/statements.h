// What an OBJ line says, as both passes over the file (the count scan and the reading pass) see
// it: they must agree line for line, or the reading pass would fill the tables the scan sized
// with other lines' values. So both classify lines here, and find object boundaries here.
#pragma once

#include <cstddef>
#include <string>

#include "obj/lexer.h"

namespace quill::obj {

enum class Statement { vertex, texture, face, object_name, group_name, other };

struct ClassifiedLine {
  Statement kind;
  const char* rest;  // the text after the keyword
};

// Indentation before the keyword is skipped. "v" and "vt" are keywords when a blank, the line's
// end or a comment follows; "f" the same; any line that begins with 'o' or 'g' names an object or
// a group, and its text (the blank after the letter and a carriage return included) is the
// name. Everything else ("vn", "vp", "usemtl", "s", comments, ...) is skipped by both passes.
inline ClassifiedLine classify(const char* begin) {
  const char* p = skip_blanks(begin);
  switch (p[0]) {
    case 'v':
      if (is_blank(p[1])) return {Statement::vertex, p + 1};
      if (p[1] == 't' && (is_blank(p[2]) || is_stop(p[2]))) return {Statement::texture, p + 2};
      return {Statement::other, p};
    case 'f':
      if (is_blank(p[1]) || is_stop(p[1])) return {Statement::face, p + 1};
      return {Statement::other, p};
    case 'o':
      return {Statement::object_name, p + 1};
    case 'g':
      return {Statement::group_name, p + 1};
    default:
      return {Statement::other, p};
  }
}

// The longest name an "o" or "g" line keeps, in bytes.
inline constexpr std::size_t name_limit = 511;

// Length of `text` cut to at most `limit` bytes without splitting a UTF-8 sequence: a cut that
// would land inside one moves back to the sequence's first byte.
inline std::size_t cut_length(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  std::size_t cut = limit;
  for (int back = 0; back < 3 && cut > 0; ++back) {
    const auto byte = static_cast<unsigned char>(text[cut]);
    if ((byte & 0xC0) != 0x80) break;  // text[cut] starts a character: cut before it
    --cut;
  }
  if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = limit;  // not UTF-8: plain cut
  return cut;
}

inline std::string name_text(const char* rest, const char* end) {
  const auto length = static_cast<std::size_t>(end - rest);
  return std::string(rest, cut_length(rest, length, name_limit));
}

}  // namespace quill::obj
