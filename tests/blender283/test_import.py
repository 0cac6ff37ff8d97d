"""The import into Blender 2.83's own meshes, for every file of ../shared/corpus.

Each file is imported four ways: by the library merged, split, and merged with the Y-as-Z turn
and a scale, each mesh created by Python as the add-on creates it (bpy.data.meshes.new, then
vertices/edges/loops/polygons.add with the counts the conversion reports, a texture layer when
asked for) and filled through a Mesh shadow straight into the mesh's own arrays; and by the host's
importer (io_scene_obj, merged, with the axes that make its transform the identity). Per file,
five tests:
- valid_merged, valid_split: Mesh.validate() finds nothing to fix in the library's meshes (normals
  are computed first, as the add-on has the host do: the library writes no normals);
- same_merged: the merged mesh equals the host's (positions in file order, polygons as vertex
  index lists, edges as a set, texture coordinates and flag words per loop);
- same_y_as_z: the turned and scaled positions equal the host's under its default axes and the
  same scale;
- same_split: the split meshes hold, together, the host's polygons (as lists of corner positions
  and texture coordinates), as the library's objects keep all vertices of their blocks.
Where the host's importer fails on a file, the comparisons are skipped with its message.

KNOWN_DIFFERENCES lists, by file and test, where the result differs and why: faults being mended
now, faults found here, and where the host's importer is the one that differs. Such a test is
reported as a known difference, and fails once the difference is gone so that its entry goes.
"""
import ctypes
import math
import os
import re
from ctypes import byref, c_int32

import bpy
from bpy_extras.io_utils import axis_conversion

from harness import CONFIG, BlenderTest, CapturedOutput, call, corpus_files, shared_library
from host283 import mesh_shadow

# Causes of known differences, each kept until its cause goes: rules the library keeps where the
# host's importer does otherwise, files whose data Blender's validation does not keep, and the
# host's own quirks.
REPEATED_VERTEX = ("a face that still names a vertex twice once runs of one vertex are "
                   "collapsed: the library drops it, the host's importer cuts it into polygons")
COLLAPSED_RUN = ("a face with a run of one vertex: the library collapses the run and keeps the "
                 "face, the host's importer leaves it to validation, which deletes it")
NON_FINITE = ("the file's coordinates include NaN and infinity, which the library keeps and "
              "validation replaces")
DUPLICATE_FACES = ("the file repeats faces on the same vertices: the library keeps each, "
                   "validation keeps one")
HOST_FIRST_TEXTURE = ("the host's importer gives faces without texture indices the file's first "
                      "texture coordinate; the library gives them none")


def _known(table):
    """{(file, test): cause} from (file, cause, tests...) rows."""
    return {(file, test): cause for file, cause, *tests in table for test in tests}


VALID = ("valid_merged", "valid_split")
KNOWN_DIFFERENCES = _known([
    ("assimp/test/models/OBJ/box_longline.obj", REPEATED_VERTEX, "same_merged", "same_split",
     "same_y_as_z"),
    ("assimp/test/models/OBJ/concave_polygon.obj", REPEATED_VERTEX, "same_merged",
     "same_split"),
    ("assimp/test/models/invalid/malformed.obj", COLLAPSED_RUN, "same_merged", "same_split"),
    ("ufbx/data/zbrush_polygroup_mess_0_obj.obj", REPEATED_VERTEX + "; " + COLLAPSED_RUN,
     "same_merged", "same_split"),
    ("tinyobjloader/models/test-nan.obj", NON_FINITE, *VALID),
    ("ufbx/data/synthetic_partial_attrib_0_obj.obj", DUPLICATE_FACES, *VALID),
    ("assimp/test/models/OBJ/multiple_spaces.obj", HOST_FIRST_TEXTURE, "same_merged",
     "same_split"),
])

TOLERANCE = 1e-6
Y_AS_Z_SIZE = 2.5


def near(a, b):
    return abs(a - b) <= TOLERANCE * max(1.0, abs(a), abs(b)) or (math.isnan(a) and math.isnan(b))


# ---- Imports ----------------------------------------------------------------------------------

def new_host_mesh(name, verts, edges, loops, polys, with_uv):
    """A mesh made as the add-on makes it before the fill."""
    mesh = bpy.data.meshes.new(name)
    mesh.vertices.add(verts)
    mesh.edges.add(edges)
    mesh.loops.add(loops)
    mesh.polygons.add(polys)
    if with_uv:
        mesh.uv_layers.new()
    return mesh


