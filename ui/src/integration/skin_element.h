// The "skin" element: one named picture of the skin art over the element's
// border box in one of nine modes: stretch (with clip and uv), fit, tile,
// slice (nine-slice), frames (animated sprite sheet, optionally round),
// corners, hbar (three-part bar), notify (soft glow box) and pieces (eight-
// piece window frame). It shows the state picture of its parent's state,
// retries pictures that failed to load on a back-off, rebuilds when the skin
// pack or the classic pack changes, and in the touch layout enlarges the hit
// area of small close and map buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rml/dom/element.h"
#include "rml/paint/render_manager.h"
#include "ui/src/integration/texture_retry.h"

namespace vantrel::ui {

class ClassicTexturePack;

class SkinElement : public rml::Element {
 public:
  explicit SkinElement(std::string tag);
  ~SkinElement() override;

  void OnUpdate() override;
  void OnRender() override;
  void OnResize() override { dirty_ = true; }
  void OnAttributeChange(const std::vector<std::string>& changed) override;

  // For tests and diagnostics.
  int64_t frameIndex() const { return frameIndex_; }
  uint32_t rebuilds() const { return rebuilds_; }
  const TextureRetryBackoff& retry() const { return retry_; }
  size_t pieceCount() const { return pieces_.size(); }

 private:
  struct Piece {
    rml::Geometry geometry;
    rml::Texture texture;
  };
  // The animation step of frames mode; false when a one-shot has ended.
  bool animate(double nowMs);
  void rebuild(const std::string& picture, int width, int height);

  bool chromeChecked_ = false;
  bool dirty_ = true;
  TextureRetryBackoff retry_;
  const ClassicTexturePack* classicPackSeen_ = nullptr;
  uint32_t packGeneration_;
  int64_t framePhase_ = -1;
  int64_t frameIndex_ = 0;
  bool onceStarted_ = false;
  double onceStart_ = 0;
  std::string lastKey_;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  std::vector<Piece> pieces_;
  uint32_t rebuilds_ = 0;
  bool warnedOversize_ = false;
};

// Registers the tag "skin". Once, at UI start-up, before documents load.
void registerSkinTag();

}  // namespace vantrel::ui
