#include "rml/dom/element.h"

#include <algorithm>
#include <cmath>

#include "rml/context.h"
#include "rml/dom/document.h"
#include "rml/dom/rml_parser.h"
#include "rml/layout/layout_engine.h"
#include "rml/log.h"
#include "rml/paint/stacking.h"
#include "rml/style/animation.h"

namespace vantrel::rml {

Element::Element(std::string tag) : tag_(std::move(tag)), self_(std::make_shared<Element*>(this)) {
  style_ = initialComputedStyle();
}

Element::~Element() {
  *self_ = nullptr;
  for (const Listener& l : listeners_) l.listener->OnDetach(this);
  // Children go first so their hooks can still see this element's document.
  children_.clear();
  scrollbars_[0].reset();
  scrollbars_[1].reset();
  if (document_ && document_ != this) document_->unregisterHooks(this);
}

Context* Element::GetContext() const {
  return document_ ? document_->context_ : nullptr;
}

Element* Element::GetChild(int index) const {
  if (index < 0 || index >= GetNumChildren()) return nullptr;
  return children_[index].get();
}

Element* Element::GetNextSibling() const {
  if (!parent_) return nullptr;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i + 1 < siblings.size(); ++i)
    if (siblings[i].get() == this) return siblings[i + 1].get();
  return nullptr;
}

Element* Element::GetPreviousSibling() const {
  if (!parent_) return nullptr;
  const auto& siblings = parent_->children_;
  for (size_t i = 1; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return siblings[i - 1].get();
  return nullptr;
}

void Element::setOwnerDocument(Document* document) {
  if (document_ == document) return;
  if (document_ && document_ != this && customHooks_) document_->unregisterHooks(this);
  document_ = document;
  if (document_ && document_ != this && customHooks_) document_->registerHooks(this);
  for (auto& child : children_) child->setOwnerDocument(document);
  for (auto& bar : scrollbars_)
    if (bar) bar->setOwnerDocument(document);
}

Element* Element::AppendChild(std::unique_ptr<Element> child) {
  return InsertBefore(std::move(child), nullptr);
}

Element* Element::InsertBefore(std::unique_ptr<Element> child, Element* adjacent) {
  if (!child) return nullptr;
  Element* raw = child.get();
  auto it =
      std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == adjacent; });
  raw->parent_ = this;
  children_.insert(it, std::move(child));
  raw->setOwnerDocument(document_);
  raw->markStyleDirty();
  // Siblings may change place (:first-child, :nth-child ...).
  if (document_ && document_->styleSheet().testsStructure()) markStyleDirty();
  markLayoutDirty();
  return raw;
}

std::unique_ptr<Element> Element::RemoveChild(Element* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Element> out = std::move(*it);
  children_.erase(it);
  if (Context* context = GetContext()) context->elementDetached(out.get());
  out->parent_ = nullptr;
  out->setOwnerDocument(nullptr);
  if (document_ && document_->styleSheet().testsStructure()) markStyleDirty();
  markLayoutDirty();
  return out;
}

void Element::SetInnerRML(std::string_view rml) {
  while (!children_.empty()) RemoveChild(children_.back().get());
  parseRmlFragment(rml, *this);
  markLayoutDirty();
}

namespace {
void writeRml(const Element& e, std::string& out) {
  if (e.isText()) {
    out += EncodeRml(static_cast<const ElementText&>(e).GetText());
    return;
  }
  out += '<';
  out += e.GetTagName();
  for (const auto& [name, value] : e.attributes()) {
    out += ' ';
    out += name;
    out += "=\"";
    out += EncodeRml(value);
    out += '"';
  }
  if (e.GetNumChildren() == 0) {
    out += "/>";
    return;
  }
  out += '>';
  for (const auto& child : e.children()) writeRml(*child, out);
  out += "</";
  out += e.GetTagName();
  out += '>';
}
}  // namespace

std::string Element::GetInnerRML() const {
  std::string out;
  for (const auto& child : children_) writeRml(*child, out);
  return out;
}

// --- attributes

const std::string* Element::findAttribute(std::string_view name) const {
  for (const auto& [n, v] : attributes_)
    if (n == name) return &v;
  return nullptr;
}

