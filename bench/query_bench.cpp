// Benchmark of the mesh queries through the product library's exports: the coordinate copies out
// of and into a mesh object of about 10^6 vertices (with and without an active shape key) and the
// face collection on about 10^6 fan triangles (object and world space), each against a plain pass
// over the same arrays as its floor. Prints the best time of several runs and the ratio to the
// floor (goal: at most 2). Never passes or fails. The table goes to standard error: the keyed
// copies print the key lookup's trace lines on standard output (run it with > /dev/null).
//
//   quill_query_bench [--runs N]
// The copies run on a grid of 999 x 999 quads (10^6 vertices), the face collection on one of
// 707 x 707 quads (10^6 fan triangles).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/layout.h"
#include "quill64.h"

namespace host = quill::host;

namespace {

int parse_runs(int argc, char** argv) {
  int runs = 7;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[++i]);
  }
  return runs;
}

// A host-shaped grid mesh of (n + 1)^2 vertices and n^2 quads in plain heap memory, with one
// shape key of two full blocks (the object's shapenr says whether it is active).
struct Grid {
  std::vector<host::MVert> verts;
  std::vector<host::MPoly> polys;
  std::vector<host::MLoop> loops;
  std::vector<float> block_data[2];
  host::KeyBlock blocks[2]{};
  host::Key key{};
  host::Mesh mesh{};
  host::Object object{};

  explicit Grid(int n) {
    const int side = n + 1;
    verts.resize(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        host::MVert& v = verts[static_cast<std::size_t>(y) * side + x];
        v.co[0] = static_cast<float>(x);
        v.co[1] = static_cast<float>(y);
        v.co[2] = static_cast<float>((x * 7 + y * 3) % 5) * 0.1F;
      }
    }
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const auto first = static_cast<std::uint32_t>(y * side + x);
        polys.push_back({static_cast<std::int32_t>(loops.size()), 4, 0, 0, 0});
        for (std::uint32_t v : {first, first + 1, first + 1 + side, first + side}) {
          loops.push_back({v, 0});
        }
      }
    }
    for (int b = 0; b < 2; ++b) {
      block_data[b].resize(3 * verts.size());
      for (std::size_t i = 0; i < verts.size(); ++i) {
        for (int k = 0; k < 3; ++k) block_data[b][3 * i + k] = verts[i].co[k] + static_cast<float>(b);
      }
      blocks[b].totelem = static_cast<std::int32_t>(verts.size());
      blocks[b].data = block_data[b].data();
    }
    blocks[0].next = &blocks[1];
    key.block.first = &blocks[0];
    key.refkey = &blocks[0];
    mesh.mvert = verts.data();
    mesh.mpoly = polys.data();
    mesh.mloop = loops.data();
    mesh.totvert = static_cast<std::int32_t>(verts.size());
    mesh.totpoly = static_cast<std::int32_t>(polys.size());
    mesh.totloop = static_cast<std::int32_t>(loops.size());
    object.type = host::OB_MESH;
    object.data = &mesh;
    for (int k = 0; k < 4; ++k) object.obmat[k][k] = 1.0F;
    object.obmat[3][0] = 5.0F;
  }

  void use_key(bool on) {
    mesh.key = on ? &key : nullptr;
    object.shapenr = on ? 2 : 0;
  }
  Object* handle() { return reinterpret_cast<Object*>(&object); }
};

double best_seconds(int runs, const std::function<void()>& body) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
  }
  return best;
}

void report(const char* name, double seconds, double floor) {
  std::fprintf(stderr, "%-36s %9.2f ms   floor %8.2f ms   ratio %5.2f\n", name, seconds * 1e3, floor * 1e3,
              seconds / floor);
}

// Floors: what any implementation must at least do.
void floor_copy_out(const Grid& g, float* out) {
  for (std::size_t i = 0; i < g.verts.size(); ++i) std::memcpy(out + 3 * i, g.verts[i].co, 12);
}

void floor_copy_out_world(const Grid& g, float* out) {
  const auto& m = g.object.obmat;
  for (std::size_t i = 0; i < g.verts.size(); ++i) {
    const float* p = g.verts[i].co;
    for (int r = 0; r < 3; ++r) out[3 * i + r] = m[0][r] * p[0] + m[1][r] * p[1] + m[2][r] * p[2] + m[3][r];
  }
}

void floor_copy_in(Grid& g, const float* in) {
  for (std::size_t i = 0; i < g.verts.size(); ++i) std::memcpy(g.verts[i].co, in + 3 * i, 12);
}

