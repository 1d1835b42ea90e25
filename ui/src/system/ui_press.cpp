// Pointer routing and the press engine: every pointer event of both layouts
// (the mouse on the pre-game screens, fingers in the touch layout) enters
// `pointerRoute`, which starts the press of the first pointer, hands its moves
// and release to the press engine, and handles second pointers (HUD taps, the
// window pinch). A release that stayed in place is a tap delivered to the UI
// engine at the press's aim point; on the pre-game screens a tap the engine
// did not turn into a click runs the pressed button or focuses the field.
// Trace lines carry actions, field names and positions, never typed text.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>

#include "core/text.h"
#include "game/state/game_state.h"
#include "rml/context.h"
#include "ui/src/integration/world_map_state.h"
#include "ui/src/system/game_feeds.h"
#include "ui/src/system/ui_press_util.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

using namespace pressutil;

namespace {

constexpr float kTapSlopDp = 10;
constexpr float kTitleMoveDp = 3;
constexpr float kWinMoveDp = 8;
constexpr float kScrollStartDp = 8;
constexpr float kHoldCancelDp = 10;
constexpr double kSwipeMs = 600;
constexpr float kSwipeDp = 48;
constexpr float kSwipeRatio = 1.5f;
constexpr double kStaleMs = 2500;
constexpr double kStaleScreenMs = 250;
constexpr float kTitleBandDp = 34;
constexpr float kFallbackDriftDp = 16;
constexpr float kDiagonal = 0.7071f;
constexpr float kPinchDeadBandDp = 8;
constexpr double kMapZoomStep = 1.45;  // finger distance factor per world map zoom step
constexpr float kTrackerMoveDp = 8;
constexpr float kDragStartDp = 12;
constexpr float kDragRatio = 1.2f;
constexpr float kDollRadPerDp = 0.012f;
constexpr double kDollCoastMs = 80;
constexpr float kDollCoastSpeed = 0.5f;

bool isScrollbarTag(const std::string& tag) {
  return tag == "scrollbarvertical" || tag == "scrollbarhorizontal";
}

}  // namespace

std::string describeElement(const rml::Element* element) {
  if (!element) return "none";
  std::string out = element->GetTagName();
  if (!element->GetId().empty()) return out + "#" + element->GetId();
  const std::string classes = element->GetClassNames();
  if (!classes.empty()) out += "." + classes;
  return out;
}

bool isHudPressAction(const std::string& action) {
  return action.rfind("skill:", 0) == 0 || action.rfind("wswap:", 0) == 0 || action.rfind("ctx:", 0) == 0 ||
         action == "attack" || action == "page" || action == "imbue" || action == "target-select" ||
         action == "unique-target" || action == "bot-toggle";
}

void UiSystem::Impl::screenTrace(const char* format, ...) {
  if (!screenLogHook || !screenShown()) return;
  char line[300];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  screenLog(line);
}

// ---- The entry ----

bool UiSystem::pointerEvent(int id, float x, float y, int phase) {
  Impl& m = *impl_;
  if (!m.context || !m.hudDocument) return false;
  if (m.uiHidden && !m.screenShown()) return false;
  const bool taken = m.pointerRoute(id, x, y, phase);
  if (taken && phase == 1) m.focusTextField();
  return taken;
}

