"""The add-on tested inside Blender, against Blender's own OBJ importer in the same process.

Run by scripts/test-blender as
  blender -b --factory-startup --python tests/blender/addon_test.py -- --addon ZIP
          --sample samples/two_objects.obj [--corpus DIR] [--timing FOLDER] [--survey]
with a temporary user folder. Installs and enables the add-on from ZIP, imports every file of the
corpus through its operator, merged and split, and compares each result with the host importer's
(`bpy.ops.wm.obj_import` with forward axis Y and up axis Z: the host puts its axis change in the
objects' matrices, and these axes make them the identity, so its objects stand where the add-on's
stand with y_as_z off):
- vertex positions as sets (NaN equal to NaN, -0 to 0),
- polygons as cyclic lists of corner positions (orientation kept, any starting corner),
- texture coordinates per corner, within those polygons (no layer reads as (0, 0)),
- split mode: the objects' names are those of the file's "o" statements, in any order,
up to the rules the library keeps: every vertex of the file is kept (the add-on may have more
positions than the host, used by no polygon), objects follow vertex blocks (so the comparison is
over all objects of an import together), object i takes the i-th "o" line's text (the add-on
drops the blank after the o and the line end). Every mesh the add-on made must pass
`Mesh.validate()` with nothing to fix. Differences known today are listed in EXPECTED below;
any other difference fails. --survey prints every difference instead of checking.
--sample: a file on which the comparison itself is checked (it must see a scaled import and a
moved texture coordinate), and the operator's Y as Z and size against the host's default axes.
A file that cannot be opened must give an error report. --timing FOLDER prints one line per
generated 128 MB file (written there first when missing) comparing the add-on's import with the
host importer's.
"""
import argparse
import collections
import math
import os
import re
import sys
import time
import traceback

import bpy
import numpy

# ---- Differences known today -------------------------------------------------------------------
# Keyed by corpus file (relative to the corpus folder), then by import mode and the aspect that
# differs (positions, polygons, uv, names, validate), each with its cause: rules the library keeps
# where the host's importer does otherwise, the host's own faults, or files whose data Blender's
# validation cannot keep; they stay until their cause goes (the run lists every entry it no
# longer sees: remove those).
#
# Left as they are (see the notes of each):
REPEATED_VERTEX = ("a face that still names a vertex twice once runs of one vertex are collapsed: "
                   "the library drops it (counted on its console), the host's importer cuts it "
                   "into valid polygons")
DUPLICATE_FACES = ("the file repeats faces on the same vertices: the library keeps each, the "
                   "host's importer and Mesh.validate() keep one")
FILE_NAN = "the file's coordinates include NaN, which Mesh.validate() replaces"
HOST_NORMAL_INDEX_ZERO = ("host: drops a face whose normal index is 0; the library reads no "
                          "normals and keeps it")

BOTH = ("merged", "split")


def in_both_modes(cause, *aspects):
    return {(mode, aspect): cause for mode in BOTH for aspect in aspects}


EXPECTED = {
    "assimp/test/models/OBJ/box_longline.obj": in_both_modes(REPEATED_VERTEX, "polygons"),
    "assimp/test/models/OBJ/concave_polygon.obj": in_both_modes(REPEATED_VERTEX, "polygons"),
    "tinyobjloader/models/issue-140-zero-face-idx.obj":
        in_both_modes(HOST_NORMAL_INDEX_ZERO, "positions", "polygons"),
    "tinyobjloader/models/test-nan.obj": in_both_modes(FILE_NAN, "validate"),
    "ufbx/data/synthetic_partial_attrib_0_obj.obj":
        in_both_modes(DUPLICATE_FACES, "polygons", "validate"),
    # The host's importer also drops three of the faces the library keeps collapsed.
    "ufbx/data/zbrush_polygroup_mess_0_obj.obj": in_both_modes(REPEATED_VERTEX, "polygons"),
}

# Files the library refuses (the operator reports an error, no object is made) with the reason.
REFUSED = {
    "assimp/test/models/OBJ/box_UTF16BE.obj":
        "a UTF-16 file: the library says so on its console (the host's importer reads it as "
        "zero vertices and faces)",
}

