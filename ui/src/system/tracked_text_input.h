// The one text input the UI hands to its users (RML fields, the windows' text
// boxes, the pre-game screen fields). It wraps the platform's text input,
// forwards every operation, remembers whether the keyboard is shown, logs
// each show and hide (session numbers and byte counts only, never the text),
// counts the polls so the frame update can tell that nobody reads the
// keyboard any more, and runs a hook whenever the keyboard is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/src/system/platform_input.h"

namespace vantrel::ui {

class TrackedTextInput final : public TextInput {
 public:
  // May be null: every operation is then a no-op answering false, 0 or 0.0.
  void setPlatform(TextInput* platform) {
    platform_ = platform;
    shown_ = false;
  }
  TextInput* platform() const { return platform_; }
  void setOnShow(std::function<void()> hook) { onShow_ = std::move(hook); }

  void show(const std::string& text, const std::string& hint) override;
  void hide() override;
  void setText(const std::string& text) override;
  bool poll(TextInputEvent& out) override;
  uint32_t session() override;
  float keyboardHeight() override;
  void setKind(int kind) override;
  void setMaxLength(int maxChars, bool nextFieldFollows) override;
  bool reopen() override;
  bool peekText(std::string& out) override;
  void setSelection(int anchor, int caret) override;

  bool shown() const { return shown_; }
  // Hides without asking the platform first (a press took the keys back).
  void markHidden() { shown_ = false; }
  uint32_t pollCount() const { return pollCount_; }
  uint32_t framesWithoutReader() const { return framesWithoutReader_; }

  // The frame's reader check: true when this frame released a keyboard that
  // nobody polled for three frames in a row (the caller closes what it must;
  // the keyboard is already hidden). Ends the frame with the poll count at 0.
  bool frameReaderCheck();

 private:
  TextInput* platform_ = nullptr;
  bool shown_ = false;
  uint32_t pollCount_ = 0;
  uint32_t framesWithoutReader_ = 0;
  std::function<void()> onShow_;
  bool maxLengthGiven_ = false;
};

}  // namespace vantrel::ui
