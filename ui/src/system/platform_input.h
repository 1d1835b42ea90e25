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
  enum Kind : int { Changed = 0, Submit = 1, Closed = 2 };
  int kind = Changed;
  std::string text;   // the whole buffer as UTF-8 (empty for Closed)
  int32_t caret = 0;  // in code points (0 for Closed)
  bool fromTab = false;
  int32_t anchor = 0;  // in code points (-1 for Closed)
};

// The platform text input as the UI sees it.
class TextInput {
 public:
  virtual ~TextInput() = default;
  virtual void show(const std::string& text, const std::string& hint) = 0;
  virtual void hide() = 0;
  virtual void setText(const std::string& text) = 0;
  virtual bool pollEvent(TextInputEvent& out) = 0;
  virtual uint32_t session() = 0;
  virtual float keyboardHeight() = 0;
  virtual void setInputType(int type) = 0;
  virtual void setMaxLength(int maxLength) = 0;
  virtual bool reopen() = 0;
  virtual bool latestText(std::string& out) = 0;
  virtual void setSelection(int start, int end) = 0;
};

// Field kinds for setInputType.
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
