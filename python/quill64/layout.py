"""The host mesh records the import writes, as the library reads them (64-bit host build).

The binding lays meshes out in buffers of its own with these sizes and offsets, so that the
library's fill writes them as it would write the host's arrays; callers of `quill64.import_obj`
never see them. A test compares every value here with the library's own layout header.
"""

# Record sizes and field offsets, in bytes.
MESH = dict(size=1560, mpoly=192, mloop=200, mloopuv=208, mvert=248, medge=256,
            totvert=1336, totedge=1340, totpoly=1352, totloop=1356)
MVERT = dict(size=20, co=0)          # float co[3]; short no[3], char flag, bweight
MEDGE = dict(size=12, v1=0, v2=4)    # uint v1, v2; char crease, bweight; short flag
MPOLY = dict(size=12, loopstart=0, totloop=4)  # int loopstart, totloop; short mat_nr; char flag
MLOOP = dict(size=8, v=0, e=4)       # uint v (vertex), e (edge)
MLOOPUV = dict(size=12, uv=0, flag=8)  # float uv[2]; int flag

NAME_SLOT = 64  # bytes per name the conversion writes (zero-terminated, at most 63 of text)
