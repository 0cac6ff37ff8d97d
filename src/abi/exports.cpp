// The export table: every function the library exports, in one place, grouped by family as the
// public header groups them. Each export is a thin shim: it converts the C arguments to the
// internal types and runs the internal operation inside the guard, so no exception crosses the
// boundary. No behaviour lives here.
#define QUILL_BUILDING 1
#include "quill64.h"

#include "abi/guard.h"
#include "host/context_cache.h"
#include "host/layout.h"
#include "obj/import.h"

namespace {
// Reinterprets an opaque public pointer as the internal record type. Nothing is copied or checked
// and null stays null, so the address must really point at a host record of that type. A const
// pointer does not compile with a non-const Record, because the cast cannot drop const.
template <class Record, class Opaque>
Record* host_record(Opaque* address) {
  return reinterpret_cast<Record*>(address);
}
}  // namespace

namespace quill::abi {
// Prints one console line for an exception caught at the boundary. Either argument may be null: a
// missing name prints as nothing and a missing description as "(unknown)".
void report_escaped_exception(const char* utf8_export, const char* what) noexcept {
  // The function is noexcept, so an exception leaving it would end the host process. Conversion
  // and printing therefore run inside a catch-all that drops a second failure.
  try {
    // Export names contain characters outside ASCII, so the UTF-8 literal is converted before
    // printing. The result is tested for null below, since %s needs a real string.
    const char* name = utf8_to_ansi(utf8_export);
    console_print("★★★ %s: exception %s\n", name != nullptr ? name : "",
                  what != nullptr ? what : "(unknown)");
  } catch (...) {
  }
}
}  // namespace quill::abi

using quill::abi::guarded;
namespace host = quill::host;

// ---- Context cache ------------------------------------------------------------------------------

extern "C" QUILL_API void SetMain(bContext* context) {
  guarded(u8"SetMain", [&] { host::set_main(host_record<host::bContext>(context)); });
}

extern "C" QUILL_API bool b凷rv3d(bContext* context, bool force) {
  // The second argument of guarded is the result handed back when the operation throws. A caller
  // therefore cannot tell a caught exception from an ordinary false.
  return guarded(u8"b凷rv3d", false,
                 [&] { return host::region_search(host_record<host::bContext>(context), force); });
}

extern "C" QUILL_API int32_t iDiffMain(bContext* context) {
  // The fallback is the plain int 0, the same type as the export's result. As with the other
  // checks here, 0 may also stand for a caught exception.
  return guarded(u8"iDiffMain", 0,
                 [&] { return host::main_check(host_record<host::bContext>(context)); });
}

extern "C" QUILL_API int32_t iDiffScene(bContext* context) {
  return guarded(u8"iDiffScene", 0,
                 [&] { return host::scene_check(host_record<host::bContext>(context)); });
}

extern "C" QUILL_API int32_t VM_oDg(Object* object) {
  return guarded(u8"VM_oDg", 0,
                 [&] { return host::copy_vertex_weights(host_record<host::Object>(object)); });
}

// ---- Import: scan and mesh counts ---------------------------------------------------------------

extern "C" QUILL_API int32_t iΔobj点数(const char* path, bool split, int32_t* objects) {
  // Path and output pointer go through untouched, so any handling of a null or unreadable path
  // belongs to the scan. After an exception the caller gets 0, and `objects` may not have been
  // written.
  return guarded(u8"iΔobj点数", 0, [&] { return quill::obj::scan_file(path, split, objects); });
}

extern "C" QUILL_API int32_t iVertNum凸(Object* object) {
  // A zero count is ambiguous: it is also what a caught exception returns. Code that sizes buffers
  // from it should treat 0 as nothing to allocate.
  return guarded(u8"iVertNum凸", 0, [&] {
    return quill::obj::mesh_vertex_count(host_record<host::Object>(object));
  });
}

extern "C" QUILL_API int32_t iPolyNum凸(Object* object) {
  return guarded(u8"iPolyNum凸", 0, [&] {
    return quill::obj::mesh_polygon_count(host_record<host::Object>(object));
  });
}

extern "C" QUILL_API int32_t i三角面数(Object* object) {
  return guarded(u8"i三角面数", 0, [&] {
    return quill::obj::mesh_fan_triangle_count(host_record<host::Object>(object));
  });
}

extern "C" QUILL_API void Δ合并物体增加点数(Object* object, int32_t copies, int32_t* verts,
                                            int32_t* edges, int32_t* loops, int32_t* polys) {
  // There is no return value, so an exception is visible only on the console. The four outputs
  // then keep whatever they held or had received so far; presetting them lets a caller notice.
  guarded(u8"Δ合并物体增加点数", [&] {
    quill::obj::merged_copy_counts(host_record<host::Object>(object), copies, verts, edges, loops,
                                   polys);
  });
}

// ---- Import: reading ----------------------------------------------------------------------------

extern "C" QUILL_API int32_t Δ打开obj(const char* path) {
  // The result is only a number: no handle to the opened file goes back to the caller.
  return guarded(u8"Δ打开obj", 0, [&] { return quill::obj::read_file(path); });
}

// ---- Import: conversion -------------------------------------------------------------------------

extern "C" QUILL_API void Δ转换(bool split, bool y_as_z, float size, int32_t* verts,
                                 int32_t* edges, int32_t* loops, int32_t* polys, char* names,
                                 int32_t* uv_flags) {
  // No path or handle is passed, so the conversion depends on state the import side keeps between
  // calls, and a file has to be read first.
  guarded(u8"Δ转换", [&] {
    quill::obj::convert(split, y_as_z, size, verts, edges, loops, polys, names, uv_flags);
  });
}

// ---- Import: mesh writing, texture coordinates --------------------------------------------------

extern "C" QUILL_API int32_t 重属性1网凸(void* first, Mesh* mesh, bool split, int32_t index) {
  (void)first;
  // `first` is accepted only to hold its place in the argument list; the remaining three arguments
  // are what the fill uses. Dropping it would shift the others for existing callers.
  return guarded(u8"重属性1网凸", 0, [&] {
    return quill::obj::fill_mesh_once(host_record<host::Mesh>(mesh), split, index);
  });
}

extern "C" QUILL_API void 重属性网(Mesh* mesh, bool rebuild_edges, bool write_uv, bool materials,
                                   bool smooth) {
  // The four flags are adjacent bools, so a swapped pair would still compile. Keep their order
  // equal to that of fill_mesh_again.
  guarded(u8"重属性网", [&] {
    quill::obj::fill_mesh_again(host_record<host::Mesh>(mesh), rebuild_edges, write_uv, materials,
                                smooth);
  });
}

extern "C" QUILL_API void SetUV(Mesh* mesh, const QuillUvTable* table) {
  // The cast views the public table as the internal one without copying. The two structs must
  // agree field by field in order, size and alignment, so a change to one needs the same change to
  // the other.
  guarded(u8"SetUV", [&] {
    quill::obj::set_uv(host_record<host::Mesh>(mesh),
                       reinterpret_cast<const quill::obj::UvTable*>(table));
  });
}

extern "C" QUILL_API void Set1UV凸(Mesh* mesh, bool split, int32_t index) {
  guarded(u8"Set1UV凸",
          [&] { quill::obj::set_import_uv(host_record<host::Mesh>(mesh), split, index); });
}

extern "C" QUILL_API void GetUV(Mesh* mesh, bool triangles) {
  guarded(u8"GetUV", [&] { quill::obj::get_uv(host_record<host::Mesh>(mesh), triangles); });
}
