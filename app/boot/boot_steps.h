// Start-up diagnostics: one log line per named start-up step with the time
// since the previous step and since the first one, a warning when a step takes
// long, and the optional load timeline of named milestones. Both records are
// process-wide and may be used from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vantrel_app {

struct BootStepTimer {
  std::mutex mutex;  // guards every field below except `done`
  std::set<std::string> loggedSteps;
  std::string lastStep = "process start";
  double startTime = 0.0;  // steady-clock seconds of the first step, 0 until then
  double lastTime = 0.0;
  int32_t pendingLevel = 0;  // how far the slow-step warning went since the last step
  // Set once the world data has loaded: nothing is logged or warned after it.
  std::atomic<bool> done{false};

  static BootStepTimer& instance();

  // Logs "boot step pending: still after '<step>' for N s" once when the last
  // step lies 5 s back and once more at 15 s. `now` in steady-clock seconds.
  void warnIfSlow(double now);
};

// Logs "boot step: <step> (+d s, t s total)" under VantrelBoot the first time a
// step name is seen; nothing once the timer is done.
void logBootStep(const char* step);

struct Milestone {
  std::string name;
  double seconds = 0.0;  // since the timeline began
};

// The load timeline, switched on by the property debug.vantrel.loadtimeline.
struct Milestones {
  std::atomic<bool> enabled{false};
  std::mutex mutex;  // guards the two fields below
  double startTime = 0.0;
  std::vector<Milestone> entries;

  static Milestones& instance();

  // Records the milestone once (the first time counts); the first mark starts
  // the timeline. Nothing while disabled.
  void mark(const char* name);
  // Starts the timeline again at `name` (a teleport, a channel switch).
  void restart(const char* name);
  // Whether a milestone of exactly this name was recorded; false while disabled.
  bool has(const char* name);
  // Logs the timeline under VantrelLoad: "loadtimeline[<tag>]: | name s (+d) ...".
  void report(const char* tag);
};

// The line `Milestones::report` logs for these entries.
std::string loadTimelineLine(const char* tag, const std::vector<Milestone>& entries);

}  // namespace vantrel_app
