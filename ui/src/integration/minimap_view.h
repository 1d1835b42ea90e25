// The HUD's round minimap: the custom tag "minimapview" draws the map tiles
// around the player cut to a circle that fills its width, the markers, the two
// fixed gate markers with their floating labels and the location marker; the
// tag "mmring" draws the decorated frame over it. Everything shown comes from
// one process-wide record, MinimapState, which the HUD views write every
// frame, and from the current minimap tile tables. Tile pictures are never
// decoded here: the view names texture sources ("vantrel:mm:", "vantrel:dm:",
// "vantrel:dyn:", "vantrel:hud:") and the render interface resolves them.
//
// Geometry: W and H are the content size, u = W / 105 the minimap unit, R =
// W / 2 the circle radius (centred at (R, R)), s = zoom x u pixels per region.
// A map point (X, Y) lies at (R + (X - cx) s, R - (Y - cy) s): y grows north.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rml/dom/element.h"
#include "rml/paint/render_manager.h"
#include "ui/src/integration/minimap_tile_table.h"
#include "ui/src/integration/texture_retry.h"

namespace vantrel::ui {

// kind: 0 NPC, 1 monster, 2 unique, 3 quest NPC, 4 party member, 5 quest
// target, 6 other player, 7 animal, 8 the location (only the last one drawn).
struct MinimapMarker {
  double x = 0;  // region units
  double y = 0;
  uint8_t kind = 0;
};

struct MinimapState {
  bool hasPosition = false;  // while false nothing is rebuilt or drawn, labels hidden
  double centerX = 0;        // tile units of the shown table; y grows north
  double centerY = 0;
  float zoom = 160;  // minimap units per region
  std::string dungeonTablePath;
  uint32_t dungeonCode = 0;
  bool inDungeon = false;
  int32_t epoch = 0;  // raised when markers are replaced or a field table is installed
  std::vector<MinimapMarker> markers;
  std::array<std::string, 2> gateLabels;  // empty hides that gate's label
};

// The one minimap record (created on first use, never destroyed before exit).
MinimapState& minimapEpoch();

// Pictures that stand in for field tiles the table lacks: key x + 256 y to the
// name of a dynamic image. x or y of 256 or more is ignored; an empty name
// removes the key; every change raises the revision.
void setMinimapTilePatch(unsigned x, unsigned y, const std::string& name);
const std::map<int32_t, std::string>& minimapTilePatches();
uint32_t minimapTilePatchRevision();

// Registers "minimapview" and "mmring" with the element factory.
void registerMinimapElements();

// One Sutherland-Hodgman step: keeps the part of `polygon` on the inner side
// of the edge a -> b of a circle polygon (e(p) >= 0) and adds the crossings.
void clipToEdge(std::vector<rml::Vector2f>& polygon, rml::Vector2f a, rml::Vector2f b);
// The 48-vertex circle of radius r centred at (r, r), in single precision.
std::vector<rml::Vector2f> minimapCircle(float r);
// Clips a polygon against every edge of a circle polygon, stopping once empty.
void clipToCircle(std::vector<rml::Vector2f>& polygon, const std::vector<rml::Vector2f>& circle);

// A compiled piece of the minimap and the texture it is drawn with; one
// without a valid texture stays in the list undrawn.
struct TexturedGeometry {
  rml::Geometry geometry;
  rml::Texture texture;
};

class MinimapView : public rml::Element {
 public:
  // Texture cache keys of patch tiles carry bit 24.
  static constexpr int32_t kPatchKeyBit = 16777216;
  static constexpr size_t kTextureCacheLimit = 24;
  // Least time between rebuilds for a moving centre or (with a table) a new epoch.
  static constexpr double kRebuildInterval = 0.2;

  explicit MinimapView(std::string tag);
  ~MinimapView() override;

  void OnUpdate() override;
  void OnRender() override;

  // The texture of table tile (x, y), from the cache or loaded by name.
  rml::Texture tileTexture(rml::RenderManager& render, int x, int y);
  // Appends the markers, gates and location marker (u, s, R as above).
  void buildOverlay(rml::RenderManager& render, const MinimapState& state, float u, float s, float r);

  // For tests and diagnostics.
  const std::vector<TexturedGeometry>& drawList() const { return drawList_; }
  bool built() const { return built_; }
  bool missingTextures() const { return retry_.failed(); }
  uint32_t builds() const { return builds_; }
  const std::vector<std::string>& webSources() const { return webSources_; }
  size_t textureCacheSize() const { return textureCache_.size(); }
  rml::Element* label(int g) const { return labels_[g]; }

 private:
  void buildTileLayer(rml::RenderManager& render, const MinimapTileTable& table, const MinimapState& state,
                      rml::Vector2f size);
  void buildGateMarkers(rml::RenderManager& render, const MinimapState& state, float u, float s, float r,
                        const std::vector<rml::Vector2f>& circle);
  void buildLocationMarker(rml::RenderManager& render, const MinimapState& state, float u, float s, float r);
  void recordBuild(const MinimapState& state, rml::Vector2f size, double now);
  void updateMissingTextures();
  void setLabelProperty(int g, int slot, const char* name, const std::string& value);

  std::unordered_map<int32_t, rml::Texture> textureCache_;
  MinimapTileTable dungeonTable_;
  std::string openedDungeonPath_;
  bool builtInDungeon_ = false;
  uint32_t builtDungeonCode_ = 0;
  std::vector<TexturedGeometry> drawList_;
  bool built_ = false;
  TextureRetryBackoff retry_;
  std::vector<std::string> webSources_;
  std::unordered_set<std::string> webSourceSet_;  // the names in webSources_, listed once each
  bool builtWithoutTable_ = false;
  uint32_t webGeneration_ = 0;
  double lastBuildTime_ = 0;
  double builtCenterX_ = 0;
  double builtCenterY_ = 0;
  rml::Vector2f builtSize_;
  float builtZoom_ = 0;
  int32_t builtEpoch_ = -1;
  uint32_t seenPatchRevision_ = 0;
  uint32_t builds_ = 0;
  std::array<rml::Element*, 2> labels_{};
  std::array<std::string, 2> labelTexts_;
  std::array<std::array<std::string, 5>, 2> labelProps_;

  friend struct MarkerBatch;
  friend struct GateQuadBuilder;
};

// The frame over the minimap: one geometry cut from a fixed ring layout
// (content x 0..130, y 41..173 of a 140 x 184 picture) and scaled to the
// content box, from the HUD art picture named by "art" or, without it, the
// skin picture named by "skin". The right half mirrors the left half of the
// picture; the four compass pieces are not cut to the circle.
class MinimapRing : public rml::Element {
 public:
  explicit MinimapRing(std::string tag) : rml::Element(std::move(tag)) {}
  ~MinimapRing() override;

  void OnRender() override;
  void buildMesh(rml::RenderManager& render, rml::Vector2f size);

  // For tests and diagnostics.
  const rml::Texture& texture() const { return texture_; }
  rml::Vector2f uvScale() const { return uvScale_; }
  bool hasGeometry() const { return bool(geometry_); }

 private:
  rml::Texture texture_;
  rml::Geometry geometry_;
  rml::Vector2f builtSize_;
  rml::Vector2f uvScale_{1, 1};
  bool loadTried_ = false;
  double lastLoadTry_ = 0;
};

}  // namespace vantrel::ui
