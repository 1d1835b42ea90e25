#include "rml/controls/form_controls.h"

#include <algorithm>
#include <cmath>

#include "rml/context.h"
#include "rml/core.h"
#include "rml/layout/formatting.h"
#include "rml/paint/display_list.h"
#include "rml/text/font_engine.h"
#include "rml/text/line_breaking.h"

namespace vantrel::rml {
namespace {

// Width of an unsized text control in ems, and of an unsized slider in pixels.
constexpr float kTextControlEms = 10;
constexpr float kRangeWidthPx = 100;
constexpr const char* kBullet = "\xE2\x80\xA2";  // U+2022, shown for each code point of a password

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t prevBoundary(const std::string& s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && isContinuation(s[i])) --i;
  return i;
}

size_t nextBoundary(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && isContinuation(s[i])) ++i;
  return i;
}

size_t floorBoundary(const std::string& s, size_t i) {
  i = std::min(i, s.size());
  while (i > 0 && i < s.size() && isContinuation(s[i])) --i;
  return i;
}

size_t countCodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += isContinuation(c) ? 0 : 1;
  return n;
}

// Byte offset of code point `index` (clamped to the end).
size_t byteOfIndex(const std::string& s, int index) {
  size_t i = 0;
  for (int k = 0; k < index && i < s.size(); ++k) i = nextBoundary(s, i);
  return i;
}

// Typed or pasted text: control characters dropped, CR LF folded, and line
// breaks kept only where the control has lines.
std::string cleanInput(std::string_view text, bool multiLine) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      c = '\n';
    }
    if (c == '\n') {
      if (multiLine) out += c;
      else out += ' ';
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    out += c;
  }
  return out;
}

Colour fade(Colour c, float alpha) {
  c.a = static_cast<uint8_t>(std::lround(c.a * std::clamp(alpha, 0.f, 1.f)));
  return c;
}

DrawBox filledBox(Rect r, Colour c) {
  DrawBox b;
  b.rect = r;
  b.background = c;
  return b;
}

}  // namespace

void ElementFormControl::SetDisabled(bool disabled) {
  if (disabled) SetAttribute("disabled", std::string());
  else RemoveAttribute("disabled");
  if (disabled)
    if (Context* context = GetContext(); context && context->GetFocusElement() == this) Blur();
}

// --- text controls

ElementTextControl::ElementTextControl(std::string tag, bool multiLine)
    : ElementFormControl(std::move(tag)), multiLine_(multiLine) {}

const FontFaceHandle* ElementTextControl::font() const {
  const InheritedStyle& in = style().inherited;
  return GetFontEngine().GetFontFaceHandle(in.fontFamily, in.italic, in.fontWeight, in.fontSize);
}

float ElementTextControl::lineHeight() const { return std::max(1.f, style().lineHeightPx()); }

std::string ElementTextControl::displayText() const {
  std::string value = GetValue();
  if (!isPassword()) return value;
  std::string out;
  for (size_t n = countCodePoints(value); n > 0; --n) out += kBullet;
  return out;
}

size_t ElementTextControl::toDisplay(size_t valueByte) const {
  if (!isPassword()) return valueByte;
  std::string value = GetValue();
  return countCodePoints(std::string_view(value).substr(0, std::min(valueByte, value.size()))) * 3;
}

size_t ElementTextControl::toValue(size_t displayByte) const {
  if (!isPassword()) return displayByte;
  return byteOfIndex(GetValue(), static_cast<int>(displayByte / 3));
}

int ElementTextControl::GetCaretIndex() const {
  std::string value = GetValue();
  return static_cast<int>(countCodePoints(std::string_view(value).substr(0, caret_)));
}

void ElementTextControl::GetSelection(int& start, int& end) const {
  std::string value = GetValue();
  start = static_cast<int>(countCodePoints(std::string_view(value).substr(0, selectionBegin())));
  end = static_cast<int>(countCodePoints(std::string_view(value).substr(0, selectionEnd())));
}

