#include "ui/src/integration/mesh_element.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "rml/context.h"
#include "rml/dom/factory.h"
#include "rml/log.h"
#include "ui/src/system/ui_flags.h"

namespace vantrel::ui {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamp that maps NaN to the low end, so a byte conversion never sees it.
float clampUnit(float v) {
  return v > 0 ? (v < 1 ? v : 1) : 0;
}

uint8_t unitByte(float v) {
  return uint8_t(std::lround(clampUnit(v) * 255.f));
}

}  // namespace

bool parseHexColour(std::string_view text, StraightColour& out) {
  if (text.size() < 4 || text[0] != '#') return false;
  const std::string_view digits = text.substr(1, 8);
  for (char c : digits)
    if (hexDigit(c) < 0) return false;
  auto pair = [&](size_t i) {
    return float(hexDigit(digits[2 * i]) * 16 + hexDigit(digits[2 * i + 1])) / 255.f;
  };
  switch (text.size()) {
    case 4:
      out = {hexDigit(digits[0]) * 17 / 255.f, hexDigit(digits[1]) * 17 / 255.f,
             hexDigit(digits[2]) * 17 / 255.f, 1};
      return true;
    case 7:
      out = {pair(0), pair(1), pair(2), 1};
      return true;
    case 9:
      out = {pair(0), pair(1), pair(2), pair(3)};
      return true;
    default:
      return false;
  }
}

std::vector<GradientStop> parseGradientStops(std::string_view text) {
  std::vector<GradientStop> stops;
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    const size_t colon = piece.find(':');
    if (colon != std::string_view::npos) {
      GradientStop stop;
      if (parseHexColour(piece.substr(colon + 1), stop.colour)) {
        // atof rules: leading blanks, a malformed number reads as 0.
        const std::string position(piece.substr(0, colon));
        stop.position = float(std::atof(position.c_str()));
        stops.push_back(stop);
      }
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  std::stable_sort(stops.begin(), stops.end(),
                   [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
  return stops;
}

StraightColour sampleGradient(const std::vector<GradientStop>& stops, float t) {
  if (stops.empty()) return {0, 0, 0, 1};
  if (t <= stops.front().position) return stops.front().colour;
  size_t j = 1;
  while (j < stops.size() && !(t <= stops[j].position)) ++j;
  if (j == stops.size()) return stops.back().colour;
  const GradientStop& s0 = stops[j - 1];
  const GradientStop& s1 = stops[j];
  const float span = s1.position - s0.position;
  const float f = span > 1e-6f ? (t - s0.position) / span : 1.f;
  const StraightColour& c0 = s0.colour;
  const StraightColour& c1 = s1.colour;
  const float a = c0.a + (c1.a - c0.a) * f;
  if (a <= 1e-5f) return {0, 0, 0, 0};
  auto channel = [&](float v0, float v1) { return (v0 * c0.a + (v1 * c1.a - v0 * c0.a) * f) / a; };
  return {channel(c0.r, c1.r), channel(c0.g, c1.g), channel(c0.b, c1.b), a};
}

rml::ColourPremultiplied premultiplyColour(const StraightColour& colour, float opacity) {
  const float a = clampUnit(colour.a * opacity);
  return {unitByte(a * clampUnit(colour.r)), unitByte(a * clampUnit(colour.g)),
          unitByte(a * clampUnit(colour.b)), unitByte(a)};
}

int scanFloats(std::string_view text, float* out, int max) {
  int count = 0;
  size_t i = 0;
  while (count < max) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
      ++i;
    if (i < text.size() && text[i] == '+') ++i;
    const char* begin = text.data() + i;
    auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), out[count]);
    if (ec == std::errc::result_out_of_range) {
      // A number beyond float's range: from_chars leaves the output alone.
      out[count] = 0;
    } else if (ec != std::errc()) {
      break;
    }
    i = size_t(ptr - text.data());
    ++count;
  }
  return count;
}

// ---- the base

MeshElement::~MeshElement() = default;

float MeshElement::opacity() const {
  return clampUnit(GetAttribute<float>("opacity", 1.f));
}

void MeshElement::OnAttributeChange(const std::vector<std::string>& changed) {
  rml::Element::OnAttributeChange(changed);
  dirty_ = true;
}

