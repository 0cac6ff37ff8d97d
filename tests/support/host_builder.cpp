// The test bench's host memory: guarded page blocks (mmap/mprotect on Linux, VirtualAlloc/
// VirtualProtect on Windows) and the builders of host records on top of them.
#include "support/host_builder.h"

#include "support/host_allocator_model.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quill::testing {
namespace {

// Asked from the system at run time because the page size differs between machines; protection
// works on whole pages, so the layout of a GuardedBlock is computed in this unit.
std::size_t page_size() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

// Rounds the data up to whole pages and adds one guard page. With 4096-byte pages, 100 bytes give
// usable 4096 and mapped_ 8192; with the guard after, it sits at offset 4096 and the data starts
// at 3996. Zero bytes with the guard after map the guard page alone, and data_ points at its
// start.
GuardedBlock::GuardedBlock(std::size_t bytes, Guard guard) {
  const std::size_t page = page_size();
  const std::size_t usable = (bytes + page - 1) / page * page;
  mapped_ = usable + page;
  const bool in_front = guard == Guard::in_front;
  // With the guard after, the data start is page-aligned end minus `bytes`, so it is aligned for T
  // as long as `bytes` is a multiple of sizeof(T), which the callers' count * sizeof(T) ensures.
  const std::size_t guard_offset = in_front ? 0 : usable;
#ifdef _WIN32
  base_ = VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (base_ == nullptr) throw std::bad_alloc();
  DWORD old_protect = 0;
  if (!VirtualProtect(static_cast<char*>(base_) + guard_offset, page, PAGE_NOACCESS,
                      &old_protect)) {
    // The destructor does not run for an object whose constructor throws, so the pages have to be
    // given back here before the throw.
    VirtualFree(base_, 0, MEM_RELEASE);
    throw std::runtime_error("guard page: VirtualProtect failed");
  }
#else
  void* mapped = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  base_ = mapped;
  if (mprotect(static_cast<char*>(base_) + guard_offset, page, PROT_NONE) != 0) {
    // Same as on Windows: no destructor follows a throwing constructor, so the mapping is undone
    // by hand.
    munmap(base_, mapped_);
    throw std::runtime_error("guard page: mprotect failed");
  }
#endif
  // Fresh pages are zero; the data ends where the guard page begins, or begins where it ends.
  data_ = static_cast<char*>(base_) + (in_front ? page : usable - bytes);
}

// The pages stay mapped, only without access, so the system cannot hand the same addresses to a
// later allocation and a stale pointer keeps faulting. The destructor gives the range back.
void GuardedBlock::revoke() {
#ifdef _WIN32
  DWORD old_protect = 0;
  VirtualProtect(base_, mapped_, PAGE_NOACCESS, &old_protect);
#else
  mprotect(base_, mapped_, PROT_NONE);
#endif
}

// Releasing does not depend on the protection of the pages, so this also works after revoke().
// MEM_RELEASE requires a size of 0 and the original base address, while munmap needs the full
// length, which is why mapped_ is kept.
GuardedBlock::~GuardedBlock() {
#ifdef _WIN32
  VirtualFree(base_, 0, MEM_RELEASE);
#else
  munmap(base_, mapped_);
#endif
}

// Turns a failed allocation into an exception, so the property builders can write to the result
// without a check.
void* host_block(std::size_t bytes) {
  void* block = host_model::MEM_callocN(bytes, "bench block");
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void free_host_block(void* user_bytes) { host_model::MEM_freeN(user_bytes); }

// Recurses through nested values and leaves the record to the caller, because a record may be a
// block of its own (group member) or part of a larger one (property array). Types without a case,
// such as numbers and ID references, own no storage: a referenced data-block is not freed, the
// pointer is just cleared.
void free_property_value(host::IDProperty* property) {
  switch (property->type) {
    case idp_string:
      free_host_block(property->data_pointer);
      break;
    case idp_array:
      // The elements here are pointers to separately allocated group records, so each non-null one
      // needs its value freed, then its record, and after the loop the pointer array itself. A
      // fresh array from array_property has null elements, which are skipped.
      if (property->subtype == idp_group && property->data_pointer != nullptr) {
        auto** groups = static_cast<host::IDProperty**>(property->data_pointer);
        for (std::int32_t i = 0; i < property->len; ++i) {
          if (groups[i] == nullptr) continue;
          free_property_value(groups[i]);
          free_host_block(groups[i]);
        }
      }
      free_host_block(property->data_pointer);
      break;
    case idp_group: {
      auto* member = static_cast<host::IDProperty*>(property->data_group.first);
      while (member != nullptr) {
        // Read before the member is freed, since the link lives inside the record that goes away.
        host::IDProperty* next = member->next;
        free_property_value(member);
        free_host_block(member);
        member = next;
      }
      // Leaves a valid empty group, so a record that outlives this call has no links to freed
      // members and a count that matches its list.
      property->data_group = {};
      property->len = 0;
      break;
    }
    case idp_idparray: {
      // Unlike an array of groups, the records lie side by side in one block. Freeing a single
      // record would pass the allocator an address inside that block, so just the values are freed
      // one by one.
      auto* records = static_cast<host::IDProperty*>(property->data_pointer);
      for (std::int32_t i = 0; records != nullptr && i < property->len; ++i) {
        free_property_value(&records[i]);
      }
      free_host_block(property->data_pointer);
      break;
    }
    default:
      break;
  }
  property->data_pointer = nullptr;
}

// Clearing the whole field first supplies the terminator: strncpy stops one byte short of the end,
// so the last byte stays zero however long `name` is. "ME" and "Cube" give "MECube". `code` must
// be shorter than the field, and `name` must not point into this same id.name, which is wiped
// before the copy.
void set_id_name(host::ID& id, const char* code, const char* name) {
  std::memset(id.name, 0, sizeof id.name);
  const std::size_t code_len = std::strlen(code);
  std::memcpy(id.name, code, code_len);
  std::strncpy(id.name + code_len, name, sizeof id.name - code_len - 1);
}

namespace {
// Taking the array by reference lets the compiler deduce N, so the bound matches the field; a
// plain pointer does not compile here. The last byte stays zero from the memset, and longer text
// is cut.
template <std::size_t N>
void set_text(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}
}  // namespace

// This body runs before the members are destroyed, so the records in records_ and the pages in
// blocks_ still exist while the trees are walked.
HostBuilder::~HostBuilder() {
  // Must come before the trees are freed: this storage is a GuardedBlock and not a host heap
  // block, so free_property_value must not find it and pass it to free_host_block.
  for (host::IDProperty* property : guarded_storage_) property->data_pointer = nullptr;
  for (host::ID* id : ids_) {
    if (id->properties == nullptr) continue;
    free_property_value(id->properties);
    free_host_block(id->properties);
    id->properties = nullptr;
  }
}

host::Main* HostBuilder::main() {
  if (main_ == nullptr) main_ = record<host::Main>();
  return main_;
}

host::Scene* HostBuilder::scene(const char* name) {
  host::Scene* sc = record<host::Scene>();
  set_id_name(sc->id, "SC", name);
  sc->id.us = 1;
  own_id(sc->id);
  append(main()->scenes, &sc->id);
  return sc;
}

host::ViewLayer* HostBuilder::view_layer(host::Scene* sc, const char* name, std::int16_t flag) {
  host::ViewLayer* layer = record<host::ViewLayer>();
  set_text(layer->name, name);
  layer->flag = flag;
  append(sc->view_layers, layer);
  return layer;
}

template <class T>
T* HostBuilder::freeable_record() {
  // The plain path: the record shares the ordinary heap, and free_record can then retire it only
  // as Freed::readable.
  if (!records_in_own_pages) return record<T>();
  blocks_.push_back(std::make_unique<GuardedBlock>(sizeof(T)));
  // The raw pointer to the block stays valid when blocks_ grows, because the vector holds
  // unique_ptrs and moving those does not move the GuardedBlock they own.
  own_pages_.emplace_back(blocks_.back()->data(), blocks_.back().get());
  return new (blocks_.back()->data()) T{};
}

// Readable needs no work, since the memory belongs to the builder until its end. Inaccessible
// looks up the record's own pages by address and revokes them; a record made while
// records_in_own_pages was off is not in the table and ends in the throw.
void HostBuilder::free_record(void* rec, Freed freed) {
  if (freed == Freed::readable) return;
  for (auto& [address, block] : own_pages_) {
    if (address == rec) {
      block->revoke();
      return;
    }
  }
  throw std::logic_error("retire: the record was not made in pages of its own");
}

host::Base* HostBuilder::base(host::ViewLayer* layer, host::Object* ob, std::int16_t flag) {
  host::Base* b = freeable_record<host::Base>();
  b->object = ob;
  b->flag = flag;
  append(layer->object_bases, b);
  return b;
}

host::Mesh* HostBuilder::mesh(const char* name, int totvert, int totedge, int totpoly,
                              int totloop, bool with_uv) {
  host::Mesh* m = record<host::Mesh>();
  set_id_name(m->id, "ME", name);
  m->id.us = 1;
  own_id(m->id);
  m->mvert = guarded_array<host::MVert>(static_cast<std::size_t>(totvert));
  m->medge = guarded_array<host::MEdge>(static_cast<std::size_t>(totedge));
  m->mpoly = guarded_array<host::MPoly>(static_cast<std::size_t>(totpoly));
  m->mloop = guarded_array<host::MLoop>(static_cast<std::size_t>(totloop));
  // Without UVs the field keeps the null of the zeroed record, which differs from the non-null
  // guard-page pointer that a count of 0 produces.
  if (with_uv) m->mloopuv = guarded_array<host::MLoopUV>(static_cast<std::size_t>(totloop));
  m->totvert = totvert;
  m->totedge = totedge;
  m->totpoly = totpoly;
  m->totloop = totloop;
  return m;
}

// Takes the vertex count from the mesh, so totvert must be set first. Each vertex gets its weights
// in a separate guarded block, so running past one vertex's weights faults instead of landing in
// the next vertex's.
host::MDeformVert* HostBuilder::deform_verts(host::Mesh* m, int weights) {
  m->dvert = guarded_array<host::MDeformVert>(static_cast<std::size_t>(m->totvert));
  for (int i = 0; i < m->totvert; ++i) {
    m->dvert[i].dw = guarded_array<host::MDeformWeight>(static_cast<std::size_t>(weights));
    m->dvert[i].totweight = weights;
  }
  return m->dvert;
}

host::Key* HostBuilder::shape_keys(host::Mesh* m, int blocks) {
  host::Key* key = record<host::Key>();
  // Skips the two-letter code of the mesh name, so "MECube" gives the key "KECube".
  set_id_name(key->id, "KE", m->id.name + 2);
  own_id(key->id);
  for (int i = 0; i < blocks; ++i) {
    host::KeyBlock* block = record<host::KeyBlock>();
    block->totelem = m->totvert;
    // Three floats per vertex: a mesh of 8 vertices gets 24 floats, and the 25th would lie on the
    // guard page.
    block->data = guarded_array<float>(static_cast<std::size_t>(m->totvert) * 3);
    append(key->block, block);
  }
  // With `blocks` 0 the list is empty and the reference key is null; a later key_block() call then
  // fills it in.
  key->refkey = static_cast<host::KeyBlock*>(key->block.first);
  m->key = key;
  return key;
}

// The first block added to a key without a reference key becomes the reference. With `with_data`
// clear, totelem is still set, giving a block that announces elements but has null data.
host::KeyBlock* HostBuilder::key_block(host::Key* key, int totelem, bool with_data) {
  host::KeyBlock* block = record<host::KeyBlock>();
  block->totelem = totelem;
  if (with_data) block->data = guarded_array<float>(static_cast<std::size_t>(totelem) * 3);
  append(key->block, block);
  if (key->refkey == nullptr) key->refkey = block;
  return block;
}

host::Curve* HostBuilder::curve(const char* name) {
  host::Curve* cu = record<host::Curve>();
  set_id_name(cu->id, "CU", name);
  own_id(cu->id);
  cu->key = record<host::Key>();
  set_id_name(cu->key->id, "KE", name);
  own_id(cu->key->id);
  return cu;
}

host::Mesh* HostBuilder::mesh_from(const char* name, const std::vector<Position>& positions,
                                   const std::vector<std::vector<std::uint32_t>>& polygons) {
  // The corners are summed first because mesh() allocates the loop array once at its final size
  // and it cannot grow.
  int loops = 0;
  for (const auto& polygon : polygons) loops += static_cast<int>(polygon.size());
  host::Mesh* m = mesh(name, static_cast<int>(positions.size()), 0,
                       static_cast<int>(polygons.size()), loops, false);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k) m->mvert[i].co[k] = positions[i][k];
  }
  int loop = 0;
  for (std::size_t p = 0; p < polygons.size(); ++p) {
    // `loop` runs on across polygons. A triangle followed by a quad gives loopstart 0 and 3,
    // totloop 3 and 4, and 7 loops in all. A polygon without corners gets totloop 0 and the same
    // loopstart as the one after it.
    m->mpoly[p].loopstart = loop;
    m->mpoly[p].totloop = static_cast<int>(polygons[p].size());
    for (std::uint32_t v : polygons[p]) m->mloop[loop++].v = v;
  }
  return m;
}

