"""The library's view, roll, quaternion, inverse and face-normal maths against the host's own,
inside Blender: `bpy_extras.view3d_utils` (the four view conversions the library's view exports
follow), `Bone.AxisRollFromMatrix` (the host's mat3_to_vec_roll), `Matrix.to_quaternion`,
`Matrix.inverted` and `mathutils.geometry.normal` (the host's normal_tri_v3 / normal_quad_v3).

Run by scripts/test-blender as
  blender -b --factory-startup --python tests/blender/maths_test.py -- --library FILE
Prints one line per check and "maths against the host: passed" at the end; exits non-zero on a
difference beyond the tolerance (float maths differs in the last places between the host's and
the library's operation order). Bone rolls are compared away from -Y only: the host releases after
2.8x rewrote the rest frame of directions close to -Y, where the library keeps the 2.8x frame.
"""
import ctypes
import math
import os
import random
import struct
import sys
import types

import bpy
import mathutils
from bpy_extras import view3d_utils
from ctypes import POINTER, c_float, c_int32

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, os.pardir, "python"))
import quill64  # noqa: E402
from quill64 import layout  # noqa: E402

# Host records the checks lay out (64-bit host build), as the library's layout header has them.
OBJECT = dict(size=1432, type=184, data=336, quat=628, obmat=692)
CHANNEL = dict(size=896, pose_mat=344)
CONTEXT = dict(size=120, window=16, screen=32, area=40, region=48)
WINDOW = dict(size=336, eventstate=216)
EVENT = dict(size=120, x=20, y=24)
SCREEN = dict(size=280, areabase=184)
AREA = dict(size=184, spacetype=72, regionbase=120)
REGION = dict(size=424, winrct=184, winx=216, winy=218, regiontype=222, regiondata=392)
VIEW = dict(size=936, viewmat=64, persmat=192, is_persp=880, persp=881)

failures = []


def check(name, actual, expected, tolerance):
    worst = max(abs(a - e) for a, e in zip(actual, expected))
    ok = worst <= tolerance and len(actual) == len(expected)
    print(f"{'ok  ' if ok else 'FAIL'} {name}: largest difference {worst:.2e}")
    if not ok:
        failures.append(f"{name}: library {list(actual)}, host {list(expected)}")


class Memory:
    """Zeroed buffers standing in for host records; keeps them alive."""

    def __init__(self):
        self.kept = []

    def new(self, record):
        buffer = ctypes.create_string_buffer(record["size"])
        self.kept.append(buffer)
        return buffer

    @staticmethod
    def at(buffer):
        return ctypes.addressof(buffer)

    def link(self, owner, offset, target):
        struct.pack_into("<Q", owner, offset, self.at(target))


def storage(matrix):
    """A mathutils matrix as the host stores it: axis by axis (m[c][r])."""
    return [matrix[r][c] for c in range(len(matrix.col)) for r in range(len(matrix.row))]


def floats(values):
    return (c_float * len(values))(*values)


def random_rotation(rng):
    axis = mathutils.Vector([rng.uniform(-1, 1) for _ in range(3)]).normalized()
    return mathutils.Matrix.Rotation(rng.uniform(-3, 3), 3, axis)


def check_rolls(lib, rng):
    for k in range(24):
        matrix = random_rotation(rng)
        if matrix.col[1].y < -0.9:  # the host's later releases changed the frame near -Y
            continue
        _, host_roll = bpy.types.Bone.AxisRollFromMatrix(matrix, axis=matrix.col[1])
        roll = c_float()
        ours = lib["f33_axis丶roll"](floats(storage(matrix)), None, ctypes.byref(roll))
        check(f"roll {k}", [ours, roll.value], [host_roll, host_roll], 2e-5)


