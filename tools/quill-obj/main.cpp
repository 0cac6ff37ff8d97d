// quill-obj: imports an OBJ file through the library's exports exactly as the add-on does (scan,
// read, convert, then per mesh the fill and the texture coordinates) into host-shaped meshes that
// it allocates itself with the reported counts, and reports what came out. It is the library's
// main job run from a shell, without the host.
//
// The library prints its own console lines (banners, dumps, timing lines) on standard output while
// the chain runs. The tool's summary comes after them under its own heading; with --dump to
// standard output the library's lines are sent to standard error instead, so the dump is clean.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define quill_dup _dup
#define quill_dup2 _dup2
#define quill_close _close
#define quill_fileno _fileno
#else
#include <unistd.h>
#define quill_dup dup
#define quill_dup2 dup2
#define quill_close close
#define quill_fileno fileno
#endif

#include "host/layout.h"
#include "mesh_dump.h"
#include "support/import_driver.h"

namespace {

using quill::testing::DrivenMesh;
using quill::testing::ImportRun;
using quill::testing::StepSeconds;

const char usage_text[] =
    "usage: quill-obj FILE [--split] [--y-as-z] [--size S] [--dump[=OUT]]\n"
    "\n"
    "Imports the OBJ file FILE through the library as the add-on does: the counting scan, the\n"
    "reading pass, the conversion, then for each mesh the fill of its vertex, edge, polygon and\n"
    "loop arrays and of its texture coordinates. The meshes are allocated here with the counts the\n"
    "conversion reports (with a texture layer where its flag says so).\n"
    "\n"
    "  --split      one mesh per object of the file (default: one merged mesh)\n"
    "  --y-as-z     turn the file's Y axis into the host's Z axis\n"
    "  --size S     scale every coordinate by S (default 1)\n"
    "  --dump       write a deterministic text dump of the filled meshes to standard output; the\n"
    "               library's console lines and the summary then go to standard error, so\n"
    "               'quill-obj FILE --dump > mesh.txt' keeps only the dump in mesh.txt\n"
    "  --dump=OUT   write the dump to the file OUT; standard output stays as without --dump\n"
    "  --help       this text\n"
    "\n"
    "Without --dump the library's console lines come first on standard output, then the summary\n"
    "under the heading '==== quill-obj summary': objects, names, the vertex / edge / loop /\n"
    "polygon counts and texture flag of each mesh, and the time of each step.\n"
    "Exit status: 0 imported, 1 the file cannot be opened, imported or written, 2 wrong\n"
    "arguments.\n";

struct Options {
  std::string path;
  bool split = false;
  bool y_as_z = false;
  float size = 1.0f;
  bool dump = false;
  std::string dump_path;  // empty: standard output
};

// Returns false (after a message) when the arguments are not understood.
bool parse_arguments(int argc, char** argv, Options& options, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    }
    if (arg == "--split") {
      options.split = true;
    } else if (arg == "--y-as-z") {
      options.y_as_z = true;
    } else if (arg == "--size" || arg.rfind("--size=", 0) == 0) {
      std::string text;
      if (arg == "--size") {
        if (i + 1 >= argc) {
          std::fprintf(stderr, "quill-obj: --size needs a number\n");
          return false;
        }
        text = argv[++i];
      } else {
        text = arg.substr(7);
      }
      char* end = nullptr;
      errno = 0;
      options.size = std::strtof(text.c_str(), &end);
      if (text.empty() || end == nullptr || *end != '\0' || errno == ERANGE) {
        std::fprintf(stderr, "quill-obj: --size: '%s' is not a number\n", text.c_str());
        return false;
      }
    } else if (arg == "--dump") {
      options.dump = true;
    } else if (arg.rfind("--dump=", 0) == 0) {
      options.dump = true;
      options.dump_path = arg.substr(7);
      if (options.dump_path.empty()) {
        std::fprintf(stderr, "quill-obj: --dump= needs a file name\n");
        return false;
      }
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      std::fprintf(stderr, "quill-obj: unknown option '%s'\n", arg.c_str());
      return false;
    } else if (options.path.empty()) {
      options.path = arg;
    } else {
      std::fprintf(stderr, "quill-obj: more than one FILE ('%s', '%s')\n", options.path.c_str(),
                   arg.c_str());
      return false;
    }
  }
  if (options.path.empty()) {
    std::fprintf(stderr, "quill-obj: no FILE given\n");
    return false;
  }
  return true;
}

