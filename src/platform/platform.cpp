// Selection of the platform in use: the native implementation, or one a test installed.
#include "platform/platform.h"

namespace quill::platform {
namespace {
Platform* installed = nullptr;
}

Platform& current() { return installed != nullptr ? *installed : native(); }

Platform* install(Platform* replacement) {
  Platform* previous = installed;
  installed = replacement;
  return previous;
}

}  // namespace quill::platform
