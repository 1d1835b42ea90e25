#include <gtest/gtest.h>

#include "game/settings/key_bindings.h"

namespace vantrel::game {
namespace {

TEST(SettingsKeyBindings, CanonicalTextTable) {
  struct Case {
    const char* input;
    const char* canonical;
  };
  const Case cases[] = {
      {"", ""},
      {"inventory:KeyI", ""},                      // equal to the default
      {"inventory:KeyC", ""},                      // collides with character's default, gives way
      {"character:KeyI", ""},                      // the earlier override gives way to inventory's default
      {"character:KeyX,inventory:KeyX", "character:KeyX"},
      {"inventory:Escape", ""},                    // reserved
      {"inventory:ShiftLeft", ""},
      {"inventory:F5", ""},
      {"inventory:Key-1", ""},                     // not alphanumeric
      {"inventory:Semicolon", "inventory:Semicolon"},
      {"nosuch:KeyX,inventory,,:KeyX", ""},        // unknown id, no colon, empty piece, empty id
      {"inventory:KeyX,character:KeyJ", "character:KeyJ,inventory:KeyX"},  // table order
      {"character:KeyJ,character:KeyK", "character:KeyK"},               // later piece wins
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalizeKeyBindingsText(c.input), c.canonical) << c.input;
  }
}

TEST(SettingsKeyBindings, NormalizedListHasNoDuplicateEffectiveKeys) {
  // A chain of overrides that each collide with another row's key.
  const KeyBindingList effective =
      effectiveKeyBindings("character:KeyI,inventory:KeyS,skill:KeyA,action:KeyC,party:KeyC");
  std::vector<std::string> sorted = effective;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(effective.size(), 44u);
}

TEST(SettingsKeyBindings, SetKeyBindingSwapsAndRefuses) {
  KeyBindingChange change = setKeyBinding("", "inventory", "KeyC");
  EXPECT_TRUE(change.ok);
  EXPECT_EQ(change.swappedWith, 0);
  EXPECT_EQ(change.text, "character:KeyI,inventory:KeyC");

  change = setKeyBinding("character:KeyC,inventory:KeyI", "character", "KeyC");
  EXPECT_TRUE(change.ok);
  EXPECT_EQ(change.swappedWith, -1);
  EXPECT_EQ(change.text, "");

  // Swapping back to the defaults leaves nothing to store.
  change = setKeyBinding("character:KeyI,inventory:KeyC", "inventory", "KeyI");
  EXPECT_TRUE(change.ok);
  EXPECT_EQ(change.swappedWith, 0);
  EXPECT_EQ(change.text, "");

  for (const char* key : {"Enter", "F11", "Key-", "", "1Key"}) {
    change = setKeyBinding("", "inventory", key);
    EXPECT_FALSE(change.ok) << key;
    EXPECT_EQ(change.text, "");
    EXPECT_EQ(change.swappedWith, -1);
  }
  EXPECT_FALSE(setKeyBinding("", "noSuchAction", "KeyX").ok);
}

TEST(SettingsKeyBindings, TranslateBoundKey) {
  EXPECT_EQ(translateBoundKey("KeyX", "character:KeyX"), "KeyC");
  EXPECT_EQ(translateBoundKey("KeyC", "character:KeyX"), "");
  EXPECT_EQ(translateBoundKey("KeyJ", "character:KeyX"), "KeyJ");
  EXPECT_EQ(translateBoundKey("KeyC", ""), "KeyC");
  // Bindings that normalise to nothing translate nothing.
  EXPECT_EQ(translateBoundKey("KeyC", "inventory:KeyC"), "KeyC");
  // A swap: each key now stands for the other's default.
  EXPECT_EQ(translateBoundKey("KeyC", "character:KeyI,inventory:KeyC"), "KeyI");
  EXPECT_EQ(translateBoundKey("KeyI", "character:KeyI,inventory:KeyC"), "KeyC");
}

TEST(SettingsKeyBindings, LabelsAndKeyClasses) {
  const std::pair<const char*, const char*> labels[] = {
      {"KeyQ", "Q"},      {"Digit0", "0"},  {"Numpad5", "Num 5"}, {"NumpadAdd", "Num +"},
      {"ArrowLeft", "Left"}, {"Keyq", "Keyq"}, {"F10", "F10"},    {"Backquote", "`"},
      {"Backslash", "\\"}, {"PageUp", "PgUp"},
  };
  for (const auto& [code, label] : labels) EXPECT_EQ(keyLabel(code), label) << code;
  EXPECT_TRUE(isModifierKey("CapsLock"));
  EXPECT_FALSE(isModifierKey("KeyA"));
  EXPECT_FALSE(isBindableKey(std::string(25, 'A')));
  EXPECT_TRUE(isBindableKey(std::string(24, 'A')));
  EXPECT_EQ(keyActionIndex("cosFollow"), 43);
  EXPECT_EQ(keyActionIndex("Character"), -1);
  EXPECT_EQ(fixedKeyRows().size(), 2u);
}

}  // namespace
}  // namespace vantrel::game
