// The document tree: elements with attributes, classes, id, children, inline
// style, pseudo-class state, event listeners and the hooks custom elements
// override. Computed style and layout results hang off each element; the
// stages that fill them live in style/ and layout/.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rml/events/event.h"
#include "rml/layout/box.h"
#include "rml/observer_ptr.h"
#include "rml/style/computed_style.h"
#include "rml/style/selector.h"

namespace vantrel::rml {

class Document;
class Context;
class ElementMotion;
struct DisplayList;

using ElementList = std::vector<Element*>;

class Element {
 public:
  explicit Element(std::string tag);
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // --- identity and tree
  const std::string& GetTagName() const { return tag_; }
  const std::string& GetId() const { return id_; }
  void SetId(const std::string& id) { SetAttribute("id", id); }
  Element* GetParentNode() const { return parent_; }
  Document* GetOwnerDocument() const { return document_; }
  Context* GetContext() const;
  int GetNumChildren() const { return static_cast<int>(children_.size()); }
  Element* GetChild(int index) const;
  Element* GetFirstChild() const { return GetChild(0); }
  Element* GetLastChild() const { return GetChild(GetNumChildren() - 1); }
  Element* GetNextSibling() const;
  Element* GetPreviousSibling() const;
  Element* AppendChild(std::unique_ptr<Element> child);
  // Inserts before `adjacent` (a child of this element); appends when it is not one.
  Element* InsertBefore(std::unique_ptr<Element> child, Element* adjacent);
  // Detaches and returns the child; null when it is not a child of this element.
  std::unique_ptr<Element> RemoveChild(Element* child);
  // Replaces every child with the elements parsed from `rml`.
  void SetInnerRML(std::string_view rml);
  std::string GetInnerRML() const;
  ObserverPtr<Element> GetObserverPtr() const { return ObserverPtr<Element>(self_); }

  // --- attributes
  void SetAttribute(const std::string& name, const std::string& value);
  template <typename T>
  void SetAttribute(const std::string& name, const T& value) {
    SetAttribute(name, formatTyped(value));
  }
  void RemoveAttribute(const std::string& name);
  bool HasAttribute(const std::string& name) const { return findAttribute(name) != nullptr; }
  const std::string* findAttribute(std::string_view name) const;
  template <typename T>
  T GetAttribute(const std::string& name, const T& fallback) const {
    const std::string* v = findAttribute(name);
    return v ? parseTyped<T>(*v, fallback) : fallback;
  }
  const std::vector<std::pair<std::string, std::string>>& attributes() const { return attributes_; }

  // --- classes and pseudo-classes
  void SetClass(const std::string& name, bool on);
  bool IsClassSet(std::string_view name) const;
  void SetClassNames(const std::string& names) { SetAttribute("class", names); }
  std::string GetClassNames() const;
  const std::vector<std::string>& classNames() const { return classes_; }
  bool IsPseudoClassSet(std::string_view name) const;
  uint8_t pseudoClasses() const { return pseudo_; }
  void setPseudoClass(uint8_t bit, bool on);

  // --- style
  // Sets one property (or shorthand) in the element's inline style. False, with
  // a logged warning, when the name or value is not understood.
  bool SetProperty(const std::string& name, const std::string& value);
  void RemoveProperty(const std::string& name);
  // The inline-style value of a longhand, or null.
  const PropertyValue* GetLocalProperty(const std::string& name) const;
  const ComputedStyle& style() const { return style_; }
  const Declarations& inlineStyle() const { return inlineStyle_; }

  // --- layout queries
  const LayoutBox& layout() const { return box_; }
  LayoutBox& layoutMutable() { return box_; }
  // Top-left of an area of this element in context pixels.
  Vector2f GetAbsoluteOffset(BoxArea area = BoxArea::Border) const;
  Vector2f GetBoxSize(BoxArea area = BoxArea::Border) const;
  float GetClientWidth() const { return box_.area(BoxArea::Padding).width; }
  float GetClientHeight() const { return box_.area(BoxArea::Padding).height; }
  float GetOffsetWidth() const { return box_.size.x; }
  float GetOffsetHeight() const { return box_.size.y; }
  // The element this one's offset is measured from: for an absolute or fixed
  // box its containing block's element (the nearest positioned ancestor, else
  // the document), for a box in the flow its parent; null for a document or a
  // detached element.
  Element* GetOffsetParent() const;
  // Border-box position relative to the offset parent's border box, after the
  // scrolling of the boxes between them and before any transform.
  float GetOffsetLeft() const { return relativeOffset().x; }
  float GetOffsetTop() const { return relativeOffset().y; }
  // Projects a point in the context's coordinates into this element's own
  // plane, undoing every transform of its ancestors and itself, so the result
  // compares with GetAbsoluteOffset. False (point untouched) when that
  // transform cannot be inverted.
  bool Project(Vector2f& point) const;
  // Displayed: this element and every ancestor have display other than none
  // and visibility visible, and the owning document is shown.
  bool IsVisible() const;

  // --- scrolling (scroll containers have overflow auto or scroll)
  float GetScrollTop() const { return box_.scroll.y; }
  float GetScrollLeft() const { return box_.scroll.x; }
  // Offsets are clamped to the scrollable range; a change moves the content
  // and the slider bars without a relayout.
  void SetScrollTop(float value);
  void SetScrollLeft(float value);
  float GetScrollWidth() const;
  float GetScrollHeight() const;
  // Scrolls each scroll container above this element by the least amount that
  // shows it (nearest edge), instantly.
  void ScrollIntoView();
  bool isScrollContainer() const;
  // Generated scroll bar elements (scrollbarvertical, scrollbarhorizontal with
  // slidertrack, sliderbar, sliderarrowdec, sliderarrowinc children). They are
  // styled and hit like other elements but are not among the children.
  bool hasScrollbars() const { return scrollbars_[0] != nullptr; }
  std::vector<const Element*> scrollbarElements() const;
  Element* scrollbar(int axis) const { return scrollbars_[axis].get(); }  // 0 vertical, 1 horizontal
  // Creates or drops the scroll bars after a style change.
  void syncScrollbars();
  bool isScrollbarPart(const Element* child) const {
    return child == scrollbars_[0].get() || child == scrollbars_[1].get();
  }

