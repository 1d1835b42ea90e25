#include "core/memory.h"

#include <algorithm>
#include <charconv>

#include "core/text.h"

namespace vantrel::mem {
namespace {

// Each piece of a report is formatted into a buffer of this size, so names
// longer than about 80 bytes are cut (at a code-point boundary).
constexpr size_t kPieceBytes = 96;

void appendPiece(std::string& out, const std::string& name, const std::string& suffix) {
  std::string piece = (out.empty() ? "" : " ") + name + suffix;
  out.append(utf8Cut(piece, kPieceBytes - 1));
}

}  // namespace

std::string fixedText(double value, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

const char* pressureName(int pressure) {
  switch (pressure) {
    case 1: return "moderate";
    case 2: return "low";
    case 3: return "critical";
    case 4: return "background";
    default: return "none";
  }
}

int pressureForTrimLevel(int level) {
  if (level >= 20) return static_cast<int>(Pressure::Background);
  if (level >= 15) return static_cast<int>(Pressure::Critical);
  if (level >= 10) return static_cast<int>(Pressure::Low);
  if (level >= 5) return static_cast<int>(Pressure::Moderate);
  return static_cast<int>(Pressure::None);
}

// ---- registry ----

MemoryRegistry& MemoryRegistry::instance() {
  static MemoryRegistry* r = new MemoryRegistry;  // lives to process exit
  return *r;
}

void MemoryRegistry::registerReporter(const std::string& name, std::function<long long()> report) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& r : reporters_) {
    if (r.name == name) {
      r.report = std::move(report);
      return;
    }
  }
  reporters_.push_back({name, std::move(report), 0});
}

void MemoryRegistry::clearReporters() {
  std::lock_guard<std::mutex> lock(mutex_);
  reporters_.clear();
}

MemoryCounter* MemoryRegistry::counter(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [n, cell] : counters_)
    if (n == name) return cell;
  auto* cell = new MemoryCounter;  // never freed: owners keep the pointer
  counters_.emplace_back(name, cell);
  return cell;
}

std::vector<MemoryEntry> MemoryRegistry::snapshot() {
  std::vector<MemoryEntry> entries;
  std::vector<std::function<long long()>> functions;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [name, cell] : counters_)
      entries.push_back({name, cell->value.load(std::memory_order_relaxed), cell->peak.load(std::memory_order_relaxed)});
    for (const auto& r : reporters_) functions.push_back(r.report);
  }
  // Reporters run without the registry lock: they may take their own locks.
  for (size_t i = 0; i < functions.size(); ++i) {
    long long bytes = functions[i] ? functions[i]() : 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (i >= reporters_.size()) continue;  // cleared meanwhile
    Reporter& r = reporters_[i];
    r.peak = std::max<int64_t>(r.peak, bytes);
    entries.push_back({r.name, bytes, r.peak});
  }
  std::sort(entries.begin(), entries.end(), [](const MemoryEntry& a, const MemoryEntry& b) { return a.name < b.name; });
  return entries;
}

std::string MemoryRegistry::counterLine(int64_t minBytes) {
  std::string line;
  for (const auto& e : snapshot()) {
    if (e.bytes < minBytes) continue;
    appendPiece(line, e.name, "=" + fixedText(static_cast<double>(e.bytes) / (1024.0 * 1024.0), 1));
  }
  return line;
}

// ---- trimmers ----

TrimmerList& trimmers() {
  static TrimmerList* list = new TrimmerList;
  return *list;
}

void registerTrimmer(TrimmerList& list, const std::string& name, int order, int minPressure,
                     std::function<long long(Pressure)> trim, std::function<void()> restore) {
  list.items.push_back({name, order, minPressure, std::move(trim), std::move(restore)});
  std::stable_sort(list.items.begin(), list.items.end(),
                   [](const Trimmer& a, const Trimmer& b) { return a.order < b.order; });
}

std::string trimAll(Pressure pressure) {
  TrimmerList& list = trimmers();
  int p = static_cast<int>(pressure);
  list.highestPressure = std::max(list.highestPressure, p);
  std::string report;
  for (const auto& t : list.items) {
    if (t.minPressure > p || !t.trim) continue;
    long long freed = t.trim(pressure);
    appendPiece(report, t.name, ":" + std::to_string(freed / 1024) + "kb");
  }
  return report;
}

void restoreAll() {
  TrimmerList& list = trimmers();
  if (list.highestPressure == 0) return;
  for (const auto& t : list.items)
    if (t.restore) t.restore();
  list.highestPressure = 0;
}

void clearTrimmers() {
  TrimmerList& list = trimmers();
  list.items.clear();
  list.highestPressure = 0;
}

}  // namespace vantrel::mem
