// The minimap's overlay: marker icons from the HUD art pack (consecutive
// markers with one icon share a geometry), the two fixed gate markers with
// their job icons, and the location marker pulled inside the ring. Shapes that
// may cross the circle are cut to it. Runs only inside a rebuild of the view.
#include <cmath>
#include <string>

#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/minimap_view.h"

namespace vantrel::ui {

namespace {

constexpr const char* kMarkerIcons[9] = {"mm_npc",        "mm_monster",     "mm_unique",
                                         "mm_questnpc",   "mm_party",       "mm_questarrow",
                                         "mm_partyarrow", "mm_otherplayer", "mm_animal"};

// Icon table entry of a marker kind (0..7).
int iconIndexOf(int kind) {
  switch (kind) {
    case 5:
      return 3;
    case 6:
      return 7;
    case 7:
      return 8;
    default:
      return kind;
  }
}

struct GateMarker {
  double x, y;
  int icons;
  const char* iconNames[2];
};

constexpr GateMarker kGateMarkers[2] = {
    {152.65333333333334, 99.58385416666667, 2, {"mm_job_merchant", "mm_job_hunter"}},
    {156.16666666666666, 100.6875, 1, {"mm_job_thief", nullptr}},
};

rml::Vertex overlayVertex(float x, float y, float u, float v) {
  rml::Vertex vertex;
  vertex.position = {x, y};
  vertex.colour[0] = vertex.colour[1] = vertex.colour[2] = vertex.colour[3] = 255;
  vertex.texCoord = {u, v};
  return vertex;
}

void fan(rml::Mesh& mesh, size_t first, size_t count) {
  for (size_t i = 1; i + 1 < count; ++i) {
    mesh.indices.push_back(int(first));
    mesh.indices.push_back(int(first + i));
    mesh.indices.push_back(int(first + i + 1));
  }
}

// The texture-coordinate extent of a picture in its texture; false when the
// texture has no size.
bool pictureExtent(const HudArtEntry& entry, float& uMax, float& vMax) {
  if (entry.textureWidth == 0 || entry.textureHeight == 0) return false;
  uMax = float(entry.width) / float(entry.textureWidth);
  vMax = float(entry.height) / float(entry.textureHeight);
  return true;
}

}  // namespace

// The markers of one icon being collected into one mesh.
struct MarkerBatch {
  int index = -1;
  rml::Mesh mesh;
  rml::RenderManager& render;
  MinimapView& view;

  void flush() {
    if (index >= 0 && !mesh.indices.empty()) {
      rml::Texture texture = render.LoadTexture(std::string("vantrel:hud:") + kMarkerIcons[index]);
      view.drawList_.push_back({render.MakeGeometry(mesh), texture});
    }
    mesh.vertices.clear();
    mesh.indices.clear();
    index = -1;
  }
};

// One picture quad of the gate markers, cut to the circle, as its own geometry.
struct GateQuadBuilder {
  rml::RenderManager& render;
  MinimapView& view;
  const std::vector<rml::Vector2f>& circle;

