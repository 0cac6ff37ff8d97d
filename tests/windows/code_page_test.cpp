// The Windows build in code page 936: fixed texts compiled to GBK bytes, u8"" texts kept UTF-8,
// and the conversions of host names giving the exact GBK bytes, with the 511-byte limit met by
// Chinese text long before the 511-unit one. The run sets the process's locale to zh_CN.UTF-8;
// every test first checks that both code pages really are 936. A second run in the Western code
// pages checks that the ANSI and OEM targets are not confused.
#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diag/diag.h"
#include "platform/text_console.h"
#include "support/recording_platform.h"

namespace quill {
namespace {

using testing::ScopedRecordingConsole;

std::string bytes_of(const char* text) { return text != nullptr ? std::string(text) : "(null)"; }

std::string repeated(const char* piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class CodePage936 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 936u) << "the ANSI code page must be 936: run with the zh_CN.UTF-8 locale";
    ASSERT_EQ(GetOEMCP(), 936u) << "the OEM code page must be 936: run with the zh_CN.UTF-8 locale";
  }
};

TEST_F(CodePage936, FixedTextsAreGbkAndUtf8TextsStayUtf8) {
  struct Case { const char* compiled; const char* bytes; };
  const Case cases[] = {
      {"中文", "\xD6\xD0\xCE\xC4"},
      {"★", "\xA1\xEF"},
      {"二二", "\xB6\xFE\xB6\xFE"},
      {"＜", "\xA3\xBC"},
      {u8"中文", "\xE4\xB8\xAD\xE6\x96\x87"},
      {u8"b凷rv3d", "b\xE5\x87\xB7rv3d"},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes_of(c.compiled), bytes_of(c.bytes));
}

TEST_F(CodePage936, HostNamesConvertToTheExactGbkBytes) {
  ScopedRecordingConsole recording;
  struct Case { const char* utf8; const char* gbk; };
  const Case cases[] = {
      {u8"导入网格 Cube.001", "\xB5\xBC\xC8\xEB\xCD\xF8\xB8\xF1 Cube.001"},
      {u8"物体", "\xCE\xEF\xCC\xE5"},
      {u8"iΔobj点数", "i\xA6\xA4obj\xB5\xE3\xCA\xFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytes_of(utf8_to_ansi(c.utf8)), bytes_of(c.gbk));
    EXPECT_EQ(utf8_to_oem_string(c.utf8), bytes_of(c.gbk));
  }
  EXPECT_TRUE(recording.boxes.empty());
}

// 300 Chinese characters are 301 UTF-16 units with the terminator (within the 511-unit limit)
// but 600 GBK bytes: the byte limit's box, a null result, the caller's buffer untouched.
TEST_F(CodePage936, ThreeHundredChineseCharactersNeedSixHundredBytesAndAreRefused) {
  const std::string text = repeated(u8"汉", 300);
  platform::TextConsole& native = platform::native<platform::TextConsole>();
  char16_t wide[text_buffer_size] = {};
  ASSERT_EQ(native.utf8_to_utf16(text.c_str(), wide, text_buffer_size), 301);
  EXPECT_EQ(native.utf16_to_narrow(platform::CodePage::ansi, wide, 300, nullptr, 0), 600);

  ScopedRecordingConsole recording;
  char out[text_buffer_size];
  std::memset(out, 'x', sizeof out);
  char16_t work[text_buffer_size];
  EXPECT_EQ(utf8_to_ansi(text.c_str(), out, work), nullptr);
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].caption, "!!!★ s巜wcharU 511 ＜ len");
  // The caption's GBK bytes ("巜" is 8E 77: its second byte is the letter w).
  EXPECT_EQ(recording.boxes[0].caption, "!!!\xA1\xEF s\x8Ewwchar" "U 511 \xA3\xBC len");
  EXPECT_EQ(recording.boxes[0].text, "");
  for (char byte : out) ASSERT_EQ(byte, 'x');
}

// The byte limit counts GBK bytes: 255 characters and one letter (511 bytes) convert, 256
// characters (512 bytes) do not.
TEST_F(CodePage936, ByteLimitFallsAtFiveHundredElevenGbkBytes) {
  ScopedRecordingConsole recording;
  const std::string fits = repeated(u8"汉", 255) + "a";
  const char* result = utf8_to_ansi(fits.c_str());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::strlen(result), 511u);
  EXPECT_EQ(std::string(result, 2), "\xBA\xBA");
  EXPECT_TRUE(recording.boxes.empty());

  const std::string too_long = repeated(u8"汉", 256);
  EXPECT_EQ(utf8_to_ansi(too_long.c_str()), nullptr);
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].caption, "!!!★ s巜wcharU 511 ＜ len");
}

// The Western code pages (ANSI 1252, OEM 437) differ from each other, so a run in them shows that
// each narrow target goes to its own code page. Run by the quill_tests_cp1252 test.
class CodePage1252 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 1252u) << "run with LC_ALL=C.UTF-8 for the ANSI code page 1252";
    ASSERT_EQ(GetOEMCP(), 437u) << "run with LC_ALL=C.UTF-8 for the OEM code page 437";
  }
};

TEST_F(CodePage1252, AnsiAndOemTargetsUseTheirOwnCodePage) {
  platform::TextConsole& native = platform::native<platform::TextConsole>();
  const char16_t e_acute[] = u"\u00E9";
  char byte = 0;
  ASSERT_EQ(native.utf16_to_narrow(platform::CodePage::ansi, e_acute, 1, &byte, 1), 1);
  EXPECT_EQ(static_cast<unsigned char>(byte), 0xE9);
  ASSERT_EQ(native.utf16_to_narrow(platform::CodePage::oem, e_acute, 1, &byte, 1), 1);
  EXPECT_EQ(static_cast<unsigned char>(byte), 0x82);

  ScopedRecordingConsole recording;
  EXPECT_EQ(bytes_of(utf8_to_ansi(u8"Caf\u00E9")), "Caf\xE9");
  EXPECT_EQ(utf8_to_oem_string(u8"Caf\u00E9"), "Caf\x82");
  // What the code page cannot hold becomes its default character.
  EXPECT_EQ(bytes_of(utf8_to_ansi(u8"\u4E2D")), "?");
  EXPECT_TRUE(recording.boxes.empty());
}

}  // namespace
}  // namespace quill

#endif  // _WIN32
