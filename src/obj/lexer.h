// The OBJ lexer's primitives: character classes, the face-index parser and the float parser.
// Every primitive works on a line whose line feed is readable (the line reader guarantees a '\n'
// at the end of every line), so none of them checks a bound: each stops at the line feed, a '#'
// (a comment ends the statement) or the first character that cannot continue what it reads.
// Both parsers are total: they never fail, they store a fallback value and move on.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) && !defined(QUILL_SCALAR)
#include <emmintrin.h>
#endif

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

// The line feed that ends the line `p` stands in, for a reader that stops before the line's end
// (a statement it does not read, a field it leaves). Sixteen bytes at a time: every line the line
// reader hands out ends in a '\n' with readable bytes after it, so the search needs no bound and
// may load past the feed it finds. Not the runtime's memchr: the Windows C runtime's (as Wine
// ships it) looks at one byte per step, which made the reading pass a tenth slower there.
inline const char* find_line_feed(const char* p) {
#if defined(__SSE2__) && !defined(QUILL_SCALAR)
  const __m128i line_feed = _mm_set1_epi8('\n');
  for (;; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, line_feed)));
    if (found != 0) return p + std::countr_zero(found);
  }
#else
  while (*p != '\n') ++p;
  return p;
#endif
}

// ---- Digit runs, eight bytes at a time

// Runs of digits are read eight bytes at a time where the target stores integers little-endian
// (the line reader leaves readable bytes after every line, so an 8-byte load never leaves the
// buffer), one byte at a time in the scalar build.
#if !defined(QUILL_SCALAR)
inline constexpr bool digits_by_eight = std::endian::native == std::endian::little;
#else
inline constexpr bool digits_by_eight = false;
#endif

