#include "app/world/feedback/hud_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/actors/local_player.h"
#include "app/combat/combat_controller.h"
#include "app/session/game_session.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/text.h"
#include "game/features/pet_pickup_planner.h"
#include "game/intents/builders.h"
#include "game/model/character/skill_tree.h"
#include "game/state/game_state.h"
#include "ui/src/hud/channel_feed.h"
#include "ui/src/system/ui_system.h"

namespace vantrel_app {

namespace {

using vantrel::saturatingCast;
using vantrel::game::ItemInfo;
using vantrel::game::ItemStack;
using vantrel::ui::HudData;
using vantrel::ui::HudSkillSlot;

constexpr int kWeaponSlot = 6;
constexpr int kFirstBagSlot = 13;
constexpr int kQuickSlotLast = 50;
constexpr vantrel::ui::WindowId kQuickSlotWindow = vantrel::ui::WindowId::QuickSlot;  // 61
constexpr double kTickLimit = 4503599627370496.0;                                     // 2^52

int32_t iconOf(const ItemInfo& info) {
  return static_cast<int32_t>(info.iconIndex);
}
int32_t iconOf(const vantrel::game::SkillEntry& skill) {
  return static_cast<int32_t>(skill.iconIndex);
}
// The skill record's 32-bit value is its cool-down in ms, the 16-bit value its MP cost.
double cooldownMsOf(const vantrel::game::SkillEntry& skill) {
  return skill.value32;
}
double mpCostOf(const vantrel::game::SkillEntry& skill) {
  return skill.value16;
}
// The item's weapon class byte (its fourth type id) and class byte (its rarity).
int weaponClassByte(const ItemInfo& info) {
  return info.typeIds[3];
}
int classByte(const ItemInfo& info) {
  return info.traits[1];
}

double keptTick(double tick) {
  return tick > 0 && tick < kTickLimit ? tick : 0;
}

std::string integerText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(saturatingCast<int64_t>(value)));
  return buffer;
}

}  // namespace

std::string TrackedBuff::key() const {
  if (!ownerCopy) return skillCode;
  return skillCode + "@" + (targetId >= 0 ? integerText(std::trunc(targetId)) : targetName);
}

void HudBridge::bind(Bindings b) {
  bindings = std::move(b);
}

void HudBridge::loadTables(const std::string& dir, const std::string& lang) {
  dataDir = dir;
  bool loaded = false;
  if (!lang.empty() && lang != "en") loaded = tables.parse(dir + "/hud_data_" + lang + ".vhd");
  if (!loaded) loaded = tables.parse(dir + "/hud_data.vhd");
  logPrint(4, "VantrelHud", "hud tables %s (%s)",
           loaded ? "loaded" : "missing (names, levels and buff icons unavailable)", lang.c_str());
}

double HudBridge::ownEntityId() const {
  return bindings.ownId ? *bindings.ownId : -1.0;
}

void HudBridge::fill(double now) {
  CombatController* combat = bindings.combat;
  vantrel::ui::UiSystem* ui = bindings.ui;
  if (ui == nullptr || combat == nullptr) return;
  vantrel::game::GameState* gs = bindings.gameState;
  GameSession* session = bindings.session;

  // Frame step: at most 0.2 s, none on the first frame.
  const double dt = lastFillAt > 0 ? std::clamp(now - lastFillAt, 0.0, 0.2) : 0.0;
  lastFillAt = now;

  // Rest state.
  if (sitState.frameCheck(dt, guideActive, combat->attacking)) standUp();
  sitState.advance(dt);
  if (combat->dead && (sitState.sitState != 0 || sitState.emoteLeft > 0)) {
    sitState = vantrel::game::RestState{};
    serverRestFlag = 255;
    if (bindings.setSitPose) bindings.setSitPose(false);
  }
  if (sitState.emoteLeft > 0 && combat->busyUntil > now) sitState.emoteLeft = 0;

  updateAutoPotion(now);

  // Companion backfill from the HUD tables.
  if (gs != nullptr && tables.codeRecordCount() > 0) {
    std::optional<vantrel::game::CompanionInfo>* slots[] = {&gs->companions.pickupPet,
                                                            &gs->companions.growthPet,
                                                            &gs->companions.transport, &gs->companions.mount};
    for (size_t i = 0; i < 4; ++i) {
      auto& slot = *slots[i];
      if (!slot || slot->level >= 1) continue;
      const HudRecord* rec = tables.byCode(slot->codeName);
      if (rec == nullptr) continue;
      slot->tableLevel = std::max<int32_t>(1, static_cast<int32_t>(rec->level));
      slot->tableValueA = rec->attrA;
      slot->tableMaxHp = static_cast<double>(rec->attrB);
      slot->tableValueC = rec->attrC;
      slot->tableValueD = rec->attrD;
      if (i == 3) {
        slot->tableFilled = true;
        slot->hp = static_cast<double>(rec->attrB);
        slot->mp = slot->maxMp = rec->attrC;
        slot->hgp = slot->maxHgp = rec->attrD;
      }
    }
  }

  HudData d;
  if (session != nullptr && session->hasClockSamples()) d.serverTime = session->serverNowMs() / 1000.0;

  fillVitals(d);
  fillTarget(d);
  autoSelectSlotPage();
  fillSkillBar(d, now);
  fillMap(d, now);
  fillFloatingNumbers(d, now);
  fillEffects(d, now);

  // Portrait: worked out again only when the character model changes. A
  // model id that is not a number counts as none, so it is not taken as a
  // change every frame.
  if (session != nullptr) {
    double id = session->selectedModelId ? *session->selectedModelId : -1.0;
    if (!std::isfinite(id)) id = -1.0;
    if (id != portraitRefId) {
      portraitRefId = id;
      portraitLabel = portraitLabelFor(id);
      logPrint(4, "VantrelHud", "portrait: refCharId %.0f -> '%s'", id, portraitLabel.c_str());
    }
  }
  d.portrait = portraitLabel;

  if (now - batteryReadAt > 10.0) {
    batteryReadAt = now;
    const int level = vantrel::batteryLevel();
    batteryLevel = level < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(level);
    batteryCharging = false;  // the desktop platform has no charging flag
  }
  d.batteryLevel = static_cast<int32_t>(batteryLevel);
  d.batteryCharging = batteryCharging;

  if (session != nullptr) {
    d.linkKnown = true;
    d.linkDown = session->transportState() != "open";
    d.pingMs = pingMsFor(session->roundTripMs());
  }

  d.stickMode = stickMode;
  if (guideActive) {
    d.stickShown = true;
    const float r = stickGeometry().radius;
    d.stickDirX = r > 0 ? stickOffsetX / r : 0.0f;
    d.stickDirY = r > 0 ? stickOffsetY / r : 0.0f;
    d.stickFloating = stickFloating;
    const float scale = std::max(0.01f, ui->uiScale());
    d.stickOrigin = {stickOrigin[0] / scale, stickOrigin[1] / scale};
  }

  d.castLabel = castLabel;
  d.castProgress = castProgress;

  if (bindings.decorate) bindings.decorate(d);
  applyTestMode(d, now);
  ui->setHudData(d);
}

