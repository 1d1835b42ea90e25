#include "app/desktop/text_input.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#include "core/text.h"

namespace vantrel::ui {

namespace {

// Virtual-key codes of the key table.
constexpr uint32_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkPrior = 0x21,
                   kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26,
                   kVkRight = 0x27, kVkDown = 0x28, kVkInsert = 0x2D, kVkDelete = 0x2E, kVkA = 0x41,
                   kVkC = 0x43, kVkV = 0x56, kVkX = 0x58;

struct EditState {
  std::mutex mutex;
  std::u32string buffer;
  size_t caret = 0;
  size_t anchor = 0;
  int maxLength = 0;
  bool digitsOnly = false;
  bool password = false;
  std::atomic<bool> active{false};
  std::deque<TextInputEvent> events;
};

EditState& edit() {
  static EditState state;
  return state;
}

struct Clipboard {
  std::mutex mutex;
  ClipboardHooks hooks;
};

Clipboard& clipboard() {
  static Clipboard c;
  return c;
}

std::string readClipboard() {
  std::function<std::string()> read;
  {
    std::lock_guard lock(clipboard().mutex);
    read = clipboard().hooks.read;
  }
  if (read) return read();
  std::string text;
  if (char* raw = SDL_GetClipboardText()) {
    text = raw;
    SDL_free(raw);
  }
  return text;
}

void writeClipboard(const std::string& text) {
  if (text.empty()) return;
  std::function<void(const std::string&)> write;
  {
    std::lock_guard lock(clipboard().mutex);
    write = clipboard().hooks.write;
  }
  if (write) {
    write(text);
    return;
  }
  SDL_SetClipboardText(text.c_str());
}

// Whether a cluster boundary stands before position i.
bool isBoundary(const std::u32string& text, size_t i) {
  return !vantrel::isInsideGrapheme(text, i);
}

size_t selectionStart(const EditState& s) {
  return std::min(s.caret, s.anchor);
}
size_t selectionEnd(const EditState& s) {
  return std::max(s.caret, s.anchor);
}

void pushChangedEvent(EditState& s, bool fromTab = false) {
  TextInputEvent e;
  e.kind = TextInputEvent::Changed;
  e.text = u32ToUtf8(s.buffer);
  e.caret = static_cast<int32_t>(s.caret);
  e.tab = fromTab;
  e.anchor = static_cast<int32_t>(s.anchor);
  s.events.push_back(std::move(e));
}

void replaceBuffer(EditState& s, const std::string& text) {
  s.buffer = utf8ToU32String(text);
  if (s.maxLength > 0 && s.buffer.size() > static_cast<size_t>(s.maxLength)) s.buffer.resize(s.maxLength);
  s.caret = s.anchor = s.buffer.size();
}

bool acceptable(char32_t c, bool digitsOnly) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  if (!((c >= 0x20 && c <= 0x7E) || c >= 0xA0)) return false;
  return !digitsOnly || (c >= '0' && c <= '9');
}

// Replaces the selection with `input` after filtering and fitting it to the
// room maxLength leaves. Mutex held. Returns whether the state changed.
bool insertText(EditState& s, const std::u32string& input) {
  std::u32string text;
  for (char32_t c : input)
    if (acceptable(c, s.digitsOnly)) text.push_back(c);
  if (!input.empty() && text.empty()) return false;
  const size_t start = selectionStart(s);
  const size_t end = selectionEnd(s);
  if (s.maxLength > 0) {
    const size_t remaining = s.buffer.size() - (end - start);
    const size_t max = static_cast<size_t>(s.maxLength);
    const size_t room = remaining >= max ? 0 : max - remaining;
    if (text.size() > room) {
      text.resize(room);
      while (text.size() >= 2 && !isBoundary(text, text.size() - 1)) text.pop_back();
    }
  }
  if (text.empty() && start == end) return false;
  s.buffer.replace(start, end - start, text);
  s.caret = s.anchor = start + text.size();
  return true;
}

bool deleteRange(EditState& s, size_t from, size_t to) {
  if (from >= to) return false;
  s.buffer.erase(from, to - from);
  s.caret = s.anchor = from;
  return true;
}

std::u32string selectedText(const EditState& s) {
  if (s.password) return {};
  return s.buffer.substr(selectionStart(s), selectionEnd(s) - selectionStart(s));
}

void pasteText() {
  const std::string pasted = readClipboard();
  EditState& s = edit();
  std::lock_guard lock(s.mutex);
  if (!s.active.load()) return;
  const std::u32string clean = cleanPastedText(utf8ToU32String(pasted), s.digitsOnly);
  if (clean.empty()) return;
  if (insertText(s, clean)) pushChangedEvent(s);
}

// Moves the caret to `to` (snapped); with `extend` the anchor stays. Returns
// whether anything moved.
bool moveCaret(EditState& s, size_t to, bool extend) {
  const size_t oldCaret = s.caret;
  const size_t oldAnchor = s.anchor;
  s.caret = graphemeBoundaryBefore(s.buffer, to);
  if (!extend) s.anchor = s.caret;
  return s.caret != oldCaret || s.anchor != oldAnchor;
}

}  // namespace