struct Point {
  float v[3];
};

Point placed(const float (*m)[4], const float* p) {
  Point out;
  for (int r = 0; r < 3; ++r) out.v[r] = m[0][r] * p[0] + m[1][r] * p[1] + m[2][r] * p[2] + m[3][r];
  return out;
}

// One pass over the fan triangles: the three corners read through the loops (each placed by the
// matrix when one is given), the centre and the unnormalised edge cross product written.
void floor_faces(const Grid& g, const float (*m)[4], float* centres, float* normals) {
  std::size_t f = 0;
  const auto corner = [&](std::int64_t loop) {
    const float* co = g.verts[g.loops[static_cast<std::size_t>(loop)].v].co;
    return m != nullptr ? placed(m, co) : Point{{co[0], co[1], co[2]}};
  };
  for (const host::MPoly& p : g.polys) {
    const Point p0 = corner(p.loopstart);
    const float* c0 = p0.v;
    for (int j = 2; j < p.totloop; ++j, ++f) {
      const Point p1 = corner(p.loopstart + j - 1);
      const Point p2 = corner(p.loopstart + j);
      const float* c1 = p1.v;
      const float* c2 = p2.v;
      float a[3];
      float b[3];
      for (int k = 0; k < 3; ++k) {
        centres[3 * f + k] = (c0[k] + c1[k] + c2[k]) / 3.0F;
        a[k] = c0[k] - c1[k];
        b[k] = c1[k] - c2[k];
      }
      normals[3 * f] = a[1] * b[2] - a[2] * b[1];
      normals[3 * f + 1] = a[2] * b[0] - a[0] * b[2];
      normals[3 * f + 2] = a[0] * b[1] - a[1] * b[0];
    }
  }
}

void bench_copies(int runs) {
  Grid grid(999);
  std::vector<float> coords(3 * grid.verts.size());
  std::fprintf(stderr, "copies: %zu vertices; best of %d runs\n", grid.verts.size(), runs);
  Object* object = grid.handle();
  grid.use_key(false);
  const double out_floor = best_seconds(runs, [&] { floor_copy_out(grid, coords.data()); });
  report("mv_Lf3, vertices", best_seconds(runs, [&] { mv_Lf3(object, false, coords.data()); }),
         out_floor);
  const double world_floor =
      best_seconds(runs, [&] { floor_copy_out_world(grid, coords.data()); });
  report("mv_Lf3, vertices, world",
         best_seconds(runs, [&] { mv_Lf3(object, true, coords.data()); }), world_floor);
  const double in_floor = best_seconds(runs, [&] { floor_copy_in(grid, coords.data()); });
  report("Lf3_oCo, vertices", best_seconds(runs, [&] { Lf3_oCo(coords.data(), object); }),
         in_floor);
  grid.use_key(true);
  const std::size_t bytes = coords.size() * sizeof(float);
  const double key_floor =
      best_seconds(runs, [&] { std::memcpy(coords.data(), grid.block_data[1].data(), bytes); });
  report("mv_Lf3, shape key", best_seconds(runs, [&] { mv_Lf3(object, false, coords.data()); }),
         key_floor);
  report("Lf3_oCo, shape key", best_seconds(runs, [&] { Lf3_oCo(coords.data(), object); }),
         key_floor);
}

void bench_faces(int runs) {
  Grid grid(707);
  const std::size_t triangles = 2 * grid.polys.size();
  std::vector<float> centres(3 * triangles);
  std::vector<float> normals(3 * triangles);
  std::fprintf(stderr, "faces: %zu quads, %zu fan triangles; best of %d runs\n", grid.polys.size(),
              triangles, runs);
  Object* object = grid.handle();
  grid.use_key(false);
  const double floor =
      best_seconds(runs, [&] { floor_faces(grid, nullptr, centres.data(), normals.data()); });
  report("faces, triangles, object space", best_seconds(runs, [&] {
           ΔΔΔ收集面丅丄(object, true, false, 0, centres.data(), normals.data());
         }),
         floor);
  const double world_floor = best_seconds(
      runs, [&] { floor_faces(grid, grid.object.obmat, centres.data(), normals.data()); });
  report("faces, triangles, world space", best_seconds(runs, [&] {
           ΔΔΔ收集面丅丄(object, true, true, 0, centres.data(), normals.data());
         }),
         world_floor);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = parse_runs(argc, argv);
  bench_copies(runs);
  bench_faces(runs);
  return 0;
}
