#!/usr/bin/env python3
"""Loads the built library through the Python binding (python/quill64) and calls its exports by
name, the way the add-on does; keeps the binding's export table in step with everything else.

Usage: test_quill64.py [LIBRARY] [unittest options]
LIBRARY defaults to the environment variable QUILL64_LIBRARY. The public header, the export list,
the layout header and the binding are read from this source tree (QUILL64_HEADER overrides the
header). With QUILL64_OBJDUMP set (a Windows DLL, which does not load here) the library's symbols
are read from its export table and only the table checks run.

Every export is declared once, in python/quill64/exports.py. The table check compares each row
with include/quill64.h (same C types), tests/abi/exports.txt and the built library's symbols, and
names every export that differs anywhere.
"""
import ctypes
import importlib.util
import math
import os
import re
import shutil
import struct
import sys
import tempfile
import unittest
from ctypes import POINTER, c_bool, c_char_p, c_double, c_float, c_int8, c_int16, c_int32
from ctypes import c_int64, c_ssize_t, c_uint8, c_uint16, c_uint32, c_uint64, c_void_p

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, os.pardir, os.pardir))
HEADER = os.environ.get("QUILL64_HEADER", os.path.join(SOURCE, "include", "quill64.h"))
EXPORT_LIST = os.path.join(SOURCE, "tests", "abi", "exports.txt")
LAYOUT_HEADER = os.path.join(SOURCE, "src", "host", "layout.h")
LIBRARY = os.environ.get("QUILL64_LIBRARY", "")
OBJDUMP = os.environ.get("QUILL64_OBJDUMP", "")

sys.path.insert(0, os.path.join(SOURCE, "python"))
import quill64  # noqa: E402  (the binding of this tree)
from quill64 import layout  # noqa: E402


def _module_from(path, name):
    found = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


# The export-list check's readers of the list and of a built library's symbols.
check_exports = _module_from(os.path.join(SOURCE, "tests", "abi", "check_exports.py"),
                             "check_exports")

# The ctypes type of each C type the header uses. Pointers to the header's opaque host structures
# (typedef struct X X;) map to c_void_p as well. A new C type in the header gets its line here.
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
    "const int32_t*": POINTER(c_int32), "void**": POINTER(c_void_p),
    "intptr_t": c_ssize_t, "QuillWindowProcedure": quill64.exports.WINDOW_PROCEDURE,
    "float**": POINTER(POINTER(c_float)), "Object**": POINTER(c_void_p),
    # The address of a host pointer field (an ID's properties slot): the add-on computes it.
    "IDProperty**": c_void_p,
    "QuillVector": quill64.exports.QuillVector,
    # The boundary records of the public header travel as addresses.
    "QuillVector*": c_void_p, "const QuillVector*": c_void_p,
    "const QuillPointSet*": c_void_p, "const QuillLineSet*": c_void_p,
    "const QuillPolygonSet*": c_void_p,
}


def load(path):
    """The library at `path` with every row of the binding's table registered (not cached)."""
    return quill64.Library(path)


def call(lib, name, *args):
    return lib[name](*args)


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
    base = c_type[len("const "):] if c_type.startswith("const ") else c_type
    if base.endswith("*") and base[:-1] in opaque:
        return c_void_p
    raise KeyError(f"no ctypes type for C type '{c_type}': add it to C_TYPES")


def _type_name(ctype):
    return "void" if ctype is None else ctype.__name__


def _signature(result, arguments):
    return f"{_type_name(result)}({', '.join(_type_name(a) for a in arguments)})"


def table_drift(rows, declared, opaque, listed, exported):
    """One line per difference between the binding's rows, the header's declarations, the export
    list and the library's symbols (`exported` None: not compared), each naming its export."""
    lines = []
    by_name = {}
    for row in rows:
        if row.name in by_name:
            lines.append(f"{row.name}: two rows in python/quill64/exports.py")
        by_name[row.name] = row
    names = set(by_name) | set(declared) | set(listed) | set(exported or ())
    for name in sorted(names):
        if name not in by_name:
            lines.append(f"{name}: no row in python/quill64/exports.py")
        if name not in declared:
            lines.append(f"{name}: not declared in include/quill64.h")
        if name not in listed:
            lines.append(f"{name}: not in tests/abi/exports.txt")
        if exported is not None and name not in exported:
            lines.append(f"{name}: not exported by the built library")
        if name in by_name and name in declared:
            row = by_name[name]
            result, arguments = declared[name]
            try:
                wanted = (ctypes_of(result, opaque), [ctypes_of(a, opaque) for a in arguments])
            except KeyError as error:
                lines.append(f"{name}: {error.args[0]}")
                continue
            if wanted != (row.result, list(row.arguments)):
                lines.append(f"{name}: the header declares {result}({', '.join(arguments)}), "
                             f"that is {_signature(*wanted)}; the row has "
                             f"{_signature(row.result, row.arguments)}")
    return lines


def library_symbols():
    """The built library's exported names, or None when no library was given."""
    if not LIBRARY:
        return None
    if OBJDUMP:
        return check_exports.dll_exports(LIBRARY, OBJDUMP)
    return check_exports.elf_exports(LIBRARY)


