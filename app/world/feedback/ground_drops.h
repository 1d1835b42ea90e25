// Items and gold lying on the ground, shown as small models with attached
// effects (a glow, sparkles). The world scene loads the table
// ("ground_drops.tsv" of the actor folder: "M" model lines, "I" item-to-model
// lines, "E" effect lines) during the world data load and updates the
// presenter once a frame from the game state's ground drops: new drops get a
// prop and effects (at most 8 a frame), drops that are gone lose theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/state/game_state.h"

namespace vantrel::render {
class ActorRenderer;
class EffectSystem;
}  // namespace vantrel::render

namespace vantrel_app {

struct GroundDropEffect {
  std::string name;
  float offset[3] = {0, 0, 0};  // in the model's space
  float angles[3] = {0, 0, 0};  // radians about x, y and z
  bool rotate = false;          // apply `angles`
  bool disabled = false;        // never started
};

struct GroundDropVisual {
  int prop = 0;              // the actor renderer's prop, 0 none
  std::vector<int> effects;  // effect handles of the enabled effects, in list order
  std::string model;         // empty when the drop has none
  float x = 0, y = 0, z = 0;
  float baseY = 0;  // the height the server gave
  float yaw = 0;
  float scale = 1.0f;
  bool heightResolved = false;
  bool noModel = false;
  bool effectsDone = false;
  int attempts = 0;
  double nextRetryAt = 0;
  double keepUntil = 0;
  uint64_t seenInUpdate = 0;  // the last update whose drop list held it
};

struct DropContext {
  vantrel::render::ActorRenderer* actors = nullptr;
  vantrel::render::EffectSystem* effects = nullptr;
  // The ground height at (x, z) near the given height, or nothing.
  std::function<std::optional<float>(float x, float z, float baseY)> height;
  std::function<float(const vantrel::game::GroundLoot&)> scale;
};

class GroundDropFx {
 public:
  static constexpr int kNewVisualsPerFrame = 8;
  static constexpr int kEffectTriesBeforeSlowRetry = 240;
  static constexpr double kSlowRetrySeconds = 2.0;

  // Clears both tables and reads dir + "/ground_drops.tsv"; false when the
  // file cannot be read or no item got a model.
  bool load(const std::string& dir);
  // Clears both tables and fills them from the text; true when at least one
  // item code got a model.
  bool parse(const std::string& text);

  // The model of a drop: "GOLD" piles by amount, other codes as they are.
  std::string modelFor(const std::string& code, double amount) const;
  void update(const std::vector<vantrel::game::GroundLoot>& drops, const DropContext& ctx);
  // Keeps a drop's visual for `seconds` after the drop leaves the list.
  void keepFor(uint64_t dropId, double seconds);
  // False when the drop has no visual or the visual has no model.
  bool visualPosition(uint64_t dropId, float& x, float& y, float& z) const;
  // Removes every prop and effect and forgets all visuals.
  void clear(const DropContext& ctx);
  // Forgets every visual without touching the renderers (their GPU state is
  // already gone).
  void clearCache() { visuals.clear(); }

  std::unordered_map<std::string, std::string> models;  // item code -> model
  std::unordered_map<std::string, std::vector<GroundDropEffect>> effectsByModel;
  std::unordered_map<uint64_t, GroundDropVisual> visuals;  // by drop entity id

  // The steady clock in seconds; tests may replace it.
  std::function<double()> clock;

 private:
  void place(GroundDropVisual& visual, const DropContext& ctx);
  void remove(GroundDropVisual& visual, const DropContext& ctx);
  double now() const;

  uint64_t updates_ = 0;
};

// The yaw of a drop from its id (the splitmix64 finaliser), in [0, 2 pi).
float groundDropYaw(uint64_t dropId);

}  // namespace vantrel_app
