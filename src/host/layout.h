// The host's in-memory structures, as records of our own with the byte offsets of the host build
// the add-on serves (2.81/2.82, 64-bit). Only the fields the library touches are named; the bytes
// between them are padding. Every named field is pinned by a static_assert below its record, and
// no other file computes a field address: code reads the host through these records.
//
// Records are plain standard-layout data; a pointer to one is a borrowed host address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quill::host {

struct ARegion;
struct Base;
struct Bone;
struct Curve;
struct ID;
struct IDProperty;
struct Image;
struct Key;
struct KeyBlock;
struct Library;
struct Link;
struct ListBase;
struct MDeformVert;
struct MDeformWeight;
struct MEdge;
struct MLoop;
struct MLoopUV;
struct MPoly;
struct MVert;
struct Main;
struct Mesh;
struct Object;
struct RegionView3D;
struct Scene;
struct ScrArea;
struct SpaceLink;
struct SpaceNode;
struct View2D;
struct ViewLayer;
struct bContext;
struct bNodeTree;
struct bPoseChannel;
struct bScreen;
struct rctf;
struct rcti;
struct wmEvent;
struct wmWindow;
struct wmWindowManager;

// Space, area and region type codes.
inline constexpr std::int8_t SPACE_VIEW3D = 1;
inline constexpr std::int8_t SPACE_NODE = 16;
inline constexpr std::int16_t RGN_TYPE_WINDOW = 0;

// Object type codes (Object::type) the library tells apart.
inline constexpr std::int16_t OB_MESH = 1;
inline constexpr std::int16_t OB_CURVE = 2;
inline constexpr std::int16_t OB_ARMATURE = 25;

// ID-property type codes (IDProperty::type); an array's element type (its subtype) uses the same.
inline constexpr std::int8_t IDP_STRING = 0;
inline constexpr std::int8_t IDP_INT = 1;
inline constexpr std::int8_t IDP_FLOAT = 2;
inline constexpr std::int8_t IDP_ARRAY = 5;
inline constexpr std::int8_t IDP_GROUP = 6;
inline constexpr std::int8_t IDP_ID = 7;
inline constexpr std::int8_t IDP_DOUBLE = 8;
inline constexpr std::int8_t IDP_IDPARRAY = 9;

// ID-property flag bits (IDProperty::flag).
inline constexpr std::int16_t IDP_FLAG_OVERRIDABLE = 1;
inline constexpr std::int16_t IDP_FLAG_GHOST = 128;

// Data-block user bookkeeping: the fake-user flag (ID::flag) and the extra-user tags (ID::tag).
inline constexpr std::int16_t LIB_FAKEUSER = 512;
inline constexpr std::int32_t LIB_TAG_EXTRAUSER = 4;
inline constexpr std::int32_t LIB_TAG_EXTRAUSER_SET = 128;

// A list header: `first` is the first record; walking `next` from it ends at null.
struct ListBase {
  void* first;
  void* last;
};
static_assert(sizeof(ListBase) == 16);
static_assert(offsetof(ListBase, first) == 0);
static_assert(offsetof(ListBase, last) == 8);

// The first two fields of every listed record.
struct Link {
  Link* next;
  Link* prev;
};
static_assert(sizeof(Link) == 16);
static_assert(offsetof(Link, next) == 0);
static_assert(offsetof(Link, prev) == 8);

// Integer rectangle.
struct rcti {
  std::int32_t xmin;
  std::int32_t xmax;
  std::int32_t ymin;
  std::int32_t ymax;
};
static_assert(sizeof(rcti) == 16);
static_assert(offsetof(rcti, xmin) == 0);
static_assert(offsetof(rcti, xmax) == 4);
static_assert(offsetof(rcti, ymin) == 8);
static_assert(offsetof(rcti, ymax) == 12);

// Float rectangle.
struct rctf {
  float xmin;
  float xmax;
  float ymin;
  float ymax;
};
static_assert(sizeof(rctf) == 16);
static_assert(offsetof(rctf, xmin) == 0);
static_assert(offsetof(rctf, xmax) == 4);
static_assert(offsetof(rctf, ymin) == 8);
static_assert(offsetof(rctf, ymax) == 12);

