// Debug actors for load tests of the actor renderer and the effects: a ring of
// synthetic casters around the own character that cast random skill
// presentations at each other and at the own character, and a crowd of
// models from the actor table in front of the camera. Both exist only on the
// local screen; the server knows neither. The debug commands "fxspam" and
// "models" make and remove them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/effects/skill_fx.h"

namespace vantrel::render {
class ActorRenderer;
}

namespace vantrel_app {

class FxDirector;

// The most casters or crowd actors one command makes: a count from the debug
// channel must not exhaust the memory.
constexpr int kMaxDebugActors = 10000;

struct SyntheticCaster {
  int64_t entityId = 0;  // 1000000000 + spawn index: never a server id
  int actorId = 0;       // 0: the renderer made no actor
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float yaw = 0.0f;
  double nextCastAt = 0.0;      // in the set's clock
  std::string channelledSkill;  // empty: none running
};

class SyntheticCasters {
 public:
  static constexpr int64_t kFirstEntityId = 1000000000;
  static constexpr size_t kMaxSkills = 60;
  static constexpr size_t kMaxChannelledSkills = 24;
  // The adventurer package the casters are made from, and what they wear.
  static constexpr const char* kPackage = "char_adventurer.vca";

  // Replaces the set with `count` casters on rings around (x, y, z), each
  // facing it; 0 or less only removes the set.
  void spawn(int count, vantrel::render::ActorRenderer& actors, FxDirector& fx, int64_t ownId, float x,
             float y, float z);
  // Removes every caster's actor and stops the channelled skills they run.
  void clear(vantrel::render::ActorRenderer& actors, vantrel::fx::SkillFx* skillFx = nullptr);
  bool empty() const { return casters.empty(); }
  // A caster's pose; false for any other id.
  bool poseOf(int64_t id, vantrel::fx::FxPose& out) const;
  // Whom a caster aims at: the own character one time in four, else another
  // caster (the own character when six draws only hit `avoid`).
  int64_t pickTarget(int64_t avoid);
  // Plays one random skill of `skills` from attacker to target.
  void castRandomSkill(vantrel::fx::SkillFx& skillFx, int64_t attacker, int64_t target);
  // The frame step, `dt` seconds on: casters whose time has come face a
  // target and cast at it (the next cast 0.7 to 1.3 s later), every 0.9 s
  // the own character (at ownX, ownZ) casts at a random caster, and every
  // 1.5 s one random caster starts or stops a channelled skill.
  void step(double dt, vantrel::fx::SkillFx& skillFx, vantrel::render::ActorRenderer& actors, float ownX,
            float ownZ);

  std::vector<SyntheticCaster> casters;  // spawn order
  std::vector<std::string> skills;
  std::vector<std::string> channelledSkills;
  std::unordered_map<int64_t, vantrel::fx::FxPose> poses;
  std::mt19937 rng;
  int64_t ownIdAtSpawn = 0;
  float ownX = 0.0f, ownY = 0.0f, ownZ = 0.0f;
  double clock = 0.0;
  double nextOwnCastAt = 0.0;
  double nextChannelToggleAt = 0.0;

 private:
  void buildSkillLists(const vantrel::fx::SkillFx& skillFx);
  void face(SyntheticCaster& caster, float x, float z, vantrel::render::ActorRenderer& actors);
};

// The set an armour piece belongs to: its code without the next-to-last
// '_'-separated segment ("A_B_C_D" -> "A_B__D"); empty for codes with one
// '_' or none, or whose last '_' lies before index 3.
std::string armourSetKey(std::string_view code);

// Replaces the crowd with up to `count` actors from the actor table in rows
// 7 units apart from 12 units in front of (x, y, z) along `yaw`, facing back.
void spawnModelCrowd(std::vector<int>& crowd, int count, vantrel::render::ActorRenderer& actors, float x,
                     float y, float z, float yaw);

// Removes each actor of the list, then empties it.
void removeActors(std::vector<int>& ids, vantrel::render::ActorRenderer& actors);

}  // namespace vantrel_app
