// The export table of the mesh queries: coordinate arrays, centres, the key-block dump and the
// face collection. Each export is a thin shim over mesh/coordinate_arrays.h or
// mesh/face_collection.h.
#include "abi/export.h"
#include "mesh/coordinate_arrays.h"
#include "mesh/face_collection.h"

using quill::guarded;
using quill::abi::host_record;
namespace host = quill::host;
namespace mesh = quill::mesh;

// ---- Mesh queries: arrays -----------------------------------------------------------------------

extern "C" QUILL_API void Lf3_oCo(const float* source, Object* object) {
  // No length comes from the caller: the count is read from the mesh. `source` must therefore
  // cover every vertex of that mesh, because this call cannot detect a shorter array.
  guarded(u8"Lf3_oCo", [&] {
    // The cast is done once because the record is needed twice, for the count and for the copy.
    host::Object* record = host_record<host::Object>(object);
    mesh::copy_into_mesh(source, mesh::mesh_vertex_count(record), record);
  });
}

extern "C" QUILL_API void Lf3_oCoSafe(const float* source, int32_t count, Object* object) {
  // The caller's count replaces the mesh's own here and is passed on unchanged. It should describe
  // the real length of `source`.
  guarded(u8"Lf3_oCoSafe",
          [&] { mesh::copy_into_mesh(source, count, host_record<host::Object>(object)); });
}

extern "C" QUILL_API void mv_Lf3(Object* object, bool world, float* destination) {
  // `world` comes before the destination, whereas mp_Lf3 has them the other way round. The
  // destination's size is not passed, so the caller must size it from the mesh beforehand.
  guarded(u8"mv_Lf3",
          [&] { mesh::copy_out_of_mesh(host_record<host::Object>(object), world, destination); });
}

extern "C" QUILL_API void mp_Lf3(Object* object, float* destination, bool world,
                                 bool rebuild_loops) {
  (void)rebuild_loops;
  // `rebuild_loops` has no effect on the result; both of its values lead to the same call.
  guarded(u8"mp_Lf3",
          [&] { mesh::polygon_centres(host_record<host::Object>(object), destination, world); });
}

extern "C" QUILL_API void mp_Ψ2f(Object* object, bool triangles, float** destinations) {
  // `destinations` is an array of float pointers, not one flat array. Each entry used must point
  // at storage the caller owns.
  guarded(u8"mp_Ψ2f", [&] {
    mesh::centres_through_pointers(host_record<host::Object>(object), triangles, destinations);
  });
}

extern "C" QUILL_API void PTSKco(Object* object, int32_t key_index) {
  // `key_index` goes through signed and unchecked, so a negative or too large value reaches the
  // printer as it is.
  guarded(u8"PTSKco",
          [&] { mesh::print_key_block(host_record<host::Object>(object), key_index); });
}

// ---- Mesh queries: faces ------------------------------------------------------------------------

extern "C" QUILL_API void ΔΔΔ收集面丅丄(Object* object, bool triangles, bool world, int32_t unused,
                                         float* centres, float* normals) {
  (void)unused;
  // Two separate output arrays are filled in one pass over the arguments given, centres first and
  // normals second. Both are plain float pointers, so a swap would compile.
  guarded(u8"ΔΔΔ收集面丅丄", [&] {
    mesh::collect_faces_into(host_record<host::Object>(object), triangles, world, centres,
                             normals);
  });
}
