// The shell exports on the native desktop of each build, for real where nothing can block: no
// dialog and no box is ever shown. On Linux: the trash (into a temporary XDG_DATA_HOME), the
// permanent delete and its links, the opener and zenity (stand-ins on a temporary PATH that record
// the arguments they were given), and what happens when a tool is missing. Under Wine: class
// registration, SHFileOperationA deleting for good and to the bin, ShellExecuteA on a missing path.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

#define QUILL_BUILDING 1  // the export table is compiled into this executable
#include "quill64.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// A folder of this test, unique to the process and the test, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    static const std::string process_token = std::to_string(std::random_device{}());
    static int serial = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("quill_shell_" + process_token + "_" + info->name() + "_" + std::to_string(++serial));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  fs::path operator/(const std::string& name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

#ifndef _WIN32

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An environment variable set (or removed, for nullopt) for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The current folder, changed for the life of the object.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const fs::path& folder) : old_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~ScopedCurrentFolder() { fs::current_path(old_); }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  fs::path old_;
};

// A stand-in tool in `folder`: records its arguments, one a line, into $QUILL_TEST_RECORD (whole,
// by a rename), prints $QUILL_TEST_CHOICE and exits with $QUILL_TEST_STATUS.
void add_tool(const fs::path& folder, const std::string& name) {
  fs::create_directories(folder);
  const fs::path tool = folder / name;
  write_file(tool,
             "#!/bin/sh\n"
             "printf '%s\\n' \"$@\" > \"$QUILL_TEST_RECORD.part\"\n"
             "/bin/mv \"$QUILL_TEST_RECORD.part\" \"$QUILL_TEST_RECORD\"\n"
             "[ -n \"$QUILL_TEST_CHOICE\" ] && printf '%s\\n' \"$QUILL_TEST_CHOICE\"\n"
             "exit \"${QUILL_TEST_STATUS:-0}\"\n");
  fs::permissions(tool, fs::perms::owner_all);
}

// A PATH of `folder` alone, with the system's setsid (the opener's launcher) linked into it: no
// tool of the machine is found.
std::string path_of(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* setsid : {"/usr/bin/setsid", "/bin/setsid"}) {
    if (fs::exists(setsid) && !fs::exists(folder / "setsid")) {
      fs::create_symlink(setsid, folder / "setsid");
    }
  }
  return folder.string();
}