void Element::SetAttribute(const std::string& name, const std::string& value) {
  auto it =
      std::find_if(attributes_.begin(), attributes_.end(), [&](const auto& a) { return a.first == name; });
  if (it != attributes_.end()) {
    if (it->second == value) return;
    it->second = value;
  } else {
    attributes_.emplace_back(name, value);
  }
  attributeChanged(name);
}

void Element::RemoveAttribute(const std::string& name) {
  auto it =
      std::find_if(attributes_.begin(), attributes_.end(), [&](const auto& a) { return a.first == name; });
  if (it == attributes_.end()) return;
  attributes_.erase(it);
  attributeChanged(name);
}

void Element::parseClassAttribute(const std::string& value) {
  classes_.clear();
  for (std::string_view word : splitValueWords(value))
    if (std::find(classes_.begin(), classes_.end(), word) == classes_.end()) classes_.emplace_back(word);
}

void Element::attributeChanged(const std::string& name) {
  const std::string* value = findAttribute(name);
  if (name == "id") {
    id_ = value ? *value : std::string();
    markStyleDirty();
  } else if (name == "class") {
    parseClassAttribute(value ? *value : std::string());
    markStyleDirty();
  } else if (name == "style") {
    inlineStyle_.clear();
    if (value) parseDeclarationBlock(*value, inlineStyle_, "style attribute of <" + tag_ + ">");
    markStyleDirty();
  } else if (document_ && document_->sheet_ && document_->sheet_->testsAttribute(name)) {
    markStyleDirty();
  }
  OnAttributeChange({name});
}

void Element::SetClass(const std::string& name, bool on) {
  auto it = std::find(classes_.begin(), classes_.end(), name);
  if (on == (it != classes_.end())) return;
  if (on)
    classes_.push_back(name);
  else
    classes_.erase(it);
  // Keep the attribute in step without re-parsing it.
  std::string joined = GetClassNames();
  auto attr =
      std::find_if(attributes_.begin(), attributes_.end(), [](const auto& a) { return a.first == "class"; });
  if (attr != attributes_.end())
    attr->second = joined;
  else
    attributes_.emplace_back("class", joined);
  markStyleDirty();
  OnAttributeChange({"class"});
}

bool Element::IsClassSet(std::string_view name) const {
  return std::find(classes_.begin(), classes_.end(), name) != classes_.end();
}

std::string Element::GetClassNames() const {
  std::string out;
  for (const auto& c : classes_) {
    if (!out.empty()) out += ' ';
    out += c;
  }
  return out;
}

bool Element::IsPseudoClassSet(std::string_view name) const {
  if (name == "hover") return pseudo_ & kPseudoHover;
  if (name == "active") return pseudo_ & kPseudoActive;
  if (name == "focus") return pseudo_ & kPseudoFocus;
  return false;
}

void Element::setPseudoClass(uint8_t bit, bool on) {
  uint8_t next = on ? (pseudo_ | bit) : (pseudo_ & ~bit);
  if (next == pseudo_) return;
  pseudo_ = next;
  markStyleDirty();
}

// --- style

bool Element::SetProperty(const std::string& name, const std::string& value) {
  Declarations parsed;
  std::string error;
  if (!parseProperty(name, value, parsed, error)) {
    logMessage(LogType::Warning, "SetProperty '%s: %s' on <%s> skipped: %s", name.c_str(), value.c_str(),
               tag_.c_str(), error.c_str());
    return false;
  }
  bool changed = false;
  for (Declaration& d : parsed) {
    auto it =
        std::find_if(inlineStyle_.begin(), inlineStyle_.end(), [&](const auto& x) { return x.id == d.id; });
    if (it != inlineStyle_.end()) {
      if (it->value == d.value) continue;
      it->value = std::move(d.value);
    } else {
      inlineStyle_.push_back(std::move(d));
    }
    changed = true;
  }
  if (changed) markStyleDirty();
  return true;
}

