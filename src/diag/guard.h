// The guard every export runs its body in: no C++ exception crosses the library boundary. An
// escaping exception is reported on the console with the export's name and the export returns its
// fallback value.
#pragma once

#include <exception>
#include <new>
#include <type_traits>

namespace quill {

// Prints "★★★ <export>: exception <what>" (the export's UTF-8 name converted to the ANSI code page;
// "(unknown)" for an exception that is not a std::exception). Never throws.
void report_escaped_exception(const char* utf8_export, const char* what) noexcept;

template <class Result, class Body>
Result guarded(const char* utf8_export, Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& error) {
    report_escaped_exception(utf8_export, error.what());
  } catch (...) {
    report_escaped_exception(utf8_export, nullptr);
  }
  return fallback;
}

template <class Body>
void guarded(const char* utf8_export, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    report_escaped_exception(utf8_export, error.what());
  } catch (...) {
    report_escaped_exception(utf8_export, nullptr);
  }
}

}  // namespace quill
