// The test fixture base of every unit test that touches the library's process-wide state: before
// each test every subsystem is returned to its load-time state, so tests pass in any order and
// alone. A subsystem with state of its own adds its reset to reset_library_state().
#pragma once

#include <gtest/gtest.h>

namespace quill::testing {

// Every subsystem's state as a freshly loaded library has it.
void reset_library_state();

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_library_state(); }
  void TearDown() override { reset_library_state(); }
};

}  // namespace quill::testing
