// Replays display lists on the render interface. Geometry is built once per
// distinct command (relative to its own origin), compiled, and drawn with a
// translation, so boxes and texts that only move are never rebuilt. Textures
// are cached by source string; custom elements use the same manager.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rml/interfaces.h"
#include "rml/paint/display_list.h"

namespace vantrel::rml {

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};

// Appends a quad; colour straight (premultiplied here).
void GenerateQuad(Mesh& mesh, Vector2f origin, Vector2f size, Colour colour, Vector2f uv0 = {0, 0},
                  Vector2f uv1 = {1, 1});
// Appends a quad whose colour is already premultiplied (taken as it is).
void GenerateQuad(Mesh& mesh, Vector2f origin, Vector2f size, ColourPremultiplied colour, Vector2f uv0 = {0, 0},
                  Vector2f uv1 = {1, 1});

// Compiled geometry owned by the caller; released when destroyed.
class Geometry {
public:
  Geometry() = default;
  explicit Geometry(CompiledGeometryHandle handle) : handle_(handle) {}
  ~Geometry();
  Geometry(Geometry&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
  Geometry& operator=(Geometry&& other) noexcept;
  void Render(Vector2f translation, TextureHandle texture = 0) const;
  explicit operator bool() const { return handle_ != 0; }

private:
  CompiledGeometryHandle handle_ = 0;
};

struct Texture {
  TextureHandle handle = 0;
  Vector2i dimensions;
};

struct RenderStats {
  uint64_t geometriesCompiled = 0;
  uint64_t drawCalls = 0;
};

class RenderManager {
public:
  ~RenderManager();

  void play(const DisplayList& list);
  // Releases cached geometry that the last frame did not use.
  void endFrame();

  Geometry MakeGeometry(const Mesh& mesh);
  // Cached by source; a texture that fails to load is not cached.
  Texture LoadTexture(const std::string& source);
  void ReleaseTexture(const std::string& source);
  // Drops every cached geometry and texture (render interface change, fonts released).
  void releaseAll();

  // The scissor in effect for custom elements (null: none).
  std::optional<Rect> GetScissorRegion() const { return scissor_; }
  void SetScissorRegion(std::optional<Rect> region);
  // The transform in force while the display list plays (so while a custom
  // element draws); null when none is.
  std::optional<Affine> GetActiveTransform() const { return transform_; }

  const RenderStats& stats() const { return stats_; }

private:
  struct CachedGeometry {
    std::vector<std::pair<CompiledGeometryHandle, TextureHandle>> parts;
    uint64_t frame = 0;
  };
  CachedGeometry& cached(const std::string& key, const std::function<void(std::vector<std::pair<Mesh, TextureHandle>>&)>& build);
  // The geometry the command at the same place of the last list drew with,
  // when that command had the same shape and colours (nullptr otherwise).
  template <typename Command>
  CachedGeometry* replayed(const Command& command);
  // Notes what the command being played drew with, for the next frame.
  template <typename Command>
  void remember(const Command& command, CachedGeometry& geometry);
  TextureHandle pageTexture(int page);
  void drawBox(const DrawBox& box);
  void drawImage(const DrawImage& image);
  void drawGradient(const DrawImage& image);
  void drawText(const DrawText& text);
  void drawShadow(const DrawShadow& shadow);
  void draw(const CachedGeometry& geometry, Vector2f translation);
  void playCommand(const DisplayCommand& command, RenderInterface* ri);
  // The key buffer, emptied and started with `kind`; it keeps its room between
  // commands, so building a key allocates nothing once warm.
  std::string& freshKey(char kind) {
    key_.assign(1, kind);
    return key_;
  }

  std::string key_;
  std::unordered_map<std::string, CachedGeometry> geometry_;
  // Per command of the last list played: the command and the cached geometry
  // it drew with. An unchanged document plays the same commands frame after
  // frame; each finds its geometry here without building and hashing a key.
  // The geometry named here was used by the last frame, so endFrame kept it.
  struct Replay {
    DisplayCommand command;
    CachedGeometry* geometry = nullptr;
  };
  std::vector<Replay> replay_;
  size_t slot_ = 0;         // index of the command being played
  bool slotKept_ = false;   // the command being played drew with cached geometry
  std::map<std::string, Texture> textures_;
  // Shadow pictures by shape (not colour), made once and kept while frames use them.
  struct ShadowTexture {
    TextureHandle handle = 0;
    Rect place;
    uint64_t frame = 0;
  };
  std::unordered_map<std::string, ShadowTexture> shadows_;
  std::vector<std::pair<TextureHandle, uint32_t>> pages_;  // handle and atlas version uploaded
  std::vector<TextureHandle> retiredPages_;                // replaced uploads, released when the next frame plays
  std::optional<Affine> transform_;
  std::optional<Rect> scissor_;
  uint64_t frame_ = 1;
  RenderStats stats_;
};

}  // namespace vantrel::rml
