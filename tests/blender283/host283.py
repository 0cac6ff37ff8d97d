"""Blender 2.83's own memory seen through the layout the library binds (2.81/2.82).

2.83 shares most records with the bound layout: bContext, the list heads of Main, ViewLayer, Base,
the window, its areas and regions, bones and pose channels, ID properties and every mesh element
record. Its ID header is 8 bytes longer (160 bytes), so every field of a data-block after the header
moves. Where an export goes through such a data-block, the tests hand it a *shadow*: a record in the
bound layout whose fields are copied from the real block and whose pointers lead into the host's own
shared structures, so the library reads and writes Blender's real arrays and lists.

BOUND gives the bound layout's offsets of the fields a shadow carries (src/host/layout.h pins the
same numbers); H283 the same fields as 2.83.5 lays them out. test_layout checks every H283 offset
against what Blender's own RNA reports before any shadow is trusted.
"""
import ctypes
import struct

# A field: (offset, struct format). "Q" is a pointer, "16f" a 4x4 matrix.
BOUND = {
    "ID": dict(size=152, properties=(120, "Q")),
    "Mesh": dict(size=1560, key=(168, "Q"), mpoly=(192, "Q"), mloop=(200, "Q"),
                 mloopuv=(208, "Q"), mvert=(248, "Q"), medge=(256, "Q"), dvert=(264, "Q"),
                 totvert=(1336, "i"), totedge=(1340, "i"), totface=(1344, "i"),
                 totpoly=(1352, "i"), totloop=(1356, "i")),
    "Object": dict(size=1432, type=(184, "h"), parent=(264, "Q"), pose=(328, "Q"),
                   data=(336, "Q"), mode=(512, "i"), loc=(544, "3f"), quat=(628, "4f"),
                   obmat=(692, "16f"), imat=(884, "16f"), flag=(1016, "h"),
                   restrictflag=(1082, "b"), shapenr=(1084, "h")),
    "Key": dict(size=256, refkey=(160, "Q"), block=(208, "16s")),
    "Scene": dict(size=6368, base=(184, "16s"), view_layers=(5168, "16s")),
    "bScreen": dict(size=280, areabase=(184, "16s")),
    "wmWindowManager": dict(size=248, windows=(168, "16s")),
    "Main": dict(size=1688, scenes=(1096, "16s"), objects=(1128, "16s"), wm=(1560, "16s")),
}

H283 = {
    "ID": dict(size=160, properties=(128, "Q")),
    "Mesh": dict(key=(176, "Q"), mpoly=(200, "Q"), mloop=(208, "Q"), mloopuv=(216, "Q"),
                 mvert=(256, "Q"), medge=(264, "Q"), dvert=(272, "Q"),
                 totvert=(1424, "i"), totedge=(1428, "i"), totface=(1432, "i"),
                 totpoly=(1440, "i"), totloop=(1444, "i")),
    "Object": dict(type=(192, "h"), parent=(272, "Q"), pose=(336, "Q"), data=(344, "Q"),
                   mode=(520, "i"), loc=(552, "3f"), quat=(636, "4f"), obmat=(700, "16f"),
                   imat=(892, "16f"), flag=(1024, "h"), restrictflag=(1090, "b"),
                   shapenr=(1092, "h")),
    "Key": dict(refkey=(168, "Q"), block=(216, "16s")),
    "Scene": dict(base=(192, "16s"), view_layers=(5176, "16s")),
    "bScreen": dict(areabase=(192, "16s")),
    "wmWindowManager": dict(windows=(176, "16s")),
}

# Shared by both layouts.
ID_SHARED_BYTES = 108          # next, prev, newid, lib, name[66], flag, tag, us
ID_NAME = 32
BCONTEXT = dict(size=120, wm_window=16, wm_screen=32, wm_area=40, wm_region=48, data_main=88,
                data_scene=96)
MAIN = dict(scenes=1096, objects=1128, images=1224, wm=1560)
VIEW_LAYER = dict(next=0, name=16, flag=80, object_bases=88)
BASE = dict(next=0, flag=18, object=32)
SCR_AREA = dict(next=0, spacetype=72, spacedata=104, regionbase=120)
AREGION = dict(next=0, winrct=184, winx=216, winy=218, regiontype=222, regiondata=392)
WM_WINDOW = dict(view_layer_name=56, eventstate=216)
KEY_BLOCK = dict(next=0, totelem=32, data=40)
STRIDE = dict(MVert=20, MEdge=12, MPoly=12, MLoop=8, MLoopUV=12)