bool UiSystem::Impl::pointerRoute(int id, float x, float y, int phase) {
  const float dp = dpRatioForInput();
  const bool down = phase == 0;
  const bool ends = phase == 1 || phase == 3;

  // 1. A tap outside the open chat closes it.
  if (down) {
    chatDismissPointer = -1;
    Window* chat = findWindow(WindowId::Chat);
    if (chat && chat->document && chat->isOpen()) {
      rml::Element* hit = context->GetElementAtPoint({x, y});
      bool inside = false;
      for (rml::Element* e = hit; e && e->GetOwnerDocument() == chat->document; e = e->GetParentNode()) {
        const std::string& elementId = e->GetId();
        if (elementId == "chat" || elementId == "ltip" || elementId == "lscrim") {
          inside = true;
          break;
        }
      }
      rml::Element* actionElement = nearestWithAttribute(hit, "data-action");
      if (!inside && attributeOf(actionElement, "data-action") != "chat") {
        chatDismissPointer = id;
        chatDismissX = x;
        chatDismissY = y;
      }
    }
  } else {
    outsidePress(id, x, y, phase);
  }

  // 2. Later events of a secondary press.
  if (!down) {
    for (const SecondaryPress& s : secondaryPresses)
      if (s.pointerId == id) return secondaryPointer(id, x, y, phase);
  }

  // 3. A down replaces a stale press.
  if (down) {
    std::erase_if(secondaryPresses, [id](const SecondaryPress& s) { return s.pointerId == id; });
    if (swallowPointer == id) swallowPointer = -1;
    if (windowPinch.active && windowPinch.pointerId == id) endWindowPinch();
    if (press.active) {
      const double idle = nowMs - std::max(press.startTime, press.lastMoveTime);
      const bool quiet = press.mode == PressMode::Undecided && !press.peekOpen && !press.dollPress &&
                         !press.mapPress && !press.trackerPress;
      if (id == press.pointerId || (quiet && idle >= (screenShown() ? kStaleScreenMs : kStaleMs))) {
        releasePress(press.x, press.y, true);
        if (windowPinch.active) endWindowPinch();
      }
    }
  }

  // 4. The second finger of a world map pinch zooms by whole steps.
  if (mapPinch.active && id == mapPinch.pointerId && !down) {
    if (ends) {
      endMapPinch();
    } else {
      const float d = std::max(distance(mapPinch.firstX, mapPinch.firstY, x, y), 1.0f);
      const double steps = std::log(double(d) / mapPinch.startDistance) / std::log(kMapZoomStep);
      worldMapLockPan(true, saturatingCast<int>(std::lround(steps)));
    }
    return true;
  }
  // 5. A second finger on a world map press starts the pinch.
  if (down && press.active && press.mapPress && !mapPinch.active) {
    mapPinch.active = true;
    mapPinch.pointerId = id;
    mapPinch.firstX = press.startX;
    mapPinch.firstY = press.startY;
    mapPinch.startDistance = std::max(1.0f, distance(press.startX, press.startY, x, y));
    worldMapLockPan(true, 0);
    return true;
  }

  // 6. The window pinch and the swallowed pointer.
  if (windowPinchEvent(id, x, y, phase)) return true;

  // 7. Events of the primary pointer.
  if (!down) {
    if (!press.active || id != press.pointerId) return false;
    if (ends)
      releasePress(x, y, phase == 3);
    else
      movePress(x, y);
    return true;
  }

  // 8-9. A down without a running press starts one.
  if (!press.active) return startPress(id, x, y);

  // 10. A second pointer.
  if (press.mapPress) return true;
  rml::Element* hit = context->GetElementAtPoint({x, y});
  if ((hit && hit->GetOwnerDocument()) || nearHudAction(x, y)) {
    addSecondaryPress(id, x, y, hit && hit->GetOwnerDocument() ? hit : nullptr);
    return true;
  }
  return false;
}