std::string HudBridge::portraitLabelFor(double modelId) {
  struct Range {
    int first;
    const char* prefix;
  };
  static constexpr Range kRanges[] = {
      {1907, "face_ch_m"}, {1920, "face_ch_w"}, {14875, "face_eu_m"}, {14888, "face_eu_w"}};
  const int n = saturatingCast<int>(modelId);
  for (const Range& r : kRanges) {
    if (n >= r.first && n < r.first + 13) return r.prefix + std::to_string(n - r.first + 1);
  }
  return {};
}

int32_t HudBridge::pingMsFor(double rtt) {
  if (std::isnan(rtt) || rtt < 0) return -1;
  return saturatingCast<int32_t>(std::round(std::min(rtt, 9999.0)));
}

void HudBridge::pushNotice(const std::string& text, int color) {
  notices.push_back({text, color, lastSampleAt});
  if (notices.size() > kNoticesKept) notices.erase(notices.begin());
}

// ---- own frame ----

void HudBridge::fillVitals(HudData& d) {
  if (bindings.ownName) d.playerName = *bindings.ownName;
  const CombatController& c = *bindings.combat;
  d.level = saturatingCast<int32_t>(c.own.level);
  d.hp = static_cast<float>(std::max(0.0, c.own.hp));
  d.mp = static_cast<float>(std::max(0.0, c.own.mp));
  d.maxHp = static_cast<float>(std::max(1.0, c.own.maxHp));
  d.maxMp = static_cast<float>(std::max(1.0, c.own.maxMp));
  d.exp = c.own.exp;
  d.expToNext = c.expToNextLevel();

  vantrel::game::GameState* gs = bindings.gameState;
  if (gs == nullptr) return;
  const vantrel::game::CharacterState& ch = gs->character;
  d.skillPoints = gs->skills.skillPoints;
  const double skillExp = ch.skillExp > 0 ? ch.skillExp : 0.0;
  d.skillExpFraction = static_cast<float>(std::fmod(skillExp, 400.0) / 400.0);

  // Berserk gauge.
  const double rate = bindings.session ? bindings.session->ticksPerSecond() : 20.0;
  const double estimate = sampleReceivedAt > 0 ? (lastSampleAt - sampleReceivedAt) * rate + serverTickAtSample
                                               : std::numeric_limits<double>::quiet_NaN();
  const int level = std::isfinite(ch.hwanLevel) ? std::clamp(saturatingCast<int>(ch.hwanLevel), 0, 5) : 0;
  if (ch.hwanActive) {
    int lit = 5;
    if (ch.hwanEndsTick > 0 && std::isfinite(estimate) && rate > 0) {
      const double left = std::max(0.0, (ch.hwanEndsTick - estimate) / rate);
      lit = std::clamp(saturatingCast<int>(std::ceil(left / 12.0 - 1e-9)), 0, 5);
    }
    d.berserkPips = ((1 << lit) - 1) << (5 - lit);
  } else {
    d.berserkPips = (1 << level) - 1;
  }
  d.berserkReady = ch.hwanActive || level == 5;
  d.berserkActive = ch.hwanActive;

  d.pkFlagged = ch.pvp.state == 2 || ch.pvp.dailyPk > 0 || ch.pvp.pkGrade > 0 || ch.pvp.murderPoints > 0;
  d.statPointsAvailable = ch.statPoints > 0;
  if (bindings.fortressStatus) d.fortressStatus = bindings.fortressStatus();
  if (bindings.battleRankIcon) d.battleRankIcon = bindings.battleRankIcon();
  if (bindings.battleRankText) d.battleRankText = bindings.battleRankText();

  d.weaponClass = 0;
  if (const ItemStack* weapon = gs->inventory.atSlot(kWeaponSlot)) {
    if (auto info = vantrel::game::itemInfoFor(gs->inventory, *weapon)) {
      const int c = weaponClassByte(*info);
      d.weaponClass = c >= 3 && c <= 6 ? c - 2 : 0;
    }
  }
}

