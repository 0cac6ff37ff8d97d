// Conversions between positions in a 3D viewport's main region (pixels from the region's lower
// left corner) and world space: the world point under the mouse at a depth, the view ray's
// direction and origin, and the region position of a world point. Perspective rays start at the
// eye, orthographic rays run along the view axis.
//
// Views and regions: region_2d_to_location_3d and mouse_ray_origin use the cached region and view
// of the context cache (host/context_cache.h), and only while that region belongs to the screen of
// the context passed in; region_2d_to_vector_3d uses the context's own region, when it is a window
// region of a 3D viewport with view data. The mouse comes from the last event of the context's
// window. Without a usable region (or one of size 0), view or window the conversions write
// nothing, except the direction, which is then (0, 0, 0). A singular view matrix is used
// uninverted.
#pragma once

#include <cstdint>

#include "host/layout.h"

namespace quill::view {

// region_2d_to_location_3d: location (3 floats), view up (3 floats, the view's y axis in world
// space) and mouse (2 ints) are each optional. Perspective: where the ray meets the plane through
// `depth` facing the viewer (`depth` itself when the ray runs parallel to it); orthographic: the
// ray's point nearest `depth`.
void region_2d_to_location_3d(host::bContext* context, const float depth[3], float* location,
                              float* view_up, std::int32_t* mouse);

// region_2d_to_vector_3d: the unit direction of the ray under the mouse, or (0, 0, 0).
void region_2d_to_vector_3d(host::bContext* context, float* direction);

// Δ鼠镜位: the origin of the ray under `mouse` (the caller's region pixels, or the window's mouse
// when null) and the 16 floats of the inverse view matrix. Nothing at all without `origin`.
// Orthographic origins lie at the middle depth of the view volume, moved towards the viewer by
// `clamp` (away when negative, at most to the clipping plane; not in a camera view).
void mouse_ray_origin(host::bContext* context, const std::int32_t* mouse, float* origin,
                      float* view_inverse, float clamp);

// location_3d_to_region_2d凸: the region pixel position of `point` through the view's persmat.
// A point on or behind the eye plane (w <= 0) has no position: `position` stays as it was.
void location_3d_to_region_2d(const host::ARegion* region, const host::RegionView3D* view,
                              const float point[3], float position[2]);

}  // namespace quill::view
