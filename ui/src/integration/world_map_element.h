// The world map view ("worldmapview"): draws the field map from world tiles,
// an area map or a dungeon floor from its tiles, and over them everything the
// window put into the shared WorldMapState (places, entrances, pictures,
// emblems, players, creatures, pets, battle zones, drops, target, location,
// return points, the frame corners). Geometry is rebuilt only when the state's
// changeCount moves, the element is resized or the web tile generation
// changes; in between the compiled pieces are drawn again. Presses become
// pans and clicks through the state.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rml/dom/element.h"
#include "rml/paint/render_manager.h"
#include "ui/src/integration/world_map_state.h"

namespace vantrel::ui {

class WorldMapElement : public rml::Element {
 public:
  static constexpr size_t kTextureCacheLimit = 640;

  // One drawable piece: the quads of one layer and texture.
  struct Piece {
    rml::Geometry geometry;
    std::string textureName;  // empty: untextured
    rml::Texture texture;
    int layer = 0;
    bool clip = false;
    rml::Rect clipRect;  // dp in the view
  };

  explicit WorldMapElement(std::string tag) : rml::Element(std::move(tag)) {}
  ~WorldMapElement() override;

  void ProcessDefaultAction(rml::Event& event) override;
  void OnRender() override;
  void OnResize() override { built_ = false; }

  // The state this element shows: fortressMapState for view="fortress",
  // worldMapState otherwise (the attribute is read on every use).
  WorldMapState& state() const;

  // For tests and diagnostics.
  const std::vector<Piece>& pieces() const { return pieces_; }
  size_t textureCacheSize() const { return textures_.size(); }
  bool cachesTexture(const std::string& name) const { return textures_.count(name) != 0; }
  uint32_t builds() const { return builds_; }

 private:
  struct Batch {
    int layer = 0;
    std::string texture;
    rml::Mesh mesh;
  };
  friend class WorldMapBuilder;

  void rebuild(rml::RenderManager& render, WorldMapState& state);
  rml::Mesh& batch(int layer, const std::string& texture);
  rml::Texture texture(rml::RenderManager& render, const std::string& name);
  void drawPieces(rml::RenderManager& render, const WorldMapState& state);

  std::unordered_map<std::string, rml::Texture> textures_;
  std::vector<Piece> pieces_;
  std::vector<Batch> batches_;
  std::unordered_map<std::string, size_t> batchIndex_;
  bool built_ = false;
  int builtCount_ = 0;
  uint32_t webGeneration_ = 0;
  uint32_t builds_ = 0;
};

// Registers "worldmapview" (the world map window calls it when first made).
void registerWorldMapTag();

}  // namespace vantrel::ui
