// The hidden-interface mode: the logo and hint document, and the two-finger
// double tap that brings the interface back.
#include <cmath>

#include "rml/context.h"
#include "ui/src/integration/payload_decoding.h"
#include "ui/src/integration/ui_text.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

constexpr const char* kHideUiDocument =
    "<rml><head><title>HideUi</title></head><body "
    "style=\"position:absolute;left:0;top:0;width:100%;height:100%;"
    "pointer-events:none;font-family:Liberation Sans;\"><dynimg id=\"hlogo\" name=\"logo\" fit=\"contain\" "
    "style=\"position:absolute;opacity:0.72;\"/><div id=\"hhint\" style=\"position:absolute;left:0;right:0;"
    "text-align:center;display:none;\"><span id=\"hhintt\" style=\"display:inline-block;padding:9dp 14dp;"
    "border:1dp #9d804c;border-radius:6dp;background-color:#0a0806d1;color:#f0e2bf;font-size:14dp;\"></span>"
    "</div></body></rml>";

constexpr const char* kHideHintKey = "pt.Double-tap the screen with two fingers to show the interface again.";
constexpr const char* kHideHintEnglish =
    "Double-tap the screen with two fingers to show the interface again.";

constexpr double kHideHintMs = 3800;
constexpr double kSecondFingerMs = 300;
constexpr double kTapWithinMs = 500;
constexpr double kDoubleTapMs = 600;
constexpr float kTapSlopDp = 40;

}  // namespace

void UiSystem::Impl::setUiHidden(bool hide, bool showHint) {
  if (!context || (hide && screenShown())) return;
  uiHidden = hide;
  tap = TwoFingerTapState{};
  if (hide) {
    if (!renderInterface.dynImage("logo")) {
      const std::vector<uint8_t> bytes = readWholeFile(folder + "/startup/logo.png");
      int w = 0, h = 0;
      std::vector<uint8_t> pixels;
      if (!bytes.empty() && decodeImage(bytes.data(), bytes.size(), w, h, pixels)) {
        renderInterface.setDynImage("logo", uint32_t(w), uint32_t(h), pixels);
        logoOwned = true;
      }
    }
    if (!hideUiDocument)
      hideUiDocument = context->LoadDocumentFromMemory(kHideUiDocument, "[document from memory]");
    if (hideUiDocument) {
      if (rml::Element* text = hideUiDocument->GetElementById("hhintt"))
        text->SetInnerRML(rmlSafeTextView(uiStrings->lookup(kHideHintKey, kHideHintEnglish)));
      if (rml::Element* hint = hideUiDocument->GetElementById("hhint"))
        hint->SetProperty("display", showHint ? "block" : "none");
      hideHintDeadlineMs = showHint ? clockNowMs() + kHideHintMs : 0;
      layoutHideUi();
      hideUiDocument->Show(rml::FocusFlag::None);
      hideUiDocument->PullToFront();
    }
  } else {
    if (hideUiDocument) hideUiDocument->Hide();
    if (logoOwned && !screenShown()) {
      renderInterface.releaseNamedTexture("logo");
      logoOwned = false;
    }
  }
  afterVisibility();
}

void UiSystem::Impl::afterVisibility() {
  applyUiHidden();
}

void UiSystem::Impl::twoFingerTap(int id, float x, float y, int phase, double timeMs) {
  const double t = timeMs <= 0 ? clockNowMs() : timeMs;
  const float unit = metrics.scale > 0 ? metrics.scale : 1.0f;
  auto reset = [&] { tap = TwoFingerTapState{}; };
  if (phase == 0) {
    if (!tap.tracking || tap.fingers == 0) {
      const double last = tap.lastTapMs;
      tap = TwoFingerTapState{};
      tap.lastTapMs = last;
      tap.tracking = true;
      tap.startMs = t;
    } else if ((tap.fingers == 1 && t - tap.startMs > kSecondFingerMs) || tap.fingers >= 2) {
      reset();
      return;
    }
    tap.pointer[tap.fingers] = id;
    tap.downX[tap.fingers] = x;
    tap.downY[tap.fingers] = y;
    ++tap.fingers;
    return;
  }
  if (!tap.tracking) return;
  int finger = -1;
  for (int i = 0; i < tap.fingers; ++i)
    if (tap.pointer[i] == id) finger = i;
  if (finger < 0) return;
  if (phase == 2) {
    const float dx = (x - tap.downX[finger]) / unit;
    const float dy = (y - tap.downY[finger]) / unit;
    if (std::sqrt(dx * dx + dy * dy) > kTapSlopDp) tap.tracking = false;
  } else if (phase == 3) {
    reset();
  } else if (phase == 1) {
    tap.pointer[finger] = -2;
    for (int i = 0; i < tap.fingers; ++i)
      if (tap.pointer[i] != -2) return;  // a finger is still down
    const bool isTap = tap.fingers == 2 && t - tap.startMs <= kTapWithinMs;
    tap.tracking = false;
    if (!isTap) {
      tap.lastTapMs = -1e9;
    } else if (tap.startMs - tap.lastTapMs <= kDoubleTapMs && tap.startMs >= tap.lastTapMs) {
      hideRequest = -1;
      tap.lastTapMs = -1e9;
    } else {
      tap.lastTapMs = t;
    }
  }
}

bool UiSystem::uiHidden() const {
  return impl_->uiHidden;
}

void UiSystem::requestUiHidden(bool on) {
  impl_->hideRequest = on ? 1 : -1;
}

bool UiSystem::screensMode() const {
  return uiHidden();
}

void UiSystem::requestScreensMode(bool on) {
  requestUiHidden(on);
}

void UiSystem::twoFingerTap(int id, float x, float y, int phase, double timeMs) {
  if (impl_->context && impl_->uiHidden && !impl_->screenShown())
    impl_->twoFingerTap(id, x, y, phase, timeMs);
}

}  // namespace vantrel::ui
