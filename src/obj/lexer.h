// The OBJ lexer's primitives: character classes, the face-index parser and the float parser.
// Every primitive works on a line whose line feed is readable (the line reader guarantees a '\n'
// at the end of every line), so none of them checks a bound: each stops at the line feed, a '#'
// (a comment ends the statement) or the first character that cannot continue what it reads.
// Both parsers are total: they never fail, they store a fallback value and move on.
#pragma once

#include <array>
#include <climits>
#include <cstdint>

namespace quill::obj {

// The classes in an order that lets each test below be one comparison: the parts of a field
// (anything else, digit) first, then the slash between the parts of a corner, then what ends a
// field (blank: blank, tab, carriage return; stop: line feed, '#').
enum class CharClass : std::uint8_t { other, digit, slash, blank, stop };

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
inline bool ends_field(char c) { return char_class(c) >= CharClass::blank; }
// A character inside one part of a corner: anything but a slash, blank or stop.
inline bool in_corner_part(char c) { return char_class(c) <= CharClass::digit; }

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
  while (in_corner_part(*p)) ++p;
  return p;
}

// Past a run of digits.
inline const char* skip_digits(const char* p) {
  while (is_digit(*p)) ++p;
  return p;
}

// The stored index of a face reference: the number less 1, its sign dropped (negative indices
// are told apart by the file-wide flag, not per corner). A reference that begins with neither a
// sign nor a digit stores 298954295. Digits beyond the int range saturate, so a huge number is
// simply out of range. `p` moves to the end of the reference (a slash, blank or stop).
inline constexpr std::int32_t not_a_number_index = 298954295;

std::int32_t parse_long_index(const char* digits, const char* end);

inline std::int32_t parse_index(const char*& p) {
  const char* q = p;
  if (!is_digit(*q)) {
    if (*q != '+' && *q != '-') {
      p = skip_corner_part(q);
      return not_a_number_index;
    }
    ++q;
  }
  const char* digits = q;
  std::uint64_t value = 0;
  while (is_digit(*q)) {
    value = value * 10 + static_cast<std::uint64_t>(*q - '0');
    ++q;
  }
  p = in_corner_part(*q) ? skip_corner_part(q) : q;
  if (q - digits > 10) return parse_long_index(digits, q);
  if (value - 1 > static_cast<std::uint64_t>(INT32_MAX)) return value == 0 ? -1 : INT32_MAX;
  return static_cast<std::int32_t>(value - 1);
}

// The float parser's general path for the field [begin, end).
float parse_float_slow(const char* begin, const char* end);

// Exact powers of ten: a mantissa below 2^53 times or divided by one of them is rounded once,
// so the result is the correctly rounded double, as strtod gives it.
inline constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The exponent part after a mantissa that ends at `q`: moves `q` past it when it has digits
// and adds its value to `exponent`.
inline void read_exponent(const char*& q, int& exponent) {
  if (*q != 'e' && *q != 'E') return;
  const char* e = q + 1;
  bool negative = false;
  if (*e == '-') {
    negative = true;
    ++e;
  } else if (*e == '+') {
    ++e;
  }
  if (!is_digit(*e)) return;
  int written = 0;
  while (is_digit(*e)) {
    if (written < 100000) written = written * 10 + (*e - '0');
    ++e;
  }
  exponent += negative ? -written : written;
  q = e;
}

// A decimal number of the field at `p` (sign, digits, point, digits, exponent; also inf and
// nan), rounded as the runtime's strtod rounds it to double, then narrowed to float. Whatever
// follows the number in its field is ignored; a field that holds no number gives 0. `p` moves
// to the end of the field.
//
// Digits are taken one at a time on purpose: the loops' branches are predicted and let the
// processor run ahead to the next field, where computing a run's length from its bytes would
// make every field's position wait for the previous field's arithmetic.
inline float parse_float(const char*& p) {
  const char* start = p;
  const char* q = p;
  const bool negative = *q == '-';
  q += static_cast<int>(negative || *q == '+');
  const char* whole = q;
  std::uint64_t mantissa = 0;
  while (is_digit(*q)) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
    ++q;
  }
  auto digits = static_cast<int>(q - whole);
  int exponent = 0;
  if (*q == '.') {
    ++q;
    const char* fraction = q;
    while (is_digit(*q)) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
      ++q;
    }
    exponent = -static_cast<int>(q - fraction);
    digits -= exponent;
  }
  if (digits == 0 || digits > 19) {
    // No digit (inf, nan, or no number), or more than the mantissa holds.
    p = skip_field(q);
    return parse_float_slow(start, p);
  }
  read_exponent(q, exponent);
  p = skip_field(q);
  if (mantissa > (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) {
    return parse_float_slow(start, p);
  }
  double value = static_cast<double>(mantissa);
  value = exponent < 0 ? value / exact_powers_of_ten[-exponent]
                       : value * exact_powers_of_ten[exponent];
  return static_cast<float>(negative ? -value : value);
}

}  // namespace quill::obj
