/* quill64: the native companion library of a Blender 2.8x add-on.
 *
 * Every function here is exported with C linkage under exactly the name written (several names are
 * UTF-8; resolve them by their UTF-8 bytes, for example ctypes' getattr(lib, "iDiffScene")).
 * Calls come from Blender's main thread, one at a time: the library keeps its working state in
 * process-wide variables between calls and starts no threads.
 *
 * Host addresses are the as_pointer() values of Blender's own data (2.81/2.82 layout, 64-bit).
 * They are borrowed: the library never frees them and keeps only the cache described below.
 * Truth values are one-byte bools; integers are 32-bit unless stated.
 */
#ifndef QUILL64_H
#define QUILL64_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(QUILL_BUILDING)
#    define QUILL_API __declspec(dllexport)
#  else
#    define QUILL_API __declspec(dllimport)
#  endif
#else
#  define QUILL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Host structures, opaque to callers. */
typedef struct bContext bContext;
typedef struct Object Object;
typedef struct Mesh Mesh;
typedef struct ARegion ARegion;
typedef struct RegionView3D RegionView3D;
typedef struct bPoseChannel bPoseChannel;
typedef struct Bone Bone;
typedef struct Scene Scene;
typedef struct Base Base;
typedef struct ID ID;
typedef struct IDProperty IDProperty;
typedef struct Image Image;

/* ---- Records that cross the boundary ----------------------------------------------------------
 * Besides host addresses and plain values, data crosses in two records of fixed layout. */

/* Four 32-bit floats, 16 bytes, 4-byte aligned: a position (x, y, z; the fourth is not read), a
 * texture coordinate (u, v and a third word) or a colour (r, g, b, a). */
typedef struct QuillFloat4 {
  float v[4];
} QuillFloat4;

/* A sequence of elements as three addresses, 24 bytes: the first element, one past the last, one
 * past the reserved storage (first <= last <= end). The element type is given by the export that
 * takes or returns the sequence. */
typedef struct QuillVector {
  void* first;
  void* last;
  void* end;
} QuillVector;

/* The draw sets a caller hands to the copy-in exports (the overlay drawing family below): plain
 * records of fixed layout whose sequences are vector records. `tag` is copied, never read. The
 * "Used" counts say how many entries from the start the projections draw (-1: none defined); the
 * other counts are allocation counts. Items are vector records of QuillFloat4 entries, shaped as
 * each field says. */

/* Point set, 136 bytes. */
typedef struct QuillPointSet {
  unsigned char tag[8];
  int32_t iPoints;
  int32_t iMarkers;
  int32_t iPointsUsed;
  int32_t iMarkersUsed;
  QuillVector VPoints;        /* QuillFloat4 positions */
  QuillVector VPointsScreen;  /* QuillFloat4 scratch, sized with the points */
  QuillVector VMarkersScreen; /* QuillFloat4 scratch, sized with the markers */
  QuillVector VVMarkers;      /* items of 2: position, colour */
  QuillFloat4 f4Colour;       /* colour of every point */
} QuillPointSet;

/* Line set, 104 bytes. */
typedef struct QuillLineSet {
  unsigned char tag[8];
  int32_t iStrips;
  int32_t iSegments;
  int32_t iStripsUsed;
  int32_t iSegmentsUsed;
  QuillVector V段序V4乛画;    /* strips: items of 4 points */
  QuillVector VVSegments;     /* segments: items of 2 points */
  QuillFloat4 f4StripColour;
  QuillFloat4 f4SegmentColour;
} QuillLineSet;

/* Polygon set, 40 bytes: triangles (items of 3 points and a colour), quads (4 points and a
 * colour), or triangles-or-quads (items of 5: 4 points and a colour, or 3 points, a colour and a
 * fifth entry whose squared length is below 1e-7, which makes the item a triangle). */
typedef struct QuillPolygonSet {
  unsigned char tag[8];
  int32_t iItems;
  int32_t iItemsUsed;
  QuillVector VVItems;
} QuillPolygonSet;

/* ---- Context cache ---------------------------------------------------------------------------
 * The library caches, from a bContext, the main database, scene, window, the view layer the window
 * shows, the main region of the first 3D viewport with its view data, and the context itself.
 * Later exports (hierarchy, projections, view conversions) read this cache, so run one of these
 * first. Cached addresses are compared, never validated; `context` is the address of the live
 * bContext. A found region is never forgotten: a later failed search keeps it. */

/* Refreshes main, scene, window and view layer from `context` and searches the region again;
 * leaves the cached context as it was. `context` must not be null (for every export of this
 * family). */
QUILL_API void SetMain(bContext* context);

/* Region search. With `force` clear and a region already cached, returns true at once without
 * reading `context`. Otherwise caches the window of `context` (when forced) and the first window
 * region of the first 3D viewport that has one; a failed search keeps the earlier region.
 * Returns whether a region is cached. */
QUILL_API bool b凷rv3d(bContext* context, bool force);

/* Main check: 0 when `context`'s main database is the cached one (nothing changes), else refreshes
 * the whole cache and returns 1. */
QUILL_API int32_t iDiffMain(bContext* context);

/* Scene check: 0 when `context`'s scene is the cached one (nothing changes), else refreshes the
 * whole cache and returns -1 when no scene was cached before, 1 for another scene. A change of
 * window or view layer within the cached scene is not noticed: use SetMain for that. */
QUILL_API int32_t iDiffScene(bContext* context);

/* Copies the library's per-vertex weight table into the deform weights of `object`'s mesh.
 * The table is never filled, so this returns 0 and touches nothing (`object` may be null). */
QUILL_API int32_t VM_oDg(Object* object);

/* ---- Import: scan and mesh counts ---------------------------------------------------------- */

/* An import runs as one chain, one import at a time, in this order: iΔobj点数 (count), Δ打开obj
 * (read), Δ转换 (convert), then per mesh 重属性1网凸 (fill) and Set1UV凸 (texture coordinates).
 * Each step finds its input in the tables the previous step left inside the library. */

/* Counts the OBJ file at `path` (ANSI code page, as given to the runtime's file open). On success
 * writes to `*objects` the number of meshes the import will produce (one per object when `split`,
 * else 1) and returns 1; returns 0 and leaves `*objects` untouched when the file cannot be opened,
 * or when it is refused with a console line (a UTF-16 file, a read error, counts beyond the host's
 * 32-bit counts): no meshes then. A null `path` cannot be opened; `objects` may be null (the count
 * is then not written). A path without the suffix ".obj" or ".OBJ" shows a box and is read all
 * the same. First step of every import: resets the tables of the previous one. */
