#include "app/desktop/key_names.h"

#include <SDL_scancode.h>

namespace vantrel::desktop {

namespace {

const char* const kLetters[26] = {"KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI",
                                  "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR",
                                  "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
// SDL orders the digit row 1..9, 0.
const char* const kDigitRow[10] = {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5",
                                   "Digit6", "Digit7", "Digit8", "Digit9", "Digit0"};
const char* const kFunction[24] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                   "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                   "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
// Numpad 1..9, 0 with NumLock on and off.
const char* const kNumpadOn[10] = {"Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5",
                                   "Numpad6", "Numpad7", "Numpad8", "Numpad9", "Numpad0"};
const char* const kNumpadOff[10] = {"End",       "ArrowDown", "PageDown", "ArrowLeft", nullptr,
                                    "ArrowRight", "Home",     "ArrowUp",  "PageUp",    "Insert"};

}  // namespace

const char* keyNameFromScancode(int32_t sc, bool numLockOn) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return kLetters[sc - SDL_SCANCODE_A];
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return kDigitRow[sc - SDL_SCANCODE_1];
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return kFunction[sc - SDL_SCANCODE_F1];
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return kFunction[12 + sc - SDL_SCANCODE_F13];
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0)
    return (numLockOn ? kNumpadOn : kNumpadOff)[sc - SDL_SCANCODE_KP_1];
  switch (sc) {
    case SDL_SCANCODE_RETURN: return "Enter";
    case SDL_SCANCODE_ESCAPE: return "Escape";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_MINUS: return "Minus";
    case SDL_SCANCODE_EQUALS: return "Equal";
    case SDL_SCANCODE_LEFTBRACKET: return "BracketLeft";
    case SDL_SCANCODE_RIGHTBRACKET: return "BracketRight";
    case SDL_SCANCODE_BACKSLASH: return "Backslash";
    case SDL_SCANCODE_NONUSHASH: return "Backslash";  // the ISO key at the US backslash's place
    case SDL_SCANCODE_SEMICOLON: return "Semicolon";
    case SDL_SCANCODE_APOSTROPHE: return "Quote";
    case SDL_SCANCODE_GRAVE: return "Backquote";
    case SDL_SCANCODE_COMMA: return "Comma";
    case SDL_SCANCODE_PERIOD: return "Period";
    case SDL_SCANCODE_SLASH: return "Slash";
    case SDL_SCANCODE_NONUSBACKSLASH: return "IntlBackslash";
    case SDL_SCANCODE_CAPSLOCK: return "CapsLock";
    case SDL_SCANCODE_PRINTSCREEN: return "PrintScreen";
    case SDL_SCANCODE_SCROLLLOCK: return "ScrollLock";
    case SDL_SCANCODE_PAUSE: return "Pause";
    case SDL_SCANCODE_INSERT: return "Insert";
    case SDL_SCANCODE_HOME: return "Home";
    case SDL_SCANCODE_PAGEUP: return "PageUp";
    case SDL_SCANCODE_DELETE: return "Delete";
    case SDL_SCANCODE_END: return "End";
    case SDL_SCANCODE_PAGEDOWN: return "PageDown";
    case SDL_SCANCODE_RIGHT: return "ArrowRight";
    case SDL_SCANCODE_LEFT: return "ArrowLeft";
    case SDL_SCANCODE_DOWN: return "ArrowDown";
    case SDL_SCANCODE_UP: return "ArrowUp";
    case SDL_SCANCODE_NUMLOCKCLEAR: return "NumLock";
    case SDL_SCANCODE_KP_DIVIDE: return "NumpadDivide";
    case SDL_SCANCODE_KP_MULTIPLY: return "NumpadMultiply";
    case SDL_SCANCODE_KP_MINUS: return "NumpadSubtract";
    case SDL_SCANCODE_KP_PLUS: return "NumpadAdd";
    case SDL_SCANCODE_KP_ENTER: return "NumpadEnter";
    case SDL_SCANCODE_KP_PERIOD: return numLockOn ? "NumpadDecimal" : "Delete";
    case SDL_SCANCODE_APPLICATION: return "ContextMenu";
    case SDL_SCANCODE_LCTRL: return "ControlLeft";
    case SDL_SCANCODE_LSHIFT: return "ShiftLeft";
    case SDL_SCANCODE_LALT: return "AltLeft";
    case SDL_SCANCODE_LGUI: return "MetaLeft";
    case SDL_SCANCODE_RCTRL: return "ControlRight";
    case SDL_SCANCODE_RSHIFT: return "ShiftRight";
    case SDL_SCANCODE_RALT: return "AltRight";
    case SDL_SCANCODE_RGUI: return "MetaRight";
    default: return nullptr;  // e.g. the numpad separator and the numpad equals key
  }
}

}  // namespace vantrel::desktop