class BindingTable(unittest.TestCase):
    """The binding's table, the header, the export list and the library name the same exports,
    with the same types in the table and the header."""

    @classmethod
    def setUpClass(cls):
        with open(HEADER, encoding="utf-8") as header:
            text = header.read()
        cls.declared = header_declarations(text)
        cls.opaque = opaque_structures(text)
        cls.listed = check_exports.expected_names(EXPORT_LIST)

    def test_header_is_parsed(self):
        # The parser must see the context family, or every other check here is empty.
        self.assertEqual(self.declared.get("b凷rv3d"), ("bool", ["bContext*", "bool"]))
        self.assertEqual(self.declared.get("Δ转换")[1][:3], ["bool", "bool", "float"])
        self.assertIn("Object", self.opaque)
        self.assertIn("Δ转换", self.listed)

    def test_table_header_list_and_library_agree(self):
        exported = library_symbols()
        if exported is None:
            print("  (no library given: its symbols are not compared)")
        drift = table_drift(quill64.EXPORTS, self.declared, self.opaque, self.listed, exported)
        if drift:
            self.fail("exports that drifted:\n" + "\n".join(drift))

    def test_drift_names_each_export_that_differs(self):
        # A fixture with one fault of each kind; every line names the export it is about.
        rows = [quill64.Export("Same", c_int32, (c_void_p,), ""),
                quill64.Export("WrongWidth", None, (c_double,), ""),
                quill64.Export("IntForBool", c_int32, (c_void_p,), ""),
                quill64.Export("Twice", None, (), ""), quill64.Export("Twice", None, (), ""),
                quill64.Export("OnlyRow", None, (), "")]
        declared = header_declarations(
            "typedef struct Object Object;\n"
            "QUILL_API int32_t Same(Object* o);\nQUILL_API void WrongWidth(float f);\n"
            "QUILL_API bool IntForBool(Object* o);\nQUILL_API void Twice(void);\n"
            "QUILL_API void OnlyHeader(void);\n")
        listed = {"Same", "WrongWidth", "IntForBool", "Twice", "OnlyHeader", "OnlyList"}
        exported = {"Same", "WrongWidth", "IntForBool", "Twice", "OnlyHeader", "OnlyList"}
        self.assertEqual(table_drift(rows, declared, {"Object"}, listed, exported), [
            "Twice: two rows in python/quill64/exports.py",
            "IntForBool: the header declares bool(Object*), that is c_bool(c_void_p); "
            "the row has c_int(c_void_p)",
            "OnlyHeader: no row in python/quill64/exports.py",
            "OnlyList: no row in python/quill64/exports.py",
            "OnlyList: not declared in include/quill64.h",
            "OnlyRow: not declared in include/quill64.h",
            "OnlyRow: not in tests/abi/exports.txt",
            "OnlyRow: not exported by the built library",
            "WrongWidth: the header declares void(float), that is void(c_float); "
            "the row has void(c_double)",
        ])

    def test_every_row_has_a_doc_line(self):
        for row in quill64.EXPORTS:
            with self.subTest(export=row.name):
                self.assertTrue(row.doc and "\n" not in row.doc)

    def test_parser_sees_drift(self):
        # A changed signature in the header text is seen as changed.
        drifted = header_declarations("QUILL_API int32_t iDiffScene(bContext* context, bool x);\n"
                                      "QUILL_API const char *s名(const char *p);")
        self.assertEqual(drifted["iDiffScene"], ("int32_t", ["bContext*", "bool"]))
        self.assertEqual(drifted["s名"], ("const char*", ["const char*"]))


def layout_header_values(text):
    """{record: {"size": n, field: offset}} from the static_asserts of the layout header."""
    values = {}
    for record, size in re.findall(r"static_assert\(sizeof\((\w+)\)\s*==\s*(\d+)\)", text):
        values.setdefault(record, {})["size"] = int(size)
    for record, field, offset in re.findall(
            r"static_assert\(offsetof\((\w+),\s*(\w+)\)\s*==\s*(\d+)\)", text):
        values.setdefault(record, {})[field] = int(offset)
    return values


class BindingLayout(unittest.TestCase):
    """The binding's host mesh records are the library's (src/host/layout.h)."""

    def test_records_match_the_layout_header(self):
        with open(LAYOUT_HEADER, encoding="utf-8") as header:
            pinned = layout_header_values(header.read())
        records = {"Mesh": layout.MESH, "MVert": layout.MVERT, "MEdge": layout.MEDGE,
                   "MPoly": layout.MPOLY, "MLoop": layout.MLOOP, "MLoopUV": layout.MLOOPUV}
        for record, values in records.items():
            for field, value in values.items():
                with self.subTest(record=record, field=field):
                    self.assertEqual(value, pinned.get(record, {}).get(field), "layout.h differs")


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
        if OBJDUMP:
            self.skipTest("a Windows DLL does not load here")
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



# Data-block records the dictionary attributes read (64-bit host build).
ID_RECORD = dict(name=32, properties=120)
IDPROPERTY = dict(next=0, type=16, name=20, data_val=112, len=120)
IMAGE = dict(size=1440, next=0)
MAIN_IMAGES = 1224


