// Desktop key bindings: the 44 rebindable actions with their default keys, the
// `keyBindings` settings text (only the actions moved off their default, as
// "action:KeyCode" pieces in table order) and the translation of a pressed key
// back to the default key the hotkey table knows. Key codes are KeyboardEvent
// code names ("KeyC", "Digit1", "NumpadEnter"); all comparisons are exact.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::game {

struct KeyAction {
  const char* actionId;
  const char* defaultKey;
  const char* textKey;  // UI string-table key, nullptr when none
  const char* label;    // English label
  int number;           // quick-slot page or slot, 0 otherwise
};

struct FixedKeyRow {
  const char* keyLabel;
  const char* textKey;
  const char* label;
};

// One entry per action row, in table order. In an override list an empty entry
// means the row's default key; in an effective list every entry is a key code.
using KeyBindingList = std::vector<std::string>;

struct KeyBindingChange {
  bool ok = false;
  std::string text;      // the new keyBindings text; empty when !ok
  int swappedWith = -1;  // row that gave up the key and took the old one
};

std::span<const KeyAction> defaultKeyBindings();
std::span<const FixedKeyRow> fixedKeyRows();
int keyActionIndex(std::string_view actionId);
bool isBindableKey(std::string_view keyCode);
bool isModifierKey(std::string_view keyCode);

KeyBindingList parseKeyBindings(std::string_view text);
KeyBindingList normalizeKeyBindings(KeyBindingList overrides);
std::string formatKeyBindings(const KeyBindingList& overrides);
std::string normalizeKeyBindingsText(std::string_view text);
KeyBindingList effectiveKeyBindings(std::string_view text);

KeyBindingChange setKeyBinding(std::string_view bindings, std::string_view actionId, std::string_view keyCode);
// The default key whose hotkey the pressed key stands for; empty when the key's
// own action has moved elsewhere and the key now does nothing.
std::string translateBoundKey(std::string_view keyCode, std::string_view bindings);
// Short label of a key for the key list ("Q", "0", "Num 5", "PgUp").
std::string keyLabel(std::string_view keyCode);

}  // namespace vantrel::game