// ---- Text functions ----

bool joinsPrevious(const std::u32string& text, size_t pos) {
  if (pos == 0 || pos >= text.size()) return false;
  return !isBoundary(text, pos);
}

size_t nextGraphemeBoundary(const std::u32string& text, size_t pos) {
  size_t i = graphemeBoundaryBefore(text, pos);
  if (i >= text.size()) return text.size();
  for (++i; i < text.size(); ++i)
    if (isBoundary(text, i)) return i;
  return text.size();
}

size_t previousGraphemeBoundary(const std::u32string& text, size_t pos) {
  size_t i = graphemeBoundaryBefore(text, pos);
  if (i == 0) return 0;
  for (--i; i > 0; --i)
    if (isBoundary(text, i)) return i;
  return 0;
}

size_t previousWordStart(const std::u32string& text, size_t pos) {
  size_t i = std::min(pos, text.size());
  while (i > 0 && wordClass(text[i - 1]) == 0) --i;
  if (i > 0) {
    const int c = wordClass(text[i - 1]);
    while (i > 0 && wordClass(text[i - 1]) == c) --i;
  }
  return graphemeBoundaryBefore(text, i);
}

size_t nextWordStart(const std::u32string& text, size_t pos) {
  size_t i = std::min(pos, text.size());
  if (i < text.size() && wordClass(text[i]) != 0) {
    const int c = wordClass(text[i]);
    while (i < text.size() && wordClass(text[i]) == c) ++i;
  }
  while (i < text.size() && wordClass(text[i]) == 0) ++i;
  return graphemeBoundaryBefore(text, i);
}

