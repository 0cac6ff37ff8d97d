// The OBJ import benchmark: generates a large OBJ file deterministically, then measures side by
// side, on the same warm file, the library's whole import chain (scan, read, convert, fill of the
// host mesh arrays with edges and texture coordinates, one thread) and tinyobjloader's LoadObj
// (triangulation off). It prints times, MB/s, their ratio and the library's peak memory against
// the file's size. It decides nothing: the numbers are for people tuning the import.
//
// Every measured run is a fresh child process (this program started again with --child), so no
// run inherits another's heap or page cache of its own, and each child measures its own memory:
// the peak resident size (VmHWM) after the conversion, before any host array exists, and after the
// fill, less the host arrays. The host arrays are mapped and zeroed by the child outside the timed
// steps, as the host allocates them before it asks the library to fill them; being mapped apart
// from the heap, they never reuse pages the library freed, so they can be subtracted exactly.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <tiny_obj_loader.h>

#include "host/layout.h"
#include "quill64.h"
#include "support/import_driver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- The generated file ---------------------------------------------------------------------

// Shape of the generated file. Each object is a grid of `grid` x `grid` vertices written as one
// block of "v" lines, then as many "vt" and "vn" lines, then its faces: every third cell of the
// grid as two triangles, the others as one quad, corners written v/vt/vn with indices counted from
// the start of the file. A "usemtl" and an "s" line stand before every few rows of faces.
struct FileShape {
  int objects = 8;
  int grid = 305;  // 8 objects of 305 x 305 vertices: about 1 M faces, about 128 MB
  int rows_per_group = 6;
  int materials = 5;
};

struct GeneratedFile {
  fs::path path;
  std::uint64_t bytes = 0;
  std::uint64_t vertices = 0;
  std::uint64_t faces = 0;
  std::uint64_t quads = 0;
  std::uint64_t triangles = 0;
  std::uint64_t corners = 0;
};

