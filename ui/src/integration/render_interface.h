// The UI library's render interface on the renderer layer: geometry, textures,
// scissor, clip mask and transforms become gfx draws on one view per frame.
// Untransformed draws with the same texture and scissor are batched (at most
// 60000 vertices with 16-bit indices) and culled against the visible area;
// transformed draws go out one by one. Textures come only from the program's
// source schemes ("vantrel:skin:", "vantrel:hud:", "vantrel:mm:" ...). It also
// keeps the dynamic images (named RGBA pictures the program registers), draws
// full-view cover images and the HUD sprites.
//
// Texture handles: bits 0-15 are the gfx texture index + 1 (0xFFFE the icon
// atlas, 0xFFFD the HD icon atlas, 0xFFFF the preview texture), bits 20-26 a
// gray amount in percent, bit 27 point sampling, bit 28 additive blending.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gfx/gfx.h"
#include "rml/interfaces.h"

namespace vantrel::ui {

struct HudSprite;

// Per-frame statistics (zeroed by beginFrame) and live counts, for the UI
// system's diagnostics.
struct UiRenderStats {
  int32_t drawCalls = 0;
  int32_t vertices = 0;
  int32_t liveGeometries = 0;
  int32_t liveTextures = 0;  // textures created here and not yet released
  uint64_t textureBytes = 0;
  int32_t culled = 0;
};

// A named RGBA picture the program supplies; colours premultiplied.
struct DynImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
};

class BgfxRenderInterface : public rml::RenderInterface {
 public:
  static constexpr uint64_t kPreviewHandle = 0xFFFF;
  static constexpr uint64_t kIconAtlasHandle = 0xFFFE;
  static constexpr uint64_t kHdIconAtlasHandle = 0xFFFD;
  static constexpr int kGrayShift = 20;
  static constexpr uint64_t kPointBit = 1ull << 27;
  static constexpr uint64_t kAdditiveBit = 1ull << 28;
  // Clamp U/V with point min, mag and mip; clamp U/V with linear filtering.
  static constexpr uint32_t kPointSampler = 0x54A;
  static constexpr uint32_t kLinearSampler = 0x0A;
  static constexpr uint32_t kMaxBatchVertices = 60000;
  // Frames a replaced preview texture stays protected from ReleaseTexture.
  static constexpr uint64_t kRetiredPreviewFrames = 300;
  // Largest side and byte count a dynamic image may have.
  static constexpr uint32_t kMaxDynImageSide = 4096;

  BgfxRenderInterface();
  ~BgfxRenderInterface() override;
  BgfxRenderInterface(const BgfxRenderInterface&) = delete;
  BgfxRenderInterface& operator=(const BgfxRenderInterface&) = delete;

  // Creates the layout, the "ui" program, its uniforms and the white texture;
  // true at once when ready. May be retried after a failure.
  bool init();
  bool ready() const { return ready_; }
  uint32_t initAttempts() const { return initAttempts_; }
  // Opens a frame on `view` (target size in pixels).
  void beginFrame(gfx::ViewId view, uint32_t width, uint32_t height);
  // Submits the open batch; a batch that cannot be drawn is dropped.
  void flushBatch();
  // Destroys what this interface owns (HUD art and cover textures, program,
  // uniforms, white texture); init can make it ready again.
  void shutdown();
  // Set by the UI system around its off-screen warm-up pass: nothing is drawn.
  void setDrawingSuppressed(bool suppressed) { suppressed_ = suppressed; }
  bool drawingSuppressed() const { return suppressed_; }

  // ---- the library's slots
  rml::CompiledGeometryHandle CompileGeometry(std::span<const rml::Vertex> vertices,
                                              std::span<const int> indices) override;
  void RenderGeometry(rml::CompiledGeometryHandle geometry, rml::Vector2f translation,
                      rml::TextureHandle texture) override;
  void ReleaseGeometry(rml::CompiledGeometryHandle geometry) override;
  rml::TextureHandle LoadTexture(rml::Vector2i& dimensions, const std::string& source) override;
  rml::TextureHandle GenerateTexture(std::span<const uint8_t> bytes, rml::Vector2i dimensions) override;
  void ReleaseTexture(rml::TextureHandle texture) override;
  void EnableScissorRegion(bool enable) override {
    scissorEnabled_ = enable;
    scissorStale_ = true;
  }
  void SetScissorRegion(int x, int y, int width, int height) override;
  void EnableClipMask(bool enable) override {
    clipEnabled_ = enable;
    scissorStale_ = true;
  }
  // The clip mask is one axis-aligned rectangle: Set takes the geometry's
  // bounds (through the current transform), Intersect narrows, SetInverse
  // clears the clipping to the whole target.
  void RenderToClipMask(rml::ClipMaskOperation operation, rml::CompiledGeometryHandle geometry,
                        rml::Vector2f translation) override;
  void SetTransform(const float* matrix) override;

