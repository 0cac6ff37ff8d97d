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

std::string joined_runs(const std::string& content, std::size_t block_bytes) {
  std::string joined;
  for (const std::string& run : runs_of(content, block_bytes)) {
    EXPECT_EQ(run.back(), '\n') << "block " << block_bytes;
    joined += run;
  }
  return joined;
}

const std::size_t block_sizes[] = {1, 2, 3, 5, 64, 4096, LineReader::default_block_bytes};

// What makes a line, decided once for both passes: a backslash that ends a line joins the next
// line to it (the backslash, the blanks, tabs and carriage returns after it and the line feed
// become blanks); a file whose first line ends in a carriage return alone takes every carriage
// return as a line end. Whatever the block size, so a backslash or a carriage return at the end
// of a block waits for the next one.
TEST(ObjBlockLines, ContinuedLinesAndCarriageReturnLineEnds) {
  struct Case {
    const char* what;
    std::string content;
    std::string joined;
  };
  const Case cases[] = {
      {"continued vertex", "v 1 \\\n2 3\nf 1 2 3\n", "v 1   2 3\nf 1 2 3\n"},
      {"blanks after the backslash", "v 1\\ \t\r\n2 3\n", "v 1     2 3\n"},
      {"CRLF lines", "f 1 2 \\\r\n3\r\nv 0\r\n", "f 1 2    3\r\nv 0\r\n"},
      {"several in a row", "v \\\n 1 \\\n\\\n2 3\n", "v    1     2 3\n"},
      {"backslash inside a line", "mtllib a\\b.mtl\nv 1\n", "mtllib a\\b.mtl\nv 1\n"},
      {"backslash before text", "v 1 \\ 2\n", "v 1 \\ 2\n"},
      {"backslash ends the file", "v 1\\", "v 1\\\n"},
      {"backslash and blanks end the file", "v 1\\  ", "v 1\\  \n"},
      {"carriage returns alone", "v 1\rv 2\rf 1 2 3", "v 1\nv 2\nf 1 2 3\n"},
      {"carriage returns alone, continued", "v 1 \\\r2 3\r", "v 1   2 3\n"},
      {"carriage return alone ends the file", "v 1\r", "v 1\n"},
      {"line feeds, a carriage return inside", "v 1\nv 2\r3\n", "v 1\nv 2\r3\n"},
      {"CRLF keeps its carriage returns", "o a\r\nv 1\r\n", "o a\r\nv 1\r\n"},
  };
  for (const Case& c : cases) {
    for (const std::size_t block : block_sizes) {
      EXPECT_EQ(joined_runs(c.content, block), c.joined) << c.what << ", block " << block;
    }
  }
}

// A UTF-16 file gives no line at all (the scan reports it): read as bytes, its every other byte
// is a NUL and no statement would be found.
TEST(ObjBlockLines, Utf16FileGivesNoLine) {
  for (const std::string& content : {std::string("\xFF\xFEv\0 \0001\0\n\0", 10),
                                     std::string("\xFE\xFF\0v\0 \0001\0\n", 10)}) {
    std::FILE* file = file_with(content);
    {
      LineReader reader(file, 4096);
      const char* begin = nullptr;
      const char* end = nullptr;
      EXPECT_FALSE(reader.next_lines(begin, end));
      EXPECT_TRUE(reader.utf16());
      EXPECT_FALSE(reader.failed());
    }
    std::fclose(file);
  }
  EXPECT_EQ(joined_runs("\xFFv 1\n", 1), "\xFFv 1\n");  // one byte of the mark is no mark
}

// A line the import does not keep (a comment, a statement it does not read, a run of NULs) is
// passed over once it outgrows the buffer, so the buffer stays near two blocks; a line it keeps
// arrives whole, however long.
TEST(ObjBlockLines, LongLinesTheImportDoesNotKeepAreNotHeld) {
  const std::size_t long_line = 8 * LineReader::pass_over_after;
  for (const std::string& skipped :
       {"#" + std::string(long_line, 'c'), std::string(long_line, '\0'),
        "usemtl " + std::string(long_line, 'm'), "  vn" + std::string(long_line, ' ')}) {
    for (const std::size_t block : {std::size_t{4096}, LineReader::default_block_bytes}) {
      std::FILE* file = file_with("v 1\n" + skipped + "\nv 2\n" + skipped);
      std::string joined;
      {
        LineReader reader(file, block);
        const char* begin = nullptr;
        const char* end = nullptr;
        while (reader.next_lines(begin, end)) joined.append(begin, end);
        EXPECT_LT(reader.buffer_bytes(), 2 * LineReader::pass_over_after + 3 * block + 8192);
      }
      std::fclose(file);
      EXPECT_EQ(joined.find("v 1\n"), 0u) << "block " << block;
      EXPECT_NE(joined.find("\nv 2\n"), std::string::npos) << "block " << block;
      EXPECT_LT(joined.size(), 2 * LineReader::pass_over_after + 16) << "block " << block;
    }
  }
  const std::string kept = "g " + std::string(long_line, 'g') + "\nv 2\n";
  EXPECT_EQ(joined_runs(kept, 4096), kept);
  // A long line that ends in a backslash goes on past its line feed, kept or not.
  const std::string continued = "#" + std::string(long_line, 'c') + "\\\nv 1\nv 2\n";
  EXPECT_EQ(joined_runs(continued, 4096).find("v 1"), std::string::npos);
  EXPECT_NE(joined_runs(continued, 4096).find("v 2\n"), std::string::npos);
}

TEST(ObjBlockLines, EmptyFileHasNoRun) {
  EXPECT_TRUE(runs_of("", 1).empty());
  EXPECT_TRUE(runs_of("", 4096).empty());
}

}  // namespace
}  // namespace quill::obj
