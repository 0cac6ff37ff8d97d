/* Two C-library symbols for the copy of quill64.so that runs inside the Blender 2.83 root.
 *
 * That copy is linked against the root's own C library (glibc 2.31) with the build machine's C++
 * runtime linked in statically. The static runtime was compiled against a newer C library and
 * refers to two symbols glibc 2.31 does not have; they are defined here, hidden, so the copy needs
 * nothing newer than 2.31. Only scripts/test-blender283 links this file: the product never does.
 */
#include <stdint.h>
#include <sys/random.h>

/* Whether the process has only one thread. The runtime skips atomic reference counts when set;
 * zero keeps them atomic, which is always correct. */
__attribute__((visibility("hidden"))) char __libc_single_threaded = 0;

/* Random words for std::random_device. The library never draws any; the runtime's random_device
 * code is linked in with its exception types all the same. */
__attribute__((visibility("hidden"))) uint32_t arc4random(void) {
  uint32_t word = 0;
  while (getrandom(&word, sizeof word, 0) != (ssize_t)sizeof word) {
  }
  return word;
}