std::string ElementTextControl::GetSelectedText() const {
  return GetValue().substr(selectionBegin(), selectionEnd() - selectionBegin());
}

void ElementTextControl::SetSelectionRange(int start, int end) {
  std::string value = GetValue();
  start = std::max(0, start);
  end = std::max(start, end);
  anchor_ = byteOfIndex(value, start);
  caret_ = byteOfIndex(value, end);
  preferredX_ = -1;
  keepCaretVisible();
}

bool ElementTextControl::intrinsicContentSize(Vector2f& size) {
  float em = style().inherited.fontSize;
  int rows = multiLine_ ? std::max(1, GetAttribute<int>("rows", 2)) : 1;
  float cols = multiLine_ ? std::max(1, GetAttribute<int>("cols", 20)) * em * 0.5f : kTextControlEms * em;
  if (!multiLine_) {
    if (int chars = GetAttribute<int>("size", 0); chars > 0) cols = chars * em * 0.5f;
  }
  size = {cols, rows * lineHeight()};
  return true;
}

void ElementTextControl::layoutContent() {
  linesDirty_ = true;
  keepCaretVisible();
}

// Lines of the display text: broken at line feeds and, in a wrapping
// textarea, after the last space that fits the content width (a word longer
// than the width breaks between code points).
const std::vector<ElementTextControl::Line>& ElementTextControl::lines() const {
  float width = layout().area(BoxArea::Content).width;
  if (!linesDirty_ && width == linesWidth_) return lines_;
  linesDirty_ = false;
  linesWidth_ = width;
  lines_.clear();
  std::string text = displayText();
  const FontFaceHandle* f = font();
  bool wrap = multiLine_ && GetAttribute<std::string>("wrap", "soft") != "off" && f && width > 0;
  size_t begin = 0;
  while (true) {
    size_t feed = multiLine_ ? text.find('\n', begin) : std::string::npos;
    size_t paragraphEnd = feed == std::string::npos ? text.size() : feed;
    if (wrap) {
      float x = 0;
      size_t lastSpace = std::string::npos;
      const Glyph* previous = nullptr;
      for (size_t i = begin; i < paragraphEnd;) {
        size_t next = i;
        const Glyph& g = f->glyph(nextCodePoint(text, next));
        float advance = g.advance + (previous ? f->kerning(*previous, g) : 0);
        if (text[i] != ' ' && x + advance > width && i > begin) {
          size_t cut = lastSpace != std::string::npos ? lastSpace + 1 : i;
          lines_.push_back({begin, cut});
          begin = cut;
          x = 0;
          lastSpace = std::string::npos;
          previous = nullptr;
          i = begin;
          continue;
        }
        if (text[i] == ' ') lastSpace = i;
        x += advance;
        previous = &g;
        i = next;
      }
    }
    lines_.push_back({begin, paragraphEnd});
    if (feed == std::string::npos) break;
    begin = feed + 1;
  }
  return lines_;
}

size_t ElementTextControl::lineOf(size_t displayByte) const {
  const auto& ls = lines();
  size_t found = 0;
  for (size_t k = 0; k < ls.size(); ++k)
    if (ls[k].begin <= displayByte) found = k;
  return found;
}

float ElementTextControl::lineOffset(size_t k) const {
  TextAlign align = style().inherited.textAlign;
  std::string text = displayText();
  if (align == TextAlign::Start || align == TextAlign::End)
    align = (align == TextAlign::Start) != startsRightToLeft(text) ? TextAlign::Left : TextAlign::Right;
  if (align != TextAlign::Right && align != TextAlign::Center) return 0;
  const FontFaceHandle* f = font();
  const auto& ls = lines();
  if (!f || k >= ls.size()) return 0;
  const float width = f->GetStringWidth(std::string_view(text).substr(ls[k].begin, ls[k].end - ls[k].begin));
  // Text wider than the box starts at the left and scrolls.
  const float free = std::max(0.f, layout().area(BoxArea::Content).width - width);
  return align == TextAlign::Right ? free : std::floor(free / 2);
}

