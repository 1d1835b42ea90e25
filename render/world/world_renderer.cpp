#include "render/world/world_renderer.h"

namespace vantrel::world {

struct WorldRenderer::Impl {
  bool gpuReady = false;
  int originX = 0;
  int originZ = 0;
};

WorldRenderer::WorldRenderer() : impl_(std::make_unique<Impl>()) {}

WorldRenderer::~WorldRenderer() = default;

void WorldRenderer::release() {
  impl_->gpuReady = false;
}

bool WorldRenderer::isInitialized() const {
  return impl_->gpuReady;
}

void WorldRenderer::origin(int* x, int* z) const {
  if (x) *x = impl_->originX;
  if (z) *z = impl_->originZ;
}

}  // namespace vantrel::world