host::Mesh* HostBuilder::empty_mesh(const char* name) {
  host::Mesh* m = record<host::Mesh>();
  set_id_name(m->id, "ME", name);
  m->id.us = 1;
  own_id(m->id);
  return m;
}

host::bPoseChannel* HostBuilder::pose_channel(const char* name) {
  host::bPoseChannel* channel = record<host::bPoseChannel>();
  std::strncpy(channel->name, name, sizeof channel->name - 1);
  channel->bone = record<host::Bone>();
  return channel;
}

void HostBuilder::set_arm_ends(host::Bone* bone, Position head, Position tail) {
  for (std::size_t k = 0; k < 3; ++k) {
    bone->arm_head[k] = head[k];
    bone->arm_tail[k] = tail[k];
  }
}

host::Image* HostBuilder::image(const char* name) {
  host::Image* im = record<host::Image>();
  set_id_name(im->id, "IM", name);
  im->id.us = 1;
  own_id(im->id);
  append(main()->images, &im->id);
  return im;
}

host::Object* HostBuilder::object(const char* name, short type, void* data) {
  host::Object* ob = freeable_record<host::Object>();
  set_id_name(ob->id, "OB", name);
  ob->id.us = 1;
  own_id(ob->id);
  ob->type = type;
  ob->data = data;
  append(main()->objects, &ob->id);
  return ob;
}