// The header of every data-block; `name` starts with the two-letter type code ("OB", "ME", ...).
struct ID {
  void* next;
  void* prev;
  ID* newid;
  Library* lib;
  char name[66];
  std::int16_t flag;
  std::int32_t tag;
  std::int32_t us;
  std::int32_t icon_id;
  std::int32_t recalc;
  std::byte pad0_[4];
  IDProperty* properties;
  std::byte pad1_[24];
};
static_assert(sizeof(ID) == 152);
static_assert(offsetof(ID, next) == 0);
static_assert(offsetof(ID, prev) == 8);
static_assert(offsetof(ID, newid) == 16);
static_assert(offsetof(ID, lib) == 24);
static_assert(offsetof(ID, name) == 32);
static_assert(offsetof(ID, flag) == 98);
static_assert(offsetof(ID, tag) == 100);
static_assert(offsetof(ID, us) == 104);
static_assert(offsetof(ID, icon_id) == 108);
static_assert(offsetof(ID, recalc) == 112);
static_assert(offsetof(ID, properties) == 120);

// The context (not a saved structure, so its offsets are fixed here): `wm.window`, `wm.screen`, `wm.area`, `wm.region`, `data.main`, `data.scene`.
struct bContext {
  std::byte pad0_[16];
  wmWindow* wm_window;
  std::byte pad1_[8];
  bScreen* wm_screen;
  ScrArea* wm_area;
  ARegion* wm_region;
  std::byte pad2_[32];
  Main* data_main;
  Scene* data_scene;
  std::byte pad3_[16];
};
static_assert(sizeof(bContext) == 120);
static_assert(offsetof(bContext, wm_window) == 16);
static_assert(offsetof(bContext, wm_screen) == 32);
static_assert(offsetof(bContext, wm_area) == 40);
static_assert(offsetof(bContext, wm_region) == 48);
static_assert(offsetof(bContext, data_main) == 88);
static_assert(offsetof(bContext, data_scene) == 96);

// The main database: lists of data-blocks by type. `objects` (after `scenes` and `libraries`)
// lists every live object of the file: an object address is live exactly while it is listed here.
struct Main {
  std::byte pad0_[1096];
  ListBase scenes;
  std::byte pad1_[16];
  ListBase objects;
  std::byte pad4_[80];
  ListBase images;
  std::byte pad2_[320];
  ListBase wm;
  std::byte pad3_[112];
};
static_assert(sizeof(Main) == 1688);
static_assert(offsetof(Main, scenes) == 1096);
static_assert(offsetof(Main, objects) == 1128);
static_assert(offsetof(Main, images) == 1224);
static_assert(offsetof(Main, wm) == 1560);

struct Scene {
  ID id;
  std::byte pad0_[32];
  ListBase base;
  std::byte pad1_[4968];
  ListBase view_layers;
  std::byte pad2_[1184];
};
static_assert(sizeof(Scene) == 6368);
static_assert(offsetof(Scene, id) == 0);
static_assert(offsetof(Scene, base) == 184);
static_assert(offsetof(Scene, view_layers) == 5168);

struct ViewLayer {
  ViewLayer* next;
  ViewLayer* prev;
  char name[64];
  std::int16_t flag;
  std::byte pad0_[6];
  ListBase object_bases;
  std::byte pad1_[160];
};
static_assert(sizeof(ViewLayer) == 264);
static_assert(offsetof(ViewLayer, next) == 0);
static_assert(offsetof(ViewLayer, prev) == 8);
static_assert(offsetof(ViewLayer, name) == 16);
static_assert(offsetof(ViewLayer, flag) == 80);
static_assert(offsetof(ViewLayer, object_bases) == 88);