def library_import(path, split, y_as_z=False, size=1.0):
    """Meshes the library fills through shadows, with the console text of the chain."""
    lib = shared_library()
    encoded = os.fsencode(path)
    objects = c_int32(-1)
    meshes = []
    with CapturedOutput() as out:
        counted = call(lib, "iΔobj点数", encoded, split, byref(objects)) == 1
        if counted:
            fill_meshes(lib, encoded, objects.value, split, y_as_z, size, meshes)
    if not counted and not os.path.isfile(path):
        raise AssertionError(f"the scan cannot open {path}")
    return meshes, out.text  # a refused file (its console says why) gives no meshes


def fill_meshes(lib, encoded, count, split, y_as_z, size, meshes):
    """The rest of the chain after the scan: the read, the conversion and each mesh's fill."""
    call(lib, "Δ打开obj", encoded)
    slots = max(count, 1)
    counts = [(c_int32 * slots)() for _ in range(4)]
    names = ctypes.create_string_buffer(64 * slots)
    flags = (c_int32 * slots)()
    call(lib, "Δ转换", split, y_as_z, size, *counts, names, flags)
    for index in range(count):
        verts, edges, loops, polys = (c[index] for c in counts)
        mesh = new_host_mesh(f"quill {index}", verts, edges, loops, polys, flags[index] == 1)
        shadow = mesh_shadow(mesh)
        call(lib, "重属性1网凸", None, shadow.address, split, index)
        if flags[index] == 1:
            call(lib, "Set1UV凸", shadow.address, split, index)
        written = [shadow.get(name) for name in ("totvert", "totedge", "totloop", "totpoly")]
        meshes.append(dict(mesh=mesh, counts=(verts, edges, loops, polys), written=written))


def host_import(path):
    """The mesh the host's importer makes of `path` merged (None when it makes none), and the
    importer's failure text when it fails."""
    before = set(bpy.data.objects)
    try:
        with CapturedOutput():
            bpy.ops.import_scene.obj(filepath=path, axis_forward="Y", axis_up="Z",
                                     split_mode="OFF", use_edges=False, use_smooth_groups=False,
                                     use_groups_as_vgroups=False, use_image_search=False,
                                     global_clight_size=0.0)
    except RuntimeError as error:
        return None, str(error)
    made = [obj for obj in bpy.data.objects if obj not in before and obj.type == "MESH"]
    return (made[0].data if made else None), ""


# ---- Mesh contents ----------------------------------------------------------------------------

def positions(mesh):
    return [tuple(v.co) for v in mesh.vertices]


def polygons(mesh):
    corners = [loop.vertex_index for loop in mesh.loops]
    return [tuple(corners[p.loop_start:p.loop_start + p.loop_total]) for p in mesh.polygons]


def loop_uvs(mesh):
    """Per loop (u, v, flag word), or None without a texture layer."""
    if not mesh.uv_layers:
        return None
    layer = mesh.uv_layers[0].data
    flags = [ctypes.c_int32.from_address(item.as_pointer() + 8).value for item in layer]
    return [(item.uv[0], item.uv[1], flag) for item, flag in zip(layer, flags)]


def edge_set(mesh):
    return {tuple(sorted(e.vertices)) for e in mesh.edges}


def corner_lists(mesh):
    """Each polygon as its corners' (position, texture coordinate) list, rounded for matching."""
    co = positions(mesh)
    uvs = loop_uvs(mesh)
    result = []
    for p in mesh.polygons:
        corners = []
        for loop in range(p.loop_start, p.loop_start + p.loop_total):
            uv = uvs[loop][:2] if uvs else (0.0, 0.0)
            corners.append(tuple(round(x, 5) for x in co[mesh.loops[loop].vertex_index] + uv))
        result.append(tuple(corners))
    return result


ZERO_NORMAL = re.compile(r"Vertex (\d+): has zero normal")


def validation_report(mesh):
    """What Mesh.validate() fixes in `mesh`, one line per fix; empty when nothing. A vertex no
    polygon uses has no normal to compute, and validation gives it one: the library keeps every
    vertex of the file, as the host's importer does, so that line is no fault."""
    mesh.calc_normals()
    used = {loop.vertex_index for loop in mesh.loops}
    with CapturedOutput() as out:
        changed = mesh.validate(verbose=True, clean_customdata=False)
    lines = [line.split("BKE_mesh_validate_arrays: ")[-1].strip()
             for line in out.text.splitlines() if line.strip()]
    faults = [line for line in lines
              if not ((m := ZERO_NORMAL.search(line)) and int(m.group(1)) not in used)]
    if changed and not lines:
        faults.append("validation changed the mesh (no report)")
    return faults


