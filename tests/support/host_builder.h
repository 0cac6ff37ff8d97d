// Host-shaped memory for tests: a builder that lays out the host structures the library reads and
// writes (main database, scenes, view layers, bases, objects, meshes, shape keys, the context with
// its window, screen, areas and regions, ID properties), always through the records of
// host/layout.h, so a test never computes a field address itself.
//
// The builder owns everything it makes and frees it when it is destroyed; the pointers it hands out
// are valid for its lifetime. Records come zeroed. Element arrays (guarded_array, mesh arrays,
// shape-key data) end exactly against an inaccessible page, so a write or read one element past
// their end faults at once in every build, not only under the sanitizers.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "host/layout.h"

namespace quill::testing {

// One block of pages whose last page is inaccessible. `data` is placed so that `bytes` bytes end
// exactly at the guard page.
class GuardedBlock {
 public:
  explicit GuardedBlock(std::size_t bytes);
  ~GuardedBlock();
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;

  void* data() const { return data_; }

 private:
  void* base_ = nullptr;
  std::size_t mapped_ = 0;
  void* data_ = nullptr;
};

class HostBuilder {
 public:
  HostBuilder() = default;
  HostBuilder(const HostBuilder&) = delete;
  HostBuilder& operator=(const HostBuilder&) = delete;

  // `count` zeroed elements whose end touches a guard page. With count 0 the pointer is the guard
  // page itself: not null, and any access faults.
  template <class T>
  T* guarded_array(std::size_t count) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    blocks_.push_back(std::make_unique<GuardedBlock>(count * sizeof(T)));
    return static_cast<T*>(blocks_.back()->data());
  }

  // A zeroed host record owned by the builder (not guarded: records are fixed-size).
  template <class T>
  T* record() {
    auto owned = std::make_unique<T>();  // value-initialised: every byte of a record is zero
    T* raw = owned.get();
    records_.emplace_back(std::move(owned));
    return raw;
  }

  // A mesh "ME"+name with zeroed guarded mvert/medge/mpoly/mloop arrays (and mloopuv, one per
  // loop, when with_uv) and the four counts set.
  host::Mesh* mesh(const char* name, int totvert, int totedge, int totpoly, int totloop,
                   bool with_uv);

  // An object "OB"+name of the given type with `data` (a mesh, curve, ... or null).
  host::Object* object(const char* name, short type, void* data);

 private:
  std::vector<std::unique_ptr<GuardedBlock>> blocks_;
  std::vector<std::shared_ptr<void>> records_;
};

// Writes `code` + `name` into an ID name, cut to fit and always terminated.
void set_id_name(host::ID& id, const char* code, const char* name);

}  // namespace quill::testing
