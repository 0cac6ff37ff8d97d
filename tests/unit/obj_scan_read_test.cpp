// The count scan and the reading pass: per-object counts, layout flags, names and the corner
// format of each object's first face; then every value of the file in the entry of its own line.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "obj/file_totals.h"
#include "obj/lexer.h"
#include "obj_import_test.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill::obj {
namespace {

using testing::ObjFile;

std::vector<int> corner_counts(std::size_t object) {
  std::vector<int> counts;
  for (std::size_t j = 0; j < static_cast<std::size_t>(QfaceNumG[object]); ++j) {
    counts.push_back(static_cast<int>(QQcornerNumG.count(object, j)));
  }
  return counts;
}

std::vector<std::string> names_of(const NameList& names) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < names.size(); ++i) out.emplace_back(names[i]);
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Console output of every test goes to the recording platform.
class ObjScan : public quill::testing::LibraryTest {
 protected:
  quill::testing::ScopedRecordingConsole platform;
};
class ObjRead : public ObjScan {};

int scan(const ObjFile& file, bool split, std::int32_t* objects) {
  return scan_file(file.path().c_str(), split, objects);
}

TEST_F(ObjScan, ObjectsBeginAtTheFirstVertexAfterAFace) {
  const ObjFile file(
      "o A\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n"
      "o B\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\nvt 0 0\nvt 1 1\nf 4//1 5//1 6//1 7//1\nf 4 5 6\n");
  std::int32_t objects = 0;
  EXPECT_EQ(scan(file, true, &objects), 1);
  EXPECT_EQ(objects, 2);
  EXPECT_EQ(Q物序i点数G, (std::vector<std::int32_t>{3, 4}));
  EXPECT_EQ(QvtNumG, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(QfaceNumG, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(corner_counts(1), (std::vector<int>{4, 3}));
  EXPECT_EQ(iVertTotalG, 7);
  EXPECT_EQ(iFaceTotalG, 3);
  EXPECT_EQ(ξ物G, 1);
  EXPECT_TRUE(VB物序b有uvG.get(0));
  EXPECT_FALSE(VB物序b有法线G.get(0));
  EXPECT_FALSE(VB物序b有uvG.get(1));
  EXPECT_TRUE(VB物序b有法线G.get(1));
  EXPECT_EQ(names_of(QsObjNameG), (std::vector<std::string>{" A", " B"}));
  // The first face of each object prints its watch line, later faces do not.
  EXPECT_EQ(occurrences(platform.out, "\"0\"◆ 〔c =4〕 〔b是负索引G =0〕"), 1u);
  EXPECT_EQ(occurrences(platform.out, "\"0\"◆"), 2u);
  EXPECT_NE(platform.out.find("----deque T:Q物序i点数G -------{ 2 }"), std::string::npos);
  EXPECT_NE(platform.out.find(" · 3 · 4 \n\n"), std::string::npos);

  EXPECT_EQ(scan(file, false, &objects), 1);
  EXPECT_EQ(objects, 1);
}

// A file the scan cannot count whole gives no meshes (the result of a file that cannot be
// opened, 0) and a console line that says why; the tables of an earlier import are gone.
TEST_F(ObjScan, FilesThatCannotBeCountedWholeAreRefused) {
  const ObjFile good("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  const ObjFile utf16(std::string("\xFF\xFEv\0 \0" "0\0 \0" "0\0 \0" "0\0\n\0", 16));
  std::int32_t objects = -7;
  ASSERT_EQ(scan(good, true, &objects), 1);
  objects = -7;
  EXPECT_EQ(scan(utf16, true, &objects), 0);
  EXPECT_EQ(objects, -7);
  EXPECT_NE(platform.out.find("★★★ 文件是 UTF-16 编码, 不能导入"), std::string::npos);
  EXPECT_EQ(ξ物G, -1);
  EXPECT_TRUE(Q物序i点数G.empty());
#if defined(__linux__)
  // A folder opens as a file here and fails at its first read: in the scan and in the read.
  const std::string folder = std::filesystem::temp_directory_path().string();
  platform.out.clear();
  EXPECT_EQ(scan_file(folder.c_str(), true, &objects), 0);
  EXPECT_NE(platform.out.find("★★★ 读取文件出错, 不能导入"), std::string::npos);
  ASSERT_EQ(scan(good, true, &objects), 1);
  platform.out.clear();
  EXPECT_EQ(read_file(folder.c_str()), 0);
  EXPECT_NE(platform.out.find("★★★ 读取文件出错, 不能导入"), std::string::npos);
  EXPECT_TRUE(Q物序i点数G.empty());
  EXPECT_TRUE(VVcoG.empty());
#endif
}

// The scan counts totals in 64 bits and refuses a file whose totals the host's 32-bit counts
// cannot hold (files that large are generated here only as their totals: two objects of 2^31 - 1
// texture lines once summed to a small number in 32 bits).
TEST(ObjFileTotals, TotalsBeyondTheHostsCountsAreFound) {
  constexpr std::int64_t most = INT32_MAX;
  struct Case {
    FileTotals totals;
    const char* beyond;
  };
  const Case cases[] = {
      {{most, most, most, most}, nullptr},
      {{0, 2 * most, 1, 3}, "vt"},
      {{most + 1, 0, 0, 0}, "v"},
      {{3, 0, most + 1, 3 * (most + 1)}, "f"},
      {{3, 0, 1, most + 1}, "f (corners)"},
  };
  for (const Case& c : cases) {
    const char* beyond = total_beyond_host(c.totals);
    EXPECT_STREQ(beyond == nullptr ? "" : beyond, c.beyond == nullptr ? "" : c.beyond);
  }
}

// Names are kept in one buffer, and only as many as can name a mesh (name i names mesh i): a file
// of many more "o" lines than objects keeps the first ones, whatever their lengths.
TEST_F(ObjScan, NamesBeyondTheObjectsAreNotKept) {
  std::string text = "o first\no\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  for (int k = 0; k < 1000; ++k) text += "o n" + std::string(static_cast<std::size_t>(k % 600), 'x') + "\n";
  text += "v 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n";
  const ObjFile file(text);
  std::int32_t objects = 0;
  for (const bool split : {false, true}) {
    ASSERT_EQ(scan(file, split, &objects), 1);
    EXPECT_EQ(names_of(QsObjNameG), (std::vector<std::string>{" first", ""}));
  }
  const ObjFile one("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no a\no b\n");
  ASSERT_EQ(scan(one, true, &objects), 1);
  EXPECT_EQ(names_of(QsObjNameG), (std::vector<std::string>{" a"}));
  const ObjFile none("o a\no b\n");
  ASSERT_EQ(scan(none, true, &objects), 1);
  EXPECT_EQ(names_of(QsObjNameG), (std::vector<std::string>{" a"}));
}

TEST_F(ObjScan, VertexBlocksWithoutAFaceBetweenThemFormOneObject) {
  const ObjFile file("v 0 0 0\nvn 0 0 1\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  std::int32_t objects = 0;
  EXPECT_EQ(scan(file, true, &objects), 1);
  EXPECT_EQ(objects, 1);
  EXPECT_EQ(Q物序i点数G, std::vector<std::int32_t>{3});
  EXPECT_FALSE(bVblockG);  // the line after the first vertex is a "vn" line
  EXPECT_FALSE(bWideVG);
}

TEST_F(ObjScan, CornersAreFieldsSeparatedByAnyRunOfBlanks) {
  const ObjFile file(
      "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
      "f 1 2 3 \n"           // a trailing blank adds no corner
      "f 1  2 3\n"           // nor does a doubled one
      "f 1 2 3\r\n"          // CRLF
      "f\t1\t2 \t3\n"        // tabs
      "f 1 2 3 # 4 5 6\n"    // a comment ends the statement
      "f 1 2 3 4 5 6 7 8\n"  // any number of corners
      "f 1 2 3");            // the last line, without a line feed
  std::int32_t objects = 0;
  EXPECT_EQ(scan(file, false, &objects), 1);
  EXPECT_EQ(corner_counts(0), (std::vector<int>{3, 3, 3, 3, 3, 8, 3}));
  EXPECT_EQ(iFaceTotalG, 7);
  EXPECT_EQ(ξ面G, 7);
}

// The scan takes runs of whole lines and finds each line's end and fields itself, 64 bytes at a
// time: fields, blank runs and comments that straddle those loads or the reader's blocks, lines
// longer than a block, a byte-order mark and a last line without a line feed count the same at
// every block size.
// Both passes read continued lines joined, and carriage-return line ends as line ends, at every
// block size: counts, names and values are those of the same file written with its lines joined.
// A file without a continued line is read once by the scan; one with a continued line (a long
// comment passed over among them) twice.
TEST_F(ObjRead, ContinuedLinesAreReadJoinedByBothPasses) {
  const std::string comment(70000, 'c');
  struct Case {
    std::string continued;
    std::string joined;
  };
  const Case cases[] = {
      {"o Long \\\nname\nv 1 \\\n2 3\nv 4 5 6\\ \r\n\nv 7 8 9\nvt 0.5 \\\n0.25\n"
       "f 1/1 \\\n2/1 \\\n3/1\n# note \\\nf 3 2 1\ng part \\\n two\n",
       "o Long   name\nv 1   2 3\nv 4 5 6     \nv 7 8 9\nvt 0.5   0.25\n"
       "f 1/1   2/1   3/1\n# note   f 3 2 1\ng part    two\n"},
      {"v 1 2 3\nv 4 5 6\nv 7 8 9\n#" + comment + "\\\nf 1 2 3\nf 3 2 1\n",
       "v 1 2 3\nv 4 5 6\nv 7 8 9\n#" + comment + "  f 1 2 3\nf 3 2 1\n"},
      {"v 1 2 3\rv 4 5 \\\r6\rv 7 8 9\rf 1 2 3\r", "v 1 2 3\nv 4 5   6\nv 7 8 9\nf 1 2 3\n"},
  };
  struct Tables {
    std::vector<std::int32_t> vertex_counts;
    std::vector<std::int32_t> texture_counts;
    std::vector<float> positions;
    std::vector<float> coordinates;
    std::vector<std::int32_t> corners;
    std::vector<std::string> names;
    std::vector<std::string> groups;
  };
  auto read_tables = [&](const ObjFile& file, std::size_t block) {
    Tables t;
    std::int32_t objects = 0;
    EXPECT_EQ(scan_file(file.path().c_str(), true, &objects, block), 1);
    t.vertex_counts = Q物序i点数G;
    t.texture_counts = QvtNumG;
    t.names = names_of(QsObjNameG);
    t.groups = V物序str组G;
    EXPECT_NE(read_file(file.path().c_str(), block), 0);
    for (const Vec3& v : VVcoG.span()) t.positions.insert(t.positions.end(), {v.x, v.y, v.z});
    for (const UvPair& c : VVuvG->span()) t.coordinates.insert(t.coordinates.end(), {c.u, c.v});
    t.corners.assign(VVVfaceVG.values.span().begin(), VVVfaceVG.values.span().end());
    return t;
  };
  for (const Case& c : cases) {
    const ObjFile continued(c.continued);
    const ObjFile joined(c.joined);
    const Tables want = read_tables(joined, LineReader::default_block_bytes);
    EXPECT_FALSE(want.positions.empty());
    for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{17},
                                    std::size_t{4096}, LineReader::default_block_bytes}) {
      SCOPED_TRACE(block);
      const Tables got = read_tables(continued, block);
      EXPECT_EQ(got.vertex_counts, want.vertex_counts);
      EXPECT_EQ(got.texture_counts, want.texture_counts);
      EXPECT_EQ(got.positions, want.positions);
      EXPECT_EQ(got.coordinates, want.coordinates);
      EXPECT_EQ(got.corners, want.corners);
      EXPECT_EQ(got.names, want.names);
      EXPECT_EQ(got.groups, want.groups);
    }
  }
}

TEST_F(ObjScan, LineEndsAreFoundAtEveryBlockSize) {
  std::string long_face = "f";
  for (int i = 0; i < 3000; ++i) long_face += " 1";
  const ObjFile file(
      "\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\n"
      "o thing\r\n"
      "f 1 2 3\n"
      "f\n"
      "f#1 2 3\n"
      "f 1 2 3 4 5 6 7 8 9 10 11 12 13 14\n"
      "f 1/1/1   2/2/2\t\t3/3/3 # 4 5 6 7 8 9 10 11 12 13\n"
      "f " + std::string(40, ' ') + "1 2 3\n"
      "f 1 22222222222222222222222222222222 3\n"
      "f 1 2 #" + std::string(150, '#') + " 3 4 # 5\n"
      "vt 0 0\nvn 0 0 1\ng grp\n# f 1 2 3\n\n" +
      long_face + "\n"
      "f 1 2 3");
  for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{16}, std::size_t{17},
                                  std::size_t{64}, std::size_t{4096}, LineReader::default_block_bytes}) {
    SCOPED_TRACE(block);
    std::int32_t objects = 0;
    ASSERT_EQ(scan_file(file.path().c_str(), false, &objects, block), 1);
    EXPECT_EQ(Q物序i点数G, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(QvtNumG, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(corner_counts(0), (std::vector<int>{3, 0, 0, 14, 3, 3, 3, 2, 3000, 3}));
    EXPECT_EQ(names_of(QsObjNameG), (std::vector<std::string>{" thing\r"}));
    EXPECT_EQ(V物序str组G, (std::vector<std::string>{" grp"}));
    EXPECT_FALSE(bWideVG);
    EXPECT_TRUE(bVblockG);
  }
}

TEST_F(ObjScan, FirstFaceProbeReadsTheCornerFormat) {
  struct Case {
    const char* face;
    bool negative;
    bool texture;
    bool normal;
  };
  const Case cases[] = {
      {"f -3/-3 -2/-2 -1/-1", true, true, false},
      {"f 1//1 2//1 3//1", false, false, true},
      {"f 1/1/1 2/2/2 3/3/3", false, true, true},
      {"f 1 2 3", false, false, false},
      {"f  -1 -2 -3", true, false, false},
  };
  for (const Case& c : cases) {
    const ObjFile file(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n") + c.face + "\n");
    std::int32_t objects = 0;
    ASSERT_EQ(scan(file, true, &objects), 1);
    EXPECT_EQ(b是负索引G, c.negative) << c.face;
    EXPECT_EQ(VB物序b有uvG.get(0), c.texture) << c.face;
    EXPECT_EQ(VB物序b有法线G.get(0), c.normal) << c.face;
  }
}

// The negative-index flag describes one file: a scan starts without it.
TEST_F(ObjScan, NegativeIndexFlagDoesNotOutliveItsFile) {
  const ObjFile negative("v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n");
  const ObjFile positive("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  std::int32_t objects = 0;
  scan(negative, false, &objects);
  EXPECT_TRUE(b是负索引G);
  scan(positive, false, &objects);
  EXPECT_FALSE(b是负索引G);
}

TEST_F(ObjScan, FileThatCannotBeOpenedChangesNothing) {
  const ObjFile file("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  std::int32_t objects = 0;
  scan(file, false, &objects);
  platform.out.clear();
  objects = 42;
  const std::string missing = file.path() + ".missing.obj";
  EXPECT_EQ(scan_file(missing.c_str(), true, &objects), 0);
  EXPECT_EQ(objects, 42);
  EXPECT_EQ(Q物序i点数G, std::vector<std::int32_t>{3});  // the previous import's counts stay
  EXPECT_EQ(platform.out.rfind("『『『 iΔobj点数 \n0 开始", 0), 0u);
  EXPECT_EQ(platform.out.find("』』"), std::string::npos);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(missing.c_str()), 0);
}

TEST_F(ObjScan, FileWithoutVerticesHasNoObject) {
  const ObjFile file("vt 0 0\nf 1 2 3\ng group\n");
  std::int32_t objects = 5;
  EXPECT_EQ(scan(file, true, &objects), 1);
  EXPECT_EQ(objects, 0);
  EXPECT_EQ(ξ物G, -1);
  EXPECT_TRUE(Q物序i点数G.empty());
  EXPECT_TRUE(QvtNumG.empty());
  EXPECT_TRUE(QfaceNumG.empty());
  EXPECT_EQ(VB物序b有uvG.count(), 0);
  EXPECT_NE(read_file(file.path().c_str()), 0);
  EXPECT_TRUE(VVcoG.empty());
  EXPECT_TRUE(VVVfaceVG.values.empty());
}

// Texture coordinates, faces and a group name that come before the first vertex line belong to
// the first object; nothing reaches a table at object -1.
TEST_F(ObjScan, StatementsBeforeTheFirstVertexAreHeldForTheFirstObject) {
  const ObjFile file(
      "o Named\ng early\nvt 0.25 0.5\nvt 0.75 1\nf 1/1 2/2 3/1\n"
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.5\nf 1/3 2/2 3/1\n");
  std::int32_t objects = 0;
  EXPECT_EQ(scan(file, true, &objects), 1);
  EXPECT_EQ(objects, 1);
  EXPECT_EQ(QvtNumG, std::vector<std::int32_t>{3});
  EXPECT_EQ(QfaceNumG, std::vector<std::int32_t>{2});
  EXPECT_TRUE(VB物序b有uvG.get(0));
  EXPECT_EQ(V物序str组G, std::vector<std::string>{" early"});
  EXPECT_NE(read_file(file.path().c_str()), 0);
  ASSERT_EQ(VVuvG->size(), 3u);
  EXPECT_EQ((*VVuvG)[0].u, 0.25F);
  EXPECT_EQ((*VVuvG)[2].u, 0.5F);
  EXPECT_EQ(VVVfaceVG.face(0)[2], 2);
  EXPECT_EQ(VVVfaceUvG.face(1)[0], 2);
}

TEST_F(ObjScan, NamesKeepTheirBlankAndCarriageReturn) {
  const std::string long_name = std::string(509, 'n') + "\xE5\x90\x8D";  // 512 bytes of name
  const ObjFile file("g first\r\nv 0 0 0\nf 1 1 1\ng second\r\nv 0 0 0\nf 1 1 1\no " +
                     long_name + "\n");
  std::int32_t objects = 0;
  EXPECT_EQ(scan(file, true, &objects), 1);
  EXPECT_TRUE(bGroupIsObjG);
  EXPECT_EQ(V物序str组G, (std::vector<std::string>{" first\r", " second\r"}));
  ASSERT_EQ(QsObjNameG.size(), 1u);
  // 511 bytes at most, and never half a character.
  EXPECT_EQ(QsObjNameG[0], " " + std::string(509, 'n'));
}

TEST_F(ObjScan, WideFirstVertexLine) {
  const ObjFile file("v 1 2 3 0.5 0.5 0.5 1\nv 1 2 3 0.5 0.5 0.5 1\nf 1 2 1\n");
  std::int32_t objects = 0;
  scan(file, false, &objects);
  EXPECT_TRUE(bWideVG);
  EXPECT_TRUE(bVblockG);
  EXPECT_NE(read_file(file.path().c_str()), 0);
  EXPECT_EQ(VVcoG[1].z, 3.0F);
}

// ---- Reading pass -------------------------------------------------------------------------

// Lines standing between vertex and texture lines shift nothing, and the third word of every
// coordinate is 0, whether its line gives a third number or not (it becomes the loop's flag word,
// whose bits select and pin the loop in the host).
TEST_F(ObjRead, EveryValueLandsInTheEntryOfItsOwnLine) {
  const ObjFile file(
      "v 1 2 3\n# a comment\nvn 0 0 1\n\nv 4 5 6\ns 1\nusemtl m\ng part\nv 7 8 9\n"
      "vt 0.1 0.2 0.3\nvn 1 0 0\nvt 0.4 0.5\n# between\nvt 0.6 0.7 1.5\n"
      "f 1/1 2/2 3/3\nusemtl n\ns off\nf 3/3 2/2 1/1\n");
  std::int32_t objects = 0;
  ASSERT_EQ(scan(file, true, &objects), 1);
  ASSERT_NE(read_file(file.path().c_str()), 0);
  ASSERT_EQ(VVcoG.size(), 3u);
  EXPECT_EQ(VVcoG[0].x, 1.0F);
  EXPECT_EQ(VVcoG[1].y, 5.0F);
  EXPECT_EQ(VVcoG[2].z, 9.0F);
  ASSERT_EQ(VVuvG->size(), 3u);
  // A third number is not kept (the table holds u and v only) and moves nothing.
  EXPECT_EQ((*VVuvG)[0].u, 0.1F);
  EXPECT_EQ((*VVuvG)[0].v, 0.2F);
  EXPECT_EQ((*VVuvG)[1].v, 0.5F);
  EXPECT_EQ((*VVuvG)[2].u, 0.6F);
  EXPECT_EQ((*VVuvG)[2].v, 0.7F);
  ASSERT_EQ(VVVfaceVG.face_count(), 2u);
  EXPECT_EQ(VVVfaceVG.face(1)[0], 2);
  EXPECT_EQ(VVVfaceUvG.face(1)[2], 0);
  EXPECT_EQ(ViUvPendingG, std::vector<std::int32_t>{0});
  EXPECT_NE(platform.out.find("『『『 Δ打开obj ,ξ物G=0,ξ点G=0,ξ面G=2\n"), std::string::npos);
  EXPECT_NE(platform.out.find("『『『 Δ解obj所有行  , ξ物G=-1 ,b第1次遇vG=0\n"), std::string::npos);
}

TEST_F(ObjRead, CornerFormatsStoreTheirIndices) {
  struct Case {
    const char* face;
    std::vector<std::int32_t> vertices;
    std::vector<std::int32_t> textures;
  };
  const Case cases[] = {
      {"f 1/1 2/2 3/3", {0, 1, 2}, {0, 1, 2}},
      {"f 1/1/1 2/2/2 3/3/3", {0, 1, 2}, {0, 1, 2}},
      {"f 1//1 2//2 3//3", {0, 1, 2}, {-1, -1, -1}},
      // A vertex reference counted back keeps its sign: -n is stored -n - 1 (-1 stays "not
      // given"). A texture reference counted back is resolved against the "vt" lines read so
      // far (three here): -1 names the third, -3 the first.
      {"f -3 -2 -1", {-4, -3, -2}, {-1, -1, -1}},
      {"f -3/-1 2/-3 +3/+2", {-4, 1, 2}, {2, 0, 1}},
      {"f 1/-4 2/-9 3/-3", {0, 1, 2}, {-1, -1, 0}},
      {"f -0 -x 1", {-1, -1, 0}, {-1, -1, -1}},
      {"f 1/3 x/2 3/1", {0, not_a_number_index, 2}, {2, 1, 0}},
      {"f 1/1 2 3/", {0, 1, 2}, {0, -1, not_a_number_index}},
      // References of digits only are read in fewer steps; every other form takes the general
      // path, and both store the same: up to nine digits, ten (which may leave the int range)...
      {"f 12 345 6789", {11, 344, 6788}, {-1, -1, -1}},
      {"f 12345 123456 1234567", {12344, 123455, 1234566}, {-1, -1, -1}},
      {"f 1234567/7654321 12/34 56/7", {1234566, 11, 55}, {7654320, 33, 6}},
      {"f 12345678 123456789 3", {12345677, 123456788, 2}, {-1, -1, -1}},
      {"f 2147483647 2147483648 0000000001", {2147483646, INT32_MAX, 0}, {-1, -1, -1}},
      {"f 12345678/87654321 123456789/3 3/1234567890",
       {12345677, 123456788, 2}, {87654320, 2, 1234567889}},
      // ... tabs and carriage returns between corners, a comment right after one ...
      {"f 1\t2 \t3\r", {0, 1, 2}, {-1, -1, -1}},
      {"f 1 2#3", {0, 1}, {-1, -1}},
      // ... anything after a part but a slash or the end of the corner ...
      {"f 1/2/3x 2x/2 3/3x", {0, 1, 2}, {1, 1, 2}},
      {"f 0/0 01/02 3/4//", {-1, 0, 2}, {-1, 1, 3}},
      // ... a texture part left empty in an object whose faces carry texture indices ...
      {"f 1/1 2//2 3/3", {0, 1, 2}, {0, not_a_number_index, 2}},
      // ... and texture parts of an object whose first face has none, which are passed over.
      {"f 1 2 3\nf 3/1 1/x 2//-3", {2, 0, 1}, {-1, -1, -1}},
      // Faces of such an object are read as digits only until a corner of another form, which
      // takes the general path for its whole line.
      {"f 1 2 3\nf 2 3 -1", {1, 2, -2}, {-1, -1, -1}},
      {"f 1 2 3\nf 1 12345678901 3", {0, INT32_MAX, 2}, {-1, -1, -1}},
      {"f 1 2 3\nf 3 1 x2", {2, 0, not_a_number_index}, {-1, -1, -1}},
      {"f 1 2 3\nf 3\t1  2 # three", {2, 0, 1}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    const ObjFile file(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n") + c.face);
    std::int32_t objects = 0;
    ASSERT_EQ(scan(file, true, &objects), 1);
    ASSERT_NE(read_file(file.path().c_str()), 0);
    const std::size_t last = VVVfaceVG.face_count() - 1;  // the case's last face line
    const auto vertices = VVVfaceVG.face(last);
    EXPECT_EQ(std::vector<std::int32_t>(vertices.begin(), vertices.end()), c.vertices) << c.face;
    // A file whose faces carry no texture index keeps no texture table: every corner has none.
    const bool any = std::any_of(c.textures.begin(), c.textures.end(),
                                 [](std::int32_t t) { return t != -1; });
    EXPECT_EQ(VVVfaceUvG.values.empty(), !any) << c.face;
    if (!any) continue;
    const auto textures = VVVfaceUvG.face(last);
    EXPECT_EQ(std::vector<std::int32_t>(textures.begin(), textures.end()), c.textures) << c.face;
  }
}

// In an object whose faces carry vertex indices only, a face line of another form is read by
// the general path and the lines around it as digits only again: every face keeps its own
// corners, whether all faces are triangles (read with their count known) or not.
TEST_F(ObjRead, PlainFacesAroundOneOfAnotherFormKeepTheirCorners) {
  struct Case {
    const char* faces;
    std::vector<std::int32_t> vertices;  // of all faces, in order
  };
  const Case cases[] = {
      {"f 1 2 3\nf 2 3 -1\nf 3 1 2\n", {0, 1, 2, 1, 2, -2, 2, 0, 1}},
      {"f 1 2 3\nf -1 -2 -3\nf 1 x 2\nf 3 2 1",
       {0, 1, 2, -2, -3, -4, 0, not_a_number_index, 1, 2, 1, 0}},
      {"f 1 2 3 4\nf 1 -1 2\nf 4 3 2 1\nf 2 3 4", {0, 1, 2, 3, 0, -2, 1, 3, 2, 1, 0, 1, 2, 3}},
      {"f -1 -2 -3\nf 1 2 3\ns 1\nf 3 2 1", {-2, -3, -4, 0, 1, 2, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    const ObjFile file(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n") + c.faces);
    std::int32_t objects = 0;
    ASSERT_EQ(scan(file, true, &objects), 1);
    ASSERT_NE(read_file(file.path().c_str()), 0);
    const auto values = VVVfaceVG.values.span();
    EXPECT_EQ(std::vector<std::int32_t>(values.begin(), values.end()), c.vertices) << c.faces;
  }
}

// The same in an object whose faces carry texture indices: its lines of digit corners are read
// in a loop of their own, a line with a corner of another form by the general path.
TEST_F(ObjRead, TexturedFacesAroundOneOfAnotherFormKeepTheirCorners) {
  struct Case {
    const char* faces;
    std::vector<std::int32_t> vertices;  // of all faces, in order
    std::vector<std::int32_t> textures;
  };
  const Case cases[] = {
      {"f 1/1 2/2 3/3\nf 2/1 3/-1 4/2\nf 4/3/1 1/2/2 2/1/3\n",
       {0, 1, 2, 1, 2, 3, 3, 0, 1}, {0, 1, 2, 0, 2, 1, 2, 1, 0}},
      {"f 1/1 2/2 3/3 4/1\nf 1/x 2/2 3/3\nf -1/1 2/2 3/3\nf 4/3 3/2 2/1",
       {0, 1, 2, 3, 0, 1, 2, -2, 1, 2, 3, 2, 1},
       {0, 1, 2, 0, not_a_number_index, 1, 2, 0, 1, 2, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    const ObjFile file(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n") +
                       c.faces);
    std::int32_t objects = 0;
    ASSERT_EQ(scan(file, true, &objects), 1);
    ASSERT_NE(read_file(file.path().c_str()), 0);
    const auto vertices = VVVfaceVG.values.span();
    const auto textures = VVVfaceUvG.values.span();
    EXPECT_EQ(std::vector<std::int32_t>(vertices.begin(), vertices.end()), c.vertices) << c.faces;
    EXPECT_EQ(std::vector<std::int32_t>(textures.begin(), textures.end()), c.textures) << c.faces;
  }
}

// A file that changed between the two passes: the scan's counts bound what is read. Face lines
// beyond an object's counted faces are passed over, whether they follow the counted ones
// directly or after other lines, and the lines after them are read as usual; faces the file no
// longer has keep -1.
// The same for vertex lines, which are read a run at a time: an object's "v" lines beyond its
// counted ones are passed over (the object's vertex counter counts the lines kept), missing ones
// keep (0, 0, 0), and each object's lines land in its own entries.
TEST_F(ObjRead, VertexLinesBeyondTheCountedOnesArePassedOver) {
  const std::string first = "o a\nv 1 1 1\nv 2 2 2\nv 3 3 3\nf 1 2 3\n";
  const ObjFile counted(first + "o b\nv 4 4 4\nv 5 5 5\nv 6 6 6\nf 4 5 6\n");
  const ObjFile longer(first + "o b\nv 4 4 4\nv 5 5 5\nv 6 6 6\nv 7 7 7\nv 8 8 8\nf 4 5 6\n");
  const ObjFile shorter("o a\nv 1 1 1\nv 2 2 2\nf 1 2 3\no b\nv 4 4 4\nv 5 5 5\nv 6 6 6\n");
  struct Case {
    const ObjFile& read;
    std::vector<float> xs;
    int last_object_vertices;
  };
  const Case cases[] = {
      {counted, {1, 2, 3, 4, 5, 6}, 3},
      {longer, {1, 2, 3, 4, 5, 6}, 3},
      {shorter, {1, 2, 0, 4, 5, 6}, 3},
  };
  for (const Case& c : cases) {
    std::int32_t objects = 0;
    ASSERT_EQ(scan(counted, true, &objects), 1);
    ASSERT_EQ(objects, 2);
    ASSERT_NE(read_file(c.read.path().c_str()), 0);
    std::vector<float> xs;
    for (const Vec3& v : VVcoG.span()) xs.push_back(v.x);
    EXPECT_EQ(xs, c.xs) << c.read.path();
    EXPECT_EQ(ξ点G, c.last_object_vertices) << c.read.path();
  }
}

TEST_F(ObjRead, FaceLinesBeyondTheCountedOnesArePassedOver) {
  const std::string head = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 1\n";
  const ObjFile counted(head + "f 1/1 2/1 3/1\nf 3/2 2/2 1/2\nvt 0.5 0.5\n");
  const ObjFile longer(head + "f 1/1 2/1 3/1\nf 3/2 2/2 1/2\nf 2/1 3/1 1/1\ns 1\nf 2/2 1/2 3/2\n"
                       "vt 0.5 0.25\nf 1/3 1/3 1/3\n");
  const ObjFile shorter(head + "f 2/2 3/2 1/2\nvt 0.5 0.75\n");
  struct Case {
    const ObjFile& read;
    std::vector<std::int32_t> vertices;
    std::vector<std::int32_t> textures;
    float third_v;
  };
  const Case cases[] = {
      {longer, {0, 1, 2, 2, 1, 0}, {0, 0, 0, 1, 1, 1}, 0.25F},
      {shorter, {1, 2, 0, -1, -1, -1}, {1, 1, 1, -1, -1, -1}, 0.75F},
  };
  for (const Case& c : cases) {
    std::int32_t objects = 0;
    ASSERT_EQ(scan(counted, true, &objects), 1);
    ASSERT_NE(read_file(c.read.path().c_str()), 0);
    EXPECT_EQ(std::vector<std::int32_t>(VVVfaceVG.values.span().begin(),
                                        VVVfaceVG.values.span().end()),
              c.vertices);
    EXPECT_EQ(std::vector<std::int32_t>(VVVfaceUvG.values.span().begin(),
                                        VVVfaceUvG.values.span().end()),
              c.textures);
    ASSERT_EQ(VVuvG->size(), 3u);
    EXPECT_EQ((*VVuvG)[2].v, c.third_v);
  }
}

TEST_F(ObjRead, PlainFacesPrintTheirBannerUpToSixteenPerObject) {
  const ObjFile few("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nusemtl m\nf 3 2 1\nf 1 3 2\n");
  std::int32_t objects = 0;
  scan(few, false, &objects);
  read_file(few.path().c_str());
  EXPECT_EQ(occurrences(platform.out, "『『『 Δ读F卝1行无uv \n"), 3u);
  EXPECT_EQ(occurrences(platform.out, "未打印"), 0u);

  // 40 plain faces, then an object with texture indices, then 17 plain faces: 16 banners and
  // one line for the rest of each plain object, that line standing where its object ends.
  std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  for (int f = 0; f < 40; ++f) text += "f 1 2 3\n";
  text += "v 0 0 1\nv 1 0 1\nv 0 1 1\nvt 0 0\nf 4/1 5/1 6/1\nf 4/1 5/1 6/1\n";
  text += "v 0 0 2\nv 1 0 2\nv 0 1 2\n";
  for (int f = 0; f < 17; ++f) text += "f 7 8 9\n";
  const ObjFile many(text);
  for (const bool split : {false, true}) {
    platform.out.clear();
    scan(many, split, &objects);
    read_file(many.path().c_str());
    EXPECT_EQ(occurrences(platform.out, "『『『 Δ读F卝1行无uv \n"), 32u);
    const std::size_t first = platform.out.find("『『『 Δ读F卝1行无uv 另有 24 个面未打印\n");
    const std::size_t second = platform.out.find("『『『 Δ读F卝1行无uv 另有 1 个面未打印\n");
    ASSERT_NE(first, std::string::npos) << platform.out;
    ASSERT_NE(second, std::string::npos) << platform.out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, platform.out.find(" 』』Δ解obj所有行"));
  }
}

TEST_F(ObjRead, TwoObjectsWithTextureBlocks) {
  const ObjFile file(
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nf 1/1 2/2 3/1\n"
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 1\nf 4 5 6\n");
  std::int32_t objects = 0;
  scan(file, true, &objects);
  ASSERT_EQ(objects, 2);
  read_file(file.path().c_str());
  EXPECT_EQ(ViUvPendingG, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(ξ物G, 1);
  // The second object carries no texture indices: its corners keep -1.
  for (const std::int32_t t : VVVfaceUvG.face(1)) EXPECT_EQ(t, -1);
}

TEST_F(ObjRead, TinyBlocksReadTheSameTables) {
  std::string text = "o thing\n";
  for (int i = 0; i < 40; ++i) {
    text += "v " + std::to_string(i) + ".25 " + std::to_string(-i) + " 1e-3\nvt 0." +
            std::to_string(i) + " 0.5\n";
  }
  for (int i = 1; i + 2 <= 40; ++i) {
    text += "f " + std::to_string(i) + "/" + std::to_string(i) + " " + std::to_string(i + 1) +
            "/" + std::to_string(i + 1) + "   " + std::to_string(i + 2) + "/1\r\n";
  }
  const ObjFile file(text);
  std::int32_t objects = 0;
  scan(file, false, &objects);
  read_file(file.path().c_str());
  const std::vector<Vec3> positions(VVcoG.span().begin(), VVcoG.span().end());
  const std::vector<std::int32_t> corners(VVVfaceVG.values.span().begin(),
                                          VVVfaceVG.values.span().end());
  const std::vector<std::int32_t> textures(VVVfaceUvG.values.span().begin(),
                                           VVVfaceUvG.values.span().end());
  for (const std::size_t block : {std::size_t{1}, std::size_t{5}, std::size_t{17}}) {
    scan_file(file.path().c_str(), false, &objects, block);
    read_file(file.path().c_str(), block);
    ASSERT_EQ(VVcoG.size(), positions.size());
    for (std::size_t k = 0; k < positions.size(); ++k) {
      EXPECT_EQ(VVcoG[k].x, positions[k].x);
      EXPECT_EQ(VVcoG[k].y, positions[k].y);
      EXPECT_EQ(VVcoG[k].z, positions[k].z);
    }
    EXPECT_EQ(std::vector<std::int32_t>(VVVfaceVG.values.span().begin(), VVVfaceVG.values.span().end()),
              corners);
    EXPECT_EQ(std::vector<std::int32_t>(VVVfaceUvG.values.span().begin(),
                                        VVVfaceUvG.values.span().end()),
              textures);
  }
}

}  // namespace
}  // namespace quill::obj
