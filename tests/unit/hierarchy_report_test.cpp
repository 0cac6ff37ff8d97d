// The hierarchy's console reports against golden files under tests/golden/hierarchy: the parent
// map (its entries come in the map's order, so they are compared as a set of blocks; a link's
// address varies from run to run and is written {link}), a caller's pose-bone map, the four-level
// bound, freed objects printed as empty names, and the clear. QUILL_UPDATE_GOLDEN=1 rewrites the
// files (Linux).
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "diag/diag.h"
#include "hierarchy/pose_map.h"
#include "hierarchy_test.h"
#include "support/golden.h"

namespace quill::hierarchy {
namespace {

std::string golden_path(const std::string& name) {
  return std::string(QUILL_SOURCE_DIR) + "/tests/golden/hierarchy/" + name;
}

// A golden file's UTF-8 text as the console prints it: fixed texts in the ANSI code page (GBK on
// Windows). Texts written in this file's source are compiled to that code page already.
std::string as_console(const std::string& utf8) {
  std::istringstream lines(utf8);
  std::string line, out;
  while (std::getline(lines, line)) {
    const char* converted = line.empty() ? "" : utf8_to_ansi(line.c_str());
    out += std::string(converted != nullptr ? converted : "") + "\n";
  }
  return out;
}

// A report as its header line and one block per entry, sorted; non-zero links become {link}.
std::vector<std::string> blocks_of(const std::string& report, const std::string& entry_start) {
  const std::string text =
      std::regex_replace(report, std::regex("ΨVpare= -?[1-9][0-9]*"), "ΨVpare= {link}");
  std::vector<std::string> blocks;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (blocks.empty() || line.rfind(entry_start, 0) == 0) blocks.emplace_back();
    blocks.back() += line + "\n";
  }
  if (blocks.size() > 1) std::sort(blocks.begin() + 1, blocks.end());
  return blocks;
}

void expect_golden(const std::string& actual, const std::string& name,
                   const std::string& entry_start) {
#if !defined(_WIN32)
  if (testing::golden_update_requested()) {
    std::string normalised;
    for (const std::string& block : blocks_of(actual, entry_start)) normalised += block;
    std::ofstream(golden_path(name), std::ios::binary) << normalised;
    GTEST_SKIP() << "rewrote " << name;
  }
#endif
  EXPECT_EQ(blocks_of(actual, entry_start),
            blocks_of(as_console(testing::read_file_bytes(golden_path(name))), entry_start))
      << "golden file " << name;
}

TEST_F(HierarchyTest, EmptyParentMapPrintsTheHeaderOnly) {
  print_parent_map(parent_map_address());
  EXPECT_EQ(console.out, std::string("---------PTMoVpareBaseG------------0--------------------\n"));
}

TEST_F(HierarchyTest, ParentMapReport) {
  make_cube_sphere_cone();
  collect_children(C);
  print_parent_map(parent_map_address());
  expect_golden(console.out, "cube_sphere_cone.txt", "o父= ");
  const int link = static_cast<int>(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(sequence_of(sphere))));
  EXPECT_NE(console.out.find("ΨVpare= " + std::to_string(link) + "\n"), std::string::npos);
}

TEST_F(HierarchyTest, ParentMapReportStopsAtTheFourthLevelAndPassesOverZeroRecords) {
  Object* top = add("L0");
  Object* last = top;
  for (const char* name : {"L1", "L2", "L3", "L4", "L5"}) last = add(name, last);
  collect_children(C);
  Mo父VpareG[top].push_back(pare{nullptr, nullptr, nullptr, nullptr});
  print_parent_map(parent_map_address());
  const std::string& out = console.out;
  EXPECT_NE(out.find(std::string("o父= OBL0 · IT.second.size()= 2\n")), std::string::npos);
  EXPECT_NE(out.find(std::string("      -----里面的 pare第四层.oSelf= OBL4 · "
                                 "pare第四层.base= OBL4 · pare第四层.ΨVpare= ")),
            std::string::npos);
  // Under L0 the deepest line is L4's; L5 appears only in the blocks of nearer parents.
  const std::size_t l0 = out.find("o父= OBL0");
  const std::size_t after = out.find("o父=", l0 + 1);
  const std::string block =
      out.substr(l0, after == std::string::npos ? std::string::npos : after - l0);
  EXPECT_NE(block.find("oSelf= OBL4"), std::string::npos);
  EXPECT_EQ(block.find("oSelf= OBL5"), std::string::npos);
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 8);  // entry, 4 levels, 3 size lines
}