// ---- skill bar ----

void HudBridge::fillSkillBar(HudData& d, double now) {
  d.slotPage = slotPage;
  d.slotPageCount = visibleBars >= 1 && visibleBars <= 4 ? visibleBars : 4;
  d.slotsPerPage = 10;
  fillSlots((slotPage - 1) * 10, d.pageSlots.data(), 10, now);
  fillSlots(50, &d.extraSlot, 1, now);
  fillSlots(40, d.extendedSlots.data(), 10, now);

  vantrel::game::GameState* gs = bindings.gameState;
  d.imbueSlotShown = false;
  const std::string code = bindings.imbueSkillCode ? bindings.imbueSkillCode() : std::string();
  if (!code.empty() && gs != nullptr) {
    if (const vantrel::game::SkillEntry* skill = gs->skills.findSkill(code)) {
      HudSkillSlot& s = d.imbueSlot;
      s = HudSkillSlot{};
      d.imbueSlotShown = true;
      s.icon = iconOf(*skill);
      if (s.icon == -1) s.label = code;
      s.lacksMp = bindings.combat->own.mp < mpCostOf(*skill);
      const double t = bindings.combat->cooldownRemaining(code, now).first;
      const double duration = cooldownMsOf(*skill) / 1000.0;
      s.cooldown = t > 0 && duration > 0 ? static_cast<float>(std::min(1.0, t / duration)) : 0.0f;
      s.cooldownLeft = static_cast<float>(std::max(t, 0.0));
      s.expiring = ownBuffExpiring(code);
    }
  }

  d.weaponSwapShown = false;
  std::array<WeaponSwapEntry, 4> sets;
  if (gs != nullptr && bindings.weaponSwapSets && bindings.weaponSwapSets(sets)) {
    d.weaponSwapShown = true;
    const ItemStack* weapon = gs->inventory.atSlot(kWeaponSlot);
    for (size_t i = 0; i < 4; ++i) {
      vantrel::ui::HudWeaponSet& view = d.weaponSwap[i];
      view = vantrel::ui::HudWeaponSet{};
      const WeaponSwapEntry& set = sets[i];
      view.used = !set.weaponCode.empty() || !set.shieldCode.empty();
      view.current = !set.weaponCode.empty() && weapon != nullptr && weapon->codeName == set.weaponCode;
      const ItemStack* weaponStack = gs->inventory.bestItemByCode(set.weaponCode);
      const ItemStack* shieldStack = gs->inventory.bestItemByCode(set.shieldCode);
      auto iconOfStack = [&](const ItemStack* stack) {
        if (stack == nullptr) return -1;
        auto info = vantrel::game::itemInfoFor(gs->inventory, *stack);
        return info ? iconOf(*info) : -1;
      };
      view.weaponIcon = iconOfStack(set.weaponCode.empty() ? shieldStack : weaponStack);
      view.shieldIcon = weaponStack && shieldStack ? iconOfStack(shieldStack) : -1;
    }
  }
}

bool HudBridge::ownBuffExpiring(const std::string& group) const {
  const GameSession* session = bindings.session;
  const double tick = session ? session->serverTick() : 0.0;
  const double rate = std::max(1.0, session ? session->ticksPerSecond() : 20.0);
  for (const TrackedBuff& b : ownBuffs) {
    if (!(b.expiresTick > 0)) continue;
    if (b.skillCode.size() < group.size() + 2 || b.skillCode.compare(0, group.size(), group) != 0 ||
        b.skillCode[group.size()] != '_')
      continue;
    const double left = (b.expiresTick - tick) / rate;
    if (left > 0 && left <= 10) return true;
  }
  return false;
}

