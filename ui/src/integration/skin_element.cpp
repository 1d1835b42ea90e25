#include "ui/src/integration/skin_element.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

#include "core/text.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/factory.h"
#include "rml/log.h"
#include "ui/src/hud/skin_helpers.h"
#include "ui/src/integration/classic_texture_pack.h"
#include "ui/src/integration/mesh_element.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui/src/system/ui_flags.h"

namespace vantrel::ui {
namespace {

constexpr double kDefaultPeriodMs = 50;
constexpr int kRimPoints = 40;
constexpr float kTouchHitScale = 1.5f;
constexpr float kTouchHitLimitDp = 26;
constexpr int kNotifyFlatWeight = 128;
constexpr int kNotifyRowWeights[8] = {51, 89, 128, 128, 128, 128, 128, 128};
constexpr int kNotifyColumnWeights[40] = {0,  0,  2,   4,   6,   9,   11,  14,  17,  20,  24,  27, 31, 35,
                                          39, 43, 47,  51,  55,  59,  64,  67,  72,  76,  81,  84, 88, 92,
                                          96, 99, 103, 106, 110, 112, 116, 118, 121, 123, 125, 127};

uint32_t fnv1a32(const void* data, size_t size) {
  uint32_t h = 2166136261u;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

int64_t floorToInt(double v) {
  return saturatingCast<int64_t>(std::floor(v));
}

int roundToInt(double v) {
  return saturatingCast<int>(std::round(v));
}

int64_t positiveModulo(int64_t v, int64_t m) {
  return ((v % m) + m) % m;
}

std::string dpText(float value) {
  char buffer[32];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? ptr : buffer);
  return text + "dp";
}

// Quads collected per texture in order of first use; each becomes one geometry.
class SkinBatchBuilder {
 public:
  SkinBatchBuilder(rml::ColourPremultiplied colour, std::string suffix, uint8_t alpha,
                   const uint8_t notifyRgb[3])
      : colour_(colour), suffix_(std::move(suffix)), alpha_(alpha) {
    for (int i = 0; i < 3; ++i) notify_[i] = notifyRgb[i];
  }

  struct Batch {
    std::string picture;  // empty: untextured
    rml::Mesh mesh;
  };

  rml::Mesh& meshFor(const std::string& picture) {
    for (Batch& b : batches_)
      if (b.picture == picture) return b.mesh;
    batches_.push_back({picture, {}});
    return batches_.back().mesh;
  }

  // A textured quad; skipped when it has no area.
  void quad(const std::string& picture, float x0, float y0, float x1, float y1, float s0 = 0, float t0 = 0,
            float s1 = 1, float t1 = 1) {
    if (!(x1 > x0) || !(y1 > y0)) return;
    if (!reserve(1)) return;
    rml::GenerateQuad(meshFor(picture), {x0, y0}, {x1 - x0, y1 - y0}, colour_, {s0, t0}, {s1, t1});
  }

  // Forward tiling of tiles tw x th from (x0, y0); the last tile of each row
  // and column is cut at the limits, with its texture coordinates.
  void tile(const std::string& picture, float x0, float y0, float xLimit, float yLimit, float tw, float th) {
    tw = std::max(tw, 1.f);
    th = std::max(th, 1.f);
    if (!(xLimit > x0) || !(yLimit > y0)) return;
    const double count = std::ceil((xLimit - x0) / tw) * std::ceil((yLimit - y0) / th);
    if (!reserve(count)) return;
    for (float y = y0; y < yLimit; y += th) {
      const float y1 = std::min(y + th, yLimit);
      for (float x = x0; x < xLimit; x += tw) {
        const float x1 = std::min(x + tw, xLimit);
        quad(picture, x, y, x1, y1, 0, 0, (x1 - x) / tw, (y1 - y) / th);
      }
    }
  }

  // An untextured rectangle of the notify colour at opacity a (0..255).
  void addAlphaRect(float x0, float y0, float x1, float y1, int a) {
    if (!(x1 > x0) || !(y1 > y0) || a == 0) return;
    if (!reserve(1)) return;
    const int f = a * alpha_ / 255;
    const rml::ColourPremultiplied c{uint8_t(f * notify_[0] / 255), uint8_t(f * notify_[1] / 255),
                                     uint8_t(f * notify_[2] / 255), uint8_t(f)};
    rml::GenerateQuad(meshFor(""), {x0, y0}, {x1 - x0, y1 - y0}, c);
  }

