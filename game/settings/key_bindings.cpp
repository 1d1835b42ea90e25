#include "game/settings/key_bindings.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace vantrel::game {

namespace {

constexpr KeyAction kActions[] = {
    {"character", "KeyC", "UIIT_STT_CHARACTER", "Character", 0},
    {"inventory", "KeyI", "UIIT_STT_INVENTORY", "Inventory", 0},
    {"skill", "KeyS", "UIIT_STT_SKILL", "Skill", 0},
    {"action", "KeyA", "UIIT_STT_ACTION", "Action", 0},
    {"party", "KeyP", "UIIT_STT_PARTY", "Party", 0},
    {"partyMatch", "KeyE", "UIIT_STT_TOGGLE_PARTYMATCH", "Party Matching", 0},
    {"worldMap", "KeyM", "UIIT_STT_WORLDMAP", "World map", 0},
    {"help", "KeyH", "UIIT_STT_HELP", "Help", 0},
    {"quest", "KeyQ", "UIIT_STT_TOGGLE_QUEST", "Quest", 0},
    {"guild", "KeyU", "UIIT_STT_TOGGLE_GUILD", "Guild", 0},
    {"alchemy", "KeyY", "UIIT_STT_TOGGLE_ENCHANT", "Alchemy", 0},
    {"autoPotion", "KeyT", "UIIT_STT_TOGGLE_AUTOPOTION", "Auto Potion", 0},
    {"hunting", "KeyB", nullptr, "Hunting assistant", 0},
    {"itemMall", "F10", nullptr, "Item Mall", 0},
    {"sit", "KeyN", "UIIT_CTL_SIT", "Sit down", 0},
    {"pickup", "KeyG", "UIIT_STT_ITEM_GET", "Grab item", 0},
    {"unique", "KeyF", nullptr, "Select the nearest unique", 0},
    {"reply", "KeyR", nullptr, "Reply to whisper", 0},
    {"dismount", "Home", "UIIT_STT_COS_DISEMBARK", "Dismount", 0},
    {"dropNames", "KeyZ", "UIIT_STT_VIEW_DROPPED_ITEM", "View drop item", 0},
    {"hideActors", "KeyV", nullptr, "Hide characters (hold)", 0},
    {"partyVoicePtt", "KeyL", nullptr, "Party voice: push to talk (hold)", 0},
    {"berserk", "Tab", "UIIT_STT_HWANMODE", "Berserker mode", 0},
    {"interface", "F12", nullptr, "Hide interface", 0},
    {"page1", "F1", nullptr, "Quick slot page", 1},
    {"page2", "F2", nullptr, "Quick slot page", 2},
    {"page3", "F3", nullptr, "Quick slot page", 3},
    {"page4", "F4", nullptr, "Quick slot page", 4},
    {"slot1", "Digit1", "UIIT_STT_SHORTENKEY", "ShortCut", 1},
    {"slot2", "Digit2", "UIIT_STT_SHORTENKEY", "ShortCut", 2},
    {"slot3", "Digit3", "UIIT_STT_SHORTENKEY", "ShortCut", 3},
    {"slot4", "Digit4", "UIIT_STT_SHORTENKEY", "ShortCut", 4},
    {"slot5", "Digit5", "UIIT_STT_SHORTENKEY", "ShortCut", 5},
    {"slot6", "Digit6", "UIIT_STT_SHORTENKEY", "ShortCut", 6},
    {"slot7", "Digit7", "UIIT_STT_SHORTENKEY", "ShortCut", 7},
    {"slot8", "Digit8", "UIIT_STT_SHORTENKEY", "ShortCut", 8},
    {"slot9", "Digit9", "UIIT_STT_SHORTENKEY", "ShortCut", 9},
    {"slot10", "Digit0", "UIIT_STT_SHORTENKEY", "ShortCut", 10},
    {"cosNext", "KeyW", nullptr, "Select next COS", 0},
    {"cosWindow", "Insert", nullptr, "COS window", 0},
    {"cosUnsummon", "PageUp", nullptr, "Unsummon COS", 0},
    {"cosStance", "PageDown", nullptr, "COS offensive/defensive", 0},
    {"cosAttack", "End", nullptr, "COS attack target", 0},
    {"cosFollow", "Delete", nullptr, "COS follow", 0},
};
constexpr size_t kRows = std::size(kActions);
static_assert(kRows == 44);

constexpr FixedKeyRow kFixedRows[] = {
    {"Esc", "UIIT_STT_OPTION", "Option"},
    {"Enter", "UIIT_STT_CHATMODE", "Chatting Mode"},
};

constexpr std::string_view kReserved[] = {
    "Escape",     "Enter",   "NumpadEnter", "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft",
    "AltRight",   "MetaLeft", "MetaRight",  "OSLeft",    "OSRight",    "ContextMenu", "CapsLock",     "NumLock",
    "ScrollLock", "PrintScreen", "Fn",      "FnLock",    "F5",         "F11",         "Unidentified",
};

constexpr std::string_view kModifiers[] = {
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight",
    "MetaLeft",  "MetaRight",  "OSLeft",      "OSRight",      "CapsLock", "Fn",
};

struct NamedLabel {
  std::string_view code;
  std::string_view label;
};
constexpr NamedLabel kLabels[] = {
    {"PageUp", "PgUp"},          {"PageDown", "PgDn"},         {"Backquote", "`"},
    {"Minus", "-"},              {"Equal", "="},               {"BracketLeft", "["},
    {"BracketRight", "]"},       {"Backslash", "\\"},          {"Semicolon", ";"},
    {"Quote", "'"},              {"Comma", ","},               {"Period", "."},
    {"Slash", "/"},              {"IntlBackslash", "<>"},      {"IntlRo", "Ro"},
    {"IntlYen", "Yen"},          {"Space", "Space"},           {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},       {"ArrowLeft", "Left"},        {"ArrowRight", "Right"},
    {"Backspace", "BkSp"},       {"NumpadAdd", "Num +"},       {"NumpadSubtract", "Num -"},
    {"NumpadMultiply", "Num *"}, {"NumpadDivide", "Num /"},    {"NumpadDecimal", "Num ."},
    {"NumpadEqual", "Num ="},    {"NumpadComma", "Num ,"},
};

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view effectiveKey(const KeyBindingList& list, size_t row) {
  return list[row].empty() ? std::string_view(kActions[row].defaultKey) : std::string_view(list[row]);
}

}  // namespace