void Element::RemoveProperty(const std::string& name) {
  Declarations parsed;
  std::string error;
  // Parse a placeholder to learn which longhands a shorthand covers.
  std::vector<PropertyId> ids;
  if (auto id = findProperty(name))
    ids.push_back(*id);
  else if (parseProperty(name, "0", parsed, error) || parseProperty(name, "0 0 0", parsed, error))
    for (const auto& d : parsed) ids.push_back(d.id);
  size_t before = inlineStyle_.size();
  std::erase_if(inlineStyle_,
                [&](const Declaration& d) { return std::find(ids.begin(), ids.end(), d.id) != ids.end(); });
  if (inlineStyle_.size() != before) markStyleDirty();
}

const PropertyValue* Element::GetLocalProperty(const std::string& name) const {
  auto id = findProperty(name);
  if (!id) return nullptr;
  for (auto it = inlineStyle_.rbegin(); it != inlineStyle_.rend(); ++it)
    if (it->id == *id) return &it->value;
  return nullptr;
}

ElementMotion& Element::ensureMotion() {
  if (!motion_) motion_ = std::make_unique<ElementMotion>();
  return *motion_;
}

void Element::dropMotion() {
  motion_.reset();
}

void Element::markStyleDirty() {
  if (document_) document_->notePaintChange();
  styleDirty_ = true;
  for (Element* p = parent_; p && !p->childStyleDirty_; p = p->parent_) p->childStyleDirty_ = true;
}

bool Element::isRelayoutRoot() const {
  const BoxStyle& b = style_.box;
  return b.position == Position::Absolute && b.width.kind == Length::Kind::Px &&
         b.height.kind == Length::Kind::Px && b.display != Display::None && b.display != Display::Inline;
}

void Element::markLayoutDirty() {
  if (document_) document_->notePaintChange();
  Element* root = this;
  while (root->parent_ && !root->isRelayoutRoot()) root = root->parent_;
  root->layoutDirty_ = true;
  for (Element* p = root->parent_; p && !p->childLayoutDirty_; p = p->parent_) p->childLayoutDirty_ = true;
}

// --- layout queries

Vector2f Element::GetAbsoluteOffset(BoxArea area) const {
  Vector2f at;
  for (const Element* e = this; e; e = e->parent_) {
    at.x += e->box_.position.x;
    at.y += e->box_.position.y;
    // Children of a scroll container move with its offset; its scroll bars do not.
    if (e->parent_ && !e->parent_->isScrollbarPart(e)) {
      at.x -= e->parent_->box_.scroll.x;
      at.y -= e->parent_->box_.scroll.y;
    }
  }
  Rect r = box_.area(area);
  return {at.x + r.x, at.y + r.y};
}

Element* Element::GetOffsetParent() const {
  if (!parent_ || GetOwnerDocument() == this) return nullptr;
  if (!style_.isOutOfFlow()) return parent_;
  // The box was placed against the padding box of this element (see the
  // absolute formatting context): a positioned ancestor or the document.
  Element* e = parent_;
  while (e->parent_ && !e->style_.isPositioned() && e->GetOwnerDocument() != e) e = e->parent_;
  return e;
}

Vector2f Element::relativeOffset() const {
  Vector2f at = GetAbsoluteOffset(BoxArea::Border);
  if (const Element* p = GetOffsetParent()) {
    Vector2f from = p->GetAbsoluteOffset(BoxArea::Border);
    at.x -= from.x;
    at.y -= from.y;
  }
  return at;
}

bool Element::Project(Vector2f& point) const {
  const std::optional<Affine> inverse = elementTransform(*this).inverse();
  if (!inverse) return false;
  point = inverse->apply(point);
  return true;
}

Vector2f Element::GetBoxSize(BoxArea area) const {
  Rect r = box_.area(area);
  return {r.width, r.height};
}

bool Element::IsVisible() const {
  for (const Element* e = this; e; e = e->parent_) {
    if (e->style_.box.display == Display::None || !e->style_.inherited.visible) return false;
  }
  return document_ && document_->IsShown();
}

// --- scrolling

bool Element::isScrollContainer() const {
  Overflow x = style_.box.overflowX, y = style_.box.overflowY;
  return !isText_ &&
         (x == Overflow::Auto || x == Overflow::Scroll || y == Overflow::Auto || y == Overflow::Scroll);
}

float Element::GetScrollWidth() const {
  return std::max(box_.scrollSize.x, GetClientWidth());
}
float Element::GetScrollHeight() const {
  return std::max(box_.scrollSize.y, GetClientHeight());
}

