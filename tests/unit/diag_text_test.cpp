// The text helpers: s卝 (file-name part of a path), b卝 (first characters of a text) and the
// suffix check built on b卝, with their console lines and boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "diag/diag.h"
#include "support/recording_platform.h"

namespace quill {
namespace {

using testing::ScopedRecordingConsole;

// The helpers name their own source files in their boxes (relative to the project).
constexpr const char* text_helpers_source = "src/diag/text_helpers.cpp";
constexpr const char* suffix_source = "src/diag/suffix.cpp";

TEST(FileNamePart, TailFromTheLastBackslash) {
  ScopedRecordingConsole recording;
  struct Case { const char* path; const char* expected; };
  // The backslash itself belongs to the result, so a path ending in one gives just that backslash.
  // A path without any comes back whole.
  const Case cases[] = {
      {"e:\\a\\b.cpp", "\\b.cpp"},
      {"b.cpp", "b.cpp"},
      {"", ""},
      {"e:\\folder\\", "\\"},
      {"e:/a/b\\c.obj", "\\c.obj"},
      {"src/diag/dump.cpp", "src/diag/dump.cpp"},  // forward slashes are not separators
  };
  for (const Case& c : cases) {
    const char* result = s卝(c.path);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, c.expected) << c.path;
  }
  EXPECT_TRUE(recording.boxes.empty());
}

TEST(FileNamePart, NullPathShowsItsBoxAndGivesNull) {
  ScopedRecordingConsole recording;
  // Null is passed on to the caller after the box, so a caller must be ready for it. The reported
  // line number and function name are part of the expected text.
  EXPECT_EQ(s卝(nullptr), nullptr);
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].caption, "assertion failure");
  EXPECT_EQ(recording.boxes[0].text,
            std::string("★!!!出错:__\n  名 : ◆ · 条件 : s源 二二 NULL  \n   在第: 464  行  \n"
                        "  函数 : s卝 \n 文件 : ") +
                text_helpers_source);
}

TEST(FileNamePart, LongTailIsHeldToFiveHundredElevenBytes) {
  ScopedRecordingConsole recording;
  // The tail is a backslash and 700 letters, 701 bytes in all. The cut keeps its start, so the
  // backslash and 510 letters remain.
  const std::string path = "c:\\" + std::string(700, 'n');
  EXPECT_EQ(std::string(s卝(path.c_str())), "\\" + std::string(510, 'n'));
}

TEST(FileNamePart, ResultMayBeFedBackIn) {
  ScopedRecordingConsole recording;
  const char* once = s卝("c:\\a\\b\\c.txt");
  // The argument is the pointer the first call returned, so the helper must cope with input that
  // may lie in its own result storage.
  EXPECT_STREQ(s卝(once), "\\c.txt");
}

TEST(FirstCharacters, TakesTheFirstNOrReportsThatNothingRemains) {
  struct Case {
    const char* text;
    int n;
    const char* expected;
    const char* console;
  };
  // What remains is the length minus n, with null counted as length 0. Nothing remaining prints
  // the line and gives n + 1 zeros: ".obj" with 4 leaves 0 and gives five zeros. A negative n
  // leaves more than the length, so it quietly gives an empty text, whereas an empty text with n =
  // 0 is reported.
  const Case cases[] = {
      {".obj", 3, ".ob", ""},
      {".obj", 1, ".", ""},
      {"abcdef", 0, "", ""},
      {".obj", -2, "", ""},
      {".obj", 4, "00000", "!!!i剩 ＜二 0 ,  s__=00000 · strlen(s__)= 5·i分隔= 4"},
      {"ab", 5, "000000", "!!!i剩 ＜二 0 ,  s__=000000 · strlen(s__)= 6·i分隔= 5"},
      {"", 0, "0", "!!!i剩 ＜二 0 ,  s__=0 · strlen(s__)= 1·i分隔= 0"},
      {nullptr, 1, "00", "!!!i剩 ＜二 0 ,  s__=00 · strlen(s__)= 2·i分隔= 1"},
  };
  for (const Case& c : cases) {
    ScopedRecordingConsole recording;
    char* result = b卝(c.text, c.n);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, c.expected) << c.n;
    EXPECT_EQ(recording.out, c.console) << c.n;
    EXPECT_TRUE(recording.boxes.empty());
    // The caller owns the returned text and releases it with free, including the zero-filled and
    // empty results.
    std::free(result);
  }
}

