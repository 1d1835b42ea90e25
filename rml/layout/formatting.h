// Internal interface between the formatting contexts.
#pragma once

#include "rml/dom/element.h"

namespace vantrel::rml {

struct DocumentStats;
class FontEngine;
class FontFaceHandle;
class FloatArea;

struct LayoutState {
  DocumentStats& stats;
  FontEngine& fonts;
};

// What a block-level box is laid out against.
struct BlockInput {
  float cbWidth = 0;
  float cbHeight = -1;          // -1: indefinite (percent heights act as auto)
  float availableWidth = 0;     // margin-box width an auto width fills or shrinks into
  bool shrink = false;          // auto width shrinks to fit the content
  float stretchHeight = -1;     // margin-box height an auto height fills (insets on both sides)
  bool centreAutoMargins = true;
  float forceWidth = -1;        // content-box width set by the parent (flex items)
  float forceHeight = -1;       // content-box height set by the parent (flex items)
  // Floats of the formatting context the box sits in (its line boxes go beside
  // them unless it starts its own context), and the box's border-box origin
  // in their coordinates.
  const FloatArea* floats = nullptr;
  Vector2f floatOrigin;
};

bool isBlockLevel(const Element& e);
bool isInlineLevel(const Element& e);
bool isHidden(const Element& e);
const FontFaceHandle* fontFor(const Element& e, LayoutState& st);

// Block-level box: sizes, content, and its absolute descendants when it is a
// containing block. The caller sets its position.
void layoutBlockBox(Element& e, const BlockInput& in, LayoutState& st);
// Width of the content box when nothing wraps (shrink-to-fit).
float maxContentWidth(Element& e, LayoutState& st);

class BlockFormattingContext {
public:
  // `outer`: floats of the enclosing formatting context the container shares,
  // with the container's border-box origin at `outerOrigin` in theirs.
  BlockFormattingContext(Element& container, float contentWidth, float contentHeight, LayoutState& st,
                         const FloatArea* outer = nullptr, Vector2f outerOrigin = {})
      : container_(container), width_(contentWidth), height_(contentHeight), st_(st), outer_(outer),
        outerOrigin_(outerOrigin) {}
  // Lays out the children; returns the used content height.
  float run();
  // Max-content width of the children.
  float measure();
  // After run(): the margins of the first and last child that collapsed
  // through the container's top and bottom edges (0 when none did).
  float escapedTop() const { return escaped_[0]; }
  float escapedBottom() const { return escaped_[1]; }

private:
  Element& container_;
  float escaped_[2] = {0, 0};
  float width_;
  float height_;
  LayoutState& st_;
  const FloatArea* outer_;
  Vector2f outerOrigin_;
};

// Flex layout of the children of a flex container; each run of text children
// is one anonymous item. Items are placed relative to the container's border box.
class FlexFormattingContext {
public:
  FlexFormattingContext(Element& container, float contentWidth, float contentHeight, LayoutState& st)
      : container_(container), width_(contentWidth), height_(contentHeight), st_(st) {}
  // Lays out the items; returns the used content height.
  float run();
  // Max-content width of the container's content.
  float measure();

private:
  Element& container_;
  float width_;
  float height_;  // -1: indefinite
  LayoutState& st_;
};

bool isFlexContainer(const Element& e);
// Scrollable overflow of a laid-out box from its children; clamps its scroll offset.
void measureOverflow(Element& e);
// Thickness a scroll container's bar on `axis` (0 vertical, 1 horizontal) takes
// from its content box when shown, and whether the content needs it.
float scrollbarReserve(const Element& container, int axis);
bool scrollbarNeeded(const Element& container, int axis);
// Puts a generated part (scroll bar or slider piece) at a border-box rectangle
// relative to its parent's border box, with no margins or padding.
void placePart(Element& e, Rect r);

// The left floats of one block formatting context, as margin boxes in the
// container's border-box coordinates. A float goes as far left and up as it
// fits below earlier floats; line boxes beside floats are shortened.
class FloatArea {
public:
  FloatArea(float contentLeft, float contentWidth) : left_(contentLeft), width_(contentWidth) {}
  // Places a margin box of w x h no higher than `y`; returns its rectangle.
  Rect place(float w, float h, float y);
  // Left edge and width free for a line box from y to y + h.
  std::pair<float, float> band(float y, float h) const;
  float bottom() const;
  // The nearest float bottom below `y` among the floats beside a line from y
  // to y + h, or -1 when none is beside it.
  float nextBottom(float y, float h) const;
  bool empty() const { return boxes_.empty(); }
  // Takes in the floats of `outer`, whose coordinates put this area's origin at `origin`.
  void inherit(const FloatArea& outer, Vector2f origin);

private:
  float left_;
  float width_;
  std::vector<Rect> boxes_;
};

class InlineFormattingContext {
public:
  // Lays out a run of inline-level children of `container` starting at
  // `origin` (relative to the container's border box).
  // Lines beside a left float of `floats` start right of it.
  InlineFormattingContext(Element& container, std::vector<Element*> items, float width, Vector2f origin,
                          LayoutState& st, const FloatArea* floats = nullptr)
      : container_(container), items_(std::move(items)), width_(width), origin_(origin), st_(st), floats_(floats) {}
  // Returns the height of the line boxes.
  float run();
  // Widest line with no wrapping.
  float measure();

private:
  Element& container_;
  std::vector<Element*> items_;
  float width_;
  Vector2f origin_;
  LayoutState& st_;
  const FloatArea* floats_;
};

// Lays out an absolutely positioned box against its containing block (padding
// box of `cbSize`, whose origin is `cbOrigin` relative to the box's parent).
void layoutAbsoluteBox(Element& e, Vector2f cbSize, Vector2f cbOrigin, LayoutState& st);
// Moves a laid-out absolutely positioned box after a change of its insets
// alone, without laying out its content; false when its size depends on them
// (the box must then be laid out again).
bool repositionAbsoluteBox(Element& e);
// Lays out every absolutely positioned descendant whose containing block is `e`.
void layoutAbsoluteDescendants(Element& e, LayoutState& st);
void applyRelativeOffset(Element& e, float cbWidth, float cbHeight);

}  // namespace vantrel::rml
