// The shell exports, called by their names, through the recording shell: the exact parameters
// each Windows call would be handed (class fields, styles, filters and source lists byte for
// byte, verbs and show modes), the results passed back, the refusals and the console lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The export table of the shell is compiled into this executable: declare its exports as the
// library defines them.
#define QUILL_BUILDING 1
#include "quill64.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill {
namespace {

using platform::WindowClass;
using testing::RecordingShell;
using std::string_literals::operator""s;

// Tests script the recording shell's answers (a chosen path, a result code, a missing tool), call
// an export and compare the recorder's lists with the captured console text. The list named calls
// keeps the order across the different shell functions, so it shows both a sequence and that a
// refusal came before any of them. Picked paths come back in a 260-byte buffer of the caller. For
// window classes the recorder also maps each name to its procedure, and the two procedures here
// let a test tell whose registration is in force.
std::intptr_t procedure_a(void*, std::uint32_t, std::uintptr_t, std::intptr_t) { return 1; }
// The different return value keeps this body distinct from procedure_a's, so a linker that folds
// identical functions cannot give both the same address.
std::intptr_t procedure_b(void*, std::uint32_t, std::uintptr_t, std::intptr_t) { return 2; }

// Both recorders are members, so each test starts with empty lists and default answers. Within one
// test the lists grow from call to call, and loops look at back() or clear the console text.
class ShellExport : public testing::LibraryTest {
 protected:
  testing::ScopedRecordingShell shell;
  testing::ScopedRecordingConsole console;
};

// ---- The file picker ----------------------------------------------------------------------------

TEST_F(ShellExport, FilePickerFilterOfEachKey) {
  // An empty optional stands for a dialog opened with no filter at all, which is what an unknown
  // key gets; the key is not refused.
  struct Case { const char* key; std::optional<std::string> filter; };
  // The filters hold NUL bytes, hence the s suffix: a plain literal would end at the first one.
  // Each is a label, a NUL, its pattern, a NUL, and one more NUL that ends the list. Keys match
  // exactly, so "TXT" and "txt " find nothing.
  const Case cases[] = {
      {"txt", "txt文件(*TXT)\0*.txt\0\0"s},
      {"jpg", "jpg文件(*JPG)\0*.jpg;*.png\0\0"s},
      {"png", "png文件(*PNG)\0*.png\0\0"s},
      {"c", "c文件(*C)\0*.c;*.cpp  \0\0"s},  // the two blanks are the pattern's
      {"TXT", std::nullopt}, {"", std::nullopt}, {"txt ", std::nullopt}, {nullptr, std::nullopt}};
  for (const Case& c : cases) {
    char output[260];
    选件(c.key, output);
    ASSERT_FALSE(shell.open_files.empty());
    const testing::RecordedOpenFile& dialog = shell.open_files.back();
    EXPECT_EQ(dialog.filter, c.filter) << (c.key != nullptr ? c.key : "(null)");
    EXPECT_EQ(dialog.fields.filter_index, 0u);
    // The export gets a bare pointer and cannot know the buffer's size, so every caller has to
    // supply at least 260 bytes.
    EXPECT_EQ(dialog.fields.file_capacity, 260);
    EXPECT_EQ(dialog.initial_folder, "C:\\Program Files");
    EXPECT_EQ(dialog.fields.flags, 0x1800u);
  }
}

TEST_F(ShellExport, FilePickerDecidesByTheDialogsAnswer) {
  struct Case { RecordingShell::Pick answer; bool chosen; };
  const Case cases[] = {{RecordingShell::Pick::chosen, true},
                        {RecordingShell::Pick::cancelled, false},
                        // The dialog fails and leaves the size it needed in the buffer: no path.
                        {RecordingShell::Pick::buffer_too_small, false}};
  for (const Case& c : cases) {
    shell.open_file_answer = c.answer;
    shell.chosen_path = "C:\\data\\a.txt";
    char output[260];
    // Old contents make it visible that the buffer is emptied when nothing is chosen, so a caller
    // never reads a stale path.
    std::strcpy(output, "earlier");
    char* const result = 选件("txt", output);
    // Success returns the caller's own buffer, not a new string, so there is nothing to free.
    EXPECT_EQ(result, c.chosen ? output : nullptr) << static_cast<int>(c.answer);
    EXPECT_STREQ(output, c.chosen ? "C:\\data\\a.txt" : "") << static_cast<int>(c.answer);
  }
  EXPECT_EQ(console.out, "");
}

TEST_F(ShellExport, FilePickerTakesAPathOfTheWholeBuffer) {
  shell.open_file_answer = RecordingShell::Pick::chosen;
  // 259 characters and the terminator fill the 260 bytes exactly.
  shell.chosen_path = std::string(259, 'p');
  char output[260];
  EXPECT_EQ(选件("c", output), output);
  EXPECT_EQ(std::string(output), shell.chosen_path);
}

TEST_F(ShellExport, FilePickerRefusesANullOutput) {
  EXPECT_EQ(选件("txt", nullptr), nullptr);
  // The refusal comes before the dialog, as no shell function was called.
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_EQ(console.out, "★★ 选件: output 二二 NULL\n");
}

// ---- The folder browser -------------------------------------------------------------------------

TEST_F(ShellExport, FolderBrowserRequestAndItsItemList) {
  shell.folder_chosen = true;
  shell.chosen_path = "D:\\work";
  char output[260];
  // The result is the length of the path: "D:\work" has 7 characters. A cancel gives 0.
  EXPECT_EQ(选夹(output), 7);
  EXPECT_STREQ(output, "D:\\work");
  ASSERT_EQ(shell.browses.size(), 1u);
  const testing::RecordedBrowse& browse = shell.browses[0];
  EXPECT_EQ(browse.fields.owner, shell.foreground);
  EXPECT_EQ(browse.title, "选择目录");
  EXPECT_EQ(browse.fields.flags, 337u);
  EXPECT_EQ(browse.initial_selection, "E:\\");
  // The item list is freed only after its path has been read, and the apartment is left last,
  // paired with the successful entry.
  const std::vector<std::string> order{"foreground_window", "enter_apartment",
                                       "browse_for_folder", "item_list_path",
                                       "free_item_list", "leave_apartment"};
  EXPECT_EQ(shell.calls, order);
  EXPECT_EQ(shell.freed_item_lists.size(), 1u);
}

TEST_F(ShellExport, FolderBrowserCancelledAndTheHostsApartmentKept) {
  shell.folder_chosen = false;
  shell.apartment_entered = false;  // the thread's apartment is the host's: never left here
  char output[260] = "earlier";
  EXPECT_EQ(选夹(output), 0);
  EXPECT_STREQ(output, "");
  // Without a choice there is no item list to read or free, and an apartment that was not entered
  // must not be left, so the sequence ends at the dialog.
  const std::vector<std::string> order{"foreground_window", "enter_apartment",
                                       "browse_for_folder"};
  EXPECT_EQ(shell.calls, order);
}

TEST_F(ShellExport, FolderBrowserRefusesANullOutput) {
  EXPECT_EQ(选夹(nullptr), 0);
  EXPECT_TRUE(shell.browses.empty());
  EXPECT_EQ(console.out, "★★ 选夹: output 二二 NULL\n");
}

TEST_F(ShellExport, PickersWithoutTheirToolSayWhichAndGiveTheCancel) {
  shell.missing_tool = "zenity";
  char output[260] = "earlier";
  // A missing tool looks like a cancel to the caller: null here, 0 from the folder browser, and an
  // emptied buffer. Only the console line tells the two apart.
  EXPECT_EQ(选件("txt", output), nullptr);
  EXPECT_STREQ(output, "");
  EXPECT_EQ(选夹(output), 0);
  EXPECT_EQ(console.out, "★★ 选件: zenity not on PATH\n★★ 选夹: zenity not on PATH\n");
}

// ---- Deleting -----------------------------------------------------------------------------------

TEST_F(ShellExport, DeleteFlagsAndSourceList) {
  struct Case { int permanent; std::uint16_t flags; };
  // The two flag values differ in bit 0x40 alone, which is set when permanent is 0. The -1 shows
  // that any nonzero value tried here counts as permanent, not just 1.
  const Case cases[] = {{0, 0x454}, {1, 0x414}, {-1, 0x414}};
  for (const Case& c : cases) {
    EXPECT_EQ(删到回收("x", c.permanent), 0);
    ASSERT_FALSE(shell.file_operations.empty());
    const testing::RecordedFileOperation& operation = shell.file_operations.back();
    EXPECT_EQ(operation.function, 3u);
    // The shell reads a list of paths that ends with an empty one, so a single path needs two
    // NULs; with only one, reading would run on past it.
    EXPECT_EQ(operation.source, "x\0\0"s);
    EXPECT_EQ(operation.flags, c.flags) << c.permanent;
  }
  EXPECT_EQ(console.out, "pszPath= x\npszPath= x\npszPath= x\n");
}

TEST_F(ShellExport, DeletePassesTheShellsResultBack) {
  shell.file_operation_result = 2;
  EXPECT_EQ(删到回收("C:\\missing", 0), 2);
}

TEST_F(ShellExport, DeleteTakesPathsThatFitTheListWithBothTerminators) {
  // 258 characters and two NULs make 260 bytes, the longest list accepted.
  const std::string longest(258, 'a');
  EXPECT_EQ(删到回收(longest.c_str(), 1), 0);
  ASSERT_EQ(shell.file_operations.size(), 1u);
  EXPECT_EQ(shell.file_operations[0].source, longest + "\0\0"s);  // 260 bytes

  // One character more would need 261 bytes. The path is refused whole, since a cut path could
  // name a different file.
  const std::string too_long(259, 'a');
  EXPECT_EQ(删到回收(too_long.c_str(), 1), 206);
  EXPECT_EQ(shell.file_operations.size(), 1u);  // refused before the shell
  // The path is echoed before its length is tested, so a refused one still appears in full.
  EXPECT_EQ(console.out, "pszPath= " + longest + "\npszPath= " + too_long +
                             "\n★★ 删到回收: 258 ＜ strlen(pszPath)\n");
}

TEST_F(ShellExport, DeleteRefusesANullPath) {
  EXPECT_EQ(删到回收(nullptr, 0), 87);
  EXPECT_TRUE(shell.calls.empty());
  // Null is tested before the echo, so no "pszPath= " line precedes the refusal.
  EXPECT_EQ(console.out, "★★ 删到回收: pszPath 二二 NULL\n");
}

TEST_F(ShellExport, DeleteWithoutTheTrashToolSaysSo) {
  shell.missing_tool = "gio";
  shell.file_operation_result = 120;
  // The result code goes back unchanged; the missing tool only adds a line after the echo.
  EXPECT_EQ(删到回收("x", 0), 120);
  EXPECT_EQ(console.out, "pszPath= x\n★★ 删到回收: gio not on PATH\n");
}

// ---- Opening ------------------------------------------------------------------------------------

TEST_F(ShellExport, OpenFolderVerbShowModeAndResult) {
  // No result is scripted here: 42 is the recorder's default, handed through as it is.
  EXPECT_EQ(开1夹("C:\\data"), 42);
  ASSERT_EQ(shell.executes.size(), 1u);
  EXPECT_EQ(shell.executes[0].verb, "open");
  EXPECT_EQ(shell.executes[0].file, "C:\\data");
  EXPECT_EQ(shell.executes[0].show, 5);
  EXPECT_EQ(console.out, " s文件夹路径__= C:\\data \n");
}

TEST_F(ShellExport, OpenFolderRefusesANullPathWithAFailure) {
  EXPECT_EQ(开1夹(nullptr), 2);  // 32 or less: the caller's success test fails
  EXPECT_TRUE(shell.executes.empty());
  EXPECT_EQ(console.out, "★★ 开1夹: path 二二 NULL\n");
}

TEST_F(ShellExport, OpenWebPageReportsAFailureAndGoesOn) {
  struct Case { std::intptr_t result; const char* line; };
  // Success starts above 32, so 33 is the lowest result without a line and 32 the highest with
  // one.
  const Case cases[] = {
      {33, ""},
      {32, "★★ 开1网页: 条件 hRslt > (HINSTANCE)HINSTANCE_ERROR 不成立, hRslt= 32\n"},
      {2, "★★ 开1网页: 条件 hRslt > (HINSTANCE)HINSTANCE_ERROR 不成立, hRslt= 2\n"},
      {0, "★★ 开1网页: 条件 hRslt > (HINSTANCE)HINSTANCE_ERROR 不成立, hRslt= 0\n"}};
  for (const Case& c : cases) {
    // The console text is cleared for each case, but executes is not, which is why four entries
    // are expected after the loop.
    console.out.clear();
    shell.execute_result = c.result;
    开1网页("https://example.org/");
    EXPECT_EQ(console.out, c.line) << c.result;
  }
  ASSERT_EQ(shell.executes.size(), 4u);
  EXPECT_EQ(shell.executes[0].verb, "open");
  EXPECT_EQ(shell.executes[0].file, "https://example.org/");
  EXPECT_EQ(shell.executes[0].show, 1);
  EXPECT_TRUE(console.boxes.empty());  // never a modal box
}

TEST_F(ShellExport, OpenWebPageRefusesANullPath) {
  开1网页(nullptr);
  EXPECT_TRUE(shell.executes.empty());
  EXPECT_EQ(console.out, "★★ 开1网页: path 二二 NULL\n");
}

TEST_F(ShellExport, OpenWithoutAnOpenerSaysSo) {
  shell.missing_tool = "xdg-open";
  shell.execute_result = 31;
  EXPECT_EQ(开1夹("/srv"), 31);
  // A result of 31 adds no condition line here, unlike in the web page export: judging it is left
  // to the caller.
  EXPECT_EQ(console.out, " s文件夹路径__= /srv \n★★ 开1夹: xdg-open not on PATH\n");
}

// ---- The error box on demand --------------------------------------------------------------------

TEST_F(ShellExport, ReportShowsTheBoxOnlyWhenAsked) {
  REPORT("hello", false);
  EXPECT_TRUE(console.boxes.empty());
  REPORT("hello", true);
  // A null text still shows a box, with nothing after the colon.
  REPORT(nullptr, true);
  ASSERT_EQ(console.boxes.size(), 2u);
  // This tail is the same for both boxes; only the text in front of it depends on the argument.
  const std::string rest =
      "\n  名 : ◆ · 条件 : b  \n   在第: 160  行  \n  函数 : REPORT \n 文件 : src/shell/files.cpp";
  EXPECT_EQ(console.boxes[0].caption, "assertion failure");
  EXPECT_EQ(console.boxes[0].text, "★!!!出错:hello" + rest);
  EXPECT_EQ(console.boxes[1].text, "★!!!出错:" + rest);
}

// ---- Windows and window classes -----------------------------------------------------------------

void expect_plain_class(const testing::RecordedClass& c, WindowClass::Brush kind, int brush) {
  // Shared by the window creation and the plain registration, whose classes differ in the brush:
  // stock object 2 for the first, 4 for the second.
  EXPECT_FALSE(c.fields.extended);
  EXPECT_EQ(c.fields.style, 3u);
  EXPECT_EQ(c.fields.cursor_id, 0x7F03);
  EXPECT_EQ(c.fields.brush_kind, kind);
  EXPECT_EQ(c.fields.brush, brush);
}

TEST_F(ShellExport, CreateWindowRegistersItsClassAndCreatesShowsUpdates) {
  void* instance = nullptr;
  void* window = nullptr;
  EXPECT_EQ(创建窗口(procedure_a, &instance, &window, "title", nullptr, 640, 480), 1);
  EXPECT_EQ(instance, shell.module);  // the slot receives the module handle
  ASSERT_EQ(shell.classes.size(), 1u);
  expect_plain_class(shell.classes[0], WindowClass::Brush::stock_object, 2);  // GRAY_BRUSH
  EXPECT_EQ(shell.classes[0].fields.procedure, &procedure_a);
  EXPECT_EQ(shell.classes[0].fields.instance, shell.module);
  EXPECT_EQ(shell.classes[0].name, "MyWind");
  ASSERT_EQ(shell.windows.size(), 1u);
  const testing::RecordedWindow& created = shell.windows[0];
  EXPECT_EQ(created.fields.extended_style, 0u);
  EXPECT_EQ(created.class_name, "MyWind");
  EXPECT_EQ(created.title, "title");
  EXPECT_EQ(created.fields.style, 0x00CF0000u);
  // A null position gives 200, 200 as it stands, without the offsets that are taken from a given
  // position.
  EXPECT_EQ(created.fields.x, 200);
  EXPECT_EQ(created.fields.y, 200);
  EXPECT_EQ(created.fields.width, 640);
  EXPECT_EQ(created.fields.height, 480);
  EXPECT_EQ(created.fields.instance, shell.module);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(shell.shows.size(), 1u);
  // The window is shown with mode 1 and then updated, both through the handle that was stored in
  // the caller's slot.
  EXPECT_EQ(shell.shows[0], std::make_pair(window, 1));
  EXPECT_EQ(shell.updates, std::vector<void*>{window});
}

TEST_F(ShellExport, CreateWindowPlacesAGivenPositionAndKeepsAGivenInstance) {
  // A made-up handle is enough, as the recorder only notes it. A slot that is not null is used as
  // given and not overwritten with the module.
  void* instance = reinterpret_cast<void*>(std::uintptr_t{0x7000});
  const std::int32_t position[2] = {300, 400};
  创建窗口(procedure_a, &instance, nullptr, nullptr, position, 10, 20);
  EXPECT_EQ(instance, reinterpret_cast<void*>(std::uintptr_t{0x7000}));
  ASSERT_EQ(shell.windows.size(), 1u);
  // A given position is shifted by 110 and 120: 300 - 110 = 190 and 400 - 120 = 280.
  EXPECT_EQ(shell.windows[0].fields.x, 190);
  EXPECT_EQ(shell.windows[0].fields.y, 280);
  EXPECT_EQ(shell.windows[0].fields.instance, instance);
  EXPECT_EQ(shell.windows[0].title, std::nullopt);
  EXPECT_EQ(shell.updates.size(), 1u);  // created and shown, with nowhere to store the handle
}

TEST_F(ShellExport, CreateWindowWithoutAnInstanceSlotUsesTheModule) {
  void* window = nullptr;
  const std::int32_t far_left[2] = {INT32_MIN, INT32_MIN};  // wraps as the system would
  创建窗口(procedure_a, nullptr, &window, "t", far_left, 1, 1);
  ASSERT_EQ(shell.windows.size(), 1u);
  EXPECT_EQ(shell.windows[0].fields.instance, shell.module);
  // INT32_MIN - 110 wraps round to INT32_MAX - 109. A plain signed subtraction would be undefined
  // in C++ here, so the library's arithmetic has to wrap by other means.
  EXPECT_EQ(shell.windows[0].fields.x, INT32_MAX - 109);
}

TEST_F(ShellExport, CreateWindowTwiceMakesTwoWindowsOfTheOneClass) {
  void* first = nullptr;
  void* second = nullptr;
  创建窗口(procedure_a, nullptr, &first, "a", nullptr, 1, 1);
  创建窗口(procedure_a, nullptr, &second, "b", nullptr, 1, 1);
  // The list counts attempts, including failed ones, so it has two entries for one registered
  // class.
  EXPECT_EQ(shell.classes.size(), 2u);  // the second registration fails: the class is there
  // The registered procedure is already the one asked for, so the class stays and the first window
  // is not disturbed.
  EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "unregister_class"), 0);
  EXPECT_EQ(shell.windows.size(), 2u);
  EXPECT_NE(first, second);
  EXPECT_EQ(shell.registered.at("MyWind"), &procedure_a);
}