const std::string nothing_left_of_four =
    "!!!i剩 ＜二 0 ,  s__=00000 · strlen(s__)= 5·i分隔= 4";

TEST(SuffixCheck, AcceptsTheSuffixesAndTheirStarts) {
  struct Case {
    const char* path;
    bool accepted;
    int nothing_left_lines;  // b卝 lines for same-length extensions that differ
  };
  // Suffixes are tried in order, each cut to the length of the extension, so ".ob" matches the
  // start of ".obj". A four-character extension that differs leaves nothing after the cut and
  // prints one line per failed suffix: ".OBJ" fails once and then matches, ".txt" fails twice.
  // Extensions longer than the suffixes print none.
  const Case cases[] = {
      {"C:\\models\\a.obj", true, 0},
      {"C:\\models\\a.OBJ", true, 1},  // differs from ".obj" first
      {"a.ob", true, 0},
      {"a.OB", true, 0},
      {"a.o", true, 0},
      {"a.", true, 0},
      {"C:\\m.v2\\a.obj", true, 0},
      {"a.Obj", false, 2},
      {"a.objx", false, 0},
      {"a.txt", false, 2},
      {"C:\\m.v2\\model", false, 0},  // the last dot is in a folder name
      {"objects", false, 0},          // no dot: the whole path is the extension
  };
  for (const Case& c : cases) {
    ScopedRecordingConsole recording;
    EXPECT_EQ(file检测后缀(c.path, {".obj", ".OBJ"}), c.accepted) << c.path;
    EXPECT_EQ(recording.boxes.size(), c.accepted ? 0u : 1u) << c.path;
    std::size_t lines = 0;
    // Occurrences are counted instead of comparing the whole output, because a rejected path also
    // prints its watch line.
    for (std::size_t at = recording.out.find(nothing_left_of_four); at != std::string::npos;
         at = recording.out.find(nothing_left_of_four, at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(c.nothing_left_lines)) << c.path;
  }
}

TEST(SuffixCheck, MismatchShowsTheBoxThenTheWatchLine) {
  ScopedRecordingConsole recording;
  // Both suffixes fail before anything is reported, so there is one box for the whole list and the
  // watch line names the last suffix tried, ".OBJ".
  EXPECT_FALSE(file检测后缀("C:\\m\\a.txt", {".obj", ".OBJ"}));
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.boxes[0].caption, "assertion failure");
  EXPECT_EQ(recording.boxes[0].text,
            std::string("★!!!出错:.txt\n  名 : ◆ · 条件 : 罒s(sSl,s后缀1)二二 false  \n"
                        "   在第: 329  行  \n  函数 : file检测后缀 \n 文件 : ") +
                suffix_source);
  EXPECT_EQ(recording.out, nothing_left_of_four + nothing_left_of_four +
                               "\"no file!!\"◆ 〔sSl =.txt〕 〔s后缀1 =.OBJ〕 〔filepath =C:\\m\\a.txt〕"
                               " ----------------行:329-------文件:" +
                               suffix_source + "\n");
}

TEST(SuffixCheck, NullPathIsAMismatchReportedWithNullTexts) {
  ScopedRecordingConsole recording;
  // The output is the watch line alone, so a null path prints no line from b卝. The extension is
  // null as well, which is why two fields show the null notice.
  EXPECT_FALSE(file检测后缀(nullptr, {".obj", ".OBJ"}));
  ASSERT_EQ(recording.boxes.size(), 1u);
  EXPECT_EQ(recording.out,
            "\"no file!!\"◆ 〔sSl =★★ s二二 NULL\n〕 〔s后缀1 =.OBJ〕 〔filepath =★★ s二二 NULL\n〕"
            " ----------------行:329-------文件:" +
                std::string(suffix_source) + "\n");
}

}  // namespace
}  // namespace quill
