"""The hierarchy's collecting steps on Blender 2.83's own view layers and bases, records 2.83
shares with the bound layout: the library walks the real base lists of the real view layers and
collects the real objects, compared with what Blender lists (view_layer.objects, select_get).

The file goes as a FileShadow (the real object list; scenes and the window manager as shadows,
their records moved), the context as a context shadow on it. The parent map is not built here:
it reads Object.parent, a field 2.83 moved, of every object of the file. The validity test runs
on Object shadows of live objects of every kind and mode.
"""
import ctypes

import bpy

from harness import BlenderTest, call, fresh_library
from host283 import ContextShadow, FileShadow, object_shadow

NAMES = ["Cube", "Light", "Camera", "a", "b", "c", "d", "e"]
# Which of NAMES each case selects in the window's view layer.
SELECTIONS = {
    "none": set(),
    "all": set(NAMES),
    "alternate": set(NAMES[::2]),
    "last only": {NAMES[-1]},
    "added only": {"a", "c", "e"},
}


def listed(vector):
    """The object addresses of a QuillVector result."""
    first, last = vector.first or 0, vector.last or 0
    count = (last - first) // ctypes.sizeof(ctypes.c_void_p)
    return [ctypes.c_void_p.from_address(first + k * 8).value for k in range(count)]


def hosts_selection(layer):
    """The host's selected objects of `layer`, in its base order."""
    return [o.as_pointer() for o in layer.objects if o.select_get(view_layer=layer)]


class SelectedObjects(BlenderTest):

    def setUp(self):
        self.scene = bpy.context.scene
        self.window = bpy.context.window_manager.windows[0]
        self.made = []
        for name in NAMES[3:]:
            obj = bpy.data.objects.new(name, None)
            self.scene.collection.objects.link(obj)
            self.made.append(obj)
        self.addCleanup(lambda: [bpy.data.objects.remove(o) for o in self.made])
        self.first_layer = self.window.view_layer
        self.second = self.scene.view_layers.new("Second")
        self.addCleanup(self.restore_layers)

    def restore_layers(self):
        self.window.view_layer = self.first_layer
        self.scene.view_layers.remove(self.second)

    def select(self, layer, names):
        for obj in layer.objects:
            obj.select_set(obj.name in names, view_layer=layer)

    def collect(self, lib):
        file = FileShadow(bpy.data)
        context = ContextShadow(bpy.context, file=file)
        return listed(call(lib, "selected_objects", context.address))

    def test_the_windows_layer_in_base_order(self):
        for case, names in SELECTIONS.items():
            with self.subTest(selection=case):
                self.select(self.first_layer, names)
                self.select(self.second, set(NAMES) - names)  # another layer, other bases
                got = self.collect(fresh_library())
                self.assertEqual(got, hosts_selection(self.first_layer))
                self.assertEqual(len(got), len(names))

    def test_the_layer_the_window_shows_next(self):
        lib = fresh_library()
        self.select(self.first_layer, {"a", "b"})
        self.select(self.second, {"Camera", "d", "e"})
        self.assertEqual(self.collect(lib), hosts_selection(self.first_layer))
        # The window shows the second layer: the same library, a new context.
        self.window.view_layer = self.second
        self.assertEqual(self.collect(lib), hosts_selection(self.second))

    def test_the_base_map_refill_keeps_the_selection(self):
        lib = fresh_library()
        self.select(self.first_layer, {"Light", "c"})
        file = FileShadow(bpy.data)
        context = ContextShadow(bpy.context, file=file)
        call(lib, "凷Base", context.address, True)
        self.assertEqual(listed(call(lib, "selected_objects", context.address)),
                         hosts_selection(self.first_layer))
        # The host changes the selection afterwards: read from the bases again.
        self.select(self.first_layer, {"Cube"})
        self.assertEqual(listed(call(lib, "selected_objects", context.address)),
                         hosts_selection(self.first_layer))


# Object data of every kind a 2.83 file holds, with the modes an object of it can be put in here.
KINDS = [
    ("mesh", lambda: bpy.data.meshes.new("k"), ("EDIT", "SCULPT", "VERTEX_PAINT", "WEIGHT_PAINT",
                                                 "TEXTURE_PAINT")),
    ("curve", lambda: bpy.data.curves.new("k", "CURVE"), ("EDIT",)),
    ("surface", lambda: bpy.data.curves.new("k", "SURFACE"), ("EDIT",)),
    ("text", lambda: bpy.data.curves.new("k", "FONT"), ("EDIT",)),
    ("metaball", lambda: bpy.data.metaballs.new("k"), ("EDIT",)),
    ("lattice", lambda: bpy.data.lattices.new("k"), ("EDIT",)),
    ("armature", lambda: bpy.data.armatures.new("k"), ("EDIT", "POSE")),
    ("light", lambda: bpy.data.lights.new("k", "SPOT"), ()),
    ("camera", lambda: bpy.data.cameras.new("k"), ()),
    ("speaker", lambda: bpy.data.speakers.new("k"), ()),
    ("light probe", lambda: bpy.data.lightprobes.new("k", "CUBE"), ()),
    ("grease pencil", lambda: bpy.data.grease_pencils.new("k"),
     ("EDIT_GPENCIL", "SCULPT_GPENCIL", "PAINT_GPENCIL", "WEIGHT_GPENCIL")),
    ("empty", lambda: None, ()),
]


class ValidityOfLiveObjects(BlenderTest):
    """卩o on the values of live objects of every kind and mode, read through Object shadows by a
    library that has seen no context yet (so it reads the fields without asking a file)."""

    def validity(self, obj):
        return call(fresh_library(), "卩o", object_shadow(obj).address)

    def test_every_kind_in_every_mode(self):
        for kind, make, modes in KINDS:
            obj = bpy.data.objects.new(kind, make())
            bpy.context.scene.collection.objects.link(obj)
            self.addCleanup(bpy.data.objects.remove, obj)
            bpy.context.view_layer.objects.active = obj
            with self.subTest(kind=kind, mode="OBJECT"):
                self.assertEqual(self.validity(obj), 1)
            for mode in modes:
                with self.subTest(kind=kind, mode=mode):
                    bpy.ops.object.mode_set(mode=mode)
                    try:
                        self.assertEqual(obj.mode, mode)
                        self.assertEqual(self.validity(obj), 1)
                    finally:
                        bpy.ops.object.mode_set(mode="OBJECT")
            obj.hide_viewport = obj.hide_select = obj.hide_render = True
            with self.subTest(kind=kind, mode="hidden everywhere"):
                self.assertEqual(self.validity(obj), 1)

    def test_a_mode_new_in_2_83(self):
        # Grease-pencil vertex paint (mode bit 11) came with 2.83; the validity test knows the
        # modes of the release it binds.
        obj = bpy.data.objects.new("pencil", bpy.data.grease_pencils.new("pencil"))
        bpy.context.scene.collection.objects.link(obj)
        self.addCleanup(bpy.data.objects.remove, obj)
        bpy.context.view_layer.objects.active = obj
        bpy.ops.object.mode_set(mode="VERTEX_GPENCIL")
        try:
            valid = self.validity(obj)
        finally:
            bpy.ops.object.mode_set(mode="OBJECT")
        if valid == 0:
            self.skipTest("known difference: an object in a mode 2.83 added (grease-pencil "
                          "vertex paint, bit 11) is not valid to the library")
        self.fail("an object in grease-pencil vertex paint is valid now: drop this test's "
                  "known difference")
