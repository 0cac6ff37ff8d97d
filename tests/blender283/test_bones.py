"""The pose-bone exports on a real armature of Blender 2.83: pose channels and bones are records
2.83 shares with the bound layout, so their own addresses go to the library; marker objects, which
moved, go as Object shadows. Results are checked against the host's own maths
(Bone.AxisRollFromMatrix, Bone.MatrixFromAxisRoll, mathutils) and against what Blender reads back
from the fields the library wrote (Bone.head_local, tail_local, matrix) or computed itself
(the pose matrices after a view-layer update).
"""
import ctypes
import math

import bpy
from mathutils import Vector

from harness import BlenderTest, CapturedOutput, call, shared_library
from host283 import object_shadow, read

DEGENERATE_LINE = "!!! 两向量成一直线 Z\n".encode("utf-8")
BONE = dict(roll=112, bone_mat=140, arm_head=188, arm_tail=200)

# name, head, tail, roll (radians), parent: directions all round, near -Y and on it too (later
# releases changed the rest frame the roll is measured against there; 2.83 has the library's).
BONES = [
    ("up", (0, 0, 0), (0, 0, 1), 0.0, None),
    ("leaning", (0, 0, 1), (0.3, 0.4, 2.2), 0.7, "up"),
    ("side", (0.3, 0.4, 2.2), (1.5, 0.2, 2.0), -1.2, "leaning"),
    ("forward", (1, 1, 0), (1, 2, 0.1), 2.5, None),
    ("down", (-1, 0, 2), (-1.1, 0.05, 0.5), -2.9, None),
    ("tilted", (2, -1, 0), (2.5, -0.5, -0.7), 0.0, None),
    ("near -Y", (0, 0, 0), (0.0001, -1, 0.0002), 0.4, None),
    ("close to -Y", (0, 0, 0), (0.01, -1, 0.02), -1.4, None),
    ("-Y", (0, 0, 0), (0, -1, 0), 1.0, None),
]


def floats(values):
    return (ctypes.c_float * len(values))(*values)


def storage(matrix):
    """A mathutils 3x3 matrix as the host stores it: axis by axis."""
    return [matrix.col[axis][row] for axis in range(3) for row in range(3)]


def make_armature(name, bones):
    data = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    for bone_name, head, tail, roll, parent in bones:
        edit = data.edit_bones.new(bone_name)
        edit.head, edit.tail, edit.roll = head, tail, roll
        if parent:
            edit.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    bpy.context.view_layer.update()
    return obj


def host_roll(matrix3):
    return bpy.types.Bone.AxisRollFromMatrix(matrix3, axis=matrix3.col[1])[1]


def same_angle(a, b, places=4):
    return abs(math.remainder(a - b, 2 * math.pi)) < 10 ** -places


