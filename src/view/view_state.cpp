// The view conversions' state record and its reset.
#include "view/view_state.h"

namespace quill::view {

ViewState& view_state() {
  static ViewState state;
  return state;
}

host::wmWindow*& viewWindowG = view_state().mouse_window;

void reset_view_state() { view_state() = ViewState{}; }

}  // namespace quill::view
