// The import chain of the tests, through the product library.
#include "import_chain.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "quill64.h"

namespace quill::testing {
namespace {

constexpr std::size_t name_slot_bytes = 64;

// While alive, standard output (where the library prints) goes into a temporary file; text()
// returns what was written so far.
class CapturedStdout {
 public:
  CapturedStdout() : file_(std::tmpfile()) {
    std::fflush(stdout);
    saved_ = dup(fileno(stdout));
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
    std::rewind(file_);
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file_)) > 0) text.append(block, got);
    return text;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, fileno(stdout));
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

Mesh* address_of(host::Mesh* mesh) { return reinterpret_cast<Mesh*>(mesh); }

}  // namespace

ImportResult import_file(const std::string& path, const ImportOptions& options, HostBuilder& host) {
  ImportResult result;
  CapturedStdout capture;
  int32_t objects = 0;
  if (iΔobj点数(path.c_str(), options.split, &objects) == 0 || Δ打开obj(path.c_str()) == 0) {
    result.console = capture.finish();
    return result;
  }
  result.opened = true;
  result.objects = objects;

  const std::size_t mesh_count = options.split ? static_cast<std::size_t>(std::max(objects, 0)) : 1;
  // Exactly as many slots as the conversion may write (the vectors are checked by the sanitizer
  // build); one at least, so that an empty split import still passes valid pointers.
  const std::size_t slots = std::max<std::size_t>(mesh_count, 1);
  std::vector<int32_t> verts(slots, -1), edges(slots, -1), loops(slots, -1), polys(slots, -1),
      uv_flags(slots, -1);
  std::vector<char> names(slots * name_slot_bytes, '\x7f');
  Δ转换(options.split, options.y_as_z, options.size, verts.data(), edges.data(), loops.data(),
        polys.data(), names.data(), uv_flags.data());

  for (std::size_t i = 0; i < mesh_count; ++i) {
    ImportedMesh m;
    const char* slot = names.data() + i * name_slot_bytes;
    const std::size_t length = strnlen(slot, name_slot_bytes);
    m.name.assign(slot, length);
    if (length == name_slot_bytes) {
      result.violations.push_back("mesh " + std::to_string(i) + ": name slot not terminated");
    }
    m.reported = {verts[i], edges[i], loops[i], polys[i], uv_flags[i] == 1};
    if (uv_flags[i] != 0 && uv_flags[i] != 1) {
      result.violations.push_back("mesh " + std::to_string(i) + ": texture flag " +
                                  std::to_string(uv_flags[i]));
    }
    if (verts[i] < 0 || edges[i] < 0 || loops[i] < 0 || polys[i] < 0) {
      result.violations.push_back("mesh " + std::to_string(i) + ": a count was not written or is "
                                  "negative");
      m.reported = {std::max(verts[i], 0), std::max(edges[i], 0), std::max(loops[i], 0),
                    std::max(polys[i], 0), m.reported.uv};
    }
    m.mesh = host.mesh(("Import" + std::to_string(i)).c_str(), m.reported.verts,
                       m.reported.edges, m.reported.polys, m.reported.loops, m.reported.uv);
    result.meshes.push_back(std::move(m));
  }
  for (std::size_t i = 0; i < mesh_count; ++i) {
    const auto index = static_cast<int32_t>(i);
    ImportedMesh& m = result.meshes[i];
    重属性1网凸(nullptr, address_of(m.mesh), options.split, index);
    if (m.reported.uv) Set1UV凸(address_of(m.mesh), options.split, index);
  }
  result.console = capture.finish();

  for (std::size_t i = 0; i < result.meshes.size(); ++i) {
    for (const std::string& line :
         mesh_invariant_violations(*result.meshes[i].mesh, result.meshes[i].reported)) {
      result.violations.push_back("mesh " + std::to_string(i) + ": " + line);
    }
  }
  return result;
}

std::string describe(const ImportOptions& options) {
  std::string text = options.split ? "split" : "merged";
  if (options.y_as_z) text += ", Y as Z";
  if (options.size != 1.0f) text += ", size " + std::to_string(options.size);
  return text;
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
  static const TemporaryFolder folder;
  const fs::path path = folder.path / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

}  // namespace quill::testing
