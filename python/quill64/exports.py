"""Every export of the library, declared once: name, result type, argument types, one line of doc.

This table is the binding's only knowledge of the exports' signatures; `quill64.load` registers
every row on the loaded library in one loop. A test keeps it in step with include/quill64.h, the
export list tests/abi/exports.txt and the built library's symbols, and names each export that
drifted.

Adding an export: declare it in the header and the export list, then add its row here, in its
family, with the ctypes types below for its C types (one line). The types follow the header
exactly: truth values are one-byte bools (BOOL, never an int), `float` is FLOAT and `double` is
DOUBLE (ctypes converts a Python float to either, so a wrong width would pass silently and hand
the library garbage), integers are 32-bit unless the header says otherwise.
"""
from ctypes import (CFUNCTYPE, POINTER, Structure, c_bool, c_char_p, c_double, c_float,
                    c_int32, c_int64, c_size_t, c_ssize_t, c_uint8, c_uint16, c_uint32,
                    c_void_p)
from typing import NamedTuple, Optional, Sequence

# Host data travels as addresses: the as_pointer() values of Blender's data, or None for NULL.
ADDRESS = c_void_p
BOOL = c_bool            # one byte, 0 or 1
INT = c_int32
FLOAT = c_float          # 32-bit
DOUBLE = c_double        # 64-bit
TEXT = c_char_p          # a narrow string (paths in the ANSI code page), or a caller-owned buffer
INT_OUT = POINTER(c_int32)  # a caller-owned int32 (or array of them) the library writes
INTPTR = c_ssize_t       # intptr_t
ATOM = c_uint16          # a window class atom
HANDLE_SLOT = POINTER(c_void_p)  # a caller-owned handle the library reads and writes
# A window procedure (WNDPROC): window, message, wparam, lparam; returns the LRESULT. Keep the
# callback object alive for as long as a window or class of it exists.
WINDOW_PROCEDURE = CFUNCTYPE(c_ssize_t, c_void_p, c_uint32, c_size_t, c_ssize_t)
INTS = POINTER(c_int32)     # a caller-owned int32 array the library reads (or NULL)
FLOATS = POINTER(c_float)   # a caller-owned float array the library reads or writes (or NULL)
FLOAT_TABLE = POINTER(POINTER(c_float))  # an array of pointers, each to 3 caller-owned floats
ADDRESS_SLOT = POINTER(c_void_p)  # a variable holding a host address
BYTE = c_uint8           # an unsigned 8-bit value
INT64 = c_int64
INT_ARRAY = POINTER(c_int32)  # an int32 array the library owns (read only where it was made)


class QuillVector(Structure):
    """A sequence as three addresses (first, one past the last, end of storage), 24 bytes. The
    object lists of the hierarchy come back this way; their storage is never freed or reused."""
    _fields_ = [("first", c_void_p), ("last", c_void_p), ("end", c_void_p)]

    def addresses(self):
        """The elements as a list of addresses (0 for a null element)."""
        if not self.first:
            return []
        count = (self.last - self.first) // 8
        return [a or 0 for a in (c_void_p * count).from_address(self.first)]


VECTOR = QuillVector


class Export(NamedTuple):
    name: str                 # the export's exact name (resolved by its UTF-8 bytes)
    result: Optional[type]    # ctypes result type, None for void
    arguments: Sequence[type]  # ctypes argument types in order
    doc: str


