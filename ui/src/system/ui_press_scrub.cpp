#include "ui/src/system/ui_press_scrub.h"

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

bool scrubPress(rml::Element* pressed, float y, ScrubState& state, std::string& action) {
  action.clear();
  rml::Element* track = nullptr;
  rml::Element* thumb = nullptr;
  for (rml::Element* e = pressed; e; e = e->GetParentNode()) {
    if (e->HasAttribute("data-scrub")) {
      track = e;
      break;
    }
    if (!thumb && e->HasAttribute("data-sbthumb")) thumb = e;
  }
  if (!track) return false;
  const bool onThumb = thumb != nullptr;
  if (!thumb) {
    // A thumb elsewhere in the track only marks the page boundary.
    for (int i = 0; i < track->GetNumChildren() && !thumb; ++i)
      if (track->GetChild(i)->HasAttribute("data-sbthumb")) thumb = track->GetChild(i);
  }
  const std::string* base = track->findAttribute("data-scrub");
  const float trackTop = track->GetAbsoluteOffset(rml::BoxArea::Border).y;
  const float trackHeight = track->GetBoxSize(rml::BoxArea::Border).y;
  const float thumbTop = thumb ? thumb->GetAbsoluteOffset(rml::BoxArea::Border).y : trackTop;
  const float thumbHeight = thumb ? thumb->GetBoxSize(rml::BoxArea::Border).y : 0;
  state.element = track->GetObserverPtr();
  if (onThumb) {
    state.top = trackTop;
    state.range = std::max(1.0f, trackHeight - thumbHeight);
    state.grab = y - thumbTop;
    state.lastValue = -1;
    state.action = base ? *base : std::string();
    state.active = true;
    return true;
  }
  action = (base ? *base : std::string()) + (y < thumbTop ? ":pageup" : ":pagedown");
  return true;
}

std::string scrubValue(ScrubState& state, float y) {
  if (!state.active || !(state.range > 0)) return {};
  const float fraction = std::clamp((y - state.grab - state.top) / state.range, 0.0f, 1.0f);
  if (!std::isfinite(fraction)) return {};
  const int value = int(std::lround(double(fraction) * 1000));
  if (value == state.lastValue) return {};
  state.lastValue = value;
  return state.action + ":scrub:" + std::to_string(value);
}

}  // namespace vantrel::ui
