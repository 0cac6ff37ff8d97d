// Temporary: the chain's entry points before their units land.
#include "obj/import.h"

namespace quill::obj {
// Each entry point here ignores its arguments: those that return a number return 0, and the others
// return without touching the meshes, tables or buffers passed in.
int scan_file(const char*, bool, std::int32_t*) { return 0; }
int read_file(const char*) { return 0; }
void convert(bool, bool, float, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, char*,
             std::int32_t*) {}
int fill_mesh_once(host::Mesh*, bool, int) { return 0; }
void fill_mesh_again(host::Mesh*, bool, bool, bool, bool) {}
void set_uv(host::Mesh*, const UvTable*) {}
void set_import_uv(host::Mesh*, bool, int) {}
void get_uv(host::Mesh*, bool) {}
int mesh_vertex_count(const host::Object*) { return 0; }
int mesh_polygon_count(const host::Object*) { return 0; }
int mesh_fan_triangle_count(const host::Object*) { return 0; }
// The four count outputs stay unwritten, so they hold whatever the caller put there.
void merged_copy_counts(const host::Object*, int, std::int32_t*, std::int32_t*, std::int32_t*,
                        std::int32_t*) {}
}  // namespace quill::obj
