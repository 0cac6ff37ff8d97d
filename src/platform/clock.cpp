// The native clock of both builds: the runtime's clock().
#include "platform/runtime.h"

namespace quill::platform {

template <>
Clock& native<Clock>() {
  static RuntimeClock clock;
  return clock;
}

}  // namespace quill::platform
