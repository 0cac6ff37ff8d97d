// The Linux shell: the freedesktop equivalents of the Windows calls, never more destructive than
// the desktop. No windows (the window calls do nothing); the pickers are zenity's; deleting to
// the recycle bin is `gio trash`, a permanent delete removes without following links; opening is
// xdg-open (else `gio open`), detached with `setsid --fork` so no call waits for the program.
//
// Outside input never changes what a command does: every tool is started with posix_spawnp and
// an argument vector (no shell), found through PATH, and a path reaches a tool only as an
// absolute path, so it can never read as an option or a URI.
#ifndef _WIN32

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/shell.h"

extern char** environ;

namespace quill::platform {
namespace {

namespace fs = std::filesystem;

// Result codes of the Windows calls this stands in for.
constexpr int code_not_found = 2;           // ERROR_FILE_NOT_FOUND
constexpr int code_access_denied = 5;       // ERROR_ACCESS_DENIED
constexpr int code_invalid_parameter = 87;  // ERROR_INVALID_PARAMETER
constexpr int code_not_implemented = 120;   // ERROR_CALL_NOT_IMPLEMENTED
constexpr std::intptr_t opened = 33;        // ShellExecuteA's first success value
constexpr std::intptr_t no_opener = 31;     // SE_ERR_NOASSOC
constexpr std::uint32_t delete_function = 3;   // FO_DELETE
constexpr std::uint16_t allow_undo = 0x40;     // FOF_ALLOWUNDO

// ---- Starting tools ---------------------------------------------------------------------------

enum class Output { inherit, capture, discard };

struct Run {
  int spawn_error = 0;  // ENOENT: the tool is not on PATH
  int status = -1;      // the exit status, or -1 when the tool did not exit normally
  std::string output;   // standard output, when captured
};

// Standard output (and, for `discard`, standard input and error) of the child.
bool plan_streams(posix_spawn_file_actions_t& actions, Output output, int pipe_write) {
  if (output == Output::capture) {
    return posix_spawn_file_actions_adddup2(&actions, pipe_write, STDOUT_FILENO) == 0 &&
           posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) ==
               0;
  }
  if (output == Output::discard) {
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      const int mode = stream == STDIN_FILENO ? O_RDONLY : O_WRONLY;
      if (posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", mode, 0) != 0) {
        return false;
      }
    }
  }
  return true;
}

std::string read_all(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR) return text;
  }
}

int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The absolute path of the executable `name` found through PATH, or empty. Only absolute
// folders count: an empty or relative entry would run a file of the current folder.
std::string find_on_path(const char* name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + "/" + name;
    std::error_code error;
    if (access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate, error)) {
      return candidate;
    }
  }
  return {};
}

// Starts the tool `arguments[0]`, found through PATH, with `arguments` and waits for it.
Run run(const std::vector<std::string>& arguments, Output output) {
  Run result;
  const std::string tool = find_on_path(arguments[0].c_str());
  if (tool.empty()) {
    result.spawn_error = ENOENT;
    return result;
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipe_ends[2] = {-1, -1};
  if (output == Output::capture && pipe2(pipe_ends, O_CLOEXEC) != 0) {
    result.spawn_error = errno;
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  pid_t child = 0;
  if (!plan_streams(actions, output, pipe_ends[1])) {
    result.spawn_error = ENOMEM;
  } else {
    result.spawn_error = posix_spawnp(&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (pipe_ends[1] >= 0) close(pipe_ends[1]);
  if (result.spawn_error == 0 && pipe_ends[0] >= 0) result.output = read_all(pipe_ends[0]);
  if (pipe_ends[0] >= 0) close(pipe_ends[0]);
  if (result.spawn_error == 0) result.status = wait_for(child);
  return result;
}

// ---- Paths ------------------------------------------------------------------------------------

// `text` as an absolute path (joined to the current folder when relative), or empty for an empty
// text. Beginning with '/', it can read as neither an option nor a URI.
std::string absolute_path(std::string_view text) {
  if (text.empty()) return {};
  if (text.front() == '/') return std::string(text);
  std::error_code error;
  const fs::path here = fs::current_path(error);
  if (error) return {};
  return (here / fs::path(text)).string();
}

// The item a delete names: absolute, without trailing slashes (through which a link to a folder
// would be followed). Empty when it names no item: an empty text, the root, "." or "..".
std::string deletable_path(std::string_view text) {
  std::string path = absolute_path(text);
  while (!path.empty() && path.back() == '/') path.pop_back();
  const std::string_view last = std::string_view(path).substr(path.rfind('/') + 1);
  if (last.empty() || last == "." || last == "..") return {};
  return path;
}

bool exists_unfollowed(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

int code_of(const std::error_code& error) {
  if (error == std::errc::no_such_file_or_directory) return code_not_found;
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    return code_access_denied;
  }
  return error.value() != 0 ? error.value() : code_access_denied;
}

// A URI with a scheme (RFC 3986: a letter, then letters, digits, '+', '-' or '.', then ':').
bool has_uri_scheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(text[0])) return false;
  for (char c : text.substr(1, colon - 1)) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// ---- The operations ---------------------------------------------------------------------------

Reply<int> delete_one(std::string_view item, bool to_trash) {
  const std::string path = deletable_path(item);
  if (path.empty()) return {code_invalid_parameter};
  if (!exists_unfollowed(path)) return {code_not_found};
  if (to_trash) {  // never falls back to a permanent delete
    const Run trash = run({"gio", "trash", path}, Output::inherit);
    if (trash.spawn_error == ENOENT) return {code_not_implemented, "gio"};
    if (trash.spawn_error != 0) return {trash.spawn_error};
    return {trash.status == 0 ? 0 : (trash.status > 0 ? trash.status : 1)};
  }
  std::error_code error;
  fs::remove_all(path, error);  // removes links, never what they point to
  return {error ? code_of(error) : 0};
}

Reply<std::intptr_t> open_detached(std::string_view file) {
  std::string target(file);
  if (!has_uri_scheme(file)) {
    target = absolute_path(file);
    if (target.empty() || !exists_unfollowed(target)) return {code_not_found};
  }
  std::vector<std::string> command{"setsid", "--fork"};
  if (std::string opener = find_on_path("xdg-open"); !opener.empty()) {
    command.push_back(opener);
  } else if (std::string gio = find_on_path("gio"); !gio.empty()) {
    command.insert(command.end(), {gio, "open"});
  } else {
    return {no_opener, "xdg-open"};
  }
  command.push_back(target);
  const Run started = run(command, Output::discard);  // setsid exits once it has forked
  if (started.spawn_error == ENOENT) return {no_opener, "setsid"};
  return {started.spawn_error == 0 && started.status == 0 ? opened : no_opener};
}

// zenity's file filter of one description and its ';'-separated patterns.
std::string zenity_filter(std::string_view description, std::string patterns) {
  for (char& c : patterns) {
    if (c == ';') c = ' ';
  }
  return "--file-filter=" + std::string(description) + " | " + patterns;
}

std::vector<std::string> zenity_filters(const char* filter, std::size_t bytes) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; filter != nullptr && at < bytes && filter[at] != '\0';) {
    pieces.emplace_back(filter + at);
    at += pieces.back().size() + 1;
  }
  std::vector<std::string> options;
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
    options.push_back(zenity_filter(pieces[i], pieces[i + 1]));
  }
  return options;
}

