// The "dynimg" element: a plain image file below the UI data folder, loaded by
// name at run time through the process-wide provider and shown through the
// texture "vantrel:dyn:" + name, stretched, contained, covering the box or
// with explicit texture coordinates. One quad of premultiplied white at the
// element's RCSS opacity.
#pragma once

#include <string>
#include <vector>

#include "rml/dom/element.h"
#include "rml/paint/render_manager.h"

namespace vantrel::ui {

// Makes the image available under the name, reading it from the path below
// the UI data folder; true when "vantrel:dyn:" + name then resolves.
using DynImageProvider = bool (*)(const std::string& name, const std::string& path);

class DynImageElement : public rml::Element {
 public:
  explicit DynImageElement(std::string tag) : rml::Element(std::move(tag)) {}

  // False without an installed provider, else the provider's answer.
  static bool provide(const std::string& name, const std::string& path);

  void OnAttributeChange(const std::vector<std::string>& changed) override;
  void OnResize() override { dirty_ = true; }
  void OnRender() override;

  uint32_t builds() const { return builds_; }

 private:
  std::string name_;
  bool dirty_ = true;
  float builtOpacity_ = 1;
  rml::Vector2f builtSize_;
  rml::Geometry geometry_;
  rml::Texture texture_;
  uint32_t builds_ = 0;
};

// Installs the provider (null removes it).
void setDynImageProvider(DynImageProvider provider);
// Registers the tag "dynimg". Once, at UI start-up.
void registerDynImageElement();

}  // namespace vantrel::ui
