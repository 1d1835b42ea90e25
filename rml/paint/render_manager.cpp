#include "rml/paint/render_manager.h"

#include <cmath>
#include <cstring>

#include "rml/core.h"
#include "rml/dom/element.h"
#include "rml/log.h"
#include "rml/paint/box_shadow.h"
#include "rml/text/font_engine.h"

namespace vantrel::rml {
namespace {

constexpr int kArcSegments = 8;

void premultiply(Vertex& v, Colour c) {
  v.colour[0] = static_cast<uint8_t>(c.r * c.a / 255);
  v.colour[1] = static_cast<uint8_t>(c.g * c.a / 255);
  v.colour[2] = static_cast<uint8_t>(c.b * c.a / 255);
  v.colour[3] = c.a;
}

// Keys only tell cached geometry apart: a value's raw bytes (fixed width) do
// that without formatting a number for every box and text of every frame.
void addKey(std::string& key, float v) {
  char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  key.append(bytes, sizeof bytes);
}

void addKey(std::string& key, Colour c) {
  key += static_cast<char>(c.r);
  key += static_cast<char>(c.g);
  key += static_cast<char>(c.b);
  key += static_cast<char>(c.a);
}

// Bit-for-bit, as the keys compare values.
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameGeometry(const DrawBox& a, const DrawBox& b) {
  if (!same(a.rect.width, b.rect.width) || !same(a.rect.height, b.rect.height) || !(a.background == b.background))
    return false;
  for (int i = 0; i < 4; ++i)
    if (!same(a.border[i], b.border[i]) || !(a.borderColour[i] == b.borderColour[i]) || !same(a.radius[i], b.radius[i]))
      return false;
  return true;
}

bool sameGeometry(const DrawText& a, const DrawText& b) {
  return a.font == b.font && a.colour == b.colour && a.effect == b.effect && a.effectSize == b.effectSize &&
         same(a.letterSpacing, b.letterSpacing) && a.text == b.text;
}

// Points of a rounded rectangle, kArcSegments + 1 per corner, clockwise from the
// top-left corner's left end.
std::vector<Vector2f> roundedOutline(Rect r, const float (&radius)[4]) {
  std::vector<Vector2f> points;
  const float pi = 3.14159265f;
  struct Corner {
    float cx, cy, start;
  };
  Corner corners[4] = {{r.x + radius[0], r.y + radius[0], pi},
                       {r.right() - radius[1], r.y + radius[1], 1.5f * pi},
                       {r.right() - radius[2], r.bottom() - radius[2], 0},
                       {r.x + radius[3], r.bottom() - radius[3], 0.5f * pi}};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k <= kArcSegments; ++k) {
      float a = corners[c].start + 0.5f * pi * static_cast<float>(k) / kArcSegments;
      points.push_back({corners[c].cx + radius[c] * std::cos(a), corners[c].cy + radius[c] * std::sin(a)});
    }
  }
  return points;
}

