// The lexer's slow paths: face indices of more than ten digits, and the numbers the float
// parser cannot round exactly on its own (long mantissas, large exponents, non-finite forms).
#include "obj/lexer.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <system_error>

namespace quill::obj {

// An index written with more than ten digits: leading zeros do not count; any other digit that
// many places up is beyond the int range.
std::int32_t parse_long_index(const char* digits, const char* end) {
  while (digits < end && *digits == '0') ++digits;
  std::int64_t value = 0;
  for (; digits < end; ++digits) {
    value = value * 10 + (*digits - '0');
    if (value - 1 > INT32_MAX) return INT32_MAX;
  }
  return static_cast<std::int32_t>(value - 1);
}

float parse_float_slow(const char* begin, const char* end) {
  const char* p = begin;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  // One sign at most, as strtod takes it: a second sign ("--1", "+-1", "-+1") leaves no number,
  // which is 0 (positive: no conversion took place, so the first sign does not count either).
  if (p < end && (*p == '-' || *p == '+')) return 0.0F;
  // from_chars reads the C locale's form whatever the process locale is, and rounds correctly,
  // as strtod does in the C locale. A leading sign it does not take is handled above.
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) return 0.0F;  // no number: +0, as strtod gives
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: strtod gives infinity or (a value that narrows to)
    // zero. Which of the two shows in the decimal exponent: count the digits before the point
    // and add the written exponent.
    long magnitude = 0;
    const char* q = p;
    while (q < result.ptr && *q == '0') ++q;
    bool leading_fraction = true;
    while (q < result.ptr && *q >= '0' && *q <= '9') {
      ++magnitude;
      leading_fraction = false;
      ++q;
    }
    if (leading_fraction && q < result.ptr && *q == '.') {
      ++q;
      while (q < result.ptr && *q == '0') {
        --magnitude;
        ++q;
      }
    }
    while (q < result.ptr && *q != 'e' && *q != 'E') ++q;
    if (q < result.ptr) {
      ++q;
      const bool exponent_negative = *q == '-';
      if (*q == '-' || *q == '+') ++q;
      long written = 0;
      while (q < result.ptr && *q >= '0' && *q <= '9') {
        if (written < 1000000) written = written * 10 + (*q - '0');
        ++q;
      }
      magnitude += exponent_negative ? -written : written;
    }
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc{}) {
    value = 0.0;
  }
  return static_cast<float>(negative ? -value : value);
}

}  // namespace quill::obj