  // ---- textures installed by the UI system (not owned); an invalid handle removes
  void setIconAtlas(gfx::TextureHandle handle, uint32_t width, uint32_t height);
  void setHdIconAtlas(gfx::TextureHandle handle, uint32_t width, uint32_t height);
  // A replaced preview stays protected from ReleaseTexture for 300 frames.
  void setPreviewTexture(gfx::TextureHandle handle, uint32_t width, uint32_t height);

  // ---- dynamic images and cover pictures
  // Inserts or replaces the image, each colour channel times alpha / 255. A
  // side of 0 or above 4096, or fewer than width x height x 4 bytes, is
  // refused with one warning per name.
  void setDynImage(const std::string& name, uint32_t width, uint32_t height, std::span<const uint8_t> rgba);
  const DynImage* dynImage(std::string_view name) const;
  // Fills view `view` (width x height) with the named picture scaled to cover
  // it, centred horizontally, `anchor` 0 (top) .. 1 (bottom) vertically, over
  // opaque black. Made from the dynamic image of the name on first use (whose
  // pixels are then released).
  void drawCoverImage(gfx::ViewId view, uint32_t width, uint32_t height, const std::string& name,
                      float anchor);
  void releaseCoverTexture(std::string_view name);
  // Erases the dynamic image of the name, then releases its cover texture.
  void releaseNamedTexture(std::string_view name);
  // Draws HUD art sprites in runs of one picture (before the documents).
  void drawHudSprites(std::span<const HudSprite> sprites);

  // ---- texture creation (0 when not ready, a side is 0 or above the renderer's maximum)
  rml::TextureHandle createRgbaTexture(std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                                       bool point);
  rml::TextureHandle createEtc2Texture(std::span<const uint8_t> data, uint32_t width, uint32_t height,
                                       uint32_t byteSize, bool hasAlpha);

  const UiRenderStats& stats() const { return stats_; }
  // Bytes given to the renderer for a texture created here (0 when none).
  uint32_t textureByteSize(uint16_t index) const;
  uint64_t frameNumber() const { return frame_; }
  gfx::ViewId view() const { return view_; }

 private:
  struct UiGeometry;
  struct Scissor {
    bool used = false;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Scissor&) const = default;
  };
  struct Atlas {
    gfx::TextureHandle handle;
    uint32_t width = 0, height = 0;
  };
  struct Retired {
    uint16_t index;
    uint64_t frame;
  };
  struct CoverTexture {
    gfx::TextureHandle handle;
    uint32_t width = 0, height = 0;
  };

  bool resolveTexture(uint64_t handle, gfx::TextureHandle& out) const;
  // The scissor a draw gets from the scissor region and the clip mask, worked
  // out again only after one of them (or the target size) changed.
  const Scissor& effectiveScissor();
  uint64_t stateFor(uint64_t handle) const;
  // Copies one draw into transient buffers and submits it; false when it cannot.
  bool submitDraw(std::span<const rml::Vertex> vertices, const void* indices, uint32_t indexCount,
                  bool index32, uint64_t handle, const float* model, const Scissor& scissor);
  rml::TextureHandle loadSkinTexture(rml::Vector2i& dimensions, std::string_view name);
  rml::TextureHandle loadTileTexture(rml::Vector2i& dimensions, std::string_view scheme,
                                     std::string_view rest);
  rml::TextureHandle recordTexture(gfx::TextureHandle handle, uint32_t bytes);
  void releaseOwned(gfx::TextureHandle handle);
  void clearBatch();

  gfx::VertexLayout layout_;
  gfx::ProgramHandle program_;
  gfx::UniformHandle sampler_;
  gfx::UniformHandle gray_;
  gfx::TextureHandle white_;
  gfx::ViewId view_ = 0;
  uint32_t width_ = 0, height_ = 0;
  bool scissorEnabled_ = false;
  int32_t scissor_[4] = {0, 0, 0, 0};
  bool clipEnabled_ = false;
  float clip_[4] = {0, 0, 0, 0};  // x0, y0, x1, y1
  bool scissorStale_ = true;
  Scissor scissorCache_;
  bool transformEnabled_ = false;
  float transform_[16] = {};
  bool suppressed_ = false;
  bool batchOpen_ = false;
  uint64_t batchTexture_ = 0;
  Scissor batchScissor_;
  std::vector<rml::Vertex> batchVertices_;
  std::vector<uint16_t> batchIndices_;
  Atlas iconAtlas_, hdIconAtlas_, preview_;
  std::vector<Retired> retiredPreviews_;
  uint64_t frame_ = 0;
  bool ready_ = false;
  uint32_t initAttempts_ = 0;
  std::map<std::string, DynImage, std::less<>> dynImages_;
  std::set<std::string, std::less<>> refusedDynImages_;  // names already warned about
  std::vector<uint32_t> textureBytes_;                   // by gfx texture index
  std::map<std::string, CoverTexture, std::less<>> coverTextures_;
  std::map<std::string, gfx::TextureHandle, std::less<>> hudArtTextures_;
  std::unordered_set<UiGeometry*> geometries_;
  UiRenderStats stats_;
  std::vector<uint8_t> tileBytes_;  // scratch for tile reads
};

}  // namespace vantrel::ui