  // An untextured rectangle in a colour already premultiplied.
  void colourRect(float x0, float y0, float x1, float y1, rml::ColourPremultiplied c) {
    if (!(x1 > x0) || !(y1 > y0)) return;
    if (!reserve(1)) return;
    rml::GenerateQuad(meshFor(""), {x0, y0}, {x1 - x0, y1 - y0}, c);
  }

  void fill(float x0, float y0, float x1, float y1, const uint8_t rgba[4]) {
    if (!reserve(1)) return;
    fillRect(meshFor(""), x0, y0, x1, y1, 255, rgba);
  }

  void markOversize() { oversize_ = true; }
  bool oversize() const { return oversize_; }
  std::vector<Batch>& batches() { return batches_; }
  const std::string& suffix() const { return suffix_; }
  rml::ColourPremultiplied colour() const { return colour_; }

 private:
  bool reserve(double quads) {
    if (oversize_ || quads_ + quads > double(kMaxMeshQuads)) {
      oversize_ = true;
      return false;
    }
    quads_ += quads;
    return true;
  }

  rml::ColourPremultiplied colour_;
  std::string suffix_;
  uint8_t alpha_;
  uint8_t notify_[3];
  std::vector<Batch> batches_;
  double quads_ = 0;
  bool oversize_ = false;
};

struct Natural {
  float width = 0, height = 0;
  bool known = false;
};

}  // namespace

void registerSkinTag() {
  static rml::ElementInstancerGeneric<SkinElement> instancer;
  rml::Factory::RegisterElementInstancer("skin", &instancer);
}

SkinElement::SkinElement(std::string tag) : rml::Element(std::move(tag)), packGeneration_(skinGeneration) {}

SkinElement::~SkinElement() = default;

void SkinElement::OnAttributeChange(const std::vector<std::string>& changed) {
  rml::Element::OnAttributeChange(changed);
  dirty_ = true;
}

void SkinElement::OnUpdate() {
  if (chromeChecked_) return;
  chromeChecked_ = true;
  if (!touchLayoutSkin) return;
  const std::string src = GetAttribute<std::string>("src", "");
  if (src.find("com_windowclose") == std::string::npos &&
      src.find("wmap_button_windowsize") == std::string::npos &&
      src.find("wmap_button_world") == std::string::npos)
    return;
  rml::Element* parent = GetParentNode();
  if (!parent || !parent->HasAttribute("data-action")) return;
  const std::string cls = GetClassNames();
  if (cls != "sk" && cls != "fill") return;
  const std::string style = parent->GetAttribute<std::string>("style", "");
  float width = 0, height = 0;
  if (!readDpLength(style, "width:", width) || !readDpLength(style, "height:", height)) return;
  if (!(width > 0) || !(height > 0) || width > kTouchHitLimitDp || height > kTouchHitLimitDp) return;
  const bool absolute = style.find("position: absolute") != std::string::npos || parent->IsClassSet("a") ||
                        parent->IsClassSet("abs");
  if (!absolute) return;
  parent->SetProperty("width", dpText(width * kTouchHitScale));
  parent->SetProperty("height", dpText(height * kTouchHitScale));
  const float marginX = -(kTouchHitScale - 1) / 2 * width, marginY = -(kTouchHitScale - 1) / 2 * height;
  parent->SetProperty("margin-left", dpText(marginX));
  parent->SetProperty("margin-right", dpText(marginX));
  parent->SetProperty("margin-top", dpText(marginY));
  parent->SetProperty("margin-bottom", dpText(marginY));
}

bool SkinElement::animate(double nowMs) {
  const int64_t cols = std::max(GetAttribute<int>("cols", 1), 1),
                rows = std::max(GetAttribute<int>("rows", 1), 1);
  const int64_t total = cols * rows;
  const double period = std::max(double(GetAttribute<float>("period", float(kDefaultPeriodMs))), 1.0);
  const int frame = GetAttribute<int>("frame", -1);
  if (frame >= 0) {
    frameIndex_ = std::min<int64_t>(frame, total - 1);
    return true;
  }
  if (GetAttribute<int>("once", 0) != 0) {
    if (!onceStarted_) {
      onceStart_ = nowMs - double(GetAttribute<float>("age0", 0.f));
      onceStarted_ = true;
    }
    const int64_t n = floorToInt(std::max(nowMs - onceStart_, 0.0) / period);
    const int64_t count = GetAttribute<int>("count", int(std::min<int64_t>(total, INT32_MAX)));
    const int64_t limit = count > total ? total : (count > 0 ? count : 1);
    if (n >= limit) return false;
    frameIndex_ = n;
    return true;
  }
  const int64_t tick = floorToInt(nowMs / period);
  if (framePhase_ < 0) {
    const std::string seed = GetAttribute<std::string>("seed", "");
    if (GetAttribute<int>("start", 0) != 0) {
      framePhase_ = positiveModulo(-positiveModulo(tick, total), total);
    } else if (!seed.empty()) {
      framePhase_ = int64_t(fnv1a32(seed.data(), seed.size()) % uint64_t(total));
    } else {
      const SkinElement* self = this;
      framePhase_ = int64_t(fnv1a32(&self, sizeof self) % uint64_t(total));
    }
  }
  frameIndex_ = positiveModulo(positiveModulo(tick, total) + framePhase_ % total, total);
  if (GetAttribute<int>("reverse", 0) != 0) frameIndex_ = total - frameIndex_ - 1;
  return true;
}

void SkinElement::OnRender() {
  rml::SystemInterface* system = rml::GetSystemInterface();
  const double nowMs = system ? system->GetElapsedTime() * 1000.0 : 0.0;
  // The animation steps every frame, before anything decides not to draw.
  const bool frames = GetAttribute<std::string>("mode", "stretch") == "frames";
  if (frames && !animate(nowMs)) return;
  if (!currentSkinPack || warmupRenderActive) return;
  const rml::Vector2f box = GetBoxSize(rml::BoxArea::Border);
  const int width = roundToInt(box.x), height = roundToInt(box.y);
  if (width <= 0 || height <= 0) return;
  std::string picture = skinPictureName(*this);
  std::string key = picture;
  if (frames) {
    key += '#';
    key += std::to_string(frameIndex_);
  }
  if (retry_.take(nowMs / 1000.0)) dirty_ = true;
  if (ClassicTexturePack::current != classicPackSeen_) {
    classicPackSeen_ = ClassicTexturePack::current;
    dirty_ = true;
  }
  if (skinGeneration != packGeneration_) {
    packGeneration_ = skinGeneration;
    retry_.reset();
    dirty_ = true;
  }
  if (dirty_ || key != lastKey_ || width != lastWidth_ || height != lastHeight_) {
    rebuild(picture, width, height);
    lastKey_ = std::move(key);
    lastWidth_ = width;
    lastHeight_ = height;
    dirty_ = false;
  }
  const rml::Vector2f at = GetAbsoluteOffset(rml::BoxArea::Border);
  for (const Piece& piece : pieces_)
    if (piece.geometry) piece.geometry.Render({std::round(at.x), std::round(at.y)}, piece.texture.handle);
}

void SkinElement::rebuild(const std::string& picture, int width, int height) {
  ++rebuilds_;
  pieces_.clear();
  const float W = float(width), H = float(height);
  rml::Context* context = GetContext();
  const float dpRatio = context ? context->GetDensityIndependentPixelRatio() : 1.f;
  const float scale = GetAttribute<float>("scale", 1.f);
  const float u = scale * dpRatio;
  const float alpha = GetAttribute<float>("alpha", 1.f);
  const uint8_t a8 = uint8_t(std::lround((alpha > 0 ? (alpha < 1 ? alpha : 1) : 0) * 255.f));
  int tint[3] = {255, 255, 255};
  const std::string tintText = GetAttribute<std::string>("tint", "");
  if (tintText.size() == 6 &&
      std::all_of(tintText.begin(), tintText.end(), [](char c) { return std::isxdigit(uint8_t(c)) != 0; }))
    for (int i = 0; i < 3; ++i) tint[i] = colorByte(tintText, i);
  const rml::ColourPremultiplied colour{uint8_t((a8 * tint[0] + 127) / 255),
                                        uint8_t((a8 * tint[1] + 127) / 255),
                                        uint8_t((a8 * tint[2] + 127) / 255), a8};
  std::string suffix;
  if (GetAttribute<int>("smooth", 0) != 0) suffix += ":smooth";
  if (GetAttribute<std::string>("blend", "") == "add") suffix += ":add";
  const std::string rgb = GetAttribute<std::string>("rgb", "ffffff");
  uint8_t notifyRgb[3];
  for (int i = 0; i < 3; ++i) notifyRgb[i] = uint8_t(std::clamp(colorByteOr255(rgb, i), 0, 255));
  SkinBatchBuilder out(colour, suffix, a8, notifyRgb);

  const SkinImagePack* pack = currentSkinPack;
  auto natural = [&](const std::string& name) {
    Natural n;
    if (const SkinImage* image = skinImageLookup(pack, name)) {
      n.width = float(roundToInt(double(image->width) * u));
      n.height = float(roundToInt(double(image->height) * u));
      n.known = true;
    }
    return n;
  };
  const std::string mode = GetAttribute<std::string>("mode", "stretch");
  const SkinImage* image = picture.empty() ? nullptr : skinImageLookup(pack, picture);
  if (picture.empty()) {
    // A custom image reference that resolves to nothing draws nothing.
    retry_.rebuilt(true);
    return;
  }

  if (mode == "fit") {
    if (image && image->width && image->height) {
      const double s = std::min(double(H) / image->height, double(W) / image->width);
      const int dw = roundToInt(image->width * s), dh = roundToInt(image->height * s);
      const float x = float(roundToInt((W - dw) / 2.0)), y = float(roundToInt((H - dh) / 2.0));
      out.quad(picture, x, y, x + float(dw), y + float(dh));
    }
  } else if (mode == "tile") {
    if (image) {
      const Natural n = natural(picture);
      out.tile(picture, 0, 0, W, H, n.width, n.height);
    }
  } else if (mode == "slice") {
    if (image && image->width && image->height) {
      const int slice = GetAttribute<int>("slice", 6);
      const float edge = GetAttribute<float>("edge", float(slice) * scale);
      const float e = float(roundToInt(double(edge) * dpRatio));
      const float xs[4] = {0, e, W - e, W}, ys[4] = {0, e, H - e, H};
      const float ss[4] = {0, float(slice) / float(image->width), 1 - float(slice) / float(image->width), 1};
      const float ts[4] = {0, float(slice) / float(image->height), 1 - float(slice) / float(image->height),
                           1};
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          out.quad(picture, xs[c], ys[r], xs[c + 1], ys[r + 1], ss[c], ts[r], ss[c + 1], ts[r + 1]);
    }
  } else if (mode == "frames") {
    if (image) {
      const int64_t cols = std::max(GetAttribute<int>("cols", 1), 1),
                    rows = std::max(GetAttribute<int>("rows", 1), 1);
      const float left = float(frameIndex_ % cols) / float(cols),
                  top = float(frameIndex_ / cols) / float(rows);
      const float cw = 1.f / float(cols), ch = 1.f / float(rows);
      if (GetAttribute<int>("circle", 0) == 0) {
        out.quad(picture, 0, 0, W, H, left, top, left + cw, top + ch);
      } else {
        rml::Mesh& mesh = out.meshFor(picture);
        rml::Mesh fan;
        auto push = [&](float x, float y, float s, float t) {
          rml::Vertex v;
          v.position = {x, y};
          v.colour[0] = colour.r;
          v.colour[1] = colour.g;
          v.colour[2] = colour.b;
          v.colour[3] = colour.a;
          v.texCoord = {s, t};
          fan.vertices.push_back(v);
        };
        push(W / 2, H / 2, left + cw / 2, top + ch / 2);
        for (int k = 0; k < kRimPoints; ++k) {
          const float theta = float(k) * 2.f * std::numbers::pi_v<float> / kRimPoints;
          const float c = std::cos(theta), s = std::sin(theta);
          push(W / 2 * c + W / 2, H / 2 * s + H / 2, left + (c * 0.5f + 0.5f) / float(cols),
               top + (s * 0.5f + 0.5f) / float(rows));
        }
        for (int k = 0; k < kRimPoints; ++k)
          fan.indices.insert(fan.indices.end(), {0, k + 1, (k + 1) % kRimPoints + 1});
        mesh = std::move(fan);
      }
    }
  } else if (mode == "corners") {
    const float c = float(roundToInt(42.0 * dpRatio));
    const std::pair<const char*, rml::Vector2f> corners[4] = {{"left_up", {0, 0}},
                                                              {"right_up", {W - c, 0}},
                                                              {"left_down", {0, H - c}},
                                                              {"right_down", {W - c, H - c}}};
    for (const auto& [word, at] : corners) {
      const std::string name = pieceTextureName(picture, word);
      if (skinImageLookup(pack, name)) out.quad(name, at.x, at.y, at.x + c, at.y + c);
    }
  } else if (mode == "hbar") {
    const std::string ln = pieceTextureName(picture, "left"), mn = pieceTextureName(picture, "mid"),
                      rn = pieceTextureName(picture, "right");
    const Natural l = natural(ln), m = natural(mn), r = natural(rn);
    if (l.known && m.known && r.known) {
      out.quad(ln, 0, 0, l.width, H);
      const float step = std::max(m.width, 1.f);
      const float end = W - r.width;
      if (end > l.width && std::ceil((end - l.width) / step) > double(kMaxMeshQuads)) {
        out.markOversize();
      } else {
        for (float x = l.width; x < end; x += step) out.quad(mn, x, 0, std::min(x + step, end), H);
      }
      out.quad(rn, W - r.width, 0, W, H);
    }
  } else if (mode == "notify") {
    const float d = float(std::max(1, roundToInt(u)));
    if (W >= 80 * d && H >= 16 * d) {
      float rowEdges[18], colEdges[82];
      int rowWeights[17], colWeights[81];
      for (int k = 0; k < 8; ++k) {
        rowEdges[k] = float(k) * d;
        rowWeights[k] = kNotifyRowWeights[k];
        rowEdges[17 - k] = H - float(k) * d;
        rowWeights[16 - k] = kNotifyRowWeights[k];
      }
      rowEdges[8] = 8 * d;
      rowEdges[9] = H - 8 * d;
      rowWeights[8] = kNotifyFlatWeight;
      for (int k = 0; k < 40; ++k) {
        colEdges[k] = float(k) * d;
        colWeights[k] = kNotifyColumnWeights[k];
        colEdges[81 - k] = W - float(k) * d;
        colWeights[80 - k] = kNotifyColumnWeights[k];
      }
      colEdges[40] = 40 * d;
      colEdges[41] = W - 40 * d;
      colWeights[40] = 127;
      for (int r = 0; r < 17; ++r)
        for (int c = 0; c < 81; ++c) {
          const int a = int(std::lround(double(colWeights[c]) * rowWeights[r] / 127.0));
          if (a != 0) out.addAlphaRect(colEdges[c], rowEdges[r], colEdges[c + 1], rowEdges[r + 1], a);
        }
    } else {
      out.addAlphaRect(0, 0, W, H, kNotifyFlatWeight);
    }
  } else if (mode == "pieces") {
    const char* words[8] = {"left_side", "right_side", "mid_up",    "mid_down",
                            "left_up",   "right_up",   "left_down", "right_down"};
    Natural p[8];
    std::string names[8];
    for (int i = 0; i < 8; ++i) {
      names[i] = pieceTextureName(picture, words[i]);
      p[i] = natural(names[i]);
    }
    const Natural &ls = p[0], &rs = p[1], &mu = p[2], &md = p[3], &lu = p[4], &ru = p[5], &ld = p[6],
                  &rd = p[7];
    const std::string edges = GetAttribute<std::string>("edges", "");
    const bool exact = GetAttribute<int>("exact", 0) != 0;
    const bool tiledEdges = edges != "stretch" && !exact;
    const std::string bg = GetAttribute<std::string>("bg", "");
    const Natural bgSize = bg.empty() ? Natural{} : natural(bg);
    if (bgSize.known && !tiledEdges) out.tile(bg, 0, 0, W, H, bgSize.width, bgSize.height);
    const std::string fill = GetAttribute<std::string>("fill", "");
    if (fill.size() == 8) {
      uint8_t rgba[4];
      for (int i = 0; i < 4; ++i) rgba[i] = uint8_t(std::clamp(colorByte(fill, i), 0, 255));
      out.fill(ls.width, mu.height, W - ls.width, H - mu.height, rgba);
    }
    auto corner = [&](int i, float x, float y) {
      if (p[i].known) out.quad(names[i], x, y, x + p[i].width, y + p[i].height);
    };
    auto cornersAtNaturalSize = [&] {
      corner(4, 0, 0);
      corner(5, W - ru.width, 0);
      corner(6, 0, H - ld.height);
      corner(7, W - rd.width, H - rd.height);
    };
    struct Area {
      int piece;
      float x0, y0, x1, y1;
    };
    const Area areas[4] = {{0, 0, lu.height, ls.width, H - ld.height},
                           {1, W - rs.width, ru.height, W, H - rd.height},
                           {2, lu.width, 0, W - ru.width, mu.height},
                           {3, ld.width, H - md.height, W - rd.width, H}};
    if (edges == "stretch") {
      for (const Area& a : areas)
        if (p[a.piece].known) out.quad(names[a.piece], a.x0, a.y0, a.x1, a.y1);
      cornersAtNaturalSize();
    } else if (exact) {
      for (const Area& a : areas)
        if (p[a.piece].known)
          out.tile(names[a.piece], a.x0, a.y0, std::min(a.x1, W), std::min(a.y1, H), p[a.piece].width,
                   p[a.piece].height);
      cornersAtNaturalSize();
    } else {
      const float lc = std::max(lu.width, ld.width), rc = std::max(ru.width, rd.width);
      const float tc = std::max(lu.height, ru.height), bc = std::max(ld.height, rd.height);
      const float li = ls.width > 0 ? ls.width : lc, ri = rs.width > 0 ? rs.width : rc;
      const float xR = std::max(W - rc, 0.f), yB = std::max(H - bc, 0.f);
      auto forward = [&](const std::string& name, const Natural& n, float x0, float y0, float xLimit,
                         float yLimit) {
        if (n.known) out.tile(name, x0, y0, std::min(xLimit, W), std::min(yLimit, H), n.width, n.height);
      };
      forward(bg, bgSize, li, tc, W - ri, H - bc);
      if (!mu.known && lu.known && GetAttribute<int>("nofill", 0) == 0) {
        // The inner colour of a left-hand-only frame: the left side's pixel in
        // its last column and middle row, when that picture has pixels at all.
        const SkinImage* side = skinImageLookup(pack, names[0]);
        if (side && side->pixels && side->width > 0 && side->height > 0) {
          const uint8_t* px =
              side->pixels + (uint64_t(side->height / 2) * side->width + (side->width - 1)) * 4;
          out.colourRect(li, tc, li + std::max(W - li - ri, 0.f), tc + std::max(H - tc - bc, 0.f),
                         rml::ColourPremultiplied{px[0], px[1], px[2], px[3]});
        }
        if (W - lc - rc > 0) {
          const SkinImage* luImage = skinImageLookup(pack, names[4]);
          const SkinImage* ldImage = skinImageLookup(pack, names[6]);
          if (luImage && luImage->width)
            out.quad(names[4], lc, 0, W - rc, tc, float(luImage->width - 1) / float(luImage->width), 0, 1, 1);
          if (ldImage && ldImage->width)
            out.quad(names[6], lc, yB, W - rc, yB + bc, float(ldImage->width - 1) / float(ldImage->width), 0,
                     1, 1);
        }
      }
      forward(names[2], mu, lc, 0, W - rc, mu.height);
      forward(names[3], md, lc, std::max(H - md.height, 0.f), W - rc, H);
      forward(names[0], ls, 0, tc, ls.width, H - bc);
      forward(names[1], rs, std::max(W - ri, 0.f), tc, W, H - bc);
      corner(4, 0, 0);
      corner(5, xR, 0);
      corner(6, 0, yB);
      corner(7, xR, yB);
    }
  } else {
    // stretch, and any mode this element does not know.
    const float clip = std::clamp(GetAttribute<float>("clip", 1.f), 0.f, 1.f);
    float uv[4] = {0, 0, 1, 1};
    scanFloats(GetAttribute<std::string>("uv", ""), uv, 4);
    out.quad(picture, 0, 0, float(roundToInt(W * clip)), H, uv[0], uv[1], uv[0] + (uv[2] - uv[0]) * clip,
             uv[3]);
  }

  if (out.oversize()) {
    // A pathological attribute (tiny tiles over a huge box): one stretched
    // quad of the picture over the area instead.
    if (!warnedOversize_)
      rml::logMessage(rml::LogType::Warning,
                      "UI: skin %s in mode %s needs more than %zu quads, drawn stretched", picture.c_str(),
                      mode.c_str(), kMaxMeshQuads);
    warnedOversize_ = true;
    out.batches().clear();
    rml::GenerateQuad(out.meshFor(picture), {0, 0}, {W, H}, colour);
  }

  bool allLoaded = true;
  if (context) {
    rml::RenderManager& render = context->GetRenderManager();
    for (SkinBatchBuilder::Batch& batch : out.batches()) {
      if (batch.mesh.indices.empty()) continue;
      Piece piece;
      if (!batch.picture.empty()) {
        piece.texture = render.LoadTexture("vantrel:skin:" + batch.picture + suffix);
        if (!piece.texture.handle) allLoaded = false;
      }
      piece.geometry = render.MakeGeometry(batch.mesh);
      pieces_.push_back(std::move(piece));
    }
  }
  retry_.rebuilt(allLoaded);
}

}  // namespace vantrel::ui
