// The view conversions against results computed independently (a reference script unprojecting
// the mouse at two depths through the same projection): a perspective view looking at the origin
// from (3, -8, 5) and an orthographic top view, an 800 x 600 region placed at (100, 50), the mouse
// at window (700, 250). Then what each conversion does without a usable region, view or window,
// with another region or window than the cached ones, and with degenerate views: no fault, no NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "host/context_cache.h"
#include "support/host_builder.h"
#include "support/library_test.h"
#include "view/view_conversions.h"
#include "view/view_state.h"

namespace quill::view {
namespace {

using testing::HostBuilder;

// The tolerance is absolute and applies to each component on its own. Passing 0.0F demands the
// exact values, which the checks for a zero vector or an unchanged point rely on.
void expect_near3(const float* actual, float x, float y, float z, float tolerance = 2e-5F) {
  EXPECT_NEAR(actual[0], x, tolerance);
  EXPECT_NEAR(actual[1], y, tolerance);
  EXPECT_NEAR(actual[2], z, tolerance);
}

// Fills the view with a 50 degree wide perspective: the half width is taken at the near distance
// 0.1, and the factor 0.75 is 600 / 800, the shape of the region. Another region shape would need
// another factor, and the reference numbers hold only for this one.
void perspective_view(host::RegionView3D& view) {
  const double eye[3] = {3, -8, 5};
  const double target[3] = {0, 0, 0};
  const double up[3] = {0, 0, 1};
  const double half_width = 0.1 * std::tan(25.0 * std::numbers::pi / 180.0);
  const double half_height = half_width * 0.75;
  float viewmat[4][4];
  float winmat[4][4];
  testing::look_at(eye, target, up, viewmat);
  testing::frustum(-half_width, half_width, -half_height, half_height, 0.1, 100.0, winmat);
  testing::set_view(view, viewmat, winmat, true);
}

// Looks straight down from z = 10. The 8 x 6 units of the projection cover 800 x 600 pixels, so
// one pixel is 0.01 units and region point (600, 200) is x = -4 + 6 = 2, y = -3 + 2 = -1.
void top_view(host::RegionView3D& view) {
  const double eye[3] = {0, 0, 10};
  const double target[3] = {0, 0, 0};
  const double up[3] = {0, 1, 0};
  float viewmat[4][4];
  float winmat[4][4];
  testing::look_at(eye, target, up, viewmat);
  testing::ortho(-4, 4, -3, 3, -50, 50, winmat);
  testing::set_view(view, viewmat, winmat, false);
}

// Builds one screen with one viewport and a window whose event holds the mouse. The view gets no
// matrices here, so each test sets its own view before it converts anything.
class ViewConversions : public testing::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    screen = builder.screen();
    viewport = builder.viewport(screen);
    testing::place_region(*viewport.region, 100, 50, 800, 600);
    window = builder.window("View Layer", 700, 250);
    context = builder.view_context(window, screen, viewport.area, viewport.region);
    // The search fills the cached region and view, which the conversions use for contexts that
    // carry no region of their own. A failed assertion here keeps the test body from running on an
    // empty cache.
    ASSERT_TRUE(host::region_search(context, true));
  }
  HostBuilder builder;
  host::bScreen* screen = nullptr;
  HostBuilder::Viewport viewport{};
  host::wmWindow* window = nullptr;
  host::bContext* context = nullptr;
};

// Checks the matrices themselves, so that a wrong test view shows up here and not as a puzzling
// failure of the conversions.
TEST_F(ViewConversions, BenchBuildsTheReferenceMatrices) {
  perspective_view(*viewport.view);
  EXPECT_NEAR(viewport.view->viewmat[0][0], 0.936329178F, 1e-6F);
  // The eye is sqrt(9 + 64 + 25) = sqrt(98) = 9.8995 from the origin, and the view looks along its
  // negative z axis.
  EXPECT_NEAR(viewport.view->viewmat[3][2], -9.899494937F, 1e-5F);
  // The first entry of the view matrix divided by tan(25 degrees): 0.936329 / 0.466308 = 2.007964.
  EXPECT_NEAR(viewport.view->persmat[0][0], 2.007964401F, 1e-5F);
  EXPECT_NEAR(viewport.view->persmat[3][2], 9.719113545F, 1e-4F);
  // This entry feeds w, which grows with the distance in front of the eye: minus the z part of the
  // view axis, 5 / sqrt(98).
  EXPECT_NEAR(viewport.view->persmat[2][3], -0.505076272F, 1e-6F);
}

