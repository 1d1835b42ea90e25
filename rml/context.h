// A context: a set of documents sharing one surface size and density ratio,
// updated and rendered together, with the pointer and focus state of its input.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rml/dom/document.h"
#include "rml/paint/display_list.h"
#include "rml/paint/render_manager.h"

namespace vantrel::rml {

// Modifier bits of input calls.
enum KeyModifier : int { kModCtrl = 1, kModShift = 2, kModAlt = 4, kModMeta = 8 };

class Context {
public:
  Context(std::string name, Vector2i dimensions);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  const std::string& GetName() const { return name_; }
  void SetDimensions(Vector2i dimensions);
  Vector2i GetDimensions() const { return dimensions_; }
  // Pixels per dp; a change re-styles every document.
  void SetDensityIndependentPixelRatio(float ratio);
  float GetDensityIndependentPixelRatio() const { return dpRatio_; }

  // Loads through the file interface; null when the file cannot be read.
  Document* LoadDocument(const std::string& path);
  Document* LoadDocumentFromMemory(std::string_view rml, const std::string& sourceName = "[from memory]");
  Document* CreateDocument();
  void UnloadDocument(Document* document);
  // Documents in stacking order, bottom first (body z-index, then pull-to-front order).
  int GetNumDocuments() const { return static_cast<int>(documents_.size()); }
  Document* GetDocument(int index) const;
  Document* GetDocument(std::string_view id) const;

  // Styles and lays out what changed in shown documents and runs the update
  // hooks of custom elements; closed documents are destroyed here.
  bool Update();
  // Paints shown documents into a display list and plays it on the render interface.
  bool Render();
  const DisplayList& lastDisplayList() const { return displayList_; }
  RenderManager& GetRenderManager() { return renderManager_; }

  // --- input (coordinates in context pixels)
  bool ProcessMouseMove(int x, int y, int modifiers);
  bool ProcessMouseButtonDown(int button, int modifiers);
  bool ProcessMouseButtonUp(int button, int modifiers);
  void ProcessMouseLeave();
  bool ProcessMouseWheel(float delta, int modifiers);
  // Keys and typed text go to the focused element as "keydown"/"keyup" (with
  // "key_identifier" and the modifier flags) and "textinput" (with "text");
  // form controls edit on them. False when no element has focus.
  bool ProcessKeyDown(KeyIdentifier key, int modifiers);
  bool ProcessKeyUp(KeyIdentifier key, int modifiers);
  bool ProcessTextInput(const std::string& text);

  Element* GetHoverElement() const { return hover_.get(); }
  Element* GetFocusElement() const { return focus_.get(); }
  // The topmost element under a point that takes pointer events, or null.
  Element* GetElementAtPoint(Vector2f point, const Element* ignore = nullptr) const;

  // --- engine internals
  void setFocus(Element* element);
  void elementDetached(Element* element);
  void documentHidden(Document* document);
  uint64_t nextRaiseStamp() { return ++raiseCounter_; }

  // Wheel notches and scroll arrows move a scroll container by this much.
  static constexpr float kScrollStepDp = 40;

private:
  struct ScrollDrag {
    ObserverPtr<Element> owner;
    int axis = 0;
    float startPointer = 0;
    float startScroll = 0;
  };
  void pressScrollbar(Element* target);
  void dragScrollbar();
  void sortDocuments();
  void updateHoverChain();
  EventParameters mouseParameters(int modifiers) const;

  std::string name_;
  Vector2i dimensions_;
  float dpRatio_ = 1;
  std::vector<std::unique_ptr<Document>> documents_;
  std::vector<ObserverPtr<Element>> hoverChain_;
  std::vector<ObserverPtr<Element>> activeChain_;
  ObserverPtr<Element> hover_;
  ObserverPtr<Element> focus_;
  ObserverPtr<Element> pressed_;
  ScrollDrag drag_;  // received the button down; clicked on a matching up
  Vector2f mouse_;
  bool mouseInside_ = false;
  uint64_t raiseCounter_ = 0;
  DisplayList displayList_;
  RenderManager renderManager_;
};

}  // namespace vantrel::rml
