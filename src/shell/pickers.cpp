// The pickers: the open-file dialog with a filter chosen by key, and the folder browser. Both
// copy into the caller's 260-byte output, which holds an empty text when nothing was chosen.
// The dialog's answer decides, never the buffer: a failed dialog may leave bytes there (the size
// it would have needed, when the chosen path does not fit).
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/shell.h"
#include "shell/messages.h"
#include "shell/shell.h"

namespace quill::shell {
namespace {

using platform::shell_path_size;

// A filter for the dialog: description and patterns, each NUL-terminated, then the list's NUL.
struct Filter {
  std::string_view key;
  const char* bytes;
  std::size_t size;
};

template <std::size_t Size>
constexpr Filter filter(std::string_view key, const char (&bytes)[Size]) {
  return {key, bytes, Size};  // Size counts the literal's own NUL: the list's second terminator
}

// The two blanks after "*.cpp" are part of the pattern as the dialog is given it.
constexpr Filter filters[] = {
    filter("txt", "txt文件(*TXT)\0*.txt\0"),
    filter("jpg", "jpg文件(*JPG)\0*.jpg;*.png\0"),
    filter("png", "png文件(*PNG)\0*.png\0"),
    filter("c", "c文件(*C)\0*.c;*.cpp  \0"),
};

constexpr std::uint32_t path_and_file_must_exist = 0x1800;  // OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST
constexpr std::uint32_t browse_flags = 337;  // RETURNONLYFSDIRS|EDITBOX|NEWDIALOGSTYLE|UAHINT

const Filter* filter_of(const char* key) {
  if (key == nullptr) return nullptr;
  for (const Filter& f : filters) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

// The path of the browser's item list into `path`; the list is released.
bool path_of_browse(const platform::BrowseRequest& request, char* path) {
  platform::Shell& shell = platform::shell();
  const platform::Reply<void*> items = shell.browse_for_folder(request);
  report_missing_tool(u8"选夹", items.missing_tool);
  if (items.value == nullptr) return false;
  const bool found = shell.item_list_path(items.value, path);
  shell.free_item_list(items.value);
  return found;
}

}  // namespace

char* choose_file(const char* key, char* output) {
  if (output == nullptr) {
    report_null(u8"选件", "output");
    return nullptr;
  }
  platform::OpenFileRequest request;
  if (const Filter* f = filter_of(key)) {
    request.filter = f->bytes;
    request.filter_bytes = f->size;
  }
  request.initial_folder = "C:\\Program Files";
  request.flags = path_and_file_must_exist;
  char file[shell_path_size] = {};
  const platform::Reply<bool> chosen = platform::shell().open_file(request, file);
  report_missing_tool(u8"选件", chosen.missing_tool);
  file[shell_path_size - 1] = '\0';
  if (!chosen.value || file[0] == '\0') {
    output[0] = '\0';
    return nullptr;
  }
  std::memcpy(output, file, std::strlen(file) + 1);
  return output;
}

int choose_folder(char* output) {
  if (output == nullptr) {
    report_null(u8"选夹", "output");
    return 0;
  }
  platform::Shell& shell = platform::shell();
  platform::BrowseRequest request;
  request.owner = shell.foreground_window();
  request.title = "选择目录";
  request.flags = browse_flags;
  request.initial_selection = "E:\\";
  // The new dialog style needs a single-threaded apartment on this thread; the host's is kept.
  const bool entered = shell.enter_apartment();
  char path[shell_path_size] = {};
  const bool found = path_of_browse(request, path);
  if (entered) shell.leave_apartment();
  path[shell_path_size - 1] = '\0';
  if (!found || path[0] == '\0') {
    output[0] = '\0';
    return 0;
  }
  const std::size_t length = std::strlen(path);
  std::memcpy(output, path, length + 1);
  return static_cast<int>(length);
}

}  // namespace quill::shell
