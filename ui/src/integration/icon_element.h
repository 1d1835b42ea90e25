// The "icon" element: one item, skill or buff icon of the icon atlas, as a
// quad or an ellipse, faded, grayed or darkened. It prefers the HD atlas when
// that holds the icon, point-samples the standard atlas from 31.75 px up while
// iconPointSampling is on, and parses its six attributes only when they
// change, so other attribute changes never rebuild it.
#pragma once

#include <string>
#include <vector>

#include "rml/dom/element.h"
#include "rml/paint/render_manager.h"

namespace vantrel::ui {

// Process-wide: point sampling of large standard-atlas icons (on unless
// VANTREL_ICONQ starts with "0" when the icon tag is registered).
extern bool iconPointSampling;

class IconElement : public rml::Element {
 public:
  explicit IconElement(std::string tag) : rml::Element(std::move(tag)) {}

  void OnAttributeChange(const std::vector<std::string>& changed) override;
  void OnResize() override { dirty_ = true; }
  void OnRender() override;

  uint32_t builds() const { return builds_; }
  int builtCell() const { return builtCell_; }

 private:
  int icon_ = -1;
  int dim_ = 0;
  int gray_ = 0;
  int bright_ = 100;
  bool circle_ = false;
  bool smooth_ = false;
  int builtCell_ = -1;
  bool dirty_ = true;
  bool pointSampled_ = false;
  bool fromHd_ = false;
  rml::Vector2f builtSize_;
  rml::Geometry geometry_;
  rml::Texture texture_;
  uint32_t builds_ = 0;
};

// Reads VANTREL_ICONQ, then registers the tag "icon". Once, at UI start-up.
void registerIconElement();

}  // namespace vantrel::ui
