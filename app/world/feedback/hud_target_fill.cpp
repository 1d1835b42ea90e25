// The target frame of the HUD record: name, HP bar, level and strength gem,
// monster rank marks and, for another player, the request words the HUD
// offers as buttons.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/actors/remote_entities.h"
#include "app/combat/combat_controller.h"
#include "app/world/feedback/hud_bridge.h"
#include "core/text.h"
#include "game/model/social/social_models.h"
#include "game/state/game_state.h"
#include "ui/src/system/ui_system.h"

namespace vantrel_app {

using vantrel::ui::HudData;

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Friend names compare trimmed and ASCII lower-cased.
bool sameFriendName(std::string_view a, std::string_view b) {
  a = trimmed(a);
  b = trimmed(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The rank mark of a monster rank's low four bits.
int32_t rankMark(int64_t rank) {
  switch (rank & 0xF) {
    case 1:
      return 1;
    case 3:
    case 8:
      return 2;
    case 4:
      return 3;
    case 5:
      return 4;
    case 6:
      return 5;
    case 7:
      return 6;
    default:
      return 0;
  }
}

int32_t gemForLevelDifference(int64_t d) {
  if (d <= -7) return 0;
  if (d <= -4) return 1;
  if (d <= 0) return 2;
  if (d <= 5) return 3;
  return 4;
}

constexpr size_t kPartyFull = 8;
constexpr size_t kFriendLimit = 20;

}  // namespace

void HudBridge::fillTarget(HudData& d) {
  CombatController* combat = bindings.combat;
  if (combat == nullptr || combat->targetId == 0 || !bindings.lookupTarget) return;
  const int64_t t = combat->targetId;
  TargetInfo info;
  if (!bindings.lookupTarget(t, info)) return;

  vantrel::game::GameState* gs = bindings.gameState;
  const vantrel::game::PartyMember* partyMember = nullptr;
  if (gs != nullptr)
    for (const auto& m : gs->party.members)
      if (static_cast<int64_t>(m.entityId) == t) partyMember = &m;

  d.targetShown = true;
  double hp = info.hp, maxHp = info.maxHp;
  if (!(maxHp > 0) && info.kind == "player" && partyMember != nullptr && partyMember->maxHp > 0) {
    hp = partyMember->hp;
    maxHp = partyMember->maxHp;
  }
  d.targetHasHp = maxHp > 0;
  d.targetHp = static_cast<float>(std::max(0.0, hp >= 0 ? hp : maxHp));
  d.targetMaxHp = static_cast<float>(std::max(1.0, maxHp));

  const bool isPlayer = info.kind == "player";
  d.targetName = info.name;
  if (isPlayer && info.name.empty()) d.targetName = "#" + std::to_string(t);
  d.targetIsPlayer = isPlayer;
  d.targetHostile = info.hostile && !info.dead;

  const double ownId = ownEntityId();
  const bool isOwn = static_cast<double>(t) == ownId;
  const RemoteEntities::Info* entity = bindings.entities ? bindings.entities->find(t) : nullptr;

  if (isPlayer && !isOwn && gs != nullptr) {
    const bool dead = info.dead;
    const bool hostileAlive = info.hostile && !dead;
    const std::string_view name = trimmed(info.name);
    const bool inParty = partyMember != nullptr;
    d.targetDead = dead;
    d.targetInParty = inParty;

    const uint32_t t32 = vantrel::saturatingCast<uint32_t>(static_cast<double>(t));
    const bool blocked = bindings.inviteBlocked && bindings.inviteBlocked(t32);
    bool canInvite = false;
    if (!inParty) {
      const auto& party = gs->party;
      if (party.partyId < 0) {
        canInvite = !blocked;
      } else if (party.members.size() >= kPartyFull) {
        canInvite = false;
      } else {
        const bool leader = static_cast<double>(party.leaderEntityId) == ownId;
        canInvite = (leader || party.allowInvite) && !blocked;
      }
    }
    bool isFriend = false;
    for (const auto& f : gs->community.friends)
      if (sameFriendName(name, f)) isFriend = true;
    const auto& transport = gs->companions.transport;
    const bool transportActive = transport.has_value() && transport->active;
    const bool buffActions = bindings.ui && bindings.ui->targetCardBuffSkillCount(dead, inParty) > 0;
    const bool hasStall = entity != nullptr && entity->stallOpen;
    const bool exchangeOff = bindings.exchangeSuppressed && bindings.exchangeSuppressed();
    const bool mayInviteToGuild = gs->guild.hasGuild && gs->guild.memberActions(0).canInvite;

    auto& words = d.targetPrompts;
    if (canInvite && !hostileAlive && !dead) words.push_back("party");
    if (!hostileAlive && !dead && !hasStall && !exchangeOff) words.push_back("exchange");
    if (!name.empty()) words.push_back("whisper");
    if (!hasStall && !hostileAlive && buffActions) words.push_back("buff");
    if (!dead && !transportActive) words.push_back("trace");
    if (!name.empty() && !isFriend && gs->community.friends.size() < kFriendLimit) words.push_back("friend");
    if (mayInviteToGuild && !dead && !hostileAlive && (entity == nullptr || entity->guildName.empty()))
      words.push_back("guildInvite");
    if (hasStall) words.push_back("stall");
  }

  if (isPlayer) d.targetLevelClass = 5;

  if (isOwn) {
    d.targetLevel = vantrel::saturatingCast<int32_t>(combat->own.level);
    return;
  }
  if (entity == nullptr) return;

  const HudRecord* rec = tables.byRefId(entity->refId);
  if (rec == nullptr) rec = tables.byCode(entity->codeName);
  if (rec != nullptr) {
    if (!isPlayer)
      d.targetObjectKind = vantrel::game::specialObjectKind(rec->typeIds[0], rec->typeIds[1], rec->typeIds[2],
                                                            rec->typeIds[3]);
    if (!rec->name.empty() && entity->name.empty()) {
      const bool market =
          !openMarketLabel.empty() && (entity->codeName == "NPC_OPEN_MARKET_JUEL" || entity->refId == 36030);
      d.targetName = market ? openMarketLabel : rec->name;
    }
    const int64_t recLevel = rec->level;
    d.targetLevel = isPlayer ? 0 : vantrel::saturatingCast<int32_t>(static_cast<double>(recLevel));
    if (info.kind == "mob" && recLevel > 0) {
      const int64_t own = vantrel::saturatingCast<int64_t>(combat->own.level);
      d.targetLevelClass = gemForLevelDifference(recLevel - own);
    }
  }
  if (info.kind == "mob") {
    auto it = monsterRanks.find(t);
    const bool ranked = it != monsterRanks.end();
    const int64_t r = ranked ? vantrel::saturatingCast<int64_t>(it->second) : 0;
    d.targetRank = ranked ? rankMark(r) : 0;
    d.targetPartyMonster = ranked && (r & 0xF0) == 0x10 && d.targetRank != 2;
    if (d.targetPartyMonster && d.targetRank == 0) d.targetRank = 7;
  }
  if (isPlayer && partyMember != nullptr) d.targetLevel = partyMember->level;
  if (d.targetObjectKind != 0) {
    d.targetLevelClass = d.targetObjectKind == 2 ? 2 : 5;
    d.targetLevel = 0;
    d.targetRank = 0;
    d.targetPartyMonster = false;
  }
}

}  // namespace vantrel_app
