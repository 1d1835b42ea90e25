// The effect system: particle, ribbon and mesh effects played by name and
// addressed by handle (generation << 16 | slot + 1; 0 is never a valid handle).
//
// Until the effect files' reader is in, the system keeps its real instance
// table (slots with generations, values, finishing and emitting state) and
// plays any non-empty name while it is ready.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vantrel::render {

using EffectTransform = std::array<float, 16>;  // column-major world matrix

class EffectSystem {
 public:
  struct PlayParams {
    bool first = false;
    bool second = false;
    bool third = false;
    float value = 0.0f;
    bool optional = false;
    uint32_t seed = 0;  // 0 draws one
    int priority = 0;   // 0 first; instances of a higher number give way under the budget
  };

  // The system's counters. The byte counts are the memory reporters'; the
  // rest are what the effect diagnostics print. Until the node simulation
  // and the effect renderer are in, nothing is drawn or simulated, so their
  // counters stay 0 and the quality scale stays 1.
  struct Stats {
    int64_t textureGpuBytes = 0;
    int64_t meshGpuBytes = 0;
    int64_t poolCpuBytes = 0;
    uint32_t liveInstances = 0;  // live effect instances
    uint32_t liveNodes = 0;      // live particles
    uint32_t spritesDrawn = 0;   // drawn instances
    uint32_t stripDraws = 0;     // ribbons
    uint32_t drawCalls = 0;
    uint32_t droppedSprites = 0;
    uint32_t trianglesDrawn = 0;
    float fillCost = 0.0f;  // overdraw estimate
    float updateMs = 0.0f;
    float renderMs = 0.0f;
    uint32_t failedPlays = 0;       // cumulative
    uint32_t refusedPlays = 0;      // cumulative
    uint32_t reducedInstances = 0;  // thinned by the adaptive density
    uint32_t droppedInstances = 0;  // hidden by the instance budget
    float density = 1.0f;           // quality scale
    float totalCost = 0.0f;         // cost estimate
    uint32_t preloadPending = 0;    // effect loads not finished
  };

  // Ready once the effect data loaded; plays are refused before.
  void setReady(bool ready);
  bool ready() const { return ready_; }
  // A handle, 0 when refused (not ready or an empty name).
  uint32_t play(const std::string& name, const EffectTransform& transform, const PlayParams& params);
  // The effect's index in the cooked effect table, -1 when unknown (no
  // table is loaded yet).
  int resolve(const std::string& name) const;
  void setTransform(uint32_t handle, const EffectTransform& transform);
  void setFloat(uint32_t handle, float value);
  void setInt(uint32_t handle, int value);
  // Ends emission; the instance goes when its particles are gone.
  void finish(uint32_t handle);
  // Stops an effect at once; stale and unknown handles are ignored.
  void stop(uint32_t handle);
  bool isAlive(uint32_t handle) const;
  bool isEmitting(uint32_t handle) const;
  void preload(const std::string& name);
  bool isPreloaded(const std::string& name) const { return preloaded_.count(name) != 0; }
  // Removes every instance.
  void clear();
  int refusedPlays() const { return refused_; }
  // Textures the scene makes for its own meshes, kept under fixed ids (RGBA8
  // rows). The effect renderer uploads them; until it is in they are kept.
  bool createTexture(uint32_t id, uint16_t width, uint16_t height, std::vector<uint8_t> rgba);
  bool hasTexture(uint32_t id) const { return meshTextures_.count(id) != 0; }
  struct MeshVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t abgr = 0;
    float u = 0.0f, v = 0.0f;
  };
  // A mesh drawn in the effects' pass of this frame with one of those
  // textures (alpha-blended, depth-tested, not depth-written).
  void drawMesh(uint32_t textureId, const std::vector<MeshVertex>& vertices,
                const std::vector<uint16_t>& indices);
  size_t lastMeshVertices() const { return lastMeshVertices_; }
  size_t lastMeshTriangles() const { return lastMeshTriangles_; }
  Stats stats() const;

  // The live instance's values (tests and diagnostics); null for a stale handle.
  struct Instance {
    bool used = false;
    uint16_t generation = 0;
    std::string name;
    EffectTransform transform{};
    PlayParams params;
    float value = 0.0f;
    int intValue = 0;
    bool emitting = false;
  };
  const Instance* instance(uint32_t handle) const;

  // The live-instance limit of toaster mode: 24 there, 0 (no limit of its
  // own) otherwise.
  uint32_t toasterLimit = 0;

  // Asked before an effect file is read: the file hook requests a missing
  // file, the web hook says whether the web actors hold the effect.
  std::function<bool(const std::string& name)> fileHook;
  std::function<bool(const std::string& name)> webHook;

 private:
  struct MeshTexture {
    uint16_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
  };
  std::map<uint32_t, MeshTexture> meshTextures_;
  size_t lastMeshVertices_ = 0;
  size_t lastMeshTriangles_ = 0;
  Instance* live(uint32_t handle);

  bool ready_ = false;
  std::vector<Instance> slots_;
  std::set<std::string> preloaded_;
  int refused_ = 0;
};

}  // namespace vantrel::render
