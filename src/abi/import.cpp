// The export table of the OBJ import: the counting scan and the counts of existing meshes, the
// reading pass, the conversion, the mesh fill and the texture-coordinate exchange. Each export is
// a thin shim over the import chain (obj/import.h) or the mesh counts (mesh/mesh_counts.h).
#include "abi/export.h"
#include "mesh/mesh_counts.h"
#include "obj/import.h"

using quill::guarded;
using quill::abi::host_record;
namespace host = quill::host;
namespace obj = quill::obj;

// ---- Import: scan and mesh counts ---------------------------------------------------------------

extern "C" QUILL_API int32_t iΔobj点数(const char* path, bool split, int32_t* objects) {
  // `split` is given anew to the scan, the conversion and the single-mesh fill; no shim here
  // compares the values. The caller has to keep them consistent across one import.
  return guarded(u8"iΔobj点数", 0, [&] { return obj::scan_file(path, split, objects); });
}

extern "C" QUILL_API int32_t iVertNum凸(Object* object) {
  // The lambda captures by reference, and the cast happens inside it, so the whole operation runs
  // under the guard. Zero covers both an empty count and a caught exception.
  return guarded(u8"iVertNum凸", 0, [&] {
    return quill::mesh::vertex_count(host_record<host::Object>(object));
  });
}

extern "C" QUILL_API int32_t iPolyNum凸(Object* object) {
  return guarded(u8"iPolyNum凸", 0, [&] {
    return quill::mesh::polygon_count(host_record<host::Object>(object));
  });
}

extern "C" QUILL_API int32_t i三角面数(Object* object) {
  return guarded(u8"i三角面数", 0, [&] {
    return quill::mesh::fan_triangle_count(host_record<host::Object>(object));
  });
}

extern "C" QUILL_API void Δ合并物体增加点数(Object* object, int32_t copies, int32_t* verts,
                                            int32_t* edges, int32_t* loops, int32_t* polys) {
  // `copies` is passed on without a range check, and the four outputs follow in the order verts,
  // edges, loops, polys. All four share one type, so a mix-up would go unnoticed by the compiler.
  guarded(u8"Δ合并物体增加点数", [&] {
    quill::mesh::merged_copy_counts(host_record<host::Object>(object), copies, verts, edges, loops,
                                   polys);
  });
}

// ---- Import: reading ----------------------------------------------------------------------------

extern "C" QUILL_API int32_t Δ打开obj(const char* path) {
  // A path is needed only here and in the scan; the later steps take none and work from what the
  // import side has kept.
  return guarded(u8"Δ打开obj", 0, [&] { return obj::read_file(path); });
}

// ---- Import: conversion -------------------------------------------------------------------------

extern "C" QUILL_API void Δ转换(bool split, bool y_as_z, float size, int32_t* verts,
                                 int32_t* edges, int32_t* loops, int32_t* polys, char* names,
                                 int32_t* uv_flags) {
  // The arrays and the `names` buffer belong to the caller, and no capacity is passed along. They
  // must be allocated large enough beforehand, which is what makes the counting scan useful as an
  // earlier step.
  guarded(u8"Δ转换", [&] {
    obj::convert(split, y_as_z, size, verts, edges, loops, polys, names, uv_flags);
  });
}

// ---- Import: mesh writing, texture coordinates --------------------------------------------------

extern "C" QUILL_API int32_t 重属性1网凸(void* first, Mesh* mesh, bool split, int32_t index) {
  (void)first;
  // The value returned is the fill's own, or 0 after an exception. `index` is handed over without
  // a bounds check in the shim.
  return guarded(u8"重属性1网凸", 0, [&] {
    return obj::fill_mesh_once(host_record<host::Mesh>(mesh), split, index);
  });
}

extern "C" QUILL_API void 重属性网(Mesh* mesh, bool rebuild_edges, bool write_uv, bool materials,
                                   bool smooth) {
  // Takes no index or split flag, unlike the single-mesh fill, so which imported data it uses is
  // not chosen by this call.
  guarded(u8"重属性网", [&] {
    obj::fill_mesh_again(host_record<host::Mesh>(mesh), rebuild_edges, write_uv, materials,
                                smooth);
  });
}

extern "C" QUILL_API void SetUV(Mesh* mesh, const QuillUvTable* table) {
  // Const is kept through the cast, so set_uv sees the table as read-only. The table stays the
  // caller's and is not copied here.
  guarded(u8"SetUV", [&] {
    obj::set_uv(host_record<host::Mesh>(mesh),
                       reinterpret_cast<const obj::UvTable*>(table));
  });
}

extern "C" QUILL_API void Set1UV凸(Mesh* mesh, bool split, int32_t index) {
  guarded(u8"Set1UV凸",
          [&] { obj::set_import_uv(host_record<host::Mesh>(mesh), split, index); });
}

extern "C" QUILL_API void GetUV(Mesh* mesh, bool triangles) {
  // Only the mesh and a flag go in and nothing comes back, so a caller has to look for the outcome
  // elsewhere than in this call.
  guarded(u8"GetUV", [&] { obj::get_uv(host_record<host::Mesh>(mesh), triangles); });
}
