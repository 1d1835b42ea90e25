#include "app/desktop/window_events.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "app/desktop/cursors.h"
#include "app/desktop/display.h"
#include "app/desktop/graphics.h"
#include "app/desktop/key_names.h"
#include "app/desktop/text_input.h"
#include "core/log.h"
#include "core/props.h"
#include "gfx/gfx.h"

namespace vantrel::desktop {

namespace {

constexpr const char* kTag = "VantrelDesktop";
constexpr int32_t kPointerSourceMouse = static_cast<int32_t>(0xFF515701);

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool sceneLive(const ShellState& shell) { return shell.scene && shell.graphicsUp; }

int keyboardModifiers(const ShellState& shell) { return modifierBits(SDL_GetModState(), shell.extraModifiers); }

void markInput(ShellState& shell, uint32_t timestamp) {
  if (shell.inputPending) return;
  const int64_t age = std::clamp<int64_t>(static_cast<int64_t>(SDL_GetTicks()) - timestamp, 0, 1000);
  shell.inputTimeNs = nowNs() - age * 1000000;
  shell.inputPending = true;
}

void touchLayoutKey(ShellState& shell, const char* name, bool down, bool repeat, int mods) {
  if (!sceneLive(shell) || !name) return;
  KeyMapOptions options;
  options.wasd = true;
  shell.scene->mapKey(name, down, repeat, mods, shell.stick, options);
}

void releasePointerCapture(ShellState& shell) {
  if (!shell.mouseButtons) return;
  shell.mouseButtons = 0;
  SDL_CaptureMouse(SDL_FALSE);
  if (sceneLive(shell)) shell.scene->captureLost();
}

void emulateTouch(ShellState& shell, int finger, int x, int y, int phase, bool fromTouch) {
  RawInputCounters& raw = rawInputCounters();
  if (phase == 0) ++raw.pointerDowns;
  else if (phase == 2) ++raw.pointerMoves;
  else ++raw.pointerUps;
  raw.lastX = x;
  raw.lastY = y;
  if (!sceneLive(shell)) return;
  shell.scene->setPointerIsMouse(!(fromTouch || shell.touchFinger));
  shell.scene->touchPointer(finger, static_cast<float>(x), static_cast<float>(y), phase);
}

void onResize(ShellState& shell, int w, int h) {
  if (w <= 0 || h <= 0) return;
  if (static_cast<uint32_t>(w) == shell.clientWidth && static_cast<uint32_t>(h) == shell.clientHeight) return;
  shell.clientWidth = static_cast<uint32_t>(w);
  shell.clientHeight = static_cast<uint32_t>(h);
  shell.lastResizeNs = nowNs();
  if (!shell.graphicsUp) return;
  if (uiScaleChanged(effectiveUiScale(shell), shell.sceneContext.uiScale, 0.04)) shell.scalePending = true;
  gfx::reset(shell.clientWidth, shell.clientHeight, resetFlags(shell));
  if (shell.scalePending) return;
  shell.sceneContext.width = w;
  shell.sceneContext.height = h;
  if (shell.scene) shell.scene->resize(w, h);
}

void onWindowEvent(ShellState& shell, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: {
      const bool minimised = e.event == SDL_WINDOWEVENT_MINIMIZED;
      if (minimised != shell.minimised) {
        shell.minimised = minimised;
        if (shell.scene) {
          if (minimised) {
            shell.scene->pause();
            shell.scene->setBackground(true);
          } else {
            shell.scene->setBackground(false);
            shell.scene->resume();
          }
        }
      }
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (!shell.minimised) onResize(shell, e.data1, e.data2);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (focusLogEnabled(shell))
        logPrint(kLogInfo, kTag, "window: focus gained (text field %s)", vantrel::ui::textInputActive() ? "bound" : "free");
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (focusLogEnabled(shell)) logPrint(kLogInfo, kTag, "window: focus lost (held keys released)");
      shell.dropNextChar = false;
      releaseHeldKeys(shell);
      if (shell.finger0Down) {
        emulateTouch(shell, 0, 0, 0, 1, false);
        shell.finger0Down = false;
      }
      if (shell.finger1Down) {
        emulateTouch(shell, 1, 0, 0, 1, false);
        shell.finger1Down = false;
      }
      releasePointerCapture(shell);
      break;
    case SDL_WINDOWEVENT_ENTER:
      if (shell.desktopMode) applyCurrentCursor();
      break;
    case SDL_WINDOWEVENT_LEAVE:
      if (shell.desktopMode && sceneLive(shell)) shell.scene->pointerLeave();
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
      const float scale = windowDpiScale(shell.window);
      if (scale > 0 && scale != shell.windowDpiScale) {
        logPrint(kLogInfo, kTag, "window DPI %u (scale %.2f)", static_cast<unsigned>(std::lround(scale * 96)), scale);
        shell.windowDpiScale = scale;
        if (shell.graphicsUp && uiScaleChanged(effectiveUiScale(shell), shell.sceneContext.uiScale, 0.04))
          shell.scalePending = true;
      }
      // The new display may differ in DPI and in its usable bounds.
      applyMinimumWindowSize(shell);
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      shell.quitRequested = true;
      break;
    default:
      break;
  }
}

void onKeyDown(ShellState& shell, const SDL_KeyboardEvent& e) {
  markInput(shell, e.timestamp);
  const bool repeat = e.repeat != 0;
  const int sc = e.keysym.scancode;
  const uint16_t mod = e.keysym.mod;
  const bool numLock = (mod & KMOD_NUM) != 0;
  const char* name = keyNameFromScancode(sc, numLock);
  if (sc == SDL_SCANCODE_F11 && !repeat) {
    toggleFullscreen(shell);
    return;
  }
  shell.dropNextChar = false;
  const bool log = focusLogEnabled(shell);
  if (vantrel::ui::textInputActive()) {
    releaseHeldKeys(shell);
    const bool enter = name && (std::strcmp(name, "Enter") == 0 || std::strcmp(name, "NumpadEnter") == 0);
    const bool escape = name && std::strcmp(name, "Escape") == 0;
    if (shell.desktopMode && (enter || escape) && !repeat && sceneLive(shell) &&
        shell.scene->textFieldKey(enter ? "Enter" : "Escape")) {
      if (log) logPrint(kLogInfo, kTag, "key %s -> message box (text field bound)", enter ? "Enter" : "Escape");
      return;
    }
    // A text field may hold a password: its keys are never logged by name or code.
    if (log) logPrint(kLogInfo, kTag, "key -> text field");
    vantrel::ui::textInputKey(vantrel::ui::textInputVirtualKey(e.keysym.sym, name), (mod & KMOD_CTRL) != 0,
                              (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0);
    return;
  }
  if (sc >= 0 && sc < kHeldKeySlots) {
    shell.heldKeys[sc].held = 1;
    shell.heldKeys[sc].name = name;
  }
  if (shell.desktopMode) {
    if (name && sceneLive(shell)) shell.scene->key(name, true, repeat, keyboardModifiers(shell));
    if (vantrel::ui::textInputActive()) {
      shell.dropNextChar = true;
      releaseHeldKeys(shell);
      if (log) logPrint(kLogInfo, kTag, "key %s -> scene, bound the text field", name ? name : "?");
    } else if (log) {
      logPrint(kLogInfo, kTag, "key %s -> scene", name ? name : "?");
    }
  } else if (name) {
    touchLayoutKey(shell, name, true, repeat, keyboardModifiers(shell));
  }
}

void onKeyUp(ShellState& shell, const SDL_KeyboardEvent& e) {
  const int sc = e.keysym.scancode;
  const char* name = nullptr;
  if (sc >= 0 && sc < kHeldKeySlots) {
    if (!shell.heldKeys[sc].held.exchange(0)) return;  // no key-down seen (focus loss, text field)
    name = shell.heldKeys[sc].name.exchange(nullptr);
  }
  if (!name) name = keyNameFromScancode(sc, (e.keysym.mod & KMOD_NUM) != 0);
  if (!name) return;
  if (shell.desktopMode) {
    if (sceneLive(shell)) shell.scene->key(name, false, false, keyboardModifiers(shell));
  } else {
    touchLayoutKey(shell, name, false, false, keyboardModifiers(shell));
  }
}

void onText(ShellState& shell, const SDL_TextInputEvent& e) {
  const std::u32string text = vantrel::ui::utf8ToU32String(e.text);
  for (char32_t cp : text) {
    if (shell.dropNextChar) {
      shell.dropNextChar = false;
      if (focusLogEnabled(shell))
        logPrint(kLogInfo, kTag, "char U+%04X dropped (its key opened the text field)", static_cast<unsigned>(cp));
      continue;
    }
    if (vantrel::ui::textInputActive()) vantrel::ui::textInputChar(cp);
    else if (shell.desktopMode && cp >= 32 && cp != 127 && sceneLive(shell)) shell.scene->character(cp);
  }
}

int buttonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

void onMouseButton(ShellState& shell, const SDL_MouseButtonEvent& e, bool down) {
  const int button = buttonIndex(e.button);
  if (button < 0) return;
  if (button != 2 || down) markInput(shell, e.timestamp);
  const bool fromTouch = e.which == SDL_TOUCH_MOUSEID;
  RawInputCounters& raw = rawInputCounters();
  if (!shell.desktopMode) {
    if (button == 0) {
      if (down) {
        SDL_CaptureMouse(SDL_TRUE);
        shell.finger0Down = true;
        emulateTouch(shell, 0, e.x, e.y, 0, fromTouch);
      } else {
        if (shell.finger0Down) emulateTouch(shell, 0, e.x, e.y, 1, fromTouch);
        shell.finger0Down = false;
        if (!shell.finger1Down) SDL_CaptureMouse(SDL_FALSE);
      }
    } else if (button == 1) {
      if (down) {
        if (shell.finger0Down) return;
        SDL_CaptureMouse(SDL_TRUE);
        shell.finger1Down = true;
        emulateTouch(shell, 1, e.x, e.y, 0, fromTouch);
      } else {
        if (shell.finger1Down) emulateTouch(shell, 1, e.x, e.y, 1, fromTouch);
        shell.finger1Down = false;
        if (!shell.finger0Down) SDL_CaptureMouse(SDL_FALSE);
      }
    }
    return;
  }
  const uint8_t bit = static_cast<uint8_t>(1u << button);
  if (down) {
    if (!shell.mouseButtons) SDL_CaptureMouse(SDL_TRUE);
    shell.mouseButtons |= bit;
    ++raw.pointerDowns;
  } else {
    if (!(shell.mouseButtons & bit)) return;
    shell.mouseButtons &= static_cast<uint8_t>(~bit);
    if (!shell.mouseButtons) SDL_CaptureMouse(SDL_FALSE);
    ++raw.pointerUps;
  }
  raw.lastX = e.x;
  raw.lastY = e.y;
  if (sceneLive(shell))
    shell.scene->pointerButton(button, static_cast<float>(e.x), static_cast<float>(e.y), !down,
                               keyboardModifiers(shell), down && e.clicks >= 2);
}

}  // namespace

RawInputCounters& rawInputCounters() {
  static RawInputCounters counters;
  return counters;
}

int modifierBits(uint32_t mod, int32_t extra) {
  int bits = 0;
  if (mod & KMOD_SHIFT) bits |= 1;
  if (mod & KMOD_CTRL) bits |= 2;
  if (mod & KMOD_ALT) bits |= 4;
  if (mod & KMOD_GUI) bits |= 8;
  return bits | extra;
}

bool focusLogEnabled(ShellState& shell) {
  if (shell.focusLog < 0) {
    char value[vantrel::kPropertyValueBytes];
    vantrel::systemPropertyGet("debug.vantrel.focuslog", value);
    shell.focusLog = value[0] == '1' ? 1 : 0;
  }
  return shell.focusLog == 1;
}

uint32_t extraModifierEventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

void releaseHeldKeys(ShellState& shell) {
  for (int sc = 0; sc < kHeldKeySlots; ++sc) {
    if (!shell.heldKeys[sc].held.exchange(0)) continue;
    const char* name = shell.heldKeys[sc].name.exchange(nullptr);
    if (!name) name = keyNameFromScancode(sc, true);
    if (name && shell.desktopMode && sceneLive(shell)) shell.scene->key(name, false, false, 0);
  }
  StickState& stick = shell.stick;
  stick.left = stick.right = stick.up = stick.down = 0;
  if (stick.x != 0.0f || stick.y != 0.0f) {
    stick.x = stick.y = 0.0f;
    if (sceneLive(shell)) shell.scene->stick(0.0f, 0.0f);
  }
}

bool handleWindowEvent(ShellState& shell, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return true;
    case SDL_WINDOWEVENT:
      onWindowEvent(shell, event.window);
      break;
    case SDL_KEYDOWN:
      onKeyDown(shell, event.key);
      break;
    case SDL_KEYUP:
      onKeyUp(shell, event.key);
      break;
    case SDL_TEXTINPUT:
      onText(shell, event.text);
      break;
    case SDL_MOUSEMOTION:
      if (!shell.desktopMode) {
        const bool fromTouch = event.motion.which == SDL_TOUCH_MOUSEID;
        if (shell.finger0Down) emulateTouch(shell, 0, event.motion.x, event.motion.y, 2, fromTouch);
        if (shell.finger1Down) emulateTouch(shell, 1, event.motion.x, event.motion.y, 2, fromTouch);
      } else if (sceneLive(shell)) {
        shell.scene->pointerMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                                 shell.mouseButtons, keyboardModifiers(shell));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      onMouseButton(shell, event.button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      if (sceneLive(shell)) {
        const float steps = event.wheel.preciseY;
        const float x = static_cast<float>(event.wheel.mouseX);
        const float y = static_cast<float>(event.wheel.mouseY);
        if (shell.desktopMode) shell.scene->wheel(steps, x, y, keyboardModifiers(shell));
        else shell.scene->wheelZoom(steps, x, y);
      }
      break;
    default:
      if (event.type == extraModifierEventType()) shell.extraModifiers = event.user.code;
      break;
  }
  return false;
}

bool pumpWindowEvents(ShellState& shell) {
  // A new window gets its minimum size before its first events are handled.
  if (shell.window && !minimumWindowSizeApplied(shell.window)) applyMinimumWindowSize(shell);
  bool quit = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) quit = handleWindowEvent(shell, event) || quit;
  if (shell.quitRequested) {
    shell.quitRequested = false;
    quit = true;
  }
  return quit;
}

}  // namespace vantrel::desktop