# ---- Raw memory -------------------------------------------------------------------------------

def read(address, fmt):
    """The value(s) of struct format `fmt` at `address` (one value unpacked from a 1-tuple)."""
    values = struct.unpack("<" + fmt, ctypes.string_at(address, struct.calcsize("<" + fmt)))
    return values[0] if len(values) == 1 else values


def write(address, fmt, *values):
    data = struct.pack("<" + fmt, *values)
    ctypes.memmove(address, data, len(data))


def pointer(address):
    return ctypes.c_uint64.from_address(address).value


def c_text(address, width=64):
    return ctypes.string_at(address, width).split(b"\0")[0]


def field(record, kind, name):
    """The value of field `name` of the 2.83 record of type `kind` at `record`."""
    offset, fmt = H283[kind][name]
    return read(record + offset, fmt)


def list_items(list_address, next_offset=0):
    """Addresses of the records of the list header at `list_address` (first, last)."""
    items, item = [], pointer(list_address)
    while item:
        items.append(item)
        item = pointer(item + next_offset)
    return items


# ---- Shadows --------------------------------------------------------------------------------

class Shadow:
    """A zeroed record of the bound layout of `kind`, its shared ID head copied from the real block
    when one is given. Keeps alive whatever it points to (other shadows, buffers).

    With `header`, the shadow is preceded by a copy of the `header` bytes the host's allocator
    keeps before the real block, so that code telling the host's allocators apart by that header
    sees the real block's."""

    def __init__(self, kind, real=0, header=0):
        self.kind = kind
        self.real = real
        self.buffer = ctypes.create_string_buffer(header + BOUND[kind]["size"])
        self.address = ctypes.addressof(self.buffer) + header
        self._kept = []
        if real:
            ctypes.memmove(self.address - header, real - header, header + ID_SHARED_BYTES)

    def set(self, name, *values):
        offset, fmt = BOUND[self.kind][name]
        write(self.address + offset, fmt, *values)

    def get(self, name):
        offset, fmt = BOUND[self.kind][name]
        return read(self.address + offset, fmt)

    def copy(self, *names):
        """Copies the named fields from the real block into the shadow."""
        for name in names:
            offset, fmt = H283[self.kind][name]
            values = read(self.real + offset, fmt)
            self.set(name, *(values if isinstance(values, tuple) else (values,)))

    def write_back(self, *names):
        """Copies the named fields from the shadow into the real block (after an export wrote
        them). Only plain values: a pointer field of a shadow may lead to another shadow."""
        for name in names:
            offset, fmt = H283[self.kind][name]
            values = self.get(name)
            write(self.real + offset, fmt, *(values if isinstance(values, tuple) else (values,)))

    def point(self, name, target):
        """Sets pointer field `name` to `target`: a Shadow (kept alive) or an address."""
        if isinstance(target, Shadow):
            self._kept.append(target)
            target = target.address
        self.set(name, target)


MESH_FIELDS = ("key", "mpoly", "mloop", "mloopuv", "mvert", "medge", "dvert", "totvert",
               "totedge", "totface", "totpoly", "totloop")


def mesh_shadow(mesh):
    """A Mesh shadow of the bpy Mesh `mesh`: its element arrays and counts, and its shape keys
    as a Key shadow (whose blocks are the real, shared KeyBlocks)."""
    shadow = Shadow("Mesh", mesh.as_pointer())
    shadow.copy(*MESH_FIELDS)
    if mesh.shape_keys is not None:
        shadow.point("key", key_shadow(mesh.shape_keys))
    return shadow


def key_shadow(key):
    shadow = Shadow("Key", key.as_pointer())
    shadow.copy("refkey", "block")
    return shadow


OBJECT_VALUES = ("type", "mode", "loc", "quat", "obmat", "imat", "flag", "restrictflag",
                 "shapenr")


