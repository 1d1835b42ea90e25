// The round members (ArcRing, DashRing, Disc, Sweep) and the gradient bar.
// ArcRing and Sweep measure angles from 12 o'clock clockwise; DashRing and
// Disc from 3 o'clock, clockwise on screen (y grows downwards).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/src/integration/mesh_element.h"

namespace vantrel::ui {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

void push(rml::Mesh& mesh, float x, float y, rml::ColourPremultiplied c) {
  rml::Vertex v;
  v.position = {x, y};
  v.colour[0] = c.r;
  v.colour[1] = c.g;
  v.colour[2] = c.b;
  v.colour[3] = c.a;
  mesh.vertices.push_back(v);
}

void triangle(rml::Mesh& mesh, int a, int b, int c) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

float clampF(float v, float lo, float hi) {
  return v > lo ? (v < hi ? v : hi) : lo;
}

bool colourAttribute(const rml::Element& e, const char* name, const char* fallback, StraightColour& out) {
  return parseHexColour(e.GetAttribute<std::string>(name, fallback), out);
}

}  // namespace

bool ArcRing::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager&, rml::Texture&) {
  const std::vector<GradientStop> stops = parseGradientStops(GetAttribute<std::string>("stops", ""));
  if (stops.empty()) return false;
  const float inner = clampF(GetAttribute<float>("inner", 0.7f), 0, 0.99f);
  const float o = opacity();
  const float cx = size.x / 2, cy = size.y / 2;
  for (int i = 0; i <= 96; ++i) {
    const float t = float(i) / 96.f;
    const float theta = t * kTwoPi;
    const rml::ColourPremultiplied c = premultiplyColour(sampleGradient(stops, t), o);
    const float s = std::sin(theta), k = std::cos(theta);
    push(mesh, cx + inner * cx * s, cy - inner * cy * k, c);
    push(mesh, cx + cx * s, cy - cy * k, c);
  }
  for (int k = 0; k <= 190; k += 2) {
    triangle(mesh, k, k + 1, k + 2);
    triangle(mesh, k + 1, k + 3, k + 2);
  }
  return true;
}

bool DashRing::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager&, rml::Texture&) {
  StraightColour colour;
  if (!colourAttribute(*this, "color", "#ece2c84d", colour)) return false;
  const rml::ColourPremultiplied c = premultiplyColour(colour, opacity());
  const int count = std::clamp(GetAttribute<int>("n", 24), 4, kMaxDashes);
  const float s = std::min(size.x, size.y);
  const float outer = s / 2;
  const float inner = outer - std::max(s * GetAttribute<float>("w", 0.05f), 0.5f);
  const float step = kTwoPi / float(count);
  const float dash = step * GetAttribute<float>("duty", 0.55f);
  const float cx = size.x / 2, cy = size.y / 2;
  for (int i = 0; i < count; ++i) {
    const int b = int(mesh.vertices.size());
    const float a0 = float(i) * step, a1 = a0 + dash;
    for (float a : {a0, a1}) {
      push(mesh, cx + outer * std::cos(a), cy + outer * std::sin(a), c);
      push(mesh, cx + inner * std::cos(a), cy + inner * std::sin(a), c);
    }
    triangle(mesh, b, b + 1, b + 2);
    triangle(mesh, b + 1, b + 3, b + 2);
  }
  return true;
}

bool Disc::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager&, rml::Texture&) {
  StraightColour c0, c1;
  if (!colourAttribute(*this, "c0", "#ffffff", c0) || !colourAttribute(*this, "c1", "#ffffff", c1))
    return false;
  const float w = size.x, h = size.y;
  const float cyShare = GetAttribute<float>("cy", 0.5f);
  const float o = opacity();
  const float gx = w / 2, gy = h * cyShare;
  const float far = std::hypot(w / 2, std::max(h - h * cyShare, h * cyShare));
  const float radius = std::max(GetAttribute<float>("stop", 1.f) * far, 0.001f);
  auto colourAt = [&](float x, float y) {
    const float t = clampF(std::hypot(x - gx, y - gy) / radius, 0, 1);
    const float a = c0.a + (c1.a - c0.a) * t;
    StraightColour c{0, 0, 0, 0};
    if (a > 1e-5f) {
      auto ch = [&](float v0, float v1) { return (v0 * c0.a + (v1 * c1.a - v0 * c0.a) * t) / a; };
      c = {ch(c0.r, c1.r), ch(c0.g, c1.g), ch(c0.b, c1.b), a};
    }
    return premultiplyColour(c, o);
  };
  push(mesh, w / 2, h / 2, colourAt(w / 2, h / 2));
  for (float factor : {0.3f, 0.6f, 0.85f, 1.0f}) {
    for (int j = 0; j < 48; ++j) {
      const float a = float(j) * kTwoPi / 48.f;
      const float x = w / 2 + factor * w / 2 * std::cos(a), y = h / 2 + factor * h / 2 * std::sin(a);
      push(mesh, x, y, colourAt(x, y));
    }
  }
  for (int i = 1; i <= 48; ++i) triangle(mesh, 0, i, (i % 48) + 1);
  for (int k = 1; k <= 3; ++k) {
    const int b = 48 * (k - 1) + 1, c = 48 * k + 1;
    for (int j = 0; j < 48; ++j) {
      const int jn = (j + 1) % 48;
      triangle(mesh, b + j, c + j, b + jn);
      triangle(mesh, b + jn, c + j, c + jn);
    }
  }
  return true;
}

