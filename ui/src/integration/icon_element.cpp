#include "ui/src/integration/icon_element.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "rml/context.h"
#include "rml/dom/factory.h"
#include "ui/src/hud/icon_atlas_cache.h"
#include "ui/src/integration/mesh_element.h"
#include "ui/src/system/ui_flags.h"

namespace vantrel::ui {

bool iconPointSampling = true;

namespace {

constexpr float kPointSampleMinSide = 31.75f;
constexpr int kRimPoints = 40;

bool contains(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void registerIconElement() {
  if (const char* quality = std::getenv("VANTREL_ICONQ")) iconPointSampling = quality[0] != '0';
  static rml::ElementInstancerGeneric<IconElement> instancer;
  rml::Factory::RegisterElementInstancer("icon", &instancer);
}

void IconElement::OnAttributeChange(const std::vector<std::string>& changed) {
  rml::Element::OnAttributeChange(changed);
  if (contains(changed, "iid")) {
    icon_ = std::max(GetAttribute<int>("iid", -1), -1);
    dirty_ = true;
  }
  if (contains(changed, "smooth")) {
    smooth_ = GetAttribute<int>("smooth", 0) != 0;
    dirty_ = true;
  }
  if (contains(changed, "dim")) {
    dim_ = std::clamp(GetAttribute<int>("dim", 0), 0, 100);
    dirty_ = true;
  }
  if (contains(changed, "gray")) {
    gray_ = std::clamp(GetAttribute<int>("gray", 0), 0, 100);
    texture_ = rml::Texture{};  // the gray level is part of the texture's source
    dirty_ = true;
  }
  if (contains(changed, "circle")) {
    circle_ = GetAttribute<int>("circle", 0) != 0;
    dirty_ = true;
  }
  if (contains(changed, "bright")) {
    bright_ = std::clamp(GetAttribute<int>("bright", 100), 0, 100);
    dirty_ = true;
  }
}

void IconElement::OnRender() {
  IconAtlasCache* standard = standardIconAtlas;
  if (!standard || !standard->enabled() || icon_ == -1 || warmupRenderActive) return;
  const IconCell cell = resolveIconCell(icon_);
  if (cell.cell < 0) return;
  const rml::Vector2f size = GetBoxSize(rml::BoxArea::Content);
  if (!(size.x > 0) || !(size.y > 0)) return;
  const bool point = !cell.fromHd && iconPointSampling && !smooth_ && size.x >= kPointSampleMinSide &&
                     size.y >= kPointSampleMinSide;
  if (point != pointSampled_ || cell.fromHd != fromHd_) {
    pointSampled_ = point;
    fromHd_ = cell.fromHd;
    texture_ = rml::Texture{};
    dirty_ = true;
  }
  if (dirty_ || cell.cell != builtCell_ || size.x != builtSize_.x || size.y != builtSize_.y) {
    float u0, v0, u1, v1;
    cell.atlas->cellUv(cell.cell, u0, v0, u1, v1);
    const int fade = (dim_ * 255 / 100) * 6 / 10;
    const int alpha = 255 - fade;
    const int level = alpha * bright_ / 100;
    const rml::ColourPremultiplied colour{uint8_t(level), uint8_t(level), uint8_t(level), uint8_t(alpha)};
    rml::Mesh mesh;
    if (circle_) {
      const float w = size.x, h = size.y, cu = (u0 + u1) / 2, cv = (v0 + v1) / 2;
      auto push = [&](float x, float y, float u, float v) {
        rml::Vertex vertex;
        vertex.position = {x, y};
        vertex.colour[0] = colour.r;
        vertex.colour[1] = colour.g;
        vertex.colour[2] = colour.b;
        vertex.colour[3] = colour.a;
        vertex.texCoord = {u, v};
        mesh.vertices.push_back(vertex);
      };
      push(w / 2, h / 2, cu, cv);
      for (int i = 0; i < kRimPoints; ++i) {
        const float theta = float(i) * 2.f * std::numbers::pi_v<float> / kRimPoints;
        const float k = std::cos(theta), s = std::sin(theta);
        push(w / 2 + w / 2 * k, h / 2 + h / 2 * s, cu + (u1 - u0) / 2 * k, cv + (v1 - v0) / 2 * s);
      }
      for (int i = 1; i <= kRimPoints; ++i)
        mesh.indices.insert(mesh.indices.end(), {0, i, (i % kRimPoints) + 1});
    } else {
      rml::GenerateQuad(mesh, {0, 0}, size, colour, {u0, v0}, {u1, v1});
    }
    if (rml::Context* context = GetContext()) {
      rml::RenderManager& render = context->GetRenderManager();
      geometry_ = render.MakeGeometry(mesh);
      if (!texture_.handle) {
        std::string url =
            gray_ == 0 ? "vantrel:icon-atlas" : "vantrel:icon-atlas-gray:" + std::to_string(gray_);
        if (point) url += ":point";
        if (cell.fromHd) url.insert(0, "hd!");
        texture_ = render.LoadTexture(url);
      }
    }
    builtCell_ = cell.cell;
    builtSize_ = size;
    dirty_ = false;
    ++builds_;
  }
  if (geometry_ && texture_.handle) {
    const rml::Vector2f at = GetAbsoluteOffset(rml::BoxArea::Content);
    geometry_.Render({std::round(at.x), std::round(at.y)}, texture_.handle);
  }
}

}  // namespace vantrel::ui
