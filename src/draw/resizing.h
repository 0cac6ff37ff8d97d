// A batch of sizings applied together: each sized sequence is built first, and only when all are
// built are they swapped in, so an export's sizing is all or nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "draw/sequences.h"

namespace quill::draw {

class Resizing {
 public:
  // Queues `target` sized to n (n <= 0, or n equal to its length: nothing to do). A target is
  // queued at most once per batch.
  void size(Points& target, std::int32_t n);
  void size(Items& target, std::int32_t n);

  // Swaps every built sequence in; never fails.
  void commit() noexcept;

 private:
  std::vector<std::pair<Points*, Points>> points_;
  std::vector<std::pair<Items*, Items>> items_;
};

}  // namespace quill::draw
