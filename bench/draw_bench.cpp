// The overlay drawing benchmark: through the product library as the add-on loads it, copies in
// 10^5 and 10^6 points, segments, triangles and quads (二画点, 二画线, 二画厶, 二画囗), then runs
// the projection 下上画bl over each set alone in a perspective view, and prints, per case, the best
// and median times, items per second, and the ratio to the time of streaming the same input and
// output through memory once (read every entry the projection reads, write every output float).
// It decides nothing: the numbers are for people tuning the projections.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/layout.h"
#include "quill64.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace host = quill::host;

struct Timing {
  double best;
  double median;
};

// Best and median seconds of `runs` calls after two warm-up calls.
Timing time_of(const std::function<void()>& work, int runs) {
  work();
  work();
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds.front(), seconds[seconds.size() / 2]};
}

// A 3D viewport of 1920 x 1080 pixels with a perspective view, cached by a region search.
struct View {
  host::bContext context{};
  host::bScreen screen{};
  host::ScrArea area{};
  host::ARegion region{};
  host::RegionView3D view{};

  View() {
    context.wm_screen = &screen;
    screen.areabase = {&area, &area};
    area.spacetype = host::SPACE_VIEW3D;
    area.regionbase = {&region, &region};
    region.regiontype = host::RGN_TYPE_WINDOW;
    region.winx = 1920;
    region.winy = 1080;
    region.regiondata = &view;
    const float persmat[4][4] = {{1.2F, 0.1F, 0, 0.05F},
                                 {0, 1.9F, 0.2F, 0.02F},
                                 {0.1F, 0.2F, -1.0F, -1.0F},
                                 {0.3F, -0.2F, -0.2F, 0.5F}};
    std::memcpy(view.persmat, persmat, sizeof persmat);
    b凷rv3d(reinterpret_cast<bContext*>(&context), true);
  }
};

// Positions in front of the eye, none at x = y = 0: a deterministic scatter.
QuillFloat4 position(std::size_t i) {
  const auto a = static_cast<float>((i * 2654435761u) % 1000) / 500.0F - 1.0F;
  const auto b = static_cast<float>((i * 40503u) % 997) / 498.5F - 1.0F;
  return QuillFloat4{{a + 0.001F, b + 0.002F, -2.0F - a * b, 0.0F}};
}

QuillVector vector_of(std::vector<QuillFloat4>& entries) {
  return {entries.data(), entries.data() + entries.size(), entries.data() + entries.size()};
}

// A caller's nested sequence: `count` items of `shape` entries, the last entry a colour where the
// kind has one.
struct CallerItems {
  std::vector<std::vector<QuillFloat4>> items;
  std::vector<QuillVector> records;

  CallerItems(std::size_t count, std::size_t shape, bool coloured) : items(count) {
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t k = 0; k < shape; ++k) items[i].push_back(position(i * shape + k));
      if (coloured) items[i][shape - 1] = QuillFloat4{{0.5F, 0.5F, 0.5F, 1.0F}};
      records.push_back(vector_of(items[i]));
    }
  }
  QuillVector record() {
    return {records.data(), records.data() + records.size(), records.data() + records.size()};
  }
};

// The time to stream `in_bytes` and `out_bytes` through memory once: every input word read (an
// integer reduction the compiler may vectorise), then every output byte written.
double stream_seconds(std::size_t in_bytes, std::size_t out_bytes, int runs) {
  std::vector<std::uint64_t> in(in_bytes / sizeof(std::uint64_t), 0x0102030405060708u);
  std::vector<unsigned char> out(out_bytes);
  return time_of(
             [&] {
               std::uint64_t folded = 0;
               for (const std::uint64_t word : in) folded ^= word;
               std::memset(out.data(), static_cast<int>(folded & 0x7F), out.size());
               asm volatile("" : : "r"(out.data()) : "memory");
             },
             runs)
      .best;
}

void report(const char* what, std::size_t count, const Timing& copy, const Timing& project,
            double stream) {
  std::printf(
      "%-10s %8zu | copy-in %8.3f ms %7.1f M/s | projection best %7.3f ms median %7.3f ms"
      " %7.1f M/s | stream %7.3f ms, ratio %.2f\n",
      what, count, copy.best * 1e3, double(count) / copy.best / 1e6, project.best * 1e3,
      project.median * 1e3, double(count) / project.best / 1e6, stream * 1e3,
      project.best / stream);
}

void bench_points(std::size_t count, int runs) {
  std::vector<QuillFloat4> points(count);
  for (std::size_t i = 0; i < count; ++i) points[i] = position(i);
  QuillPointSet record{};
  record.iPointsUsed = static_cast<int32_t>(count);
  record.VPoints = vector_of(points);
  const Timing copy = time_of([&] { 二画点(&record); }, runs);
  std::vector<float> out(2 * count);
  int32_t used = 0;
  float colour[4];
  const Timing project = time_of(
      [&] {
        下上画bl(&used, out.data(), colour, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      },
      runs);
  report("points", count, copy, project, stream_seconds(16 * count, 8 * count, runs));
}

void bench_segments(std::size_t count, int runs) {
  CallerItems items(count, 2, false);
  QuillLineSet record{};
  record.iSegmentsUsed = static_cast<int32_t>(count);
  record.VVSegments = items.record();
  const Timing copy = time_of([&] { 二画线(&record); }, runs);
  std::vector<float> out(4 * count);
  int32_t used = 0;
  float colour[4];
  const Timing project = time_of(
      [&] {
        下上画bl(nullptr, nullptr, nullptr, &used, out.data(), colour, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      },
      runs);
  report("segments", count, copy, project, stream_seconds((32 + 8) * count, 16 * count, runs));
}

// Triangles (画厶G, 64-byte records) or quads (画囗G, 80 bytes).
void bench_polygons(std::size_t count, bool quads, int runs) {
  const std::size_t shape = quads ? 5 : 4;
  CallerItems items(count, shape, true);
  QuillPolygonSet record{};
  record.iItemsUsed = static_cast<int32_t>(count);
  record.VVItems = items.record();
  const Timing copy = time_of([&] { quads ? 二画囗(&record) : 二画厶(&record); }, runs);
  std::vector<float> out(4 * shape * count);
  int32_t used = 0;
  const Timing project = time_of(
      [&] {
        if (quads) {
          下上画bl(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, &used, out.data(), nullptr, nullptr);
        } else {
          下上画bl(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   &used, out.data(), nullptr, nullptr, nullptr, nullptr);
        }
      },
      runs);
  const std::size_t bytes = 16 * shape * count;
  report(quads ? "quads" : "triangles", count, copy, project,
         stream_seconds(bytes + 8 * count, bytes, runs));
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  const View view;
  for (const std::size_t count : {std::size_t{100000}, std::size_t{1000000}}) {
    bench_points(count, runs);
    bench_segments(count, runs);
    bench_polygons(count, false, runs);
    bench_polygons(count, true, runs);
  }
  return 0;
}
