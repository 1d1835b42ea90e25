// The fortress war as the client mirrors it, as far as the HUD's fortress war
// view reads it: the war flag, the per-sub-type message counters, the fortress
// list, the heart-attack windows, the PK counters and the five queues of
// fortress messages the view takes over each frame. The message appliers that
// fill them come with the fortress war's own messages; the fixed vocabulary
// (battle ranks, fortress name keys, notice kinds) and the text builders the
// view uses are here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::game {

struct FortressRow {
  int32_t fortressId = 0;
  std::string ownerGuildName;
};

struct HeartWindow {
  int32_t fortressId = 0;
  double deadlineMs = 0;
};

struct FortressGuildList {
  int32_t fortressId = 0;
  std::vector<double> guildIds;
};

// What `FortressWarModel::heartCountdown` fills.
struct HeartCountdown {
  int32_t fortressId = 0;
  std::string ownerGuildName;
  int32_t seconds = 0;
};

// A message about an entity: {key, extra text when hasExtra, the entity}.
struct FortressEntityMessage {
  std::string key;
  bool hasExtra = false;
  std::string extra;
  uint32_t entityId = 0;
};

struct FortressRankGrantMessage {
  bool isOwn = false;
  std::string name;
  int32_t rank = 0;
};

struct FortressNamedMessage {
  std::string key;
  std::string name;
  bool hasName = false;
};

struct FortressMessage {
  std::string key;
  int32_t fortressId = 0;
  std::vector<std::string> args;
};

inline constexpr int kFortressNotifySubs = 53;

struct FortressWarModel {
  // Bit value 1: a fortress war is running.
  uint32_t stateBits = 0;
  int32_t myFortressId = 0;
  std::vector<HeartWindow> heartWindows;
  double kills = 0;   // the own PK count
  double killed = 0;  // the count subject to PK
  std::array<int32_t, kFortressNotifySubs> notifyCounts{};
  std::vector<FortressGuildList> fortressGuildLists;
  std::vector<FortressRow> fortresses;

  // The queues the fortress war view empties every frame.
  std::vector<FortressEntityMessage> entityMessages;
  std::vector<FortressRankGrantMessage> rankGrantMessages;
  std::vector<std::string> plainMessages;
  std::vector<FortressNamedMessage> namedMessages;
  std::vector<FortressMessage> fortressMessages;

  bool warActive() const { return (stateBits & 1u) != 0; }
  // False unless a war runs for `myFortressId`; the seconds are those left of
  // its first heart window, rounded up (0 when none are left).
  bool heartCountdown(double nowMs, HeartCountdown& out) const;
  // The first row of the fortress, null when none.
  const FortressRow* fortress(int32_t fortressId) const;
  // The defending guilds of the fortress, null when none are known.
  const std::vector<double>* defenderGuildIds(int32_t fortressId) const;
};

struct BattleRank {
  int32_t rank;
  int32_t points;
  const char* icon;
  const char* nameKey;
};

// The row of the rank (1..6), null otherwise.
const BattleRank* battleRankInfo(int32_t rank);
// The rank of the last row whose points are at most `points`; 0 below 45.
int32_t battleRankForPoints(double points);

// "SN_FORTRESS_..." for the fortress ids whose code word is known, null
// otherwise (callers then show the decimal id).
const char* fortressNameKey(int32_t fortressId);
// How the HUD's fortress feed shows a key: 3, 7, 2 for the fortress keys,
// 0 for any other.
int32_t fortressNoticeKind(const std::string& key);

// The text with its first "%d" replaced by the value truncated toward zero.
std::string replaceFirstNumber(const std::string& text, double value);
std::string countdownLine(const std::string& label, int32_t seconds, const std::string& minuteWord,
                          const std::string& secondWord);

struct FortressInfoLabels {
  std::string nameLabel;
  std::string ownerLabel;
  std::string periodLabel;
  std::string minuteWord;
  std::string secondWord;
};
std::string fortressInfoText(const HeartCountdown& war, const std::string& fortressName,
                             const FortressInfoLabels& labels);
std::string battleRankTooltip(const std::string& title, const std::string& killsTemplate,
                              const std::string& deathsTemplate, double kills, double deaths);
// 1..30, 90 and every multiple of 60.
bool isCountdownAnnounceSecond(int32_t seconds);
// The text keys of the revive dialog of a fortress war area.
std::vector<std::string> fortressReviveTexts(int32_t fortressId, double ownGuildId,
                                             const std::string& ownGuildName,
                                             const std::vector<double>* defenders,
                                             const std::string& fortressOwnerName);

}  // namespace vantrel::game
