// The overlay drawing subsystem's one state record, built on first use, and its reset.
#include "draw/store.h"

namespace quill::draw {

DrawState& draw_state() {
  static DrawState state;
  return state;
}

void reset_draw_state() { draw_state() = DrawState{}; }

}  // namespace quill::draw
