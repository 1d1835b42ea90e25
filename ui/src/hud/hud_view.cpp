#include "ui/src/hud/hud_view.h"

#include "ui/src/integration/ui_text.h"

namespace vantrel::ui {

rml::Element* HudView::element(std::string_view id) {
  if (auto it = elementCache_.find(id); it != elementCache_.end()) return it->second;
  rml::Element* found = root ? root->GetElementById(id) : nullptr;
  elementCache_.emplace(std::string(id), found);
  return found;
}

void HudView::setStyle(rml::Element* element, const std::string& name, const std::string& value) {
  if (element) element->SetProperty(name, value);
}

void HudView::setRml(rml::Element* element, std::string_view text) {
  if (element) element->SetInnerRML(rmlSafeTextView(text));
}

bool HudView::setMinimapMenuOpen(bool open) {
  minimapMenuOpen = open;
  if (rml::Element* menu = element("mmmenu")) menu->SetClass("hidden", !open);
  layoutWanted = true;
  return minimapMenuOpen;
}

void HudView::setChannelPanel(const std::string& rows, int count) {
  const std::string shown = count > 0 ? rows : std::string();
  rml::Element* panel = element("chpanel");
  if (shown != channelPanelRows && panel) panel->SetInnerRML(shown);
  channelPanelRows = shown;
  channelPanelCount = count > 0 ? count : 0;
  if (panel) panel->SetClass("hidden", channelPanelCount == 0);
}

namespace {
// The elements the view writes; a HUD document without them is reported.
constexpr const char* kHudBoundIds[] = {"mmmenu", "bug-lamp", "gm"};
}  // namespace

bool HudView::bind(rml::Document* document) {
  root = document;
  elementCache_.clear();
  writtenTexts.clear();
  gmShown = -1;
  if (!document) return false;
  bool complete = true;
  for (const char* id : kHudBoundIds)
    if (!element(id)) complete = false;
  return complete;
}

void HudView::setMinimapHidden(bool hidden) {
  if (hidden == minimapHidden) return;
  minimapHidden = hidden;
  layoutWanted = true;
}

void HudView::setMinimapMenuTexts(const std::string& uniques, const std::string& worldMap,
                                  const std::string& hide, const std::string& close,
                                  const std::string& uniqueTick) {
  const std::pair<const char*, const std::string*> rows[] = {{"mmm-uq-t", &uniques},
                                                             {"mmm-map-t", &worldMap},
                                                             {"mmm-hide-t", &hide},
                                                             {"mmm-close-t", &close},
                                                             {"mmm-uq-c", &uniqueTick}};
  for (const auto& [id, text] : rows) {
    auto it = writtenTexts.find(id);
    if (it != writtenTexts.end() && it->second == *text) continue;
    rml::Element* target = element(id);
    if (!target) continue;
    setRml(target, *text);
    writtenTexts[id] = *text;
  }
}

void HudView::setGmShown(bool shown) {
  if (gmShown == int(shown)) return;
  gmShown = int(shown);
  if (rml::Element* badge = element("gm")) badge->SetClass("hidden", !shown);
}

void HudView::setLayout(const game::HudMetrics& metrics, float scale) {
  layout = metrics;
  layoutScale = scale;
  layoutWanted = true;
}

void HudView::update(const HudData&, double clockSeconds) {
  lastClockSeconds = clockSeconds;
}

void HudView::tick(double nowMs) {
  lastTickMs = nowMs;
}

void HudView::setChatBadge(int unread, bool open, bool whisper) {
  chatUnread = unread;
  chatOpen = open;
  chatWhisper = whisper;
}

void HudView::layoutGuide() {
  ++guidePlacements;
}

void HudView::setCast(const std::string& text, float progress) {
  castText = text;
  castProgress = progress;
  if (rml::Element* bar = element("castbar")) bar->SetClass("hidden", progress < 0);
}

void HudView::clearTextCache() {
  writtenTexts.clear();
}

}  // namespace vantrel::ui
