#include "core/memory_watch.h"

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/log.h"
#include "core/platform.h"
#include "core/props.h"
#include "core/text.h"

namespace vantrel::mem {
namespace {

constexpr const char* kTag = "VantrelMem";
constexpr double kSampleIntervalS = 10.0;
constexpr double kMapIntervalS = 30.0;
constexpr double kCriticalTrimIntervalS = 60.0;
constexpr int kCriticalTrimLevel = 15;
constexpr int64_t kCounterLineMinBytes = 256 * 1024;
constexpr size_t kMapEntriesMax = 14;
constexpr int64_t kMapEntryMinKiB = 2048;

constexpr MemoryProfile kProfiles[] = {
    {kProfileNormal, 40ull << 20, 12ull << 20, 300, 350, 450},
    {kProfileLow, 20ull << 20, 8ull << 20, 280, 330, 400},
    {kProfileDesktop, 512ull << 20, 128ull << 20, 0, 0, 0},
};

// The sampler thread and what it hands to the tick.
struct Sampler {
  std::mutex mutex;
  std::condition_variable wake;
  bool requested = false;
  bool mapWanted = false;
  bool stop = false;
  MemorySample sample;
  std::vector<MemoryMapEntry> map;
  bool mapReady = false;
  std::atomic<int> completed{0};
  std::thread thread;
  std::function<MemorySample()> sampleSource;                // tests only
  std::function<std::vector<MemoryMapEntry>()> mapSource;    // tests only
};

Sampler& sampler() {
  static Sampler* s = new Sampler;  // lives to process exit
  return *s;
}

// Main-thread state of the watch.
struct Watch {
  MemoryProfile profile = kProfiles[kProfileNormal];
  std::atomic<int> lastPssKiB{0};
  int peakPssKiB = 0;
  bool mapSwitch = false;
  int lastCompleted = 0;
  double lastRequest = -100.0;
  double lastMap = -100.0;
  double lastCriticalTrim = -100.0;
  MemoryCounter* vbPeak = nullptr;
  MemoryCounter* ibPeak = nullptr;
  std::atomic<int> diag{-1};  // -1 until read
  std::mutex statsMutex;
  std::function<bool(RendererMemoryStats&)> statsSource;
  std::string meminfoPath = "/proc/meminfo";
};

Watch& watch() {
  static Watch* w = new Watch;
  return *w;
}

int clampToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

std::string mib(int64_t kib, int decimals) { return fixedText(static_cast<double>(kib) / 1024.0, decimals); }

void samplerLoop() {
  Sampler& s = sampler();
  for (;;) {
    bool wantMap = false;
    std::function<MemorySample()> sampleSource;
    std::function<std::vector<MemoryMapEntry>()> mapSource;
    {
      std::unique_lock<std::mutex> lock(s.mutex);
      s.wake.wait(lock, [&] { return s.requested || s.stop; });
      if (s.stop) return;
      s.requested = false;
      wantMap = s.mapWanted;
      s.mapWanted = false;
      sampleSource = s.sampleSource;
      mapSource = s.mapSource;
    }
    MemorySample sample = sampleSource ? sampleSource() : sampleProcessMemory();
    std::vector<MemoryMapEntry> map;
    if (wantMap) map = mapSource ? mapSource() : sampleMemoryMap();
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.sample = sample;
      if (wantMap) {
        s.map = std::move(map);
        s.mapReady = true;
      }
    }
    if (sample.valid) watch().lastPssKiB.store(clampToInt(sample.pss));
    s.completed.fetch_add(1);
  }
}

void raiseCounter(MemoryCounter* c, int64_t used) {
  if (used > c->value.load(std::memory_order_relaxed)) {
    c->value.store(used, std::memory_order_relaxed);
    c->raisePeak(used);
  }
}

void logTrim(int level, int pressure, const std::string& report, int pssBeforeKiB) {
  logPrint(kLogInfo, kTag, "TRIM level %d (%s): %s | pss before %s MB (last sample)", level, pressureName(pressure),
           report.c_str(), mib(pssBeforeKiB, 0).c_str());
}

std::string mapText(const std::vector<MemoryMapEntry>& map) {
  std::string text;
  size_t shown = 0;
  for (const auto& e : map) {
    if (shown == kMapEntriesMax || e.size < kMapEntryMinKiB) break;
    std::string piece = (shown ? " " : "") + e.name + "=" + mib(e.size, 1) + "(d" + mib(e.dirty, 1) + ",a" +
                        mib(e.anon, 1) + ")";
    text += piece;
    ++shown;
  }
  return text;
}

}  // namespace

