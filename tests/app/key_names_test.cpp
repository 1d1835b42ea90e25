#include "app/desktop/key_names.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>

#include "app/desktop/text_input.h"

namespace {

using vantrel::desktop::keyNameFromScancode;

std::string nameOr(const char* name) { return name ? name : "<none>"; }

TEST(KeyNames, PositionsGiveW3CNames) {
  struct Case {
    SDL_Scancode sc;
    const char* name;
  } cases[] = {
      {SDL_SCANCODE_A, "KeyA"},          {SDL_SCANCODE_Q, "KeyQ"},
      {SDL_SCANCODE_Z, "KeyZ"},          {SDL_SCANCODE_1, "Digit1"},
      {SDL_SCANCODE_9, "Digit9"},        {SDL_SCANCODE_0, "Digit0"},
      {SDL_SCANCODE_GRAVE, "Backquote"}, {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
      {SDL_SCANCODE_APOSTROPHE, "Quote"}, {SDL_SCANCODE_EQUALS, "Equal"},
      {SDL_SCANCODE_APPLICATION, "ContextMenu"}, {SDL_SCANCODE_RETURN, "Enter"},
      {SDL_SCANCODE_KP_ENTER, "NumpadEnter"}, {SDL_SCANCODE_RALT, "AltRight"},
      {SDL_SCANCODE_LCTRL, "ControlLeft"}, {SDL_SCANCODE_RCTRL, "ControlRight"},
      {SDL_SCANCODE_LSHIFT, "ShiftLeft"}, {SDL_SCANCODE_RSHIFT, "ShiftRight"},
      {SDL_SCANCODE_LGUI, "MetaLeft"},   {SDL_SCANCODE_F1, "F1"},
      {SDL_SCANCODE_F11, "F11"},         {SDL_SCANCODE_F12, "F12"},
      {SDL_SCANCODE_F13, "F13"},         {SDL_SCANCODE_F24, "F24"},
      {SDL_SCANCODE_LEFT, "ArrowLeft"},  {SDL_SCANCODE_PAGEDOWN, "PageDown"},
      {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"}, {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
      {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"}, {SDL_SCANCODE_PAUSE, "Pause"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameOr(keyNameFromScancode(c.sc, true)), c.name) << c.sc;
    // Keys outside the numpad do not depend on NumLock.
    EXPECT_EQ(nameOr(keyNameFromScancode(c.sc, false)), c.name) << c.sc;
  }
}

TEST(KeyNames, NumpadFollowsNumLock) {
  struct Case {
    SDL_Scancode sc;
    const char* on;
    const char* off;
  } cases[] = {
      {SDL_SCANCODE_KP_8, "Numpad8", "ArrowUp"},   {SDL_SCANCODE_KP_2, "Numpad2", "ArrowDown"},
      {SDL_SCANCODE_KP_4, "Numpad4", "ArrowLeft"}, {SDL_SCANCODE_KP_6, "Numpad6", "ArrowRight"},
      {SDL_SCANCODE_KP_7, "Numpad7", "Home"},      {SDL_SCANCODE_KP_1, "Numpad1", "End"},
      {SDL_SCANCODE_KP_9, "Numpad9", "PageUp"},    {SDL_SCANCODE_KP_3, "Numpad3", "PageDown"},
      {SDL_SCANCODE_KP_0, "Numpad0", "Insert"},    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal", "Delete"},
      {SDL_SCANCODE_KP_5, "Numpad5", nullptr},     {SDL_SCANCODE_KP_ENTER, "NumpadEnter", "NumpadEnter"},
      {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide", "NumpadDivide"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameOr(keyNameFromScancode(c.sc, true)), nameOr(c.on)) << c.sc;
    EXPECT_EQ(nameOr(keyNameFromScancode(c.sc, false)), nameOr(c.off)) << c.sc;
  }
}

TEST(KeyNames, KeysWithoutNames) {
  for (SDL_Scancode sc : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_KP_COMMA, SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_MUTE,
                          SDL_SCANCODE_INTERNATIONAL1})
    EXPECT_EQ(keyNameFromScancode(sc, true), nullptr) << sc;
  EXPECT_EQ(keyNameFromScancode(-1, true), nullptr);
  EXPECT_EQ(keyNameFromScancode(100000, true), nullptr);
}

TEST(KeyNames, TextInputKeysFollowLayoutLettersAndPositionNames) {
  using vantrel::ui::textInputVirtualKey;
  EXPECT_EQ(textInputVirtualKey('v', "KeyB"), 0x56u);  // a layout whose V sits where B is on US keyboards
  EXPECT_EQ(textInputVirtualKey('a', "KeyQ"), 0x41u);
  EXPECT_EQ(textInputVirtualKey('x', "KeyX"), 0x58u);
  EXPECT_EQ(textInputVirtualKey(0, "NumpadEnter"), 0x0Du);
  EXPECT_EQ(textInputVirtualKey(0, "Enter"), 0x0Du);
  EXPECT_EQ(textInputVirtualKey(0, "ArrowLeft"), 0x25u);  // also numpad 4 with NumLock off
  EXPECT_EQ(textInputVirtualKey(0, "Delete"), 0x2Eu);
  EXPECT_EQ(textInputVirtualKey(0, "Insert"), 0x2Du);
  EXPECT_EQ(textInputVirtualKey(0, "F5"), 0u);
  EXPECT_EQ(textInputVirtualKey(0, nullptr), 0u);
}

}  // namespace