TEST_F(ViewConversions, PerspectiveRayLocationAndProjection) {
  perspective_view(*viewport.view);
  float direction[3];
  region_2d_to_vector_3d(context, direction);
  expect_near3(direction, -0.06199123F, 0.8078602F, -0.5861049F);
  const float depth[3] = {1, 2, 0.5F};
  float location[3];
  float up[3];
  std::int32_t mouse[2] = {-1, -1};
  region_2d_to_location_3d(context, depth, location, up, mouse);
  // Window position less the region's corner: 700 - 100 = 600 and 250 - 50 = 200.
  EXPECT_EQ(mouse[0], 600);
  EXPECT_EQ(mouse[1], 200);
  // The location is where the mouse ray meets the plane through the depth point that faces the
  // view. 3x - 8y + 5z is constant on such a plane: 3 - 16 + 2.5 = -10.5 for the depth point, and
  // the expected location gives the same.
  expect_near3(location, 2.297862F, 1.150157F, -1.638466F);
  // The view's own up axis in world space, not the world's z axis.
  expect_near3(up, -0.1773441F, 0.4729177F, 0.8630747F);
  // The location lies under the mouse: it projects back to (600, 200).
  float position[2];
  location_3d_to_region_2d(viewport.region, viewport.view, location, position);
  EXPECT_NEAR(position[0], 600.0F, 2e-3F);
  EXPECT_NEAR(position[1], 200.0F, 2e-3F);
  // The view looks at this point, so it must land in the middle of the 800 x 600 region.
  const float focus[3] = {0, 0, 0};
  location_3d_to_region_2d(viewport.region, viewport.view, focus, position);
  EXPECT_NEAR(position[0], 400.0F, 1e-3F);
  EXPECT_NEAR(position[1], 300.0F, 1e-3F);
}

TEST_F(ViewConversions, PerspectiveCentreRayRunsAlongTheViewAxis) {
  perspective_view(*viewport.view);
  window->eventstate->x = 500;  // the region's centre
  window->eventstate->y = 350;
  float direction[3];
  region_2d_to_vector_3d(context, direction);
  const float axis = static_cast<float>(1.0 / std::sqrt(98.0));
  expect_near3(direction, -3 * axis, 8 * axis, -5 * axis);
  // Half the eye position, so it lies on the centre ray. The ray meets the point's plane in the
  // point itself, and the location must equal the depth.
  const float on_axis[3] = {1.5F, -4.0F, 2.5F};
  float location[3];
  region_2d_to_location_3d(context, on_axis, location, nullptr, nullptr);
  expect_near3(location, 1.5F, -4.0F, 2.5F);
}

TEST_F(ViewConversions, PerspectiveRayOriginIsTheEyeWhateverTheClamp) {
  perspective_view(*viewport.view);
  for (float clamp : {0.0F, 5.0F, -5.0F}) {
    float origin[3];
    float inverse[16];
    mouse_ray_origin(context, nullptr, origin, inverse, clamp);
    expect_near3(origin, 3, -8, 5, 1e-4F);
    expect_near3(&inverse[12], 3, -8, 5, 1e-4F);  // the inverse view matrix's translation
  }
}

TEST_F(ViewConversions, OrthographicRaysAndOrigins) {
  top_view(*viewport.view);
  // Parallel rays share one direction, so a mouse near a corner of the region must give the same
  // result as its centre.
  for (auto [x, y] : {std::pair{700, 250}, std::pair{110, 640}, std::pair{500, 350}}) {
    window->eventstate->x = x;
    window->eventstate->y = y;
    float direction[3];
    region_2d_to_vector_3d(context, direction);
    expect_near3(direction, 0, 0, -1, 1e-6F);
  }
  window->eventstate->x = 700;
  window->eventstate->y = 250;
  struct Case {
    float clamp;
    float z;
  };
  // The clamp limits how far the origin moves from the eye's height 10 along the view axis, and
  // its sign picks the side: 1 gives 11 and -1 gives 9. With 1000 the move ends at the near plane,
  // which ortho puts 50 behind the eye: 10 + 50 = 60.
  for (const Case c : {Case{0, 10}, Case{1000, 60}, Case{1, 11}, Case{-1, 9}}) {
    float origin[3];
    mouse_ray_origin(context, nullptr, origin, nullptr, c.clamp);
    expect_near3(origin, 2, -1, c.z, 1e-4F);
  }
  const float depth[3] = {1, 2, -3};
  float location[3];
  region_2d_to_location_3d(context, depth, location, nullptr, nullptr);
  expect_near3(location, 2, -1, -3, 1e-4F);
  // A camera view's origin is not moved by the clamp.
  viewport.view->persp = 2;
  float origin[3];
  mouse_ray_origin(context, nullptr, origin, nullptr, 1000.0F);
  expect_near3(origin, 2, -1, 10, 1e-4F);
}

