// Console reports of the hierarchy: the parent map and a caller's pose-bone map, four levels deep
// each, and the clear that prints the number of parents. Names are printed as the host stores them
// (UTF-8, type code included); an object the live file no longer lists prints as an empty name,
// and only valid links are followed.
#include <algorithm>
#include <string>

#include "diag/diag.h"
#include "hierarchy/call.h"
#include "hierarchy/hierarchy.h"
#include "hierarchy/pose_map.h"

namespace quill::hierarchy {
namespace {

std::string object_name(Call& call, Object* object) {
  if (object == nullptr || !call.object_live(object)) return {};
  const char* name = object->id.name;
  return std::string(name, std::find(name, name + sizeof object->id.name, '\0'));
}

std::string base_name(Call& call, Base* base) {
  if (base == nullptr || !call.base_live(base)) return {};
  return object_name(call, base->object);
}

// A link printed as the low 32 bits of its address, as a signed decimal.
int low_bits(const void* address) {
  return static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address)));
}

int count_of(std::size_t size) { return static_cast<int>(size); }

void print_records(Call& call, const Sequence& sequence, int level);

void print_record(Call& call, const pare& record, int level) {
  const std::string self = object_name(call, record.oSelf);
  const std::string parent = object_name(call, record.oP);
  const std::string base = base_name(call, record.base);
  const int link = low_bits(record.ΨVpare);
  Sequence* below = valid_link(record);
  const auto size = static_cast<std::ptrdiff_t>(below != nullptr ? below->size() : 0);
  switch (level) {
    case 1:
      console_print(
          "  --pare第一层.oSelf= %s · pare第一层.oP= %s · pare第一层.base= %s · pare第一层.ΨVpare= "
          "%d\n",
          self.c_str(), parent.c_str(), base.c_str(), link);
      if (below != nullptr) console_print("  --pare第一层.ΨVpare->size()= %zd\n", size);
      break;
    case 2:
      console_print(
          "   ---里面的,pare第二层.oSelf= %s · pare第二层.oP= %s · pare第二层.base= %s "
          "·pare.ΨVpare= %d\n",
          self.c_str(), parent.c_str(), base.c_str(), link);
      if (below != nullptr) console_print("   ---pare第二层.ΨVpare->size()= %zd\n", size);
      break;
    case 3:
      console_print(
          "    ----里面的 pare第三层.oSelf= %s · pare第三层.oP= %s · pare第三层.base= %s · "
          "pare第三层.ΨVpare= %d\n",
          self.c_str(), parent.c_str(), base.c_str(), link);
      if (below != nullptr) console_print("     ----pare第三层.ΨVpare->size()= %zd\n", size);
      break;
    default:
      console_print(
          "      -----里面的 pare第四层.oSelf= %s · pare第四层.base= %s · pare第四层.ΨVpare= %d\n",
          self.c_str(), base.c_str(), link);
      return;  // nothing below the fourth level
  }
  if (below != nullptr) print_records(call, *below, level + 1);
}

// Bounded by the four levels: at most four frames deep, whatever the links.
void print_records(Call& call, const Sequence& sequence, int level) {
  for (const pare& record : sequence) {
    if (record.oSelf != nullptr) print_record(call, record, level);
  }
}

// ---- The pose-bone map ------------------------------------------------------------------------

const char* record_name(const NamedRecord* record) {
  return record != nullptr && record->name != nullptr ? record->name : "";
}

const char* channel_name(const BoneRecord& bone) {
  return bone.self != nullptr ? bone.self->name : "";
}

template <class Bones>
void print_bones(const Bones& bones, int level);

void print_bone(const BoneRecord& bone, int level) {
  const auto children = elements_of<BoneRecord*>(&bone.VΨpb子);
  const int count = count_of(children.size());
  const char* self = channel_name(bone);
  const char* parent = record_name(bone.ΨP);
  switch (level) {
    case 1:
      console_print(
          "  --Ψpare第一层->self= %s · Ψpare第一层->ΨP= %s · Ψpare第一层->VΨpb子.size()= %d\n",
          self, parent, count);
      if (count > 0) console_print("  --Ψpare第一层->VΨpb子.size()->size()= %d\n", count);
      break;
    case 2:
      console_print(
          "   ---里面的,Ψpare第二层->self= %s · Ψpare第二层->ΨP= %s · Ψpare第二层.VΨpb子.size()= "
          "%d\n",
          self, parent, count);
      if (count > 0) console_print("   ---Ψpare第二层->VΨpb子.size()= %d\n", count);
      break;
    case 3:
      console_print(
          "    ----里面的 Ψpare第三层->self= %s · Ψpare第三层->ΨP= %s ·  "
          "Ψpare第三层->VΨpb子.size()= %d\n",
          self, parent, count);
      if (count > 0) console_print("     ----Ψpare第三层->VΨpb子.size()= %d\n", count);
      break;
    default:
      console_print("      -----里面的 Ψpare第四层.self= %s · Ψpare第四层.VΨpb子.size()= %zd\n",
                    self, static_cast<std::ptrdiff_t>(children.size()));
      return;
  }
  print_bones(children, level + 1);
}

// A sequence of bone record addresses; null entries are passed over.
template <class Bones>
void print_bones(const Bones& bones, int level) {
  for (const void* bone : bones) {
    if (bone != nullptr) print_bone(*static_cast<const BoneRecord*>(bone), level);
  }
}

}  // namespace

ParentMap* parent_map_address() { return &Mo父VpareG; }

void print_parent_map(const void* map) {
  if (map != &Mo父VpareG) return;  // only the library's own map is read as one
  Call call(Call::main_of(nullptr));
  console_print("---------PTMoVpareBaseG------------%d--------------------\n",
                count_of(Mo父VpareG.size()));
  for (const auto& [parent, sequence] : Mo父VpareG) {
    console_print("o父= %s · IT.second.size()= %d\n", object_name(call, parent).c_str(),
                  count_of(sequence.size()));
    print_records(call, sequence, 1);
  }
}

void print_pose_map(const void* map) {
  if (map == nullptr) return;
  const auto& pose_map = *static_cast<const PoseMap*>(map);
  console_print("---------PTMoVparePbG------------%d--------------------\n",
                count_of(pose_map.size()));
  for (const auto& [key, bones] : pose_map) {
    console_print("Ψpera父= %s · IT.second.size()= %d\n",
                  record_name(static_cast<const NamedRecord*>(key)), count_of(bones.size()));
    print_bones(bones, 1);
  }
}

void clear_hierarchy() {
  console_print("ΔΔ灬父子层级SLIB  size=%d  \n", count_of(Mo父VpareG.size()));
  cache_reset();
}

}  // namespace quill::hierarchy