std::u32string cleanPastedText(const std::u32string& text, bool digitsOnly) {
  std::u32string out;
  for (char32_t c : text) {
    if (c == 0x09 || c == 0x0A || c == 0x0D) {
      if (digitsOnly || out.empty() || out.back() == U' ') continue;
      out.push_back(U' ');
      continue;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) continue;
    if (digitsOnly && (c < '0' || c > '9')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  return out;
}

// ---- The object ----

void AndroidTextInput::show(const std::string& text, const std::string& /*hint*/) {
  EditState& s = edit();
  {
    std::lock_guard lock(s.mutex);
    s.maxLength = maxLength_;
    s.digitsOnly = kind_ == kInputNumber;
    s.password = kind_ == kInputPassword;
    replaceBuffer(s, text);
    s.active.exchange(true);
    s.events.clear();
    pushChangedEvent(s);
  }
  ++session_;
  maxLength_ = 0;
}

void AndroidTextInput::hide() {
  EditState& s = edit();
  std::lock_guard lock(s.mutex);
  s.active.exchange(false);
  s.events.clear();
}

void AndroidTextInput::setText(const std::string& text) {
  EditState& s = edit();
  std::lock_guard lock(s.mutex);
  replaceBuffer(s, text);
}

bool AndroidTextInput::poll(TextInputEvent& out) {
  EditState& s = edit();
  std::lock_guard lock(s.mutex);
  if (s.events.empty()) return false;
  out = std::move(s.events.front());
  s.events.pop_front();
  return true;
}

bool AndroidTextInput::peekText(std::string& out) {
  EditState& s = edit();
  std::lock_guard lock(s.mutex);
  for (auto it = s.events.rbegin(); it != s.events.rend(); ++it) {
    if (it->kind == TextInputEvent::Closed) return false;
    if (it->kind == TextInputEvent::Changed && it->tab) continue;
    out = it->text;
    return true;
  }
  return false;
}

void AndroidTextInput::setSelection(int anchor, int caret) {
  EditState& s = edit();
  std::lock_guard lock(s.mutex);
  if (!s.active.load()) return;
  s.anchor = graphemeBoundaryBefore(s.buffer, static_cast<size_t>(std::max(anchor, 0)));
  s.caret = graphemeBoundaryBefore(s.buffer, static_cast<size_t>(std::max(caret, 0)));
  pushChangedEvent(s);
}

// ---- Window event entry points ----

bool textInputActive() {
  return edit().active.load();
}

void textInputChar(uint32_t codepoint) {
  EditState& s = edit();
  std::lock_guard lock(s.mutex);
  if (!s.active.load()) return;
  if (insertText(s, std::u32string(1, static_cast<char32_t>(codepoint)))) pushChangedEvent(s);
}

void textInputKey(uint32_t vk, bool ctrlKey, bool shift, bool alt) {
  EditState& s = edit();
  if (!s.active.load()) return;
  if ((ctrlKey && vk == kVkV) || (shift && !ctrlKey && vk == kVkInsert)) {
    pasteText();
    return;
  }
  const bool ctrl = ctrlKey && !alt;
  std::string copied;
  {
    std::lock_guard lock(s.mutex);
    if (!s.active.load()) return;
    const bool hasSelection = s.caret != s.anchor;
    const size_t len = s.buffer.size();
    bool changed = false;
    auto cut = [&] {
      const std::u32string text = selectedText(s);
      if (text.empty()) return;
      copied = u32ToUtf8(text);
      changed = deleteRange(s, selectionStart(s), selectionEnd(s));
    };
    switch (vk) {
      case kVkBack:
        if (hasSelection) {
          changed = deleteRange(s, selectionStart(s), selectionEnd(s));
        } else if (s.caret > 0) {
          const size_t from = ctrl ? (s.password ? 0 : previousWordStart(s.buffer, s.caret))
                                   : previousGraphemeBoundary(s.buffer, s.caret);
          changed = deleteRange(s, from, s.caret);
        }
        break;
      case kVkDelete:
        if (shift && !ctrlKey) {
          cut();
        } else if (hasSelection) {
          changed = deleteRange(s, selectionStart(s), selectionEnd(s));
        } else if (s.caret < len) {
          const size_t to = ctrl ? (s.password ? len : nextWordStart(s.buffer, s.caret))
                                 : nextGraphemeBoundary(s.buffer, s.caret);
          changed = deleteRange(s, s.caret, to);
        }
        break;
      case kVkLeft:
        if (!shift && hasSelection && !ctrl) {
          changed = moveCaret(s, selectionStart(s), false);
        } else if (ctrl) {
          changed = moveCaret(s, s.password ? 0 : previousWordStart(s.buffer, s.caret), shift);
        } else {
          changed = moveCaret(s, previousGraphemeBoundary(s.buffer, s.caret), shift);
        }
        break;
      case kVkRight:
        if (!shift && hasSelection && !ctrl) {
          changed = moveCaret(s, selectionEnd(s), false);
        } else if (ctrl) {
          changed = moveCaret(s, s.password ? len : nextWordStart(s.buffer, s.caret), shift);
        } else {
          changed = moveCaret(s, nextGraphemeBoundary(s.buffer, s.caret), shift);
        }
        break;
      case kVkHome:
      case kVkUp:
        changed = moveCaret(s, 0, shift);
        break;
      case kVkEnd:
      case kVkDown:
        changed = moveCaret(s, len, shift);
        break;
      case kVkTab:
        pushChangedEvent(s, true);
        if (shift) pushChangedEvent(s, true);
        break;
      case kVkReturn: {
        TextInputEvent e;
        e.kind = TextInputEvent::Submit;
        e.text = u32ToUtf8(s.buffer);
        e.caret = static_cast<int32_t>(s.caret);
        e.anchor = static_cast<int32_t>(s.anchor);
        s.events.push_back(std::move(e));
        break;
      }
      case kVkEscape: {
        TextInputEvent e;
        e.kind = TextInputEvent::Closed;
        e.anchor = -1;
        s.events.push_back(std::move(e));
        s.active.exchange(false);
        break;
      }
      case kVkA:
        if (ctrl) {
          changed = s.anchor != 0 || s.caret != len;
          s.anchor = 0;
          s.caret = len;
        }
        break;
      case kVkC:
      case kVkInsert:
        if (ctrl) copied = u32ToUtf8(selectedText(s));
        break;
      case kVkX:
        if (ctrl) cut();
        break;
      default:
        break;
    }
    if (changed) pushChangedEvent(s);
  }
  writeClipboard(copied);  // after the edit state is released
}

uint32_t textInputVirtualKey(int32_t keycode, const char* keyName) {
  if (keycode >= 'a' && keycode <= 'z') return kVkA + static_cast<uint32_t>(keycode - 'a');
  if (!keyName) return 0;
  static const std::pair<const char*, uint32_t> kByName[] = {
      {"Backspace", kVkBack}, {"Tab", kVkTab},        {"Enter", kVkReturn},  {"NumpadEnter", kVkReturn},
      {"Escape", kVkEscape},  {"Insert", kVkInsert},  {"Delete", kVkDelete}, {"End", kVkEnd},
      {"Home", kVkHome},      {"ArrowLeft", kVkLeft}, {"ArrowUp", kVkUp},    {"ArrowRight", kVkRight},
      {"ArrowDown", kVkDown}, {"PageUp", kVkPrior},   {"PageDown", kVkNext},
  };
  for (const auto& [name, vk] : kByName)
    if (std::strcmp(name, keyName) == 0) return vk;
  return 0;
}

void setClipboardHooks(ClipboardHooks hooks) {
  std::lock_guard lock(clipboard().mutex);
  clipboard().hooks = std::move(hooks);
}

bool readClipboardText(std::string& text) {
  bool hooked;
  {
    std::lock_guard lock(clipboard().mutex);
    hooked = static_cast<bool>(clipboard().hooks.read);
  }
  if (!hooked && !SDL_HasClipboardText()) return false;
  text = readClipboard();
  return true;
}

void writeClipboardText(const std::string& text) {
  writeClipboard(text);
}

void resetTextInputForTesting() {
  EditState& s = edit();
  std::lock_guard lock(s.mutex);
  s.buffer.clear();
  s.caret = s.anchor = 0;
  s.maxLength = 0;
  s.digitsOnly = s.password = false;
  s.active.store(false);
  s.events.clear();
}

}  // namespace vantrel::ui