void MeshElement::OnRender() {
  if (warmupRenderActive) return;
  const rml::Vector2f size = GetBoxSize(rml::BoxArea::Border);
  if (!(size.x > 0) || !(size.y > 0)) return;
  rml::Context* context = GetContext();
  if (!context) return;
  rml::RenderManager& render = context->GetRenderManager();
  if (dirty_ || size.x != builtSize_.x || size.y != builtSize_.y || needsRebuild()) {
    geometry_ = rml::Geometry();
    rml::Mesh mesh;
    rml::Texture texture;
    if (buildMesh(mesh, size, render, texture) && !mesh.indices.empty()) {
      if (mesh.indices.size() > kMaxMeshQuads * 6) {
        // A pathological attribute: one stretched quad in the first vertex's colour.
        if (!warnedOversize_)
          rml::logMessage(rml::LogType::Warning, "UI: <%s> mesh of %zu triangles drawn as one quad",
                          GetTagName().c_str(), mesh.indices.size() / 3);
        warnedOversize_ = true;
        const uint8_t* c = mesh.vertices.front().colour;
        rml::Mesh quad;
        rml::GenerateQuad(quad, {0, 0}, size, rml::ColourPremultiplied{c[0], c[1], c[2], c[3]});
        mesh = std::move(quad);
      }
      geometry_ = render.MakeGeometry(mesh);
    }
    texture_ = texture;
    builtSize_ = size;
    dirty_ = false;
    ++builds_;
  }
  if (geometry_) {
    const rml::Vector2f at = GetAbsoluteOffset(rml::BoxArea::Border);
    geometry_.Render({std::round(at.x), std::round(at.y)}, texture_.handle);
  }
}

// ---- Bolt and Tri

namespace {

void pushVertex(rml::Mesh& mesh, float x, float y, rml::ColourPremultiplied c, float u = 0, float v = 0) {
  rml::Vertex vertex;
  vertex.position = {x, y};
  vertex.colour[0] = c.r;
  vertex.colour[1] = c.g;
  vertex.colour[2] = c.b;
  vertex.colour[3] = c.a;
  vertex.texCoord = {u, v};
  mesh.vertices.push_back(vertex);
}

bool attributeColour(const rml::Element& e, const char* name, const char* fallback, float opacity,
                     rml::ColourPremultiplied& out) {
  StraightColour c;
  if (!parseHexColour(e.GetAttribute<std::string>(name, fallback), c)) return false;
  out = premultiplyColour(c, opacity);
  return true;
}

}  // namespace

bool Bolt::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager&, rml::Texture&) {
  rml::ColourPremultiplied c;
  if (!attributeColour(*this, "color", "#ffffff", opacity(), c)) return false;
  const float w = size.x, h = size.y;
  const float points[6][2] = {{0.74f * w, 0},        {0.1f * w, 0.58f * h},  {0.44f * w, 0.58f * h},
                              {0.6f * w, 0.42f * h}, {0.92f * w, 0.42f * h}, {0.3f * w, h}};
  for (const auto& p : points) pushVertex(mesh, p[0], p[1], c);
  mesh.indices = {0, 1, 2, 0, 2, 3, 3, 2, 4, 2, 5, 4};
  return true;
}

bool Tri::buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager&, rml::Texture&) {
  rml::ColourPremultiplied c;
  if (!attributeColour(*this, "color", "#ffffff", opacity(), c)) return false;
  const float w = size.x, h = size.y;
  const std::string dir = GetAttribute<std::string>("dir", "u");
  if (dir == "u") {
    pushVertex(mesh, w / 2, 0, c), pushVertex(mesh, w, h, c), pushVertex(mesh, 0, h, c);
  } else if (dir == "d") {
    pushVertex(mesh, 0, 0, c), pushVertex(mesh, w, 0, c), pushVertex(mesh, w / 2, h, c);
  } else if (dir == "l") {
    pushVertex(mesh, 0, h / 2, c), pushVertex(mesh, w, 0, c), pushVertex(mesh, w, h, c);
  } else {
    pushVertex(mesh, 0, 0, c), pushVertex(mesh, w, h / 2, c), pushVertex(mesh, 0, h, c);
  }
  mesh.indices = {0, 1, 2};
  return true;
}

// ---- registration

void registerMeshElements() {
  static rml::ElementInstancerGeneric<GradBar> gradbar;
  static rml::ElementInstancerGeneric<Disc> disc;
  static rml::ElementInstancerGeneric<Sweep> sweep;
  static rml::ElementInstancerGeneric<DashRing> dashring;
  static rml::ElementInstancerGeneric<HudImg> hudimg;
  static rml::ElementInstancerGeneric<CIcon> cicon;
  static rml::ElementInstancerGeneric<Tri> tri;
  static rml::ElementInstancerGeneric<ArcRing> arcring;
  static rml::ElementInstancerGeneric<Bolt> bolt;
  static rml::ElementInstancerGeneric<FitView> fitview;
  rml::Factory::RegisterElementInstancer("gradbar", &gradbar);
  rml::Factory::RegisterElementInstancer("disc", &disc);
  rml::Factory::RegisterElementInstancer("sweep", &sweep);
  rml::Factory::RegisterElementInstancer("dashring", &dashring);
  rml::Factory::RegisterElementInstancer("hudimg", &hudimg);
  rml::Factory::RegisterElementInstancer("cicon", &cicon);
  rml::Factory::RegisterElementInstancer("tri", &tri);
  rml::Factory::RegisterElementInstancer("arcring", &arcring);
  rml::Factory::RegisterElementInstancer("bolt", &bolt);
  rml::Factory::RegisterElementInstancer("fitview", &fitview);
}

}  // namespace vantrel::ui
