#!/usr/bin/env python3
"""Loads the built library with ctypes the way the add-on does and calls its exports by name.

Usage: test_quill64.py [LIBRARY] [unittest options]
LIBRARY defaults to the environment variable QUILL64_LIBRARY. The public header is read from
QUILL64_HEADER, else from include/quill64.h of this source tree.

Every export the add-on calls is declared once, in EXPORTS below, and registered in one loop. The
header check keeps that table in step with include/quill64.h: an export declared in the header
must have a row here with the same C types, or be named in NOT_YET_DECLARED_IN_PYTHON.
"""
import ctypes
import os
import re
import shutil
import struct
import sys
import tempfile
import unittest
from ctypes import POINTER, c_bool, c_char_p, c_double, c_float, c_int8, c_int16, c_int32
from ctypes import c_int64, c_uint8, c_uint16, c_uint32, c_uint64, c_void_p

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = os.environ.get("QUILL64_HEADER",
                        os.path.join(HERE, os.pardir, os.pardir, "include", "quill64.h"))
LIBRARY = os.environ.get("QUILL64_LIBRARY", "")

# ---- The ctypes declarations ---------------------------------------------------------------
# One row per export: (exact export name, argument types, result type). Host structures travel
# as addresses (c_void_p: the add-on passes as_pointer() values); truth values are c_bool.
#
# Adding an export: declare it in include/quill64.h, then add its row here with the ctypes types
# that C_TYPES gives for its C types (extend C_TYPES for a C type it does not know yet). Until the
# row exists, put the name in NOT_YET_DECLARED_IN_PYTHON so the header check passes; remove it
# from there when you add the row.
EXPORTS = [
    # Context cache
    ("SetMain", [c_void_p], None),
    ("b凷rv3d", [c_void_p, c_bool], c_bool),
    ("iDiffMain", [c_void_p], c_int32),
    ("iDiffScene", [c_void_p], c_int32),
    ("VM_oDg", [c_void_p], c_int32),
    # Import: scan and mesh counts
    ("iΔobj点数", [c_char_p, c_bool, POINTER(c_int32)], c_int32),
    ("iVertNum凸", [c_void_p], c_int32),
    ("iPolyNum凸", [c_void_p], c_int32),
    ("i三角面数", [c_void_p], c_int32),
    ("Δ合并物体增加点数", [c_void_p, c_int32] + [POINTER(c_int32)] * 4, None),
    # Import: reading
    ("Δ打开obj", [c_char_p], c_int32),
    # Import: conversion
    ("Δ转换", [c_bool, c_bool, c_float] + [POINTER(c_int32)] * 4 + [c_char_p, POINTER(c_int32)],
     None),
    # Import: mesh writing, texture coordinates
    ("重属性1网凸", [c_void_p, c_void_p, c_bool, c_int32], c_int32),
    ("重属性网", [c_void_p, c_bool, c_bool, c_bool, c_bool], None),
    ("SetUV", [c_void_p, c_void_p], None),
    ("Set1UV凸", [c_void_p, c_bool, c_int32], None),
    ("GetUV", [c_void_p, c_bool], None),
]

# Exports declared in the header that have no row in EXPORTS yet. Their owners remove a name here
# when they add its row.
NOT_YET_DECLARED_IN_PYTHON = set()

# The ctypes type of each C type the header uses. Pointers to the header's opaque host structures
# (typedef struct X X;) map to c_void_p as well.
C_TYPES = {
    "void": None,
    "bool": c_bool,
    "int8_t": c_int8, "uint8_t": c_uint8, "int16_t": c_int16, "uint16_t": c_uint16,
    "int32_t": c_int32, "uint32_t": c_uint32, "int64_t": c_int64, "uint64_t": c_uint64,
    "int": c_int32, "float": c_float, "double": c_double,
    "char*": c_char_p, "const char*": c_char_p,
    "void*": c_void_p, "const void*": c_void_p,
    "bool*": POINTER(c_bool), "int32_t*": POINTER(c_int32), "float*": POINTER(c_float),
    "const float*": POINTER(c_float), "double*": POINTER(c_double),
}


