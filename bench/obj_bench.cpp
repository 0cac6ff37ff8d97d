// The OBJ import benchmark: generates OBJ files of two kinds and three sizes deterministically,
// then measures side by side, on the same warm files, the library's whole import chain (scan,
// read, convert, fill of the host mesh arrays with edges and texture coordinates, one thread),
// fast_obj_read (parse only) and tinyobjloader's LoadObj (triangulation off), and the Windows
// import tool under Wine. It prints medians and ranges, the chain's time over fast_obj's (also as
// the median of each run's own ratio), the chain's steps, the time per MB and the peak memory of
// each against the file's size. It decides nothing: the numbers are for people tuning the import.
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
#include <cmath>
#include <initializer_list>
#include <map>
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

#if defined(QUILL_BENCH_FAST_OBJ)
#include <fast_obj.h>
#endif

#include "host/layout.h"
#include "quill64.h"
#include "support/import_driver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- The generated files ----------------------------------------------------------------------

// Two kinds of file. `full`: each object is a grid of `grid` x `grid` vertices written as one
// block of "v" lines, then as many "vt" and "vn" lines, then its faces: every third cell of the
// grid as two triangles, the others as one quad, corners written v/vt/vn with indices counted from
// the start of the file, a "usemtl" and an "s" line before every few rows of faces, an "o" line
// before each object and an "mtllib" at the top. `plain`: positions and triangles only, each
// grid a block of "v" lines and then its cells as two triangles "f a b c", nothing else (the
// scan begins an object at the first "v" line after faces).
enum class Kind { full, plain };

const char* kind_name(Kind kind) { return kind == Kind::full ? "v/vt/vn" : "v+tri"; }

struct FileShape {
  Kind kind = Kind::full;
  int objects = 8;
  int grid = 305;  // 8 full objects of 305 x 305 vertices: about 1 M faces, about 128 MB
  int rows_per_group = 6;
  int materials = 5;
};

struct GeneratedFile {
  fs::path path;
  Kind kind = Kind::full;
  std::uint64_t bytes = 0;
  std::uint64_t vertices = 0;
  std::uint64_t faces = 0;
  std::uint64_t quads = 0;
  std::uint64_t triangles = 0;
  std::uint64_t corners = 0;
};

