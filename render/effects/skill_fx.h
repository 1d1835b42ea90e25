// The skill effect presenter: turns attack starts, hits and channelled skills
// into the skill's effects. The effect director owns one and binds it to its
// effect system.
//
// Until the skill effect table's reader and the row playback are in, the
// presenter holds its table of skill codes (empty unless a table is handed
// in) and keeps its live skill records: an attack start opens a record that
// the matching hit closes, a channelled skill holds one record per entity
// until it stops. Nothing is drawn yet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vantrel::render {
class EffectSystem;
}

namespace vantrel::fx {

// Where an entity stands for the effects: position, yaw (radians) and height.
struct FxPose {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float yaw = 0.0f;
  float height = 18.0f;
};

// One effect entry of a skill: the effect it plays (empty: none).
struct SkillEffectEntry {
  std::string effect;
};

// One action entry of a skill: its action code ("ACT_S", "ACT_L", ...) and
// the effect it plays (empty: none).
struct SkillActionEntry {
  std::string code;
  std::string effect;
};

struct SkillPresentation {
  std::vector<SkillEffectEntry> effects;
  std::vector<SkillActionEntry> actions;
};

// An attack begins: who attacks whom with which skill, the hit times
// (seconds after the start) and the animation rate.
struct AttackStart {
  int64_t attacker = 0;
  int64_t target = 0;
  std::string skill;
  std::vector<double> hitTimes;
  double rate = 1.0;
};

// One hit of an attack, at its hit time (seconds after the start).
struct SkillHit {
  int64_t attacker = 0;
  int64_t target = 0;
  std::string skill;
  double hitTime = 0.0;
};

// Who asks to present an entity's death: the entity and the step's phase
// (0 with a gate, 1 without).
struct Authority {
  int64_t entityId = 0;
  int phase = 0;
};

class SkillFx {
 public:
  // Skill code to its presentation, in byte order of the codes.
  using Table = std::map<std::string, SkillPresentation>;

  // The effect system the preloads go to (null: none).
  void bind(vantrel::render::EffectSystem* effects) { effects_ = effects; }
  void setTable(Table table);
  const Table& table() const { return table_; }
  // Opens a live record for a skill of the table; unknown skills are skipped.
  void attackStarted(const AttackStart& start);
  // Closes the oldest open record of the same attacker and skill.
  void hit(const SkillHit& hit);
  // Loads the effects of every entry of a skill ahead of use.
  void preloadSkill(const std::string& code);
  // A channelled skill of an entity starts (replacing the one it runs) or stops.
  void startChannel(int64_t entity, const std::string& code);
  void stopChannel(int64_t entity);
  // The channelled skill an entity runs; empty when none.
  std::string channelOf(int64_t entity) const;
  // Live skill records: open attacks and running channels.
  size_t recordCount() const { return attacks_.size() + channels_.size(); }
  // Drops every record (the table stays).
  void clear();

  // The death step of an entity's actor: a gate that refuses keeps the death
  // for later; without a gate, or when it agrees, the death is presented.
  // Until the row playback is in, a presented death is recorded.
  bool deathStep(int64_t entity, const std::function<bool(const Authority&)>& gate, int phase) {
    const Authority authority{entity, phase};
    if (gate && !gate(authority)) return false;
    deathsShown.emplace_back(entity, phase);
    return true;
  }
  std::vector<std::pair<int64_t, int>> deathsShown;
  // Plays an effect at a scene point with its parameter values; the handle,
  // 0 when the effect system refused it or none is bound.
  uint32_t playAt(const std::string& effect, float x, float y, float z, const std::vector<float>& params);
  struct PlacedEffect {
    std::string effect;
    float x = 0, y = 0, z = 0;
    std::vector<float> params;
  };
  std::vector<PlacedEffect> placed;

  uint64_t attackStarts = 0;  // records opened
  uint64_t hitsShown = 0;     // records closed by their hit

  // Open attacks older than this many are dropped first.
  static constexpr size_t kMaxOpenAttacks = 256;

 private:
  struct OpenAttack {
    int64_t attacker = 0;
    std::string skill;
  };
  Table table_;
  std::deque<OpenAttack> attacks_;
  std::map<int64_t, std::string> channels_;
  vantrel::render::EffectSystem* effects_ = nullptr;
};

}  // namespace vantrel::fx