bool UiSystem::Impl::startPress(int id, float x, float y) {
  const float dp = dpRatioForInput();
  const bool onScreen = screenShown();
  // 8.1-8.3 The element under the point, or a nearby one when nothing
  // interactive is there.
  context->ProcessMouseMove(rounded(x), rounded(y), 0);
  rml::Element* hover = context->GetHoverElement();
  float aimX = x, aimY = y;
  auto interactive = [onScreen](rml::Element* e) {
    for (; e; e = e->GetParentNode()) {
      if (e->HasAttribute("data-action") || e->HasAttribute("data-field")) return e;
      if (onScreen) continue;
      if (e->HasAttribute("data-drag") || e->HasAttribute("data-drop") || e->HasAttribute("data-winmove") ||
          e->HasAttribute("data-dragmove") || isScrollbarTag(e->GetTagName()))
        return e;
    }
    return static_cast<rml::Element*>(nullptr);
  };
  rml::Element* target = interactive(hover);
  if (!target) {
    float px = x, py = y;
    if (nearbyTarget(x, y, px, py)) {
      aimX = px;
      aimY = py;
      context->ProcessMouseMove(rounded(aimX), rounded(aimY), 0);
      hover = context->GetHoverElement();
      target = interactive(hover);
    }
  }
  rml::Document* document = hover ? hover->GetOwnerDocument() : nullptr;
  const std::string foundAction = attributeOf(nearestWithAttribute(hover, "data-action"), "data-action");

  // 8.5 The screen trace of the press.
  std::string description;
  if (onScreen) {
    ++touchStats.down;
    description = hover ? describeElement(hover) : std::string();
    if (!hover) ++touchStats.miss;
    screenTrace("down id %d px (%.0f,%.0f) dp (%.0f,%.0f) aim (%.0f,%.0f) hover %s action '%s' owner %d", id,
                x, y, x / dp, y / dp, aimX, aimY, describeElement(hover).c_str(), foundAction.c_str(),
                press.active ? press.pointerId : -1);
  }

  // 8.6 A press outside the Overlay closes its menu.
  if (overlay && overlay->menuOpen && (!document || document != overlay->document)) overlay->openMenu(false);
  // 8.7 and 8.9 The HUD's target menus, buff tip and minimap menu close at a press elsewhere.
  pressClosesHudPanels(hover, document);

  // 9. A press in no document: a near miss beside a HUD button is swallowed.
  if (!document) {
    if (nearHudAction(x, y)) {
      addSecondaryPress(id, x, y, nullptr);
      return true;
    }
    return false;
  }

  // 8.8 The press.
  Window* window = windowOfDocument(document);
  if (window && document != hudDocument) raiseDocument(document);
  press = PressState{};
  press.active = true;
  press.pointerId = id;
  primaryPointer = id;
  press.startX = press.x = press.lastX = x;
  press.startY = press.y = press.lastY = y;
  press.startTime = press.lastMoveTime = nowMs;
  press.aimX = aimX;
  press.aimY = aimY;

  // 8.10 What the pre-game screen's fallback needs.
  if (onScreen) {
    press.hoverDescription = description;
    screenActionAt(hover, press.buttonAction, press.buttonArg, press.buttonId);
    press.fieldName = screenFieldAt(hover);
  }

  // 8.11 A window's press: scroll, drag, swipe and move targets.
  if (window && document != hudDocument) {
    press.ownerWindow = window;
    // A scrub bar: the thumb follows the finger; the track pages at once.
    std::string pageAction;
    if (scrubPress(hover, y, press.scrub, pageAction) && !pageAction.empty())
      actionToOwner(press.scrub.element.get(), pageAction);
    bool scrollStop = false, haveScroll = false, haveDrag = false, haveSwipe = false, haveMove = false;
    for (rml::Element* e = hover; e && e != document; e = e->GetParentNode()) {
      if (isScrollbarTag(e->GetTagName())) scrollStop = true;
      if (!haveScroll && !scrollStop && (e->IsClassSet("scroll") || e->IsClassSet("hscroll"))) {
        haveScroll = true;
        press.scrollContainer = e->GetObserverPtr();
        press.scrollHorizontal = e->IsClassSet("hscroll");
      }
      if (!haveDrag && e->HasAttribute("data-drag")) {
        haveDrag = true;
        press.dragSource = e->GetObserverPtr();
      }
      if (!haveSwipe && e->HasAttribute("data-swipe")) {
        haveSwipe = true;
        press.swipeElement = e->GetObserverPtr();
      }
      if (!haveMove && e->HasAttribute("data-winmove")) {
        haveMove = true;
        press.movingWindow = window;
        window->beginMove(attributeOf(e, "data-winmove"));
      }
    }
    if (!haveMove && inTitleBand(window, hover, y)) {
      press.movingWindow = window;
      press.titleDrag = true;
    }
  }

  // 8.12 A HUD press.
  if (document == hudDocument) {
    hudView.press(hover, nowMs);
    for (rml::Element* e = hover; e && e != document; e = e->GetParentNode()) {
      const std::string action = attributeOf(e, "data-action");
      const int n = skillNumber(action);
      if (e->GetId() == "uniq" && !press.trackerPress) {
        press.trackerPress = true;
        const rml::Vector2f at = e->GetAbsoluteOffset(rml::BoxArea::Border);
        press.trackerGrabX = (x - at.x) / dp;
        press.trackerGrabY = (y - at.y) / dp;
      }
      if (e->GetId() == "portrait" && hud.berserkReady) press.portraitPress = true;
      if (n >= 0) {
        // While the skills window is open a held slot is dragged into it;
        // otherwise its hold opens the slot configuration.
        press.skillPress = true;
        if (n < int(hud.pageSlots.size()) && slotFilled(hud.pageSlots[size_t(n)])) {
          const Window* skills = findWindow(WindowId::Skills);
          if (skills && skills->isOpen()) {
            press.slotIndex = n;
            press.skillPress = false;
          } else {
            press.slotConfigIndex = n;
          }
        }
      } else if (action == "page") {
        press.pagePress = true;
      } else if (action.rfind("wswap:", 0) == 0) {
        press.weaponSwapIndex = atoiSaturating(std::string_view(action).substr(6));
      } else if (action == "imbue") {
        press.imbuePress = true;
      } else if (action.rfind("buff:", 0) == 0) {
        press.buffIndex = atoiSaturating(std::string_view(action).substr(5));
      }
    }
  }

  // 8.13 The world map and the doll.
  for (rml::Element* e = hover; e && e != document; e = e->GetParentNode()) {
    if (e->GetTagName() == "worldmapview") press.mapPress = true;
    const std::string action = attributeOf(e, "data-action");
    if (!press.rotatePress && (action == "mall:rot:1" || action == "mall:rot:-1" ||
                               action == "bag:rotate:l" || action == "bag:rotate:r")) {
      press.rotatePress = true;
      DollPreviewState& doll = dollPreviewState();
      doll.rotateDirection = action == "mall:rot:1" || action == "bag:rotate:l" ? 1 : -1;
      doll.spinSpeed = 0;
    }
    if (!press.talkPress && e->HasAttribute("data-ptt") && game && !game->partyVoice.pushToTalkHeld) {
      press.talkPress = true;
      game->partyVoice.pushToTalkHeld = true;
    }
    if (!press.dollPress && e->GetTagName() == "fitview") {
      press.dollPress = true;
      press.dollLastX = x;
      press.dollLastTime = nowMs;
      DollPreviewState& doll = dollPreviewState();
      doll.dragging = true;
      doll.spinSpeed = 0;
    }
  }

  // 8.14 The engine's button goes down.
  context->ProcessMouseButtonDown(0, 0);
  if (press.mapPress) worldMapPointerDown(x, y, kTapSlopDp);
  return true;
}