class DictionaryExports(FreshLibrary):

    def block(self):
        return self.host.new(dict(size=1432))  # an object: every data-block starts with its ID

    def properties(self, block):
        return struct.unpack_from("<Q", block, ID_RECORD["properties"])[0]

    def test_attribute_created_tested_and_deleted(self):
        block = self.block()
        slot = self.ptr(block) + ID_RECORD["properties"]
        with CapturedStdout() as out:
            call(self.lib, "ΔΔ创建字典属性", None, self.ptr(block))
        self.assertTrue(out.bytes.endswith("idpω是 NULL   0 创建了属性   0      \n".encode("utf-8")))
        group = self.properties(block)
        self.assertEqual(ctypes.string_at(group + IDPROPERTY["name"]), b"goup1")
        self.assertEqual(ctypes.c_int32.from_address(group + IDPROPERTY["len"]).value, 1)
        self.assertEqual(call(self.lib, "卩属性", "ip属性".encode("utf-8"), slot), 1)
        context = self.host.context()
        self.assertEqual(call(self.lib, "DeleteAttri", self.ptr(context), self.ptr(block),
                              "ip属性".encode("utf-8")), 1)
        self.assertEqual(call(self.lib, "卩属性", "ip属性".encode("utf-8"), slot), 0)
        self.assertEqual(call(self.lib, "DeleteAttri", self.ptr(context), self.ptr(block),
                              b"missing"), 0)

    def test_image_found_by_exact_name(self):
        main = self.host.new(MAIN)
        images = []
        for name in ("Tex", "Other"):
            image = self.host.new(IMAGE)
            self.host.put_text(image, ID_RECORD["name"], "IM" + name, width=66)
            self.host.append(main, MAIN_IMAGES, image, IMAGE["next"])
            images.append(image)
        context = self.host.context(main=main)
        self.assertEqual(call(self.lib, "ima巜s", b"Other", self.ptr(context)), self.ptr(images[1]))
        self.assertIsNone(call(self.lib, "ima巜s", b"tex", self.ptr(context)))
        self.assertIsNone(call(self.lib, "ima巜s", b"Tex", None))

    def test_name_text_round_trip(self):
        buffer = ctypes.create_string_buffer(528)
        self.assertEqual(call(self.lib, "GetNameS", buffer), 0)
        self.assertEqual(call(self.lib, "SetNameS", b"abc"), 3)
        self.assertEqual(call(self.lib, "GetNameS", buffer), ord("c"))
        self.assertEqual(buffer.value, b"abc")
        self.assertEqual(call(self.lib, "SetNameS", b"x" * 600), 527)

    def test_shared_test_array_read_back_in_this_process(self):
        with CapturedStdout() as out:
            self.assertEqual(call(self.lib, "iGetData"), -1)
            self.assertFalse(call(self.lib, "pTestGetiS", 3))  # null before anything was published
            call(self.lib, "TestSetiS", 4)
            self.assertEqual(call(self.lib, "iGetData"), 4)
            values = call(self.lib, "pTestGetiS", 9)
        self.assertEqual(values[:4], [0, 1, 2, 3])
        self.assertEqual(out.bytes, ("= 0·= 1·= 2·= 3·" * 2).encode("utf-8"))

# Mesh records the import fills: the binding's layout (checked above) and the object's mesh.
MESH = layout.MESH
OBJECT = dict(size=1432, data=336)
MVERT, MEDGE, MPOLY, MLOOP, MLOOPUV = (record["size"] for record in (
    layout.MVERT, layout.MEDGE, layout.MPOLY, layout.MLOOP, layout.MLOOPUV))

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



def _rows(values, width):
    """Rows of `width` from a numpy array or a flat array.array, as lists of Python numbers."""
    if hasattr(values, "tolist") and not isinstance(values, __import__("array").array):
        values = values.reshape(-1).tolist()
    else:
        values = list(values)
    return [values[k:k + width] for k in range(0, len(values), width)] if width > 1 else values