QUILL_API int32_t iΔobj点数(const char* path, bool split, int32_t* objects);

/* Mesh counts. `object` must be a mesh object (its `data` a Mesh) or null, which counts 0. */

/* Vertex count (`totvert`) of the mesh object `object`. Reads only. */
QUILL_API int32_t iVertNum凸(Object* object);

/* Polygon count (`totpoly`) of the mesh object `object`. Reads only. */
QUILL_API int32_t iPolyNum凸(Object* object);

/* Number of triangles of a fan triangulation of `object`'s mesh: the sum over its polygons of
 * their corner count less 2, a polygon of fewer than 3 corners counting 0 (so it never undercounts
 * what the triangle queries write). Reads only. */
QUILL_API int32_t i三角面数(Object* object);

/* Writes (`copies` - 1) times the vertex, edge, loop and polygon counts of `object`'s mesh into
 * the four caller-owned outputs (one int each; a null output is skipped): what `copies` - 1
 * further copies add to a merged mesh. A null `object` writes nothing. */
QUILL_API void Δ合并物体增加点数(Object* object, int32_t copies, int32_t* verts, int32_t* edges,
                                 int32_t* loops, int32_t* polys);

/* ---- Import: reading ------------------------------------------------------------------------ */

/* Reads the geometry of `path` into the import's tables. Call after iΔobj点数 on the same file and
 * before Δ转换. Returns the byte count of its timing line (nonzero) when the file was read, 0 when
 * it cannot be opened (a null `path` included) or a read error stops it (with a console line;
 * nothing is converted then). */
QUILL_API int32_t Δ打开obj(const char* path);

/* ---- Import: conversion --------------------------------------------------------------------- */

/* Converts what Δ打开obj read into meshes: Y-as-Z quarter turn when `y_as_z`, scale by `size`,
 * index resolution, edges, per-corner texture coordinates. Merged (`split` false): each count
 * output receives one int, `names` one 64-byte name, `uv_flags` one int. Split: each output is a
 * caller-owned array with one entry per object iΔobj点数 reported, `names` one 64-byte slot each.
 * Never more entries than iΔobj点数 reported meshes; a second call writes zero counts. Any output
 * may be null (it is then not written). Corners repeating their neighbour's vertex collapse into
 * one; faces naming a vertex the file lacks, or naming one twice, or with fewer than 3 corners,
 * are dropped and counted on the console. A split mesh holds its object's vertices, then copies of
 * other objects' vertices its faces name. Names are zero-terminated, at most 63 bytes. A texture
 * flag of 1 asks for a layer. The results stay in the library until the fills below release
 * them. */
QUILL_API void Δ转换(bool split, bool y_as_z, float size, int32_t* verts, int32_t* edges,
                      int32_t* loops, int32_t* polys, char* names, int32_t* uv_flags);

/* ---- Import: mesh writing, texture coordinates --------------------------------------------- */

/* A texture table in the library's own layout (one list of corner coordinates per polygon). The
 * add-on never builds one: it passes NULL where a table is asked for. */
typedef struct QuillUvTable QuillUvTable;

/* Fills `mesh` (created by the caller with exactly the counts Δ转换 reported, its `mvert`, `medge`,
 * `mpoly` and `mloop` arrays allocated with them) with vertices, edges, polygons and loops: of
 * object `index` when `split`, else of the merged mesh; then releases what it wrote and closes
 * the import's timing chain. A null `mesh` writes nothing but still releases. `first` is ignored
 * (may be null). The mesh stays the host's: the library keeps no reference to it. Returns the
 * timing line's byte count. */
QUILL_API int32_t 重属性1网凸(void* first, Mesh* mesh, bool split, int32_t index);

/* Fills `mesh` from the merged results without releasing them (so it may be repeated on further
 * meshes until 重属性1网凸 releases them). `rebuild_edges` derives the edges again, `write_uv`
 * also writes the current texture coordinates (mesh needs `mloopuv`), `smooth` sets the smooth
 * bit of every polygon; `materials` has no effect. */
QUILL_API void 重属性网(Mesh* mesh, bool rebuild_edges, bool write_uv, bool materials, bool smooth);

/* Writes texture coordinates into `mesh`'s `mloopuv` (u, v and the flag word per loop; an
 * imported coordinate's flag word is 0): from `table` when given, else from the library's current
 * table (as GetUV or the import left it). Writes nothing when that table is empty, or `mesh` is
 * null, has no polygons, no `mpoly` or no `mloopuv`. */
QUILL_API void SetUV(Mesh* mesh, const QuillUvTable* table);

/* Writes the imported texture coordinates into `mesh`'s `mloopuv`: of object `index` when `split`,
 * else of the merged mesh (and then releases them). Call after 重属性1网凸 on the same mesh, only
 * for a mesh with a texture layer (texture flag 1). */
QUILL_API void Set1UV凸(Mesh* mesh, bool split, int32_t index);

/* Reads `mesh`'s loop texture coordinates into the library's current table, per polygon, or per
 * fan triangle when `triangles` (corners 0, c-1, c). A null mesh, one without a texture layer, or
 * one counting polygons without an `mpoly` array leaves the table empty. SetUV(mesh, NULL) writes
 * it back exactly. */
QUILL_API void GetUV(Mesh* mesh, bool triangles);

/* ---- Hierarchy -------------------------------------------------------------------------------
 * The library keeps a cache of the host's object hierarchy between calls: per scene, the Base of
 * each object (the base map), and per parent object a sequence of child records, each linked to
 * the child's own sequence (the parent map). 凷子 or 重凷子 builds it; Θ builds it on demand;
 * selected_objects fills the base map on demand; VoPushChild finds nothing before a build.
 * Re-parenting: call 一1子 while the object's parent still names the old parent, set the new
 * parent in the host, then call 链1子. The host frees objects and bases without telling the
 * library: a cached address is used only while the live file (the context's main database, else
 * that of the last context cached) still lists it. Addresses passed in are taken as live. A null
 * context, object or scene never faults: the export does nothing (or returns its empty result)
 * unless its comment says otherwise. Exports that take a context refresh the context cache as
 * noted; none of them changes the host except where stated (selection, restriction and flag bits,
 * the redraw tag, UnlinkO's legacy list). */

/* ---- Hierarchy: validity test */

