// The drag ghost with its drop label, and the region title.
#include <algorithm>
#include <cmath>

#include "core/memory.h"
#include "render/world/region_title.h"
#include "rml/dom/element.h"
#include "ui/src/framework/overlay.h"
#include "ui/src/framework/rml_utils.h"

namespace vantrel::ui {
namespace {

std::string px(double v) {
  return mem::fixedText(v, 6) + "px";
}

}  // namespace

void Overlay::beginGhost(int icon, float x, float y, bool isSkill) {
  ghostActive = true;
  ghostIsSkill = isSkill;
  ghostAnim = -1;
  rml::Element* ghost = cache.byId("ghost");
  if (!ghost) return;
  ghost->SetInnerRML(icon < 0 ? std::string() : iconRmlDim(uint32_t(icon), 0));
  ghost->SetClass("hidden", false);
  ghost->SetClass("skill", isSkill);
  ghost->SetProperty("width", "56dp");
  ghost->SetProperty("height", "56dp");
  setGhostLabel("", 0);
  moveGhost(x, y);
}

void Overlay::moveGhost(float x, float y) {
  rml::Element* ghost = cache.byId("ghost");
  if (!ghost) return;
  const float g = host->metrics.scale;
  float left, top;
  if (ghostIsSkill) {
    left = x - 24 * g;
    top = y - 24 * g;
  } else if (!host->metrics.desktop) {
    ghostPointer[0] = x;
    ghostPointer[1] = y;
    left = x - 28 * g;
    top = y - 88 * g;
    if (4 * g > top) {
      left = g * host->metrics.width - 4 * g >= x + 84 * g ? x + 28 * g : x - 84 * g;
      top = std::max(y - 28 * g, 4 * g);
    }
  } else {
    ghost->SetProperty("pointer-events", "none");
    const rml::Vector2f size = ghost->GetBoxSize();
    const float hw = size.x > 0 ? size.x / 2 : 28 * g;
    const float hh = size.y > 0 ? size.y / 2 : 28 * g;
    ghost->SetProperty("left", px(x - hw));
    ghost->SetProperty("top", px(y - hh));
    return;
  }
  ghost->SetProperty("left", px(left));
  ghost->SetProperty("top", px(top));
  if (!ghostIsSkill) {
    if (rml::Element* label = cache.byId("ghostlabel")) {
      label->SetProperty("left", px(left + 28 * g));
      label->SetProperty("top", px(top + 58 * g));
    }
  }
}

void Overlay::setGhostLabel(const std::string& text, int type) {
  rml::Element* label = cache.byId("ghostlabel");
  if (!label) return;
  const bool shows = ghostActive && !text.empty() && type > 0;
  label->SetClass("hidden", !shows);
  label->SetClass("ok", type == 1);
  label->SetClass("no", type == 2);
  if (!shows) return;
  label->SetInnerRML(rmlSafeText(text));
  moveGhost(ghostPointer[0], ghostPointer[1]);
}

void Overlay::flyGhostTo(float left, float top, float width, float height) {
  rml::Element* ghost = cache.byId("ghost");
  if (host->metrics.desktop || !ghost) return;
  const rml::Vector2f at = ghost->GetAbsoluteOffset();
  const rml::Vector2f size = ghost->GetBoxSize();
  ghostFrom[0] = at.x, ghostFrom[1] = at.y, ghostFrom[2] = size.x, ghostFrom[3] = size.y;
  ghostTo[0] = left, ghostTo[1] = top, ghostTo[2] = width, ghostTo[3] = height;
  ghostAnim = 0;
  ghostAnimStart = host->nowMs;
  ghostActive = true;
  ghost->SetClass("hidden", false);
  if (rml::Element* label = cache.byId("ghostlabel")) label->SetClass("hidden", true);
}

void Overlay::hideGhost() {
  if (ghostAnim >= 0) return;  // the fly-in hides the ghost when it ends
  ghostActive = false;
  if (rml::Element* ghost = cache.byId("ghost")) ghost->SetClass("hidden", true);
  if (rml::Element* label = cache.byId("ghostlabel")) label->SetClass("hidden", true);
}

void Overlay::tickGhostAnimation() {
  if (ghostAnim < 0) return;
  const double elapsed = host->nowMs - ghostAnimStart;
  const float c = float(std::min(std::isfinite(elapsed) ? elapsed / 220.0 : 1.0, 1.0));
  ghostAnim = c;
  rml::Element* ghost = cache.byId("ghost");
  if (ghost) {
    const float e = 1 - (1 - c) * (1 - c);
    static const char* const kSides[4] = {"left", "top", "width", "height"};
    for (int i = 0; i < 4; ++i)
      ghost->SetProperty(kSides[i], px(ghostFrom[i] + (ghostTo[i] - ghostFrom[i]) * e));
    ghost->SetProperty("opacity", mem::fixedText(1 - 0.6 * e, 6));
  }
  if (ghostAnim >= 1) {
    ghostAnim = -1;
    if (ghost) {
      ghost->SetProperty("opacity", "1");
      ghost->SetProperty("width", "56dp");
      ghost->SetProperty("height", "56dp");
    }
    hideGhost();
  }
}

void Overlay::showRegionView(const std::string& name, const std::string& explanation,
                             const std::string& levelLine) {
  cache.setTextById("rv-name", name);
  cache.setTextById("rv-explain", explanation);
  cache.setTextById("rv-lv", levelLine);
  regionShownAt = host->nowMs;
  regionTop = regionScale = -1;
  if (rml::Element* view = cache.byId("regionview")) {
    view->SetProperty("opacity", "0");
    view->SetClass("hidden", false);
  }
}

void Overlay::tickRegionView() {
  if (regionShownAt < 0) return;
  const float o = render::regionTitleOpacity(host->nowMs - regionShownAt);
  rml::Element* view = cache.byId("regionview");
  if (o < 0) {
    regionShownAt = -1;
    if (view) view->SetClass("hidden", true);
    return;
  }
  if (!view) return;
  const UiMetrics& m = host->metrics;
  float top, scale, U;
  if (m.desktop) {
    top = 95, scale = 1, U = m.width;
  } else {
    const float v = host->hudScale;
    scale = std::min(std::max(m.safeWidth - 16, 0.f) / 744.f, v);
    top = host->hudTopRowTop + host->hudTopRowHeight + 8 * v;
    U = host->hudLayoutWidth;
  }
  if (top != regionTop || scale != regionScale) {
    regionTop = top, regionScale = scale;
    view->SetProperty("top", dp(top));
    view->SetProperty("left", dp(U / 2 - 372));
    view->SetProperty("transform", "scale(" + mem::fixedText(scale, 6) + ")");
  }
  view->SetProperty("opacity", mem::fixedText(o, 6));
  if (rml::Element* skin = cache.byId("rv-bg")) {
    const std::string alpha = mem::fixedText(std::round(double(o) * 100) / 100, 6);
    const std::string* written = skin->findAttribute("alpha");
    if (!written || *written != alpha) skin->SetAttribute("alpha", alpha);
  }
}

}  // namespace vantrel::ui