std::span<const KeyAction> defaultKeyBindings() { return kActions; }
std::span<const FixedKeyRow> fixedKeyRows() { return kFixedRows; }

int keyActionIndex(std::string_view actionId) {
  for (size_t i = 0; i < kRows; ++i) {
    if (actionId == kActions[i].actionId) return static_cast<int>(i);
  }
  return -1;
}

bool isBindableKey(std::string_view keyCode) {
  if (keyCode.empty() || keyCode.size() > 24 || !isAsciiLetter(keyCode[0])) return false;
  for (char c : keyCode) {
    if (!isAsciiLetter(c) && !isAsciiDigit(c)) return false;
  }
  return std::find(std::begin(kReserved), std::end(kReserved), keyCode) == std::end(kReserved);
}

bool isModifierKey(std::string_view keyCode) {
  return std::find(std::begin(kModifiers), std::end(kModifiers), keyCode) != std::end(kModifiers);
}

KeyBindingList parseKeyBindings(std::string_view text) {
  KeyBindingList list(kRows);
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const size_t colon = piece.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    const int row = keyActionIndex(piece.substr(0, colon));
    if (row < 0) continue;
    list[static_cast<size_t>(row)] = std::string(piece.substr(colon + 1));
  }
  return list;
}

KeyBindingList normalizeKeyBindings(KeyBindingList list) {
  list.resize(kRows);
  for (size_t i = 0; i < kRows; ++i) {
    if (!list[i].empty() && (list[i] == kActions[i].defaultKey || !isBindableKey(list[i]))) list[i].clear();
  }
  for (size_t pass = 0; pass <= kRows; ++pass) {
    std::unordered_map<std::string_view, size_t> firstUse;
    bool changed = false;
    for (size_t b = 0; b < kRows && !changed; ++b) {
      const auto [it, inserted] = firstUse.emplace(effectiveKey(list, b), b);
      if (inserted) continue;
      const size_t c = it->second;
      if (!list[b].empty()) {
        list[b].clear();
      } else {
        list[c].clear();
      }
      changed = true;
    }
    if (!changed) break;
  }
  return list;
}

