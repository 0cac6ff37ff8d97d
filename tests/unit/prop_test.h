// What the ID-property tests share: a fixture whose library state is fresh, whose host heap is
// the bench heap (which the host allocator model and the builder's property blocks share), whose
// console, debug file and shared test data are recorded, and an invariant check of property trees
// with the standard-error reports split into lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_allocator_model.h"
#include "support/host_builder.h"
#include "support/library_test.h"
#include "support/property_invariants.h"
#include "support/recording_heap.h"
#include "support/recording_platform.h"

namespace quill::prop::testing {

using namespace quill::testing;

class PropTest : public LibraryTest {
 protected:
  // Every tree the test left on the builder's data-blocks is sound, and nothing was freed that
  // the heap did not hand out.
  void TearDown() override {
    for (const host::IDProperty* tree : builder.property_trees()) expect_sound(tree);
    EXPECT_TRUE(heap->foreign_releases.empty()) << "frees of addresses the heap did not hand out";
    LibraryTest::TearDown();
  }

  void expect_sound(const host::IDProperty* root) {
    const std::vector<std::string> problems = property_tree_problems(root);
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
  }

  // The "BLI_assert failed" line of an engine report.
  static std::string report(const char* file, int line, const char* function,
                            const char* expression) {
    return "BLI_assert failed: " + std::string(file) + ":" + std::to_string(line) + ", " +
           function + "(), at '" + expression + "'\n";
  }

  ScopedRecordingHeap heap;
  ScopedRecordingConsole console;
  ScopedRecordingFiles files;
  ScopedRecordingSharedData shared;
  HostBuilder builder;  // declared last: its trees are freed while the heap is still installed
};

inline constexpr const char* engine_file = "src/prop/idproperty.cpp";
inline constexpr const char* users_file = "src/prop/id_users.cpp";

}  // namespace quill::prop::testing
