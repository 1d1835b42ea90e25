// The buff rows, status effects, party frames, context words, quest and
// unique trackers and notices of the HUD record, with the timers that turn
// the server's end ticks into smooth progress bars.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/combat/combat_controller.h"
#include "app/session/game_session.h"
#include "app/world/feedback/hud_bridge.h"
#include "core/text.h"
#include "game/data/quest_catalog.h"
#include "game/data/quest_log.h"
#include "game/model/character/time_service.h"
#include "game/state/game_state.h"
#include "game/text/formatting.h"
#include "ui/src/hud/buff_texts.h"
#include "ui/src/system/ui_system.h"

namespace vantrel_app {

using vantrel::saturatingCast;
using vantrel::ui::HudBuff;
using vantrel::ui::HudData;

namespace {

constexpr size_t kSelfBuffsShown = 18;
constexpr size_t kPartyShown = 7;
constexpr size_t kPartyBuffIcons = 4;
constexpr double kNoEndKey = 1e300;
constexpr double kEndKeyLimit = 9e15;
constexpr double kSecondModelSetFrom = 14874;
constexpr int kCargoPerSlot = 40;
constexpr const char* kSkillExpItem = "ITEM_ETC_E080723_SKILL_EXP_";
constexpr const char* kOpenMarketCode = "NPC_OPEN_MARKET_JUEL";
constexpr int32_t kUniqueColour = 0xA7A196;

// A timer update: nothing while the end is the same; otherwise the new end
// and a start from the full duration (in ticks) or, without one, the fallback.
void updateTimer(HudBridge::Timer& t, double end, double durationTicks, double fallbackStart) {
  if (t.end == end) return;
  t.end = end;
  t.start = durationTicks > 0 ? std::max(0.0, end - durationTicks) : fallbackStart;
}

float timerFraction(const HudBridge::Timer& t, double tick) {
  if (!(t.end - tick > 0)) return 0.0f;
  return static_cast<float>(std::min(1.0, (t.end - tick) / std::max(1.0, t.end - t.start)));
}

// Bytes of UTF-8 text that begin a character.
size_t characterCount(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

int32_t iconIdOf(const std::optional<vantrel::game::ItemInfo>& record) {
  return record ? saturatingCast<int32_t>(static_cast<double>(record->iconIndex)) : -1;
}

// One target-panel entry with the keys it is sorted by.
struct TargetEntry {
  HudBuff buff;
  bool castByMe = false;
  bool harmful = false;
  double sortKey = kNoEndKey;
};

double endSortKey(double end) {
  return end > 0 && end < kEndKeyLimit ? end : kNoEndKey;
}

}  // namespace

double HudBridge::noticeLifetime(const std::string& text) {
  return std::max(8.0, 0.06 * static_cast<double>(characterCount(text)));
}

void HudBridge::fillEffects(HudData& d, double now) {
  // 1. Time bases.
  lastSampleAt = now;
  GameSession* session = bindings.session;
  double rate = session ? session->ticksPerSecond() : 20.0;
  if (!(rate >= 1)) rate = 1;
  const double tick = session ? session->serverTick() : 0.0;
  if (tick != serverTickSeen || std::isnan(serverTickSeen)) {
    serverTickSeen = tick;
    serverTickSeenAt = now;
  }
  const double est = tick + std::max(0.0, now - serverTickSeenAt) * rate;
  const double nowMs = session ? session->systemNowMs() : vantrel::game::systemNowMs();

  vantrel::game::GameState* gs = bindings.gameState;
  const CombatController* combat = bindings.combat;
  const double own = ownEntityId();

  // 2. Time services, shown as the first own buffs.
  std::unordered_set<std::string> shownByService;
  if (gs != nullptr) {
    const vantrel::game::GameCatalog* catalog = gs->catalog;
    for (const vantrel::game::TimeService& service : gs->character.timeServices) {
      if (!(service.expiresAt > nowMs)) continue;
      std::optional<vantrel::game::ItemInfo> shown;
      if (catalog != nullptr) shown = catalog->itemByCodeName(service.itemCodeName);
      bool named = false;
      std::string first, second;
      if (shown && shown->typeIds == std::array<uint8_t, 4>{3, 3, 13, 14} && bindings.timeServiceNames) {
        named = bindings.timeServiceNames(shown->id, first, second);
        if (named && !first.empty()) shown = catalog->itemByCodeName(first);
      }

      bool normalTiming = true;
      if (service.itemCodeName.find(kSkillExpItem) != std::string::npos)
        normalTiming =
            std::round(service.expiresAt - service.activatedAt) == std::round(service.dailyBattleTimeMs);
      float fraction = -1.0f;
      if (service.expiresAt > service.activatedAt)
        fraction = static_cast<float>(
            std::clamp((service.expiresAt - nowMs) / (service.expiresAt - service.activatedAt), 0.0, 1.0));
      if (!normalTiming && service.dailyBattleTimeMs > 0) {
        const auto [previousDay, today] = service.battleTimeLeft(nowMs);
        fraction =
            static_cast<float>(std::clamp((previousDay + today) / service.dailyBattleTimeMs, 0.0, 1.0));
      }

      if (d.selfBuffs.size() < kSelfBuffsShown) {
        HudBuff b;
        b.refId = iconIdOf(shown);
        b.code = "TIME_SERVICE:" + service.itemCodeName;
        if (shown)
          b.name = bindings.ui ? bindings.ui->itemNameByCode(std::string(shown->codeName))
                               : std::string(shown->codeName);
        b.fraction = fraction;
        d.selfBuffs.push_back(std::move(b));
      }
      if (named && !second.empty() && d.selfBuffs.size() < kSelfBuffsShown) {
        HudBuff b;
        b.refId = tables.refIdByCode(second);
        b.code = second;
        b.premiumGold = vantrel::game::isGoldTimeCode(second);
        b.secondsLeft = static_cast<float>(std::max(0.0, (service.expiresAt - nowMs) / 1000.0));
        b.fraction = fraction;
        d.selfBuffs.push_back(std::move(b));
        shownByService.insert(second);
      }
    }
  }

  // 3. Own buffs, up to 18 entries in all.
  std::unordered_set<std::string> buffKeysUsed;
  for (const TrackedBuff& buff : ownBuffs) {
    if (d.selfBuffs.size() >= kSelfBuffsShown) break;
    if (!buff.ownerCopy && shownByService.count(buff.skillCode)) continue;
    HudBuff b;
    b.refId = tables.refIdByCode(buff.skillCode);
    b.code = buff.skillCode;
    b.targetName = buff.targetName;
    b.ownerCopy = buff.ownerCopy;
    b.linkKind = buff.isWall ? 0 : (buff.ownerCopy || buff.ownLink) ? 2 : buff.linked ? 1 : 0;
    b.wallActive = buff.isWall;
    b.wallHp = buff.wallHp;
    b.wallMax = buff.wallMaxHp;
    if (buff.expiresTick > 0) {
      const std::string key = buff.key();
      buffKeysUsed.insert(key);
      Timer& timer = buffTimers[key];
      const double seconds = vantrel::ui::buffDurationSeconds(dataDir, buff.skillCode);
      updateTimer(timer, buff.expiresTick, std::ceil(seconds * rate), tick);
      b.secondsLeft = static_cast<float>(std::max(0.0, timer.end - est) / rate);
      b.fraction = timerFraction(timer, est);
    }
    d.selfBuffs.push_back(std::move(b));
  }
  for (auto it = buffTimers.begin(); it != buffTimers.end();)
    it = buffKeysUsed.count(it->first) ? std::next(it) : buffTimers.erase(it);

  // 4. Own status effects.
  std::unordered_set<std::string> effectKeysUsed;
  for (const CombatController::OwnEffect& effect : combat->effects) {
    if (!(effect.endTick < 0 || effect.endTick > tick)) continue;
    vantrel::ui::HudStatusEffect e;
    e.name = effect.name;
    if (const StatusDetail* detail = statusDetail(effect.name)) {
      e.value1 = detail->first;
      e.value2 = detail->second;
    }
    if (effect.endTick > 0) {
      e.secondsLeft = static_cast<float>(std::max(0.0, (effect.endTick - tick) / rate));
      effectKeysUsed.insert(effect.name);
      Timer& timer = effectTimers[effect.name];
      updateTimer(timer, effect.endTick, 0, tick);
      e.fraction = timerFraction(timer, est);
    }
    d.statusEffects.push_back(std::move(e));
  }
  for (auto it = effectTimers.begin(); it != effectTimers.end();)
    it = effectKeysUsed.count(it->first) ? std::next(it) : effectTimers.erase(it);

  // 5. The target's buffs and statuses: mine first, then harmful ones, then
  // by the soonest end.
  const int64_t target = combat->targetId;
  if (target != 0) {
    const double mine = own >= 0 ? own : -1.0;
    const bool targetIsOwn = static_cast<double>(target) == own;
    auto secondsLeft = [&](double end) {
      return end > 0 ? static_cast<float>(std::max(0.0, (end - tick) / rate)) : -1.0f;
    };
    std::vector<TargetEntry> entries;
    const std::vector<TrackedBuff>* buffs = nullptr;
    if (targetIsOwn) {
      buffs = &ownBuffs;
    } else if (auto found = entityBuffs.find(target); found != entityBuffs.end()) {
      buffs = &found->second;
    }
    if (buffs != nullptr) {
      for (const TrackedBuff& buff : *buffs) {
        TargetEntry e;
        e.buff.refId = tables.refIdByCode(buff.skillCode);
        e.buff.code = buff.skillCode;
        e.buff.secondsLeft = secondsLeft(buff.expiresTick);
        const double caster = buff.casterId >= 0 ? buff.casterId : static_cast<double>(target);
        e.castByMe = mine >= 0 && caster == mine;
        e.harmful = bindings.isEnemyCode && bindings.isEnemyCode(buff.skillCode);
        e.sortKey = endSortKey(buff.expiresTick);
        entries.push_back(std::move(e));
      }
    }
    auto addStatus = [&](const std::string& name, double end, bool byMe) {
      if (!(end < 0 || end > tick)) return;
      TargetEntry e;
      e.buff.isStatus = true;
      e.buff.statusName = name;
      e.buff.secondsLeft = secondsLeft(end);
      e.castByMe = byMe;
      e.harmful = true;
      e.sortKey = endSortKey(end);
      entries.push_back(std::move(e));
    };
    if (targetIsOwn) {
      for (const CombatController::OwnEffect& effect : combat->effects)
        addStatus(effect.name, effect.endTick, false);
    } else if (auto found = entityStatuses.find(target); found != entityStatuses.end()) {
      const auto sources = statusSources.find(target);
      for (const TrackedStatus& status : found->second) {
        bool byMe = false;
        if (sources != statusSources.end()) {
          auto source = sources->second.find(status.status);
          byMe = source != sources->second.end() && source->second == mine;
        }
        addStatus(status.status, status.expiresTick, byMe);
      }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TargetEntry& a, const TargetEntry& b) {
      if (a.castByMe != b.castByMe) return a.castByMe;
      if (a.harmful != b.harmful) return a.harmful;
      return a.sortKey < b.sortKey;
    });
    for (TargetEntry& e : entries) d.targetBuffs.push_back(std::move(e.buff));
  }