struct Base {
  Base* next;
  Base* prev;
  std::byte pad0_[2];
  std::int16_t flag;
  std::byte pad1_[12];
  Object* object;
  std::byte pad2_[32];
};
static_assert(sizeof(Base) == 72);
static_assert(offsetof(Base, next) == 0);
static_assert(offsetof(Base, prev) == 8);
static_assert(offsetof(Base, flag) == 18);
static_assert(offsetof(Base, object) == 32);

struct Object {
  ID id;
  std::byte pad0_[32];
  std::int16_t type;
  std::byte pad1_[78];
  Object* parent;
  std::byte pad2_[56];
  void* pose;
  void* data;
  std::byte pad3_[168];
  std::int32_t mode;
  std::byte pad4_[28];
  float loc[3];
  std::byte pad5_[72];
  float quat[4];
  std::byte pad6_[48];
  float obmat[4][4];
  std::byte pad7_[128];
  float imat[4][4];
  std::byte pad8_[68];
  std::int16_t flag;
  std::byte pad9_[64];
  std::int8_t restrictflag;  // one byte: the next byte is the host's shape-key pin flag
  std::byte pad10_[1];
  std::int16_t shapenr;
  std::byte pad11_[346];
};
static_assert(sizeof(Object) == 1432);
static_assert(offsetof(Object, id) == 0);
static_assert(offsetof(Object, type) == 184);
static_assert(offsetof(Object, parent) == 264);
static_assert(offsetof(Object, pose) == 328);
static_assert(offsetof(Object, data) == 336);
static_assert(offsetof(Object, mode) == 512);
static_assert(offsetof(Object, loc) == 544);
static_assert(offsetof(Object, quat) == 628);
static_assert(offsetof(Object, obmat) == 692);
static_assert(offsetof(Object, imat) == 884);
static_assert(offsetof(Object, flag) == 1016);
static_assert(offsetof(Object, restrictflag) == 1082);
static_assert(offsetof(Object, shapenr) == 1084);

// A mesh: element arrays owned by the host, sized by the `tot*` counts.
struct Mesh {
  ID id;
  std::byte pad0_[16];
  Key* key;
  std::byte pad1_[16];
  MPoly* mpoly;
  MLoop* mloop;
  MLoopUV* mloopuv;
  std::byte pad2_[8];
  void* mface;
  void* mtface;
  void* tface;
  MVert* mvert;
  MEdge* medge;
  MDeformVert* dvert;
  void* mcol;
  Mesh* texcomesh;
  std::byte pad3_[1048];
  std::int32_t totvert;
  std::int32_t totedge;
  std::int32_t totface;
  std::int32_t totselect;
  std::int32_t totpoly;
  std::int32_t totloop;
  std::byte pad4_[200];
};
static_assert(sizeof(Mesh) == 1560);
static_assert(offsetof(Mesh, id) == 0);
static_assert(offsetof(Mesh, key) == 168);
static_assert(offsetof(Mesh, mpoly) == 192);
static_assert(offsetof(Mesh, mloop) == 200);
static_assert(offsetof(Mesh, mloopuv) == 208);
static_assert(offsetof(Mesh, mface) == 224);
static_assert(offsetof(Mesh, mtface) == 232);
static_assert(offsetof(Mesh, tface) == 240);
static_assert(offsetof(Mesh, mvert) == 248);
static_assert(offsetof(Mesh, medge) == 256);
static_assert(offsetof(Mesh, dvert) == 264);
static_assert(offsetof(Mesh, mcol) == 272);
static_assert(offsetof(Mesh, texcomesh) == 280);
static_assert(offsetof(Mesh, totvert) == 1336);
static_assert(offsetof(Mesh, totedge) == 1340);
static_assert(offsetof(Mesh, totface) == 1344);
static_assert(offsetof(Mesh, totselect) == 1348);
static_assert(offsetof(Mesh, totpoly) == 1352);
static_assert(offsetof(Mesh, totloop) == 1356);

struct Curve {
  ID id;
  std::byte pad0_[64];
  Key* key;
  std::byte pad1_[336];
};
static_assert(sizeof(Curve) == 560);
static_assert(offsetof(Curve, id) == 0);
static_assert(offsetof(Curve, key) == 216);

