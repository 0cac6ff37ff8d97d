"""Python binding of quill64, the native library of the OBJ-import add-on.

Two levels:

- `load(path=None)` gives a `Library` with every export registered from the one table of
  `quill64.exports` (exact argument and result types: one-byte bools, 32-bit floats where the
  library takes a float). Call an export by its name: `lib["iDiffScene"](address)` or
  `getattr(lib, "iΔobj点数")(...)`; `lib.names()` lists them.
- `import_obj(path, split=False, y_as_z=True, size=1.0)` runs a whole import and returns its
  meshes as arrays (`Mesh`), laid out by the library in buffers the binding allocates with the
  counts the library reports. With numpy they are numpy views of those buffers; without, flat
  `array.array` copies. A caller needs no knowledge of host offsets.

Errors are exceptions: `LibraryNotFound` (names every path it tried), `LibraryError` (a library
without an export of the table), `FileOpenError` (the import cannot open the file; an OSError
with the system's reason), `ImportRefused` (the import opened the file but refused it, or
produced no mesh to make).

The direct route. The exports were designed to write Blender's own mesh arrays: on the host
release whose in-memory layout the library binds (Blender 2.81/2.82, 64-bit), an add-on may
create the mesh elements with exactly the counts `Δ转换` reports (`mesh.vertices.add`,
`edges.add`, `loops.add`, `polygons.add`, a UV layer where the texture flag is 1), then pass
`mesh.as_pointer()` to `重属性1网凸` and `Set1UV凸`, and finish with `mesh.update()`. On any
other release the layout differs and the library would write past the host's arrays: build
the mesh from `import_obj`'s arrays through the host's Python API instead (`foreach_set`), as
the bundled add-on does. The direct route is never the default.

Calls come from one thread, one at a time: the library keeps the state of an import between
calls, so one import is in progress at a time (this binding runs each import whole).
"""
import array
import ctypes
import os
import struct
import sys

from . import layout
from .exports import EXPORTS, Export

try:
    import numpy
except ImportError:  # the binding works without numpy, with plain arrays
    numpy = None

__all__ = ["load", "import_obj", "library_file_name", "Library", "Mesh", "Export", "EXPORTS",
           "QuillError", "LibraryNotFound", "LibraryError", "FileOpenError", "ImportRefused"]


class QuillError(Exception):
    """Base of the binding's errors."""


class LibraryNotFound(QuillError):
    """No library file where the binding looked; `tried` holds every path."""

    def __init__(self, tried):
        self.tried = list(tried)
        super().__init__("quill64 library not found; tried: " + ", ".join(self.tried))


class LibraryError(QuillError):
    """The library file loaded but does not match the binding (or does not load)."""


class FileOpenError(QuillError, OSError):
    """The import could not open the file."""


class ImportRefused(QuillError):
    """The import opened the file but refused it (a UTF-16 file, a read error, counts beyond the
    host's), or produced no mesh to make."""


def library_file_name():
    """quill64.dll on Windows, quill64.so elsewhere."""
    return "quill64.dll" if sys.platform == "win32" else "quill64.so"


class Library:
    """The loaded library with every export of the table registered on it."""

    def __init__(self, path):
        self.path = path
        try:
            self._cdll = ctypes.CDLL(path)
        except OSError as error:
            raise LibraryError(f"cannot load {path}: {error}") from error
        self._functions = {}
        for row in EXPORTS:
            try:
                function = getattr(self._cdll, row.name)
            except AttributeError:
                raise LibraryError(f"{path} has no export {row.name!r} of the binding's table "
                                   "(a library older than the binding?)") from None
            function.argtypes = list(row.arguments)
            function.restype = row.result
            self._functions[row.name] = function

    def names(self):
        return list(self._functions)

    def __getitem__(self, name):
        try:
            return self._functions[name]
        except KeyError:
            raise KeyError(f"quill64 has no export {name!r}") from None

    def __getattr__(self, name):
        functions = self.__dict__.get("_functions", {})
        if name in functions:
            return functions[name]
        raise AttributeError(f"quill64 has no export {name!r}")


_loaded = {}


def _candidates():
    """The library beside the package: inside its folder, then in the folder holding it (the
    add-on's folder when the binding is shipped inside an add-on)."""
    package = os.path.dirname(os.path.abspath(__file__))
    name = library_file_name()
    return [os.path.join(package, name), os.path.join(os.path.dirname(package), name)]


