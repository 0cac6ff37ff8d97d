// Runs one import through the product library's exports exactly as the add-on does (the import
// driver of the test support) into meshes of the test bench, whose arrays have exactly the
// reported counts and end at a guard page. The library's console output during the chain is
// captured, not printed.
#pragma once

#include <string>
#include <vector>

#include "support/host_builder.h"
#include "support/import_driver.h"

namespace quill::testing {

struct ImportResult {
  bool opened = false;  // the scan and the read both opened the file
  // The file opens but the chain refused it (a UTF-16 file, a read error, counts beyond the
  // host's): the scan or the read gave 0, with a console line saying why.
  bool refused = false;
  int objects = 0;      // what the scan reported
  std::vector<DrivenMesh> meshes;
  std::string console;  // everything the library wrote to standard output during the chain
  // One line per invariant violation of any mesh, prefixed with the mesh's index.
  std::vector<std::string> violations;
};

ImportResult import_file(const std::string& path, const ImportOptions& options, HostBuilder& host);

// Writes `bytes` to a new file named `name` in a folder of this test process (removed at exit)
// and returns its path.
std::string write_temporary_file(const std::string& name, const std::string& bytes);

}  // namespace quill::testing
