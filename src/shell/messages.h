// The console lines the shell helpers share: a refused argument, a desktop without windows, and
// a Linux desktop tool that is not on PATH. Export names are UTF-8 and are converted here.
#pragma once

namespace quill::shell {

// The export's UTF-8 name in the ANSI code page (empty when it does not convert).
const char* ansi_name(const char* utf8_export);

// "★★ <export>: <argument> 二二 NULL"
void report_null(const char* utf8_export, const char* argument);

// "★★ <export>: no windows on this desktop"
void report_no_windows(const char* utf8_export);

// "★★ <export>: <tool> not on PATH", when `tool` is not null; returns whether it printed.
bool report_missing_tool(const char* utf8_export, const char* tool);

}  // namespace quill::shell
