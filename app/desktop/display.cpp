#include "app/desktop/display.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/log.h"
#include "core/text.h"

// Xlib last: its headers define short macros (None, Status, Bool).
#include <X11/Xlib.h>
#include <X11/Xresource.h>

namespace vantrel::desktop {

namespace {
constexpr const char* kTag = "VantrelDesktop";

double saneFactor(double v) { return std::isfinite(v) && v > 0.25 ? v : 1.0; }

// Marks a window whose minimum size has been set (SDL window data key).
constexpr const char* kMinimumSizeKey = "vantrel.minimumSize";

// A DPI value as Xft reads it: a plain decimal number, spaces around allowed.
int parseDpiValue(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  if (text.empty()) return 0;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  if (value < 24.0 || value > 960.0) return 0;
  return static_cast<int>(std::lround(value));
}

// Xft.dpi of the X server the program would open its window on; 0 when there is
// no X server or the resource is not set. A fresh connection, because Xlib takes
// the resource text once, when the connection opens.
int xServerDpi() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  const char* resources = XResourceManagerString(display);
  const int dpi = resources ? dpiFromXResources(resources) : 0;
  XCloseDisplay(display);
  return dpi;
}

// Drawable pixels per window unit: above 1 where the window system scales
// windows itself (Wayland, macOS), 1 on X11.
double pixelsPerWindowUnit(SDL_Window* window) {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  if (w <= 0 || dw <= 0) return 1.0;
  return static_cast<double>(dw) / static_cast<double>(w);
}
}  // namespace

int dpiFromXResources(const std::string& resources) {
  if (resources.empty()) return 0;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources.c_str());
  if (!db) return 0;
  char* type = nullptr;
  XrmValue value{};
  int dpi = 0;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr && value.size > 0)
    dpi = parseDpiValue(std::string_view(value.addr, strnlen(value.addr, value.size)));
  XrmDestroyDatabase(db);
  return dpi;
}

int systemDpi(SDL_Window* window) {
  if (const int dpi = xServerDpi(); dpi > 0) return dpi;
  if (window) {
    const double ratio = pixelsPerWindowUnit(window);
    if (ratio > 0 && ratio * 96.0 <= 960.0) return static_cast<int>(std::lround(ratio * 96.0));
  }
  return 96;
}

Size minimumClientSize(int dpi, double pixelsPerUnit, Size usable, Size frame) {
  if (dpi <= 0) dpi = 96;
  if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) pixelsPerUnit = 1.0;
  // 1024 x 768 scaled by dpi / 96, rounded half up as MulDiv does.
  const double scale = static_cast<double>(dpi) / 96.0;
  double w = std::ceil(std::floor(1024.0 * scale + 0.5) / pixelsPerUnit);
  double h = std::ceil(std::floor(768.0 * scale + 0.5) / pixelsPerUnit);
  if (usable.width > 0 && usable.height > 0) {
    w = std::min(w, static_cast<double>(usable.width) - std::max(frame.width, 0));
    h = std::min(h, static_cast<double>(usable.height) - std::max(frame.height, 0));
  }
  return {std::max(saturatingCast<int32_t>(w), 1), std::max(saturatingCast<int32_t>(h), 1)};
}

void applyMinimumWindowSize(ShellState& shell) {
  SDL_Window* window = shell.window;
  if (!window) return;
  SDL_SetWindowData(window, kMinimumSizeKey, window);
  if (!shell.desktopMode) return;
  const double scale = shell.windowDpiScale;
  const int dpi = std::isfinite(scale) && scale > 0 ? static_cast<int>(std::lround(scale * 96.0)) : 96;
  Size usable;
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &bounds) == 0) usable = {bounds.w, bounds.h};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  const Size minimum = minimumClientSize(dpi, pixelsPerWindowUnit(window), usable, {left + right, top + bottom});
  SDL_SetWindowMinimumSize(window, minimum.width, minimum.height);
}

bool minimumWindowSizeApplied(SDL_Window* window) {
  return window && SDL_GetWindowData(window, kMinimumSizeKey) != nullptr;
}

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

float windowDpiScale(SDL_Window* window) { return static_cast<float>(systemDpi(window)) / 96.0f; }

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