TEST_F(ShellExport, CreateWindowReplacesAClassLeftWithAnotherProcedure) {
  // An earlier load of the add-on registered "MyWind" with a procedure that may be gone now.
  shell.registered["MyWind"] = procedure_b;
  // The first attempt fails because the name is taken by procedure_b. The old class is then
  // unregistered and a second attempt succeeds, which makes two entries in classes.
  创建窗口(procedure_a, nullptr, nullptr, "t", nullptr, 1, 1);
  EXPECT_EQ(shell.registered.at("MyWind"), &procedure_a);
  EXPECT_EQ(shell.classes.size(), 2u);
  EXPECT_EQ(shell.windows.size(), 1u);
}

TEST_F(ShellExport, CreateWindowKeepsAClassWhoseWindowsStillExist) {
  shell.registered["MyWind"] = procedure_b;
  shell.class_in_use = true;  // the system refuses to unregister it
  创建窗口(procedure_a, nullptr, nullptr, "t", nullptr, 1, 1);
  EXPECT_EQ(shell.registered.at("MyWind"), &procedure_b);
  // After the refused unregistration there is no second attempt. The window is still created, from
  // the class that keeps procedure_b.
  EXPECT_EQ(shell.classes.size(), 1u);
  EXPECT_EQ(shell.windows.size(), 1u);
}

