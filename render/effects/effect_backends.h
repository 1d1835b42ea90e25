// The two interfaces through which the effect director presents effects and
// props, and the effect system's implementation of the first. The prop
// implementation over the actor renderer is `FxDirector::ActorProps`.
#pragma once

#include <cstdint>
#include <string>

#include "render/actors/actor_renderer.h"
#include "render/effects/effect_system.h"

namespace vantrel::render {

// The caller's play parameters: three flag bytes and a value.
struct EffectParams {
  uint8_t first = 0;
  uint8_t second = 0;
  float value = 0.0f;
  uint8_t last = 0;
};

class IEffectBackend {
 public:
  virtual ~IEffectBackend() = default;
  virtual uint32_t play(const std::string& name, const EffectTransform& transform,
                        const EffectParams& params) = 0;
  virtual void setTransform(uint32_t handle, const EffectTransform& transform) = 0;
  virtual void setFloat(uint32_t handle, float value) = 0;
  virtual void finish(uint32_t handle) = 0;
  virtual void stop(uint32_t handle) = 0;
  virtual bool isEmitting(uint32_t handle) = 0;
  virtual void setInt(uint32_t handle, int value) = 0;
  virtual bool isAlive(uint32_t handle) = 0;
  virtual void preload(const std::string& name) = 0;
};

class IPropBackend {
 public:
  virtual ~IPropBackend() = default;
  virtual uint32_t addProp(const std::string& model) = 0;
  virtual uint32_t addPropFromEntity(int64_t entityId) = 0;
  virtual void setPropMatrix(uint32_t propId, const Matrix4& matrix) = 0;
  virtual void setPropInt(uint32_t propId, int value) = 0;
  virtual void removeProp(uint32_t propId) = 0;
  virtual void releaseModel(const std::string& model) = 0;
  virtual uint32_t addActorProp(const std::string& model) = 0;
  virtual bool playPropClip(uint32_t propId, uint32_t clip) = 0;
  virtual bool propBoneMatrix(uint32_t propId, const std::string& bone, Matrix4& out) = 0;
};

// Forwards to the effect system once bound; unbound it answers 0 or false.
class EffectSystemBackend final : public IEffectBackend {
 public:
  void bind(EffectSystem* system) { system_ = system; }
  bool bound() const { return system_ != nullptr; }

  uint32_t play(const std::string& name, const EffectTransform& transform,
                const EffectParams& params) override;
  void setTransform(uint32_t handle, const EffectTransform& transform) override;
  void setFloat(uint32_t handle, float value) override;
  void finish(uint32_t handle) override;
  void stop(uint32_t handle) override;
  bool isEmitting(uint32_t handle) override;
  void setInt(uint32_t handle, int value) override;
  bool isAlive(uint32_t handle) override;
  void preload(const std::string& name) override;

 private:
  EffectSystem* system_ = nullptr;
};

}  // namespace vantrel::render