// Output with a large buffer and number formatting of our own: the file takes a second or two to
// write, not the half minute that printf per number would. Without a path it only counts.
class Writer {
 public:
  explicit Writer(const fs::path& path)
      : file_(path.empty() ? nullptr : std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr && !path.empty()) {
      std::perror(path.c_str());
      std::exit(2);
    }
    buffer_.reserve(capacity);
  }
  ~Writer() {
    flush();
    if (file_ != nullptr) std::fclose(file_);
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
    if (file_ != nullptr &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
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

void write_corner(Writer& out, std::uint64_t index, Kind kind) {
  out.integer(index);
  if (kind == Kind::plain) return;
  out.text("/");
  out.integer(index);
  out.text("/");
  out.integer(index);
}

void write_face(Writer& out, std::initializer_list<std::uint64_t> corners, Kind kind) {
  out.text("f");
  for (const std::uint64_t corner : corners) {
    out.text(" ");
    write_corner(out, corner, kind);
  }
  out.text("\n");
}

// Writes the file of `shape` to `path` (only counts its bytes when `path` is empty).
GeneratedFile generate(const fs::path& path, const FileShape& shape) {
  GeneratedFile result;
  result.path = path;
  result.kind = shape.kind;
  const bool full = shape.kind == Kind::full;
  if (full && !path.empty()) {
    std::ofstream mtl(path.parent_path() / "bench.mtl");
    for (int m = 0; m < shape.materials; ++m) {
      mtl << "newmtl material" << m << "\nKd 0.8 0.8 0.8\n\n";
    }
  }
  Writer out(path);
  Sequence jitter;
  out.text("# Generated by the quill64 OBJ benchmark\n");
  if (full) out.text("mtllib bench.mtl\n");
  const auto grid = static_cast<std::uint64_t>(shape.grid);
  std::uint64_t first_vertex = 1;
  for (int object = 0; object < shape.objects; ++object) {
    if (full) {
      out.text("o Grid");
      out.integer(static_cast<std::uint64_t>(object));
      out.text("\n");
    }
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
    if (full) {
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
    }
    const auto group_rows = static_cast<std::uint64_t>(shape.rows_per_group);
    for (std::uint64_t j = 0; j + 1 < grid; ++j) {
      if (full && j % group_rows == 0) {
        out.text("usemtl material");
        out.integer((j / group_rows) % static_cast<std::uint64_t>(shape.materials));
        out.text((j / group_rows) % 2 == 0 ? "\ns 1\n" : "\ns off\n");
      }
      for (std::uint64_t i = 0; i + 1 < grid; ++i) {
        const std::uint64_t a = first_vertex + j * grid + i;
        const std::uint64_t b = a + 1;
        const std::uint64_t c = a + grid + 1;
        const std::uint64_t d = a + grid;
        if (!full || (i + j) % 3 == 0) {
          write_face(out, {a, b, c}, shape.kind);
          write_face(out, {a, c, d}, shape.kind);
          result.triangles += 2;
          result.corners += 6;
        } else {
          write_face(out, {a, b, c, d}, shape.kind);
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

// The shape of about `megabytes` MB of `kind`: objects of about 16 MB each (one object for the
// smaller files), the grid found by counting the bytes of trial files.
FileShape shape_of(Kind kind, int megabytes) {
  FileShape shape;
  shape.kind = kind;
  shape.objects = std::max(1, megabytes / 16);
  const double object_bytes = static_cast<double>(megabytes) * 1048576.0 / shape.objects;
  shape.grid = 100;
  for (int step = 0; step < 3; ++step) {  // numbers grow longer with the grid: refine
    const double bytes = static_cast<double>(generate({}, shape).bytes) / shape.objects;
    shape.grid = std::max(
        2, static_cast<int>(std::lround(shape.grid * std::sqrt(object_bytes / bytes))));
  }
  return shape;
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

#if defined(QUILL_BENCH_FAST_OBJ)
// fast_obj_read, parse only: its arrays are what it gives its caller, no host mesh is made.
LoaderResult run_fast_obj(const char* path) {
  LoaderResult r;
  r.peak_before = peak_resident_bytes();
  const auto t = Clock::now();
  fastObjMesh* mesh = fast_obj_read(path);
  r.load = seconds_since(t);
  r.peak_after = peak_resident_bytes();
  r.ok = mesh != nullptr;
  if (mesh != nullptr) {
    r.faces = mesh->face_count;
    fast_obj_destroy(mesh);
  }
  return r;
}
#endif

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
#if defined(QUILL_BENCH_FAST_OBJ)
    const LoaderResult r = which == "fast_obj" ? run_fast_obj(path) : run_tinyobj(path);
#else
    const LoaderResult r = run_tinyobj(path);
#endif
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

// Median and range of a series of times.
struct Spread {
  double median = 0, low = 0, high = 0;
  bool empty = true;
};

Spread spread_of(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  s.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.low = values.front();
  s.high = values.back();
  s.empty = false;
  return s;
}

// The median of the runs' own ratios a[r] / b[r]: a run measures both sides one after the other,
// so a drift of the machine's speed between runs cancels out of each ratio.
double median_of_ratios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (std::size_t r = 0; r < a.size() && r < b.size(); ++r) {
    if (b[r] > 0) ratios.push_back(a[r] / b[r]);
  }
  return spread_of(ratios).median;
}

// "0.123 s (0.118–0.131)"; "-" without values.
std::string seconds_text(const Spread& s) {
  if (s.empty) return "-";
  char text[96];
  std::snprintf(text, sizeof text, "%.3f (%.3f–%.3f)", s.median, s.low, s.high);
  return text;
}

// `value` rounded to `places` decimals, or "-" for a side that was not measured.
std::string fixed_text(bool measured, double value, int places) {
  if (!measured) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

// The Windows import tool under Wine on `file`, through the Wine helper of the scripts: the total
// of the step times the tool prints (Wine's start-up is not in it), or a negative value when the
// run failed.
double run_wine(const fs::path& wine_run, const fs::path& tool, const fs::path& file) {
  std::string command;
  for (const fs::path& word : {wine_run, tool, file}) command.append("'").append(word.string()).append("' ");
  command.append("--y-as-z 2>/dev/null");
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double total = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    if (std::strncmp(line, "times ", 6) != 0) continue;
    const char* at = std::strstr(line, "total ");
    if (at != nullptr) total = std::strtod(at + 6, nullptr) / 1e3;
  }
  return pclose(pipe) == 0 ? total : -1;
}

// The machine's load average over the last minute (other work on it makes times noisy).
std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " / " + five + " / " + fifteen;
}

void usage() {
  std::printf(
      "usage: quill_bench [--runs N] [--sizes MB,...] [--kinds full,plain] [--wine-runs N]\n"
      "                   [--wine-tool PATH] [--keep]\n"
      "  Generates OBJ files of both kinds (full: v / vt / vn, quads and triangles, objects,\n"
      "  usemtl and s lines; plain: positions and triangles only) at each size (default 16, 128\n"
      "  and 512 MB) in a temporary folder, then measures, each run in a fresh process and\n"
      "  alternating over files and sides: the library's import chain, fast_obj_read (parse only)\n"
      "  and tinyobjloader's LoadObj (default 7 runs each; medians and ranges shown), and the\n"
      "  Windows import tool under Wine (default 3 runs; --wine-runs 0 leaves it out; the tool\n"
      "  is build/windows/bin/quill-obj.exe unless --wine-tool names another).\n"
      "  --keep leaves the generated files in place and prints their paths.\n");
}

struct Measured {
  GeneratedFile file;
  std::vector<std::string> chain, fast_obj, tinyobj;
  std::vector<double> wine;
};

double chain_total(const std::string& line) {
  return value_of(line, "scan") + value_of(line, "read") + value_of(line, "convert") +
         value_of(line, "fill") + value_of(line, "uv");
}

// The library's peak in one run: the larger of the peak before any host array existed and the
// peak after the fill less the host arrays, both above the process's resident size at its start.
double library_peak(const std::string& line) {
  const double base = value_of(line, "peak_before");
  const double converted = value_of(line, "peak_converted") - base;
  const double filled = value_of(line, "peak_filled") - base - value_of(line, "host");
  return std::max(converted, filled);
}

std::vector<double> field(const std::vector<std::string>& lines,
                          double (*of)(const std::string&)) {
  std::vector<double> values;
  for (const std::string& line : lines) values.push_back(of(line));
  return values;
}

std::vector<double> field(const std::vector<std::string>& lines, const char* key) {
  std::vector<double> values;
  for (const std::string& line : lines) values.push_back(value_of(line, key));
  return values;
}

double loader_peak(const std::string& line) {
  return value_of(line, "peak_after") - value_of(line, "peak_before");
}

double max_of(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void check_counts(const Measured& m) {
  for (const std::string& line : m.chain) {
    if (static_cast<std::uint64_t>(value_of(line, "polys")) != m.file.faces ||
        static_cast<std::uint64_t>(value_of(line, "loops")) != m.file.corners ||
        static_cast<std::uint64_t>(value_of(line, "verts")) != m.file.vertices) {
      std::printf("WARNING: the chain's counts on %s differ from the generated file's\n",
                  m.file.path.c_str());
      return;
    }
  }
  for (const auto* lines : {&m.fast_obj, &m.tinyobj}) {
    for (const std::string& line : *lines) {
      if (value_of(line, "ok") == 0 ||
          static_cast<std::uint64_t>(value_of(line, "faces")) != m.file.faces) {
        std::printf("WARNING: a reference parser failed on %s or read another face count\n",
                    m.file.path.c_str());
        return;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--child") {
    return child_main(argv[2], argv[3], std::atoi(argv[4]));
  }
  int runs = 7;
  int wine_runs = 3;
  std::vector<int> sizes = {16, 128, 512};
  std::vector<Kind> kinds = {Kind::full, Kind::plain};
  fs::path wine_tool = fs::path(QUILL_SOURCE_DIR) / "build/windows/bin/quill-obj.exe";
  const fs::path wine_run = fs::path(QUILL_SOURCE_DIR) / "scripts/wine-run";
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--wine-runs" && i + 1 < argc) {
      wine_runs = std::max(0, std::atoi(argv[++i]));
    } else if (arg == "--wine-tool" && i + 1 < argc) {
      wine_tool = argv[++i];
    } else if (arg == "--sizes" && i + 1 < argc) {
      sizes.clear();
      for (const char* p = argv[++i]; *p != 0;) {
        char* end = nullptr;
        const long mb = std::strtol(p, &end, 10);
        if (end == p) break;
        if (mb > 0) sizes.push_back(static_cast<int>(mb));
        p = *end == ',' ? end + 1 : end;
      }
    } else if (arg == "--kinds" && i + 1 < argc) {
      const std::string list = argv[++i];
      kinds.clear();
      if (list.find("full") != std::string::npos) kinds.push_back(Kind::full);
      if (list.find("plain") != std::string::npos) kinds.push_back(Kind::plain);
    } else if (arg == "--keep") {
      keep = true;
    } else {
      usage();
      return arg == "--help" || arg == "-h" ? 0 : 1;
    }
  }
  if (sizes.empty() || kinds.empty()) {
    usage();
    return 1;
  }
#if defined(QUILL_BENCH_FAST_OBJ)
  const bool with_fast_obj = true;
#else
  const bool with_fast_obj = false;
  std::printf("fast_obj: SKIPPED (its source was not found beside the repository when this was "
              "built)\n");
#endif
  const bool with_wine = wine_runs > 0 && fs::exists(wine_tool) && fs::exists(wine_run);
  if (wine_runs > 0 && !with_wine) {
    std::printf("Wine: SKIPPED (no %s; build the windows preset)\n", wine_tool.c_str());
  }

  std::string folder_template = (fs::temp_directory_path() / "quill_bench_XXXXXX").string();
  if (mkdtemp(folder_template.data()) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path folder = folder_template;
  std::vector<Measured> measured;
  for (const Kind kind : kinds) {
    for (const int mb : sizes) {
      const fs::path sub = folder / (std::string(kind == Kind::full ? "full" : "plain") + "-" +
                                     std::to_string(mb));
      fs::create_directories(sub);
      const auto started = Clock::now();
      const FileShape shape = shape_of(kind, mb);
      Measured m;
      m.file = generate(sub / "bench.obj", shape);
      std::printf("file %-7s %6.1f MB: %d objects of %d x %d vertices, %llu faces (%llu quads, "
                  "%llu triangles), %llu corners (written in %.1f s)\n",
                  kind_name(kind), megabytes(static_cast<double>(m.file.bytes)), shape.objects,
                  shape.grid, shape.grid, static_cast<unsigned long long>(m.file.faces),
                  static_cast<unsigned long long>(m.file.quads),
                  static_cast<unsigned long long>(m.file.triangles),
                  static_cast<unsigned long long>(m.file.corners), seconds_since(started));
      std::fflush(stdout);
      measured.push_back(std::move(m));
    }
  }
  for (const Measured& m : measured) warm_cache(m.file.path);

  std::printf("load average at the start (1 / 5 / 15 min): %s\n", load_average().c_str());
  std::fflush(stdout);
  // Alternate: every run goes over every file, and the side that goes first turns with the run,
  // so all sides see the same machine state.
  std::vector<std::string> sides = {"chain", "tinyobj"};
  if (with_fast_obj) sides.insert(sides.begin() + 1, "fast_obj");
  for (int run = 0; run < runs; ++run) {
    for (Measured& m : measured) {
      warm_cache(m.file.path);
      for (std::size_t k = 0; k < sides.size(); ++k) {
        const std::string& side = sides[(k + static_cast<std::size_t>(run)) % sides.size()];
        const std::string line = run_child(side, m.file.path);
        (side == "chain" ? m.chain : side == "fast_obj" ? m.fast_obj : m.tinyobj).push_back(line);
      }
      if (with_wine && run < wine_runs) {
        const double seconds = run_wine(wine_run, wine_tool, m.file.path);
        if (seconds >= 0) m.wine.push_back(seconds);
      }
    }
    std::printf("run %d of %d done\n", run + 1, runs);
    std::fflush(stdout);
  }
  std::printf("load average at the end (1 / 5 / 15 min): %s\n", load_average().c_str());

  std::printf("\n== times in s, median (range) of %d runs each (Wine: %d), warm cache, one thread\n\n",
              runs, with_wine ? wine_runs : 0);
  std::printf("| file | MB | chain | fast_obj_read | tinyobjloader | chain / fast_obj | "
              "the same, per run | chain / tinyobj | chain under Wine |\n"
              "|---|---|---|---|---|---|---|---|---|\n");
  for (const Measured& m : measured) {
    check_counts(m);
    const std::vector<double> chain_times = field(m.chain, chain_total);
    const std::vector<double> fast_times = field(m.fast_obj, "load");
    const Spread chain = spread_of(chain_times);
    const Spread fast = spread_of(fast_times);
    const Spread tiny = spread_of(field(m.tinyobj, "load"));
    const Spread wine = spread_of(m.wine);
    std::printf("| %s | %.0f | %s | %s | %s | %s | %s | %.2f | %s |\n", kind_name(m.file.kind),
                megabytes(static_cast<double>(m.file.bytes)), seconds_text(chain).c_str(),
                seconds_text(fast).c_str(), seconds_text(tiny).c_str(),
                fixed_text(!fast.empty, chain.median / fast.median, 2).c_str(),
                fixed_text(!fast.empty, median_of_ratios(chain_times, fast_times), 2).c_str(),
                chain.median / tiny.median, seconds_text(wine).c_str());
  }

  std::printf("\n== the chain's steps in ms, medians\n\n| file | MB | scan | read | convert | fill | "
              "texture coordinates |\n|---|---|---|---|---|---|---|\n");
  for (const Measured& m : measured) {
    std::printf("| %s | %.0f |", kind_name(m.file.kind), megabytes(static_cast<double>(m.file.bytes)));
    for (const char* step : {"scan", "read", "convert", "fill", "uv"}) {
      std::printf(" %.1f |", spread_of(field(m.chain, step)).median * 1e3);
    }
    std::printf("\n");
  }

  std::printf("\n== time per MB (ms, medians): linear when the largest file's is within 10 %% of "
              "the 128 MB file's\n\n| file | MB | chain | fast_obj_read |\n|---|---|---|---|\n");
  for (const Measured& m : measured) {
    const double mb = megabytes(static_cast<double>(m.file.bytes));
    const Spread fast = spread_of(field(m.fast_obj, "load"));
    std::printf("| %s | %.0f | %.3f | %s |\n", kind_name(m.file.kind), mb,
                spread_of(field(m.chain, chain_total)).median * 1e3 / mb,
                fixed_text(!fast.empty, fast.median * 1e3 / mb, 3).c_str());
  }

  std::printf("\n== memory: peak resident size above the process's start, x file size (library: "
              "host arrays excluded, the largest of all runs; target <= 1.00)\n\n"
              "| file | MB | library peak | fast_obj | tinyobjloader | host arrays (MB) |\n"
              "|---|---|---|---|---|---|\n");
  for (const Measured& m : measured) {
    const double bytes = static_cast<double>(m.file.bytes);
    const double fast = max_of(field(m.fast_obj, loader_peak));
    std::printf("| %s | %.0f | %.2f (%.0f MB) | %s | %.2f | %.0f |\n", kind_name(m.file.kind),
                megabytes(bytes), max_of(field(m.chain, library_peak)) / bytes,
                megabytes(max_of(field(m.chain, library_peak))),
                fixed_text(!m.fast_obj.empty(), fast / bytes, 2).c_str(),
                max_of(field(m.tinyobj, loader_peak)) / bytes,
                megabytes(max_of(field(m.chain, "host"))));
  }

  std::error_code ignored;
  if (keep) {
    std::printf("\nkept the files under %s\n", folder.c_str());
  } else {
    fs::remove_all(folder, ignored);
  }
  return 0;
}