  // 6. Party frames.
  if (gs != nullptr) {
    const vantrel::game::PartyModel& party = gs->party;
    for (const vantrel::game::PartyMember& m : party.members) {
      if (d.party.size() >= kPartyShown) break;
      if (m.entityId == static_cast<int32_t>(gs->ownEntityId) && gs->ownEntityId != 0) continue;
      if (static_cast<double>(m.entityId) == own) continue;
      vantrel::ui::HudPartyMember p;
      p.id = m.entityId;
      p.name = m.name;
      p.level = m.level;
      p.hpFraction = vantrel::game::partyHpFraction(m);
      p.mpFraction = vantrel::game::partyMpFraction(m);
      p.dead = m.dead;
      p.offline = m.offline;
      p.inRange = m.inRange;
      p.isLeader = m.entityId == party.leaderEntityId;
      p.isTarget = static_cast<int64_t>(m.entityId) == target;
      for (size_t i = 0; i < m.buffs.size() && i < kPartyBuffIcons; ++i)
        p.buffRefIds.push_back(tables.refIdByCode(m.buffs[i]));
      p.portrait = portraitLabelFor(m.refCharId);
      p.secondModelSet = m.refCharId > kSecondModelSetFrom;
      p.jobType = static_cast<uint8_t>(std::clamp(m.jobType, 0, 3));
      d.party.push_back(std::move(p));
    }
  }