// ---- platform sample sources: the desktop answers ----

MemorySample sampleProcessMemory() { return {}; }

std::vector<MemoryMapEntry> sampleMemoryMap() { return {}; }

int memoryClassMiB() { return 0; }

bool isLowRamDevice() { return false; }

int64_t meminfoMiB(const char* name) {
  return meminfoKiB(name) / 1024;
}

int64_t meminfoKiB(const char* name) {
  std::ifstream in(watch().meminfoPath);
  if (!in || !name) return 0;
  std::string prefix = std::string(name) + ":";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const char* p = line.c_str() + prefix.size();
    const char* end = line.c_str() + line.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    int64_t kib = 0;
    if (std::from_chars(p, end, kib).ec != std::errc()) return 0;
    return kib;
  }
  return 0;
}

const char* profileName(int32_t kind) {
  switch (kind) {
    case kProfileLow: return "low";
    case kProfileDesktop: return "desktop";
    default: return "normal";
  }
}

namespace MemoryWatch {

void chooseProfile() {
  MemoryRegistry::instance().clearReporters();
  clearTrimmers();

  int64_t ramMiB = meminfoMiB("MemTotal");
  if (ramMiB <= 0) ramMiB = totalMemoryKiB() / 1024;
  int memClass = memoryClassMiB();
  bool small = (ramMiB > 0 && ramMiB <= 3584) || (memClass >= 1 && memClass <= 128);
  int32_t kind = kProfileDesktop;
  if (isLowRamDevice() || small) kind = kProfileLow;
  else if (ramMiB <= 4096) kind = kProfileNormal;  // includes memory that could not be found

  char value[kPropertyValueBytes];
  systemPropertyGet("debug.vantrel.memprofile", value);
  for (int32_t k : {kProfileNormal, kProfileLow, kProfileDesktop})
    if (std::string(value) == profileName(k)) kind = k;

  Watch& w = watch();
  w.profile = kProfiles[kind];
  systemPropertyGet("debug.vantrel.memmap", value);
  w.mapSwitch = value[0] == '1';

  const MemoryProfile& p = w.profile;
  logPrint(kLogInfo, kTag, "profile %s (RAM %lld MB): actor cache %llu MB, PSS targets town %llu / combat %llu / hard %llu MB",
           profileName(p.kind), static_cast<long long>(ramMiB),
           static_cast<unsigned long long>(p.actorTextureBudget >> 20), static_cast<unsigned long long>(p.pssTownMiB),
           static_cast<unsigned long long>(p.pssCombatMiB), static_cast<unsigned long long>(p.pssHardMiB));
}

const MemoryProfile& profile() { return watch().profile; }

int lastPssKiB() { return watch().lastPssKiB.load(); }

int peakPssKiB() { return watch().peakPssKiB; }

void trimForLevel(int level) {
  int pressure = pressureForTrimLevel(level);
  if (pressure == static_cast<int>(Pressure::None)) return;
  int pssBefore = lastPssKiB();
  std::string report = trimAll(static_cast<Pressure>(pressure));
  requestSample(false);
  logTrim(level, pressure, report, pssBefore);
}

void restore() { restoreAll(); }

void requestSample(bool mapWanted) {
  Sampler& s = sampler();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.thread.joinable()) {
      s.stop = false;
      s.thread = std::thread(samplerLoop);
    }
    s.requested = true;
    if (mapWanted) s.mapWanted = true;  // a pending map wish is never dropped
  }
  s.wake.notify_one();
}

void stopSampler() {
  Sampler& s = sampler();
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.thread.joinable()) return;
    s.stop = true;
    thread = std::move(s.thread);
  }
  s.wake.notify_one();
  thread.join();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.stop = false;
  s.requested = false;
}

bool diagEnabled() {
  Watch& w = watch();
  int d = w.diag.load();
  if (d < 0) {
    const char* v = std::getenv("VANTREL_DIAG");
    d = v && v[0] == '1' ? 1 : 0;
    w.diag.store(d);
  }
  return d == 1;
}

