// The export table of the context cache: the region search, the main and scene checks and the
// vertex-weight copy. Each export is a thin shim over the host context cache.
#include "abi/export.h"
#include "host/context_cache.h"

using quill::guarded;
using quill::abi::host_record;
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
