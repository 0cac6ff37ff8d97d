// Console dumps of a mesh object: counts and first elements, vertex flags.
#include "mesh/mesh_dumps.h"

#include "diag/diag.h"
#include "mesh/active_coords.h"

namespace quill::mesh {

// Prints parts of a mesh to the console, stopping early when the lookup returns null. The summary
// only reads, while the vertex dump also overwrites each flag it prints, so running it changes the
// mesh.
void print_mesh_summary(const host::Object* object) {
  const host::Mesh* mesh = mesh_of_mesh_object(object);
  if (mesh == nullptr) return;
  console_print("mesh->totvert＝%d  totselect=%d\n", mesh->totvert, mesh->totselect);
  if (mesh->totvert >= 1 && mesh->mvert != nullptr) {
    const float* co = mesh->mvert[0].co;
    console_print("Lmv->%f  %f  %f\n", static_cast<double>(co[0]), static_cast<double>(co[1]),
                  static_cast<double>(co[2]));
  }
  // Index 1 is read below, so a mesh with a single edge prints no Lme line.
  if (mesh->totedge >= 2 && mesh->medge != nullptr) {
    const host::MEdge& edge = mesh->medge[1];
    console_print("Lme->%d  %d\n", static_cast<int>(edge.v1), static_cast<int>(edge.v2));
  }
  if (mesh->totpoly >= 1 && mesh->mpoly != nullptr) {
    const host::MPoly& poly = mesh->mpoly[0];
    console_print("Lmp->%d  %d  %d\n", poly.loopstart, poly.totloop, poly.mat_nr);
  }
}

void print_and_select_vertices(host::Object* object) {
  host::Mesh* mesh = mesh_of_mesh_object(object);
  if (mesh == nullptr) return;
  // Without a vertex array the body never runs and only the dashes appear.
  for (std::int32_t i = 0; mesh->mvert != nullptr && i < mesh->totvert; ++i) {
    host::MVert& vert = mesh->mvert[i];
    // Saved before the overwrite; a second dump straight after prints 1 for each vertex.
    const int old_flag = vert.flag;
    vert.flag = 1;
    console_print("此点i旗%d %f\n", old_flag, static_cast<double>(vert.co[0]));
  }
  console_print("－－－－－－－－－－－－－－－\n");
}

}  // namespace quill::mesh
