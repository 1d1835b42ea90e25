#include "ui/src/integration/dyn_image_element.h"

#include <algorithm>
#include <cmath>

#include "rml/context.h"
#include "rml/dom/factory.h"
#include "ui/src/integration/mesh_element.h"
#include "ui/src/system/ui_flags.h"

namespace vantrel::ui {
namespace {

DynImageProvider gProvider = nullptr;

bool contains(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

float clampUnit(float v) {
  return v > 0 ? (v < 1 ? v : 1) : 0;
}

}  // namespace

void setDynImageProvider(DynImageProvider provider) {
  gProvider = provider;
}

bool DynImageElement::provide(const std::string& name, const std::string& path) {
  return gProvider ? gProvider(name, path) : false;
}

void registerDynImageElement() {
  static rml::ElementInstancerGeneric<DynImageElement> instancer;
  rml::Factory::RegisterElementInstancer("dynimg", &instancer);
}

void DynImageElement::OnAttributeChange(const std::vector<std::string>& changed) {
  rml::Element::OnAttributeChange(changed);
  if (contains(changed, "fit") || contains(changed, "pos-y") || contains(changed, "uv")) dirty_ = true;
  if (contains(changed, "name")) {
    name_ = GetAttribute<std::string>("name", "");
    texture_ = rml::Texture{};
    dirty_ = true;
  }
}

void DynImageElement::OnRender() {
  if (name_.empty() || warmupRenderActive) return;
  const rml::Vector2f size = GetBoxSize(rml::BoxArea::Content);
  if (!(size.x > 0) || !(size.y > 0)) return;
  const float opacity = clampUnit(style().paint.opacity);
  if (opacity == 0) return;
  if (opacity != builtOpacity_) dirty_ = true;
  rml::Context* context = GetContext();
  rml::RenderManager* render = context ? &context->GetRenderManager() : nullptr;
  if (dirty_ || size.x != builtSize_.x || size.y != builtSize_.y) {
    if (render && !texture_.handle) texture_ = render->LoadTexture("vantrel:dyn:" + name_);
    rml::Vector2f origin{0, 0}, quad = size, uv0{0, 0}, uv1{1, 1};
    const std::string fit = GetAttribute<std::string>("fit", "stretch");
    const float tw = float(texture_.dimensions.x), th = float(texture_.dimensions.y);
    if (render && tw > 0 && th > 0 && fit != "stretch") {
      if (fit == "cover") {
        const float s = std::max(size.x / tw, size.y / th);
        const float spanU = size.x / s, spanV = size.y / s;
        const float py = clampUnit(GetAttribute<float>("pos-y", 0.5f));
        uv0 = {(tw - spanU) / 2 / tw, (th - spanV) * py / th};
        uv1 = {uv0.x + spanU / tw, uv0.y + spanV / th};
      } else if (fit == "contain") {
        const float s = std::min(size.x / tw, size.y / th);
        quad = {tw * s, th * s};
        origin = {(size.x - quad.x) / 2, (size.y - quad.y) / 2};
      }
    }
    float uv[4];
    const std::string uvText = GetAttribute<std::string>("uv", "");
    if (scanFloats(uvText, uv, 4) == 4) {
      origin = {0, 0};
      quad = size;
      uv0 = {uv[0], uv[1]};
      uv1 = {uv[2], uv[3]};
    }
    const uint8_t c = uint8_t(std::lround(opacity * 255.f));
    rml::Mesh mesh;
    rml::GenerateQuad(mesh, origin, quad, rml::ColourPremultiplied{c, c, c, c}, uv0, uv1);
    if (render) geometry_ = render->MakeGeometry(mesh);
    builtSize_ = size;
    builtOpacity_ = opacity;
    dirty_ = false;
    ++builds_;
  }
  if (geometry_ && texture_.handle) {
    const rml::Vector2f at = GetAbsoluteOffset(rml::BoxArea::Content);
    geometry_.Render({std::round(at.x), std::round(at.y)}, texture_.handle);
  }
}

}  // namespace vantrel::ui
