// What the import must write into host meshes, worked out from tinyobjloader's reading of the same
// file and the system's own rules where they differ from a general loader:
// - objects: a new object begins at the first vertex line after a face line (or at the file's first
//   vertex line); "o" and "g" lines only name them. tinyobjloader's shapes follow "o", "g" and
//   "usemtl" instead, so the model takes the order of vertex and face lines from tinyobjloader's
//   callback reading and the values and resolved indices from LoadObj;
// - faces: a face naming a vertex the file does not have is dropped; runs of corners naming
//   one vertex collapse into their first corner (the face being a cycle), and a face then left
//   with fewer than three corners or naming a vertex twice is dropped (tinyobjloader drops only
//   faces written with fewer than three corners); in split mode a mesh holds its own object's
//   vertices, then a copy of each vertex of another object its faces name, in order of first use;
// - texture coordinates: an object has them when the first face of the object carries texture
//   indices; a corner gets the coordinate it names anywhere in the file, else (0, 0); the loop's
//   flag word is 0 (the third number of a texture line is not kept);
// - statements before the first vertex line: texture lines and faces are held for the first
//   object (tinyobjloader keeps such faces too, since their indices count from the file's start);
// - indices: positive ones count from the file's start; a negative vertex index counts back from
//   the end of its object's own vertices (tinyobjloader: from the last line read, the same for
//   objects whose vertex lines come before their faces), a negative texture index back from the
//   last "vt" line read, as tinyobjloader counts it;
// - names: mesh i takes the text of the i-th line that begins with the letter o (merged: the
//   first), "NO_NAME" without one; tinyobjloader needs "o" and a blank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import_chain.h"

namespace quill::testing {

struct ExpectedCorner {
  int vertex = 0;  // index into the mesh's vertices
  float u = 0, v = 0;
  float w = 0;  // the loop's flag word, as a float's bits: 0 on every imported loop
};

struct ExpectedMesh {
  std::string name;  // as tinyobjloader reads it (no leading blank, no line end), "NO_NAME" without
  std::vector<float> positions;  // x, y, z per vertex, after Y as Z and scale
  std::vector<std::vector<ExpectedCorner>> polygons;
  bool texture_layer = false;
  int edges = 0;
  int loops = 0;
};

struct ExpectedImport {
  bool read = false;    // tinyobjloader's LoadObj read the file
  std::string message;  // why not, or the notes of the model
  int objects = 0;      // objects the system finds
  int dropped_faces = 0;  // faces the system drops in this mode (short ones included)
  bool compare_positions = true;  // false where the two number parsers may not agree
  std::vector<ExpectedMesh> meshes;
};

ExpectedImport expected_import(const std::string& path, const ImportOptions& options);

// Compares what the chain wrote with the expectation; one line per difference.
std::vector<std::string> compare_import(const ImportResult& actual, const ExpectedImport& expected);

// The Y-as-Z quarter turn of the system, in single precision: (x, y, z) -> (x, -z, y) up to the
// rounding of the turn's cosine and sine.
void turn_y_to_z(float& x, float& y, float& z);

}  // namespace quill::testing