void Element::SetScrollTop(float value) {
  float limit = std::max(0.f, GetScrollHeight() - GetClientHeight());
  float next = std::clamp(std::isfinite(value) ? value : 0.f, 0.f, limit);
  if (next == box_.scroll.y) return;
  box_.scroll.y = next;
  if (document_) document_->notePaintChange();
  positionSliderBars(*this);
}

void Element::SetScrollLeft(float value) {
  float limit = std::max(0.f, GetScrollWidth() - GetClientWidth());
  float next = std::clamp(std::isfinite(value) ? value : 0.f, 0.f, limit);
  if (next == box_.scroll.x) return;
  box_.scroll.x = next;
  if (document_) document_->notePaintChange();
  positionSliderBars(*this);
}

void Element::ScrollIntoView() {
  Element* child = this;
  for (Element* p = parent_; p; child = p, p = p->parent_) {
    if (!p->isScrollContainer()) continue;
    // This element's border box relative to p's padding box, in p's scrolled content.
    Vector2f at = GetAbsoluteOffset(BoxArea::Border);
    Vector2f pAt = p->GetAbsoluteOffset(BoxArea::Padding);
    float top = at.y - pAt.y + p->box_.scroll.y, left = at.x - pAt.x + p->box_.scroll.x;
    float h = box_.size.y, w = box_.size.x;
    float viewH = p->GetClientHeight(), viewW = p->GetClientWidth();
    if (top < p->box_.scroll.y)
      p->SetScrollTop(top);
    else if (top + h > p->box_.scroll.y + viewH)
      p->SetScrollTop(std::min(top, top + h - viewH));
    if (left < p->box_.scroll.x)
      p->SetScrollLeft(left);
    else if (left + w > p->box_.scroll.x + viewW)
      p->SetScrollLeft(std::min(left, left + w - viewW));
  }
  (void)child;
}

std::vector<const Element*> Element::scrollbarElements() const {
  std::vector<const Element*> out;
  for (const auto& bar : scrollbars_)
    if (bar) out.push_back(bar.get());
  return out;
}

void Element::syncScrollbars() {
  bool want = isScrollContainer();
  if (want == hasScrollbars()) return;
  if (!want) {
    if (Context* context = GetContext())
      for (auto& bar : scrollbars_) context->elementDetached(bar.get());
    scrollbars_[0].reset();
    scrollbars_[1].reset();
    return;
  }
  static const char* kBars[2] = {"scrollbarvertical", "scrollbarhorizontal"};
  for (int axis = 0; axis < 2; ++axis) {
    auto bar = std::make_unique<Element>(kBars[axis]);
    for (const char* part : {"slidertrack", "sliderbar", "sliderarrowdec", "sliderarrowinc"}) {
      auto child = std::make_unique<Element>(part);
      child->parent_ = bar.get();
      bar->children_.push_back(std::move(child));
    }
    bar->parent_ = this;
    bar->setOwnerDocument(document_);
    bar->markStyleDirty();
    for (auto& c : bar->children_) c->markStyleDirty();
    scrollbars_[axis] = std::move(bar);
  }
}

// --- queries

namespace {

template <typename Pred>
void collect(Element& root, Pred pred, ElementList& out, bool firstOnly) {
  for (const auto& child : root.children()) {
    if (firstOnly && !out.empty()) return;
    if (child->isText()) continue;
    if (pred(*child)) out.push_back(child.get());
    collect(*child, pred, out, firstOnly);
  }
}

std::vector<Selector> parseGroup(std::string_view text) {
  std::vector<Selector> out;
  for (std::string_view one : splitTopLevel(text, ',')) {
    Selector s;
    std::string error;
    if (parseSelector(one, s, error))
      out.push_back(std::move(s));
    else
      logMessage(LogType::Warning, "query selector '%.*s': %s", int(one.size()), one.data(), error.c_str());
  }
  return out;
}

}  // namespace

Element* Element::GetElementById(std::string_view id) {
  if (id_ == id && !id.empty()) return this;
  ElementList out;
  collect(
      *this, [&](const Element& e) { return e.GetId() == id; }, out, true);
  return out.empty() ? nullptr : out.front();
}

