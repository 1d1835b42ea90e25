// A platform text input for UI tests: records what the UI asks of it and
// hands out the events a test queues.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ui/src/system/platform_input.h"

namespace vantrel::ui::test {

// A platform text input that records what the UI asks of it and hands out
// the events a test queues.
class ScriptedKeyboard : public TextInput {
 public:
  void show(const std::string& text, const std::string& hint) override {
    ++sessionNumber;
    shownText = text;
    shownHint = hint;
    shownMaxLength = maxLength;
    shownKind = kind;
    ++shows;
  }
  void hide() override { ++hides; }
  void setText(const std::string& text) override { setTexts.push_back(text); }
  bool poll(TextInputEvent& out) override {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
  }
  uint32_t session() override { return sessionNumber; }
  float keyboardHeight() override { return 0; }
  void setKind(int k) override { kind = k; }
  void setMaxLength(int chars, bool) override { maxLength = chars; }
  bool reopen() override {
    ++reopens;
    return reopenAnswer;
  }
  bool peekText(std::string&) override { return false; }
  void setSelection(int a, int c) override { selections.push_back({a, c}); }

  void queueEvent(int kind, const std::string& text, int caret = 0, bool tab = false, int anchor = -1) {
    TextInputEvent e;
    e.kind = kind;
    e.text = text;
    e.caret = caret;
    e.tab = tab;
    e.anchor = anchor;
    queue.push_back(e);
  }

  uint32_t sessionNumber = 0;
  std::string shownText, shownHint;
  int kind = -1, maxLength = -1, shownKind = -1, shownMaxLength = -1;
  int shows = 0, hides = 0, reopens = 0;
  bool reopenAnswer = false;
  std::vector<std::pair<int, int>> selections;
  std::vector<std::string> setTexts;
  std::deque<TextInputEvent> queue;
};

}  // namespace vantrel::ui::test