/* 1 when `object` is listed in the live file's objects and its user count, type, mode and
 * restriction bits lie in a live object's ranges; 0 otherwise and for NULL. Without any known
 * file (no context seen yet) the fields are read directly. */
QUILL_API int32_t 卩o(Object* object);

/* ---- Hierarchy: build and check */

/* Refills the base map from `context`'s file (from empty when `rebuild`; otherwise objects that
 * have an entry keep it); runs the scene check first and SetMain's refresh after. */
QUILL_API void 凷Base(bContext* context, bool rebuild);

/* Builds the parent map in full when it is empty or `context` shows another file, then links every
 * parented object of the file under its parent: an object the base map has no base for is placed
 * through the base the walk meets it by. True when every parented object was placed; false for
 * NULL, or when one could not be (it is added on its own and the rest of the file waits for the
 * next call). */
QUILL_API bool 凷子(bContext* context);

/* Empties the whole cache, refills the base map and builds the parent map in full; returns the
 * build's result. NULL: false, nothing emptied. */
QUILL_API bool 重凷子(bContext* context);

/* Brings `object` into the parent map: without an entry it is placed under its parent; with one,
 * its whole branch is rebuilt from the file's current children and linked under its parent. */
QUILL_API void 十oSelf(Object* object, bContext* context);

/* Refills the whole base map when `object` has no entry for `context`'s scene (NULL `object`
 * always refills). The parent map is not changed. */
QUILL_API void Δ检查重填Mo物baceG(Object* object, bContext* context);

/* Checks `object`'s branch: 0 the cache was empty and has been built (0 also for NULL `context`),
 * 2 the branch is fine or the object has just been added, -1 an object of the branch is no longer
 * valid (or `object` is NULL): a console line reports it and the whole cache is rebuilt. */
QUILL_API int32_t i凷空子(bContext* context, Object* object);

/* 1 when `object`'s branch holds an object that fails the validity test, else 0 (also for an empty
 * cache, NULL or an object without children). Changes and prints nothing. */
QUILL_API int32_t iΔ有无效物pare(Object* object);

/* ---- Hierarchy: edits */

/* After a re-parent in the host: places `object` under its current parent in the cache, using its
 * base in `scene`; builds the cache first when it is empty. Twice adds the record once. */
QUILL_API void 链1子(Object* object, bContext* context, Scene* scene);

/* Before a re-parent: removes `object`'s first record from its parent's sequence (its base in
 * `scene` must be in the base map) and erases the object's own entry; its children keep theirs.
 * Nothing for an object without a parent or an empty cache. */
QUILL_API void 一1子(Object* object, Scene* scene);

/* After linking `object` in the host. NULL `object`: an error box and nothing else. With
 * `keep_cache` 0 the scene's part of the base map is created if absent. Then tags the first 3D
 * viewport's main region for redraw. */
QUILL_API void LinkO(bContext* context, Object* object, intptr_t keep_cache);

/* After unlinking: detaches (does not free) the first link of the scene's legacy `base` list, then
 * tags the viewport for redraw. */
QUILL_API void UnlinkO(bContext* context);

/* Visits the descendants of `base` in `scene`'s default view layer and changes nothing; deleting
 * them is the caller's. NULL `base` or `scene`: returns. */
QUILL_API void outline_delete_hierarchy(bContext* context, Scene* scene, Base* base);

/* ---- Hierarchy: selection, visibility, lists */

/* Acts on `object` and its branch in the context's scene. The action is restore when `restore`,
 * else show when `show`, else select (on children only, without `all_levels`: show when `show`
 * and not `restore`, else select). `scope` 1: the object itself too; with `all_levels` every
 * descendant, else (scope not 0) the children; scope 0 without all_levels: nothing. Select sets
 * the base's selected bit unless the object is unselectable; show clears the viewport-hidden and
 * unselectable bits; restore does so only for a render-hidden object; each ORs the base's flag
 * into the object's. Builds the cache on demand; `redraw` tags the viewport. */
QUILL_API void Θ(Object* object, bContext* context, bool all_levels, uint8_t scope, bool show,
                 bool restore, bool redraw);

/* Adds to counts[0] the children (all descendants with `all_levels`) of `*object_address` and to
 * counts[1] the visible ones; never clears them. `show` also shows the object. `counts` holds two
 * int32. NULL `object_address`, `counts` or `context`: nothing. Without a cache the file's direct
 * children are counted. */
QUILL_API void 显子(Object** object_address, bContext* context, bool all_levels, int32_t* counts,
                   bool show);

/* The selected objects of the window's view layer in base order, as Object* elements. The storage
 * is allocated for exactly the result and never freed or reused: it stays valid for the process's
 * life. An empty result is three NULLs. */
QUILL_API QuillVector selected_objects(bContext* context);

/* `object`'s children from the cache (all descendants in pre-order with `all_levels`), as Object*
 * elements, NULL for a child whose base was not found. Storage as for selected_objects; empty for
 * NULL, an object without an entry, or before a build. */
QUILL_API QuillVector VoPushChild(Object* object, bool all_levels);

/* The 32-bit integer that ID property "oA" of `block` (any data-block) holds, else "oS", widened
 * with its sign; 0 with console lines when neither is found or `block` has no properties (NULL
 * counts as such). */
QUILL_API int64_t oΔ另1物体指针(ID* block);

/* Returns `x`. */
QUILL_API int32_t as_pointer(int32_t x);

/* Do nothing. */
QUILL_API void 隐显o(void);
QUILL_API void 卩泄漏(void);

/* ---- Hierarchy: reports */

/* The address of the parent map, to pass to PTMoVpareBaseG凸; valid for the library's life. */
QUILL_API void* Mo父VpareG巜(void);

/* Prints the parent map, four levels deep, when `map` is the address Mo父VpareG巜 returned;
 * any other address prints nothing. */
QUILL_API void PTMoVpareBaseG凸(void* map);

/* Prints a caller-built pose-bone map (the library's own map type and record layout), four levels
 * deep. NULL prints nothing. */
QUILL_API void PTMoVparePbG(void* map);

