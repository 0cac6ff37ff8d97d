// The hierarchy benchmark: generates host-shaped files of 1 000, 10 000 and 100 000 objects in
// three shapes (one chain, wide fans, a tree linked into two scenes) and times, through the
// product library's exports as the add-on calls them, a full build of the cache, a check of the
// whole tree, the selection and the showing of a branch holding a tenth of the objects, the list
// of that branch, the selected objects, and 1 000 re-parents one by one. It prints the best of a
// few runs per step; it decides nothing. The library's console lines go to /dev/null while timed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/layout.h"
#include "quill64.h"
#include "support/host_lists.h"

namespace {

namespace host = quill::host;
using Clock = std::chrono::steady_clock;

using quill::testing::append;

// One generated file: its records live in flat arrays owned here.
struct File {
  std::unique_ptr<host::Main> main = std::make_unique<host::Main>();
  std::vector<std::unique_ptr<host::Scene>> scenes;
  std::vector<std::unique_ptr<host::ViewLayer>> layers;
  std::unique_ptr<host::Object[]> objects;
  std::unique_ptr<host::Base[]> bases;
  std::unique_ptr<host::wmWindowManager> manager = std::make_unique<host::wmWindowManager>();
  std::unique_ptr<host::wmWindow> window = std::make_unique<host::wmWindow>();
  std::unique_ptr<host::bContext> context = std::make_unique<host::bContext>();
  int count = 0;
  host::Object* branch = nullptr;  // the root of a branch of about a tenth of the objects