// Shape keys of a mesh or curve: `block` lists the KeyBlocks.
struct Key {
  ID id;
  std::byte pad0_[8];
  KeyBlock* refkey;
  std::byte pad1_[40];
  ListBase block;
  std::byte pad2_[32];
};
static_assert(sizeof(Key) == 256);
static_assert(offsetof(Key, id) == 0);
static_assert(offsetof(Key, refkey) == 160);
static_assert(offsetof(Key, block) == 208);

// One shape key; for a mesh, `data` holds `totelem` packed float triples.
struct KeyBlock {
  KeyBlock* next;
  KeyBlock* prev;
  std::byte pad0_[16];
  std::int32_t totelem;
  std::byte pad1_[4];
  void* data;
  std::byte pad2_[136];
};
static_assert(sizeof(KeyBlock) == 184);
static_assert(offsetof(KeyBlock, next) == 0);
static_assert(offsetof(KeyBlock, prev) == 8);
static_assert(offsetof(KeyBlock, totelem) == 32);
static_assert(offsetof(KeyBlock, data) == 40);

struct bPoseChannel {
  bPoseChannel* next;
  bPoseChannel* prev;
  std::byte pad0_[24];
  char name[64];
  std::byte pad1_[16];
  Bone* bone;
  std::byte pad2_[152];
  float chan_mat[4][4];
  float pose_mat[4][4];
  std::byte pad3_[192];
  float pose_head[3];
  float pose_tail[3];
  std::byte pad4_[272];
};
static_assert(sizeof(bPoseChannel) == 896);
static_assert(offsetof(bPoseChannel, next) == 0);
static_assert(offsetof(bPoseChannel, prev) == 8);
static_assert(offsetof(bPoseChannel, name) == 40);
static_assert(offsetof(bPoseChannel, bone) == 120);
static_assert(offsetof(bPoseChannel, chan_mat) == 280);
static_assert(offsetof(bPoseChannel, pose_mat) == 344);
static_assert(offsetof(bPoseChannel, pose_head) == 600);
static_assert(offsetof(bPoseChannel, pose_tail) == 612);

struct Bone {
  Bone* next;
  Bone* prev;
  std::byte pad0_[96];
  float roll;
  float head[3];
  float tail[3];
  float bone_mat[3][3];
  std::byte pad1_[12];
  float arm_head[3];
  float arm_tail[3];
  float arm_mat[4][4];
  std::byte pad2_[116];
};
static_assert(sizeof(Bone) == 392);
static_assert(offsetof(Bone, next) == 0);
static_assert(offsetof(Bone, prev) == 8);
static_assert(offsetof(Bone, roll) == 112);
static_assert(offsetof(Bone, head) == 116);
static_assert(offsetof(Bone, tail) == 128);
static_assert(offsetof(Bone, bone_mat) == 140);
static_assert(offsetof(Bone, arm_head) == 188);
static_assert(offsetof(Bone, arm_tail) == 200);
static_assert(offsetof(Bone, arm_mat) == 212);

// An ID property; `data.pointer`, `data.group`, `data.val`, `data.val2` are written data_*.
struct IDProperty {
  IDProperty* next;
  IDProperty* prev;
  std::int8_t type;
  std::int8_t subtype;
  std::int16_t flag;
  char name[64];
  std::int32_t saved;
  void* data_pointer;
  ListBase data_group;
  std::int32_t data_val;
  std::int32_t data_val2;
  std::int32_t len;
  std::int32_t totallen;
};
static_assert(sizeof(IDProperty) == 128);
static_assert(offsetof(IDProperty, next) == 0);
static_assert(offsetof(IDProperty, prev) == 8);
static_assert(offsetof(IDProperty, type) == 16);
static_assert(offsetof(IDProperty, subtype) == 17);
static_assert(offsetof(IDProperty, flag) == 18);
static_assert(offsetof(IDProperty, name) == 20);
static_assert(offsetof(IDProperty, saved) == 84);
static_assert(offsetof(IDProperty, data_pointer) == 88);
static_assert(offsetof(IDProperty, data_group) == 96);
static_assert(offsetof(IDProperty, data_val) == 112);
static_assert(offsetof(IDProperty, data_val2) == 116);
static_assert(offsetof(IDProperty, len) == 120);
static_assert(offsetof(IDProperty, totallen) == 124);

