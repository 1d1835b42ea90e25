#include "rml/paint/box_shadow.h"

#include <algorithm>
#include <cmath>

namespace vantrel::rml {
namespace {

struct RoundedRect {
  Rect r;
  float radius[4] = {0, 0, 0, 0};  // tl tr br bl
};

// Share of the pixel centred at (x, y) that lies inside the shape (a half-pixel
// ramp across its edges and corner arcs).
float coverage(const RoundedRect& s, float x, float y) {
  const Rect& r = s.r;
  if (r.width <= 0 || r.height <= 0) return 0;
  float inside = std::min({x - r.x, r.right() - x, y - r.y, r.bottom() - y});
  const float cx[4] = {r.x + s.radius[0], r.right() - s.radius[1], r.right() - s.radius[2],
                       r.x + s.radius[3]};
  const float cy[4] = {r.y + s.radius[0], r.y + s.radius[1], r.bottom() - s.radius[2],
                       r.bottom() - s.radius[3]};
  const bool left[4] = {true, false, false, true}, top[4] = {true, true, false, false};
  for (int c = 0; c < 4; ++c) {
    if (s.radius[c] <= 0) continue;
    const bool inCorner = (left[c] ? x < cx[c] : x > cx[c]) && (top[c] ? y < cy[c] : y > cy[c]);
    if (!inCorner) continue;
    inside = s.radius[c] - std::hypot(x - cx[c], y - cy[c]);
    break;
  }
  return std::clamp(inside + 0.5f, 0.f, 1.f);
}

// Separable Gaussian blur of a w x h field in place.
void blur(std::vector<float>& field, int w, int h, float sigma) {
  if (sigma < 0.1f) return;
  const int reach = static_cast<int>(std::ceil(3 * sigma));
  std::vector<float> kernel(static_cast<size_t>(2 * reach + 1));
  float sum = 0;
  for (int k = -reach; k <= reach; ++k)
    sum += kernel[static_cast<size_t>(k + reach)] = std::exp(-0.5f * k * k / (sigma * sigma));
  for (float& v : kernel) v /= sum;
  std::vector<float> tmp(field.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float acc = 0;
      for (int k = -reach; k <= reach; ++k) {
        const int xx = std::clamp(x + k, 0, w - 1);  // the field's edges extend outwards
        acc += kernel[static_cast<size_t>(k + reach)] * field[static_cast<size_t>(y) * w + xx];
      }
      tmp[static_cast<size_t>(y) * w + x] = acc;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float acc = 0;
      for (int k = -reach; k <= reach; ++k) {
        const int yy = std::clamp(y + k, 0, h - 1);
        acc += kernel[static_cast<size_t>(k + reach)] * tmp[static_cast<size_t>(yy) * w + x];
      }
      field[static_cast<size_t>(y) * w + x] = acc;
    }
}

RoundedRect grown(Rect r, const float (&radius)[4], float by) {
  RoundedRect s;
  s.r = {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
  const float limit = std::max(0.f, std::min(s.r.width, s.r.height) / 2);
  for (int i = 0; i < 4; ++i) s.radius[i] = radius[i] > 0 ? std::clamp(radius[i] + by, 0.f, limit) : 0;
  return s;
}

}  // namespace

ShadowPicture renderShadow(Vector2f size, const float (&radius)[4], const float (&border)[4],
                           const BoxShadow& shadow) {
  ShadowPicture out;
  const float sigma = shadow.blur / 2;
  const float reach = std::ceil(3 * sigma);
  RoundedRect clip;   // where the shadow may show
  RoundedRect shape;  // the shadow's shape (outer) or the hole it surrounds (inset)
  Rect area;          // what the picture covers, relative to the border-box origin
  if (!shadow.inset) {
    clip.r = {0, 0, size.x, size.y};
    std::copy(std::begin(radius), std::end(radius), clip.radius);
    shape = grown({shadow.offsetX, shadow.offsetY, size.x, size.y}, radius, shadow.spread);
    area = {shape.r.x - reach, shape.r.y - reach, shape.r.width + 2 * reach, shape.r.height + 2 * reach};
  } else {
    // The padding box, its corners rounded by what the border leaves of the radii.
    clip.r = {border[3], border[0], size.x - border[1] - border[3], size.y - border[0] - border[2]};
    static constexpr int kSides[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    float inner[4];
    for (int i = 0; i < 4; ++i)
      inner[i] = std::max(0.f, radius[i] - std::max(border[kSides[i][0]], border[kSides[i][1]]));
    std::copy(std::begin(inner), std::end(inner), clip.radius);
    Rect hole = clip.r;
    hole.x += shadow.offsetX;
    hole.y += shadow.offsetY;
    shape = grown(hole, inner, -shadow.spread);
    area = clip.r;
  }
  if (area.width <= 0 || area.height <= 0 || clip.r.width <= 0 || clip.r.height <= 0) return out;
  // Whole texels, on whole pixels of the box.
  const float x0 = std::floor(area.x), y0 = std::floor(area.y);
  const float x1 = std::ceil(area.right()), y1 = std::ceil(area.bottom());
  const float scale = std::min(1.f, static_cast<float>(kMaxShadowTexture) / std::max(x1 - x0, y1 - y0));
  const int w = std::max(1, static_cast<int>(std::ceil((x1 - x0) * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil((y1 - y0) * scale)));
  // An inset shadow's field reaches past the padding box by the blur, so
  // the outside of the hole blurs in from beyond the picture's edges.
  const int pad = shadow.inset ? static_cast<int>(std::ceil(reach * scale)) : 0;
  const int fw = w + 2 * pad, fh = h + 2 * pad;
  std::vector<float> field(static_cast<size_t>(fw) * fh);
  auto at = [&](int tx, int ty) {  // pixel centre of a field texel, relative to the border box
    return Vector2f{x0 + (static_cast<float>(tx - pad) + 0.5f) / scale,
                    y0 + (static_cast<float>(ty - pad) + 0.5f) / scale};
  };
  // Coverage is taken at the picture's scale: distances in texels.
  const RoundedRect scaledShape{
      {shape.r.x * scale, shape.r.y * scale, shape.r.width * scale, shape.r.height * scale},
      {shape.radius[0] * scale, shape.radius[1] * scale, shape.radius[2] * scale, shape.radius[3] * scale}};
  for (int ty = 0; ty < fh; ++ty)
    for (int tx = 0; tx < fw; ++tx) {
      Vector2f p = at(tx, ty);
      float c = coverage(scaledShape, p.x * scale, p.y * scale);
      field[static_cast<size_t>(ty) * fw + tx] = shadow.inset ? 1 - c : c;
    }
  blur(field, fw, fh, sigma * scale);
  out.width = w;
  out.height = h;
  out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  bool any = false;
  const RoundedRect scaledClip{
      {clip.r.x * scale, clip.r.y * scale, clip.r.width * scale, clip.r.height * scale},
      {clip.radius[0] * scale, clip.radius[1] * scale, clip.radius[2] * scale, clip.radius[3] * scale}};
  for (int ty = 0; ty < h; ++ty)
    for (int tx = 0; tx < w; ++tx) {
      Vector2f p = at(tx + pad, ty + pad);
      float inside = coverage(scaledClip, p.x * scale, p.y * scale);
      float v = field[static_cast<size_t>(ty + pad) * fw + tx + pad] * (shadow.inset ? inside : 1 - inside);
      const uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
      any |= a > 0;
      std::fill_n(&out.rgba[(static_cast<size_t>(ty) * w + tx) * 4], 4, a);
    }
  if (!any) return {};
  out.place = {x0, y0, x1 - x0, y1 - y0};
  return out;
}

}  // namespace vantrel::rml
