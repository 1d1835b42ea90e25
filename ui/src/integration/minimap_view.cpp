#include "ui/src/integration/minimap_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "assets/cook/web_tile_source.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/document.h"
#include "rml/dom/factory.h"
#include "ui/src/system/ui_flags.h"

namespace vantrel::ui {

namespace {

std::map<int32_t, std::string>& patchMap() {
  static std::map<int32_t, std::string> patches;
  return patches;
}

uint32_t& patchRevision() {
  static uint32_t revision = 0;
  return revision;
}

// Seconds on the UI's steady clock (the system interface's, so tests set it).
double minimapClock() {
  return rml::GetSystemInterface()->GetElapsedTime();
}

rml::Vertex whiteVertex(rml::Vector2f position, rml::Vector2f uv) {
  rml::Vertex v;
  v.position = position;
  v.colour[0] = v.colour[1] = v.colour[2] = v.colour[3] = 255;
  v.texCoord = uv;
  return v;
}

// Fan triangles over the last `count` vertices of the mesh.
void appendFan(rml::Mesh& mesh, size_t first, size_t count) {
  for (size_t i = 1; i + 1 < count; ++i) {
    mesh.indices.push_back(int(first));
    mesh.indices.push_back(int(first + i));
    mesh.indices.push_back(int(first + i + 1));
  }
}

// Escapes the three characters that would change a label's markup.
std::string escapeLabel(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

// `prefix`, the value with one decimal (independent of the locale) and `suffix`.
std::string formatOneDecimal(const char* prefix, double value, const char* suffix) {
  char buffer[96];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  std::string out = prefix;
  if (ec == std::errc()) out.append(buffer, end);
  return out + suffix;
}

}  // namespace

MinimapState& minimapEpoch() {
  static MinimapState* state = new MinimapState();  // never destroyed: readers may run during exit
  return *state;
}

void setMinimapTilePatch(unsigned x, unsigned y, const std::string& name) {
  if (x >= 256 || y >= 256) return;
  const int32_t key = int32_t(x + 256 * y);
  auto& patches = patchMap();
  if (name.empty()) {
    if (patches.erase(key) == 0) return;
  } else {
    auto it = patches.find(key);
    if (it != patches.end() && it->second == name) return;
    patches[key] = name;
  }
  ++patchRevision();
}

const std::map<int32_t, std::string>& minimapTilePatches() {
  return patchMap();
}
uint32_t minimapTilePatchRevision() {
  return patchRevision();
}

void registerMinimapElements() {
  static rml::ElementInstancerGeneric<MinimapView> view;
  static rml::ElementInstancerGeneric<MinimapRing> ring;
  rml::Factory::RegisterElementInstancer("minimapview", &view);
  rml::Factory::RegisterElementInstancer("mmring", &ring);
}

// --- clipping

void clipToEdge(std::vector<rml::Vector2f>& polygon, rml::Vector2f a, rml::Vector2f b) {
  if (polygon.empty()) return;
  auto side = [&](rml::Vector2f p) { return (b.y - a.y) * (p.x - a.x) - (p.y - a.y) * (b.x - a.x); };
  std::vector<rml::Vector2f> out;
  out.reserve(polygon.size() + 2);
  for (size_t i = 0; i < polygon.size(); ++i) {
    const rml::Vector2f c = polygon[i];
    const rml::Vector2f n = polygon[(i + 1) % polygon.size()];
    const float ec = side(c), en = side(n);
    if (ec >= 0) out.push_back(c);
    if ((ec >= 0) != (en >= 0)) {
      const float t = ec / (ec - en);
      out.push_back({c.x + (n.x - c.x) * t, c.y + (n.y - c.y) * t});
    }
  }
  polygon = std::move(out);
}

std::vector<rml::Vector2f> minimapCircle(float r) {
  std::vector<rml::Vector2f> circle(48);
  for (int i = 0; i < 48; ++i) {
    const float a = float(i) * -6.2831855f / 48.0f;
    circle[i] = {r + r * std::cos(a), r + r * std::sin(a)};
  }
  return circle;
}

void clipToCircle(std::vector<rml::Vector2f>& polygon, const std::vector<rml::Vector2f>& circle) {
  for (size_t i = 0; i < circle.size() && !polygon.empty(); ++i)
    clipToEdge(polygon, circle[i], circle[(i + 1) % circle.size()]);
}

// --- the view

MinimapView::MinimapView(std::string tag) : rml::Element(std::move(tag)) {}

MinimapView::~MinimapView() {
  drawList_.clear();
  dungeonTable_.close();
  if (dungeonTileTable == &dungeonTable_) dungeonTileTable = nullptr;
  textureCache_.clear();
  // The labels are children: destroy them while this object is still whole.
  destroyChildren();
}

void MinimapView::OnRender() {
  if (warmupRenderActive) return;
  MinimapState& state = minimapEpoch();

  // New tile patches, a new dungeon table or a new web revision: start over.
  if (minimapTilePatchRevision() != seenPatchRevision_) {
    seenPatchRevision_ = minimapTilePatchRevision();
    textureCache_.clear();
    built_ = false;
  }
  if (state.dungeonTablePath != openedDungeonPath_) {
    openedDungeonPath_ = state.dungeonTablePath;
    textureCache_.clear();
    built_ = false;
    dungeonTileTable = nullptr;
    if (openedDungeonPath_.empty()) {
      dungeonTable_.close();
    } else if (dungeonTable_.open(openedDungeonPath_)) {
      dungeonTileTable = &dungeonTable_;
    } else {
      dungeonTable_.close();
    }
  }
  const uint32_t generation = webTileSource ? webTileSource->generation() : 0;
  if (generation != webGeneration_) {
    webGeneration_ = generation;
    textureCache_.clear();
    for (const std::string& name : webSources_) rml::ReleaseTexture(name);
    webSources_.clear();
    webSourceSet_.clear();
    built_ = false;
  }

  const MinimapTileTable* table =
      state.inDungeon ? (dungeonTable_.isOpen() ? &dungeonTable_ : nullptr) : fieldTileTable;

  rml::Context* context = GetContext();
  const rml::Vector2f size = GetBoxSize(rml::BoxArea::Content);
  if (!state.hasPosition || !context || !(size.x > 0)) return;
  rml::RenderManager& render = context->GetRenderManager();

  const double now = minimapClock();
  if (retry_.take(now)) {
    std::erase_if(textureCache_, [](const auto& entry) { return entry.second.handle == 0; });
    built_ = false;
  }

  const bool sizeChanged = size.x != builtSize_.x || size.y != builtSize_.y;
  const bool zoomChanged = state.zoom != builtZoom_;
  const bool centreMoved =
      std::abs(state.centerX - builtCenterX_) > 1e-9 || std::abs(state.centerY - builtCenterY_) > 1e-9;
  const float u = size.x / 105.0f;
  const float r = size.x / 2.0f;
  const float s = state.zoom * u;
  if (table) {
    if (builtWithoutTable_) {
      builtWithoutTable_ = false;
      built_ = false;
    }
    const bool changed = sizeChanged || zoomChanged || state.epoch != builtEpoch_ || centreMoved;
    if (!built_ || (changed && (now - lastBuildTime_ >= kRebuildInterval || sizeChanged || zoomChanged))) {
      buildTileLayer(render, *table, state, size);
      updateMissingTextures();
      lastBuildTime_ = now;
    }
  } else {
    const bool moved = centreMoved || sizeChanged || zoomChanged;
    if (!builtWithoutTable_ || !built_ || state.epoch != builtEpoch_ ||
        (moved && now - lastBuildTime_ >= kRebuildInterval)) {
      built_ = true;
      builtWithoutTable_ = true;
      recordBuild(state, size, now);
      drawList_.clear();
      buildOverlay(render, state, u, s, r);
      updateMissingTextures();
    }
  }

  const rml::Vector2f at = GetAbsoluteOffset(rml::BoxArea::Content);
  const rml::Vector2f translation{std::round(at.x), std::round(at.y)};
  for (const TexturedGeometry& piece : drawList_)
    if (piece.geometry && piece.texture.handle) piece.geometry.Render(translation, piece.texture.handle);
}

void MinimapView::recordBuild(const MinimapState& state, rml::Vector2f size, double now) {
  lastBuildTime_ = now;
  builtEpoch_ = state.epoch;
  builtCenterX_ = state.centerX;
  builtCenterY_ = state.centerY;
  builtSize_ = size;
  builtZoom_ = state.zoom;
  ++builds_;
}

void MinimapView::updateMissingTextures() {
  bool missing = false;
  for (const TexturedGeometry& piece : drawList_) missing |= piece.geometry && !piece.texture.handle;
  retry_.rebuilt(!missing);
}

rml::Texture MinimapView::tileTexture(rml::RenderManager& render, int x, int y) {
  const int32_t key = x + 256 * y;
  if (auto it = textureCache_.find(key); it != textureCache_.end()) return it->second;
  char name[48];
  if (builtInDungeon_) {
    std::snprintf(name, sizeof name, "%s%d:%d,%d", "vantrel:dm:", int(builtDungeonCode_), x, y);
  } else if (fieldTileTable && fieldTileTable->needsWebTile(x, y)) {
    std::snprintf(name, sizeof name, "%s%d,%d@%u", "vantrel:mm:", x, y, webGeneration_);
    // Listed once: a cache that keeps being emptied reloads the same names.
    if (webSourceSet_.insert(name).second) webSources_.emplace_back(name);
  } else {
    std::snprintf(name, sizeof name, "%s%d,%d", "vantrel:mm:", x, y);
  }
  if (textureCache_.size() >= kTextureCacheLimit) textureCache_.clear();
  const rml::Texture texture = render.LoadTexture(name);
  textureCache_[key] = texture;
  return texture;
}

void MinimapView::buildTileLayer(rml::RenderManager& render, const MinimapTileTable& table,
                                 const MinimapState& state, rml::Vector2f size) {
  built_ = true;
  builtInDungeon_ = state.inDungeon;
  builtDungeonCode_ = state.dungeonCode;
  recordBuild(state, size, lastBuildTime_);
  drawList_.clear();

  const float u = size.x / 105.0f;
  const float big = size.x / 2.0f;
  const float s = state.zoom * u;
  const std::vector<rml::Vector2f> circle = minimapCircle(big);
  const double cx = state.centerX, cy = state.centerY;
  const double r = s > 0 ? big / s : 0;
  if (s > 0 && std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r)) {
    const auto& patches = minimapTilePatches();
    std::vector<rml::Vector2f> polygon;
    // No table or patch holds a tile outside 0..255, so the rows and columns
    // are taken within that range (in the same order).
    auto first = [](double v) { return int(std::clamp(std::floor(v), -1.0, 256.0)); };
    for (int y = std::max(0, first(cy - r)), yEnd = std::min(255, first(cy + r)); y <= yEnd; ++y) {
      for (int x = std::max(0, first(cx - r)), xEnd = std::min(255, first(cx + r)); x <= xEnd; ++x) {
        const int tx = x, ty = y;
        const std::string* patch = nullptr;
        if (!table.hasTile(tx, ty)) {
          if (state.inDungeon) continue;
          auto it = patches.find(tx + 256 * ty);
          if (it == patches.end()) continue;
          patch = &it->second;
        }
        const float left = float((x - cx) * s + big);
        const float top = float(big - (y + 1 - cy) * s);
        polygon = {{left, top + s}, {left + s, top + s}, {left + s, top}, {left, top}};
        clipToCircle(polygon, circle);
        if (polygon.size() < 3) continue;
        rml::Mesh mesh;
        for (const rml::Vector2f& p : polygon)
          mesh.vertices.push_back(whiteVertex(p, {(p.x - left) / s, (p.y - top) / s}));
        appendFan(mesh, 0, polygon.size());
        rml::Texture texture;
        if (!patch) {
          texture = tileTexture(render, tx, ty);
        } else {
          const int32_t key = tx + 256 * ty + kPatchKeyBit;
          auto it = textureCache_.find(key);
          if (it != textureCache_.end()) {
            texture = it->second;
          } else {
            if (textureCache_.size() >= kTextureCacheLimit) textureCache_.clear();
            texture = render.LoadTexture("vantrel:dyn:" + *patch);
            textureCache_[key] = texture;
          }
        }
        drawList_.push_back({render.MakeGeometry(mesh), texture});
      }
    }
  }
  buildOverlay(render, state, u, s, big);
}

// --- the gate labels

void MinimapView::setLabelProperty(int g, int slot, const char* name, const std::string& value) {
  if (labelProps_[g][slot] == value) return;
  labelProps_[g][slot] = value;
  labels_[g]->SetProperty(name, value);
}

namespace {
struct GatePoint {
  double x, y;
};
constexpr GatePoint kGateLabelPoints[2] = {{152.65333333333334, 99.58385416666667},
                                           {156.16666666666666, 100.6875}};
}  // namespace

void MinimapView::OnUpdate() {
  const MinimapState& state = minimapEpoch();
  const rml::Vector2f size = GetBoxSize(rml::BoxArea::Content);
  const float w = size.x, h = size.y;
  const double u = w / 105.0, r = w / 2.0;
  for (int g = 0; g < 2; ++g) {
    const double x = (kGateLabelPoints[g].x - builtCenterX_) * builtZoom_ * u + r;
    const double y = r - (kGateLabelPoints[g].y - builtCenterY_) * builtZoom_ * u;
    const bool visible = state.hasPosition && !state.inDungeon && built_ && w > 0 &&
                         !state.gateLabels[g].empty() && -60 * u < x && x < w + 60 * u && -30 * u < y &&
                         y < h + 30 * u;
    if (!labels_[g]) {
      if (!visible) continue;
      rml::Document* document = GetOwnerDocument();
      if (!document) continue;
      std::unique_ptr<rml::Element> div = document->CreateElement("div");
      if (!div) continue;
      div->SetProperty("position", "absolute");
      div->SetProperty("display", "block");
      div->SetProperty("width", "300px");
      div->SetProperty("text-align", "center");
      div->SetProperty("white-space", "nowrap");
      div->SetProperty("font-weight", "bold");
      div->SetProperty("color", "rgb(196,231,255)");
      div->SetProperty("pointer-events", "none");
      labels_[g] = AppendChild(std::move(div));
      labelProps_[g][0] = "block";
    }
    setLabelProperty(g, 0, "display", visible ? "block" : "none");
    if (!visible) continue;
    if (state.gateLabels[g] != labelTexts_[g]) {
      labelTexts_[g] = state.gateLabels[g];
      labels_[g]->SetInnerRML(escapeLabel(labelTexts_[g]));
    }
    setLabelProperty(g, 1, "font-size", formatOneDecimal("", 10 * u, "px"));
    setLabelProperty(g, 2, "font-effect", formatOneDecimal("outline(", 1.5 * u, "px #000000d9)"));
    setLabelProperty(g, 3, "left", formatOneDecimal("", x - 150, "px"));
    setLabelProperty(g, 4, "top", formatOneDecimal("", y + 8.75 * u, "px"));
  }
}

}  // namespace vantrel::ui
