// Interface mode, UI scale, DPI, window size, fullscreen and locale: the
// layout is chosen once at start-up; the scale handed to the scene follows the
// DPI and the player's interface size; the player's window mode and size are
// applied while the program runs. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/desktop/shell_state.h"

namespace vantrel::desktop {

// The user's language code from LC_ALL, LC_MESSAGES or LANG (the first that
// is set and not empty): cut before the first '-', '_', '.' or '@' and lower-
// cased; "en" when none is set or it names the C / POSIX locale.
std::string userLocale();
std::string localeFromName(const std::string& name);

// The interface mode: true for the desktop layout. `source` gets "override",
// "setting" or "detected".
bool chooseUiMode(const std::string& override, const std::string& setting, bool touchDetected, std::string& source);

// The UI scale for the scene: --dpratio when positive; desktop: window DPI
// scale x interface size (each 1 when not finite or not above 0.25); touch:
// min(width / 936, height / 432), at least 0.75.
float effectiveUiScale(const ShellState& shell);

// Whether `scale` differs from the surface's scale by more than `threshold`
// (relative).
bool uiScaleChanged(float scale, float contextScale, double threshold);

struct Size {
  int32_t width = 0;
  int32_t height = 0;
};

// Fits a requested client size into the work area less the window frame:
// shrunk uniformly when too large, never enlarged.
Size fitClientSize(Size requested, Size workArea, Size frame);

// The DPI the X resource text (the RESOURCE_MANAGER property, as in
// "Xft.dpi:\t144\n") sets through its Xft.dpi resource, rounded; 0 when the
// resource is missing, not a plain number, or outside 24..960 (a desktop scale
// of 0.25 to 10, anything else is a broken setting).
int dpiFromXResources(const std::string& resources);

// The system DPI, 96 x the desktop scale: the X server's Xft.dpi resource when
// it is set, else the drawable size over the window size of `window` (when
// given) x 96, else 96.
int systemDpi(SDL_Window* window);

// The smallest client size of the desktop window in window coordinates:
// 1024 x 768 scaled by dpi / 96 (96 when dpi is not above 0), turned into
// window coordinates by dividing by the drawable pixels per window unit (1 when
// not above 0), and limited so that with the window frame it fits the usable
// bounds of its display when those are known.
Size minimumClientSize(int dpi, double pixelsPerUnit, Size usable, Size frame);

// Sets the desktop window's minimum size from the shell's window DPI scale and
// the usable bounds of the window's display; no minimum in touch mode.
void applyMinimumWindowSize(ShellState& shell);
// Whether applyMinimumWindowSize has run for `window`.
bool minimumWindowSizeApplied(SDL_Window* window);

// Once per main-loop pass: follows the scene's interface size, window mode and
// window size settings.
void applySceneDisplaySettings(ShellState& shell);
// Borderless fullscreen on the window's display, and back.
void toggleFullscreen(ShellState& shell);
// The window DPI scale: the system DPI / 96.
float windowDpiScale(SDL_Window* window);

}  // namespace vantrel::desktop