/* Prints the number of parent entries, then empties the whole cache. */
QUILL_API void ΔΔ灬父子层级SLIB(void);
/* ---- Drawing: definitions and copy-in ------------------------------------------------------
 * The library keeps the world-space data of the add-on's viewport overlays in one store of draw
 * sets: 画点G (points and markers), 画线G (strips and segments), 画厶G (triangles), 画囗G
 * (quads), 画厶囗G (triangles or quads), four circle sets and four curve sets (a point set and a
 * line set each), and the lists V丅 (coloured points), V段序V3一一画dbG (segments with colour),
 * V条序V5乛画dbG (strips of four with colour) and V段序V2一一卅彡画G, each list with its own in-use
 * count. At load every in-use and allocation count is -1, every colour (0, 1, 1, 1), every
 * sequence empty. Order: the definitions once, the copy-ins whenever the overlay changes, a
 * region search (context cache) before the projections, then the projections on every redraw.
 *
 * Sizing a sequence to n makes its length exactly n when n > 0 (new entries zero, the first ones
 * kept, the rest dropped) and leaves it alone when n <= 0; it never changes in-use counts. Each
 * export sizes all or nothing: when memory runs out, nothing of the store has changed. */

/* Allocation counts of the main sets, then their sizing: 画点G points (with their scratch) and
 * markers (with theirs), 画线G segments and strips, the items of 画厶G, 画囗G and 画厶囗G.
 * 画点G's colour becomes (0, 1, 1, 1). */
QUILL_API void py_定义画数(int32_t points, int32_t segments, int32_t strips, int32_t markers,
                           int32_t triangles, int32_t quads, int32_t triangles_or_quads);

/* Writes the allocation counts of the main sets (as py_定义画数 takes them; -1 before any
 * definition) to the outputs that are not NULL, then resets 画点G's colour to (0, 1, 1, 1) and
 * sizes the main sets again with those counts (which a copy-in may have changed). */
QUILL_API void 定义画数_py(int32_t* points, int32_t* segments, int32_t* strips, int32_t* markers,
                           int32_t* triangles, int32_t* quads, int32_t* triangles_or_quads);

/* Sizes the lists V丅, V段序V3一一画dbG and V条序V5乛画dbG. */
QUILL_API void py_定义画数db(int32_t coloured_points, int32_t coloured_segments,
                             int32_t coloured_strips);

/* Marker half-width 5; every curve set gets `points` points, `segments` segments and `strips`
 * strips (its markers sized to its own marker count); 画点G gets `size` points and `size`
 * markers; 画厶囗G gets `triangles_or_quads` items. */
QUILL_API void py_定义曲线画数(int32_t points, int32_t segments, int32_t strips, int32_t size,
                               int32_t triangles_or_quads);

/* Marker half-width 5 (at load 3; the half-height stays 2). */
QUILL_API void py_定义V曲线画数(void);

/* Does nothing. */
QUILL_API void py_定义画数test(void);

/* Sizes the four circle sets (1 point, 1 marker, 200 strips, 200 segments each) and writes 1,
 * 200 and 1 to the outputs that are not NULL. */
QUILL_API void Δ定义画圆数(int32_t* points, int32_t* lines, int32_t* markers);

/* Copy-ins: replace 画点G, 画线G, 画厶G or 画囗G with a deep copy of the caller's record (read
 * only; the caller keeps its storage). The counts and colours are taken as they come. Every
 * vector record is checked first: a NULL record changes nothing, and so does a record with a
 * malformed sequence (one address NULL, last before first, a partial element, also in an item),
 * which is reported on the console. A record at the address of the set itself, or a sequence
 * record at the address of the set's own sequence, leaves that much as it is. */
QUILL_API void 二画点(const QuillPointSet* record);
QUILL_API void 二画线(const QuillLineSet* record);
/* Items of 4: three points, colour. */
QUILL_API void 二画厶(const QuillPolygonSet* record);
/* Items of 5: four points, colour. */
QUILL_API void 二画囗(const QuillPolygonSet* record);

/* List copy-ins: the list's in-use count := *in_use and the list := a deep copy of `list` (items
 * of QuillFloat4 entries), as the copy-ins above; with `in_use` or `list` NULL nothing changes.
 * `allocation` is never read. V丅 items: position, colour. */
QUILL_API void 三VV2丅画db(const int32_t* allocation, const int32_t* in_use,
                           const QuillVector* list);
/* Items: point, point, colour. */
QUILL_API void 三V段序V3一一画db(const int32_t* allocation, const int32_t* in_use,
                                 const QuillVector* list);
/* Items: four points, colour. */
QUILL_API void 三V条序V5乛画db(const int32_t* allocation, const int32_t* in_use,
                               const QuillVector* list);
/* No projection reads this list. */
QUILL_API void 三V段序V2一一卅彡画G(const int32_t* in_use, const QuillVector* list);

/* Copy-out of V丅: writes its in-use count to *in_use and a copy of it to *list (NULL outputs are
 * skipped; a `list` at V丅's own address is left alone). The copy is fresh storage of the
 * library's C++ runtime heap (operator new): an outer array of item records, each with its own
 * array of entries (an empty item, or an empty list, has three NULL addresses). The earlier
 * contents of *list are neither read, written nor freed; no export frees the copy. */
QUILL_API void 三VV丅画G(int32_t* in_use, QuillVector* list);

/* Prints "《 《 《 〇画dr \n" and clears entries of the temporary sets: strips of curve sets 1-3
 * (within their in-use range), points of curve sets 1-3, items of 画厶囗G and 画点G's markers:
 * with keep = -1 those of the in-use range, else those after index `keep` (points and items up to
 * the first that holds nothing). An entry on a world axis plane (x = 0 or y = 0) is not cleared.
 * The point in-use counts of curve sets 1-3 become 0. */
QUILL_API void 〇画dr(int32_t keep);

/* Prints "《《《 〇画艹dr \n" and sets to -1 the point and strip in-use counts of curve sets 1-3,
 * 画线G's segment count, 画厶囗G's item count and 画点G's marker count. */
QUILL_API void 〇画艹dr(void);

/* 1 while the print counter (5 from load on) is above zero, else 0. */
QUILL_API int32_t iΔ打印次数(void);

