#include "app/world/scene_post_chain.h"

namespace vantrel_app {

namespace {

template <typename H>
void destroyValid(H& handle) {
  if (gfx::isValid(handle)) gfx::destroy(handle);
  handle = H{};
}

}  // namespace

void ScenePostChain::release() {
  destroyValid(sceneTarget);
  for (auto& target : bloomTargets) destroyValid(target);
  destroyValid(blitProgram);
  destroyValid(brightProgram);
  destroyValid(blurProgram);
  destroyValid(bloomUniform);
  destroyValid(textureSampler);
  sceneWidth = sceneHeight = 0;
  bloomWidth = bloomHeight = 0;
  bloomFailed = false;
}

}  // namespace vantrel_app
