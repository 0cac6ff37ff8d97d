// Container dumps: the header with and without a source file, the element windows chosen by
// first, span and window with their gap marks, and the empty form.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "diag/dump.h"
#include "support/recording_platform.h"

namespace quill {
namespace {

using testing::ScopedRecordingConsole;

// Ten elements whose values (100 + index) show which indices were printed.
std::deque<int> ten() {
  std::deque<int> values;
  for (int i = 0; i < 10; ++i) values.push_back(100 + i);
  return values;
}

// The 10 and the 268 must match the size of ten() and the line number passed in the loop below; a
// null source file leaves out the file part.
constexpr const char* ten_header = "----deque T:Q物序i点数G -------{ 10 }-----------------行:268 \n";

TEST(DumpDeque, ElementWindows) {
  struct Case {
    int first;
    int span;
    bool window;
    const char* elements;
  };
  // Without the window flag, first is the last index of the head and span counts elements at the
  // tail: {2, 2} prints indices 0 to 2, a gap mark, then 8 and 9. With {8, 3} the tail would start
  // at 7, inside the head, so all ten print once and unmarked. With the flag, printing starts at
  // first and runs through first + span, cut at the end: {3, 2} gives 3 to 5. A start past the end
  // prints not even the mark.
  const Case cases[] = {
      {-1, -1, false,
       " · 100 · 101 · 102 · 103 · 104 · 105 · 106 · 107 · 108 · 109"},
      {0, 3, true, " · 100 · 101 · 102 · 103 · 104 · 105 · 106 · 107 · 108 · 109"},
      {2, 2, false, " · 100 · 101 · 102丨丨\n · 108 · 109"},
      {2, -1, false, " · 100 · 101 · 102"},
      {8, 3, false, " · 100 · 101 · 102 · 103 · 104 · 105 · 106 · 107 · 108 · 109"},
      {20, -1, false, " · 100 · 101 · 102 · 103 · 104 · 105 · 106 · 107 · 108 · 109"},
      {7, -1, true, "丨丨\n · 107 · 108 · 109"},
      {3, 2, true, "丨丨\n · 103 · 104 · 105"},
      {8, 5, true, "丨丨\n · 108 · 109"},
      {12, -1, true, ""},
  };
  const std::deque<int> values = ten();
  for (const Case& c : cases) {
    // A fresh recording for each case, so the output compared holds one dump only.
    ScopedRecordingConsole recording;
    dump_deque("Q物序i点数G", values, c.first, c.span, c.window, 268, nullptr);
    EXPECT_EQ(recording.out, std::string(ten_header) + c.elements + " \n\n")
        << c.first << " " << c.span << " " << c.window;
  }
}

TEST(DumpDeque, HeaderNamesTheSourceFile) {
  ScopedRecordingConsole recording;
  const std::vector<int> values = {4, -2};
  dump_deque("QvtNumG", values, -1, -1, false, 7, "E:\\quill\\obj_scan.cpp");
  // Only the last path component is printed, with its leading backslash.
  EXPECT_EQ(recording.out,
            "----deque T:QvtNumG -------{ 2 }-----------------行:7 -------文件:\\obj_scan.cpp\n"
            " · 4 · -2 \n\n");
}

TEST(DumpDeque, EmptyContainer) {
  ScopedRecordingConsole recording;
  dump_deque("QfaceNumG", std::deque<int>{}, -1, -1, false, 9, nullptr);
  EXPECT_EQ(recording.out, "----deque T:QfaceNumG -------{ 0 }-----------------行:9 \n  =[] \n\n");
}

TEST(DumpVector, TextsWithTheirOwnSeparatorAndEnding) {
  // One recording takes all three dumps, so the expected text is their output joined in call
  // order.
  ScopedRecordingConsole recording;
  const std::vector<std::string> names = {"Cube", "立方体", "Plane", "Ring"};
  dump_vector("V物序str组G", names, -1, -1, false, 268, "E:\\q\\obj_scan.cpp");
  dump_vector("V物序str组G", names, 1, -1, true, 268, nullptr);
  dump_vector("V物序str组G", std::vector<std::string>{}, -1, -1, false, 268, nullptr);
  EXPECT_EQ(recording.out,
            "----vector T:V物序str组G -------{ 4 }-----------------行:268 -------文件:\\obj_scan.cpp\n"
            "·Cube·立方体·Plane·Ring \n \n"
            "----vector T:V物序str组G -------{ 4 }-----------------行:268 \n"
            "丨丨\n·立方体·Plane·Ring \n \n"
            "----vector T:V物序str组G -------{ 0 }-----------------行:268 \n  =[] \n \n");
}

}  // namespace
}  // namespace quill
