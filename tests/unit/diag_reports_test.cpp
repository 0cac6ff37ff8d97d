// The reports: the error box's text, caption and result, its console fallback and value line,
// the standard-error assertion line, watch lines, banners and the timing chain on a set clock.
#include <gtest/gtest.h>

#include <string>

#include "diag/diag.h"
#include "support/recording_platform.h"

namespace quill {
namespace {

using testing::ScopedRecordingClock;
using testing::ScopedRecordingConsole;

// The box text of the library's usual check pattern.
std::string box_text(const std::string& what, const char* condition, int line,
                     const char* function, const char* file) {
  // The text ends right after the file name with no line break, so tests can append the value line
  // directly to it.
  return "★!!!出错:" + what + "\n  名 : ◆ · 条件 : " + condition + "  \n   在第: " +
         std::to_string(line) + "  行  \n  函数 : " + function + " \n 文件 : " + file;
}

TEST(ErrorBox, ShowsTheCheckAndReturnsTheBoxResult) {
  ScopedRecordingConsole recording;
  // A plain box returns 1 in these tests, so 7 proves that the result comes from the box and is
  // not a constant.
  recording.box_result = 7;
  EXPECT_EQ(error_box("__", "◆", "o 二二 NULL", 672, u8"凷子", "E:\\lib\\object.cpp"), 7);
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].caption, "assertion failure");
  EXPECT_EQ(recording.boxes[0].text,
            box_text("__", "o 二二 NULL", 672, "凷子", "E:\\lib\\object.cpp"));
  EXPECT_EQ(recording.out, "");
}

TEST(ErrorBox, AppendsTheValueLineOnlyWhenAValueIsGiven) {
  ScopedRecordingConsole recording;
  // The value is passed by address and may be left out, so a missing value stays distinct from a
  // value of zero. The first call omits it and the second prints 1.5 with six decimals.
  const float value = 1.5f;
  error_box("__", "◆", "i ＜ 0", 10, u8"f", "a.cpp");
  error_box("__", "◆", "i ＜ 0", 10, u8"f", "a.cpp", &value);
  ASSERT_EQ(recording.boxes.size(), 2u);
  const std::string plain = box_text("__", "i ＜ 0", 10, "f", "a.cpp");
  EXPECT_EQ(recording.boxes[0].text, plain);
  EXPECT_EQ(recording.boxes[1].text, plain + ",Ψ数:1.500000 \n");
}

TEST(ErrorBox, FunctionNameTooLongToConvertLeavesItsFieldEmpty) {
  ScopedRecordingConsole recording;
  // At 512 characters the name is one over the conversion limit of 511. The conversion shows its
  // own box first, then the report still appears with an empty function field, hence two boxes.
  const std::string function(512, 'f');
  error_box("__", "◆", "c", 1, function.c_str(), "a.cpp");
  ASSERT_EQ(recording.boxes.size(), 2u);
  EXPECT_EQ(recording.boxes[0].caption, "!!!★ unicodeLen>511");
  EXPECT_EQ(recording.boxes[1].text, box_text("__", "c", 1, "", "a.cpp"));
}

// The function field is converted into the report's own buffer: a field borrowed from the shared
// conversion buffer is shown as it was.
TEST(ErrorBox, FieldBorrowedFromTheSharedBufferSurvivesTheFunctionConversion) {
  ScopedRecordingConsole recording;
  // This pointer refers to the shared conversion buffer. If error_box converted the function name
  // into that same buffer, the object name would be overwritten before the text was put together.
  const char* object_name = utf8_to_ansi(u8"OB立方体");
  error_box(object_name, "◆", "c", 1, u8"隐显o", "a.cpp");
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].text, box_text("OB立方体", "c", 1, "隐显o", "a.cpp"));
}

// The box text holds 511 bytes: one more goes to the console instead, with the length held, the
// length needed and the text held.
TEST(ErrorBox, TextBeyondFiveHundredElevenBytesGoesToTheConsole) {
  // The frame is the byte length of the text around an empty first field. Filling that field with
  // total - frame bytes gives a text of exactly the wanted total.
  const std::size_t frame = box_text("", "c", 1, "f", "a.cpp").size();
  struct Case { std::size_t total; bool boxed; };
  // 511 is the longest text that still gets a box and 512 the shortest that does not, while 700 is
  // well past the limit.
  const Case cases[] = {{511, true}, {512, false}, {700, false}};
  for (const Case& c : cases) {
    ScopedRecordingConsole recording;
    const std::string what(c.total - frame, 'w');
    const std::string full = box_text(what, "c", 1, "f", "a.cpp");
    ASSERT_EQ(full.size(), c.total);
    const int result = error_box(what.c_str(), "◆", "c", 1, u8"f", "a.cpp");
    if (c.boxed) {
      EXPECT_EQ(result, 1);
      ASSERT_EQ(recording.boxes.size(), 1u);
      EXPECT_EQ(recording.boxes[0].text, full);
      EXPECT_EQ(recording.out, "");
    } else {
      // A result of 0 means that no box was shown, so callers can tell it from the 1 of a recorded
      // box.
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(recording.boxes.empty());
      EXPECT_EQ(recording.out, "★★★strlen(buf)= 511 ,I= " + std::to_string(c.total) +
                                   ",buf= " + full.substr(0, 511) + "\n");
    }
  }
}

