"""The dictionary attributes on Blender 2.83's own ID properties, through ID shadows: the shadow
holds the real data-block's property group (and, before it, a copy of the real block's allocator
header), the library works on the host's real property records, and a group it creates is written
back into the real block. Blender then reads, copies and frees what the library made, and the
library frees what Blender made.

Three runs: the ordinary background run (release allocator); a lifecycle run whose Blender frees
the library's properties through an undo, a new file and its own exit, the script reading its
output for memory faults; and a run with Blender's guarded allocator (--debug-memory), where the
exports that create or delete must refuse.
"""
import ctypes
import re

import bpy

from harness import (BlenderTest, CapturedOutput, GuardedAllocatorTest, LifecycleTest, call,
                     shared_library)
from host283 import ALLOCATOR_HEADER, ContextShadow, id_shadow

ATTRIBUTE = "ip属性"
REFUSAL = "★★★ 寄主用调试内存分配器: 不创建也不删除属性"


def create(lib, block):
    """The attribute made by the library on `block`, its group written back; the console text."""
    shadow = id_shadow(block)
    with CapturedOutput() as out:
        call(lib, "ΔΔ创建字典属性", None, shadow.address)
    shadow.write_back("properties")
    return out.text


def delete(lib, block, name):
    shadow = id_shadow(block)
    with CapturedOutput() as out:
        result = call(lib, "DeleteAttri", ContextShadow(bpy.context).address, shadow.address,
                      name.encode("utf-8"))
    shadow.write_back("properties")
    return result, out.text


class DictionaryAttributes(BlenderTest):

    def setUp(self):
        self.lib = shared_library()
        self.block = bpy.data.meshes.new("props")
        self.addCleanup(self.remove_block)

    def remove_block(self):
        try:
            bpy.data.meshes.remove(self.block)
        except ReferenceError:  # the test removed it
            pass

    def test_created_on_a_block_without_properties(self):
        self.assertEqual(self.block.keys(), [])
        text = create(self.lib, self.block)
        self.assertEqual(self.block.keys(), [ATTRIBUTE])
        self.assertEqual(self.block[ATTRIBUTE], 0)
        self.assertIn("创建了属性   0", text)
        # Found again, with the value the host gave it.
        self.block[ATTRIBUTE] = 7
        self.assertIn("创建了属性   7", create(self.lib, self.block))
        self.assertEqual(self.block.keys(), [ATTRIBUTE])

    def test_created_beside_members_the_host_made(self):
        self.block["a"] = 1
        self.block["b"] = "text"
        create(self.lib, self.block)
        self.assertEqual(self.block.keys(), ["a", "b", ATTRIBUTE])
        self.assertEqual((self.block["a"], self.block["b"], self.block[ATTRIBUTE]), (1, "text", 0))

    def test_the_host_copies_and_frees_what_the_library_made(self):
        create(self.lib, self.block)
        copy = self.block.copy()
        self.assertEqual(copy[ATTRIBUTE], 0)
        copy[ATTRIBUTE] = 3
        self.assertEqual(self.block[ATTRIBUTE], 0)
        bpy.data.meshes.remove(copy)
        bpy.data.meshes.remove(self.block)  # frees the library's group and property
        self.assertNotIn("props", bpy.data.meshes)

    def test_the_library_deletes_what_the_host_made(self):
        self.block["host"] = {"n": 1, "s": "text", "f": [1.0, 2.5], "sub": {"x": 2}}
        self.block["keep"] = 5
        self.assertEqual(delete(self.lib, self.block, "host")[0], 1)
        self.assertEqual(self.block.keys(), ["keep"])
        self.assertEqual(delete(self.lib, self.block, "absent")[0], 0)
        self.assertEqual(delete(self.lib, self.block, "keep")[0], 1)
        self.assertEqual(self.block.keys(), [])

    def test_a_deleted_data_block_reference_gives_its_user_back(self):
        target = bpy.data.objects.new("target", None)
        self.addCleanup(bpy.data.objects.remove, target)
        users = target.users
        self.block["ref"] = target
        self.assertEqual(target.users, users + 1)
        self.assertEqual(delete(self.lib, self.block, "ref")[0], 1)
        self.assertEqual(target.users, users)
        self.assertNotIn("ref", self.block)

    def test_a_group_emptied_in_place(self):
        self.block["dict"] = {"a": 1, "b": {"c": [1, 2, 3]}}
        self.block["plain"] = 4
        shadow = id_shadow(self.block)
        with CapturedOutput() as out:
            call(self.lib, "DeleteDict", shadow.address, b"dict")
            call(self.lib, "DeleteDict", shadow.address, b"plain")
        self.assertEqual(self.block.keys(), ["dict", "plain"])
        self.assertEqual(self.block["dict"].keys(), [])
        self.assertEqual(self.block["plain"], 4)
        self.assertIn("DeleteDict plain", out.text)

    def test_membership_is_the_hosts(self):
        self.block["名前"] = 1.5
        self.block["x"] = {"y": 1}
        shadow = id_shadow(self.block)
        slot = ctypes.cast(shadow.address + 120, ctypes.POINTER(ctypes.c_void_p))
        for name in ("名前", "x", "y", "X", "", "名"):
            with self.subTest(name=name):
                self.assertEqual(call(self.lib, "卩属性", name.encode("utf-8"), slot),
                                 int(name in self.block))

    def test_the_double_array_record_printed(self):
        values = [1.5, -2.25, 1e10, 0.0]
        self.block["f_oA"] = {"test": values}
        shadow = id_shadow(self.block)
        with CapturedOutput() as out:
            call(self.lib, "PT数组属性记录", shadow.address)
        printed = [float(x) for x in re.findall(r"C_PT记录i维＝(\S+)", out.text)]
        self.assertEqual(printed, values)

    def test_images_found_by_name_in_the_real_main(self):
        image = bpy.data.images.new("quill image", 4, 4)
        self.addCleanup(bpy.data.images.remove, image)
        context = ContextShadow(bpy.context).address
        self.assertEqual(call(self.lib, "ima巜s", "quill image".encode(), context),
                         image.as_pointer())
        self.assertIsNone(call(self.lib, "ima巜s", b"quill", context))