TEST_F(ShellExport, CreateWindowFailingLeavesTheSlotNullAndReturnsZero) {
  shell.create_fails = true;
  // A value other than null shows that the slot is written on failure too, so the caller is not
  // left with an old handle.
  void* window = reinterpret_cast<void*>(std::uintptr_t{0x99});
  EXPECT_EQ(创建窗口(procedure_a, nullptr, &window, "t", nullptr, 1, 1), 0);
  EXPECT_EQ(window, nullptr);
}

TEST_F(ShellExport, RegisterClassDefaultsItsNameAndRefusesASecondRegistration) {
  // The recorder's atoms count up from 0xC001 with each success. The refused registration below
  // uses none, so "Other" gets 0xC002.
  EXPECT_EQ(注册窗口(procedure_a, nullptr, nullptr), 0xC001);
  ASSERT_EQ(shell.classes.size(), 1u);
  expect_plain_class(shell.classes[0], WindowClass::Brush::stock_object, 4);  // BLACK_BRUSH
  EXPECT_EQ(shell.classes[0].name, "MyWind");
  EXPECT_EQ(shell.classes[0].fields.instance, shell.module);
  // Another procedure under the same name is refused here, whereas 创建窗口 would replace the class.
  EXPECT_EQ(注册窗口(procedure_b, nullptr, "MyWind"), 0);
  void* const instance = reinterpret_cast<void*>(std::uintptr_t{0x7000});
  EXPECT_EQ(注册窗口(procedure_a, instance, "Other"), 0xC002);
  // Index 2, because the refused attempt was recorded at index 1.
  EXPECT_EQ(shell.classes[2].fields.instance, instance);
}

