// A document: the <body> element of one RML file, with its title, style sheet,
// visibility, focus mode and stacking order inside its context.
#pragma once

#include <memory>
#include <string>

#include "rml/dom/element.h"
#include "rml/paint/stacking.h"
#include "rml/style/stylesheet.h"

namespace vantrel::rml {

enum class FocusFlag { None, Auto };

struct DocumentStats {
  uint64_t stylesComputed = 0;  // elements re-styled
  uint64_t boxesLaidOut = 0;    // elements laid out
  uint64_t layoutPasses = 0;    // relayout roots processed
};

class Document : public Element {
 public:
  explicit Document(Context* context);
  ~Document() override;

  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::string& GetSourceURL() const { return source_; }
  void setSourceURL(std::string source) { source_ = std::move(source); }

  // Shows the document. With FocusFlag::Auto it takes focus and comes to the
  // front of its z-index band; with None the focus stays where it is.
  void Show(FocusFlag focus = FocusFlag::Auto);
  void Hide();
  bool IsShown() const { return shown_; }
  // Marks the document for removal at the context's next update.
  void Close();
  bool isClosed() const { return closed_; }
  // Puts the document above every other one of the same body z-index.
  void PullToFront();
  void PushToBack();
  uint64_t raiseStamp() const { return raiseStamp_; }

  std::unique_ptr<Element> CreateElement(const std::string& tag);
  std::unique_ptr<Element> CreateTextNode(const std::string& text);

  const StyleSheet& styleSheet() const { return *sheet_; }
  void setStyleSheet(std::shared_ptr<const StyleSheet> sheet);

  // Runs the style and layout stages for what changed since the last call.
  void updateStyleAndLayout();
  DocumentStats& stats() { return stats_; }

  // The paint order hit tests walk, kept between calls and rebuilt only after
  // a change of layout, style (stacking, transforms, clips, visibility,
  // pointer-events), scrolling or the element tree.
  const PaintOrder& hitTestOrder() const;
  // Raised by every change that can move what is drawn where.
  void notePaintChange() { ++paintRevision_; }
  uint64_t paintRevision() const { return paintRevision_; }
  // How often the kept order was rebuilt (diagnostics and tests).
  uint64_t hitTestOrderBuilds() const { return hitOrderBuilds_; }

  // Elements whose OnUpdate runs every update (custom elements).
  void registerHooks(Element* element);
  void unregisterHooks(Element* element);
  const std::vector<Element*>& hookElements() const { return hookElements_; }

  // Elements with transitions or animations running: re-styled at every update
  // until they finish.
  void registerMotion(Element* element);
  size_t movingElementCount() const { return moving_.size(); }

 private:
  Context* context_;
  std::string title_;
  std::string source_;
  std::shared_ptr<const StyleSheet> sheet_;
  std::vector<Element*> hookElements_;
  std::vector<ObserverPtr<Element>> moving_;
  DocumentStats stats_;
  uint64_t raiseStamp_ = 0;
  uint64_t paintRevision_ = 1;
  mutable PaintOrder hitOrder_;
  mutable uint64_t hitOrderRevision_ = 0;  // 0: never built
  mutable uint64_t hitOrderBuilds_ = 0;
  bool shown_ = false;
  bool closed_ = false;

  friend class Element;
};

}  // namespace vantrel::rml
