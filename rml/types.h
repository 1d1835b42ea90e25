// Small value types shared by every stage of the UI engine: vectors, rectangles,
// colours and the texture and geometry handles the render interface hands out.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vantrel::rml {

struct Vector2f {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vector2f&, const Vector2f&) = default;
};

struct Vector2i {
  int x = 0;
  int y = 0;
  friend bool operator==(const Vector2i&, const Vector2i&) = default;
};

// Axis-aligned rectangle in context pixels, y downwards.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(Vector2f p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
  Rect intersect(const Rect& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    return {l, t, std::max(0.f, r - l), std::max(0.f, b - t)};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Straight (not premultiplied) 8-bit RGBA colour as written in style sheets.
struct Colour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// 8-bit RGBA colour whose channels are already multiplied by alpha, as
// vertices carry them; custom elements build these themselves.
struct ColourPremultiplied {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  friend bool operator==(const ColourPremultiplied&, const ColourPremultiplied&) = default;
};

// Opaque handles owned by the render interface; 0 means none.
using TextureHandle = uint64_t;
using CompiledGeometryHandle = uint64_t;

}  // namespace vantrel::rml