// An image data-block; only its ID ("IM" + name) is read.
struct Image {
  ID id;
  std::byte pad0_[1288];
};
static_assert(sizeof(Image) == 1440);
static_assert(offsetof(Image, id) == 0);

struct Library {
  ID id;
  std::byte pad0_[1032];
  char filepath[1024];
  std::byte pad1_[24];
};
static_assert(sizeof(Library) == 2232);
static_assert(offsetof(Library, id) == 0);
static_assert(offsetof(Library, filepath) == 1184);

struct wmEvent {
  std::byte pad0_[20];
  std::int32_t x;
  std::int32_t y;
  std::byte pad1_[92];
};
static_assert(sizeof(wmEvent) == 120);
static_assert(offsetof(wmEvent, x) == 20);
static_assert(offsetof(wmEvent, y) == 24);

struct wmWindow {
  wmWindow* next;
  wmWindow* prev;
  std::byte pad0_[40];
  char view_layer_name[64];
  std::byte pad1_[96];
  wmEvent* eventstate;
  std::byte pad2_[112];
};
static_assert(sizeof(wmWindow) == 336);
static_assert(offsetof(wmWindow, next) == 0);
static_assert(offsetof(wmWindow, prev) == 8);
static_assert(offsetof(wmWindow, view_layer_name) == 56);
static_assert(offsetof(wmWindow, eventstate) == 216);

// The window manager (the first of Main.wm): `windows` lists the open windows.
struct wmWindowManager {
  ID id;
  wmWindow* windrawable;
  wmWindow* winactive;
  ListBase windows;
  std::byte pad0_[64];
};
static_assert(offsetof(wmWindowManager, id) == 0);
static_assert(offsetof(wmWindowManager, windrawable) == 152);
static_assert(offsetof(wmWindowManager, winactive) == 160);
static_assert(offsetof(wmWindowManager, windows) == 168);

struct bScreen {
  std::byte pad0_[184];
  ListBase areabase;
  std::byte pad1_[80];
};
static_assert(sizeof(bScreen) == 280);
static_assert(offsetof(bScreen, areabase) == 184);

// A screen area; `spacedata` lists its spaces, the active one first.
struct ScrArea {
  ScrArea* next;
  ScrArea* prev;
  std::byte pad0_[56];
  std::int8_t spacetype;
  std::byte pad1_[8];
  std::int8_t do_refresh;
  std::byte pad2_[22];
  ListBase spacedata;
  ListBase regionbase;
  std::byte pad3_[48];
};
static_assert(sizeof(ScrArea) == 184);
static_assert(offsetof(ScrArea, next) == 0);
static_assert(offsetof(ScrArea, prev) == 8);
static_assert(offsetof(ScrArea, spacetype) == 72);
static_assert(offsetof(ScrArea, do_refresh) == 81);
static_assert(offsetof(ScrArea, spacedata) == 104);
static_assert(offsetof(ScrArea, regionbase) == 120);

struct View2D {
  std::byte pad0_[16];
  rctf cur;
  std::byte pad1_[32];
  rcti mask;
  std::byte pad2_[88];
};
static_assert(sizeof(View2D) == 168);
static_assert(offsetof(View2D, cur) == 16);
static_assert(offsetof(View2D, mask) == 64);

