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
 * else 1) and returns 1; returns 0 and leaves `*objects` untouched when the file cannot be opened.
 * A null `path` cannot be opened; `objects` may be null (the count is then not written). A path
 * without the suffix ".obj" or ".OBJ" shows a box and is read all the same.
 * First step of every import: resets the tables of the previous one. */
QUILL_API int32_t iΔobj点数(const char* path, bool split, int32_t* objects);

/* Mesh counts. `object` must be a mesh object (its `data` a Mesh) or null, which counts 0. */

/* Vertex count (`totvert`) of the mesh object `object`. Reads only. */
QUILL_API int32_t iVertNum凸(Object* object);

/* Polygon count (`totpoly`) of the mesh object `object`. Reads only. */
QUILL_API int32_t iPolyNum凸(Object* object);

/* Number of triangles of a fan triangulation of `object`'s mesh: the sum over its polygons of
 * their corner count less 2. Reads only. */
QUILL_API int32_t i三角面数(Object* object);

/* Writes (`copies` - 1) times the vertex, edge, loop and polygon counts of `object`'s mesh into
 * the four caller-owned outputs (one int each; a null output is skipped): what `copies` - 1
 * further copies add to a merged mesh. A null `object` writes nothing. */
QUILL_API void Δ合并物体增加点数(Object* object, int32_t copies, int32_t* verts, int32_t* edges,
                                 int32_t* loops, int32_t* polys);

/* ---- Import: reading ------------------------------------------------------------------------ */

/* Reads the geometry of `path` into the import's tables. Call after iΔobj点数 on the same file and
 * before Δ转换. Returns the byte count of its timing line (nonzero) when the file was read, 0 when
 * it cannot be opened (a null `path` included). */
QUILL_API int32_t Δ打开obj(const char* path);

/* ---- Import: conversion --------------------------------------------------------------------- */

/* Converts what Δ打开obj read into meshes: Y-as-Z quarter turn when `y_as_z`, scale by `size`,
 * index resolution, edges, per-corner texture coordinates. Merged (`split` false): each count
 * output receives one int, `names` one 64-byte name, `uv_flags` one int. Split: each output is a
 * caller-owned array with one entry per object iΔobj点数 reported, `names` one 64-byte slot each.
 * Any output may be null (it is then not written). Faces naming a missing vertex, or with fewer
 * than 3 corners, are dropped and counted on the console. Names are zero-terminated, at most 63
 * bytes. A texture flag of 1 asks for a layer. The results stay in the library until the fills
 * below release them. */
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

/* Writes texture coordinates into `mesh`'s `mloopuv` (u, v and the flag word per loop): from
 * `table` when given, else from the library's current table (as GetUV or the import left it).
 * Writes nothing when that table is empty, or `mesh` is null, has no polygons or no `mloopuv`. */
QUILL_API void SetUV(Mesh* mesh, const QuillUvTable* table);

/* Writes the imported texture coordinates into `mesh`'s `mloopuv`: of object `index` when `split`,
 * else of the merged mesh (and then releases them). Call after 重属性1网凸 on the same mesh, only
 * for a mesh with a texture layer (texture flag 1). */
QUILL_API void Set1UV凸(Mesh* mesh, bool split, int32_t index);

/* Reads `mesh`'s loop texture coordinates into the library's current table, per polygon, or per
 * fan triangle when `triangles` (corners 0, c-1, c). A null mesh or one without a texture layer
 * leaves the table empty. SetUV(mesh, NULL) writes it back exactly. */
QUILL_API void GetUV(Mesh* mesh, bool triangles);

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

#ifdef __cplusplus
}
#endif

#endif /* QUILL64_H */