void HudBridge::fillSlots(int first, HudSkillSlot* slots, int count, double now) {
  vantrel::game::GameState* gs = bindings.gameState;
  const CombatController* combat = bindings.combat;
  for (int k = 0; k < count; ++k) {
    HudSkillSlot& s = slots[k];
    const int n = first + k;
    s.enabled = combat == nullptr || !combat->dead;
    if (gs == nullptr || n < 0 || n > kQuickSlotLast || size_t(n) >= gs->skills.slots.size()) continue;
    const vantrel::game::QuickSlot& q = gs->skills.slots[size_t(n)];
    s.occupied = !q.item.empty() || !q.group.empty() || q.action > 0;

    if (!q.group.empty()) {
      if (const vantrel::game::SkillEntry* skill = gs->skills.findSkill(q.group)) {
        s.icon = iconOf(*skill);
        s.skillId = static_cast<int32_t>(skill->id);
        if (!skillInfoText(skill->id).empty()) s.enabled = false;
        if (s.icon == -1) s.label = q.group;
        s.lacksMp = combat != nullptr && combat->own.mp < mpCostOf(*skill);
        s.expiring = ownBuffExpiring(q.group);
        const int i = skillBarIndex(static_cast<int>(skill->id), q.group);
        if (i >= 0) {
          s.cooldown = combat->slotCooldownFraction(i, now);
          s.cooldownLeft = static_cast<float>(combat->slotCooldown(i, now));
          s.justPressed = uint32_t(i) == pressedSlot && now - pressedAt < 0.18;
        }
      } else if (const vantrel::game::SpecialSkill* special = specialSkillFor(q.group)) {
        if (gs->catalog) {
          if (auto entry = gs->catalog->entry28ById(special->catalogId)) s.icon = iconOf(*entry);
        }
        if (s.icon == -1) s.label = q.group;
        const double t = combat ? combat->cooldownRemaining(q.group, now).first : 0.0;
        const double duration = special->cooldownMs / 1000.0;
        s.cooldown = t > 0 && duration > 0 ? static_cast<float>(std::min(1.0, t / duration)) : 0.0f;
        s.cooldownLeft = static_cast<float>(std::max(t, 0.0));
      } else {
        const vantrel::game::SkillTree* tree = bindings.ui ? bindings.ui->skillTree() : nullptr;
        if (tree != nullptr && gs->catalog != nullptr) {
          if (const vantrel::game::SkillTreeGroup* g = tree->group(q.group)) {
            for (uint32_t id : g->catalogIds) {
              auto entry = gs->catalog->entry28ById(id);
              if (entry && iconOf(*entry) != -1) {
                s.icon = iconOf(*entry);
                break;
              }
            }
          }
        }
        if (s.icon == -1) s.label = q.group;
        s.enabled = false;
      }
    } else if (!q.item.empty()) {
      uint32_t id = 0;
      bool bagSeen = false;
      bool equipSeen = false;
      int64_t total = 0;
      for (const ItemStack& stack : gs->inventory.items) {
        if (stack.codeName != q.item) continue;
        if (stack.slot >= kFirstBagSlot) {
          id = stack.refItemId;
          bagSeen = true;
          total += stack.quantity;
        } else if (stack.slot >= 0 && !bagSeen && !equipSeen) {
          id = stack.refItemId;
          equipSeen = true;
        }
      }
      std::optional<ItemInfo> info;
      if (gs->catalog != nullptr) {
        if (id != 0) info = gs->catalog->itemById(id);
        if (!info) info = gs->catalog->itemByCodeName(q.item);
      }
      if (info) {
        s.icon = iconOf(*info);
        s.itemClassFlag = classByte(*info) == 2 || classByte(*info) == 6;
        if (id == 0) id = info->id;
        if (info->maxStack != 1) {
          s.count = saturatingCast<int32_t>(static_cast<double>(total));
          s.enabled = total != 0;
        } else {
          s.count = 0;
          s.enabled = true;
        }
      } else {
        s.count = 0;
        s.enabled = true;
      }
      s.itemRefId = static_cast<int32_t>(id);
      if (s.icon == -1) s.label = q.item;
    }
    if (q.action > 0) {
      s.enabled = true;
      s.action = q.action;
      std::string first, second;
      if (bindings.ui && bindings.ui->actionTexts(q.action, first, second))
        s.actionText = first;
      else
        s.label = "?";
    }
  }
}

int HudBridge::skillBarIndex(int skillId, const std::string& code) const {
  const CombatController* c = bindings.combat;
  if (c == nullptr || c->skillBar.empty()) return -1;
  for (size_t i = 0; i < c->skillBar.size(); ++i)
    if (saturatingCast<int64_t>(c->skillBar[i].skillId) == skillId) return static_cast<int>(i);
  if (!code.empty()) {
    for (size_t i = 0; i < c->skillBar.size(); ++i)
      if (c->skillBar[i].code == code) return static_cast<int>(i);
  }
  return -1;
}

const vantrel::game::SpecialSkill* HudBridge::specialSkillFor(const std::string& group) const {
  vantrel::game::GameState* gs = bindings.gameState;
  if (gs == nullptr || bindings.ui == nullptr || group.empty()) return nullptr;
  if (gs->inventory.avatarAt(4) == nullptr) return nullptr;
  const vantrel::game::SkillTree* tree = bindings.ui->skillTree();
  if (tree == nullptr) return nullptr;
  return vantrel::game::grantedRankInGroup(*tree, gs->inventory, vantrel::game::perfCounterMs(), group);
}

