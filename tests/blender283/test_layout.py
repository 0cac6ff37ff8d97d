"""The 2.83.5 layout the shadows rely on, read in a live Blender and checked against what its RNA
reports: the moved fields of Mesh, Key, Object, Scene, bScreen and the window manager
(host283.H283) and the records both layouts share (bContext, Main's list heads, ViewLayer, Base,
areas, regions, pose channels, bones, ID properties and the allocator's block headers). If one of
these fails, every shadow built on it is wrong, whatever the other tests say.
"""
import bpy

from harness import BlenderTest
from host283 import (AREGION, BASE, BCONTEXT, H283, ID_NAME, KEY_BLOCK, MAIN, SCR_AREA, STRIDE,
                     VIEW_LAYER, WM_WINDOW, c_text, field, list_items, pointer, read)

IDP_INT, IDP_GROUP = 1, 6
OB_MESH, OB_ARMATURE = 1, 25
OB_RESTRICT_VIEWPORT = 1
SPACE_TYPES = {"VIEW_3D": 1, "PROPERTIES": 4, "OUTLINER": 3, "DOPESHEET_EDITOR": 12}
REGION_TYPES = {"WINDOW": 0, "HEADER": 1, "UI": 4, "TOOLS": 5}


def addresses(collection):
    return [item.as_pointer() for item in collection]


def column_major(matrix):
    return tuple(matrix[row][col] for col in range(4) for row in range(4))


class MeshLayout(BlenderTest):

    def setUp(self):
        self.mesh = bpy.data.meshes.new("layout")
        self.mesh.from_pydata([(0, 0, 0), (1, 0, 0), (0, 1, 0), (1, 1, 0)], [],
                              [(0, 1, 2), (1, 3, 2)])
        self.mesh.uv_layers.new()
        self.addCleanup(bpy.data.meshes.remove, self.mesh)

    def test_element_arrays_and_counts(self):
        me, record = self.mesh, self.mesh.as_pointer()
        self.assertEqual(c_text(record + ID_NAME), b"MElayout")
        expected = dict(mvert=me.vertices[0].as_pointer(), medge=me.edges[0].as_pointer(),
                        mpoly=me.polygons[0].as_pointer(), mloop=me.loops[0].as_pointer(),
                        mloopuv=me.uv_layers[0].data[0].as_pointer(), key=0, dvert=0,
                        totvert=4, totedge=5, totface=0, totpoly=2, totloop=6)
        for name, value in expected.items():
            with self.subTest(field=name):
                self.assertEqual(field(record, "Mesh", name), value)

    def test_element_strides(self):
        me = self.mesh
        for kind, sequence in (("MVert", me.vertices), ("MEdge", me.edges),
                               ("MPoly", me.polygons), ("MLoop", me.loops),
                               ("MLoopUV", me.uv_layers[0].data)):
            with self.subTest(record=kind):
                self.assertEqual(sequence[1].as_pointer() - sequence[0].as_pointer(),
                                 STRIDE[kind])

    def test_element_fields(self):
        me = self.mesh
        self.assertEqual(read(me.vertices[3].as_pointer(), "3f"), (1.0, 1.0, 0.0))
        edge = me.edges[4]
        self.assertEqual(read(edge.as_pointer(), "2I"), tuple(edge.vertices))
        poly = me.polygons[1]
        self.assertEqual(read(poly.as_pointer(), "2i"), (poly.loop_start, poly.loop_total))
        loop = me.loops[5]
        self.assertEqual(read(loop.as_pointer(), "2I"), (loop.vertex_index, loop.edge_index))
        me.uv_layers[0].data[2].uv = (0.25, 0.75)
        self.assertEqual(read(me.uv_layers[0].data[2].as_pointer(), "2f"), (0.25, 0.75))

    def test_shape_keys_and_deform_weights(self):
        obj = bpy.data.objects.new("layout", self.mesh)
        self.addCleanup(bpy.data.objects.remove, obj)
        obj.shape_key_add(name="Basis")
        obj.vertex_groups.new(name="group").add([0], 0.5, "REPLACE")
        record = self.mesh.as_pointer()
        self.assertEqual(field(record, "Mesh", "key"), self.mesh.shape_keys.as_pointer())
        key = self.mesh.shape_keys
        self.assertEqual(field(key.as_pointer(), "Key", "refkey"),
                         key.reference_key.as_pointer())
        blocks = list_items(key.as_pointer() + H283["Key"]["block"][0])
        self.assertEqual(blocks, addresses(key.key_blocks))
        self.assertEqual(read(blocks[0] + KEY_BLOCK["totelem"], "i"), len(self.mesh.vertices))
        self.assertEqual(pointer(blocks[0] + KEY_BLOCK["data"]),
                         key.key_blocks[0].data[0].as_pointer())
        dvert = field(record, "Mesh", "dvert")
        self.assertNotEqual(dvert, 0)
        self.assertEqual(read(pointer(dvert), "if"), (0, 0.5))  # MDeformWeight def_nr, weight
        self.assertEqual(read(dvert + 8, "i"), 1)               # MDeformVert.totweight