class BindingImport(FreshLibrary):
    """quill64.import_obj: the whole chain into arrays, with numpy views and with plain arrays."""

    def setUp(self):
        super().setUp()
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, True)
        self.folder = folder
        self.path = os.path.join(folder, "two objects.obj")
        with open(self.path, "wb") as obj:
            obj.write(TWO_OBJECTS)

    def array_kinds(self):
        """The binding's two array forms: numpy views (when numpy is here) and plain arrays."""
        kinds = [("plain", None)]
        if quill64.numpy is not None:
            kinds.insert(0, ("numpy", quill64.numpy))
        return kinds

    def imported(self, numpy_module, **options):
        from unittest import mock
        with mock.patch.object(quill64, "numpy", numpy_module), CapturedStdout():
            return quill64.import_obj(self.path, library=self.lib, **options)

    def test_merged_and_split_meshes(self):
        for kind, numpy_module in self.array_kinds():
            with self.subTest(arrays=kind):
                mesh, = self.imported(numpy_module, y_as_z=False, size=2.0)
                self.assertEqual((mesh.name, mesh.raw_name), ("Plate", b" Plate\r"))
                self.assertEqual(_rows(mesh.vertices, 3)[2], [2.0, 2.0, 0.0])
                self.assertEqual(_rows(mesh.loop_starts, 1), [0, 4])
                self.assertEqual(_rows(mesh.loop_totals, 1), [4, 3])
                self.assertEqual(_rows(mesh.loop_vertices, 1), [0, 1, 2, 3, 4, 5, 6])
                edges = _rows(mesh.edges, 2)
                for k, edge in enumerate(_rows(mesh.loop_edges, 1)):
                    # Each loop's edge joins its vertex to the next corner's.
                    start = 0 if k < 4 else 4
                    total = 4 if k < 4 else 3
                    following = start + (k - start + 1) % total
                    self.assertEqual(sorted(edges[edge]), sorted([k, following]))
                self.assertEqual(_rows(mesh.uv, 2), [[0, 0], [1, 0], [1, 1], [0, 1],
                                                     [0.5, 0.5], [0.5, 0.5], [0.5, 0.5]])
                plate, tri = self.imported(numpy_module, split=True)
                self.assertEqual([plate.name, tri.name], ["Plate", "Tri"])
                self.assertEqual([len(_rows(m.vertices, 3)) for m in (plate, tri)], [4, 3])
                # Y as Z by default: (0, 1, 1) -> (0, -1, 1) up to rounding.
                x, y, z = _rows(tri.vertices, 3)[2]
                self.assertAlmostEqual(y, -1.0, places=5)
                self.assertAlmostEqual(z, 1.0, places=5)

    def test_mesh_without_texture_coordinates_has_no_layer(self):
        with open(self.path, "wb") as obj:
            obj.write(b"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
        for kind, numpy_module in self.array_kinds():
            with self.subTest(arrays=kind):
                mesh, = self.imported(numpy_module)
                self.assertIsNone(mesh.uv)
                self.assertEqual(mesh.name, "NO_NAME")
                self.assertEqual(_rows(mesh.edges, 2), [[0, 1], [1, 2], [2, 0]])

    def test_file_without_vertex_lines(self):
        # Merged: the one mesh the import always makes, empty; split: no object at all.
        with open(self.path, "wb") as obj:
            obj.write(b"vt 0 0\nf 1 2 3\n")
        mesh, = self.imported(quill64.numpy)
        self.assertEqual((mesh.vertex_count, mesh.polygon_count), (0, 0))
        self.assertEqual(self.imported(quill64.numpy, split=True), [])

    def test_import_that_finds_nothing_raises(self):
        # A library whose scan reports no object even merged (how the import refuses a file).
        def scan(path, split, objects):
            objects._obj.value = 0
            return 1
        refusing = {"iΔobj点数": scan}
        with self.assertRaises(quill64.ImportRefused) as raised:
            quill64.import_obj(self.path, library=refusing)
        self.assertIn(self.path, str(raised.exception))

    def test_file_the_library_refuses_raises(self):
        # A UTF-16 file opens, and the library refuses it with a console line.
        with open(self.path, "wb") as obj:
            obj.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n".encode("utf-16"))
        for split in (False, True):
            with self.assertRaises(quill64.ImportRefused) as raised, CapturedStdout():
                quill64.import_obj(self.path, split=split, library=self.lib)
            self.assertIn(self.path, str(raised.exception))

    def test_file_that_cannot_be_opened_raises_with_reason(self):
        missing = os.path.join(self.folder, "none.obj")
        with self.assertRaises(quill64.FileOpenError) as raised, CapturedStdout():
            quill64.import_obj(missing, library=self.lib)
        self.assertEqual(raised.exception.filename, missing)
        self.assertEqual(raised.exception.errno, 2)

    def test_loader_finds_the_library_beside_the_package_or_names_what_it_tried(self):
        # The add-on's shape: a folder holding the binding's package and the library.
        addon = os.path.join(self.folder, "addon")
        package = os.path.join(addon, "quill64")
        shutil.copytree(os.path.dirname(quill64.__file__), package,
                        ignore=shutil.ignore_patterns("__pycache__"))
        found = importlib.util.spec_from_file_location(
            "quill64_shipped", os.path.join(package, "__init__.py"),
            submodule_search_locations=[package])
        shipped = importlib.util.module_from_spec(found)
        sys.modules[found.name] = shipped
        self.addCleanup(sys.modules.pop, found.name, None)
        found.loader.exec_module(shipped)
        name = quill64.library_file_name()
        with self.assertRaises(shipped.LibraryNotFound) as raised:
            shipped.load()
        self.assertEqual(raised.exception.tried,
                         [os.path.join(package, name), os.path.join(addon, name)])
        self.assertIn(os.path.join(addon, name), str(raised.exception))
        shutil.copy(LIBRARY, os.path.join(addon, name))
        self.assertEqual(shipped.load().path, os.path.join(addon, name))

    def test_library_without_an_export_of_the_table_is_refused(self):
        with self.assertRaises(quill64.LibraryError) as raised:
            quill64.Library("libc.so.6")
        self.assertIn("'SetMain'", str(raised.exception))


# Records the mesh queries, view conversions and bone exports read (64-bit host build).
OBJECT_FIELDS = dict(type=184, data=336, obmat=692)
REGION_FIELDS = dict(winrct=184, winx=216, winy=218)
VIEW_FIELDS = dict(viewmat=64, persmat=192, is_persp=880)
BONE = dict(size=392, roll=112)


def floats(*values):
    return (c_float * len(values))(*values)


class MathAndQueryExports(FreshLibrary):
    """The float results and arguments cross as floats and doubles; queries and views by name."""

    def quad_object(self):
        mesh = self.host.new(MESH)
        verts = self.host.new(dict(size=4 * MVERT))
        for i, (x, y) in enumerate([(0, 0), (1, 0), (1, 1), (0, 1)]):
            struct.pack_into("<fff", verts, i * MVERT, x, y, 0.0)
        polys = self.host.new(dict(size=MPOLY))
        struct.pack_into("<ii", polys, 0, 0, 4)
        loops = self.host.new(dict(size=4 * MLOOP))
        for i in range(4):
            struct.pack_into("<II", loops, i * MLOOP, i, 0)
        for field, buffer in (("mvert", verts), ("mpoly", polys), ("mloop", loops)):
            self.host.put_pointer(mesh, MESH[field], buffer)
        for field, count in (("totvert", 4), ("totpoly", 1), ("totloop", 4)):
            self.host.put(mesh, MESH[field], "i", count)
        obj = self.host.new(OBJECT)
        self.host.put(obj, OBJECT_FIELDS["type"], "h", 1)
        self.host.put_pointer(obj, OBJECT_FIELDS["data"], mesh)
        identity = [1.0 if c == r else 0.0 for c in range(4) for r in range(4)]
        identity[12] = 5.0  # translated by (5, 0, 0)
        struct.pack_into("<16f", obj, OBJECT_FIELDS["obmat"], *identity)
        return obj

    def test_roll_and_quaternion_results_are_floats(self):
        quarter = floats(0, 0, -1, 0, 1, 0, 1, 0, 0)
        axis = floats(0, 0, 0)
        roll = c_float(9.0)
        for name in ("f33_axis丶roll", "mat3_to_vec_roll_EXP"):
            self.assertAlmostEqual(call(self.lib, name, quarter, axis, ctypes.byref(roll)),
                                   math.pi / 2, places=5)
            self.assertAlmostEqual(roll.value, math.pi / 2, places=5)
        bone = self.host.new(BONE)
        self.assertAlmostEqual(call(self.lib, "Δ应用pb骨roll", quarter, self.ptr(bone)),
                               math.pi / 2, places=5)
        self.assertAlmostEqual(struct.unpack_from("<f", bone, BONE["roll"])[0], math.pi / 2,
                               places=5)
        self.assertEqual(call(self.lib, "fΔ计算pb骨roll", None), 0.0)
        q = floats(2, 0, 0, 0)
        self.assertEqual(call(self.lib, "工_q", q), 2.0)
        self.assertEqual(list(q), [1.0, 0.0, 0.0, 0.0])

    def test_inverse_in_place_and_double_argument(self):
        m = floats(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1)
        self.assertEqual(call(self.lib, "ΔΔ反转f44一为f44二", m, m), 1)
        self.assertEqual(list(m)[:11:5], [0.5, 0.25, 0.125])
        self.assertEqual(list(m)[12:15], [-0.5, -0.5, -0.375])
        with CapturedStdout() as out:
            call(self.lib, "ΔΔ物体三", None, 1.5)
        self.assertEqual(out.bytes, "物体三1.500000\n".encode("utf-8"))

    def test_mesh_queries_by_name(self):
        obj = self.ptr(self.quad_object())
        coords = (c_float * 12)()
        call(self.lib, "mv_Lf3", obj, True, coords)
        self.assertEqual(list(coords)[3:6], [6.0, 0.0, 0.0])
        centres, normals = (c_float * 6)(), (c_float * 6)()
        call(self.lib, "ΔΔΔ收集面丅丄", obj, True, False, 0, centres, normals)
        self.assertEqual([round(v, 5) for v in centres], [0.66667, 0.33333, 0, 0.33333, 0.66667, 0])
        self.assertEqual(list(normals), [0, 0, 1, 0, 0, 1])
        first, second = (c_float * 3)(), (c_float * 3)()
        table = (POINTER(c_float) * 2)(ctypes.cast(first, POINTER(c_float)),
                                       ctypes.cast(second, POINTER(c_float)))
        call(self.lib, "mp_Ψ2f", obj, False, table)
        self.assertEqual(list(first), [5.5, 0.5, 0.0])
        slot = c_void_p(obj)
        matrix = (c_float * 16)()
        call(self.lib, "o_f16", ctypes.byref(slot), matrix)
        self.assertEqual(matrix[12], 5.0)

    def test_ray_origin_takes_its_clamp_as_a_float(self):
        # An orthographic top view 10 above the origin, box 8 x 6 x 100, in an 800 x 600 region.
        screen = self.host.new(SCREEN)
        region = self.host.region(self.host.area(screen, SPACE_VIEW3D), RGN_TYPE_WINDOW)
        self.host.put(region, REGION_FIELDS["winx"], "h", 800)
        self.host.put(region, REGION_FIELDS["winy"], "h", 600)
        view = ctypes.cast(ctypes.c_void_p(struct.unpack_from("<Q", region, REGION["regiondata"])[0]),
                           POINTER(ctypes.c_char * REGION_VIEW["size"])).contents
        viewmat = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1]
        persmat = [0.25, 0, 0, 0, 0, 1 / 3, 0, 0, 0, 0, -0.02, 0, 0, 0, 0.2, 1]
        struct.pack_into("<16f", view, VIEW_FIELDS["viewmat"], *viewmat)
        struct.pack_into("<16f", view, VIEW_FIELDS["persmat"], *persmat)
        context = self.host.context(screen=screen)
        with CapturedStdout():
            self.assertIs(call(self.lib, "b凷rv3d", self.ptr(context), True), True)
        mouse = (c_int32 * 2)(600, 200)
        for clamp, z in ((0.0, 10.0), (1.0, 11.0), (-1.0, 9.0), (1000.0, 60.0)):
            origin = (c_float * 3)()
            inverse = (c_float * 16)()
            call(self.lib, "Δ鼠镜位", self.ptr(context), mouse, origin, inverse, clamp)
            self.assertEqual([round(v, 4) for v in origin], [2.0, -1.0, z])
            self.assertEqual(inverse[14], 10.0)
        position = (c_float * 2)()
        call(self.lib, "location_3d_to_region_2d凸", self.ptr(region), ctypes.addressof(view),
             floats(2, -1, 0), position)
        self.assertEqual([round(v, 3) for v in position], [600.0, 200.0])



