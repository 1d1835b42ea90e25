// The rules of the world scene's render passes that need no renderer: the
// view orders, the scene target's size, the brightness quad, the colours of
// the zone-warning and darkness grids and the battle royale zone wall mesh.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel_app {

// Views of the scene's frame.
enum SceneView : uint16_t {
  kViewWorld = 0,
  kViewOverlays = 1,
  kViewUi = 2,
  kViewEffects = 3,
  kViewStartPreview = 4,
  kViewBlit = 5,
  kViewOwnPreview = 6,
  kViewBloomBright = 7,
  kViewBloomBlurH = 8,
  kViewBloomBlurV = 9,
  kViewBloomComposite = 10,
  kViewDepthCopy = 11,
  kViewBotSleepDim = 20,
};

// The view order of a frame, from view 0: drawing through the scene target
// or straight to the back buffer, with or without soft particles.
std::vector<uint16_t> sceneViewOrder(bool sceneTarget, bool softParticles);

// The scene target's size for a surface: off (use false) at a scale of 0.995
// or more unless forced, or with a side below 64; otherwise the scaled size,
// each side raised to 32 when at most 32.
struct SceneTargetSize {
  bool use = false;
  uint16_t width = 0;
  uint16_t height = 0;
};
SceneTargetSize sceneTargetSize(uint32_t width, uint32_t height, float scale, bool force);

// The brightness quad of a "brightness" level (clamped to 0..4): none at 2,
// a black quad of `value` alpha below, a grey quad of `value` that brightens
// (blended with the destination colour) above.
struct BrightnessQuad {
  enum Kind { kNone, kDarken, kBrighten } kind = kNone;
  uint8_t value = 0;
};
BrightnessQuad brightnessQuad(int brightness);

// The grid overlays are 24 columns by 14 rows of quads.
inline constexpr int kOverlayGridColumns = 24;
inline constexpr int kOverlayGridRows = 14;
inline constexpr uint8_t kBotSleepDimAlpha = 224;

struct OverlayColour {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
// `d`: the distance from the screen centre normalised by the half sides.
// `pulse`: zoneWarningPulse of the frame time.
float zoneWarningPulse(double seconds);
OverlayColour zoneWarningColour(float d, float pulse);
OverlayColour darknessColour(float d, float level);

// The zone wall: 161 vertices around the circle on 9 ring heights, 160 x 8
// quads of two triangles.
struct ZoneWallVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  uint32_t abgr = 0;
  float u = 0.0f, v = 0.0f;
};
inline constexpr int kZoneWallColumns = 161;
inline constexpr int kZoneWallRings = 9;
void buildZoneWall(double seconds, float centreX, float centreZ, float radius, bool pulsing, float ownY,
                   std::vector<ZoneWallVertex>& vertices, std::vector<uint16_t>& indices);
// The grey value of the wall texture's texel (i, j), 0..1.
float zoneWallTexel(int i, int j);

}  // namespace vantrel_app