  File(int objects_count, int scene_count) : count(objects_count) {
    objects = std::make_unique<host::Object[]>(static_cast<std::size_t>(count));
    bases = std::make_unique<host::Base[]>(static_cast<std::size_t>(count) *
                                           static_cast<std::size_t>(scene_count));
    for (int s = 0; s < scene_count; ++s) {
      scenes.push_back(std::make_unique<host::Scene>());
      layers.push_back(std::make_unique<host::ViewLayer>());
      std::strcpy(layers.back()->name, "View Layer");
      append(scenes.back()->view_layers, layers.back().get());
      append(main->scenes, &scenes.back()->id);
    }
    for (int i = 0; i < count; ++i) {
      host::Object& o = objects[static_cast<std::size_t>(i)];
      std::snprintf(o.id.name, sizeof o.id.name, "OB%d", i);
      o.id.us = 1;
      o.type = host::OB_MESH;
      append(main->objects, &o.id);
      for (int s = 0; s < scene_count; ++s) {
        host::Base& b = bases[static_cast<std::size_t>(s) * static_cast<std::size_t>(count) +
                              static_cast<std::size_t>(i)];
        b.object = &o;
        append(layers[static_cast<std::size_t>(s)]->object_bases, &b);
      }
    }
    std::strcpy(window->view_layer_name, "View Layer");
    append(main->wm, &manager->id);
    append(manager->windows, window.get());
    context->data_main = main.get();
    context->data_scene = scenes.front().get();
    context->wm_window = window.get();
  }
  host::Object* at(int i) { return &objects[static_cast<std::size_t>(i)]; }
  bContext* c() { return reinterpret_cast<bContext*>(context.get()); }
  Scene* scene() { return reinterpret_cast<Scene*>(scenes.front().get()); }
};

// Shapes. Chain: each object the parent of the next. Fans: a root, ten hubs, the rest leaves
// spread over the hubs. Tree: fan-out 10 from one root (in two scenes).
std::unique_ptr<File> chain(int n) {
  auto file = std::make_unique<File>(n, 1);
  for (int i = 1; i < n; ++i) file->at(i)->parent = file->at(i - 1);
  file->branch = file->at(n - n / 10);
  return file;
}

std::unique_ptr<File> fans(int n) {
  auto file = std::make_unique<File>(n, 1);
  for (int i = 1; i <= 10; ++i) file->at(i)->parent = file->at(0);
  for (int i = 11; i < n; ++i) file->at(i)->parent = file->at(1 + (i - 11) % 10);
  file->branch = file->at(1);
  return file;
}

std::unique_ptr<File> two_scene_tree(int n) {
  auto file = std::make_unique<File>(n, 2);
  for (int i = 1; i < n; ++i) file->at(i)->parent = file->at((i - 1) / 10);
  file->branch = file->at(1);
  return file;
}

class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    close(null_fd);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

// Best of `runs` of `step`, each after `prepare` (not timed), in milliseconds.
double best_ms(int runs, const std::function<void()>& prepare, const std::function<void()>& step) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    prepare();
    const auto start = Clock::now();
    step();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

Object* opaque(host::Object* o) { return reinterpret_cast<Object*>(o); }

void clear_selection(File& f) {
  for (int i = 0; i < f.count; ++i) f.bases[static_cast<std::size_t>(i)].flag = 0;
}

// 1 000 re-parents one by one: objects from the far end of the file move under the first object,
// reported before and after as the add-on does.
void reparent(File& f) {
  for (int k = 0; k < 1000 && k < f.count - 1; ++k) {
    host::Object* o = f.at(f.count - 1 - k);
    一1子(opaque(o), f.scene());
    o->parent = f.at(0);
    链1子(opaque(o), f.c(), f.scene());
  }
}

void restore_parents(File& f, const std::vector<host::Object*>& parents) {
  for (int i = 0; i < f.count; ++i) f.at(i)->parent = parents[static_cast<std::size_t>(i)];
}

void measure(const char* shape, File& f, int runs) {
  std::vector<host::Object*> parents;
  for (int i = 0; i < f.count; ++i) parents.push_back(f.at(i)->parent);
  auto fresh = [&] { 重凷子(f.c()); };
  auto none = [] {};
  double build = 0, link = 0, check = 0, select = 0, show = 0, list = 0, selected = 0, edits = 0;
  std::size_t listed = 0, selected_count = 0;
  {
    QuietStdout quiet;
    build = best_ms(
        runs, [] { ΔΔ灬父子层级SLIB(); }, [&] { 重凷子(f.c()); });
    link = best_ms(runs, none, [&] { 凷子(f.c()); });
    check = best_ms(runs, none, [&] { i凷空子(f.c(), opaque(f.at(0))); });
    select = best_ms(
        runs, [&] { clear_selection(f); },
        [&] { Θ(opaque(f.branch), f.c(), true, 1, false, false, false); });
    show = best_ms(runs, none, [&] { Θ(opaque(f.branch), f.c(), true, 1, true, false, false); });
    list = best_ms(runs, none, [&] {
      QuillVector v = VoPushChild(opaque(f.branch), true);
      listed =
          static_cast<std::size_t>(static_cast<Object**>(v.last) - static_cast<Object**>(v.first));
      std::free(v.first);
    });
    selected = best_ms(runs, none, [&] {
      QuillVector v = selected_objects(f.c());
      selected_count =
          static_cast<std::size_t>(static_cast<Object**>(v.last) - static_cast<Object**>(v.first));
      std::free(v.first);
    });
    edits = best_ms(
        runs,
        [&] {
          restore_parents(f, parents);
          fresh();
        },
        [&] { reparent(f); });
    restore_parents(f, parents);
    ΔΔ灬父子层级SLIB();
  }
  std::printf(
      "| %-16s | %7d | %8.2f | %8.2f | %8.2f | %8.2f | %8.2f | %8.2f | %8.2f | %9.2f | %7zu |\n",
      shape, f.count, build, link, check, select, show, list, selected, edits, listed);
  static_cast<void>(selected_count);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  std::printf(
      "Times in ms, best of %d. build: 重凷子 (reset, refill, full build); link: 凷子 on a "
      "built cache; check: i凷空子 on the root (whole tree); select / show: Θ on a branch of "
      "a tenth, all levels; list: VoPushChild of that branch; selected: selected_objects; "
      "1000 edits: 一1子 + 链1子 each.\n\n",
      runs);
  std::printf("| %-16s | %7s | %8s | %8s | %8s | %8s | %8s | %8s | %8s | %9s | %7s |\n", "shape",
              "objects", "build", "link", "check", "select", "show", "list", "selected",
              "1000 edits", "listed");
  std::printf("|%s|\n", std::string(125, '-').c_str());
  for (int n : {1000, 10000, 100000}) {
    measure("chain", *chain(n), runs);
    measure("fans", *fans(n), runs);
    measure("tree, two scenes", *two_scene_tree(n), runs);
  }
  return 0;
}