// What a detached stand-in recorded, once it has (it runs on its own; at most ten seconds).
std::optional<std::string> wait_for_record(const fs::path& record) {
  for (int i = 0; i < 1000; ++i) {
    if (fs::exists(record)) return read_file(record);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

class LinuxShell : public testing::LibraryTest {
 protected:
  TempFolder temp;
  testing::ScopedRecordingConsole console;
  // Every test works in its own folder: a tool handed an empty path would act on it.
  ScopedCurrentFolder here{temp.path()};
  ScopedVariable data_home{"XDG_DATA_HOME", (temp / "data").string()};
  ScopedVariable record{"QUILL_TEST_RECORD", (temp / "record").string()};
  fs::path trash_files() const { return temp / "data" / "Trash" / "files"; }
};

TEST_F(LinuxShell, TrashTakesFilesAndFoldersAndNamesLikeOptions) {
  fs::create_directories(temp / "work" / "folder");
  write_file(temp / "work" / "a b.txt", "x");
  write_file(temp / "work" / "folder" / "inside", "x");
  write_file(temp / "-x", "x");
  EXPECT_EQ(删到回收((temp / "work" / "a b.txt").c_str(), 0), 0);
  EXPECT_EQ(删到回收((temp / "work" / "folder").c_str(), 0), 0);
  EXPECT_EQ(删到回收("-x", 0), 0);  // relative to the current folder, never an option
  EXPECT_FALSE(fs::exists(temp / "work" / "a b.txt"));
  EXPECT_FALSE(fs::exists(temp / "work" / "folder"));
  EXPECT_FALSE(fs::exists(temp / "-x"));
  EXPECT_TRUE(fs::exists(trash_files() / "a b.txt"));
  EXPECT_TRUE(fs::exists(trash_files() / "folder" / "inside"));
  EXPECT_TRUE(fs::exists(trash_files() / "-x"));
}

TEST_F(LinuxShell, TrashRefusesEmptyAndMissingPathsBeforeAnyTool) {
  write_file(temp / "kept", "x");
  EXPECT_EQ(删到回收("", 0), 87);
  EXPECT_EQ(删到回收((temp / "missing").c_str(), 0), 2);
  EXPECT_EQ(删到回收((temp.path() / ".").c_str(), 0), 87);
  EXPECT_TRUE(fs::exists(temp / "kept"));  // the current folder is untouched
  EXPECT_FALSE(fs::exists(temp / "data" / "Trash"));
}

TEST_F(LinuxShell, TrashWithoutGioNeverDeletesForGood) {
  write_file(temp / "kept", "x");
  ScopedVariable path("PATH", (temp / "empty").string());
  EXPECT_EQ(删到回收((temp / "kept").c_str(), 0), 120);
  EXPECT_TRUE(fs::exists(temp / "kept"));
  EXPECT_EQ(console.out, "pszPath= " + (temp / "kept").string() +
                             "\n★★ 删到回收: gio not on PATH\n");
}

TEST_F(LinuxShell, ToolsInTheCurrentFolderAreNeverRun) {
  add_tool(temp.path(), "gio");  // the current folder, named by relative and empty PATH entries
  write_file(temp / "kept", "x");
  ScopedVariable path("PATH", ".::bin");
  EXPECT_EQ(删到回收("kept", 0), 120);
  EXPECT_TRUE(fs::exists(temp / "kept"));
  EXPECT_FALSE(fs::exists(temp / "record"));
}

TEST_F(LinuxShell, PermanentDeleteRemovesLinksNeverWhatTheyPointTo) {
  fs::create_directories(temp / "outside");
  write_file(temp / "outside" / "keep", "x");
  fs::create_directories(temp / "work" / "folder");
  fs::create_directory_symlink(temp / "outside", temp / "work" / "folder" / "link");
  fs::create_directory_symlink(temp / "outside", temp / "work" / "top_link");
  write_file(temp / "work" / "file", "x");
  EXPECT_EQ(删到回收((temp / "work" / "folder").c_str(), 1), 0);
  // A trailing slash would lead through the link: the link itself goes.
  EXPECT_EQ(删到回收(((temp / "work" / "top_link").string() + "/").c_str(), 1), 0);
  EXPECT_EQ(删到回收((temp / "work" / "file").c_str(), 1), 0);
  EXPECT_EQ(删到回收((temp / "work" / "file").c_str(), 1), 2);  // gone now
  EXPECT_EQ(删到回收((temp / "work" / "..").c_str(), 1), 87);
  EXPECT_FALSE(fs::exists(temp / "work" / "folder"));
  EXPECT_FALSE(fs::is_symlink(temp / "work" / "top_link"));
  EXPECT_FALSE(fs::exists(temp / "work" / "file"));
  EXPECT_TRUE(fs::exists(temp / "outside" / "keep"));
  EXPECT_FALSE(fs::exists(temp / "data" / "Trash"));  // for good, not to the trash
}

TEST_F(LinuxShell, OpenerGetsThePathAsOneArgumentAndRunsNothingElse) {
  add_tool(temp / "bin", "xdg-open");
  ScopedVariable path("PATH", path_of(temp / "bin"));
  const fs::path folder = temp / "it's \"$(touch pwned)\" `touch pwned`";
  fs::create_directories(folder);
  EXPECT_EQ(开1夹(folder.c_str()), 33);
  EXPECT_EQ(wait_for_record(temp / "record"), folder.string() + "\n");
  EXPECT_FALSE(fs::exists(temp / "pwned"));
}

TEST_F(LinuxShell, OpenerGetsAddressesAsTheyAreAndRelativePathsMadeAbsolute) {
  add_tool(temp / "bin", "xdg-open");
  ScopedVariable path("PATH", path_of(temp / "bin"));
  开1网页("https://example.org/?q=$(id)");
  EXPECT_EQ(wait_for_record(temp / "record"), "https://example.org/?q=$(id)\n");
  EXPECT_EQ(console.out, "");

  fs::remove(temp / "record");
  fs::create_directories(temp / "-x");
  EXPECT_EQ(开1夹("-x"), 33);  // never an option of the opener
  EXPECT_EQ(wait_for_record(temp / "record"), (temp / "-x").string() + "\n");
}

TEST_F(LinuxShell, OpenerFallsBackToGioOpen) {
  add_tool(temp / "bin", "gio");
  ScopedVariable path("PATH", path_of(temp / "bin"));  // no xdg-open
  EXPECT_EQ(开1夹(temp.path().c_str()), 33);
  EXPECT_EQ(wait_for_record(temp / "record"), "open\n" + temp.path().string() + "\n");
}

TEST_F(LinuxShell, OpenerResultsForAMissingPathAndAMissingOpener) {
  add_tool(temp / "bin", "xdg-open");
  {
    ScopedVariable path("PATH", path_of(temp / "bin"));
    EXPECT_EQ(开1夹((temp / "missing").c_str()), 2);
    EXPECT_EQ(开1夹(""), 2);
  }
  ScopedVariable path("PATH", (temp / "empty").string());
  EXPECT_EQ(开1夹(temp.path().c_str()), 31);
  开1网页("https://example.org/");
  EXPECT_FALSE(fs::exists(temp / "record"));
  EXPECT_NE(console.out.find("★★ 开1网页: xdg-open not on PATH\n★★ 开1网页: 条件 hRslt > "
                             "(HINSTANCE)HINSTANCE_ERROR 不成立, hRslt= 31\n"),
            std::string::npos)
      << console.out;
}

TEST_F(LinuxShell, PickersRunZenityWithTheirOptions) {
  add_tool(temp / "bin", "zenity");
  ScopedVariable path("PATH", (temp / "bin").string());
  ScopedVariable choice("QUILL_TEST_CHOICE", "/home/u/a.jpg");
  char output[260];
  EXPECT_EQ(选件("jpg", output), output);
  EXPECT_STREQ(output, "/home/u/a.jpg");
  EXPECT_EQ(read_file(temp / "record"),
            "--file-selection\n--file-filter=jpg文件(*JPG) | *.jpg *.png\n");
  EXPECT_EQ(选夹(output), 13);
  EXPECT_EQ(read_file(temp / "record"), "--file-selection\n--directory\n--title=选择目录\n");
  EXPECT_EQ(选件("other", output), output);
  EXPECT_EQ(read_file(temp / "record"), "--file-selection\n");
}

TEST_F(LinuxShell, PickersCancelledOrGivenAPathThatDoesNotFit) {
  add_tool(temp / "bin", "zenity");
  ScopedVariable path("PATH", (temp / "bin").string());
  char output[260] = "earlier";
  {
    ScopedVariable status("QUILL_TEST_STATUS", "1");  // zenity's cancel
    EXPECT_EQ(选件("txt", output), nullptr);
    EXPECT_STREQ(output, "");
  }
  ScopedVariable choice("QUILL_TEST_CHOICE", "/" + std::string(259, 'p'));
  EXPECT_EQ(选夹(output), 0);
  EXPECT_STREQ(output, "");
}

TEST_F(LinuxShell, PickersWithoutZenityAndWindowsWithoutADesktop) {
  ScopedVariable path("PATH", (temp / "empty").string());
  char output[260] = "earlier";
  EXPECT_EQ(选件("txt", output), nullptr);
  EXPECT_STREQ(output, "");
  void* window = &output;
  EXPECT_EQ(创建窗口(nullptr, nullptr, &window, "t", nullptr, 1, 1), 0);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(console.out,
            "★★ 选件: zenity not on PATH\n★★ 创建窗口: no windows on this desktop\n");
}

#else  // _WIN32

std::intptr_t plain_procedure(void* window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam) {
  return DefWindowProcA(static_cast<HWND>(window), message, wparam, lparam);
}

std::intptr_t other_procedure(void* window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam) {
  return DefWindowProcA(static_cast<HWND>(window), message, wparam, lparam);
}

class WindowsShell : public testing::LibraryTest {
 protected:
  TempFolder temp;
  testing::ScopedRecordingConsole console;
};

TEST_F(WindowsShell, AClassRegistersOnceByName) {
  const std::string name = "QuillTest" + std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(GetTickCount());
  const std::uint16_t atom = 注册窗口(plain_procedure, nullptr, name.c_str());
  EXPECT_NE(atom, 0);
  EXPECT_EQ(注册窗口(plain_procedure, nullptr, name.c_str()), 0);
  EXPECT_NE(注册窗口ex(plain_procedure, nullptr, (name + "ex").c_str(), 70000, 0, 1), 0);
  UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr));
  UnregisterClassA((name + "ex").c_str(), GetModuleHandleA(nullptr));
}