def load(path=None):
    """The library at `path`, else the one found beside the package. Loaded once per file."""
    tried = [os.path.abspath(path)] if path is not None else _candidates()
    for candidate in tried:
        if os.path.isfile(candidate):
            if candidate not in _loaded:
                _loaded[candidate] = Library(candidate)
            return _loaded[candidate]
    raise LibraryNotFound(tried)


# ---- The import ----------------------------------------------------------------------------

class Mesh:
    """One imported mesh, as the library laid it out.

    name        the object's name without the blank the library keeps after the letter o and
                without the line end ("NO_NAME" when the file names none)
    raw_name    the 64-byte slot's text as the library wrote it (bytes)
    vertices    positions: numpy (n, 3) float32, or array('f') x, y, z per vertex
    edges       numpy (e, 2) uint32, or array('I') of vertex pairs
    loop_vertices, loop_edges     per loop (corner): its vertex and its edge (uint32)
    loop_starts, loop_totals      per polygon: first loop and corner count (int32)
    uv          per loop: u, v (numpy (l, 2) float32, or array('f')); None without a layer
    """

    def __init__(self, raw_name, counts, uv_flag, buffers):
        self.raw_name = raw_name
        self.name = raw_name.decode("utf-8", "replace").strip(" \t\r\n")
        self.vertex_count, self.edge_count, self.loop_count, self.polygon_count = counts
        self.uv_flag = uv_flag
        self._buffers = buffers  # keeps the memory the views below look into alive
        self.vertices = buffers.field("mvert", "co", 3, "f")
        self.edges = buffers.field("medge", "v1", 2, "I")
        self.loop_vertices = buffers.field("mloop", "v", 1, "I")
        self.loop_edges = buffers.field("mloop", "e", 1, "I")
        self.loop_starts = buffers.field("mpoly", "loopstart", 1, "i")
        self.loop_totals = buffers.field("mpoly", "totloop", 1, "i")
        self.uv = buffers.field("mloopuv", "uv", 2, "f") if uv_flag == 1 else None

    def __repr__(self):
        return (f"Mesh({self.name!r}: {self.vertex_count} vertices, {self.edge_count} edges, "
                f"{self.loop_count} loops, {self.polygon_count} polygons, "
                f"uv {'yes' if self.uv is not None else 'no'})")


_RECORDS = {"mvert": (layout.MVERT, "totvert"), "medge": (layout.MEDGE, "totedge"),
            "mpoly": (layout.MPOLY, "totpoly"), "mloop": (layout.MLOOP, "totloop"),
            "mloopuv": (layout.MLOOPUV, "totloop")}


_NUMPY_TYPES = {"f": "<f4", "I": "<u4", "i": "<i4"}


class _HostMesh:
    """A host-shaped mesh record and its element arrays in memory the binding owns."""

    def __init__(self, counts, with_uv):
        verts, edges, loops, polys = counts
        self.record = ctypes.create_string_buffer(layout.MESH["size"])
        self.counts = {"totvert": verts, "totedge": edges, "totloop": loops, "totpoly": polys}
        self.arrays = {}
        for field, (record, count_field) in _RECORDS.items():
            if field == "mloopuv" and not with_uv:
                continue
            # One element more than asked, so that an empty array still has an address.
            size = record["size"] * (self.counts[count_field] + 1)
            buffer = (numpy.zeros(size, numpy.uint8) if numpy is not None
                      else ctypes.create_string_buffer(size))
            self.arrays[field] = buffer
            struct.pack_into("<Q", self.record, layout.MESH[field], self._address(buffer))
        for field, count in self.counts.items():
            struct.pack_into("<i", self.record, layout.MESH[field], count)

    def written_counts(self):
        """The element counts the fill wrote into the record."""
        return tuple(struct.unpack_from("<i", self.record, layout.MESH[field])[0]
                     for field in ("totvert", "totedge", "totloop", "totpoly"))

    @staticmethod
    def _address(buffer):
        return buffer.ctypes.data if numpy is not None else ctypes.addressof(buffer)

    @property
    def address(self):
        return ctypes.addressof(self.record)

    def field(self, array_name, field, width, code):
        """The field `field` of every element of `array_name`: a numpy view (count, width), or
        width 1: (count,), or without numpy a flat array.array copy."""
        record, count_field = _RECORDS[array_name]
        count = self.counts[count_field]
        buffer = self.arrays[array_name]
        stride, offset = record["size"], record[field]
        if numpy is not None:
            element = numpy.dtype(_NUMPY_TYPES[code])
            view = numpy.ndarray((count, width), element, buffer=buffer.data, offset=offset,
                                 strides=(stride, element.itemsize))
            return view[:, 0] if width == 1 else view
        step = stride // 4  # every record here is a whole number of 4-byte words
        words = memoryview(buffer).cast("B").cast(code)
        flat = [0] * (count * width)
        for k in range(width):  # one slice per component: no loop over elements
            first = offset // 4 + k
            flat[k::width] = words[first:first + step * count:step].tolist()
        return array.array(code, flat)


