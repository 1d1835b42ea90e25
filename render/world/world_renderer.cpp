#include "render/world/world_renderer.h"

namespace vantrel::world {

struct WorldRenderer::Impl {
  bool gpuReady = false;
};

WorldRenderer::WorldRenderer() : impl_(std::make_unique<Impl>()) {}

WorldRenderer::~WorldRenderer() = default;

void WorldRenderer::release() {
  impl_->gpuReady = false;
}

bool WorldRenderer::isInitialized() const {
  return impl_->gpuReady;
}

}  // namespace vantrel::world
