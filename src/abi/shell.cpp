// The export table of the shell helpers: windows and window classes, the pickers, the recycle
// bin, opening with the shell and the error box on demand. Each export is a thin shim over
// shell/shell.h.
#include <cstdint>

#include "abi/export.h"
#include "shell/shell.h"

using quill::guarded;
namespace shell = quill::shell;

namespace {

// A class atom as the whole 32-bit result register: a caller that reads the result as an int
// (ctypes' default result type) sees the atom and no bits the system left above it.
std::uint16_t zero_extended(std::uint16_t atom) {
  std::uint32_t whole = atom;
  asm volatile("" : "+r"(whole));  // materialised as a full register, bits 16-31 clear
  return static_cast<std::uint16_t>(whole);
}

}  // namespace

// ---- Shell --------------------------------------------------------------------------------------

extern "C" QUILL_API int32_t 创建窗口(QuillWindowProcedure procedure, void** instance,
                                      void** window, const char* title, const int32_t* position,
                                      int32_t width, int32_t height) {
  return guarded(u8"创建窗口", 0, [&] {
    return shell::create_window(procedure, instance, window, title, position, width, height);
  });
}

extern "C" QUILL_API uint16_t 注册窗口(QuillWindowProcedure procedure, void* instance,
                                      const char* class_name) {
  return zero_extended(guarded(u8"注册窗口", std::uint16_t{0}, [&] {
    return shell::register_window_class(procedure, instance, class_name);
  }));
}

extern "C" QUILL_API uint16_t 注册窗口ex(QuillWindowProcedure procedure, void* instance,
                                        const char* class_name, int32_t icon_id, int32_t menu_id,
                                        int32_t small_icon_id) {
  return zero_extended(guarded(u8"注册窗口ex", std::uint16_t{0}, [&] {
    return shell::register_window_class_ex(procedure, instance, class_name, icon_id, menu_id,
                                           small_icon_id);
  }));
}

extern "C" QUILL_API char* 选件(const char* key, char* output) {
  return guarded(u8"选件", static_cast<char*>(nullptr),
                 [&] { return shell::choose_file(key, output); });
}

extern "C" QUILL_API int32_t 选夹(char* output) {
  return guarded(u8"选夹", 0, [&] { return shell::choose_folder(output); });
}

extern "C" QUILL_API int32_t 删到回收(const char* path, int32_t permanent) {
  return guarded(u8"删到回收", 87, [&] { return shell::delete_to_recycle_bin(path, permanent); });
}

extern "C" QUILL_API intptr_t 开1夹(const char* path) {
  return guarded(u8"开1夹", std::intptr_t{2}, [&] { return shell::open_folder(path); });
}

extern "C" QUILL_API void 开1网页(const char* path) {
  guarded(u8"开1网页", [&] { shell::open_web_page(path); });
}

extern "C" QUILL_API void REPORT(const char* text, bool show) {
  guarded(u8"REPORT", [&] { shell::report(text, show); });
}
