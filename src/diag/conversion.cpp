// Text conversion to the process's code pages (stub: completed in the diagnostics work).
#include "diag/diag.h"

namespace quill {
const char* utf8_to_ansi(const char* text, char*, char16_t*) { return text; }
}  // namespace quill
