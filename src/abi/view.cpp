// The export table of the view conversions: thin shims over view/view_conversions.h.
#include "abi/export.h"
#include "view/view_conversions.h"

using quill::guarded;
using quill::abi::host_record;
namespace host = quill::host;
namespace view = quill::view;

// ---- View conversions ---------------------------------------------------------------------------

extern "C" QUILL_API void region_2d_to_location_3d(bContext* context, const float* depth,
                                                   float* location, float* view_up,
                                                   int32_t* mouse) {
  // `depth` is the only const pointer besides the context's role as input; location, view_up and
  // mouse are writable and must point at caller storage. `mouse` differs here from Δ鼠镜位, where it
  // is read-only.
  guarded(u8"region_2d_to_location_3d", [&] {
    view::region_2d_to_location_3d(host_record<host::bContext>(context), depth, location, view_up,
                                   mouse);
  });
}

extern "C" QUILL_API void region_2d_to_vector_3d(bContext* context, float* direction) {
  // The call has no mouse argument, so whatever position it needs can only come from the context.
  guarded(u8"region_2d_to_vector_3d", [&] {
    view::region_2d_to_vector_3d(host_record<host::bContext>(context), direction);
  });
}

extern "C" QUILL_API void Δ鼠镜位(bContext* context, const int32_t* mouse, float* origin,
                                  float* view_inverse, float clamp) {
  // The mouse position comes from the caller through a const pointer, and `clamp` is passed by
  // value. Results go to origin and view_inverse.
  guarded(u8"Δ鼠镜位", [&] {
    view::mouse_ray_origin(host_record<host::bContext>(context), mouse, origin, view_inverse,
                           clamp);
  });
}

extern "C" QUILL_API void location_3d_to_region_2d凸(ARegion* region, RegionView3D* rv3d,
                                                      const float* point, float* position) {
  // Region and view data are passed separately instead of through a context. The caller must
  // supply a pair that belongs together, since the shim does not compare them.
  guarded(u8"location_3d_to_region_2d凸", [&] {
    view::location_3d_to_region_2d(host_record<host::ARegion>(region),
                                   host_record<host::RegionView3D>(rv3d), point, position);
  });
}
