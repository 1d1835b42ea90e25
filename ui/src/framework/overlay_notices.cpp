// The notice feed of the Overlay: three bands (announce, system, quest) of at
// most three lines each, every line shown for 7 s and faded over 0.6 s, with
// further lines waiting their turn.
#include <algorithm>
#include <cmath>

#include "core/memory.h"
#include "game/text/rtl_text.h"
#include "rml/dom/element.h"
#include "ui/src/framework/overlay.h"
#include "ui/src/framework/rml_utils.h"

namespace vantrel::ui {
namespace {

bool isSentenceEnd(std::string_view token) {
  return token == "." || token == "!" || token == "?" || token == "\xE3\x80\x82" || token == "\xEF\xBC\x81" ||
         token == "\xEF\xBC\x9F";
}

size_t leadLength(unsigned char byte) {
  if ((byte & 0xE0) == 0xC0) return 2;
  if ((byte & 0xF0) == 0xE0) return 3;
  if ((byte & 0xF8) == 0xF0) return 4;
  return 1;
}

int bandOfKind(const std::string& kind) {
  if (kind == "announce") return 0;
  if (kind == "quest") return 2;
  return 1;
}

}  // namespace

std::vector<std::string> splitNoticeLines(const std::string& text) {
  // Code-point tokens by lead byte; control spaces become spaces, runs fold.
  std::vector<std::string_view> tokens;
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::min(leadLength(static_cast<unsigned char>(text[i])), text.size() - i);
    std::string_view token(text.data() + i, n);
    i += n;
    if (token == "\n" || token == "\r" || token == "\t") token = " ";
    if (token == " " && (tokens.empty() || tokens.back() == " ")) continue;
    tokens.push_back(token);
  }
  while (!tokens.empty() && tokens.back() == " ") tokens.pop_back();

  std::vector<std::string> lines;
  const size_t n = tokens.size();
  size_t c = 0;
  while (c < n) {
    size_t d = n;
    if (n - c > kNoticeLineCodePoints) {
      d = 0;
      for (size_t i = c + 90; i >= c + 46 && !d; --i)
        if (isSentenceEnd(tokens[i - 1]) && tokens[i] == " ") d = i;
      for (size_t i = c + 90; i >= c + 31 && !d; --i)
        if (tokens[i] == " ") d = i;
      if (!d) d = c + 90;
    }
    std::string line;
    for (size_t i = c; i < d; ++i) line.append(tokens[i]);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    c = d;
    while (c < n && tokens[c] == " ") ++c;
  }
  return lines;
}

bool isArabicLanguage(std::string_view language) {
  return language == "ar";
}

void Overlay::systemNotice(const std::string& text) {
  notice(text, "system");
}

void Overlay::notice(const std::string& text, const std::string& kind) {
  NoticeBand& band = bands[bandOfKind(kind)];
  std::vector<std::string> lines = splitNoticeLines(text);
  if (lines.empty()) return;
  const double now = host->nowMs;
  if (lines.size() == 1) {
    for (NoticeLine& shown : band.shown)
      if (shown.text == lines[0]) {
        shown.time = now + kNoticeShowMs;
        return;
      }
  }
  for (std::string& line : lines) band.pending.push_back({std::move(line), now});
  const int k = int(&band - bands);
  scheduleNoticeBand(k, {});
  // Lines that found a place are shown; of the rest the newest 50 wait.
  if (band.pending.size() > kNoticePendingLimit)
    band.pending.erase(band.pending.begin(), band.pending.end() - kNoticePendingLimit);
  rebuildNoticeBand(k);
}

