#include "ui/src/framework/screen_layer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/text.h"
#include "game/text/string_table.h"
#include "rml/core.h"
#include "rml/log.h"
#include "ui/src/integration/ui_text.h"
#include "ui/src/system/platform_input.h"

namespace vantrel::ui {

namespace {

constexpr double kLongPressMs = 550;
constexpr float kLongPressSlopDp = 12;

rml::Element* nearestWith(rml::Element* element, const char* attribute) {
  for (rml::Element* e = element; e; e = e->GetParentNode())
    if (e->HasAttribute(attribute)) return e;
  return nullptr;
}

// "scale(0.5000)", or "none" at full size, written whatever the locale.
std::string scaleTransform(float s) {
  if (s >= 0.999f) return "none";
  char number[32];
  const auto written = std::to_chars(number, number + sizeof number, s, std::chars_format::fixed, 4);
  return "scale(" + std::string(number, written.ptr) + ")";
}

}  // namespace

std::string attributeText(const rml::Element* element, const std::string& name) {
  if (!element) return {};
  const std::string* value = element->findAttribute(name);
  return value ? *value : std::string();
}

bool screenActionAt(rml::Element* element, std::string& action, std::string& arg, std::string& id) {
  for (rml::Element* e = element; e; e = e->GetParentNode()) {
    if (e->HasAttribute("data-field") || e->HasAttribute("data-long")) return false;
    if (e->HasAttribute("data-action")) {
      action = attributeText(e, "data-action");
      arg = attributeText(e, "data-arg");
      id = e->GetId();
      return !action.empty();
    }
  }
  return false;
}

std::string screenFieldAt(rml::Element* element) {
  rml::Element* field = nearestWith(element, "data-field");
  return field ? attributeText(field, "data-field") : std::string();
}

void dumpElementTree(const rml::Element* element, int depth, float dp) {
  if (!element) return;
  if (!(dp > 0)) dp = 1;
  const rml::Vector2f at = element->GetAbsoluteOffset(rml::BoxArea::Border);
  const rml::Vector2f size = element->GetBoxSize(rml::BoxArea::Border);
  char line[400];
  std::snprintf(line, sizeof line, "%*s<%s id=%s class=%s> [%.0f,%.0f %.0fx%.0f]", depth * 2, "",
                element->GetTagName().c_str(), element->GetId().c_str(), element->GetClassNames().c_str(),
                at.x / dp, at.y / dp, size.x / dp, size.y / dp);
  rml::logMessage(rml::LogType::Info, "UIDUMP %s", line);
  for (int i = 0; i < element->GetNumChildren(); ++i) {
    const rml::Element* child = element->GetChild(i);
    if (child && !child->isText()) dumpElementTree(child, depth + 1, dp);
  }
}

float ScreenLayer::dpRatio() const {
  const float ratio = config_.context ? config_.context->GetDensityIndependentPixelRatio() : 1.0f;
  return ratio > 0 ? ratio : 1.0f;
}

rml::Element* ScreenLayer::byId(const std::string& id) const {
  return document_ ? document_->GetElementById(id) : nullptr;
}

bool ScreenLayer::show(const std::string& name) {
  if (name.empty()) {
    hide();
    return true;
  }
  if (name == currentName_ && document_) return true;
  if (!config_.context || !rml::GetFileInterface()) return false;
  blurField();
  if (document_) document_->Hide();
  fields_.clear();
  appliedText_.clear();
  rml::Document* doc = nullptr;
  if (auto found = documents_.find(name); found != documents_.end()) doc = found->second;
  if (!doc) {
    std::string path = config_.resolveDocumentPath ? config_.resolveDocumentPath(name) : std::string();
    if (path.empty()) path = "screens/" + name + ".rml";
    doc = config_.context->LoadDocument(path);
    if (!doc) {
      document_ = nullptr;
      currentName_.clear();
      return false;
    }
    for (const char* type : {"click", "mousedown", "mouseup", "mousemove"})
      doc->AddEventListener(type, this, false);
    documents_[name] = doc;
  }
  document_ = doc;
  currentName_ = name;
  lastKeyboardHeight_ = -1;
  panelScale_ = -1;
  dialogScale_.clear();
  if (config_.setHudVisible) config_.setHudVisible(false);
  bindFields(document_);
  applyTexts();
  document_->Show(rml::FocusFlag::Auto);
  document_->PullToFront();
  return true;
}

void ScreenLayer::hide() {
  blurField();
  if (document_) document_->Hide();
  document_ = nullptr;
  currentName_.clear();
  if (config_.setHudVisible) config_.setHudVisible(true);
}

void ScreenLayer::reset() {
  document_ = nullptr;
  currentName_.clear();
  documents_.clear();
  appliedText_.clear();
  fields_.clear();
  focusedField_.clear();
  longPressTarget_ = {};
  lastClickField_ = {};
  dragField_.clear();
  dragSelecting_ = false;
}

void ScreenLayer::unloadHiddenDocuments() {
  for (auto it = documents_.begin(); it != documents_.end();) {
    if (it->second == document_) {
      ++it;
      continue;
    }
    it->second->RemoveEventListener("click", this, false);
    it->second->RemoveEventListener("mousedown", this, false);
    it->second->RemoveEventListener("mouseup", this, false);
    it->second->RemoveEventListener("mousemove", this, false);
    if (config_.context) config_.context->UnloadDocument(it->second);
    it = documents_.erase(it);
  }
}

void ScreenLayer::writeInner(rml::Element* element, const std::string& rml) {
  if (!element) return;
  auto found = appliedText_.find(element);
  // The memo holds only while its element lives: a new element at the same
  // address is a different key in effect and is always written.
  if (found != appliedText_.end() && found->second.element.get() == element && found->second.text == rml)
    return;
  element->SetInnerRML(rml);
  appliedText_[element] = {element->GetObserverPtr(), rml};
}

void ScreenLayer::setText(const std::string& id, const std::string& text) {
  writeInner(byId(id), rmlSafeTextView(text));
}

void ScreenLayer::setRml(const std::string& id, const std::string& rml) {
  writeInner(byId(id), rml);
}

void ScreenLayer::setProperty(const std::string& id, const std::string& name, const std::string& value) {
  if (rml::Element* e = byId(id)) e->SetProperty(name, value);
}

void ScreenLayer::setAttribute(const std::string& id, const std::string& name, const std::string& value) {
  if (rml::Element* e = byId(id)) e->SetAttribute(name, value);
}

void ScreenLayer::setClass(const std::string& id, const std::string& className, bool on) {
  if (rml::Element* e = byId(id)) e->SetClass(className, on);
}

void ScreenLayer::setVisible(const std::string& id, bool visible) {
  setClass(id, "hidden", !visible);
}

bool ScreenLayer::isHovered(const std::string& id) const {
  const rml::Element* e = byId(id);
  return e && e->IsPseudoClassSet("hover");
}

bool ScreenLayer::elementSize(const std::string& id, float& width, float& height) const {
  const rml::Element* e = byId(id);
  if (!e) return false;
  const rml::Vector2f size = e->GetBoxSize(rml::BoxArea::Border);
  width = size.x / dpRatio();
  height = size.y / dpRatio();
  return true;
}

bool ScreenLayer::scrollAt(float wheelDelta, float x, float y) {
  if (!config_.context) return false;
  for (rml::Element* e = config_.context->GetElementAtPoint({x, y}); e; e = e->GetParentNode()) {
    if (!e->IsClassSet("scroll") || !(e->GetScrollHeight() > e->GetClientHeight())) continue;
    e->SetScrollTop(e->GetScrollTop() - dpRatio() * 60.0f * wheelDelta);
    return true;
  }
  return false;
}

void ScreenLayer::dumpTree() const {
  if (document_) dumpElementTree(document_, 0, dpRatio());
}

void ScreenLayer::relocalize() {
  appliedText_.clear();
  applyTexts();
}

void ScreenLayer::applyTexts() {
  if (!document_ || !config_.texts) return;
  for (rml::Element* e : document_->QuerySelectorAll("[data-i18n]"))
    writeInner(e, rmlSafeTextView(config_.texts->lookup(attributeText(e, "data-i18n"), "")));
  // Placeholders follow the language.
  for (const auto& [name, record] : fields_) renderField(name);
}

void ScreenLayer::fireAction(const std::string& action, const std::string& arg) {
  ++interactionSerial_;
  // Keys typed for a field that is being left must not act on it any more.
  pollTextInput(false);
  blurField();
  if (config_.onAction) config_.onAction(action, arg);
}

void ScreenLayer::ProcessEvent(rml::Event& event) {
  const std::string& type = event.GetType();
  const float dp = dpRatio();
  const float x = event.GetParameter<float>("mouse_x", 0.0f);
  const float y = event.GetParameter<float>("mouse_y", 0.0f);
  const bool pointer = type == "mousedown" || type == "mouseup" || type == "mousemove";
  if (pointer && config_.pointerSelection) dragSelection(type, event.GetTargetElement(), x, y);
  if (type == "mousedown") {
    longPressTarget_ = {};
    if (rml::Element* target = nearestWith(event.GetTargetElement(), "data-long"))
      longPressTarget_ = target->GetObserverPtr();
    longPressFired_ = false;
    pressTime_ = now_;
    pressX_ = x / dp;
    pressY_ = y / dp;
    return;
  }
  if (type == "mouseup") {
    swallowClick_ = longPressFired_;
    longPressTarget_ = {};
    return;
  }
  if (type == "mousemove") {
    if (longPressTarget_.get() && !longPressFired_ &&
        std::hypot(x / dp - pressX_, y / dp - pressY_) > kLongPressSlopDp)
      longPressTarget_ = {};
    return;
  }
  // A click.
  if (swallowClick_) {
    swallowClick_ = false;
    return;
  }
  rml::Element* hit = nullptr;
  for (rml::Element* e = event.GetTargetElement(); e && !hit; e = e->GetParentNode())
    if (e->HasAttribute("data-action") || e->HasAttribute("data-field")) hit = e;
  if (!hit) return;
  // A field wins over an action on the same element.
  if (hit->HasAttribute("data-field")) {
    focusFieldAt(attributeText(hit, "data-field"), x, y);
    return;
  }
  fireAction(attributeText(hit, "data-action"), attributeText(hit, "data-arg"));
}

void ScreenLayer::runLongPress() {
  rml::Element* target = longPressTarget_.get();
  if (!target || longPressFired_ || now_ - pressTime_ < kLongPressMs) return;
  longPressFired_ = true;
  if (!config_.onAction) return;
  const std::string arg = attributeText(target, "data-arg") + ":" +
                          std::to_string(saturatingCast<int>(pressX_)) + "," +
                          std::to_string(saturatingCast<int>(pressY_));
  config_.onAction(attributeText(target, "data-long"), arg);
}

void ScreenLayer::update(double nowMs) {
  now_ = nowMs;
  if (!document_) return;
  runLongPress();
  pollTextInput(true);
  const bool editing = !focusedField_.empty();
  fitRoot(config_.textInput && editing ? config_.textInput->keyboardHeight() : 0.0f);
  fitPanel();
  if (keepVisibleFrames_ > 0) {
    --keepVisibleFrames_;
    if (focusedField_.empty()) return;
    if (rml::Element* box = fieldElement(focusedField_)) {
      rml::Element* parent = box->GetParentNode();
      (parent ? parent : box)->ScrollIntoView();
    }
  }
  if (!focusedField_.empty()) caretStep();
}

void ScreenLayer::fitRoot(float keyboardHeight) {
  const float h = config_.context ? float(config_.context->GetDimensions().y) : 0.0f;
  if (std::fabs(keyboardHeight - lastKeyboardHeight_) < 0.5f && std::fabs(h - lastContextHeight_) < 0.5f)
    return;
  lastKeyboardHeight_ = keyboardHeight;
  lastContextHeight_ = h;
  rml::Element* root = byId("root");
  if (!root || !config_.context) return;
  const long height = std::lround(std::max(h - keyboardHeight, 0.3f * h));
  root->SetProperty("height", std::to_string(height) + "px");
  root->SetClass("kb", keyboardHeight > 1.0f);
  keepVisibleFrames_ = 45;
}

void ScreenLayer::fitDialogs() {
  if (!document_ || !config_.context) return;
  const float w = float(config_.context->GetDimensions().x);
  const float h = float(config_.context->GetDimensions().y);
  for (const char* id : {"seldlg", "mdlg"}) {
    rml::Element* dialog = byId(id);
    if (!dialog) continue;
    const rml::Vector2f size = dialog->GetBoxSize(rml::BoxArea::Border);
    if (size.x < 1 || size.y < 1) continue;
    const float s = std::clamp(std::min(w * 0.98f / size.x, h * 0.96f / size.y), 0.5f, 1.0f);
    float& memo = dialogScale_[id];
    if (memo != 0 && std::fabs(s - memo) < 0.004f) continue;
    memo = s;
    dialog->SetProperty("transform", scaleTransform(s));
  }
}

void ScreenLayer::fitPanel() {
  fitDialogs();
  rml::Element* panel = byId("panel");
  rml::Element* root = byId("root");
  if (!panel || !root) return;
  const float b = panel->GetBoxSize(rml::BoxArea::Border).y;
  const float r = root->GetBoxSize(rml::BoxArea::Content).y;
  if (b < 1 || r < 1) return;
  const float s = std::clamp(r * 0.98f / b, 0.45f, 1.0f);
  if (std::fabs(s - panelScale_) < 0.004f) return;
  panelScale_ = s;
  panel->SetProperty("transform", scaleTransform(s));
}

}  // namespace vantrel::ui
