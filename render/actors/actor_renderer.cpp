#include "render/actors/actor_renderer.h"

namespace vantrel::render {

struct ActorRenderer::Impl {
  std::unique_ptr<vantrel::actor::ActorTable> table;
};

ActorRenderer::ActorRenderer() : impl_(std::make_unique<Impl>()) {}

ActorRenderer::~ActorRenderer() {
  shutdown();
}

void ActorRenderer::removeActor(int) {}

void ActorRenderer::removeProp(int) {}

void ActorRenderer::shutdown() {}

const vantrel::actor::ActorTable* ActorRenderer::actorTable() const {
  return impl_->table.get();
}

std::atomic<bool>& petAnimationSpeedSwitch() {
  static std::atomic<bool> on{true};
  return on;
}

}  // namespace vantrel::render