void buildBox(const DrawBox& d, Mesh& mesh) {
  Rect r{0, 0, d.rect.width, d.rect.height};
  bool rounded = d.radius[0] > 0 || d.radius[1] > 0 || d.radius[2] > 0 || d.radius[3] > 0;
  if (!rounded) {
    if (d.background.a > 0) GenerateQuad(mesh, {0, 0}, {r.width, r.height}, d.background);
    const float* b = d.border;
    if (b[0] > 0) GenerateQuad(mesh, {0, 0}, {r.width, b[0]}, d.borderColour[0]);
    if (b[2] > 0) GenerateQuad(mesh, {0, r.height - b[2]}, {r.width, b[2]}, d.borderColour[2]);
    float middle = r.height - b[0] - b[2];
    if (b[3] > 0 && middle > 0) GenerateQuad(mesh, {0, b[0]}, {b[3], middle}, d.borderColour[3]);
    if (b[1] > 0 && middle > 0) GenerateQuad(mesh, {r.width - b[1], b[0]}, {b[1], middle}, d.borderColour[1]);
    return;
  }
  std::vector<Vector2f> outer = roundedOutline(r, d.radius);
  if (d.background.a > 0) {
    int base = static_cast<int>(mesh.vertices.size());
    Vertex centre;
    centre.position = {r.width / 2, r.height / 2};
    premultiply(centre, d.background);
    mesh.vertices.push_back(centre);
    for (Vector2f p : outer) {
      Vertex v;
      v.position = p;
      premultiply(v, d.background);
      mesh.vertices.push_back(v);
    }
    int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i) mesh.indices.insert(mesh.indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
  }
  if (!(d.border[0] > 0 || d.border[1] > 0 || d.border[2] > 0 || d.border[3] > 0)) return;
  Rect inner{d.border[3], d.border[0], r.width - d.border[1] - d.border[3], r.height - d.border[0] - d.border[2]};
  float innerRadius[4] = {std::max(0.f, d.radius[0] - std::max(d.border[3], d.border[0])),
                          std::max(0.f, d.radius[1] - std::max(d.border[0], d.border[1])),
                          std::max(0.f, d.radius[2] - std::max(d.border[1], d.border[2])),
                          std::max(0.f, d.radius[3] - std::max(d.border[2], d.border[3]))};
  std::vector<Vector2f> in = roundedOutline(inner, innerRadius);
  // Side before and after each corner: TL left/top, TR top/right, BR right/bottom, BL bottom/left.
  static constexpr int kBefore[4] = {3, 0, 1, 2}, kAfter[4] = {0, 1, 2, 3};
  int n = static_cast<int>(outer.size());
  for (int i = 0; i < n; ++i) {
    int corner = i / (kArcSegments + 1), k = i % (kArcSegments + 1);
    int side = k == kArcSegments ? kAfter[corner] : (k < kArcSegments / 2 ? kBefore[corner] : kAfter[corner]);
    Colour c = d.borderColour[side];
    if (c.a == 0 || d.border[side] <= 0) continue;
    int j = (i + 1) % n;
    int base = static_cast<int>(mesh.vertices.size());
    for (Vector2f p : {outer[i], outer[j], in[j], in[i]}) {
      Vertex v;
      v.position = p;
      premultiply(v, c);
      mesh.vertices.push_back(v);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

}  // namespace

void GenerateQuad(Mesh& mesh, Vector2f origin, Vector2f size, ColourPremultiplied colour, Vector2f uv0,
                  Vector2f uv1) {
  int base = static_cast<int>(mesh.vertices.size());
  Vector2f corners[4] = {origin, {origin.x + size.x, origin.y}, {origin.x + size.x, origin.y + size.y}, {origin.x, origin.y + size.y}};
  Vector2f uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  for (int i = 0; i < 4; ++i) {
    Vertex v;
    v.position = corners[i];
    v.texCoord = uvs[i];
    v.colour[0] = colour.r;
    v.colour[1] = colour.g;
    v.colour[2] = colour.b;
    v.colour[3] = colour.a;
    mesh.vertices.push_back(v);
  }
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void GenerateQuad(Mesh& mesh, Vector2f origin, Vector2f size, Colour colour, Vector2f uv0, Vector2f uv1) {
  Vertex v;
  premultiply(v, colour);
  GenerateQuad(mesh, origin, size, ColourPremultiplied{v.colour[0], v.colour[1], v.colour[2], v.colour[3]}, uv0, uv1);
}

Geometry::~Geometry() {
  if (handle_)
    if (RenderInterface* ri = GetRenderInterface()) ri->ReleaseGeometry(handle_);
}

Geometry& Geometry::operator=(Geometry&& other) noexcept {
  if (this != &other) {
    if (handle_)
      if (RenderInterface* ri = GetRenderInterface()) ri->ReleaseGeometry(handle_);
    handle_ = other.handle_;
    other.handle_ = 0;
  }
  return *this;
}

void Geometry::Render(Vector2f translation, TextureHandle texture) const {
  if (handle_)
    if (RenderInterface* ri = GetRenderInterface()) ri->RenderGeometry(handle_, translation, texture);
}

RenderManager::~RenderManager() { releaseAll(); }

Geometry RenderManager::MakeGeometry(const Mesh& mesh) {
  RenderInterface* ri = GetRenderInterface();
  if (!ri || mesh.vertices.empty() || mesh.indices.empty()) return Geometry();
  ++stats_.geometriesCompiled;
  return Geometry(ri->CompileGeometry(mesh.vertices, mesh.indices));
}

Texture RenderManager::LoadTexture(const std::string& source) {
  if (auto it = textures_.find(source); it != textures_.end()) return it->second;
  RenderInterface* ri = GetRenderInterface();
  if (!ri) return {};
  Texture t;
  t.handle = ri->LoadTexture(t.dimensions, source);
  if (!t.handle) {
    logMessage(LogType::Warning, "texture '%s' could not be loaded", source.c_str());
    return {};
  }
  textures_.emplace(source, t);
  return t;
}

void RenderManager::ReleaseTexture(const std::string& source) {
  auto it = textures_.find(source);
  if (it == textures_.end()) return;
  if (RenderInterface* ri = GetRenderInterface()) ri->ReleaseTexture(it->second.handle);
  textures_.erase(it);
  replay_.clear();
  // Image geometry holds the texture handle: let it rebuild.
  std::erase_if(geometry_, [&](auto& entry) {
    if (entry.first.rfind("I" + source + '\n', 0) != 0) return false;
    if (RenderInterface* ri = GetRenderInterface())
      for (auto& [g, tex] : entry.second.parts) ri->ReleaseGeometry(g);
    return true;
  });
}

void RenderManager::releaseAll() {
  RenderInterface* ri = GetRenderInterface();
  if (ri) {
    for (auto& [key, g] : geometry_)
      for (auto& [handle, tex] : g.parts) ri->ReleaseGeometry(handle);
    for (auto& [source, t] : textures_) ri->ReleaseTexture(t.handle);
    for (auto& [handle, version] : pages_)
      if (handle) ri->ReleaseTexture(handle);
    for (TextureHandle t : retiredPages_) ri->ReleaseTexture(t);
    for (auto& [key, shadow] : shadows_)
      if (shadow.handle) ri->ReleaseTexture(shadow.handle);
  }
  shadows_.clear();
  retiredPages_.clear();
  replay_.clear();
  geometry_.clear();
  textures_.clear();
  pages_.clear();
}

void RenderManager::SetScissorRegion(std::optional<Rect> region) {
  scissor_ = region;
  RenderInterface* ri = GetRenderInterface();
  if (!ri) return;
  if (!region) {
    ri->EnableScissorRegion(false);
    return;
  }
  int x0 = static_cast<int>(std::floor(region->x)), y0 = static_cast<int>(std::floor(region->y));
  int x1 = static_cast<int>(std::ceil(region->right())), y1 = static_cast<int>(std::ceil(region->bottom()));
  ri->EnableScissorRegion(true);
  ri->SetScissorRegion(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

TextureHandle RenderManager::pageTexture(int page) {
  const auto& pages = GetFontEngine().pages();
  if (page < 0 || page >= static_cast<int>(pages.size())) return 0;
  if (pages_.size() < pages.size()) pages_.resize(pages.size(), {0, 0});
  auto& [handle, version] = pages_[page];
  if (handle && version == pages[page].version) return handle;
  RenderInterface* ri = GetRenderInterface();
  if (!ri) return 0;
  // Draws earlier in this frame still use the old upload, and the client
  // submits them only after Render returns: release it when the next frame
  // is played.
  if (handle) retiredPages_.push_back(handle);
  handle = ri->GenerateTexture(pages[page].pixels, {AtlasPage::kSize, AtlasPage::kSize});
  version = pages[page].version;
  return handle;
}

template <typename Command>
RenderManager::CachedGeometry* RenderManager::replayed(const Command& command) {
  if (slot_ >= replay_.size()) return nullptr;
  Replay& last = replay_[slot_];
  const Command* before = std::get_if<Command>(&last.command);
  if (!last.geometry || !before || !sameGeometry(*before, command)) return nullptr;
  last.geometry->frame = frame_;
  slotKept_ = true;
  return last.geometry;
}

template <typename Command>
void RenderManager::remember(const Command& command, CachedGeometry& geometry) {
  if (slot_ >= replay_.size()) replay_.resize(slot_ + 1);
  replay_[slot_].command = command;
  replay_[slot_].geometry = &geometry;
  slotKept_ = true;
}

RenderManager::CachedGeometry& RenderManager::cached(
    const std::string& key, const std::function<void(std::vector<std::pair<Mesh, TextureHandle>>&)>& build) {
  auto it = geometry_.find(key);
  if (it == geometry_.end()) {
    std::vector<std::pair<Mesh, TextureHandle>> meshes;
    build(meshes);
    CachedGeometry g;
    RenderInterface* ri = GetRenderInterface();
    for (auto& [mesh, texture] : meshes) {
      if (mesh.indices.empty() || !ri) continue;
      ++stats_.geometriesCompiled;
      g.parts.emplace_back(ri->CompileGeometry(mesh.vertices, mesh.indices), texture);
    }
    it = geometry_.emplace(key, std::move(g)).first;
  }
  it->second.frame = frame_;
  return it->second;
}

void RenderManager::draw(const CachedGeometry& geometry, Vector2f translation) {
  RenderInterface* ri = GetRenderInterface();
  if (!ri) return;
  for (auto& [handle, texture] : geometry.parts) {
    ri->RenderGeometry(handle, translation, texture);
    ++stats_.drawCalls;
  }
}

void RenderManager::drawBox(const DrawBox& d) {
  if (CachedGeometry* again = replayed(d)) return draw(*again, {d.rect.x, d.rect.y});
  std::string& key = freshKey('B');
  addKey(key, d.rect.width);
  addKey(key, d.rect.height);
  addKey(key, d.background);
  for (int i = 0; i < 4; ++i) {
    addKey(key, d.border[i]);
    addKey(key, d.borderColour[i]);
    addKey(key, d.radius[i]);
  }
  CachedGeometry& g = cached(key, [&](auto& meshes) {
    meshes.emplace_back();
    buildBox(d, meshes.back().first);
  });
  remember(d, g);
  draw(g, {d.rect.x, d.rect.y});
}

void RenderManager::drawGradient(const DrawImage& d) {
  std::string& key = freshKey('G');
  addKey(key, d.rect.width);
  addKey(key, d.rect.height);
  addKey(key, static_cast<float>(d.image.kind));
  addKey(key, d.image.from);
  addKey(key, d.image.to);
  draw(cached(key, [&](auto& meshes) {
         meshes.emplace_back();
         Mesh& mesh = meshes.back().first;
         GenerateQuad(mesh, {0, 0}, {d.rect.width, d.rect.height}, d.image.from);
         // Colour the far corners with the end colour.
         bool horizontal = d.image.kind == ImageDecorator::Kind::HorizontalGradient;
         Vertex end;
         premultiply(end, d.image.to);
         const int farCorners[2] = {horizontal ? 1 : 3, 2};  // quad corners: TL, TR, BR, BL
         for (int k : farCorners)
           std::copy(std::begin(end.colour), std::end(end.colour), mesh.vertices[k].colour);
       }),
       {d.rect.x, d.rect.y});
}

void RenderManager::drawImage(const DrawImage& d) {
  if (d.image.kind != ImageDecorator::Kind::Image) {
    drawGradient(d);
    return;
  }
  Texture t = LoadTexture(d.image.source);
  if (!t.handle || t.dimensions.x <= 0 || t.dimensions.y <= 0) return;
  std::string& key = freshKey('I');
  key += d.image.source;
  key += '\n';
  addKey(key, d.rect.width);
  addKey(key, d.rect.height);
  addKey(key, static_cast<float>(d.image.fit));
  addKey(key, d.image.alignX);
  addKey(key, d.image.alignY);
  addKey(key, d.colour);
  if (d.image.hasSprite) {
    addKey(key, d.image.sprite.x);
    addKey(key, d.image.sprite.y);
    addKey(key, d.image.sprite.width);
    addKey(key, d.image.sprite.height);
  }
  draw(cached(key, [&](auto& meshes) {
         using Fit = ImageDecorator::Fit;
         // A sprite is drawn as if it were the whole texture: sizes from its
         // rectangle, texture coordinates mapped into it afterwards.
         float texW = static_cast<float>(t.dimensions.x), texH = static_cast<float>(t.dimensions.y);
         Rect sprite = d.image.hasSprite ? d.image.sprite : Rect{0, 0, texW, texH};
         float tw = sprite.width, th = sprite.height;
         float w = d.rect.width, h = d.rect.height;
         Vector2f at{0, 0}, size{w, h}, uv0{0, 0}, uv1{1, 1};
         auto place = [&](float sw, float sh) {
           at = {(w - sw) * d.image.alignX, (h - sh) * d.image.alignY};
           size = {sw, sh};
         };
         switch (d.image.fit) {
           case Fit::Stretch:
           case Fit::Fill: break;
           case Fit::Contain: {
             float s = std::min(w / tw, h / th);
             place(tw * s, th * s);
             break;
           }
           case Fit::ScaleDown: {
             float s = std::min(1.f, std::min(w / tw, h / th));
             place(tw * s, th * s);
             break;
           }
           case Fit::Cover:
           case Fit::ScaleNone: {
             float s = d.image.fit == Fit::Cover ? std::max(w / tw, h / th) : 1.f;
             float sw = tw * s, sh = th * s;
             // Crop what falls outside the box through the texture coordinates.
             float ox = (w - sw) * d.image.alignX, oy = (h - sh) * d.image.alignY;
             float vx0 = std::max(0.f, ox), vy0 = std::max(0.f, oy);
             float vx1 = std::min(w, ox + sw), vy1 = std::min(h, oy + sh);
             at = {vx0, vy0};
             size = {std::max(0.f, vx1 - vx0), std::max(0.f, vy1 - vy0)};
             uv0 = {(vx0 - ox) / sw, (vy0 - oy) / sh};
             uv1 = {(vx1 - ox) / sw, (vy1 - oy) / sh};
             break;
           }
           case Fit::Repeat: uv1 = {w / tw, h / th}; break;
           case Fit::RepeatX:
             place(w, std::min(h, th));
             uv1 = {w / tw, size.y / th};
             break;
           case Fit::RepeatY:
             place(std::min(w, tw), h);
             uv1 = {size.x / tw, h / th};
             break;
         }
         if (d.image.hasSprite) {
           // Repeating within a sprite is not possible with one quad: clamp to it.
           uv0 = {std::clamp(uv0.x, 0.f, 1.f), std::clamp(uv0.y, 0.f, 1.f)};
           uv1 = {std::clamp(uv1.x, 0.f, 1.f), std::clamp(uv1.y, 0.f, 1.f)};
           auto toTexture = [&](Vector2f uv) {
             return Vector2f{(sprite.x + uv.x * sprite.width) / texW, (sprite.y + uv.y * sprite.height) / texH};
           };
           uv0 = toTexture(uv0);
           uv1 = toTexture(uv1);
         }
         meshes.emplace_back();
         GenerateQuad(meshes.back().first, at, size, d.colour, uv0, uv1);
         meshes.back().second = t.handle;
       }),
       {d.rect.x, d.rect.y});
}

void RenderManager::drawText(const DrawText& d) {
  if (!d.font) return;
  CachedGeometry* g = replayed(d);
  if (!g) {
    std::string& key = freshKey('T');
    key.append(reinterpret_cast<const char*>(&d.font), sizeof d.font);
    addKey(key, d.colour);
    addKey(key, static_cast<float>(d.effect));
    addKey(key, static_cast<float>(d.effectSize));
    addKey(key, d.letterSpacing);
    key += d.text;
    g = &cached(key, [&](auto& meshes) {
      std::vector<TextMesh> runs;
      GetFontEngine().GenerateString(*d.font, d.text, d.colour, static_cast<int>(d.effect), d.effectSize,
                                     d.letterSpacing, runs);
      for (TextMesh& run : runs)  // page index, mapped below
        meshes.emplace_back(Mesh{std::move(run.vertices), std::move(run.indices)},
                            static_cast<TextureHandle>(run.page) + 1);
    });
    remember(d, *g);
  }
  // Atlas pages may have grown since the geometry was built; make sure every
  // page it uses is uploaded before drawing.
  RenderInterface* ri = GetRenderInterface();
  if (!ri) return;
  for (auto& [handle, page] : g->parts) {
    ri->RenderGeometry(handle, d.origin, pageTexture(static_cast<int>(page) - 1));
    ++stats_.drawCalls;
  }
}

// FIXME: the picture is keyed by the exact box size, so a box whose size
// animates makes a new picture every frame; a nine-slice picture (corners
// plus one stretched middle row and column) would serve every size.
void RenderManager::drawShadow(const DrawShadow& d) {
  std::string& key = freshKey('S');
  addKey(key, d.rect.width);
  addKey(key, d.rect.height);
  for (int i = 0; i < 4; ++i) {
    addKey(key, d.radius[i]);
    addKey(key, d.border[i]);
  }
  for (float v :
       {d.shadow.offsetX, d.shadow.offsetY, d.shadow.blur, d.shadow.spread, d.shadow.inset ? 1.f : 0.f})
    addKey(key, v);
  auto found = shadows_.find(key);
  if (found == shadows_.end()) {
    ShadowTexture made;
    ShadowPicture picture = renderShadow({d.rect.width, d.rect.height}, d.radius, d.border, d.shadow);
    RenderInterface* ri = GetRenderInterface();
    if (ri && picture.width > 0)
      made.handle = ri->GenerateTexture(picture.rgba, {picture.width, picture.height});
    made.place = picture.place;
    found = shadows_.emplace(key, made).first;
  }
  found->second.frame = frame_;
  const ShadowTexture& texture = found->second;
  if (!texture.handle) return;
  // The geometry is the picture's quad tinted by the colour; it holds the texture handle.
  addKey(key, d.shadow.colour);
  const CachedGeometry& g = cached(key, [&](auto& meshes) {
    meshes.emplace_back();
    GenerateQuad(meshes.back().first, {texture.place.x, texture.place.y},
                 {texture.place.width, texture.place.height}, d.shadow.colour);
    meshes.back().second = texture.handle;
  });
  draw(g, {d.rect.x, d.rect.y});
}

void RenderManager::play(const DisplayList& list) {
  SetScissorRegion(std::nullopt);
  RenderInterface* ri = GetRenderInterface();
  if (ri)
    for (TextureHandle t : retiredPages_) ri->ReleaseTexture(t);
  retiredPages_.clear();
  for (slot_ = 0; slot_ < list.commands.size(); ++slot_) {
    const DisplayCommand& command = list.commands[slot_];
    slotKept_ = false;
    playCommand(command, ri);
    // A command that drew nothing from the cache leaves nothing to reuse.
    if (!slotKept_ && slot_ < replay_.size()) replay_[slot_].geometry = nullptr;
  }
  // Entries past the end name geometry endFrame may release.
  if (replay_.size() > list.commands.size()) replay_.resize(list.commands.size());
  SetScissorRegion(std::nullopt);
  if (transform_ && ri) ri->SetTransform(nullptr);
  transform_.reset();
}

void RenderManager::playCommand(const DisplayCommand& command, RenderInterface* ri) {
  if (const auto* b = std::get_if<DrawBox>(&command)) drawBox(*b);
  else if (const auto* i = std::get_if<DrawImage>(&command)) drawImage(*i);
  else if (const auto* t = std::get_if<DrawText>(&command)) drawText(*t);
  else if (const auto* c = std::get_if<SetClip>(&command)) SetScissorRegion(c->rect);
  else if (const auto* m = std::get_if<SetTransform>(&command)) {
    // FIXME: clipping under a rotation uses the scissor of the rotated clip's
    // bounding box; the render interface's clip mask would be exact.
    transform_ = m->transform;
    if (ri) {
      if (m->transform) {
        float matrix[16];
        m->transform->toMatrix4(matrix);
        ri->SetTransform(matrix);
      } else {
        ri->SetTransform(nullptr);
      }
    }
  } else if (const auto* d = std::get_if<CustomDraw>(&command)) {
    d->element->OnRender();
  } else if (const auto* sh = std::get_if<DrawShadow>(&command)) {
    drawShadow(*sh);
  }
}

void RenderManager::endFrame() {
  RenderInterface* ri = GetRenderInterface();
  std::erase_if(shadows_, [&](auto& entry) {
    if (entry.second.frame == frame_) return false;
    if (ri && entry.second.handle) ri->ReleaseTexture(entry.second.handle);
    return true;
  });
  std::erase_if(geometry_, [&](auto& entry) {
    if (entry.second.frame == frame_) return false;
    if (ri)
      for (auto& [g, tex] : entry.second.parts) ri->ReleaseGeometry(g);
    return true;
  });
  ++frame_;
}

}  // namespace vantrel::rml
