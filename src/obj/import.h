// The OBJ import chain as the export table calls it: the count scan, the reading pass, the
// conversion, the mesh fill and the texture-coordinate access. Each operation keeps the export's
// contract (results, console output, which process-wide tables it leaves and releases); the
// tables themselves live in obj/import_state.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/layout.h"

namespace quill::obj {

class UvTable;

// iΔobj点数: counts the file and resets the previous import. Returns 1, or 0 when the file cannot
// be opened (then `r_objects` is untouched).
int scan_file(const char* path, bool split, std::int32_t* r_objects);

// Δ打开obj: reads the geometry the scan counted. Returns the timing line's byte count, or 0 when
// the file cannot be opened.
int read_file(const char* path);

// Δ转换: converts the tables the read left and reports counts, names (64-byte slots) and texture
// flags, one entry per mesh.
void convert(bool split, bool y_as_z, float size, std::int32_t* r_verts, std::int32_t* r_edges,
             std::int32_t* r_loops, std::int32_t* r_polys, char* r_names,
             std::int32_t* r_uv_flags);

// 重属性1网凸: fills one mesh from the split results of object `index` or from the merged results,
// releases them and closes the timing chain; returns the timing line's byte count.
int fill_mesh_once(host::Mesh* mesh, bool split, int index);

// 重属性网: fills a mesh from the merged results without releasing them.
void fill_mesh_again(host::Mesh* mesh, bool rebuild_edges, bool write_uv, bool materials,
                     bool smooth);

// SetUV / Set1UV凸 / GetUV.
void set_uv(host::Mesh* mesh, const UvTable* table);
void set_import_uv(host::Mesh* mesh, bool split, int index);
void get_uv(host::Mesh* mesh, bool triangles);

}  // namespace quill::obj
