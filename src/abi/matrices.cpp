// The export table of the matrix utilities and dumps: thin shims over view/object_matrix.h,
// armature/bone_roll.h (the channel dump) and mesh/mesh_dumps.h (the mesh dumps).
#include "abi/export.h"
#include "armature/bone_roll.h"
#include "mesh/mesh_dumps.h"
#include "view/object_matrix.h"

using quill::guarded;
using quill::abi::host_record;
namespace host = quill::host;
namespace view = quill::view;

// ---- Matrices and dumps -------------------------------------------------------------------------

extern "C" QUILL_API void Δ逆矩阵(Object* object) {
  // There is no destination argument, so the caller gets any result only through the object record
  // itself.
  guarded(u8"Δ逆矩阵", [&] { view::invert_object_matrix(host_record<host::Object>(object)); });
}

extern "C" QUILL_API int32_t ΔΔ反转f44一为f44二(const float* source, float* destination) {
  // The source is const and the destination separate. Neither length is passed, so both must point
  // at complete matrices.
  return guarded(u8"ΔΔ反转f44一为f44二", 0,
                 [&] { return view::invert_matrix_into(source, destination); });
}

extern "C" QUILL_API void o_f16(Object** slot, float* destination) {
  // The caller passes the address of its object pointer. The inner const in the cast lets the
  // operation read that pointer but not replace it.
  guarded(u8"o_f16", [&] {
    view::copy_object_matrix(reinterpret_cast<host::Object* const*>(slot), destination);
  });
}

extern "C" QUILL_API void PT物f44(Object* object) {
  guarded(u8"PT物f44", [&] { view::print_object_matrices(host_record<host::Object>(object)); });
}

extern "C" QUILL_API void ΔPT物体(Object* object) {
  guarded(u8"ΔPT物体", [&] { view::print_object_placement(host_record<host::Object>(object)); });
}

extern "C" QUILL_API void ΔPTbpc(bPoseChannel* channel) {
  // print_channel returns at once for a null channel, so that call prints nothing. Otherwise it
  // writes three lines: the first row of pose_mat, pose_head and pose_tail.
  guarded(u8"ΔPTbpc",
          [&] { quill::armature::print_channel(host_record<host::bPoseChannel>(channel)); });
}

extern "C" QUILL_API void PT多边形(Object* object) {
  guarded(u8"PT多边形",
          [&] { quill::mesh::print_mesh_summary(host_record<host::Object>(object)); });
}

extern "C" QUILL_API void PT另物名(Object* object) {
  guarded(u8"PT另物名",
          [&] { quill::mesh::print_and_select_vertices(host_record<host::Object>(object)); });
}

extern "C" QUILL_API void ΔΔ物体三(void* unused, double number) {
  (void)unused;
  // `number` is the second argument, and the ignored pointer before it keeps it there. Removing
  // the pointer would change the signature that callers bind to.
  guarded(u8"ΔΔ物体三", [&] { view::print_number(number); });
}
