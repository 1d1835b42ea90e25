#include "ui/src/framework/screen_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/text.h"
#include "game/text/string_table.h"
#include "rml/core.h"
#include "rml/dom/element.h"
#include "rml/text/font_engine.h"
#include "ui/src/framework/screen_layer.h"
#include "ui/src/integration/ui_text.h"
#include "ui/src/system/platform_input.h"

namespace vantrel::ui {

namespace {

constexpr char32_t kBullet = 0x2022;
constexpr double kMultiPressMs = 500;
constexpr float kMultiPressSlopDp = 8;
constexpr int kKeepVisibleFrames = 45;
constexpr const char* kCaretColour = "#ffd978";
constexpr const char* kNoCaretColour = "#00000000";
constexpr const char* kFieldMarkup =
    "<div class=\"ph t-small\"></div><div class=\"txt t-input\"><span class=\"t0\"></span>"
    "<span class=\"caretw\"></span><span class=\"tsel\" style=\"background-color: #3d6fb0; color: "
    "#ffffff;\"></span><span class=\"t1\"></span></div>";

int codepointCount(const std::string& text) {
  return saturatingCast<int>(double(utf8ToU32String(text).size()));
}

// The drawn code points: bullets for a secret field.
std::u32string drawnText(const rml::Element* field, const std::string& text) {
  std::u32string points = utf8ToU32String(text);
  if (field && field->HasAttribute("data-secret")) std::fill(points.begin(), points.end(), kBullet);
  return points;
}

std::string fieldAttribute(const rml::Element* element, const char* name) {
  if (!element) return {};
  const std::string* value = element->findAttribute(name);
  return value ? *value : std::string();
}

int fieldNumber(const rml::Element* element, const char* name) {
  return atoiSaturating(fieldAttribute(element, name));
}

// Shown: neither the element nor an ancestor is hidden by class or style.
bool fieldShows(const rml::Element* element) {
  for (const rml::Element* e = element; e; e = e->GetParentNode())
    if (e->IsClassSet("hidden")) return false;
  return element && element->IsVisible();
}

}  // namespace

int caretIndexAt(const rml::Element* element, std::u32string_view text, float x, float y) {
  if (!element || text.empty()) return 0;
  rml::Vector2f point{x, y};
  if (!element->Project(point)) point = {x, y};
  const float left = element->GetAbsoluteOffset(rml::BoxArea::Content).x;
  const rml::InheritedStyle& in = element->style().inherited;
  const rml::FontFaceHandle* face =
      rml::GetFontEngine().GetFontFaceHandle(in.fontFamily, in.italic, in.fontWeight, in.fontSize);
  const size_t n = text.size();
  int best = 0;
  float bestDistance = std::fabs(point.x - left);
  for (size_t k = 1; k <= n; ++k) {
    if (k < n && isInsideGrapheme(text, k)) continue;
    const float width =
        face ? std::floor(rml::GetFontEngine().GetStringWidth(*face, u32ToUtf8(text.substr(0, k)), 0, 0))
             : 0.0f;
    const float distance = std::fabs(point.x - left - width);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = saturatingCast<int>(double(k));
    }
  }
  return best;
}

void wordRangeAt(std::u32string_view text, size_t index, size_t& start, size_t& end) {
  const size_t n = text.size();
  if (n == 0) {
    start = end = 0;
    return;
  }
  const size_t i = std::min(index, n - 1);
  const bool word = isWordCodepoint(text[i]);
  start = i;
  while (start > 0 && isWordCodepoint(text[start - 1]) == word) --start;
  end = i + 1;
  while (end < n && isWordCodepoint(text[end]) == word) ++end;
  // A word ends after its last cluster, never inside one.
  while (isInsideGrapheme(text, end)) ++end;
  start = graphemeBoundaryBefore(text, start);
}

