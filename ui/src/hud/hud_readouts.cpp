// The HUD frame update's status readouts: the minimap texts, arrow and shared
// minimap state, the clock, battery and network indicators, the experience
// bar, the menu dot, the companion buttons and the joystick.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/text.h"
#include "ui/src/hud/hud_view.h"
#include "ui/src/integration/minimap_view.h"

namespace vantrel::ui {
namespace {

int roundedCoordinate(double value) {
  if (!std::isfinite(value)) return 0;
  return saturatingCast<int>(std::round(value));
}

std::string padded(const char* prefix, int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%3d", prefix, value);
  return text;
}

}  // namespace

void HudView::zoomMinimap(float factor) {
  const float zoomed = minimapZoom * factor;
  minimapZoom = std::isfinite(zoomed) ? std::clamp(zoomed, 32.0f, 512.0f) : minimapZoom;
  plateDirty = true;
}

void HudView::updateReadouts(const HudData& data, double clockSeconds) {
  const float s = hudScale;
  setRml(element("mm-area-t"), data.mapTitle);
  std::string x, y;
  if (data.mapValid && data.inDungeon) {
    x = std::to_string(roundedCoordinate((data.mapX - 128) * 1920));
    y = std::to_string(roundedCoordinate((data.mapZ - 128) * 1920));
  } else if (data.mapValid) {
    x = padded("X:", roundedCoordinate((data.mapX - 135) * 192));
    y = padded("Y:", roundedCoordinate((data.mapZ - 92) * 192));
  } else {
    x = padded("X:", data.regionX);
    y = padded("Y:", data.regionY);
  }
  setRml(element("mm-x-t"), x);
  setRml(element("mm-y-t"), y);

  MinimapState& map = minimapEpoch();
  map.hasPosition = data.mapValid;
  map.centerX = data.mapX;
  map.centerY = data.mapZ;
  map.zoom = minimapZoom;
  map.inDungeon = data.inDungeon;
  map.dungeonTablePath = data.dungeonMapPath;
  map.dungeonCode = uint32_t(data.dungeonFloorKey);
  if (data.markerRevision != lastMarkerGeneration) {
    lastMarkerGeneration = data.markerRevision;
    map.markers.clear();
    map.markers.reserve(data.markers.size());
    for (const HudMarker& m : data.markers) map.markers.push_back({m.x, m.z, std::min<uint8_t>(m.kind, 8)});
    ++map.epoch;
  }
  rml::Element* arrow = element("mm-arrow");
  setStyle(arrow, "transform", "rotate(" + formatValue(double(data.heading) - 1.5707963, 4, "rad)"));
  setShown(arrow, data.mapValid);

  // The clock shows the server's zone, three hours ahead of UTC.
  const double shifted = std::isfinite(clockSeconds) ? std::floor(clockSeconds + 10800) : 0;
  const double ofDay = shifted - std::floor(shifted / 86400) * 86400;
  const int daySeconds = std::clamp(saturatingCast<int>(ofDay), 0, 86399);
  char clock[24];
  std::snprintf(clock, sizeof clock, "%02d:%02d GMT+3", daySeconds / 3600, daySeconds % 3600 / 60);
  setRml(element("clock"), clock);

  const bool batteryKnown = data.batteryLevel >= 0;
  const char* batteryColour = !batteryKnown            ? "#9c9383"
                              : data.batteryCharging   ? "#7fdc6a"
                              : data.batteryLevel > 15 ? "#f3e6c4"
                                                       : "#ff7a5c";
  rml::Element* percent = element("bat-pct");
  setRml(percent, batteryKnown ? std::to_string(data.batteryLevel) + "%" : std::string("--"));
  setStyle(percent, "color", batteryColour);
  rml::Element* batteryFill = element("bat-fill");
  const double fill =
      batteryKnown ? std::max(1.0, std::round(std::clamp(double(data.batteryLevel), 0.0, 100.0) * 9 / 100))
                   : 0;
  setStyle(batteryFill, "width", formatValue(fill, 2, "rem"));
  setStyle(batteryFill, "background-color", batteryColour);
  setStyle(element("bat-body"), "border-color", batteryColour);
  setStyle(element("bat-nub"), "background-color", batteryColour);
  rml::Element* bolt = element("bat-bolt");
  setShown(bolt, batteryKnown && data.batteryCharging);
  setAttr(bolt, "color", batteryColour);

  rml::Element* net = element("net");
  setShown(net, data.linkKnown);
  if (data.linkKnown) {
    const char* colour = "#9c9383";
    int bars = 0;
    if (data.linkDown) {
      colour = "#ff5a4a";
    } else if (data.pingMs < 0) {
    } else if (data.pingMs <= 80) {
      colour = "#7fdc6a", bars = 4;
    } else if (data.pingMs <= 150) {
      colour = "#7fdc6a", bars = 3;
    } else if (data.pingMs <= 300) {
      colour = "#f2cf5b", bars = 2;
    } else {
      colour = "#ff7a5c", bars = 1;
    }
    rml::Element* ping = element("net-ping");
    setRml(ping, data.linkDown ? "x" : "");
    setStyle(ping, "color", colour);
    static constexpr std::string_view kBars[] = {"nb0", "nb1", "nb2", "nb3"};
    for (int b = 0; b < 4; ++b)
      setStyle(element(kBars[b]), "background-color", b < bars ? colour : "#f3e6c440");
  }

  double expPercent = 0;
  if (std::isfinite(data.exp) && std::isfinite(data.expToNext) && data.exp > 0 && data.expToNext > 0)
    expPercent = std::min(std::floor(data.exp * 10000 / data.expToNext) / 100, 99.99);
  const double fraction = expPercent / 100;
  if (std::abs(fraction - lastExpFraction) > 0.000001) {
    lastExpFraction = fraction;
    const float width = std::max(0.0f, rect("expbar").w - 90 * s);
    const float filled = std::max(0.0f, std::min(width - 2, float(fraction) * width));
    setStyle(element("exp-fill"), "width", formatDp(filled));
    setRml(element("exp-text"), formatPercent(expPercent));
    for (int l = 1; l <= 9; ++l)
      setStyle(element("sg" + std::to_string(l)), "background-color",
               filled > float(l) * width / 10 ? "#0a280699" : "#d6b06040");
  }

  setShown(element("menu-dot"), data.menuBadge);

  for (int i = 0; i < 2; ++i) {
    const CompanionSlot& slot = data.companionSlots[size_t(i)];
    const std::string id = "comp" + std::to_string(i);
    setShown(element(id), slot.shown);
    if (!slot.shown) continue;
    setAttr(element(id + "-ic"), "iid", std::to_string(slot.icon));
    const float hp = std::isfinite(slot.hpFraction) ? std::clamp(slot.hpFraction, 0.0f, 1.0f) : 0.0f;
    setAttr(element(id + "-hp"), "frac", formatValue(hp, 3));
  }

  const float sx = std::isfinite(data.stickDirX) ? std::clamp(data.stickDirX, -1.0f, 1.0f) : 0.0f;
  const float sy = std::isfinite(data.stickDirY) ? std::clamp(data.stickDirY, -1.0f, 1.0f) : 0.0f;
  const float length = std::hypot(sx, sy);
  const float k = length > 1 ? 1 / length : 1;
  const float radius = data.stickShown ? 36.0f : 0.0f;
  rml::Element* joystick = element("joystick");
  setStyle(joystick, "opacity", data.stickShown ? "0.96" : "0.64");
  const game::Rect stick = rect("joystick");
  if (data.stickShown && data.stickFloating)
    place("joystick",
          {data.stickOrigin[0] - stick.w / 2, data.stickOrigin[1] - stick.h / 2, stick.w, stick.h});
  else
    place("joystick", stick);
  rml::Element* knob = element("jknob");
  setStyle(knob, "left", formatValue(k * sx * radius + 37, 2, "rem"));
  setStyle(knob, "top", formatValue(k * sy * radius + 37, 2, "rem"));
  if (rml::Element* lock = element("jlock")) {
    const int mode = data.stickMode;
    setStyle(lock, "opacity", mode == 0 ? "0" : mode == 1 ? "0.7" : "1");
    setStyle(lock, "background-color", mode == 3 ? "#c4963aeb" : mode == 2 ? "#a07a34bf" : "#15120e73");
    setStyle(lock, "border-color", mode >= 2 ? "#ffecb4f2" : "#ece2c88c");
    setStyle(element("jlock-arc"), "border-color", mode == 3 ? "#1e1608f2" : "#ece2c8d9");
    setStyle(element("jlock-body"), "background-color", mode == 3 ? "#1e1608f2" : "#ece2c8d9");
  }
}

}  // namespace vantrel::ui
