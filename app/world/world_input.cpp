// The world scene's pointer, touch and keyboard input: every input is offered
// to the UI first; what the UI leaves turns into camera control, the stick,
// hover cursors, clicks on the world and key shortcuts.
#include <cmath>
#include <cstdio>

#include "app/desktop/cursors.h"
#include "app/world/world_scene.h"
#include "core/log.h"
#include "game/intents/messages.h"

namespace vantrel_app {

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kMiddle = 2;
constexpr int kPhasePress = 0;
constexpr int kPhaseRelease = 1;
constexpr int kPhaseMove = 2;
constexpr int kPhaseCancel = 3;

float fingerDistance(const TouchState::Finger& a, const TouchState::Finger& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// ---- gates and scales ----

bool WorldScene::screenShown() {
  return uiStarted && !ui.currentScreen().empty();
}

bool WorldScene::worldInput() {
  return uiStarted && phase == WorldPhase::InWorld && inWorld && !screenShown();
}

float WorldScene::pixelsPerDp() {
  return pixelsPerDpOf(context.uiScale, float(context.width), float(context.height));
}

float WorldScene::desktopPixelScale() {
  return desktopPixelScaleOf(pixelsPerDp(), settings.desktopUiScale);
}

bool WorldScene::flying() {
  return gameState.flightActive;
}

float WorldScene::joystickRadius() {
  const StickGeometry geometry = hudBridge.stickGeometry();
  if (geometry.radius > 0.0f) return geometry.radius;
  return 0.13f * float(std::min(context.width, context.height));
}

// ---- cursor and targeting ----

void WorldScene::updateCursor() {
  const int kind = cursorKindOf(gameState.bagSelection.slot >= 0, gameState.itemOnItem.slot >= 0,
                                pointer.overUi, pointer.hoverKind);
  const bool pressed = pointer.pressed != 0;
  auto& hook = vantrel::desktop::cursorHook();
  if (!hook) return;
  if (pointer.cursorValid && pointer.cursorKind == kind && pointer.cursorPressed == pressed) return;
  pointer.cursorValid = true;
  pointer.cursorKind = kind;
  pointer.cursorPressed = pressed;
  hook(uint8_t(kind), pressed);
}

bool WorldScene::cancelTargeting() {
  if (gameState.itemOnItem.slot >= 0) {
    gameState.itemOnItem = {};
  } else if (gameState.bagSelection.slot >= 0) {
    gameState.bagSelection = {};
  } else {
    return false;
  }
  updateCursor();
  return true;
}

void WorldScene::hoverPick(float x, float y, int modifiers) {
  pointer.hoverKind = 0;
  pointer.hoverDropId = 0;
  pointer.hoverEntityId = 0;
  if (pointer.overUi || !(phase == WorldPhase::InWorld && inWorld) || !lastCamera.valid || combat.isDead()) {
    updateCursor();
    return;
  }
  const WorldFlows::TapPick pick = worldFlows.onTapWorld(x, y);
  HoverHit hit;
  hit.drop = pick.dropId != 0;
  hit.worldTarget = pick.worldTarget;
  ClickInfo info;
  RemoteEntities::Info entity;
  if (pick.entityId != 0 && pick.entityId != ownId && describeTarget(pick.entityId, info, entity) &&
      !info.ownCompanion) {
    hit.entity = true;
    hit.player = info.player;
    hit.companion = info.companionKind != 0;
    hit.dead = info.dead;
    hit.hitPoints = info.hitPoints;
    hit.maximum = info.maximum;
    hit.hostilePlayer = info.player && info.hostile;
    hit.fortressWar = hudBridge.fortressWarId != 0;
    for (const vantrel::game::PartyMember& member : gameState.party.members)
      if (member.entityId == entity.id) hit.partyMember = true;
  }
  pointer.hoverKind = hoverCursorKind(hit, modifiers);
  if (hit.drop)
    pointer.hoverDropId = pick.dropId;
  else
    pointer.hoverEntityId = pick.entityId;
  updateCursor();
}

int64_t WorldScene::ownPetId() {
  int64_t found = 0;
  remoteEntities.forEach([&](const RemoteEntities::Info& info) {
    if (found == 0 && info.kind == "pet" && info.ownerId == ownId && ownId != 0 &&
        companionKind(info.kind, info.codeName) == 3)
      found = info.id;
  });
  return found;
}

bool WorldScene::isClickTargetKind(const RemoteEntities::Info& info) {
  if (info.id == ownId) return false;
  if (info.kind == "transport") return remoteEntities.transportOf(ownId) != info.id;
  return info.kind == "player" || info.kind == "mob" || info.kind == "pet";
}

bool WorldScene::heldHideHides(int64_t id) {
  if (!uiStarted || !ui.isPc()) return false;
  if (!pointer.holdToHide && !(now() < pointer.hideLingerUntil)) return false;
  const RemoteEntities::Info* info = remoteEntities.find(id);
  return info != nullptr && isClickTargetKind(*info);
}

void WorldScene::rightClick(float x, float y) {
  if (!inWorld || combat.isDead() || !lastCamera.valid || npcInteractionOpen()) return;
  const WorldFlows::TapPick pick = worldFlows.onTapWorld(x, y);
  if (pick.entityId == 0) return;
  const int64_t pet = ownPetId();
  if (pet != 0 && pick.entityId == pet) {
    combat.setTarget(pet);
    ui.openCompanionMenu(0);
    return;
  }
  ClickInfo info;
  RemoteEntities::Info entity;
  if (!describeTarget(pick.entityId, info, entity)) return;
  const vantrel::ui::UiHooks& hooks = ui.hooks();
  if (info.player && !entity.name.empty() && entity.id != ownId && hooks.gmLevel && hooks.gmLevel() > 0) {
    combat.setTarget(entity.id);
    ui.gmPlayerMenu(entity.name);
    return;
  }
  if (info.ownCompanion) {
    combat.setTarget(entity.id);
    ui.openCompanionMenu(info.companionKind == 1 ? 2 : info.companionKind == 2 ? 1 : 0);
  }
}

// ---- desktop layout ----

void WorldScene::pointerMove(float x, float y, uint8_t buttons, int modifiers) {
  if (!uiStarted) return;
  pointer.x = x;
  pointer.y = y;
  if (screenShown()) {
    bool any = false;
    for (int b = 0; b < 2; ++b) {
      if (!pointer.emulatedHeld[b]) continue;
      any = true;
      touchPointer(b, x, y, kPhaseMove);
    }
    if (!any) ui.pointerMove(x, y, 0, uint8_t(modifiers));
    return;
  }
  if (pointer.dragActive) {
    if (std::fabs(x - pointer.dragStartX) > kDragThreshold ||
        std::fabs(y - pointer.dragStartY) > kDragThreshold)
      pointer.dragMoved = true;
    if (phase == WorldPhase::InWorld) {
      const float scale = desktopPixelScale();
      camYaw += (x - pointer.dragLastX) / scale * (settings.invertCameraX ? -1.0f : 1.0f) * 0.005f;
      camPitch = clampPitch(
          camPitch + (y - pointer.dragLastY) / scale * (settings.invertCameraY ? -1.0f : 1.0f) * 0.005f,
          flying());
    }
    pointer.dragLastX = x;
    pointer.dragLastY = y;
  }
  pointer.overUi = ui.pointerMove(x, y, buttons, uint8_t(modifiers));
  if (!pointer.dragActive && !ui.pointerHeld()) {
    const double t = now();
    if (t - pointer.lastHoverPick >= kHoverPickInterval) {
      pointer.lastHoverPick = t;
      hoverPick(x, y, modifiers);
    }
  }
}

void WorldScene::pointerButton(int button, float x, float y, bool up, int modifiers, bool doubleClick) {
  // A press remembered for bot sleep; the one that wakes the scene goes no further.
  if (!up && wakeFromBotSleep()) return;
  if (button < 0 || button > 2 || !uiStarted) return;
  const double t = now();
  touch.lastPointerAt = t;
  touch.lastInputMs = t * 1000.0;
  const uint8_t bit = uint8_t(1u << button);
  if (up)
    pointer.pressed &= uint8_t(~bit);
  else
    pointer.pressed |= bit;
  updateCursor();

  // 1. The release of an emulated touch pointer.
  if (up && button < 2 && pointer.emulatedHeld[button]) {
    pointer.emulatedHeld[button] = false;
    if (!screenShown())
      ui.pointerEvent(button, x, y, kPhaseCancel);
    else
      touchPointer(button, x, y, kPhaseRelease);
    return;
  }
  // 2. Pre-game screens: left and right presses become touches.
  if (screenShown()) {
    if (up || button == kMiddle) return;
    if (pointer.emulatedHeld[button]) touchPointer(button, x, y, kPhaseCancel);
    if (button == kRight && pointer.emulatedHeld[kLeft]) return;
    pointer.emulatedHeld[button] = true;
    touchPointer(button, x, y, kPhasePress);
    return;
  }
  // 3. A right press cancels targeting and swallows its release.
  if (button == kRight && !up && cancelTargeting()) {
    pointer.swallowRightRelease = true;
    return;
  }
  if (button == kRight && up && pointer.swallowRightRelease) {
    pointer.swallowRightRelease = false;
    return;
  }
  // 4. The UI takes what it wants.
  if (!up) {
    int uiNumber = button;
    if (button != kMiddle && settings.mouseSwapButtons && (ui.dragActive() || pointer.overUi))
      uiNumber = button == kLeft ? kRight : kLeft;
    if (ui.pointerButton(uint8_t(uiNumber), x, y, 0, uint8_t(modifiers), doubleClick)) {
      pointer.uiCaptured |= bit;
      pointer.uiButton[button] = uiNumber;
      return;
    }
  } else if ((pointer.uiCaptured & bit) != 0) {
    pointer.uiCaptured &= uint8_t(~bit);
    ui.pointerButton(uint8_t(pointer.uiButton[button]), x, y, 1, uint8_t(modifiers), false);
    return;
  }
  // 5. The world.
  if (phase != WorldPhase::InWorld) return;
  int effective = button;
  if (settings.mouseSwapButtons && button != kMiddle) effective = button == kLeft ? kRight : kLeft;
  const std::string& rotateSetting = settings.cameraRotateButton;
  const int rotate = rotateSetting == "left" ? kLeft : rotateSetting == "middle" ? kMiddle : kRight;
  bool consumedByDrag = false;
  if (effective == rotate) {
    if (!up && !pointer.dragActive) {
      pointer.dragActive = true;
      pointer.dragMoved = false;
      pointer.dragButton = button;
      pointer.dragStartX = pointer.dragLastX = x;
      pointer.dragStartY = pointer.dragLastY = y;
    } else if (up && pointer.dragActive && pointer.dragButton == button) {
      pointer.dragActive = false;
      if (pointer.dragMoved) {
        pointer.dragEndedAt = t;
        consumedByDrag = true;
      }
    }
  }
  if (effective == kLeft) {
    if (!up) {
      pointer.leftInWorld = true;
      pointer.leftDoubleClick = doubleClick;
      return;
    }
    const bool wasPressed = pointer.leftInWorld;
    pointer.leftInWorld = false;
    if (!wasPressed || consumedByDrag) return;
    if (ui.dragActive()) {
      ui.dropOnWorld();
      return;
    }
    if (ui.isOverUi(x, y)) return;
    if (!combat.isDead()) {
      pcClick(x, y, modifiers, pointer.leftDoubleClick);
      updateCursor();
    } else if (!worldFlows.deathNoticeShowing() && lastCamera.valid) {
      if (hitsOwnLabel(x, y))
        deathNotice.fireIfArmed([this](const std::string& text) {
          if (uiStarted) ui.systemNotice(text);
        });
    }
  } else if (effective == kRight) {
    if (!up) {
      pointer.rightInWorld = true;
      return;
    }
    const bool wasPressed = pointer.rightInWorld;
    pointer.rightInWorld = false;
    if (wasPressed && t - pointer.dragEndedAt >= kRightClickAfterDrag) rightClick(x, y);
  } else if (effective == kMiddle) {
    if (!up) {
      if (!worldFlows.ownStallOpen()) {
        ui.setPressedSlot(10, true);
        hudBridge.useSlot(50);
      }
    } else {
      ui.setPressedSlot(10, false);
    }
  }
}

void WorldScene::captureLost() {
  for (int b = 0; b < 2; ++b) {
    if (!pointer.emulatedHeld[b]) continue;
    pointer.emulatedHeld[b] = false;
    touchPointer(b, pointer.x, pointer.y, kPhaseCancel);
  }
  for (int b = 0; b < 3; ++b) {
    if ((pointer.uiCaptured & (1u << b)) != 0 && uiStarted)
      ui.pointerButton(uint8_t(pointer.uiButton[b]), -1.0f, -1.0f, 1, 0, false);
  }
  if ((pointer.pressed & (1u << kMiddle)) != 0 && uiStarted) ui.setPressedSlot(10, false);
  pointer.pressed = 0;
  pointer.uiCaptured = 0;
  pointer.leftInWorld = pointer.rightInWorld = false;
  pointer.dragActive = false;
  pointer.dragMoved = false;
  keys = WorldKeyState{};
  const bool keysSteered = keyAxes.x != 0.0f || keyAxes.y != 0.0f;
  keyAxes = KeyAxes{};
  if (keysSteered) stick(0.0f, 0.0f);
  gameState.partyVoice.pushToTalkHeld = false;
  pointer.holdToHide = false;
  if (keyStick.left != keyStick.right || keyStick.up != keyStick.down || keyStick.x != 0.0f ||
      keyStick.y != 0.0f) {
    keyStick = KeyboardMoveBlock{};
    touch.keyStickX = touch.keyStickY = 0.0f;
  }
  updateCursor();
}

void WorldScene::pointerLeave() {
  pointer.hoverKind = 0;
  pointer.hoverDropId = 0;
  pointer.hoverEntityId = 0;
  pointer.overUi = false;
  updateCursor();
}

void WorldScene::wheel(float steps, float x, float y, int modifiers) {
  if (!uiStarted) return;
  const bool shown = screenShown();
  const bool taken = shown ? ui.screenWheel(steps, x, y) : ui.wheel(steps, x, y, uint8_t(modifiers));
  if (taken || phase != WorldPhase::InWorld || shown) return;
  camDistance = wheelDistance(camDistance, steps);
}

void WorldScene::wheelZoom(float steps, float x, float y) {
  if (!uiStarted || phase != WorldPhase::InWorld || screenShown()) return;
  if (x >= 0.0f && y >= 0.0f && ui.scrollAt(steps, x, y)) return;
  camDistance = wheelZoomDistance(camDistance, steps);
}

bool WorldScene::key(const char* name, bool down, bool repeat, int modifiers) {
  if (name == nullptr || !uiStarted) return false;
  if (!worldInput()) {
    KeyMapOptions options;
    options.wasd = false;
    options.reserveKeys = false;
    options.modifierSensitive = true;
    return mapKey(name, down, repeat, modifiers, keyStick, options);
  }
  if (keyStick.left != keyStick.right || keyStick.up != keyStick.down) {
    keyStick.left = keyStick.right = keyStick.up = keyStick.down = 0;
    if (keyStick.x != 0.0f || keyStick.y != 0.0f) {
      keyStick.x = keyStick.y = 0.0f;
      stick(0.0f, 0.0f);
    }
  }
  const std::string_view key(name);
  if (key == "Escape" && down && !repeat) cancelTargeting();
  if (key == "KeyW")
    keys.w = down;
  else if (key == "KeyS")
    keys.s = down;
  else if (key == "KeyA")
    keys.a = down;
  else if (key == "KeyD")
    keys.d = down;
  else if (key == "Space")
    keys.space = down;
  else if (key == "ControlLeft" || key == "ControlRight") {
    keys.control = down;
    if (down && !repeat && flying()) keys.flightDescend = true;
  }
  const bool wasd = key == "KeyW" || key == "KeyS" || key == "KeyA" || key == "KeyD";
  if (flying() && (wasd || key == "Space")) return true;
  // On the ground the held keys are the keyboard's stick: its axes go to the
  // scene's stick, which the movement request reads.
  if (wasd) {
    keyAxes.left = keys.a;
    keyAxes.right = keys.d;
    keyAxes.forward = keys.w;
    keyAxes.back = keys.s;
    if (keyAxes.update()) stick(keyAxes.x, keyAxes.y);
  }
  if (!flying() && key == "Space" && down && !repeat) {
    if (gameState.flyingMount && !combat.isDead() && gameState.flightText.empty() &&
        hudBridge.sitState.sitState == 0) {
      vantrel::net::proto::FlightIntent intent;
      intent.action = "takeoff";
      intent.clientTick = session.serverTick();
      gameState.submitIntent(
          vantrel::game::intents::makeIntent<vantrel::game::intents::code::FlightIntent>(intent));
      return true;
    }
  }
  // Byte 0 enables the UI's Escape chain; bytes 1 and 2 go to the desktop
  // hotkey map: flight and the own stall.
  const char keyContext[3] = {1, char(flying() ? 1 : 0), char(worldFlows.ownStallOpen() ? 1 : 0)};
  return ui.key(name, down, repeat, uint8_t(modifiers), keyContext);
}

bool WorldScene::textFieldKey(const char* name) {
  if (name == nullptr || !worldInput()) return false;
  return ui.namedKey(name);
}

bool WorldScene::functionKey(const char* name) {
  if (name == nullptr || !worldInput()) return false;
  const std::string_view key(name);
  if (key.size() == 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '4')
    return hudBridge.handleAction(std::string("page-set:") + key[1]);
  return ui.hotkey(name);
}

void WorldScene::digitKey(int digit) {
  if (worldInput() && digit >= 0) hudBridge.pressSlotKey(unsigned(digit));
}

void WorldScene::openChat() {
  if (uiStarted && phase == WorldPhase::InWorld && !screenShown()) ui.openWindow(vantrel::ui::WindowId(5));
}

void WorldScene::stick(float x, float y) {
  touch.keyStickX = x;
  touch.keyStickY = y;
  if (x != 0.0f || y != 0.0f) touch.lastInputMs = now() * 1000.0;
}

void WorldScene::movementRequest() {
  // The touch stick, the keyboard or gamepad stick, or the stick lock; none
  // while an NPC conversation runs or the own character is dead.
  const StickHeading heading = stickHeading();
  movementInput.requested = heading.has;
  movementInput.heading = heading.has ? double(heading.angle) : 0.0;
  movementInput.strength = heading.has ? double(heading.magnitude) : 0.0;
}

// ---- touch layout ----

void WorldScene::clearPointer(int id) {
  if (id < 0) return;
  if (id == stickPointer) {
    stickPointer = -1;
    touch.lockArmed = false;
    touch.holdHeading = false;
  }
  if (id == touch.tapThrough) touch.tapThrough = -1;
  if (id == touch.first.id || id == touch.second.id || id == touch.third.id) {
    touch.first = touch.second = touch.third = TouchState::Finger{};
  }
}

StickHeading WorldScene::stickHeading() {
  StickHeading none;
  if (npcInteractionOpen() || (inWorld && combat.isDead())) return none;
  if (stickPointer < 0) {
    if (stickLock) {
      if (worldFlows.botRunning()) return none;
      return StickHeading{true, touch.lockHeading, 1.0f};
    }
    if (touch.keyStickX == 0.0f && touch.keyStickY == 0.0f) return none;
    return StickHeading{true, std::atan2(touch.keyStickX, touch.keyStickY), 1.0f};
  }
  StickHeading heading =
      stickHeadingOf(touch.stickX - touch.stickOriginX, touch.stickY - touch.stickOriginY, joystickRadius());
  if (!heading.has && touch.holdHeading) return StickHeading{true, touch.heldHeading, 1.0f};
  return heading;
}

void WorldScene::touchPointer(int id, float x, float y, int phaseOfEvent) {
  const double t = now();
  touch.lastPointerAt = t;
  const bool press = phaseOfEvent == kPhasePress;
  const bool ends = phaseOfEvent == kPhaseRelease || phaseOfEvent == kPhaseCancel;
  // 1. The bot-sleep dim: the first press only wakes the screen.
  if (press && wakeFromBotSleep()) {
    touch.swallowed.insert(id);
    return;
  }
  if (touch.swallowed.count(id) != 0) {
    if (ends) touch.swallowed.erase(id);
    return;
  }
  // 2.
  touch.lastInputMs = t * 1000.0;
  if (!uiStarted) return;
  if (press) {
    touch.uiOwned.erase(id);
    clearPointer(id);
  }
  // 3. Pre-game screens and the death notice belong to the UI.
  if (ui.screensMode()) {
    ui.screenPointer(id, x, y, phaseOfEvent);
    return;
  }
  if (screenShown() ||
      (phase == WorldPhase::InWorld && inWorld && combat.isDead() && worldFlows.deathNoticeShowing())) {
    ui.pointerEvent(id, x, y, phaseOfEvent);
    if (ends) {
      touch.uiOwned.erase(id);
      clearPointer(id);
    }
    return;
  }
  // 4. The tap-through pointer.
  if (id == touch.tapThrough) {
    if (ends) touch.tapThrough = -1;
    return;
  }
  const bool inWorldNow = phase == WorldPhase::InWorld && inWorld;
  const bool touchLayout = !ui.isPc();
  const bool inStickZone = hudBridge.hitStick(x, y);
  // 5. The locked stick.
  if (press && stickLock && stickPointer < 0 && touch.tapThrough < 0 && inWorldNow) {
    if (hudBridge.hitStickLock(x, y)) {
      ::logPrint(kLogInfo, "VantrelWorld", "stick lock: off (%s)", "tap");
      stickLock = false;
      touch.lockArmed = false;
      stickLockSince = -1.0;
      touch.tapThrough = id;
      return;
    }
    if (touchLayout && inStickZone) {
      ::logPrint(kLogInfo, "VantrelWorld", "stick lock: off (%s)", "takeover");
      stickLock = false;
      stickLockSince = -1.0;
      const StickGeometry geometry = hudBridge.stickGeometry();
      stickPointer = id;
      touch.stickOriginX = settings.joystickFloating ? x : geometry.centerX;
      touch.stickOriginY = settings.joystickFloating ? y : geometry.centerY;
      touch.stickX = x;
      touch.stickY = y;
      touch.heldHeading = touch.lockHeading;
      touch.holdHeading = true;
      return;
    }
  }
  // 6. The UI.
  if (press) {
    if (ui.pointerEvent(id, x, y, phaseOfEvent)) {
      touch.uiOwned.insert(id);
      return;
    }
  } else if (touch.uiOwned.count(id) != 0) {
    ui.pointerEvent(id, x, y, phaseOfEvent);
    if (ends) touch.uiOwned.erase(id);
    return;
  } else {
    ui.worldPointerEvent(id, x, y, phaseOfEvent);
  }
  // 7. The world.
  if (!inWorldNow) return;
  const bool stickOwner =
      touchLayout && inStickZone &&
      !(press && stickPointer < 0 && (ui.blockingWindowOpen() || ui.screensMode() || combat.isDead()));
  const float slop = pixelsPerDp() * kTapSlopDp;
  auto beyondSlop = [slop](const TouchState::Finger& f) {
    return std::fabs(f.x - f.startX) > slop || std::fabs(f.y - f.startY) > slop;
  };
  // 8. Press.
  if (press) {
    if (stickOwner) {
      if (stickPointer >= 0) return;
      const StickGeometry geometry = hudBridge.stickGeometry();
      stickPointer = id;
      touch.stickOriginX = settings.joystickFloating ? x : geometry.centerX;
      touch.stickOriginY = settings.joystickFloating ? y : geometry.centerY;
      touch.stickX = x;
      touch.stickY = y;
      return;
    }
    TouchState::Finger finger;
    finger.id = id;
    finger.startX = finger.x = x;
    finger.startY = finger.y = y;
    if (touch.first.id < 0) {
      touch.first = finger;
      touch.firstPressedAt = t;
      if (touch.second.id < 0) touch.secondJoined = false;
    } else if (touch.second.id < 0) {
      touch.second = finger;
      touch.secondJoined = true;
      touch.pinchBase = fingerDistance(touch.first, touch.second);
      touch.pinchActive = false;
    } else if (touch.third.id < 0) {
      touch.third = finger;
      touch.pinchRebase = true;
    }
    return;
  }
  // 9. Move.
  if (phaseOfEvent == kPhaseMove) {
    if (id == stickPointer) {
      if (stickHeading().has && hudBridge.hitStickLock(x, y)) {
        touch.lockArmed = true;
        return;
      }
      touch.lockArmed = false;
      touch.stickX = x;
      touch.stickY = y;
      if (touch.holdHeading &&
          std::hypot(x - touch.stickOriginX, y - touch.stickOriginY) >= kStickDeadZone * joystickRadius())
        touch.holdHeading = false;
      return;
    }
    if (id == touch.third.id) {
      touch.third.x = x;
      touch.third.y = y;
      touch.third.moved = touch.third.moved || beyondSlop(touch.third);
      if (touch.pinchRebase) {
        touch.pinchBase = fingerDistance(touch.first, touch.second);
        touch.pinchRebase = false;
        touch.pinchActive = false;
      }
      return;
    }
    TouchState::Finger* finger = id == touch.first.id    ? &touch.first
                                 : id == touch.second.id ? &touch.second
                                                         : nullptr;
    if (finger == nullptr) return;
    const float lastX = finger->x;
    const float lastY = finger->y;
    finger->x = x;
    finger->y = y;
    finger->moved = finger->moved || beyondSlop(*finger);
    const float ppd = pixelsPerDp();
    if (touch.second.id >= 0) {
      const float d = fingerDistance(touch.first, touch.second);
      if (touch.pinchRebase) {
        touch.pinchBase = d;
        touch.pinchActive = false;
        touch.pinchRebase = false;
      }
      const float change = d - touch.pinchBase;
      if (!touch.pinchActive && std::fabs(change) < ppd * kPinchThresholdDp) return;
      touch.pinchBase = d;
      touch.pinchActive = true;
      camDistance = clampCameraDistance(camDistance - change / ppd * 0.35f);
      return;
    }
    if (finger->moved) {
      const float sensitivity = cameraSensitivityFactor(settings.cameraSensitivity);
      camYaw += (x - lastX) / ppd * sensitivity * (settings.invertCameraX ? -1.0f : 1.0f) * 0.005f;
      camPitch = clampPitch(
          camPitch + (y - lastY) / ppd * sensitivity * (settings.invertCameraY ? -1.0f : 1.0f) * 0.005f,
          flying());
    }
    return;
  }
  // 10. Release or cancel.
  if (!ends) return;
  if (id == stickPointer) {
    if (phaseOfEvent == kPhaseRelease && touch.lockArmed) {
      const StickHeading heading = stickHeading();
      if (heading.has) {
        touch.lockHeading = heading.angle;
        stickLock = true;
        ::logPrint(kLogInfo, "VantrelWorld", "stick lock: on (heading %.2f)", double(heading.angle));
        stickLockSince = -1.0;
      }
    }
    touch.lockArmed = false;
    touch.holdHeading = false;
    stickPointer = -1;
    return;
  }
  if (id == touch.third.id) {
    touch.third = TouchState::Finger{};
    return;
  }
  if (touch.third.id >= 0 && (id == touch.first.id || id == touch.second.id)) {
    if (id == touch.first.id) touch.first = touch.second;
    touch.second = touch.third;
    touch.third = TouchState::Finger{};
    touch.pinchRebase = true;
    return;
  }
  if (id == touch.second.id) {
    touch.second = TouchState::Finger{};
    return;
  }
  if (id == touch.first.id) {
    const TouchState::Finger lifted = touch.first;
    if (touch.second.id >= 0) {
      touch.first = touch.second;
      touch.second = TouchState::Finger{};
    } else {
      // The last finger of the gesture: a tap only when it never moved and no
      // second finger joined; the gesture then ends.
      touch.first = TouchState::Finger{};
      if (phaseOfEvent == kPhaseRelease && !lifted.moved && !touch.secondJoined)
        tapWorld(lifted.startX, lifted.startY);
      touch.secondJoined = false;
    }
  }
}

}  // namespace vantrel_app
