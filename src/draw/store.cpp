// The overlay drawing subsystem's one state record, built at load, and its reset.
#include "draw/store.h"

namespace quill::draw {

namespace {
DrawState the_state;
}  // namespace

DrawState& state() { return the_state; }

void reset_state() { the_state = DrawState{}; }

PointSet& 画点G = the_state.画点G;
LineSet& 画线G = the_state.画线G;
PolygonSet& 画厶G = the_state.画厶G;
PolygonSet& 画囗G = the_state.画囗G;
PolygonSet& 画厶囗G = the_state.画厶囗G;
Items& V丅 = the_state.V丅;
Items& V段序V3一一画dbG = the_state.V段序V3一一画dbG;
Items& V条序V5乛画dbG = the_state.V条序V5乛画dbG;
Items& V段序V2一一卅彡画G = the_state.V段序V2一一卅彡画G;
std::int32_t& iSize丅dbG = the_state.iSize丅dbG;
std::int32_t& iSize一一dbG = the_state.iSize一一dbG;
std::int32_t& iSize乛dbG = the_state.iSize乛dbG;
std::int32_t& iSize卅彡G = the_state.iSize卅彡G;

}  // namespace quill::draw
