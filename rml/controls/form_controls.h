// Form controls: <input type="text|password|range"> and <textarea>. Text
// controls keep their value in the "value" attribute, edit it on the keys and
// typed text the context routes to the focused element, copy and paste through
// the system interface's clipboard, and raise "change" with the value on every
// edit. The range input is built from generated parts the sheets style
// (slidertrack, sliderbar, sliderarrowdec, sliderarrowinc) and is dragged.
#pragma once

#include <string>
#include <vector>

#include "rml/dom/element.h"

namespace vantrel::rml {

class FontFaceHandle;

class ElementFormControl : public Element {
public:
  using Element::Element;
  std::string GetValue() const { return GetAttribute<std::string>("value", ""); }
  virtual void SetValue(const std::string& value) { SetAttribute("value", value); }
  bool IsDisabled() const { return HasAttribute("disabled"); }
  void SetDisabled(bool disabled);
  bool IsFocusable() const override { return !IsDisabled(); }
};

// Single-line (input text and password) and multi-line (textarea) editing.
// Indices are code points, as the client counts them.
class ElementTextControl : public ElementFormControl {
public:
  ElementTextControl(std::string tag, bool multiLine);

  // Selects code points [start, end) (clamped); the caret goes to `end`.
  void SetSelectionRange(int start, int end);
  // Selection as code point indices; equal when nothing is selected.
  void GetSelection(int& start, int& end) const;
  std::string GetSelectedText() const;
  int GetCaretIndex() const;
  // Scroll offset of the text inside the content box, in pixels.
  Vector2f textScroll() const { return scroll_; }

  bool intrinsicContentSize(Vector2f& size) override;
  void layoutContent() override;
  void paintContent(Vector2f at, float alpha, DisplayList& out) const override;
  bool hasPaintContent() const override { return true; }
  void ProcessDefaultAction(Event& event) override;
  void OnAttributeChange(const std::vector<std::string>& changed) override;

protected:
  virtual bool isPassword() const { return false; }
  bool multiLine() const { return multiLine_; }

private:
  struct Line {
    size_t begin = 0;  // byte range of the display text
    size_t end = 0;
  };
  const FontFaceHandle* font() const;
  float lineHeight() const;
  std::string displayText() const;
  size_t toDisplay(size_t valueByte) const;
  size_t toValue(size_t displayByte) const;
  const std::vector<Line>& lines() const;
  size_t lineOf(size_t displayByte) const;
  // How far line `k` starts from the content box's left edge by text-align.
  float lineOffset(size_t k) const;
  Vector2f caretPoint(size_t valueByte) const;  // top-left of the caret in text coordinates
  size_t indexAt(Vector2f textPoint) const;     // value byte nearest a point in text coordinates
  void keepCaretVisible();

  void onKey(Event& event);
  void onPointer(Event& event, bool extend);
  void moveCaret(size_t to, bool extend);
  // Replaces the selection with `text` (cut to maxlength); true when the value changed.
  bool insert(std::string_view text);
  bool eraseSelection();
  void commit(std::string value, size_t caret);
  size_t selectionBegin() const { return std::min(caret_, anchor_); }
  size_t selectionEnd() const { return std::max(caret_, anchor_); }

  bool multiLine_;
  size_t caret_ = 0;   // byte index into the value
  size_t anchor_ = 0;  // other end of the selection
  float preferredX_ = -1;  // column kept while moving up and down
  Vector2f scroll_;
  mutable std::vector<Line> lines_;
  mutable bool linesDirty_ = true;
  mutable float linesWidth_ = -1;
};

class ElementFormControlTextArea : public ElementTextControl {
public:
  explicit ElementFormControlTextArea(std::string tag) : ElementTextControl(std::move(tag), true) {}
};

// <input>: text and password edit text; range is a slider.
class ElementFormControlInput : public ElementTextControl {
public:
  explicit ElementFormControlInput(std::string tag);
  ~ElementFormControlInput() override;

  bool isRange() const { return GetAttribute<std::string>("type", "text") == "range"; }
  // Range: the value as a number, kept within min..max on the step grid.
  float GetNumericValue() const;
  void SetValue(const std::string& value) override;

  bool intrinsicContentSize(Vector2f& size) override;
  void layoutContent() override;
  void paintContent(Vector2f at, float alpha, DisplayList& out) const override;
  bool hasPaintContent() const override { return !isRange(); }
  void ProcessDefaultAction(Event& event) override;
  void OnAttributeChange(const std::vector<std::string>& changed) override;
  bool IsFocusable() const override { return !isRange() && ElementTextControl::IsFocusable(); }

protected:
  bool isPassword() const override { return GetAttribute<std::string>("type", "text") == "password"; }

private:
  struct PartListener : EventListener {
    ElementFormControlInput* owner = nullptr;
    void ProcessEvent(Event& event) override { owner->onRangeEvent(event); }
  };
  void syncRangeParts();
  Element* part(const char* tag) const;
  float rangeMin() const { return GetAttribute<float>("min", 0.f); }
  float rangeMax() const;
  float rangeStep() const;
  // Snaps to the step grid from min and clamps to min..max.
  float snap(float value) const;
  void setRangeValue(float value);
  void onRangeEvent(Event& event);
  void dragTo(float pointerX);

  PartListener listener_;
  bool dragging_ = false;
  float grab_ = 0;  // pointer offset inside the slider bar when the drag began
};

}  // namespace vantrel::rml