TEST_F(HierarchyTest, ForeignOrNullMapAddressPrintsNothing) {
  make_cube_sphere_cone();
  collect_children(C);
  ParentMap other;
  print_parent_map(nullptr);
  print_parent_map(&other);
  print_pose_map(nullptr);
  EXPECT_EQ(console.out, "");
}

TEST_F(HierarchyFreeTest, FreedObjectsPrintAsEmptyNames) {
  make_cube_sphere_cone();
  collect_children(C);
  b.retire(cone, HostBuilder::Freed::inaccessible);
  print_parent_map(parent_map_address());
  EXPECT_NE(console.out.find(std::string("  --pare第一层.oSelf=  · pare第一层.oP= OBSphere · "
                                         "pare第一层.base=  · pare第一层.ΨVpare= 0\n")),
            std::string::npos)
      << console.out;
}

TEST_F(HierarchyTest, ClearPrintsTheParentCountAndEmptiesTheCache) {
  make_cube_sphere_cone();
  collect_children(C);
  ParentMap* address = parent_map_address();
  clear_hierarchy();
  clear_hierarchy();
  EXPECT_EQ(console.out, std::string("ΔΔ灬父子层级SLIB  size=2  \nΔΔ灬父子层级SLIB  size=0  \n"));
  EXPECT_TRUE(Mo父VpareG.empty());
  EXPECT_TRUE(Mo物baceG.empty());
  EXPECT_EQ(parent_map_address(), address);
}

// ---- Pose-bone map ----------------------------------------------------------------------------

class PoseReport : public HierarchyTest {
 protected:
  NamedRecord* named(const char* name) {
    names.emplace_back(std::make_unique<NamedRecord>(NamedRecord{nullptr, nullptr, name}));
    return names.back().get();
  }
  BoneRecord* bone(const char* channel, NamedRecord* parent) {
    bones.emplace_back(std::make_unique<BoneRecord>());
    BoneRecord* record = bones.back().get();
    if (channel != nullptr) {
      record->self = b.record<host::bPoseChannel>();
      std::strncpy(record->self->name, channel, sizeof record->self->name - 1);
    }
    record->ΨP = parent;
    return record;
  }
  void give_children(BoneRecord* parent, std::vector<void*>& children) {
    parent->VΨpb子 = VectorRecord{children.data(), children.data() + children.size(),
                                  children.data() + children.size()};
  }
  std::vector<std::unique_ptr<NamedRecord>> names;
  std::vector<std::unique_ptr<BoneRecord>> bones;
};

TEST_F(PoseReport, FourLevelsOfACallersMap) {
  BoneRecord* arm = bone("Arm", named("Root"));
  BoneRecord* hand = bone("Hand", named("Arm"));
  BoneRecord* finger = bone("Finger", named("Hand"));
  BoneRecord* nail = bone("Nail", named("Finger"));
  BoneRecord* tip = bone("Tip", named("Nail"));  // a fifth level: not printed
  std::vector<void*> arm_children{hand}, hand_children{finger}, finger_children{nail},
      nail_children{tip};
  give_children(arm, arm_children);
  give_children(hand, hand_children);
  give_children(finger, finger_children);
  give_children(nail, nail_children);
  PoseMap map;
  map[named("Root")] = {arm, bone(nullptr, nullptr), nullptr};
  print_pose_map(&map);  // one entry: its order is defined
  expect_golden(console.out, "pose_map.txt", "Ψpera父= ");
}

}  // namespace
}  // namespace quill::hierarchy