TEST_F(ViewConversions, CallerMouseNeedsNoWindowAndNullOriginWritesNothing) {
  top_view(*viewport.view);
  host::bContext* windowless = builder.view_context(nullptr, screen, nullptr, nullptr);
  // A mouse passed by the caller is already relative to the region, so the region's corner is not
  // subtracted again.
  const std::int32_t mouse[2] = {600, 200};
  float origin[3] = {-7, -7, -7};
  mouse_ray_origin(windowless, mouse, origin, nullptr, 0.0F);
  expect_near3(origin, 2, -1, 10, 1e-4F);
  float inverse[16] = {};
  // The inverse of this view has 1 at both checked places, so 42 and 0 can survive only if the
  // matrix is not written when the origin is null.
  inverse[5] = 42.0F;
  mouse_ray_origin(context, mouse, nullptr, inverse, 0.0F);
  EXPECT_EQ(inverse[5], 42.0F);
  EXPECT_EQ(inverse[0], 0.0F);
}

TEST_F(ViewConversions, PointsOnOrBehindTheEyePlaneHaveNoPosition) {
  perspective_view(*viewport.view);
  float position[2] = {-1, -1};
  // Along the view axis this point is 142.5 / sqrt(98) = 14.39 from the origin, past the eye at
  // 9.90, so w is about -4.5. The position keeps its marker.
  const float behind[3] = {3, -12, 7.5F};
  location_3d_to_region_2d(viewport.region, viewport.view, behind, position);
  EXPECT_EQ(position[0], -1.0F);
  host::RegionView3D zero{};
  const float point[3] = {1, 1, 1};
  location_3d_to_region_2d(viewport.region, &zero, point, position);  // w = 0
  EXPECT_EQ(position[1], -1.0F);
  location_3d_to_region_2d(nullptr, viewport.view, point, position);
  EXPECT_EQ(position[0], -1.0F);
}

// Everything a mouse-reading conversion would write, set to a marker first.
struct Outputs {
  float location[3] = {9, 9, 9};
  float up[3] = {9, 9, 9};
  std::int32_t mouse[2] = {9, 9};
  float origin[3] = {9, 9, 9};
  float direction[3] = {9, 9, 9};
};

// Passes no mouse to the ray origin, so all three conversions have to read it from the context's
// window.
void run_all(host::bContext* context, Outputs& out) {
  const float depth[3] = {1, 2, 3};
  region_2d_to_location_3d(context, depth, out.location, out.up, out.mouse);
  mouse_ray_origin(context, nullptr, out.origin, nullptr, 0.0F);
  region_2d_to_vector_3d(context, out.direction);
}

void expect_untouched(const Outputs& out, const char* name) {
  EXPECT_EQ(out.location[0], 9.0F) << name;
  EXPECT_EQ(out.up[0], 9.0F) << name;
  EXPECT_EQ(out.mouse[0], 9) << name;
  EXPECT_EQ(out.origin[0], 9.0F) << name;
  // The direction differs from the other outputs: it is set to exactly zero and does not keep its
  // marker.
  expect_near3(out.direction, 0, 0, 0, 0.0F);
}

TEST_F(ViewConversions, WithoutUsableRegionViewOrWindowNothingIsRead) {
  perspective_view(*viewport.view);
  struct Case {
    const char* name;
    host::bContext* context;
  };
  // The cache still holds the viewport of the first screen. A context on this screen must not be
  // served from it.
  host::bScreen* other_screen = builder.screen();
  host::ARegion* header = builder.region(viewport.area, 1);
  const Case cases[] = {
      {"null context", nullptr},
      {"no window", builder.view_context(nullptr, screen, viewport.area, viewport.region)},
      {"window without event", builder.view_context(builder.record<host::wmWindow>(), screen,
                                                    viewport.area, viewport.region)},
      {"cached region of another screen", builder.view_context(window, other_screen, nullptr,
                                                               nullptr)},
      {"header region in the context", builder.view_context(window, other_screen, viewport.area,
                                                            header)},
  };
  for (const Case& c : cases) {
    Outputs out;
    run_all(c.context, out);
    expect_untouched(out, c.name);
  }
}