def first_differences(label, ours, theirs, same, limit=3):
    if len(ours) != len(theirs):
        return [f"{label}: {len(ours)} here, {len(theirs)} in the host's"]
    found = [f"{label} {k}: {a} here, {b} in the host's"
             for k, (a, b) in enumerate(zip(ours, theirs)) if not same(a, b)]
    return found[:limit] + ([f"... {len(found) - limit} more"] if len(found) > limit else [])


def same_values(a, b):
    return all(near(x, y) for x, y in zip(a, b))


def merged_differences(ours, theirs):
    if theirs is None:
        return ([] if not ours.vertices else
                [f"the host's importer made no mesh, the library {len(ours.vertices)} vertices"])
    found = first_differences("vertex", positions(ours), positions(theirs), same_values)
    found += first_differences("polygon", polygons(ours), polygons(theirs), lambda a, b: a == b)
    # A layer of zeros stands for none: the host's importer makes one when the file has vt lines
    # that no face names.
    zeros = [(0.0, 0.0, 0)] * len(ours.loops)
    ours_uv, theirs_uv = loop_uvs(ours) or zeros, loop_uvs(theirs) or zeros
    found += first_differences("loop uv", ours_uv, theirs_uv, same_values)
    if not found and edge_set(ours) != edge_set(theirs):
        found.append(f"edges: {len(edge_set(ours) - edge_set(theirs))} here only, "
                     f"{len(edge_set(theirs) - edge_set(ours))} in the host's only")
    return found


def split_differences(meshes, theirs):
    ours = sorted(c for m in meshes for c in corner_lists(m["mesh"]))
    host = sorted(corner_lists(theirs)) if theirs is not None else []
    if ours == host:
        return []
    ours_set, host_set = set(ours), set(host)
    return [f"polygons: {len(ours)} here, {len(host)} in the host's; "
            f"{len(ours_set - host_set)} here only, {len(host_set - ours_set)} in the host's only"]


def near_vector(a, b):
    """Positions equal up to the quarter turn's rounding, which moves a point by about 1e-7 of
    its distance from the origin (the turn's cosine is not exactly 0 in single precision)."""
    distance = math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))
    return distance <= TOLERANCE * max(1.0, math.sqrt(sum(y * y for y in b)))


def y_as_z_differences(ours, theirs, size):
    """The library's Y-as-Z mesh against the host's mesh under the host importer's default axes
    (forward -Z, up Y), which it gives to the object's transform, scaled by `size`."""
    if theirs is None:
        return []
    turn = axis_conversion(from_forward="-Z", from_up="Y").to_4x4()
    expected = [tuple(size * x for x in turn @ v.co) for v in theirs.vertices]
    return first_differences("vertex", positions(ours), expected, near_vector)


def refused_differences(made):
    """A file the library refused (its console says why) matches a host import without geometry."""
    host = made["host"]
    if host is None or (not host.vertices and not host.polygons):
        return []
    return [f"the library refused the file ({last_line(made['console'])}); the host's importer "
            f"made {len(host.vertices)} vertices and {len(host.polygons)} polygons"]


def last_line(text):
    """The message of the host importer's failure: its last line before the location."""
    lines = [line.strip() for line in text.splitlines()
             if line.strip() and not line.strip().startswith("location:")]
    return lines[-1] if lines else "(no message)"


# ---- The tests --------------------------------------------------------------------------------

_imports = {}


def imports_of(relative):
    """The three imports of one corpus file, made once for its four tests."""
    if relative not in _imports:
        path = os.path.join(CONFIG["corpus"], relative)
        merged, merged_console = library_import(path, split=False)
        split, _ = library_import(path, split=True)
        turned, _ = library_import(path, split=False, y_as_z=True, size=Y_AS_Z_SIZE)
        host, host_failure = host_import(path)
        _imports[relative] = dict(merged=merged, split=split, turned=turned, host=host,
                                  host_failure=host_failure, console=merged_console)
    return _imports[relative]


