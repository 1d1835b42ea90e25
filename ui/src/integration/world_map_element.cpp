#include "ui/src/integration/world_map_element.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "assets/cook/web_tile_source.h"
#include "game/model/social/fortress_icon_box.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/factory.h"
#include "ui/src/integration/minimap_tile_table.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui/src/system/ui_flags.h"

namespace vantrel::ui {

namespace {

rml::ColourPremultiplied premultiplied(int r, int g, int b, int a) {
  auto mul = [a](int c) { return uint8_t((c * a + 127) / 255); };
  return {mul(r), mul(g), mul(b), uint8_t(a)};
}

constexpr rml::ColourPremultiplied kWhite{255, 255, 255, 255};
constexpr int kSegments = 32;  // round shapes whose segment count is not given

// The field map's tiles are 4 x 4 world units, keyed by x = 2 mod 4 and y = 1 mod 4.
int firstTileKey(double edge, int phase) {
  return 4 * int(std::floor((edge - phase) / 4)) + phase;
}

}  // namespace

// Builds the content of one rebuild into the element's batches, in drawing
// order. Positions are computed in dp and stored in pixels (x dpRatio).
class WorldMapBuilder {
 public:
  WorldMapBuilder(WorldMapElement& element, WorldMapState& state)
      : element_(element),
        state_(state),
        fit_(state.fit),
        dp_(state.dpRatio),
        w_(state.viewWidth),
        h_(state.viewHeight) {}

  void build() {
    const bool floorShown = fit_.valid && fit_.floor;
    const bool areaShown = fit_.valid && fit_.areaMap;
    const bool fieldShown = !fit_.hasLayer();
    if (floorShown) floorTiles();
    if (areaShown) areaTiles();
    if (fieldShown) {
      fieldTiles();
      closedArea();
    }
    places(fieldShown);
    if (floorShown && fit_.floor->id != 99999) entrances();
    if (areaShown) areaPictures();
    if (fieldShown) fortressEmblems();
    if (!floorShown) signs(state_.questNpcSigns, 11, "interface/worldmap/wmap_sign_questnpc");
    if (areaShown && state_.highlight.present) {
      const rml::Vector2f p = fit_.toScreen(state_.highlight.x, state_.highlight.y);
      frame(12, p.x - 21, p.y - 21, 42, 42, 2, premultiplied(255, 221, 132, 255));
    }
    if (!state_.zoneMode) otherPlayers();
    if (fieldShown) creatures();
    pets();
    if (!state_.zoneMode) signs(state_.partySigns, 18, "interface/worldmap/wmap_sign_party");
    if (state_.zoneMode && !floorShown) zones();
    if (fieldShown && state_.pulse.present) pulse();
    if (!floorShown && state_.target.present) target();
    player(floorShown);
    if (!floorShown) location(fieldShown);
    if (fieldShown) returnPoints();
    frameCorners();
  }

 private:
  // --- quad builders (dp in, pixels out)

