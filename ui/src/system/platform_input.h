// The platform services the UI takes from its host: the text input that owns
// the text being edited (the system keyboard on a phone, the desktop's edit
// buffer here) and the image picker the crest dialogs ask for a picture. The
// shell implements them; the world scene hands them to the UI system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::ui {

struct TextInputEvent {
  enum Kind : int32_t { Changed = 0, Submit = 1, Closed = 2 };
  int32_t kind = Changed;  // 0 text changed, 1 submit (Enter), 2 closed by the user
  std::string text;        // the whole text of the session after the event (UTF-8)
  int32_t caret = 0;       // in code points
  bool tab = false;        // the change came from the Tab key
  int32_t anchor = 0;      // other end of the selection, -1 when there is none
};

// The platform text input as the UI sees it: the on-screen keyboard of a
// touch device, the desktop's edit buffer here. A keyboard session belongs to
// whoever called `show` last; owners recognise theirs by its session number.
class TextInput {
 public:
  virtual ~TextInput() = default;
  // Opens a session on `text` (UTF-8); `hint` is the placeholder. Starts a
  // new session number and queues one text-changed event, caret at the end.
  virtual void show(const std::string& text, const std::string& hint) = 0;
  virtual void hide() = 0;
  // Replaces the text of the running session, caret at the end.
  virtual void setText(const std::string& text) = 0;
  // Removes the oldest queued event into `out`; false when none is queued.
  virtual bool poll(TextInputEvent& out) = 0;
  virtual uint32_t session() = 0;
  // Pixels the keyboard covers; 0 where none covers the screen.
  virtual float keyboardHeight() = 0;
  // Kind (below) and maximum length in characters (0 none) of the next session.
  virtual void setKind(int kind) = 0;
  virtual void setMaxLength(int maxChars, bool nextFieldFollows) = 0;
  // Shows the keyboard again for the running session; false where unsupported.
  virtual bool reopen() = 0;
  // The newest pending text without consuming events.
  virtual bool peekText(std::string& out) = 0;
  virtual void setSelection(int anchor, int caret) = 0;
};

// Text input kinds.
inline constexpr int kInputMultiLine = 0;
inline constexpr int kInputPassword = 1;
inline constexpr int kInputText = 2;
inline constexpr int kInputNumber = 3;

struct PickedImage {
  enum Status : int { Picked = 0, Cancelled = 1, Failed = 2 };
  int status = Picked;
  int width = 0;                // 0 unless picked
  int height = 0;               // equal to the width; 0 unless picked
  std::vector<uint8_t> pixels;  // width x height RGBA, rows top to bottom; empty unless picked
};

class ImagePicker {
 public:
  virtual ~ImagePicker() = default;
  // Starts one pick; exactly one result is queued for it later. True when a
  // pick was started.
  virtual bool pick() = 0;
  // Moves the oldest queued result into `out`; false (and `out` untouched)
  // when none is queued.
  virtual bool pollResult(PickedImage& out) = 0;
};

}  // namespace vantrel::ui
