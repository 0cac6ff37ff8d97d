// The reset of every subsystem's process-wide state, one line per subsystem.
#include "support/library_test.h"

#include "diag/diag.h"
#include "draw/store.h"
#include "hierarchy/state.h"
#include "host/context_cache.h"
#include "host/memory_blocks.h"
#include "mesh/query_state.h"
#include "obj/import_state.h"
#include "prop/dictionary.h"
#include "view/view_state.h"

namespace quill::testing {

void reset_library_state() {
  reset_diagnostics_state();
  host::reset_context_cache();
  obj::reset_import_state();
  mesh::reset_query_state();
  view::reset_view_state();
  host::reset_memory_blocks();
  prop::reset_dictionary_state();
  hierarchy::reset_state();
  draw::reset_draw_state();
}

}  // namespace quill::testing
