// Loads quill64.dll the way the add-on's ctypes does and resolves every export by name.
//
// ctypes (Python 3.8 and later) loads a DLL by its full path with LoadLibraryExW and the flags
// LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR, so the DLL's own imports
// are found only in the system folders and beside the DLL, and it resolves getattr(dll, name)
// with GetProcAddress on the UTF-8 bytes of the name. The DLL is copied from beside this program
// into a new folder whose name is not ASCII (add-ons live under user folders with any name), so a
// DLL that needs a runtime DLL of the build machine, or an export table whose names are not UTF-8,
// fails here as it would in the host.
//
// Usage: quill_load_test [CODE_PAGE]: with a code page, the process's ANSI code page must be that
// one (the test is registered once per code page the add-on meets). Exit code 0 when all is well;
// every failure is printed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every export of tests/abi/exports.txt, as UTF-8.
const char* const export_names[] = {
#include "export_names.inc"
};

int failures = 0;

void fail(const char* what, const char* detail = "") {
  std::printf("FAILED: %s%s\n", what, detail);
  ++failures;
}

std::wstring folder_of(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring module_path(HMODULE module) {
  std::vector<wchar_t> buffer(32768);
  const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
  return std::wstring(buffer.data(), length);
}

bool same_path(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The name as the process's ANSI code page writes it ('?' for what it cannot hold).
std::string ansi_form(const char* utf8) {
  wchar_t wide[512];
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 512);
  if (units <= 0) return {};
  char narrow[1024];
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr,
                                        nullptr);
  return bytes > 0 ? std::string(narrow) : std::string();
}

bool is_ascii(const char* text) {
  for (; *text != '\0'; ++text) {
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("ANSI code page %u\n", GetACP());
  if (argc > 1 && GetACP() != std::strtoul(argv[1], nullptr, 10)) {
    fail("the process does not run in the code page asked for: ", argv[1]);
    return 1;
  }
  const std::wstring built = folder_of(module_path(nullptr)) + L"\\quill64.dll";
  wchar_t temp[MAX_PATH + 1];
  const DWORD temp_length = GetTempPathW(MAX_PATH + 1, temp);
  if (temp_length == 0) {
    fail("no temporary folder");
    return 1;
  }
  // Chinese, accented Latin and a blank: the folder name is neither ASCII nor in one code page.
  const std::wstring folder = std::wstring(temp, temp_length) + L"quill64 插件 Ünïcödé " +
                              std::to_wstring(GetCurrentProcessId());
  const std::wstring copy = folder + L"\\quill64.dll";
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    fail("cannot create the non-ASCII folder");
    return 1;
  }
  if (!CopyFileW(built.c_str(), copy.c_str(), FALSE)) {
    fail("cannot copy quill64.dll from beside this program");
    RemoveDirectoryW(folder.c_str());
    return 1;
  }

  HMODULE library = LoadLibraryExW(
      copy.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
  if (library == nullptr) {
    char code[32];
    std::snprintf(code, sizeof code, "%lu", GetLastError());
    fail("LoadLibraryExW of the copy in the non-ASCII folder, error ", code);
  } else {
    if (!same_path(module_path(library), copy)) fail("the loaded module is not the copy");

    int resolved = 0;
    for (const char* name : export_names) {
      if (GetProcAddress(library, name) != nullptr) {
        ++resolved;
      } else {
        fail("export not found by its UTF-8 name: ", name);
      }
      // A name that is not ASCII must not answer to its ANSI spelling: the table holds UTF-8.
      if (!is_ascii(name)) {
        const std::string ansi = ansi_form(name);
        if (!ansi.empty() && ansi != name && GetProcAddress(library, ansi.c_str()) != nullptr) {
          fail("export also found by its ANSI spelling: ", name);
        }
      }
    }
    std::printf("%d of %zu exports resolved by UTF-8 name\n", resolved,
                sizeof export_names / sizeof export_names[0]);

    // The library's code runs in this process: the weight copy with its table empty (as it always
    // is) returns 0 without touching the object.
    using CopyWeights = int (*)(void*);
    const auto copy_weights = reinterpret_cast<CopyWeights>(
        reinterpret_cast<void*>(GetProcAddress(library, "VM_oDg")));
    if (copy_weights != nullptr && copy_weights(nullptr) != 0) fail("VM_oDg did not return 0");

    if (!FreeLibrary(library)) fail("FreeLibrary");
  }

  DeleteFileW(copy.c_str());
  RemoveDirectoryW(folder.c_str());
  return failures == 0 ? 0 : 1;
}
