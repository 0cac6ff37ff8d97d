// The view conversions' process-wide state: the window whose last event gave the mouse position
// of the latest mouse-reading conversion. The mouse is always read from the window of the context
// passed in; this record only remembers which one that was. Main thread only.
#pragma once

#include "host/layout.h"

namespace quill::view {

struct ViewState {
  host::wmWindow* mouse_window = nullptr;
};

ViewState& view_state();

// The window under the name the system gives it.
extern host::wmWindow*& viewWindowG;

// Returns the state to what it is when the library is loaded (no window).
void reset_view_state();

}  // namespace quill::view
