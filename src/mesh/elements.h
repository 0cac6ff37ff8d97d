// The element values that pass between the library's mesh tables and the host's mesh arrays: a
// position and a texture coordinate (with and without its third word). The import builds tables
// of them and the mesh writing turns them into the host's records; the mesh queries read them
// back.
#pragma once

#include <cstdint>

namespace quill::mesh {

// A position (x, y, z), as a vertex record holds it.
struct Vec3 {
  float x;
  float y;
  float z;
};

// A texture coordinate: u, v and the 32 bits of a third value, which a table read from a host
// mesh carries as the loop's texture flag word.
struct TexCoord {
  float u;
  float v;
  std::uint32_t third;
};

// A texture coordinate as a file gives it: u and v. A file's third number is not kept (the third
// word of a coordinate reaches the host as the loop's texture flag word, and an imported
// coordinate is neither selected nor pinned), so the import's table of them costs 8 bytes each.
struct UvPair {
  float u;
  float v;
};

}  // namespace quill::mesh
