#include "app/desktop/display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/log.h"

namespace vantrel::desktop {

namespace {
constexpr const char* kTag = "VantrelDesktop";

double saneFactor(double v) { return std::isfinite(v) && v > 0.25 ? v : 1.0; }
}  // namespace

std::string localeFromName(const std::string& name) {
  std::string code = name.substr(0, name.find_first_of("-_.@"));
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (code.empty() || code == "c" || code == "posix") return "en";
  return code;
}

std::string userLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return localeFromName(value);
  }
  return "en";
}

bool chooseUiMode(const std::string& override, const std::string& setting, bool touchDetected, std::string& source) {
  if (override == "pc" || override == "desktop" || override == "0") {
    source = "override";
    return true;
  }
  if (override == "touch" || override == "dediva" || override == "1") {
    source = "override";
    return false;
  }
  if (setting == "desktop" || setting == "touch") {
    source = "setting";
    return setting == "desktop";
  }
  source = "detected";
  return !touchDetected;
}

float effectiveUiScale(const ShellState& shell) {
  if (shell.dpratio > 0.0f) return shell.dpratio;
  if (shell.desktopMode)
    return static_cast<float>(saneFactor(shell.windowDpiScale) * saneFactor(shell.desktopUiScale));
  const float scale = std::min(static_cast<float>(shell.clientWidth) / 936.0f,
                               static_cast<float>(shell.clientHeight) / 432.0f);
  return std::max(scale, 0.75f);
}

bool uiScaleChanged(float scale, float contextScale, double threshold) {
  return std::fabs(static_cast<double>(scale) / std::max(static_cast<double>(contextScale), 0.01) - 1.0) > threshold;
}

Size fitClientSize(Size requested, Size workArea, Size frame) {
  if (requested.width < 1 || requested.height < 1) return requested;
  double factor = 1.0;
  if (workArea.width > 0 && workArea.height > 0) {
    const double fh = static_cast<double>(workArea.height - frame.height) / requested.height;
    const double fw = static_cast<double>(workArea.width - frame.width) / requested.width;
    factor = std::min({fh, fw, 1.0});
    if (factor <= 0) factor = 1.0;
  }
  return {static_cast<int32_t>(requested.width * factor), static_cast<int32_t>(requested.height * factor)};
}

float windowDpiScale(SDL_Window* window) {
  if (!window) return 1.0f;
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  if (w <= 0 || dw <= 0) return 1.0f;
  return static_cast<float>(dw) / static_cast<float>(w);
}

void toggleFullscreen(ShellState& shell) {
  if (!shell.window) return;
  const bool enter = !shell.fullscreen;
  if (SDL_SetWindowFullscreen(shell.window, enter ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) shell.fullscreen = enter;
}

void applySceneDisplaySettings(ShellState& shell) {
  if (!shell.scene || !shell.graphicsUp || !shell.desktopMode) return;
  double interfaceSize = 1.0;
  int mode = 0, width = 0, height = 0;
  if (!shell.scene->windowSettings(&interfaceSize, &mode, &width, &height)) return;

  if (interfaceSize != shell.desktopUiScale) {
    shell.desktopUiScale = interfaceSize;
    logPrint(kLogInfo, kTag, "Interface size %.2f", interfaceSize);
    if (!(shell.dpratio > 0.0f) && uiScaleChanged(effectiveUiScale(shell), shell.sceneContext.uiScale, 0.004))
      shell.scalePending = true;
  }
  if (mode != shell.windowMode) {
    shell.windowMode = mode;
    if (shell.fullscreen != (mode == 1)) toggleFullscreen(shell);
  }
  if (width != shell.windowWidth || height != shell.windowHeight) {
    shell.windowWidth = width;
    shell.windowHeight = height;
    if (shell.fullscreen || !shell.window) return;
    const double g = shell.windowDpiScale > 0 ? shell.windowDpiScale : 1.0;
    int cw = static_cast<int>((width < 1 ? 1280 : width) * g + 0.5);
    int ch = static_cast<int>((height < 1 ? 800 : height) * g + 0.5);
    const int display = SDL_GetWindowDisplayIndex(shell.window);
    SDL_Rect usable{};
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      int top = 0, left = 0, bottom = 0, right = 0;
      if (SDL_GetWindowBordersSize(shell.window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
      cw = std::min(cw, usable.w - left - right);
      ch = std::min(ch, usable.h - top - bottom);
    }
    SDL_SetWindowSize(shell.window, std::max(cw, 1), std::max(ch, 1));
  }
}

}  // namespace vantrel::desktop
