// The native text console's conversions: UTF-8 <-> UTF-16 with the units the diagnostics size
// their buffers by, and malformed input handled as the Windows converter does; and the selection
// of services, each replaced on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/shared_data.h"
#include "platform/text_console.h"
#include "support/recording_platform.h"

namespace quill::platform {
namespace {

TEST(NativeConsole, CountsUtf16UnitsWithTerminator) {
  TextConsole& native_platform = native<TextConsole>();
  struct Case { const char* text; int units; };
  const Case cases[] = {
      {"", 1}, {"abc", 4}, {u8"中文", 3}, {u8"\U0001F600", 3}, {"\xC3", 2} /* lone lead byte */};
  for (const Case& c : cases) {
    EXPECT_EQ(native_platform.utf8_to_utf16(c.text, nullptr, 0), c.units) << c.text;
  }
}

#ifndef _WIN32  // the narrow code page is UTF-8 only on Linux
TEST(NativeConsole, RoundTripsThroughUtf16) {
  TextConsole& native_platform = native<TextConsole>();
  const char* text = u8"abc 中文 \U0001F600";
  char16_t wide[32] = {};
  const int units = native_platform.utf8_to_utf16(text, wide, 32);
  ASSERT_GT(units, 0);
  char back[64] = {};
  const int bytes =
      native_platform.utf16_to_narrow(CodePage::ansi, wide, units - 1, back, sizeof back);
  EXPECT_EQ(std::string(back, static_cast<std::size_t>(bytes)), text);
}
#endif

TEST(NativeConsole, RefusesOutputThatDoesNotFit) {
  TextConsole& native_platform = native<TextConsole>();
  char16_t wide[3] = {};
  EXPECT_EQ(native_platform.utf8_to_utf16("abcd", wide, 3), 0);
  const char16_t source[] = u"中文";
  char narrow[3] = {};  // "中文" is 6 bytes in UTF-8, 4 in code page 936
  EXPECT_EQ(native_platform.utf16_to_narrow(CodePage::oem, source, 2, narrow, 3), 0);
}

TEST(NativeConsole, ConvertsUtf16ToUtf8WithinTheBuffer) {
  TextConsole& native_platform = native<TextConsole>();
  char out[16] = {};
  EXPECT_EQ(native_platform.utf16_to_utf8(u"ip属性", out, sizeof out), 9);
  EXPECT_EQ(std::string(out), u8"ip属性");
  EXPECT_EQ(native_platform.utf16_to_utf8(u"", out, sizeof out), 1);
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(native_platform.utf16_to_utf8(u"ip属性", out, 8), 0);  // needs 9 with the terminator
  EXPECT_EQ(native_platform.utf16_to_utf8(nullptr, out, sizeof out), 0);
}

TEST(NativeFiles, AppendsBytesUnchangedAndNamesTheDebugFileOnWindowsOnly) {
  Files& files = native<Files>();
#ifdef _WIN32
  EXPECT_STREQ(files.debug_file_path(), "B:\\debug_HKIT.txt");
#else
  EXPECT_EQ(files.debug_file_path(), nullptr);  // no drive B: here
#endif
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("quill_append_" + std::to_string(std::rand()) + ".txt");
  const std::string text = "a\nb\r\n";
  EXPECT_TRUE(files.append(path.string().c_str(), text.data(), text.size()));
  EXPECT_TRUE(files.append(path.string().c_str(), "c\n", 2));
  std::stringstream read;
  read << std::ifstream(path, std::ios::binary).rdbuf();
  EXPECT_EQ(read.str(), "a\nb\r\nc\n");  // binary: a line feed stays one byte
  std::filesystem::remove(path);
  const std::string missing_folder = (path.parent_path() / "no_such_folder" / "x.txt").string();
  EXPECT_FALSE(files.append(missing_folder.c_str(), "x", 1));
}

TEST(NativeSharedData, NamesTheCallingProcess) {
  SharedData& shared = native<SharedData>();
  EXPECT_NE(shared.process_id(), 0u);
  EXPECT_EQ(&shared.test_data(), &native<SharedData>().test_data());
}

TEST(PlatformServices, EachServiceIsReplacedAloneAndRestored) {
  TextConsole* const native_console = &native<TextConsole>();
  Clock* const native_clock = &native<Clock>();
  {
    testing::ScopedRecordingClock recording_clock;
    EXPECT_EQ(&clock(), &recording_clock);
    EXPECT_EQ(&text_console(), native_console);  // the console stays native
    {
      testing::ScopedRecordingConsole recording_console;
      EXPECT_EQ(&text_console(), &recording_console);
      EXPECT_EQ(&clock(), &recording_clock);
    }
    EXPECT_EQ(&text_console(), native_console);
  }
  EXPECT_EQ(&clock(), native_clock);
}

}  // namespace
}  // namespace quill::platform
