#include "ui/src/system/tracked_text_input.h"

#include "ui/src/system/ui_system.h"

namespace vantrel::ui {

void TrackedTextInput::show(const std::string& text, const std::string& hint) {
  if (!platform_) return;
  // A session without its own length runs without a limit, never with the
  // length some earlier user asked for.
  if (!maxLengthGiven_) platform_->setMaxLength(0, false);
  maxLengthGiven_ = false;
  platform_->show(text, hint);
  shown_ = true;
  pollCount_ = 1;
  framesWithoutReader_ = 0;
  uiLog("text field: show (session %u, %zu bytes)", platform_->session(), text.size());
  if (onShow_) onShow_();
}

void TrackedTextInput::hide() {
  if (!platform_) return;
  if (shown_) uiLog("text field: hide (session %u)", platform_->session());
  platform_->hide();
  shown_ = false;
}

void TrackedTextInput::setText(const std::string& text) {
  if (platform_) platform_->setText(text);
}

bool TrackedTextInput::poll(TextInputEvent& out) {
  ++pollCount_;
  if (!platform_) return false;
  const bool got = platform_->poll(out);
  if (got && out.kind == TextInputEvent::Closed) {
    if (shown_) uiLog("text field: closed by the keyboard (session %u)", platform_->session());
    shown_ = false;
  }
  return got;
}

uint32_t TrackedTextInput::session() {
  return platform_ ? platform_->session() : 0;
}

float TrackedTextInput::keyboardHeight() {
  return platform_ ? platform_->keyboardHeight() : 0.0f;
}

void TrackedTextInput::setKind(int kind) {
  if (platform_) platform_->setKind(kind);
}

void TrackedTextInput::setMaxLength(int maxChars, bool nextFieldFollows) {
  maxLengthGiven_ = true;
  if (platform_) platform_->setMaxLength(maxChars, nextFieldFollows);
}

bool TrackedTextInput::reopen() {
  if (!platform_ || !platform_->reopen()) return false;
  shown_ = true;
  pollCount_ = 1;
  framesWithoutReader_ = 0;
  return true;
}

bool TrackedTextInput::peekText(std::string& out) {
  return platform_ && platform_->peekText(out);
}

void TrackedTextInput::setSelection(int anchor, int caret) {
  if (platform_ && shown_) platform_->setSelection(anchor, caret);
}

bool TrackedTextInput::frameReaderCheck() {
  bool released = false;
  if (shown_) {
    if (pollCount_ != 0) {
      framesWithoutReader_ = 0;
    } else if (++framesWithoutReader_ > 2) {
      uiLog("text field: session %u has no reader (its window is gone): released", session());
      hide();
      framesWithoutReader_ = 0;
      released = true;
    }
  }
  pollCount_ = 0;
  return released;
}

}  // namespace vantrel::ui