  // 7, 8. A unique monster near; the loot to pick up.
  d.uniqueNearby = bindings.uniqueNearby && bindings.uniqueNearby();
  updatePickupCandidate(now);

  // 9. Context words: at most three.
  const std::optional<vantrel::game::CompanionInfo>* transport = gs ? &gs->companions.transport : nullptr;
  const bool transportActive = transport != nullptr && transport->has_value() && (*transport)->active;
  if (pickupCandidate != 0) d.contextActions.push_back("pickup");
  if (mountState == 2)
    d.contextActions.push_back("dismount");
  else if (mountState == 1 || (transportActive && !(*transport)->riding))
    d.contextActions.push_back("mount");
  if (transportActive) {
    d.contextActions.push_back("cargo");
    double count = 0;
    for (const vantrel::game::ItemStack& stack : (*transport)->inventory)
      if (stack.quantity > 0) count += stack.quantity;
    d.cargoCount = saturatingCast<int32_t>(count);
    d.cargoCapacity = saturatingCast<int32_t>(
        std::max(0.0, static_cast<double>((*transport)->inventorySize)) * kCargoPerSlot);
  }
  if (d.contextActions.size() >= 4) d.contextActions.resize(3);

  // 10. Quest tracker: a pinned quest, else the tracked one.
  d.questTitle = pinnedQuestTitle;
  d.questText = pinnedQuestText;
  d.questTimer = -1;
  d.questNote.clear();
  if (d.questTitle.empty() && d.questText.empty() && gs != nullptr) {
    const vantrel::game::QuestLog& log = gs->quests;
    if (const vantrel::game::QuestState* quest = log.trackedOrFirstActive()) {
      d.questId = quest->questId;
      const vantrel::game::QuestDefinition* definition =
          log.catalog ? log.catalog->find(static_cast<uint32_t>(quest->questId)) : nullptr;
      if (definition != nullptr) {
        d.questTitle = definition->title;
        d.questTimer = vantrel::game::QuestCatalog::mutationSeconds(*definition, *quest);
        if (d.questTimer != -1)
          d.questTitle += " (" + vantrel::game::formatMinutesSeconds(d.questTimer) + ")";
        d.questText = vantrel::game::describeQuestProgress(*definition, *quest);
        d.questNote = definition->cdText;
      } else {
        d.questTitle = "Quest " + std::to_string(quest->questId);
      }
    }
  }

