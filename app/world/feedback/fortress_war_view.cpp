#include "app/world/feedback/fortress_war_view.h"

#include <cmath>
#include <utility>

#include "game/text/notice_text.h"

namespace vantrel_app {

using vantrel::game::FortressWarModel;

int fortressCounter(const FortressWarModel& model, int i) {
  if (i < 0 || i >= vantrel::game::kFortressNotifySubs) return 0;
  return model.notifyCounts[static_cast<size_t>(i)];
}

std::string FortressWarView::label(const std::string& key, const std::string& fallback) const {
  if (text) {
    std::string t = text(key);
    if (!t.empty()) return t;
  }
  return fallback;
}

std::string FortressWarView::fortressName(int fortressId) const {
  const char* key = vantrel::game::fortressNameKey(fortressId);
  if (!key) return std::to_string(fortressId);
  return label(key, key);
}

void FortressWarView::announceMessage(const std::string& key, const std::vector<std::string>& args) {
  if (!announce) {
    if (vantrel::game::fortressNoticeKind(key) == 2 && rawMessage) rawMessage(key, args);
    return;
  }
  const std::string t = text ? text(key) : std::string();
  std::string line;
  if (!t.empty()) {
    // The text comes from the string table: its placeholders are filled by
    // replacement, never used as a format.
    line = vantrel::game::substitutePercentArgs(t, args);
  } else {
    line = key;
    for (const std::string& arg : args) line += " " + arg;
  }
  announce(line);
}

void FortressWarView::dispatch(const std::string& key, const std::vector<std::string>& args) {
  switch (vantrel::game::fortressNoticeKind(key)) {
    case 2:
      announceMessage(key, args);
      break;
    case 3:
      if (rawMessage) rawMessage(key, args);
      announceMessage(key, args);
      break;
    case 7:
      announceMessage(key, args);
      if (rawMessage) rawMessage(key, args);
      break;
    default:
      if (rawMessage) rawMessage(key, args);
      break;
  }
}

void FortressWarView::update(FortressWarModel& model, double nowMs, int fortressHere) {
  // 1.
  activeFortress = model.warActive() ? fortressHere : 0;
  // 2. Music.
  const int c2 = fortressCounter(model, 2);
  if (c2 != warStartCount) {
    warStartCount = c2;
    if (activeFortress != 0) musicMode = "fortress_war";
  }
  const int c6 = fortressCounter(model, 6);
  if (c6 != warEndCount) {
    warEndCount = c6;
    if (fortressHere != 0) musicMode.clear();
  }
  if (fortressHere != lastFortressHere) {
    lastFortressHere = fortressHere;
    musicMode = activeFortress != 0 ? "fortress_war" : "";
  }
  // 3. Entity messages.
  for (const vantrel::game::FortressEntityMessage& m : std::exchange(model.entityMessages, {})) {
    std::string name = entityName ? entityName(m.entityId) : std::string();
    if (name.empty()) name = std::to_string(m.entityId);
    if (m.hasExtra) {
      dispatch(m.key, {m.extra, name});
    } else {
      dispatch(m.key, {name});
    }
  }
  // 4. Rank grants.
  for (const vantrel::game::FortressRankGrantMessage& m : std::exchange(model.rankGrantMessages, {})) {
    const vantrel::game::BattleRank* rank = vantrel::game::battleRankInfo(m.rank);
    if (!rank) continue;
    const std::string who = m.isOwn ? (ownName ? ownName() : std::string()) : m.name;
    dispatch("UIIT_MSG_FORT_BATTLERANK_GRANT", {who, label(rank->nameKey, rank->nameKey)});
  }
  // 5. Plain keys.
  for (const std::string& key : std::exchange(model.plainMessages, {})) dispatch(key, {});
  // 6. Named raw messages.
  std::vector<vantrel::game::FortressNamedMessage> named = std::exchange(model.namedMessages, {});
  if (rawMessage) {
    for (const vantrel::game::FortressNamedMessage& m : named) {
      if (!m.hasName) {
        rawMessage(m.key, {});
        continue;
      }
      std::string arg = !m.name.empty() && text ? text("SN_" + m.name) : std::string();
      if (arg.empty()) arg = m.name;
      rawMessage(m.key, {arg});
    }
  }
  // 7. Fortress messages.
  std::vector<vantrel::game::FortressMessage> fortressMessages = std::exchange(model.fortressMessages, {});
  if (rawMessage) {
    for (const vantrel::game::FortressMessage& m : fortressMessages) {
      std::vector<std::string> args;
      if (m.fortressId > 0) args.push_back(fortressName(m.fortressId));
      args.insert(args.end(), m.args.begin(), m.args.end());
      dispatch(m.key, args);
    }
  }
  // 8.
  updatePkText(model);
  // 9. Countdown and status.
  vantrel::game::HeartCountdown war;
  if (!model.heartCountdown(nowMs, war)) {
    statusText.clear();
    return;
  }
  const int s = war.seconds;
  if (vantrel::game::isCountdownAnnounceSecond(s)) {
    const std::string key = std::to_string(war.fortressId) + ":" + std::to_string(s);
    if (key != countdownKey) {
      countdownKey = key;
      dispatch("UIIT_MSG_FORT_ATTACK_FORT_STONE_COUNTDOWN", {std::to_string(s)});
    }
  }
  vantrel::game::FortressInfoLabels labels;
  labels.nameLabel = label("UIIT_STT_FORT_OFFICAL_FORTRESSNAME", "Fortress name");
  labels.ownerLabel = label("UIIT_STT_FORT_OFFICAL_OCCUPYGUILD", "Occupying guild");
  labels.periodLabel =
      label("UIIT_STT_FORT_ETC_ATTACK_FORT_STONE_COUNTDOWN", "Period available of attacking the heart");
  labels.minuteWord = label("PARAM_MINUTE", "Minute");
  labels.secondWord = label("PARAM_SECOND", "Second");
  statusText = vantrel::game::fortressInfoText(war, fortressName(war.fortressId), labels);
}

void FortressWarView::updatePkText(FortressWarModel& model) {
  const vantrel::game::BattleRank* rank =
      activeFortress != 0 ? vantrel::game::battleRankInfo(vantrel::game::battleRankForPoints(model.kills))
                          : nullptr;
  if (rank) {
    rankIcon = rank->icon;
    pkText = vantrel::game::battleRankTooltip(
        label(rank->nameKey, rank->nameKey), label("UIIT_STT_FORT_PK_NUM_01", "Current PK number: %d"),
        label("UIIT_STT_FORT_PK_NUM_02", "Current number subject to PK: %d"), model.kills, model.killed);
    return;
  }
  // `!= 0` is also true for NaN.
  if (model.kills != 0 || model.killed != 0) {
    model.kills = 0;
    model.killed = 0;
  }
  rankIcon.clear();
  pkText.clear();
}

void FortressWarView::reset() {
  statusText.clear();
  musicMode.clear();
  rankIcon.clear();
  pkText.clear();
  countdownKey.clear();
  lastFortressHere = -1;
  activeFortress = 0;
  warStartCount = 0;
  warEndCount = 0;
}

void FortressWarView::reviveNotice() {
  if (activeFortress != 0) dispatch("UIIT_MSG_FORT_REVIVE_COUNT", {"15"});
}

std::vector<std::string> FortressWarView::reviveTexts(const FortressWarModel& model, double value,
                                                      const std::string& reviveText) const {
  if (activeFortress == 0) return {};
  const vantrel::game::FortressRow* row = model.fortress(activeFortress);
  return vantrel::game::fortressReviveTexts(activeFortress, value, reviveText,
                                            model.defenderGuildIds(activeFortress),
                                            row ? row->ownerGuildName : std::string());
}

}  // namespace vantrel_app