def check_quaternions(lib, rng, memory):
    channel = memory.new(CHANNEL)
    marker = memory.new(OBJECT)
    for k in range(12):
        rotation = random_rotation(rng)
        scale = mathutils.Matrix.Diagonal([rng.uniform(0.2, 3) for _ in range(3)])
        pose = (rotation @ scale).to_4x4()
        pose.translation = (1, 2, 3)
        struct.pack_into("<16f", channel, CHANNEL["pose_mat"], *storage(pose))
        lib["ΔΔ骨骼三物体3"](None, None, None, memory.at(marker), None, None, None,
                           memory.at(channel))
        ours = struct.unpack_from("<4f", marker, OBJECT["quat"])
        host = rotation.to_quaternion()
        sign = 1.0 if sum(a * b for a, b in zip(ours, host)) >= 0 else -1.0
        check(f"quaternion {k}", [sign * v for v in ours], list(host), 2e-6)


def check_inverses(lib, rng):
    for k in range(12):
        matrix = mathutils.Matrix([[rng.uniform(-2, 2) for _ in range(4)] for _ in range(4)])
        if abs(matrix.determinant()) < 0.1:
            continue
        out = (c_float * 16)()
        ok = lib["ΔΔ反转f44一为f44二"](floats(storage(matrix)), out)
        check(f"inverse {k}", [float(ok)] + list(out), [1.0] + storage(matrix.inverted()), 2e-4)


def mesh_object(memory, points, polygons):
    mesh = memory.new(layout.MESH)
    verts = memory.new(dict(size=len(points) * layout.MVERT["size"]))
    for i, p in enumerate(points):
        struct.pack_into("<3f", verts, i * layout.MVERT["size"], *p)
    corners = sum(len(p) for p in polygons)
    polys = memory.new(dict(size=len(polygons) * layout.MPOLY["size"]))
    loops = memory.new(dict(size=corners * layout.MLOOP["size"]))
    start = 0
    for i, polygon in enumerate(polygons):
        struct.pack_into("<ii", polys, i * layout.MPOLY["size"], start, len(polygon))
        for j, v in enumerate(polygon):
            struct.pack_into("<I", loops, (start + j) * layout.MLOOP["size"], v)
        start += len(polygon)
    for field, buffer in (("mvert", verts), ("mpoly", polys), ("mloop", loops)):
        memory.link(mesh, layout.MESH[field], buffer)
    for field, count in (("totvert", len(points)), ("totpoly", len(polygons)),
                         ("totloop", corners)):
        struct.pack_into("<i", mesh, layout.MESH[field], count)
    obj = memory.new(OBJECT)
    struct.pack_into("<h", obj, OBJECT["type"], 1)
    memory.link(obj, OBJECT["data"], mesh)
    struct.pack_into("<16f", obj, OBJECT["obmat"], *storage(mathutils.Matrix.Identity(4)))
    return obj


def check_face_normals(lib, rng, memory):
    points = [tuple(rng.uniform(-3, 3) for _ in range(3)) for _ in range(40)]
    polygons = [list(range(i, i + (3 if i % 7 else 4))) for i in range(0, 36, 4)]
    obj = mesh_object(memory, points, polygons)
    centres = (c_float * (3 * len(polygons)))()
    normals = (c_float * (3 * len(polygons)))()
    lib["ΔΔΔ收集面丅丄"](memory.at(obj), False, False, 0, centres, normals)
    host = []
    for polygon in polygons:
        host += list(mathutils.geometry.normal([mathutils.Vector(points[v]) for v in polygon]))
    check("face normals", list(normals), host, 2e-6)