Vector2f ElementTextControl::caretPoint(size_t valueByte) const {
  size_t d = toDisplay(valueByte);
  size_t k = lineOf(d);
  const Line& line = lines()[k];
  std::string text = displayText();
  const FontFaceHandle* f = font();
  float x = f ? f->GetStringWidth(std::string_view(text).substr(line.begin, std::min(d, line.end) - line.begin)) : 0;
  return {lineOffset(k) + x, static_cast<float>(k) * lineHeight()};
}

size_t ElementTextControl::indexAt(Vector2f p) const {
  const auto& ls = lines();
  int k = static_cast<int>(std::floor(p.y / lineHeight()));
  k = std::clamp(k, 0, static_cast<int>(ls.size()) - 1);
  const Line& line = ls[k];
  std::string text = displayText();
  const FontFaceHandle* f = font();
  size_t best = line.begin;
  p.x -= lineOffset(static_cast<size_t>(k));
  float bestDistance = std::abs(p.x);
  for (size_t i = line.begin; i < line.end && f;) {
    i = nextBoundary(text, i);
    float x = f->GetStringWidth(std::string_view(text).substr(line.begin, i - line.begin));
    if (std::abs(p.x - x) < bestDistance) {
      bestDistance = std::abs(p.x - x);
      best = i;
    }
  }
  return toValue(best);
}

void ElementTextControl::keepCaretVisible() {
  if (!layout().laidOut) return;
  Rect content = layout().area(BoxArea::Content);
  Vector2f caret = caretPoint(caret_);
  if (multiLine_) {
    float h = lineHeight();
    if (caret.y < scroll_.y) scroll_.y = caret.y;
    else if (caret.y + h > scroll_.y + content.height) scroll_.y = caret.y + h - content.height;
    float total = static_cast<float>(lines().size()) * h;
    scroll_.y = std::clamp(scroll_.y, 0.f, std::max(0.f, total - content.height));
    scroll_.x = 0;
  } else {
    // One pixel of room for the caret itself at the right edge.
    if (caret.x < scroll_.x) scroll_.x = caret.x;
    else if (caret.x + 1 > scroll_.x + content.width) scroll_.x = caret.x + 1 - content.width;
    const FontFaceHandle* f = font();
    float total = f ? f->GetStringWidth(displayText()) + 1 : 0;
    scroll_.x = std::clamp(scroll_.x, 0.f, std::max(0.f, total - content.width));
    scroll_.y = 0;
  }
}

