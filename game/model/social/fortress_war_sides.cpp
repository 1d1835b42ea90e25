#include "game/model/social/fortress_war_sides.h"

#include <algorithm>
#include <cstring>

namespace vantrel::game {

namespace {

bool holds(const std::vector<double>& ids, double id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

const char* sized(int32_t size, const char* two, const char* three) {
  if (size == 1) return two;
  if (size == 2) return three;
  return nullptr;
}

}  // namespace

bool FortressWarSides::ownIsDefender() const {
  return holds(defenderGuildIds, ownGuildId);
}

int32_t FortressWarSides::relation(double guildId) const {
  if (!active) return 205;
  if (!(guildId > 0) || !(ownGuildId > 0)) return 200;
  if (ownIsDefender()) return holds(defenderGuildIds, guildId) ? 201 : 204;
  if (holds(defenderGuildIds, guildId)) return 202;
  if (guildId == ownGuildId || holds(unionGuildIds, guildId)) return 203;
  return 204;
}

int FortressWarSides::side(double guildId) const {
  if (!active) return 0;
  const int32_t r = relation(std::max(guildId, 0.0));
  if (r == 201 || r == 203) return 1;
  if (r == 202 || r == 204) return 2;
  return 0;
}

bool FortressWarSides::isFriendlyMob(const char* kind, double guildId) const {
  return kind != nullptr && std::strcmp(kind, "mob") == 0 && guildId > 0 && active && side(guildId) == 1;
}

int32_t FortressWarSides::isOtherGuild(double guildId) const {
  if (!active) return -1;
  if (!(ownGuildId > 0) || !(guildId > 0) || guildId == ownGuildId || holds(unionGuildIds, guildId)) return 0;
  return 1;
}

int64_t FortressWarSides::nameColor(double guildId, bool highlighted) const {
  if (!active || !(guildId > 0)) return -1;
  if (highlighted) return 0x62F5B1;
  if (!(ownGuildId > 0)) return 0xFFFFFF;
  const int32_t r = relation(guildId);
  if (ownIsDefender()) return r == 204 ? 0xFF6262 : 0xFFFFFF;
  if (r == 202) return 0xFF6262;
  if (r != 204) return 0xFFFFFF;
  return defenderGuildIds.empty() ? 0xFF6262 : 0x1ABAFF;
}

uint32_t FortressWarSides::attackStance(double guildId) const {
  if (!active) return 0xFFFFFFFFu;
  if (!(guildId > 0) || !(ownGuildId > 0)) return 0;
  const int32_t r = relation(guildId);
  if (ownIsDefender()) return r == 201 ? 0 : 3;
  if (defenderGuildIds.empty()) return r == 203 ? 0 : 3;
  switch (r) {
    case 202:
      return 3;
    case 203:
      return 0;
    case 204:
      return 4;
    default:
      return 3;
  }
}

const char* FortressWarSides::markIcon(double guildId, int32_t size) const {
  if (size != 1 && size != 2) return nullptr;
  if (!(guildId > 0) || !active) return nullptr;
  switch (relation(guildId)) {
    case 201:
    case 203:
      return sized(size, "icon/etc/mark_fortress2", "icon/etc/mark_fortress3");
    case 202:
      return sized(size, "icon/etc/mark_defensive2", "icon/etc/mark_defensive3");
    case 204:
      return ownIsDefender() ? sized(size, "icon/etc/mark_defensive2", "icon/etc/mark_defensive3")
                             : sized(size, "icon/etc/mark_aggressive2", "icon/etc/mark_aggressive3");
    default:
      return nullptr;
  }
}

const char* FortressWarSides::ownerMarkIcon(double guildId, int32_t size) const {
  if (size != 1 && size != 2) return nullptr;
  if (!(guildId > 0) || !holds(ownerGuildIds, guildId)) return nullptr;
  return sized(size, "icon/etc/mark_fortress2", "icon/etc/mark_fortress3");
}

}  // namespace vantrel::game
