#include "ui/src/framework/window.h"

#include <algorithm>
#include <cmath>

#include "rml/context.h"
#include "ui/src/framework/rml_utils.h"

namespace vantrel::ui {

bool Window::ensureLoaded() {
  if (document) return true;
  if (!host || !host->context) return false;
  rml::Document* loaded = host->context->LoadDocument(documentPath);
  if (!loaded) return false;
  document = loaded;
  cache.bind(document);
  applyI18n();
  return true;
}

void Window::show() {
  if (!document || open) return;
  open = true;
  dirty = true;
  layout();
  document->Show(rml::FocusFlag::None);
  refresh(true);
  onShown();
}

void Window::hide() {
  if (!document || !open) return;
  open = false;
  document->Hide();
  onHidden();
}

void Window::applyI18n() {
  if (!document) return;
  cache.forgetContent();
  for (rml::Element* element : document->QuerySelectorAll("[data-i18n]")) {
    const std::string* key = element->findAttribute("data-i18n");
    cache.setText(element, host->text(key ? *key : std::string(), ""));
  }
  applyTexts();
  dirty = true;
}

namespace {

constexpr float kSheetMinWidth = 560;
constexpr float kSheetWidthFraction = 0.7f;

}  // namespace

void SheetWindow::layout() {
  const UiMetrics& m = host->metrics;
  const float scale = m.scale > 0 ? m.scale : 1;
  const float right = m.width - (m.insetLeft + m.safeWidth);
  sheetRect =
      game::sheetFrameRect(m.width, m.height, m.insetLeft, right, kSheetMinWidth, kSheetWidthFraction);
  float w = 0, h = 0;
  if (m.desktop && desktopSize(w, h)) {
    w = std::min(m.width - 16, w);
    h = std::min(m.height - 16, h);
    sheetRect = {std::round((m.width - w) * 0.5f), std::round((m.height - h) * 0.5f), w, h};
  }
  adjustFrame();
  const float rect[4] = {sheetRect.x, sheetRect.y, sheetRect.w, sheetRect.h};
  cache.placeBox(cache.byId("frame"), rect, scale);
  cache.placeBox(cache.byId("sheet"), rect, scale);
  dirty = true;
  applyTitle();
}

void SheetWindow::applyTitle() {
  const float scale = host->metrics.scale > 0 ? host->metrics.scale : 1;
  const std::string title = host->text(titleKey, "");
  const float width = std::max(80.0f, sheetRect.w - 156);
  cache.setText(cache.byId("gtitle"), fitTextToWidth(title, 16, true, width, scale));
}

}  // namespace vantrel::ui
