"""The mesh queries on a real mesh object of Blender 2.83, through an Object shadow whose data is a
Mesh shadow (with a Key shadow when the mesh has shape keys): the library reads the host's own
vertex, polygon, loop and key-block arrays and writes into them. Results are checked against the
host: its coordinates (the active shape key's, or the vertices'), its polygon centres and normals,
its world matrix, and what it reads back after the library wrote.

Each query runs on the mesh without shape keys and with an active shape key that moves the
vertices, and in object and world space.
"""
import ctypes
import re

import bpy
from mathutils import Matrix, Vector
from mathutils.geometry import normal as host_normal

from harness import BlenderTest, CapturedOutput, call, shared_library
from host283 import mesh_shadow, object_shadow

# A box whose front is a planar pentagon (the library takes a polygon's normal from its first four
# corners, which for a planar polygon is the host's), a triangle and a loose vertex no polygon
# uses.
POINTS = [(0, 0, 0), (2, 0, 0), (2, 2, 0), (0, 2, 0), (0, 0, 2), (2, 0, 2), (2, 2, 2), (0, 2, 2),
          (1, 0, 3), (4, 4, 4), (3, 0, 1)]
POLYGONS = [(0, 3, 2, 1), (0, 1, 5, 8, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7),
            (4, 5, 6, 7), (1, 10, 5)]
PLACES = 4


def floats(count, values=None):
    return (ctypes.c_float * count)(*(values if values is not None else [0.0] * count))


