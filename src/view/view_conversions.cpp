// The view conversions: mouse position, the view ray's direction and origin, the location under
// the mouse at a depth, and the projection of a world point into region pixels.
#include "view/view_conversions.h"

#include <cmath>

#include "host/context_cache.h"
#include "math/matrix.h"
#include "view/view_state.h"

namespace quill::view {
namespace {

using math::Mat4;

// The region and view a conversion reads; both set, the region of positive size, or both null.
struct RegionView {
  const host::ARegion* region = nullptr;
  const host::RegionView3D* view = nullptr;
  bool usable() const {
    return region != nullptr && view != nullptr && region->winx > 0 && region->winy > 0;
  }
};

// Region pixels and the normalised position in [-1, 1] of the region.
struct Mouse {
  std::int32_t x = 0;
  std::int32_t y = 0;
  float nx = 0.0F;
  float ny = 0.0F;
};

bool region_in_screen(const host::ARegion* wanted, const host::bScreen* screen) {
  if (screen == nullptr) return false;
  for (auto* area = static_cast<const host::ScrArea*>(screen->areabase.first); area != nullptr;
       area = area->next) {
    for (auto* region = static_cast<const host::ARegion*>(area->regionbase.first);
         region != nullptr; region = region->next) {
      if (region == wanted) return true;
    }
  }
  return false;
}

// The cached region and view, while the region is one of the context's screen.
RegionView cached_view(const host::bContext* context) {
  RegionView rv{host::regionG, host::rv3dG};
  if (context == nullptr || !region_in_screen(rv.region, context->wm_screen)) return {};
  return rv.usable() ? rv : RegionView{};
}

// The context's own region, when it is the window region of a 3D viewport with view data.
RegionView context_view(const host::bContext* context) {
  if (context == nullptr) return {};
  const host::ScrArea* area = context->wm_area;
  const host::ARegion* region = context->wm_region;
  if (area == nullptr || area->spacetype != host::SPACE_VIEW3D || region == nullptr) return {};
  if (region->regiontype != host::RGN_TYPE_WINDOW || region->regiondata == nullptr) return {};
  RegionView rv{region, static_cast<const host::RegionView3D*>(region->regiondata)};
  return rv.usable() ? rv : RegionView{};
}

Mouse normalised(const host::ARegion& region, std::int32_t x, std::int32_t y) {
  Mouse mouse{x, y, 0.0F, 0.0F};
  mouse.nx = static_cast<float>(2.0 * x / region.winx - 1.0);
  mouse.ny = static_cast<float>(2.0 * y / region.winy - 1.0);
  return mouse;
}

// The mouse of the context's window, in pixels of `region`; false without a window or event.
bool window_mouse(const host::bContext& context, const host::ARegion& region, Mouse& r_mouse) {
  host::wmWindow* window = context.wm_window;
  if (window == nullptr || window->eventstate == nullptr) return false;
  viewWindowG = window;
  const host::wmEvent& event = *window->eventstate;
  r_mouse = normalised(region, event.x - region.winrct.xmin, event.y - region.winrct.ymin);
  return true;
}

void inverse_of(const float (*matrix)[4], Mat4 r_inverse) {
  math::copy4(matrix, r_inverse);
  math::invert_in_place(r_inverse);  // a singular matrix is used as it is
}

void set3(float out[3], float x, float y, float z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// The unit direction of the ray through the mouse, or (0, 0, 0).
void view_direction(const RegionView& rv, const Mouse& mouse, float r_direction[3]) {
  Mat4 view_inverse;
  inverse_of(rv.view->viewmat, view_inverse);
  if (rv.view->is_persp == 0) {
    set3(r_direction, -view_inverse[2][0], -view_inverse[2][1], -view_inverse[2][2]);
    math::normalize(r_direction);
    return;
  }
  Mat4 p;
  inverse_of(rv.view->persmat, p);
  const float nx = mouse.nx;
  const float ny = mouse.ny;
  const float w = nx * p[0][3] + ny * p[1][3] - 0.5F * p[2][3] + p[3][3];
  if (w == 0.0F) {  // a degenerate projection: no ray
    set3(r_direction, 0.0F, 0.0F, 0.0F);
    return;
  }
  for (int r = 0; r < 3; ++r) {
    const float q = (nx * p[0][r] + ny * p[1][r] - 0.5F * p[2][r] + p[3][r]) / w;
    r_direction[r] = q - view_inverse[3][r];
  }
  math::normalize(r_direction);
}

// Moves an orthographic origin towards the viewer by `clamp`, at most to the clipping plane.
void clamp_origin(const Mat4 projection_inverse, float clamp, float origin[3]) {
  float o[3] = {projection_inverse[2][0], projection_inverse[2][1], projection_inverse[2][2]};
  if (clamp < 0.0F) {
    set3(o, -o[0], -o[1], -o[2]);
    clamp = -clamp;
  }
  const float length = std::sqrt(math::squared_length(o));
  if (clamp < length) {
    for (float& component : o) component *= clamp / length;
  }
  for (int r = 0; r < 3; ++r) origin[r] -= o[r];
}

void view_origin(const RegionView& rv, const Mouse& mouse, float clamp, float r_origin[3]) {
  if (rv.view->is_persp != 0) {
    Mat4 view_inverse;
    inverse_of(rv.view->viewmat, view_inverse);
    math::copy3(view_inverse[3], r_origin);
    return;
  }
  Mat4 p;
  inverse_of(rv.view->persmat, p);
  for (int r = 0; r < 3; ++r) r_origin[r] = mouse.nx * p[0][r] + mouse.ny * p[1][r] + p[3][r];
  if (clamp != 0.0F && rv.view->persp != 2) clamp_origin(p, clamp, r_origin);
}

constexpr float parallel_limit = 1.1920929e-7F;  // 2^-23

void location_at_depth(const RegionView& rv, const Mouse& mouse, const float depth[3],
                       float r_location[3]) {
  float v[3];
  float origin[3];
  view_direction(rv, mouse, v);
  view_origin(rv, mouse, 0.0F, origin);
  float end[3];
  float u[3];
  for (int r = 0; r < 3; ++r) end[r] = origin[r] + v[r];
  math::sub(end, origin, u);
  float lambda = 0.0F;
  if (rv.view->is_persp != 0) {
    Mat4 view_inverse;
    inverse_of(rv.view->viewmat, view_inverse);
    const float d = math::dot(view_inverse[2], u);
    if (std::fabs(d) <= parallel_limit) {  // the ray runs parallel to the plane through depth
      math::copy3(depth, r_location);
      return;
    }
    float to_depth[3];
    math::sub(origin, depth, to_depth);
    lambda = -math::dot(view_inverse[2], to_depth) / d;
  } else {
    const float uu = math::dot(u, u);
    if (uu < math::zero_squared_length) {  // a degenerate view has no ray
      math::copy3(depth, r_location);
      return;
    }
    float from_origin[3];
    math::sub(depth, origin, from_origin);
    lambda = math::dot(from_origin, u) / uu;
  }
  for (int r = 0; r < 3; ++r) r_location[r] = origin[r] + lambda * u[r];
}

}  // namespace

void region_2d_to_location_3d(host::bContext* context, const float depth[3], float* location,
                              float* view_up, std::int32_t* mouse) {
  const RegionView rv = cached_view(context);
  Mouse at;
  if (!rv.usable() || !window_mouse(*context, *rv.region, at)) return;
  if (mouse != nullptr) {
    mouse[0] = at.x;
    mouse[1] = at.y;
  }
  if (location != nullptr && depth != nullptr) location_at_depth(rv, at, depth, location);
  if (view_up != nullptr) {
    Mat4 view_inverse;
    inverse_of(rv.view->viewmat, view_inverse);
    math::copy3(view_inverse[1], view_up);
  }
}

void region_2d_to_vector_3d(host::bContext* context, float* direction) {
  if (direction == nullptr) return;
  set3(direction, 0.0F, 0.0F, 0.0F);
  const RegionView rv = context_view(context);
  Mouse at;
  if (!rv.usable() || !window_mouse(*context, *rv.region, at)) return;
  view_direction(rv, at, direction);
}

void mouse_ray_origin(host::bContext* context, const std::int32_t* mouse, float* origin,
                      float* view_inverse, float clamp) {
  if (origin == nullptr) return;
  const RegionView rv = cached_view(context);
  if (!rv.usable()) return;
  Mouse at;
  if (mouse != nullptr) {
    at = normalised(*rv.region, mouse[0], mouse[1]);
  } else if (!window_mouse(*context, *rv.region, at)) {
    return;
  }
  view_origin(rv, at, clamp, origin);
  if (view_inverse != nullptr) {
    Mat4 inverse;
    inverse_of(rv.view->viewmat, inverse);
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) view_inverse[4 * c + r] = inverse[c][r];
    }
  }
}

void location_3d_to_region_2d(const host::ARegion* region, const host::RegionView3D* view,
                              const float point[3], float position[2]) {
  if (region == nullptr || view == nullptr || point == nullptr || position == nullptr) return;
  const auto& m = view->persmat;
  float clip[4];
  for (int r = 0; r < 4; ++r) {
    clip[r] = point[0] * m[0][r] + point[1] * m[1][r] + point[2] * m[2][r] + m[3][r];
  }
  const float w = clip[3];
  if (!(w > 0.0F)) return;  // on or behind the eye plane: no position
  const double hx = region->winx / 2.0;
  const double hy = region->winy / 2.0;
  position[0] = static_cast<float>(hx + hx * clip[0] / w);
  position[1] = static_cast<float>(hy + hy * clip[1] / w);
}

}  // namespace quill::view
