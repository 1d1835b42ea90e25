#include "app/world/world_render_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel_app {

std::vector<uint16_t> sceneViewOrder(bool sceneTarget, bool softParticles) {
  if (sceneTarget && softParticles) return {0, 11, 3, 5, 7, 8, 9, 10, 1, 2, 4, 6};
  if (sceneTarget) return {0, 3, 5, 7, 8, 9, 10, 1, 2, 4, 6};
  if (softParticles) return {0, 11, 3, 1, 2, 4, 5, 7, 8, 9, 10, 6};
  return {0, 3, 1, 2};
}

SceneTargetSize sceneTargetSize(uint32_t width, uint32_t height, float scale, bool force) {
  SceneTargetSize out;
  if ((scale >= 0.995f && !force) || width < 64 || height < 64) return out;
  scale = std::min(scale, 1.0f);
  auto side = [scale](uint32_t full) {
    const long scaled = std::lround(double(full) * scale);
    return uint16_t(std::clamp<long>(scaled <= 32 ? 32 : scaled, 32, 65535));
  };
  out.use = true;
  out.width = side(width);
  out.height = side(height);
  return out;
}

BrightnessQuad brightnessQuad(int brightness) {
  static constexpr float kFactors[5] = {0.75f, 0.875f, 1.0f, 1.125f, 1.25f};
  const float factor = kFactors[std::clamp(brightness, 0, 4)];
  BrightnessQuad quad;
  if (std::fabs(factor - 1.0f) <= 0.001f) return quad;
  if (factor < 1.0f) {
    quad.kind = BrightnessQuad::kDarken;
    quad.value = uint8_t(std::lround((1.0f - factor) * 255.0f));
  } else {
    quad.kind = BrightnessQuad::kBrighten;
    quad.value = uint8_t(std::lround(std::min(factor - 1.0f, 1.0f) * 255.0f));
  }
  return quad;
}

float zoneWarningPulse(double seconds) {
  double p = seconds - std::floor(seconds);
  p = (p < 0.5 ? p : 1.0 - p) * 2.0;
  return float((3.0 - 2.0 * p) * p * p * 0.7 + 0.25);
}

OverlayColour zoneWarningColour(float d, float pulse) {
  const float g = std::clamp((d * 0.70710677f - 0.35f) / 0.65f, 0.0f, 1.0f);
  OverlayColour c;
  c.r = uint8_t(std::lround(255.0f - g * 65.0f));
  c.a = uint8_t(std::clamp(std::lround(g * 0.75f * pulse * 255.0f), 0L, 255L));
  return c;
}

OverlayColour darknessColour(float d, float level) {
  const float g = std::clamp((d * 0.70710677f - 0.3f) / 0.7f, 0.0f, 1.0f);
  auto channel = [](float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
  OverlayColour c;
  c.r = channel(30.0f - 12.0f * level);
  c.g = channel(8.0f - 4.0f * level);
  c.b = channel(48.0f - 16.0f * level);
  c.a = channel(g * level * 0.9f * 255.0f);
  return c;
}

namespace {

float smooth(float x) {
  return (3.0f - 2.0f * x) * x * x;
}

}  // namespace

void buildZoneWall(double seconds, float centreX, float centreZ, float radius, bool pulsing, float ownY,
                   std::vector<ZoneWallVertex>& vertices, std::vector<uint16_t>& indices) {
  static constexpr float kRings[kZoneWallRings] = {0.0f, 0.04f, 0.08f, 0.25f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f};
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  const double t = std::fmod(seconds, 3600.0);
  const float f = pulsing ? float(0.85 + 0.15 * std::sin(6.0 * t)) : 1.0f;
  auto frac = [](double x) { return x - std::floor(x); };
  const float su = float(frac(3.0 * t / kTwoPi));
  const float sv = float(frac(4.0 * t / kTwoPi));
  vertices.clear();
  indices.clear();
  vertices.reserve(size_t(kZoneWallColumns) * kZoneWallRings);
  for (int i = 0; i < kZoneWallColumns; ++i) {
    const double o = double(i) / 160.0 * kTwoPi;
    for (float a : kRings) {
      ZoneWallVertex v;
      v.x = float(std::sin(o) * radius + centreX);
      v.y = a * 2600.0f + ownY - 910.0f;
      v.z = float(std::cos(o) * radius + centreZ);
      const float low = smooth(std::clamp(a / 0.08f, 0.0f, 1.0f));
      const float high = smooth(std::clamp((a - 1.0f) / -0.75f, 0.0f, 1.0f));
      const float alpha = std::clamp(low * high * f * 0.85f, 0.0f, 1.0f);
      const uint32_t alphaByte = uint32_t(std::lround(alpha * 255.0f));
      v.abgr = (alphaByte << 24) | (0x10u << 16) | (0x33u << 8) | 0xCCu;
      v.u = float(o * 900.0 / kTwoPi - su);
      v.v = float((a * 24.0 + o * 60.0) / kTwoPi + sv);
      vertices.push_back(v);
    }
  }
  indices.reserve(160u * 8u * 6u);
  for (int i = 0; i < kZoneWallColumns - 1; ++i) {
    for (int r = 0; r < kZoneWallRings - 1; ++r) {
      const auto a = uint16_t(i * kZoneWallRings + r);
      const auto b = uint16_t(a + 1);
      const auto c = uint16_t(a + kZoneWallRings);
      const auto d = uint16_t(c + 1);
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
  }
}

float zoneWallTexel(int i, int j) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  const double value = (std::sin((j + 0.5) * kTwoPi / 64.0) * 0.45 + 0.55) * 0.65 *
                           (std::sin((i + 0.5) * kTwoPi / 64.0) * 0.5 + 0.5) +
                       0.35;
  return float(std::clamp(value, 0.0, 1.0));
}

}  // namespace vantrel_app