void HostBuilder::retire(host::Object* ob, Freed freed) {
  unlink(main()->objects, &ob->id);
  // Without this the destructor would read the retired object's properties field, which faults
  // once its pages are revoked.
  std::erase(ids_, &ob->id);  // its properties are no longer the builder's to free
  // The bases are collected before any is retired, because retire(b) unlinks the base and may
  // revoke its page, and the list walk would then read b->next from it.
  std::vector<host::Base*> bases;
  for (auto* id = static_cast<host::ID*>(main()->scenes.first); id != nullptr;
       id = static_cast<host::ID*>(id->next)) {
    auto* sc = reinterpret_cast<host::Scene*>(id);
    for (auto* layer = static_cast<host::ViewLayer*>(sc->view_layers.first); layer != nullptr;
         layer = layer->next) {
      for (auto* b = static_cast<host::Base*>(layer->object_bases.first); b != nullptr; b = b->next) {
        if (b->object == ob) bases.push_back(b);
      }
    }
  }
  for (host::Base* b : bases) retire(b, freed);
  for (auto* id = static_cast<host::ID*>(main()->objects.first); id != nullptr;
       id = static_cast<host::ID*>(id->next)) {
    // The main database lists link data-blocks through their ID, so casting back to the full
    // record relies on the ID being its first member.
    auto* other = reinterpret_cast<host::Object*>(id);
    if (other->parent == ob) other->parent = nullptr;
  }
  // Comes last because the memory may become inaccessible here, and the unlinking above still
  // needs the record.
  free_record(ob, freed);
}