struct ARegion {
  ARegion* next;
  ARegion* prev;
  View2D v2d;
  rcti winrct;
  rcti drawrct;
  std::int16_t winx;
  std::int16_t winy;
  std::byte pad0_[2];
  std::int16_t regiontype;
  std::byte pad1_[8];
  std::int16_t do_draw;
  std::byte pad2_[158];
  void* regiondata;
  std::byte pad3_[24];
};
static_assert(sizeof(ARegion) == 424);
static_assert(offsetof(ARegion, next) == 0);
static_assert(offsetof(ARegion, prev) == 8);
static_assert(offsetof(ARegion, v2d) == 16);
static_assert(offsetof(ARegion, winrct) == 184);
static_assert(offsetof(ARegion, drawrct) == 200);
static_assert(offsetof(ARegion, winx) == 216);
static_assert(offsetof(ARegion, winy) == 218);
static_assert(offsetof(ARegion, regiontype) == 222);
static_assert(offsetof(ARegion, do_draw) == 232);
static_assert(offsetof(ARegion, regiondata) == 392);

struct RegionView3D {
  std::byte pad0_[64];
  float viewmat[4][4];
  std::byte pad1_[64];
  float persmat[4][4];
  std::byte pad2_[624];
  std::int8_t is_persp;
  std::int8_t persp;
  std::byte pad3_[54];
};
static_assert(sizeof(RegionView3D) == 936);
static_assert(offsetof(RegionView3D, viewmat) == 64);
static_assert(offsetof(RegionView3D, persmat) == 192);
static_assert(offsetof(RegionView3D, is_persp) == 880);
static_assert(offsetof(RegionView3D, persp) == 881);

// The header every space of `ScrArea.spacedata` begins with.
struct SpaceLink {
  SpaceLink* next;
  SpaceLink* prev;
  ListBase regionbase;
  std::int8_t spacetype;
  std::byte pad0_[7];
};
static_assert(sizeof(SpaceLink) == 40);
static_assert(offsetof(SpaceLink, next) == 0);
static_assert(offsetof(SpaceLink, prev) == 8);
static_assert(offsetof(SpaceLink, regionbase) == 16);
static_assert(offsetof(SpaceLink, spacetype) == 32);

struct SpaceNode {
  SpaceLink link;
  std::byte pad0_[232];
  bNodeTree* nodetree;
  std::byte pad1_[8];
  char tree_idname[64];
  std::byte pad2_[48];
};
static_assert(sizeof(SpaceNode) == 400);
static_assert(offsetof(SpaceNode, link) == 0);
static_assert(offsetof(SpaceNode, nodetree) == 272);
static_assert(offsetof(SpaceNode, tree_idname) == 288);

struct bNodeTree {
  ID id;
  std::byte pad0_[16];
  char idname[64];
  std::byte pad1_[232];
};
static_assert(sizeof(bNodeTree) == 464);
static_assert(offsetof(bNodeTree, id) == 0);
static_assert(offsetof(bNodeTree, idname) == 168);

struct MVert {
  float co[3];
  std::int16_t no[3];
  std::int8_t flag;
  std::int8_t bweight;
};
static_assert(sizeof(MVert) == 20);
static_assert(offsetof(MVert, co) == 0);
static_assert(offsetof(MVert, no) == 12);
static_assert(offsetof(MVert, flag) == 18);
static_assert(offsetof(MVert, bweight) == 19);

struct MEdge {
  std::uint32_t v1;
  std::uint32_t v2;
  std::int8_t crease;
  std::int8_t bweight;
  std::int16_t flag;
};
static_assert(sizeof(MEdge) == 12);
static_assert(offsetof(MEdge, v1) == 0);
static_assert(offsetof(MEdge, v2) == 4);
static_assert(offsetof(MEdge, crease) == 8);
static_assert(offsetof(MEdge, bweight) == 9);
static_assert(offsetof(MEdge, flag) == 10);

struct MPoly {
  std::int32_t loopstart;
  std::int32_t totloop;
  std::int16_t mat_nr;
  std::int8_t flag;
  std::int8_t pad;
};
static_assert(sizeof(MPoly) == 12);
static_assert(offsetof(MPoly, loopstart) == 0);
static_assert(offsetof(MPoly, totloop) == 4);
static_assert(offsetof(MPoly, mat_nr) == 8);
static_assert(offsetof(MPoly, flag) == 10);