int ClickCounter::press(const Window* window, float x, float y, double nowMs, float slop, double intervalMs) {
  const bool inRow = window == lastWindow && std::fabs(x - lastX) <= slop && std::fabs(y - lastY) <= slop &&
                     nowMs - lastTime <= intervalMs;
  const int result = inRow ? (count >= 3 ? 1 : count + 1) : 1;
  lastTime = nowMs;
  lastX = x;
  lastY = y;
  lastWindow = window;
  count = result;
  return result;
}

// ---- The screen layer's fields ----

void ScreenLayer::bindFields(rml::Document* document) {
  if (!document) return;
  for (rml::Element* box : document->QuerySelectorAll("[data-field]")) {
    box->SetInnerRML(kFieldMarkup);
    fields_.try_emplace(fieldAttribute(box, "data-field"));
  }
}

rml::Element* ScreenLayer::fieldElement(const std::string& name) const {
  if (!document_) return nullptr;
  // The first box of that name in document order; names are compared whole,
  // so no selector text is built from them.
  for (rml::Element* box : document_->QuerySelectorAll("[data-field]"))
    if (fieldAttribute(box, "data-field") == name) return box;
  return nullptr;
}

const ScreenField* ScreenLayer::field(const std::string& name) const {
  auto found = fields_.find(name);
  return found == fields_.end() ? nullptr : &found->second;
}

std::string ScreenLayer::fieldText(const std::string& name) const {
  const ScreenField* f = field(name);
  return f ? f->text : std::string();
}

void ScreenLayer::setFieldText(const std::string& name, const std::string& text) {
  ScreenField& f = fields_[name];
  f.text = text;
  f.caret = codepointCount(text);
  f.anchor = -1;
  if (name == focusedField_ && config_.textInput) config_.textInput->setText(text);
  renderField(name);
}

std::string ScreenLayer::hintText(const rml::Element* box) const {
  if (!config_.texts) return {};
  return std::string(config_.texts->lookup(fieldAttribute(box, "data-hint"), ""));
}

void ScreenLayer::focusField(const std::string& name) {
  rml::Element* box = fieldElement(name);
  if (!box) return;
  const std::string previous = focusedField_;
  focusedField_ = name;
  if (!previous.empty() && previous != name) renderField(previous);
  ScreenField& f = fields_[name];
  f.anchor = -1;
  caretOn_ = true;
  keepVisibleFrames_ = kKeepVisibleFrames;
  if (TextInput* input = config_.textInput) {
    input->setKind(fieldNumber(box, "data-mode"));
    input->setMaxLength(fieldNumber(box, "data-max"), !nextField(box).empty());
    input->show(f.text, hintText(box));
  }
  renderField(name);
}

void ScreenLayer::blurField() {
  if (focusedField_.empty()) return;
  const std::string left = focusedField_;
  focusedField_.clear();
  if (config_.textInput) config_.textInput->hide();
  renderField(left);
}

int ScreenLayer::fieldCaretAt(const std::string& name, float x, float y) const {
  rml::Element* box = fieldElement(name);
  rml::Element* before = box ? box->QuerySelector(".t0") : nullptr;
  if (!before) return 0;
  return caretIndexAt(before, drawnText(box, fieldText(name)), x, y);
}