// Searches the view layers of every scene for the list that holds the base. A base found in none
// of them is left alone, and nothing is freed.
void HostBuilder::retire(host::Base* b, Freed freed) {
  for (auto* id = static_cast<host::ID*>(main()->scenes.first); id != nullptr;
       id = static_cast<host::ID*>(id->next)) {
    auto* sc = reinterpret_cast<host::Scene*>(id);
    for (auto* layer = static_cast<host::ViewLayer*>(sc->view_layers.first); layer != nullptr;
         layer = layer->next) {
      for (auto* other = static_cast<host::Base*>(layer->object_bases.first); other != nullptr;
           other = other->next) {
        if (other != b) continue;
        unlink(layer->object_bases, b);
        free_record(b, freed);
        // Returning at once matters: after free_record the page of `other` may be revoked, and the
        // loop step would read its next pointer.
        return;
      }
    }
  }
}

// Made with record(), so it has no pages of its own whatever records_in_own_pages says. retire()
// walks view layers and does not look in this list.
host::Base* HostBuilder::legacy_base(host::Scene* sc) {
  host::Base* b = record<host::Base>();
  append(sc->base, b);
  return b;
}

host::Object* HostBuilder::child(const char* name, host::Object* parent, short type) {
  host::Object* ob = object(name, type, nullptr);
  ob->parent = parent;
  return ob;
}

