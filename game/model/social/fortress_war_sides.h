// The sides of a fortress war as the player sees them: the own guild and its
// union, the fortress's defenders, the fortress owners and everybody else.
// The world scene fills a fresh record whenever it needs one; every rule is a
// pure function of the record and its arguments. Guild ids compare exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel::game {

struct FortressWarSides {
  bool active = false;  // the own character stands in a fortress war area
  double ownGuildId = 0;
  std::vector<double> unionGuildIds;
  std::vector<double> defenderGuildIds;
  std::vector<double> ownerGuildIds;

  // 200 no answer, 201 both defenders, 202 a defender against the own guild,
  // 203 own guild or union, 204 any other guild, 205 no war.
  int32_t relation(double guildId) const;
  // 0 none, 1 friendly, 2 hostile.
  int side(double guildId) const;
  bool isFriendlyMob(const char* kind, double guildId) const;
  // -1 no war, 0 own side or unknown, 1 another guild.
  int32_t isOtherGuild(double guildId) const;
  // The name plate colour, -1 when no fortress war colour applies.
  int64_t nameColor(double guildId, bool highlighted) const;
  // 0xFFFFFFFF without a war, else 0, 3 or 4.
  uint32_t attackStance(double guildId) const;
  // The mark beside a name (size 1 or 2), or null.
  const char* markIcon(double guildId, int32_t size) const;
  // The fortress-owner mark (size 1 or 2), or null; independent of the war.
  const char* ownerMarkIcon(double guildId, int32_t size) const;

 private:
  bool ownIsDefender() const;
};

}  // namespace vantrel::game