def _encode_path(path):
    path = os.fspath(path)
    if isinstance(path, bytes):
        return path
    if sys.platform == "win32":
        # The library opens paths with the runtime's narrow file open: the ANSI code page.
        try:
            return path.encode("mbcs", "strict")
        except UnicodeEncodeError:
            raise FileOpenError(f"the path {path!r} cannot be written in this system's ANSI "
                                "code page, which the library opens files with") from None
    return os.fsencode(path)


def _open_error(path):
    """The error of a scan or read that gave 0: FileOpenError with the system's reason when the
    file does not open for Python either, else ImportRefused (the library opened it and refused
    it, a UTF-16 file or a read error, and its console line says why)."""
    try:
        with open(path, "rb"):
            pass
    except OSError as error:
        return FileOpenError(error.errno, f"quill64 cannot open the file: {error.strerror}",
                             os.fspath(path))
    return ImportRefused(f"quill64 refused {os.fspath(path)!r}: the library's console says why")


def import_obj(path, split=False, y_as_z=True, size=1.0, library=None, progress=None):
    """Imports the OBJ file at `path` and returns its meshes (a list of `Mesh`).

    split   one mesh per object (an object begins at the first vertex line after a face line;
            "o" lines name them; a file without vertex lines gives no mesh), else one merged
            mesh
    y_as_z  turn the file's Y axis into the host's Z axis (a quarter turn about X)
    size    scale applied after the turn
    library a `Library` (default: `load()`)
    progress  called as progress(done, total) after each step of the chain
    """
    lib = library if library is not None else load()
    encoded = _encode_path(path)
    objects = ctypes.c_int32(0)
    if lib["iΔobj点数"](encoded, split, ctypes.byref(objects)) == 0:
        raise _open_error(path)
    count = objects.value if split else 1
    if objects.value <= 0:
        # A split import finds no object in a file without vertex lines, where a merged one
        # still makes its one (empty) mesh; a merged count of 0 is the import refusing the file.
        merged = ctypes.c_int32(0)
        if split and lib["iΔobj点数"](encoded, False, ctypes.byref(merged)) == 1 and merged.value > 0:
            return []
        raise ImportRefused(f"quill64 refused {os.fspath(path)!r}: it found nothing to import "
                            "(the library's console says why)")
    total = 3 + count
    if progress:
        progress(1, total)
    if lib["Δ打开obj"](encoded) == 0:
        raise _open_error(path)
    if progress:
        progress(2, total)

    counts = [(ctypes.c_int32 * count)() for _ in range(4)]
    names = ctypes.create_string_buffer(layout.NAME_SLOT * count)
    uv_flags = (ctypes.c_int32 * count)()
    lib["Δ转换"](split, y_as_z, size, *counts, names, uv_flags)
    if progress:
        progress(3, total)

    meshes = []
    for index in range(count):
        mesh_counts = tuple(max(column[index], 0) for column in counts)
        host = _HostMesh(mesh_counts, uv_flags[index] == 1)
        lib["重属性1网凸"](None, host.address, split, index)
        if host.written_counts() != mesh_counts:
            raise LibraryError(f"mesh {index}: the fill wrote counts {host.written_counts()} "
                               f"into a mesh made for the reported {mesh_counts}")
        if uv_flags[index] == 1:
            lib["Set1UV凸"](host.address, split, index)
        slot = names.raw[layout.NAME_SLOT * index: layout.NAME_SLOT * (index + 1)]
        meshes.append(Mesh(slot.split(b"\0")[0], mesh_counts, uv_flags[index], host))
        if progress:
            progress(4 + index, total)
    return meshes
