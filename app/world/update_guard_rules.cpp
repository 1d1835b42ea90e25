#include "app/world/update_guard_rules.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/file_write.h"

namespace vantrel_app::update {

const char* policyName(UpdatePolicy policy) {
  switch (policy) {
    case UpdatePolicy::None:
      return "None";
    case UpdatePolicy::Wait:
      return "Wait";
    case UpdatePolicy::Banner:
      return "Banner";
    case UpdatePolicy::Postpone:
      return "Postpone";
    case UpdatePolicy::RestartNow:
      return "RestartNow";
    case UpdatePolicy::Countdown:
      return "Countdown";
    case UpdatePolicy::Offer:
      return "Offer";
    case UpdatePolicy::ApkOffer:
      return "ApkOffer";
    case UpdatePolicy::ApkRequired:
      return "ApkRequired";
  }
  return "None";
}

UpdatePolicy choosePolicy(const GuardInputs& in) {
  if (in.packageOffer) {
    if (in.phase == 0 || in.phase == 1 || !in.desktopUpdates) return UpdatePolicy::None;
    return in.packageForced ? UpdatePolicy::ApkRequired : UpdatePolicy::ApkOffer;
  }
  if (!in.packStale && !in.modulePending) return UpdatePolicy::None;
  if (in.tooManyRestarts || in.restartDisabled) return UpdatePolicy::Banner;
  if (in.background || in.bot) return UpdatePolicy::Postpone;
  if (in.travelling) return UpdatePolicy::Wait;
  if (!in.calm) return in.loginBusy ? UpdatePolicy::Wait : UpdatePolicy::RestartNow;
  if (in.automatic) {
    if (in.busy || in.idleSeconds < 60.0 || in.pointerQuietSeconds < 10.0) return UpdatePolicy::Wait;
    return UpdatePolicy::RestartNow;
  }
  if (in.busy || in.idleSeconds < 60.0) return UpdatePolicy::Banner;
  if (in.packRequired) return UpdatePolicy::Countdown;
  if (in.pointerQuietSeconds >= 120.0) return UpdatePolicy::Offer;
  return UpdatePolicy::Banner;
}

std::string staleText(bool stale, int64_t loadedPack, int64_t latestPack, bool modulePending) {
  std::string text;
  if (stale) text = "pack " + std::to_string(loadedPack) + " -> " + std::to_string(latestPack);
  if (modulePending) {
    if (!text.empty()) text += " + ";
    text += "module pending";
  }
  return text;
}

std::string policyLine(const std::string& stale, bool required, UpdatePolicy policy) {
  const char* when = policy == UpdatePolicy::RestartNow  ? "0s"
                     : policy == UpdatePolicy::Countdown ? "15s"
                                                         : "never (waits for a calm moment / the player)";
  return "update: stale " + (stale.empty() ? std::string("apk") : stale) + (required ? " (required)" : "") +
         ", policy " + policyName(policy) + ", restart in " + when;
}

int countdownAnnouncement(double secondsLeft, int& announced) {
  const double up = std::ceil(secondsLeft);
  // Past the deadline every count is 0, announced once.
  const int n = std::isfinite(up) ? static_cast<int>(std::max(0.0, std::min(1000.0, up))) : 0;
  if (n == announced || !(n % 5 == 0 || n <= 3)) return -1;
  announced = n;
  return n;
}

std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

ModuleProbation moduleProbation(const std::string& dir, int64_t nowMs) {
  ModuleProbation out;
  const std::string running = readTextFile(dir + "/running");
  if (running.empty()) return out;
  out.module = firstLine(running);
  if (!out.module.empty() && out.module == firstLine(readTextFile(dir + "/applied.txt"))) {
    out.module.clear();
    return out;
  }
  out.watching = true;
  int64_t start = 0;
  const size_t feed = running.find('\n');
  if (feed != std::string::npos) {
    // The leading number of the second line, as atoll reads it.
    const char* p = running.data() + feed + 1;
    const char* end = running.data() + running.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+') ++p;
    if (std::from_chars(p, end, start).ec != std::errc()) start = 0;
  }
  if (start <= 0) {
    out.secondsLeft = 60;
    return out;
  }
  const int64_t r = start > INT64_MAX - 60000 ? INT64_MAX : start + 60000 - nowMs;
  out.secondsLeft = r > 0 ? static_cast<int>(std::min<int64_t>(60, r / 1000 + (r % 1000 != 0 ? 1 : 0))) : 1;
  return out;
}

void markModuleApplied(const std::string& dir, const std::string& module) {
  if (module.empty()) return;
  vantrel::writeFileAtomic(dir + "/applied.txt", module + "\n");
}

}  // namespace vantrel_app::update
