// The differential test: what the whole import chain writes into host meshes, against what
// tinyobjloader reads from the same file (with the system's own rules applied where they differ,
// see reference_model.h), on the public corpus and on generated files. Every import is also run
// through the mesh invariant check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "import_chain.h"
#include "reference_model.h"

namespace quill::testing {
namespace {

namespace fs = std::filesystem;

const ImportOptions merged{};
const ImportOptions split_turned_scaled{true, true, 2.5f};
const ImportOptions split_plain{true, false, 1.0f};
const ImportOptions merged_turned{false, true, 1.0f};

// Files the system refuses with a console line where tinyobjloader reads something: a UTF-16
// file (tinyobjloader takes its bytes as 8-bit text).
bool refused_by_design(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char mark[2] = {0, 0};
  in.read(reinterpret_cast<char*>(mark), 2);
  return (mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF);
}

// Imports `path` with `options`, checks the invariants, and compares with the reference when
// tinyobjloader reads the file. Returns the expectation (its `read` says whether it was compared).
ExpectedImport import_and_compare(const std::string& path, const ImportOptions& options,
                                  bool compare_positions = true) {
  HostBuilder host;
  const ImportResult result = import_file(path, options, host);
  ExpectedImport expected = expected_import(path, options);
  if (refused_by_design(path)) {
    EXPECT_TRUE(result.refused) << path;
    EXPECT_TRUE(result.meshes.empty()) << path;
    expected.read = false;
    expected.message = "the system refuses the file by design";
    return expected;
  }
  EXPECT_TRUE(result.opened) << path;
  EXPECT_EQ(describe_violations(result.violations), "") << path << " (" << describe(options) << ")";
  expected.compare_positions = compare_positions;
  if (expected.read) {
    if (options.split) {
      EXPECT_EQ(result.objects, expected.objects) << path;
    }
    EXPECT_EQ(describe_violations(compare_import(result, expected)), "")
        << path << " (" << describe(options) << ")";
  }
  return expected;
}

// ---- The public corpus --------------------------------------------------------------------------

std::vector<std::string> corpus_files() {
  std::vector<std::string> files;
  const fs::path folder = QUILL_CORPUS_DIR;
  std::error_code error;
  if (fs::is_directory(folder, error)) {
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (entry.is_regular_file() && extension == ".obj") files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) files.emplace_back();  // one case that reports the missing folder
  return files;
}

std::string case_name(const ::testing::TestParamInfo<std::string>& info) {
  if (info.param.empty()) return "no_corpus";
  std::string name = fs::relative(info.param, QUILL_CORPUS_DIR).string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class Corpus : public ::testing::TestWithParam<std::string> {};

// Files on which the two readings differ by design, with the reason.
struct CorpusDifference {
  const char* file;  // relative to the corpus folder
  const char* reason;
};
const CorpusDifference position_differences[] = {
    {"tinyobjloader/models/test-nan.obj",
     "tinyobjloader's number parser reads nan, inf and 1.#IND as 0 or 1; the system reads nan and "
     "inf with the C library and takes the '#' of 1.#IND as the start of a comment: vertex "
     "positions are not compared"},
};

TEST_P(Corpus, ChainMatchesTinyobjloader) {
  const std::string& path = GetParam();
  if (path.empty()) {
    GTEST_SKIP() << "no corpus folder at ../shared/corpus (" << QUILL_CORPUS_DIR
                 << "): the comparison with tinyobjloader on public files did not run";
  }
  const std::string relative = fs::relative(path, QUILL_CORPUS_DIR).generic_string();
  bool compare_positions = true;
  for (const CorpusDifference& difference : position_differences) {
    if (relative == difference.file) {
      compare_positions = false;
      std::cout << "[ NOTE     ] " << difference.reason << "\n";
    }
  }
  std::string not_compared;
  for (const ImportOptions& options : {merged, split_turned_scaled}) {
    const ExpectedImport expected = import_and_compare(path, options, compare_positions);
    if (!expected.read) not_compared = expected.message;
    if (expected.read && !expected.message.empty() && !options.split) {
      std::cout << "[ NOTE     ] " << expected.message << "\n";
    }
  }
  if (!not_compared.empty()) {
    GTEST_SKIP() << "the chain's meshes hold their invariants, but " << not_compared
                 << ": nothing to compare with";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(corpus_files()), case_name);

// ---- Generated files ----------------------------------------------------------------------------

// Two objects, the second with more vertices than texture coordinates, positive indices counted
// from the start of the file; used as the clean form that the noisy variants must reproduce.
const char two_objects[] =
    "o First\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "f 1/1 2/2 3/3 4/4\n"
    "o Second\n"
    "v 2 0 0\nv 3 0 0\nv 3 1 0\nv 2 1 0\nv 2.5 2 0\n"
    "vt 0.5 0\nvt 0.5 1\nvt 1 0.5\n"
    "f 5/5 6/6 9/7\nf 6/6 7/7 9/7\nf 7/5 8/6 9/7 5/5\n";

template <class Case>
std::string named_case(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

struct GeneratedCase {
  const char* name;
  std::string text;
};

void PrintTo(const GeneratedCase& c, std::ostream* os) { *os << c.name; }

class Generated : public ::testing::TestWithParam<GeneratedCase> {};

// The number the conversion's console line gives for the faces it dropped; -1 without the line,
// -2 when there is more than one.
int dropped_faces_reported(const std::string& console) {
  const std::string mark = "丢弃坏面 ";
  const auto at = console.find(mark);
  if (at == std::string::npos) return -1;
  if (console.find(mark, at + 1) != std::string::npos) return -2;
  return std::atoi(console.c_str() + at + mark.size());
}

TEST_P(Generated, ChainMatchesTinyobjloader) {
  const std::string path = write_temporary_file(std::string(GetParam().name) + ".obj", GetParam().text);
  for (const ImportOptions& options : {merged, split_turned_scaled, merged_turned}) {
    const ExpectedImport expected = import_and_compare(path, options);
    ASSERT_TRUE(expected.read) << expected.message;
    if (!expected.message.empty()) std::cout << "[ NOTE     ] " << expected.message << "\n";
    HostBuilder host;
    const ImportResult result = import_file(path, options, host);
    EXPECT_EQ(dropped_faces_reported(result.console), expected.dropped_faces > 0 ? expected.dropped_faces : -1)
        << "the console line of dropped faces (" << describe(options) << ")";
  }
}

std::string long_face_line(int corners) {
  std::string text;
  for (int k = 0; k < corners; ++k) {
    const double angle = 6.283185307179586 * k / corners;
    text += "v " + std::to_string(std::cos(angle)) + " " + std::to_string(std::sin(angle)) + " 0\n";
  }
  text += "f";
  for (int k = 1; k <= corners; ++k) text += " " + std::to_string(k);
  return text + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Generated,
    ::testing::Values(
        GeneratedCase{"clean", two_objects},
        // Faces naming vertices their mesh does not have, beside good faces: out of the file's
        // range, negative beyond the object's start, and with fewer than three corners.
        GeneratedCase{"faces_out_of_range",
                      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                      "f 1 2 3\nf 1 2 17\nf 1 2\nf 3 4 1\n"
                      "v 5 0 0\nv 6 0 0\nv 6 1 0\n"
                      "f 5 6 7\nf 1 6 7\nf 5 6 8\nf 7\nf 7 6 5\n"},
        // The same with negative indices: beyond the file's start, and reaching back into the
        // first object (the merged mesh has that vertex, the second object's own mesh does not).
        GeneratedCase{"negative_faces_out_of_range",
                      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                      "f -4 -3 -2\nf -1 -2 -9\nf -1 -2\nf -1 -2 -3\n"
                      "v 5 0 0\nv 6 0 0\nv 6 1 0\n"
                      "f -3 -2 -1\nf -4 -2 -1\nf -1 -2 -30\nf -1\nf -1 -2 -3\n"},
        // Statements between the lines of vertex and texture blocks, texture lines of three
        // numbers among lines of two.
        GeneratedCase{"statements_between_blocks",
                      "o Mixed\n"
                      "v 0 0 0\n# comment\n\nvn 0 0 1\nv 1 0 0\ns 1\nv 1 1 0\nusemtl a\n"
                      "g part\nv 0 1 0\n"
                      "vt 0 0 0.5\n# comment\nvt 1 0\nvn 0 1 0\n\nvt 1 1 0.25\ns off\nvt 0 1\n"
                      "f 1/1/1 2/2/1 3/3/2 4/4/2\n"
                      "v 2 0 0\nvt 0.5 0.5 0.75\nv 3 0 0\nvt 0.25 0.75\ng other\nv 3 1 0\n"
                      "vt 0.125 0.5\nf 5/5 6/6 7/7\n"},
        // Vertex lines interleaved with their texture lines, the layout some exporters write.
        GeneratedCase{"interleaved_vertices_and_textures",
                      "v 0 0 0\nvt 0 0\nv 1 0 0\nvt 1 0\nv 1 1 0\nvt 1 1 0.5\nv 0 1 0\nvt 0 1\n"
                      "f 1/1 2/2 3/3 4/4\n"},
        // Negative texture indices in objects with fewer texture coordinates than vertices.
        GeneratedCase{"negative_texture_indices",
                      "o A\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0.5 2 0\nvt 0 0\nvt 1 1\n"
                      "f -5/-2 -4/-1 -3/-1 -2/-2\nf -3/-1 -1/-2 -2/-1\n"
                      "o B\nv 5 0 0\nv 6 0 0\nv 6 1 0\nvt 0.5 0\nvt 0.5 1\nvt 1 1\nvt 0.75 0.75\n"
                      "f -3/-4 -2/-3 -1/-1\n"},
        // Blanks and tabs in runs, trailing blanks, CRLF line ends.
        GeneratedCase{"blanks_and_tabs",
                      "o\tTabbed\r\n"
                      "v\t0\t0\t0\r\nv  1   0 0   \r\nv 1 1 0\t\r\nv\t 0 \t1 0\r\n"
                      "vt 0 0\r\nvt\t1\t0\r\nvt  1  1  \r\nvt 0 1\t\r\n"
                      "f  1/1\t2/2   3/3 4/4  \r\nf\t1/1 3/3\t\t4/4\t\r\n"},
        // Corners written in every form, within one object: the first face decides that the
        // object has texture coordinates; corners without one get (0, 0).
        GeneratedCase{"corner_forms",
                      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
                      "f 1/1/1 2/2/1 3/3/1\nf 1/1 3/3 4/2\nf 1//1 3//1 4//1\n"},
        // Statements before the first vertex line, when no object exists yet: the texture line
        // and the faces are held for the first object, so that indices counted from the start
        // of the file still name the same lines; the first of those faces, without texture
        // indices, decides that the object has none.
        GeneratedCase{"statements_before_first_vertex",
                      "vt 0.5 0.5\ng early\nf 1 2 3\nf 1/1 2/1 3/1\n"
                      "o Late\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\n"
                      "f 1/1 2/2 3/3\nf 3/1 2/2 1/3\n"},
        // Index signs mixed in one file (as in the Cornell box of the corpus): each index is
        // resolved by its own sign, so the positive faces of the first object keep their
        // vertices whatever sign the later objects use.
        GeneratedCase{"mixed_index_signs",
                      "o Floor\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"
                      "o Light\nv 0 0 1\nv 1 0 1\nv 1 1 1\nf -3 -2 -1\n"},
        // Lines continued by a final backslash, in every statement, with blanks, tabs and a
        // carriage return after the backslash (the model joins them before tinyobjloader reads).
        GeneratedCase{"continued_lines",
                      "o Joined \\\nname\nv 0 \\\n 0 0\nv 1 0 0\\ \t\r\n\nv 1 1 0\nv 0 1 0\n"
                      "vt 0 \\\n0\nvt 1 0\nvt 1 1\nf 1/1 2/2 \\\n3/3 \\\n4/1\n"
                      "# a comment \\\nf 9 9 9\ng grouped \\\nnames\nf 1/1 \\\r\n3/3 4/2\n"},
        // Old Mac line ends: a carriage return alone ends each line.
        GeneratedCase{"carriage_return_line_ends",
                      "o Mac\rv 0 0 0\rv 1 0 0\rv 1 1 0\rv 0 1 0\rvt 0 0\rvt 1 1\r"
                      "f 1/1 2/2 3/1 4/2\rf 1/2 3/1 4/1\r"},
        // Texture coordinates over the whole file: the second object's lines stand before its
        // vertices (in the first object's lines), a face names a coordinate of the first object,
        // and negative indices count back from the last line read, wherever it stands.
        GeneratedCase{"texture_indices_over_the_file",
                      "o A\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.1 0.1\nvt 0.2 0.2\nf 1/1 2/2 3/1\n"
                      "vt 0.3 0.3\nvt 0.4 0.4\nvt 0.5 0.5\n"
                      "o B\nv 2 0 0\nv 3 0 0\nv 2 1 0\nf 4/3 5/4 6/5\nf 4/1 5/-1 6/-5\n"
                      "vt 0.6 0.6\nf 4/-1 5/6 6/2\n"},
        // Corners that repeat a vertex: runs collapse into their first corner (cyclically), a
        // face that still repeats one, or keeps fewer than three corners, is dropped.
        GeneratedCase{"repeated_corners",
                      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                      "f 1/1 1/2 2/3 3/4\nf 1/4 2/3 3/2 4/1 1/2\nf 1/1 2/2 1/3 3/4\nf 1/1 2/2 2/3\n"
                      "f 2/1 2/2 3/3 3/4 4/1 4/2\nf 1/1 1/1 1/1\n"},
        // In split mode, faces naming vertices of other blocks (earlier and later, by positive
        // and negative indices) copy those vertices into their object's mesh.
        GeneratedCase{"faces_naming_other_blocks",
                      "o First\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nf 1/1 2/2 3/1\nf 1/2 2/1 5/1\n"
                      "o Second\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 1\nf -1 2 -3\nf 4 5 6\nf 6 2 1\n"
                      "o Third\nv 5 5 5\nv 6 5 5\nf 7 8 2\nf 7 8 99\n"},
        // One face of 250 corners (tinyobjloader holds at most 255 per face).
        GeneratedCase{"long_face_line", long_face_line(250)},
        // Very long tokens: zero-padded indices and long numbers.
        GeneratedCase{"long_tokens",
                      "v 0.00000000000000000000000000000000000000000000000000001 0 0\n"
                      "v 1.0000000000000000000000000000000000000000000000000000 0 0\n"
                      "v 1 1.000000000000000000000000000000000000000000000000000000000001 0\n"
                      "f 000000000000000000000000000000000001 0000000000000000000000000002 "
                      "00000000000000000000000000000000000000003\n"}),
    named_case<GeneratedCase>);

// ---- Mends that tinyobjloader cannot judge --------------------------------------------------------
//
// tinyobjloader refuses some inputs the system reads (index 0, tokens that are not numbers, a
// comment after the corners of a face) and misreads others (a byte-order mark). For those, the
// chain's meshes from the noisy file must equal, array for array, its meshes from the clean file.

void expect_same_meshes(const ImportResult& noisy, const ImportResult& clean, const std::string& what) {
  ASSERT_EQ(noisy.meshes.size(), clean.meshes.size()) << what;
  for (std::size_t m = 0; m < clean.meshes.size(); ++m) {
    const DrivenMesh& a = noisy.meshes[m];
    const DrivenMesh& b = clean.meshes[m];
    const std::string where = what + ", mesh " + std::to_string(m);
    ASSERT_EQ(a.counts.verts, b.counts.verts) << where;
    ASSERT_EQ(a.counts.edges, b.counts.edges) << where;
    ASSERT_EQ(a.counts.loops, b.counts.loops) << where;
    ASSERT_EQ(a.counts.polys, b.counts.polys) << where;
    ASSERT_EQ(a.counts.uv, b.counts.uv) << where;
    EXPECT_EQ(a.name, b.name) << where;
    const auto bytes = [](const void* p, std::size_t n) {
      return std::string(static_cast<const char*>(p), n);
    };
    const auto n = [](int count) { return static_cast<std::size_t>(count); };
    EXPECT_EQ(bytes(a.mesh->mvert, n(a.counts.verts) * sizeof(host::MVert)),
              bytes(b.mesh->mvert, n(b.counts.verts) * sizeof(host::MVert)))
        << where << ": vertices";
    EXPECT_EQ(bytes(a.mesh->medge, n(a.counts.edges) * sizeof(host::MEdge)),
              bytes(b.mesh->medge, n(b.counts.edges) * sizeof(host::MEdge)))
        << where << ": edges";
    EXPECT_EQ(bytes(a.mesh->mpoly, n(a.counts.polys) * sizeof(host::MPoly)),
              bytes(b.mesh->mpoly, n(b.counts.polys) * sizeof(host::MPoly)))
        << where << ": polygons";
    EXPECT_EQ(bytes(a.mesh->mloop, n(a.counts.loops) * sizeof(host::MLoop)),
              bytes(b.mesh->mloop, n(b.counts.loops) * sizeof(host::MLoop)))
        << where << ": loops";
    if (a.counts.uv) {
      EXPECT_EQ(bytes(a.mesh->mloopuv, n(a.counts.loops) * sizeof(host::MLoopUV)),
                bytes(b.mesh->mloopuv, n(b.counts.loops) * sizeof(host::MLoopUV)))
          << where << ": texture coordinates";
    }
  }
}

struct NoisyCase {
  const char* name;
  std::string noisy;
  std::string clean;
};

void PrintTo(const NoisyCase& c, std::ostream* os) { *os << c.name; }

class SameAsClean : public ::testing::TestWithParam<NoisyCase> {};

TEST_P(SameAsClean, ChainIgnoresTheNoise) {
  const NoisyCase& c = GetParam();
  const std::string noisy_path = write_temporary_file(std::string(c.name) + ".noisy.obj", c.noisy);
  const std::string clean_path = write_temporary_file(std::string(c.name) + ".clean.obj", c.clean);
  for (const ImportOptions& options : {merged, split_turned_scaled}) {
    HostBuilder host;
    const ImportResult noisy = import_file(noisy_path, options, host);
    const ImportResult clean = import_file(clean_path, options, host);
    EXPECT_EQ(describe_violations(noisy.violations), "") << describe(options);
    EXPECT_EQ(describe_violations(clean.violations), "") << describe(options);
    EXPECT_EQ(noisy.objects, clean.objects) << describe(options);
    expect_same_meshes(noisy, clean, describe(options));
  }
}

// The clean forms are also compared with tinyobjloader by the Generated cases ("clean").
INSTANTIATE_TEST_SUITE_P(
    Files, SameAsClean,
    ::testing::Values(
        // Index 0 and tokens that are not numbers name no vertex: those faces are dropped.
        NoisyCase{"bad_tokens",
                  "o First\n"
                  "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                  "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                  "f 0/1 1/2 2/3\nf 1/1 2/2 3/3 4/4\nf 1/1 two/2 3/3\nf 1/1 2/2\nf /1 /2 /3\n"
                  "o Second\n"
                  "v 2 0 0\nv 3 0 0\nv 3 1 0\nv 2 1 0\nv 2.5 2 0\n"
                  "vt 0.5 0\nvt 0.5 1\nvt 1 0.5\n"
                  "f 5/5 6/6 9/7\nf 5/5 x 9/7\nf 6/6 7/7 9/7\nf 7/5 8/6 9/7 5/5\nf 5 6 0\n",
                  two_objects},
        // A comment after the data of a line ends the statement.
        NoisyCase{"comments_after_data",
                  "o First\n"
                  "v 0 0 0 # origin\nv 1 0 0#x\nv 1 1 0\nv 0 1 0\n"
                  "vt 0 0 # corner\nvt 1 0\nvt 1 1\nvt 0 1\n"
                  "f 1/1 2/2 3/3 4/4 # a quad\n"
                  "o Second\n"
                  "v 2 0 0\nv 3 0 0\nv 3 1 0\nv 2 1 0\nv 2.5 2 0\n"
                  "vt 0.5 0\nvt 0.5 1\nvt 1 0.5\n"
                  "f 5/5 6/6 9/7#tri\nf 6/6 7/7 9/7 #\nf 7/5 8/6 9/7 5/5\n",
                  two_objects},
        // A UTF-8 byte-order mark before the first statement is skipped.
        NoisyCase{"byte_order_mark", std::string("\xEF\xBB\xBF") + "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
                  "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        // Very long lines of statements the import skips or only names with.
        NoisyCase{"long_skipped_lines",
                  "#" + std::string(100000, 'c') + "\n" + "usemtl " + std::string(5000, 'm') +
                      "\n" + "mtllib " + std::string(3000, 'l') + ".mtl\n" + two_objects +
                      "s " + std::string(2000, '1') + "\n",
                  two_objects}),
    named_case<NoisyCase>);

// ---- Cases with an expectation of their own ---------------------------------------------------------

// A face of 600 corners (past tinyobjloader's 255): one polygon naming the vertices in order.
TEST(LongLines, FaceOfSixHundredCornersIsOnePolygon) {
  const std::string path = write_temporary_file("face600.obj", long_face_line(600));
  HostBuilder host;
  const ImportResult result = import_file(path, merged, host);
  ASSERT_EQ(describe_violations(result.violations), "");
  ASSERT_EQ(result.meshes.size(), 1u);
  const DrivenMesh& m = result.meshes[0];
  ASSERT_EQ(m.counts.polys, 1);
  ASSERT_EQ(m.counts.loops, 600);
  EXPECT_EQ(m.counts.edges, 600);
  for (std::uint32_t c = 0; c < 600; ++c) {
    ASSERT_EQ(m.mesh->mloop[m.mesh->mpoly[0].loopstart + static_cast<int>(c)].v, c);
  }
}

// Names of any length are cut to the 63 bytes of text a slot holds, and terminated.
TEST(LongLines, LongNamesAreCutToTheirSlot) {
  const std::string long_name(3000, 'n');
  const std::string path = write_temporary_file(
      "long_names.obj", "o " + long_name + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n" + "g " +
                            long_name + "\no " + long_name + "x\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n");
  for (const ImportOptions& options : {merged, split_plain}) {
    HostBuilder host;
    const ImportResult result = import_file(path, options, host);
    ASSERT_EQ(describe_violations(result.violations), "") << describe(options);
    for (const DrivenMesh& m : result.meshes) {
      EXPECT_EQ(m.name, " " + long_name.substr(0, 62)) << describe(options);
    }
  }
}

}  // namespace
}  // namespace quill::testing
