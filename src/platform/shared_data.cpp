// The native shared-data service. Windows: the record sits in the section "HKIT_sha", which the
// linker marks shared, so every process that maps this image sees one copy; its initial values
// are in the image, hence a constant initialiser. Linux: a process-local record.
#include "platform/shared_data.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace quill::platform {
namespace {

#ifdef _WIN32
__attribute__((section("HKIT_sha"), shared)) SharedTestData shared_record = shared_test_data_at_load;
#else
SharedTestData shared_record = shared_test_data_at_load;
#endif

class NativeSharedData final : public SharedData {
 public:
  SharedTestData& test_data() override { return shared_record; }
  std::uint32_t process_id() override {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<std::uint32_t>(getpid());
#endif
  }
};

}  // namespace

template <>
SharedData& native<SharedData>() {
  static NativeSharedData shared;
  return shared;
}

}  // namespace quill::platform