class PropertiesBlenderFreesLater(LifecycleTest):
    """In order: an undo, a new file, then properties left for Blender's exit."""

    def setUp(self):
        self.lib = shared_library()

    def test_1_an_undo_frees_what_came_after_its_step(self):
        bpy.ops.ed.undo_push(message="before")
        create(self.lib, bpy.data.objects["Cube"])
        create(self.lib, bpy.data.meshes["Cube"])
        bpy.ops.ed.undo_push(message="after")
        bpy.ops.ed.undo()
        self.assertNotIn(ATTRIBUTE, bpy.data.objects["Cube"])
        bpy.ops.ed.redo()
        self.assertEqual(bpy.data.objects["Cube"][ATTRIBUTE], 0)

    def test_2_a_new_file_frees_the_old_one(self):
        for block in (bpy.data.objects["Cube"], bpy.data.cameras[0], bpy.context.scene,
                      bpy.data.materials[0]):
            create(self.lib, block)
            self.assertEqual(block[ATTRIBUTE], 0)
        bpy.ops.wm.read_homefile()
        self.assertNotIn(ATTRIBUTE, bpy.data.objects["Cube"])

    def test_3_properties_left_for_the_exit(self):
        bpy.data.objects["Cube"]["host"] = {"n": 1}
        for block in (bpy.data.objects["Cube"], bpy.data.lights[0], bpy.data.worlds[0]):
            create(self.lib, block)
        self.assertEqual(delete(self.lib, bpy.data.objects["Cube"], "host")[0], 1)
        self.assertEqual(bpy.data.objects["Cube"].keys(), [ATTRIBUTE])


class UnderTheGuardedAllocator(GuardedAllocatorTest):

    def setUp(self):
        self.lib = shared_library()
        self.block = bpy.data.meshes.new("guarded")
        self.addCleanup(bpy.data.meshes.remove, self.block)

    def test_the_guarded_header_precedes_a_block(self):
        header = ctypes.string_at(self.block.as_pointer() - ALLOCATOR_HEADER, ALLOCATOR_HEADER)
        self.assertEqual((header[:4], header[48:52]), (b"MEMO", b"RYBL"))

    def test_create_and_delete_refuse(self):
        self.block["a"] = 1
        self.block["dict"] = {"b": 2}
        text = create(self.lib, self.block)
        self.assertIn(REFUSAL, text)
        result, text = delete(self.lib, self.block, "a")
        self.assertEqual(result, 0)
        self.assertIn(REFUSAL, text)
        shadow = id_shadow(self.block)
        with CapturedOutput() as out:
            call(self.lib, "DeleteDict", shadow.address, b"dict")
        self.assertIn(REFUSAL, out.text)
        self.assertEqual(self.block.keys(), ["a", "dict"])
        self.assertEqual(self.block["dict"].keys(), ["b"])

    def test_a_block_without_properties_gets_none(self):
        self.assertIn(REFUSAL, create(self.lib, self.block))
        self.assertEqual(self.block.keys(), [])