/* ---- Drawing: projections ------------------------------------------------------------------
 * Each projection writes, per set, its in-use count to the count output, a copy of the set's
 * colour (four floats) to its colour output, and one record per entry into the record array, in
 * pixels of the region cached by the last region search (its winx/winy and the view's persmat).
 * An in-use count of -1 is reported with the colour and nothing else. A NULL record array skips
 * its set (count and colour unwritten); a NULL count or colour output is skipped alone.
 *
 * Record arrays must hold one record per entry of the set's sequence (its length, which can be
 * more than its in-use count): after the in-use entries, the records of following entries are
 * cleared up to the first entry that holds nothing. The count written is the in-use count, or the
 * sequence's length when that is smaller. Vertices are pixel pairs (x, y): packed in points (8
 * bytes), segments (16) and strips (32); in 16-byte slots elsewhere, of which only the first two
 * floats are written. A colour slot holds the item colour's r, g, b and alpha 1 (0.1 for
 * 画厶囗G). An entry that holds nothing (x = y = 0 for points, labels and markers, which are
 * therefore never drawn at world x = y = 0; its first two entries equal for other items), an
 * item with fewer entries than its kind, an entry with a vertex at or behind the eye (W <= 0) or
 * with a pixel that is not finite, and every entry while no region with view data is cached, get
 * zero pixel pairs and an untouched colour slot. The view is whatever the region search found
 * last; a closed viewport's region is not noticed. */

/* All main sets, processed in this order: 画点G points (8-byte records), 画线G strips (32),
 * 画线G segments (16), 画厶G (64: 3 vertex slots, colour), 画囗G (80: 4 vertex slots, colour),
 * 画厶囗G (80: 3 or 4 vertex slots, the colour in the slot after them, alpha 0.1; the fifth
 * slot of a triangle untouched). */
QUILL_API void 下上画bl(int32_t* point_count, float* points, float* point_colour,
                        int32_t* segment_count, float* segments, float* segment_colour,
                        int32_t* strip_count, float* strips, float* strip_colour,
                        int32_t* triangle_count, float* triangles, int32_t* quad_count,
                        float* quads, int32_t* mixed_count, float* mixed);

/* V段序V3一一画dbG: 48-byte records, 2 vertex slots and the colour. */
QUILL_API void 下上一一画db(int32_t* count, float* records);

/* V丅: 32-byte records, a vertex slot and the colour. */
QUILL_API void 下上丅画db(int32_t* count, float* records);

/* V条序V5乛画dbG: 80-byte records, 4 vertex slots and the colour. */
QUILL_API void 下上乛画db(int32_t* count, float* records);

/* 画点G's markers: 64-byte records, the triangle (x - w, y - h), (x + w, y - h), (x, y + w) in
 * slots 0-2 (w the marker half-width, h the half-height) and the colour in slot 3. */
QUILL_API void 下上点厶画(int32_t* count, float* records);

/* ---- Drawing: curves and circles -----------------------------------------------------------
 * As the projections above. No export fills the curve or circle sets, so on their own they
 * report counts and colours only. */

/* Points of curve sets 1-4 (c1-c4), 画线G segments, strips of curve sets 1-4 (s1-s4), 画厶囗G. */
QUILL_API void 下上曲线画(int32_t* c1_count, float* c1_points, float* c1_colour,
                          int32_t* c2_count, float* c2_points, float* c2_colour,
                          int32_t* c3_count, float* c3_points, float* c3_colour,
                          int32_t* c4_count, float* c4_points, float* c4_colour,
                          int32_t* segment_count, float* segments, float* segment_colour,
                          int32_t* s1_count, float* s1_strips, float* s1_colour,
                          int32_t* s2_count, float* s2_strips, float* s2_colour,
                          int32_t* s3_count, float* s3_strips, float* s3_colour,
                          int32_t* s4_count, float* s4_strips, float* s4_colour,
                          int32_t* mixed_count, float* mixed);

/* For the circle sets 圆, 圆1, 圆2, 圆3 in turn: its points (p), then its segments (l). */
QUILL_API void 下上圆画(int32_t* p0_count, float* p0_points, float* p0_colour,
                        int32_t* l0_count, float* l0_segments, float* l0_colour,
                        int32_t* p1_count, float* p1_points, float* p1_colour,
                        int32_t* l1_count, float* l1_segments, float* l1_colour,
                        int32_t* p2_count, float* p2_points, float* p2_colour,
                        int32_t* l2_count, float* l2_segments, float* l2_colour,
                        int32_t* p3_count, float* p3_points, float* p3_colour,
                        int32_t* l3_count, float* l3_segments, float* l3_colour);

/* ---- Drawing: labels and pixels ------------------------------------------------------------
 * Label records are 32 bytes: slot 0 the pixel pair (floats 2-3 untouched) or the world x, y, z
 * (float 3 untouched), slot 1 the colour with alpha 1. A label that holds nothing gets zeros in
 * floats 0-1 only. No export fills the labels yet: both report the count -1. */

/* Text labels, projected when `raw` is 0, else as world coordinates; each drawn label's text
 * goes to its 64-byte slot of `texts` (NULL: no texts written), cut to 63 bytes and terminated;
 * a label without a text gets "". */
QUILL_API void 下上字画(int32_t* count, float* records, char* texts, int32_t raw);

/* Number labels, projected when `project` is not 0 (the switch runs the other way round from
 * 下上字画's). */
QUILL_API void 下上数画(int32_t* count, float* records, int32_t project);

/* out[0..3] := pixels[i .. i + 3] with i = position[0] + 4 * width * position[1] (position[0]
 * counts floats within a row of RGBA pixels, position[1] rows), computed in 64 bits. Nothing is
 * written when a pointer is NULL or i is negative; the image must hold the four floats. */
QUILL_API void 图点值(const float* pixels, const int32_t* width, const int32_t* position,
                      float* out);

/* (pixel[1] + pixel[0] + pixel[2] + pixel[3]) * 0.25 in float32, alpha included; 1 minus that
 * when `invert`. 0 for a NULL pixel. */
QUILL_API float f图点灰(const float* pixel, bool invert);

/* ---- Drawing: node editor ------------------------------------------------------------------
 * Marks over the node editors that show the add-on's own tree type "zorvik_nodes". */

/* Registers the main (window) region of every node editor of `context`'s screen whose space and
 * tree both name "zorvik_nodes". Without `force`, once a region has been registered, returns at
 * once (the context is not read): pass `force` after layout changes. A context without a screen
 * (or NULL) shows the "screen 二二 NULL" box and leaves no region registered. */
QUILL_API void Δ载入v2dLIB(bContext* context, bool force);

/* Writes the marks registered for `context`'s wm.region as 48-byte records of 12 int32 (x, y, two
 * untouched, x, y + 40, two untouched, 0, 1, 1, 1) and their number to *count. No operation adds
 * marks yet, so the count written is 0. With `records` NULL nothing is written. */
QUILL_API void 下上一一画2d(bContext* context, int32_t* count, int32_t* records);