// Output with a large buffer and number formatting of our own: the file takes a second or two to
// write, not the half minute that printf per number would.
class Writer {
 public:
  explicit Writer(const fs::path& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr) {
      std::perror(path.c_str());
      std::exit(2);
    }
    buffer_.reserve(capacity);
  }
  ~Writer() {
    flush();
    std::fclose(file_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void text(std::string_view s) {
    buffer_.append(s);
    if (buffer_.size() >= capacity - 256) flush();
  }
  void integer(std::uint64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  // A fixed-point number with six decimals from an integer count of millionths, so the text is
  // the same on every machine.
  void micro(std::int64_t millionths) {
    if (millionths < 0) {
      text("-");
      millionths = -millionths;
    }
    const auto magnitude = static_cast<std::uint64_t>(millionths);
    integer(magnitude / 1000000);
    char fraction[8] = {'.', 0, 0, 0, 0, 0, 0, 0};
    std::uint64_t rest = magnitude % 1000000;
    for (int i = 6; i >= 1; --i) {
      fraction[i] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    text(std::string_view(fraction, 7));
  }
  std::uint64_t written() const { return written_ + buffer_.size(); }

 private:
  void flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      std::perror("write");
      std::exit(2);
    }
    written_ += buffer_.size();
    buffer_.clear();
  }
  static constexpr std::size_t capacity = 1 << 20;
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

// A fixed linear congruential sequence: the same jitter on every machine.
class Sequence {
 public:
  std::int64_t next(std::int64_t range) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int64_t>((state_ >> 33) % static_cast<std::uint64_t>(range));
  }

 private:
  std::uint64_t state_ = 20240601;
};

void write_corner(Writer& out, std::uint64_t index) {
  out.integer(index);
  out.text("/");
  out.integer(index);
  out.text("/");
  out.integer(index);
}

GeneratedFile generate(const fs::path& folder, const FileShape& shape) {
  GeneratedFile result;
  result.path = folder / "bench.obj";
  {
    std::ofstream mtl(folder / "bench.mtl");
    for (int m = 0; m < shape.materials; ++m) {
      mtl << "newmtl material" << m << "\nKd 0.8 0.8 0.8\n\n";
    }
  }
  Writer out(result.path);
  Sequence jitter;
  out.text("# Generated by the quill64 OBJ benchmark\nmtllib bench.mtl\n");
  const auto grid = static_cast<std::uint64_t>(shape.grid);
  std::uint64_t first_vertex = 1;
  for (int object = 0; object < shape.objects; ++object) {
    out.text("o Grid");
    out.integer(static_cast<std::uint64_t>(object));
    out.text("\n");
    const std::int64_t origin = object * 4000000;  // objects side by side along x
    for (std::uint64_t j = 0; j < grid; ++j) {
      for (std::uint64_t i = 0; i < grid; ++i) {
        out.text("v ");
        out.micro(origin + static_cast<std::int64_t>(i) * 12345 + jitter.next(1000));
        out.text(" ");
        out.micro(jitter.next(2000000) - 1000000);
        out.text(" ");
        out.micro(-static_cast<std::int64_t>(j) * 12345 - jitter.next(1000));
        out.text("\n");
      }
    }
    for (std::uint64_t j = 0; j < grid; ++j) {
      for (std::uint64_t i = 0; i < grid; ++i) {
        out.text("vt ");
        out.micro(static_cast<std::int64_t>(i * 1000000 / (grid - 1)));
        out.text(" ");
        out.micro(static_cast<std::int64_t>(j * 1000000 / (grid - 1)));
        out.text("\n");
      }
    }
    for (std::uint64_t k = 0; k < grid * grid; ++k) {
      out.text("vn ");
      out.micro(jitter.next(200000) - 100000);
      out.text(" ");
      out.micro(980000 + jitter.next(20000));
      out.text(" ");
      out.micro(jitter.next(200000) - 100000);
      out.text("\n");
    }
    for (std::uint64_t j = 0; j + 1 < grid; ++j) {
      if (j % static_cast<std::uint64_t>(shape.rows_per_group) == 0) {
        out.text("usemtl material");
        out.integer((j / static_cast<std::uint64_t>(shape.rows_per_group)) %
                    static_cast<std::uint64_t>(shape.materials));
        out.text((j / static_cast<std::uint64_t>(shape.rows_per_group)) % 2 == 0 ? "\ns 1\n"
                                                                                    : "\ns off\n");
      }
      for (std::uint64_t i = 0; i + 1 < grid; ++i) {
        const std::uint64_t a = first_vertex + j * grid + i;
        const std::uint64_t b = a + 1;
        const std::uint64_t c = a + grid + 1;
        const std::uint64_t d = a + grid;
        if ((i + j) % 3 == 0) {
          for (const auto& triangle : {std::array<std::uint64_t, 3>{a, b, c}, {a, c, d}}) {
            out.text("f ");
            write_corner(out, triangle[0]);
            out.text(" ");
            write_corner(out, triangle[1]);
            out.text(" ");
            write_corner(out, triangle[2]);
            out.text("\n");
          }
          result.triangles += 2;
          result.corners += 6;
        } else {
          out.text("f ");
          write_corner(out, a);
          out.text(" ");
          write_corner(out, b);
          out.text(" ");
          write_corner(out, c);
          out.text(" ");
          write_corner(out, d);
          out.text("\n");
          result.quads += 1;
          result.corners += 4;
        }
      }
    }
    first_vertex += grid * grid;
  }
  result.vertices = first_vertex - 1;
  result.faces = result.quads + result.triangles;
  result.bytes = out.written();
  return result;
}

// Reads the whole file once so that every measured run finds it in the page cache.
void warm_cache(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  std::vector<char> block(1 << 20);
  while (std::fread(block.data(), 1, block.size(), file) > 0) {
  }
  std::fclose(file);
}

// ---- Child side: one measured run -----------------------------------------------------------

// Peak resident size of this process so far, in bytes (VmHWM of /proc/self/status).
std::uint64_t peak_resident_bytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  std::uint64_t kilobytes = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      kilobytes = std::strtoull(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kilobytes * 1024;
}

// An anonymous mapping, zeroed by touching every page, owned until the end of the child.
template <class T>
T* host_array(std::size_t count, std::uint64_t& total_bytes) {
  if (count == 0) return nullptr;
  const std::size_t bytes = count * sizeof(T);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    std::perror("mmap");
    std::exit(3);
  }
  std::memset(memory, 0, bytes);
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  total_bytes += (bytes + page - 1) / page * page;
  return static_cast<T*>(memory);
}

struct ChainResult {
  double scan = 0, read = 0, convert = 0, fill = 0, uv = 0;
  std::uint64_t peak_before = 0;     // at start: the program and its libraries
  std::uint64_t peak_converted = 0;  // after the conversion, no host array yet
  std::uint64_t peak_filled = 0;     // after the fill, host arrays included
  std::uint64_t host_bytes = 0;
  int verts = 0, edges = 0, loops = 0, polys = 0, uv_flag = 0;
};

