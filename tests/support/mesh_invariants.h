// The invariant check every import test runs on a filled host mesh: what the import reported
// (counts, texture flag) and what it wrote into the host arrays must agree, and every index the
// host will follow must land inside the arrays. A violation is a fault of the import, whatever the
// input file held: the host trusts these arrays without checking them.
#pragma once

#include <string>
#include <vector>

#include "host/layout.h"

namespace quill::testing {

// The counts the conversion reported for one mesh, with which the mesh's arrays were allocated.
struct MeshCounts {
  int verts = 0;
  int edges = 0;
  int loops = 0;
  int polys = 0;
  bool uv = false;  // the mesh was given a texture layer (one MLoopUV per loop)
};

// Checks a filled mesh against what was reported for it and returns one line per violation
// (empty when the mesh is sound). Checked:
// - the mesh's totvert, totedge, totloop and totpoly equal the reported counts, totface is 0;
// - every edge joins two different vertices below totvert, and no two edges join the same pair
//   of vertices;
// - polygon loop starts are consecutive from 0 (each starts where the previous one ends), every
//   polygon has at least three loops, and together they cover exactly totloop loops;
// - every loop's vertex is below totvert and its edge below totedge, and that edge joins the loop's
//   vertex and the vertex of the next loop of the same polygon (the last loop closes on the first);
// - no polygon names a vertex twice;
// - every edge is used by at least one loop;
// - a mesh reported with a texture layer has its mloopuv array, and the texture flag word of
//   every loop is 0 (the import selects and pins nothing).
// Reading stops early on a count that would make a later check walk outside the arrays.
std::vector<std::string> mesh_invariant_violations(const host::Mesh& mesh,
                                                   const MeshCounts& reported);

// The violations joined into one message, for test assertions; "" when there are none.
std::string describe_violations(const std::vector<std::string>& violations);

}  // namespace quill::testing
