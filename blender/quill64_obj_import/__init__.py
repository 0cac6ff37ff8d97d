"""Blender add-on: imports Wavefront OBJ files through the quill64 library.

File > Import > "Wavefront OBJ (quill64)" runs the operator `import_scene.quill64_obj`. The
library (quill64.so or quill64.dll) and its Python binding (the package `quill64`) are shipped
inside this add-on's folder by scripts/package-addon; the binding finds the library there.

The meshes are built through Blender's Python API from the binding's arrays (`foreach_set` of
whole arrays, never a Python loop per element), which works on every Blender release; the
library's direct route into Blender's own arrays binds one release's memory layout and is not
used here.
"""
import os
import time

import bpy
from bpy.props import BoolProperty, FloatProperty, StringProperty
from bpy_extras.io_utils import ImportHelper

from . import quill64

bl_info = {
    "name": "Wavefront OBJ (quill64)",
    "author": "quill64",
    "version": (1, 0, 0),
    "blender": (2, 80, 0),
    "location": "File > Import > Wavefront OBJ (quill64)",
    "description": "Imports OBJ files through the native quill64 library",
    "category": "Import-Export",
}

try:
    import numpy
except ImportError:  # Blender ships numpy; the binding's plain arrays serve as well
    numpy = None


def _flat(values, owner, attribute):
    """A contiguous one-dimensional buffer of `values` for `owner.foreach_set(attribute, ...)`.
    foreach_set copies a buffer as a whole only when its item type is the property's own
    (unsigned for the index properties) and falls back to one Python object per item otherwise;
    numpy views of the library's records are strided, plain arrays already are flat."""
    if numpy is None or not isinstance(values, numpy.ndarray):
        return values
    if values.dtype.kind in "iu":
        unsigned = owner.bl_rna.properties[attribute].subtype == 'UNSIGNED'
        values = values.view(numpy.uint32 if unsigned else numpy.int32)
    return numpy.ascontiguousarray(values).reshape(-1)


def mesh_from_arrays(name, imported):
    """A new Blender mesh from one `quill64.Mesh`: vertices, edges, loops with their vertex and
    edge, polygons with their first loop and corner count, and a UV layer when the import has
    texture coordinates."""
    mesh = bpy.data.meshes.new(name)
    mesh.vertices.add(imported.vertex_count)
    mesh.edges.add(imported.edge_count)
    mesh.loops.add(imported.loop_count)
    mesh.polygons.add(imported.polygon_count)
    for elements, item_type, attribute, values in (
            (mesh.vertices, bpy.types.MeshVertex, "co", imported.vertices),
            (mesh.edges, bpy.types.MeshEdge, "vertices", imported.edges),
            (mesh.loops, bpy.types.MeshLoop, "vertex_index", imported.loop_vertices),
            (mesh.loops, bpy.types.MeshLoop, "edge_index", imported.loop_edges),
            (mesh.polygons, bpy.types.MeshPolygon, "loop_start", imported.loop_starts),
            (mesh.polygons, bpy.types.MeshPolygon, "loop_total", imported.loop_totals)):
        elements.foreach_set(attribute, _flat(values, item_type, attribute))
    if imported.uv is not None:
        layer = mesh.uv_layers.new(name="UVMap")
        layer.data.foreach_set("uv", _flat(imported.uv, bpy.types.MeshUVLoop, "uv"))
    mesh.update()
    return mesh


class ImportQuill64Obj(bpy.types.Operator, ImportHelper):
    """Import a Wavefront OBJ file through the quill64 library"""
    bl_idname = "import_scene.quill64_obj"
    bl_label = "Import OBJ (quill64)"
    bl_options = {'REGISTER', 'UNDO'}

    filename_ext = ".obj"
    filter_glob: StringProperty(default="*.obj", options={'HIDDEN'})
    split: BoolProperty(
        name="Split Objects",
        description="One object per object of the file (an object begins at the first vertex "
                    "line after a face line), else one merged object",
        default=False)
    y_as_z: BoolProperty(
        name="Y as Z",
        description="Turn the file's Y axis (up in most OBJ files) into Blender's Z axis",
        default=True)
    size: FloatProperty(
        name="Size", description="Scale applied to the imported coordinates",
        default=1.0, min=1e-6, soft_min=0.001, soft_max=1000.0)

    def execute(self, context):
        window_manager = context.window_manager
        started = time.perf_counter()
        window_manager.progress_begin(0, 1000)
        try:
            def progress(done, total):
                window_manager.progress_update(int(1000 * done / max(total, 1)))

            try:
                meshes = quill64.import_obj(self.filepath, split=self.split,
                                            y_as_z=self.y_as_z, size=self.size,
                                            progress=progress)
            except quill64.QuillError as error:
                self.report({'ERROR'}, str(error))
                return {'CANCELLED'}
            # A mesh without vertices (an empty file) makes no object.
            meshes = [imported for imported in meshes if imported.vertex_count > 0]
            objects = self.link_objects(context, meshes)
        finally:
            window_manager.progress_end()
        if not objects:
            self.report({'WARNING'}, f"{os.path.basename(self.filepath)} holds no vertices")
            return {'FINISHED'}
        faces = sum(imported.polygon_count for imported in meshes)
        self.report({'INFO'}, f"Imported {os.path.basename(self.filepath)}: {len(objects)} "
                              f"object(s), {faces} faces in {time.perf_counter() - started:.2f} s")
        return {'FINISHED'}

    def link_objects(self, context, meshes):
        """One object per mesh in the active collection, selected; the last one active."""
        collection = context.view_layer.active_layer_collection.collection
        fallback = os.path.splitext(os.path.basename(self.filepath))[0] or "OBJ"
        for selected in context.selected_objects:
            selected.select_set(False)
        objects = []
        for imported in meshes:
            name = imported.name or fallback
            obj = bpy.data.objects.new(name, mesh_from_arrays(name, imported))
            collection.objects.link(obj)
            obj.select_set(True)
            objects.append(obj)
        if objects:
            context.view_layer.objects.active = objects[-1]
        return objects


def menu_import(self, context):
    self.layout.operator(ImportQuill64Obj.bl_idname, text="Wavefront OBJ (quill64)")


def register():
    bpy.utils.register_class(ImportQuill64Obj)
    bpy.types.TOPBAR_MT_file_import.append(menu_import)


def unregister():
    bpy.types.TOPBAR_MT_file_import.remove(menu_import)
    bpy.utils.unregister_class(ImportQuill64Obj)
