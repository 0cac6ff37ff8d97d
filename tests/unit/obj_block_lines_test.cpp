// The block reader's runs of whole lines, what the scan and the reading pass take: every run ends
// on a line feed, and runs together give back the file (byte-order mark dropped, a last line feed
// added where the file has none), whatever the block size.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "obj/line_reader.h"

namespace quill::obj {
namespace {

std::FILE* file_with(const std::string& content) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  std::fwrite(content.data(), 1, content.size(), file);
  std::rewind(file);
  return file;
}

std::vector<std::string> runs_of(const std::string& content, std::size_t block_bytes) {
  std::FILE* file = file_with(content);
  std::vector<std::string> runs;
  {
    LineReader reader(file, block_bytes);
    const char* begin = nullptr;
    const char* end = nullptr;
    while (reader.next_lines(begin, end)) runs.emplace_back(begin, end);
    EXPECT_FALSE(reader.failed());
  }
  std::fclose(file);
  return runs;
}

TEST(ObjBlockLines, RunsEndOnLineFeedsAndGiveBackTheFile) {
  std::string mixed;
  for (int i = 0; i < 200; ++i) {
    mixed += "f";
    for (int c = 0; c < i % 23; ++c) mixed += " " + std::to_string(i * 37 + c) + "/1/2";
    mixed += i % 7 == 0 ? "\r\n" : "\n";
  }
  mixed += "\n" + std::string(3000, 'x') + "\n" + "v 1 2 3";  // empty, long, no final feed
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string content;
    std::string joined;  // all runs together
  };
  const Case cases[] = {
      {"mixed lines", mixed, mixed + "\n"},
      {"ends on a feed", "v 1\nv 2\n", "v 1\nv 2\n"},
      {"byte-order mark", bom + "v 1\n" + bom + "g x", "v 1\n" + bom + "g x\n"},
      {"byte-order mark alone", bom, "\n"},
      {"feeds only", "\n\n\n", "\n\n\n"},
      {"one line, no feed", "f 1 2 3", "f 1 2 3\n"},
  };
  for (const Case& c : cases) {
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{64},
                                    std::size_t{4096}, LineReader::default_block_bytes}) {
      const std::vector<std::string> runs = runs_of(c.content, block);
      std::string joined;
      for (const std::string& run : runs) {
        ASSERT_FALSE(run.empty()) << c.what << ", block " << block;
        EXPECT_EQ(run.back(), '\n') << c.what << ", block " << block;
        joined += run;
      }
      EXPECT_EQ(joined, c.joined) << c.what << ", block " << block;
    }
  }
}

TEST(ObjBlockLines, EmptyFileHasNoRun) {
  EXPECT_TRUE(runs_of("", 1).empty());
  EXPECT_TRUE(runs_of("", 4096).empty());
}

}  // namespace
}  // namespace quill::obj