def object_shadow(obj, data=None, parent=None):
    """An Object shadow of the bpy Object `obj`: its plain values, `data` (a shadow or address,
    else the real data pointer) and `parent` (likewise; the real pointer leads to a 2.83 Object,
    which the library must not read through)."""
    shadow = Shadow("Object", obj.as_pointer())
    shadow.copy(*OBJECT_VALUES, "pose")
    shadow.point("data", data if data is not None else field(obj.as_pointer(), "Object", "data"))
    shadow.point("parent", parent if parent is not None else 0)
    return shadow


# The largest header the host's allocators keep before a block: the guarded allocator's.
ALLOCATOR_HEADER = 56


def id_shadow(block):
    """An ID shadow of the data-block `block`: its shared head and its property group, after a copy
    of its allocator header. An export that creates the group writes it into the shadow: write it
    back with write_back("properties")."""
    shadow = Shadow("ID", block.as_pointer(), header=ALLOCATOR_HEADER)
    shadow.copy("properties")
    return shadow


def scene_shadow(scene):
    """A Scene shadow of the bpy Scene `scene`: its legacy base list and its view layers (the real
    ViewLayer records, which are shared)."""
    shadow = Shadow("Scene", scene.as_pointer())
    shadow.copy("base", "view_layers")
    return shadow


def screen_shadow(screen):
    """A bScreen shadow of the bpy Screen `screen`: its area list (the real areas)."""
    shadow = Shadow("bScreen", screen.as_pointer())
    shadow.copy("areabase")
    return shadow


class ContextShadow:
    """A bContext in the bound layout (the same as 2.83's): the real window, area and region, the
    screen and scene as shadows (their records moved), the real main database unless a
    FileShadow is given. `screen` and `scene` may be given to stand in for the context's own."""

    def __init__(self, context, screen=None, scene=None, file=None):
        real = context.as_pointer()
        self.buffer = ctypes.create_string_buffer(BCONTEXT["size"])
        self.address = ctypes.addressof(self.buffer)
        ctypes.memmove(self.address, real, BCONTEXT["size"])
        self.file = file
        if scene is None and file is not None and context.scene:
            scene = file.scenes[context.scene.name]
        self.screen = screen if screen is not None else (
            screen_shadow(context.screen) if context.screen else None)
        self.scene = scene if scene is not None else (
            scene_shadow(context.scene) if context.scene else None)
        for name, shadow in (("wm_screen", self.screen), ("data_scene", self.scene),
                             ("data_main", file)):
            if shadow is not None:
                write(self.address + BCONTEXT[name], "Q", shadow.address)
        if screen is None and context.screen is None:
            write(self.address + BCONTEXT["wm_screen"], "Q", 0)

    def set(self, name, value):
        write(self.address + BCONTEXT[name], "Q", value)


class FileShadow:
    """Main in the bound layout, for exports that walk the file: a copy of the real Main (its list
    heads are shared) whose scene list chains a Scene shadow of every scene and whose
    window-manager list holds a wmWindowManager shadow (with the real windows). The object list
    stays the real one: walks over it compare addresses only, and the real view layers' bases lead
    to the real objects."""

    def __init__(self, data):
        real = data.as_pointer()
        self.buffer = ctypes.create_string_buffer(BOUND["Main"]["size"])
        self.address = ctypes.addressof(self.buffer)
        ctypes.memmove(self.address, real, BOUND["Main"]["size"])
        self.scenes = {scene.name: scene_shadow(scene) for scene in data.scenes}
        self._chain("scenes", list(self.scenes.values()))
        managers = []
        for manager in data.window_managers:
            shadow = Shadow("wmWindowManager", manager.as_pointer())
            shadow.copy("windows")
            managers.append(shadow)
        self._chain("wm", managers)

    def _chain(self, name, shadows):
        """Links the shadows as the list `name` through their ID's next and prev."""
        for k, shadow in enumerate(shadows):
            write(shadow.address, "QQ", shadows[k + 1].address if k + 1 < len(shadows) else 0,
                  shadows[k - 1].address if k > 0 else 0)
        offset = BOUND["Main"][name][0]
        write(self.address + offset, "QQ", shadows[0].address if shadows else 0,
              shadows[-1].address if shadows else 0)
        setattr(self, "_" + name, shadows)
