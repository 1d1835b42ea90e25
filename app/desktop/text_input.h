// The desktop's platform text input. On a phone the system keyboard owns the
// text being edited; on the desktop this module does: one edit buffer with a
// caret and a selection, the typed characters and editing keys the window
// event handling hands over, the clipboard, and a queue of events the UI polls
// once per frame. Also the text functions the editing rules rest on (UTF-8 to
// code points and back, cluster boundaries, word classes), shared with the
// UI's own text fields (those live in core/text.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/text.h"
#include "ui/src/system/platform_input.h"

namespace vantrel::ui {

// The desktop implementation (named after the interface it stands in for). All
// objects share one process-wide edit state; only one session exists at a time.
class AndroidTextInput final : public TextInput {
 public:
  void show(const std::string& text, const std::string& hint) override;
  void hide() override;
  void setText(const std::string& text) override;
  bool poll(TextInputEvent& out) override;
  uint32_t session() override { return session_; }
  float keyboardHeight() override { return 0.0f; }
  void setKind(int kind) override { kind_ = kind; }
  // The second argument (a following field) means nothing on the desktop.
  void setMaxLength(int maxChars, bool /*nextFieldFollows*/) override { maxLength_ = maxChars; }
  bool reopen() override { return false; }
  bool peekText(std::string& out) override;
  void setSelection(int anchor, int caret) override;

 private:
  int kind_ = kInputMultiLine;
  int maxLength_ = 0;
  uint32_t session_ = 0;
};

// ---- Called by the window event handling, main thread ----

bool textInputActive();
// One typed code point; ignored while no session is open.
void textInputChar(uint32_t codepoint);
// One key press as a Windows virtual-key code (see textInputVirtualKey) with
// the modifier states read when the key went down.
void textInputKey(uint32_t virtualKey, bool ctrl, bool shift, bool alt);

// The virtual-key code the key table uses for a key: letters from the layout's
// key code (so Ctrl+V follows the user's layout), editing and motion keys from
// the key's position name. 0 for keys the text input does not handle.
uint32_t textInputVirtualKey(int32_t keycode, const char* keyName);

// The clipboard seam. The default reads and writes the system clipboard
// through SDL (on X11 a copied text lives only as long as the program unless a
// clipboard manager runs). Tests install their own; an empty function resets
// that direction to the default.
struct ClipboardHooks {
  std::function<std::string()> read;
  std::function<void(const std::string&)> write;
};
void setClipboardHooks(ClipboardHooks hooks);
// The clipboard through the seam above, as the UI library uses it: reading
// fails when the system clipboard holds no text. Main thread.
bool readClipboardText(std::string& text);
void writeClipboardText(const std::string& text);

// Tests only: closes the session and clears the shared edit state.
void resetTextInputForTesting();

// ---- Text functions (positions and lengths in code points) ----

// The shared code-point functions (core/text.h) the editing rules rest on.
using vantrel::graphemeBoundaryBefore;
using vantrel::u32ToUtf8;
using vantrel::utf8ToU32String;
using vantrel::wordClass;
bool joinsPrevious(const std::u32string& text, size_t pos);
size_t nextGraphemeBoundary(const std::u32string& text, size_t pos);
size_t previousGraphemeBoundary(const std::u32string& text, size_t pos);
size_t previousWordStart(const std::u32string& text, size_t pos);
size_t nextWordStart(const std::u32string& text, size_t pos);
// Pasted text made fit for a one-line field: tabs and line breaks fold into a
// single space, control characters go, trailing spaces are removed.
std::u32string cleanPastedText(const std::u32string& text, bool digitsOnly);

}  // namespace vantrel::ui