bool UiSystem::Impl::inTitleBand(Window* window, rml::Element* element, float y) const {
  Bounds r;
  if (!isMovable(window) || !windowRect(window, r) || y < r.y || y - r.y >= kTitleBandDp * dpRatioForInput())
    return false;
  for (rml::Element* e = element; e && e != window->document; e = e->GetParentNode())
    if (e->HasAttribute("data-action") || e->HasAttribute("data-drag")) return false;
  return true;
}

// ---- Moves and releases ----

void UiSystem::Impl::movePress(float x, float y) {
  const float dp = dpRatioForInput();
  press.x = x;
  press.y = y;
  press.lastMoveTime = nowMs;
  const float dx = x - press.startX, dy = y - press.startY;
  const float moved = std::hypot(dx, dy);
  // A scrubbed thumb takes every move.
  if (press.scrub.active) {
    const std::string action = scrubValue(press.scrub, y);
    if (!action.empty() && press.scrub.element.get()) actionToOwner(press.scrub.element.get(), action);
    return;
  }
  switch (press.mode) {
    case PressMode::Undecided: {
      // 1. The open page peek follows the finger.
      if (press.peekOpen) {
        hudView.peekMove(x, y);
        return;
      }
      // 2. The unique tracker moves once the finger left an 8 dp circle.
      if (press.trackerPress) {
        if (!press.trackerMoving) {
          if (moved < kTrackerMoveDp * dp) return;
          context->ProcessMouseLeave();
          press.trackerMoving = true;
        }
        const float w = std::max(hudView.layout.width, 1.0f), h = std::max(hudView.layout.height, 1.0f);
        hudView.uniqueUserPos[0] =
            saturatingCast<int32_t>(std::lround((x / dp - press.trackerGrabX) / w * 1000));
        hudView.uniqueUserPos[1] =
            saturatingCast<int32_t>(std::lround((y / dp - press.trackerGrabY) / h * 1000));
        hudView.plateDirty = true;
        hudRefresh = true;
        return;
      }
      rml::Element* drag = press.dragSource.get();
      if (!press.holdCancelled && (press.slotIndex >= 0 || (drag && drag->HasAttribute("data-holdms"))) &&
          moved > kHoldCancelDp * dp)
        press.holdCancelled = true;
      if (press.weaponSwapIndex >= 0 && !press.weaponSwapDone && moved > kHoldCancelDp * dp) {
        press.weaponSwapDone = true;
        context->ProcessMouseLeave();
      }
      if (press.movingWindow && moved > (press.titleDrag ? kTitleMoveDp : kWinMoveDp) * dp) {
        press.mode = PressMode::MovingWindow;
        if (press.titleDrag) beginTitleDrag(press.movingWindow, press.startX, press.startY);
        press.lastX = press.startX;
        press.lastY = press.startY;
        context->ProcessMouseLeave();
        movePress(x, y);
        return;
      }
      if (rml::Element* container = press.scrollContainer.get()) {
        const bool start = press.scrollHorizontal
                               ? std::fabs(dx) > kScrollStartDp * dp && std::fabs(dx) > std::fabs(dy)
                               : std::fabs(dy) > kScrollStartDp * dp && std::fabs(dy) > std::fabs(dx);
        if (start) {
          press.mode = PressMode::Scrolling;
          press.scrollStart = press.scrollHorizontal ? container->GetScrollLeft() : container->GetScrollTop();
          context->ProcessMouseLeave();
          movePress(x, y);
          return;
        }
      }
      // 7. A drag by movement: 12 dp any way for `data-dragmove`, else
      // sideways unless a horizontal list takes the move.
      if (drag && drag->HasAttribute("data-dragmove")) {
        if (moved > kDragStartDp * dp) {
          beginDrag();
          movePress(x, y);
          return;
        }
      } else if (drag && !drag->HasAttribute("data-holdms") && std::fabs(dx) > kDragStartDp * dp &&
                 std::fabs(dx) > kDragRatio * std::fabs(dy) &&
                 (!press.scrollContainer.get() || !press.scrollHorizontal)) {
        beginDrag();
        movePress(x, y);
        return;
      }
      // 8. The doll spins, the map pans, or the engine hovers.
      if (press.dollPress) {
        DollPreviewState& doll = dollPreviewState();
        const float d = (x - press.dollLastX) / dp;
        float angle = doll.angle + kDollRadPerDp * d;
        angle = std::remainder(angle, 2 * std::numbers::pi_v<float>);
        if (angle <= -std::numbers::pi_v<float>) angle = std::numbers::pi_v<float>;
        doll.angle = angle;
        const double seconds = std::max(nowMs - press.dollLastTime, 1.0) / 1000;
        doll.spinSpeed = float(0.7 * (kDollRadPerDp * d / seconds) + 0.3 * doll.spinSpeed);
        press.dollLastX = x;
        press.dollLastTime = nowMs;
      } else if (press.mapPress) {
        worldMapPointerMove(x, y);
      } else {
        context->ProcessMouseMove(rounded(x), rounded(y), 0);
      }
      return;
    }
    case PressMode::Scrolling:
      if (rml::Element* container = press.scrollContainer.get()) {
        if (press.scrollHorizontal)
          container->SetScrollLeft(press.scrollStart - dx);
        else
          container->SetScrollTop(press.scrollStart - dy);
      }
      return;
    case PressMode::MovingWindow:
      if (press.movingWindow) {
        if (press.titleDrag)
          titleDragTo(press.movingWindow, x, y);
        else
          press.movingWindow->moveBy(x - press.lastX, y - press.lastY);
      }
      press.lastX = x;
      press.lastY = y;
      return;
    case PressMode::ScalingWindow:
      windowPinch.firstX = x;
      windowPinch.firstY = y;
      updateWindowPinch();
      return;
    case PressMode::Dragging:
      followDrag(x, y);
      return;
  }
}

