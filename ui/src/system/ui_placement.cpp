// Window placement over the frames: where a window shows up when it opens (its
// stored position, the desktop default or centred), keeping placements valid
// when the surface or the settings change, forgetting a placement, the
// Overlay's window tools flag, and the touch HUD's unique tracker position.
#include <algorithm>
#include <cmath>

#include "game/settings/settings.h"
#include "ui/src/system/desktop_kit.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

// The desktop waits this many open frames so the document is laid out first.
constexpr int kDesktopPlaceFrame = 3;
constexpr int kOpenFramesCap = 1000;

}  // namespace

bool UiSystem::Impl::windowBeingMoved(const Window* window) const {
  if (!window) return false;
  if (press.active && press.mode == PressMode::MovingWindow && press.movingWindow == window) return true;
  return desktopMovingWindow == window;
}

bool UiSystem::Impl::toolsWantedNow() const {
  if (pcLayout) return false;
  const Window* front = frontWindow();
  if (!isMovable(front) || front->id == WindowId::Siege) return false;
  const Window* quickSlots = findWindow(WindowId::QuickSlot);
  if (quickSlots && quickSlots->isOpen()) return false;
  // Only floating windows may be open: any ordinary window hides the tools.
  for (const auto& window : roster)
    if (window->isOpen() && window->document && !isFixedLayerWindow(window->id) && !isMovable(window.get()))
      return false;
  return true;
}

void UiSystem::Impl::updatePlacements() {
  host.toolsWanted = toolsWantedNow();
  const bool sizeChanged = width != lastSurfaceWidth || height != lastSurfaceHeight;
  lastSurfaceWidth = width;
  lastSurfaceHeight = height;
  const bool revisionChanged = settings.changeCount() != settingsChangesSeen;
  settingsChangesSeen = settings.changeCount();

  for (const auto& owned : roster) {
    Window* window = owned.get();
    WindowPlacement& p = placements[uint8_t(window->id)];
    if (!isMovable(window)) {
      p.placed = false;
      p.openFrames = 0;
      continue;
    }
    if (p.openFrames < kOpenFramesCap) ++p.openFrames;
    const bool moving = windowBeingMoved(window);
    if (pcLayout && !moving) {
      const bool transient = window->transientPlacement();
      if ((sizeChanged && transient) || transient != p.transientSeen) {
        p.transientSeen = transient;
        p.placed = false;
        if (!transient) {
          p.offsetX = p.offsetY = 0;
          p.userPlaced = false;
        }
      }
    }
    if (!moving && (!pcLayout || p.openFrames >= kDesktopPlaceFrame) && (!p.placed || revisionChanged))
      placeWindow(window);
    if (windowScale(window) == 1 && p.offsetX == 0 && p.offsetY == 0 && p.appliedTransform.empty()) continue;
    if (sizeChanged && p.saved && !moving) {
      // A stored position is relative to the surface.
      placeWindow(window);
      continue;
    }
    if (sizeChanged) {
      // Windows at their layout position are left alone; moved ones are pulled back.
      if (p.userPlaced) keepOnScreen(window);
      continue;
    }
    applyPlacement(window);
  }
}

bool UiSystem::Impl::placePending() {
  if (!pcLayout) return false;
  bool changed = false;
  for (const auto& owned : roster) {
    Window* window = owned.get();
    const WindowPlacement& p = placements[uint8_t(window->id)];
    if (!isMovable(window) || p.placed || window == desktopMovingWindow) continue;
    const std::string before = p.appliedTransform;
    placeWindow(window);
    if (p.appliedTransform != before) changed = true;
  }
  return changed;
}

void UiSystem::Impl::placeWindow(Window* window) {
  if (!window) return;
  WindowPlacement& p = placements[uint8_t(window->id)];
  if (pcLayout && window->transientPlacement()) {
    p.scale = 1;
    p.offsetX = p.offsetY = 0;
    p.userPlaced = false;
    p.placed = true;
    p.saved = false;
    applyPlacement(window);
    return;
  }
  // Without a name or a surface the upkeep tries again next frame.
  const std::string name = windowName(window);
  if (name.empty() || width <= 0 || height <= 0) return;
  int x = 0, y = 0;
  if (settings.current().windowPosOf(name, &x, &y)) {
    Bounds b;
    if (!documentBounds(window->document, b)) return;
    p.offsetX = float(width) * (float(x) / 1000) - b.x;
    p.offsetY = float(height) * (float(y) / 1000) - b.y;
    p.userPlaced = p.placed = p.saved = true;
    keepOnScreen(window);
    applyPlacement(window);
    return;
  }
  // The stored position is gone.
  if (p.saved) resetPlacement(window);
  if (pcLayout) {
    float dx = 0, dy = 0;
    const DesktopKit* kit = desktopKit();
    if (!p.userPlaced && kit &&
        kit->pcDefaultWindowPosition(window->id, surfaceWidthDp(), surfaceHeightDp(), &dx, &dy)) {
      Bounds b;
      if (!window->document || !documentBounds(window->document, b)) return;
      const float s = dpScale();
      p.offsetX = std::round(s * dx - b.x);
      p.offsetY = std::round(s * dy - b.y);
      p.userPlaced = true;
      keepOnScreen(window);
      applyPlacement(window);
    }
    p.placed = true;
    return;
  }
  if (!window->placesItself() && !p.userPlaced) {
    if (!centreWindow(window)) return;
    applyPlacement(window);
  }
  p.placed = true;
}

void UiSystem::Impl::resetPlacement(Window* window) {
  if (!window) return;
  WindowPlacement& p = placements[uint8_t(window->id)];
  p.scale = 1;
  p.offsetX = p.offsetY = 0;
  p.userPlaced = false;
  p.saved = false;
  const std::string name = windowName(window);
  if (!name.empty()) {
    game::Settings copy = settings.current();
    std::vector<game::WindowPos> positions = copy.windowPositions();
    const size_t before = positions.size();
    std::erase_if(positions, [&name](const game::WindowPos& entry) { return entry.name == name; });
    if (positions.size() != before) {
      copy.setWindowPositions(positions);
      settings.update(copy);
      // Our own change: the upkeep must not re-place every window for it.
      settingsChangesSeen = settings.changeCount();
    }
  }
  if (window->placesItself())
    window->layout();
  else
    centreWindow(window);
  applyPlacement(window);
}

void UiSystem::Impl::saveUniqueTrackerPlacement() {
  game::Settings copy = settings.current();
  int storedX = 0, storedY = 0;
  const bool stored = copy.windowPosOf("uniqueTracker", &storedX, &storedY);
  const int x = hudView.uniqueUserPos[0], y = hudView.uniqueUserPos[1];
  const bool moved = x >= 0 && y >= 0 && (!stored || x != storedX || y != storedY);
  if (hudView.uniqueCollapsed == copy.uniqueCollapsed && !moved) return;
  copy.uniqueCollapsed = hudView.uniqueCollapsed;
  if (moved) copy.setWindowPos("uniqueTracker", x, y);
  settings.update(copy);
  settingsChangesSeen = settings.changeCount();
}

}  // namespace vantrel::ui