class ObjectLayout(BlenderTest):

    def setUp(self):
        # Cleanups run last first: the objects go before the mesh (removing a mesh removes the
        # objects that use it).
        self.mesh = bpy.data.meshes.new("layout")
        self.addCleanup(bpy.data.meshes.remove, self.mesh)
        self.obj = bpy.data.objects.new("layout", self.mesh)
        self.parent = bpy.data.objects.new("parent", None)
        self.armature = bpy.data.objects.new("rig", bpy.data.armatures.new("rig"))
        for obj in (self.obj, self.parent, self.armature):
            bpy.context.scene.collection.objects.link(obj)
            self.addCleanup(bpy.data.objects.remove, obj)

    def test_moved_fields(self):
        obj = self.obj
        obj.parent = self.parent
        obj.location = (1.5, -2.0, 3.25)
        obj.rotation_mode = "QUATERNION"
        obj.rotation_quaternion = (0.5, 0.5, -0.5, 0.5)
        obj.hide_viewport = True
        obj.shape_key_add(name="Basis")
        obj.shape_key_add(name="Key 1")
        obj.active_shape_key_index = 1
        bpy.context.view_layer.update()
        record = obj.as_pointer()
        self.assertEqual(field(record, "Object", "type"), OB_MESH)
        self.assertEqual(field(self.armature.as_pointer(), "Object", "type"), OB_ARMATURE)
        self.assertEqual(field(record, "Object", "parent"), self.parent.as_pointer())
        self.assertEqual(field(record, "Object", "data"), self.mesh.as_pointer())
        self.assertEqual(field(self.armature.as_pointer(), "Object", "pose"),
                         self.armature.pose.as_pointer())
        self.assertEqual(field(record, "Object", "loc"), (1.5, -2.0, 3.25))
        self.assertEqual(field(record, "Object", "quat"), (0.5, 0.5, -0.5, 0.5))
        for got, want in zip(field(record, "Object", "obmat"), column_major(obj.matrix_world)):
            self.assertAlmostEqual(got, want, places=6)
        self.assertTrue(field(record, "Object", "restrictflag") & OB_RESTRICT_VIEWPORT)
        self.assertEqual(field(record, "Object", "shapenr"), 2)
        self.assertEqual(field(record, "Object", "mode"), 0)


class SceneAndContextLayout(BlenderTest):

    def test_context_fields(self):
        context = bpy.context.as_pointer()
        self.assertEqual(pointer(context + BCONTEXT["data_main"]), bpy.data.as_pointer())
        self.assertEqual(pointer(context + BCONTEXT["data_scene"]),
                         bpy.context.scene.as_pointer())
        window = bpy.context.window_manager.windows[0]
        self.assertEqual(pointer(context + BCONTEXT["wm_window"]), window.as_pointer())
        self.assertEqual(pointer(context + BCONTEXT["wm_screen"]), window.screen.as_pointer())
        self.assertEqual(c_text(window.as_pointer() + WM_WINDOW["view_layer_name"]),
                         window.view_layer.name.encode())
        manager = bpy.context.window_manager
        self.assertEqual(list_items(manager.as_pointer() + H283["wmWindowManager"]["windows"][0]),
                         addresses(manager.windows))

    def test_main_lists(self):
        main = bpy.data.as_pointer()
        bpy.data.images.new("layout", 4, 4)
        for name, collection in (("scenes", bpy.data.scenes), ("objects", bpy.data.objects),
                                 ("images", bpy.data.images), ("wm", bpy.data.window_managers)):
            with self.subTest(list=name):
                self.assertEqual(list_items(main + MAIN[name]), addresses(collection))

    def test_view_layers_and_bases(self):
        scene = bpy.context.scene
        scene.view_layers.new("Second")
        layers = list_items(scene.as_pointer() + H283["Scene"]["view_layers"][0])
        self.assertEqual(layers, addresses(scene.view_layers))
        for layer, address in zip(scene.view_layers, layers):
            self.assertEqual(c_text(address + VIEW_LAYER["name"]), layer.name.encode())
            bases = list_items(address + VIEW_LAYER["object_bases"])
            self.assertEqual(sorted(pointer(b + BASE["object"]) for b in bases),
                             sorted(addresses(layer.objects)))

    def test_screen_areas_and_regions(self):
        screen = bpy.context.window_manager.windows[0].screen
        areas = list_items(screen.as_pointer() + H283["bScreen"]["areabase"][0])
        self.assertEqual(areas, addresses(screen.areas))
        for area, address in zip(screen.areas, areas):
            if area.type in SPACE_TYPES:
                self.assertEqual(read(address + SCR_AREA["spacetype"], "b"),
                                 SPACE_TYPES[area.type])
            regions = list_items(address + SCR_AREA["regionbase"])
            self.assertEqual(regions, addresses(area.regions))
            for region, region_address in zip(area.regions, regions):
                if region.type in REGION_TYPES:
                    self.assertEqual(read(region_address + AREGION["regiontype"], "h"),
                                     REGION_TYPES[region.type])
                self.assertEqual(read(region_address + AREGION["winx"], "h"), region.width)
                self.assertEqual(read(region_address + AREGION["winy"], "h"), region.height)


