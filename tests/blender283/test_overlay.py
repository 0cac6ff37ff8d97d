"""The overlay projections in a live 3D viewport of Blender 2.83 (the window run under Xvfb): draw
sets (points, markers, segments, triangles, quads) copied into the library, projected into the
pixels of the region the region search found through a context shadow, against
bpy_extras.view3d_utils.location_3d_to_region_2d of the same points on the same region and view,
in perspective and orthographic projection.
"""
import ctypes
from ctypes import Structure, byref, c_float, c_int32, c_ubyte

import bpy
from bpy_extras import view3d_utils
from mathutils import Vector

from harness import LiveViewportTest, call, fresh_library
from host283 import ContextShadow
from quill64.exports import QuillVector

# The draw-set records of the public header (the binding has the vector record only).
Float4 = c_float * 4


class QuillPointSet(Structure):
    _fields_ = [("tag", c_ubyte * 8), ("iPoints", c_int32), ("iMarkers", c_int32),
                ("iPointsUsed", c_int32), ("iMarkersUsed", c_int32), ("VPoints", QuillVector),
                ("VPointsScreen", QuillVector), ("VMarkersScreen", QuillVector),
                ("VVMarkers", QuillVector), ("f4Colour", Float4)]


class QuillLineSet(Structure):
    _fields_ = [("tag", c_ubyte * 8), ("iStrips", c_int32), ("iSegments", c_int32),
                ("iStripsUsed", c_int32), ("iSegmentsUsed", c_int32), ("VStrips", QuillVector),
                ("VVSegments", QuillVector), ("f4StripColour", Float4),
                ("f4SegmentColour", Float4)]


class QuillPolygonSet(Structure):
    _fields_ = [("tag", c_ubyte * 8), ("iItems", c_int32), ("iItemsUsed", c_int32),
                ("VVItems", QuillVector)]


assert [ctypes.sizeof(r) for r in (QuillPointSet, QuillLineSet, QuillPolygonSet)] == [136, 104, 40]


# World points, none at x = y = 0 (such an entry counts as holding nothing); the last ones lie
# behind the eye in perspective (placed per view).
POINTS = [(1, 2, 3), (-2.5, 0.5, -1.0), (10, -10, 4), (0.25, -3, 0.5), (4, 4, -2)]
COLOUR = (1.0, 0.5, 0.25, 1.0)
TOLERANCE = 1e-2  # pixels: the library projects in single precision, as the host's helper does


class Keeper:
    """Keeps every ctypes array a record points into alive."""

    def __init__(self):
        self.kept = []

    def vector(self, array):
        self.kept.append(array)
        first = ctypes.addressof(array)
        return QuillVector(first, first + ctypes.sizeof(array), first + ctypes.sizeof(array))

    def floats4(self, entries):
        return self.vector((Float4 * len(entries))(*[Float4(*e) for e in entries]))

    def items(self, items):
        """A vector of items, each a vector of Float4 entries."""
        return self.vector((QuillVector * len(items))(*[self.floats4(i) for i in items]))


EMPTY = QuillVector(None, None, None)


