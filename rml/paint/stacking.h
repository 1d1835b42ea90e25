// Paint order of a document: the elements in the order they are drawn, each
// with its absolute position (scroll offsets applied), opacity, clip chain and
// transform. Painting walks it forwards; hit-testing walks it backwards, so
// both agree on what is on top.
//
// Stacking: an element with a z-index, a transform, or positioned forms a
// stacking layer painted after the normal flow of its nearest stacking
// ancestor: negative z-index first (below the flow), then z-index auto/0 in
// tree order, then positive z-index in ascending order, at any depth below
// that ancestor.
#pragma once

#include <optional>
#include <vector>

#include "rml/types.h"

namespace vantrel::rml {

class Element;
class Document;

// 2D affine map: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Vector2f apply(Vector2f p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.e + c * o.f + e, b * o.e + d * o.f + f};
  }
  std::optional<Affine> inverse() const;
  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
  // Bounding box of a rectangle after mapping.
  Rect mapBounds(const Rect& r) const;
  // Column-major 4x4 matrix for the render interface.
  void toMatrix4(float (&out)[16]) const;
  friend bool operator==(const Affine&, const Affine&) = default;
};

// One clipping rectangle (padding box of a clipping element) in that
// element's layout coordinates, mapped to the screen by `transform`; chained
// to the clip of its ancestors.
struct ClipNode {
  Rect rect;
  int transform = -1;  // index into PaintOrder::transforms, -1 identity
  int parent = -1;
};

struct PaintItem {
  const Element* element = nullptr;
  Vector2f at;         // border-box origin in layout coordinates
  float alpha = 1;     // opacity multiplied down the tree
  int clip = -1;       // index into PaintOrder::clips
  int transform = -1;  // index into PaintOrder::transforms
  bool scrollbars = false;  // the element's generated scroll bars, drawn above its content
};

struct PaintOrder {
  std::vector<PaintItem> items;
  std::vector<ClipNode> clips;
  std::vector<Affine> transforms;

  const Affine& transformOf(int index) const {
    static const Affine identity;
    return index < 0 ? identity : transforms[index];
  }
  // Screen-space scissor of a clip chain (bounding boxes under rotation).
  std::optional<Rect> scissorOf(int clip) const;
  // True when a screen point lies inside every rectangle of a clip chain.
  bool insideClip(int clip, Vector2f screen) const;
};

void buildPaintOrder(const Document& document, PaintOrder& out);

// The transform an element's own box is drawn with, from its ancestors and itself.
Affine elementTransform(const Element& element);

}  // namespace vantrel::rml