  rml::Vertex vertex(float x, float y, rml::ColourPremultiplied c, float u = 0, float v = 0) const {
    rml::Vertex out;
    out.position = {x * dp_, y * dp_};
    out.colour[0] = c.r;
    out.colour[1] = c.g;
    out.colour[2] = c.b;
    out.colour[3] = c.a;
    out.texCoord = {u, v};
    return out;
  }
  void texturedQuad(int layer, const std::string& texture, float x, float y, float w, float h, float u1 = 1,
                    float v1 = 1, rml::ColourPremultiplied colour = kWhite, float u0 = 0, float v0 = 0) {
    rml::GenerateQuad(element_.batch(layer, texture), {x * dp_, y * dp_}, {w * dp_, h * dp_}, colour,
                      {u0, v0}, {u1, v1});
  }
  void colourQuad(int layer, float x, float y, float w, float h, rml::ColourPremultiplied colour) {
    rml::GenerateQuad(element_.batch(layer, ""), {x * dp_, y * dp_}, {w * dp_, h * dp_}, colour);
  }
  // Four bars: top, bottom, then left and right between them.
  void frame(int layer, float x, float y, float w, float h, float t, rml::ColourPremultiplied colour) {
    colourQuad(layer, x, y, w, t, colour);
    colourQuad(layer, x, y + h - t, w, t, colour);
    colourQuad(layer, x, y + t, t, h - 2 * t, colour);
    colourQuad(layer, x + w - t, y + t, t, h - 2 * t, colour);
  }
  // A ring between two radii (a disc when the inner one is 0), two triangles per segment.
  void ring(int layer, float cx, float cy, float inner, float outer, int segments,
            rml::ColourPremultiplied colour) {
    rml::Mesh& mesh = element_.batch(layer, "");
    for (int i = 0; i < segments; ++i) {
      const float a0 = 2 * std::numbers::pi_v<float> * float(i) / float(segments);
      const float a1 = 2 * std::numbers::pi_v<float> * float(i + 1) / float(segments);
      const int n = int(mesh.vertices.size());
      mesh.vertices.push_back(vertex(cx + inner * std::cos(a0), cy + inner * std::sin(a0), colour));
      mesh.vertices.push_back(vertex(cx + outer * std::cos(a0), cy + outer * std::sin(a0), colour));
      mesh.vertices.push_back(vertex(cx + outer * std::cos(a1), cy + outer * std::sin(a1), colour));
      mesh.vertices.push_back(vertex(cx + inner * std::cos(a1), cy + inner * std::sin(a1), colour));
      for (int k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(n + k);
    }
  }
  void disc(int layer, float cx, float cy, float r, int segments, rml::ColourPremultiplied colour) {
    ring(layer, cx, cy, 0, r, segments, colour);
  }
  // A textured square of side `size` centred on (cx, cy), turned by `angle`.
  void rotatedSquare(int layer, const std::string& texture, float cx, float cy, float size, float angle) {
    rml::Mesh& mesh = element_.batch(layer, texture);
    const float h = size / 2, c = std::cos(angle), s = std::sin(angle);
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int n = int(mesh.vertices.size());
    for (int i = 0; i < 4; ++i)
      mesh.vertices.push_back(vertex(cx + corners[i][0] * c - corners[i][1] * s,
                                     cy + corners[i][0] * s + corners[i][1] * c, kWhite, uvs[i][0],
                                     uvs[i][1]));
    for (int k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(n + k);
  }
  void cross(int layer, float cx, float cy, float length, rml::ColourPremultiplied colour) {
    colourQuad(layer, cx - length / 2, cy - 1, length, 2, colour);
    colourQuad(layer, cx - 1, cy - length / 2, 2, length, colour);
  }

  // --- helpers

  static const SkinImage* skin(std::string_view name) { return skinImageLookup(currentSkinPack, name); }
  static std::string skinSource(std::string_view name) { return "vantrel:skin:" + std::string(name); }
  bool culled(rml::Vector2f p, float margin) const {
    return p.x < -margin || p.y < -margin || p.x > w_ + margin || p.y > h_ + margin;
  }
  bool touchesView(float x, float y, float w, float h) const {
    return x < w_ && y < h_ && x + w > 0 && y + h > 0;
  }
  static std::string tileName(const char* prefix, int a, int b, bool web, uint32_t generation) {
    char name[64];
    if (web)
      std::snprintf(name, sizeof name, "%s%d,%d@%u", prefix, a, b, generation);
    else
      std::snprintf(name, sizeof name, "%s%d,%d", prefix, a, b);
    return name;
  }

  // --- content, in drawing order

  void floorTiles() {
    const FloorRecord& floor = *fit_.floor;
    const MinimapTileTable* table = floor.id == 99999 ? dungeonTileTable : dungeonPreviewTileTable;
    if (!table) return;
    const float c = fit_.scale;
    for (int i = 0; i < floor.tileRows; ++i) {
      for (int j = 0; j < floor.tileColumns; ++j) {
        const float left = j * c + fit_.panX, top = i * c + fit_.panY;
        if (!touchesView(left, top, c, c)) continue;
        const int x = floor.regionXMin + j, y = floor.regionYMax - i;
        if (!table->hasTile(x, y)) continue;
        char name[64];
        if (floor.id == 99999)
          std::snprintf(name, sizeof name, "%s%d:%d,%d", "vantrel:dm:", state_.dungeonCode, x, y);
        else
          std::snprintf(name, sizeof name, "%s%d:%d,%d", "vantrel:dp:", floor.id, x, y);
        texturedQuad(0, name, left, top, c + 0.5f, c + 0.5f);
      }
    }
  }

  void areaTiles() {
    const AreaRecord& area = *fit_.areaMap;
    if (!worldTileTable || area.imageWidth <= 0 || area.imageHeight <= 0) return;
    const float sx = fit_.drawnWidth / float(area.imageWidth),
                sy = fit_.drawnHeight / float(area.imageHeight);
    const int columns = std::min(area.tileColumns, 8);
    for (int r = 0; r < area.tileRows; ++r) {
      for (int k = 0; k < columns; ++k) {
        const int x = 8 * r + k, y = area.tileSet + 128;
        const int cellW = std::min(128, area.imageWidth - k * 128),
                  cellH = std::min(128, area.imageHeight - r * 128);
        if (cellW <= 0 || cellH <= 0 || !worldTileTable->hasTile(x, y)) continue;
        const float left = k * 128 * sx + fit_.panX, top = r * 128 * sy + fit_.panY;
        const float w = cellW * sx, h = cellH * sy;
        if (!touchesView(left, top, w, h)) continue;
        texturedQuad(0, tileName("vantrel:wm:", x, y, worldTileTable->needsWebTile(x, y), generation()), left,
                     top, w + 0.5f, h + 0.5f, cellW / 128.0f, cellH / 128.0f);
      }
    }
  }

  void fieldTiles() {
    double left, right, top, bottom;
    fit_.toWorld(0, 0, left, top);
    fit_.toWorld(w_, h_, right, bottom);
    const double minX = state_.boundsMinX, maxX = state_.boundsMaxX, minY = state_.boundsMinY,
                 maxY = state_.boundsMaxY;
    // Tiles outside the bounds are never drawn: walk only where view and bounds meet.
    const double fromX = std::max(left, minX - 4), toX = std::min(right, maxX);
    const double fromY = std::max(bottom, minY - 4), toY = std::min(top, maxY + 3);
    if (!(fromX < toX) || !(fromY < toY)) return;
    const float side = 4 * fit_.zoom;
    for (int y = firstTileKey(fromY, 1); y - 3 < toY; y += 4) {
      for (int x = firstTileKey(fromX, 2); x < toX; x += 4) {
        if (!(x < maxX && x + 4 > minX && y - 3 < maxY && y + 1 > minY)) continue;
        const rml::Vector2f p = fit_.toScreen(x, y + 1);
        if (worldTileTable && worldTileTable->hasTile(x, y))
          texturedQuad(0, tileName("vantrel:wm:", x, y, worldTileTable->needsWebTile(x, y), generation()),
                       p.x, p.y, side + 0.5f, side + 0.5f);
        else
          colourQuad(1, p.x, p.y, side, side, premultiplied(20, 18, 16, 255));
      }
    }
  }

  void closedArea() {
    if (state_.closedOverlay.empty()) return;
    double left, right, top, bottom;
    fit_.toWorld(0, 0, left, top);
    fit_.toWorld(w_, h_, right, bottom);
    if (!(left < 78 && right > 46 && bottom < 97 && top > 70)) return;
    const rml::Vector2f p = fit_.toScreen(46, 97);
    texturedQuad(2, "vantrel:dyn:" + state_.closedOverlay, p.x, p.y, 32 * fit_.zoom, 27 * fit_.zoom);
  }

  void places(bool fieldShown) {
    const WorldMapData& data = *state_.data;
    if (state_.layer == 99999 && !fit_.valid) return;
    const int layer = fieldShown ? 0 : fit_.layerId();
    const float pixelScale = fit_.pixelScale();
    for (const MarkRecord& place : data.marks) {
      if (!place.isIcon || place.layer != layer) continue;
      rml::Vector2f p;
      if (fieldShown) {
        if (isClosedArea(place.regionX + place.offsetX / 32.0, place.regionY + 1 - place.offsetY / 32.0))
          continue;
        p = placeScreenPosition(fit_, data, place);
      } else {
        p = {pixelScale * place.offsetX + fit_.panX, pixelScale * place.offsetY + fit_.panY};
      }
      p = {std::round(p.x), std::round(p.y)};
      if (!touchesView(p.x, p.y, place.width, place.height)) continue;
      if (!place.image.empty() && skin(place.image))
        texturedQuad(3, skinSource(place.image), p.x, p.y, place.width, place.height);
      if (place.target != 0) state_.placeHits.push_back({p.x, p.y, place.width, place.height, place.target});
    }
  }

  void entrances() {
    const WorldMapData& data = *state_.data;
    const FloorRecord& floor = *fit_.floor;
    const bool picture = skin("interface/minimap/mm_dungeonfloor") != nullptr;
    for (size_t i = 0; i < data.links.size(); ++i) {
      const FloorLinkRecord& link = data.links[i];
      if (link.dungeonId != floor.dungeonId || link.floor != floor.floor) continue;
      const rml::Vector2f p = fit_.toScreen(link.x / 1920 + 128, link.z / 1920 + 128);
      if (culled(p, 26)) continue;
      disc(4, p.x, p.y, 11, kSegments, premultiplied(10, 9, 8, 184));
      if (picture)
        texturedQuad(5, skinSource("interface/minimap/mm_dungeonfloor"), p.x - 13, p.y - 13, 26, 26);
      const float f = std::floor(p.x + 0.5f), g0 = std::floor(p.y + 0.5f);
      const float cx = f + 12, cy = g0 - 10;
      const int d = WorldMapData::connectionDirection(link, data.findTargetFloor(link));
      for (const auto& [g, colour] : {std::pair{1.5f, premultiplied(0, 0, 0, 255)},
                                      std::pair{0.0f, premultiplied(255, 211, 77, 255)}}) {
        rml::Mesh& mesh = element_.batch(6, "");
        const int n = int(mesh.vertices.size());
        mesh.vertices.push_back(vertex(cx - 5 - g, cy + (g + 3) * d, colour));
        mesh.vertices.push_back(vertex(cx + 5 + g, cy + (g + 3) * d, colour));
        mesh.vertices.push_back(vertex(cx, cy - (1.6f * g + 4) * d, colour));
        for (int k : {0, 1, 2}) mesh.indices.push_back(n + k);
      }
      state_.entranceHits.push_back({p.x, p.y, int(i)});
    }
  }

  void areaPictures() {
    for (const WorldMapAreaPicture& picture : state_.areaPictures) {
      const rml::Vector2f p = fit_.toScreen(picture.x, picture.y);
      const float w = std::round(picture.width), h = std::round(picture.height);
      const float left = p.x - w / 2, top = p.y - h / 2;
      if (!touchesView(left, top, w, h)) continue;
      const std::string* name = &picture.picture;
      const SkinImage* image = skin(picture.picture);
      if (!image) {
        name = &picture.alternative;
        image = skin(picture.alternative);
      }
      if (image && image->width > 0 && image->height > 0) {
        const float u = std::min(w / float(image->width), 1.0f), v = std::min(h / float(image->height), 1.0f);
        texturedQuad(7, skinSource(*name), left, top, std::min(w, float(image->width)),
                     std::min(h, float(image->height)), u, v);
      }
      state_.pictureHits.push_back({left, top, w, h, picture.id});
      if (picture.highlighted)
        frame(8, left - 4, top - 4, w + 8, h + 8, 2, premultiplied(255, 221, 132, 255));
    }
  }

  void fortressEmblems() {
    for (const WorldMapEmblems& entry : state_.fortressEmblems) {
      const rml::Vector2f p = fit_.toScreen(entry.x, entry.y);
      const game::FortressIconBox box = game::fortressIconBoxLayout(p.x, p.y, int(entry.emblems.size()));
      texturedQuad(9, skinSource(box.picture), box.left, box.top, box.width, box.height);
      for (int i = 0; i < box.slots && i < int(entry.emblems.size()); ++i)
        texturedQuad(10, "vantrel:dyn:" + entry.emblems[i], box.slotX[i], box.slotY[i], 16, 16);
    }
  }

  void signs(const std::vector<WorldMapSign>& list, int layer, const char* picture) {
    if (!skin(picture)) return;
    for (const WorldMapSign& sign : list) {
      if (!fit_.contains(sign.x, sign.y)) continue;
      const rml::Vector2f p = fit_.toScreen(sign.x, sign.y);
      if (culled(p, 8)) continue;
      texturedQuad(layer, skinSource(picture), p.x - 8, p.y - 8, 16, 16);
    }
  }

  void otherPlayers() {
    const bool picture = skin("interface/minimap/mm_sign_otherplayer") != nullptr;
    for (const WorldMapOtherPlayer& other : state_.otherPlayers) {
      if (!fit_.contains(other.x, other.y)) continue;
      const rml::Vector2f p = fit_.toScreen(other.x, other.y);
      if (culled(p, 16)) continue;
      if (picture)
        texturedQuad(13, skinSource("interface/minimap/mm_sign_otherplayer"), p.x - 5, p.y - 5, 10, 10);
      else
        disc(13, p.x, p.y, 4, kSegments, premultiplied(105, 215, 255, 255));
      if (other.count > 1) {
        const float bw = mapBadgeWidth(other.count);
        colourQuad(14, p.x + 4, p.y - 11, bw, 12, premultiplied(12, 10, 7, 230));
        frame(15, p.x + 4, p.y - 11, bw, 12, 1, premultiplied(200, 168, 92, 255));
      }
    }
  }

  void creatures() {
    for (const WorldMapCreature& creature : state_.creatures) {
      if (!fit_.contains(creature.x, creature.y)) continue;
      const rml::Vector2f p = fit_.toScreen(creature.x, creature.y);
      if (culled(p, 16)) continue;
      if (creature.kind == 2) {
        ring(16, p.x, p.y, 3, 5, 20, premultiplied(255, 90, 73, 255));
        continue;
      }
      const rml::ColourPremultiplied colour = creature.kind == 0   ? premultiplied(111, 220, 111, 255)
                                              : creature.kind == 1 ? premultiplied(255, 90, 73, 255)
                                                                   : premultiplied(244, 212, 119, 255);
      disc(16, p.x, p.y, 4, 20, colour);
      ring(16, p.x, p.y, 3.5f, 4.5f, 20, premultiplied(0, 0, 0, 255));
    }
  }

  void pets() {
    constexpr const char* kPet = "icon/cos/cos_t_camel1";
    if (!skin(kPet)) return;
    for (const WorldMapPet& pet : state_.pets) {
      if (!fit_.contains(pet.x, pet.y)) continue;
      const rml::Vector2f p = fit_.toScreen(pet.x, pet.y);
      if (culled(p, 24)) continue;
      const rml::ColourPremultiplied colour = pet.dimmed ? premultiplied(255, 255, 255, 166) : kWhite;
      texturedQuad(17, skinSource(kPet), std::round(p.x - 11), std::round(p.y - 11), 22, 22, 1, 1, colour);
    }
  }

  void zones() {
    if (state_.zone.present) {
      const rml::Vector2f c = fit_.toScreen(state_.zone.x, state_.zone.y);
      const rml::Vector2f edge = fit_.toScreen(state_.zone.x + state_.zone.radius, state_.zone.y);
      const float r = std::hypot(edge.x - c.x, edge.y - c.y);
      float d = 0;
      for (const rml::Vector2f corner :
           {rml::Vector2f{0, 0}, rml::Vector2f{w_, 0}, rml::Vector2f{0, h_}, rml::Vector2f{w_, h_}})
        d = std::max(d, std::hypot(corner.x - c.x, corner.y - c.y));
      if (r < d + 2) ring(19, c.x, c.y, r, d + 2, 128, premultiplied(120, 0, 0, 71));
      const int a = int(std::lround((state_.zonePulse * 0.3 + 0.7) * 255));
      const int alpha = std::clamp(a, 0, 255);
      ring(19, c.x, c.y, r - 3.5f, r + 3.5f, 128, premultiplied(255, 70, 30, alpha / 4));
      ring(19, c.x, c.y, std::max(r - 1.5f, 0.0f), r + 1.5f, 128, premultiplied(255, 70, 30, alpha));
    }
    if (state_.nextZone.present) {
      const rml::Vector2f c = fit_.toScreen(state_.nextZone.x, state_.nextZone.y);
      const rml::Vector2f edge = fit_.toScreen(state_.nextZone.x + state_.nextZone.radius, state_.nextZone.y);
      const float r = std::hypot(edge.x - c.x, edge.y - c.y);
      ring(19, c.x, c.y, std::max(r - 0.75f, 0.0f), r + 0.75f, 128, premultiplied(255, 200, 50, 242));
    }
    for (const WorldMapSign& drop : state_.drops) {
      const rml::Vector2f c = fit_.toScreen(drop.x, drop.y);
      for (const auto& [g, colour] : {std::pair{1.25f, premultiplied(240, 216, 255, 255)},
                                      std::pair{1.0f, premultiplied(176, 76, 255, 255)}}) {
        rml::Mesh& mesh = element_.batch(20, "");
        const int n = int(mesh.vertices.size());
        mesh.vertices.push_back(vertex(c.x, c.y - 7 * g, colour));
        mesh.vertices.push_back(vertex(c.x + 6 * g, c.y, colour));
        mesh.vertices.push_back(vertex(c.x, c.y + 7 * g, colour));
        mesh.vertices.push_back(vertex(c.x - 6 * g, c.y, colour));
        for (int k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(n + k);
      }
    }
  }

  void pulse() {
    const rml::Vector2f p = fit_.toScreen(state_.pulse.x, state_.pulse.y);
    const double t = rml::GetSystemInterface()->GetElapsedTime() * 1000.0;
    const float g = float(9 + 2 * std::sin(t / 220));
    disc(19, p.x, p.y, g, kSegments, premultiplied(241, 200, 90, 51));
    ring(19, p.x, p.y, g - 1, g + 1, kSegments, premultiplied(241, 200, 90, 255));
  }

  void target() {
    const rml::Vector2f p = fit_.toScreen(state_.target.x, state_.target.y);
    disc(20, p.x, p.y, 10, kSegments, premultiplied(255, 226, 138, 46));
    ring(20, p.x, p.y, 9, 11, kSegments, premultiplied(255, 226, 138, 255));
    cross(20, p.x, p.y, 30, premultiplied(255, 226, 138, 255));
  }

  void player(bool floorShown) {
    if (!state_.known) return;
    if (floorShown) {
      if (!state_.inDungeon || (state_.dungeonId != 0 && state_.dungeonId != fit_.floor->id)) return;
    } else if (state_.inDungeon) {
      return;
    }
    if (!fit_.contains(state_.x, state_.y)) return;
    const rml::Vector2f p = fit_.toScreen(state_.x, state_.y);
    if (state_.zoneMode) {
      disc(21, p.x, p.y, 6, kSegments, premultiplied(0, 0, 0, 255));
      disc(21, p.x, p.y, 4, kSegments, premultiplied(255, 210, 74, 255));
      return;
    }
    rotatedSquare(21, skinSource("interface/minimap/mm_sign_character"), std::round(p.x), std::round(p.y), 16,
                  state_.facing - std::numbers::pi_v<float> / 2);
  }

  void location(bool fieldShown) {
    if (!state_.location.present) return;
    rml::Vector2f p = fit_.toScreen(state_.location.x, state_.location.y);
    rml::ColourPremultiplied colour = kWhite;
    const bool nearEdge = p.x < 14 || p.y < 14 || p.x > w_ - 14 || p.y > h_ - 14;
    if (!fieldShown) {
      if (!fit_.contains(state_.location.x, state_.location.y) || nearEdge) return;
    } else if (nearEdge) {
      p = {std::clamp(p.x, 14.0f, std::max(14.0f, w_ - 14)),
           std::clamp(p.y, 14.0f, std::max(14.0f, h_ - 14))};
      colour = premultiplied(255, 255, 255, 179);
    }
    constexpr const char* kLocation = "interface/worldmap/wmap_sign_location";
    if (const SkinImage* image = skin(kLocation); image && image->width > 0 && image->height > 0) {
      const int frames = std::max<int>(1, int(image->width / image->height));
      const int frame = ((state_.location.frame % frames) + frames) % frames;
      const float u0 = float(frame) / float(frames), u1 = float(frame + 1) / float(frames);
      texturedQuad(22, skinSource(kLocation), p.x - 18, p.y - 18, 36, 36, u1, 1, colour, u0, 0);
      return;
    }
    const rml::ColourPremultiplied green = premultiplied(125, 255, 176, colour.a);
    ring(23, p.x, p.y, 7, 9, kSegments, green);
    cross(23, p.x, p.y, 24, green);
  }

  void returnPoints() {
    constexpr const char* kIcon = "interface/worldmap/map/xy_returnicon";
    constexpr const char* kFocus = "interface/worldmap/map/xy_returnicon_focus";
    for (size_t i = 0; i < state_.returnPoints.size(); ++i) {
      const WorldMapReturnPoint& point = state_.returnPoints[i];
      const rml::Vector2f p = fit_.toScreen(point.x, point.y);
      if (culled(p, 20)) continue;
      const bool selected = int(i) == state_.selectedReturn;
      const char* name = selected && skin(kFocus) ? kFocus : kIcon;
      if (const SkinImage* image = skin(name); image && image->width > 0 && image->height > 0) {
        const float side = float(std::min(image->width, image->height));
        texturedQuad(24, skinSource(name), p.x - side / 2, p.y - side / 2, side, side,
                     side / float(image->width), side / float(image->height));
      } else {
        disc(25, p.x, p.y, 5, kSegments, premultiplied(241, 200, 90, 255));
      }
      if (!selected || state_.returnListRows <= 0) continue;
      const bool rowPicture = skin("interface/worldmap/map/map_return") != nullptr;
      for (int row = 0; row < state_.returnListRows; ++row) {
        const rml::Rect r = mapListRowRect(state_.returnListRows, row, p.x, p.y, w_, h_);
        if (rowPicture)
          texturedQuad(26, skinSource("interface/worldmap/map/map_return"), r.x, r.y, r.width, r.height);
        else
          colourQuad(27, r.x, r.y, r.width, r.height, premultiplied(44, 38, 29, 255));
      }
    }
  }

  void frameCorners() {
    const float corners[4][2] = {{0, 0}, {w_ - 4, 0}, {0, h_ - 4}, {w_ - 4, h_ - 4}};
    for (int i = 0; i < 4; ++i) {
      const std::string name = "interface/worldmap/wmap_window_edge_" + std::to_string(i + 1);
      if (skin(name)) texturedQuad(28, skinSource(name), corners[i][0], corners[i][1], 4, 4);
    }
  }

  uint32_t generation() const { return element_.webGeneration_; }

  WorldMapElement& element_;
  WorldMapState& state_;
  const WorldMapProjection& fit_;
  const float dp_;
  const float w_, h_;
};

// --- the element

WorldMapElement::~WorldMapElement() {
  if (worldMapCaptureSlot().get() == this) worldMapCaptureSlot() = rml::ObserverPtr<rml::Element>();
}

WorldMapState& WorldMapElement::state() const {
  const std::string* view = findAttribute("view");
  return view && *view == "fortress" ? fortressMapState() : worldMapState();
}

rml::Mesh& WorldMapElement::batch(int layer, const std::string& texture) {
  std::string key = std::to_string(layer);
  key += '|';
  key += texture;
  auto [it, fresh] = batchIndex_.try_emplace(std::move(key), batches_.size());
  if (fresh) batches_.push_back({layer, texture, {}});
  return batches_[it->second].mesh;
}

rml::Texture WorldMapElement::texture(rml::RenderManager& render, const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  if (textures_.size() >= kTextureCacheLimit) textures_.clear();
  const rml::Texture loaded = render.LoadTexture(name);
  textures_.emplace(name, loaded);  // kept also when it failed, until the cache is cleared
  return loaded;
}

void WorldMapElement::OnRender() {
  if (warmupRenderActive) return;
  rml::Context* context = GetContext();
  const rml::Vector2f size = GetBoxSize(rml::BoxArea::Content);
  WorldMapState& s = state();
  if (!context || !(size.x > 0) || !(size.y > 0) || !s.data) return;
  rml::RenderManager& render = context->GetRenderManager();
  const float dp = s.dpRatio > 0 ? s.dpRatio : 1;
  const float w = size.x / dp, h = size.y / dp;
  if (std::abs(w - s.viewWidth) > 0.01f || std::abs(h - s.viewHeight) > 0.01f) {
    s.viewWidth = w;
    s.viewHeight = h;
    s.fitView();
  }
  const uint32_t generation = webTileSource ? webTileSource->generation() : 0;
  if (generation != webGeneration_) {
    webGeneration_ = generation;
    built_ = false;
    std::erase_if(textures_, [](const auto& entry) {
      if (entry.first.find('@') == std::string::npos) return false;
      rml::ReleaseTexture(entry.first);
      return true;
    });
  }
  if (!built_ || s.changeCount != builtCount_) rebuild(render, s);
  drawPieces(render, s);
}

void WorldMapElement::rebuild(rml::RenderManager& render, WorldMapState& s) {
  built_ = true;
  builtCount_ = s.changeCount;
  ++builds_;
  pieces_.clear();
  batches_.clear();
  batchIndex_.clear();
  s.placeHits.clear();
  s.pictureHits.clear();
  s.entranceHits.clear();
  WorldMapBuilder(*this, s).build();

  const WorldMapProjection& fit = s.fit;
  const bool floorClip = fit.valid && fit.floor && fit.floor->id != 99999;
  const bool fieldClip = !fit.hasLayer();
  rml::Rect floorRect{fit.panX, fit.panY, fit.drawnWidth, fit.drawnHeight};
  const rml::Vector2f topLeft = fit.toScreen(s.boundsMinX, s.boundsMaxY);
  const rml::Vector2f bottomRight = fit.toScreen(s.boundsMaxX, s.boundsMinY);
  rml::Rect boundsRect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
  for (Batch& b : batches_) {
    if (b.mesh.indices.empty()) continue;
    Piece piece;
    piece.layer = b.layer;
    piece.geometry = render.MakeGeometry(b.mesh);
    piece.textureName = b.texture;
    if (!b.texture.empty()) piece.texture = texture(render, b.texture);
    if (floorClip && b.layer <= 21) {
      piece.clip = true;
      piece.clipRect = floorRect;
    } else if (fieldClip && b.layer <= 2) {
      piece.clip = true;
      piece.clipRect = boundsRect;
    }
    pieces_.push_back(std::move(piece));
  }
  batches_.clear();
  batchIndex_.clear();
}

void WorldMapElement::drawPieces(rml::RenderManager& render, const WorldMapState& s) {
  const rml::Vector2f at = GetAbsoluteOffset(rml::BoxArea::Content);
  const rml::Vector2f offset{std::round(at.x), std::round(at.y)};
  const float dp = s.dpRatio;
  const std::optional<rml::Rect> previous = render.GetScissorRegion();
  const std::optional<rml::Affine> transform = render.GetActiveTransform();
  bool scissorChanged = false;
  for (const Piece& piece : pieces_) {
    if (!piece.geometry) continue;
    if (!piece.textureName.empty() && !piece.texture.handle) continue;
    if (piece.clip) {
      rml::Rect clip{piece.clipRect.x * dp + offset.x, piece.clipRect.y * dp + offset.y,
                     piece.clipRect.width * dp, piece.clipRect.height * dp};
      if (transform) {
        const rml::Vector2f a = transform->apply({clip.x, clip.y});
        const rml::Vector2f b = transform->apply({clip.right(), clip.bottom()});
        clip = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
      }
      if (previous) clip = clip.intersect(*previous);
      render.SetScissorRegion(clip);
      scissorChanged = true;
    } else if (scissorChanged) {
      render.SetScissorRegion(previous);
      scissorChanged = false;
    }
    piece.geometry.Render(offset, piece.texture.handle);
  }
  if (scissorChanged) render.SetScissorRegion(previous);
}

void WorldMapElement::ProcessDefaultAction(rml::Event& event) {
  rml::Element::ProcessDefaultAction(event);
  const float mx = event.GetParameter<float>("mouse_x", 0.0f);
  const float my = event.GetParameter<float>("mouse_y", 0.0f);
  WorldMapState& s = state();
  const float dp = s.dpRatio > 0 ? s.dpRatio : 1;
  // The pointer in the element's own (untransformed) plane, so a press inside
  // a scaled or moved window lands where it is drawn.
  auto local = [&](rml::Vector2f& point) {
    point = {mx, my};
    return Project(point);
  };
  auto storeClick = [&](WorldMapPointer& p) {
    rml::Vector2f point;
    local(point);
    const rml::Vector2f at = GetAbsoluteOffset(rml::BoxArea::Content);
    p.clickPending = true;
    p.clickX = (point.x - at.x) / dp;
    p.clickY = (point.y - at.y) / dp;
  };
  const std::string& type = event.GetType();
  if (&s == &fortressMapState()) {
    if (type == "click") storeClick(s.pointer);
    return;
  }
  WorldMapPointer& p = s.pointer;
  if (type == "mousedown") {
    if (p.blocked) return;
    rml::Vector2f point;
    p.pressInside = local(point);
    if (!p.pressInside) point = {mx, my};
    p.pressed = true;
    p.dragged = false;
    p.threshold = 2;
    worldMapCaptureSlot() = GetObserverPtr();
    p.pressX = p.lastX = point.x;
    p.pressY = p.lastY = point.y;
  } else if (type == "mouseup") {
    if (!p.pressed) return;
    const bool click = !p.dragged;
    worldMapPointerRelease();
    if (click) storeClick(p);
  }
}

void registerWorldMapTag() {
  static rml::ElementInstancerGeneric<WorldMapElement> instancer;
  rml::Factory::RegisterElementInstancer("worldmapview", &instancer);
}

}  // namespace vantrel::ui