void ElementTextControl::paintContent(Vector2f at, float alpha, DisplayList& out) const {
  const FontFaceHandle* f = font();
  if (!f) return;
  Rect content = layout().area(BoxArea::Content);
  Vector2f origin{at.x + content.x - scroll_.x, at.y + content.y - scroll_.y};
  const float h = lineHeight();
  const FontMetrics& m = f->metrics();
  const float baseline = (h - (m.ascent + m.descent)) / 2 + m.ascent;
  Colour colour = style().inherited.color;
  std::string text = displayText();

  if (text.empty()) {
    std::string placeholder = GetAttribute<std::string>("placeholder", "");
    if (!placeholder.empty()) {
      // The placeholder is aligned like the text would be.
      TextAlign align = style().inherited.textAlign;
      if (align == TextAlign::Start || align == TextAlign::End)
        align = (align == TextAlign::Start) != startsRightToLeft(placeholder) ? TextAlign::Left
                                                                              : TextAlign::Right;
      const float free = std::max(0.f, content.width - f->GetStringWidth(placeholder));
      const float shift = align == TextAlign::Right    ? free
                          : align == TextAlign::Center ? std::floor(free / 2)
                                                       : 0;
      out.commands.push_back(
          DrawText{{origin.x + shift, origin.y + baseline}, f, placeholder, fade(colour, alpha * 0.5f)});
    }
  }
  const auto& ls = lines();
  size_t selB = toDisplay(selectionBegin()), selE = toDisplay(selectionEnd());
  for (size_t k = 0; k < ls.size(); ++k) {
    const Line& line = ls[k];
    float top = origin.y + static_cast<float>(k) * h;
    const float left = origin.x + lineOffset(k);
    if (selB < selE && selB <= line.end && selE > line.begin) {
      size_t b = std::max(selB, line.begin), e = std::min(selE, line.end);
      float x0 = f->GetStringWidth(std::string_view(text).substr(line.begin, b - line.begin));
      float x1 = f->GetStringWidth(std::string_view(text).substr(line.begin, e - line.begin));
      // A selected line break shows as a little room after the line.
      if (selE > line.end && line.end < text.size()) x1 += f->GetStringWidth(" ");
      Colour highlight = colour;
      highlight.a = 0x60;
      out.commands.push_back(filledBox({left + x0, top, x1 - x0, h}, fade(highlight, alpha)));
    }
    if (line.end > line.begin)
      out.commands.push_back(DrawText{
          {left, top + baseline}, f, text.substr(line.begin, line.end - line.begin), fade(colour, alpha)});
  }
  Context* context = GetContext();
  if (context && context->GetFocusElement() == this) {
    Vector2f caret = caretPoint(caret_);
    // A caret at the right edge (the end of right-aligned text) stays inside the box.
    const float x = std::min(origin.x + caret.x, at.x + content.right() - 1);
    out.commands.push_back(filledBox({x, origin.y + caret.y, 1, h}, fade(colour, alpha)));
  }
}

void ElementTextControl::OnAttributeChange(const std::vector<std::string>& changed) {
  for (const std::string& name : changed) {
    if (name != "value" && name != "type" && name != "wrap") continue;
    std::string value = GetValue();
    caret_ = floorBoundary(value, caret_);
    anchor_ = floorBoundary(value, anchor_);
    linesDirty_ = true;
    keepCaretVisible();
  }
}

void ElementTextControl::commit(std::string value, size_t caret) {
  caret_ = anchor_ = caret;
  preferredX_ = -1;
  SetAttribute("value", value);  // clamps and scrolls through OnAttributeChange
  caret_ = anchor_ = floorBoundary(value, caret);
  keepCaretVisible();
  DispatchEvent("change", {{"value", value}});
}

bool ElementTextControl::insert(std::string_view raw) {
  std::string text = cleanInput(raw, multiLine_);
  std::string value = GetValue();
  size_t b = selectionBegin(), e = selectionEnd();
  if (int limit = GetAttribute<int>("maxlength", -1); limit >= 0) {
    size_t kept = countCodePoints(value) - countCodePoints(std::string_view(value).substr(b, e - b));
    size_t room = kept >= static_cast<size_t>(limit) ? 0 : static_cast<size_t>(limit) - kept;
    text.resize(byteOfIndex(text, static_cast<int>(room)));
  }
  if (text.empty() && b == e) return false;
  value.replace(b, e - b, text);
  commit(std::move(value), b + text.size());
  return true;
}

bool ElementTextControl::eraseSelection() {
  if (caret_ == anchor_) return false;
  std::string value = GetValue();
  size_t b = selectionBegin();
  value.erase(b, selectionEnd() - b);
  commit(std::move(value), b);
  return true;
}

void ElementTextControl::moveCaret(size_t to, bool extend) {
  caret_ = to;
  if (!extend) anchor_ = to;
  keepCaretVisible();
}

