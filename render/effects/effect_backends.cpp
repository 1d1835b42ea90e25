#include "render/effects/effect_backends.h"

namespace vantrel::render {

uint32_t EffectSystemBackend::play(const std::string& name, const EffectTransform& transform,
                                   const EffectParams& params) {
  if (!system_) return 0;
  EffectSystem::PlayParams play;
  play.first = params.first != 0;
  play.second = false;
  play.third = params.second != 0;
  play.value = params.value;
  play.optional = params.last != 0;
  play.seed = 0;
  return system_->play(name, transform, play);
}

void EffectSystemBackend::setTransform(uint32_t handle, const EffectTransform& transform) {
  if (system_) system_->setTransform(handle, transform);
}

void EffectSystemBackend::setFloat(uint32_t handle, float value) {
  if (system_) system_->setFloat(handle, value);
}

void EffectSystemBackend::finish(uint32_t handle) {
  if (system_) system_->finish(handle);
}

void EffectSystemBackend::stop(uint32_t handle) {
  if (system_) system_->stop(handle);
}

bool EffectSystemBackend::isEmitting(uint32_t handle) {
  return system_ && system_->isEmitting(handle);
}

void EffectSystemBackend::setInt(uint32_t handle, int value) {
  if (system_) system_->setInt(handle, value);
}

bool EffectSystemBackend::isAlive(uint32_t handle) {
  return system_ && system_->isAlive(handle);
}

void EffectSystemBackend::preload(const std::string& name) {
  if (system_) system_->preload(name);
}

}  // namespace vantrel::render
