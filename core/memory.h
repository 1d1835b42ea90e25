// Process-wide memory bookkeeping: the registry of reporters (functions that say
// how many bytes one part of the program holds) and peak counters, and the
// trimmers that give memory back under pressure and restore budgets afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel::mem {

// Memory pressure, in increasing order.
enum class Pressure : int {
  None = 0,
  Moderate = 1,
  Low = 2,
  Critical = 3,
  Background = 4,
};

// "none", "moderate", "low", "critical", "background"; any other value "none".
const char* pressureName(int pressure);

// Platform trim level to pressure: 20 and above background, 15-19 critical,
// 10-14 low, 5-9 moderate, below 5 none.
int pressureForTrimLevel(int level);

// A peak cell owned by one part of the program. The owner raises `value` and
// `peak`; readers take both as they are.
struct MemoryCounter {
  std::atomic<int64_t> value{0};
  std::atomic<int64_t> peak{0};

  // Raises `peak` to `bytes` when that is larger (atomic maximum).
  void raisePeak(int64_t bytes) noexcept {
    int64_t seen = peak.load(std::memory_order_relaxed);
    while (bytes > seen && !peak.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
    }
  }
};

// One line of a snapshot.
struct MemoryEntry {
  std::string name;
  int64_t bytes = 0;
  int64_t peak = 0;
};

class MemoryRegistry {
 public:
  // The one registry of the process, created on first use, never destroyed.
  static MemoryRegistry& instance();

  // Replaces the function of the reporter `name` (keeping its peak) or appends
  // a new reporter.
  void registerReporter(const std::string& name, std::function<long long()> report);
  // Removes every reporter; counters stay.
  void clearReporters();
  // The counter cell `name`, created on first use; valid for the process's life.
  MemoryCounter* counter(const std::string& name);
  // Every counter and reporter with its current value and peak, sorted by name.
  // Reporters are called without the registry lock held.
  std::vector<MemoryEntry> snapshot();
  // "name=1.5 other=3.0": the snapshot entries of at least `minBytes`, in MiB.
  std::string counterLine(int64_t minBytes);

 private:
  struct Reporter {
    std::string name;
    std::function<long long()> report;
    int64_t peak = 0;
  };
  MemoryRegistry() = default;

  std::mutex mutex_;
  std::vector<std::pair<std::string, MemoryCounter*>> counters_;
  std::vector<Reporter> reporters_;
};

// A named pair of functions: one gives memory back under pressure (returns the
// bytes freed), the other returns the part to its normal budget.
struct Trimmer {
  std::string name;
  int order = 0;
  int minPressure = 0;
  std::function<long long(Pressure)> trim;
  std::function<void()> restore;
};

// The trimmers of the process, ordered by `order`, and the highest pressure
// trimmed at since the last restore. Main thread only; no lock.
struct TrimmerList {
  std::vector<Trimmer> items;
  int highestPressure = 0;
};

TrimmerList& trimmers();

// Appends the trimmer and re-sorts the list by order (stable).
void registerTrimmer(TrimmerList& list, const std::string& name, int order, int minPressure,
                     std::function<long long(Pressure)> trim, std::function<void()> restore);

// Runs every trimmer whose minimum pressure is at most `pressure`, in order.
// Returns the report "name:Nkb other:Mkb", empty when none ran.
std::string trimAll(Pressure pressure);

// After a trim: calls every restore function once and resets the highest
// pressure. Does nothing when nothing was trimmed since the last restore.
void restoreAll();

// Removes every trimmer and resets the highest pressure.
void clearTrimmers();

// Locale-independent fixed-point text of `value` with `decimals` digits after
// the point, as printf's "%.Nf" gives in the C locale.
std::string fixedText(double value, int decimals);

}  // namespace vantrel::mem