QuickSlotInfo HudBridge::resolveQuickSlot(int n) const {
  QuickSlotInfo out;
  vantrel::game::GameState* gs = bindings.gameState;
  if (gs == nullptr || n < 0 || n > kQuickSlotLast || size_t(n) >= gs->skills.slots.size()) return out;
  const vantrel::game::QuickSlot& q = gs->skills.slots[size_t(n)];
  if (!q.group.empty()) {
    if (const vantrel::game::SkillEntry* skill = gs->skills.findSkill(q.group)) {
      out.isSkill = true;
      out.barSlot = skillBarIndex(static_cast<int>(skill->id), q.group);
    } else {
      out.special = specialSkillFor(q.group);
    }
  } else if (!q.item.empty()) {
    out.isItem = true;
    const ItemStack* bestBag = nullptr;
    const ItemStack* bestEquipped = nullptr;
    for (const ItemStack& stack : gs->inventory.items) {
      if (stack.codeName != q.item) continue;
      const ItemStack*& best = stack.slot >= kFirstBagSlot ? bestBag : bestEquipped;
      if (stack.slot < 0) continue;
      if (best == nullptr || stack.optLevel > best->optLevel) best = &stack;
    }
    if (bestBag) out.itemSlot = bestBag->slot;
    if (bestEquipped && (bestBag == nullptr || bestEquipped->optLevel > bestBag->optLevel)) out.itemSlot = -1;
  }
  return out;
}