TEST_F(ViewConversions, WithoutACachedRegionOrViewNothingIsRead) {
  perspective_view(*viewport.view);
  for (int variant = 0; variant < 3; ++variant) {
    // Each round starts from an empty cache, which is the whole of variant 0. The later variants
    // then add only what they name.
    host::reset_context_cache();
    if (variant == 1) {
      host::regionG = viewport.region;  // a region whose view was never found
    } else if (variant == 2) {
      host::regionG = viewport.region;
      host::rv3dG = viewport.view;
      // The region is shared by all rounds and its width is not restored, so this variant has to
      // come last.
      viewport.region->winx = 0;  // a region of no size
    }
    Outputs out;
    run_all(builder.view_context(window, screen, nullptr, nullptr), out);
    expect_untouched(out, "variant");
  }
}

TEST_F(ViewConversions, ContextRegionWithoutViewDataGivesTheZeroVector) {
  perspective_view(*viewport.view);
  // Same place and size as the cached viewport, which has a usable view. A fallback to the cache
  // would return the reference ray, so the zero vector proves that the context's own region
  // decides.
  host::ARegion* bare = builder.region(viewport.area, host::RGN_TYPE_WINDOW);
  testing::place_region(*bare, 100, 50, 800, 600);
  float direction[3] = {9, 9, 9};
  region_2d_to_vector_3d(builder.view_context(window, screen, viewport.area, bare), direction);
  expect_near3(direction, 0, 0, 0, 0.0F);
}

TEST_F(ViewConversions, DirectionMeasuresTheMouseInTheRegionItsViewBelongsTo) {
  // The cached region is the first viewport, at the window's corner; the context's region is a
  // second viewport placed at (100, 50) with the reference view.
  testing::place_region(*viewport.region, 0, 0, 400, 300);
  top_view(*viewport.view);
  HostBuilder::Viewport second = builder.viewport(screen);
  testing::place_region(*second.region, 100, 50, 800, 600);
  // The two views differ on purpose: using the cached top view would give (0, 0, -1), and
  // measuring from the cached region's corner would put the mouse at (700, 250), not (600, 200).
  perspective_view(*second.view);
  float direction[3];
  region_2d_to_vector_3d(builder.view_context(window, screen, second.area, second.region),
                         direction);
  expect_near3(direction, -0.06199123F, 0.8078602F, -0.5861049F);
}

TEST_F(ViewConversions, MouseComesFromTheWindowOfEachContext) {
  top_view(*viewport.view);
  std::int32_t mouse[2];
  // Depth, location and up may all be null when only the mouse is wanted.
  region_2d_to_location_3d(context, nullptr, nullptr, nullptr, mouse);
  EXPECT_EQ(mouse[0], 600);
  // The first call has already used another window, so this one must replace it: 150 - 100 = 50
  // and 100 - 50 = 50.
  host::wmWindow* second = builder.window("View Layer", 150, 100);
  region_2d_to_location_3d(builder.view_context(second, screen, nullptr, nullptr), nullptr,
                           nullptr, nullptr, mouse);
  EXPECT_EQ(mouse[0], 50);
  EXPECT_EQ(mouse[1], 50);
  EXPECT_EQ(viewWindowG, second);
}

TEST_F(ViewConversions, DegenerateViewsGiveFiniteResults) {
  // A view before its first draw: all zero. Orthographic: no direction, the location is the depth.
  *viewport.view = host::RegionView3D{};
  const float depth[3] = {1, 2, 3};
  float location[3];
  float origin[3];
  float direction[3] = {9, 9, 9};
  region_2d_to_location_3d(context, depth, location, nullptr, nullptr);
  // Zero tolerance, because the depth point must come back unchanged and not merely close.
  expect_near3(location, 1, 2, 3, 0.0F);
  mouse_ray_origin(context, nullptr, origin, nullptr, 3.0F);
  region_2d_to_vector_3d(context, direction);
  for (float v : {origin[0], origin[1], origin[2], direction[0], direction[1], direction[2]}) {
    EXPECT_TRUE(std::isfinite(v));
  }
  // A perspective projection whose inverse has w = 0 at the region's centre gives no ray.
  for (int k = 0; k < 4; ++k) viewport.view->viewmat[k][k] = viewport.view->persmat[k][k] = 1.0F;
  // With the rest an identity, the inverse yields w = 1 + 2z at clip depth z, which vanishes at z
  // = -0.5. Dividing by it would give infinities or NaN.
  viewport.view->persmat[2][3] = -2.0F;
  viewport.view->is_persp = 1;
  window->eventstate->x = 500;
  window->eventstate->y = 350;
  region_2d_to_vector_3d(context, direction);
  expect_near3(direction, 0, 0, 0, 0.0F);
  region_2d_to_location_3d(context, depth, location, nullptr, nullptr);
  // Without a ray the location falls back to the depth point, as it does for the all-zero view.
  expect_near3(location, 1, 2, 3, 0.0F);
}

}  // namespace
}  // namespace quill::view
