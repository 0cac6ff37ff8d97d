// The test bench's host memory: guarded page blocks (mmap/mprotect on Linux, VirtualAlloc/
// VirtualProtect on Windows) and the builders of host records on top of them.
#include "support/host_builder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quill::testing {
namespace {

std::size_t page_size() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

GuardedBlock::GuardedBlock(std::size_t bytes) {
  const std::size_t page = page_size();
  const std::size_t usable = (bytes + page - 1) / page * page;
  mapped_ = usable + page;
#ifdef _WIN32
  base_ = VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (base_ == nullptr) throw std::bad_alloc();
  DWORD old_protect = 0;
  if (!VirtualProtect(static_cast<char*>(base_) + usable, page, PAGE_NOACCESS, &old_protect)) {
    VirtualFree(base_, 0, MEM_RELEASE);
    throw std::runtime_error("guard page: VirtualProtect failed");
  }
#else
  void* mapped = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  base_ = mapped;
  if (mprotect(static_cast<char*>(base_) + usable, page, PROT_NONE) != 0) {
    munmap(base_, mapped_);
    throw std::runtime_error("guard page: mprotect failed");
  }
#endif
  // Fresh pages are zero; the data ends where the guard page begins.
  data_ = static_cast<char*>(base_) + (usable - bytes);
}

GuardedBlock::~GuardedBlock() {
#ifdef _WIN32
  VirtualFree(base_, 0, MEM_RELEASE);
#else
  munmap(base_, mapped_);
#endif
}

void set_id_name(host::ID& id, const char* code, const char* name) {
  std::memset(id.name, 0, sizeof id.name);
  const std::size_t code_len = std::strlen(code);
  std::memcpy(id.name, code, code_len);
  std::strncpy(id.name + code_len, name, sizeof id.name - code_len - 1);
}

host::Mesh* HostBuilder::mesh(const char* name, int totvert, int totedge, int totpoly,
                              int totloop, bool with_uv) {
  host::Mesh* m = record<host::Mesh>();
  set_id_name(m->id, "ME", name);
  m->mvert = guarded_array<host::MVert>(static_cast<std::size_t>(totvert));
  m->medge = guarded_array<host::MEdge>(static_cast<std::size_t>(totedge));
  m->mpoly = guarded_array<host::MPoly>(static_cast<std::size_t>(totpoly));
  m->mloop = guarded_array<host::MLoop>(static_cast<std::size_t>(totloop));
  if (with_uv) m->mloopuv = guarded_array<host::MLoopUV>(static_cast<std::size_t>(totloop));
  m->totvert = totvert;
  m->totedge = totedge;
  m->totpoly = totpoly;
  m->totloop = totloop;
  return m;
}

host::Object* HostBuilder::object(const char* name, short type, void* data) {
  host::Object* ob = record<host::Object>();
  set_id_name(ob->id, "OB", name);
  ob->type = type;
  ob->data = data;
  return ob;
}

}  // namespace quill::testing