EXPORTS = (
    # Context cache: run one of the first four before the exports that read the cache.
    Export("SetMain", None, (ADDRESS,), "Refreshes the whole context cache from a bContext."),
    Export("b凷rv3d", BOOL, (ADDRESS, BOOL), "Region search; whether a 3D viewport region is cached."),
    Export("iDiffMain", INT, (ADDRESS,), "0 for the cached main, else refreshes and gives 1."),
    Export("iDiffScene", INT, (ADDRESS,), "0 for the cached scene, else refreshes: -1 (none cached) or 1."),
    Export("VM_oDg", INT, (ADDRESS,), "Copies the (empty) vertex weight table into a mesh: 0."),
    # Import: scan and mesh counts
    Export("iΔobj点数", INT, (TEXT, BOOL, INT_OUT), "Counts a file (import step 1): 1 and the objects, 0 unopened."),
    Export("iVertNum凸", INT, (ADDRESS,), "Vertex count of a mesh object."),
    Export("iPolyNum凸", INT, (ADDRESS,), "Polygon count of a mesh object."),
    Export("i三角面数", INT, (ADDRESS,), "Triangles of a fan triangulation of a mesh object."),
    Export("Δ合并物体增加点数", None, (ADDRESS, INT, INT_OUT, INT_OUT, INT_OUT, INT_OUT), "What copies - 1 more copies add."),
    # Import: reading
    Export("Δ打开obj", INT, (TEXT,), "Reads the counted file (step 2); 0 when unopened."),
    # Import: conversion
    Export("Δ转换", None, (BOOL, BOOL, FLOAT, INT_OUT, INT_OUT, INT_OUT, INT_OUT, TEXT, INT_OUT), "Converts (step 3): counts, names, texture flags."),
    # Import: mesh writing, texture coordinates
    Export("重属性1网凸", INT, (ADDRESS, ADDRESS, BOOL, INT), "Fills a mesh made with the counts (step 4)."),
    Export("重属性网", None, (ADDRESS, BOOL, BOOL, BOOL, BOOL), "Fills a mesh again from the merged results."),
    Export("SetUV", None, (ADDRESS, ADDRESS), "Writes a mesh's mloopuv from a table or the current one."),
    Export("Set1UV凸", None, (ADDRESS, BOOL, INT), "Writes the imported texture coordinates (step 5)."),
    Export("GetUV", None, (ADDRESS, BOOL), "Reads a mesh's mloopuv into the current table."),
    # Hierarchy: validity test
    Export("卩o", INT, (ADDRESS,), "1 when an object is live in the known file and plausible, else 0."),
    # Hierarchy: build and check (build with 凷子 or 重凷子 first)
    Export("凷Base", None, (ADDRESS, BOOL), "Refills the base map from a context (from empty when asked)."),
    Export("凷子", BOOL, (ADDRESS,), "Builds (when empty) and links the hierarchy cache; whether all were placed."),
    Export("重凷子", BOOL, (ADDRESS,), "Empties and rebuilds the whole hierarchy cache."),
    Export("十oSelf", None, (ADDRESS, ADDRESS), "Brings one object (and its branch) into the cache."),
    Export("Δ检查重填Mo物baceG", None, (ADDRESS, ADDRESS), "Refills the base map when the object is missing."),
    Export("i凷空子", INT, (ADDRESS, ADDRESS), "Checks a branch: 0 built, 2 fine, -1 rebuilt."),
    Export("iΔ有无效物pare", INT, (ADDRESS,), "1 when a branch holds an invalid object; changes nothing."),
    # Hierarchy: edits (一1子 before a re-parent, 链1子 after)
    Export("链1子", None, (ADDRESS, ADDRESS, ADDRESS), "Places an object under its current parent."),
    Export("一1子", None, (ADDRESS, ADDRESS), "Takes an object out of its parent's children."),
    Export("LinkO", None, (ADDRESS, ADDRESS, INTPTR), "After linking an object; tags the viewport."),
    Export("UnlinkO", None, (ADDRESS,), "Detaches the scene's first legacy base; tags the viewport."),
    Export("outline_delete_hierarchy", None, (ADDRESS, ADDRESS, ADDRESS), "Visits a base's descendants; changes nothing."),
    # Hierarchy: selection, visibility, lists
    Export("Θ", None, (ADDRESS, ADDRESS, BOOL, BYTE, BOOL, BOOL, BOOL), "Selects, shows or restores an object's branch."),
    Export("显子", None, (ADDRESS_SLOT, ADDRESS, BOOL, INT_OUT, BOOL), "Adds children and visible children to two counts."),
    Export("selected_objects", VECTOR, (ADDRESS,), "The selected objects of the window's view layer."),
    Export("VoPushChild", VECTOR, (ADDRESS, BOOL), "An object's children (or descendants) from the cache."),
    Export("oΔ另1物体指针", INT64, (ADDRESS,), "The integer of ID property oA (else oS) of a data-block."),
    Export("as_pointer", INT, (INT,), "Returns its argument."),
    Export("隐显o", None, (), "Does nothing."),
    Export("卩泄漏", None, (), "Does nothing."),
    # Hierarchy: reports
    Export("Mo父VpareG巜", ADDRESS, (), "The parent map's address, for PTMoVpareBaseG凸."),
    Export("PTMoVpareBaseG凸", None, (ADDRESS,), "Prints the parent map, four levels deep."),
    Export("PTMoVparePbG", None, (ADDRESS,), "Prints a caller-built pose-bone map."),
    Export("ΔΔ灬父子层级SLIB", None, (), "Prints the parent count and empties the cache."),
    # Drawing: definitions and copy-in (draw-set and vector records travel as addresses)
    Export("py_定义画数", None, (INT,) * 7, "Allocation counts and sizing of the main draw sets."),
    Export("定义画数_py", None, (INT_OUT,) * 7, "The main sets' allocation counts; sizes again."),
    Export("py_定义画数db", None, (INT,) * 3, "Sizes the three drawn lists."),
    Export("py_定义曲线画数", None, (INT,) * 5, "Sizes the curve sets, the point set and the mixed polygons."),
    Export("py_定义V曲线画数", None, (), "Marker half-width 5."),
    Export("py_定义画数test", None, (), "Does nothing."),
    Export("Δ定义画圆数", None, (INT_OUT,) * 3, "Sizes the circle sets; writes 1, 200, 1."),
    Export("二画点", None, (ADDRESS,), "Copies a point set record into the store."),
    Export("二画线", None, (ADDRESS,), "Copies a line set record into the store."),
    Export("二画厶", None, (ADDRESS,), "Copies a polygon set record into the triangles."),
    Export("二画囗", None, (ADDRESS,), "Copies a polygon set record into the quads."),
    Export("三VV2丅画db", None, (INTS, INTS, ADDRESS), "Copies in the coloured-point list and its count."),
    Export("三VV丅画G", None, (INT_OUT, ADDRESS), "Copies the coloured-point list out (fresh storage)."),
    Export("三V段序V3一一画db", None, (INTS, INTS, ADDRESS), "Copies in the coloured-segment list."),
    Export("三V条序V5乛画db", None, (INTS, INTS, ADDRESS), "Copies in the coloured-strip list."),
    Export("三V段序V2一一卅彡画G", None, (INTS, ADDRESS), "Copies in the undrawn segment list."),
    Export("〇画dr", None, (INT,), "Clears the temporary sets after index n (-1: in-use range)."),
    Export("〇画艹dr", None, (), "Resets the temporary sets' in-use counts to -1."),
    Export("iΔ打印次数", INT, (), "1 while the print counter is above zero."),
    # Drawing: projections (count, records[, colour] per set; records hold the sequence's length)
    Export("下上画bl", None, (INT_OUT, FLOATS, FLOATS) * 3 + (INT_OUT, FLOATS) * 3, "Projects the main sets."),
    Export("下上一一画db", None, (INT_OUT, FLOATS), "Projects the coloured-segment list."),
    Export("下上丅画db", None, (INT_OUT, FLOATS), "Projects the coloured-point list."),
    Export("下上乛画db", None, (INT_OUT, FLOATS), "Projects the coloured-strip list."),
    Export("下上点厶画", None, (INT_OUT, FLOATS), "Projects the point set's markers as triangles."),
    # Drawing: curves and circles
    Export("下上曲线画", None, (INT_OUT, FLOATS, FLOATS) * 9 + (INT_OUT, FLOATS), "Projects the curve sets."),
    Export("下上圆画", None, (INT_OUT, FLOATS, FLOATS) * 8, "Projects the circle sets."),
    # Drawing: labels and pixels
    Export("下上字画", None, (INT_OUT, FLOATS, TEXT, INT), "Text labels (raw 0: projected) and their texts."),
    Export("下上数画", None, (INT_OUT, FLOATS, INT), "Number labels (project not 0: projected)."),
    Export("图点值", None, (FLOATS, INTS, INTS, FLOATS), "Four floats of an RGBA float image."),
    Export("f图点灰", FLOAT, (FLOATS, BOOL), "Grey value of an RGBA pixel, alpha included."),
    # Drawing: node editor
    Export("Δ载入v2dLIB", None, (ADDRESS, BOOL), "Registers the node editors showing the add-on's tree."),
    Export("下上一一画2d", None, (ADDRESS, INT_OUT, INT_OUT), "Node marks of the region being drawn (none yet)."),
    Export("py_定义画数2d", None, (INT,), "Prints the node overlay's definition line."),
    # Mesh queries: arrays (packed float triples; size by iVertNum凸, iPolyNum凸 or i三角面数)
    Export("Lf3_oCo", None, (FLOATS, ADDRESS), "Copies totvert triples into the active coordinates."),
    Export("Lf3_oCoSafe", None, (FLOATS, INT, ADDRESS), "The same for min(count, totvert) triples."),
    Export("mv_Lf3", None, (ADDRESS, BOOL, FLOATS), "The active coordinates out (times obmat when world)."),
    Export("mp_Lf3", None, (ADDRESS, FLOATS, BOOL, BOOL), "Polygon centres out (times obmat when world)."),
    Export("mp_Ψ2f", None, (ADDRESS, BOOL, FLOAT_TABLE), "World centres of polygons or fan triangles through a pointer table."),
    Export("PTSKco", None, (ADDRESS, INT), "Prints the floats of one shape-key block."),
    # Mesh queries: faces
    Export("ΔΔΔ收集面丅丄", None, (ADDRESS, BOOL, BOOL, INT, FLOATS, FLOATS), "Centres and unit normals of polygons or fan triangles."),
    # View conversions: run a region search first
    Export("region_2d_to_location_3d", None, (ADDRESS, FLOATS, FLOATS, FLOATS, INT_OUT), "World point under the mouse at a depth; view up; mouse."),
    Export("region_2d_to_vector_3d", None, (ADDRESS, FLOATS), "Unit view-ray direction under the mouse, or zero."),
    Export("Δ鼠镜位", None, (ADDRESS, INTS, FLOATS, FLOATS, FLOAT), "View-ray origin under a mouse (float clamp) and the inverse view."),
    Export("location_3d_to_region_2d凸", None, (ADDRESS, ADDRESS, FLOATS, FLOATS), "Region pixel position of a world point."),
    # Pose bones and roll (the roll and quaternion results are FLOAT)
    Export("Δ一pb骨对齐世界", None, (ADDRESS,), "Gives a bone a frame level with the world."),
    Export("Δ二pb骨对齐地面", None, (ADDRESS, ADDRESS, ADDRESS, ADDRESS), "Moves a two-bone joint into the vertical plane of its ends."),
    Export("Δ三pb骨对齐", None, (ADDRESS, ADDRESS, ADDRESS, ADDRESS, ADDRESS, FLOATS, FLOATS), "Moves a middle bone into the plane of its chain."),
    Export("f33_axis丶roll", FLOAT, (FLOATS, FLOATS, FLOATS), "Axis 1 and roll of a 3x3 bone matrix."),
    Export("mat3_to_vec_roll_EXP", FLOAT, (FLOATS, FLOATS, FLOATS), "The same, returning the roll."),
    Export("fΔ计算pb骨roll", FLOAT, (ADDRESS,), "Roll of a pose channel's bone_mat."),
    Export("Δ应用pb骨roll", FLOAT, (FLOATS, ADDRESS), "Roll of a 3x3 matrix, stored into a Bone."),
    Export("Δ得pb骨bone_mat", None, (ADDRESS, FLOATS), "Copies a channel's bone_mat (9 floats)."),
    Export("ΔΔ骨骼三物体3", None, (ADDRESS,) * 8, "Places five marker objects from a pose channel."),
    Export("工_q", FLOAT, (FLOATS,), "Normalises a quaternion in place; its former length."),
    # Matrices and dumps (16 floats, axis by axis)
    Export("Δ逆矩阵", None, (ADDRESS,), "Inverts an object's obmat in place."),
    Export("ΔΔ反转f44一为f44二", INT, (FLOATS, FLOATS), "Inverts a 4x4 matrix into another (or itself): 1, or 0 singular."),
    Export("o_f16", None, (ADDRESS_SLOT, FLOATS), "Copies the obmat of the object a slot holds."),
    Export("PT物f44", None, (ADDRESS,), "Prints obmat, imat and a fresh inverse."),
    Export("ΔPT物体", None, (ADDRESS,), "Prints an object's loc and obmat."),
    Export("ΔPTbpc", None, (ADDRESS,), "Prints a pose channel's pose_mat axis 0, head and tail."),
    Export("PT多边形", None, (ADDRESS,), "Prints a mesh's counts and first elements."),
    Export("PT另物名", None, (ADDRESS,), "Prints every vertex flag and x, selecting every vertex."),
    Export("ΔΔ物体三", None, (ADDRESS, DOUBLE), "Prints one number (a double)."),
    # Shell (Windows desktop services; on Linux the freedesktop tools, no windows)
    Export("创建窗口", INT, (WINDOW_PROCEDURE, HANDLE_SLOT, HANDLE_SLOT, TEXT, INT_OUT, INT, INT), "Registers \"MyWind\", creates, shows and updates a window."),
    Export("注册窗口", ATOM, (WINDOW_PROCEDURE, ADDRESS, TEXT), "Registers a window class (NULL name: \"MyWind\"); its atom."),
    Export("注册窗口ex", ATOM, (WINDOW_PROCEDURE, ADDRESS, TEXT, INT, INT, INT), "Registers a class with icons and a menu; its atom."),
    Export("选件", TEXT, (TEXT, TEXT), "Open-file dialog; the 260-byte output, or None."),
    Export("选夹", INT, (TEXT,), "Folder browser; the path's length in the output, or 0."),
    Export("删到回收", INT, (TEXT, INT), "Deletes to the recycle bin (0) or for good; 0 on success."),
    Export("开1夹", INTPTR, (TEXT,), "Opens a folder or file with the shell; above 32 on success."),
    Export("开1网页", None, (TEXT,), "Opens a web address or document; a failure is a console line."),
    Export("REPORT", None, (TEXT, BOOL), "Shows the library's error box with a text when asked."),
    # Dictionary attributes: ID properties of a data-block (its ID address), in the host's format.
    Export("ΔΔ创建字典属性", None, (ADDRESS, ADDRESS), "Finds or makes the int attribute 'ip属性' of a data-block."),
    Export("DeleteAttri", INT, (ADDRESS, ADDRESS, TEXT), "Deletes a property of a data-block: 1 deleted, 0 not."),
    Export("DeleteDict", None, (ADDRESS, TEXT), "Empties a group property of a data-block in place."),
    Export("卩属性", INT64, (TEXT, ADDRESS), "1 when the group at a properties slot has the member."),
    Export("PT数组属性记录", None, (ADDRESS,), "Prints the doubles of 'test' in the group 'f_oA'."),
    Export("ima巜s", ADDRESS, (TEXT, ADDRESS), "The image named 'IM' + name in the context's main, or None."),
    Export("SetNameS", INT, (TEXT,), "Stores a name text (at most 527 bytes); its length."),
    Export("GetNameS", INT, (TEXT,), "Copies the name text into a 528-byte buffer; its last byte."),
    Export("TestSetiS", None, (INT,), "Publishes the test array 0..n-1 in the shared test data."),
    Export("iGetData", INT, (), "The shared test count (-1 before any); prints own values."),
    Export("pTestGetiS", INT_ARRAY, (INT,), "The shared test address; prints own values, at most n."),
)