struct MLoop {
  std::uint32_t v;
  std::uint32_t e;
};
static_assert(sizeof(MLoop) == 8);
static_assert(offsetof(MLoop, v) == 0);
static_assert(offsetof(MLoop, e) == 4);

struct MLoopUV {
  float uv[2];
  std::int32_t flag;
};
static_assert(sizeof(MLoopUV) == 12);
static_assert(offsetof(MLoopUV, uv) == 0);
static_assert(offsetof(MLoopUV, flag) == 8);

struct MDeformWeight {
  std::int32_t def_nr;
  float weight;
};
static_assert(sizeof(MDeformWeight) == 8);
static_assert(offsetof(MDeformWeight, def_nr) == 0);
static_assert(offsetof(MDeformWeight, weight) == 4);

struct MDeformVert {
  MDeformWeight* dw;
  std::int32_t totweight;
  std::int32_t flag;
};
static_assert(sizeof(MDeformVert) == 16);
static_assert(offsetof(MDeformVert, dw) == 0);
static_assert(offsetof(MDeformVert, totweight) == 8);
static_assert(offsetof(MDeformVert, flag) == 12);

// The host allocator's block headers. Every block the host's memory allocator hands out is
// preceded by a header; the address handed out is the first byte after it.
//
// The lock-free (release) allocator: `len` just before the user bytes, the user length rounded
// up to a multiple of 4 with two flag bits in its low bits. A plain block's allocation starts at
// the header; an aligned block's header is preceded by padding (see MEMHEAD_ALIGN_PADDING).
struct MemHead {
  std::size_t len;
};
static_assert(sizeof(MemHead) == 8);
static_assert(offsetof(MemHead, len) == 0);

struct MemHeadAligned {
  std::int16_t alignment;
  std::size_t len;
};
static_assert(sizeof(MemHeadAligned) == 16);
static_assert(offsetof(MemHeadAligned, alignment) == 0);
static_assert(offsetof(MemHeadAligned, len) == 8);

inline constexpr std::size_t MEMHEAD_MMAP_FLAG = 1;   // a mapped view (never made on 64-bit)
inline constexpr std::size_t MEMHEAD_ALIGN_FLAG = 2;  // allocated with an alignment
inline constexpr std::size_t MEMHEAD_FLAGS = MEMHEAD_MMAP_FLAG | MEMHEAD_ALIGN_FLAG;

// Bytes between an aligned allocation's start and its MemHeadAligned (`alignment` a power of two).
constexpr std::size_t MEMHEAD_ALIGN_PADDING(std::size_t alignment) {
  return alignment - sizeof(MemHeadAligned) % alignment;
}

// The header of a block handed out at `user_bytes` (only meaningful for allocator blocks).
inline MemHead* memhead_of(void* user_bytes) { return static_cast<MemHead*>(user_bytes) - 1; }
inline MemHeadAligned* memhead_aligned_of(void* user_bytes) {
  return static_cast<MemHeadAligned*>(user_bytes) - 1;
}
// The start of the aligned allocation an aligned block's header belongs to.
inline void* MEMHEAD_REAL_PTR(MemHeadAligned* head) {
  return reinterpret_cast<char*>(head) -
         MEMHEAD_ALIGN_PADDING(static_cast<std::size_t>(head->alignment));
}

// The guarded (debug) allocator's header: tags around the list links, the block listed in a
// process-wide list of the host's own, and a tail tag after the user bytes.
struct MemHeadGuarded {
  char tag1[4];  // "MEMO"
  std::byte pad0_[4];
  std::size_t len;
  void* next;
  void* prev;
  const char* name;
  const char* nextname;
  char tag2[4];  // "RYBL"
  std::int16_t mmap;
  std::int16_t alignment;
};
static_assert(sizeof(MemHeadGuarded) == 56);
static_assert(offsetof(MemHeadGuarded, tag1) == 0);
static_assert(offsetof(MemHeadGuarded, len) == 8);
static_assert(offsetof(MemHeadGuarded, tag2) == 48);
static_assert(offsetof(MemHeadGuarded, mmap) == 52);
static_assert(offsetof(MemHeadGuarded, alignment) == 54);
inline constexpr char MEMTAG1[4] = {'M', 'E', 'M', 'O'};
inline constexpr char MEMTAG2[4] = {'R', 'Y', 'B', 'L'};

