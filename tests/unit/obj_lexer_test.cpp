// The OBJ lexer and block reader: numbers parse as the runtime parses them, face indices follow
// the system's rules, and lines arrive whole whatever the block size.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "obj/lexer.h"
#include "obj/line_reader.h"

namespace quill::obj {
namespace {

// A field as the line reader hands it out: followed by a line feed and readable bytes.
struct Field {
  explicit Field(const std::string& text) : bytes(text + "\n" + std::string(64, '\0')) {}
  const char* begin() const { return bytes.c_str(); }
  std::string bytes;
};

float runtime_float(const std::string& text) {
  return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

void expect_same_float(const std::string& text) {
  const Field field(text);
  const char* p = field.begin();
  const float parsed = parse_float(p);
  const float expected = runtime_float(text);
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(parsed)) << text;
  } else {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed), std::bit_cast<std::uint32_t>(expected))
        << text << " parsed " << parsed << " expected " << expected;
  }
  EXPECT_EQ(*p, '\n') << text << ": the whole field is consumed";
}

TEST(ObjLexer, FloatsMatchTheRuntimeOnOrdinaryForms) {
  for (const char* text :
       {"0", "-0", "+0", "1", "-1", "0.5", ".5", "-.5", "5.", "123.456", "-0.000566",
        "0.024839", "12345.678901", "1e3", "1E3", "1e+3", "1e-3", "2.5e-05", "-7.25E+02",
        "1e", "1e+", "3.14159265358979323846", "0.1", "0.2", "0.3", "16777217", "16777216.5",
        "1.00000005960464477539", "0.0000000000000000000000000001", "1e-22", "1e22", "1e23",
        "9007199254740993", "123456789012345678901234567890", "1e38", "3.4028235e38",
        "3.4028236e38", "1e39", "1e-38", "1e-45", "1e-46", "1e400", "-1e400", "1e-400",
        "inf", "-inf", "INF", "infinity", "nan", "NaN", "0.000001", "100000000000000000000",
        "4.9406564584124654e-324", "2.2250738585072014e-308", "7.038531e-26", "+nan1",
        // Either side of the common form's bounds (fifteen digits, no exponent part).
        "123456789012345", "1234567890123456", "0.12345678901234", "0.123456789012345",
        ".123456789012345", "-99999999.9999999", "999999999999999.", "1.5e", "2.5E1", "0.5e-1",
        // Either side of the "%f" form (one digit, a point and six digits).
        "1.234567", "-9.999999", "0.000000", "1.23456", "1.2345678", "1.234567e2", "1.234567E-2",
        "12.345678", "1.234567x"}) {
    expect_same_float(text);
  }
}

// A field that holds no number gives 0, a second sign included ("--1" once gave 1): one sign at
// most, as the runtime reads numbers. Always +0 (runtimes differ on the sign of a failed
// conversion; the import's value is the same on every platform).
TEST(ObjLexer, FieldsWithoutANumberGiveZero) {
  for (const char* text : {"--1", "+-1", "-+1", "++1", "-", "+", "-.", ".", "-abc", "+e5"}) {
    const Field field(text);
    const char* p = field.begin();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parse_float(p)), 0u) << text;
    EXPECT_EQ(*p, '\n') << text;
    EXPECT_EQ(std::strtod(text, nullptr), 0.0) << text;
  }
}

TEST(ObjLexer, FloatsMatchTheRuntimeOnRandomValues) {
  std::mt19937_64 random(20240601);
  std::uniform_int_distribution<int> exponent(-40, 40);
  std::uniform_int_distribution<int> digits(1, 12);
  std::uniform_int_distribution<int> choice(0, 3);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::ldexp(static_cast<double>(random() >> 11) * 0x1p-53, exponent(random));
    const double value = (random() & 1) != 0 ? -magnitude : magnitude;
    char text[64];
    switch (choice(random)) {
      case 0:
        std::snprintf(text, sizeof text, "%.*f", digits(random), value);
        break;
      case 1:
        std::snprintf(text, sizeof text, "%.*e", digits(random), value);
        break;
      case 2:
        std::snprintf(text, sizeof text, "%.9g", value);
        break;
      default:
        std::snprintf(text, sizeof text, "%.17g", value);
        break;
    }
    expect_same_float(text);
  }
}

