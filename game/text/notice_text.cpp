#include "game/text/notice_text.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/text.h"
#include "game/text/formatting.h"

namespace vantrel::game {
namespace {

constexpr double kLimiterExpiryMs = 10000;
constexpr double kLimiterGapMs = 2000;
constexpr int32_t kLimiterShows = 3;
constexpr size_t kLimiterEntries = 64;

constexpr std::array<std::string_view, 19> kFailureWords = {
    "FAIL",     "CANT",        "CANNOT", "INVALID", "WRONG",     "NOTENOUGH", "INSUFFICIENCY",
    "FULL",     "REQUIRED",    "RUNOUT", "OVERLAP", "NOTLEARN",  "SEALED",    "BREAKDOWN",
    "MISMATCH", "NOTREVISION", "CANCLE", "CANCEL",  "EXPIRERENT"};

bool isErrWord(std::string_view word) {
  if (word.size() < 3 || word.substr(word.size() - 3) != "ERR") return false;
  for (char c : word)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// The length of the printf conversion at text[at] == '%' (flags, width,
// precision, length modifier, conversion letter); 0 when it is incomplete.
size_t conversionLength(std::string_view text, size_t at) {
  size_t i = at + 1;
  while (i < text.size() && std::strchr("-+ #0", text[i]) && text[i] != '\0') ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  for (std::string_view modifier : {"I64", "I32", "ll", "l", "h"}) {
    if (text.substr(i, modifier.size()) == modifier) {
      i += modifier.size();
      break;
    }
  }
  if (i < text.size() && std::strchr("Xcdfisux", text[i]) && text[i] != '\0') return i + 1 - at;
  return 0;
}

}  // namespace

bool isFailureMessageKey(std::string_view key) {
  if (key.empty()) return false;
  std::string upper(key);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (upper == "UIIT_MSG_REINFORCERR_SUCCESS") return false;
  const std::string_view k = upper;
  if (k.substr(0, 20) == "UIIT_SKILL_USE_FAIL_" || k.substr(0, 24) == "UIIT_STT_SKILL_USE_FAIL_") return true;
  std::string_view previous;
  bool havePrevious = false;
  size_t start = 0;
  while (true) {
    const size_t end = k.find('_', start);
    const std::string_view word =
        k.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (isErrWord(word)) return true;
    for (std::string_view failure : kFailureWords)
      if (word == failure) return true;
    if (havePrevious && previous == "NOT" && (word == "ENOUGH" || word == "SUMMONABLE")) return true;
    previous = word;
    havePrevious = true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

std::string substitutePercentArgs(std::string text, const std::vector<std::string>& args) {
  if (args.empty()) return text;
  for (const std::string& arg : args) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%') continue;
      if (i + 1 < text.size() && text[i + 1] == '%') {
        ++i;
        continue;
      }
      if (const size_t length = conversionLength(text, i)) {
        text.replace(i, length, arg);
        break;
      }
    }
  }
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

bool NoticeRepeatLimiter::allow(std::string_view code, std::string_view detail, double nowMs) {
  std::string key;
  key.reserve(code.size() + 1 + detail.size());
  key.append(code);
  key.push_back('\0');
  key.append(detail);
  auto it = entries_.find(key);
  if (it == entries_.end() || nowMs - it->second.lastSeen > kLimiterExpiryMs) {
    if (entries_.size() >= kLimiterEntries) entries_.erase(entries_.begin());
    entries_[std::move(key)] = Entry{nowMs, nowMs, 1};
    return true;
  }
  Entry& e = it->second;
  e.lastSeen = nowMs;
  if (e.shown < kLimiterShows && nowMs - e.lastShown >= kLimiterGapMs) {
    ++e.shown;
    e.lastShown = nowMs;
    return true;
  }
  return false;
}

std::string channelSwitchFailureText(std::string_view code, double remainingMs) {
  static constexpr struct {
    std::string_view code;
    std::string_view text;
  } kTexts[] = {
      {"CHANNEL_SWITCH_SAME_CHANNEL", "You are already on this channel."},
      {"CHANNEL_SWITCH_UNKNOWN_CHANNEL", "That channel is not available."},
      {"CHANNEL_SWITCH_CHANNEL_FULL", "That channel is full."},
      {"CHANNEL_SWITCH_IN_COMBAT", "You cannot change channel during combat. Try again in {time}."},
      {"CHANNEL_SWITCH_DEAD", "You cannot change channel while dead."},
      {"CHANNEL_SWITCH_INSTANCE", "You cannot change channel here."},
      {"CHANNEL_SWITCH_EVENT", "You cannot change channel during an event."},
      {"CHANNEL_SWITCH_BUSY", "You cannot change channel right now."},
      {"CHANNEL_SWITCH_TRANSPORT", "You cannot change channel with a transport or caravan."},
      {"CHANNEL_SWITCH_JOB_MODE", "You cannot change channel in job mode."},
      {"CHANNEL_SWITCH_COOLDOWN", "You can change channel again in {time}."},
      {"CHANNEL_SWITCH_UNAVAILABLE", "Channel change is not available."},
  };
  std::string text = "Channel change is not available.";
  for (const auto& row : kTexts) {
    if (row.code == code) {
      text = row.text;
      break;
    }
  }
  if (const size_t at = text.find("{time}"); at != std::string::npos) {
    const double ms = std::isnan(remainingMs) ? remainingMs : std::max(remainingMs, 0.0);
    text.replace(at, 6, formatDuration(ms, DurationUnits{}, 2, true));
  }
  return text;
}

LogoutNotice logoutNotice(double remaining, bool inBattle) {
  if (inBattle) return {"UIIT_MSG_LOGOUT_ERR_CANT_LOGOUT_IN_BATTLE_STATE", -1};
  if (std::isfinite(remaining)) return {"UIIT_MSG_LOGOUT_REMAIN_TIME", saturatingCast<int32_t>(remaining)};
  return {"", -1};
}

}  // namespace vantrel::game
