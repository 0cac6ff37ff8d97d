// Linking host records into and out of the host's lists (records that begin with next/prev),
// as the host does: what the test bench and the benchmarks build host data with.
#pragma once

#include "host/layout.h"

namespace quill::testing {

// Removes a listed record from a host list (its own links are left as they were, as the host
// leaves a freed record's).
template <class T>
void unlink(host::ListBase& list, T* item) {
  auto* next = static_cast<T*>(item->next);
  auto* prev = static_cast<T*>(item->prev);
  if (next != nullptr) next->prev = prev; else list.last = prev;
  if (prev != nullptr) prev->next = next; else list.first = next;
}

// Appends a listed record (one that begins with next/prev) to a host list.
template <class T>
void append(host::ListBase& list, T* item) {
  item->next = nullptr;
  item->prev = static_cast<T*>(list.last);
  if (list.last != nullptr) {
    static_cast<T*>(list.last)->next = item;
  } else {
    list.first = item;
  }
  list.last = item;
}

}  // namespace quill::testing