class ShellExports(FreshLibrary):
    """The shell exports on Linux, called the way the add-on calls them (nothing is opened)."""

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder, True)
        saved_path = os.environ.get("PATH", "")
        self.addCleanup(os.environ.__setitem__, "PATH", saved_path)
        os.environ["PATH"] = os.path.join(self.folder, "no_tools")  # no zenity, gio or opener

    def test_permanent_delete_and_refusals(self):
        path = os.path.join(self.folder, "file.txt")
        with open(path, "w") as file:
            file.write("x")
        with CapturedStdout() as captured:
            self.assertEqual(call(self.lib, "删到回收", os.fsencode(path), 1), 0)
            self.assertEqual(call(self.lib, "删到回收", None, 1), 87)
            self.assertEqual(call(self.lib, "删到回收", b"a" * 259, 1), 206)
        self.assertFalse(os.path.exists(path))
        self.assertIn(b"pszPath= " + os.fsencode(path) + b"\n", captured.bytes)

    def test_window_exports_return_nothing_on_linux(self):
        procedure = quill64.exports.WINDOW_PROCEDURE(lambda window, message, wparam, lparam: 0)
        window = c_void_p(1)
        with CapturedStdout() as captured:
            self.assertEqual(call(self.lib, "创建窗口", procedure, None, ctypes.byref(window),
                                  b"title", None, 100, 100), 0)
            self.assertEqual(call(self.lib, "注册窗口", procedure, None, None), 0)
            self.assertEqual(call(self.lib, "注册窗口ex", procedure, None, b"C", 1, 2, 3), 0)
        self.assertIsNone(window.value)
        self.assertEqual(captured.bytes.count("no windows on this desktop".encode()), 3)

    def test_pickers_without_zenity_give_the_cancel(self):
        output = ctypes.create_string_buffer(b"earlier", 260)
        with CapturedStdout() as captured:
            self.assertIsNone(call(self.lib, "选件", b"txt", output))
            self.assertEqual(call(self.lib, "选夹", output), 0)
        self.assertEqual(output.value, b"")
        self.assertIn("zenity not on PATH".encode(), captured.bytes)

    def test_open_without_an_opener(self):
        with CapturedStdout():
            self.assertEqual(call(self.lib, "开1夹", os.fsencode(self.folder)), 31)
            self.assertEqual(call(self.lib, "开1夹", None), 2)
            call(self.lib, "开1网页", b"https://example.org/")
            call(self.lib, "REPORT", b"text", False)


