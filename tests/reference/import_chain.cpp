// The import chain of the tests, through the product library.
#include "import_chain.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>


namespace quill::testing {
namespace {

// Meshes of the test bench: every array ends at a guard page.
class GuardedMeshes final : public MeshAllocator {
 public:
  explicit GuardedMeshes(HostBuilder& host) : host_(host) {}
  host::Mesh* create(std::size_t index, const std::string&, const MeshCounts& counts) override {
    // The builder takes polygons before loops, the reverse of the order in MeshCounts. Both are
    // ints, so a swap would compile and give arrays of the wrong length.
    return host_.mesh(("Import" + std::to_string(index)).c_str(), counts.verts, counts.edges,
                      counts.polys, counts.loops, counts.uv);
  }

 private:
  HostBuilder& host_;
};

// While alive, standard output (where the library prints) goes into a temporary file; text()
// returns what was written so far.
class CapturedStdout {
 public:
  CapturedStdout() : file_(std::tmpfile()) {
    // Text already buffered belongs to the real output; unflushed, it would end up in the captured
    // file.
    std::fflush(stdout);
    saved_ = dup(fileno(stdout));
    // When the temporary file or the saved descriptor could not be made, output keeps going where
    // it went and finish() returns an empty text.
    if (file_ != nullptr && saved_ >= 0) dup2(fileno(file_), fileno(stdout));
  }
  ~CapturedStdout() {
    restore();
    if (file_ != nullptr) std::fclose(file_);
  }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

  std::string finish() {
    restore();
    std::string text;
    if (file_ == nullptr) return text;
    // Both descriptors share one file offset, which stands after the last byte written, so reading
    // must first go back to the start.
    std::rewind(file_);
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file_)) > 0) text.append(block, got);
    return text;
  }

 private:
  void restore() {
    // -1 marks output as already put back, so the destructor's call after finish() does nothing.
    if (saved_ < 0) return;
    // What the library printed may still be in the buffer; it has to reach the file before the
    // descriptor changes back.
    std::fflush(stdout);
    dup2(saved_, fileno(stdout));
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

}  // namespace

ImportResult import_file(const std::string& path, const ImportOptions& options, HostBuilder& host) {
  ImportResult result;
  GuardedMeshes meshes(host);
  CapturedStdout capture;
  ImportRun run = run_import(path, options, meshes, exported_steps());
  result.console = capture.finish();
  result.opened = run.opened;
  result.objects = run.objects;
  // Has to come before the meshes are moved out of `run`, which the check reads.
  result.violations = run_violations(run);
  result.meshes = std::move(run.meshes);
  if (!run.opened) {
    // Opening the file again tells a refusal from a path that cannot be opened; the latter leaves
    // `opened` and `refused` both false and adds no violation.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
      std::fclose(file);
      result.refused = result.console.find("不能导入") != std::string::npos;
      if (!result.refused) result.violations.push_back("the chain failed without saying why");
    }
  }
  return result;
}

std::string write_temporary_file(const std::string& name, const std::string& bytes) {
  namespace fs = std::filesystem;
  struct TemporaryFolder {
    TemporaryFolder() {
      std::string pattern = (fs::temp_directory_path() / "quill_reference_XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) std::abort();
      path = pattern;
    }
    ~TemporaryFolder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
    fs::path path;
  };
  // Made on the first call and shared by all later ones, so writing the same name again replaces
  // the earlier file.
  static const TemporaryFolder folder;
  const fs::path path = folder.path / name;
  // The unnamed stream closes at the end of this statement, so the bytes are written out before
  // the caller gets the path.
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

}  // namespace quill::testing