class OverlayProjections(LiveViewportTest):

    def setUp(self):
        self.region = bpy.context.region
        self.view = bpy.context.space_data.region_3d
        self.lib = fresh_library()
        self.context = ContextShadow(bpy.context)
        self.assertIs(call(self.lib, "b凷rv3d", self.context.address, True), True)
        saved = self.view.view_perspective
        self.addCleanup(self.set_projection, saved)

    def set_projection(self, name):
        self.view.view_perspective = name
        self.view.update()

    def world_points(self):
        eye = self.view.view_matrix.inverted()
        behind = Vector(eye.col[3][:3]) + Vector(eye.col[2][:3]) * 5.0  # the view looks along -Z
        return POINTS + [tuple(behind)]

    def host_pixels(self, point):
        pixel = view3d_utils.location_3d_to_region_2d(self.region, self.view, point)
        return (0.0, 0.0) if pixel is None else tuple(pixel)

    def close(self, got, want, what):
        for g, w in zip(got, want):
            self.assertLess(abs(g - w), TOLERANCE, f"{what}: {tuple(got)} against {tuple(want)}")

    def test_points_and_markers(self):
        for projection in ("PERSP", "ORTHO"):
            self.set_projection(projection)
            points = self.world_points()
            with self.subTest(projection=projection):
                keep = Keeper()
                n = len(points)
                call(self.lib, "py_定义画数", n, 0, 0, n, 0, 0, 0)
                record = QuillPointSet(iPoints=n, iMarkers=n, iPointsUsed=n, iMarkersUsed=n,
                                       VPoints=keep.floats4([p + (1.0,) for p in points]),
                                       VPointsScreen=keep.floats4([(0, 0, 0, 0)] * n),
                                       VMarkersScreen=keep.floats4([(0, 0, 0, 0)] * n),
                                       VVMarkers=keep.items([[p + (1.0,), (0.0, 1.0, 0.5, 1.0)]
                                                             for p in points]),
                                       f4Colour=Float4(*COLOUR))
                call(self.lib, "二画点", ctypes.addressof(record))
                count, pixels, colour = c_int32(-2), (c_float * (2 * n))(), Float4()
                call(self.lib, "下上画bl", byref(count), pixels, colour, *([None] * 12))
                self.assertEqual(count.value, n)
                self.assertEqual(tuple(colour), COLOUR)
                for k, point in enumerate(points):
                    self.close(pixels[2 * k:2 * k + 2], self.host_pixels(point), f"point {k}")

                markers = (c_float * (16 * n))()
                call(self.lib, "下上点厶画", byref(count), markers)
                self.assertEqual(count.value, n)
                for k, point in enumerate(points):
                    x, y = self.host_pixels(point)
                    record_floats = markers[16 * k:16 * (k + 1)]
                    if (x, y) == (0.0, 0.0):
                        self.assertEqual(record_floats[:2], [0.0, 0.0])
                        continue
                    w, h = 3.0, 2.0  # the marker half-width at load, the half-height
                    for slot, want in enumerate(((x - w, y - h), (x + w, y - h), (x, y + w))):
                        self.close(record_floats[4 * slot:4 * slot + 2], want, f"marker {k}")
                    self.assertEqual(tuple(record_floats[12:16]), (0.0, 1.0, 0.5, 1.0))

    def test_segments(self):
        for projection in ("PERSP", "ORTHO"):
            self.set_projection(projection)
            points = self.world_points()
            segments = [(points[k], points[k + 1]) for k in range(len(points) - 1)]
            with self.subTest(projection=projection):
                keep = Keeper()
                n = len(segments)
                call(self.lib, "py_定义画数", 0, n, 0, 0, 0, 0, 0)
                record = QuillLineSet(iSegments=n, iSegmentsUsed=n, iStrips=0, iStripsUsed=-1,
                                      VStrips=EMPTY,
                                      VVSegments=keep.items([[a + (1.0,), b + (1.0,)]
                                                             for a, b in segments]),
                                      f4SegmentColour=Float4(*COLOUR))
                call(self.lib, "二画线", ctypes.addressof(record))
                count, pixels, colour = c_int32(-2), (c_float * (4 * n))(), Float4()
                call(self.lib, "下上画bl", None, None, None, byref(count), pixels, colour,
                     *([None] * 9))
                self.assertEqual(count.value, n)
                self.assertEqual(tuple(colour), COLOUR)
                for k, (a, b) in enumerate(segments):
                    ends = (self.host_pixels(a), self.host_pixels(b))
                    if (0.0, 0.0) in ends:  # a segment with an end behind the eye is not drawn
                        self.assertEqual(list(pixels[4 * k:4 * k + 4]), [0.0] * 4)
                        continue
                    self.close(pixels[4 * k:4 * k + 4], ends[0] + ends[1], f"segment {k}")

    def test_triangles_and_quads(self):
        for projection in ("PERSP", "ORTHO"):
            self.set_projection(projection)
            points = self.world_points()
            behind = points[-1]
            triangles = [(points[0], points[1], points[2]), (points[2], points[3], points[4]),
                         (points[0], behind, points[1])]
            quads = [(points[0], points[1], points[2], points[3]),
                     (points[1], points[2], points[3], behind)]
            colours = [(0.2, 0.4, 0.6, 0.5), (0.9, 0.1, 0.3, 0.25), (0.5, 0.5, 0.5, 1.0)]
            with self.subTest(projection=projection):
                keep = Keeper()
                call(self.lib, "py_定义画数", 0, 0, 0, 0, len(triangles), len(quads), 0)
                call(self.lib, "二画厶", ctypes.addressof(QuillPolygonSet(
                    iItems=len(triangles), iItemsUsed=len(triangles),
                    VVItems=keep.items([[p + (1.0,) for p in t] + [colours[k]]
                                        for k, t in enumerate(triangles)]))))
                call(self.lib, "二画囗", ctypes.addressof(QuillPolygonSet(
                    iItems=len(quads), iItemsUsed=len(quads),
                    VVItems=keep.items([[p + (1.0,) for p in q] + [colours[k]]
                                        for k, q in enumerate(quads)]))))
                counts = [c_int32(-2), c_int32(-2)]
                tri_records = (c_float * (16 * len(triangles)))(*([-9.0] * 16 * len(triangles)))
                quad_records = (c_float * (20 * len(quads)))(*([-9.0] * 20 * len(quads)))
                call(self.lib, "下上画bl", *([None] * 9), byref(counts[0]), tri_records,
                     byref(counts[1]), quad_records, None, None)
                self.assertEqual([c.value for c in counts], [len(triangles), len(quads)])
                for items, records, size in ((triangles, tri_records, 16), (quads, quad_records,
                                                                             20)):
                    for k, item in enumerate(items):
                        record = records[size * k:size * (k + 1)]
                        corners = [self.host_pixels(p) for p in item]
                        colour_slot = record[4 * len(item):4 * len(item) + 4]
                        if (0.0, 0.0) in corners:  # a vertex behind the eye: not drawn
                            for slot in range(len(item)):
                                self.assertEqual(record[4 * slot:4 * slot + 2], [0.0, 0.0])
                            self.assertEqual(colour_slot, [-9.0] * 4)
                            continue
                        for slot, corner in enumerate(corners):
                            self.close(record[4 * slot:4 * slot + 2], corner, f"item {k}")
                        self.assertEqual(list(colour_slot),
                                         list(Float4(*(colours[k][:3] + (1.0,)))))