  void addQuad(const char* name, float left, float top, float w, float h) {
    const HudArtEntry* entry = currentHudArtPack ? currentHudArtPack->find(name) : nullptr;
    float uMax = 0, vMax = 0;
    if (!entry || !pictureExtent(*entry, uMax, vMax) || !(w > 0) || !(h > 0)) return;
    std::vector<rml::Vector2f> polygon = {{left, top + h}, {left + w, top + h}, {left + w, top}, {left, top}};
    clipToCircle(polygon, circle);
    if (polygon.size() < 3) return;
    rml::Mesh mesh;
    for (const rml::Vector2f& p : polygon)
      mesh.vertices.push_back(overlayVertex(p.x, p.y, (p.x - left) / w * uMax, (p.y - top) / h * vMax));
    fan(mesh, 0, polygon.size());
    rml::Texture texture = render.LoadTexture(std::string("vantrel:hud:") + name);
    view.drawList_.push_back({render.MakeGeometry(mesh), texture});
  }
};

void MinimapView::buildOverlay(rml::RenderManager& render, const MinimapState& state, float u, float s,
                               float r) {
  if (!currentHudArtPack) return;
  const std::vector<rml::Vector2f> circle = minimapCircle(r);
  const double cx = state.centerX, cy = state.centerY;
  MarkerBatch batch{-1, {}, render, *this};
  for (const MinimapMarker& marker : state.markers) {
    if (marker.kind >= 8) continue;  // the location marker is drawn last, alone
    int index = iconIndexOf(marker.kind);
    const float dx = float((marker.x - cx) * s);
    const float dy = float(-(marker.y - cy) * s);
    const float d = std::hypot(dx, dy);
    float px = r + dx, py = r + dy;
    bool arrow = false;
    float angle = 0;
    if (marker.kind == 4 || marker.kind == 5) {
      if (d >= 47 * u) {
        arrow = true;
        angle = std::atan2(dy, dx);
        px = r + 47 * u * std::cos(angle);
        py = r + 47 * u * std::sin(angle);
        index = marker.kind == 4 ? 6 : 5;
      }
    } else if (d > r + 8 * u) {
      continue;
    }
    const HudArtEntry* entry = currentHudArtPack->find(kMarkerIcons[index]);
    float uMax = 0, vMax = 0;
    if (!entry || !pictureExtent(*entry, uMax, vMax)) continue;
    if (index != batch.index) {
      batch.flush();
      batch.index = index;
    }
    const float hx = arrow ? 8 * u : float(entry->width) * u / 2;
    const float hy = arrow ? 8 * u : float(entry->height) * u / 2;
    if (!(hx > 0) || !(hy > 0)) continue;
    const float cosA = std::cos(angle), sinA = std::sin(angle);
    rml::Mesh& mesh = batch.mesh;
    const size_t n = mesh.vertices.size();
    if (std::hypot(px - r, py - r) + std::hypot(hx, hy) <= r) {
      if (!arrow) {
        rml::GenerateQuad(mesh, {px - hx, py - hy}, {2 * hx, 2 * hy},
                          rml::ColourPremultiplied{255, 255, 255, 255}, {0, 0}, {uMax, vMax});
      } else {
        const float corners[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        const float uvs[4][2] = {{0, 0}, {uMax, 0}, {uMax, vMax}, {0, vMax}};
        for (int i = 0; i < 4; ++i) {
          const float x = corners[i][0] * cosA - corners[i][1] * sinA + px;
          const float y = corners[i][0] * sinA + corners[i][1] * cosA + py;
          mesh.vertices.push_back(overlayVertex(x, y, uvs[i][0], uvs[i][1]));
        }
        for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(int(n) + i);
      }
      continue;
    }
    std::vector<rml::Vector2f> polygon;
    for (const auto& corner :
         {rml::Vector2f{-hx, hy}, rml::Vector2f{hx, hy}, rml::Vector2f{hx, -hy}, rml::Vector2f{-hx, -hy}})
      polygon.push_back({corner.x * cosA - corner.y * sinA + px, corner.x * sinA + corner.y * cosA + py});
    clipToCircle(polygon, circle);
    if (polygon.size() < 3) continue;
    for (const rml::Vector2f& p : polygon) {
      const float ux = ((p.x - px) * cosA + (p.y - py) * sinA + hx) / (2 * hx) * uMax;
      const float vy = ((p.y - py) * cosA - (p.x - px) * sinA + hy) / (2 * hy) * vMax;
      mesh.vertices.push_back(overlayVertex(p.x, p.y, ux, vy));
    }
    fan(mesh, n, polygon.size());
  }
  batch.flush();
  if (state.inDungeon) return;
  buildGateMarkers(render, state, u, s, r, circle);
  buildLocationMarker(render, state, u, s, r);
}

void MinimapView::buildGateMarkers(rml::RenderManager& render, const MinimapState& state, float u, float s,
                                   float r, const std::vector<rml::Vector2f>& circle) {
  GateQuadBuilder quads{render, *this, circle};
  for (const GateMarker& gate : kGateMarkers) {
    const float gx = float(r + (gate.x - state.centerX) * s);
    const float gy = float(r - (gate.y - state.centerY) * s);
    if (std::hypot(gx - r, gy - r) > r + 20 * u) continue;
    quads.addQuad("mm_jcgate", gx - 11 * u, gy - 7.75f * u, 22 * u, 15.5f * u);
    for (int j = 0; j < gate.icons; ++j)
      quads.addQuad(gate.iconNames[j], gx + u * (13.0f * j - (13.0f * gate.icons - 1) / 2), gy - 17.75f * u,
                    12 * u, 12 * u);
  }
}

void MinimapView::buildLocationMarker(rml::RenderManager& render, const MinimapState& state, float u, float s,
                                      float r) {
  const MinimapMarker* location = nullptr;
  for (const MinimapMarker& marker : state.markers)
    if (marker.kind >= 8) location = &marker;
  if (!location) return;
  const HudArtEntry* entry = currentHudArtPack->find("mm_location");
  float uMax = 0, vMax = 0;
  if (!entry || !pictureExtent(*entry, uMax, vMax)) return;
  const float m = float(entry->width) * u, e = float(entry->height) * u;
  float dx = float((location->x - state.centerX) * s);
  float dy = float(-(location->y - state.centerY) * s);
  const float d = std::hypot(dx, dy);
  const float t = r - m / 2 - 2 * u;
  if (d >= t && d > 0) {
    dx = dx / d * t;
    dy = dy / d * t;
  }
  rml::Mesh mesh;
  rml::GenerateQuad(mesh, {r + dx - m / 2, r + dy - e / 2}, {m, e},
                    rml::ColourPremultiplied{255, 255, 255, 255}, {0, 0}, {uMax, vMax});
  rml::Texture texture = render.LoadTexture("vantrel:hud:mm_location");
  drawList_.push_back({render.MakeGeometry(mesh), texture});
}

}  // namespace vantrel::ui