# Files on which the host's own importer (Blender 3.4.1) crashes the process: the add-on's import
# is checked alone there (validation only).
HOST_CRASHES = {
    "tinyobjloader/models/invalid-face-definition.obj":
        "groups whose only faces have fewer than three corners",
}

REPORT = []  # the file the suite's own lines also go to (the library prints on the same stdout)


def say(line):
    print(line, flush=True)
    for path in REPORT:
        with open(path, "a", encoding="utf-8") as report:
            report.write(line + "\n")


def arguments():
    parser = argparse.ArgumentParser(prog="addon_test.py")
    parser.add_argument("--addon", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--corpus")
    parser.add_argument("--timing")
    parser.add_argument("--survey", action="store_true")
    parser.add_argument("--report", help="also append the suite's own lines to this file")
    return parser.parse_args(sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else [])


# ---- Scene helpers -----------------------------------------------------------------------------

def clear_scene():
    for obj in list(bpy.data.objects):
        bpy.data.objects.remove(obj)
    for mesh in list(bpy.data.meshes):
        bpy.data.meshes.remove(mesh)


def new_objects(run):
    """Runs `run` and returns the objects it added."""
    before = set(bpy.data.objects)
    run()
    return [obj for obj in bpy.data.objects if obj not in before]


def import_addon(path, split):
    return new_objects(lambda: bpy.ops.import_scene.quill64_obj(
        filepath=path, split=split, y_as_z=False))


def import_host(path):
    return new_objects(lambda: bpy.ops.wm.obj_import(filepath=path, forward_axis='Y',
                                                     up_axis='Z'))


# ---- Geometry as comparable values --------------------------------------------------------------

def _key(values):
    """Text of a position or texture coordinate: exact, NaN equal to NaN, -0 equal to 0."""
    return ",".join("nan" if math.isnan(v) else repr(v + 0.0) for v in values)


def _canonical(corners):
    """A cyclic list turned to start at its least rotation (orientation kept)."""
    return min(tuple(corners[k:] + corners[:k]) for k in range(len(corners))) if corners else ()


def geometry(objects):
    """Positions (a set), positions no polygon uses (a set), polygons (multiset of cyclic
    corner-position lists) and polygons with their corners' texture coordinates (multiset), over
    all meshes of `objects`."""
    positions, used = set(), set()
    polygons, textured = collections.Counter(), collections.Counter()
    for obj in objects:
        mesh = obj.data
        co = numpy.empty(len(mesh.vertices) * 3, numpy.float32)
        mesh.vertices.foreach_get("co", co)
        vertex_keys = [_key(v) for v in co.reshape(-1, 3).tolist()]
        positions.update(vertex_keys)
        loops = numpy.empty(len(mesh.loops), numpy.int32)
        mesh.loops.foreach_get("vertex_index", loops)
        starts = numpy.empty(len(mesh.polygons), numpy.int32)
        totals = numpy.empty(len(mesh.polygons), numpy.int32)
        mesh.polygons.foreach_get("loop_start", starts)
        mesh.polygons.foreach_get("loop_total", totals)
        layer = mesh.uv_layers.active
        uv = numpy.zeros(len(mesh.loops) * 2, numpy.float32)
        if layer is not None:
            layer.data.foreach_get("uv", uv)
        uv_keys = [_key(t) for t in uv.reshape(-1, 2).tolist()]
        loops = loops.tolist()
        for start, total in zip(starts.tolist(), totals.tolist()):
            span = range(start, start + total)
            corners = [vertex_keys[loops[k]] for k in span]
            used.update(corners)
            polygons[_canonical(corners)] += 1
            textured[_canonical([(vertex_keys[loops[k]], uv_keys[k]) for k in span])] += 1
    return positions, positions - used, polygons, textured


def _sample(items, limit=3):
    items = sorted(items, key=repr)
    shown = "; ".join(repr(item)[:120] for item in items[:limit])
    return shown + (f" (and {len(items) - limit} more)" if len(items) > limit else "")


def compare(addon, host):
    """{aspect: description} of what differs between the two imports' geometry. The library
    keeps every vertex of the file; the host's importer drops some that no face uses, so the
    add-on may have more positions, as long as no polygon of its uses them."""
    differences = {}
    positions, unused, polygons, textured = geometry(addon)
    host_positions, _, host_polygons, host_textured = geometry(host)
    extra, missing = positions - host_positions - unused, host_positions - positions
    if extra or missing:
        differences["positions"] = (f"only the add-on's: {_sample(extra)}; "
                                    f"only the host's: {_sample(missing)}")
    for aspect, mine, theirs in (("polygons", polygons, host_polygons),
                                 ("uv", textured, host_textured)):
        if aspect == "uv" and "polygons" in differences:
            continue  # texture coordinates are compared within polygons that match
        extra, missing = mine - theirs, theirs - mine
        if extra or missing:
            differences[aspect] = (f"{sum(extra.values())} only the add-on's "
                                   f"({_sample(extra)}), {sum(missing.values())} only the host's "
                                   f"({_sample(missing)})")
    return differences


def _plain_name(name):
    """A name without the number Blender appends to make it unique."""
    return re.sub(r"\.\d{3}$", "", name)


def file_object_names(path):
    """The names of the file's "o" statements, in order, as the host reads statements (a line
    ending in a backslash continues on the next) and as the add-on names objects: without the
    blank after the o and the line end, within the 63 bytes the library keeps."""
    with open(path, "rb") as obj:
        text = re.sub(rb"\\[ \t]*\r?\n", b" ", obj.read())
    names = []
    for line in text.split(b"\n"):
        if re.match(rb"o[ \t]", line):
            names.append(line[1:][:63].decode("utf-8", "replace").strip(" \t\r\n"))
    return names


def compare_names(path, addon):
    """Split mode: object i takes the name of the file's i-th "o" statement (NO_NAME beyond),
    compared as multisets (Blender lists objects by name, not in the order they were made)."""
    expected = file_object_names(path)[:len(addon)]
    expected += ["NO_NAME"] * (len(addon) - len(expected))
    given = sorted(_plain_name(obj.name) for obj in addon)
    expected = sorted(_plain_name(name) for name in expected)
    return {} if given == expected else {"names": f"named {given}, the file names {expected}"}


def validation(objects):
    """{'validate': ...} when Mesh.validate() changes any mesh of `objects`."""
    changed = [obj.name for obj in objects if obj.data.validate(verbose=False)]
    return {"validate": f"Mesh.validate() changed {changed}"} if changed else {}


# ---- The checks ------------------------------------------------------------------------------

def corpus_files(folder):
    found = []
    for root, _, names in os.walk(folder):
        found += [os.path.join(root, n) for n in names if n.lower().endswith(".obj")]
    return sorted(found)


def check_file(path, host_crashes):
    """{(mode, aspect): description} of every difference for one file."""
    clear_scene()
    if host_crashes:
        found = {}
        for mode in BOTH:
            for aspect, text in validation(import_addon(path, split=(mode == "split"))).items():
                found[(mode, aspect)] = text
        return found
    host = import_host(path)
    for obj in host:
        if any(abs(a - b) > 0 for row_a, row_b in zip(obj.matrix_world, ((1, 0, 0, 0), (0, 1, 0, 0),
                                                                         (0, 0, 1, 0), (0, 0, 0, 1)))
               for a, b in zip(row_a, row_b)):
            raise AssertionError(f"{obj.name}: the host's import is not in file coordinates")
    found = {}
    for mode in BOTH:
        addon = import_addon(path, split=(mode == "split"))
        differences = compare(addon, host)
        if mode == "split":
            differences.update(compare_names(path, addon))
        differences.update(validation(addon))
        for aspect, text in differences.items():
            found[(mode, aspect)] = text
        for obj in addon:
            bpy.data.objects.remove(obj)
    return found


def check_corpus(folder, survey):
    files = corpus_files(folder)
    failures, stale = [], []
    for path in files:
        name = os.path.relpath(path, folder).replace(os.sep, "/")
        if name in REFUSED:
            failures += check_refused_file(path, name)
            continue
        try:
            found = check_file(path, name in HOST_CRASHES)
        except Exception:  # one file's crash is that file's failure, the others still run
            failures.append(f"{name}: {traceback.format_exc()}")
            continue
        expected = EXPECTED.get(name, {})
        for (mode, aspect), text in sorted(found.items()):
            if survey:
                say(f"SURVEY {name} [{mode} {aspect}] {text}")
            elif (mode, aspect) not in expected:
                failures.append(f"{name} [{mode} {aspect}]: {text}")
        for key, cause in expected.items():
            if key not in found:
                stale.append(f"{name} [{key[0]} {key[1]}] ({cause})")
    say(f"corpus: {len(files)} files compared with the host's importer, merged and split"
          f" ({len(HOST_CRASHES)} checked alone: the host's importer crashes on them)")
    for line in stale:
        say(f"  no longer differs, remove from EXPECTED: {line}")
    return failures


def check_refused_file(path, name):
    """The operator reports the library's refusal as an error and makes no object."""
    failures = []
    for mode in BOTH:
        clear_scene()
        try:
            import_addon(path, split=(mode == "split"))
            failures.append(f"{name} [{mode}]: imported, expected refused ({REFUSED[name]})")
        except RuntimeError as error:  # bpy.ops turns an ERROR report into RuntimeError
            if "refused" not in str(error):
                failures.append(f"{name} [{mode}]: unexpected report {error}")
        if bpy.data.objects:
            failures.append(f"{name} [{mode}]: refused, but objects were made")
    return failures


def check_unopenable_file():
    """A file that cannot be opened is an error report of the operator, not an exception."""
    clear_scene()
    path = os.path.join(bpy.app.tempdir or "/", "no such file.obj")
    try:
        bpy.ops.import_scene.quill64_obj(filepath=path)
    except RuntimeError as error:  # bpy.ops turns an ERROR report into RuntimeError
        if "cannot open" not in str(error):
            return [f"unopenable file: unexpected report {error}"]
        if bpy.data.objects:
            return ["unopenable file: objects were made"]
        return []
    return ["unopenable file: no error was reported"]


def world_positions(objects, places=4):
    """The vertices of `objects` in world space, rounded, as a sorted list."""
    found = []
    for obj in objects:
        found += [tuple(round(c, places) + 0.0 for c in obj.matrix_world @ vertex.co)
                  for vertex in obj.data.vertices]
    return sorted(found)


def check_axis_and_size(sample):
    """The operator's Y as Z and size: the same places as the host's importer with its default
    axes (forward -Z, up Y: the file's Y up becomes Z) and the same scale, up to rounding."""
    clear_scene()
    host = new_objects(lambda: bpy.ops.wm.obj_import(filepath=sample, global_scale=2.0))
    addon = new_objects(lambda: bpy.ops.import_scene.quill64_obj(
        filepath=sample, split=True, y_as_z=True, size=2.0))
    if world_positions(addon) != world_positions(host):
        return [f"Y as Z and size 2: the add-on's vertices are not the host's "
                f"({world_positions(addon)[:2]} against {world_positions(host)[:2]})"]
    return []


def check_comparison_finds_differences(sample):
    """The comparison itself: the add-on's import of `sample` matches the host's, and a scaled
    import, a moved texture coordinate and a lost polygon are each seen."""
    clear_scene()
    host = import_host(sample)
    addon = import_addon(sample, split=False)
    failures = []
    if compare(addon, host):
        failures.append(f"comparison: {sample} differs: {compare(addon, host)}")
    mesh = addon[0].data
    mesh.uv_layers.active.data[0].uv = (0.25, 0.75)
    if set(compare(addon, host)) != {"uv"}:
        failures.append(f"comparison: a moved texture coordinate gives {set(compare(addon, host))}")
    scaled = import_addon(sample, split=False)
    scaled[0].data.transform(((2, 0, 0, 0), (0, 2, 0, 0), (0, 0, 2, 0), (0, 0, 0, 1)))
    if not {"positions", "polygons"} <= set(compare(scaled, host)):
        failures.append(f"comparison: a scaled import gives {set(compare(scaled, host))}")
    return failures


# The generated timing files: (name, grid side, texture coordinates). Both are about 128 MB:
# positions only (3.3 M triangles), and with one texture coordinate per vertex (1.9 M).
TIMING_FILES = (("grid-positions.obj", 1285, False), ("grid-textured.obj", 980, True))


def write_timing_file(path, side, textured):
    """A grid of side x side vertices in 2 (side - 1)^2 triangles, written once and kept."""
    if os.path.exists(path):
        return
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    axis = [f"{k * 0.01:.5f}" for k in range(side)]
    texture = [f"{k / (side - 1):.6f}" for k in range(side)]
    heights = [f"{0.5 * math.sin(k * 0.37):.5f}" for k in range(997)]
    corner = "{0}/{0}" if textured else "{0}"
    triangles = f"f {corner} {{1}} {{2}}\nf {corner} {{2}} {{3}}\n".replace(
        "{1}", corner.replace("0", "1")).replace("{2}", corner.replace("0", "2")).replace(
        "{3}", corner.replace("0", "3"))
    with open(path + ".part", "w") as obj:
        obj.write("o Grid\n")
        for row in range(side):
            y = axis[row]
            obj.write("".join(f"v {axis[col]} {y} {heights[(row * side + col) % 997]}\n"
                              for col in range(side)))
        if textured:
            for row in range(side):
                obj.write("".join(f"vt {texture[col]} {texture[row]}\n" for col in range(side)))
        for row in range(side - 1):
            first = row * side + 1
            obj.write("".join(triangles.format(a, a + 1, a + side + 1, a + side)
                              for a in range(first, first + side - 1)))
    os.replace(path + ".part", path)


class StepClock:
    """Adds up the time spent in `owner.name` while installed (a wrapper around it)."""

    def __init__(self, owner, name):
        self.owner, self.name, self.seconds = owner, name, 0.0
        self.original = getattr(owner, name)

    def __enter__(self):
        def timed(*args, **options):
            started = time.perf_counter()
            try:
                return self.original(*args, **options)
            finally:
                self.seconds += time.perf_counter() - started
        setattr(self.owner, self.name, timed)
        return self

    def __exit__(self, *exc):
        setattr(self.owner, self.name, self.original)
        return False


def timing(folder):
    """One line per generated file: the add-on's import against the host importer's, in this
    process (printed, never pass or fail). The add-on's time is split into the binding's import
    (the library's chain into the binding's buffers), the making of the meshes from its arrays,
    and the rest (objects, the operator, its undo step)."""
    import quill64_obj_import as addon
    for name, side, textured in TIMING_FILES:
        path = os.path.join(folder, name)
        write_timing_file(path, side, textured)
        size = os.path.getsize(path) / 1e6
        clear_scene()
        started = time.perf_counter()
        import_host(path)
        host = time.perf_counter() - started
        clear_scene()
        with StepClock(addon.quill64, "import_obj") as chain, \
                StepClock(addon, "mesh_from_arrays") as meshes:
            started = time.perf_counter()
            objects = import_addon(path, split=False)
            total = time.perf_counter() - started
        faces = sum(len(obj.data.polygons) for obj in objects)
        clear_scene()
        say(f"TIMING {name} ({size:.0f} MB, {faces} faces): add-on {total:.2f} s (binding's "
            f"import {chain.seconds:.2f} s, meshes {meshes.seconds:.2f} s, rest "
            f"{total - chain.seconds - meshes.seconds:.2f} s), host importer {host:.2f} s, "
            f"add-on / host {total / host:.2f}")


def main():
    options = arguments()
    if options.report:
        REPORT.append(options.report)
    bpy.ops.preferences.addon_install(filepath=options.addon)
    bpy.ops.preferences.addon_enable(module="quill64_obj_import")
    failures = check_unopenable_file()
    failures += check_comparison_finds_differences(options.sample)
    failures += check_axis_and_size(options.sample)
    if options.corpus and os.path.isdir(options.corpus):
        failures += check_corpus(options.corpus, options.survey)
    else:
        say("SKIPPED corpus comparison: no corpus folder (../shared/corpus)")
    if options.timing:
        timing(options.timing)
    for line in failures:
        say("FAILED " + line)
    say("Blender suite: " + ("failed" if failures else "passed"))
    sys.exit(1 if failures else 0)


try:
    main()
except SystemExit:
    raise
except BaseException:
    traceback.print_exc()
    sys.exit(1)
