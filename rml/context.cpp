#include "rml/context.h"

#include <algorithm>

#include "rml/core.h"
#include "rml/dom/rml_parser.h"
#include "rml/log.h"
#include "rml/paint/stacking.h"

namespace vantrel::rml {

Context::Context(std::string name, Vector2i dimensions) : name_(std::move(name)), dimensions_(dimensions) {}

Context::~Context() {
  documents_.clear();
  renderManager_.releaseAll();
}

void Context::SetDimensions(Vector2i dimensions) {
  if (dimensions == dimensions_) return;
  dimensions_ = dimensions;
  for (auto& d : documents_) d->markLayoutDirty();
}

void Context::SetDensityIndependentPixelRatio(float ratio) {
  if (!(ratio > 0) || ratio == dpRatio_) return;
  dpRatio_ = ratio;
  for (auto& d : documents_) d->markStyleDirty();
}

Document* Context::CreateDocument() {
  documents_.push_back(std::make_unique<Document>(this));
  Document* doc = documents_.back().get();
  doc->PullToFront();
  return doc;
}

Document* Context::LoadDocument(const std::string& path) {
  std::string text;
  if (!GetFileInterface()->LoadFile(path, text)) {
    logMessage(LogType::Error, "document '%s' could not be loaded", path.c_str());
    return nullptr;
  }
  return LoadDocumentFromMemory(text, path);
}

Document* Context::LoadDocumentFromMemory(std::string_view rml, const std::string& sourceName) {
  Document* doc = CreateDocument();
  doc->setSourceURL(sourceName);
  parseRmlDocument(rml, *doc, sourceName);
  return doc;
}

void Context::UnloadDocument(Document* document) {
  if (document) document->Close();
}

void Context::sortDocuments() {
  std::stable_sort(documents_.begin(), documents_.end(), [](const auto& a, const auto& b) {
    int za = a->style().paint.zIndex, zb = b->style().paint.zIndex;
    if (za != zb) return za < zb;
    return a->raiseStamp() < b->raiseStamp();
  });
}

Document* Context::GetDocument(int index) const {
  if (index < 0 || index >= GetNumDocuments()) return nullptr;
  return documents_[index].get();
}

Document* Context::GetDocument(std::string_view id) const {
  for (const auto& d : documents_)
    if (d->GetId() == id || d->GetSourceURL() == id) return d.get();
  return nullptr;
}

bool Context::Update() {
  if (std::any_of(documents_.begin(), documents_.end(), [](const auto& d) { return d->isClosed(); })) {
    std::erase_if(documents_, [](const auto& d) { return d->isClosed(); });
  }
  for (auto& d : documents_) {
    if (!d->IsShown()) continue;
    d->updateStyleAndLayout();
    // Hooks may add or remove elements: iterate over a copy, checking each.
    std::vector<ObserverPtr<Element>> hooks;
    for (Element* e : d->hookElements()) hooks.push_back(e->GetObserverPtr());
    for (auto& e : hooks)
      if (Element* el = e.get()) el->OnUpdate();
    if (!hooks.empty()) d->updateStyleAndLayout();
  }
  sortDocuments();
  if (mouseInside_) updateHoverChain();
  return true;
}

bool Context::Render() {
  displayList_.clear();
  for (auto& d : documents_)
    if (d->IsShown()) paintDocument(*d, displayList_);
  renderManager_.play(displayList_);
  renderManager_.endFrame();
  return true;
}

// --- hit testing

namespace {

bool takesPointer(const Element& e) {
  return !e.isText() && e.style().inherited.pointerEvents && e.style().inherited.visible;
}

// The topmost item of a document's paint order whose box holds the point.
const Element* hitDocument(const Document& d, Vector2f point, const Element* ignore) {
  const PaintOrder& order = d.hitTestOrder();
  for (auto it = order.items.rbegin(); it != order.items.rend(); ++it) {
    const Element& e = *it->element;
    if (&e == ignore || !takesPointer(e)) continue;
    if (!order.insideClip(it->clip, point)) continue;
    auto inverse = order.transformOf(it->transform).inverse();
    if (!inverse) continue;
    Vector2f p = inverse->apply(point);
    const LayoutBox& box = e.layout();
    bool inside = false;
    if (!box.fragments.empty()) {
      for (const Rect& f : box.fragments) inside |= Rect{it->at.x + f.x, it->at.y + f.y, f.width, f.height}.contains(p);
    } else {
      inside = Rect{it->at.x, it->at.y, box.size.x, box.size.y}.contains(p);
    }
    if (inside) return &e;
  }
  return nullptr;
}

}  // namespace

Element* Context::GetElementAtPoint(Vector2f point, const Element* ignore) const {
  for (auto it = documents_.rbegin(); it != documents_.rend(); ++it) {
    const Document& d = **it;
    if (!d.IsShown() || d.isClosed()) continue;
    if (const Element* found = hitDocument(d, point, ignore)) return const_cast<Element*>(found);
  }
  return nullptr;
}

// --- input

EventParameters Context::mouseParameters(int modifiers) const {
  EventParameters p;
  p["mouse_x"] = formatTyped(mouse_.x);
  p["mouse_y"] = formatTyped(mouse_.y);
  p["button"] = "0";
  p["ctrl_key"] = (modifiers & kModCtrl) ? "1" : "0";
  p["shift_key"] = (modifiers & kModShift) ? "1" : "0";
  p["alt_key"] = (modifiers & kModAlt) ? "1" : "0";
  p["meta_key"] = (modifiers & kModMeta) ? "1" : "0";
  return p;
}

void Context::updateHoverChain() {
  Element* target = mouseInside_ ? GetElementAtPoint(mouse_) : nullptr;
  std::vector<Element*> next;
  for (Element* e = target; e; e = e->GetParentNode()) next.push_back(e);
  // Leave what is no longer under the pointer, then enter what is new.
  for (auto& old : hoverChain_) {
    Element* e = old.get();
    if (!e || std::find(next.begin(), next.end(), e) != next.end()) continue;
    e->setPseudoClass(kPseudoHover, false);
    e->DispatchEvent("mouseout", mouseParameters(0), false);
  }
  std::vector<ObserverPtr<Element>> chain;
  for (Element* e : next) {
    bool was = std::any_of(hoverChain_.begin(), hoverChain_.end(), [&](auto& o) { return o.get() == e; });
    chain.push_back(e->GetObserverPtr());
    if (!was) {
      e->setPseudoClass(kPseudoHover, true);
      e->DispatchEvent("mouseover", mouseParameters(0), false);
    }
  }
  hoverChain_ = std::move(chain);
  hover_ = target ? target->GetObserverPtr() : ObserverPtr<Element>();
}

namespace {

// The scroll container and axis a generated scroll bar part belongs to.
Element* scrollOwner(Element* part, int& axis) {
  Element* bar = part;
  if (bar && bar->GetTagName() != "scrollbarvertical" && bar->GetTagName() != "scrollbarhorizontal")
    bar = bar->GetParentNode();
  if (!bar) return nullptr;
  Element* owner = bar->GetParentNode();
  if (!owner || !owner->isScrollbarPart(bar)) return nullptr;
  axis = owner->scrollbar(0) == bar ? 0 : 1;
  return owner;
}

void scrollBy(Element& owner, int axis, float delta) {
  if (axis == 0) owner.SetScrollTop(owner.GetScrollTop() + delta);
  else owner.SetScrollLeft(owner.GetScrollLeft() + delta);
}

}  // namespace

// Default actions of the scroll bar parts: arrows step, the track pages, the
// slider bar drags.
void Context::pressScrollbar(Element* target) {
  int axis = 0;
  Element* owner = scrollOwner(target, axis);
  if (!owner) return;
  float step = kScrollStepDp * dpRatio_;
  const std::string& tag = target->GetTagName();
  float page = axis == 0 ? owner->GetClientHeight() : owner->GetClientWidth();
  if (tag == "sliderarrowdec") scrollBy(*owner, axis, -step);
  else if (tag == "sliderarrowinc") scrollBy(*owner, axis, step);
  else if (tag == "slidertrack") {
    Element* slider = owner->scrollbar(axis)->QuerySelector("sliderbar");
    float at = slider ? (axis == 0 ? slider->GetAbsoluteOffset().y : slider->GetAbsoluteOffset().x) : 0;
    float pointer = axis == 0 ? mouse_.y : mouse_.x;
    scrollBy(*owner, axis, pointer < at ? -page : page);
  } else if (tag == "sliderbar") {
    drag_ = {owner->GetObserverPtr(), axis, axis == 0 ? mouse_.y : mouse_.x,
             axis == 0 ? owner->GetScrollTop() : owner->GetScrollLeft()};
  }
}

void Context::dragScrollbar() {
  Element* owner = drag_.owner.get();
  if (!owner) return;
  Element* bar = owner->scrollbar(drag_.axis);
  Element* track = bar ? bar->QuerySelector("slidertrack") : nullptr;
  Element* slider = bar ? bar->QuerySelector("sliderbar") : nullptr;
  if (!track || !slider) return;
  int axis = drag_.axis;
  float trackLen = axis == 0 ? track->GetOffsetHeight() : track->GetOffsetWidth();
  float sliderLen = axis == 0 ? slider->GetOffsetHeight() : slider->GetOffsetWidth();
  float range = axis == 0 ? owner->GetScrollHeight() - owner->GetClientHeight()
                          : owner->GetScrollWidth() - owner->GetClientWidth();
  if (trackLen - sliderLen <= 0 || range <= 0) return;
  float moved = (axis == 0 ? mouse_.y : mouse_.x) - drag_.startPointer;
  float value = drag_.startScroll + moved * range / (trackLen - sliderLen);
  if (axis == 0) owner->SetScrollTop(value);
  else owner->SetScrollLeft(value);
}

bool Context::ProcessMouseMove(int x, int y, int modifiers) {
  mouse_ = {static_cast<float>(x), static_cast<float>(y)};
  mouseInside_ = true;
  if (drag_.owner) dragScrollbar();
  // While the button is held the pressed element follows the pointer wherever
  // it goes (slider bars, text selection).
  if (Element* p = pressed_.get()) p->DispatchEvent("drag", mouseParameters(modifiers));
  updateHoverChain();
  if (Element* h = hover_.get()) {
    h->DispatchEvent("mousemove", mouseParameters(modifiers));
    return true;
  }
  return false;
}

bool Context::ProcessMouseButtonDown(int button, int modifiers) {
  Element* target = hover_.get();
  EventParameters params = mouseParameters(modifiers);
  params["button"] = formatTyped(button);
  if (button == 0) {
    // Focus moves to the pressed control, or off any control when the press
    // lands elsewhere.
    Element* focusable = target;
    while (focusable && !focusable->IsFocusable()) focusable = focusable->GetParentNode();
    if (focusable) focusable->Focus();
    else if (target) setFocus(target->GetOwnerDocument());
    pressed_ = target ? target->GetObserverPtr() : ObserverPtr<Element>();
    for (auto& a : activeChain_)
      if (Element* e = a.get()) e->setPseudoClass(kPseudoActive, false);
    activeChain_.clear();
    for (Element* e = target; e; e = e->GetParentNode()) {
      e->setPseudoClass(kPseudoActive, true);
      activeChain_.push_back(e->GetObserverPtr());
    }
  }
  if (!target) return false;
  ObserverPtr<Element> alive = target->GetObserverPtr();
  bool propagating = target->DispatchEvent("mousedown", params);
  if (button == 0 && propagating && alive) pressScrollbar(target);
  return true;
}

bool Context::ProcessMouseButtonUp(int button, int modifiers) {
  Element* target = hover_.get();
  EventParameters params = mouseParameters(modifiers);
  params["button"] = formatTyped(button);
  if (target) target->DispatchEvent("mouseup", params);
  if (button != 0) return target != nullptr;
  Element* pressed = pressed_.get();
  pressed_ = {};
  drag_ = {};
  ObserverPtr<Element> pressedAlive = pressed ? pressed->GetObserverPtr() : ObserverPtr<Element>();
  if (pressed) pressed->DispatchEvent("dragend", params);
  pressed = pressedAlive.get();
  for (auto& a : activeChain_)
    if (Element* e = a.get()) e->setPseudoClass(kPseudoActive, false);
  activeChain_.clear();
  // A click needs the pressed element still under the pointer (in the hover chain).
  if (pressed && std::any_of(hoverChain_.begin(), hoverChain_.end(), [&](auto& h) { return h.get() == pressed; }))
    pressed->DispatchEvent("click", params);
  return target != nullptr;
}

namespace {

EventParameters keyParameters(KeyIdentifier key, int modifiers) {
  EventParameters p;
  p["key_identifier"] = formatTyped(static_cast<int>(key));
  p["ctrl_key"] = (modifiers & kModCtrl) ? "1" : "0";
  p["shift_key"] = (modifiers & kModShift) ? "1" : "0";
  p["alt_key"] = (modifiers & kModAlt) ? "1" : "0";
  p["meta_key"] = (modifiers & kModMeta) ? "1" : "0";
  return p;
}

}  // namespace

bool Context::ProcessKeyDown(KeyIdentifier key, int modifiers) {
  Element* target = focus_.get();
  if (!target) return false;
  target->DispatchEvent("keydown", keyParameters(key, modifiers));
  return true;
}

bool Context::ProcessKeyUp(KeyIdentifier key, int modifiers) {
  Element* target = focus_.get();
  if (!target) return false;
  target->DispatchEvent("keyup", keyParameters(key, modifiers));
  return true;
}

bool Context::ProcessTextInput(const std::string& text) {
  Element* target = focus_.get();
  if (!target || text.empty()) return false;
  target->DispatchEvent("textinput", {{"text", text}});
  return true;
}

void Context::ProcessMouseLeave() {
  mouseInside_ = false;
  pressed_ = {};
  drag_ = {};
  for (auto& a : activeChain_)
    if (Element* e = a.get()) e->setPseudoClass(kPseudoActive, false);
  activeChain_.clear();
  updateHoverChain();
}

bool Context::ProcessMouseWheel(float delta, int modifiers) {
  Element* target = hover_.get();
  if (!target) return false;
  EventParameters params = mouseParameters(modifiers);
  params["wheel_delta_y"] = formatTyped(delta);
  ObserverPtr<Element> alive = target->GetObserverPtr();
  if (!target->DispatchEvent("mousescroll", params) || !alive) return true;
  // Default: the nearest scroll container that can move that way scrolls.
  float step = delta * kScrollStepDp * dpRatio_;
  for (Element* e = alive.get(); e; e = e->GetParentNode()) {
    if (!e->isScrollContainer()) continue;
    Overflow y = e->style().box.overflowY;
    if (y != Overflow::Auto && y != Overflow::Scroll) continue;
    float before = e->GetScrollTop();
    e->SetScrollTop(before + step);
    if (e->GetScrollTop() != before) break;
  }
  return true;
}

void Context::setFocus(Element* element) {
  Element* old = focus_.get();
  if (old == element) return;
  for (Element* e = old; e; e = e->GetParentNode()) e->setPseudoClass(kPseudoFocus, false);
  if (old) old->DispatchEvent("blur", {}, false);
  focus_ = element ? element->GetObserverPtr() : ObserverPtr<Element>();
  for (Element* e = element; e; e = e->GetParentNode()) e->setPseudoClass(kPseudoFocus, true);
  if (element) element->DispatchEvent("focus", {}, false);
}

void Context::elementDetached(Element* element) {
  auto inside = [&](Element* e) {
    for (; e; e = e->GetParentNode())
      if (e == element) return true;
    return false;
  };
  if (inside(focus_.get())) setFocus(nullptr);
  if (inside(pressed_.get())) pressed_ = {};
  if (inside(hover_.get())) hover_ = {};
  for (auto* chain : {&hoverChain_, &activeChain_}) {
    for (auto& o : *chain)
      if (Element* e = o.get(); e && inside(e)) e->setPseudoClass(kPseudoHover | kPseudoActive, false);
    std::erase_if(*chain, [&](auto& o) { return !o.get() || inside(o.get()); });
  }
}

void Context::documentHidden(Document* document) {
  if (Element* f = focus_.get(); f && f->GetOwnerDocument() == document) setFocus(nullptr);
  if (Element* p = pressed_.get(); p && p->GetOwnerDocument() == document) pressed_ = {};
}

}  // namespace vantrel::rml
