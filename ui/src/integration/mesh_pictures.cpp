// The textured members: HUD art pictures (HudImg), round icons of the icon
// atlas (CIcon) and the character preview (FitView).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/gfx.h"
#include "ui/src/hud/icon_atlas_cache.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/mesh_element.h"

namespace vantrel::ui {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
constexpr int kRimPoints = 40;

void push(rml::Mesh& mesh, float x, float y, rml::ColourPremultiplied c, float u, float v) {
  rml::Vertex vertex;
  vertex.position = {x, y};
  vertex.colour[0] = c.r;
  vertex.colour[1] = c.g;
  vertex.colour[2] = c.b;
  vertex.colour[3] = c.a;
  vertex.texCoord = {u, v};
  mesh.vertices.push_back(vertex);
}

float clampF(float v, float lo, float hi) {
  return v > lo ? (v < hi ? v : hi) : lo;
}

}  // namespace

IconCell resolveIconCell(int32_t icon) {
  if (icon < 0) return {};
  IconAtlasCache* hd = hdIconAtlas;
  if (hd && hd->enabled() && hd->holds(uint32_t(icon)) && hd->available(uint32_t(icon))) {
    const int32_t cell = hd->cellFor(uint32_t(icon));
    if (cell >= 0) return {cell, hd, true};
  }
  IconAtlasCache* standard = standardIconAtlas;
  if (!standard || !standard->enabled()) return {-1, standard, false};
  return {standard->cellFor(uint32_t(icon)), standard, false};
}

bool HudImg::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                       rml::Texture& texture) {
  const std::string src = GetAttribute<std::string>("src", "");
  if (!currentHudArtPack || src.empty()) return false;
  const HudArtEntry* entry = currentHudArtPack->find(src);
  if (!entry || entry->width == 0 || entry->height == 0 || entry->textureWidth == 0 ||
      entry->textureHeight == 0)
    return false;
  texture = render.LoadTexture("vantrel:hud:" + src);
  const float pw = float(entry->width), ph = float(entry->height);
  float x0 = 0, y0 = 0, dw = size.x, dh = size.y;
  if (GetAttribute<std::string>("fit", "fill") == "contain") {
    const float s = std::min(size.x / pw, size.y / ph);
    dw = pw * s;
    dh = ph * s;
    x0 = (size.x - dw) / 2;
    y0 = (size.y - dh) / 2;
  }
  const float uFull = pw / float(entry->textureWidth), vFull = ph / float(entry->textureHeight);
  float u0 = 0, u1 = uFull, v0 = 0, v1 = vFull;
  const std::string half = GetAttribute<std::string>("half", "");
  const bool circle = GetAttribute<int>("circle", 0) != 0;
  if (!circle) {
    if (half == "l") u1 = uFull / 2;
    if (half == "r") u0 = uFull / 2;
  }
  const float dim = clampF(GetAttribute<float>("dim", 0.f), 0, 1);
  const rml::ColourPremultiplied c = premultiplyColour({1 - dim, 1 - dim, 1 - dim, 1}, opacity());
  if (circle) {
    std::vector<rml::Vector2f> points;
    for (int i = 0; i < kRimPoints; ++i) {
      const float theta = float(i) * kTwoPi / kRimPoints;
      points.push_back({x0 + dw / 2 + dw / 2 * std::cos(theta), y0 + dh / 2 + dh / 2 * std::sin(theta)});
    }
    if (half == "l" || half == "r") {
      const float line = x0 + dw / 2;
      const bool left = half == "l";
      auto inside = [&](rml::Vector2f p) { return left ? p.x <= line : p.x >= line; };
      std::vector<rml::Vector2f> clipped;
      for (size_t i = 0; i < points.size(); ++i) {
        const rml::Vector2f a = points[i], b = points[(i + 1) % points.size()];
        if (inside(a)) clipped.push_back(a);
        if (inside(a) != inside(b)) clipped.push_back({line, a.y + (b.y - a.y) * (line - a.x) / (b.x - a.x)});
      }
      points = std::move(clipped);
    }
    if (points.size() < 3) return false;
    for (rml::Vector2f p : points) push(mesh, p.x, p.y, c, (p.x - x0) / dw * uFull, (p.y - y0) / dh * vFull);
    for (int i = 1; i + 1 < int(points.size()); ++i) mesh.indices.insert(mesh.indices.end(), {0, i, i + 1});
    return true;
  }
  const int cols = GetAttribute<int>("cols", 0), rows = GetAttribute<int>("rows", 1);
  if (cols > 0 && rows > 0) {
    // 64-bit: cols x rows of two large attributes overflows an int.
    const int64_t cells = int64_t(cols) * rows;
    const int64_t cell = std::max<int64_t>(GetAttribute<int>("cell", 0), 0) % cells;
    u0 = float(cell % cols) * uFull / float(cols);
    u1 = u0 + uFull / float(cols);
    v0 = float(cell / cols) * vFull / float(rows);
    v1 = v0 + vFull / float(rows);
  }
  rml::GenerateQuad(mesh, {x0, y0}, {dw, dh}, c, {u0, v0}, {u1, v1});
  return true;
}