/* Prints "《《《  py_定义画数2d ,ciSize一一2d__=<n>\n"; nothing else. */
QUILL_API void py_定义画数2d(int32_t n);

/* ---- Mesh queries: arrays -----------------------------------------------------------------
 * Coordinate arrays are caller-owned packed float triples (x, y, z; 12 bytes per entry). Every
 * query works on the object's active coordinates: the active shape key's (block shapenr - 1 of the
 * mesh's key) when the mesh has shape keys and that block exists, else the vertices' own; vertices
 * beyond a shorter block are read from the vertices and never written. A null object, an object
 * that is not a mesh object or one without mesh data writes nothing. Size arrays with iVertNum凸
 * (totvert), iPolyNum凸 (totpoly) or i三角面数 (fan triangles) and leave the mesh unchanged until
 * the query has run. The queries keep their own tables: they may run at any point of an import. */

/* Copies totvert triples from `source` into the active coordinates. No normals are recomputed. */
QUILL_API void Lf3_oCo(const float* source, Object* object);

/* The same for the first min(count, totvert) triples; a count of 0 or less writes nothing. */
QUILL_API void Lf3_oCoSafe(const float* source, int32_t count, Object* object);

/* Writes totvert triples into `destination`: the active coordinates, times obmat when `world`. */
QUILL_API void mv_Lf3(Object* object, bool world, float* destination);

/* Writes totpoly polygon centres (the mean of each polygon's corners; a polygon without corners
 * gives the origin) into `destination`, times obmat when `world`. `rebuild_loops` has no effect. */
QUILL_API void mp_Lf3(Object* object, float* destination, bool world, bool rebuild_loops);

/* World-space centres written through a caller table of pointers, each to 3 floats: one per
 * polygon (totpoly pointers), or with `triangles` one per fan triangle (corner 0, j - 1, j for
 * every corner j >= 2: i三角面数 pointers). Null entries of the table are skipped. */
QUILL_API void mp_Ψ2f(Object* object, bool triangles, float** destinations);

/* Prints the 3 * totelem floats of key block `key_index` of the object's key ("C__kb->data=%f"
 * lines); -2 is the reference key. Lookup failures print their own messages (a null object shows
 * an error box); a block without data prints nothing more. */
QUILL_API void PTSKco(Object* object, int32_t key_index);

/* ---- Mesh queries: faces ------------------------------------------------------------------ */

/* For every face, its centre and unit normal, 3 floats each, into `centres` and `normals` (either
 * may be null). Faces are polygons (totpoly entries: size by iPolyNum凸) or, with `triangles`, fan
 * triangles (size by i三角面数); in object space, or in world space with `world` (the corners are
 * transformed, so a mirroring obmat turns normals inwards). A polygon's normal comes from its
 * first four corners; a degenerate face has the normal (0, 0, 0), a polygon of fewer than three
 * corners repeats the previous face's normal. `unused` is not read. */
QUILL_API void ΔΔΔ收集面丅丄(Object* object, bool triangles, bool world, int32_t unused,
                              float* centres, float* normals);

/* ---- View conversions ----------------------------------------------------------------------
 * Region pixels count from the lower left corner of the 3D viewport's main region. The two exports
 * that take a context and read the cached region need a region search first (SetMain, b凷rv3d,
 * iDiffMain or iDiffScene) and use that region only while it belongs to the context's screen. The
 * mouse is the last event of the context's window. Without a usable region, view or window they
 * write nothing (region_2d_to_vector_3d writes (0, 0, 0)). A singular view matrix is used as it
 * is, giving meaningless but finite results. */

/* The world location under the mouse at the depth of `depth` (3 floats): in perspective where the
 * ray meets the plane through `depth` facing the viewer (`depth` itself for a ray parallel to that
 * plane), in orthographic the ray's point nearest `depth`. Optional outputs: `location` (3 floats),
 * `view_up` (3 floats: the view's up axis in world space), `mouse` (2 ints: the region pixels
 * used). */
QUILL_API void region_2d_to_location_3d(bContext* context, const float* depth, float* location,
                                        float* view_up, int32_t* mouse);

/* The unit direction (3 floats, optional) of the view ray under the mouse, for the context's own
 * region: the window region of a 3D viewport with view data, else (0, 0, 0). */
QUILL_API void region_2d_to_vector_3d(bContext* context, float* direction);

/* The origin (3 floats) of the view ray under `mouse` (2 ints of region pixels, or NULL for the
 * window's mouse) and the inverse of the view matrix (16 floats, optional). Perspective: the eye.
 * Orthographic: the middle depth of the view volume, moved `clamp` towards the viewer (away when
 * negative), at most to the clipping plane; a camera view is not moved. Without `origin` nothing
 * is written at all. */
QUILL_API void Δ鼠镜位(bContext* context, const int32_t* mouse, float* origin, float* view_inverse,
                      float clamp);

/* The region pixel position (2 floats) of the world point `point` (3 floats) through the view's
 * persmat, for `region` of that view. A point on or behind the eye plane has no position:
 * `position` is left as the caller set it. */
QUILL_API void location_3d_to_region_2d凸(ARegion* region, RegionView3D* view, const float* point,
                                          float* position);

/* ---- Pose bones and roll ---------------------------------------------------------------------
 * Channels are the add-on's pose channels; the exports work on their bones' rest data, which the
 * host is not told about (refresh the armature afterwards). 3x3 matrices are 9 floats, axis by
 * axis. Degenerate chains print "!!! 两向量成一直线 Z" and leave every bone unchanged. Passing one
 * channel twice is the caller's error (a zero-length bone results). Null channels do nothing. */

/* Gives the bone a frame level with the world: bone_mat axes (0, -1, 0), the horizontal part of
 * tail - head (normalised) and their normal. */
QUILL_API void Δ一pb骨对齐世界(bPoseChannel* channel);

/* Moves the joint of a two-bone chain (a's arm_tail and b's arm_head) into the vertical plane
 * through a's head and b's tail. A chain whose ends are level or one above the other is
 * degenerate. `unused3` and `unused4` are not read. */
QUILL_API void Δ二pb骨对齐地面(bPoseChannel* a, bPoseChannel* b, void* unused3, void* unused4);

/* Projects b's head and tail into the plane through a's head, b's middle and c's tail and
 * reconnects a's tail and c's head to them; `head` and `tail` (3 floats each, optional) receive b's
 * new head and tail (its unchanged ones for a straight chain). `unused1`, `unused2` are not read. */