host::bContext* HostBuilder::context(host::Main* main_db, host::Scene* sc, host::wmWindow* win,
                                     host::bScreen* scr, host::ARegion* region) {
  host::bContext* c = record<host::bContext>();
  c->wm_region = region;
  c->data_main = main_db;
  c->data_scene = sc;
  c->wm_window = win;
  c->wm_screen = scr;
  return c;
}

host::bContext* HostBuilder::view_context(host::wmWindow* win, host::bScreen* scr,
                                          host::ScrArea* a, host::ARegion* r) {
  // The database and scene stay null here; a test that needs them sets them on the result.
  host::bContext* c = context(nullptr, nullptr, win, scr);
  c->wm_area = a;
  c->wm_region = r;
  return c;
}

host::wmWindowManager* HostBuilder::window_manager() {
  // Tests the list instead of a cached pointer, so a window manager that a test linked in first is
  // used as it is.
  if (main()->wm.first == nullptr) {
    auto* manager = record<host::wmWindowManager>();
    set_id_name(manager->id, "WM", "WinMan");
    append(main()->wm, &manager->id);
  }
  return static_cast<host::wmWindowManager*>(main()->wm.first);
}

void HostBuilder::close(host::wmWindow* win) { unlink(window_manager()->windows, win); }

host::wmWindow* HostBuilder::window(const char* view_layer_name, int x, int y) {
  host::wmWindow* win = record<host::wmWindow>();
  append(window_manager()->windows, win);
  set_text(win->view_layer_name, view_layer_name);
  win->eventstate = record<host::wmEvent>();
  win->eventstate->x = x;
  win->eventstate->y = y;
  return win;
}

host::bScreen* HostBuilder::screen() { return record<host::bScreen>(); }

host::ScrArea* HostBuilder::area(host::bScreen* scr, std::int8_t spacetype) {
  host::ScrArea* a = record<host::ScrArea>();
  a->spacetype = spacetype;
  append(scr->areabase, a);
  return a;
}

host::ARegion* HostBuilder::region(host::ScrArea* a, std::int16_t regiontype) {
  host::ARegion* r = record<host::ARegion>();
  r->regiontype = regiontype;
  append(a->regionbase, r);
  return r;
}

host::RegionView3D* HostBuilder::region_view(host::ARegion* r) {
  auto* view = record<host::RegionView3D>();
  r->regiondata = view;
  return view;
}

HostBuilder::Viewport HostBuilder::viewport(host::bScreen* scr) {
  Viewport v{};
  v.area = area(scr, host::SPACE_VIEW3D);
  v.region = region(v.area, host::RGN_TYPE_WINDOW);
  v.view = region_view(v.region);
  return v;
}

// The tree is registered for freeing its properties but not linked into the main database; an
// editor reaches it through the pointer given to node_space().
host::bNodeTree* HostBuilder::node_tree(const char* name, const char* idname) {
  host::bNodeTree* tree = record<host::bNodeTree>();
  set_id_name(tree->id, "NT", name);
  tree->id.us = 1;
  own_id(tree->id);
  set_text(tree->idname, idname);
  return tree;
}