inline std::uint64_t load_eight(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of every byte of `word` (eight characters, the first in the lowest byte) that is
// not a decimal digit. Exact up to the first such byte; a byte after it may be flagged wrongly
// (the addition carries out of a byte of 0xBA or more), which does not matter, as only the
// lowest flag is ever used.
inline std::uint64_t non_digit_bytes(std::uint64_t word) {
  const std::uint64_t offsets = word ^ 0x3030303030303030u;  // a digit's byte becomes 0 to 9
  return ((offsets + 0x7676767676767676u) | offsets) & 0x8080808080808080u;
}

// The number that the eight digits of `word` write, the first in the lowest byte: pairs, then
// fours, then all eight, one multiplication each.
inline std::uint32_t eight_digits_value(std::uint64_t word) {
  word = ((word & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
  word = ((word & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
  return static_cast<std::uint32_t>(((word & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32);
}

inline constexpr std::uint64_t powers_of_ten_u64[] = {1,      10,      100,      1000,     10000,
                                                      100000, 1000000, 10000000, 100000000};

// The first `length` digits of `word` appended to `value`, `q` moved past them.
template <int length>
inline void append_digits(const char*& q, std::uint64_t word, std::uint64_t& value) {
  // The digits to the top of the word; the zero bytes shifted in below them are leading zeros.
  value = value * powers_of_ten_u64[length] + eight_digits_value(word << (64 - 8 * length));
  q += length;
}

// The digits that `word` (the eight bytes at `q`) holds before its first byte that is not one,
// `flags` being its non_digit_bytes (not 0), appended to `value`, `q` moved past them. False
// when `q` holds no digit.
[[gnu::always_inline]] inline bool append_word_digits(const char*& q, std::uint64_t word,
                                                      std::uint64_t flags, std::uint64_t& value) {
  switch (std::countr_zero(flags) >> 3) {
    case 1: append_digits<1>(q, word, value); return true;
    case 2: append_digits<2>(q, word, value); return true;
    case 3: append_digits<3>(q, word, value); return true;
    case 4: append_digits<4>(q, word, value); return true;
    case 5: append_digits<5>(q, word, value); return true;
    case 6: append_digits<6>(q, word, value); return true;
    case 7: append_digits<7>(q, word, value); return true;
    default: return false;
  }
}

// The run of digits at `q` appended to `value` (value * 10^n plus the run's number, wrapping
// past 64 bits; callers count the digits), `q` moved past the run.
//
// The run's length comes from its bytes, but `q` moves through a switch on it rather than by
// adding it: the processor predicts the switch's jump as it predicts a byte loop's last branch
// and runs ahead to the next field, where `q += length` would make every later field's position
// wait for this one's load and arithmetic (tried: slower than the byte loop).
inline void append_digit_run(const char*& q, std::uint64_t& value) {
  if constexpr (!digits_by_eight) {
    while (is_digit(*q)) {
      value = value * 10 + static_cast<std::uint64_t>(*q - '0');
      ++q;
    }
  } else {
    for (;;) {
      const std::uint64_t word = load_eight(q);
      const std::uint64_t flags = non_digit_bytes(word);
      if (flags == 0) {
        value = value * 100000000 + eight_digits_value(word);
        q += 8;
        continue;
      }
      append_word_digits(q, word, flags, value);
      return;
    }
  }
}

// Past a run of digits, eight bytes at a time as append_digit_run reads them (whose arithmetic
// is left out where its value is not used).
inline const char* skip_digit_run(const char* q) {
  std::uint64_t unused = 0;
  append_digit_run(q, unused);
  return q;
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
  append_digit_run(q, value);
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

// Numbers are scaled without a division, which takes several times as long as a
// multiplication: a mantissa m below 2^53 with k fraction digits (at most 22) is multiplied by
// the double nearest 10^-k. The reciprocal and the product each round once, so the product lies
// within 2.5 units in the last place (of a double) of the correctly rounded quotient m / 10^k,
// and both narrow to the same float unless a value halfway between two floats lies that close
// to the product. Only then (about one number in 2^25) is the quotient computed.
inline constexpr double reciprocal_powers_of_ten[] = {
    1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,  1e-10, 1e-11,
    1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};

// Whether a positive double lies within 8 units in the last place of a value halfway between
// two floats: its 29 bits below a float's precision are then within 8 of 1 followed by 28
// zeros. (Near a power of two the units change size, but halfway values lie far from powers of
// two.)
inline bool near_float_halfway(double value) {
  const std::uint64_t below_float = std::bit_cast<std::uint64_t>(value) & 0x1FFFFFFFu;
  return below_float - ((std::uint64_t{1} << 28) - 8) < 16;
}

// `mantissa` (below 2^53) divided by 10^k (k at most 22), correctly rounded as a float needs it:
// by the reciprocal's product, and by the quotient only near a value halfway between floats.
[[gnu::always_inline]] inline double scaled_down(std::uint64_t mantissa, int k) {
  const double value = static_cast<double>(mantissa) * reciprocal_powers_of_ten[k];
  if (near_float_halfway(value)) [[unlikely]] {
    return static_cast<double>(mantissa) / exact_powers_of_ten[k];
  }
  return value;
}

// A magnitude (+0 or more) narrowed to float, with the sign set as a bit, not chosen by a
// branch: the signs of a file's numbers follow no pattern a branch predictor could learn.
// Rounding is the same on both sides of zero, so this is the negated value narrowed.
inline float narrowed_with_sign(double magnitude, bool negative) {
  const auto narrowed = static_cast<float>(magnitude);
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(narrowed) |
                              static_cast<std::uint32_t>(negative) << 31);
}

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
[[gnu::always_inline]] inline float parse_float(const char*& p) {
  const char* start = p;
  const char* q = p;
  const bool negative = *q == '-';
  q += static_cast<int>(negative || *q == '+');
  std::uint64_t mantissa = 0;
  int digits = 0;
  int exponent = 0;
  if (is_digit(q[0]) && q[1] == '.') [[likely]] {
    // One digit and a point, the commonest start of a coordinate, without the byte loop; and
    // then most often six digits (C's "%f" form), told by one test of the digit flags.
    mantissa = static_cast<std::uint64_t>(q[0] - '0');
    q += 2;
    bool six_digits = false;
    if constexpr (digits_by_eight) {
      const std::uint64_t word = load_eight(q);
      // Flags of bytes 0 to 6: digits, then a byte that is not one.
      six_digits = (non_digit_bytes(word) & 0x0080808080808080u) == 0x0080000000000000u;
      if (six_digits) [[likely]] {
        append_digits<6>(q, word, mantissa);
        if ((*q | 0x20) != 'e') [[likely]] {  // the whole number, with its seven digits
          // Below 10^7, every mantissa's product with the double nearest 10^-6 narrows to the
          // float of the quotient (tried for each), so none needs the halfway test.
          p = skip_field(q);
          return narrowed_with_sign(static_cast<double>(mantissa) * 1e-6, negative);
        }
        exponent = -6;
        digits = 7;
      }
    }
    if (!six_digits) {
      const char* fraction = q;
      append_digit_run(q, mantissa);
      exponent = -static_cast<int>(q - fraction);
      digits = 1 - exponent;
    }
  } else {
    const char* whole = q;
    // The whole part a byte at a time: it is mostly one or two digits, which the byte loop
    // reads in fewer steps than a load of eight; the fraction is mostly six.
    while (is_digit(*q)) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
      ++q;
    }
    digits = static_cast<int>(q - whole);
    if (*q == '.') {
      ++q;
      const char* fraction = q;
      append_digit_run(q, mantissa);
      exponent = -static_cast<int>(q - fraction);
      digits -= exponent;
    }
  }
  double value = static_cast<double>(mantissa);
  if (static_cast<unsigned>(digits - 1) < 15 && (*q | 0x20) != 'e') [[likely]] {
    // The form nearly every file writes, told by one test: 1 to 15 digits (so the mantissa is
    // below 2^53) and no exponent part (the exponent is minus the fraction's digits, 0 to -15;
    // for 0 the factor and any quotient are exact).
    p = skip_field(q);
    value = scaled_down(mantissa, -exponent);
  } else {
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
    value = exponent >= 0 ? value * exact_powers_of_ten[exponent]
                          : scaled_down(mantissa, -exponent);
  }
  return narrowed_with_sign(value, negative);
}

}  // namespace quill::obj
