#include "ui/src/integration/hud_sprites.h"

#include <algorithm>
#include <cstring>

#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/render_interface.h"

namespace vantrel::ui {
namespace {

struct LabelRow {
  const char* label;  // null: none
  float boxWidth, boxHeight, scale, labelY;
  float digitWidth, digitHeight, digitAdvance;  // 0: no digits
};

// Indexed by kind.
constexpr LabelRow kLabels[4] = {
    {nullptr, 0, 0, 1.0f, 0, 24, 40, 22},
    {"hcc", 96, 24, 1.0f, 45, 36, 60, 33},
    {"hcb", 60, 28, 2.0f, 0, 0, 0, 0},
    {"hcr", 60, 28, 2.0f, 0, 0, 0, 0},
};

void emitPair(std::vector<HudSprite>& sprites, const std::string& picture, float x, float y, float w, float h,
              uint32_t colour, uint8_t alpha) {
  sprites.push_back({picture + "s", x, y, w, h, 255, 255, 255, alpha});
  sprites.push_back(
      {picture, x, y, w, h, uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), alpha});
}

}  // namespace

void buildCombatNumberSprites(std::span<const HudFloatingNumber> numbers, float width, float height,
                              bool touchLayout, std::vector<HudSprite>& sprites) {
  for (const HudFloatingNumber& n : numbers) {
    if (!(n.ageMs >= 0 && n.ageMs < 1000)) continue;
    const float d = std::clamp(n.ageMs / 1000.0f, 0.0f, 1.0f);
    const float fade = 2 - 2 * d;
    const uint8_t alpha = fade > 1 ? 255 : uint8_t(fade * 255);
    const LabelRow& row = kLabels[std::min<int>(n.kind, 3)];
    float h, v;
    if (touchLayout) {
      h = v = row.scale * 1.15f * height / 1200;
    } else {
      h = width * row.scale / 1600;
      v = height * row.scale / 1200;
    }
    const float X = n.x, Y = n.y - d * 50 * v;
    if (row.label)
      emitPair(sprites, row.label, X - row.boxWidth / 2 * h, Y + (row.labelY - row.boxHeight / 2) * v,
               row.boxWidth * h, row.boxHeight * v, n.colour, alpha);
    if (n.value > 0 && row.digitAdvance > 0) {
      const std::string digits = std::to_string(n.value);
      const float middle = float(digits.size() - 1) / 2;
      for (size_t i = 0; i < digits.size(); ++i) {
        const float x = X + ((float(i) - middle) * row.digitAdvance - row.digitWidth / 2) * h;
        emitPair(sprites, std::string("hc") + digits[i], x, Y - row.digitHeight / 2 * v, row.digitWidth * h,
                 row.digitHeight * v, n.colour, alpha);
      }
    }
  }
}

void BgfxRenderInterface::drawHudSprites(std::span<const HudSprite> sprites) {
  const HudArtPack* pack = currentHudArtPack;
  if (!ready_ || suppressed_ || sprites.empty() || !pack) return;
  flushBatch();  // keep the drawing order
  for (size_t begin = 0; begin < sprites.size();) {
    size_t end = begin + 1;
    while (end < sprites.size() && sprites[end].name == sprites[begin].name) ++end;
    const std::span<const HudSprite> run = sprites.subspan(begin, end - begin);
    begin = end;
    const HudArtEntry* entry = pack->find(run[0].name);
    if (!entry || entry->width == 0 || entry->height == 0) continue;
    gfx::TextureHandle texture;
    if (auto it = hudArtTextures_.find(run[0].name); it != hudArtTextures_.end()) {
      texture = it->second;
    } else {
      const rml::TextureHandle made = createEtc2Texture({entry->data, entry->size}, entry->textureWidth,
                                                        entry->textureHeight, entry->size, true);
      if (made == 0) continue;  // tried again next time
      texture = gfx::TextureHandle{uint16_t(made - 1)};
      hudArtTextures_.emplace(run[0].name, texture);
    }
    const uint32_t count = uint32_t(run.size() * 6);
    if (gfx::availTransientVertexBuffer(count, layout_) < count) continue;
    gfx::TransientVertexBuffer tvb;
    gfx::allocTransientVertexBuffer(&tvb, count, layout_);
    if (!tvb.data) continue;
    const float u = float(entry->width) / float(entry->textureWidth);
    const float v = float(entry->height) / float(entry->textureHeight);
    uint8_t* out = tvb.data;
    for (const HudSprite& s : run) {
      const uint8_t colour[4] = {uint8_t(s.r * s.a / 255), uint8_t(s.g * s.a / 255), uint8_t(s.b * s.a / 255),
                                 s.a};
      const float x0 = s.x, y0 = s.y, x1 = s.x + s.width, y1 = s.y + s.height;
      const rml::Vector2f corners[6][2] = {{{x0, y0}, {0, 0}}, {{x1, y0}, {u, 0}}, {{x1, y1}, {u, v}},
                                           {{x0, y0}, {0, 0}}, {{x1, y1}, {u, v}}, {{x0, y1}, {0, v}}};
      for (const auto& [position, uv] : corners) {
        rml::Vertex vertex;
        vertex.position = position;
        std::memcpy(vertex.colour, colour, 4);
        vertex.texCoord = uv;
        std::memcpy(out, &vertex, sizeof vertex);
        out += sizeof vertex;
      }
    }
    gfx::setVertexBuffer(0, &tvb);
    gfx::setTexture(0, sampler_, texture);
    const float noGray[4] = {0, 0, 0, 0};
    gfx::setUniform(gray_, noGray);
    gfx::setState(stateFor(0));
    gfx::submit(view_, program_, 0, gfx::kDiscardAll);
    ++stats_.drawCalls;
    stats_.vertices += int32_t(count);
  }
}

}  // namespace vantrel::ui
