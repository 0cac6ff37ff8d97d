// The deterministic text dump of host meshes filled by an import: every count, vertex, edge,
// polygon, loop and loop texture coordinate, in array order. Floats are written in their shortest
// exact form, so two dumps are equal exactly when the arrays are equal bit for bit (as far as the
// import writes them). The dump names the input by its file name only, never by its folder, so
// dumps made on different machines compare equal.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/layout.h"
#include "support/import_driver.h"

namespace quill::tool {

// The meshes of the import driver: each made with the counts the conversion reported (a
// texture layer with one MLoopUV per loop where the flag asked for one).
using testing::DrivenMesh;

struct DumpHeader {
  std::string file_name;  // without its folder
  bool split = false;
  bool y_as_z = false;
  float size = 1.0f;
  int objects_reported = 0;  // what the scan reported
};

// A name with its bytes made visible: quotes around it, carriage return, line feed, tab, quote and
// backslash escaped as in C, other control bytes as \xNN; other bytes (UTF-8 included) unchanged.
std::string quoted(const std::string& name);

// Shortest text that reads back as exactly `value` ("-0" and "nan" kept as such).
std::string float_text(float value);

void write_dump(std::FILE* out, const DumpHeader& header, const std::vector<DrivenMesh>& meshes);

}  // namespace quill::tool