std::string formatKeyBindings(const KeyBindingList& list) {
  std::string out;
  for (size_t i = 0; i < kRows && i < list.size(); ++i) {
    if (list[i].empty()) continue;
    if (!out.empty()) out += ',';
    out += kActions[i].actionId;
    out += ':';
    out += list[i];
  }
  return out;
}

std::string normalizeKeyBindingsText(std::string_view text) {
  return formatKeyBindings(normalizeKeyBindings(parseKeyBindings(text)));
}

KeyBindingList effectiveKeyBindings(std::string_view text) {
  KeyBindingList list = normalizeKeyBindings(parseKeyBindings(text));
  for (size_t i = 0; i < kRows; ++i) {
    if (list[i].empty()) list[i] = kActions[i].defaultKey;
  }
  return list;
}

KeyBindingChange setKeyBinding(std::string_view bindings, std::string_view actionId, std::string_view keyCode) {
  KeyBindingChange change;
  const int a = keyActionIndex(actionId);
  if (a < 0 || !isBindableKey(keyCode)) return change;
  KeyBindingList effective = effectiveKeyBindings(bindings);
  change.ok = true;
  const size_t row = static_cast<size_t>(a);
  if (effective[row] == keyCode) {
    change.text = normalizeKeyBindingsText(bindings);
    return change;
  }
  std::string old = effective[row];
  for (size_t c = 0; c < kRows; ++c) {
    if (c != row && effective[c] == keyCode) {
      change.swappedWith = static_cast<int>(c);
      break;
    }
  }
  effective[row] = std::string(keyCode);
  if (change.swappedWith >= 0) effective[static_cast<size_t>(change.swappedWith)] = std::move(old);
  for (size_t i = 0; i < kRows; ++i) {
    if (effective[i] == kActions[i].defaultKey) effective[i].clear();
  }
  change.text = formatKeyBindings(normalizeKeyBindings(std::move(effective)));
  return change;
}

std::string translateBoundKey(std::string_view keyCode, std::string_view bindings) {
  if (bindings.empty()) return std::string(keyCode);
  const KeyBindingList list = normalizeKeyBindings(parseKeyBindings(bindings));
  if (std::all_of(list.begin(), list.end(), [](const std::string& e) { return e.empty(); })) {
    return std::string(keyCode);
  }
  for (size_t i = 0; i < kRows; ++i) {
    if (effectiveKey(list, i) == keyCode) return kActions[i].defaultKey;
  }
  for (size_t i = 0; i < kRows; ++i) {
    if (keyCode == kActions[i].defaultKey) return {};
  }
  return std::string(keyCode);
}

std::string keyLabel(std::string_view keyCode) {
  if (keyCode.size() == 4 && keyCode.substr(0, 3) == "Key" && keyCode[3] >= 'A' && keyCode[3] <= 'Z') {
    return std::string(keyCode.substr(3));
  }
  if (keyCode.size() == 6 && keyCode.substr(0, 5) == "Digit" && isAsciiDigit(keyCode[5])) {
    return std::string(keyCode.substr(5));
  }
  if (keyCode.size() == 7 && keyCode.substr(0, 6) == "Numpad" && isAsciiDigit(keyCode[6])) {
    return "Num " + std::string(keyCode.substr(6));
  }
  for (const NamedLabel& named : kLabels) {
    if (named.code == keyCode) return std::string(named.label);
  }
  return std::string(keyCode);
}

}  // namespace vantrel::game