  // --- queries
  Element* GetElementById(std::string_view id);
  Element* QuerySelector(std::string_view selector);
  ElementList QuerySelectorAll(std::string_view selector);
  ElementList GetElementsByClassName(std::string_view name);
  ElementList GetElementsByTagName(std::string_view tag);

  // --- events
  void AddEventListener(const std::string& type, EventListener* listener, bool capture = false);
  void RemoveEventListener(const std::string& type, EventListener* listener, bool capture = false);
  // Dispatches through capture, target and (when `bubbles`) bubble phases, then
  // runs the target's default action. Returns false when propagation was stopped.
  bool DispatchEvent(const std::string& type, const EventParameters& parameters = {}, bool bubbles = true);
  bool Focus();
  void Blur();
  virtual bool IsFocusable() const;

  // --- hooks for custom elements
  virtual void OnRender() {}
  virtual void OnUpdate() {}
  virtual void OnResize() {}
  virtual void OnAttributeChange(const std::vector<std::string>& changedAttributes) {
    (void)changedAttributes;
  }
  virtual void ProcessDefaultAction(Event& event) { (void)event; }

  // --- replaced content (form controls)
  // The content-box size the element asks for where width or height is auto;
  // false for elements whose content is laid out by the formatting contexts.
  virtual bool intrinsicContentSize(Vector2f& size) {
    (void)size;
    return false;
  }
  // Called once the box of an element with intrinsic content is sized: places
  // its internal parts.
  virtual void layoutContent() {}
  // Appends the drawing of replaced content (text, selection, caret) at the
  // element's border-box origin `at`; clipped to the content box.
  virtual void paintContent(Vector2f at, float alpha, DisplayList& out) const {
    (void)at;
    (void)alpha;
    (void)out;
  }
  virtual bool hasPaintContent() const { return false; }

  // --- text nodes
  bool isText() const { return isText_; }

  // --- engine internals (used by the style, layout, paint and event stages)
  void setComputedStyle(ComputedStyle style) {
    style_ = std::move(style);
    styled_ = true;
  }
  // Sets the style and hands back the one it replaces (moved, not copied).
  ComputedStyle exchangeComputedStyle(ComputedStyle style) {
    styled_ = true;
    return std::exchange(style_, std::move(style));
  }
  // False until the style stage has run on the element once.
  bool hasBeenStyled() const { return styled_; }
  // Running transitions and animations; null while the element has none.
  ElementMotion* motion() const { return motion_.get(); }
  ElementMotion& ensureMotion();
  void dropMotion();
  bool styleDirty() const { return styleDirty_; }
  bool childStyleDirty() const { return childStyleDirty_; }
  void clearStyleDirty() { styleDirty_ = childStyleDirty_ = false; }
  // Marks this element (and so its subtree) for re-styling.
  void markStyleDirty();
  // Marks layout dirty up to the nearest relayout root.
  void markLayoutDirty();
  bool layoutDirty() const { return layoutDirty_; }
  bool childLayoutDirty() const { return childLayoutDirty_; }
  void clearLayoutDirty() { layoutDirty_ = childLayoutDirty_ = false; }
  // True when the element's size does not depend on its content or parent flow
  // (absolutely positioned with pixel width and height): layout inside it never
  // affects anything outside.
  bool isRelayoutRoot() const;
  bool customHooks() const { return customHooks_; }
  void setCustomHooks(bool on) { customHooks_ = on; }
  const std::vector<std::unique_ptr<Element>>& children() const { return children_; }
  void dispatchListeners(Event& event, bool capturePhase);
  void setOwnerDocument(Document* document);

 protected:
  void setIsText() { isText_ = true; }
  // Destroys every child now (a derived destructor calls it while its own
  // members still exist).
  void destroyChildren() { children_.clear(); }
  Document* document_ = nullptr;

 private:
  struct Listener {
    std::string type;
    EventListener* listener;
    bool capture;
  };
  void attributeChanged(const std::string& name);
  Vector2f relativeOffset() const;
  void parseClassAttribute(const std::string& value);

  std::string tag_;
  std::string id_;
  Element* parent_ = nullptr;
  std::vector<std::unique_ptr<Element>> children_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::string> classes_;
  Declarations inlineStyle_;
  std::vector<Listener> listeners_;
  ComputedStyle style_;
  LayoutBox box_;
  std::shared_ptr<Element*> self_;
  std::unique_ptr<Element> scrollbars_[2];
  std::unique_ptr<ElementMotion> motion_;
  uint8_t pseudo_ = 0;
  bool styled_ = false;
  bool isText_ = false;
  bool styleDirty_ = true;
  bool childStyleDirty_ = false;
  bool layoutDirty_ = true;
  bool childLayoutDirty_ = false;
  bool customHooks_ = false;
};

// A run of text; its text is kept decoded (entities resolved).
class ElementText : public Element {
 public:
  ElementText() : Element("#text") { setIsText(); }
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);

 private:
  std::string text_;
};

// Escapes &, <, > and " so any text can be placed in RML.
std::string EncodeRml(std::string_view text);

}  // namespace vantrel::rml