class ArmatureLayout(BlenderTest):
    """Pose channels and bones, shared records: the library gets their own addresses."""

    def test_channel_and_bone_fields(self):
        data = bpy.data.armatures.new("layout")
        obj = bpy.data.objects.new("layout", data)
        self.addCleanup(bpy.data.armatures.remove, data)
        self.addCleanup(bpy.data.objects.remove, obj)
        bpy.context.scene.collection.objects.link(obj)
        bpy.context.view_layer.objects.active = obj
        bpy.ops.object.mode_set(mode="EDIT")
        root = data.edit_bones.new("root")
        root.head, root.tail, root.roll = (0, 0, 0), (0, 0.5, 1), 0.3
        child = data.edit_bones.new("child")
        child.head, child.tail, child.parent = (0, 0.5, 1), (1, 0.5, 1.5), root
        bpy.ops.object.mode_set(mode="OBJECT")
        obj.pose.bones["child"].rotation_quaternion = (0.8, 0.2, -0.4, 0.1)
        obj.location = (1, 2, 3)
        bpy.context.view_layer.update()
        channels = list_items(obj.pose.as_pointer())     # bPose.chanbase, its first field
        self.assertEqual(channels, addresses(obj.pose.bones))
        for pose_bone in obj.pose.bones:
            channel, bone = pose_bone.as_pointer(), pose_bone.bone
            with self.subTest(channel=pose_bone.name):
                self.assertEqual(c_text(channel + 40), pose_bone.name.encode())
                self.assertEqual(pointer(channel + 120), bone.as_pointer())
                expected = {280: column_major(pose_bone.matrix_channel),
                            344: column_major(pose_bone.matrix),
                            600: tuple(pose_bone.head), 612: tuple(pose_bone.tail)}
                expected_bone = {116: tuple(bone.head), 128: tuple(bone.tail),
                                 140: tuple(bone.matrix.col[c][r] for c in range(3)
                                            for r in range(3)),
                                 188: tuple(bone.head_local), 200: tuple(bone.tail_local),
                                 212: column_major(bone.matrix_local)}
                for base, table in ((channel, expected), (bone.as_pointer(), expected_bone)):
                    for offset, values in table.items():
                        got = read(base + offset, f"{len(values)}f")
                        for g, w in zip(got, values):
                            self.assertAlmostEqual(g, w, places=5, msg=f"offset {offset}")


class IdPropertyLayout(BlenderTest):

    def test_group_of_a_data_block(self):
        mesh = bpy.data.meshes.new("props")
        self.addCleanup(bpy.data.meshes.remove, mesh)
        self.assertEqual(field(mesh.as_pointer(), "ID", "properties"), 0)
        mesh["answer"] = 42
        group = field(mesh.as_pointer(), "ID", "properties")
        self.assertNotEqual(group, 0)
        self.assertEqual(read(group + 16, "b"), IDP_GROUP)
        member = pointer(group + 96)              # data.group.first
        self.assertEqual(read(member + 16, "b"), IDP_INT)
        self.assertEqual(c_text(member + 20), b"answer")
        self.assertEqual(read(member + 112, "i"), 42)  # data.val
        # The release allocator's header before each block: its length (an IDProperty's 128).
        self.assertEqual(read(group - 8, "Q"), 128)
        self.assertEqual(read(member - 8, "Q"), 128)