void Overlay::scheduleNoticeBand(int k, std::vector<double> freeSlots) {
  NoticeBand& band = bands[k];
  while (band.shown.size() + freeSlots.size() <= kNoticeLinesShown - 1) freeSlots.push_back(-1e300);
  const double now = host->nowMs;
  while (band.shown.size() < kNoticeLinesShown && !band.pending.empty() && !freeSlots.empty()) {
    auto smallest = std::min_element(freeSlots.begin(), freeSlots.end());
    const double g = *smallest;
    freeSlots.erase(smallest);
    NoticeLine line = std::move(band.pending.front());
    band.pending.erase(band.pending.begin());
    const double t = std::max(line.time, g) + kNoticeShowMs;
    if (now >= t + kNoticeFadeMs) {
      freeSlots.push_back(t + kNoticeFadeMs);
      continue;
    }
    line.time = t;
    band.shown.push_back(std::move(line));
    band.dirty = true;
  }
}

void Overlay::rebuildNoticeBand(int k) {
  NoticeBand& band = bands[k];
  band.dirty = false;
  const bool rtl = isArabicLanguage(host->language);
  std::string rows;
  for (const NoticeLine& line : band.shown) {
    rows += "<div class=\"nb-r\">";
    rows += rmlSafeText(rtl ? game::prefixRlm(line.text) : line.text);
    rows += "</div>";
  }
  const std::string id = "nb" + std::to_string(k);
  if (rml::Element* text = cache.byId(id + "-t")) text->SetInnerRML(rows);
  if (rml::Element* element = cache.byId(id)) {
    element->SetProperty("opacity", "1");
    cache.setVisibleById(id, !band.shown.empty());
  }
}

void Overlay::tickNoticeBands() {
  const double now = host->nowMs;
  for (int k = 0; k < 3; ++k) {
    NoticeBand& band = bands[k];
    if (band.shown.empty() && band.pending.empty()) continue;
    std::vector<double> freeSlots;
    const size_t before = band.shown.size();
    band.shown.erase(std::remove_if(band.shown.begin(), band.shown.end(),
                                    [&](const NoticeLine& line) {
                                      if (now - line.time < kNoticeFadeMs) return false;
                                      freeSlots.push_back(line.time + kNoticeFadeMs);
                                      return true;
                                    }),
                     band.shown.end());
    if (band.shown.size() != before) {
      band.dirty = true;
      scheduleNoticeBand(k, std::move(freeSlots));
    }
    if (band.dirty) rebuildNoticeBand(k);
    rml::Element* text = cache.byId("nb" + std::to_string(k) + "-t");
    if (!text) continue;
    const size_t rows = std::min(size_t(text->GetNumChildren()), band.shown.size());
    for (size_t i = 0; i < rows; ++i) {
      rml::Element* row = text->GetChild(int(i));
      const double c = now - band.shown[i].time;
      const std::string opacity =
          c <= 0 ? std::string("1") : mem::fixedText(std::max(1 - c / kNoticeFadeMs, 0.0), 6);
      const std::string* written = row->findAttribute("data-op");
      if (written && *written == opacity) continue;
      row->SetAttribute("data-op", opacity);
      row->SetProperty("opacity", opacity);
    }
  }
}

void Overlay::placeNoticeColumn() {
  const UiMetrics& m = host->metrics;
  float W, top, centre;
  if (m.desktop) {
    W = m.width;
    centre = W / 2;
    top = 94;
  } else {
    W = host->hudLayoutWidth;
    top = host->noticeAnchorTop + (host->noticeAnchorCentreX >= 0 ? 4 : 0);
    centre = host->noticeAnchorCentreX >= 0 ? host->noticeAnchorCentreX : W / 2;
  }
  const float width = std::min(std::max(W - 8, 0.f), 680.f);
  float left = centre - width / 2;
  const float bound = std::max(W - width - 4, 4.f);
  if (left > bound)
    left = bound;
  else
    left = std::max(left, 4.f);
  const bool same = top == stackTop && left == stackLeft && width == stackWidth;  // NaN never equal
  if (same) return;
  stackTop = top, stackLeft = left, stackWidth = width;
  if (rml::Element* stack = cache.byId("nstack")) {
    stack->SetProperty("top", mem::fixedText(top, 6) + "dp");
    stack->SetProperty("left", mem::fixedText(left, 6) + "dp");
    stack->SetProperty("width", mem::fixedText(width, 6) + "dp");
  }
}

}  // namespace vantrel::ui
