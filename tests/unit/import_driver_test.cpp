// The import driver every tool and test imports through: it gives the conversion exactly the
// entries the mode asks for, reports what the conversion got wrong (an entry past the reported
// meshes, a count it left unwritten, a flag that is neither 0 nor 1, a name without terminator),
// and fills each mesh, with its texture coordinates where the flag asks for them.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/import_driver.h"

namespace quill::testing {
namespace {

// Meshes that are never written: the fake steps below only record which mesh they were given.
class RecordMeshes final : public MeshAllocator {
 public:
  host::Mesh* create(std::size_t, const std::string&, const MeshCounts&) override {
    return &meshes.emplace_back();
  }
  std::deque<host::Mesh> meshes;
};

using Convert = std::function<void(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                                   char*, std::int32_t*)>;

// Steps whose scan reports `objects` and whose conversion is `convert`; fills and texture writes
// are recorded as "f<index>" and "t<index>".
ImportSteps fake_steps(std::int32_t objects, Convert convert, std::vector<std::string>& calls) {
  ImportSteps steps;
  steps.scan = [objects](const char*, bool, std::int32_t* r_objects) {
    *r_objects = objects;
    return 1;
  };
  steps.read = [](const char*) { return 1; };
  steps.convert = [convert](bool, bool, float, std::int32_t* v, std::int32_t* e, std::int32_t* l,
                            std::int32_t* p, char* names, std::int32_t* uv) {
    convert(v, e, l, p, names, uv);
  };
  steps.fill = [&calls](host::Mesh*, bool, std::int32_t i) {
    calls.push_back("f" + std::to_string(i));
  };
  steps.set_uv = [&calls](host::Mesh*, bool, std::int32_t i) {
    calls.push_back("t" + std::to_string(i));
  };
  return steps;
}

// Writes mesh i's entries: counts 3, 3, 3, 1, name "m<i>", texture flag `uv`.
void write_mesh(std::size_t i, std::int32_t* v, std::int32_t* e, std::int32_t* l, std::int32_t* p,
                char* names, std::int32_t* uv, std::int32_t flag) {
  v[i] = e[i] = l[i] = 3;
  p[i] = 1;
  uv[i] = flag;
  std::memset(names + 64 * i, 0, 64);
  names[64 * i] = 'm';
  names[64 * i + 1] = static_cast<char>('0' + i);
}

TEST(ImportDriver, FillsEachMeshAndItsTextureCoordinatesWhereAsked) {
  std::vector<std::string> calls;
  RecordMeshes meshes;
  const auto steps = fake_steps(2, [](auto* v, auto* e, auto* l, auto* p, char* n, auto* uv) {
    write_mesh(0, v, e, l, p, n, uv, 1);
    write_mesh(1, v, e, l, p, n, uv, 0);
  }, calls);
  const ImportRun run = run_import("x.obj", {.split = true}, meshes, steps);
  EXPECT_TRUE(run.opened);
  EXPECT_TRUE(run.report_problems.empty());
  ASSERT_EQ(run.meshes.size(), 2u);
  EXPECT_EQ(run.meshes[1].name, "m1");
  EXPECT_EQ(run.meshes[0].counts.loops, 3);
  EXPECT_TRUE(run.meshes[0].counts.uv);
  EXPECT_EQ(calls, (std::vector<std::string>{"f0", "t0", "f1"}));
}

TEST(ImportDriver, ReportsWhatTheConversionGotWrong) {
  const struct {
    const char* problem;
    Convert convert;
  } cases[] = {
      {"the conversion wrote past the entries of the reported meshes",
       [](auto* v, auto* e, auto* l, auto* p, char* n, auto* uv) {
         write_mesh(0, v, e, l, p, n, uv, 0);
         v[1] = 0;  // a merged import has one entry
       }},
      {"mesh 0: a count was not written or is negative",
       [](auto* v, auto* e, auto* l, auto* p, char* n, auto* uv) {
         write_mesh(0, v, e, l, p, n, uv, 0);
         e[0] = -1;
       }},
      {"mesh 0: texture flag 2",
       [](auto* v, auto* e, auto* l, auto* p, char* n, auto* uv) {
         write_mesh(0, v, e, l, p, n, uv, 2);
       }},
      {"mesh 0: name slot not terminated",
       [](auto* v, auto* e, auto* l, auto* p, char* n, auto* uv) {
         write_mesh(0, v, e, l, p, n, uv, 0);
         std::memset(n, 'a', 64);
       }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> calls;
    RecordMeshes meshes;
    const ImportRun run = run_import("x.obj", {}, meshes, fake_steps(1, c.convert, calls));
    EXPECT_EQ(run.report_problems, std::vector<std::string>{c.problem}) << c.problem;
  }
}

TEST(ImportDriver, AFileTheScanCannotOpenMakesNoMesh) {
  std::vector<std::string> calls;
  RecordMeshes meshes;
  ImportSteps steps = fake_steps(1, [](auto*, auto*, auto*, auto*, char*, auto*) {}, calls);
  steps.scan = [](const char*, bool, std::int32_t*) { return 0; };
  const ImportRun run = run_import("missing.obj", {}, meshes, steps);
  EXPECT_FALSE(run.opened);
  EXPECT_TRUE(run.meshes.empty());
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace quill::testing
