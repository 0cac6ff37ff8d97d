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

/* ---- Context cache ---------------------------------------------------------------------------
 * The library caches, from a bContext, the main database, scene, window, the view layer the window
 * shows, the main region of the first 3D viewport with its view data, and the context itself.
 * Later exports (hierarchy, projections, view conversions) read this cache, so run one of these
 * first. Cached addresses are compared, never validated. */

/* Refreshes main, scene, window and view layer from `context` and searches the region again;
 * leaves the cached context as it was. */
QUILL_API void SetMain(bContext* context);

/* Region search. With `force` clear and a region already cached, returns true at once without
 * reading `context`. Otherwise caches the window of `context` (when forced) and the first window
 * region of the first 3D viewport that has one; a failed search keeps the earlier region.
 * Returns whether a region is cached. */
QUILL_API bool b凷rv3d(bContext* context, bool force);

/* Main check: 0 when `context`'s main database is the cached one (nothing changes), else refreshes
 * the whole cache and returns 1. */
QUILL_API int32_t iDiffMain(bContext* context);

/* Scene check: 0 when `context`'s scene is the cached one, -1 when no scene was cached yet, 1 when
 * it refreshed the cache for another scene. */
QUILL_API int32_t iDiffScene(bContext* context);

/* Copies the library's per-vertex weight table into the deform weights of `object`'s mesh.
 * The table is never filled, so this returns 0 and touches nothing. */
QUILL_API int32_t VM_oDg(Object* object);

/* ---- Import: scan and mesh counts ---------------------------------------------------------- */

/* ---- Import: reading ------------------------------------------------------------------------ */

/* ---- Import: conversion --------------------------------------------------------------------- */

/* ---- Import: mesh writing, texture coordinates --------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* QUILL64_H */