QUILL_API void Δ三pb骨对齐(void* unused1, void* unused2, bPoseChannel* a, bPoseChannel* b,
                          bPoseChannel* c, float* head, float* tail);

/* The roll (radians) of a 3x3 bone matrix about its axis 1, against the rest frame of that axis:
 * returned and stored into `roll` (required by the add-on; skipped when NULL). `axis` (3 floats,
 * optional) receives axis 1 unnormalised. A zero axis 1 has roll 0. */
QUILL_API float f33_axis丶roll(const float* matrix, float* axis, float* roll);

/* The same as f33_axis丶roll. */
QUILL_API float mat3_to_vec_roll_EXP(const float* matrix, float* axis, float* roll);

/* The roll of the channel's bone's bone_mat; 0 without a bone. */
QUILL_API float fΔ计算pb骨roll(bPoseChannel* channel);

/* The roll of `matrix` (9 floats), stored into `bone`'s roll (a Bone, not a channel) and returned. */
QUILL_API float Δ应用pb骨roll(const float* matrix, Bone* bone);

/* Copies the channel's bone's bone_mat (9 floats, storage order) into `out`. */
QUILL_API void Δ得pb骨bone_mat(bPoseChannel* channel, float* out);

/* Places marker objects from a pose channel and prints "bpc＝NAME" (the channel's name, UTF-8):
 * o3 takes pose_mat's location and rotation (loc, quat), o4's obmat chan_mat, o5's obmat the
 * bone's arm_mat, o1 the arm_mat's location, o2 pose_head. Null markers are skipped; a null
 * channel does nothing. `unused3` and `unused7` are not read. */
QUILL_API void ΔΔ骨骼三物体3(Object* o1, Object* o2, void* unused3, Object* o3, Object* o4,
                           Object* o5, void* unused7, bPoseChannel* channel);

/* Normalises the quaternion `q` (4 floats, w first) in place and returns its former length; a
 * zero quaternion becomes (0, 1, 0, 0) and 0 is returned. */
QUILL_API float 工_q(float* q);

/* ---- Matrices and dumps ----------------------------------------------------------------------
 * Matrices are 16 floats, axis by axis (translation last). The dumps print to standard output. */

/* Replaces the object's obmat by its inverse; a singular obmat stays unchanged. */
QUILL_API void Δ逆矩阵(Object* object);

/* Inverts `source` into `destination` (16 floats each; they may be the same array). Returns 1
 * when inverted, 0 for a singular matrix (`destination` then holds partly eliminated values). */
QUILL_API int32_t ΔΔ反转f44一为f44二(const float* source, float* destination);

/* Copies the obmat of the object whose address `*slot` holds into `destination` (16 floats);
 * nothing for a null slot or object. */
QUILL_API void o_f16(Object** slot, float* destination);

/* Prints obmat, imat and a freshly computed inverse of obmat (partly eliminated when singular),
 * each under a line with the object's full ID name, then a line of dashes. */
QUILL_API void PT物f44(Object* object);

/* Prints the object's loc and the four axes of obmat, then a line of dashes. */
QUILL_API void ΔPT物体(Object* object);

/* Prints axis 0 of the channel's pose_mat, its pose_head and its pose_tail. */
QUILL_API void ΔPTbpc(bPoseChannel* channel);

/* Prints the mesh's totvert and totselect, then its first vertex, its second edge and its first
 * polygon, each only when the mesh has it. */
QUILL_API void PT多边形(Object* object);

/* Prints every vertex's flag byte and x coordinate and sets the flag to 1 (selected, not hidden),
 * then a line of dashes. Changes the mesh. */
QUILL_API void PT另物名(Object* object);

/* Prints "物体三%f" with `number` (declare it c_double). `unused` is not read. */
QUILL_API void ΔΔ物体三(void* unused, double number);

/* ---- Shell --------------------------------------------------------------------------------
 * Windows desktop services for the add-on: a window of its own, window classes, the file and
 * folder pickers, deleting to the recycle bin, opening with the shell, the error box on demand.
 * Texts are narrow texts in the ANSI code page (UTF-8 on Linux). The pickers are modal and run
 * their own message loop inside the call; a window procedure is called on the calling thread.
 *
 * On Linux there are no windows: the window exports print a console line and return 0 (the
 * window slot set to NULL). The pickers use zenity when it is on PATH (else a console line and
 * the cancelled result). Deleting to the bin is the freedesktop trash (`gio trash`; without gio
 * a console line and 120, never a permanent delete instead); a permanent delete removes links,
 * never what they point to; an empty path, ".", ".." or the root gives 87 and a missing path 2
 * before anything runs. Opening starts xdg-open (else `gio open`) without waiting for it,
 * returning 33 when started, 2 for a missing path and 31 when no opener exists. Tools are found
 * through the absolute folders of PATH and get paths as absolute arguments, never through a
 * shell; relative paths are taken from the current folder. */

/* A window procedure (WNDPROC). */
typedef intptr_t (*QuillWindowProcedure)(void* window, uint32_t message, uintptr_t wparam,
                                         intptr_t lparam);

/* Registers the class "MyWind" (gray background, cross cursor) with `procedure`, then creates a
 * WS_OVERLAPPEDWINDOW window of it titled `title`, `width` x `height`, at (200, 200) or, when
 * `position` (two ints, may be NULL) is given, at (x - 110, y - 120); shows and updates it.
 * `*instance` NULL receives the process's module handle; `instance` NULL uses it without writing.
 * `*window` receives the window (NULL on failure); `window` may be NULL. When "MyWind" is already
 * registered with another procedure and no window of it exists, it is registered again with
 * `procedure`, so a reloaded add-on never gets its old, freed procedure. Returns UpdateWindow's
 * BOOL (0 when no window was created). */
QUILL_API int32_t 创建窗口(QuillWindowProcedure procedure, void** instance, void** window,
                           const char* title, const int32_t* position, int32_t width,
                           int32_t height);

/* Registers the window class `class_name` (NULL: "MyWind") with `procedure`, black background,
 * cross cursor, for `instance` (NULL: the process's module handle). Returns the class atom, 0 on
 * failure (a name already registered gives 0). The atom fills the whole result register. */
QUILL_API uint16_t 注册窗口(QuillWindowProcedure procedure, void* instance, const char* class_name);