void ElementTextControl::onKey(Event& event) {
  auto key = static_cast<KeyIdentifier>(event.GetParameter<int>("key_identifier", 0));
  bool ctrl = event.GetParameter<int>("ctrl_key", 0) == 1;
  bool shift = event.GetParameter<int>("shift_key", 0) == 1;
  std::string value = GetValue();
  SystemInterface* system = GetSystemInterface();
  auto verticalMove = [&](int lines) {
    if (!multiLine_) return;
    Vector2f p = caretPoint(caret_);
    if (preferredX_ < 0) preferredX_ = p.x;
    float x = preferredX_;
    moveCaret(indexAt({x, p.y + (static_cast<float>(lines) + 0.5f) * lineHeight()}), shift);
    preferredX_ = x;
  };
  if (key != KeyIdentifier::Up && key != KeyIdentifier::Down) preferredX_ = -1;
  switch (key) {
    case KeyIdentifier::Left:
      if (!shift && caret_ != anchor_) moveCaret(selectionBegin(), false);
      else moveCaret(prevBoundary(value, caret_), shift);
      break;
    case KeyIdentifier::Right:
      if (!shift && caret_ != anchor_) moveCaret(selectionEnd(), false);
      else moveCaret(nextBoundary(value, caret_), shift);
      break;
    case KeyIdentifier::Up: verticalMove(-1); break;
    case KeyIdentifier::Down: verticalMove(1); break;
    case KeyIdentifier::Home:
      moveCaret(multiLine_ && !ctrl ? toValue(lines()[lineOf(toDisplay(caret_))].begin) : 0, shift);
      break;
    case KeyIdentifier::End: {
      if (!multiLine_ || ctrl) {
        moveCaret(value.size(), shift);
        break;
      }
      // On a line a soft wrap ended, stop before its last character (the space
      // it broke at), or the caret would show at the start of the next line.
      const auto& ls = lines();
      size_t k = lineOf(toDisplay(caret_));
      size_t end = ls[k].end;
      if (k + 1 < ls.size() && ls[k + 1].begin == end && end > ls[k].begin) end = prevBoundary(displayText(), end);
      moveCaret(toValue(end), shift);
      break;
    }
    case KeyIdentifier::Back:
      if (!eraseSelection() && caret_ > 0) {
        size_t from = prevBoundary(value, caret_);
        value.erase(from, caret_ - from);
        commit(std::move(value), from);
      }
      break;
    case KeyIdentifier::Delete:
      if (!eraseSelection() && caret_ < value.size()) {
        value.erase(caret_, nextBoundary(value, caret_) - caret_);
        commit(std::move(value), caret_);
      }
      break;
    case KeyIdentifier::Return:
      if (multiLine_) insert("\n");
      else DispatchEvent("change", {{"value", value}, {"linebreak", "1"}});
      break;
    case KeyIdentifier::A:
      if (ctrl) {
        anchor_ = 0;
        moveCaret(value.size(), true);
      }
      break;
    case KeyIdentifier::C:
    case KeyIdentifier::X:
      // A password never leaves its field.
      if (ctrl && caret_ != anchor_ && !isPassword()) {
        system->SetClipboardText(GetSelectedText());
        if (key == KeyIdentifier::X) eraseSelection();
      }
      break;
    case KeyIdentifier::V:
      if (ctrl) {
        std::string clip;
        system->GetClipboardText(clip);
        insert(clip);
      }
      break;
    default: break;
  }
}

void ElementTextControl::onPointer(Event& event, bool extend) {
  Vector2f at = GetAbsoluteOffset(BoxArea::Content);
  Vector2f p{event.GetParameter<float>("mouse_x", 0) - at.x + scroll_.x,
             event.GetParameter<float>("mouse_y", 0) - at.y + scroll_.y};
  preferredX_ = -1;
  moveCaret(indexAt(p), extend);
}