TEST(ObjLexer, FloatStopsAtTheEndOfItsField) {
  const Field field("1.5abc 2");
  const char* p = field.begin();
  EXPECT_EQ(parse_float(p), 1.5F);
  EXPECT_EQ(*p, ' ');
  const Field no_number("abc 2");
  p = no_number.begin();
  EXPECT_EQ(parse_float(p), 0.0F);
  EXPECT_EQ(*p, ' ');
  const Field comment("2.5#comment");
  p = comment.begin();
  EXPECT_EQ(parse_float(p), 2.5F);
  EXPECT_EQ(*p, '#');
}

// The line-feed search reads many bytes at a time: from every start within a load's width, over
// lines of every length up to several loads (bytes one bit off a line feed, carriage returns,
// NULs and '#' among them), it stops at the line's own feed, never at a later line's.
TEST(ObjLexer, LineFeedSearchStopsAtTheLinesOwnFeed) {
  const std::string near_misses = std::string("\x0b\x8a\r\x0e#\x02 ") + std::string(1, '\0');
  for (std::size_t start = 0; start < 16; ++start) {
    for (std::size_t length = 0; length <= 80; ++length) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i) line += near_misses[(i + start) % near_misses.size()];
      // As the line reader hands lines out: the line's feed, a later line, readable bytes.
      const std::string bytes = std::string(start, 'x') + line + "\nv 1\n" + std::string(64, '\0');
      const char* begin = bytes.c_str() + start;
      EXPECT_EQ(find_line_feed(begin) - begin, static_cast<std::ptrdiff_t>(length))
          << "start " << start << ", length " << length;
    }
  }
}

TEST(ObjLexer, FaceIndicesDropTheSignAndCountFromZero) {
  struct Case {
    const char* text;
    std::int32_t stored;
    char stops_at;
  };
  const Case cases[] = {
      {"7", 6, '\n'},
      {"-7", 6, '\n'},
      {"+7", 6, '\n'},
      {"1/2/3", 0, '/'},
      {"12 ", 11, ' '},
      {"0", -1, '\n'},
      {"-", -1, '\n'},
      {"abc", not_a_number_index, '\n'},
      {"", not_a_number_index, '\n'},
      {"/5", not_a_number_index, '/'},
      {"12x/3", 11, '/'},
      {"2147483648", 2147483647, '\n'},
      {"2147483649", 2147483647, '\n'},
      {"99999999999999999999999", 2147483647, '\n'},
      {"00000000000000000042", 41, '\n'},
      {"000000000000000000000", -1, '\n'},
  };
  for (const Case& c : cases) {
    const Field field(c.text);
    const char* p = field.begin();
    EXPECT_EQ(parse_index(p), c.stored) << c.text;
    EXPECT_EQ(*p, c.stops_at) << c.text;
  }
}

// Digit runs are read several bytes at a time: every run length, with every kind of byte that
// can end a run behind it (the characters beside the digits in the code table, and bytes whose
// low bits are a digit's), reads as the runtime reads it and stops where the run ends.
const std::string run_ends[] = {"\n", " ", "\t", "/", "#", ":", "x", std::string(1, '\0'),
                                "\xb0", "\xb9", "\xba", "\xff", "\x10"};

std::string random_digits(std::mt19937_64& random, int length) {
  std::string digits;
  for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + random() % 10);
  return digits;
}

TEST(ObjLexer, FloatsOfEveryDigitCountMatchTheRuntime) {
  std::mt19937_64 random(7);
  for (int whole = 0; whole <= 12; ++whole) {
    for (int fraction = 0; fraction <= 24; ++fraction) {
      for (const std::string& end : run_ends) {
        const std::string number =
            random_digits(random, whole) + "." + random_digits(random, fraction);
        const Field field(number + end);
        const char* p = field.begin();
        const float parsed = parse_float(p);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed),
                  std::bit_cast<std::uint32_t>(runtime_float(number)))
            << number << " before byte " << static_cast<int>(end[0]);
        EXPECT_TRUE(ends_field(*p)) << number;
      }
    }
  }
}

