// The Windows shell: each request handed to its system call unchanged, the structures filled
// field by field. (Built by the Windows toolchain only.)
#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "platform/shell.h"

namespace quill::platform {
namespace {

// Turns the plain request records into Win32 structures on the stack and returns each call's
// result through the Shell interface. Every structure starts zeroed, so a field that no record
// carries reaches the system as null or 0. A folder pick depends on call order: enter_apartment,
// browse_for_folder, item_list_path, free_item_list, then leave_apartment if the apartment was
// entered. The asserted sizes are the 64-bit layouts, so a target or packing that changes them
// stops the build.
static_assert(sizeof(WNDCLASSEXA) == 80 && sizeof(OPENFILENAMEA) == 152 &&
              sizeof(SHFILEOPSTRUCTA) == 56 && sizeof(BROWSEINFOA) == 64);

HINSTANCE instance_of(void* instance) { return static_cast<HINSTANCE>(instance); }
HWND window_of(void* window) { return static_cast<HWND>(window); }

HBRUSH brush_of(const WindowClass& c) {
  if (c.brush_kind == WindowClass::Brush::stock_object) {
    return static_cast<HBRUSH>(GetStockObject(c.brush));
  }
  // The number itself travels as the handle, which is how a class names a system colour:
  // COLOR_WINDOW is 5, passed plus one as 6. Widening to INT_PTR first gives the cast a
  // pointer-sized integer.
  return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(c.brush));
}

ATOM register_plain(const WindowClass& c) {
  WNDCLASSA record{};
  record.style = c.style;
  record.lpfnWndProc = reinterpret_cast<WNDPROC>(c.procedure);
  record.hInstance = instance_of(c.instance);
  record.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(c.cursor_id));
  record.hbrBackground = brush_of(c);
  record.lpszClassName = c.class_name;
  return RegisterClassA(&record);
}

ATOM register_extended(const WindowClass& c) {
  WNDCLASSEXA record{};
  // The system tells the structure's version by this size, so registration fails without it.
  record.cbSize = sizeof record;
  record.style = c.style;
  record.lpfnWndProc = reinterpret_cast<WNDPROC>(c.procedure);
  record.hInstance = instance_of(c.instance);
  // An icon that fails to load leaves null here and registration still goes on, with a default
  // icon.
  record.hIcon = LoadIconA(instance_of(c.instance), MAKEINTRESOURCEA(c.icon_id));
  record.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(c.cursor_id));
  record.hbrBackground = brush_of(c);
  // Id 0 becomes a null name, meaning the class has no menu.
  record.lpszMenuName = MAKEINTRESOURCEA(c.menu_id);
  record.lpszClassName = c.class_name;
  record.hIconSm = LoadIconA(instance_of(c.instance), MAKEINTRESOURCEA(c.small_icon_id));
  return RegisterClassExA(&record);
}

// Selects the folder handed in `data` once the browser reports that it is initialised.
int CALLBACK select_initial_folder(HWND dialog, UINT message, LPARAM, LPARAM data) {
  // TRUE marks `data` as a path string; FALSE would make the dialog read it as an item list.
  if (message == BFFM_INITIALIZED) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

class WindowsShell final : public Shell {
 public:
  bool has_windows() override { return true; }
  void* module_handle() override { return GetModuleHandleA(nullptr); }

  std::uint16_t register_class(const WindowClass& c) override {
    return c.extended ? register_extended(c) : register_plain(c);
  }

  std::optional<WindowProcedure> registered_procedure(void* instance,
                                                      const char* class_name) override {
    WNDCLASSA record{};
    if (!GetClassInfoA(instance_of(instance), class_name, &record)) return std::nullopt;
    return reinterpret_cast<WindowProcedure>(record.lpfnWndProc);
  }

  bool unregister_class(const char* class_name, void* instance) override {
    return UnregisterClassA(class_name, instance_of(instance)) != 0;
  }

  void* create_window(const WindowRequest& r) override {
    // The window procedure already receives its creation messages before this call returns the
    // handle.
    return CreateWindowExA(r.extended_style, r.class_name, r.title, r.style, r.x, r.y, r.width,
                           r.height, nullptr, nullptr, instance_of(r.instance), nullptr);
  }

  // The result tells whether the window was visible before, not whether the call succeeded.
  int show_window(void* window, int show) override { return ShowWindow(window_of(window), show); }
  int update_window(void* window) override { return UpdateWindow(window_of(window)); }
  void* foreground_window() override { return GetForegroundWindow(); }

  Reply<bool> open_file(const OpenFileRequest& r, char* file) override {
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = r.filter;
    dialog.nFilterIndex = r.filter_index;
    // The buffer is input as well as output: text already in it would preselect a file, hence the
    // caller's zeroing.
    dialog.lpstrFile = file;
    dialog.nMaxFile = static_cast<DWORD>(r.file_capacity);
    dialog.lpstrInitialDir = r.initial_folder;
    dialog.Flags = r.flags;
    return {GetOpenFileNameA(&dialog) != FALSE};
  }

  bool enter_apartment() override {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE means the thread was already initialised, yet it still counts and needs its own
    // CoUninitialize. A failure such as RPC_E_CHANGED_MODE must not be balanced.
    return result == S_OK || result == S_FALSE;
  }
  void leave_apartment() override { CoUninitialize(); }

  Reply<void*> browse_for_folder(const BrowseRequest& r) override {
    // The dialog writes the chosen folder's display name here without being told a size, so the
    // buffer needs MAX_PATH (260) bytes; the name is then dropped.
    char display_name[shell_path_size] = {};
    BROWSEINFOA browse{};
    browse.hwndOwner = window_of(r.owner);
    browse.pszDisplayName = display_name;
    browse.lpszTitle = r.title;
    browse.ulFlags = r.flags;
    browse.lpfn = select_initial_folder;
    browse.lParam = reinterpret_cast<LPARAM>(r.initial_selection);
    return {SHBrowseForFolderA(&browse)};
  }

  bool item_list_path(void* item_list, char* path) override {
    // Fails for an item outside the file system, such as a virtual folder.
    return SHGetPathFromIDListA(static_cast<PCIDLIST_ABSOLUTE>(item_list), path) != FALSE;
  }
  void free_item_list(void* item_list) override { CoTaskMemFree(item_list); }

  Reply<int> file_operation(const FileOperation& o) override {
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = o.function;
    // Only the pointer is passed, so the second NUL alone ends the list; `source_bytes` is not
    // consulted.
    operation.pFrom = o.source;
    operation.fFlags = o.flags;
    return {SHFileOperationA(&operation)};
  }

  Reply<std::intptr_t> execute(const ShellExecuteRequest& r) override {
    const HINSTANCE result = ShellExecuteA(nullptr, r.verb, r.file, nullptr, nullptr, r.show);
    // The handle is really an integer code: 2 means file not found, 33 success.
    return {reinterpret_cast<std::intptr_t>(result)};
  }
};

}  // namespace

template <>
Shell& native<Shell>() {
  static WindowsShell shell;
  return shell;
}

}  // namespace quill::platform

#endif  // _WIN32