def view_setup(memory, perspective):
    """A 3D viewport of 800 x 600 pixels at (100, 50), its view, and a context whose window's
    mouse is at window pixel (700, 250); returns the context and stand-ins for the host's Python
    region and view objects."""
    eye = mathutils.Vector((3, -8, 5)) if perspective else mathutils.Vector((1, -2, 10))
    view = mathutils.Matrix.LocRotScale(eye, (mathutils.Vector((0.5, 0.5, 0.2)) - eye)
                                        .to_track_quat("-Z", "Y"), None).inverted()
    if perspective:
        near, far, half = 0.1, 100.0, 0.1 * math.tan(math.radians(25))
        x, y = half, half * 0.75
        window = mathutils.Matrix(((near / x, 0, 0, 0), (0, near / y, 0, 0),
                                   (0, 0, -(far + near) / (far - near),
                                    -2 * far * near / (far - near)), (0, 0, -1, 0)))
    else:
        window = mathutils.Matrix(((0.25, 0, 0, 0), (0, 1 / 3, 0, 0), (0, 0, -0.02, 0),
                                   (0, 0, 0, 1)))
    persmat = window @ view
    context, win, event = memory.new(CONTEXT), memory.new(WINDOW), memory.new(EVENT)
    screen, area, region, rv3d = (memory.new(r) for r in (SCREEN, AREA, REGION, VIEW))
    struct.pack_into("<ii", event, EVENT["x"], 700, 250)
    memory.link(win, WINDOW["eventstate"], event)
    memory.link(screen, SCREEN["areabase"], area)
    struct.pack_into("<b", area, AREA["spacetype"], 1)
    memory.link(area, AREA["regionbase"], region)
    struct.pack_into("<i", region, REGION["winrct"], 100)
    struct.pack_into("<i", region, REGION["winrct"] + 8, 50)
    struct.pack_into("<hh", region, REGION["winx"], 800, 600)
    memory.link(region, REGION["regiondata"], rv3d)
    struct.pack_into("<16f", rv3d, VIEW["viewmat"], *storage(view))
    struct.pack_into("<16f", rv3d, VIEW["persmat"], *storage(persmat))
    struct.pack_into("<bb", rv3d, VIEW["is_persp"], int(perspective), int(perspective))
    for field, target in (("window", win), ("screen", screen), ("area", area), ("region", region)):
        memory.link(context, CONTEXT[field], target)
    host_region = types.SimpleNamespace(width=800, height=600)
    host_view = types.SimpleNamespace(is_perspective=perspective, perspective_matrix=persmat,
                                      view_matrix=view,
                                      view_perspective="PERSP" if perspective else "ORTHO")
    return context, region, rv3d, host_region, host_view


def check_views(lib, memory):
    mouse = (600, 200)
    depth = mathutils.Vector((1, 2, 0.5))
    for perspective in (True, False):
        kind = "perspective" if perspective else "orthographic"
        context, region, rv3d, host_region, host_view = view_setup(memory, perspective)
        assert lib["b凷rv3d"](memory.at(context), True)
        direction = (c_float * 3)()
        lib["region_2d_to_vector_3d"](memory.at(context), direction)
        host = view3d_utils.region_2d_to_vector_3d(host_region, host_view, mouse)
        check(f"{kind} ray direction", list(direction), list(host), 2e-6)
        location = (c_float * 3)()
        lib["region_2d_to_location_3d"](memory.at(context), floats(list(depth)), location, None,
                                        None)
        host = view3d_utils.region_2d_to_location_3d(host_region, host_view, mouse, depth)
        check(f"{kind} location at a depth", list(location), list(host), 2e-4)
        for clamp in (0.0, 1.0, -1.0, 1000.0):
            origin = (c_float * 3)()
            lib["Δ鼠镜位"](memory.at(context), (c_int32 * 2)(*mouse), origin, None, clamp)
            host = view3d_utils.region_2d_to_origin_3d(host_region, host_view, mouse,
                                                        clamp=clamp)
            check(f"{kind} ray origin, clamp {clamp}", list(origin), list(host), 2e-4)
        for point in ((0.5, 0.5, 0.2), (2, -1, 1), (-1, 3, -2)):
            position = (c_float * 2)(-1, -1)
            lib["location_3d_to_region_2d凸"](memory.at(region), memory.at(rv3d), floats(point),
                                              position)
            host = view3d_utils.location_3d_to_region_2d(host_region, host_view, point)
            check(f"{kind} projection of {point}", list(position), list(host), 2e-3)


def main():
    arguments = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    library = arguments[arguments.index("--library") + 1]
    lib = quill64.Library(library)
    rng = random.Random(13)
    memory = Memory()
    check_rolls(lib, rng)
    check_quaternions(lib, rng, memory)
    check_inverses(lib, rng)
    check_face_normals(lib, rng, memory)
    check_views(lib, memory)
    if failures:
        print("maths against the host: FAILED")
        for failure in failures:
            print("  " + failure)
        sys.exit(1)
    print("maths against the host: passed")


main()
