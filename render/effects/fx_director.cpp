#include "render/effects/fx_director.h"

namespace vantrel_app {

void FxDirector::reset() {
  ready = false;
}

}  // namespace vantrel_app