void ElementTextControl::ProcessDefaultAction(Event& event) {
  if (IsDisabled()) return;
  const std::string& type = event.GetType();
  if (type == "keydown") onKey(event);
  else if (type == "textinput") insert(event.GetParameter<std::string>("text", ""));
  else if (type == "mousedown" && event.GetParameter<int>("button", 0) == 0)
    onPointer(event, event.GetParameter<int>("shift_key", 0) == 1);
  else if (type == "drag") onPointer(event, true);
  else if (type == "mousescroll" && multiLine_) {
    float total = static_cast<float>(lines().size()) * lineHeight();
    float view = layout().area(BoxArea::Content).height;
    float delta = event.GetParameter<float>("wheel_delta_y", 0) * 3 * lineHeight();
    scroll_.y = std::clamp(scroll_.y + delta, 0.f, std::max(0.f, total - view));
  }
}

// --- input

ElementFormControlInput::ElementFormControlInput(std::string tag) : ElementTextControl(std::move(tag), false) {
  listener_.owner = this;
  for (const char* type : {"mousedown", "drag", "dragend"}) AddEventListener(type, &listener_);
}

ElementFormControlInput::~ElementFormControlInput() {
  for (const char* type : {"mousedown", "drag", "dragend"}) RemoveEventListener(type, &listener_);
}

void ElementFormControlInput::OnAttributeChange(const std::vector<std::string>& changed) {
  for (const std::string& name : changed) {
    if (name == "type") syncRangeParts();
    if (isRange() && (name == "value" || name == "min" || name == "max" || name == "step") && layout().laidOut)
      layoutContent();
  }
  if (!isRange()) ElementTextControl::OnAttributeChange(changed);
}

Element* ElementFormControlInput::part(const char* tag) const {
  for (const auto& child : children())
    if (child->GetTagName() == tag) return child.get();
  return nullptr;
}

void ElementFormControlInput::syncRangeParts() {
  bool want = isRange();
  if (want == (part("slidertrack") != nullptr)) return;
  if (want) {
    for (const char* tag : {"slidertrack", "sliderbar", "sliderarrowdec", "sliderarrowinc"})
      AppendChild(std::make_unique<Element>(tag));
  } else {
    while (GetNumChildren() > 0) RemoveChild(GetLastChild());
  }
  markLayoutDirty();
}

float ElementFormControlInput::rangeMax() const { return std::max(rangeMin(), GetAttribute<float>("max", 100.f)); }

float ElementFormControlInput::rangeStep() const {
  float step = GetAttribute<float>("step", 1.f);
  return step > 0 && std::isfinite(step) ? step : 1.f;
}

float ElementFormControlInput::snap(float value) const {
  float lo = rangeMin(), hi = rangeMax(), step = rangeStep();
  if (!std::isfinite(value)) value = lo;
  value = lo + std::round((value - lo) / step) * step;
  return std::clamp(value, lo, hi);
}

float ElementFormControlInput::GetNumericValue() const { return snap(GetAttribute<float>("value", rangeMin())); }

void ElementFormControlInput::SetValue(const std::string& value) {
  if (!isRange()) {
    ElementTextControl::SetValue(value);
    return;
  }
  float parsed = parseTyped<float>(value, rangeMin());
  SetAttribute("value", formatTyped(snap(parsed)));
}

void ElementFormControlInput::setRangeValue(float value) {
  value = snap(value);
  if (value == GetNumericValue() && HasAttribute("value")) return;
  std::string text = formatTyped(value);
  SetAttribute("value", text);
  DispatchEvent("change", {{"value", text}});
}

bool ElementFormControlInput::intrinsicContentSize(Vector2f& size) {
  if (!isRange()) return ElementTextControl::intrinsicContentSize(size);
  // As tall as the tallest part the sheet sizes, else one line.
  float height = 0;
  for (const auto& child : children()) {
    const Length& h = child->style().box.height;
    if (h.kind == Length::Kind::Px) height = std::max(height, h.value);
  }
  size = {kRangeWidthPx, height > 0 ? height : style().lineHeightPx()};
  return true;
}

