// Process-wide UI flags the custom elements read. Main (UI) thread only.
#pragma once

namespace vantrel::ui {

// True only while the UI system renders its off-screen warm-up pass (which
// loads fonts and textures ahead of the first frame); custom elements neither
// build nor draw then, so their first real frame builds.
extern bool warmupRenderActive;

// True unless the desktop layout is active; the UI start-up sets it before any
// document loads. Skin elements read it once each (the touch hit-area rule).
extern bool touchLayoutSkin;

}  // namespace vantrel::ui