// Host meshes in fresh mappings, as the host allocates its arrays. The first mesh is made right
// after the conversion: the peak is read there, before any host array exists.
class MappedMeshes final : public quill::testing::MeshAllocator {
 public:
  explicit MappedMeshes(ChainResult& result) : result_(result) {}
  quill::host::Mesh* create(std::size_t, const std::string&,
                            const quill::testing::MeshCounts& counts) override {
    if (result_.peak_converted == 0) result_.peak_converted = peak_resident_bytes();
    std::uint64_t& bytes = result_.host_bytes;
    auto* mesh = host_array<quill::host::Mesh>(1, bytes);
    mesh->mvert = host_array<quill::host::MVert>(static_cast<std::size_t>(counts.verts), bytes);
    mesh->medge = host_array<quill::host::MEdge>(static_cast<std::size_t>(counts.edges), bytes);
    mesh->mpoly = host_array<quill::host::MPoly>(static_cast<std::size_t>(counts.polys), bytes);
    mesh->mloop = host_array<quill::host::MLoop>(static_cast<std::size_t>(counts.loops), bytes);
    if (counts.uv) {
      mesh->mloopuv = host_array<quill::host::MLoopUV>(static_cast<std::size_t>(counts.loops), bytes);
    }
    mesh->totvert = counts.verts;
    mesh->totedge = counts.edges;
    mesh->totpoly = counts.polys;
    mesh->totloop = counts.loops;
    return mesh;
  }

 private:
  ChainResult& result_;
};

// Runs the chain as the add-on does for a merged import with Y-as-Z, one mesh.
ChainResult run_chain(const char* path) {
  ChainResult r;
  r.peak_before = peak_resident_bytes();
  MappedMeshes meshes(r);
  const quill::testing::ImportRun run = quill::testing::run_import(
      path, {.split = false, .y_as_z = true, .size = 1.0f}, meshes, quill::testing::exported_steps());
  if (!run.opened || run.meshes.size() != 1) {
    std::fprintf(stderr, "the chain could not import %s\n", path);
    std::exit(4);
  }
  r.scan = run.seconds.scan;
  r.read = run.seconds.read;
  r.convert = run.seconds.convert;
  r.fill = run.seconds.fill;
  r.uv = run.seconds.uv;
  const quill::testing::MeshCounts& counts = run.meshes[0].counts;
  r.verts = counts.verts;
  r.edges = counts.edges;
  r.loops = counts.loops;
  r.polys = counts.polys;
  r.uv_flag = counts.uv ? 1 : 0;
  r.peak_filled = peak_resident_bytes();
  return r;
}

struct LoaderResult {
  double load = 0;
  std::uint64_t peak_before = 0, peak_after = 0;
  std::uint64_t faces = 0;
  bool ok = false;
};

LoaderResult run_tinyobj(const char* path) {
  LoaderResult r;
  r.peak_before = peak_resident_bytes();
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  const std::string folder = fs::path(path).parent_path().string() + "/";
  const auto t = Clock::now();
  r.ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path, folder.c_str(),
                          /*triangulate=*/false);
  r.load = seconds_since(t);
  r.peak_after = peak_resident_bytes();
  for (const auto& shape : shapes) r.faces += shape.mesh.num_face_vertices.size();
  return r;
}

// The child's numbers go to the parent through `fd` as one line of "key=value" words. The
// library prints its banners and timing lines on standard output: the child sends them to
// /dev/null so that the terminal's speed is not measured.
int child_main(const std::string& which, const char* path, int fd) {
  const int null_fd = open("/dev/null", O_WRONLY);
  std::fflush(stdout);
  dup2(null_fd, STDOUT_FILENO);
  char line[512];
  if (which == "chain") {
    const ChainResult r = run_chain(path);
    std::fflush(stdout);
    std::snprintf(line, sizeof line,
                  "scan=%.6f read=%.6f convert=%.6f fill=%.6f uv=%.6f peak_before=%llu "
                  "peak_converted=%llu peak_filled=%llu host=%llu verts=%d edges=%d loops=%d "
                  "polys=%d uvflag=%d\n",
                  r.scan, r.read, r.convert, r.fill, r.uv,
                  static_cast<unsigned long long>(r.peak_before),
                  static_cast<unsigned long long>(r.peak_converted),
                  static_cast<unsigned long long>(r.peak_filled),
                  static_cast<unsigned long long>(r.host_bytes), r.verts, r.edges, r.loops,
                  r.polys, r.uv_flag);
  } else {
    const LoaderResult r = run_tinyobj(path);
    std::snprintf(line, sizeof line, "load=%.6f peak_before=%llu peak_after=%llu faces=%llu ok=%d\n",
                  r.load, static_cast<unsigned long long>(r.peak_before),
                  static_cast<unsigned long long>(r.peak_after),
                  static_cast<unsigned long long>(r.faces), r.ok ? 1 : 0);
  }
  const auto length = std::strlen(line);
  return write(fd, line, length) == static_cast<ssize_t>(length) ? 0 : 5;
}