/* Registers the window class `class_name` with RegisterClassExA: `procedure`, icon and small icon
 * loaded from `instance` (NULL: the module handle) by resource id, the menu as a resource id, the
 * arrow cursor, the window colour as background. Ids are 16-bit: only the low 16 bits of each
 * argument count (70000 is 4464). Returns the class atom, 0 on failure. */
QUILL_API uint16_t 注册窗口ex(QuillWindowProcedure procedure, void* instance, const char* class_name,
                              int32_t icon_id, int32_t menu_id, int32_t small_icon_id);

/* Shows the open-file dialog (starting in "C:\Program Files", path and file must exist) with the
 * filter of `key`: "txt", "jpg" (JPG and PNG files), "png" or "c" (C and C++ files), compared
 * exactly; any other key or NULL shows every file. The "c" patterns are "*.c;*.cpp" followed by
 * two blanks, as the dialog is given them: a dialog that keeps the blanks lists no .cpp files.
 * The dialog has no owner window, so it may open behind Blender's. Writes the chosen path with
 * its terminator to `output` (at least 260 bytes; NULL refused with a console line) and returns
 * `output`; when nothing was chosen (cancel, or a path that does not fit) writes an empty text
 * and returns NULL. */
QUILL_API char* 选件(const char* key, char* output);

/* Shows the folder browser, owned by the foreground window (which may be another program's
 * window), titled "选择目录", starting at "E:\"; initialises COM for the calling thread when the
 * thread has not (and leaves it as it was). Writes the chosen folder's path with its terminator to
 * `output` (at least 260 bytes; NULL refused with a console line) and returns its length; writes
 * an empty text and returns 0 when none was chosen. */
QUILL_API int32_t 选夹(char* output);

/* Deletes the file or folder `path` without asking and without error dialogs: to the recycle bin
 * when `permanent` is 0, else for good. Items the recycle bin cannot take (too large, on a network
 * or removable drive) are deleted for good by the shell, without a prompt. Prints "pszPath= ...".
 * Returns SHFileOperationA's result, 0 on success; without calling the shell, 87 for a NULL path
 * and 206 for a path longer than 258 bytes (it would not fit the 260-byte list). */
QUILL_API int32_t 删到回收(const char* path, int32_t permanent);

/* Opens the folder (or file) `path` with the shell's "open" verb, shown. "Open" runs programs:
 * an executable or script path is started. Prints the path. Returns ShellExecuteA's result:
 * above 32 when opened, 32 or less on failure (2 for a NULL path). */
QUILL_API intptr_t 开1夹(const char* path);

/* Opens the web address or document `path` with the shell's "open" verb, shown normally. "Open"
 * runs programs: an executable or script path is started. A failure (32 or less) is a console
 * line with the result; the process goes on. */
QUILL_API void 开1网页(const char* path);

/* When `show` is set, shows the library's modal error box with `text` (NULL: empty); returns
 * once it is dismissed. Otherwise does nothing. */
QUILL_API void REPORT(const char* text, bool show);

/* ---- Dictionary attributes ---------------------------------------------------------------------
 * A data-block's dictionary attributes are the ID properties in its `ID.properties` group. `block`
 * is the address of any data-block (every one starts with its ID). Properties made here belong to
 * the data-block: they are laid out and allocated exactly as the host's release allocator makes
 * them, on the host's own C runtime heap, so the host frees, copies and saves them with the
 * data-block; the library in turn frees properties the host made. When the host runs its guarded
 * (debug) allocator, the exports that create or delete refuse with a console line. A null
 * argument ends an export with its fallback result. */

/* Finds or creates the int attribute "ip属性" (0 when created) in `block`'s properties, creating
 * the group "goup1" as `block`'s properties first when it has none, and prints its value. Each
 * creation appends a line to the debug file B:\debug_HKIT.txt on Windows (there is none on Linux).
 * `unused` is not read. */
QUILL_API void ΔΔ创建字典属性(void* unused, ID* block);

/* Removes the property `name` (UTF-8, compared byte for byte) from `block`'s properties and frees
 * it, with the users it counted of other data-blocks. Returns 1 after a deletion, 0 when nothing
 * was deleted. `context` is only tested: null shows an error box and returns 0. */
QUILL_API int32_t DeleteAttri(bContext* context, ID* block, const char* name);

/* Empties the group property `name` of `block` in place: its members are freed, it stays with no
 * members. A property of that name that is not a group is left unchanged (console line). */
QUILL_API void DeleteDict(ID* block, const char* name);

/* 1 when the group stored at `slot` (for a data-block: the address of its ID.properties field)
 * has a member named `name` exactly, else 0; a null slot or group prints a line and gives 0. */
QUILL_API int64_t 卩属性(const char* name, IDProperty** slot);

/* Prints the values of the double array "test" inside the group "f_oA" of `block`'s properties;
 * anything else under those names prints "not found" and is not read. */
QUILL_API void PT数组属性记录(ID* block);

/* The image of `context`'s main database whose ID name is "IM" followed by `name` (UTF-8, exact
 * comparison), or null (also for a null name, context or main database). */
QUILL_API Image* ima巜s(const char* name, bContext* context);

/* Stores `text` as the library's name text: at most 527 bytes are kept (a longer text is cut).
 * Returns the number of bytes stored; 0 and nothing changed for a null text. */
QUILL_API int32_t SetNameS(const char* text);

/* Copies the name text and its terminator into `buffer`, which must hold 528 bytes (or the text
 * last stored plus one). Returns the text's last byte as 0..255, or 0 for an empty text (or a
 * null buffer, when nothing is written). */
QUILL_API int32_t GetNameS(char* buffer);

/* Publishes a new array 0, 1, ..., n-1 of 32-bit ints: its address and count, and this process's
 * id, go into the shared test data. On Windows that record is shared by every process that has
 * quill64.dll loaded; on Linux it is process-local. A negative n, or an exhausted heap, publishes
 * nothing (console line). Published arrays are never freed while the library is loaded. */
QUILL_API void TestSetiS(int32_t n);

/* Returns the shared count (-1 before anything was published). Prints the published values only
 * in the process that published them, and only while no other process has published since. */
QUILL_API int32_t iGetData(void);

/* Returns the shared address (null before anything was published): an address in the heap of
 * the publishing process, valid there only. Prints at most n values, under the same rule as
 * iGetData and never more than were published. */
QUILL_API int32_t* pTestGetiS(int32_t n);

#ifdef __cplusplus
}
#endif

#endif /* QUILL64_H */
