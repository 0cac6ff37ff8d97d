// Host-shaped memory for tests: a builder that lays out the host structures the library reads and
// writes (main database, scenes, view layers, bases, objects, meshes, deform weights, shape keys,
// images, the context with its window, event, screen, areas, spaces, regions and region views,
// ID-property groups), always through the records of host/layout.h, so a test never computes a
// field address itself.
//
// The builder owns everything it makes and frees it when it is destroyed; the pointers it hands out
// are valid for its lifetime. Records come zeroed, linked records are appended to their lists in
// call order. Element arrays (guarded_array, mesh arrays, deform weights, shape-key data) end
// exactly against an inaccessible page, so a write or read one element past their end faults at
// once in every build, not only under the sanitizers.
//
// ID properties are host memory the library may free and allocate itself: they are blocks of the
// host allocator's format made by the bench's model of that allocator (host_allocator_model.h), on
// the bench heap, and at destruction the builder frees whatever property tree then hangs from each
// data-block it made, as the host frees a data-block's properties with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/layout.h"
#include "support/host_lists.h"

namespace quill::testing {

// One block of pages with an inaccessible guard page. With the guard after the data (the usual
// form), `data` is placed so that `bytes` bytes end exactly at the guard page; with the guard in
// front, the data begins exactly where the guard page ends, so a read before element 0 faults.
class GuardedBlock {
 public:
  enum class Guard { after, in_front };
  explicit GuardedBlock(std::size_t bytes, Guard guard = Guard::after);
  ~GuardedBlock();
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;

  void* data() const { return data_; }
  // Makes every page of the block inaccessible, as freed memory the system took back would be:
  // any later read or write faults.
  void revoke();

 private:
  void* base_ = nullptr;
  std::size_t mapped_ = 0;
  void* data_ = nullptr;
};

// The host's type codes under the names the tests have always used.
inline constexpr std::int8_t idp_string = host::IDP_STRING;
inline constexpr std::int8_t idp_int = host::IDP_INT;
inline constexpr std::int8_t idp_float = host::IDP_FLOAT;
inline constexpr std::int8_t idp_array = host::IDP_ARRAY;
inline constexpr std::int8_t idp_group = host::IDP_GROUP;
inline constexpr std::int8_t idp_id = host::IDP_ID;
inline constexpr std::int8_t idp_double = host::IDP_DOUBLE;
inline constexpr std::int8_t idp_idparray = host::IDP_IDPARRAY;
inline constexpr short ob_mesh = host::OB_MESH;
inline constexpr short ob_curve = host::OB_CURVE;
inline constexpr short ob_armature = host::OB_ARMATURE;

// A zeroed block of the host allocator's format (the model's MEM_callocN). Freed with
// free_host_block (the model's MEM_freeN).
void* host_block(std::size_t bytes);
void free_host_block(void* user_bytes);

// Bytes per element of an ID-property array of element type `type` (0 for a type no array has).
std::size_t element_bytes(std::int8_t type);

// Frees a property's value the way the host does (strings, arrays, arrays of groups, groups with
// their members, property arrays); the record itself stays.
void free_property_value(host::IDProperty* property);

// Writes `code` + `name` into an ID name, cut to fit and always terminated.
void set_id_name(host::ID& id, const char* code, const char* name);

class HostBuilder {
 public:
  HostBuilder() = default;
  ~HostBuilder();
  HostBuilder(const HostBuilder&) = delete;
  HostBuilder& operator=(const HostBuilder&) = delete;

  // `count` zeroed elements whose end touches a guard page. With count 0 the pointer is the guard
  // page itself: not null, and any access faults.
  template <class T>
  T* guarded_array(std::size_t count) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    blocks_.push_back(std::make_unique<GuardedBlock>(count * sizeof(T)));
    return static_cast<T*>(blocks_.back()->data());
  }

  // `count` zeroed elements that begin right after a guard page: an access before the first
  // element faults.
  template <class T>
  T* front_guarded_array(std::size_t count) {
    blocks_.push_back(
        std::make_unique<GuardedBlock>(count * sizeof(T), GuardedBlock::Guard::in_front));
    return static_cast<T*>(blocks_.back()->data());
  }

  // A zeroed host record owned by the builder (not guarded: records are fixed-size).
  template <class T>
  T* record() {
    auto owned = std::make_unique<T>();  // value-initialised: every byte of a record is zero
    T* raw = owned.get();
    records_.emplace_back(std::move(owned));
    return raw;
  }

  // ---- Data-blocks --------------------------------------------------------------------------

  // The main database (one per builder, made on first use).
  host::Main* main();

  // A scene "SC"+name appended to main()->scenes, with no view layers yet.
  host::Scene* scene(const char* name);

  // A view layer appended to the scene's view_layers.
  host::ViewLayer* view_layer(host::Scene* scene, const char* name, std::int16_t flag = 0);

