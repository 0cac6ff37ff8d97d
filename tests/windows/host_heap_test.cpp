// quill64.dll in a process whose C runtime is ucrtbase.dll, as the host's is: the properties the
// library makes are blocks of ucrtbase's heap in the host allocator's format, and a property the
// "host" made there (a block of that format allocated with ucrtbase's malloc) is really freed by
// the library. (A free on the wrong heap is silently ignored under Wine, so the blocks are checked
// with HeapValidate on ucrtbase's heap rather than by the absence of a crash.)
//
// Usage: quill_host_heap_test. Exit code 0 when all is well; every failure is printed.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int failures = 0;

void check(bool condition, const char* what) {
  if (condition) return;
  std::printf("FAILED: %s\n", what);
  ++failures;
}

template <class Function>
Function resolve(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Host records at the offsets the library reads (64-bit host build).
constexpr std::size_t id_properties = 120;
constexpr std::size_t property_next = 0, property_prev = 8, property_type = 16, property_name = 20;
constexpr std::size_t property_group_first = 96, property_group_last = 104, property_len = 120;

template <class T>
T& at(void* record, std::size_t offset) {
  return *reinterpret_cast<T*>(static_cast<char*>(record) + offset);
}

}  // namespace

int main() {
  HMODULE ucrt = LoadLibraryW(L"ucrtbase.dll");
  check(ucrt != nullptr, "ucrtbase.dll loads");
  if (ucrt == nullptr) return 1;
  auto heap_handle = resolve<std::intptr_t (*)()>(ucrt, "_get_heap_handle");
  auto host_malloc = resolve<void* (*)(std::size_t)>(ucrt, "malloc");
  check(heap_handle != nullptr && host_malloc != nullptr, "ucrtbase exports its heap");
  if (failures != 0) return 1;
  const HANDLE heap = reinterpret_cast<HANDLE>(heap_handle());
  void* own = std::malloc(64);  // the program's own runtime (msvcrt), another heap
  check(HeapValidate(heap, 0, own) == 0, "the check tells ucrtbase's heap from another");
  std::free(own);

  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dll(path, length);
  dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"quill64.dll";
  HMODULE library = LoadLibraryW(dll.c_str());
  check(library != nullptr, "quill64.dll loads");
  if (library == nullptr) return 1;
  // Export names are UTF-8 (a plain literal here is GBK).
  auto create = resolve<void (*)(void*, void*)>(library, u8"ΔΔ创建字典属性");
  auto remove = resolve<std::int32_t (*)(void*, void*, const char*)>(library, "DeleteAttri");
  check(create != nullptr && remove != nullptr, "the dictionary exports resolve");
  if (failures != 0) return 1;

  alignas(16) static unsigned char object[1432];
  alignas(16) static unsigned char context[120];
  std::fflush(stdout);
  create(nullptr, object);
  void* group = at<void*>(object, id_properties);
  check(group != nullptr, "the group is made");
  if (group == nullptr) return 1;
  check(HeapValidate(heap, 0, static_cast<char*>(group) - 8) != 0,
        "the group's record is a block of ucrtbase's heap, its header 8 bytes before it");
  void* member = at<void*>(group, property_group_first);
  check(member != nullptr && HeapValidate(heap, 0, static_cast<char*>(member) - 8) != 0,
        "the attribute's record is a block of ucrtbase's heap");

  // A member the host made: a record of 128 bytes behind its 8-byte length word.
  auto* raw = static_cast<unsigned char*>(host_malloc(8 + 128));
  std::memset(raw, 0, 8 + 128);
  const std::uint64_t len = 128;
  std::memcpy(raw, &len, sizeof len);
  void* host_member = raw + 8;
  at<std::int8_t>(host_member, property_type) = 1;
  std::strcpy(&at<char>(host_member, property_name), "host");
  at<void*>(member, property_next) = host_member;
  at<void*>(host_member, property_prev) = member;
  at<void*>(group, property_group_last) = host_member;
  at<std::int32_t>(group, property_len) = 2;
  check(HeapValidate(heap, 0, raw) != 0, "the host's block is valid before the delete");
  check(remove(context, object, "host") == 1, "the host's member is deleted");
  check(HeapValidate(heap, 0, raw) == 0, "the host's block is freed on ucrtbase's heap");
  check(at<std::int32_t>(group, property_len) == 1, "the group has one member left");
  check(remove(context, object, u8"ip属性") == 1, "the library's member is deleted");
  std::fflush(stdout);
  if (failures == 0) std::printf("\nproperty blocks live on ucrtbase's heap, both ways\n");
  return failures == 0 ? 0 : 1;
}