// Runs a zenity picker; the chosen path, or empty for a cancel or a path of `capacity` bytes or
// more (a cut path would name another item).
Reply<std::string> pick(const std::vector<std::string>& command, int capacity) {
  const Run picker = run(command, Output::capture);
  if (picker.spawn_error == ENOENT) return {{}, "zenity"};
  std::string path = picker.output;
  if (!path.empty() && path.back() == '\n') path.pop_back();
  if (picker.spawn_error != 0 || picker.status != 0) return {};
  if (path.size() + 1 > static_cast<std::size_t>(capacity)) return {};
  return {path};
}

class LinuxShell final : public Shell {
 public:
  bool has_windows() override { return false; }
  void* module_handle() override { return nullptr; }
  std::uint16_t register_class(const WindowClass&) override { return 0; }
  std::optional<WindowProcedure> registered_procedure(void*, const char*) override {
    return std::nullopt;
  }
  bool unregister_class(const char*, void*) override { return false; }
  void* create_window(const WindowRequest&) override { return nullptr; }
  int show_window(void*, int) override { return 0; }
  int update_window(void*) override { return 0; }
  void* foreground_window() override { return nullptr; }

  Reply<bool> open_file(const OpenFileRequest& request, char* file) override {
    std::vector<std::string> command{"zenity", "--file-selection"};
    for (std::string& option : zenity_filters(request.filter, request.filter_bytes)) {
      command.push_back(std::move(option));
    }
    const Reply<std::string> chosen = pick(command, request.file_capacity);
    if (chosen.value.empty()) return {false, chosen.missing_tool};
    std::memcpy(file, chosen.value.c_str(), chosen.value.size() + 1);
    return {true};
  }

  bool enter_apartment() override { return false; }
  void leave_apartment() override {}

  Reply<void*> browse_for_folder(const BrowseRequest& request) override {
    std::vector<std::string> command{"zenity", "--file-selection", "--directory"};
    if (request.title != nullptr) command.push_back(std::string("--title=") + request.title);
    Reply<std::string> chosen = pick(command, shell_path_size);
    if (chosen.value.empty()) return {nullptr, chosen.missing_tool};
    return {new std::string(std::move(chosen.value))};
  }

  bool item_list_path(void* item_list, char* path) override {
    const auto* chosen = static_cast<const std::string*>(item_list);
    if (chosen == nullptr) return false;
    std::memcpy(path, chosen->c_str(), chosen->size() + 1);  // fits: pick() checked it
    return true;
  }
  void free_item_list(void* item_list) override { delete static_cast<std::string*>(item_list); }

  Reply<int> file_operation(const FileOperation& operation) override {
    if (operation.function != delete_function) return {code_not_implemented};
    const bool to_trash = (operation.flags & allow_undo) != 0;
    const char* item = operation.source;
    if (item == nullptr || operation.source_bytes == 0 || *item == '\0') {
      return {code_invalid_parameter};
    }
    const char* const end = item + operation.source_bytes;
    for (; item < end && *item != '\0'; item += std::strlen(item) + 1) {
      const Reply<int> result = delete_one(item, to_trash);
      if (result.value != 0) return result;
    }
    return {0};
  }

  Reply<std::intptr_t> execute(const ShellExecuteRequest& request) override {
    if (request.file == nullptr) return {code_not_found};
    if (request.verb == nullptr || std::strcmp(request.verb, "open") != 0) return {no_opener};
    return open_detached(request.file);
  }
};

}  // namespace

template <>
Shell& native<Shell>() {
  static LinuxShell shell;
  return shell;
}

}  // namespace quill::platform

#endif  // !_WIN32