void ScreenLayer::focusFieldAt(const std::string& name, float x, float y) {
  rml::Element* box = fieldElement(name);
  if (!box) return;
  ++interactionSerial_;
  pollTextInput(false);
  const bool keepDrag = dragSelecting_ && dragField_ == name && name == focusedField_;
  const int index = fieldCaretAt(name, x, y);
  int count = 1;
  if (!keepDrag) {
    const float slop = kMultiPressSlopDp * dpRatio();
    const bool inRow = lastClickField_.get() == box && std::fabs(x - lastClickX_) <= slop &&
                       std::fabs(y - lastClickY_) <= slop && now_ - lastClickTime_ <= kMultiPressMs &&
                       clickCount_ < 3;
    count = inRow ? clickCount_ + 1 : 1;
    clickCount_ = count;
    lastClickField_ = box->GetObserverPtr();
    lastClickTime_ = now_;
    lastClickX_ = x;
    lastClickY_ = y;
  }
  focusField(name);
  ScreenField& f = fields_[name];
  const std::u32string points = utf8ToU32String(f.text);
  const int length = saturatingCast<int>(double(points.size()));
  int anchor = index, caret = index;
  if (keepDrag) {
    anchor = std::max(dragAnchor_, 0);
    caret = std::max(dragCaret_, 0);
  } else if (count == 2 && box->HasAttribute("data-secret")) {
    anchor = 0;
    caret = length;
  } else if (count == 2 && length > 0) {
    size_t start = 0, end = 0;
    wordRangeAt(points, size_t(std::max(index, 0)), start, end);
    anchor = saturatingCast<int>(double(start));
    caret = saturatingCast<int>(double(end));
  } else if (count == 3) {
    anchor = 0;
    caret = length;
  }
  f.anchor = std::min(anchor, length);
  f.caret = std::min(caret, length);
  if (config_.textInput) config_.textInput->setSelection(f.anchor, f.caret);
  dragField_.clear();
  dragSelecting_ = false;
  renderField(name);
}

void ScreenLayer::dragSelection(const std::string& type, rml::Element* target, float x, float y) {
  if (type == "mousedown") {
    dragField_ = screenFieldAt(target);
    dragSelecting_ = false;
    if (!dragField_.empty() && dragField_ == focusedField_)
      dragAnchor_ = dragCaret_ = fieldCaretAt(dragField_, x, y);
    else
      dragField_.clear();
    return;
  }
  if (type == "mousemove") {
    if (dragField_.empty() || dragField_ != focusedField_) return;
    const int c = fieldCaretAt(dragField_, x, y);
    if (c == dragCaret_ && !dragSelecting_) return;
    dragSelecting_ = dragSelecting_ || c != dragAnchor_;
    dragCaret_ = c;
    ScreenField& f = fields_[dragField_];
    f.anchor = dragAnchor_;
    f.caret = c;
    if (config_.textInput) config_.textInput->setSelection(dragAnchor_, c);
    renderField(dragField_);
    return;
  }
  if (type == "mouseup" && !dragSelecting_) dragField_.clear();
}

void ScreenLayer::setFieldPart(rml::Element* box, const char* selector, const std::string& text) {
  if (!box) return;
  if (rml::Element* part = box->QuerySelector(selector)) writeInner(part, rmlSafeTextView(text));
}

void ScreenLayer::renderField(const std::string& name) {
  rml::Element* box = fieldElement(name);
  if (!box) return;
  const ScreenField& f = fields_[name];
  const std::u32string points = drawnText(box, f.text);
  const int n = saturatingCast<int>(double(points.size()));
  const int c = std::clamp(f.caret, 0, n);
  const bool focused = name == focusedField_;
  const int a = focused && f.anchor >= 0 ? std::min(f.anchor, n) : c;
  const int from = std::min(a, c), to = std::max(a, c);
  setFieldPart(box, ".t0", u32ToUtf8(std::u32string_view(points).substr(0, size_t(from))));
  setFieldPart(box, ".tsel", u32ToUtf8(std::u32string_view(points).substr(size_t(from), size_t(to - from))));
  setFieldPart(box, ".t1", u32ToUtf8(std::u32string_view(points).substr(size_t(to))));
  setFieldPart(box, ".ph", f.text.empty() ? hintText(box) : std::string());
  box->SetClass("focus", focused);
  if (!focused || from != to)
    if (rml::Element* caret = box->QuerySelector(".caretw"))
      caret->SetProperty("background-color", kNoCaretColour);
}

std::string ScreenLayer::nextField(const rml::Element* element) const {
  const std::string next = fieldAttribute(element, "data-next");
  if (next.empty()) return {};
  const rml::Element* box = fieldElement(next);
  return box && fieldShows(box) ? next : std::string();
}