class BoneExports(BlenderTest):

    def setUp(self):
        self.lib = shared_library()
        self.obj = make_armature("rig", BONES)
        self.addCleanup(bpy.data.armatures.remove, self.obj.data)
        self.addCleanup(bpy.data.objects.remove, self.obj)

    def channel(self, name):
        return self.obj.pose.bones[name].as_pointer()

    def test_roll_of_each_channel_is_the_hosts(self):
        for name, *_ in BONES:
            bone = self.obj.data.bones[name]
            with self.subTest(bone=name):
                roll = call(self.lib, "fΔ计算pb骨roll", self.channel(name))
                want = host_roll(bone.matrix)
                self.assertTrue(same_angle(roll, want), (roll, want))

    def test_root_bones_roll_is_the_edit_roll(self):
        # A root bone's bone_mat is its rest matrix, whose roll is the one given in edit mode.
        for name, _, _, roll, parent in BONES:
            if parent is None:
                with self.subTest(bone=name):
                    self.assertTrue(same_angle(call(self.lib, "fΔ计算pb骨roll",
                                                    self.channel(name)), roll))

    def test_bone_mat_copy_is_the_hosts_matrix(self):
        for name, *_ in BONES:
            out = floats([0.0] * 9)
            call(self.lib, "Δ得pb骨bone_mat", self.channel(name), out)
            expected = storage(self.obj.data.bones[name].matrix)
            for got, want in zip(out, expected):
                self.assertAlmostEqual(got, want, places=6)

    def test_applied_roll_is_written_into_the_real_bone(self):
        bone = self.obj.data.bones["side"]
        for axis, roll in (((0, 0, 1), 0.5), ((1, 1, 0), -2.0), ((0.2, -0.3, 0.9), 3.0)):
            matrix = bpy.types.Bone.MatrixFromAxisRoll(Vector(axis).normalized(), roll)
            with self.subTest(axis=axis, roll=roll):
                result = call(self.lib, "Δ应用pb骨roll", floats(storage(matrix)),
                              bone.as_pointer())
                self.assertTrue(same_angle(result, roll))
                self.assertEqual(read(bone.as_pointer() + BONE["roll"], "f"),
                                 ctypes.c_float(result).value)

    def test_align_to_world_writes_a_bone_frame(self):
        bone = self.obj.data.bones["leaning"]
        v = Vector(bone.tail) - Vector(bone.head)
        call(self.lib, "Δ一pb骨对齐世界", self.channel("leaning"))
        frame = bone.matrix  # read back by Blender from the bone_mat the library wrote
        self.assertTrue(all(abs(a - b) < 1e-6 for a, b in zip(frame.col[0], (0, -1, 0))))
        across = (v - v.dot(Vector((0, 1, 0))) * Vector((0, 1, 0))).normalized()
        self.assertLess((Vector(frame.col[1]) - across).length, 1e-5)
        self.assertAlmostEqual(frame.determinant(), 1.0, places=5)
        # A frame the host's own roll maths reproduces from its axis and roll.
        rebuilt = bpy.types.Bone.MatrixFromAxisRoll(frame.col[1], host_roll(frame))
        for a, b in zip(storage(rebuilt), storage(frame)):
            self.assertAlmostEqual(a, b, places=4)

    def test_align_two_to_ground_moves_the_joint_into_the_vertical_plane(self):
        a, b = self.obj.data.bones["leaning"], self.obj.data.bones["side"]
        start, end, joint = Vector(a.head_local), Vector(b.tail_local), Vector(b.head_local)
        call(self.lib, "Δ二pb骨对齐地面", self.channel("leaning"), self.channel("side"), None, None)
        run = Vector((end.x - start.x, end.y - start.y, 0.0))
        normal = run.cross(Vector((0, 0, 1))).normalized()
        expected = joint - normal * normal.dot(joint - start)
        self.assertLess((Vector(a.tail_local) - expected).length, 1e-5)
        self.assertLess((Vector(b.head_local) - expected).length, 1e-5)
        self.assertEqual(Vector(a.head_local), start)
        self.assertEqual(Vector(b.tail_local), end)

    def test_align_three_projects_the_middle_bone(self):
        bones = [self.obj.data.bones[n] for n in ("up", "leaning", "side")]
        a, b, c = bones
        origin = Vector(a.head_local)
        middle = (Vector(b.head_local) + Vector(b.tail_local)) / 2
        normal = (Vector(c.tail_local) - origin).cross(middle - origin).normalized()

        def projected(p):
            return Vector(p) - normal * normal.dot(Vector(p) - origin)

        want_head, want_tail = projected(b.head_local), projected(b.tail_local)
        head, tail = floats([0.0] * 3), floats([0.0] * 3)
        call(self.lib, "Δ三pb骨对齐", None, None, *(self.channel(n) for n in
                                               ("up", "leaning", "side")), head, tail)
        for got, want in ((b.head_local, want_head), (b.tail_local, want_tail),
                          (a.tail_local, want_head), (c.head_local, want_tail),
                          (Vector(head), want_head), (Vector(tail), want_tail)):
            self.assertLess((Vector(got) - want).length, 1e-5, (tuple(got), tuple(want)))

    def test_degenerate_chain_changes_nothing(self):
        straight = make_armature("straight", [("a", (0, 0, 0), (0, 0, 1), 0, None),
                                              ("b", (0, 0, 1), (0, 0, 2), 0, "a")])
        self.addCleanup(bpy.data.armatures.remove, straight.data)
        self.addCleanup(bpy.data.objects.remove, straight)
        a, b = (straight.pose.bones[n].as_pointer() for n in ("a", "b"))
        before = [tuple(bone.tail_local) + tuple(bone.head_local) for bone in straight.data.bones]
        with CapturedOutput() as out:
            call(self.lib, "Δ二pb骨对齐地面", a, b, None, None)
        self.assertEqual(out.bytes, DEGENERATE_LINE)
        self.assertEqual(before, [tuple(bone.tail_local) + tuple(bone.head_local)
                                  for bone in straight.data.bones])


class MarkersFromAPosedChannel(BlenderTest):
    """Markers placed from the pose matrices Blender computed for a posed bone."""

    def test_markers_take_the_hosts_pose_matrices(self):
        lib = shared_library()
        rig = make_armature("posed", BONES)
        self.addCleanup(bpy.data.armatures.remove, rig.data)
        self.addCleanup(bpy.data.objects.remove, rig)
        rig.location = (0.5, -1.0, 0.25)
        pose_bone = rig.pose.bones["side"]
        pose_bone.rotation_mode = "XYZ"
        pose_bone.rotation_euler = (0.4, -0.2, 1.1)
        pose_bone.location = (0.1, 0.2, -0.3)
        rig.pose.bones["leaning"].rotation_quaternion = (0.9, 0.1, 0.3, -0.2)
        bpy.context.view_layer.update()

        markers = []
        for k in range(5):
            empty = bpy.data.objects.new(f"marker {k + 1}", None)
            self.addCleanup(bpy.data.objects.remove, empty)
            markers.append(object_shadow(empty))
        o1, o2, o3, o4, o5 = markers
        with CapturedOutput() as out:
            call(lib, "ΔΔ骨骼三物体3", o1.address, o2.address, None, o3.address, o4.address,
                 o5.address, None, pose_bone.as_pointer())
        self.assertEqual(out.text, "bpc＝side\n")

        pose, channel = pose_bone.matrix, pose_bone.matrix_channel
        rest = pose_bone.bone.matrix_local

        def close(got, want, places=5):
            self.assertEqual(len(got), len(want))
            for g, w in zip(got, want):
                self.assertAlmostEqual(g, w, places=places)

        close(o3.get("loc"), pose.translation)
        quat = pose.to_quaternion()
        got = o3.get("quat")
        sign = 1.0 if sum(g * w for g, w in zip(got, quat)) >= 0 else -1.0
        close([sign * g for g in got], quat)
        close(o4.get("obmat"), [channel[r][c] for c in range(4) for r in range(4)])
        close(o5.get("obmat"), [rest[r][c] for c in range(4) for r in range(4)])
        close(o1.get("loc"), rest.translation)
        close(o2.get("loc"), pose_bone.head)