// A value line that would overflow the box text is cut between characters: the text keeps the
// longest start of the line, taken whole character by whole character, that fits in 511 bytes.
TEST(ErrorBox, ValueLineThatWouldOverflowIsCutBetweenCharacters) {
  const float value = 1.5f;
  // In UTF-8 the second piece takes two bytes, the third takes three and the other twelve take one
  // each, 17 bytes in all. Rooms 0 to 17 therefore run from no value line at all to the complete
  // one.
  const char* pieces[] = {",", "Ψ", "数", ":", "1", ".", "5", "0", "0", "0", "0", "0", " ", "\n"};
  const std::size_t frame = box_text("", "c", 1, "f", "a.cpp").size();
  for (std::size_t room = 0; room <= 17; ++room) {
    ScopedRecordingConsole recording;
    // The first field is sized so that the text before the value line leaves exactly room bytes of
    // the 511.
    const std::string what(511 - room - frame, 'w');
    error_box(what.c_str(), "◆", "c", 1, u8"f", "a.cpp", &value);
    std::string expected = box_text(what, "c", 1, "f", "a.cpp");
    for (const char* piece : pieces) {
      // The loop stops at the first piece that does not fit, so no shorter piece may slip in after
      // it. With room 2 the comma leaves one byte, the two-byte character does not fit, and the
      // line is just the comma. Rooms 3 to 5 all give the comma and that character.
      if (expected.size() + std::string(piece).size() > 511) break;
      expected += piece;
    }
    ASSERT_EQ(recording.boxes.size(), 1u) << room;
    EXPECT_EQ(recording.boxes[0].text, expected) << room;
  }
}

TEST(ErrorBox, NullTextsPrintAsTheRuntimeShowsThem) {
  ScopedRecordingConsole recording;
  // A null function name gives an empty field, while the other null texts appear as (null). The
  // single box shows that converting a null name raises no box of its own.
  error_box(nullptr, nullptr, nullptr, 3, nullptr, nullptr);
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].text,
            "★!!!出错:(null)\n  名 : (null) · 条件 : (null)  \n   在第: 3  行  \n  函数 :  \n"
            " 文件 : (null)");
}

TEST(AssertReport, WritesOneLineToStandardError) {
  ScopedRecordingConsole recording;
  assert_report("src/host/context_cache.cpp", 85, "BKE_view_layer_default_view",
                "scene->view_layers.first");
  EXPECT_EQ(recording.err,
            "BLI_assert failed: src/host/context_cache.cpp:85, BKE_view_layer_default_view(), at "
            "'scene->view_layers.first'\n");
  EXPECT_EQ(recording.out, "");
  EXPECT_TRUE(recording.boxes.empty());
}

TEST(WatchLine, PrintsEachValueInItsFormat) {
  // An initializer_list does not own its values, so a Case may only be used while the cases array
  // is alive. The loop below takes each one by reference.
  struct Case {
    const char* label;
    std::initializer_list<WatchValue> values;
    const char* expected;
  };
  // Each value gets its own brackets, and an empty list still prints one empty pair. A null text
  // prints a notice that ends in a line break, so that watch line is split in the middle of its
  // brackets.
  const Case cases[] = {
      {"\"0\"◆",
       {WatchValue::of_char("c", '-'), WatchValue::of_int("b是负索引G", 1)},
       "\"0\"◆ 〔c =-〕 〔b是负索引G =1〕 ----------------行:188-------文件:\\obj_I.cpp\n"},
      {"L", {WatchValue::of_text("s", "abc")},
       "L 〔s =abc〕 ----------------行:188-------文件:\\obj_I.cpp\n"},
      {"L", {WatchValue::of_text("s", nullptr), WatchValue::of_int("i", -3)},
       "L 〔s =★★ s二二 NULL\n〕 〔i =-3〕 ----------------行:188-------文件:\\obj_I.cpp\n"},
      {"L", {}, "L 〔〕 ----------------行:188-------文件:\\obj_I.cpp\n"},
  };
  for (const Case& c : cases) {
    ScopedRecordingConsole recording;
    watch_line(c.label, c.values, 188, "E:\\quill\\obj_I.cpp");
    EXPECT_EQ(recording.out, c.expected);
    EXPECT_TRUE(recording.boxes.empty());
  }
}