  // 11. Unique tracker.
  if (gs != nullptr && gs->uniques.received && !gs->uniques.uniques.empty()) {
    const vantrel::game::UniqueTracker& tracker = gs->uniques;
    d.uniquesShown = true;
    d.uniqueChannel = tracker.channelId;
    const double serverNow = tracker.serverOffsetMs + now * 1000.0;
    for (const vantrel::game::UniqueInfo& entry : tracker.uniques) {
      vantrel::ui::HudUnique u;
      u.name = uniqueName(entry.codeName);
      if (entry.status == vantrel::game::UniqueAlive) {
        u.state = 1;
        if (entry.appearedAt >= 0) u.aliveFor = std::max(0.0, serverNow - entry.appearedAt);
      } else if (entry.status == vantrel::game::UniqueDead) {
        u.state = 2;
        if (entry.killedAt >= 0) u.deadFor = std::max(0.0, serverNow - entry.killedAt);
        u.killer = entry.killer;
      }
      u.colour = kUniqueColour;
      d.uniques.push_back(std::move(u));
    }
  }

  // 12. Notices: expired ones leave the list, the rest are shown.
  notices.erase(std::remove_if(notices.begin(), notices.end(),
                               [&](const NoticeEntry& n) { return now - n.time >= noticeLifetime(n.text); }),
                notices.end());
  for (const NoticeEntry& n : notices) {
    const double lifetime = noticeLifetime(n.text);
    d.notices.push_back({n.text, n.color, static_cast<float>(now - n.time), static_cast<float>(lifetime)});
  }
}

std::string HudBridge::uniqueName(const std::string& code) const {
  if (!openMarketLabel.empty() && code == kOpenMarketCode) return openMarketLabel;
  const HudRecord* record = tables.byCode(code);
  if (record != nullptr && !record->name.empty() && !isRawCodeName(record->name) && record->name != code)
    return record->name;
  // No better name than the code: the unique monsters' own table.
  for (const UniqueMonsterName& row : uniqueNames)
    if (row.code == code) return std::string(row.name);
  if (!isRawCodeName(code)) return code;
  noteRawCodeName(code);
  return {};
}

}  // namespace vantrel_app
