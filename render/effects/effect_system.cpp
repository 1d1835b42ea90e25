#include "render/effects/effect_system.h"

namespace vantrel::render {

void EffectSystem::setReady(bool ready) {
  ready_ = ready;
}

uint32_t EffectSystem::play(const std::string& name, const EffectTransform& transform,
                            const PlayParams& params) {
  if (!ready_ || name.empty()) {
    ++refused_;
    return 0;
  }
  size_t slot = 0;
  while (slot < slots_.size() && slots_[slot].used) ++slot;
  if (slot == slots_.size()) {
    if (slots_.size() >= 0xFFFF) {
      ++refused_;
      return 0;
    }
    slots_.emplace_back();
  }
  Instance& inst = slots_[slot];
  const uint16_t generation = inst.generation;
  inst = Instance{};
  inst.used = true;
  inst.generation = generation;
  inst.name = name;
  inst.transform = transform;
  inst.params = params;
  inst.value = params.value;
  inst.emitting = true;
  return (uint32_t(generation) << 16) | uint32_t(slot + 1);
}

const EffectSystem::Instance* EffectSystem::instance(uint32_t handle) const {
  const uint32_t low = handle & 0xFFFF;
  if (low == 0 || low > slots_.size()) return nullptr;
  const Instance& inst = slots_[low - 1];
  if (!inst.used || inst.generation != (handle >> 16)) return nullptr;
  return &inst;
}

EffectSystem::Instance* EffectSystem::live(uint32_t handle) {
  return const_cast<Instance*>(instance(handle));
}

int EffectSystem::resolve(const std::string&) const {
  return -1;
}

void EffectSystem::setTransform(uint32_t handle, const EffectTransform& transform) {
  if (Instance* inst = live(handle)) inst->transform = transform;
}

void EffectSystem::setFloat(uint32_t handle, float value) {
  if (Instance* inst = live(handle)) inst->value = value;
}

void EffectSystem::setInt(uint32_t handle, int value) {
  if (Instance* inst = live(handle)) inst->intValue = value;
}

void EffectSystem::finish(uint32_t handle) {
  // Without particles to wait for, a finished instance is gone at once.
  stop(handle);
}

void EffectSystem::stop(uint32_t handle) {
  Instance* inst = live(handle);
  if (!inst) return;
  inst->used = false;
  inst->emitting = false;
  ++inst->generation;
}

bool EffectSystem::isAlive(uint32_t handle) const {
  return instance(handle) != nullptr;
}

bool EffectSystem::isEmitting(uint32_t handle) const {
  const Instance* inst = instance(handle);
  return inst && inst->emitting;
}

void EffectSystem::preload(const std::string& name) {
  if (ready_ && !name.empty()) preloaded_.insert(name);
}

void EffectSystem::clear() {
  for (Instance& inst : slots_) {
    if (inst.used) {
      inst.used = false;
      ++inst.generation;
    }
  }
}

EffectSystem::Stats EffectSystem::stats() const {
  Stats stats;
  stats.poolCpuBytes = static_cast<int64_t>(slots_.capacity() * sizeof(Instance));
  for (const Instance& inst : slots_)
    if (inst.used) ++stats.liveInstances;
  stats.refusedPlays = static_cast<uint32_t>(refused_);
  return stats;
}

bool EffectSystem::createTexture(uint32_t id, uint16_t width, uint16_t height, std::vector<uint8_t> rgba) {
  if (width == 0 || height == 0 || rgba.size() != size_t(width) * height * 4) return false;
  meshTextures_[id] = MeshTexture{width, height, std::move(rgba)};
  return true;
}

void EffectSystem::drawMesh(uint32_t textureId, const std::vector<MeshVertex>& vertices,
                            const std::vector<uint16_t>& indices) {
  if (!hasTexture(textureId)) return;
  lastMeshVertices_ = vertices.size();
  lastMeshTriangles_ = indices.size() / 3;
}

}  // namespace vantrel::render
