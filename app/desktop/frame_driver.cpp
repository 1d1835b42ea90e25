#include "app/desktop/frame_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "app/desktop/graphics.h"
#include "assets/textures/texture_adapter.h"
#include "core/log.h"
#include "core/memory_watch.h"
#include "gfx/gfx.h"

namespace vantrel::desktop {

namespace {

namespace fs = std::filesystem;
constexpr const char* kTag = "VantrelDesktop";
constexpr uint64_t kFenceWaitNs = 200000000;

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

void pollGpuFence(FrameDriverState& f, int64_t now) {
  if (!f.latencyFencePending) return;
  const int r = gfx::clientWaitFence({f.latencyFence}, true, 0);
  if (r == 0) return;  // not yet
  const double sample = ms(now - f.sampleInputNs);
  f.gpuSumMs += sample;
  f.gpuMaxMs = std::max(f.gpuMaxMs, sample);
  ++f.gpuCount;
  gfx::deleteFence({f.latencyFence});
  f.latencyFence = nullptr;
  f.latencyFencePending = false;
}

double timerMs(int64_t ticks, int64_t freq) { return freq > 0 ? static_cast<double>(ticks) * 1000.0 / freq : 0.0; }

void drawOverlay(ShellState& shell) {
  const FrameDriverState& f = shell.frame;
  const gfx::Stats* st = gfx::getStats();
  const char* rendererName = gfx::getRendererName(gfx::getRendererType());
  if (shell.hud) {
    gfx::dbgTextPrintf(1, 1, 0x0F, "%s  %ux%u", rendererName, shell.clientWidth, shell.clientHeight);
    gfx::dbgTextPrintf(1, 2, 0x0A,
                       "FPS %.1f  frame %.2f ms  bgfx submit %.1f render %.1f gpu %.1f waitRender %.1f waitSubmit "
                       "%.1f ms  draws %u",
                       f.fps, f.frameMs, timerMs(st->cpuTimeEnd - st->cpuTimeBegin, st->cpuTimerFreq),
                       timerMs(st->cpuTimeFrame, st->cpuTimerFreq),
                       timerMs(st->gpuTimeEnd - st->gpuTimeBegin, st->gpuTimerFreq),
                       timerMs(st->waitRender, st->cpuTimerFreq), timerMs(st->waitSubmit, st->cpuTimerFreq),
                       st->numDraw);
    const vantrel::gpu::TextureAdapterStats tex = vantrel::gpu::textureAdapterStats();
    if (tex.etcCreated + tex.etcUpdated > 0)
      gfx::dbgTextPrintf(1, 3, 0x0B, "ETC tex %llu+%llu upd: BC %.1f MB  RGBA8 %.1f MB  (ETC %.1f MB)  work %.0f ms  main %.0f ms",
                         static_cast<unsigned long long>(tex.etcCreated), static_cast<unsigned long long>(tex.etcUpdated),
                         tex.bcBytes / 1048576.0, tex.rgba8Bytes / 1048576.0, tex.etcBytes / 1048576.0, tex.workerMs,
                         tex.mainMs);
    const char* queue = !f.fencesUsable ? "-" : shell.glQueueMode == 2 ? "finish" : shell.glQueueMode == 1 ? "1" : "free";
    gfx::dbgTextPrintf(1, 4, 0x0E,
                       "VSync %s  input->frame %.1f ms (max %.1f)  input->gpu done %.1f ms (max %.1f)  bgfx %s  GL "
                       "queue %s  pacer x%d cap %.1f ms",
                       shell.vsyncOn ? "on" : "off", f.submitAvgShown, f.submitMaxShown, f.gpuAvgShown, f.gpuMaxShown,
                       shell.renderThread ? "MT" : "ST", queue, shell.pacer.divisor, shell.pacer.capMs);
  } else if (shell.scene && shell.scene->showFpsLine()) {
    const float scale = shell.sceneContext.uiScale;
    const int c = std::max(1, static_cast<int>(std::lround(8.0 * scale / 8.0)));
    const int r = std::max(1, static_cast<int>(std::lround(76.0 * scale / 16.0)));
    gfx::dbgTextPrintf(c, r, 0x8A, " %.0f FPS  %.1f ms ", f.fps, f.frameMs);
    gfx::dbgTextPrintf(c, r + 1, 0x87, " %s  %ux%u ", rendererName, shell.clientWidth, shell.clientHeight);
  }
}

void reportLatency(ShellState& shell, int64_t now) {
  FrameDriverState& f = shell.frame;
  if (now - f.lastLatencyReportNs < 2000000000LL) return;
  f.lastLatencyReportNs = now;
  f.submitAvgShown = f.submitCount ? f.submitSumMs / f.submitCount : -1;
  f.submitMaxShown = f.submitCount ? f.submitMaxMs : -1;
  f.gpuAvgShown = f.gpuCount ? f.gpuSumMs / f.gpuCount : -1;
  f.gpuMaxShown = f.gpuCount ? f.gpuMaxMs : -1;
  if (shell.hud && (f.submitCount > 0 || f.gpuCount > 0))
    logPrint(kLogInfo, kTag,
             "latency: fps %.1f frame %.2f ms vsync %d | input->submit avg %.1f max %.1f ms (n %d) | input->gpu done "
             "avg %.1f max %.1f ms (n %d) | pacer divisor %d cap %.1f ms",
             f.fps, f.frameMs, shell.vsyncOn ? 1 : 0, f.submitAvgShown, f.submitMaxShown, f.submitCount,
             f.gpuAvgShown, f.gpuMaxShown, f.gpuCount, shell.pacer.divisor, shell.pacer.capMs);
  f.submitSumMs = f.submitMaxMs = f.gpuSumMs = f.gpuMaxMs = 0;
  f.submitCount = f.gpuCount = 0;
}

void reportViews(ShellState& shell, int64_t now) {
  FrameDriverState& f = shell.frame;
  if (!shell.hud) return;
  if (f.viewsReportNs == 0) {
    f.viewsReportNs = now;
    return;
  }
  if (now - f.viewsReportNs < 10000000000LL) return;
  f.viewsReportNs = now;
  const gfx::Stats* st = gfx::getStats();
  std::string views;
  char piece[128];
  for (uint16_t i = 0; i < st->numViews; ++i) {
    const gfx::ViewStats& v = st->viewStats[i];
    std::snprintf(piece, sizeof piece, " v%u%s%s %.2f", static_cast<unsigned>(v.view), v.name[0] ? ":" : "", v.name,
                  timerMs(v.gpuTimeEnd - v.gpuTimeBegin, st->gpuTimerFreq));
    views += piece;
  }
  logPrint(kLogInfo, kTag, "views: draws %u blits %u prims %u | %u views (gpu ms):%s", st->numDraw, st->numBlit,
           st->numPrimsTriangles, static_cast<unsigned>(st->numViews), views.c_str());
}

}  // namespace

double gpuFrameMs(const gfx::Stats& stats) {
  if (stats.gpuTimeEnd <= stats.gpuTimeBegin || stats.gpuTimerFreq <= 0) return -1.0;
  return static_cast<double>(stats.gpuTimeEnd - stats.gpuTimeBegin) * 1000.0 / static_cast<double>(stats.gpuTimerFreq);
}

float updateSeconds(double frameMs) { return static_cast<float>(std::clamp(frameMs, 0.0, 200.0) / 1000.0); }

BackgroundPlan backgroundPlan(bool minimised, int32_t sceneIntervalMs) {
  const int32_t period = minimised ? std::max(sceneIntervalMs, 20) : 190;
  return {std::clamp(period / 4, 5, 20), std::max(period - 5, 10)};
}

std::string screenshotRequestTarget(const std::string& shotPath, const std::string& request) {
  if (request.empty() || shotPath.empty()) return {};
  std::error_code ec;
  const fs::path shot = fs::absolute(fs::path(shotPath), ec).lexically_normal();
  if (ec) return {};
  const fs::path folder = shot.parent_path();
  fs::path asked(request);
  // A bare name lies in the shot's folder; a path must resolve into it.
  fs::path target = asked.is_absolute() ? asked.lexically_normal()
                                        : (asked.has_parent_path() ? (fs::current_path(ec) / asked).lexically_normal()
                                                                   : folder / asked);
  if (ec) return {};
  const fs::path name = target.filename();
  if (name.empty() || name == "." || name == ".." || target.parent_path() != folder) return {};
  return target.string();
}

std::string takeScreenshotRequest(const std::string& shotPath) {
  const std::string reqPath = shotPath + ".req";
  const int fd = open(reqPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  char buffer[512];
  ssize_t n = read(fd, buffer, 511);
  close(fd);
  unlink(reqPath.c_str());
  std::string text(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.empty()) return {};
  std::string target = screenshotRequestTarget(shotPath, text);
  if (target.empty())
    logPrint(kLogWarn, kTag, "screenshot request refused (only a file beside %s may be named): %s", shotPath.c_str(),
             text.c_str());
  return target;
}

void DesktopFrame(ShellState& shell) {
  FrameDriverState& f = shell.frame;
  const int64_t now = nowNs();
  const double nowMs = ms(now);
  pollGpuFence(f, now);

  // 2. Pacing.
  if (shell.scene) {
    const double target = shell.scene->frameCapMs(nowMs);
    const bool pacing = shell.scene->framePacing();
    if (!shell.pacer.shouldRun(nowMs, target, pacing)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
  }
  // 3. Vsync.
  const bool vsync = shell.vsyncProperty == 0 || shell.vsyncProperty == 1 ? shell.vsyncProperty == 1
                     : shell.scene                                      ? shell.scene->vsync()
                                                                        : true;
  if (vsync != shell.vsyncOn) {
    shell.vsyncOn = vsync;
    gfx::reset(shell.clientWidth, shell.clientHeight, resetFlags(shell));
    logPrint(kLogInfo, kTag, "vsync %s", vsync ? "on" : "off");
  }
  // 4. Latency start.
  if (shell.inputPending) {
    shell.inputPending = false;
    if (!f.sampleInFlight && !f.latencyFencePending) {
      f.sampleInFlight = true;
      f.sampleInputNs = shell.inputTimeNs;
      f.framesSinceSample = 0;
    }
  }
  // 5. Refresh estimate from uncapped frames only.
  if (shell.pacer.capMs <= 0 && shell.pacer.divisor == 1) {
    if (!f.pacerFedLastFrame) shell.pacer.forgetPrevious();
    shell.pacer.sampleVsync(nowMs);
    f.pacerFedLastFrame = true;
  } else {
    shell.pacer.forgetPrevious();
    f.pacerFedLastFrame = false;
  }
  // 6. Frame time and FPS window.
  const double dtMs = ms(now - f.lastFrameNs);
  f.lastFrameNs = now;
  ++f.framesInWindow;
  const double windowSec = static_cast<double>(now - f.fpsWindowStartNs) / 1e9;
  if (windowSec >= 0.5) {
    f.fps = f.framesInWindow / windowSec;
    f.frameMs = windowSec * 1000.0 / f.framesInWindow;
    f.framesInWindow = 0;
    f.fpsWindowStartNs = now;
  }
  // 7-9. Memory watch, update, render.
  vantrel::mem::MemoryWatch::tick(static_cast<double>(now) / 1e9);
  if (shell.scene) {
    shell.scene->update(updateSeconds(dtMs));
    shell.scene->render(0, shell.clientWidth, shell.clientHeight);
  }
  // 10-12. Overlay.
  gfx::dbgTextClear();
  drawOverlay(shell);
  if (shell.scene) shell.scene->drawOverlay(1, shell.hud ? 5 : 1);
  const int64_t workStart = nowNs();
  // 14. Screenshots.
  if (!shell.shotPath.empty()) {
    const double elapsed = static_cast<double>(now - shell.startTimeNs) / 1e9;
    if (!f.shotTaken && shell.shotAfter >= 0 && elapsed >= shell.shotAfter) {
      f.shotTaken = true;
      gfx::requestScreenShot({}, shell.shotPath.c_str());
    }
    if (f.lastRequestCheckSec < 0 || elapsed - f.lastRequestCheckSec >= 0.25) {
      f.lastRequestCheckSec = elapsed;
      const std::string target = takeScreenshotRequest(shell.shotPath);
      if (!target.empty()) gfx::requestScreenShot({}, target.c_str());
    }
  }
  // 15. Submit.
  vantrel::gpu::textureAdapterFrame();
  gfx::frame();
  // 16. Latency end.
  bool sampleEnded = false;
  if (f.sampleInFlight && ++f.framesSinceSample >= (shell.renderThread ? 2 : 1)) {
    f.sampleInFlight = false;
    sampleEnded = true;
    const double sample = ms(nowNs() - f.sampleInputNs);
    f.submitSumMs += sample;
    f.submitMaxMs = std::max(f.submitMaxMs, sample);
    ++f.submitCount;
  }
  // 17. GL fences.
  if (f.fencesUsable) {
    if (sampleEnded) {
      gfx::deleteFence({f.latencyFence});
      f.latencyFence = gfx::insertFence().sync;
      f.latencyFencePending = f.latencyFence != nullptr;
    }
    gfx::deleteFence({f.previousFrameFence});
    f.previousFrameFence = f.currentFrameFence;
    f.currentFrameFence = gfx::insertFence().sync;
    if (shell.glQueueMode == 1 && f.previousFrameFence)
      gfx::clientWaitFence({f.previousFrameFence}, true, kFenceWaitNs);
    else if (shell.glQueueMode == 2 && f.currentFrameFence)
      gfx::clientWaitFence({f.currentFrameFence}, true, kFenceWaitNs);
    pollGpuFence(f, nowNs());
  }
  // 18-19. Reports.
  reportLatency(shell, now);
  reportViews(shell, now);
  // 20-21. Pacer and the scene's probe. Work time: frame start to submit.
  const double workMs = ms(workStart - now);
  shell.pacer.adapt(workMs, nowMs);
  // The median stays -1 until the pacer's first evaluation.
  if (shell.scene) {
    if (shell.pacer.divisor != f.pacingDivisorSent || shell.pacer.refreshMs != f.pacingRefreshSent) {
      f.pacingDivisorSent = shell.pacer.divisor;
      f.pacingRefreshSent = shell.pacer.refreshMs;
      shell.scene->setDisplayPacing(shell.pacer.divisor, shell.pacer.refreshMs,
                                    shell.vsyncOn ? shell.pacer.refreshMs : 0.0);
    }
    shell.scene->frameStats(dtMs, workMs, shell.pacer.medianWorkMs, gpuFrameMs(*gfx::getStats()));
  }
}

}  // namespace vantrel::desktop
