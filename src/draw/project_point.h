// The projection of one position into region pixels and the exact tests by which the
// projections tell empty entries, shared by every kind of set. Included only by the draw layer's
// own sources, which are compiled without floating-point contraction (each pixel is the float32
// result of the operations in their written order).
#pragma once

#include <cmath>

#include "base/boundary.h"
#include "draw/projection.h"

namespace quill::draw {

struct Pixel {
  float x;
  float y;
  bool visible;
};

// One position to region pixels, in float32 and in this order: X, Y and W as sums from the first
// column on, then X / W * hx + hx (divide first).
inline Pixel project(const View& view, const float4& p) {
  const float x = p.v[0];
  const float y = p.v[1];
  const float z = p.v[2];
  const auto& m = view.m;
  const float cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
  const float cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
  const float w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
  const float px = cx / w * view.hx + view.hx;
  const float py = cy / w * view.hy + view.hy;
  return {px, py, view.usable && w > 0.0F && std::isfinite(px) && std::isfinite(py)};
}

inline bool xy_zero(const float4& p) { return p.v[0] == 0.0F && p.v[1] == 0.0F; }

inline bool same_position(const float4& a, const float4& b) {
  return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2];
}

inline bool near_zero(const float4& p) {
  return p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2] < 1e-7F;
}

}  // namespace quill::draw