# Host records the hierarchy reads (64-bit host build).
MAIN_LISTS = dict(scenes=1096, objects=1128)
HIERARCHY_OBJECT = dict(size=1432, name=32, us=104, parent=264)
BASE = dict(size=72, next=0, flag=18, object=32)
VIEW_LAYER_BASES = 88  # ViewLayer.object_bases


class HierarchyExports(FreshLibrary):
    """A build, an edit and a selection through the hierarchy exports, on Cube -> Sphere -> Cone."""

    def setUp(self):
        super().setUp()
        self.main, self.scene, _, self.screen, self.context = self.open_file()
        self.host.append(self.main, MAIN_LISTS["scenes"], self.scene)
        self.objects = {}
        self.bases = {}

    def add(self, name, parent=None):
        obj = self.host.new(HIERARCHY_OBJECT)
        self.host.put_text(obj, HIERARCHY_OBJECT["name"], "OB" + name, 66)
        self.host.put(obj, HIERARCHY_OBJECT["us"], "i", 1)
        self.host.put_pointer(obj, HIERARCHY_OBJECT["parent"], parent)
        self.host.append(self.main, MAIN_LISTS["objects"], obj)
        base = self.host.new(BASE)
        self.host.put_pointer(base, BASE["object"], obj)
        # The window shows "Layer B", the scene's second (last) layer.
        layer = struct.unpack_from("<Q", self.scene, SCENE["view_layers"] + 8)[0]
        owner = (ctypes.c_char * VIEW_LAYER["size"]).from_address(layer)
        self.host.append(owner, VIEW_LAYER_BASES, base, BASE["next"])
        self.objects[name], self.bases[name] = obj, base
        return obj

    def address(self, name):
        return self.ptr(self.objects[name])

    def selected(self, name):
        return struct.unpack_from("<h", self.bases[name], BASE["flag"])[0] & 1

    def test_build_edit_select_and_list(self):
        cube = self.add("Cube")
        sphere = self.add("Sphere", cube)
        self.add("Cone", sphere)
        other = self.add("Other")
        context = self.ptr(self.context)
        with CapturedStdout():
            self.assertIs(call(self.lib, "重凷子", context), True)
            self.assertEqual(call(self.lib, "卩o", self.address("Cube")), 1)
            self.assertEqual(call(self.lib, "i凷空子", context, self.address("Cube")), 2)
            children = call(self.lib, "VoPushChild", self.address("Cube"), True)
            self.assertEqual(children.addresses(), [self.address("Sphere"), self.address("Cone")])
            self.assertEqual(children.end, children.last)
            # Re-parent Cone under Other, as the add-on reports it.
            call(self.lib, "一1子", self.address("Cone"), self.ptr(self.scene))
            self.host.put_pointer(self.objects["Cone"], HIERARCHY_OBJECT["parent"], other)
            call(self.lib, "链1子", self.address("Cone"), context, self.ptr(self.scene))
            self.assertEqual(call(self.lib, "VoPushChild", self.address("Other"), False).addresses(),
                             [self.address("Cone")])
            call(self.lib, "Θ", self.address("Cube"), context, True, 1, False, False, True)
            selected = call(self.lib, "selected_objects", context)
        self.assertEqual([self.selected(n) for n in ("Cube", "Sphere", "Cone", "Other")], [1, 1, 0, 0])
        self.assertEqual(selected.addresses(), [self.address("Cube"), self.address("Sphere")])
        counts = (c_int32 * 2)(0, 0)
        pointer = c_void_p(self.address("Cube"))
        with CapturedStdout():
            call(self.lib, "显子", ctypes.byref(pointer), context, True, counts, False)
        self.assertEqual(list(counts), [1, 1])

    def test_small_exports(self):
        for x in (77, -1, -2**31):
            self.assertEqual(call(self.lib, "as_pointer", x), x)
        self.assertIsNone(call(self.lib, "隐显o"))
        self.assertIsNone(call(self.lib, "卩泄漏"))
        self.assertEqual(call(self.lib, "卩o", None), 0)
        empty = call(self.lib, "VoPushChild", None, True)
        self.assertEqual((empty.first, empty.last, empty.end), (None, None, None))
        map_address = call(self.lib, "Mo父VpareG巜")
        self.assertTrue(map_address)
        with CapturedStdout() as out:
            call(self.lib, "PTMoVpareBaseG凸", map_address)
            call(self.lib, "PTMoVpareBaseG凸", None)
            call(self.lib, "ΔΔ灬父子层级SLIB")
        self.assertEqual(out.bytes.decode("utf-8"),
                         "---------PTMoVpareBaseG------------0--------------------\n"
                         "ΔΔ灬父子层级SLIB  size=0  \n")
        self.assertEqual(call(self.lib, "Mo父VpareG巜"), map_address)


# ---- Drawing ----------------------------------------------------------------------------------
# The draw-set records of the public header, as a caller outside the library lays them out.
class Float4(ctypes.Structure):
    _fields_ = [("v", c_float * 4)]


class Vector(ctypes.Structure):
    _fields_ = [("first", c_void_p), ("last", c_void_p), ("end", c_void_p)]


class PointSet(ctypes.Structure):
    _fields_ = [("tag", c_uint8 * 8), ("iPoints", c_int32), ("iMarkers", c_int32),
                ("iPointsUsed", c_int32), ("iMarkersUsed", c_int32), ("VPoints", Vector),
                ("VPointsScreen", Vector), ("VMarkersScreen", Vector), ("VVMarkers", Vector),
                ("f4Colour", Float4)]


