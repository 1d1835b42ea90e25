#include "app/boot/boot_steps.h"

#include <cstdio>

#include "core/clock.h"
#include "core/log.h"

namespace vantrel_app {

namespace {
constexpr const char* kBootTag = "VantrelBoot";
constexpr const char* kLoadTag = "VantrelLoad";
}  // namespace

BootStepTimer& BootStepTimer::instance() {
  static BootStepTimer timer;
  return timer;
}

void BootStepTimer::warnIfSlow(double now) {
  if (done.load()) return;
  std::string step;
  double waited = 0.0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (startTime == 0.0) return;
    waited = now - lastTime;
    const int level = waited >= 15.0 ? 2 : waited >= 5.0 ? 1 : 0;
    if (level <= pendingLevel) return;
    pendingLevel = level;
    step = lastStep;
  }
  logPrint(kLogWarn, kBootTag, "boot step pending: still after '%s' for %.0f s", step.c_str(), waited);
}

void logBootStep(const char* step) {
  BootStepTimer& timer = BootStepTimer::instance();
  if (timer.done.load() || !step) return;
  double delta = 0.0;
  double total = 0.0;
  {
    std::lock_guard<std::mutex> lock(timer.mutex);
    if (!timer.loggedSteps.insert(step).second) return;
    const double now = vantrel::monotonicSeconds();
    if (timer.startTime == 0.0) timer.startTime = timer.lastTime = now;
    delta = now - timer.lastTime;
    total = now - timer.startTime;
    timer.lastStep = step;
    timer.lastTime = now;
    timer.pendingLevel = 0;
  }
  logPrint(kLogInfo, kBootTag, "boot step: %s (+%.2f s, %.2f s total)", step, delta, total);
}

Milestones& Milestones::instance() {
  static Milestones milestones;
  return milestones;
}

void Milestones::mark(const char* name) {
  if (!enabled.load() || !name) return;
  std::lock_guard<std::mutex> lock(mutex);
  if (entries.empty()) startTime = vantrel::monotonicSeconds();
  for (const Milestone& m : entries)
    if (m.name == name) return;
  entries.push_back({name, vantrel::monotonicSeconds() - startTime});
}

bool Milestones::has(const char* name) {
  if (!enabled.load() || !name) return false;
  std::lock_guard<std::mutex> lock(mutex);
  for (const Milestone& m : entries)
    if (m.name == name) return true;
  return false;
}

void Milestones::restart(const char* name) {
  if (!enabled.load() || !name) return;
  std::lock_guard<std::mutex> lock(mutex);
  entries.clear();
  startTime = vantrel::monotonicSeconds();
  entries.push_back({name, 0.0});
}

std::string loadTimelineLine(const char* tag, const std::vector<Milestone>& entries) {
  std::string line = "loadtimeline[";
  line += tag ? tag : "";
  line += "]:";
  double previous = 0.0;
  for (const Milestone& m : entries) {
    char piece[160];
    std::snprintf(piece, sizeof piece, " | %s %.2f (+%.2f)", m.name.c_str(), m.seconds, m.seconds - previous);
    line += piece;
    previous = m.seconds;
  }
  return line;
}

void Milestones::report(const char* tag) {
  if (!enabled.load()) return;
  std::string line;
  {
    std::lock_guard<std::mutex> lock(mutex);
    line = loadTimelineLine(tag, entries);
  }
  logPrint(kLogInfo, kLoadTag, "%s", line.c_str());
}

}  // namespace vantrel_app
