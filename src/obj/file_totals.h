// Totals of a file's statements, counted by the scan in 64 bits: the host's mesh counts are
// 32-bit, and a file whose totals do not fit them is refused before any table is sized for it
// (summed in 32 bits, two objects of 2^31 texture lines once wrapped to a small total and the
// reading pass wrote past its table).
#pragma once

#include <cstdint>

namespace quill::obj {

struct FileTotals {
  std::int64_t vertices = 0;  // "v" lines
  std::int64_t textures = 0;  // "vt" lines
  std::int64_t faces = 0;     // "f" lines
  std::int64_t corners = 0;   // corners of all faces (the host's loops)
};

// The name of the first total the host's 32-bit counts cannot hold ("v", "vt", "f", or the
// corners), or nullptr when all fit.
inline const char* total_beyond_host(const FileTotals& totals) {
  constexpr std::int64_t host_limit = INT32_MAX;
  if (totals.vertices > host_limit) return "v";
  if (totals.textures > host_limit) return "vt";
  if (totals.faces > host_limit) return "f";
  if (totals.corners > host_limit) return "f (corners)";
  return nullptr;
}

}  // namespace quill::obj
