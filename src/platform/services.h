// The platform layer is a few small services, each an interface of its own with a Linux, a
// Windows and a recording implementation (the last in the tests), so a test replaces only the
// service it watches and the rest stay native:
//
//   TextConsole  code-page conversion, the standard streams, the modal message box (text_console.h)
//   Clock        the runtime's processor clock (clock.h)
//   Files        the append-only debug file (files.h)
//   SharedData   the test data shared between processes, and the process id (shared_data.h)
//   HostHeap     the host's C runtime heap and its allocator's block headers (host_heap.h)
//
// Every service is reached through current<Service>(): the native implementation of this build
// unless a test installed another with install<Service>(). A subsystem that needs the system for
// something new adds a service in the same shape: an interface header here, its native
// implementation in platform_linux.cpp and platform_windows.cpp (or files of its own), a
// specialisation of native<Service>() in each, and a recording implementation in tests/support.
#pragma once

#include <utility>

namespace quill::platform {

// The native implementation of `Service` in this build; each service specialises it.
template <class Service>
Service& native();

namespace detail {
template <class Service>
inline Service* installed = nullptr;
}  // namespace detail

// The implementation of `Service` in use.
template <class Service>
Service& current() {
  Service* replacement = detail::installed<Service>;
  return replacement != nullptr ? *replacement : native<Service>();
}

// Installs `replacement` (not owned; null restores the native one) and returns the one installed
// before (null for the native one).
template <class Service>
Service* install(Service* replacement) {
  return std::exchange(detail::installed<Service>, replacement);
}

}  // namespace quill::platform