def load(path):
    """The library at `path` with every row of EXPORTS registered."""
    lib = ctypes.CDLL(path)
    for name, argtypes, restype in EXPORTS:
        function = getattr(lib, name)
        function.argtypes = argtypes
        function.restype = restype
    return lib


def call(lib, name, *args):
    return getattr(lib, name)(*args)


# ---- The public header -----------------------------------------------------------------------

def _strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def _normalise(c_type):
    c_type = re.sub(r"\s+", " ", c_type).strip()
    return re.sub(r"\s*\*\s*", "*", c_type)


def header_declarations(text):
    """{name: (return C type, [argument C types])} of every QUILL_API declaration."""
    text = _strip_comments(text)
    declarations = {}
    pattern = re.compile(r"QUILL_API\s+([^;(#]*?)\s*([^\s*(;]+)\s*\(([^)]*)\)\s*;")
    for match in pattern.finditer(text):
        result, name, arguments = match.groups()
        types = []
        for argument in arguments.split(","):
            argument = argument.strip()
            if argument in ("", "void"):
                continue
            # Drop the parameter name: the last identifier when something precedes it.
            typed = re.match(r"^(.*?[\s*])([^\s*]+)$", argument)
            types.append(_normalise(typed.group(1) if typed else argument))
        declarations[name] = (_normalise(result), types)
    return declarations


def opaque_structures(text):
    return set(re.findall(r"typedef\s+struct\s+(\w+)\s+\1\s*;", _strip_comments(text)))


def ctypes_of(c_type, opaque):
    if c_type in C_TYPES:
        return C_TYPES[c_type]
    base = c_type.removeprefix("const ")
    if base.endswith("*") and base[:-1] in opaque:
        return c_void_p
    raise KeyError(f"no ctypes type for C type '{c_type}': add it to C_TYPES")


class HeaderTable(unittest.TestCase):
    """EXPORTS and the public header name the same exports with the same types."""

    @classmethod
    def setUpClass(cls):
        with open(HEADER, encoding="utf-8") as header:
            text = header.read()
        cls.declared = header_declarations(text)
        cls.opaque = opaque_structures(text)

    def test_header_is_parsed(self):
        # The parser must see the context family, or every other check here is empty.
        self.assertEqual(self.declared.get("b凷rv3d"), ("bool", ["bContext*", "bool"]))
        self.assertIn("Object", self.opaque)

    def test_every_header_export_has_a_row_or_is_listed(self):
        rows = {name for name, _, _ in EXPORTS}
        missing = set(self.declared) - rows - NOT_YET_DECLARED_IN_PYTHON
        self.assertFalse(missing, f"header exports without a ctypes row: {sorted(missing)}")

    def test_every_row_is_declared_in_the_header(self):
        stale = [name for name, _, _ in EXPORTS if name not in self.declared]
        self.assertFalse(stale, f"rows for exports the header does not declare: {stale}")

    def test_not_yet_declared_set_stays_honest(self):
        rows = {name for name, _, _ in EXPORTS}
        self.assertFalse(NOT_YET_DECLARED_IN_PYTHON & rows, "listed as not declared, yet has a row")
        self.assertFalse(NOT_YET_DECLARED_IN_PYTHON - set(self.declared),
                         "listed as not declared, but the header has no such export")

    def test_rows_are_unique(self):
        names = [name for name, _, _ in EXPORTS]
        self.assertEqual(len(names), len(set(names)))

    def test_row_types_match_header_types(self):
        for name, argtypes, restype in EXPORTS:
            if name not in self.declared:
                continue
            result, arguments = self.declared[name]
            with self.subTest(export=name):
                self.assertEqual(restype, ctypes_of(result, self.opaque), "result type")
                self.assertEqual(argtypes, [ctypes_of(a, self.opaque) for a in arguments],
                                 "argument types")

    def test_parser_sees_drift(self):
        # A changed signature in the header text is seen as changed.
        drifted = header_declarations("QUILL_API int32_t iDiffScene(bContext* context, bool x);\n"
                                      "QUILL_API const char *s名(const char *p);")
        self.assertEqual(drifted["iDiffScene"], ("int32_t", ["bContext*", "bool"]))
        self.assertEqual(drifted["s名"], ("const char*", ["const char*"]))


