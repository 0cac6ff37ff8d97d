// Recording implementations of the platform services: a test installs the one it watches for its
// own life and leaves the others native.
//   ScopedRecordingConsole  records every box (caption, text) with a scripted answer, and standard
//                           output and standard error as strings; text conversion is delegated
//                           to the native console, so code-page behaviour stays the real one.
//   ScopedRecordingClock    a clock the test sets.
//   ScopedRecordingShell    records every desktop call with its exact parameters (texts and byte
//                           lists copied) and answers as scripted: a class table of its own,
//                           fake handles, scripted picker choices and shell results.
//   ScopedRecordingFiles    records every append (path, bytes) with a scripted result, and names
//                           the debug file as the Windows build does, on every platform.
//   ScopedRecordingSharedData  a shared test record of the test's own (as at load) and a process
//                           id the test sets.
//   ScopedRecordingHeap     installs the bench heap (recording_heap.h), which the bench's model of
//                           the host allocator also allocates from.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/shared_data.h"
#include "platform/shell.h"
#include "platform/text_console.h"

namespace quill::testing {

// An `Implementation` of the service `Service`, installed for the life of the object; the one
// installed before comes back after it.
template <class Service, class Implementation>
class ScopedService : public Implementation {
 public:
  ScopedService() : previous_(platform::install<Service>(this)) {}
  ~ScopedService() override { platform::install<Service>(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  Service* previous_;
};

struct RecordedBox {
  std::string caption;
  std::string text;
};

class RecordingConsole : public platform::TextConsole {
 public:
  int utf8_to_utf16(const char* text, char16_t* out, int out_units) override;
  int utf16_to_utf8(const char16_t* text, char* out, int out_bytes) override;
  int utf16_to_narrow(platform::CodePage page, const char16_t* text, int units, char* out,
                      int out_bytes) override;
  int message_box(const char* text, const char* caption) override;
  void write_stdout(const char* bytes, std::size_t size) override;
  void write_stderr(const char* bytes, std::size_t size) override;

  std::vector<RecordedBox> boxes;
  std::string out;
  std::string err;
  int box_result = 1;  // what every box returns (1: OK)
};

class RecordingClock : public platform::Clock {
 public:
  double seconds() override { return now; }
  double now = 0.0;
};

// A text a call was handed: nullopt for a null pointer.
using RecordedText = std::optional<std::string>;

struct RecordedClass {
  platform::WindowClass fields;  // class_name points at the caller's text: use `name`
  RecordedText name;
};

struct RecordedWindow {
  platform::WindowRequest fields;  // texts point at the caller's: use `class_name` and `title`
  RecordedText class_name;
  RecordedText title;
};

struct RecordedOpenFile {
  platform::OpenFileRequest fields;
  std::optional<std::string> filter;  // every byte, both terminators included
  RecordedText initial_folder;
};

struct RecordedBrowse {
  platform::BrowseRequest fields;
  RecordedText title;
  RecordedText initial_selection;
};

struct RecordedFileOperation {
  std::uint32_t function;
  std::string source;  // every byte of the list, both terminators included
  std::uint16_t flags;
};

struct RecordedExecute {
  RecordedText verb;
  RecordedText file;
  int show;
};

class RecordingShell : public platform::Shell {
 public:
  bool has_windows() override;
  void* module_handle() override;
  std::uint16_t register_class(const platform::WindowClass& window_class) override;
  std::optional<platform::WindowProcedure> registered_procedure(void* instance,
                                                                const char* class_name) override;
  bool unregister_class(const char* class_name, void* instance) override;
  void* create_window(const platform::WindowRequest& request) override;
  int show_window(void* window, int show) override;
  int update_window(void* window) override;
  void* foreground_window() override;
  platform::Reply<bool> open_file(const platform::OpenFileRequest& request, char* file) override;
  bool enter_apartment() override;
  void leave_apartment() override;
  platform::Reply<void*> browse_for_folder(const platform::BrowseRequest& request) override;
  bool item_list_path(void* item_list, char* path) override;
  void free_item_list(void* item_list) override;
  platform::Reply<int> file_operation(const platform::FileOperation& operation) override;
  platform::Reply<std::intptr_t> execute(const platform::ShellExecuteRequest& request) override;

  // Every call by name, in order ("register_class", "browse_for_folder", ...).
  std::vector<std::string> calls;
  std::vector<RecordedClass> classes;
  std::vector<RecordedWindow> windows;
  std::vector<std::pair<void*, int>> shows;
  std::vector<void*> updates;
  std::vector<RecordedOpenFile> open_files;
  std::vector<RecordedBrowse> browses;
  std::vector<void*> freed_item_lists;
  std::vector<RecordedFileOperation> file_operations;
  std::vector<RecordedExecute> executes;

  // The answers.
  bool windows_supported = true;
  void* module = reinterpret_cast<void*>(std::uintptr_t{0x400000});
  void* foreground = reinterpret_cast<void*>(std::uintptr_t{0x2A0});
  // The class table, by name: a second registration of a name fails, as the system's does;
  // unregistering fails while `class_in_use` (a window of the class exists).
  std::map<std::string, platform::WindowProcedure> registered;
  bool class_in_use = false;
  // Atoms carry set bits above their 16 (as a register may after the system returns one).
  std::uint32_t next_atom = 0xDEAD'C001;
  bool create_fails = false;
  int update_result = 1;
  enum class Pick { chosen, cancelled, buffer_too_small };
  Pick open_file_answer = Pick::cancelled;
  std::string chosen_path;  // what a chosen file or folder is
  bool apartment_entered = true;
  bool folder_chosen = false;
  int file_operation_result = 0;
  std::intptr_t execute_result = 42;
  const char* missing_tool = nullptr;  // named in every reply that may name one

 private:
  std::string item_list_;  // the one item list handed out, as its path
};

struct RecordedAppend {
  std::string path;
  std::string bytes;
};

class RecordingFiles : public platform::Files {
 public:
  const char* debug_file_path() override { return debug_path; }
  bool append(const char* path, const char* bytes, std::size_t size) override {
    appends.push_back({path != nullptr ? path : "", std::string(bytes, size)});
    return append_result;
  }

  const char* debug_path = "B:\\debug_HKIT.txt";  // null: a platform without a debug file
  bool append_result = true;
  std::vector<RecordedAppend> appends;
};

class RecordingSharedData : public platform::SharedData {
 public:
  platform::SharedTestData& test_data() override { return record; }
  std::uint32_t process_id() override { return pid; }

  platform::SharedTestData record = platform::shared_test_data_at_load;
  std::uint32_t pid = 4242;
};

using ScopedRecordingConsole = ScopedService<platform::TextConsole, RecordingConsole>;
using ScopedRecordingClock = ScopedService<platform::Clock, RecordingClock>;
using ScopedRecordingShell = ScopedService<platform::Shell, RecordingShell>;
using ScopedRecordingFiles = ScopedService<platform::Files, RecordingFiles>;
using ScopedRecordingSharedData = ScopedService<platform::SharedData, RecordingSharedData>;

}  // namespace quill::testing
