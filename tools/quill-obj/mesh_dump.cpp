// The text dump of imported host meshes.
#include "mesh_dump.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quill::tool {

std::string quoted(const std::string& name) {
  std::string text = "\"";
  for (const char c : name) {
    // Plain char may be signed, so a UTF-8 byte such as 0xC3 could be negative and pass the
    // control-byte test below; the unsigned copy keeps it at 195.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\r': text += "\\r"; break;
      case '\n': text += "\\n"; break;
      case '\t': text += "\\t"; break;
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      default:
        // Bytes from 0x80 up fail this test and are copied as they are. Byte 0x1B gives \x1b: the
        // high nibble 1 and the low nibble 11 each index the digit table.
        if (byte < 0x20 || byte == 0x7F) {
          static constexpr char digits[] = "0123456789abcdef";
          text += "\\x";
          text += digits[byte >> 4];
          text += digits[byte & 0xF];
        } else {
          text += c;
        }
    }
  }
  return text + "\"";
}

std::string float_text(float value) {
  // NaN is handled before to_chars, whose NaN spelling can differ between standard libraries. Only
  // the sign is kept, so NaNs with different payloads give the same text.
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  char digits[32];
  // Without a precision, to_chars writes the shortest text that round-trips, independent of
  // locale: 0.1f gives 0.1. A float needs far fewer than 32 characters, and since no terminator is
  // written, the string is built up to result.ptr.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

namespace {

void write_mesh(std::FILE* out, std::size_t index, const DrivenMesh& m) {
  const host::Mesh& mesh = *m.mesh;
  std::fprintf(out, "mesh %zu name %s texture_layer %d\n", index, quoted(m.name).c_str(),
               m.counts.uv ? 1 : 0);
  std::fprintf(out, "  reported verts %d edges %d loops %d polys %d\n", m.counts.verts,
               m.counts.edges, m.counts.loops, m.counts.polys);
  std::fprintf(out, "  written totvert %d totedge %d totloop %d totpoly %d totface %d\n",
               mesh.totvert, mesh.totedge, mesh.totloop, mesh.totpoly, mesh.totface);
  // The arrays hold the reported counts; a mesh whose written counts exceed them is dumped only
  // as far as the arrays go, and the difference above shows the fault.
  const auto verts = static_cast<std::size_t>(m.counts.verts);
  // The counts must not be negative: the cast would turn -1 into a huge loop bound.
  const auto edges = static_cast<std::size_t>(m.counts.edges);
  const auto polys = static_cast<std::size_t>(m.counts.polys);
  const auto loops = static_cast<std::size_t>(m.counts.loops);
  for (std::size_t k = 0; k < verts; ++k) {
    const float* co = mesh.mvert[k].co;
    std::fprintf(out, "  v %zu: %s %s %s\n", k, float_text(co[0]).c_str(), float_text(co[1]).c_str(),
                 float_text(co[2]).c_str());
  }
  for (std::size_t k = 0; k < edges; ++k) {
    std::fprintf(out, "  e %zu: %u %u\n", k, static_cast<unsigned>(mesh.medge[k].v1),
                 static_cast<unsigned>(mesh.medge[k].v2));
  }
  for (std::size_t k = 0; k < polys; ++k) {
    const host::MPoly& poly = mesh.mpoly[k];
    // A polygon is printed as a range into the loop rows below: loopstart 4 with totloop 3 means
    // rows l 4 to l 6.
    std::fprintf(out, "  p %zu: loopstart %d totloop %d\n", k, static_cast<int>(poly.loopstart),
                 static_cast<int>(poly.totloop));
  }
  for (std::size_t k = 0; k < loops; ++k) {
    const host::MLoop& loop = mesh.mloop[k];
    std::fprintf(out, "  l %zu: v %u e %u", k, static_cast<unsigned>(loop.v),
                 static_cast<unsigned>(loop.e));
    // The mesh line prints the flag alone, so a flagged mesh with a null array shows texture_layer
    // 1 but no uv on its loops.
    if (m.counts.uv && mesh.mloopuv != nullptr) {
      const host::MLoopUV& uv = mesh.mloopuv[k];
      std::fprintf(out, " uv %s %s flag %d", float_text(uv.uv[0]).c_str(),
                   float_text(uv.uv[1]).c_str(), static_cast<int>(uv.flag));
    }
    std::fprintf(out, "\n");
  }
}

}  // namespace

// The file name is printed as given, so the caller must already have removed the folder.
void write_dump(std::FILE* out, const DumpHeader& header, const std::vector<DrivenMesh>& meshes) {
  std::fprintf(out, "quill-obj dump of %s\n", quoted(header.file_name).c_str());
  std::fprintf(out, "options split %d y_as_z %d size %s\n", header.split ? 1 : 0,
               header.y_as_z ? 1 : 0, float_text(header.size).c_str());
  std::fprintf(out, "objects reported %d, meshes %zu\n", header.objects_reported, meshes.size());
  // Meshes are numbered by their place in the vector, so a changed order changes the dump.
  for (std::size_t i = 0; i < meshes.size(); ++i) write_mesh(out, i, meshes[i]);
}

}  // namespace quill::tool