void ScreenLayer::clampFieldLength(ScreenField& f) {
  const int max = fieldNumber(fieldElement(focusedField_), "data-max");
  if (max <= 0) return;
  std::u32string points = utf8ToU32String(f.text);
  if (points.size() <= size_t(max)) return;
  points.resize(size_t(max));
  f.text = u32ToUtf8(points);
  f.caret = std::min(f.caret, max);
  f.anchor = -1;
  if (config_.textInput) config_.textInput->setText(f.text);
}

void ScreenLayer::pollTextInput(bool fromFrame) {
  TextInput* input = config_.textInput;
  if (!input || focusedField_.empty()) return;
  int tabs = 0;
  TextInputEvent event;
  while (!focusedField_.empty() && input->poll(event)) {
    const std::string name = focusedField_;
    ScreenField& f = fields_[name];
    if (event.kind == TextInputEvent::Changed) {
      if (event.tab) {
        ++tabs;
        continue;
      }
      f.text = event.text;
      f.caret = event.caret;
      f.anchor = event.anchor;
      clampFieldLength(f);
      renderField(name);
    } else if (event.kind == TextInputEvent::Submit) {
      f.text = event.text;
      f.caret = codepointCount(f.text);
      f.anchor = -1;
      clampFieldLength(f);
      rml::Element* box = fieldElement(name);
      const std::string next = nextField(box);
      const std::string submit = fieldAttribute(box, "data-submit");
      renderField(name);
      if (!fromFrame) continue;
      if (!next.empty()) {
        focusField(next);
      } else {
        blurField();
        if (!submit.empty() && config_.onAction) config_.onAction(submit, "");
      }
      return;  // the Tabs of this drain go with the submit
    } else if (event.kind == TextInputEvent::Closed) {
      blurField();
      return;
    }
  }
  if (tabs == 0 || !document_ || focusedField_.empty()) return;
  std::vector<std::string> names;
  for (rml::Element* box : document_->QuerySelectorAll("[data-field]"))
    if (fieldShows(box)) names.push_back(fieldAttribute(box, "data-field"));
  const int count = saturatingCast<int>(double(names.size()));
  if (count < 2) return;
  int p = 0;
  for (int i = 0; i < count; ++i)
    if (names[size_t(i)] == focusedField_) p = i;
  const int target = tabs == 1 ? (p + 1) % count : (p + count - 1) % count;
  const std::string& name = names[size_t(target)];
  if (!name.empty() && name != focusedField_) focusField(name);
}

void ScreenLayer::caretStep() {
  const ScreenField* f = field(focusedField_);
  rml::Element* box = fieldElement(focusedField_);
  if (!f || !box) return;
  const bool selection = f->anchor >= 0 && f->anchor != f->caret;
  caretOn_ = !selection && std::fmod(std::max(now_, 0.0), 1000.0) < 600.0;
  rml::Element* caret = box->QuerySelector(".caretw");
  if (caret) caret->SetProperty("background-color", caretOn_ ? kCaretColour : kNoCaretColour);
  rml::Element* textBox = box->QuerySelector(".txt");
  if (!textBox || !caret) return;
  const float cx =
      caret->GetAbsoluteOffset(rml::BoxArea::Border).x - textBox->GetAbsoluteOffset(rml::BoxArea::Padding).x;
  const float w = textBox->GetClientWidth();
  const float m = std::min(w * 0.25f, 8.0f);
  const float maxScroll = std::max(textBox->GetScrollWidth() - w, 0.0f);
  const float current = textBox->GetScrollLeft();
  float s = current;
  if (cx < m)
    s -= m - cx;
  else if (cx > w - m)
    s += cx - (w - m);
  s = std::clamp(s, 0.0f, maxScroll);
  if (std::fabs(s - current) > 0.5f) textBox->SetScrollLeft(s);
}

}  // namespace vantrel::ui