  // A base of `object` appended to the layer's object_bases.
  host::Base* base(host::ViewLayer* layer, host::Object* object, std::int16_t flag = 0);

  // An object "OB"+name of the given type with `data` (a mesh, curve, ... or null), appended to
  // main()->objects. It has one user (id.us 1), as a live object in a scene has.
  host::Object* object(const char* name, short type, void* data);

  // While set, objects and bases are made in pages of their own, so that retire() can make their
  // memory inaccessible. Off by default (a page pair per record).
  bool records_in_own_pages = false;

  // How a retired record's memory is left: still readable with the bytes it held (freed heap
  // memory the allocator has not reused), or inaccessible (needs records_in_own_pages when the
  // record was made).
  enum class Freed { readable, inaccessible };

  // The host freeing an object: it leaves main()->objects, its bases leave every view layer of
  // every scene (each freed as `freed` says), and its children lose their parent.
  void retire(host::Object* object, Freed freed = Freed::readable);

  // The host freeing a base (the object left a view layer): it leaves its layer.
  void retire(host::Base* base, Freed freed = Freed::readable);

  // A record appended to the scene's legacy `base` list.
  host::Base* legacy_base(host::Scene* scene);

  // An object whose parent is `parent`, with no data.
  host::Object* child(const char* name, host::Object* parent, short type = 0);

  // A mesh "ME"+name with zeroed guarded mvert/medge/mpoly/mloop arrays (and mloopuv, one per
  // loop, when with_uv) and the four counts set. A count of 0 gives a non-null array at the guard
  // page; set the field to null to model a host mesh that has no such layer.
  host::Mesh* mesh(const char* name, int totvert, int totedge, int totpoly, int totloop,
                   bool with_uv);

  // Gives every vertex of the mesh a guarded dvert entry with `weights` zeroed guarded weights.
  host::MDeformVert* deform_verts(host::Mesh* mesh, int weights);

  // Shape keys for the mesh: a key with `blocks` key blocks of totelem = totvert each (guarded,
  // zeroed float triples); the first is the reference key. The object's shapenr stays as it is.
  host::Key* shape_keys(host::Mesh* mesh, int blocks);

  // A key block of `totelem` guarded float triples appended to the key (data null when
  // `with_data` is clear).
  host::KeyBlock* key_block(host::Key* key, int totelem, bool with_data = true);

  // A key with no blocks for a curve (Curve.key), and the curve "CU"+name.
  host::Curve* curve(const char* name);

  // A mesh "ME"+name from positions and polygons given as vertex lists: guarded mvert with the
  // positions, mpoly with consecutive loop starts, mloop with the corners; no edges (totedge 0).
  // Polygons of any corner count, 0 included.
  using Position = std::array<float, 3>;
  host::Mesh* mesh_from(const char* name, const std::vector<Position>& positions,
                        const std::vector<std::vector<std::uint32_t>>& polygons);

  // A mesh whose counts are 0 and whose element arrays are null, as the host makes an empty mesh.
  host::Mesh* empty_mesh(const char* name);

  // ---- Armatures ----------------------------------------------------------------------------

  // A pose channel named `name` linked to a zeroed bone of its own (channel->bone).
  host::bPoseChannel* pose_channel(const char* name);

  // Sets a bone's armature-space head and tail.
  static void set_arm_ends(host::Bone* bone, Position head, Position tail);

  // An image "IM"+name appended to main()->images.
  host::Image* image(const char* name);

  // ---- Context, window, screen --------------------------------------------------------------

  // A context with data.main, data.scene, wm.window, wm.screen and wm.region set as given (any
  // may be null).
  host::bContext* context(host::Main* main_db, host::Scene* scene, host::wmWindow* window,
                          host::bScreen* screen, host::ARegion* region = nullptr);

  // A context of a window and screen whose current area and region (wm.area, wm.region) are given.
  host::bContext* view_context(host::wmWindow* window, host::bScreen* screen, host::ScrArea* area,
                               host::ARegion* region);

  // A window showing the view layer named `view_layer_name`, with an eventstate at (x, y), open in
  // the window manager of main() (made on first use as the first of main()->wm).
  host::wmWindow* window(const char* view_layer_name, int x = 0, int y = 0);

  // The host closing a window: it leaves the window manager's list (its memory stays readable).
  void close(host::wmWindow* window);

  host::bScreen* screen();

  // An area of the given space type appended to the screen's areabase.
  host::ScrArea* area(host::bScreen* screen, std::int8_t spacetype);

  // A region of the given type appended to the area's regionbase.
  host::ARegion* region(host::ScrArea* area, std::int16_t regiontype);

  // Gives the region a zeroed RegionView3D as its regiondata.
  host::RegionView3D* region_view(host::ARegion* region);

  // A 3D viewport with one window region that has view data.
  struct Viewport {
    host::ScrArea* area;
    host::ARegion* region;
    host::RegionView3D* view;
  };
  Viewport viewport(host::bScreen* screen);

