// Conversions to the process's code pages: results in the same encoding as the library's fixed
// texts (so expected texts here are plain literals), the 511-unit and 511-byte limits with their
// bare boxes, and the OEM string's cut at the work buffer's limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diag/diag.h"
#include "support/recording_platform.h"

namespace quill {
namespace {

using testing::ScopedRecordingConsole;

std::string repeated(const char* piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(Utf8ToAnsi, ConvertsToTheEncodingOfFixedTexts) {
  ScopedRecordingConsole recording;
  struct Case { const char* utf8; const char* expected; };
  const Case cases[] = {
      {"abc", "abc"},
      {u8"中文名字", "中文名字"},
      {u8"iΔobj点数", "iΔobj点数"},
      {u8"立方体.001", "立方体.001"},
  };
  for (const Case& c : cases) {
    const char* result = utf8_to_ansi(c.utf8);
    ASSERT_NE(result, nullptr) << c.expected;
    EXPECT_STREQ(result, c.expected);
  }
  EXPECT_TRUE(recording.boxes.empty());
}

TEST(Utf8ToAnsi, NullAndEmptyTextsGiveNullWithoutABox) {
  ScopedRecordingConsole recording;
  EXPECT_EQ(utf8_to_ansi(nullptr), nullptr);
  EXPECT_EQ(utf8_to_ansi(""), nullptr);
  EXPECT_EQ(wide_to_ansi(nullptr), nullptr);
  EXPECT_EQ(wide_to_ansi(u""), nullptr);
  EXPECT_TRUE(recording.boxes.empty());
}

TEST(Utf8ToAnsi, LimitIsFiveHundredElevenUnitsOfText) {
  ScopedRecordingConsole recording;
  const std::string fits(511, 'a');
  const char* result = utf8_to_ansi(fits.c_str());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::string(result), fits);
  EXPECT_TRUE(recording.boxes.empty());

  const std::string too_long(512, 'a');
  EXPECT_EQ(utf8_to_ansi(too_long.c_str()), nullptr);
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].caption, "!!!★ unicodeLen>511");
  EXPECT_EQ(recording.boxes[0].text, "");
}

// 300 Chinese characters fit the UTF-16 buffer but not the 511-byte result: 600 bytes in code
// page 936, 900 in UTF-8. The caller's buffer keeps what it held.
TEST(Utf8ToAnsi, TextTooLongForTheResultShowsTheByteLimitBoxAndLeavesTheBufferAlone) {
  ScopedRecordingConsole recording;
  const std::string text = repeated(u8"中", 300);
  char out[text_buffer_size];
  std::memset(out, 'x', sizeof out);
  char16_t wide[text_buffer_size];
  EXPECT_EQ(utf8_to_ansi(text.c_str(), out, wide), nullptr);
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].caption, "!!!★ s巜wcharU 511 ＜ len");
  EXPECT_EQ(recording.boxes[0].text, "");
  for (char byte : out) ASSERT_EQ(byte, 'x');
}

TEST(Utf8ToAnsi, CallerBuffersLeaveTheSharedResultAlone) {
  ScopedRecordingConsole recording;
  const char* shared = utf8_to_ansi(u8"物体");
  ASSERT_NE(shared, nullptr);
  char out[text_buffer_size];
  char16_t wide[text_buffer_size];
  const char* own = utf8_to_ansi(u8"网格", out, wide);
  EXPECT_EQ(own, out);
  EXPECT_STREQ(own, "网格");
  EXPECT_STREQ(shared, "物体");
}

TEST(WideToAnsi, LimitIsFiveHundredElevenBytes) {
  ScopedRecordingConsole recording;
  const std::u16string fits(511, u'a');
  char out[text_buffer_size];
  const char* result = wide_to_ansi(fits.c_str(), out);
  ASSERT_EQ(result, out);
  EXPECT_EQ(std::strlen(result), 511u);
  EXPECT_TRUE(recording.boxes.empty());

  const std::u16string too_long(300, u'中');
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(wide_to_ansi(too_long.c_str(), out), nullptr);
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].caption, "!!!★ s巜wcharU 511 ＜ len");
  for (char byte : out) ASSERT_EQ(byte, 'x');
}

TEST(Utf8ToOemString, ConvertsNamesAndGivesEmptyForNothing) {
  ScopedRecordingConsole recording;
  EXPECT_EQ(utf8_to_oem_string(u8"OB立方体"), "OB立方体");
  EXPECT_EQ(utf8_to_oem_string("Cube.001"), "Cube.001");
  EXPECT_EQ(utf8_to_oem_string(""), "");
  EXPECT_EQ(utf8_to_oem_string(nullptr), "");
  EXPECT_TRUE(recording.boxes.empty());
}

TEST(Utf8ToOemString, LongTextIsCutAtTheWorkBufferWithoutABox) {
  ScopedRecordingConsole recording;
  EXPECT_EQ(utf8_to_oem_string(std::string(600, 'a').c_str()), std::string(511, 'a'));
  EXPECT_EQ(utf8_to_oem_string(std::string(511, 'a').c_str()), std::string(511, 'a'));
  EXPECT_EQ(utf8_to_oem_string(repeated(u8"名", 600).c_str()),
            utf8_to_oem_string(repeated(u8"名", 511).c_str()));
  EXPECT_TRUE(recording.boxes.empty());
}

// A character outside the basic plane takes two UTF-16 units; a cut between them would leave
// half a character, so the cut falls before it.
TEST(Utf8ToOemString, CutNeverSplitsASurrogatePair) {
  ScopedRecordingConsole recording;
  const char* face = u8"\U0001F600";
  const std::string split_at_limit = std::string(510, 'a') + face + "bbb";
  EXPECT_EQ(utf8_to_oem_string(split_at_limit.c_str()), std::string(510, 'a'));

  const std::string whole_at_limit = std::string(509, 'a') + face + "bbb";
  const std::string prefix = std::string(509, 'a') + face;
  EXPECT_EQ(utf8_to_oem_string(whole_at_limit.c_str()), utf8_to_oem_string(prefix.c_str()));
  EXPECT_GT(utf8_to_oem_string(prefix.c_str()).size(), 509u);
}

}  // namespace
}  // namespace quill
