#include "render/effects/skill_fx.h"

#include "render/effects/effect_system.h"

namespace vantrel::fx {

void SkillFx::setTable(Table table) {
  table_ = std::move(table);
}

void SkillFx::attackStarted(const AttackStart& start) {
  if (table_.count(start.skill) == 0) return;
  attacks_.push_back(OpenAttack{start.attacker, start.skill});
  while (attacks_.size() > kMaxOpenAttacks) attacks_.pop_front();
  ++attackStarts;
}

void SkillFx::hit(const SkillHit& hit) {
  for (auto it = attacks_.begin(); it != attacks_.end(); ++it) {
    if (it->attacker == hit.attacker && it->skill == hit.skill) {
      attacks_.erase(it);
      ++hitsShown;
      return;
    }
  }
}

void SkillFx::preloadSkill(const std::string& code) {
  auto it = table_.find(code);
  if (it == table_.end() || effects_ == nullptr) return;
  for (const SkillEffectEntry& entry : it->second.effects)
    if (!entry.effect.empty()) effects_->preload(entry.effect);
  for (const SkillActionEntry& entry : it->second.actions)
    if (!entry.effect.empty()) effects_->preload(entry.effect);
}

void SkillFx::startChannel(int64_t entity, const std::string& code) {
  if (code.empty()) return;
  channels_[entity] = code;
}

void SkillFx::stopChannel(int64_t entity) {
  channels_.erase(entity);
}

std::string SkillFx::channelOf(int64_t entity) const {
  auto it = channels_.find(entity);
  return it == channels_.end() ? std::string() : it->second;
}

void SkillFx::clear() {
  attacks_.clear();
  channels_.clear();
}

}  // namespace vantrel::fx

namespace vantrel::fx {

uint32_t SkillFx::playAt(const std::string& effect, float x, float y, float z,
                         const std::vector<float>& params) {
  placed.push_back(PlacedEffect{effect, x, y, z, params});
  if (effects_ == nullptr) return 0;
  const vantrel::render::EffectTransform at{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  vantrel::render::EffectSystem::PlayParams play;
  if (!params.empty()) play.value = params.back();
  return effects_->play(effect, at, play);
}

}  // namespace vantrel::fx
