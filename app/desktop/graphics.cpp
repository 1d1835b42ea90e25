#include "app/desktop/graphics.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/desktop/display.h"
#include "app/desktop/message_box.h"
#include "app/desktop/text_input.h"
#include "assets/textures/texture_adapter.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/props.h"
#include "gfx/image.h"
#include "ui/src/integration/system_interface.h"
#include "ui/src/integration/texture_hooks.h"

namespace vantrel::desktop {

namespace {

constexpr const char* kTag = "VantrelDesktop";

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string property(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

class Callback final : public gfx::CallbackI {
 public:
  void fatal(const char* file, uint16_t line, gfx::Fatal code, const char* text) override {
    logPrint(kLogError, "bgfx", "FATAL %s:%u (%d): %s", file ? file : "?", static_cast<unsigned>(line),
             static_cast<int>(code), text ? text : "");
    if (code == gfx::Fatal::debugCheck) return;
    showMessageBox(MessageIcon::kError, "Vantrel - graphics error", text ? text : "");
    // The scene's workers (configuration, update check, asset boot) still run
    // here; static destructors under them would crash the way out. The log is
    // flushed line by line, so nothing is lost by skipping them.
    std::fflush(nullptr);
    std::quick_exit(3);
  }

  void traceVargs(const char* /*file*/, uint16_t /*line*/, const char* format, va_list args) override {
    char buffer[1024];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    size_t n = std::strlen(buffer);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[--n] = '\0';
    logPrint(kLogDebug, "bgfx", "%s", buffer);
  }

  void screenShot(const char* path, uint32_t width, uint32_t height, uint32_t pitch, gfx::TextureFormat format,
                  const void* data, uint32_t size, bool yFlip) override {
    std::string error;
    if (gfx::writePng(path, width, height, pitch, format, data, size, yFlip, &error))
      logPrint(kLogInfo, kTag, "screenshot written: %s (%ux%u)", path, width, height);
    else
      logPrint(kLogInfo, kTag, "screenshot failed: %s", path);
  }
};

gfx::RendererType rendererTypeFor(const std::string& text) {
  if (text == "auto") return gfx::RendererType::count;
  if (text == "vulkan") return gfx::RendererType::vulkan;
  if (text == "webgpu") return gfx::RendererType::webGpu;
  return gfx::RendererType::openGl;
}

// Platform record of the scene context: the data directory as a C text.
struct PlatformRecord {
  char dataDir[4096] = {};
};
PlatformRecord gPlatformRecord;

}  // namespace

gfx::CallbackI& rendererCallback() {
  static Callback callback;
  return callback;
}

uint32_t resetFlags(const ShellState& shell) {
  return (shell.vsyncOn ? gfx::kResetVsync : 0u) | (shell.msaa ? gfx::kResetMsaaX4 : 0u);
}

uint8_t sceneRendererKind(gfx::RendererType type) {
  switch (type) {
    case gfx::RendererType::openGlEs: return 0;
    case gfx::RendererType::openGl: return 1;
    case gfx::RendererType::vulkan: return 2;
    case gfx::RendererType::webGpu: return 3;
    case gfx::RendererType::metal: return 5;
    default: return 4;
  }
}

void applyTextureSwitches() {
  vantrel::gpu::installTextureAdapter(&gfx::createTexture2D, &gfx::updateTexture2D, &gfx::isTextureValid, false, 0);
  // The UI creates its textures through the adapter as well, and copies and
  // pastes through the shell's clipboard.
  vantrel::ui::setTextureHooks(&vantrel::gpu::adapterCreateTexture2D, &vantrel::gpu::adapterIsTextureValid);
  vantrel::ui::setTextureUpdateHook(&vantrel::gpu::adapterUpdateTexture2D);
  vantrel::ui::setUiClipboardHooks({&vantrel::ui::readClipboardText, &vantrel::ui::writeClipboardText});
  if (property("debug.vantrel.texbc") == "0") vantrel::gpu::setTextureBcAllowed(false);
  if (property("debug.vantrel.texglconv") == "0") vantrel::gpu::setGlEtcConversion(false);
}

bool initGraphics(ShellState& shell, bool forceNoop) {
  gfx::InitDesc desc;
  desc.type = forceNoop ? gfx::RendererType::noop : rendererTypeFor(shell.renderer);
  desc.window = forceNoop ? nullptr : shell.window;
  desc.width = shell.clientWidth;
  desc.height = shell.clientHeight;
  desc.resetFlags = resetFlags(shell);
  desc.transientVbSize = 0xC00000;
  desc.transientIbSize = 0x400000;
  desc.callback = &rendererCallback();
  const std::string vendor = property("debug.vantrel.gpu");
  if (vendor == "nvidia") desc.vendorId = 0x10DE;
  else if (vendor == "amd") desc.vendorId = 0x1002;
  else if (vendor == "intel") desc.vendorId = 0x8086;
  desc.debug = property("debug.vantrel.gpudebug") == "1";

  bool ok = gfx::init(desc);
  // Kinds this build does not have (WebGPU, Vulkan) fall back to OpenGL.
  if (desc.type == gfx::RendererType::webGpu || desc.type == gfx::RendererType::vulkan) {
    const bool other = ok && gfx::getRendererType() != desc.type;
    if (!ok || other) {
      std::string what = "failed";
      if (other) {
        what = gfx::getRendererName(gfx::getRendererType());
        gfx::shutdown();
      }
      logPrint(kLogInfo, kTag, "bgfx::init on %s %s: falling back to OpenGL", shell.renderer.c_str(), what.c_str());
      shell.renderer = "gl";
      desc.type = gfx::RendererType::openGl;
      ok = gfx::init(desc);
    }
  }
#ifdef VANTREL_TEST_HOOKS
  if (ok && !forceNoop) {
    const char* hook = std::getenv("VANTREL_TEST_FAULT");
    if (hook && std::strcmp(hook, "gfxinit") == 0) {
      gfx::shutdown();
      ok = false;
    }
  }
#endif
  if (!ok) {
    logPrint(kLogInfo, kTag, "bgfx::init failed (renderer %s)", shell.renderer.c_str());
    return false;
  }

  const gfx::Caps* caps = gfx::getCaps();
  const gfx::RendererType running = gfx::getRendererType();
  logPrint(kLogInfo, kTag, "bgfx renderer: %s, GPU vendor 0x%04x device 0x%04x, %ux%u", gfx::getRendererName(running),
           caps ? caps->vendorId : 0, caps ? caps->deviceId : 0, shell.clientWidth, shell.clientHeight);

  FrameDriverState& f = shell.frame;
  f.fencesUsable = false;
  shell.glQueueText = "n/a";
  if (!shell.renderThread && running == gfx::RendererType::openGl) {
    const gfx::DriverInfo info = gfx::driverInfo();
    logPrint(kLogInfo, kTag, "OpenGL driver: %s | %s | %s", info.vendor.empty() ? "?" : info.vendor.c_str(),
             info.renderer.empty() ? "?" : info.renderer.c_str(), info.version.empty() ? "?" : info.version.c_str());
    if (gfx::fencesSupported()) {
      f.fencesUsable = true;
      shell.glQueueText = shell.glQueueMode == 2   ? "finish"
                          : shell.glQueueMode == 1 ? "1 frame"
                                                   : "off (fences for the measurement only)";
    }
  }
  logPrint(kLogInfo, kTag, "frame loop: bgfx %s, vsync %d, msaa %s, GL queue limit %s",
           shell.renderThread ? "render thread" : "single thread", shell.vsyncOn ? 1 : 0, shell.msaa ? "4x" : "off",
           shell.glQueueText.c_str());

  gfx::setDebug(gfx::kDebugText | (shell.hud ? gfx::kDebugProfiler : 0));
  gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x202838FF, 1.0f, 0);