void UiSystem::Impl::releasePress(float x, float y, bool cancelled) {
  const float dp = dpRatioForInput();
  press.x = x;
  press.y = y;
  const float dx = x - press.startX, dy = y - press.startY;
  // 1. A scrubbed thumb ends without a tap.
  if (press.scrub.active) {
    context->ProcessMouseLeave();
    endPress();
    return;
  }
  // 2. The swipe.
  rml::Element* swipe = press.swipeElement.get();
  if (!cancelled && swipe && (press.mode == PressMode::Undecided || press.mode == PressMode::Scrolling) &&
      !press.movingWindow && nowMs - press.startTime <= kSwipeMs && std::fabs(dx) >= kSwipeDp * dp &&
      std::fabs(dx) >= kSwipeRatio * std::fabs(dy)) {
    const std::string action = attributeOf(swipe, "data-swipe") + (dx < 0 ? ":1" : ":-1");
    rml::ObserverPtr<rml::Element> keep = press.swipeElement;
    context->ProcessMouseLeave();
    endPress();
    actionToOwner(keep.get(), action);
    return;
  }
  // 3. By mode.
  switch (press.mode) {
    case PressMode::Undecided:
      if (!hudRelease(x, y, cancelled)) deliverTap(x, y, cancelled);
      break;
    case PressMode::ScalingWindow:
      // The first finger lifted first: the second one's remaining events are swallowed.
      if (windowPinch.active) swallowPointer = windowPinch.pointerId;
      endWindowPinch();
      context->ProcessMouseLeave();
      break;
    case PressMode::Scrolling:
      context->ProcessMouseLeave();
      break;
    case PressMode::Dragging:
      releaseDrag(x, y, cancelled);
      break;
    case PressMode::MovingWindow:
      if (press.titleDrag) saveWindowPosition(press.movingWindow);
      context->ProcessMouseLeave();
      break;
  }
  endPress();
}

