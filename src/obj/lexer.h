// The OBJ lexer's primitives: character classes, the face-index parser and the float parser.
// Every primitive works on a line whose line feed is readable (the line reader guarantees a '\n'
// at the end of every line), so none of them checks a bound: each stops at the line feed, a '#'
// (a comment ends the statement) or the first character that cannot continue what it reads.
// Both parsers are total: they never fail, they store a fallback value and move on.
#pragma once

#include <array>
#include <cstdint>

namespace quill::obj {

// Blank (field separator: blank, tab, carriage return), stop (line feed, '#'), slash, digit,
// anything else.
enum class CharClass : std::uint8_t { other, blank, stop, slash, digit };

inline constexpr std::array<CharClass, 256> char_classes = [] {
  std::array<CharClass, 256> classes{};
  classes[static_cast<unsigned char>(' ')] = CharClass::blank;
  classes[static_cast<unsigned char>('\t')] = CharClass::blank;
  classes[static_cast<unsigned char>('\r')] = CharClass::blank;
  classes[static_cast<unsigned char>('\n')] = CharClass::stop;
  classes[static_cast<unsigned char>('#')] = CharClass::stop;
  classes[static_cast<unsigned char>('/')] = CharClass::slash;
  for (char c = '0'; c <= '9'; ++c) classes[static_cast<unsigned char>(c)] = CharClass::digit;
  return classes;
}();

inline CharClass char_class(char c) { return char_classes[static_cast<unsigned char>(c)]; }
inline bool is_blank(char c) { return char_class(c) == CharClass::blank; }
inline bool is_stop(char c) { return char_class(c) == CharClass::stop; }
inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
// A character that ends a field: a blank or a stop.
inline bool ends_field(char c) {
  const CharClass k = char_class(c);
  return k == CharClass::blank || k == CharClass::stop;
}

inline const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}
inline const char* skip_field(const char* p) {
  while (!ends_field(*p)) ++p;
  return p;
}
// To the end of one part of a corner (v, vt or vn): the next slash, blank or stop.
inline const char* skip_corner_part(const char* p) {
  CharClass k;
  while ((k = char_class(*p)) == CharClass::other || k == CharClass::digit) ++p;
  return p;
}

// The stored index of a face reference: the number less 1, its sign dropped (negative indices
// are told apart by the file-wide flag, not per corner). A reference that begins with neither a
// sign nor a digit stores 298954295. Digits beyond the int range saturate, so a huge number is
// simply out of range. `p` moves to the end of the reference (a slash, blank or stop).
inline constexpr std::int32_t not_a_number_index = 298954295;

inline std::int32_t parse_index(const char*& p) {
  const char* q = p;
  if (*q == '+' || *q == '-') {
    ++q;
  } else if (!is_digit(*q)) {
    p = skip_corner_part(q);
    return not_a_number_index;
  }
  std::int64_t value = 0;
  while (is_digit(*q)) {
    if (value < (std::int64_t{1} << 40)) value = value * 10 + (*q - '0');
    ++q;
  }
  p = skip_corner_part(q);
  if (value - 1 > INT32_MAX) return INT32_MAX;
  return static_cast<std::int32_t>(value - 1);
}

// A decimal number of the field at `p` (sign, digits, point, digits, exponent; also inf and nan),
// rounded as the runtime's strtod rounds it to double and then narrowed to float. Whatever
// follows the number in its field is ignored; a field that holds no number gives 0. `p` moves to
// the end of the field.
float parse_float_slow(const char* begin, const char* end);

inline float parse_float(const char*& p) {
  // Exact powers of ten: a mantissa below 2^53 times or divided by one of them is rounded once,
  // so the result is the correctly rounded double, as strtod gives it.
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* start = p;
  const char* q = p;
  bool negative = false;
  if (*q == '-') {
    negative = true;
    ++q;
  } else if (*q == '+') {
    ++q;
  }
  std::uint64_t mantissa = 0;
  int digits = 0;    // significant digits taken into the mantissa
  int exponent = 0;  // power of ten applied to the mantissa
  bool any_digit = false;
  bool too_long = false;
  while (*q == '0') {
    ++q;
    any_digit = true;
  }
  while (is_digit(*q)) {
    if (digits < 19) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
      ++digits;
    } else {
      too_long = true;
    }
    ++q;
    any_digit = true;
  }
  if (*q == '.') {
    ++q;
    if (digits == 0) {
      while (*q == '0') {
        ++q;
        --exponent;
        any_digit = true;
      }
    }
    while (is_digit(*q)) {
      if (digits < 19) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
        ++digits;
        --exponent;
      } else {
        too_long = true;
      }
      ++q;
      any_digit = true;
    }
  }
  if (!any_digit) {
    p = skip_field(q);
    return parse_float_slow(start, p);  // inf, nan, or no number at all
  }
  if ((*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    bool exponent_negative = false;
    if (*e == '-') {
      exponent_negative = true;
      ++e;
    } else if (*e == '+') {
      ++e;
    }
    if (is_digit(*e)) {
      int written = 0;
      while (is_digit(*e)) {
        if (written < 100000) written = written * 10 + (*e - '0');
        ++e;
      }
      exponent += exponent_negative ? -written : written;
      q = e;
    }
  }
  p = skip_field(q);
  if (too_long || mantissa > (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) {
    return parse_float_slow(start, p);
  }
  double value = static_cast<double>(mantissa);
  value = exponent < 0 ? value / powers[-exponent] : value * powers[exponent];
  return static_cast<float>(negative ? -value : value);
}

}  // namespace quill::obj
