// The pre-world pages (language, title, login and registration, channels,
// character selection and creation) with their preview scenes. Held by the
// world scene.
#pragma once

#include <string>

#include "app/session/login_flow.h"

namespace vantrel_app {

class StartScreens {
 public:
  // The back key on "title", "select", "create" or "lang": whether the pages
  // used it.
  bool onBack() { return false; }
  // Releases the preview actors and the title images (their GPU state goes
  // with the surface).
  void releaseTitleArt() {
    loadingShown = false;
    ++titleArtReleases;
  }

  // ---- the pages the scene's phase steps drive ----
  // The language page; the gate is passed once a language is settled.
  void updateLanguageGate() { languageSettled = true; }
  // The title, login and registration pages; true once when the login flow
  // reports the account logged in.
  bool updateTitle(const LoginFlow::Snapshot& snapshot) {
    const bool loggedIn = snapshot.state == LoginFlow::Ready;
    const bool report = loggedIn && !loginReported;
    loginReported = loggedIn;
    return report;
  }
  // The character selection and creation pages.
  void updateCharacterScreens(const LoginFlow::Snapshot&) {}
  void resetCharacterPage() { ++characterPageResets; }
  // The character page fades out before the loading screen is built.
  void beginEnterFade() { enterFadeStarted = true; }
  bool advanceEnterFade() { return true; }
  // The loading screen of the selected character.
  void updateLoadingScreen(const LoginFlow::Character& character) {
    loadingShown = true;
    loadingCharacter = character.name;
  }
  void setLoadingProgress(float progress, const std::string& note) {
    loadingProgress = progress;
    loadingNote = note;
  }
  void hideLoadingScreen() { loadingFading = true; }
  // Back to the title page with a message (a text key or a text; empty: none).
  void returnToTitle(const std::string& message) {
    pendingMessage = message;
    loginReported = false;
    ++titleReturns;
  }
  // Lays the current page out again at the next update (size or insets changed).
  void requestLayout() { relayoutPending = true; }

  // The message the title page shows next (a login error); cleared when the
  // boot screen hands over.
  void clearPendingMessage() { pendingMessage.clear(); }

  bool relayoutPending = false;
  std::string pendingMessage;
  // The language gate applied a language this run.
  bool languageApplied = false;
  bool languageSettled = true;
  bool loginReported = false;
  bool enterFadeStarted = false;
  bool loadingShown = false;
  // The preview scene behind the pre-world screens is active.
  bool previewActive = false;
  bool loadingFading = false;
  std::string loadingCharacter;
  float loadingProgress = 0.0f;
  std::string loadingNote;
  int characterPageResets = 0;
  int titleArtReleases = 0;
  int titleReturns = 0;
  bool desktopLayout = false;
  // Safe-area insets in dp.
  float insetLeft = 0.0f;
  float insetTop = 0.0f;
  float insetRight = 0.0f;
  float insetBottom = 0.0f;
};

}  // namespace vantrel_app