void UiSystem::Impl::deliverTap(float x, float y, bool cancelled) {
  const float dp = dpRatioForInput();
  const bool inPlace = distance(x, y, press.startX, press.startY) <= kTapSlopDp * dp;
  const float tapX = inPlace ? press.aimX : x, tapY = inPlace ? press.aimY : y;
  const bool onScreen = screenShown();
  const int serial = screenLayer.interactionSerial();
  context->ProcessMouseMove(rounded(tapX), rounded(tapY), 0);
  if (!cancelled) {
    context->ProcessMouseButtonUp(0, 0);
    ++touchStats.up;
  }
  context->ProcessMouseLeave();
  if (onScreen && screenShown()) screenTapFallback(cancelled, serial, x, y);
}

void UiSystem::Impl::endPress() {
  if (press.mode == PressMode::Dragging)
    for (const auto& window : roster)
      if (window->document && window->isOpen()) window->dragStopped();
  if (rml::Element* source = press.dragSource.get()) source->SetClass("dragsrc", false);
  setDropTarget(nullptr);
  if (overlay) overlay->hideGhost();  // a ghost flying back hides itself
  if (press.mapPress) worldMapPointerRelease();
  endMapPinch();
  DollPreviewState& doll = dollPreviewState();
  if (press.rotatePress) doll.rotateDirection = 0;
  if (press.talkPress && game) game->partyVoice.pushToTalkHeld = false;
  if (press.dollPress) {
    // The doll coasts only when the finger was still moving as it lifted.
    doll.dragging = false;
    if (!(nowMs - press.dollLastTime <= kDollCoastMs && std::fabs(doll.spinSpeed) >= kDollCoastSpeed))
      doll.spinSpeed = 0;
  }
  if (press.peekOpen) hudView.cancelPeek();
  press = PressState{};
  primaryPointer = -1;
  hudView.press(nullptr, nowMs);
}

// ---- The pre-game screens' fallback ----

void UiSystem::Impl::screenTapFallback(bool cancelled, int serialBefore, float x, float y) {
  const float dp = dpRatioForInput();
  const float drift = distance(press.startX, press.startY, x, y) / dp;
  const double held = nowMs - press.startTime;
  const char* outcome = nullptr;
  if (screenLayer.interactionSerial() != serialBefore) {
    outcome = "ok";
    ++touchStats.click;
  } else if (cancelled) {
    outcome = "cancel";
  } else if (drift > kFallbackDriftDp) {
    outcome = "moved";
  }
  if (!outcome) {
    std::string field = press.fieldName;
    if (field.empty() && press.buttonAction.empty())
      field = screenFieldAt(context->GetElementAtPoint({x, y}));
    if (!field.empty()) {
      screenTrace("up: no click from RmlUi, focusing field '%s' drift %.1fdp held %.0fms", field.c_str(),
                  drift, held);
      ++touchStats.fallback;
      screenLayer.focusFieldAt(field, x, y);
      return;
    }
    std::string action = press.buttonAction, arg = press.buttonArg, id = press.buttonId;
    if (action.empty() && !screenActionAt(context->GetElementAtPoint({x, y}), action, arg, id)) {
      float px = x, py = y;
      action.clear();
      arg.clear();
      if (!screenActionAt(nearbyTarget(x, y, px, py), action, arg, id)) action.clear();
    }
    if (!action.empty()) {
      screenTrace("up: no click from RmlUi, running '%s' (%s) drift %.1fdp held %.0fms", action.c_str(),
                  arg.c_str(), drift, held);
      ++touchStats.fallback;
      screenLayer.fireAction(action, arg);
      return;
    }
    outcome = "nobutton";
  }
  screenTrace("up: %s drift %.1fdp held %.0fms action '%s'", outcome, drift, held,
              press.buttonAction.c_str());
}