void tick(double now) {
  Watch& w = watch();
  Sampler& s = sampler();
  if (!w.vbPeak) {
    w.vbPeak = MemoryRegistry::instance().counter("bgfx.transient_vb_peak");
    w.ibPeak = MemoryRegistry::instance().counter("bgfx.transient_ib_peak");
  }

  RendererMemoryStats stats;
  std::function<bool(RendererMemoryStats&)> source;
  {
    std::lock_guard<std::mutex> lock(w.statsMutex);
    source = w.statsSource;
  }
  if (source && source(stats)) {
    raiseCounter(w.vbPeak, stats.transientVbUsed);
    raiseCounter(w.ibPeak, stats.transientIbUsed);
  } else {
    stats = {};
  }

  if (now - w.lastRequest >= kSampleIntervalS) {
    w.lastRequest = now;
    bool map = w.mapSwitch || now - w.lastMap >= kMapIntervalS;
    if (map) w.lastMap = now;
    requestSample(map);
  }

  int completed = s.completed.load();
  if (completed == w.lastCompleted) return;
  w.lastCompleted = completed;

  MemorySample sample;
  std::vector<MemoryMapEntry> map;
  bool mapTaken = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    sample = s.sample;
    if (s.mapReady) {
      map = std::move(s.map);
      s.map.clear();
      s.mapReady = false;
      mapTaken = true;
    }
  }
  if (!sample.valid) return;  // the desktop's sample source always ends here

  int pssKiB = clampToInt(sample.pss);
  if (pssKiB > w.peakPssKiB) w.peakPssKiB = pssKiB;
  std::string sampleText = "pss " + mib(sample.pss, 0) + " (anon " + mib(sample.anon, 0) + " file " +
                           mib(sample.file, 0) + " shmem " + mib(sample.shmem, 0) + ") priv_dirty " +
                           mib(sample.privDirty, 0) + " swap " + mib(sample.swap, 0);
  std::string counters = MemoryRegistry::instance().counterLine(kCounterLineMinBytes);
  if (diagEnabled()) {
    logPrint(kLogInfo, kTag, "MEM %s | %s", std::string(utf8Cut(sampleText, 255)).c_str(), counters.c_str());
    logPrint(kLogInfo, kTag, "BGFX transient peak vb %lld KB ib %lld KB, objects: tex %u vb %u ib %u dyn %u/%u fb %u",
             static_cast<long long>(w.vbPeak->value.load() >> 10), static_cast<long long>(w.ibPeak->value.load() >> 10),
             stats.numTextures, stats.numVertexBuffers, stats.numIndexBuffers, stats.numDynamicVertexBuffers,
             stats.numDynamicIndexBuffers, stats.numFrameBuffers);
  }
  if (mapTaken && diagEnabled()) logPrint(kLogInfo, kTag, "MEMMAP %s", mapText(map).c_str());

  const MemoryProfile& p = w.profile;
  int64_t pssMiB = sample.pss / 1024;
  if (p.pssHardMiB != 0 && pssMiB > 0 && static_cast<uint64_t>(pssMiB) > p.pssHardMiB &&
      now - w.lastCriticalTrim > kCriticalTrimIntervalS) {
    w.lastCriticalTrim = now;
    logPrint(kLogInfo, kTag, "PSS %ld MB above the hard limit %llu MB: critical trim", static_cast<long>(pssMiB),
             static_cast<unsigned long long>(p.pssHardMiB));
    int pressure = pressureForTrimLevel(kCriticalTrimLevel);
    int pssBefore = lastPssKiB();
    std::string report = trimAll(static_cast<Pressure>(pressure));
    requestSample(false);
    logTrim(kCriticalTrimLevel, pressure, report, pssBefore);
  }
}

void setRendererStatsSource(std::function<bool(RendererMemoryStats&)> source) {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.statsMutex);
  w.statsSource = std::move(source);
}

void setMeminfoPathForTesting(const std::string& path) { watch().meminfoPath = path.empty() ? "/proc/meminfo" : path; }

void setSampleSourcesForTesting(std::function<MemorySample()> sample,
                                std::function<std::vector<MemoryMapEntry>()> map) {
  Sampler& s = sampler();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.sampleSource = std::move(sample);
  s.mapSource = std::move(map);
}

void resetForTesting() {
  stopSampler();
  Sampler& s = sampler();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sample = {};
    s.map.clear();
    s.mapReady = false;
    s.mapWanted = false;
  }
  Watch& w = watch();
  w.profile = kProfiles[kProfileNormal];
  w.lastPssKiB = 0;
  w.peakPssKiB = 0;
  w.mapSwitch = false;
  w.lastCompleted = s.completed.load();
  w.lastRequest = w.lastMap = w.lastCriticalTrim = -100.0;
  w.diag = -1;
  w.meminfoPath = "/proc/meminfo";
}

int samplesCompletedForTesting() { return sampler().completed.load(); }

}  // namespace MemoryWatch
}  // namespace vantrel::mem
