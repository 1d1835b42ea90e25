// Layout results kept for each element: the box model in pixels and, for inline
// content, the fragments the element was broken into across lines. Positions
// are relative to the parent element's border-box origin, so moving a box moves
// its whole subtree without touching it.
#pragma once

#include <string>
#include <vector>

#include "rml/types.h"

namespace vantrel::rml {

class FontFaceHandle;

enum class BoxArea { Margin, Border, Padding, Content };

// One laid-out run of text on a line, relative to the text element's position.
struct TextRun {
  Vector2f position;  // top-left of the run's line slot
  float width = 0;
  float baseline = 0;  // from position.y
  std::string text;    // collapsed, UTF-8
};

struct LayoutBox {
  bool laidOut = false;
  Vector2f position;  // border-box origin relative to the parent's border-box origin
  Vector2f size;      // border-box size
  float margin[4] = {0, 0, 0, 0};
  // The top and bottom margins the box shows its block flow: its own, merged
  // with a first or last child's margin that collapses through its edge.
  float flowMargin[2] = {0, 0};
  float border[4] = {0, 0, 0, 0};
  float padding[4] = {0, 0, 0, 0};
  // Inline elements: one rectangle per line they cover, relative to `position`.
  std::vector<Rect> fragments;
  // Text elements: the runs, relative to `position`.
  std::vector<TextRun> runs;
  const FontFaceHandle* font = nullptr;
  // Containing block (padding box, absolute coordinates of the static frame) the
  // box was last laid out against; a relayout root reuses it.
  Vector2f containingBlock;
  Vector2f containingBlockOrigin;  // its padding-box origin relative to the parent's border box
  Vector2f staticPosition;  // where an absolute box sits when left/top are auto
  // The max-content width an auto width shrank to fit (before min/max), or -1
  // when the width did not come from shrinking.
  float shrinkWidth = -1;
  // An absolute box whose auto width or height was set by insets on both sides.
  bool insetSized = false;
  // Extent of the content (children's margin boxes), relative to the content origin.
  Vector2f contentExtent;
  // Size of the scrollable overflow (at least the padding box) and the scroll
  // offset of a scroll container; the offset moves the children, not the box.
  Vector2f scrollSize;
  Vector2f scroll;

  Rect area(BoxArea which) const {
    Rect r{0, 0, size.x, size.y};
    auto shrink = [&r](const float (&e)[4], float sign) {
      r.x += sign * e[3];
      r.y += sign * e[0];
      r.width -= sign * (e[1] + e[3]);
      r.height -= sign * (e[0] + e[2]);
    };
    switch (which) {
      case BoxArea::Margin: shrink(margin, -1); break;
      case BoxArea::Border: break;
      case BoxArea::Padding: shrink(border, 1); break;
      case BoxArea::Content:
        shrink(border, 1);
        shrink(padding, 1);
        break;
    }
    return r;
  }
};

}  // namespace vantrel::rml