// ---- Parent side ------------------------------------------------------------------------------

double value_of(const std::string& line, const std::string& key) {
  const auto at = line.find(key + "=");
  if (at == std::string::npos) return 0;
  return std::strtod(line.c_str() + at + key.size() + 1, nullptr);
}

// Starts this program again as a child for one run and returns its result line.
std::string run_child(const std::string& which, const fs::path& file) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    std::perror("pipe");
    std::exit(2);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    const std::string fd_text = std::to_string(pipe_fds[1]);
    execl("/proc/self/exe", "quill_bench", "--child", which.c_str(), file.c_str(), fd_text.c_str(),
          static_cast<char*>(nullptr));
    std::perror("exec");
    _exit(127);
  }
  close(pipe_fds[1]);
  std::string line;
  char block[256];
  ssize_t got = 0;
  while ((got = read(pipe_fds[0], block, sizeof block)) > 0) {
    line.append(block, static_cast<std::size_t>(got));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line.empty()) {
    std::fprintf(stderr, "the %s run failed (status %d)\n", which.c_str(), status);
    std::exit(6);
  }
  return line;
}

double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

void usage() {
  std::printf(
      "usage: quill_bench [--runs N] [--objects N] [--grid N] [--keep]\n"
      "  Generates an OBJ file (default: 8 objects of 305 x 305 vertices, about 1 M faces and\n"
      "  128 MB) in a temporary folder and measures, each run in a fresh process, the library's\n"
      "  import chain and tinyobjloader's LoadObj on it (default 3 runs each, best time shown).\n"
      "  --keep leaves the generated file in place and prints its path.\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--child") {
    return child_main(argv[2], argv[3], std::atoi(argv[4]));
  }
  FileShape shape;
  int runs = 3;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--objects" && i + 1 < argc) shape.objects = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--grid" && i + 1 < argc) shape.grid = std::max(2, std::atoi(argv[++i]));
    else if (arg == "--keep") keep = true;
    else {
      usage();
      return arg == "--help" || arg == "-h" ? 0 : 1;
    }
  }

  std::string folder_template = (fs::temp_directory_path() / "quill_bench_XXXXXX").string();
  if (mkdtemp(folder_template.data()) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path folder = folder_template;
  std::printf("generating ...\n");
  std::fflush(stdout);
  const auto started = Clock::now();
  const GeneratedFile file = generate(folder, shape);
  std::printf("file: %.1f MB, %llu faces (%llu quads, %llu triangles), %llu corners, %d objects, "
              "%llu v / vt / vn lines each (written in %.1f s)\n",
              megabytes(static_cast<double>(file.bytes)), static_cast<unsigned long long>(file.faces),
              static_cast<unsigned long long>(file.quads),
              static_cast<unsigned long long>(file.triangles),
              static_cast<unsigned long long>(file.corners), shape.objects,
              static_cast<unsigned long long>(file.vertices), seconds_since(started));
  warm_cache(file.path);

  std::vector<std::string> chain_runs, loader_runs;
  for (int run = 0; run < runs; ++run) {  // alternate, so both see the same machine state
    loader_runs.push_back(run_child("tinyobj", file.path));
    chain_runs.push_back(run_child("chain", file.path));
  }

  auto chain_total = [](const std::string& line) {
    return value_of(line, "scan") + value_of(line, "read") + value_of(line, "convert") +
           value_of(line, "fill") + value_of(line, "uv");
  };
  const std::string best_chain = *std::min_element(
      chain_runs.begin(), chain_runs.end(),
      [&](const std::string& a, const std::string& b) { return chain_total(a) < chain_total(b); });
  const std::string best_loader = *std::min_element(
      loader_runs.begin(), loader_runs.end(), [](const std::string& a, const std::string& b) {
        return value_of(a, "load") < value_of(b, "load");
      });

  const double file_mb = megabytes(static_cast<double>(file.bytes));
  const double chain_s = chain_total(best_chain);
  const double loader_s = value_of(best_loader, "load");
  std::printf("\n== times (best of %d runs each, same file, warm cache, one thread)\n", runs);
  std::printf("tinyobjloader LoadObj, triangulation off : %8.3f s  %7.1f MB/s  (%.0f faces read%s)\n",
              loader_s, file_mb / loader_s, value_of(best_loader, "faces"),
              value_of(best_loader, "ok") != 0 ? "" : ", LoadObj FAILED");
  std::printf("quill64 chain, merged, Y as Z            : %8.3f s  %7.1f MB/s\n", chain_s,
              file_mb / chain_s);
  std::printf("  scan %.3f s, read %.3f s, convert %.3f s, fill %.3f s, texture coordinates %.3f s\n",
              value_of(best_chain, "scan"), value_of(best_chain, "read"),
              value_of(best_chain, "convert"), value_of(best_chain, "fill"),
              value_of(best_chain, "uv"));
  std::printf("  reported: %.0f vertices, %.0f edges, %.0f loops, %.0f polygons, texture flag %.0f\n",
              value_of(best_chain, "verts"), value_of(best_chain, "edges"),
              value_of(best_chain, "loops"), value_of(best_chain, "polys"),
              value_of(best_chain, "uvflag"));
  std::printf("  every run (s): chain");
  for (const std::string& line : chain_runs) std::printf(" %.3f", chain_total(line));
  std::printf(", tinyobjloader");
  for (const std::string& line : loader_runs) std::printf(" %.3f", value_of(line, "load"));
  std::printf("\n");
  if (static_cast<std::uint64_t>(value_of(best_chain, "polys")) != file.faces ||
      static_cast<std::uint64_t>(value_of(best_chain, "loops")) != file.corners ||
      static_cast<std::uint64_t>(value_of(best_chain, "verts")) != file.vertices) {
    std::printf("  WARNING: the chain's counts differ from the generated file's (%llu vertices, "
                "%llu faces, %llu corners)\n",
                static_cast<unsigned long long>(file.vertices),
                static_cast<unsigned long long>(file.faces),
                static_cast<unsigned long long>(file.corners));
  }
  const double ratio = chain_s / loader_s;
  std::printf("ratio chain / tinyobjloader              : %8.3f   (target <= 0.25: %s)\n", ratio,
              ratio <= 0.25 ? "met" : "NOT met");
  // The medians too: on a busy machine the best runs alone can flatter either side.
  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  std::vector<double> chain_times, loader_times;
  for (const std::string& line : chain_runs) chain_times.push_back(chain_total(line));
  for (const std::string& line : loader_runs) loader_times.push_back(value_of(line, "load"));
  std::printf("  medians: chain %.3f s, tinyobjloader %.3f s, ratio %.3f\n", median(chain_times),
              median(loader_times), median(chain_times) / median(loader_times));

  // Memory: the larger of the peak before any host array existed and the peak after the fill less
  // the host arrays, both above the process's resident size at its start.
  double worst_library = 0;
  for (const std::string& line : chain_runs) {
    const double base = value_of(line, "peak_before");
    const double converted = value_of(line, "peak_converted") - base;
    const double filled = value_of(line, "peak_filled") - base - value_of(line, "host");
    worst_library = std::max({worst_library, converted, filled});
  }
  const double loader_peak = value_of(best_loader, "peak_after") - value_of(best_loader, "peak_before");
  std::printf("\n== memory (peak resident size above the process's start)\n");
  std::printf("quill64 library peak, host arrays excluded: %8.1f MB = %.2f x file size "
              "(target <= 1.00: %s)\n",
              megabytes(worst_library), worst_library / static_cast<double>(file.bytes),
              worst_library <= static_cast<double>(file.bytes) ? "met" : "NOT met");
  std::printf("  host arrays allocated by the benchmark  : %8.1f MB\n",
              megabytes(value_of(best_chain, "host")));
  std::printf("tinyobjloader peak                        : %8.1f MB = %.2f x file size\n",
              megabytes(loader_peak), loader_peak / static_cast<double>(file.bytes));

  std::error_code ignored;
  if (keep) {
    std::printf("\nkept %s\n", file.path.c_str());
  } else {
    fs::remove_all(folder, ignored);
  }
  return 0;
}