TEST_F(WindowsShell, TheLibrarysClassTakesTheCurrentProcedure) {
  HINSTANCE const module = GetModuleHandleA(nullptr);
  UnregisterClassA("MyWind", module);
  ASSERT_NE(注册窗口(other_procedure, nullptr, nullptr), 0);
  void* window = nullptr;
  创建窗口(plain_procedure, nullptr, &window, "quill", nullptr, 100, 100);
  WNDCLASSA found{};
  ASSERT_TRUE(GetClassInfoA(module, "MyWind", &found));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(found.lpfnWndProc),
            reinterpret_cast<std::uintptr_t>(&plain_procedure));
  if (window != nullptr) DestroyWindow(static_cast<HWND>(window));
  UnregisterClassA("MyWind", module);
}

TEST_F(WindowsShell, DeletesForGoodAndToTheBin) {
  write_file(temp / "for_good.txt", "x");
  write_file(temp / "to_bin.txt", "x");
  fs::create_directories(temp / "folder" / "inner");
  EXPECT_EQ(删到回收((temp / "for_good.txt").string().c_str(), 1), 0);
  EXPECT_EQ(删到回收((temp / "to_bin.txt").string().c_str(), 0), 0);
  EXPECT_EQ(删到回收((temp / "folder").string().c_str(), 1), 0);
  EXPECT_FALSE(fs::exists(temp / "for_good.txt"));
  EXPECT_FALSE(fs::exists(temp / "to_bin.txt"));
  EXPECT_FALSE(fs::exists(temp / "folder"));
  EXPECT_NE(删到回收((temp / "missing.txt").string().c_str(), 1), 0);
}

