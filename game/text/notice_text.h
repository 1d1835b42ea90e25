// Small text functions of notices: telling a failure key from a plain one,
// filling server-supplied arguments into a printf-style text, keeping one
// refusal from showing again and again, the English text of a refused
// channel change and the logout countdown notice. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::game {

// Whether a text key names a failure notice (its colour and sink differ):
// the key's words (split at '_', compared upper-cased) include a letters-only
// word ending in "ERR", a refusal word such as "FAIL", "CANT" or "FULL", or
// "NOT" followed by "ENOUGH" or "SUMMONABLE"; skill-use failures always are,
// "UIIT_MSG_REINFORCERR_SUCCESS" never is.
bool isFailureMessageKey(std::string_view key);

// Fills printf-style conversions with the arguments, one per argument, each
// scan starting again at the front (so a conversion that an argument brought
// in is filled by a later one). Afterwards "%%" becomes "%"; with no
// arguments the text comes back unchanged.
std::string substitutePercentArgs(std::string text, const std::vector<std::string>& args);

// Lets a notice for one code and detail show at most three times, at least
// 2000 ms apart, until it has not been seen for more than 10000 ms. Holds at
// most 64 entries.
class NoticeRepeatLimiter {
 public:
  bool allow(std::string_view code, std::string_view detail, double nowMs);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    double lastSeen = 0;
    double lastShown = 0;
    int32_t shown = 0;
  };
  std::unordered_map<std::string, Entry> entries_;
};

// The English text of a refused channel change, "{time}" filled with the
// remaining time ("1m 5s").
std::string channelSwitchFailureText(std::string_view code, double remainingMs);

struct LogoutNotice {
  std::string key;
  int32_t value = -1;  // -1: the notice carries no number
};
LogoutNotice logoutNotice(double remaining, bool inBattle);

}  // namespace vantrel::game
