#include "game/model/social/fortress_war.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace vantrel::game {

namespace {

constexpr BattleRank kBattleRanks[] = {
    {1, 45, "icon/etc/rank_assault_soilder", "SN_SKILL_ASSAULTING_SOILDER"},
    {2, 75, "icon/etc/rank_elite_assault_soilder", "SN_SKILL_ELITE_ASSAULTING_SOILDER"},
    {3, 135, "icon/etc/rank_centurion", "SN_SKILL_CENTURION"},
    {4, 210, "icon/etc/rank_assault_leader", "SN_SKILL_ASSAULTING_LEADER"},
    {5, 300, "icon/etc/rank_elite_guard", "SN_SKILL_ELITE_IMPERIAL_GUARD"},
    {6, 450, "icon/etc/rank_combat_commander", "SN_SKILL_COMBAT_COMMANDER"},
};

std::string decimal(double value) {
  const double v = std::isfinite(value) ? value : 0.0;
  return std::to_string(vantrel::saturatingCast<int64_t>(v));
}

}  // namespace

bool FortressWarModel::heartCountdown(double nowMs, HeartCountdown& out) const {
  if (myFortressId == 0 || !warActive()) return false;
  out.fortressId = myFortressId;
  const FortressRow* row = fortress(myFortressId);
  out.ownerGuildName = row ? row->ownerGuildName : std::string();
  out.seconds = 0;
  for (const HeartWindow& window : heartWindows) {
    if (window.fortressId != myFortressId) continue;
    const double left = window.deadlineMs - nowMs;
    if (std::isfinite(left) && left > 0)
      out.seconds = vantrel::saturatingCast<int32_t>(std::ceil(left / 1000.0));
    break;
  }
  return true;
}

const FortressRow* FortressWarModel::fortress(int32_t fortressId) const {
  for (const FortressRow& row : fortresses) {
    if (row.fortressId == fortressId) return &row;
  }
  return nullptr;
}

const std::vector<double>* FortressWarModel::defenderGuildIds(int32_t fortressId) const {
  for (const FortressGuildList& list : fortressGuildLists) {
    if (list.fortressId == fortressId) return &list.guildIds;
  }
  return nullptr;
}

const BattleRank* battleRankInfo(int32_t rank) {
  for (const BattleRank& row : kBattleRanks) {
    if (row.rank == rank) return &row;
  }
  return nullptr;
}

int32_t battleRankForPoints(double points) {
  int32_t rank = 0;
  for (const BattleRank& row : kBattleRanks) {
    if (row.points <= points) rank = row.rank;
  }
  return rank;
}

const char* fortressNameKey(int32_t fortressId) {
  // The town fortresses 1 to 5 take their town's code word from the game's
  // text data, which names them; until it does they show their id.
  switch (fortressId) {
    case 6:
      return "SN_FORTRESS_BIJEOKDAN";
    case 7:
      return "SN_FORTRESS_HEUKMAKDAN";
    case 8:
      return "SN_FORTRESS_EVILORDER";
    default:
      return nullptr;
  }
}

int32_t fortressNoticeKind(const std::string& key) {
  static const char* const kThree[] = {"UIIT_MSG_FORT_WAR_BEFOREBEGIN",
                                       "UIIT_MSG_FORT_WAR_BEGIN",
                                       "UIIT_MSG_FORT_WAR_BEFOREEND",
                                       "UIIT_MSG_FORT_WAR_END",
                                       "UIIT_MSG_FORT_CAMP_STATUS_DESTROY",
                                       "UIIT_MSG_FORT_STRUCTURE_STATUS_DESTROY",
                                       "UIIT_STT_FORT_REWARD_MESSAGE_MASTER",
                                       "UIIT_MSG_FORTRESS_DUNGEON_CREATE_COMPLATE_MSG",
                                       "UIIT_MSG_FORTRESS_DUNGEON_CLOSE_COMPLATE_MSG"};
  static const char* const kSeven[] = {"UIIT_MSG_FORT_WAR_CONQUER", "UIIT_MSG_FORT_BATTLERANK_GRANT"};
  static const char* const kTwo[] = {
      "UIIT_MSG_FORT_STRUCTURE_STATUS_CANCEL",     "UIIT_MSG_FORT_OFFICIAL_WARAPPLY_COMPLETE",
      "UIIT_MSG_FORT_OFFICIAL_WARAPPLY_CANCEL",    "UIIT_MSG_FORT_OFFICIAL_UNIONAPPLY_CANCEL",
      "UIIT_MSG_FORT_ATTACK_FORT_STONE_COUNTDOWN", "UIIT_MSG_FORT_REVIVE_COUNT"};
  for (const char* k : kThree)
    if (key == k) return 3;
  for (const char* k : kSeven)
    if (key == k) return 7;
  for (const char* k : kTwo)
    if (key == k) return 2;
  return 0;
}

std::string replaceFirstNumber(const std::string& text, double value) {
  if (text.size() < 2) return text;
  const size_t at = text.find("%d");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + decimal(value) + text.substr(at + 2);
}

std::string countdownLine(const std::string& label, int32_t seconds, const std::string& minuteWord,
                          const std::string& secondWord) {
  const int32_t m = seconds / 60;
  const int32_t r = seconds % 60;
  std::string line = "\n" + label + " : ";
  if (m != 0) line += std::to_string(m) + minuteWord + " ";
  line += std::to_string(r) + secondWord + " ";
  return line;
}

std::string fortressInfoText(const HeartCountdown& war, const std::string& fortressName,
                             const FortressInfoLabels& labels) {
  std::string text =
      labels.nameLabel + " : " + fortressName + "\n" + labels.ownerLabel + " : " + war.ownerGuildName;
  if (war.seconds > 0)
    text += countdownLine(labels.periodLabel, war.seconds, labels.minuteWord, labels.secondWord);
  return text;
}

std::string battleRankTooltip(const std::string& title, const std::string& killsTemplate,
                              const std::string& deathsTemplate, double kills, double deaths) {
  return title + "\n" + replaceFirstNumber(killsTemplate, kills) + "\n" +
         replaceFirstNumber(deathsTemplate, deaths);
}

bool isCountdownAnnounceSecond(int32_t seconds) {
  if (seconds < 1) return false;
  return seconds <= 30 || seconds == 90 || seconds % 60 == 0;
}

std::vector<std::string> fortressReviveTexts(int32_t fortressId, double ownGuildId,
                                             const std::string& ownGuildName,
                                             const std::vector<double>* defenders,
                                             const std::string& fortressOwnerName) {
  if (fortressId == 0) return {};
  if (ownGuildId > 0 && defenders &&
      std::find(defenders->begin(), defenders->end(), ownGuildId) != defenders->end()) {
    return {!ownGuildName.empty() && ownGuildName == fortressOwnerName ? "UIIT_MSG_FORT_REVIVE_TEXT_03"
                                                                       : "UIIT_MSG_FORT_REVIVE_TEXT_04",
            "UIIT_MSG_FORT_REVIVE_PENALTY_TEXT_01", "UIIT_MSG_FORT_REVIVE_PENALTY_TEXT_02"};
  }
  return {"UIIT_MSG_FORT_REVIVE_TEXT_01", "UIIT_MSG_FORT_REVIVE_TEXT_NEW_01",
          "UIIT_MSG_FORT_REVIVE_PENALTY_TEXT_01", "UIIT_MSG_FORT_REVIVE_PENALTY_TEXT_02"};
}

}  // namespace vantrel::game
