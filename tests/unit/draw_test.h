// The fixture of the overlay drawing tests: a fresh library with a recording console and
// host-shaped memory, and the draw store's invariant check after every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag/diag.h"
#include "support/draw_support.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill::draw::testing {

class DrawTest : public quill::testing::LibraryTest {
 protected:
  void TearDown() override {
    for (const std::string& violation : draw_store_violations()) ADD_FAILURE() << violation;
    LibraryTest::TearDown();
  }

  quill::testing::ScopedRecordingConsole console;
  HostBuilder builder;
};

// A console line around an export's name, as the library prints it (the name in the ANSI code
// page).
inline std::string name_line(const char* before, const char* utf8_name, const char* after) {
  const char* name = utf8_to_ansi(utf8_name);
  return std::string(before) + (name != nullptr ? name : "") + after;
}

}  // namespace quill::draw::testing