# ---- Host memory laid out in ctypes buffers --------------------------------------------------
# Sizes and byte offsets of the host records the context cache reads (64-bit host build).
BCONTEXT = dict(size=120, window=16, screen=32, main=88, scene=96)
MAIN = dict(size=1688)
SCENE = dict(size=6368, view_layers=5168)
VIEW_LAYER = dict(size=264, next=0, name=16, flag=80)
WINDOW = dict(size=336, view_layer_name=56)
SCREEN = dict(size=280, areabase=184)
AREA = dict(size=184, next=0, spacetype=72, regionbase=120)
REGION = dict(size=424, next=0, regiontype=222, regiondata=392)
REGION_VIEW = dict(size=936)
SPACE_VIEW3D, SPACE_NODE, RGN_TYPE_WINDOW, RGN_TYPE_HEADER = 1, 16, 0, 1


class HostMemory:
    """Zeroed buffers standing in for host records; keeps them alive and gives their addresses."""

    def __init__(self):
        self._buffers = []

    def new(self, layout):
        buffer = ctypes.create_string_buffer(layout["size"])
        self._buffers.append(buffer)
        return buffer

    @staticmethod
    def address(buffer):
        return ctypes.addressof(buffer) if buffer is not None else 0

    def put_pointer(self, buffer, offset, target):
        struct.pack_into("<Q", buffer, offset, self.address(target))

    @staticmethod
    def put(buffer, offset, fmt, value):
        struct.pack_into("<" + fmt, buffer, offset, value)

    @staticmethod
    def put_text(buffer, offset, text, width=64):
        data = text.encode("utf-8")[: width - 1]
        struct.pack_into(f"{width}s", buffer, offset, data)

    def append(self, owner, list_offset, item, next_offset=0):
        """Appends `item` to the list header at owner+list_offset (first, last)."""
        first, last = struct.unpack_from("<QQ", owner, list_offset)
        address = self.address(item)
        if first == 0:
            struct.pack_into("<Q", owner, list_offset, address)
        else:
            ctypes.c_uint64.from_address(last + next_offset).value = address
        struct.pack_into("<Q", owner, list_offset + 8, address)

    # Composite host data.
    def scene(self, *layer_names):
        scene = self.new(SCENE)
        layers = []
        for name in layer_names:
            layer = self.new(VIEW_LAYER)
            self.put_text(layer, VIEW_LAYER["name"], name)
            self.append(scene, SCENE["view_layers"], layer, VIEW_LAYER["next"])
            layers.append(layer)
        return scene, layers

    def window(self, view_layer_name):
        window = self.new(WINDOW)
        self.put_text(window, WINDOW["view_layer_name"], view_layer_name)
        return window

    def area(self, screen, spacetype):
        area = self.new(AREA)
        self.put(area, AREA["spacetype"], "b", spacetype)
        self.append(screen, SCREEN["areabase"], area, AREA["next"])
        return area

    def region(self, area, regiontype, with_view=True):
        region = self.new(REGION)
        self.put(region, REGION["regiontype"], "h", regiontype)
        if with_view:
            self.put_pointer(region, REGION["regiondata"], self.new(REGION_VIEW))
        self.append(area, AREA["regionbase"], region, REGION["next"])
        return region

    def context(self, main=None, scene=None, window=None, screen=None):
        context = self.new(BCONTEXT)
        self.put_pointer(context, BCONTEXT["main"], main)
        self.put_pointer(context, BCONTEXT["scene"], scene)
        self.put_pointer(context, BCONTEXT["window"], window)
        self.put_pointer(context, BCONTEXT["screen"], screen)
        return context