class CorpusImport(BlenderTest):
    """Generated per corpus file: test_<check>__<file>."""

    def run_check(self, relative, check, differences):
        known = KNOWN_DIFFERENCES.get((relative, check))
        if known and differences:
            self.skipTest("known difference: " + known + " (" + "; ".join(differences[:2]) + ")")
        if known:
            self.fail(f"no longer differs ({known}): remove its entry from KNOWN_DIFFERENCES")
        self.assertFalse(differences, "\n".join(differences))

    def check_counts(self, meshes):
        for entry in meshes:
            self.assertEqual(entry["written"], list(entry["counts"]),
                             "the fill wrote other counts than the conversion reported")

    def check_valid(self, relative, mode):
        meshes = imports_of(relative)[mode]
        self.check_counts(meshes)
        reports = [f"mesh {k}: {line}" for k, m in enumerate(meshes)
                   for line in validation_report(m["mesh"])]
        self.run_check(relative, "valid_" + mode, reports)

    def check_same_merged(self, relative):
        made = imports_of(relative)
        if made["host_failure"]:
            self.skipTest("the host's importer fails: " + last_line(made["host_failure"]))
        if not made["merged"]:
            self.run_check(relative, "same_merged", refused_differences(made))
            return
        (ours,) = made["merged"]
        self.run_check(relative, "same_merged", merged_differences(ours["mesh"], made["host"]))

    def check_same_y_as_z(self, relative):
        made = imports_of(relative)
        if made["host_failure"]:
            self.skipTest("the host's importer fails: " + last_line(made["host_failure"]))
        if not made["turned"]:
            self.run_check(relative, "same_y_as_z", refused_differences(made))
            return
        (ours,) = made["turned"]
        self.run_check(relative, "same_y_as_z",
                       y_as_z_differences(ours["mesh"], made["host"], Y_AS_Z_SIZE))

    def check_same_split(self, relative):
        made = imports_of(relative)
        if made["host_failure"]:
            self.skipTest("the host's importer fails: " + last_line(made["host_failure"]))
        self.run_check(relative, "same_split", split_differences(made["split"], made["host"]))


def _add_tests():
    files = corpus_files()
    if not files:
        def test_corpus_present(self):
            self.skipTest("no ../shared/corpus: the corpus imports are not run")
        CorpusImport.test_corpus_present = test_corpus_present
        return
    for relative in files:
        slug = re.sub(r"\W+", "_", relative[:-4]).strip("_")
        checks = dict(valid_merged=lambda self, r=relative: self.check_valid(r, "merged"),
                      valid_split=lambda self, r=relative: self.check_valid(r, "split"),
                      same_merged=lambda self, r=relative: self.check_same_merged(r),
                      same_y_as_z=lambda self, r=relative: self.check_same_y_as_z(r),
                      same_split=lambda self, r=relative: self.check_same_split(r))
        for check, method in checks.items():
            setattr(CorpusImport, f"test_{check}__{slug}", method)


_add_tests()


# ---- The fill that keeps the results ----------------------------------------------------------

TWO_QUADS = b"""o Pair
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 2 0 0
v 2 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
f 1/1 2/2 3/3 4/4
f 2/1 5/2 6/3 3/4
"""


class FillKeepingTheResults(BlenderTest):
    """重属性网 fills real meshes from the merged results without releasing them, with its smooth
    and texture options; 重属性1网凸 then fills one more and releases."""

    def test_three_meshes_from_one_conversion(self):
        lib = shared_library()
        path = os.path.join(CONFIG["scratch"], "two quads.obj")
        with open(path, "wb") as obj:
            obj.write(TWO_QUADS)
        encoded = os.fsencode(path)
        counts = [c_int32(-1) for _ in range(4)]
        flag = c_int32(-1)
        with CapturedOutput():
            self.assertEqual(call(lib, "iΔobj点数", encoded, False, byref(c_int32())), 1)
            call(lib, "Δ打开obj", encoded)
            call(lib, "Δ转换", False, False, 1.0, *[byref(c) for c in counts],
                 ctypes.create_string_buffer(64), byref(flag))
            verts, edges, loops, polys = (c.value for c in counts)
            self.assertEqual((verts, edges, loops, polys, flag.value), (6, 7, 8, 2, 1))
            meshes = [new_host_mesh(f"kept {k}", verts, edges, loops, polys, True)
                      for k in range(3)]
            shadows = [mesh_shadow(m) for m in meshes]
            call(lib, "重属性网", shadows[0].address, True, True, False, True)
            call(lib, "重属性网", shadows[1].address, False, False, False, False)
            call(lib, "重属性1网凸", None, shadows[2].address, False, 0)
        for mesh in meshes:
            self.assertEqual(validation_report(mesh), [])
            self.assertEqual(positions(mesh), positions(meshes[2]))
            self.assertEqual(polygons(mesh), [(0, 1, 2, 3), (1, 4, 5, 2)])
            self.assertEqual(edge_set(mesh), edge_set(meshes[2]))
        self.assertEqual([p.use_smooth for p in meshes[0].polygons], [True, True])
        self.assertEqual([p.use_smooth for p in meshes[1].polygons], [False, False])
        self.assertEqual([uv[:2] for uv in loop_uvs(meshes[0])],
                         [(0, 0), (1, 0), (1, 1), (0, 1)] * 2)
        self.assertEqual([uv[:2] for uv in loop_uvs(meshes[1])], [(0, 0)] * 8)
        for mesh in meshes:
            bpy.data.meshes.remove(mesh)
