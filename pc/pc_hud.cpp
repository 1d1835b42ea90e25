#include "pc/pc_hud.h"

#include <algorithm>
#include <cmath>

#include "rml/context.h"
#include "rml/dom/document.h"
#include "rml/dom/element.h"
#include "ui/src/framework/window_host.h"

namespace vantrel::pc {

namespace {

// The border box (dp) of the first element the selector finds; false when
// there is none or it has no size.
bool boxOf(rml::Document* document, const char* selector, float scale, float& x, float& y, float& w,
           float& h) {
  rml::Element* e = document ? document->QuerySelector(selector) : nullptr;
  if (!e || !(scale > 0)) return false;
  const rml::Vector2f at = e->GetAbsoluteOffset();
  const rml::Vector2f size = e->GetBoxSize();
  if (!(size.x > 0) || !(size.y > 0)) return false;
  x = at.x / scale, y = at.y / scale, w = size.x / scale, h = size.y / scale;
  return true;
}

float documentScale(rml::Document* document) {
  rml::Context* context = document ? document->GetContext() : nullptr;
  const float ratio = context ? context->GetDensityIndependentPixelRatio() : 1;
  return ratio > 0 && std::isfinite(ratio) ? ratio : 1;
}

}  // namespace

bool PcHudBasic::bind(rml::Document* document) {
  document_ = document;
  // The least HUD needs no element of its own.
  return document != nullptr;
}

void PcHudBasic::reset() {
  document_ = nullptr;
  language_.clear();
  barLive_[0] = barLive_[1] = trackerLive_[0] = trackerLive_[1] = -1;
  pvpMenuOpen = false;
  gmMenuTarget = 0;
  gmMenuName.clear();
  pressedQuickSlot = -1;
}

void PcHudBasic::update(const ui::HudData&, const ui::WindowHost& host, const ui::PcHudFrame& frame) {
  frame_ = frame;
  language_ = host.language;
}

bool PcHudBasic::quickSlotBarBox(float& x, float& y, float& width, float& height) const {
  return boxOf(document_, "[data-eqsdrag]", documentScale(document_), x, y, width, height);
}

bool PcHudBasic::trackerBox(float& x, float& y, float& width, float& height) const {
  if (uniqueTrackerClosed) return false;
  return boxOf(document_, "[data-utdrag]", documentScale(document_), x, y, width, height);
}

void PcHudBasic::setQuickSlotBarLive(float x, float y) {
  barLive_[0] = x, barLive_[1] = y;
}

void PcHudBasic::setTrackerLive(float x, float y) {
  trackerLive_[0] = x, trackerLive_[1] = y;
}

void PcHudBasic::zoomMinimap(float factor) {
  if (!std::isfinite(factor) || !(factor > 0)) return;
  minimapRange_ = std::clamp(minimapRange_ * factor, kMinimapRangeMin, kMinimapRangeMax);
}

}  // namespace vantrel::pc
