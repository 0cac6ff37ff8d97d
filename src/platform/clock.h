// The clock service: the processor clock of the runtime library, as the timing chain reads it.
#pragma once

#include "platform/services.h"

namespace quill::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Processor time of the process, in seconds.
  virtual double seconds() = 0;
};

template <>
Clock& native<Clock>();

inline Clock& clock() { return current<Clock>(); }

}  // namespace quill::platform