// Wine keeps the recycle bin in the desktop's trash, which the suite's Wine root has (its HOME,
// under the root named in QUILL_WINE_ROOT): the item is found there, not deleted.
TEST_F(WindowsShell, TheBinIsTheDesktopsTrash) {
  const char* root = std::getenv("QUILL_WINE_ROOT");
  if (root == nullptr || root[0] != '/') GTEST_SKIP() << "no Wine root named";
  std::string trash_text = std::string("Z:") + root + "/home/.local/share/Trash";
  for (char& c : trash_text) {
    if (c == '/') c = '\\';
  }
  const fs::path trash(trash_text);
  if (!fs::is_directory(trash / "files")) GTEST_SKIP() << "a Wine root made without a trash";
  const std::string name = temp.path().filename().string() + ".txt";
  write_file(temp / name, "x");
  EXPECT_EQ(删到回收((temp / name).string().c_str(), 0), 0);
  EXPECT_FALSE(fs::exists(temp / name));
  EXPECT_TRUE(fs::exists(trash / "files" / name));
  std::error_code ignored;
  fs::remove(trash / "files" / name, ignored);
  fs::remove(trash / "info" / (name + ".trashinfo"), ignored);
}

TEST_F(WindowsShell, OpeningAMissingPathIsAFailureAndALine) {
  const std::string missing = (temp / "missing.txt").string();
  EXPECT_LE(开1夹(missing.c_str()), 32);
  开1网页(missing.c_str());
  EXPECT_NE(console.out.find("★★ 开1网页: 条件 hRslt > (HINSTANCE)HINSTANCE_ERROR 不成立, hRslt= "),
            std::string::npos)
      << console.out;
}

#endif  // _WIN32

}  // namespace
}  // namespace quill
