#include "rml/paint/stacking.h"

#include <algorithm>
#include <cmath>

#include "rml/dom/document.h"

namespace vantrel::rml {

std::optional<Affine> Affine::inverse() const {
  float det = a * d - b * c;
  if (std::abs(det) < 1e-12f) return std::nullopt;
  float id = 1 / det;
  Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
  r.e = -(r.a * e + r.c * f);
  r.f = -(r.b * e + r.d * f);
  return r;
}

Rect Affine::mapBounds(const Rect& r) const {
  Vector2f p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.right(), r.bottom()}), apply({r.x, r.bottom()})};
  float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
  for (const Vector2f& q : p) {
    l = std::min(l, q.x);
    t = std::min(t, q.y);
    rr = std::max(rr, q.x);
    bb = std::max(bb, q.y);
  }
  return {l, t, rr - l, bb - t};
}

void Affine::toMatrix4(float (&m)[16]) const {
  std::fill(std::begin(m), std::end(m), 0.f);
  m[0] = a;
  m[1] = b;
  m[4] = c;
  m[5] = d;
  m[10] = 1;
  m[12] = e;
  m[13] = f;
  m[15] = 1;
}

std::optional<Rect> PaintOrder::scissorOf(int clip) const {
  if (clip < 0) return std::nullopt;
  Rect r = transformOf(clips[clip].transform).mapBounds(clips[clip].rect);
  for (int p = clips[clip].parent; p >= 0; p = clips[p].parent)
    r = r.intersect(transformOf(clips[p].transform).mapBounds(clips[p].rect));
  return r;
}

bool PaintOrder::insideClip(int clip, Vector2f screen) const {
  for (int c = clip; c >= 0; c = clips[c].parent) {
    auto inv = transformOf(clips[c].transform).inverse();
    if (!inv || !clips[c].rect.contains(inv->apply(screen))) return false;
  }
  return true;
}

namespace {

Affine ownTransform(const Element& e, Vector2f at) {
  const PaintStyle& p = e.style().paint;
  if (p.transform.empty()) return {};
  Vector2f size = e.layout().size;
  Vector2f origin{at.x + p.transformOrigin[0].resolve(size.x), at.y + p.transformOrigin[1].resolve(size.y)};
  Affine m{1, 0, 0, 1, origin.x, origin.y};
  for (const TransformOp& op : p.transform) {
    switch (op.kind) {
      case TransformOp::Kind::Translate:
        m = m * Affine{1, 0, 0, 1, op.x.resolve(size.x), op.y.resolve(size.y)};
        break;
      case TransformOp::Kind::Scale: m = m * Affine{op.sx, 0, 0, op.sy, 0, 0}; break;
      case TransformOp::Kind::Rotate: {
        float cs = std::cos(op.radians), sn = std::sin(op.radians);
        m = m * Affine{cs, sn, -sn, cs, 0, 0};
        break;
      }
    }
  }
  return m * Affine{1, 0, 0, 1, -origin.x, -origin.y};
}

// Stacking layer of an element among its stacking ancestor's descendants:
// -1 below the flow, 1 auto/zero in tree order, 2 positive, 0 part of the flow.
int layerOf(const Element& e) {
  const ComputedStyle& s = e.style();
  if (e.isText()) return 0;
  bool stacks = s.paint.hasZIndex || s.isPositioned() || !s.paint.transform.empty();
  if (!stacks) return 0;
  if (s.paint.hasZIndex && s.paint.zIndex < 0) return -1;
  if (s.paint.hasZIndex && s.paint.zIndex > 0) return 2;
  return 1;
}

struct State {
  Vector2f parentAt;  // the parent's border-box origin with its scroll applied
  float alpha = 1;
  int clip = -1;
  int transform = -1;
};

class Builder {
public:
  explicit Builder(PaintOrder& out) : out_(out) {}