namespace {

// The weapon classes a quick slot's skill needs: the requirement entries of
// kind 6, else the plain list; each positive value once, in order.
std::vector<int32_t> requiredClasses(const vantrel::game::SkillTree& tree,
                                     const vantrel::game::QuickSlot& q) {
  std::vector<int32_t> out;
  if (q.group.empty()) return out;
  const vantrel::game::SkillTreeGroup* g = tree.group(q.group);
  if (g == nullptr) return out;
  auto add = [&](int32_t v) {
    if (v > 0 && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  };
  if (!g->requirements.empty()) {
    for (const vantrel::game::SkillRequirement& r : g->requirements)
      if (r.kind == 6) add(r.value);
  } else {
    for (int32_t v : g->weaponClasses) add(v);
  }
  return out;
}

}  // namespace

void HudBridge::autoSelectSlotPage() {
  vantrel::game::GameState* gs = bindings.gameState;
  if (gs == nullptr || bindings.ui == nullptr) return;
  if (bindings.autoPageAllowed && !bindings.autoPageAllowed()) return;
  const ItemStack* weapon = gs->inventory.atSlot(kWeaponSlot);
  if (weapon == nullptr || weapon->codeName.empty()) return;

  const double t = lastSampleAt;
  const bool recent = t - swapRequestedAt <= 5.0;
  const bool requested = recent && !swapRequestedCode.empty() && swapRequestedCode == weapon->codeName;
  if (weapon->codeName == lastWeaponCode && !requested) return;
  if (!recent && t - quickUsedAt < 1.2) return;

  const vantrel::game::SkillTree* tree = bindings.ui->skillTree();
  if (tree == nullptr) return;
  int d = 0;
  if (auto info = vantrel::game::itemInfoFor(gs->inventory, *weapon)) d = weaponClassByte(*info);

  const size_t slotCount = std::min<size_t>(gs->skills.slots.size(), kQuickSlotLast + 1);
  std::vector<std::vector<int32_t>> lists(slotCount);
  size_t narrow = std::numeric_limits<size_t>::max();
  for (size_t i = 0; i < slotCount; ++i) {
    lists[i] = requiredClasses(*tree, gs->skills.slots[i]);
    if (std::find(lists[i].begin(), lists[i].end(), d) != lists[i].end())
      narrow = std::min(narrow, lists[i].size());
  }
  auto holds = [&](size_t i) { return std::find(lists[i].begin(), lists[i].end(), d) != lists[i].end(); };

  const int pages = visibleBars >= 1 && visibleBars <= 4 ? visibleBars : 4;
  int best = 0;
  int bestScore = std::numeric_limits<int>::min();
  int currentFits = 0;
  int currentScore = std::numeric_limits<int>::min();
  bool anyRelevant = false;
  for (int p = 1; p <= pages; ++p) {
    int fits = 0, misfits = 0;
    for (size_t i = size_t(p - 1) * 10; i < size_t(p) * 10 && i < slotCount; ++i) {
      if (holds(i) && lists[i].size() == narrow)
        ++fits;
      else if (!lists[i].empty() && !holds(i))
        ++misfits;
    }
    if (fits > 0) {
      const int score = 2 * fits - misfits;
      if (score > bestScore) {
        bestScore = score;
        best = p;
      }
      if (p == slotPage) {
        currentFits = fits;
        currentScore = score;
      }
    }
  }
  for (size_t i = 0; i < slotCount; ++i)
    if ((!lists[i].empty() && !holds(i)) || (holds(i) && lists[i].size() == narrow)) anyRelevant = true;
  if (best == 0 && !anyRelevant) return;

  lastWeaponCode = weapon->codeName;
  const double since = recent ? swapRequestedAt : t - 1.2;
  if (swapRequestedCode.empty() || swapRequestedCode == weapon->codeName) {
    swapRequestedCode.clear();
    swapRequestedAt = -1e9;
  }
  if (best == 0 || since < pageChosenAt) return;
  if (currentFits > 0 && currentScore >= bestScore) return;
  slotPage = best;
}

// ---- rest state and the movement stick ----

bool HudBridge::standUp() {
  if (bindings.gameState == nullptr) return false;
  if (sitState.sitState != 1 && sitState.sitState != 2) return false;
  const float len = bindings.ownClipSeconds ? bindings.ownClipSeconds(15) : 0.0f;
  bindings.gameState->submitIntent(vantrel::game::intents::restState(false));
  const bool changed = sitState.standUp(len > 0, len);
  if (bindings.setSitPose) bindings.setSitPose(false);
  return changed;
}

bool HudBridge::isRiding() const {
  if (const vantrel::game::GameState* gs = bindings.gameState) {
    if (gs->companions.mount) return gs->companions.mount->riding;
    if (gs->companions.transport) return gs->companions.transport->riding;
  }
  return mountState == 2;
}

StickGeometry HudBridge::stickGeometry() const {
  StickGeometry g;
  if (bindings.ui == nullptr) return g;
  const vantrel::ui::HudLayout& box = bindings.ui->hudLayout();
  const float s = bindings.ui->uiScale();
  g.centerX = (box.stickX + box.stickW / 2) * s;
  g.centerY = (box.stickY + box.stickH / 2) * s;
  g.radius = box.stickW / 2 * s;
  g.touchRadius = g.radius + 28 * s;
  g.lockX = g.centerX;
  g.lockY = g.centerY - 1.5f * g.radius;
  g.lockRadius = g.radius * 27.0f / 60.0f;
  return g;
}

bool HudBridge::hitStick(float x, float y) const {
  const StickGeometry g = stickGeometry();
  return g.touchRadius > 0 && std::hypot(x - g.centerX, y - g.centerY) <= g.touchRadius;
}

bool HudBridge::hitStickLock(float x, float y) const {
  const StickGeometry g = stickGeometry();
  return g.lockRadius > 0 && std::hypot(x - g.lockX, y - g.lockY) <= g.lockRadius;
}

// ---- labels and the slot configurator ----

std::string HudBridge::entityLabel(const std::string& name, const std::string& code, uint32_t refId) const {
  const bool nameRaw = isRawCodeName(name);
  if (!name.empty() && !nameRaw) return name;
  if (!openMarketLabel.empty() && isOpenMarketNpc(code, static_cast<int>(refId))) return openMarketLabel;
  const HudRecord* rec = tables.byRefId(refId);
  if (rec == nullptr) rec = tables.byCode(code);
  if (rec == nullptr && !name.empty()) rec = tables.byCode(name);
  if (rec != nullptr && !rec->name.empty() && !isRawCodeName(rec->name)) return rec->name;
  if (!isRawCodeName(code)) {
    if (name.empty()) return code;
    noteRawCodeName(name);
    return {};
  }
  noteRawCodeName(code);
  return {};
}

void HudBridge::openSlotConfigurator(uint32_t digit) {
  if (bindings.gameState == nullptr || bindings.ui == nullptr || digit > 9) return;
  const int n = static_cast<int>(digit) + slotPage * 10;
  if (n - 10 >= 50) return;
  bindings.ui->closeWindow(kQuickSlotWindow);
  vantrel::ui::QuickSlotPicker& picker = vantrel::ui::quickSlotPicker();
  picker.slot = n - 9;
  picker.entry.clear();
  picker.message.clear();
  logPrint(4, "VantrelWorld", "quick slot configurator: slot %d (%s)", picker.slot,
           picker.entry.empty() ? "ask" : picker.entry.c_str());
  bindings.ui->openWindow(kQuickSlotWindow);
}

bool isCurableAilment(const std::string& status) {
  return status == "freeze" || status == "frostbite" || status == "electric-shock" || status == "burn" ||
         status == "poison" || status == "zombie";
}

// ---- the event feed ----

void HudBridge::applyCombatEvents(const vantrel::game::CombatEventList& list) {
  namespace ct = vantrel::game::combat_type;
  const double own = ownEntityId();
  for (const vantrel::game::CombatEvt& e : list.events) {
    if (e.entityId != own) continue;
    const bool damaged = e.typeText == "wall-damaged";
    const bool applied = e.typeText == "wall-applied";
    if (!damaged && !applied) continue;
    for (TrackedBuff& b : ownBuffs) {
      if (!b.isWall || b.skillCode != e.skillCode) continue;
      if (e.hp >= 0) b.wallHp = e.hp;
      if (applied && e.maxHp >= 0) b.wallMaxHp = e.maxHp;
    }
  }

  auto capNew = [](auto& table, int64_t id) {
    if (table.size() > kEntitiesKept && !table.count(id)) table.clear();
  };
  for (const vantrel::game::CombatEvt& e : list.events) {
    const int64_t id = saturatingCast<int64_t>(e.entityId);
    if (id <= 0 || static_cast<double>(id) == own) continue;
    const std::string& kind = e.typeText;
    if (kind == "buff-applied" && !e.skillCode.empty()) {
      capNew(entityBuffs, id);
      std::vector<TrackedBuff>& buffs = entityBuffs[id];
      auto it = std::find_if(buffs.begin(), buffs.end(),
                             [&](const TrackedBuff& b) { return b.skillCode == e.skillCode; });
      if (it == buffs.end()) {
        buffs.push_back(TrackedBuff{});
        it = buffs.end() - 1;
        it->skillCode = e.skillCode;
      }
      it->expiresTick = keptTick(e.expiresTick);
      it->casterId = e.sourceEntityId;
    } else if (kind == "buff-expired") {
      auto found = entityBuffs.find(id);
      if (found == entityBuffs.end()) continue;
      std::erase_if(found->second, [&](const TrackedBuff& b) { return b.skillCode == e.skillCode; });
      if (found->second.empty()) entityBuffs.erase(found);
    } else if (kind == "status-applied" && !e.status.empty()) {
      capNew(entityStatuses, id);
      capNew(statusSources, id);
      std::vector<TrackedStatus>& statuses = entityStatuses[id];
      auto it = std::find_if(statuses.begin(), statuses.end(),
                             [&](const TrackedStatus& s) { return s.status == e.status; });
      if (it == statuses.end())
        statuses.push_back({e.status, e.expiresTick});
      else
        it->expiresTick = e.expiresTick;
      if (e.sourceEntityId >= 0)
        statusSources[id][e.status] = e.sourceEntityId;
      else if (auto src = statusSources.find(id); src != statusSources.end())
        src->second.erase(e.status);
      eventSeenAt[id] = list.serverTick;
    } else if (kind == "status-expired" || kind == "cleansed" || kind == "pill-cleansed") {
      auto found = entityStatuses.find(id);
      if (found != entityStatuses.end()) {
        if (kind == "status-expired") {
          std::erase_if(found->second, [&](const TrackedStatus& s) { return s.status == e.status; });
        } else {
          std::erase_if(found->second, [&](const TrackedStatus& s) {
            return std::find(e.removed.begin(), e.removed.end(), s.status) != e.removed.end();
          });
        }
        if (found->second.empty()) entityStatuses.erase(found);
      }
      eventSeenAt[id] = list.serverTick;
    }
  }
  if (eventSeenAt.size() > kEventEntitiesKept) eventSeenAt.clear();

  if (petPickup != nullptr) return;
  for (const vantrel::game::CombatEvt& e : list.events) {
    const int64_t lootId = saturatingCast<int64_t>(e.lootEntityId);
    if (e.type == ct::drop) {
      if (!e.hasPosition || bindings.regionX == nullptr || bindings.regionZ == nullptr) continue;
      const uint32_t region = saturatingCast<uint32_t>(e.regionId);
      const int rx = static_cast<int>(region & 0xFF);
      const int rz = static_cast<int>((region >> 8) & 0xFF);
      const double x = static_cast<double>(rx - *bindings.regionX) * 1920.0 + e.x;
      const double z = static_cast<double>(rz - *bindings.regionZ) * 1920.0 + e.z;
      std::erase_if(groundLoot, [&](const GroundLootEntry& g) { return g.lootId == lootId; });
      const double px = bindings.ownPosition ? bindings.ownPosition->x : 0.0;
      const double pz = bindings.ownPosition ? bindings.ownPosition->z : 0.0;
      logPrint(4, "VantrelWorld", "ground loot %s x%.0f owner %.0f at (%.0f, %.0f), player (%.0f, %.0f)",
               e.codeName.c_str(), e.quantity, e.ownerId, x, z, px, pz);
      groundLoot.push_back({lootId, e.ownerId, x, z, lastSampleAt, e.codeName, e.quantity});
    } else if (e.type == ct::lootRemoved) {
      std::erase_if(groundLoot, [&](const GroundLootEntry& g) { return g.lootId == lootId; });
    } else if (e.type == ct::lootOwnerReleased) {
      for (GroundLootEntry& g : groundLoot)
        if (g.lootId == lootId) g.ownerId = 0;
    }
  }
}

void HudBridge::applySnapshots(const SnapshotMsg& batch) {
  const double own = ownEntityId();
  for (const vantrel::net::proto::ActorSnapshot& a : batch.actors) {
    const int64_t id = saturatingCast<int64_t>(a.entityId);
    if (a.rarity)
      monsterRanks[id] = *a.rarity;
    else if (a.codeName)
      monsterRanks.erase(id);

    if (static_cast<double>(id) != own) {
      if (a.buffs) {
        if (a.buffs->empty()) {
          entityBuffs.erase(id);
        } else {
          if (entityBuffs.size() > kEntitiesKept) entityBuffs.clear();
          std::vector<TrackedBuff>& list = entityBuffs[id];
          list.clear();
          for (const auto& b : *a.buffs) {
            if (b.ownerCopy.value_or(false)) continue;
            TrackedBuff t;
            t.skillCode = b.skillCode;
            t.expiresTick = keptTick(b.expiresTick);
            t.casterId = b.casterId.value_or(-1);
            list.push_back(std::move(t));
          }
        }
      }
      if (a.statuses) {
        auto seen = eventSeenAt.find(id);
        if (seen == eventSeenAt.end() || !(seen->second > batch.tick)) {
          if (a.statuses->empty()) {
            entityStatuses.erase(id);
            statusSources.erase(id);
          } else {
            if (entityStatuses.size() > kEntitiesKept) {
              entityStatuses.clear();
              statusSources.clear();
            }
            std::vector<TrackedStatus>& list = entityStatuses[id];
            std::unordered_map<std::string, double>& sources = statusSources[id];
            list.clear();
            sources.clear();
            for (const auto& s : *a.statuses) {
              list.push_back({s.status, s.expiresTick});
              if (s.sourceEntityId) sources[s.status] = *s.sourceEntityId;
            }
          }
        }
      }
      continue;
    }

    // The own entity.
    const bool slowOmitted = a.slowOmitted.value_or(false);
    if (a.buffs || !slowOmitted) {
      std::vector<TrackedBuff> main, copies;
      if (a.buffs) {
        for (const auto& b : *a.buffs) {
          TrackedBuff t;
          t.skillCode = b.skillCode;
          t.expiresTick = keptTick(b.expiresTick);
          t.targetName = b.targetName.value_or(std::string());
          t.casterId = b.casterId.value_or(-1);
          t.ownerCopy = b.ownerCopy.value_or(false);
          t.targetId = b.targetId.value_or(-1);
          t.linked = b.link.has_value();
          t.ownLink = t.linked && !t.ownerCopy && own >= 0 && t.casterId == own;
          std::vector<TrackedBuff>& list = t.ownerCopy ? copies : main;
          const std::string key = t.key();
          auto same =
              std::find_if(list.begin(), list.end(), [&](const TrackedBuff& o) { return o.key() == key; });
          if (same != list.end())
            *same = std::move(t);
          else
            list.push_back(std::move(t));
        }
      }
      if (a.imbue) {
        TrackedBuff t;
        t.skillCode = a.imbue->skillCode;
        t.expiresTick = keptTick(a.imbue->expiresTick);
        main.push_back(std::move(t));
      }
      if (a.wall && !a.wall->skillCode.empty()) {
        TrackedBuff t;
        t.skillCode = a.wall->skillCode;
        t.isWall = true;
        t.wallHp = a.wall->hp.value_or(0);
        t.wallMaxHp = a.wall->maxHp.value_or(0);
        main.push_back(std::move(t));
      }
      if (a.helper && !a.helper->skillCode.empty()) {
        const bool known = a.buffs && std::any_of(a.buffs->begin(), a.buffs->end(), [&](const auto& b) {
                             return b.skillCode == a.helper->skillCode;
                           });
        if (!known) {
          TrackedBuff t;
          t.skillCode = a.helper->skillCode;
          t.expiresTick = keptTick(a.helper->expiresTick);
          main.push_back(std::move(t));
        }
      }
      for (TrackedBuff& c : copies) main.push_back(std::move(c));
      ownBuffs = std::move(main);
    }
    if (a.hwan && bindings.gameState != nullptr) {
      vantrel::game::OwnHwan& h = bindings.gameState->ownHwan;
      h.active = a.hwan->active;
      h.level = a.hwan->level;
      h.endTick = a.hwan->endsTick;
      ++h.changeCounter;
      serverTickAtSample = batch.tick;
      sampleReceivedAt = batch.receivedAt;
    }
    mountState = !a.mount ? 0 : a.mount->riding ? 2 : 1;
    if (a.resting)
      serverRestFlag = *a.resting ? 1 : 0;
    else if (!slowOmitted)
      serverRestFlag = 0;
  }
}

void HudBridge::resetWorldState() {
  monsterRanks.clear();
  markers.clear();
  ++markerRevision;
  markersBuiltAt = -1.0;
  floats.clear();
  lastEventSeq = 0;
  lastEventTime = -1e300;
  ownBuffs.clear();
  buffTimers.clear();
  effectTimers.clear();
  entityBuffs.clear();
  entityStatuses.clear();
  statusSources.clear();
  eventSeenAt.clear();
  groundLoot.clear();
  notices.clear();
  pickupCandidate = 0;
  mountState = 0;
  sampleReceivedAt = 0;
  lastFillAt = 0;
  portraitRefId = -1.0;
  lastWeaponCode.clear();
  swapRequestedCode.clear();
  swapRequestedAt = -1e9;
  slotPage = 1;
  sitState = vantrel::game::RestState{};
  serverRestFlag = 255;
}

void HudBridge::updatePickupCandidate(double now) {
  const LocalPlayer* pos = bindings.ownPosition;
  if (petPickup != nullptr) {
    pickupCandidate = pos != nullptr && bindings.gameState != nullptr
                          ? petPickup->nearestLoot(pos->x, pos->z, ownEntityId(), 220.0, now)
                          : 0;
    return;
  }
  std::erase_if(groundLoot, [&](const GroundLootEntry& g) { return now - g.seenAt > 180.0; });
  pickupCandidate = 0;
  if (pos == nullptr) return;
  const double own = ownEntityId();
  double bestSq = 10.0 * 10.0;
  for (const GroundLootEntry& g : groundLoot) {
    if (g.ownerId != 0 && g.ownerId != own) continue;
    const double dx = g.x - pos->x, dz = g.z - pos->z;
    const double sq = dx * dx + dz * dz;
    if (sq <= bestSq) {  // the later entry wins ties
      bestSq = sq;
      pickupCandidate = g.lootId;
    }
  }
}

const StatusDetail* HudBridge::statusDetail(const std::string& name) const {
  if (bindings.combat == nullptr) return nullptr;
  auto it = bindings.combat->statusDetails.find(name);
  return it == bindings.combat->statusDetails.end() ? nullptr : &it->second;
}

std::string HudBridge::skillInfoText(double skillId) const {
  if (bindings.combat == nullptr || !bindings.combat->skillInfoHook) return {};
  SkillInfo info = bindings.combat->skillInfoHook(skillId);
  return info.valid ? info.texts[2] : std::string();
}

}  // namespace vantrel_app
