// Deleting to the recycle bin or for good, opening with the shell, and the error box on demand.
// The shell's results pass back unchanged; only opening a web page judges its own, on the
// console, so a missing browser never ends or blocks the host.
#include <cstring>

#include "diag/diag.h"
#include "platform/shell.h"
#include "shell/messages.h"
#include "shell/shell.h"

namespace quill::shell {
namespace {

constexpr std::uint32_t delete_function = 3;  // FO_DELETE
// FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI, with FOF_ALLOWUNDO for the recycle bin.
constexpr std::uint16_t delete_for_good = 0x414;
constexpr std::uint16_t delete_to_bin = 0x454;
constexpr int invalid_parameter = 87;          // ERROR_INVALID_PARAMETER
constexpr int name_too_long = 206;             // ERROR_FILENAME_EXCED_RANGE
constexpr std::intptr_t file_not_found = 2;    // ShellExecuteA's "not found", a failure (<= 32)
constexpr std::intptr_t hinstance_error = 32;  // HINSTANCE_ERROR
constexpr int show = 5, show_normal = 1;       // SW_SHOW, SW_SHOWNORMAL

// The source list: the path, its terminator and the list's terminator, in 260 bytes.
constexpr std::size_t source_size = platform::shell_path_size;
constexpr std::size_t longest_path = source_size - 2;

std::intptr_t open_with_shell(const char* utf8_export, const char* path, int show_mode) {
  const platform::Reply<std::intptr_t> result = platform::shell().execute({"open", path, show_mode});
  report_missing_tool(utf8_export, result.missing_tool);
  return result.value;
}

}  // namespace

int delete_to_recycle_bin(const char* path, int permanent) {
  if (path == nullptr) {
    report_null(u8"删到回收", "pszPath");
    return invalid_parameter;
  }
  console_print("pszPath= %s\n", path);
  const std::size_t length = std::strlen(path);
  if (length > longest_path) {
    console_print("★★ %s: %zu ＜ strlen(pszPath)\n", ansi_name(u8"删到回收"), longest_path);
    return name_too_long;
  }
  char source[source_size] = {};  // zeroed: both terminators are in place after the copy
  std::memcpy(source, path, length);
  platform::FileOperation operation;
  operation.function = delete_function;
  operation.source = source;
  operation.source_bytes = length + 2;
  operation.flags = permanent == 0 ? delete_to_bin : delete_for_good;
  const platform::Reply<int> result = platform::shell().file_operation(operation);
  report_missing_tool(u8"删到回收", result.missing_tool);
  return result.value;
}

std::intptr_t open_folder(const char* path) {
  if (path == nullptr) {
    report_null(u8"开1夹", "path");
    return file_not_found;
  }
  console_print(" s文件夹路径__= %s \n", path);
  return open_with_shell(u8"开1夹", path, show);
}

void open_web_page(const char* path) {
  if (path == nullptr) {
    report_null(u8"开1网页", "path");
    return;
  }
  const std::intptr_t result = open_with_shell(u8"开1网页", path, show_normal);
  if (result <= hinstance_error) {
    console_print("★★ %s: 条件 hRslt > (HINSTANCE)HINSTANCE_ERROR 不成立, hRslt= %lld\n",
                  ansi_name(u8"开1网页"), static_cast<long long>(result));
  }
}

void report(const char* text, bool show_box) {
  if (!show_box) return;
  error_box(text != nullptr ? text : "", "◆", "b", 160, u8"REPORT", __FILE__);
}

}  // namespace quill::shell