class LineSet(ctypes.Structure):
    _fields_ = [("tag", c_uint8 * 8), ("iStrips", c_int32), ("iSegments", c_int32),
                ("iStripsUsed", c_int32), ("iSegmentsUsed", c_int32), ("strips", Vector),
                ("VVSegments", Vector), ("f4StripColour", Float4), ("f4SegmentColour", Float4)]


class PolygonSet(ctypes.Structure):
    _fields_ = [("tag", c_uint8 * 8), ("iItems", c_int32), ("iItemsUsed", c_int32),
                ("VVItems", Vector)]


REGION_WINX, REGION_WINY, REGION_VIEW_PERSMAT = 216, 218, 192


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


class DrawingExports(FreshLibrary):

    def setUp(self):
        super().setUp()
        self.kept = []

    def vector(self, entries):
        """A vector record of float4 entries in storage this test keeps alive."""
        if not entries:
            return Vector(None, None, None)
        array = (Float4 * len(entries))(*[Float4((c_float * 4)(*e)) for e in entries])
        self.kept.append(array)
        first = ctypes.addressof(array)
        return Vector(first, first + ctypes.sizeof(array), first + ctypes.sizeof(array))

    def items(self, items):
        outer = (Vector * len(items))(*[self.vector(item) for item in items])
        self.kept.append(outer)
        first = ctypes.addressof(outer)
        return Vector(first, first + ctypes.sizeof(outer), first + ctypes.sizeof(outer))

    def cache_view(self, winx, winy, persmat):
        """A screen with one 3D viewport of winx x winy pixels and the given persmat (rows of
        columns), cached by a forced region search."""
        screen = self.host.new(SCREEN)
        region = self.host.region(self.host.area(screen, SPACE_VIEW3D), RGN_TYPE_WINDOW)
        self.host.put(region, REGION_WINX, "h", winx)
        self.host.put(region, REGION_WINY, "h", winy)
        view = struct.unpack_from("<Q", region, REGION["regiondata"])[0]
        ctypes.memmove(view + REGION_VIEW_PERSMAT, (c_float * 16)(*persmat), 64)
        self.assertIs(call(self.lib, "b凷rv3d", self.ptr(self.host.context(screen=screen)), True),
                      True)

    def test_records_have_the_published_layout(self):
        self.assertEqual(ctypes.sizeof(PointSet), 136)
        self.assertEqual(PointSet.f4Colour.offset, 120)
        self.assertEqual(ctypes.sizeof(LineSet), 104)
        self.assertEqual(LineSet.f4SegmentColour.offset, 88)
        self.assertEqual(ctypes.sizeof(PolygonSet), 40)
        self.assertEqual(PolygonSet.VVItems.offset, 16)

    def test_copy_in_then_projection(self):
        # An orthographic view of scale 0.5 and a 200 x 100 region: x' = 0.5 x, W = 1.
        self.cache_view(200, 100, [0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, -0.5, 0, 0, 0, 0, 1])
        record = PointSet(iPoints=3, iPointsUsed=2, f4Colour=Float4((c_float * 4)(1, 0.5, 0, 1)))
        record.VPoints = self.vector([(1, 0.5, 0, 0), (-2, 1, 3, 0), (4, 4, 4, 0)])
        call(self.lib, "二画点", ctypes.byref(record))
        count, colour, points = c_int32(0), (c_float * 4)(), (c_float * 6)(*[-9.0] * 6)
        nothing = [None] * 12
        call(self.lib, "下上画bl", ctypes.byref(count), points, colour, *nothing)
        self.assertEqual(count.value, 2)
        self.assertEqual(list(colour), [1.0, 0.5, 0.0, 1.0])
        # x: 0.5 x / 1 * 100 + 100; y: 0.5 y / 1 * 50 + 50; the third point cleared.
        self.assertEqual(list(points), [150.0, 62.5, 0.0, 75.0, 0.0, 0.0])

    def test_pixels_follow_float32_order(self):
        persmat = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -0.2, 0]
        self.cache_view(801, 599, persmat)
        point = (0.1, 0.7, -3.3)
        record = PolygonSet(iItemsUsed=1)
        record.VVItems = self.items([[point + (0,), (1, 1, -2, 0), (2, 1, -2, 0), (0.5, 0.5, 1, 1)]])
        call(self.lib, "二画厶", ctypes.byref(record))
        count, triangles = c_int32(0), (c_float * 16)()
        call(self.lib, "下上画bl", *([None] * 9), ctypes.byref(count), triangles, *([None] * 4))
        x, y, z = (f32(v) for v in point)
        w = f32(f32(f32(x * 0) + f32(y * 0)) + f32(z * -1))
        hx, hy = f32(801 * 0.5), f32(599 * 0.5)
        self.assertEqual(triangles[0], f32(f32(f32(x / w) * hx) + hx))
        self.assertEqual(triangles[1], f32(f32(f32(y / w) * hy) + hy))
        self.assertEqual(list(triangles[12:16]), [0.5, 0.5, 1.0, 1.0])

    def test_arguments_reach_their_sets(self):
        points = PointSet(iPointsUsed=-11, f4Colour=Float4((c_float * 4)(0.1, 0, 0, 0)))
        lines = LineSet(iStripsUsed=-12, iSegmentsUsed=-13,
                        f4StripColour=Float4((c_float * 4)(0.2, 0, 0, 0)),
                        f4SegmentColour=Float4((c_float * 4)(0.3, 0, 0, 0)))
        call(self.lib, "二画点", ctypes.byref(points))
        call(self.lib, "二画线", ctypes.byref(lines))
        call(self.lib, "二画厶", ctypes.byref(PolygonSet(iItemsUsed=-14)))
        call(self.lib, "二画囗", ctypes.byref(PolygonSet(iItemsUsed=-15)))
        counts = [c_int32(0) for _ in range(6)]
        colours = [(c_float * 4)() for _ in range(3)]
        c = [ctypes.byref(n) for n in counts]
        call(self.lib, "下上画bl", c[0], None, colours[0], c[1], None, colours[1],
             c[2], None, colours[2], c[3], None, c[4], None, c[5], None)
        self.assertEqual([n.value for n in counts], [-11, -13, -12, -14, -15, -1])
        self.assertEqual([round(col[0], 6) for col in colours], [0.1, 0.3, 0.2])
        curve_counts = [c_int32(0) for _ in range(10)]
        curve_colours = [(c_float * 4)() for _ in range(9)]
        arguments = []
        for i in range(9):
            arguments += [ctypes.byref(curve_counts[i]), None, curve_colours[i]]
        arguments += [ctypes.byref(curve_counts[9]), None]
        call(self.lib, "下上曲线画", *arguments)
        self.assertEqual([n.value for n in curve_counts], [-1] * 4 + [-13] + [-1] * 5)
        self.assertEqual([round(col[0], 6) for col in curve_colours], [0.0] * 4 + [0.3] + [0.0] * 4)
        circle_counts = [c_int32(0) for _ in range(8)]
        circle_colours = [(c_float * 4)() for _ in range(8)]
        arguments = []
        for i in range(8):
            arguments += [ctypes.byref(circle_counts[i]), None, circle_colours[i]]
        call(self.lib, "下上圆画", *arguments)
        self.assertEqual([n.value for n in circle_counts], [-1] * 8)
        self.assertEqual([list(col) for col in circle_colours], [[0.0, 1.0, 1.0, 1.0]] * 8)

    def test_list_copy_in_and_copy_out(self):
        in_use = c_int32(1)
        listed = self.items([[(1, 2, 3, 0), (0.5, 0.5, 0.5, 1)], [(4, 5, 6, 0), (1, 1, 1, 1)]])
        call(self.lib, "三VV2丅画db", None, ctypes.byref(in_use), ctypes.byref(listed))
        out_count, out = c_int32(0), Vector(None, None, None)
        call(self.lib, "三VV丅画G", ctypes.byref(out_count), ctypes.byref(out))
        self.assertEqual(out_count.value, 1)
        self.assertEqual((out.last - out.first) // ctypes.sizeof(Vector), 2)
        second = Vector.from_address(out.first + ctypes.sizeof(Vector))
        self.assertEqual(list(Float4.from_address(second.first).v), [4.0, 5.0, 6.0, 0.0])
        counts = [c_int32(0) for _ in range(7)]
        call(self.lib, "定义画数_py", *[ctypes.byref(n) for n in counts])
        self.assertEqual([n.value for n in counts], [-1] * 7)

    def test_definitions_and_clears(self):
        call(self.lib, "py_定义画数", 2, 2, 2, 2, 2, 2, 2)
        call(self.lib, "py_定义画数db", 1, 1, 1)
        call(self.lib, "py_定义曲线画数", 3, 3, 3, 4, 5)
        call(self.lib, "py_定义V曲线画数")
        call(self.lib, "py_定义画数test")
        circle = [c_int32(0) for _ in range(3)]
        call(self.lib, "Δ定义画圆数", *[ctypes.byref(n) for n in circle])
        self.assertEqual([n.value for n in circle], [1, 200, 1])
        self.assertEqual(call(self.lib, "iΔ打印次数"), 1)
        counts = [c_int32(0) for _ in range(7)]
        call(self.lib, "定义画数_py", *[ctypes.byref(n) for n in counts])
        self.assertEqual([n.value for n in counts], [4, 2, 2, 4, 2, 2, 5])
        with CapturedStdout() as out:
            call(self.lib, "〇画dr", -1)
            call(self.lib, "〇画艹dr")
            call(self.lib, "py_定义画数2d", 7)
        self.assertEqual(out.bytes, "《 《 《 〇画dr \n《《《 〇画艹dr \n《《《  py_定义画数2d ,ciSize一一2d__=7\n"
                         .encode("utf-8"))

    def test_labels_pixels_and_node_marks(self):
        count = c_int32(0)
        call(self.lib, "下上字画", ctypes.byref(count), (c_float * 8)(), ctypes.create_string_buffer(64), 0)
        self.assertEqual(count.value, -1)
        call(self.lib, "下上数画", ctypes.byref(count), (c_float * 8)(), 1)
        self.assertEqual(count.value, -1)
        self.assertEqual(call(self.lib, "f图点灰", (c_float * 4)(1e8, 1, -1e8, 1), False), 0.25)
        self.assertEqual(call(self.lib, "f图点灰", (c_float * 4)(1, 1, 1, 1), True), 0.0)
        self.assertEqual(call(self.lib, "f图点灰", None, False), 0.0)
        pixels = (c_float * 88)(*range(88))
        out = (c_float * 4)()
        call(self.lib, "图点值", pixels, ctypes.byref(c_int32(10)), (c_int32 * 2)(4, 2), out)
        self.assertEqual(list(out), [84.0, 85.0, 86.0, 87.0])
        screen = self.host.new(SCREEN)
        call(self.lib, "Δ载入v2dLIB", self.ptr(self.host.context(screen=screen)), True)
        marks = (c_int32 * 12)()
        count.value = -5
        call(self.lib, "下上一一画2d", self.ptr(self.host.context(screen=screen)), ctypes.byref(count),
             marks)
        self.assertEqual(count.value, 0)

if __name__ == "__main__":
    arguments = sys.argv[1:]
    if arguments and not arguments[0].startswith("-"):
        LIBRARY = os.path.abspath(arguments.pop(0))
    unittest.main(argv=[sys.argv[0]] + arguments)