// While alive, everything written to standard output (the library's console lines included: they
// go through the same C stream) lands on standard error.
class StdoutToStderr {
 public:
  explicit StdoutToStderr(bool active) {
    if (!active) return;
    std::fflush(stdout);
    saved_ = quill_dup(quill_fileno(stdout));
    if (saved_ >= 0) quill_dup2(quill_fileno(stderr), quill_fileno(stdout));
  }
  ~StdoutToStderr() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    quill_dup2(saved_, quill_fileno(stdout));
    quill_close(saved_);
  }
  StdoutToStderr(const StdoutToStderr&) = delete;
  StdoutToStderr& operator=(const StdoutToStderr&) = delete;

 private:
  int saved_ = -1;
};

std::string file_name_of(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The scan or the read gave 0. That is all the library returns, whether it could not open the
// file or refused it (its console line says why: a UTF-16 file, a read error, counts beyond the
// host's, a failed allocation reported by the export's guard), so ask the system which.
void import_failed(const std::string& path) {
  errno = 0;
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  const int reason = errno;
  if (probe != nullptr) {
    std::fclose(probe);
    std::fprintf(stderr, "quill-obj: the import of '%s' failed: the library's console lines say why\n",
                 path.c_str());
    return;
  }
  std::fprintf(stderr, "quill-obj: cannot open '%s'%s%s\n", path.c_str(),
               reason != 0 ? ": " : "", reason != 0 ? std::strerror(reason) : "");
}

void print_summary(std::FILE* out, const Options& options, const ImportRun& run) {
  const StepSeconds& t = run.seconds;
  std::fprintf(out, "\n==== quill-obj summary: %s\n", options.path.c_str());
  std::fprintf(out, "options   %s, Y as Z %s, size %s\n", options.split ? "split" : "merged",
               options.y_as_z ? "yes" : "no", quill::tool::float_text(options.size).c_str());
  if (options.split) {
    std::fprintf(out, "objects   %d found by the scan, one mesh each\n", run.objects);
  } else {
    std::fprintf(out, "objects   merged into one mesh\n");
  }
  for (std::size_t i = 0; i < run.meshes.size(); ++i) {
    const DrivenMesh& m = run.meshes[i];
    std::fprintf(out, "mesh %-4zu name %s: %d vertices, %d edges, %d loops, %d polygons, "
                 "texture layer %s\n",
                 i, quill::tool::quoted(m.name).c_str(), m.counts.verts, m.counts.edges,
                 m.counts.loops, m.counts.polys, m.counts.uv ? "yes" : "no");
  }
  const double total = t.total();
  std::fprintf(out, "times     scan %.3f ms, read %.3f ms, convert %.3f ms, fill %.3f ms, "
               "texture coordinates %.3f ms; total %.3f ms\n",
               t.scan * 1e3, t.read * 1e3, t.convert * 1e3, t.fill * 1e3, t.uv * 1e3, total * 1e3);
}

int run(const Options& options) {
  const bool dump_to_stdout = options.dump && options.dump_path.empty();
  quill::testing::HeapMeshes meshes;
  ImportRun run;
  {
    StdoutToStderr library_console(dump_to_stdout);
    // On some systems a folder opens like a file and reads as empty: say what it is instead of
    // importing nothing.
    std::error_code ignored;
    if (std::filesystem::is_directory(options.path, ignored)) {
      std::fprintf(stderr, "quill-obj: cannot open '%s': it is a folder\n", options.path.c_str());
      return 1;
    }
    run = quill::testing::run_import(options.path,
                                     {.split = options.split, .y_as_z = options.y_as_z,
                                      .size = options.size},
                                     meshes, quill::testing::exported_steps());
    std::fflush(stdout);
    if (!run.opened) {
      import_failed(options.path);
      return 1;
    }
  }

  std::FILE* summary = dump_to_stdout ? stderr : stdout;
  print_summary(summary, options, run);

  if (options.dump) {
    quill::tool::DumpHeader header;
    header.file_name = file_name_of(options.path);
    header.split = options.split;
    header.y_as_z = options.y_as_z;
    header.size = options.size;
    header.objects_reported = run.objects;
    std::FILE* out = stdout;
    if (!options.dump_path.empty()) {
      out = std::fopen(options.dump_path.c_str(), "wb");
      if (out == nullptr) {
        std::fprintf(stderr, "quill-obj: cannot write '%s': %s\n", options.dump_path.c_str(),
                     std::strerror(errno));
        return 1;
      }
    }
    quill::tool::write_dump(out, header, run.meshes);
    if (out != stdout && std::fclose(out) != 0) {
      std::fprintf(stderr, "quill-obj: writing '%s' failed\n", options.dump_path.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!parse_arguments(argc, argv, options, help)) {
    std::fprintf(stderr, "%s", usage_text);
    return 2;
  }
  if (help) {
    std::fputs(usage_text, stdout);
    return 0;
  }
  return run(options);
}