// Field widths: a record field is as wide as the host's own, so a write never reaches the
// neighbouring host field (one-byte flags sit next to other one-byte fields).
template <class Field, class Expected>
inline constexpr bool host_field_is = std::is_same_v<Field, Expected>;
static_assert(host_field_is<decltype(ID::flag), std::int16_t>);
static_assert(host_field_is<decltype(ID::tag), std::int32_t>);
static_assert(host_field_is<decltype(ID::us), std::int32_t>);
static_assert(host_field_is<decltype(ViewLayer::flag), std::int16_t>);
static_assert(host_field_is<decltype(Base::flag), std::int16_t>);
static_assert(host_field_is<decltype(Object::type), std::int16_t>);
static_assert(host_field_is<decltype(Object::mode), std::int32_t>);
static_assert(host_field_is<decltype(Object::flag), std::int16_t>);
static_assert(host_field_is<decltype(Object::restrictflag), std::int8_t>);
static_assert(host_field_is<decltype(Object::shapenr), std::int16_t>);
static_assert(host_field_is<decltype(KeyBlock::totelem), std::int32_t>);
static_assert(host_field_is<decltype(IDProperty::type), std::int8_t>);
static_assert(host_field_is<decltype(IDProperty::subtype), std::int8_t>);
static_assert(host_field_is<decltype(IDProperty::flag), std::int16_t>);
static_assert(host_field_is<decltype(wmEvent::x), std::int32_t>);
static_assert(host_field_is<decltype(ScrArea::spacetype), std::int8_t>);
static_assert(host_field_is<decltype(ScrArea::do_refresh), std::int8_t>);
static_assert(host_field_is<decltype(SpaceLink::spacetype), std::int8_t>);
static_assert(host_field_is<decltype(ARegion::winx), std::int16_t>);
static_assert(host_field_is<decltype(ARegion::regiontype), std::int16_t>);
static_assert(host_field_is<decltype(ARegion::do_draw), std::int16_t>);
static_assert(host_field_is<decltype(RegionView3D::is_persp), std::int8_t>);
static_assert(host_field_is<decltype(RegionView3D::persp), std::int8_t>);
static_assert(host_field_is<decltype(MVert::no), std::int16_t[3]>);
static_assert(host_field_is<decltype(MVert::flag), std::int8_t>);
static_assert(host_field_is<decltype(MEdge::v1), std::uint32_t>);
static_assert(host_field_is<decltype(MEdge::crease), std::int8_t>);
static_assert(host_field_is<decltype(MEdge::flag), std::int16_t>);
static_assert(host_field_is<decltype(MPoly::mat_nr), std::int16_t>);
static_assert(host_field_is<decltype(MPoly::flag), std::int8_t>);
static_assert(host_field_is<decltype(MLoop::v), std::uint32_t>);
static_assert(host_field_is<decltype(MLoopUV::flag), std::int32_t>);
static_assert(host_field_is<decltype(MDeformVert::totweight), std::int32_t>);
static_assert(host_field_is<decltype(MDeformWeight::def_nr), std::int32_t>);

// Offsets through embedded records, as code reading a region's view reaches them.
static_assert(offsetof(ARegion, v2d) + offsetof(View2D, cur) + offsetof(rctf, xmin) == 32);
static_assert(offsetof(ARegion, v2d) + offsetof(View2D, mask) + offsetof(rcti, xmin) == 80);

// Records are plain data: tests and the library may zero and copy them bytewise.
static_assert(std::is_standard_layout_v<Object> && std::is_trivially_copyable_v<Object>);
static_assert(std::is_standard_layout_v<Mesh> && std::is_trivially_copyable_v<Mesh>);
static_assert(std::is_standard_layout_v<ARegion> && std::is_trivially_copyable_v<ARegion>);

}  // namespace quill::host
