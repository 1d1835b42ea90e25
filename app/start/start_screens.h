// The pre-world pages (language, title, login and registration, channels,
// character selection and creation) with their preview scenes. Held by the
// world scene.
#pragma once

#include <string>

namespace vantrel_app {

class StartScreens {
 public:
  // The back key on "title", "select", "create" or "lang": whether the pages
  // used it.
  bool onBack() { return false; }
  // Releases the preview actors and the title images (their GPU state goes
  // with the surface).
  void releaseTitleArt() {}
  // Lays the current page out again at the next update (size or insets changed).
  void requestLayout() { relayoutPending = true; }

  // The message the title page shows next (a login error); cleared when the
  // boot screen hands over.
  void clearPendingMessage() { pendingMessage.clear(); }

  bool relayoutPending = false;
  std::string pendingMessage;
  // The language gate applied a language this run.
  bool languageApplied = false;
  bool desktopLayout = false;
  // Safe-area insets in dp.
  float insetLeft = 0.0f;
  float insetTop = 0.0f;
  float insetRight = 0.0f;
  float insetBottom = 0.0f;
};

}  // namespace vantrel_app
