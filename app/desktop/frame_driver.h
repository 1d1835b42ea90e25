// The desktop frame driver: one frame of the program. It asks the pacer
// whether to draw now, keeps vsync in step, updates and renders the scene,
// draws the statistics overlay, takes screenshots (after --shot-after seconds
// and whenever the request file names one), submits the frame and measures
// input latency. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/desktop/shell_state.h"

namespace gfx {
struct Stats;
}

namespace vantrel::desktop {

void DesktopFrame(ShellState& shell);

// The GPU time in ms of the last frame whose timer queries completed; -1 when
// the renderer reports none.
double gpuFrameMs(const gfx::Stats& stats);

// The scene's update step for a frame time in ms: clamped to 0..200 ms, in s.
float updateSeconds(double frameMs);

// The background loop while no frame can run: the sleep per pass and the
// minimum interval between two background ticks, in ms.
struct BackgroundPlan {
  int32_t sleepMs = 0;
  int32_t intervalMs = 0;
};
BackgroundPlan backgroundPlan(bool minimised, int32_t sceneIntervalMs);

// The screenshot a request file asks for. The request may name only a file
// in the --shot file's own folder (a bare name, or a path that resolves
// there); the result is that file's path, or empty when refused.
std::string screenshotRequestTarget(const std::string& shotPath, const std::string& request);

// Reads, deletes and answers the request file "<shot>.req"; returns the path
// asked for (empty when none, or refused and logged).
std::string takeScreenshotRequest(const std::string& shotPath);

}  // namespace vantrel::desktop