Element* Element::QuerySelector(std::string_view selector) {
  auto group = parseGroup(selector);
  ElementList out;
  if (group.empty()) return nullptr;
  collect(
      *this,
      [&](const Element& e) {
        return std::any_of(group.begin(), group.end(),
                           [&](const Selector& s) { return matchesSelector(s, e); });
      },
      out, true);
  return out.empty() ? nullptr : out.front();
}

ElementList Element::QuerySelectorAll(std::string_view selector) {
  auto group = parseGroup(selector);
  ElementList out;
  if (group.empty()) return out;
  collect(
      *this,
      [&](const Element& e) {
        return std::any_of(group.begin(), group.end(),
                           [&](const Selector& s) { return matchesSelector(s, e); });
      },
      out, false);
  return out;
}

ElementList Element::GetElementsByClassName(std::string_view name) {
  ElementList out;
  collect(
      *this, [&](const Element& e) { return e.IsClassSet(name); }, out, false);
  return out;
}

ElementList Element::GetElementsByTagName(std::string_view tag) {
  ElementList out;
  collect(
      *this, [&](const Element& e) { return e.GetTagName() == tag; }, out, false);
  return out;
}

// --- events

void Element::AddEventListener(const std::string& type, EventListener* listener, bool capture) {
  if (!listener) return;
  for (const Listener& l : listeners_)
    if (l.type == type && l.listener == listener && l.capture == capture) return;
  listeners_.push_back({type, listener, capture});
}

void Element::RemoveEventListener(const std::string& type, EventListener* listener, bool capture) {
  std::erase_if(listeners_, [&](const Listener& l) {
    return l.type == type && l.listener == listener && l.capture == capture;
  });
}

void Element::dispatchListeners(Event& event, bool capturePhase) {
  // Listeners may add or remove listeners (or destroy this element) while
  // running, so work from a copy and re-check that each is still attached.
  std::vector<Listener> snapshot;
  for (const Listener& l : listeners_)
    if (l.type == event.GetType() && (event.GetPhase() == EventPhase::Target || l.capture == capturePhase))
      snapshot.push_back(l);
  ObserverPtr<Element> alive = GetObserverPtr();
  for (const Listener& l : snapshot) {
    if (!alive || !event.IsImmediatePropagating()) return;
    bool still = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) {
      return x.listener == l.listener && x.type == l.type && x.capture == l.capture;
    });
    if (still) l.listener->ProcessEvent(event);
  }
}

bool Element::DispatchEvent(const std::string& type, const EventParameters& parameters, bool bubbles) {
  Event event(type, GetObserverPtr(), parameters, bubbles);
  std::vector<ObserverPtr<Element>> path;  // root first, target excluded
  for (Element* p = parent_; p; p = p->parent_) path.push_back(p->GetObserverPtr());
  std::reverse(path.begin(), path.end());
  ObserverPtr<Element> target = GetObserverPtr();

  for (auto& e : path) {
    if (!event.IsPropagating()) break;
    if (Element* el = e.get()) {
      event.setPhase(EventPhase::Capture, el);
      el->dispatchListeners(event, true);
    }
  }
  if (event.IsPropagating() && target) {
    event.setPhase(EventPhase::Target, this);
    dispatchListeners(event, false);
  }
  if (bubbles) {
    for (auto it = path.rbegin(); it != path.rend() && event.IsPropagating(); ++it) {
      if (Element* el = it->get()) {
        event.setPhase(EventPhase::Bubble, el);
        el->dispatchListeners(event, false);
      }
    }
  }
  if (Element* t = target.get()) {
    event.setPhase(EventPhase::Target, t);
    t->ProcessDefaultAction(event);
  }
  return event.IsPropagating();
}

bool Element::IsFocusable() const {
  return tag_ == "input" || tag_ == "textarea" || tag_ == "select" || HasAttribute("tabindex");
}

bool Element::Focus() {
  Context* context = GetContext();
  if (!context || !IsVisible()) return false;
  context->setFocus(this);
  return true;
}

void Element::Blur() {
  Context* context = GetContext();
  if (context && context->GetFocusElement() == this) context->setFocus(document_);
}

// --- text

void ElementText::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  markLayoutDirty();
}

std::string EncodeRml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace vantrel::rml
