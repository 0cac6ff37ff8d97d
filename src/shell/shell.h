// The desktop shell helpers behind the shell exports: a window class and a window of the
// library's own, the file and folder pickers, deleting to the recycle bin or for good, opening a
// folder or web page, and the error box on demand. Each function is one export, with its
// arguments and result; the desktop is reached through the platform's shell service.
//
// No state of their own: a registered window class is the system's, per process.
#pragma once

#include <cstdint>

#include "platform/shell.h"

namespace quill::shell {

using platform::WindowProcedure;

// Registers "MyWind" (gray brush, cross cursor; a class left with another procedure is
// registered again), then creates, shows and updates a window of it. Returns UpdateWindow's BOOL.
int create_window(WindowProcedure procedure, void** instance, void** window, const char* title,
                  const std::int32_t* position, int width, int height);

// RegisterClassA with a black brush and the cross cursor, the name defaulting to "MyWind".
std::uint16_t register_window_class(WindowProcedure procedure, void* instance,
                                    const char* class_name);

// RegisterClassExA with the given icons and menu (16-bit resource ids), the arrow cursor and the
// window colour.
std::uint16_t register_window_class_ex(WindowProcedure procedure, void* instance,
                                       const char* class_name, int icon_id, int menu_id,
                                       int small_icon_id);

// The open-file dialog with the filter of `key`; `output` (260 bytes) receives the path.
char* choose_file(const char* key, char* output);

// The folder browser; `output` (260 bytes) receives the path; returns its length.
int choose_folder(char* output);

// Deletes `path` to the recycle bin (permanent 0) or for good; returns the shell's result.
int delete_to_recycle_bin(const char* path, int permanent);

// Opens `path` with the shell ("open", shown); returns the shell's result.
std::intptr_t open_folder(const char* path);

// Opens `path` with the shell ("open", shown normally); a failure is a console line.
void open_web_page(const char* path);

// Shows the library's error box with `text` when `show` is set.
void report(const char* text, bool show);

}  // namespace quill::shell