TEST(WatchLine, NullSourcePathShowsTheFileNameBoxAndAnEmptyField) {
  ScopedRecordingConsole recording;
  // The missing path is reported by the box of the file-name helper, and the watch line is still
  // printed with its value and line number.
  watch_line("L", {WatchValue::of_int("i", 2)}, 5, nullptr);
  EXPECT_EQ(recording.out, "L 〔i =2〕 ----------------行:5-------文件:\n");
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].caption, "assertion failure");
}

TEST(Banners, EnterAndExitCarryTheConvertedName) {
  ScopedRecordingConsole recording;
  banner_enter(u8"iΔobj点数");
  banner_exit(u8"iΔobj点数");
  EXPECT_EQ(recording.out, "『『『 iΔobj点数 \n 』』iΔobj点数 \n");
}

TEST(TimingReport, ChainPrintsLapsAndSecondsSinceThePreviousReport) {
  ScopedRecordingConsole recording;
  ScopedRecordingClock clock;
  bool restart = true;
  bool go_on = false;
  int line = 51;
  clock.now = 2.0;
  const int printed = timing_report("开始", restart, line, u8"iΔobj点数", "E:\\q\\obj_I.cpp");
  // The report leaves the flag set, so a caller that wants laps has to pass false in the following
  // calls.
  EXPECT_TRUE(restart);
  const std::string first = "0 开始▂▂▂▂▂▂▂▂▂▂▂ · 行--51----iΔobj点数\n";
  EXPECT_EQ(recording.out, first);
  // The return value is the length in bytes of the line just printed, not a running total for the
  // chain.
  EXPECT_EQ(printed, static_cast<int>(first.size()));

  recording.out.clear();
  line = 662;
  clock.now = 2.5;
  timing_report(" ", go_on, line, u8"Δ打开obj", "E:\\q\\obj_I.cpp");
  line = 939;
  // The lap is measured from the previous report: 3.75 - 2.5 = 1.25 seconds, not the 1.75 since
  // the chain began.
  clock.now = 3.75;
  const int last = timing_report("结束", go_on, line, u8"重属性1网凸", "E:\\q\\mesh.cpp");
  const std::string second =
      " :1 ▂▃▄▅▆▇█耗时:0.500000 秒  · 行:662----函数:Δ打开obj  ,s卝= \\obj_I.cpp-----\n";
  const std::string third =
      "结束:2 ▂▃▄▅▆▇█耗时:1.250000 秒  · 行:939----函数:重属性1网凸  ,s卝= \\mesh.cpp-----\n";
  EXPECT_EQ(recording.out, second + third);
  EXPECT_EQ(last, static_cast<int>(third.size()));

  // A restart begins a new chain at lap 1 from the new reading.
  recording.out.clear();
  // Without the restart the next report would be lap 3 and would count from the reading of 3.75.
  clock.now = 10.0;
  timing_report("开始", restart, line, u8"f", "a.cpp");
  clock.now = 10.25;
  timing_report("x", go_on, line, u8"f", "a.cpp");
  EXPECT_EQ(recording.out,
            "0 开始▂▂▂▂▂▂▂▂▂▂▂ · 行--939----f\n"
            "x:1 ▂▃▄▅▆▇█耗时:0.250000 秒  · 行:939----函数:f  ,s卝= a.cpp-----\n");
}

TEST(TimingReport, NullSourcePathShowsTheFileNameBoxAndAnEmptyField) {
  ScopedRecordingConsole recording;
  ScopedRecordingClock clock;
  bool restart = true;
  int line = 1;
  timing_report("开始", restart, line, u8"f", nullptr);
  EXPECT_TRUE(recording.boxes.empty());  // a restart prints no file
  restart = false;
  // The restart above took its reading before the clock was set, so the expected 1.000000 seconds
  // relies on a recording clock that starts at 0.
  clock.now = 1.0;
  timing_report("y", restart, line, u8"f", nullptr);
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_NE(recording.out.find("y:1 ▂▃▄▅▆▇█耗时:1.000000 秒  · 行:1----函数:f  ,s卝= -----\n"),
            std::string::npos);
}

}  // namespace
}  // namespace quill
