// What every file of the export table includes: the public header with the exports' C types (and
// QUILL_API exporting them), the guard each export runs its body in, and the cast from an opaque
// host address to the layout record the library reads it as. Files of the export table hold thin
// shims only: they convert C arguments to internal types and call one internal operation.
#pragma once

#define QUILL_BUILDING 1
#include "quill64.h"

#include "diag/guard.h"
#include "host/layout.h"

namespace quill::abi {

// The layout record at a host address the add-on passed (null stays null).
template <class Record, class Opaque>
Record* host_record(Opaque* address) {
  return reinterpret_cast<Record*>(address);
}

}  // namespace quill::abi