TEST_F(ShellExport, RegisterClassExFieldsAndSixteenBitIds) {
  // The three numbers are the icon, menu and small icon ids, each cut to 16 bits: 70000 - 65536 =
  // 4464, -1 becomes 0xFFFF, and 5 stays.
  EXPECT_EQ(注册窗口ex(procedure_a, nullptr, "Tool", 70000, -1, 5), 0xC001);
  ASSERT_EQ(shell.classes.size(), 1u);
  const testing::RecordedClass& c = shell.classes[0];
  EXPECT_TRUE(c.fields.extended);
  EXPECT_EQ(c.fields.style, 3u);
  EXPECT_EQ(c.fields.procedure, &procedure_a);
  EXPECT_EQ(c.fields.instance, shell.module);
  EXPECT_EQ(c.fields.cursor_id, 0x7F00);
  // The brush is a plain number here, a system colour plus one, and not a stock object as in the
  // other two exports.
  EXPECT_EQ(c.fields.brush_kind, WindowClass::Brush::value);
  EXPECT_EQ(c.fields.brush, 6);  // COLOR_WINDOW + 1
  EXPECT_EQ(c.name, "Tool");
  EXPECT_EQ(c.fields.icon_id, 4464);  // 70000 as a 16-bit id
  EXPECT_EQ(c.fields.menu_id, 0xFFFF);
  EXPECT_EQ(c.fields.small_icon_id, 5);
}

