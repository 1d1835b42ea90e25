#include "rml/dom/document.h"

#include <algorithm>

#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/factory.h"
#include "rml/layout/layout_engine.h"
#include "rml/style/animation.h"
#include "rml/style/style_engine.h"

namespace vantrel::rml {

Document::Document(Context* context) : Element("body"), context_(context) {
  document_ = this;
  sheet_ = std::make_shared<StyleSheet>(defaultStyleSheet());
}

Document::~Document() {
  destroyChildren();
}

void Document::Show(FocusFlag focus) {
  shown_ = true;
  markLayoutDirty();
  if (focus == FocusFlag::Auto) {
    PullToFront();
    if (context_) context_->setFocus(this);
  }
}

void Document::Hide() {
  shown_ = false;
  if (context_) context_->documentHidden(this);
}

void Document::Close() {
  Hide();
  closed_ = true;
}

void Document::PullToFront() {
  if (context_) raiseStamp_ = context_->nextRaiseStamp();
}

void Document::PushToBack() {
  raiseStamp_ = 0;
}

std::unique_ptr<Element> Document::CreateElement(const std::string& tag) {
  return Factory::InstanceElement(tag);
}

std::unique_ptr<Element> Document::CreateTextNode(const std::string& text) {
  auto node = Factory::InstanceElement("#text");
  static_cast<ElementText*>(node.get())->SetText(text);
  return node;
}

void Document::setStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
  sheet_ = std::move(sheet);
  markStyleDirty();
}

void Document::registerMotion(Element* element) {
  for (const auto& e : moving_)
    if (e.get() == element) return;
  moving_.push_back(element->GetObserverPtr());
}

void Document::updateStyleAndLayout() {
  StyleContext sc;
  sc.time = GetSystemInterface()->GetElapsedTime();
  // Moving elements take their values for this time; finished or removed ones
  // leave the list and cost nothing more.
  std::erase_if(moving_, [this](const ObserverPtr<Element>& p) {
    Element* e = p.get();
    if (!e || e->GetOwnerDocument() != this || !e->motion() || !e->motion()->running()) return true;
    e->markStyleDirty();
    return false;
  });
  if (context_) sc.dpRatio = context_->GetDensityIndependentPixelRatio();
  sc.sprites = &sheet_->sprites();
  const DocumentStats before = stats_;
  updateStyles(*this, sc, stats_);
  std::erase_if(moving_,
                [](const ObserverPtr<Element>& p) { return !p || !p->motion() || !p->motion()->running(); });
  Vector2f viewport;
  if (context_)
    viewport = {static_cast<float>(context_->GetDimensions().x),
                static_cast<float>(context_->GetDimensions().y)};
  updateLayout(*this, viewport, stats_);
  if (stats_.stylesComputed != before.stylesComputed || stats_.boxesLaidOut != before.boxesLaidOut ||
      stats_.layoutPasses != before.layoutPasses)
    notePaintChange();
}

const PaintOrder& Document::hitTestOrder() const {
  if (hitOrderRevision_ != paintRevision_) {
    buildPaintOrder(*this, hitOrder_);
    hitOrderRevision_ = paintRevision_;
    ++hitOrderBuilds_;
  }
  return hitOrder_;
}

void Document::registerHooks(Element* element) {
  if (std::find(hookElements_.begin(), hookElements_.end(), element) == hookElements_.end())
    hookElements_.push_back(element);
}

void Document::unregisterHooks(Element* element) {
  std::erase(hookElements_, element);
}

}  // namespace vantrel::rml
