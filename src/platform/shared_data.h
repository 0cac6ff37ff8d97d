// The shared-data service: the small record of test data the library publishes for other
// processes (a count and the address of an integer array), with the id of the process that
// published it, and the id of the calling process.
//
// On Windows the record lives in a data section that every process loading the DLL shares; it
// keeps its values as long as one such process runs. An address in it belongs to the publishing
// process's heap and means nothing in any other. On Linux the record is process-local.
#pragma once

#include <cstdint>

#include "platform/services.h"

namespace quill::platform {

struct SharedTestData {
  std::int32_t count;       // -1 until something is published
  std::int32_t* address;    // null until something is published; valid in the publisher only
  std::uint32_t publisher;  // process id of the last publisher, 0 until then
};

inline constexpr SharedTestData shared_test_data_at_load{-1, nullptr, 0};

class SharedData {
 public:
  virtual ~SharedData() = default;
  // The shared record (not synchronised: every caller is a host's main thread).
  virtual SharedTestData& test_data() = 0;
  // The id of the calling process.
  virtual std::uint32_t process_id() = 0;
};

template <>
SharedData& native<SharedData>();

inline SharedData& shared_data() { return current<SharedData>(); }

}  // namespace quill::platform