host::SpaceNode* HostBuilder::node_space(host::ScrArea* a, const char* tree_idname,
                                         host::bNodeTree* tree) {
  host::SpaceNode* space = record<host::SpaceNode>();
  space->link.spacetype = host::SPACE_NODE;
  set_text(space->tree_idname, tree_idname);
  space->nodetree = tree;
  // The area's list links spaces through their common `link` header, which carries the space type,
  // so code can tell the kind of space before it uses the rest.
  append(a->spacedata, &space->link);
  return space;
}

HostBuilder::NodeEditor HostBuilder::node_editor(host::bScreen* scr, const char* tree_idname,
                                                 host::bNodeTree* tree, host::rctf cur,
                                                 host::rcti mask) {
  NodeEditor editor{};
  editor.area = area(scr, host::SPACE_NODE);
  editor.space = node_space(editor.area, tree_idname, tree);
  editor.region = region(editor.area, host::RGN_TYPE_WINDOW);
  // With the default arguments both rectangles are equal, so view coordinates and region pixels
  // coincide.
  editor.region->v2d.cur = cur;
  editor.region->v2d.mask = mask;
  return editor;
}

host::IDProperty* HostBuilder::properties(host::ID& owner) {
  if (owner.properties == nullptr) {
    // Comes from the host allocator and not from record(), because the destructor and
    // free_property_value release property records with free_host_block.
    auto* group = static_cast<host::IDProperty*>(host_block(sizeof(host::IDProperty)));
    group->type = idp_group;
    owner.properties = group;
    // Data-blocks such as windows managers, libraries or hand-made records are not registered when
    // made, so they are added on first use. The scan prevents a second entry, which would make
    // property_trees() list the same tree twice.
    bool known = false;
    for (host::ID* id : ids_) known = known || id == &owner;
    if (!known) own_id(owner);
  }
  return owner.properties;
}

host::IDProperty* HostBuilder::add_property(host::IDProperty* group, const char* name,
                                            std::int8_t type) {
  auto* p = static_cast<host::IDProperty*>(host_block(sizeof(host::IDProperty)));
  p->type = type;
  set_text(p->name, name);
  append(group->data_group, p);
  // Keeps len equal to the number of linked members; every property builder goes through this
  // function, so the count is kept in one place.
  ++group->len;
  return p;
}

host::IDProperty* HostBuilder::int_property(host::IDProperty* group, const char* name,
                                            std::int32_t value) {
  host::IDProperty* p = add_property(group, name, idp_int);
  p->data_val = value;
  return p;
}

host::IDProperty* HostBuilder::float_property(host::IDProperty* group, const char* name,
                                              float value) {
  host::IDProperty* p = add_property(group, name, idp_float);
  // Copies the bits, not the number: 1.0f is stored as 0x3F800000, where an assignment would
  // convert it to the integer 1.
  std::memcpy(&p->data_val, &value, sizeof value);
  return p;
}

host::IDProperty* HostBuilder::string_property(host::IDProperty* group, const char* name,
                                               const char* text) {
  host::IDProperty* p = add_property(group, name, idp_string);
  const std::size_t bytes = std::strlen(text) + 1;  // UTF-8 strings count their terminator
  p->data_pointer = host_block(bytes);
  std::memcpy(p->data_pointer, text, bytes);
  // "abc" takes a block of 4 bytes and gets len 4, while byte_string_property with the same 3
  // bytes gets len 3.
  p->len = p->totallen = static_cast<std::int32_t>(bytes);
  return p;
}

host::IDProperty* HostBuilder::group_property(host::IDProperty* group, const char* name) {
  return add_property(group, name, idp_group);
}

host::IDProperty* HostBuilder::double_property(host::IDProperty* group, const char* name,
                                               double value) {
  host::IDProperty* p = add_property(group, name, idp_double);
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof bytes);
  // The double is spread over two neighbouring values, its first bytes in data_val and the rest in
  // data_val2. On a little-endian machine 1.0 gives data_val 0 and data_val2 0x3FF00000.
  std::memcpy(&p->data_val, bytes, sizeof p->data_val);
  std::memcpy(&p->data_val2, bytes + sizeof p->data_val, sizeof p->data_val2);
  return p;
}

