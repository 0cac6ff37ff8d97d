// The import driver's steps through the product library's exports, as the add-on calls them.
#include "quill64.h"
#include "support/import_driver.h"

namespace quill::testing {
namespace {

::Mesh* address_of(host::Mesh* mesh) { return reinterpret_cast<::Mesh*>(mesh); }

}  // namespace

// Each step is a lambda without captures, so the returned object can be copied and kept freely.
ImportSteps exported_steps() {
  ImportSteps steps;
  steps.scan = [](const char* path, bool split, std::int32_t* objects) {
    // The export takes split before the object count pointer, the reverse of the step's last two
    // parameters.
    return iΔobj点数(path, split, objects);
  };
  steps.read = [](const char* path) { return Δ打开obj(path); };
  steps.convert = [](bool split, bool y_as_z, float size, std::int32_t* verts,
                     std::int32_t* edges, std::int32_t* loops, std::int32_t* polys, char* names,
                     std::int32_t* uv_flags) {
    Δ转换(split, y_as_z, size, verts, edges, loops, polys, names, uv_flags);
  };
  steps.fill = [](host::Mesh* mesh, bool split, std::int32_t index) {
    // The mesh is passed by address under the export header's own Mesh type; nothing is copied, so
    // the export writes into the caller's mesh.
    重属性1网凸(nullptr, address_of(mesh), split, index);
  };
  steps.set_uv = [](host::Mesh* mesh, bool split, std::int32_t index) {
    Set1UV凸(address_of(mesh), split, index);
  };
  return steps;
}

}  // namespace quill::testing