// Short mantissas with up to 11 fraction digits, the numbers exporters write, are scaled by a
// reciprocal power of ten rather than divided: the numbers whose quotient lies nearest a value
// halfway between two floats (searched over every mantissa below 2^24, for each fraction
// length), numbers about 2^24 and 11 fraction digits and just beyond them still narrow to the
// float the runtime gives; so do longer mantissas that are exactly halfway, which a reciprocal
// alone would round the wrong way.
TEST(ObjLexer, ScaledFractionsMatchTheRuntimeNearestHalfwayBetweenTwoFloats) {
  for (const char* text :
       {"22769877.00000", "11384938.50000", "7476708.250000000", "60128.87304687500",
        "16383.99951171875", "1677718.3", "167770.93", "16776.542", "1677.6651", "167.70681", "16.711236", "1.6221717",
        "0.16354727", "0.016516787", "0.0000355098", "0.00001775490", "0.00000887745",
        "0.000000754637", "0.0000013494369", "0.00000010808591", "0.0000000000111790",
        "1677721.5", "1677721.6", "1677721.7", "16.777215", "16.777216", "16.777217",
        "0.16777215", "0.00016777215", "0.00016777216", "0.000016777215", "-0.00001775490",
        "-16.711236", "0.00000000001", "0.000000000001", "9.99999999999", "0.000001"}) {
    expect_same_float(text);
  }
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    const int fraction = 1 + static_cast<int>(random() % 13);
    std::string digits = std::to_string(random() % (std::uint64_t{1} << 25));
    if (static_cast<int>(digits.size()) <= fraction) {
      digits.insert(0, static_cast<std::size_t>(fraction + 1) - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(fraction), ".");
    expect_same_float(digits);
  }
}

// C's "%f" form of a coordinate, one digit, a point and six digits, is scaled without the
// halfway test: every such number, each sign, narrows to the float of the correctly rounded
// quotient (the double strtod gives), the line feed or another field after it.
TEST(ObjLexer, EverySixDigitFractionOfOneDigitMatchesTheQuotient) {
  std::string bytes = "-0.000000 ";
  bytes += std::string(64, '\0');
  char* digits = bytes.data() + 1;  // the number without its sign
  for (std::uint32_t m = 0; m < 10000000; ++m) {
    std::uint32_t rest = m;
    for (int k = 7; k >= 0; --k) {
      if (k == 1) continue;  // the point
      digits[k] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    const bool negative = m % 2 == 1;
    const char* p = negative ? bytes.data() : digits;
    const float parsed = parse_float(p);
    const auto magnitude = static_cast<float>(static_cast<double>(m) / 1e6);
    const float expected = negative ? -magnitude : magnitude;
    if (std::bit_cast<std::uint32_t>(parsed) != std::bit_cast<std::uint32_t>(expected) ||
        p != digits + 8) {
      ADD_FAILURE() << std::string(negative ? bytes.data() : digits, negative ? 9 : 8)
                    << " parsed " << parsed << " expected " << expected;
      return;
    }
  }
}

// Longer mantissas and longer fractions are scaled by a reciprocal too, the product checked for
// lying near a value halfway between two floats: numbers printed from such halfway values (and
// from the doubles either side of them) with 1 to 22 fraction digits, exactly halfway values with
// short expansions, and random long mantissas narrow to the float the runtime gives.
TEST(ObjLexer, LongMantissasMatchTheRuntimeNearHalfwayBetweenTwoFloats) {
  for (const char* text : {"16777217.0", "16777219.00", "33554434.0", "0.500000029802322387695312",
                           "1.00000005960464477539", "98765432.1", "9007199254.740991",
                           "0.0000000000000000000001", "1234567.1234567890123"}) {
    expect_same_float(text);
  }
  std::mt19937_64 random(13);
  char text[96];
  for (int i = 0; i < 100000; ++i) {
    const auto significand = static_cast<float>((std::uint32_t{1} << 23) + random() % (1u << 23));
    const float below = std::ldexp(significand, static_cast<int>(random() % 60) - 60);
    const double halfway =
        (static_cast<double>(below) + static_cast<double>(std::nextafter(below, 1e30F))) / 2;
    for (const double value :
         {halfway, std::nextafter(halfway, 0.0), std::nextafter(halfway, 1e30)}) {
      const int fraction = 1 + static_cast<int>(random() % 22);
      std::snprintf(text, sizeof text, "%.*f", fraction, value);
      expect_same_float(text);
    }
  }
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t mantissa =
        (std::uint64_t{1} << 24) + random() % ((std::uint64_t{1} << 53) - (1u << 24));
    std::string digits = std::to_string(mantissa);
    const auto fraction = static_cast<std::size_t>(1 + random() % 22);
    if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
    digits.insert(digits.size() - fraction, ".");
    expect_same_float(digits);
  }
}