// Arrows at both ends (as wide as the sheet makes them), the track between
// them, and the bar over the track at the value's share of the free run. Parts
// without a sheet height take the whole content height, centred.
void ElementFormControlInput::layoutContent() {
  if (!isRange()) {
    ElementTextControl::layoutContent();
    return;
  }
  Rect content = layout().area(BoxArea::Content);
  auto widthOf = [&](Element* e, float fallback) {
    const Length& w = e->style().box.width;
    return w.kind == Length::Kind::Px || w.kind == Length::Kind::Percent ? std::max(0.f, w.resolve(content.width)) : fallback;
  };
  auto heightOf = [&](Element* e) {
    const Length& h = e->style().box.height;
    return h.kind == Length::Kind::Px ? std::min(h.value, content.height) : content.height;
  };
  auto put = [&](Element* e, float x, float w) {
    if (!e) return;
    float h = heightOf(e);
    placePart(*e, {content.x + x, content.y + (content.height - h) / 2, std::max(0.f, w), h});
  };
  Element* dec = part("sliderarrowdec");
  Element* inc = part("sliderarrowinc");
  Element* track = part("slidertrack");
  Element* bar = part("sliderbar");
  if (!track || !bar) return;
  float decW = widthOf(dec, 0), incW = widthOf(inc, 0);
  float trackW = std::max(0.f, content.width - decW - incW);
  float barW = std::min(widthOf(bar, heightOf(bar)), trackW);
  put(dec, 0, decW);
  put(track, decW, trackW);
  put(inc, content.width - incW, incW);
  float span = rangeMax() - rangeMin();
  float share = span > 0 ? (GetNumericValue() - rangeMin()) / span : 0;
  put(bar, decW + (trackW - barW) * share, barW);
}

void ElementFormControlInput::paintContent(Vector2f at, float alpha, DisplayList& out) const {
  if (!isRange()) ElementTextControl::paintContent(at, alpha, out);
}

void ElementFormControlInput::ProcessDefaultAction(Event& event) {
  if (!isRange()) ElementTextControl::ProcessDefaultAction(event);
}

void ElementFormControlInput::dragTo(float pointerX) {
  Element* track = part("slidertrack");
  Element* bar = part("sliderbar");
  if (!track || !bar) return;
  float trackX = track->GetAbsoluteOffset().x;
  float run = track->GetOffsetWidth() - bar->GetOffsetWidth();
  if (run <= 0) return;
  float share = std::clamp((pointerX - grab_ - trackX) / run, 0.f, 1.f);
  // The ends give exactly min and max, whatever the step.
  float value = share >= 1 ? rangeMax() : rangeMin() + share * (rangeMax() - rangeMin());
  setRangeValue(value);
}

void ElementFormControlInput::onRangeEvent(Event& event) {
  if (!isRange() || IsDisabled()) return;
  const std::string& type = event.GetType();
  Element* target = event.GetTargetElement();
  float x = event.GetParameter<float>("mouse_x", 0);
  if (type == "mousedown") {
    if (event.GetParameter<int>("button", 0) != 0 || !target) return;
    const std::string& tag = target->GetTagName();
    Element* bar = part("sliderbar");
    if (tag == "sliderarrowdec") setRangeValue(GetNumericValue() - rangeStep());
    else if (tag == "sliderarrowinc") setRangeValue(GetNumericValue() + rangeStep());
    else if (tag == "sliderbar" && bar) {
      dragging_ = true;
      grab_ = x - bar->GetAbsoluteOffset().x;
    } else if (tag == "slidertrack" && bar) {
      // The bar jumps to put its middle under the pointer, and follows from there.
      dragging_ = true;
      grab_ = bar->GetOffsetWidth() / 2;
      dragTo(x);
    }
  } else if (type == "drag" && dragging_) {
    dragTo(x);
  } else if (type == "dragend") {
    dragging_ = false;
  }
}

}  // namespace vantrel::rml
