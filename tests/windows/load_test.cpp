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

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/layout.h"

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

template <class Function>
Function resolve(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Float results and a float argument in the fifth place (a stack slot on Windows x64), called as
// ctypes calls them with restype c_float and argtypes ending in c_float.
void check_float_calls(HMODULE library) {
  using NormaliseQuaternion = float (*)(float*);
  using AxisRoll = float (*)(const float*, float*, float*);
  using RegionSearch = bool (*)(void*, bool);
  using RayOrigin = void (*)(void*, const std::int32_t*, float*, float*, float);
  const auto normalise = resolve<NormaliseQuaternion>(library, u8"工_q");
  const auto axis_roll = resolve<AxisRoll>(library, u8"f33_axis丶roll");
  const auto region_search = resolve<RegionSearch>(library, u8"b凷rv3d");
  const auto ray_origin = resolve<RayOrigin>(library, u8"Δ鼠镜位");
  if (normalise == nullptr || axis_roll == nullptr || region_search == nullptr ||
      ray_origin == nullptr) {
    return;  // reported above
  }
  float q[4] = {2, 0, 0, 0};
  if (normalise(q) != 2.0F || q[0] != 1.0F) fail("工_q did not return its float result");
  const float quarter[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
  float roll = 0.0F;
  if (std::fabs(axis_roll(quarter, nullptr, &roll) - 1.5707964F) > 1e-5F) {
    fail("f33_axis丶roll did not return its float result");
  }

  // An orthographic top view 10 above the origin (box 8 x 6 x 100) in an 800 x 600 region: the
  // origin under region pixel (600, 200) moved 1 towards the viewer is (2, -1, 11).
  static quill::host::bContext context{};
  static quill::host::bScreen screen{};
  static quill::host::ScrArea area{};
  static quill::host::ARegion region{};
  static quill::host::RegionView3D view{};
  context.wm_screen = &screen;
  screen.areabase.first = screen.areabase.last = &area;
  area.spacetype = quill::host::SPACE_VIEW3D;
  area.regionbase.first = area.regionbase.last = &region;
  region.winx = 800;
  region.winy = 600;
  region.regiondata = &view;
  for (int k = 0; k < 4; ++k) view.viewmat[k][k] = 1.0F;
  view.viewmat[3][2] = -10.0F;
  const float diagonal[4] = {0.25F, 1.0F / 3.0F, -0.02F, 1.0F};
  for (int k = 0; k < 4; ++k) view.persmat[k][k] = diagonal[k];
  view.persmat[3][2] = 0.2F;
  if (!region_search(&context, true)) fail("b凷rv3d found no region in the built screen");
  const std::int32_t mouse[2] = {600, 200};
  float origin[3] = {};
  ray_origin(&context, mouse, origin, nullptr, 1.0F);
  if (std::fabs(origin[0] - 2.0F) > 1e-4F || std::fabs(origin[1] + 1.0F) > 1e-4F ||
      std::fabs(origin[2] - 11.0F) > 1e-4F) {
    fail("Δ鼠镜位 did not take its float clamp");
  }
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
    check_float_calls(library);

    if (!FreeLibrary(library)) fail("FreeLibrary");
  }

  DeleteFileW(copy.c_str());
  RemoveDirectoryW(folder.c_str());
  return failures == 0 ? 0 : 1;
}
