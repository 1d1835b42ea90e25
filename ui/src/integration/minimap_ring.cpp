// The minimap's ring frame ("mmring").
#include <cmath>

#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/minimap_view.h"
#include "ui/src/system/ui_flags.h"

namespace vantrel::ui {

namespace {

struct LayoutRect {
  float x0, y0, x1, y1;
};

constexpr LayoutRect kRingLeft[5] = {
    {0, 41, 56, 61}, {0, 61, 65, 97}, {17, 97, 65, 117}, {0, 117, 65, 153}, {0, 153, 56, 173}};
constexpr LayoutRect kRingRight[5] = {
    {73, 41, 130, 61}, {65, 61, 130, 97}, {65, 97, 112, 117}, {65, 117, 130, 153}, {74, 153, 130, 173}};
constexpr LayoutRect kRingCompass[4] = {
    {56, 41, 73, 61}, {0, 97, 17, 117}, {112, 97, 130, 117}, {56, 153, 74, 173}};

// The ring's 64-vertex circle in layout units.
std::vector<rml::Vector2f> ringCircle() {
  std::vector<rml::Vector2f> circle(64);
  for (int i = 0; i < 64; ++i) {
    const float a = float(i) * -6.2831855f * 0.015625f;
    circle[i] = {65.0f + 63.0f * std::cos(a), 107.6f + 63.0f * std::sin(a)};
  }
  return circle;
}

}  // namespace

MinimapRing::~MinimapRing() = default;

void MinimapRing::OnRender() {
  if (warmupRenderActive) return;
  rml::Context* context = GetContext();
  const rml::Vector2f size = GetBoxSize(rml::BoxArea::Content);
  if (!context || !(size.x > 0) || !(size.y > 0)) return;
  rml::RenderManager& render = context->GetRenderManager();
  if (!texture_.handle) {
    const double now = rml::GetSystemInterface()->GetElapsedTime();
    if (loadTried_ && now - lastLoadTry_ < 1.0) return;
    loadTried_ = true;
    lastLoadTry_ = now;
    const std::string art = GetAttribute<std::string>("art", "");
    const std::string skin = GetAttribute<std::string>("skin", "");
    uvScale_ = {1, 1};
    if (!art.empty()) {
      const HudArtEntry* entry = currentHudArtPack ? currentHudArtPack->find(art) : nullptr;
      if (!entry || entry->textureWidth == 0 || entry->textureHeight == 0) return;
      uvScale_ = {float(entry->width) / float(entry->textureWidth),
                  float(entry->height) / float(entry->textureHeight)};
      texture_ = render.LoadTexture("vantrel:hud:" + art);
    } else if (!skin.empty()) {
      texture_ = render.LoadTexture("vantrel:skin:" + skin);
    }
    if (!texture_.handle) return;
    builtSize_ = {0, 0};
  }
  if (size.x != builtSize_.x || size.y != builtSize_.y) buildMesh(render, size);
  if (geometry_) {
    const rml::Vector2f at = GetAbsoluteOffset(rml::BoxArea::Content);
    geometry_.Render({std::round(at.x), std::round(at.y)}, texture_.handle);
  }
}

void MinimapRing::buildMesh(rml::RenderManager& render, rml::Vector2f size) {
  builtSize_ = size;
  const float sx = size.x / 130.0f, sy = size.y / 132.0f;
  static const std::vector<rml::Vector2f> circle = ringCircle();
  rml::Mesh mesh;
  auto emit = [&](rml::Vector2f p, float textureX) {
    rml::Vertex v;
    v.position = {p.x * sx, (p.y - 41.0f) * sy};
    v.colour[0] = v.colour[1] = v.colour[2] = v.colour[3] = 255;
    v.texCoord = {textureX / 140.0f * uvScale_.x, p.y / 184.0f * uvScale_.y};
    mesh.vertices.push_back(v);
  };
  auto clipped = [&](const LayoutRect& rect, bool mirrored) {
    std::vector<rml::Vector2f> polygon = {
        {rect.x0, rect.y1}, {rect.x1, rect.y1}, {rect.x1, rect.y0}, {rect.x0, rect.y0}};
    clipToCircle(polygon, circle);
    if (polygon.size() < 3) return;
    const int first = int(mesh.vertices.size());
    for (const rml::Vector2f& p : polygon) emit(p, mirrored ? 130.0f - p.x : p.x);
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
      mesh.indices.push_back(first);
      mesh.indices.push_back(first + int(i));
      mesh.indices.push_back(first + int(i) + 1);
    }
  };
  for (const LayoutRect& rect : kRingLeft) clipped(rect, false);
  for (const LayoutRect& rect : kRingRight) clipped(rect, true);
  for (const LayoutRect& rect : kRingCompass) {
    const int first = int(mesh.vertices.size());
    for (const rml::Vector2f p : {rml::Vector2f{rect.x0, rect.y1}, rml::Vector2f{rect.x1, rect.y1},
                                  rml::Vector2f{rect.x1, rect.y0}, rml::Vector2f{rect.x0, rect.y0}})
      emit(p, p.x);
    for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(first + i);
  }
  geometry_ = render.MakeGeometry(mesh);
}

}  // namespace vantrel::ui