rml::Element* UiSystem::Impl::nearbyTarget(float x, float y, float& probeX, float& probeY) const {
  if (!context) return nullptr;
  const float dp = dpRatioForInput();
  const bool onScreen = screenShown();
  std::vector<float> radii;
  int points = 8;
  if (onScreen) {
    radii = screenLayer.currentName() == "lang" ? std::vector<float>{5, 9, 13} : std::vector<float>{5};
  } else {
    radii = {6};
    points = 4;
  }
  for (float radiusDp : radii) {
    const float r = radiusDp * dp, k = kDiagonal * r;
    const float offsets[8][2] = {{r, 0}, {-r, 0}, {0, r}, {0, -r}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
    rml::Element* candidate = nullptr;
    float cx = 0, cy = 0;
    for (int i = 0; i < points; ++i) {
      const float px = x + offsets[i][0], py = y + offsets[i][1];
      rml::Element* found = nullptr;
      for (rml::Element* e = context->GetElementAtPoint({px, py}); e && !found; e = e->GetParentNode())
        if (e->HasAttribute("data-action") || e->HasAttribute("data-field")) found = e;
      if (!found || (!onScreen && found->GetOwnerDocument() == hudDocument)) continue;
      if (!candidate) {
        candidate = found;
        cx = px;
        cy = py;
      } else if (found != candidate) {
        return nullptr;  // two targets: no guess
      }
    }
    if (candidate) {
      probeX = cx;
      probeY = cy;
      return candidate;
    }
  }
  return nullptr;
}

// ---- Second pointers and the HUD ----

bool UiSystem::Impl::nearHudAction(float x, float y) const {
  if (pcLayout || !hudDocument || !context) return false;
  const float r = kTapSlopDp * dpRatioForInput(), k = kDiagonal * r;
  const float offsets[8][2] = {{r, 0}, {-r, 0}, {0, r}, {0, -r}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
  for (const auto& o : offsets) {
    rml::Element* e = context->GetElementAtPoint({x + o[0], y + o[1]});
    if (!e || e->GetOwnerDocument() != hudDocument) continue;
    if (isHudPressAction(attributeOf(nearestWithAttribute(e, "data-action"), "data-action"))) return true;
  }
  return false;
}

void UiSystem::Impl::addSecondaryPress(int id, float x, float y, rml::Element* element) {
  std::erase_if(secondaryPresses, [id](const SecondaryPress& s) { return s.pointerId == id; });
  SecondaryPress record{id, x, y, {}};
  if (element && element->GetOwnerDocument() == hudDocument)
    record.action = attributeOf(nearestWithAttribute(element, "data-action"), "data-action");
  secondaryPresses.push_back(std::move(record));
}

bool UiSystem::Impl::secondaryPointer(int id, float x, float y, int phase) {
  auto it = std::find_if(secondaryPresses.begin(), secondaryPresses.end(),
                         [id](const SecondaryPress& s) { return s.pointerId == id; });
  if (it == secondaryPresses.end()) return false;
  if (phase != 1 && phase != 3) return true;
  const SecondaryPress record = *it;
  secondaryPresses.erase(it);
  if (phase != 1 || distance(x, y, record.x, record.y) > kTapSlopDp * dpRatioForInput()) return true;
  const Window* skills = findWindow(WindowId::Skills);
  if (skills && skills->isOpen()) return true;
  if (record.action == "attack") {
    if (hooks.attackKey) hooks.attackKey();
    return true;
  }
  const int n = skillNumber(record.action);
  if (n >= 0 && n < int(hud.pageSlots.size()) && slotFilled(hud.pageSlots[size_t(n)]) && hooks.slotDigit)
    hooks.slotDigit(n);
  return true;
}

void UiSystem::Impl::actionToOwner(rml::Element* element, const std::string& action) {
  if (!element) return;
  if (Window* window = windowOfDocument(element->GetOwnerDocument())) window->action(action, element);
}

// ---- The window pinch ----

bool UiSystem::Impl::windowPinchEvent(int id, float x, float y, int phase) {
  if (id == swallowPointer && phase != 0) {
    if (phase == 1 || phase == 3) swallowPointer = -1;
    return true;
  }
  if (windowPinch.active && id == windowPinch.pointerId && phase != 0) {
    if (phase == 1 || phase == 3) {
      endWindowPinch();
      return true;
    }
    windowPinch.currentX = x;
    windowPinch.currentY = y;
    updateWindowPinch();
    return true;
  }
  if (phase != 0 || !press.active || press.mode == PressMode::Dragging || windowPinch.active) return false;
  rml::Element* hit = context->GetElementAtPoint({x, y});
  Window* window = hit ? windowOfDocument(hit->GetOwnerDocument()) : nullptr;
  if (!isMovable(window)) window = isMovable(press.ownerWindow) ? press.ownerWindow : nullptr;
  if (!window) return false;
  windowPinch = WindowPinch{};
  windowPinch.active = true;
  windowPinch.pointerId = id;
  windowPinch.firstX = press.x;
  windowPinch.firstY = press.y;
  windowPinch.secondX = windowPinch.currentX = x;
  windowPinch.secondY = windowPinch.currentY = y;
  windowPinch.startDistance = distance(press.x, press.y, x, y);
  windowPinch.startScale = placements[uint8_t(window->id)].scale;
  windowPinch.window = window;
  context->ProcessMouseLeave();
  press.mode = PressMode::ScalingWindow;
  return true;
}

void UiSystem::Impl::saveWindowPosition(Window* window) {
  if (!window) return;
  const std::string key = windowName(window);
  Bounds r;
  if (key.empty() || !windowRect(window, r) || width <= 0 || height <= 0) return;
  placements[uint8_t(window->id)].saved = true;
  game::Settings copy = settings.current();
  copy.setWindowPos(key, saturatingCast<int>(std::lround(double(r.x) / width * 1000)),
                    saturatingCast<int>(std::lround(double(r.y) / height * 1000)));
  settings.update(copy);
  // The UI's own save is not an outside change of the settings.
  settingsChangesSeen = settings.changeCount();
}

void UiSystem::Impl::updateWindowPinch() {
  if (!windowPinch.active || !windowPinch.window || !(windowPinch.startDistance > 0)) return;
  const float d =
      distance(windowPinch.firstX, windowPinch.firstY, windowPinch.currentX, windowPinch.currentY);
  // Within the dead band the last applied scale stays.
  if (d > 0 && std::fabs(d - windowPinch.startDistance) >= kPinchDeadBandDp * dpRatioForInput())
    setWindowScale(windowPinch.window, windowPinch.startScale * d / windowPinch.startDistance);
}

void UiSystem::Impl::endWindowPinch() {
  windowPinch = WindowPinch{};
}

void UiSystem::Impl::endMapPinch() {
  if (!mapPinch.active) return;
  mapPinch = MapPinch{};
  worldMapLockPan(false, 0);
}

void UiSystem::Impl::outsidePress(int id, float x, float y, int phase) {
  if (id != chatDismissPointer) return;
  const float slop = kTapSlopDp * dpRatioForInput();
  const float moved = distance(x, y, chatDismissX, chatDismissY);
  if (moved <= slop && phase != 1 && phase != 3) return;
  chatDismissPointer = -1;
  if (phase == 1 && moved <= slop) closeWindow(WindowId::Chat);
}

void UiSystem::worldPointerEvent(int pointerId, float x, float y, int phase) {
  Impl& m = *impl_;
  if (!m.context || !m.hudDocument || phase == 0 || m.uiHidden) return;
  m.outsidePress(pointerId, x, y, phase);
}

void UiSystem::Impl::cancelPointerState() {
  // Ended without a tap, and without the engine, which may already be gone.
  if (press.active) endPress();
  press = PressState{};
  primaryPointer = -1;
  swallowPointer = -1;
  secondaryPresses.clear();
  endWindowPinch();
  endMapPinch();
  chatDismissPointer = -1;
  desktopMovingWindow = nullptr;
  movingQuickSlotBar = movingTracker = false;
}

}  // namespace vantrel::ui
