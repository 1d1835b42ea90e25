#include "pc/input_router.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/text.h"
#include "rml/context.h"
#include "rml/controls/form_controls.h"
#include "rml/dom/document.h"
#include "rml/dom/element.h"

namespace vantrel::pc {

namespace {

constexpr float kMoveStartPx = 3;
constexpr float kDragStartPx = 4;
constexpr uint8_t kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8;

// The shell's modifier bits (1 Shift, 2 Ctrl) to the document engine's (1 Ctrl, 2 Shift).
int engineModifiers(uint8_t mods) {
  int out = 0;
  if (mods & kShift) out |= rml::kModShift;
  if (mods & kCtrl) out |= rml::kModCtrl;
  if (mods & kAlt) out |= rml::kModAlt;
  if (mods & kMeta) out |= rml::kModMeta;
  return out;
}

int px(float v) {
  return saturatingCast<int>(std::lround(double(v)));
}

rml::Element* closestWithAttribute(rml::Element* element, const char* name) {
  for (rml::Element* e = element; e; e = e->GetParentNode())
    if (e->HasAttribute(name)) return e;
  return nullptr;
}

std::string attributeText(const rml::Element* element, const char* name) {
  const std::string* value = element ? element->findAttribute(name) : nullptr;
  return value ? *value : std::string();
}

// A data-icon number; -1 when missing, unreadable or negative.
int iconOf(const rml::Element* element) {
  const std::string text = attributeText(element, "data-icon");
  const PrefixInt n = parseIntPrefix(text);
  return n.found && n.value >= 0 ? n.value : -1;
}

bool isBagOrGearPayload(const std::string& payload) {
  return payload.starts_with("bag:") || payload.starts_with("gear:");
}

// A control that edits text (a range input does not).
rml::ElementTextControl* textControl(rml::Element* element) {
  auto* control = dynamic_cast<rml::ElementTextControl*>(element);
  if (!control) return nullptr;
  if (auto* input = dynamic_cast<rml::ElementFormControlInput*>(control); input && input->isRange())
    return nullptr;
  return control;
}

// The focused text control of a shown document; null for none.
rml::ElementTextControl* focusedTextControl(rml::Context* context) {
  if (!context) return nullptr;
  rml::Element* focus = context->GetFocusElement();
  rml::ElementTextControl* control = textControl(focus);
  if (!control || !control->GetOwnerDocument() || !control->GetOwnerDocument()->IsVisible()) return nullptr;
  return control;
}

// The keys a focused text control edits with, by the shell's key names.
rml::KeyIdentifier editingKey(std::string_view code, bool ctrl) {
  using K = rml::KeyIdentifier;
  if (ctrl && code.size() == 4 && code.starts_with("Key")) {
    switch (code[3]) {
      case 'A':
        return K::A;
      case 'C':
        return K::C;
      case 'X':
        return K::X;
      case 'V':
        return K::V;
      default:
        return K::Unknown;
    }
  }
  if (code == "Backspace") return K::Back;
  if (code == "Delete") return K::Delete;
  if (code == "ArrowLeft") return K::Left;
  if (code == "ArrowRight") return K::Right;
  if (code == "ArrowUp") return K::Up;
  if (code == "ArrowDown") return K::Down;
  if (code == "Home") return K::Home;
  if (code == "End") return K::End;
  if (code == "Enter" || code == "NumpadEnter") return K::Return;
  return K::Unknown;
}

const char* const kTooltipDocument =
    "<rml><head><style>body { position: absolute; left: 0; top: 0; z-index: 90; pointer-events: none; }"
    "#pctip { position: absolute; left: 0; top: 0; max-width: 360dp; pointer-events: none; }"
    "</style></head><body id='pctipdoc'><div id='pctip'></div></body></rml>";

}  // namespace

InputRouter::~InputRouter() {
  reset();
}

void InputRouter::attach(rml::Context* context) {
  context_ = context;
  tipDocument_ = {};
  if (!context_) return;
  if (rml::Document* doc = context_->LoadDocumentFromMemory(kTooltipDocument, "pc/tooltip")) {
    tipDocument_ = doc->GetObserverPtr();
    doc->Hide();
  }
}

void InputRouter::reset() {
  context_ = nullptr;
  tipDocument_ = {};
  tipText_.clear();
  tipShown_ = false;
  leftDown_ = rightDown_ = middleDown_ = false;
  state_ = State::Idle;
  hostGhostShown_ = false;
  hostPayload_.clear();
}

rml::Element* InputRouter::tooltipElement() const {
  rml::Element* doc = tipDocument_.get();
  return doc ? doc->GetElementById("pctip") : nullptr;
}

rml::Element* InputRouter::elementAt(float x, float y) const {
  if (!context_) return nullptr;
  return context_->GetElementAtPoint({x, y}, tipDocument_.get());
}

uint8_t InputRouter::heldButtons() const {
  return uint8_t((leftDown_ ? 1 : 0) | (rightDown_ ? 2 : 0) | (middleDown_ ? 4 : 0));
}

bool InputRouter::textInput(uint32_t codepoint) {
  rml::ElementTextControl* control = focusedTextControl(context_);
  if (!control || codepoint < 32 || codepoint == 127) return false;
  std::string text;
  appendUtf8(text, codepoint);
  context_->ProcessTextInput(text);
  return true;
}

bool InputRouter::keyForFocusedInput(const std::string& code, bool down, uint8_t mods) {
  rml::ElementTextControl* control = focusedTextControl(context_);
  if (!control) return false;
  if (code == "Escape") {
    if (down) control->Blur();
    return true;
  }
  const rml::KeyIdentifier key = editingKey(code, (mods & kCtrl) != 0);
  if (key == rml::KeyIdentifier::Unknown) return false;
  const int modifiers = engineModifiers(mods);
  if (down)
    context_->ProcessKeyDown(key, modifiers);
  else
    context_->ProcessKeyUp(key, modifiers);
  return true;
}

bool InputRouter::press(uint8_t button, float x, float y, int phase, uint8_t mods, bool) {
  if (button > 2) return false;
  if (phase == 0) return pressDown(button, x, y, mods);
  if (phase == 1) return release(button, x, y, mods);
  return false;
}

bool InputRouter::pressDown(uint8_t button, float x, float y, uint8_t mods) {
  if (button == 0) {
    if (state_ == State::Dragging) finishDrop(x, y, true);
    if (state_ == State::Moving) host_.endMove();
    state_ = State::Idle;
  }
  if (!context_) return false;
  cursorX_ = x, cursorY_ = y;
  context_->ProcessMouseMove(px(x), px(y), engineModifiers(mods));
  rml::Element* hover = context_->GetHoverElement();
  const bool over = host_.isInDocument(hover);
  if (!over) {
    if (rml::ElementTextControl* field = focusedTextControl(context_)) field->Blur();
  }
  if (button == 1) {
    if (dragging() && state_ != State::Dragging) {
      cancelDrag();
      rightDown_ = true;
      return true;
    }
    if (!over) return false;
    rightDown_ = true;
    rml::Element* target = closestWithAttribute(hover, "data-rclick");
    rightClickElement_ = target ? target->GetObserverPtr() : rml::ObserverPtr<rml::Element>{};
    rightClickAction_ = attributeText(target, "data-rclick");
    host_.pressed(hover);
    return true;
  }
  if (!over) return false;
  if (button == 2) {
    middleDown_ = true;
    return true;
  }
  leftDown_ = true;
  pressX_ = x, pressY_ = y;
  hideTooltip();
  host_.pressed(hover);
  state_ = State::Idle;
  rml::Element* dragElement = closestWithAttribute(hover, "data-drag");
  pressPayload_ = attributeText(dragElement, "data-drag");
  pressIcon_ = iconOf(dragElement);
  if (host_.beginMove(hover, x, y)) {
    state_ = State::MoveCandidate;
  } else if (dragElement && (mods & (kShift | kCtrl | kAlt | kMeta)) == 0 && host_.pickPayload().empty()) {
    state_ = State::DragCandidate;
    dragSource_ = dragElement->GetObserverPtr();
  }
  context_->ProcessMouseButtonDown(0, engineModifiers(mods));
  return true;
}

bool InputRouter::release(uint8_t button, float x, float y, uint8_t mods) {
  if (button == 1) {
    if (!rightDown_) return false;
    rightDown_ = false;
    rml::Element* target = rightClickElement_.get();
    if (target && !rightClickAction_.empty()) {
      for (rml::Element* e = elementAt(x, y); e; e = e->GetParentNode()) {
        if (e != target) continue;
        host_.action(target, rightClickAction_);
        break;
      }
    }
    rightClickElement_ = {};
    rightClickAction_.clear();
    return true;
  }
  if (button == 2) {
    const bool was = middleDown_;
    middleDown_ = false;
    return was;
  }
  if (!leftDown_) return false;
  leftDown_ = false;
  host_.pressEnded();
  if (state_ == State::Moving) {
    host_.endMove();
    state_ = State::Idle;
    if (context_) context_->ProcessMouseMove(px(x), px(y), 0);
    return true;
  }
  if (state_ == State::Dragging) {
    dropModifiers_ = mods;
    finishDrop(x, y, x < 0 && y < 0);
    return true;
  }
  state_ = State::Idle;
  dragSource_ = {};
  if (!context_) return true;
  const std::string picked = host_.pickPayload();
  if ((mods & (kShift | kCtrl | kAlt)) != 0 && picked.empty()) {
    const char* name = (mods & kAlt)    ? "data-altclick"
                       : (mods & kCtrl) ? "data-ctrlclick"
                                        : "data-shiftclick";
    if (rml::Element* target = closestWithAttribute(elementAt(x, y), name)) {
      context_->ProcessMouseLeave();
      context_->ProcessMouseMove(px(x), px(y), engineModifiers(mods));
      const std::string verb = attributeText(target, name);
      if (!verb.empty()) host_.action(target, verb);
      return true;
    }
  }
  if (!picked.empty() && host_.dropAt(x, y, 0)) {
    context_->ProcessMouseLeave();
    context_->ProcessMouseMove(px(x), px(y), engineModifiers(mods));
    return true;
  }
  context_->ProcessMouseMove(px(x), px(y), engineModifiers(mods));
  context_->ProcessMouseButtonUp(0, engineModifiers(mods));
  // A skill picked from the HUD ends with any click that does not place it.
  if (picked.starts_with("skill:")) host_.clearDrag();
  return true;
}

bool InputRouter::move(float x, float y, uint8_t, uint8_t mods) {
  if (!context_) return false;
  for (int pass = 0; pass < 2; ++pass) {
    cursorX_ = x, cursorY_ = y;
    if (hostGhostShown_) host_.moveGhost(x, y);
    const float travel = std::fabs(x - pressX_) + std::fabs(y - pressY_);
    switch (state_) {
      case State::MoveCandidate:
        if (travel >= kMoveStartPx) {
          state_ = State::Moving;
          context_->ProcessMouseLeave();
          hideTooltip();
          host_.moveTo(x, y, pressX_, pressY_);
        } else {
          context_->ProcessMouseMove(px(x), px(y), engineModifiers(mods));
        }
        return true;
      case State::Moving:
        host_.moveTo(x, y, pressX_, pressY_);
        return true;
      case State::DragCandidate:
        if (travel >= kDragStartPx) {
          beginDrag(x, y);
          if (state_ == State::Dragging) continue;
        }
        break;
      case State::Dragging:
        host_.moveGhost(x, y);
        setDropTarget(closestWithAttribute(elementAt(x, y), "data-drop"));
        return true;
      case State::Idle:
        break;
    }
    break;
  }
  context_->ProcessMouseMove(px(x), px(y), engineModifiers(mods));
  // The context's hover after the move is the element under the point.
  if (host_.isInDocument(context_->GetHoverElement())) return true;
  hideTooltip();
  return leftDown_ || rightDown_ || middleDown_;
}

void InputRouter::beginDrag(float x, float y) {
  rml::Element* source = dragSource_.get();
  if (!source) {
    state_ = State::Idle;
    return;
  }
  state_ = State::Dragging;
  dragPayload_ = attributeText(source, "data-drag");
  const int icon = iconOf(source);
  if (context_) context_->ProcessMouseLeave();
  source->SetClass("dragsrc", true);
  hideTooltip();
  if (!host_.pickPayload().empty()) host_.clearDrag();
  host_.showGhost(icon, x, y);
  host_.dragStarted(dragPayload_);
}

void InputRouter::setDropTarget(rml::Element* element) {
  if (element == dropTarget_.get()) return;
  if (rml::Element* old = dropTarget_.get()) old->SetClass("drop", false);
  dropTarget_ = element ? element->GetObserverPtr() : rml::ObserverPtr<rml::Element>{};
  if (element && element != dragSource_.get()) element->SetClass("drop", true);
}

void InputRouter::finishDrop(float x, float y, bool cancel) {
  rml::Element* under = elementAt(x, y);
  std::string target = attributeText(dropTarget_.get(), "data-drop");
  if (target.empty()) target = host_.hudSkillKey(dropTarget_ ? dropTarget_.get() : under);
  if (target.empty() && !host_.isInDocument(under) && isBagOrGearPayload(dragPayload_)) target = "ground";
  if (target.empty() && dragPayload_.starts_with("pq:")) target = "discard";
  if ((dropModifiers_ & kShift) && dragPayload_.starts_with("bag:") && target.starts_with("bag:"))
    target += ":shift";
  dropModifiers_ = 0;
  if (!cancel && !target.empty() && target != dragPayload_) host_.drop(dragPayload_, target);
  if (rml::Element* source = dragSource_.get()) source->SetClass("dragsrc", false);
  setDropTarget(nullptr);
  host_.hideGhost();
  host_.dragStopped();
  dragPayload_.clear();
  dragSource_ = {};
  state_ = State::Idle;
  if (context_) context_->ProcessMouseMove(px(x), px(y), 0);
}

void InputRouter::cancelDrag() {
  if (state_ == State::Dragging) {
    finishDrop(cursorX_, cursorY_, true);
    leftDown_ = false;
  }
  if (!host_.pickPayload().empty()) host_.clearDrag();
}

bool InputRouter::dragging() const {
  return state_ == State::Dragging || !host_.pickPayload().empty();
}

bool InputRouter::dropOnWorld() {
  const std::string payload = host_.pickPayload();
  if (payload.empty()) return false;
  if (isBagOrGearPayload(payload))
    host_.drop(payload, "ground");
  else if (payload.starts_with("pq:"))
    host_.drop(payload, "discard");
  host_.clearDrag();
  return true;
}

bool InputRouter::hoverAt(float x, float y) const {
  return context_ && host_.isInDocument(elementAt(x, y));
}

bool InputRouter::isDragOrDropAt(float x, float y) const {
  for (rml::Element* e = elementAt(x, y); e; e = e->GetParentNode())
    if (e->HasAttribute("data-drag") || e->HasAttribute("data-drop")) return true;
  return false;
}

bool InputRouter::wheel(float notches, float x, float y, uint8_t mods) {
  if (!context_ || notches == 0 || !std::isfinite(notches)) return false;
  rml::Element* under = elementAt(x, y);
  if (!host_.isInDocument(under)) return false;
  if (rml::Element* target = closestWithAttribute(under, "data-wheel")) {
    host_.action(target, attributeText(target, "data-wheel") + (notches > 0 ? ":up" : ":down"));
    return true;
  }
  const float step = std::max(host_.pcScale(), 0.01f) * 60 * notches;
  bool atEnd = false;
  for (rml::Element* e = under; e; e = e->GetParentNode()) {
    const bool vertical = e->IsClassSet("scroll");
    if (!vertical && !e->IsClassSet("hscroll")) continue;
    const float range =
        vertical ? e->GetScrollHeight() - e->GetClientHeight() : e->GetScrollWidth() - e->GetClientWidth();
    if (!(range > 1)) continue;
    const float at = vertical ? e->GetScrollTop() : e->GetScrollLeft();
    if ((notches > 0 && at <= 0.5f) || (notches < 0 && at >= range - 0.5f)) {
      atEnd = true;
      continue;
    }
    if (vertical)
      e->SetScrollTop(at - step);
    else
      e->SetScrollLeft(at - step);
    return true;
  }
  if (!atEnd) context_->ProcessMouseWheel(-notches, engineModifiers(mods));
  return true;
}

void InputRouter::hideTooltip() {
  if (!tipShown_) return;
  tipShown_ = false;
  if (rml::Element* doc = tipDocument_.get()) static_cast<rml::Document*>(doc)->Hide();
}

void InputRouter::updateTooltip(int widthPx, int heightPx) {
  // The host's own drag: its ghost follows the cursor while it lasts.
  const std::string payload = state_ == State::Dragging ? std::string() : host_.pickPayload();
  if (payload != hostPayload_) {
    hostPayload_ = payload;
    if (payload.empty()) {
      if (hostGhostShown_) host_.hideGhost();
      hostGhostShown_ = false;
    } else {
      host_.showGhost(payload == pressPayload_ && pressIcon_ >= 0 ? pressIcon_ : host_.payloadIcon(payload),
                      cursorX_, cursorY_);
      hostGhostShown_ = true;
      hideTooltip();
    }
  }
  if (state_ != State::Dragging && !hostGhostShown_) host_.hideGhostUnlessDragging();

  rml::Element* tip = tooltipElement();
  if (!context_ || !tip) return;
  if (state_ != State::Idle || hostGhostShown_ || leftDown_ || cursorX_ < 0) {
    hideTooltip();
    return;
  }
  std::string text;
  int depth = 0;
  for (rml::Element* e = elementAt(cursorX_, cursorY_); e && text.empty() && depth < 24;
       e = e->GetParentNode(), ++depth) {
    if (e->HasAttribute("data-tip") || e->HasAttribute("data-pctip") || e->HasAttribute("data-drag"))
      text = host_.tooltipRml(e);
  }
  if (text.empty()) {
    hideTooltip();
    return;
  }
  if (text != tipText_) {
    tipText_ = text;
    tip->SetInnerRML(text);
  }
  auto* doc = static_cast<rml::Document*>(tipDocument_.get());
  if (!tipShown_) {
    doc->Show(rml::FocusFlag::None);
    doc->PullToFront();
    tipShown_ = true;
    context_->Update();
  }
  // Below right of the cursor, kept inside the surface.
  const float w = tip->GetOffsetWidth(), h = tip->GetBoxSize().y;
  float left = cursorX_ + 16, top = cursorY_ + 20;
  if (left + w > float(widthPx)) left = std::max(0.0f, float(widthPx) - w);
  if (top + h > float(heightPx)) top = std::max(0.0f, cursorY_ - h - 4);
  tip->SetProperty("left", std::to_string(px(left)) + "px");
  tip->SetProperty("top", std::to_string(px(top)) + "px");
}

}  // namespace vantrel::pc
