// Pure rules of the update guard: the policy chosen from what is pending and
// what the player is doing (the first rule that matches wins), its log texts,
// the countdown's announcements, and the probation of a newly applied code
// module read from the modules folder.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel_app::update {

enum class UpdatePolicy : int {
  None = 0,
  Wait = 1,
  Banner = 2,
  Postpone = 3,
  RestartNow = 4,
  Countdown = 5,
  Offer = 6,
  ApkOffer = 7,
  ApkRequired = 8,
};

const char* policyName(UpdatePolicy policy);

// Everything the policy rules read, evaluated on every run of the guard.
struct GuardInputs {
  int phase = 0;
  bool desktopUpdates = true;
  bool packageOffer = false;
  bool packageForced = false;
  bool packStale = false;
  bool modulePending = false;
  bool packRequired = false;
  bool tooManyRestarts = false;
  bool restartDisabled = false;
  bool background = false;
  bool bot = false;
  bool travelling = false;
  bool calm = false;
  bool loginBusy = false;
  bool automatic = true;
  bool busy = false;
  double idleSeconds = 0.0;
  double pointerQuietSeconds = 0.0;
};

UpdatePolicy choosePolicy(const GuardInputs& in);

// "pack <loaded> -> <latest>", then " + module pending" (or just "module
// pending"), empty when neither is pending.
std::string staleText(bool stale, int64_t loadedPack, int64_t latestPack, bool modulePending);

// "update: stale %s%s, policy %s, restart in %s".
std::string policyLine(const std::string& stale, bool required, UpdatePolicy policy);

// The countdown: `secondsLeft` until the deadline; the announcement to post
// (>= 0) or -1 for none. `announced` keeps the last announced number.
int countdownAnnouncement(double secondsLeft, int& announced);

struct ModuleProbation {
  bool watching = false;
  int secondsLeft = 0;
  std::string module;
};

// The whole file, empty when it cannot be opened.
std::string readTextFile(const std::string& path);
// The text up to its first carriage return or line feed.
std::string firstLine(const std::string& text);
// A module is on probation while "running" names a module that "applied.txt"
// does not; 60 s from the start time on the second line of "running".
ModuleProbation moduleProbation(const std::string& dir, int64_t nowMs);
// Replaces "applied.txt" with the module name and a line feed; nothing for an
// empty name. Written to a temporary file and renamed into place.
void markModuleApplied(const std::string& dir, const std::string& module);

}  // namespace vantrel_app::update