// An array of groups reserves 16 bytes per element.
std::size_t element_bytes(std::int8_t type) {
  constexpr std::size_t sizes[] = {1, 4, 4, 12, 64, 0, 16, 8, 8};
  // The code is signed, so both ends are checked before it indexes the table; a code outside it
  // yields 0, and an array of that type gets a block of 0 bytes.
  return type >= 0 && type <= 8 ? sizes[type] : 0;
}

host::IDProperty* HostBuilder::array_property(host::IDProperty* group, const char* name,
                                              std::int8_t subtype, std::int32_t length) {
  host::IDProperty* p = add_property(group, name, idp_array);
  p->subtype = subtype;
  // An array of 3 groups gets 48 bytes, yet free_property_value reads its elements as consecutive
  // pointers, which fill the first 24 bytes on a 64-bit build.
  p->data_pointer = host_block(static_cast<std::size_t>(length) * element_bytes(subtype));
  p->len = p->totallen = length;
  return p;
}

host::IDProperty* HostBuilder::guarded_array_property(host::IDProperty* group, const char* name,
                                                      std::int8_t subtype, std::int32_t length) {
  host::IDProperty* p = add_property(group, name, idp_array);
  p->subtype = subtype;
  p->data_pointer = guarded_array<unsigned char>(static_cast<std::size_t>(length) *
                                                 element_bytes(subtype));
  p->len = p->totallen = length;
  // Any property whose data_pointer is a GuardedBlock has to be listed here, or the destructor
  // would pass that pointer to free_host_block.
  guarded_storage_.push_back(p);
  return p;
}

host::IDProperty* HostBuilder::byte_string_property(host::IDProperty* group, const char* name,
                                                    const char* bytes, std::int32_t length) {
  host::IDProperty* p = add_property(group, name, idp_string);
  p->subtype = 1;
  p->data_pointer = host_block(static_cast<std::size_t>(length));
  std::memcpy(p->data_pointer, bytes, static_cast<std::size_t>(length));
  p->len = p->totallen = length;
  return p;
}

host::IDProperty* HostBuilder::id_property(host::IDProperty* group, const char* name,
                                           host::ID* id) {
  host::IDProperty* p = add_property(group, name, idp_id);
  p->data_pointer = id;
  if (id != nullptr) ++id->us;
  return p;
}

host::IDProperty* HostBuilder::idparray_property(host::IDProperty* group, const char* name,
                                                 std::int8_t type, std::int32_t length) {
  host::IDProperty* p = add_property(group, name, idp_idparray);
  auto* records = static_cast<host::IDProperty*>(
      host_block(static_cast<std::size_t>(length) * sizeof(host::IDProperty)));
  // The records come zeroed, so besides the type they have no name, no links and no value; they
  // are addressed by index and not linked into a list.
  for (std::int32_t i = 0; i < length; ++i) records[i].type = type;
  p->data_pointer = records;
  p->len = p->totallen = length;
  return p;
}

// Returns a snapshot of pointers in registration order, leaving out data-blocks without
// properties. Objects passed to retire() are no longer covered.
std::vector<host::IDProperty*> HostBuilder::property_trees() const {
  std::vector<host::IDProperty*> trees;
  for (host::ID* id : ids_) {
    if (id->properties != nullptr) trees.push_back(id->properties);
  }
  return trees;
}

host::Library* HostBuilder::library(const char* name, const char* filepath) {
  host::Library* lib = record<host::Library>();
  set_id_name(lib->id, "LI", name);
  set_text(lib->filepath, filepath);
  return lib;
}

}  // namespace quill::testing

namespace quill::testing {
namespace {

using Dmat = double[4][4];

// Narrowing to float happens here at the end, so the matrix builders lose no precision in between.
void store(const Dmat m, float r_out[4][4]) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) r_out[c][r] = static_cast<float>(m[c][r]);
  }
}

