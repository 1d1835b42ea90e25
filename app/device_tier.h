// Device tier decisions: the one-time low-tier verdict from memory, cores and
// the renderer description; the slow-device ("toaster") probe fed with frame
// times during the first seconds of play; and the rule that turns an override,
// the settings' toaster mode, the low-tier flag and the stored probe verdict
// into one switch. Pure logic on the main thread; the world scene feeds it the
// frame driver's figures and stores the verdicts in the client settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantrel_app {

// True for a low-tier device: under 2560 MiB of memory (0 = unknown, ignored),
// one or two cores, a software renderer or an old graphics chip named in the
// renderer description. Memory in KiB.
bool GpuTierCheck(uint32_t totalMemoryKiB, uint32_t cores, const std::string& renderer);

// The renderer description names a software rasteriser; false when empty.
bool isSoftwareRenderer(const std::string& renderer);

// The renderer text the platform reported, matched by the rules above against
// graphics-chip names. Process-wide, empty until a platform sets it; the desktop
// shell sets nothing, so there only the memory and core rules apply.
std::string rendererDescription();
void setRendererDescription(const std::string& text);

// The toaster switch. override_ '1' or '0' (from the property
// debug.vantrel.toaster) decides alone; otherwise mode 1 is on, mode 2
// (automatic) follows the low-tier flag or the stored probe verdict, and any
// other mode is off.
bool toasterEnabled(char override_, int mode, bool lowTier, bool detected);

// Upper middle element of the first min(count, 4096) values; 0 when count <= 0.
double median(const double* values, int count);

struct ProbeVerdict {
  bool slow = false;
  bool undecided = false;  // gave up without a verdict
  bool byHitches = false;  // decided from hitch frames
  double medianIntervalMs = 0.0;
  double medianWorkMs = 0.0;
  int samples = 0;
};

// Frame-time probe for the first seconds of play. Frames are ignored during
// the first half second; steady frames (interval up to 100 ms) give a verdict
// after 2 s and 20 samples, long hitches with a median work time above 80 ms
// give "slow" early, and after 15.5 s without either the probe gives up. After
// its one result the probe ignores every frame.
class SlowDeviceProbe {
 public:
  static constexpr int kMaxSteady = 4096;
  static constexpr int kMaxHitches = 256;

  // Interval between frame starts and the frame's work time before submission,
  // both in ms. True when a result was written to `out`.
  bool addFrame(double intervalMs, double workMs, ProbeVerdict& out);

  bool done() const { return done_; }

 private:
  std::array<double, kMaxSteady> frameMs_{};
  std::array<double, kMaxSteady> workMs_{};
  std::array<double, kMaxHitches> hitchFrameMs_{};
  std::array<double, kMaxHitches> hitchWorkMs_{};
  int frameCount_ = 0;
  int workCount_ = 0;
  int hitchFrameCount_ = 0;
  int hitchWorkCount_ = 0;
  double totalSeconds_ = 0.0;
  double steadySeconds_ = 0.0;
  bool done_ = false;
};

}  // namespace vantrel_app
