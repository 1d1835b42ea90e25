#include "app/actors/world_actors.h"

namespace vantrel_app {

void FrameCapture::reset() {
  if (gfx::isValid(texture)) gfx::destroy(texture);
  texture = gfx::TextureHandle{};
}

}  // namespace vantrel_app
