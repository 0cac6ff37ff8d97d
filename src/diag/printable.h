// Internal helpers of the diagnostics: null-safe text arguments for printf-style formats.
#pragma once

namespace quill::diag_detail {

// What the runtime's printf shows for a null "%s" argument, without passing it the null.
inline const char* printable(const char* text) { return text != nullptr ? text : "(null)"; }

// An empty field for a conversion that failed (null result).
inline const char* or_empty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace quill::diag_detail