  SceneContext& ctx = shell.sceneContext;
  const float scale = effectiveUiScale(shell);
  ctx.width = static_cast<int32_t>(shell.clientWidth);
  ctx.height = static_cast<int32_t>(shell.clientHeight);
  ctx.rendererKind = sceneRendererKind(running);
  ctx.dataDir = shell.dataDirText;
  ctx.insetLeft = ctx.insetTop = ctx.insetRight = ctx.insetBottom = 0.0f;
  ctx.uiScale = scale;
  ctx.locale = shell.locale;
  ctx.platformData = vantrel::assetManager();
  std::snprintf(gPlatformRecord.dataDir, sizeof gPlatformRecord.dataDir, "%s", shell.dataDirText.c_str());
  ctx.platformHost = &gPlatformRecord;
  ctx.uiMode = shell.desktopMode ? 1 : 0;

  if (shell.scene) {
    if (!shell.scene->surfaceCreated(ctx)) logPrint(kLogInfo, kTag, "scene surface init failed");
  } else {
    std::unique_ptr<Scene> scene = SceneRegistry::create("world");
    if (!scene) {
      logPrint(kLogInfo, kTag, "scene 'world' is not registered");
      gfx::shutdown();
      return false;
    }
    shell.scene = std::move(scene);
    if (!shell.scene->init(ctx)) logPrint(kLogInfo, kTag, "scene 'world' init failed");
  }

  shell.graphicsUp = true;
  const int64_t now = nowNs();
  f.lastFrameNs = now;
  f.fpsWindowStartNs = now;
  f.framesInWindow = 0;
  return true;
}

void shutdownGraphics(ShellState& shell) {
  if (!shell.graphicsUp) return;
  if (shell.scene) shell.scene->surfaceLost();
  vantrel::gpu::shutdownTextureAdapter(1);
  FrameDriverState& f = shell.frame;
  if (f.fencesUsable) {
    gfx::deleteFence({f.latencyFence});
    gfx::deleteFence({f.previousFrameFence});
    gfx::deleteFence({f.currentFrameFence});
  }
  f.latencyFence = f.previousFrameFence = f.currentFrameFence = nullptr;
  f.latencyFencePending = false;
  f.fencesUsable = false;
  gfx::shutdown();
  shell.graphicsUp = false;
}

}  // namespace vantrel::desktop
