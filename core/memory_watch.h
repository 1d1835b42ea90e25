// The memory watch: picks the memory profile at start-up, runs the trimmers
// when the platform reports pressure, records the renderer's transient-buffer
// peaks every frame and, every 10 seconds, asks a background sampler for a
// sample of the process's memory. Log tag "VantrelMem".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/memory.h"

namespace vantrel::mem {

enum ProfileKind : int32_t {
  kProfileNormal = 0,
  kProfileLow = 1,
  kProfileDesktop = 2,
};

struct MemoryProfile {
  int32_t kind = kProfileNormal;
  uint64_t actorTextureBudget = 40ull << 20;  // bytes, normal operation
  uint64_t actorTextureFloor = 12ull << 20;   // bytes, critical or background pressure
  uint64_t pssTownMiB = 300;                  // 0 means none
  uint64_t pssCombatMiB = 350;
  uint64_t pssHardMiB = 450;
};

// One sample of the process's memory; sizes in KiB.
struct MemorySample {
  int64_t pss = 0;
  int64_t anon = 0;
  int64_t file = 0;
  int64_t shmem = 0;
  int64_t privDirty = 0;
  int64_t swap = 0;
  bool valid = false;
};

// One region of the process's memory map; sizes in KiB.
struct MemoryMapEntry {
  std::string name;
  int64_t size = 0;
  int64_t dirty = 0;
  int64_t anon = 0;
};

// What the tick reads of the renderer each frame.
struct RendererMemoryStats {
  int64_t transientVbUsed = 0;
  int64_t transientIbUsed = 0;
  uint32_t numTextures = 0;
  uint32_t numVertexBuffers = 0;
  uint32_t numIndexBuffers = 0;
  uint32_t numDynamicVertexBuffers = 0;
  uint32_t numDynamicIndexBuffers = 0;
  uint32_t numFrameBuffers = 0;
};

// Platform sample sources. The desktop answers: an invalid all-zero sample, an
// empty map, memory class 0 and not a low-RAM device.
MemorySample sampleProcessMemory();
std::vector<MemoryMapEntry> sampleMemoryMap();
int memoryClassMiB();
bool isLowRamDevice();
// Field `name` of /proc/meminfo ("MemTotal") in KiB, and in MiB; 0 when the
// file or the line is missing.
int64_t meminfoKiB(const char* name);
int64_t meminfoMiB(const char* name);

// The profile's name as properties and the log write it.
const char* profileName(int32_t kind);

namespace MemoryWatch {

// Start-up, once, before the renderer and the world scene: clears the
// reporters and trimmers, picks the profile (installed memory, then the
// property debug.vantrel.memprofile) and logs it.
void chooseProfile();
// The current profile ("normal" until chooseProfile).
const MemoryProfile& profile();
// The pss of the latest valid sample in KiB, 0 until there is one.
int lastPssKiB();
// The largest pss the tick has seen, in KiB.
int peakPssKiB();
// Runs the trimmers for a platform trim level and logs the report.
void trimForLevel(int level);
// Gives the trimmed parts their budgets back.
void restore();
// Once per rendered frame, with the steady clock in seconds.
void tick(double now);
// Wakes the sampler, starting its thread on first use.
void requestSample(bool mapWanted);
// Stops the sampler thread and waits for it; the shell calls it at shutdown.
// A later request starts a new thread.
void stopSampler();
// VANTREL_DIAG set with a value starting with '1'; read once.
bool diagEnabled();

// The renderer registers where the tick reads its statistics; the function
// returns false when none are available. An empty function unregisters.
void setRendererStatsSource(std::function<bool(RendererMemoryStats&)> source);

// Tests only: the file read for "MemTotal" (default /proc/meminfo), the sample
// sources, and a reset of the tick's state and the cached diagnostics switch.
void setMeminfoPathForTesting(const std::string& path);
void setSampleSourcesForTesting(std::function<MemorySample()> sample,
                                std::function<std::vector<MemoryMapEntry>()> map);
void resetForTesting();
// Tests only: how many samples the sampler has finished since the process began.
int samplesCompletedForTesting();

}  // namespace MemoryWatch

}  // namespace vantrel::mem
