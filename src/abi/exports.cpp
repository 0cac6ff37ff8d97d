// The export table: every function the library exports, in one place, grouped by family as the
// public header groups them. Each export is a thin shim: it converts the C arguments to the
// internal types and runs the internal operation inside the guard, so no exception crosses the
// boundary. No behaviour lives here.
#define QUILL_BUILDING 1
#include "quill64.h"

#include "abi/guard.h"
#include "host/context_cache.h"
#include "host/layout.h"

namespace {
template <class Record, class Opaque>
Record* host_record(Opaque* address) {
  return reinterpret_cast<Record*>(address);
}
}  // namespace

namespace quill::abi {
void report_escaped_exception(const char* utf8_export, const char* what) noexcept {
  try {
    const char* name = utf8_to_ansi(utf8_export);
    console_print("★★★ %s: exception %s\n", name != nullptr ? name : "",
                  what != nullptr ? what : "(unknown)");
  } catch (...) {
  }
}
}  // namespace quill::abi

using quill::abi::guarded;
namespace host = quill::host;

// ---- Context cache ------------------------------------------------------------------------------

extern "C" QUILL_API void SetMain(bContext* context) {
  guarded(u8"SetMain", [&] { host::set_main(host_record<host::bContext>(context)); });
}

extern "C" QUILL_API bool b凷rv3d(bContext* context, bool force) {
  return guarded(u8"b凷rv3d", false,
                 [&] { return host::region_search(host_record<host::bContext>(context), force); });
}

extern "C" QUILL_API int32_t iDiffMain(bContext* context) {
  return guarded(u8"iDiffMain", 0,
                 [&] { return host::main_check(host_record<host::bContext>(context)); });
}

extern "C" QUILL_API int32_t iDiffScene(bContext* context) {
  return guarded(u8"iDiffScene", 0,
                 [&] { return host::scene_check(host_record<host::bContext>(context)); });
}

extern "C" QUILL_API int32_t VM_oDg(Object* object) {
  return guarded(u8"VM_oDg", 0,
                 [&] { return host::copy_vertex_weights(host_record<host::Object>(object)); });
}

// ---- Import: scan and mesh counts ---------------------------------------------------------------

// ---- Import: reading ----------------------------------------------------------------------------

// ---- Import: conversion -------------------------------------------------------------------------

// ---- Import: mesh writing, texture coordinates --------------------------------------------------
