// The world scene's input state: the desktop pointer and keys, the touch
// stick and camera fingers, the hover pick and the cursor cache, and the
// camera record of the last rendered frame that picking uses.
#pragma once

#include <cstdint>
#include <set>

#include "app/world/world_input_rules.h"

namespace vantrel_app {

struct DesktopPointerState {
  float x = 0.0f;
  float y = 0.0f;
  uint8_t pressed = 0;          // bit per button: 0 left, 1 right, 2 middle
  uint8_t uiCaptured = 0;       // buttons the UI took
  int uiButton[3] = {0, 1, 2};  // the number handed to the UI per button
  bool leftInWorld = false;
  bool rightInWorld = false;
  bool leftDoubleClick = false;
  bool swallowRightRelease = false;
  // The camera drag.
  bool dragActive = false;
  bool dragMoved = false;
  int dragButton = -1;  // the raw button that started it
  float dragStartX = 0.0f, dragStartY = 0.0f;
  float dragLastX = 0.0f, dragLastY = 0.0f;
  double dragEndedAt = -1e9;  // when the last moved drag ended
  bool overUi = false;
  double lastHoverPick = -1e9;
  int64_t lastClickedId = 0;
  // The hover result.
  int hoverKind = 0;
  int64_t hoverDropId = 0;
  int64_t hoverEntityId = 0;
  // The cursor cache.
  int cursorKind = 0;
  bool cursorPressed = false;
  bool cursorValid = false;
  // Emulated touch pointers on the pre-game screens (left 0, right 1).
  bool emulatedHeld[2] = {false, false};
  bool holdToHide = false;
  double hideLingerUntil = 0.0;
};

struct WorldKeyState {
  bool w = false, s = false, a = false, d = false;
  bool space = false;
  bool control = false;
  bool flightDescend = false;
};

struct TouchState {
  // The stick.
  float stickOriginX = 0.0f, stickOriginY = 0.0f;
  float stickX = 0.0f, stickY = 0.0f;
  bool lockArmed = false;
  bool holdHeading = false;
  float heldHeading = 0.0f;
  float lockHeading = 0.0f;
  int tapThrough = -1;
  // Camera fingers.
  struct Finger {
    int id = -1;
    float startX = 0.0f, startY = 0.0f;
    float x = 0.0f, y = 0.0f;
    bool moved = false;
  };
  Finger first;
  Finger second;
  Finger third;
  double firstPressedAt = 0.0;
  float pinchBase = 0.0f;
  bool pinchRebase = false;
  bool pinchActive = false;
  bool secondJoined = false;
  std::set<int> swallowed;
  std::set<int> uiOwned;
  double lastPointerAt = 0.0;
  double lastInputMs = 0.0;
  float keyStickX = 0.0f, keyStickY = 0.0f;
};

// The matrices and surface of the last rendered world frame.
struct CameraRecord {
  float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float width = 0.0f;
  float height = 0.0f;
  bool valid = false;
};

}  // namespace vantrel_app