bool Sweep::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager&, rml::Texture&) {
  const float frac = clampF(GetAttribute<float>("frac", 0.f), 0, 1);
  if (frac <= 0.001f) return false;
  StraightColour colour;
  if (!colourAttribute(*this, "color", "#080810b8", colour)) return false;
  const rml::ColourPremultiplied c = premultiplyColour(colour, opacity());
  const int segments = std::max(2, int(std::ceil(frac * 64.f)));
  const float w = size.x, h = size.y, cx = w / 2, cy = h / 2;
  auto onEllipse = [&](float theta, float rx, float ry) {
    push(mesh, cx + rx * std::sin(theta), cy - ry * std::cos(theta), c);
  };
  if (GetAttribute<int>("fill", 0) != 0) {
    const float inner = clampF(GetAttribute<float>("inner", 0.f), 0, 0.99f);
    for (int i = 0; i <= segments; ++i) {
      const float theta = frac * kTwoPi * float(i) / float(segments);
      onEllipse(theta, inner * cx, inner * cy);
      onEllipse(theta, cx, cy);
    }
    for (int j = 0; j < segments; ++j) {
      triangle(mesh, 2 * j, 2 * j + 1, 2 * j + 2);
      triangle(mesh, 2 * j + 1, 2 * j + 3, 2 * j + 2);
    }
    return true;
  }
  const float start = (1 - frac) * kTwoPi;
  push(mesh, cx, cy, c);
  if (GetAttribute<int>("round", 0) != 0) {
    for (int i = 0; i <= segments; ++i)
      onEllipse(start + (kTwoPi - start) * float(i) / float(segments), cx, cy);
    for (int j = 0; j < segments; ++j) triangle(mesh, 0, j + 1, j + 2);
    return true;
  }
  // Box form: the box's edges and corners exactly.
  const float a = std::atan2(cx, cy);
  std::vector<float> angles{start};
  for (float corner : {a, std::numbers::pi_v<float> - a, std::numbers::pi_v<float> + a, kTwoPi - a})
    if (corner > start + 1e-4f) angles.push_back(corner);
  angles.push_back(kTwoPi);
  for (float theta : angles) {
    const float s = std::sin(theta), k = std::cos(theta);
    const float ds = std::fabs(s) <= 1e-6f ? 1e9f : cx / std::fabs(s);
    const float dk = std::fabs(k) <= 1e-6f ? 1e9f : cy / std::fabs(k);
    const float d = std::min(ds, dk);
    push(mesh, cx + d * s, cy - d * k, c);
  }
  for (int j = 0; j + 1 < int(angles.size()); ++j) triangle(mesh, 0, j + 1, j + 2);
  return true;
}

bool GradBar::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager&, rml::Texture&) {
  const std::vector<GradientStop> stops = parseGradientStops(GetAttribute<std::string>("stops", ""));
  if (stops.empty()) return false;
  const float w = size.x, h = size.y;
  const bool horizontal = GetAttribute<std::string>("dir", "v") == "h";
  const float o = opacity();
  const float maxRadius = std::min(w, h) / 2;
  float r[4];  // top-left, top-right, bottom-right, bottom-left
  for (int i = 0; i < 4; ++i)
    r[i] = std::min(std::round(style().paint.borderRadius[i].resolve(std::min(w, h), 0)), maxRadius);
  const float tl = r[0], tr = r[1], br = r[2], bl = r[3];
  const float length = horizontal ? w : h;
  const float rs = horizontal ? std::max(tl, bl) : std::max(tl, tr);
  const float re = horizontal ? std::max(tr, br) : std::max(bl, br);
  std::vector<float> positions{0, length};
  for (const GradientStop& s : stops) positions.push_back(clampF(s.position, 0, 1) * length);
  for (int i = 1; i <= 5; ++i) {
    const float k = 1 - std::cos(float(i) * std::numbers::pi_v<float> / 12.f);
    if (rs > 0) positions.push_back(k * rs);
    if (re > 0) positions.push_back(length - k * re);
  }
  std::sort(positions.begin(), positions.end());
  std::vector<float> kept;
  for (float p : positions)
    if (kept.empty() || p - kept.back() >= 0.01f) kept.push_back(p);
  auto inset = [](float radius, float d) {
    if (radius <= 0 || d >= radius) return 0.f;
    return radius - std::sqrt(std::max(0.f, radius * radius - (radius - d) * (radius - d)));
  };
  for (float p : kept) {
    const float d = length - p;
    const rml::ColourPremultiplied c =
        premultiplyColour(sampleGradient(stops, length > 0 ? p / length : 0), o);
    if (horizontal) {
      push(mesh, p, std::max(inset(tl, p), inset(tr, d)), c);
      push(mesh, p, h - std::max(inset(bl, p), inset(br, d)), c);
    } else {
      push(mesh, std::max(inset(tl, p), inset(bl, d)), p, c);
      push(mesh, w - std::max(inset(tr, p), inset(br, d)), p, c);
    }
  }
  for (int k = 0; k + 1 < int(kept.size()); ++k) {
    triangle(mesh, 2 * k, 2 * k + 1, 2 * k + 2);
    triangle(mesh, 2 * k + 1, 2 * k + 3, 2 * k + 2);
  }
  return true;
}

}  // namespace vantrel::ui
