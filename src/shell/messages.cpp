// The shell helpers' shared console lines.
#include "shell/messages.h"

#include "diag/diag.h"

namespace quill::shell {

// The converter reuses one shared buffer, so the returned text lasts only until the next
// conversion; print it first.
const char* ansi_name(const char* utf8_export) {
  const char* name = utf8_to_ansi(utf8_export);
  // Callers pass this straight to %s, which must not receive null.
  return name != nullptr ? name : "";
}

void report_null(const char* utf8_export, const char* argument) {
  console_print("★★ %s: %s 二二 NULL\n", ansi_name(utf8_export), argument);
}

void report_no_windows(const char* utf8_export) {
  console_print("★★ %s: no windows on this desktop\n", ansi_name(utf8_export));
}

bool report_missing_tool(const char* utf8_export, const char* tool) {
  // Callers pass a reply's missing_tool unchecked; null prints nothing.
  if (tool == nullptr) return false;
  console_print("★★ %s: %s not on PATH\n", ansi_name(utf8_export), tool);
  return true;
}

}  // namespace quill::shell
