// The HUD test mode: sample data in every part of the HUD record, chosen by
// keywords in the property "debug.vantrel.hudtest", so that developers see
// the HUD filled without playing to that state.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/world/feedback/hud_bridge.h"
#include "core/props.h"
#include "core/text.h"
#include "game/state/game_state.h"

namespace vantrel_app {

using vantrel::ui::HudData;

namespace {

constexpr const char* kHudTestProperty = "debug.vantrel.hudtest";
constexpr double kHudTestReadSeconds = 0.5;

// The sample texts of the test mode, kept together.
constexpr const char* kSampleQuestTitle = "Sample quest";
constexpr const char* kSampleQuestText = "Sample monster (3/10)";
constexpr const char* kSampleMonsterName = "Sample monster";

bool hasKeyword(const std::string& spec, const char* keyword) {
  return spec.find(keyword) != std::string::npos;
}

}  // namespace

void HudBridge::applyTestMode(HudData& d, double now) {
  if (now - testReadAt > kHudTestReadSeconds) {
    testReadAt = now;
    char value[vantrel::kPropertyValueBytes] = {};
    vantrel::systemPropertyGet(kHudTestProperty, value);
    testSpec = value;
  }
  if (testSpec.empty()) return;

  if (hasKeyword(testSpec, "floats")) {
    struct Sample {
      float dx;
      uint32_t colour;
      int32_t value;
      uint8_t kind;
    };
    static constexpr Sample kSamples[] = {{-300, 0xFFFFFF, 1234, 0},
                                          {0, 0xFFFFFF, 5678, 1},
                                          {300, 0xFF3A3A, 321, 0},
                                          {-150, 0xFFFFFF, 0, 2},
                                          {150, 0xFFD33A, 77, 0}};
    const float age = static_cast<float>(std::fmod(now, 1.4) * 1000.0 * 0.6);
    for (const Sample& s : kSamples) {
      vantrel::ui::HudFloatingNumber n;
      n.x = 1170 + s.dx;
      n.y = 520;
      n.ageMs = age;
      n.colour = s.colour;
      n.value = s.value;
      n.kind = s.kind;
      d.floatingNumbers.push_back(n);
    }
  }

  vantrel::game::GameState* gs = bindings.gameState;
  if (hasKeyword(testSpec, "assign") && !testAssigned && gs != nullptr) {
    auto& skills = gs->skills;
    const auto& listed = skills.quickSlots().skills;
    if (listed.empty() && !gs->inventory.items.empty()) {
      testAssigned = true;
      int slot = 3;
      for (const auto& stack : gs->inventory.items) {
        if (slot > 5) break;
        if (stack.slot < 13 || stack.quantity <= 1) continue;
        gs->submitIntent(skills.setSlotItem(slot++, stack.codeName));
      }
    } else if (!listed.empty()) {
      testAssigned = true;
      std::vector<std::string> groups;
      for (const auto& entry : listed)
        if (entry.active && groups.size() < 3) groups.emplace_back(entry.group);
      for (size_t i = 0; i < groups.size(); ++i)
        gs->submitIntent(skills.setSlotSkill(static_cast<int>(i), groups[i]));
    }
  }

  if (hasKeyword(testSpec, "marks")) {
    const struct {
      double dx, dz;
      uint8_t kind;
    } samples[] = {{0.6, 0.05, 4}, {-0.1, 0.7, 5}, {0.12, -0.08, 4}, {-0.15, -0.1, 1}};
    for (const auto& s : samples) d.markers.push_back({d.mapX + s.dx, d.mapZ + s.dz, s.kind, {}});
    d.markerRevision = vantrel::saturatingCast<int32_t>(std::trunc(now) + 9000.0);
  }

  if (hasKeyword(testSpec, "buffs")) {
    for (int i = 0; i < 6; ++i) {
      vantrel::ui::HudBuff b;
      b.refId = 100 + 7 * i;
      b.secondsLeft = i == 2   ? 8.0f
                      : i == 4 ? -1.0f
                               : static_cast<float>((i + 1) * 60 - std::fmod(now, 60.0));
      b.isStatus = i == 5;
      d.selfBuffs.push_back(std::move(b));
    }
  }

  if (hasKeyword(testSpec, "quest")) {
    d.questTitle = kSampleQuestTitle;
    d.questText = kSampleQuestText;
  }

  if (hasKeyword(testSpec, "party")) {
    d.party.clear();
    const char* names[] = {"Aria", "Borg", "Cyn", "Dax"};
    const float hp[] = {1.0f, 0.8f, 0.6f, 0.4f};
    const float mp[] = {0.8f, 0.7f, 0.6f, 0.5f};
    for (int i = 0; i < 4; ++i) {
      vantrel::ui::HudPartyMember m;
      m.id = 9000 + i;
      m.name = names[i];
      m.level = 20 + i;
      m.hpFraction = hp[i];
      m.mpFraction = mp[i];
      m.dead = i == 1;
      m.inRange = i != 3;
      d.party.push_back(std::move(m));
    }
  }

  if (hasKeyword(testSpec, "context")) d.contextActions = {"pickup", "mount", "invite"};

  if (hasKeyword(testSpec, "msgs")) {
    d.notices.clear();
    const char* texts[] = {"Experience +1250", "You obtained 12 Vesk", "Skill points +40"};
    const float ages[] = {1.0f, 4.0f, 7.0f};
    for (int i = 0; i < 3; ++i) d.notices.push_back({texts[i], 0xFFFFFF, ages[i], 8.0f});
  }

  if (hasKeyword(testSpec, "target")) {
    for (const char* status : {"stun", "poison", "burn"}) {
      vantrel::ui::HudBuff b;
      b.isStatus = true;
      b.statusName = status;
      b.refId = -1;
      b.secondsLeft = -1;
      d.targetBuffs.push_back(std::move(b));
    }
    for (int i = 0; i < 14; ++i) {
      vantrel::ui::HudBuff b;
      b.refId = 300 + 5 * i;
      b.secondsLeft = -1;
      d.targetBuffs.push_back(std::move(b));
    }
    d.targetShown = true;
    d.targetHostile = true;
    d.targetName = kSampleMonsterName;
    d.targetLevel = 20;
    d.targetHp = 70;
    d.targetMaxHp = 100;
  }
}

}  // namespace vantrel_app