def triples(values):
    return [Vector(values[3 * k:3 * k + 3]) for k in range(len(values) // 3)]


def fan(polygon):
    return [(polygon[0], polygon[j - 1], polygon[j]) for j in range(2, len(polygon))]


class MeshQueries(BlenderTest):

    def setUp(self):
        self.lib = shared_library()
        mesh = bpy.data.meshes.new("queried")
        mesh.from_pydata(POINTS, [], POLYGONS)
        mesh.uv_layers.new()
        for k, item in enumerate(mesh.uv_layers[0].data):
            item.uv = (k * 0.125, 1.0 - k * 0.0625)
        self.mesh = mesh
        self.addCleanup(bpy.data.meshes.remove, mesh)
        self.obj = bpy.data.objects.new("queried", mesh)
        self.addCleanup(bpy.data.objects.remove, self.obj)
        bpy.context.scene.collection.objects.link(self.obj)
        self.obj.location = (1.0, -2.0, 0.5)
        self.obj.rotation_euler = (0.3, -0.5, 1.2)
        self.obj.scale = (1.5, 0.75, 2.0)
        bpy.context.view_layer.update()

    def add_shape_key(self):
        self.obj.shape_key_add(name="Basis")
        moved = self.obj.shape_key_add(name="Moved")
        # An affine move: planar polygons stay planar.
        shear = Matrix(((1.1, 0.0, 0.1), (-0.05, 0.9, 0.0), (0.0, 0.2, 1.0)))
        for k, point in enumerate(moved.data):
            point.co = shear @ Vector(POINTS[k]) + Vector((0.1, -0.3, 0.2))
        self.obj.active_shape_key_index = 1

    def cases(self):
        """(label, object shadow) on the plain mesh, then with the active shape key."""
        for keyed in (False, True):
            if keyed:
                self.add_shape_key()
            yield ("keyed" if keyed else "plain"), object_shadow(self.obj, mesh_shadow(self.mesh))

    def coords(self, world):
        key = self.obj.active_shape_key
        points = [Vector(d.co) for d in (key.data if key else self.mesh.vertices)]
        return [self.obj.matrix_world @ p for p in points] if world else points

    def assert_vectors(self, got, want):
        self.assertEqual(len(got), len(want))
        for g, w in zip(got, want):
            for a, b in zip(g, w):
                self.assertAlmostEqual(a, b, places=PLACES, msg=f"{tuple(g)} against {tuple(w)}")

    def run_quiet(self, name, *args):
        with CapturedOutput() as out:
            call(self.lib, name, *args)
        return out.text

    def test_counts(self):
        (_, shadow), _ = self.cases()
        self.assertEqual(call(self.lib, "iVertNum凸", shadow.address), len(POINTS))
        self.assertEqual(call(self.lib, "iPolyNum凸", shadow.address), len(POLYGONS))
        triangles = sum(p.loop_total - 2 for p in self.mesh.polygons)
        self.assertEqual(call(self.lib, "i三角面数", shadow.address), triangles)
        added = [ctypes.c_int32(-1) for _ in range(4)]
        call(self.lib, "Δ合并物体增加点数", shadow.address, 3, *[ctypes.byref(a) for a in added])
        self.assertEqual([a.value for a in added],
                         [2 * len(self.mesh.vertices), 2 * len(self.mesh.edges),
                          2 * len(self.mesh.loops), 2 * len(self.mesh.polygons)])

    def test_active_coordinates(self):
        for label, shadow in self.cases():
            for world in (False, True):
                with self.subTest(case=label, world=world):
                    out = floats(3 * len(POINTS))
                    self.run_quiet("mv_Lf3", shadow.address, world, out)
                    self.assert_vectors(triples(out), self.coords(world))

    def test_polygon_centres(self):
        for label, shadow in self.cases():
            for world in (False, True):
                with self.subTest(case=label, world=world):
                    out = floats(3 * len(POLYGONS))
                    self.run_quiet("mp_Lf3", shadow.address, out, world, False)
                    co = self.coords(world)
                    want = [sum((co[v] for v in p.vertices), Vector()) / p.loop_total
                            for p in self.mesh.polygons]
                    self.assert_vectors(triples(out), want)
                    if label == "plain" and not world:  # the host's own centres
                        self.assert_vectors(triples(out), [p.center for p in self.mesh.polygons])

    def test_world_centres_through_a_table_of_pointers(self):
        for label, shadow in self.cases():
            for triangles in (False, True):
                with self.subTest(case=label, triangles=triangles):
                    co = self.coords(True)
                    faces = ([t for p in POLYGONS for t in fan(p)] if triangles else POLYGONS)
                    slots = [floats(3, [7.0, 7.0, 7.0]) for _ in faces]
                    table = (ctypes.POINTER(ctypes.c_float) * len(faces))(
                        *[ctypes.cast(s, ctypes.POINTER(ctypes.c_float)) if k % 3 else None
                          for k, s in enumerate(slots)])
                    self.run_quiet("mp_Ψ2f", shadow.address, triangles, table)
                    for k, (slot, face) in enumerate(zip(slots, faces)):
                        want = ([7.0] * 3 if k % 3 == 0 else
                                sum((co[v] for v in face), Vector()) / len(face))
                        self.assert_vectors([Vector(slot)], [want])

    def test_face_centres_and_normals(self):
        self.mesh.calc_normals()
        for label, shadow in self.cases():
            for world in (False, True):
                for triangles in (False, True):
                    with self.subTest(case=label, world=world, triangles=triangles):
                        co = self.coords(world)
                        faces = [t for p in POLYGONS for t in fan(p)] if triangles else POLYGONS
                        centres, normals = floats(3 * len(faces)), floats(3 * len(faces))
                        self.run_quiet("ΔΔΔ收集面丅丄", shadow.address, triangles, world, 0,
                                       centres, normals)
                        self.assert_vectors(triples(centres),
                                            [sum((co[v] for v in f), Vector()) / len(f)
                                             for f in faces])
                        self.assert_vectors(triples(normals),
                                            [host_normal([co[v] for v in f]) for f in faces])
                        if label == "plain" and not world and not triangles:
                            self.assert_vectors(triples(normals),
                                                [p.normal for p in self.mesh.polygons])

    def test_coordinates_written_into_the_active_ones(self):
        for label, shadow in self.cases():
            with self.subTest(case=label):
                new = [Vector((k, -k, 0.5 * k)) for k in range(len(POINTS))]
                self.run_quiet("Lf3_oCo", floats(3 * len(new), [x for v in new for x in v]),
                               shadow.address)
                self.assert_vectors(self.coords(False), new)
                shorter = [Vector((9, 8, 7)), Vector((6, 5, 4))]
                self.run_quiet("Lf3_oCoSafe", floats(6, [x for v in shorter for x in v]), 2,
                               shadow.address)
                self.assert_vectors(self.coords(False), shorter + new[2:])
                if label == "keyed":  # the vertices themselves stay
                    self.assert_vectors([v.co for v in self.mesh.vertices], [v.co for v in
                                        self.obj.data.shape_keys.key_blocks[0].data])

    def test_key_block_printed(self):
        self.add_shape_key()
        shadow = object_shadow(self.obj, mesh_shadow(self.mesh))
        text = self.run_quiet("PTSKco", shadow.address, 1)
        printed = [float(x) for x in re.findall(r"C__kb->data=(\S+)", text)]
        want = [x for d in self.obj.data.shape_keys.key_blocks[1].data for x in d.co]
        self.assertEqual(len(printed), len(want))
        for a, b in zip(printed, want):
            self.assertAlmostEqual(a, b, places=5)

    def test_world_matrix_copied_and_inverted(self):
        shadow = object_shadow(self.obj, mesh_shadow(self.mesh))
        world = self.obj.matrix_world
        slot = ctypes.c_void_p(shadow.address)
        out = floats(16)
        call(self.lib, "o_f16", ctypes.byref(slot), out)
        self.assert_vectors([out], [[world[r][c] for c in range(4) for r in range(4)]])
        call(self.lib, "Δ逆矩阵", shadow.address)
        inverse = world.inverted()
        self.assert_vectors([shadow.get("obmat")], [[inverse[r][c] for c in range(4)
                                                     for r in range(4)]])

    def test_vertex_flags_set_by_the_dump_are_the_hosts_selection(self):
        for v in self.mesh.vertices:
            v.select, v.hide = False, True
        shadow = object_shadow(self.obj, mesh_shadow(self.mesh))
        self.run_quiet("PT另物名", shadow.address)
        self.assertTrue(all(v.select and not v.hide for v in self.mesh.vertices))

    def test_texture_coordinates_round_trip_through_the_library(self):
        shadow = mesh_shadow(self.mesh)
        layer = self.mesh.uv_layers[0].data
        before = [tuple(item.uv) for item in layer]
        self.run_quiet("GetUV", shadow.address, False)
        for item in layer:
            item.uv = (0.0, 0.0)
        self.run_quiet("SetUV", shadow.address, None)
        self.assertEqual([tuple(item.uv) for item in layer], before)