  // Paints `e` as the root of a stacking layer.
  void layer(const Element& e, const State& st) {
    std::vector<std::pair<const Element*, State>> deferred;
    State inner;
    if (!self(e, st, inner)) return;
    size_t flowBegin = out_.items.size();
    if (!e.isText()) children(e, inner, deferred);
    flushDeferred(deferred, flowBegin);
    if (!e.isText()) scrollbars(e, st, inner);
  }

private:
  // Adds the element's own item; fills the state its children start from.
  bool self(const Element& e, const State& st, State& inner) {
    const LayoutBox& box = e.layout();
    if (!box.laidOut || (!e.isText() && e.style().box.display == Display::None)) return false;
    float alpha = st.alpha * (e.isText() ? 1.f : e.style().paint.opacity);
    if (alpha <= 0) return false;
    Vector2f at{st.parentAt.x + box.position.x, st.parentAt.y + box.position.y};
    int transform = st.transform;
    if (!e.isText() && !e.style().paint.transform.empty()) {
      Affine m = out_.transformOf(st.transform) * ownTransform(e, at);
      out_.transforms.push_back(m);
      transform = static_cast<int>(out_.transforms.size()) - 1;
    }
    out_.items.push_back({&e, at, alpha, st.clip, transform, false});
    inner.alpha = alpha;
    inner.transform = transform;
    inner.clip = st.clip;
    inner.parentAt = {at.x - box.scroll.x, at.y - box.scroll.y};
    if (!e.isText() && e.style().clipsContent()) {
      Rect p = box.area(BoxArea::Padding);
      out_.clips.push_back({{at.x + p.x, at.y + p.y, p.width, p.height}, transform, st.clip});
      inner.clip = static_cast<int>(out_.clips.size()) - 1;
    }
    return true;
  }

  // Flow children now; stacking children into `deferred` (with their state).
  void children(const Element& e, const State& inner, std::vector<std::pair<const Element*, State>>& deferred) {
    for (const auto& owned : e.children()) {
      const Element& child = *owned;
      if (layerOf(child) != 0) {
        deferred.push_back({&child, inner});
        continue;
      }
      State childInner;
      if (!self(child, inner, childInner)) continue;
      if (child.isText()) continue;
      children(child, childInner, deferred);
      scrollbars(child, inner, childInner);
    }
  }

  void flushDeferred(std::vector<std::pair<const Element*, State>>& deferred, size_t flowBegin) {
    std::stable_sort(deferred.begin(), deferred.end(), [](const auto& x, const auto& y) {
      int lx = layerOf(*x.first), ly = layerOf(*y.first);
      if (lx != ly) return lx < ly;
      if (lx == 2 || lx == -1) return x.first->style().paint.zIndex < y.first->style().paint.zIndex;
      return false;
    });
    size_t flowEnd = out_.items.size();
    size_t k = 0;
    for (; k < deferred.size() && layerOf(*deferred[k].first) < 0; ++k) layer(*deferred[k].first, deferred[k].second);
    // Negative layers go below the flow already emitted: move them in front of it.
    std::rotate(out_.items.begin() + static_cast<long>(flowBegin), out_.items.begin() + static_cast<long>(flowEnd),
                out_.items.end());
    for (; k < deferred.size(); ++k) layer(*deferred[k].first, deferred[k].second);
  }

  // The generated scroll bars of a scroll container, above its content, not scrolled.
  void scrollbars(const Element& e, const State& outer, const State& inner) {
    if (!e.hasScrollbars()) return;
    State st;
    st.alpha = inner.alpha;
    st.transform = inner.transform;
    st.clip = outer.clip;
    st.parentAt = {inner.parentAt.x + e.layout().scroll.x, inner.parentAt.y + e.layout().scroll.y};
    for (const Element* bar : e.scrollbarElements()) {
      if (!bar->layout().laidOut) continue;
      State barInner;
      if (!self(*bar, st, barInner)) continue;
      std::vector<std::pair<const Element*, State>> unused;
      children(*bar, barInner, unused);
    }
  }

  PaintOrder& out_;
};

}  // namespace

void buildPaintOrder(const Document& document, PaintOrder& out) {
  out.items.clear();
  out.clips.clear();
  out.transforms.clear();
  Builder(out).layer(document, {});
}

Affine elementTransform(const Element& element) {
  std::vector<const Element*> chain;
  for (const Element* e = &element; e; e = e->GetParentNode()) chain.push_back(e);
  Affine m;
  Vector2f parentAt;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Element& e = **it;
    Vector2f at{parentAt.x + e.layout().position.x, parentAt.y + e.layout().position.y};
    if (!e.isText()) m = m * ownTransform(e, at);
    parentAt = {at.x - e.layout().scroll.x, at.y - e.layout().scroll.y};
  }
  return m;
}

}  // namespace vantrel::rml