TEST(ObjLexer, FaceIndicesOfEveryDigitCount) {
  std::mt19937_64 random(11);
  for (int length = 1; length <= 24; ++length) {
    for (const std::string& end : run_ends) {
      const std::string digits = random_digits(random, length);
      const Field field(digits + end);
      const char* p = field.begin();
      const std::int32_t stored = parse_index(p);
      // The number, saturated: beyond INT32_MAX + 1 the stored index is INT32_MAX.
      std::uint64_t value = 0;
      for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        value = std::min<std::uint64_t>(value * 10 + digit, std::uint64_t{1} << 40);
      }
      const std::int32_t expected =
          value == 0 ? -1
                     : static_cast<std::int32_t>(std::min<std::uint64_t>(value - 1, INT32_MAX));
      EXPECT_EQ(stored, expected) << digits << " before byte " << static_cast<int>(end[0]);
      const char* end_of_reference = field.begin() + length;
      while (in_corner_part(*end_of_reference)) ++end_of_reference;
      EXPECT_EQ(p, end_of_reference) << digits;
    }
  }
}

// ---- Block reader ---------------------------------------------------------------------------

std::vector<std::string> read_lines(const std::string& content, std::size_t block_bytes) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  std::fwrite(content.data(), 1, content.size(), file);
  std::rewind(file);
  std::vector<std::string> lines;
  {
    LineReader reader(file, block_bytes);
    const char* begin = nullptr;
    const char* end = nullptr;
    while (reader.next_lines(begin, end)) {
      // Every run ends on a line feed, so each of its lines does.
      EXPECT_EQ(end[-1], '\n');
      for (const char* line = begin; line < end;) {
        const char* feed = std::find(line, end, '\n');
        lines.emplace_back(line, feed);
        line = feed + 1;
      }
    }
    EXPECT_FALSE(reader.failed());
  }
  std::fclose(file);
  return lines;
}

TEST(ObjLineReader, LinesArriveWholeWhateverTheBlockSize) {
  std::string content;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    std::string line = "f";
    for (int c = 0; c < i % 37; ++c) line += " " + std::to_string(i * 100 + c) + "/1/2";
    if (i % 5 == 0) line += "\r";
    expected.push_back(line);
    content += line + "\n";
  }
  expected.push_back("");  // an empty line
  content += "\n";
  expected.push_back(std::string(5000, 'x'));  // longer than any block below
  content += expected.back() + "\n";
  expected.push_back("v 1 2 3");  // the last line, without a line feed
  content += expected.back();
  for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                  std::size_t{63}, std::size_t{64}, std::size_t{65},
                                  std::size_t{4096}, LineReader::default_block_bytes}) {
    EXPECT_EQ(read_lines(content, block), expected) << "block of " << block << " bytes";
  }
}

TEST(ObjLineReader, ByteOrderMarkIsSkippedOnlyAtTheStart) {
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
    EXPECT_EQ(read_lines(bom + "v 1 2 3\n" + bom + "g x\n", block),
              (std::vector<std::string>{"v 1 2 3", bom + "g x"}));
    EXPECT_EQ(read_lines(bom, block), std::vector<std::string>{""});
  }
}

TEST(ObjLineReader, EmptyFileHasNoLine) {
  EXPECT_TRUE(read_lines("", 4096).empty());
  EXPECT_EQ(read_lines("\n", 1), std::vector<std::string>{""});
}

}  // namespace
}  // namespace quill::obj
