// The desktop shell service: what the shell exports ask of the desktop, one method per Windows
// call they make, with every parameter of that call in a plain request record (no windows.h
// here). The exports decide the parameters; the Windows implementation hands them to the system
// unchanged, the Linux one does the freedesktop equivalent, and the recording one in the tests
// keeps them, so a test sees exactly what Windows would be handed without opening anything.
//
// Texts are narrow texts of the process (the ANSI code page on Windows, UTF-8 on Linux). Where
// the Linux desktop needs a tool that is not on PATH (zenity, gio, xdg-open), a reply names the
// missing tool and the export reports it; on Windows a reply never names one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/services.h"

namespace quill::platform {

// A window procedure (WNDPROC on 64-bit Windows, where there is one calling convention).
using WindowProcedure = std::intptr_t (*)(void* window, std::uint32_t message,
                                          std::uintptr_t wparam, std::intptr_t lparam);

// Buffer size of every path the pickers and the file operation handle, terminator included.
inline constexpr int shell_path_size = 260;

// A window class for RegisterClassA (or RegisterClassExA when `extended`).
struct WindowClass {
  enum class Brush { stock_object, value };  // GetStockObject(brush) / (HBRUSH)brush
  bool extended = false;  // WNDCLASSEXA: icons loaded from `instance`, the menu as a resource id
  std::uint32_t style = 0;
  WindowProcedure procedure = nullptr;
  void* instance = nullptr;
  std::uint16_t cursor_id = 0;  // a system cursor, LoadCursorA(NULL, id)
  Brush brush_kind = Brush::stock_object;
  int brush = 0;
  const char* class_name = nullptr;
  std::uint16_t icon_id = 0;        // extended only: LoadIconA(instance, id)
  std::uint16_t small_icon_id = 0;  // extended only: LoadIconA(instance, id)
  std::uint16_t menu_id = 0;        // extended only: the menu name as an integer resource
};

// CreateWindowExA with no parent, no menu and no creation data.
struct WindowRequest {
  std::uint32_t extended_style = 0;
  const char* class_name = nullptr;
  const char* title = nullptr;
  std::uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  void* instance = nullptr;
};

// GetOpenFileNameA with no owner: `filter` is the pairs of description and patterns, each
// NUL-terminated, the list ended by a second NUL (`filter_bytes` counts both), or null.
struct OpenFileRequest {
  const char* filter = nullptr;
  std::size_t filter_bytes = 0;
  std::uint32_t filter_index = 0;
  int file_capacity = shell_path_size;  // nMaxFile: the file buffer's size
  const char* initial_folder = nullptr;
  std::uint32_t flags = 0;
};

// SHBrowseForFolderA, whose callback selects `initial_selection` when the dialog reports that it
// is initialised.
struct BrowseRequest {
  void* owner = nullptr;
  const char* title = nullptr;
  std::uint32_t flags = 0;
  const char* initial_selection = nullptr;
};

// SHFileOperationA with no owner and no destination: `source` is the list of paths, each
// NUL-terminated, ended by a second NUL (`source_bytes` counts both).
struct FileOperation {
  std::uint32_t function = 0;  // FO_DELETE 3
  const char* source = nullptr;
  std::size_t source_bytes = 0;
  std::uint16_t flags = 0;
};

// ShellExecuteA with no owner, no parameters and no directory.
struct ShellExecuteRequest {
  const char* verb = nullptr;
  const char* file = nullptr;
  int show = 0;
};

// The reply of a call that may need a desktop tool. `missing_tool` is the tool's name when it
// is not on PATH (the call then did nothing), else null.
template <class Value>
struct Reply {
  Value value{};
  const char* missing_tool = nullptr;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Whether this desktop has windows at all (false on Linux: the window calls then do nothing
  // and return null or 0).
  virtual bool has_windows() = 0;

  // GetModuleHandleA(NULL).
  virtual void* module_handle() = 0;
  // RegisterClassA / RegisterClassExA: the class atom, 0 on failure.
  virtual std::uint16_t register_class(const WindowClass& window_class) = 0;
  // GetClassInfoA: the procedure of the class `class_name` of `instance`, when one is registered.
  virtual std::optional<WindowProcedure> registered_procedure(void* instance,
                                                              const char* class_name) = 0;
  // UnregisterClassA; fails while a window of the class exists.
  virtual bool unregister_class(const char* class_name, void* instance) = 0;
  // CreateWindowExA, ShowWindow, UpdateWindow.
  virtual void* create_window(const WindowRequest& request) = 0;
  virtual int show_window(void* window, int show) = 0;
  virtual int update_window(void* window) = 0;
  // GetForegroundWindow.
  virtual void* foreground_window() = 0;

  // GetOpenFileNameA into `file` (request.file_capacity bytes, zeroed by the caller). The value
  // is the call's BOOL: false for a cancel and for a failure, which may leave bytes in `file`.
  virtual Reply<bool> open_file(const OpenFileRequest& request, char* file) = 0;

  // CoInitializeEx(NULL, COINIT_APARTMENTTHREADED): true when the caller must balance it with
  // leave_apartment.
  virtual bool enter_apartment() = 0;
  virtual void leave_apartment() = 0;
  // SHBrowseForFolderA: the chosen folder's item list (owned by the caller, released with
  // free_item_list), or null when none was chosen.
  virtual Reply<void*> browse_for_folder(const BrowseRequest& request) = 0;
  // SHGetPathFromIDListA into `path` (shell_path_size bytes).
  virtual bool item_list_path(void* item_list, char* path) = 0;
  // CoTaskMemFree of an item list.
  virtual void free_item_list(void* item_list) = 0;

  // SHFileOperationA: 0 on success.
  virtual Reply<int> file_operation(const FileOperation& operation) = 0;
  // ShellExecuteA: the HINSTANCE value, above 32 on success.
  virtual Reply<std::intptr_t> execute(const ShellExecuteRequest& request) = 0;
};

template <>
Shell& native<Shell>();

inline Shell& shell() { return current<Shell>(); }

}  // namespace quill::platform
