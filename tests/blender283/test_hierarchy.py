"""The hierarchy's collecting steps on Blender 2.83's own view layers and bases, records 2.83
shares with the bound layout: the library walks the real base lists of the real view layers and
collects the real objects, compared with what Blender lists (view_layer.objects, select_get).

The file goes as a FileShadow (the real object list; scenes and the window manager as shadows,
their records moved), the context as a context shadow on it. The parent map is not built here:
it reads Object.parent, a field 2.83 moved, of every object of the file.
"""
import ctypes

import bpy

from harness import BlenderTest, call, fresh_library
from host283 import ContextShadow, FileShadow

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
