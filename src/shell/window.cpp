// The window exports: the library's window class "MyWind" and a window of it, and the
// registration of classes for the add-on. Resource ids are 16-bit integer resources whatever the
// 32-bit argument holds, so no id can turn into a string address.
#include <cstdint>

#include "platform/shell.h"
#include "shell/messages.h"
#include "shell/shell.h"

namespace quill::shell {
namespace {

using platform::WindowClass;

constexpr char library_class[] = "MyWind";
constexpr std::uint32_t redraw_on_resize = 3;          // CS_VREDRAW | CS_HREDRAW
constexpr std::uint16_t cross_cursor = 0x7F03;         // IDC_CROSS
constexpr std::uint16_t arrow_cursor = 0x7F00;         // IDC_ARROW
constexpr int gray_brush = 2, black_brush = 4;         // GRAY_BRUSH, BLACK_BRUSH
constexpr int window_colour_brush = 5 + 1;             // COLOR_WINDOW + 1
constexpr std::uint32_t overlapped_window = 0x00CF0000;  // WS_OVERLAPPEDWINDOW
constexpr int show_normal = 1;                         // SW_SHOWNORMAL

void* instance_or_module(void* instance) {
  return instance != nullptr ? instance : platform::shell().module_handle();
}

WindowClass plain_class(WindowProcedure procedure, void* instance, const char* name, int brush) {
  WindowClass c;
  c.style = redraw_on_resize;
  c.procedure = procedure;
  c.instance = instance;
  c.cursor_id = cross_cursor;
  c.brush_kind = WindowClass::Brush::stock_object;
  c.brush = brush;
  c.class_name = name;
  return c;
}

// Registers `c`. A class of that name left registered with another procedure (by an earlier
// load of the add-on, whose procedure may be gone) is replaced, when no window of it exists.
void register_current(const WindowClass& c) {
  platform::Shell& shell = platform::shell();
  if (shell.register_class(c) != 0) return;
  const auto existing = shell.registered_procedure(c.instance, c.class_name);
  if (!existing || *existing == c.procedure) return;
  if (shell.unregister_class(c.class_name, c.instance)) shell.register_class(c);
}

// A window of the library's class at (200, 200), or 110 left of and 120 above `position`.
platform::WindowRequest library_window(const char* title, const std::int32_t* position, int width,
                                       int height, void* instance) {
  platform::WindowRequest request;
  request.class_name = library_class;
  request.title = title;
  request.style = overlapped_window;
  // Coordinates wrap as the system's 32-bit arithmetic would: no overflow for any position.
  request.x = position != nullptr ? static_cast<int>(std::int64_t{position[0]} - 110) : 200;
  request.y = position != nullptr ? static_cast<int>(std::int64_t{position[1]} - 120) : 200;
  request.width = width;
  request.height = height;
  request.instance = instance;
  return request;
}

}  // namespace

int create_window(WindowProcedure procedure, void** instance, void** window, const char* title,
                  const std::int32_t* position, int width, int height) {
  platform::Shell& shell = platform::shell();
  if (window != nullptr) *window = nullptr;
  if (!shell.has_windows()) {
    report_no_windows(u8"创建窗口");
    return 0;
  }
  void* const own_instance = instance_or_module(instance != nullptr ? *instance : nullptr);
  if (instance != nullptr) *instance = own_instance;
  register_current(plain_class(procedure, own_instance, library_class, gray_brush));
  void* const created =
      shell.create_window(library_window(title, position, width, height, own_instance));
  if (window != nullptr) *window = created;
  shell.show_window(created, show_normal);
  return shell.update_window(created);
}

std::uint16_t register_window_class(WindowProcedure procedure, void* instance,
                                    const char* class_name) {
  platform::Shell& shell = platform::shell();
  if (!shell.has_windows()) {
    report_no_windows(u8"注册窗口");
    return 0;
  }
  const char* name = class_name != nullptr ? class_name : library_class;
  return shell.register_class(
      plain_class(procedure, instance_or_module(instance), name, black_brush));
}

std::uint16_t register_window_class_ex(WindowProcedure procedure, void* instance,
                                       const char* class_name, int icon_id, int menu_id,
                                       int small_icon_id) {
  platform::Shell& shell = platform::shell();
  if (!shell.has_windows()) {
    report_no_windows(u8"注册窗口ex");
    return 0;
  }
  WindowClass c;
  c.extended = true;
  c.style = redraw_on_resize;
  c.procedure = procedure;
  c.instance = instance_or_module(instance);
  c.cursor_id = arrow_cursor;
  c.brush_kind = WindowClass::Brush::value;
  c.brush = window_colour_brush;
  c.class_name = class_name;
  c.icon_id = static_cast<std::uint16_t>(icon_id);  // the low 16 bits, as MAKEINTRESOURCE keeps
  c.menu_id = static_cast<std::uint16_t>(menu_id);
  c.small_icon_id = static_cast<std::uint16_t>(small_icon_id);
  return shell.register_class(c);
}

}  // namespace quill::shell
