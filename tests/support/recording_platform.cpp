// The recording console of the tests.
#include "support/recording_platform.h"

namespace quill::testing {

int RecordingConsole::utf8_to_utf16(const char* text, char16_t* wide, int out_units) {
  return platform::native<platform::TextConsole>().utf8_to_utf16(text, wide, out_units);
}

int RecordingConsole::utf16_to_utf8(const char16_t* text, char* bytes, int size) {
  return platform::native<platform::TextConsole>().utf16_to_utf8(text, bytes, size);
}

int RecordingConsole::utf16_to_narrow(platform::CodePage page, const char16_t* text, int units,
                                      char* out_bytes, int size) {
  return platform::native<platform::TextConsole>().utf16_to_narrow(page, text, units, out_bytes,
                                                                   size);
}

int RecordingConsole::message_box(const char* text, const char* caption) {
  // Null texts are stored as empty strings, so a box record cannot tell null from empty; the shell
  // records can.
  boxes.push_back({caption != nullptr ? caption : "", text != nullptr ? text : ""});
  return box_result;
}

void RecordingConsole::write_stdout(const char* bytes, std::size_t size) { out.append(bytes, size); }
void RecordingConsole::write_stderr(const char* bytes, std::size_t size) { err.append(bytes, size); }

}  // namespace quill::testing

// ---- The recording shell ------------------------------------------------------------------------

namespace quill::testing {
namespace {

// Keeps null apart from an empty text: null gives nullopt, "" gives an empty string.
RecordedText copied(const char* text) {
  return text != nullptr ? RecordedText(text) : std::nullopt;
}

}  // namespace

bool RecordingShell::has_windows() {
  calls.push_back("has_windows");
  return windows_supported;
}

void* RecordingShell::module_handle() {
  calls.push_back("module_handle");
  return module;
}

std::uint16_t RecordingShell::register_class(const platform::WindowClass& window_class) {
  calls.push_back("register_class");
  // Recorded before the checks below, so refused registrations appear in the list as well.
  classes.push_back({window_class, copied(window_class.class_name)});
  const std::string name = window_class.class_name != nullptr ? window_class.class_name : "";
  // A refusal returns 0 and leaves the table and next_atom as they were, so the first procedure
  // under a name stays.
  if (window_class.class_name == nullptr || registered.count(name) != 0) return 0;
  registered[name] = window_class.procedure;
  volatile std::uint32_t atom = next_atom++;
  // Only the low 16 bits are the atom: 0xDEADC001 returns 0xC001, and the next registration
  // 0xC002.
  return static_cast<std::uint16_t>(atom);
}

std::optional<platform::WindowProcedure> RecordingShell::registered_procedure(
    void*, const char* class_name) {
  calls.push_back("registered_procedure");
  const auto found = registered.find(class_name != nullptr ? class_name : "");
  if (found == registered.end()) return std::nullopt;
  return found->second;
}

bool RecordingShell::unregister_class(const char* class_name, void*) {
  calls.push_back("unregister_class");
  // Refuses before the table is touched, so the class stays registered and can be removed once the
  // flag is cleared.
  if (class_in_use) return false;
  return registered.erase(class_name != nullptr ? class_name : "") != 0;
}

void* RecordingShell::create_window(const platform::WindowRequest& request) {
  calls.push_back("create_window");
  windows.push_back({request, copied(request.class_name), copied(request.title)});
  if (create_fails) return nullptr;
  // The handle comes from the number of recorded requests, this one included: the first is 0x1001.
  // Failed requests count too, so a window made after one failure gets 0x1002. It is only a number
  // and must not be dereferenced.
  return reinterpret_cast<void*>(std::uintptr_t{0x1000} + windows.size());
}

int RecordingShell::show_window(void* window, int show) {
  calls.push_back("show_window");
  shows.emplace_back(window, show);
  return 0;
}

int RecordingShell::update_window(void* window) {
  calls.push_back("update_window");
  updates.push_back(window);
  return window != nullptr ? update_result : 0;
}

void* RecordingShell::foreground_window() {
  calls.push_back("foreground_window");
  return foreground;
}

platform::Reply<bool> RecordingShell::open_file(const platform::OpenFileRequest& request,
                                                char* file) {
  calls.push_back("open_file");
  RecordedOpenFile recorded{request, std::nullopt, copied(request.initial_folder)};
  // The byte count is passed because the filter holds zero bytes inside it; building from the
  // pointer alone would stop at the first.
  if (request.filter != nullptr) recorded.filter.emplace(request.filter, request.filter_bytes);
  open_files.push_back(recorded);
  switch (open_file_answer) {
    case Pick::chosen:
      // std::string::copy writes no terminator, so the next line adds it. The caller's buffer must
      // hold chosen_path and one byte more.
      chosen_path.copy(file, chosen_path.size());
      file[chosen_path.size()] = '\0';
      return {true, missing_tool};
    case Pick::buffer_too_small:
      // The dialog's failure: the size it would have needed (300) in the buffer's first bytes.
      file[0] = '\x2C';
      // Low byte first: 0x2C + 0x01 * 256 = 44 + 256 = 300.
      file[1] = '\x01';
      return {false, missing_tool};
    case Pick::cancelled:
      break;
  }
  return {false, missing_tool};
}

bool RecordingShell::enter_apartment() {
  calls.push_back("enter_apartment");
  return apartment_entered;
}

void RecordingShell::leave_apartment() { calls.push_back("leave_apartment"); }

platform::Reply<void*> RecordingShell::browse_for_folder(const platform::BrowseRequest& request) {
  calls.push_back("browse_for_folder");
  browses.push_back({request, copied(request.title), copied(request.initial_selection)});
  if (!folder_chosen) return {nullptr, missing_tool};
  // The item list is the address of this member, so it stays valid as long as the shell does. A
  // second successful browse overwrites the path behind the same pointer.
  item_list_ = chosen_path;
  return {&item_list_, missing_tool};
}

bool RecordingShell::item_list_path(void* item_list, char* path) {
  calls.push_back("item_list_path");
  // Only the pointer handed out by browse_for_folder is accepted; for another one the path buffer
  // stays unwritten.
  if (item_list != &item_list_) return false;
  item_list_.copy(path, item_list_.size());
  path[item_list_.size()] = '\0';
  return true;
}

void RecordingShell::free_item_list(void* item_list) {
  calls.push_back("free_item_list");
  // Only noted: the list is a member, not an allocation, and a test compares this record with the
  // pointer it was given.
  freed_item_lists.push_back(item_list);
}

platform::Reply<int> RecordingShell::file_operation(const platform::FileOperation& operation) {
  calls.push_back("file_operation");
  // The source is a list with zero bytes between its entries, so its length comes from
  // source_bytes.
  file_operations.push_back(
      {operation.function, std::string(operation.source, operation.source_bytes), operation.flags});
  return {file_operation_result, missing_tool};
}

platform::Reply<std::intptr_t> RecordingShell::execute(
    const platform::ShellExecuteRequest& request) {
  calls.push_back("execute");
  executes.push_back({copied(request.verb), copied(request.file), request.show});
  return {execute_result, missing_tool};
}

}  // namespace quill::testing
