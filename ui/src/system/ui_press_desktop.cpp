// The desktop router's press and move hooks: every mouse press closes the
// Overlay's menu, raises the pressed window and may start turning the
// character preview; a press may start moving the extended quick-slot bar,
// the unique tracker or a window, whose place is stored in thousandths of the
// surface when the move ends.
#include <cmath>
#include <string>

#include "core/text.h"
#include "ui/src/system/game_feeds.h"
#include "ui/src/system/ui_press_util.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

using namespace pressutil;

namespace {

bool isRotateAction(const std::string& action) {
  return action == "mall:rot:-1" || action == "mall:rot:1" || action == "bag:rotate:l" ||
         action == "bag:rotate:r";
}

// round(value / whole x 1000), halves away from zero.
int thousandths(float value, float whole) {
  return saturatingCast<int>(std::round(double(value) / double(whole) * 1000));
}

}  // namespace

void UiSystem::Impl::pressed(rml::Element* element) {
  const rml::Document* document = element ? element->GetOwnerDocument() : nullptr;
  if (overlay && overlay->menuOpen && (!document || document != overlay->document)) overlay->openMenu(false);
  if (document && document != hudDocument && document != pcHudDocument) raiseDocument(document);
  for (rml::Element* e = element; e; e = e->GetParentNode()) {
    const std::string action = attributeOf(e, "data-action");
    if (!isRotateAction(action)) continue;
    previewTurning = true;
    DollPreviewState& doll = dollPreviewState();
    doll.spinSpeed = 0;
    doll.rotateDirection = action == "mall:rot:1" || action == "bag:rotate:l" ? 1 : -1;
    return;
  }
}

void UiSystem::Impl::pressEnded() {
  if (!previewTurning) return;
  previewTurning = false;
  dollPreviewState().rotateDirection = 0;
}

bool UiSystem::Impl::beginMove(rml::Element* element, float x, float y) {
  const rml::Document* document = element ? element->GetOwnerDocument() : nullptr;
  if (!document) return false;
  const float s = dpRatioForInput();
  if (document == hudDocument || document == pcHudDocument) {
    for (rml::Element* e = element; e && e != document; e = e->GetParentNode()) {
      const bool bar = e->HasAttribute("data-eqsdrag"), tracker = e->HasAttribute("data-utdrag");
      if (e->HasAttribute("data-action")) return false;
      if (!bar && !tracker) continue;
      float bx = 0, by = 0, bw = 0, bh = 0;
      if (bar && pcHud && pcHud->quickSlotBarBox(bx, by, bw, bh) && bw > 0) {
        movingQuickSlotBar = true;
      } else if (tracker && pcHud && pcHud->trackerBox(bx, by, bw, bh)) {
        movingTracker = true;
      } else {
        return false;
      }
      desktopGrabX = x / s - bx;
      desktopGrabY = y / s - by;
      return true;
    }
    return false;
  }
  Window* window = windowOfDocument(document);
  if (!isMovable(window)) return false;
  if (!nearestWithAttribute(element, "data-winmove") && !inTitleBand(window, element, y)) return false;
  desktopMovingWindow = window;
  beginTitleDrag(window, x, y);
  return true;
}

void UiSystem::Impl::moveTo(float x, float y, float pressX, float pressY) {
  if (movingQuickSlotBar || movingTracker) {
    const float s = dpRatioForInput();
    const float left = x / s - desktopGrabX, top = y / s - desktopGrabY;
    if (pcHud && movingQuickSlotBar) pcHud->setQuickSlotBarLive(left, top);
    if (pcHud && movingTracker) pcHud->setTrackerLive(left, top);
    return;
  }
  if (!desktopMovingWindow || !desktopMovingWindow->isOpen()) return;
  titleDrag.pressX = pressX;
  titleDrag.pressY = pressY;
  titleDragTo(desktopMovingWindow, x, y);
}

void UiSystem::Impl::endMove() {
  const float w = surfaceWidthDp(), h = surfaceHeightDp();
  auto store = [this, w, h](const char* key, float left, float top) {
    if (!(w > 0) || !(h > 0)) return;
    game::Settings copy = settings.current();
    copy.setWindowPos(key, thousandths(left, w), thousandths(top, h));
    settings.update(copy);
    settingsChangesSeen = settings.changeCount();
  };
  float x = 0, y = 0, bw = 0, bh = 0;
  if (movingQuickSlotBar) {
    movingQuickSlotBar = false;
    if (pcHud) {
      if (pcHud->quickSlotBarBox(x, y, bw, bh) && bw > 0) store("extQuickSlot", x, y);
      pcHud->setQuickSlotBarLive(-1, -1);
    }
    return;
  }
  if (movingTracker) {
    movingTracker = false;
    if (pcHud) {
      if (pcHud->trackerBox(x, y, bw, bh)) store("uniqueTracker", x, y);
      pcHud->setTrackerLive(-1, -1);
    }
    return;
  }
  if (desktopMovingWindow && desktopMovingWindow->isOpen()) saveWindowPosition(desktopMovingWindow);
  desktopMovingWindow = nullptr;
}

}  // namespace vantrel::ui