// Needs a vector of non-zero length; a zero vector divides 0 by 0 and fills v with NaN.
void unit(double v[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int k = 0; k < 3; ++k) v[k] /= length;
}

// The result must be a different array from both inputs, because r[0] is written before a[0] and
// b[0] are read.
void cross3(const double a[3], const double b[3], double r[3]) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

// The z axis points from the target back to the eye, so the camera looks along negative z. Eye
// (0,0,5), target (0,0,0) and up (0,1,0) give the standard axes and m[3][2] = -5, so the target
// lands at view z -5. The eye must differ from the target and `up` must not be parallel to the
// viewing direction, or unit() gets a zero vector.
void look_at(const double eye[3], const double target[3], const double up[3],
             float r_viewmat[4][4]) {
  double z[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
  unit(z);
  double x[3];
  cross3(up, z, x);
  unit(x);
  double y[3];
  // Needs no normalising: z and x are perpendicular unit vectors, so their cross product has
  // length 1.
  cross3(z, x, y);
  const double* axes[3] = {x, y, z};
  Dmat m = {};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[c][r] = axes[r][c];
    // The translation is minus the eye's coordinate along each axis, which moves the eye to the
    // origin. The rotation part holds the axes as rows, the inverse of the camera's orthonormal
    // basis.
    m[3][r] = -(axes[r][0] * eye[0] + axes[r][1] * eye[1] + axes[r][2] * eye[2]);
  }
  m[3][3] = 1.0;
  store(m, r_viewmat);
}

void frustum(double left, double right, double bottom, double top, double near_clip,
             double far_clip, float r_winmat[4][4]) {
  Dmat m = {};
  m[0][0] = 2.0 * near_clip / (right - left);
  m[1][1] = 2.0 * near_clip / (top - bottom);
  m[2][0] = (right + left) / (right - left);
  m[2][1] = (top + bottom) / (top - bottom);
  m[2][2] = -(far_clip + near_clip) / (far_clip - near_clip);
  // Puts -z into w, so the later division by w shrinks distant points. With near 1 and far 3,
  // m[2][2] is -2 and m[3][2] is -3: z = -1 gives -1/1 = -1, and z = -3 gives 3/3 = 1.
  m[2][3] = -1.0;
  m[3][2] = -2.0 * far_clip * near_clip / (far_clip - near_clip);
  store(m, r_winmat);
}

void ortho(double left, double right, double bottom, double top, double near_clip,
           double far_clip, float r_winmat[4][4]) {
  Dmat m = {};
  m[0][0] = 2.0 / (right - left);
  m[1][1] = 2.0 / (top - bottom);
  // Depth is linear here, as w stays 1. With near 1 and far 3 the scale is -1 and the offset
  // m[3][2] is -2, so z = -1 maps to -1 and z = -3 maps to 1. Opposite sides must differ, or the
  // divisions are by zero.
  m[2][2] = -2.0 / (far_clip - near_clip);
  m[3][0] = -(right + left) / (right - left);
  m[3][1] = -(top + bottom) / (top - bottom);
  m[3][2] = -(far_clip + near_clip) / (far_clip - near_clip);
  m[3][3] = 1.0;
  store(m, r_winmat);
}

void set_view(host::RegionView3D& view, const float viewmat[4][4], const float winmat[4][4],
              bool perspective) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      view.viewmat[c][r] = viewmat[c][r];
      double sum = 0.0;
      // The first index is the column, so element (row r, column c) of the product runs over row r
      // of winmat and column c of viewmat. Summing in double rounds to float once per element.
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(winmat[k][r]) * viewmat[c][k];
      view.persmat[c][r] = static_cast<float>(sum);
    }
  }
  view.is_persp = perspective ? 1 : 0;
  view.persp = perspective ? 1 : 0;
}

void place_region(host::ARegion& region, int xmin, int ymin, int winx, int winy) {
  region.winrct.xmin = xmin;
  region.winrct.ymin = ymin;
  // The size is stored in 16 bits, so winx and winy must not exceed 32767. Only the lower left
  // corner of winrct is set; its other two sides keep their values.
  region.winx = static_cast<std::int16_t>(winx);
  region.winy = static_cast<std::int16_t>(winy);
}

}  // namespace quill::testing