class CapturedStdout:
    """Captures what the library writes to file descriptor 1 (C stdio included)."""

    _libc = ctypes.CDLL(None)

    def __enter__(self):
        sys.stdout.flush()
        self._libc.fflush(None)
        self._file = tempfile.TemporaryFile()
        self._saved = os.dup(1)
        os.dup2(self._file.fileno(), 1)
        return self

    def __exit__(self, *exc):
        self._libc.fflush(None)
        os.dup2(self._saved, 1)
        os.close(self._saved)
        self._file.seek(0)
        self.bytes = self._file.read()
        self._file.close()
        return False


class FreshLibrary(unittest.TestCase):
    """Each test loads its own copy of the library, so its process-wide state starts as at load."""

    def setUp(self):
        if not LIBRARY:
            self.skipTest("no library path given")
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, True)
        copy = os.path.join(folder, os.path.basename(LIBRARY))
        shutil.copy(LIBRARY, copy)
        self.lib = load(copy)
        self.host = HostMemory()

    def ptr(self, buffer):
        return HostMemory.address(buffer)

    def open_file(self):
        """Main, a scene with two view layers, a window showing the second, one 3D viewport."""
        main = self.host.new(MAIN)
        scene, layers = self.host.scene("View Layer", "Layer B")
        window = self.host.window("Layer B")
        screen = self.host.new(SCREEN)
        self.host.region(self.host.area(screen, SPACE_VIEW3D), RGN_TYPE_WINDOW)
        context = self.host.context(main, scene, window, screen)
        return main, scene, window, screen, context


class ContextCacheExports(FreshLibrary):

    def test_scene_check_first_same_other(self):
        main, _, window, screen, context = self.open_file()
        other, _ = self.host.scene("Layer B")
        self.assertEqual(call(self.lib, "iDiffScene", self.ptr(context)), -1)
        self.assertEqual(call(self.lib, "iDiffScene", self.ptr(context)), 0)
        second = self.host.context(main, other, window, screen)
        self.assertEqual(call(self.lib, "iDiffScene", self.ptr(second)), 1)
        self.assertEqual(call(self.lib, "iDiffScene", self.ptr(second)), 0)

    def test_main_check_keeps_scene_of_cached_main(self):
        main, scene, window, screen, context = self.open_file()
        self.assertEqual(call(self.lib, "iDiffMain", self.ptr(context)), 1)
        self.assertEqual(call(self.lib, "iDiffMain", self.ptr(context)), 0)
        other, _ = self.host.scene("Layer B")
        self.assertEqual(call(self.lib, "iDiffMain",
                              self.ptr(self.host.context(main, other, window, screen))), 0)
        # The scene cached by the first main check is still the one compared against.
        self.assertEqual(call(self.lib, "iDiffScene", self.ptr(context)), 0)

    def test_set_main_caches_scene_and_region(self):
        *_, context = self.open_file()
        self.assertIsNone(call(self.lib, "SetMain", self.ptr(context)))
        self.assertEqual(call(self.lib, "iDiffScene", self.ptr(context)), 0)
        unreadable = None  # a null context: a forceless search with a region cached never reads it
        self.assertIs(call(self.lib, "b凷rv3d", unreadable, False), True)

    def test_region_search_without_viewport_reports(self):
        screen = self.host.new(SCREEN)
        self.host.region(self.host.area(screen, SPACE_NODE), RGN_TYPE_WINDOW)
        self.host.region(self.host.area(screen, SPACE_VIEW3D), RGN_TYPE_HEADER)
        context = self.host.context(screen=screen)
        with CapturedStdout() as out:
            found = call(self.lib, "b凷rv3d", self.ptr(context), True)
        self.assertIs(found, False)
        self.assertEqual(out.bytes, " 》》b凷rv3d ,★ regionG 二二 NULL\n".encode("utf-8"))

    def test_region_search_takes_later_viewport_and_keeps_it(self):
        screen = self.host.new(SCREEN)
        self.host.region(self.host.area(screen, SPACE_VIEW3D), RGN_TYPE_HEADER)
        self.host.region(self.host.area(screen, SPACE_VIEW3D), RGN_TYPE_WINDOW)
        with CapturedStdout() as out:
            self.assertIs(call(self.lib, "b凷rv3d", self.ptr(self.host.context(screen=screen)),
                               True), True)
            # A screen without a viewport afterwards: the earlier region stays, silently.
            self.assertIs(call(self.lib, "b凷rv3d", self.ptr(self.host.context()), True), True)
        self.assertEqual(out.bytes, b"")

    def test_vertex_weight_copy_returns_zero(self):
        self.assertEqual(call(self.lib, "VM_oDg", None), 0)