// The atom fills the whole result register: read as a 32-bit int, as ctypes' default result
// type reads it, no bits above the atom show (the recording shell's atoms carry such bits).
TEST_F(ShellExport, ClassAtomsAreZeroExtended) {
  using Plain = std::uint32_t (*)(QuillWindowProcedure, void*, const char*);
  using Extended = std::uint32_t (*)(QuillWindowProcedure, void*, const char*, int32_t, int32_t,
                                     int32_t);
  // The intermediate void (*)() is the form that GCC's warning about function casts accepts. The
  // call then reads 32 bits of the result, where a 16-bit comparison would drop whatever stands
  // above the atom.
  const auto plain = reinterpret_cast<Plain>(reinterpret_cast<void (*)()>(&注册窗口));
  const auto extended = reinterpret_cast<Extended>(reinterpret_cast<void (*)()>(&注册窗口ex));
  EXPECT_EQ(plain(procedure_a, nullptr, "A"), 0xC001u);
  EXPECT_EQ(extended(procedure_a, nullptr, "B", 1, 2, 3), 0xC002u);
}

TEST_F(ShellExport, WindowExportsOnADesktopWithoutWindows) {
  shell.windows_supported = false;
  void* instance = nullptr;
  void* window = reinterpret_cast<void*>(std::uintptr_t{0x99});
  EXPECT_EQ(创建窗口(procedure_a, &instance, &window, "t", nullptr, 1, 1), 0);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(注册窗口(procedure_a, nullptr, nullptr), 0);
  EXPECT_EQ(注册窗口ex(procedure_a, nullptr, "Tool", 1, 2, 3), 0);
  // No registration is even tried without window support, so the exports return 0 with one line
  // each.
  EXPECT_TRUE(shell.classes.empty());
  EXPECT_TRUE(shell.windows.empty());
  EXPECT_EQ(console.out,
            "★★ 创建窗口: no windows on this desktop\n"
            "★★ 注册窗口: no windows on this desktop\n"
            "★★ 注册窗口ex: no windows on this desktop\n");
}

}  // namespace
}  // namespace quill