  // A node tree "NT"+name whose idname is `idname`.
  host::bNodeTree* node_tree(const char* name, const char* idname);

  // A node-editor space appended to the area's spacedata, showing `tree`.
  host::SpaceNode* node_space(host::ScrArea* area, const char* tree_idname, host::bNodeTree* tree);

  // A node editor: an area of SPACE_NODE on the screen with one space showing `tree` and one
  // window region whose View2D maps `cur` onto `mask`.
  struct NodeEditor {
    host::ScrArea* area;
    host::SpaceNode* space;
    host::ARegion* region;
  };
  NodeEditor node_editor(host::bScreen* screen, const char* tree_idname, host::bNodeTree* tree,
                         host::rctf cur = {0, 100, 0, 100}, host::rcti mask = {0, 100, 0, 100});

  // ---- ID properties ------------------------------------------------------------------------

  // The data-block's property group, made (empty, in block format) when it has none.
  host::IDProperty* properties(host::ID& owner);

  // Members appended to a group (len grows), each a zeroed block-format record.
  host::IDProperty* int_property(host::IDProperty* group, const char* name, std::int32_t value);
  host::IDProperty* float_property(host::IDProperty* group, const char* name, float value);
  host::IDProperty* string_property(host::IDProperty* group, const char* name, const char* text);
  host::IDProperty* group_property(host::IDProperty* group, const char* name);
  host::IDProperty* double_property(host::IDProperty* group, const char* name, double value);

  // An array of `length` zeroed elements of type `subtype` (an array of groups holds no groups
  // yet: every element is null) in a host block.
  host::IDProperty* array_property(host::IDProperty* group, const char* name, std::int8_t subtype,
                                   std::int32_t length);
  // The same with storage that ends against a guard page, so a read past it faults. The storage
  // is not a heap block: the builder takes it off the property before it frees the tree.
  host::IDProperty* guarded_array_property(host::IDProperty* group, const char* name,
                                           std::int8_t subtype, std::int32_t length);
  // A byte string of `length` bytes of `bytes` (no terminator counted or stored).
  host::IDProperty* byte_string_property(host::IDProperty* group, const char* name,
                                         const char* bytes, std::int32_t length);
  // A reference to `id`, counted as one more user of it, as the host counts it.
  host::IDProperty* id_property(host::IDProperty* group, const char* name, host::ID* id);
  // An array of `length` zeroed property records (each of type `type`).
  host::IDProperty* idparray_property(host::IDProperty* group, const char* name,
                                      std::int8_t type, std::int32_t length);
  // A property of any type code, with no value.
  host::IDProperty* bare_property(host::IDProperty* group, const char* name, std::int8_t type) {
    return add_property(group, name, type);
  }

  // The property groups that hang from the data-blocks the builder made, as they are now.
  std::vector<host::IDProperty*> property_trees() const;

  // A library data-block "LI"+name whose file path is `filepath`.
  host::Library* library(const char* name, const char* filepath);

 private:
  host::IDProperty* add_property(host::IDProperty* group, const char* name, std::int8_t type);
  template <class T>
  T* freeable_record();
  void free_record(void* record, Freed freed);
  host::wmWindowManager* window_manager();
  void own_id(host::ID& id) { ids_.push_back(&id); }

  std::vector<std::unique_ptr<GuardedBlock>> blocks_;
  std::vector<std::shared_ptr<void>> records_;
  std::vector<std::pair<void*, GuardedBlock*>> own_pages_;  // records made in pages of their own
  std::vector<host::ID*> ids_;  // data-blocks whose property trees are freed at destruction
  std::vector<host::IDProperty*> guarded_storage_;  // properties whose storage is a guarded block
  host::Main* main_ = nullptr;
};

// ---- Views --------------------------------------------------------------------------------------
// View matrices built the way the host builds them, in double precision and stored m[c][r].

// World to view: the camera at `eye` looking at `target`, `up` towards the top of the view.
void look_at(const double eye[3], const double target[3], const double up[3], float r_viewmat[4][4]);

// OpenGL-style perspective frustum and orthographic box.
void frustum(double left, double right, double bottom, double top, double near_clip,
             double far_clip, float r_winmat[4][4]);
void ortho(double left, double right, double bottom, double top, double near_clip,
           double far_clip, float r_winmat[4][4]);

// Sets viewmat, persmat = winmat . viewmat, is_persp and persp (0 for an orthographic, 1 for a
// perspective view; a caller may set 2, the camera view, afterwards).
void set_view(host::RegionView3D& view, const float viewmat[4][4], const float winmat[4][4],
              bool perspective);

// Places a region: winrct's lower left corner and the region's size in pixels.
void place_region(host::ARegion& region, int xmin, int ymin, int winx, int winy);

}  // namespace quill::testing