# Mesh records the import fills (64-bit host build): the mesh and its element strides.
MESH = dict(size=1560, mpoly=192, mloop=200, mloopuv=208, mvert=248, medge=256, totvert=1336,
            totedge=1340, totpoly=1352, totloop=1356)
OBJECT = dict(size=1432, data=336)
MVERT, MEDGE, MPOLY, MLOOP, MLOOPUV = 20, 12, 12, 8, 12

# Two objects, the second with negative indices, both with texture coordinates.
TWO_OBJECTS = b"""o Plate\r
v 0 0 0\r
v 1 0 0\r
v 1 1 0\r
v 0 1 0\r
vt 0 0\r
vt 1 0\r
vt 1 1\r
vt 0 1\r
f 1/1 2/2 3/3 4/4\r
o Tri\r
v 0 0 1\r
v 1 0 1\r
v 0 1 1\r
vt 0.5 0.5\r
f -3/-1 -2/-1 -1/-1\r
"""


class ImportExports(FreshLibrary):
    """The import chain called by name in the add-on's order, into meshes laid out in buffers."""

    def setUp(self):
        super().setUp()
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, True)
        self.path = os.path.join(folder, "two objects.obj")
        with open(self.path, "wb") as obj:
            obj.write(TWO_OBJECTS)

    def new_mesh(self, verts, edges, polys, loops, with_uv):
        mesh = self.host.new(MESH)
        arrays = {"mvert": (verts, MVERT), "medge": (edges, MEDGE), "mpoly": (polys, MPOLY),
                  "mloop": (loops, MLOOP)}
        if with_uv:
            arrays["mloopuv"] = (loops, MLOOPUV)
        for field, (count, stride) in arrays.items():
            self.host.put_pointer(mesh, MESH[field], self.host.new(dict(size=count * stride)))
        for field, count in (("totvert", verts), ("totedge", edges), ("totpoly", polys),
                             ("totloop", loops)):
            self.host.put(mesh, MESH[field], "i", count)
        return mesh

    @staticmethod
    def array(mesh, field, count, fmt):
        address = struct.unpack_from("<Q", mesh, MESH[field])[0]
        size = struct.calcsize("<" + fmt)
        raw = ctypes.string_at(address, count * size)
        return [struct.unpack_from("<" + fmt, raw, k * size) for k in range(count)]

    def polygons(self, mesh):
        polys = self.array(mesh, "mpoly", struct.unpack_from("<i", mesh, MESH["totpoly"])[0], "iihbx")
        loops = self.array(mesh, "mloop", struct.unpack_from("<i", mesh, MESH["totloop"])[0], "II")
        return [[loops[start + c][0] for c in range(count)] for start, count, _, _ in polys]

    def run_import(self, split):
        path = os.fsencode(self.path)
        objects = c_int32(-1)
        with CapturedStdout():
            self.assertEqual(call(self.lib, "iΔobj点数", path, split, ctypes.byref(objects)), 1)
            self.assertNotEqual(call(self.lib, "Δ打开obj", path), 0)
            n = objects.value
            counts = [(c_int32 * n)() for _ in range(4)]
            names = ctypes.create_string_buffer(64 * n)
            flags = (c_int32 * n)()
            call(self.lib, "Δ转换", split, True, 2.0, *counts, names, flags)
            meshes = []
            for i in range(n):
                verts, edges, loops, polys = (c[i] for c in counts)
                mesh = self.new_mesh(verts, edges, polys, loops, flags[i] == 1)
                call(self.lib, "重属性1网凸", None, self.ptr(mesh), split, i)
                if flags[i] == 1:
                    call(self.lib, "Set1UV凸", self.ptr(mesh), split, i)
                name = names.raw[64 * i: 64 * (i + 1)].split(b"\0")[0]
                meshes.append((mesh, name, (verts, edges, loops, polys), flags[i]))
        return meshes

    def test_merged_import_fills_one_mesh(self):
        (mesh, name, counts, flag), = self.run_import(split=False)
        self.assertEqual(name, b" Plate\r")
        self.assertEqual(counts, (7, 7, 7, 2))
        self.assertEqual(flag, 1)
        self.assertEqual(self.polygons(mesh), [[0, 1, 2, 3], [4, 5, 6]])
        # Y as Z, then scale 2: (1, 1, 0) -> (2, 0, 2) up to rounding.
        co = self.array(mesh, "mvert", 7, "fff8x")
        self.assertAlmostEqual(co[2][0], 2.0, places=5)
        self.assertAlmostEqual(co[2][1], 0.0, places=5)
        self.assertAlmostEqual(co[2][2], 2.0, places=5)
        uv = self.array(mesh, "mloopuv", 7, "ffI")
        self.assertEqual([(u, v) for u, v, _ in uv],
                         [(0, 0), (1, 0), (1, 1), (0, 1), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)])

    def test_split_import_fills_one_mesh_per_object(self):
        meshes = self.run_import(split=True)
        self.assertEqual([name for _, name, _, _ in meshes], [b" Plate\r", b" Tri\r"])
        self.assertEqual([counts for _, _, counts, _ in meshes], [(4, 4, 4, 1), (3, 3, 3, 1)])
        self.assertEqual(self.polygons(meshes[1][0]), [[0, 1, 2]])

    def test_mesh_counts_of_an_object(self):
        (mesh, *_), = self.run_import(split=False)
        obj = self.host.new(OBJECT)
        self.host.put_pointer(obj, OBJECT["data"], mesh)
        self.assertEqual(call(self.lib, "iVertNum凸", self.ptr(obj)), 7)
        self.assertEqual(call(self.lib, "iPolyNum凸", self.ptr(obj)), 2)
        self.assertEqual(call(self.lib, "i三角面数", self.ptr(obj)), 3)
        added = [c_int32(-1) for _ in range(4)]
        call(self.lib, "Δ合并物体增加点数", self.ptr(obj), 3, *[ctypes.byref(a) for a in added])
        self.assertEqual([a.value for a in added], [14, 14, 14, 4])

    def test_texture_coordinates_round_trip(self):
        (mesh, *_), = self.run_import(split=False)
        before = self.array(mesh, "mloopuv", 7, "ffI")
        call(self.lib, "GetUV", self.ptr(mesh), False)
        ctypes.memset(struct.unpack_from("<Q", mesh, MESH["mloopuv"])[0], 0, 7 * MLOOPUV)
        call(self.lib, "SetUV", self.ptr(mesh), None)
        self.assertEqual(self.array(mesh, "mloopuv", 7, "ffI"), before)

    def test_missing_file_reports_zero(self):
        objects = c_int32(-1)
        with CapturedStdout():
            result = call(self.lib, "iΔobj点数", os.fsencode(self.path + ".none.obj"), True,
                          ctypes.byref(objects))
        self.assertEqual(result, 0)
        self.assertEqual(objects.value, -1)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if arguments and not arguments[0].startswith("-"):
        LIBRARY = os.path.abspath(arguments.pop(0))
    unittest.main(argv=[sys.argv[0]] + arguments)
