// Golden files: a test's expected output kept in the tree, where the output is the contract.
// With the environment variable QUILL_UPDATE_GOLDEN set to anything but "" or "0", a comparison
// rewrites the golden file from the actual output instead (review the difference before
// committing it); the tool's dump goldens (tests/golden/dump) follow the same switch.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quill::testing {

bool golden_update_requested();

// The whole file, bytes unchanged ("" when it cannot be read).
std::string read_file_bytes(const std::string& path);

// Success when `actual` equals the golden file at `path`. Under the update switch the file is
// rewritten and the result is success with a message saying so.
::testing::AssertionResult matches_golden(const std::string& path, const std::string& actual);

}  // namespace quill::testing
