"""The view conversions in a live 3D viewport of Blender 2.83 (the window run under Xvfb), against
bpy_extras.view3d_utils on the same region and view.

The context goes as a context shadow (its real window, area and region; the screen and scene as
shadows); the region search runs first, as the add-on does. The mouse is the window's last event:
each case writes its position into the window's real event state and restores it afterwards.
Regions and views are shared records: location_3d_to_region_2d凸 gets their own addresses. Every
case runs in perspective and in orthographic projection (the view recomputed by the host).
"""
import ctypes

import bpy
from bpy_extras import view3d_utils
from mathutils import Vector
from mathutils.geometry import intersect_point_line

from harness import LiveViewportTest, call, fresh_library
from host283 import WM_WINDOW, ContextShadow, pointer, read, write

EVENT_X, EVENT_Y = 20, 24
PIXELS = [(0.5, 0.5), (0.1, 0.2), (0.9, 0.75), (0.0, 1.0), (0.33, 0.0)]  # fractions of the region
DEPTHS = [(0, 0, 0), (1.5, -2.0, 0.75), (-4.0, 3.0, 2.0)]
POINTS = [(0, 0, 0), (1, 2, 3), (-2.5, 0.5, -1.0), (10, -10, 4)]
TOLERANCE = 1e-4


def floats(count, values=None):
    return (ctypes.c_float * count)(*(values or [0.0] * count))


class ViewConversions(LiveViewportTest):

    def setUp(self):
        self.region = bpy.context.region
        self.view = bpy.context.space_data.region_3d
        self.lib = fresh_library()
        self.context = ContextShadow(bpy.context)
        self.assertIs(call(self.lib, "b凷rv3d", self.context.address, True), True)
        self.event = pointer(bpy.context.window.as_pointer() + WM_WINDOW["eventstate"])
        saved = read(self.event + EVENT_X, "2i")
        self.addCleanup(lambda: write(self.event + EVENT_X, "2i", *saved))
        saved_persp = self.view.view_perspective
        self.addCleanup(self.set_projection, saved_persp)

    def set_projection(self, name):
        self.view.view_perspective = name
        self.view.update()

    def projections(self):
        for name in ("PERSP", "ORTHO"):
            self.set_projection(name)
            yield name

    def mice(self):
        """Region pixels, each also written as the window's mouse."""
        for fx, fy in PIXELS:
            x, y = round(fx * (self.region.width - 1)), round(fy * (self.region.height - 1))
            write(self.event + EVENT_X, "2i", self.region.x + x, self.region.y + y)
            yield (x, y)

    def close(self, got, want, what, scale=None):
        """Equal up to single-precision rounding of values of size `scale` (by default the
        largest expected component, at least 1)."""
        scale = scale or max(1.0, max(abs(w) for w in want))
        worst = max(abs(g - w) for g, w in zip(got, want))
        self.assertLessEqual(worst, TOLERANCE * scale, f"{what}: {list(got)} against {list(want)}")

    def test_direction_under_the_mouse(self):
        for projection in self.projections():
            for mouse in self.mice():
                with self.subTest(projection=projection, mouse=mouse):
                    direction = floats(3)
                    call(self.lib, "region_2d_to_vector_3d", self.context.address, direction)
                    want = view3d_utils.region_2d_to_vector_3d(self.region, self.view, mouse)
                    self.close(direction, want, "direction")

    def test_location_at_a_depth(self):
        # In orthographic projection the host's region_2d_to_location_3d starts its ray at the
        # clipping plane, hundreds of units away, where single precision loses about 1e-5 of that
        # distance; the same maths from the unmoved origin (clamp 0) is used instead. Rounding
        # grows with the distance from the ray's origin to the location found.
        for projection in self.projections():
            for mouse in self.mice():
                origin = view3d_utils.region_2d_to_origin_3d(self.region, self.view, mouse,
                                                             clamp=0.0)
                direction = view3d_utils.region_2d_to_vector_3d(self.region, self.view, mouse)
                for depth in DEPTHS:
                    with self.subTest(projection=projection, mouse=mouse, depth=depth):
                        location, view_up = floats(3), floats(3)
                        used = (ctypes.c_int32 * 2)(-1, -1)
                        call(self.lib, "region_2d_to_location_3d", self.context.address,
                             floats(3, depth), location, view_up, used)
                        if projection == "ORTHO":
                            want = intersect_point_line(Vector(depth), origin,
                                                        origin + direction)[0]
                        else:
                            want = view3d_utils.region_2d_to_location_3d(
                                self.region, self.view, mouse, Vector(depth))
                        self.close(location, want, "location",
                                   max(1.0, (want - origin).length))
                        self.assertEqual(tuple(used), mouse)
                        self.close(view_up, self.view.view_matrix.inverted().col[1][:3],
                                   "view up")

    def test_ray_origin_and_view_inverse(self):
        for projection in self.projections():
            inverse = self.view.view_matrix.inverted()
            for mouse in self.mice():
                for clamp in (0.0, 3.0, -2.0):
                    with self.subTest(projection=projection, mouse=mouse, clamp=clamp):
                        origin, view_inverse = floats(3), floats(16)
                        # NULL: the window's mouse; then the same pixels given explicitly.
                        call(self.lib, "Δ鼠镜位", self.context.address, None, origin,
                             view_inverse, clamp)
                        want = view3d_utils.region_2d_to_origin_3d(self.region, self.view,
                                                                   mouse, clamp=clamp)
                        self.close(origin, want, "origin")
                        self.close(view_inverse, [inverse[r][c] for c in range(4)
                                                  for r in range(4)], "view inverse")
                        given = floats(3)
                        call(self.lib, "Δ鼠镜位", self.context.address,
                             (ctypes.c_int32 * 2)(*mouse), given, None, clamp)
                        self.assertEqual(list(given), list(origin))

    def test_region_position_of_world_points(self):
        region, view = self.region.as_pointer(), self.view.as_pointer()
        for projection in self.projections():
            behind = Vector(self.view.view_matrix.inverted().col[3][:3]) - \
                Vector(self.view.view_matrix.inverted().col[2][:3]) * 5.0
            for point in POINTS + [tuple(behind)]:
                with self.subTest(projection=projection, point=point):
                    position = floats(2, [-7.0, -7.0])
                    call(self.lib, "location_3d_to_region_2d凸", region, view, floats(3, point),
                         position)
                    want = view3d_utils.location_3d_to_region_2d(self.region, self.view, point)
                    if want is None:
                        self.assertEqual(list(position), [-7.0, -7.0])
                    else:
                        self.close(position, want, "region position")

    def test_nothing_without_a_region_of_the_screen(self):
        # A region search that found nothing for this context's screen: the conversions that read
        # the cached region write nothing.
        lib = fresh_library()
        location = floats(3, [9.0, 9.0, 9.0])
        call(lib, "region_2d_to_location_3d", self.context.address, floats(3), location, None,
             None)
        self.assertEqual(list(location), [9.0, 9.0, 9.0])