bool CIcon::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                      rml::Texture& texture) {
  const int iid = GetAttribute<int>("iid", -1);
  builtCell_ = -1;
  if (iid < 0) return false;
  const IconCell resolved = resolveIconCell(iid);
  builtCell_ = resolved.cell;
  builtFromHd_ = resolved.fromHd;
  if (resolved.cell < 0) return false;
  float u0, v0, u1, v1;
  resolved.atlas->cellUv(resolved.cell, u0, v0, u1, v1);
  const float z = std::max(GetAttribute<float>("zoom", 1.12f), 1.f);
  const float cu = (u0 + u1) / 2, cv = (v0 + v1) / 2, su = (u1 - u0) / z, sv = (v1 - v0) / z;
  const float f = 1 - 0.6f * clampF(float(GetAttribute<int>("dim", 0)) / 100.f, 0, 1);
  const rml::ColourPremultiplied c = premultiplyColour({f, f, f, 1}, opacity());
  texture = render.LoadTexture(resolved.fromHd ? "hd!vantrel:icon-atlas" : "vantrel:icon-atlas");
  const float w = size.x, h = size.y;
  push(mesh, w / 2, h / 2, c, cu, cv);
  for (int i = 0; i < kRimPoints; ++i) {
    const float theta = float(i) * kTwoPi / kRimPoints;
    const float k = std::cos(theta), s = std::sin(theta);
    push(mesh, w / 2 + w / 2 * k, h / 2 + h / 2 * s, c, cu + su / 2 * k, cv + sv / 2 * s);
  }
  for (int i = 1; i <= kRimPoints; ++i) mesh.indices.insert(mesh.indices.end(), {0, i, (i % kRimPoints) + 1});
  return true;
}

bool CIcon::needsRebuild() {
  const int iid = GetAttribute<int>("iid", -1);
  if (iid < 0) return false;
  const IconCell resolved = resolveIconCell(iid);
  if (resolved.fromHd) return resolved.cell != builtCell_ || !builtFromHd_;
  if (!resolved.atlas || !resolved.atlas->enabled()) return false;
  return resolved.cell != builtCell_ || builtFromHd_;
}

bool FitView::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                        rml::Texture& texture) {
  texture = render.LoadTexture("vantrel:preview");
  const bool bottomLeft = gfx::getCaps()->originBottomLeft;
  const float top = bottomLeft ? 1.f : 0.f, bottom = bottomLeft ? 0.f : 1.f;
  const rml::ColourPremultiplied c = premultiplyColour({1, 1, 1, 1}, opacity());
  rml::GenerateQuad(mesh, {0, 0}, size, c, {0, top}, {1, bottom});
  return true;
}

}  // namespace vantrel::ui
