// Scrub bars: skinned scroll tracks (`data-scrub`, the base of the actions
// sent to the window) with a thumb (`data-sbthumb`). A press on the thumb
// lets the finger drag it and reports the thumb position as 0..1000; a press
// elsewhere on the track pages up or down at once.
#pragma once

#include <string>

#include "rml/dom/element.h"

namespace vantrel::ui {

struct ScrubState {
  float top = 0;                           // px: absolute top of the track's border box at the press
  float range = 0;                         // px: the thumb's travel, at least 1
  float grab = 0;                          // px: pointer y minus the thumb's top at the press
  int lastValue = -1;                      // the last value sent
  std::string action;                      // the track's data-scrub value
  rml::ObserverPtr<rml::Element> element;  // the track
  bool active = false;                     // the thumb is being dragged
};

// True when the press lies inside a scrub bar; `action` is then empty (the
// thumb was pressed and `state` is active) or base + ":pageup" / ":pagedown".
bool scrubPress(rml::Element* pressed, float y, ScrubState& state, std::string& action);
// While active: base + ":scrub:" + 0..1000 for a new value, else empty.
std::string scrubValue(ScrubState& state, float y);

}  // namespace vantrel::ui
