// The native host heap of both builds. Windows binds, once and for the life of the process, the
// malloc, calloc, free and _aligned_free that ucrtbase.dll exports (the host's runtime, already
// redirected by the host's allocator proxy when it runs one); these are looked up, not imported,
// so the DLL still imports system DLLs only. Without ucrtbase.dll in the process (a test program)
// it binds the DLL's own runtime. Linux uses the process's malloc family.
#include <cstdint>
#include <cstdlib>

#include "platform/host_heap.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <malloc.h>
#include <windows.h>
#endif

namespace quill::platform {
namespace {

struct RuntimeFunctions {
  void* (*malloc_function)(std::size_t);
  void* (*calloc_function)(std::size_t, std::size_t);
  void (*free_function)(void*);
  void (*aligned_free_function)(void*);
  bool host;
};

#ifdef _WIN32
template <class Function>
Function exported(HMODULE module, const char* name) {
  // Through void(*)(): the one function-pointer type every other converts to without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

RuntimeFunctions bind_runtime() {
  RuntimeFunctions own{std::malloc, std::calloc, std::free, _aligned_free, false};
  HMODULE ucrt = GetModuleHandleW(L"ucrtbase.dll");
  if (ucrt == nullptr) return own;
  RuntimeFunctions host{exported<decltype(own.malloc_function)>(ucrt, "malloc"),
                        exported<decltype(own.calloc_function)>(ucrt, "calloc"),
                        exported<decltype(own.free_function)>(ucrt, "free"),
                        exported<decltype(own.aligned_free_function)>(ucrt, "_aligned_free"), true};
  const bool complete = host.malloc_function != nullptr && host.calloc_function != nullptr &&
                        host.free_function != nullptr && host.aligned_free_function != nullptr;
  return complete ? host : own;
}
#else
RuntimeFunctions bind_runtime() { return {std::malloc, std::calloc, std::free, std::free, true}; }
#endif

// Reads outside any object the compiler knows of, on purpose: the host allocator's header sits
// before the block the host handed out, so the address sanitizer must not instrument the reads.
__attribute__((no_sanitize("address"))) bool copy_bytes_before(const void* address, void* out,
                                                                std::size_t size) {
  const auto end = reinterpret_cast<std::uintptr_t>(address);
  if (address == nullptr || out == nullptr || end < size) return false;
  const auto* from = reinterpret_cast<const volatile unsigned char*>(end - size);
  auto* to = static_cast<unsigned char*>(out);
  for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  return true;
}

class NativeHostHeap final : public HostHeap {
 public:
  bool host_runtime() override { return functions_.host; }
  void* allocate(std::size_t bytes, const char*) override { return functions_.malloc_function(bytes); }
  void* allocate_zeroed(std::size_t bytes, const char*) override {
    return functions_.calloc_function(1, bytes);
  }
  void release(void* address) override {
    if (address != nullptr) functions_.free_function(address);
  }
  void release_aligned(void* address) override {
    if (address != nullptr) functions_.aligned_free_function(address);
  }
  bool read_before(const void* address, void* out, std::size_t size) override {
    return copy_bytes_before(address, out, size);
  }

 private:
  RuntimeFunctions functions_ = bind_runtime();
};

}  // namespace

template <>
HostHeap& native<HostHeap>() {
  static NativeHostHeap heap;
  return heap;
}

}  // namespace quill::platform
