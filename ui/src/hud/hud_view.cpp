#include "ui/src/hud/hud_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/text/formatting.h"
#include "rml/context.h"
#include "rml/dom/document.h"
#include "ui/src/integration/ui_text.h"

namespace vantrel::ui {
namespace {

// The skill slot row; the key label reads 1..9 and then 0.
std::string slotRow(int i) {
  const std::string n = std::to_string(i);
  return "<div id=\"slot" + n + "\" class=\"abs btn slot\" data-action=\"skill:" + n +
         "\" data-press=\"1\"><disc class=\"fill\" c0=\"#4a3a1e9e\" c1=\"#18130e94\" cy=\"0.36\" "
         "stop=\"0.72\"/><div class=\"rg bz-i\"></div><div class=\"rg bz-t\"></div><div class=\"rg "
         "bz-b\"></div><div class=\"rg bz-o\"></div><dashring color=\"#ece2c833\" w=\"0.05\" "
         "n=\"22\"/><cicon iid=\"-1\"/><skin class=\"sl-skin hidden\" mode=\"fit\" src=\"\" "
         "style=\"position: absolute; left: 16%; top: 16%; width: 68%; height: 68%;\"/><skin "
         "class=\"sl-rare hidden\" mode=\"frames\" circle=\"1\" cols=\"8\" rows=\"4\" period=\"50\" "
         "seed=\"0\" src=\"icon/item/etc/icon_edge_rare\"/><div class=\"sl-key\">" +
         std::to_string((i + 1) % 10) +
         "</div><div class=\"sl-label f-slot\">+</div><sweep frac=\"0\" round=\"1\"/><div "
         "class=\"sl-veil hidden\"></div><div class=\"sl-cd f-cd\"></div><div class=\"sl-badge "
         "f-badge hidden\"></div><div class=\"sl-wrong hidden\"></div><div class=\"sl-pulse "
         "hidden\"></div><disc class=\"fill flash hidden\" c0=\"#ffe28c8c\" c1=\"#ffc85a00\" "
         "stop=\"0.75\"/></div>";
}

std::string slotNameRow(int i) {
  return "<div id=\"pn" + std::to_string(i) + "\" class=\"pname hidden\"><div class=\"f-pname\"></div></div>";
}

std::string peekTabRow(int i) {
  return "<div id=\"pkt" + std::to_string(i) +
         "\" class=\"pk-tab hidden\"><div class=\"f-ptab\"></div></div>";
}

std::string peekCellRow(int i) {
  return "<div id=\"pkc" + std::to_string(i) +
         "\" class=\"pk-cell\"><cicon iid=\"-1\"/><skin class=\"hidden\" mode=\"fit\" src=\"\" "
         "style=\"position: absolute; left: 16%; top: 16%; width: 68%; height: 68%;\"/></div>";
}

constexpr std::string_view kGauge =
    "<div class=\"buff-g\"><div class=\"buff-gw\"><div class=\"buff-gf\"><div class=\"buff-gr1\"></div><div "
    "class=\"buff-gr2\"></div></div></div></div>";

std::string buffRowText(int i) {
  const std::string n = std::to_string(i);
  return "<div id=\"bf" + n + "\" class=\"buff btn hidden\" data-action=\"buff:" + n +
         "\"><icon class=\"buff-ic\" iid=\"-1\"/>" + std::string(kGauge) +
         "<hudimg class=\"buff-fr buff-fr1 hidden\" src=\"buff_frame_green\" fit=\"fill\"/><hudimg "
         "class=\"buff-fr buff-fr2 hidden\" src=\"buff_frame_red\" fit=\"fill\"/></div>";
}

std::string stateRowText(int j) {
  return "<div id=\"bf" + std::to_string(18 + j) +
         "\" class=\"buff btn hidden\" data-action=\"state:" + std::to_string(j) +
         "\"><skin class=\"buff-ic\" mode=\"fit\" src=\"\"/>" + std::string(kGauge) + "</div>";
}

constexpr std::string_view kPartyRowBody =
    "\"><gradbar class=\"fill pr-bg\" dir=\"v\" stops=\"0:#14100bd9,1:#0c0906d9\"/><div "
    "class=\"pr-face\"><div "
    "class=\"pr-facet\"><div class=\"f-prl\"></div></div><hudimg class=\"pr-faceimg fill hidden\" src=\"\" "
    "circle=\"1\"/></div><div class=\"pr-race pr-cn\"><skin class=\"sk\" mode=\"fit\" "
    "src=\"interface/ifcommon/com_kindred_china16\"/></div><div class=\"pr-race pr-eu hidden\"><skin "
    "class=\"sk\" mode=\"fit\" src=\"interface/ifcommon/com_kindred_europe16\"/></div><div class=\"pr-lead "
    "hidden\"><skin class=\"sk\" mode=\"fit\" src=\"interface/ifcommon/com_pt_leader\"/></div><div "
    "class=\"pr-job1 hidden\" style=\"position: absolute; left: -2em; top: 22em; width: 16em; height: "
    "16em;\"><skin class=\"sk\" mode=\"fit\" src=\"interface/ifcommon/com_job_merchant\"/></div><div "
    "class=\"pr-job2 hidden\" style=\"position: absolute; left: -2em; top: 22em; width: 16em; height: "
    "16em;\"><skin class=\"sk\" mode=\"fit\" src=\"interface/ifcommon/com_job_thief\"/></div><div "
    "class=\"pr-job3 hidden\" style=\"position: absolute; left: -2em; top: 22em; width: 16em; height: "
    "16em;\"><skin class=\"sk\" mode=\"fit\" src=\"interface/ifcommon/com_job_hunter\"/></div><div "
    "class=\"pr-name\"><div class=\"f-prn\"></div></div><div class=\"pr-lv\"><div "
    "class=\"f-prv\"></div></div><div "
    "class=\"pr-hp\"><gradbar class=\"bfill\" dir=\"v\" "
    "stops=\"0:#f06a6a,0.55:#c9323a,1:#8d1a22\"/></div><div "
    "class=\"pr-mp\"><gradbar class=\"bfill\" dir=\"v\" "
    "stops=\"0:#6ea6f5,0.55:#2f6fd0,1:#1a4390\"/></div><icon "
    "class=\"pr-bf pr-bf0 hidden\" iid=\"-1\"/><icon class=\"pr-bf pr-bf1 hidden\" iid=\"-1\"/><icon "
    "class=\"pr-bf "
    "pr-bf2 hidden\" iid=\"-1\"/><icon class=\"pr-bf pr-bf3 hidden\" iid=\"-1\"/></div>";

std::string partyRowText(int i) {
  const std::string n = std::to_string(i);
  return "<div id=\"pr" + n + "\" class=\"prow btn hidden\" data-action=\"party:" + n +
         std::string(kPartyRowBody);
}

constexpr const char* kGmStyle =
    "border: 1dp #b09655; border-radius: 8rem; decorator: horizontal-gradient(#77622d #342b16); color: "
    "#fff0b0; "
    "font-size: 10rem; font-weight: bold; text-align: center; line-height: 28rem;";
constexpr const char* kJlockStyle =
    "position: absolute; left: 43rem; top: -47rem; width: 34rem; height: 34rem; border-radius: 17rem; "
    "border: "
    "1.5rem #ece2c88c; background-color: #15120e73; opacity: 0;";
constexpr const char* kJlockRml =
    "<div id=\"jlock-arc\" style=\"position: absolute; left: 11rem; top: 7rem; width: 12rem; height: 11rem; "
    "border: 2rem #ece2c8d9; border-radius: 6rem;\"></div><div id=\"jlock-body\" style=\"position: absolute; "
    "left: 8.5rem; top: 14rem; width: 17rem; height: 12rem; border-radius: 2rem; background-color: "
    "#ece2c8d9;\"></div>";

// The minimap menu's rows: id and top in design units.
constexpr std::pair<std::string_view, float> kMenuRows[] = {
    {"mm-area", 0}, {"mmm-pos", 30},  {"mmm-clock", 60}, {"mmm-sep", 92},
    {"mmm-uq", 95}, {"mmm-map", 125}, {"mmm-hide", 155}, {"mmm-close", 185},
};

// Boxes the minimap menu keeps clear of, in search order (the skill slots follow).
constexpr std::string_view kMenuObstacles[] = {
    "plate",   "pvp",   "target", "tactions", "menu",  "hunt",         "inv",  "bug",
    "comp0",   "comp1", "gm",     "joystick", "chat",  "attack",       "tsel", "bottg",
    "utarget", "imbue", "page",   "ctx0",     "ctx1",  "ctx2",         "wsw0", "wsw1",
    "wsw2",    "wsw3",  "peek",   "party",    "quest", "quest-handle", "uniq", "buffs",
};

constexpr std::string_view kSlotIds[HudView::kSlots] = {"slot0", "slot1", "slot2", "slot3", "slot4",
                                                        "slot5", "slot6", "slot7", "slot8", "slot9"};

bool finite(float v) {
  return std::isfinite(v);
}

// The absolute border box of an element in pixels.
struct PixelBox {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};
PixelBox pixelBox(const rml::Element* e) {
  const rml::Vector2f at = e->GetAbsoluteOffset();
  const rml::Vector2f size = e->GetBoxSize();
  return {at.x, at.y, size.x, size.y};
}

}  // namespace

// --- formatting

std::string HudView::formatValue(double value, int decimals, std::string_view suffix) {
  char buffer[64];
  if (!std::isfinite(value)) value = 0;
  // Far beyond any length on a screen; keeps the fixed form inside the buffer.
  value = std::clamp(value, -1e15, 1e15);
  const auto [end, ec] =
      std::to_chars(buffer, buffer + 63, value, std::chars_format::fixed, std::clamp(decimals, 0, 20));
  size_t n = ec == std::errc() ? size_t(end - buffer) : 0;
  const size_t room = std::min(suffix.size(), size_t(63) - n);
  suffix.copy(buffer + n, room);
  n += room;
  return std::string(buffer, n);
}

std::string HudView::firstCharacter(std::string_view text) {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead < 0xC0 ? 1 : 2;
  return std::string(text.substr(0, std::min(length, text.size())));
}

std::string HudView::formatCooldown(float seconds) {
  // The float's own decimal value (0.05f is 0.05, not 0.0500000007), so the
  // thresholds hold for the numbers as written.
  double value = seconds;
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
  if (ec == std::errc()) std::from_chars(text, end, value);
  return game::formatCooldown(value);
}

float HudView::safeRatio() const {
  return pixelRatio >= 0.01f && finite(pixelRatio) ? pixelRatio : 0.01f;
}

float HudView::snap(float value) const {
  if (!finite(value)) return 0;
  const float snapped = game::roundToFraction(value, safeRatio());
  return finite(snapped) ? snapped : 0;
}

// --- binding and element operations

void HudView::reset() {
  tipIndex = -1;
  tipBody.clear();
  pressed = nullptr;
  root = nullptr;
  gmShown = false;
  elementCache_.clear();
  rmlCache_.clear();
  styleCache_.clear();
  attrCache_.clear();
  slots.clear();
  slotNames.clear();
  buffCells.clear();
  partyRows.clear();
  targetIconCells_.clear();
  targetSkinCells_.clear();
  peekOpen = false;
  peekElements.fill(nullptr);
}

std::unique_ptr<rml::Element> HudView::createElement(const char* tag) {
  rml::Document* document = root ? root->GetOwnerDocument() : nullptr;
  return document ? document->CreateElement(tag) : nullptr;
}

bool HudView::bind(rml::Element* body) {
  reset();
  root = body;
  if (!root) return false;
  rml::Element* plate = element("plate");
  rml::Element* slotBox = element("slots");
  rml::Element* expbar = element("expbar");
  if (!plate || !slotBox || !expbar) return false;

  std::string rows;
  for (int i = 0; i < kSlots; ++i) rows += slotRow(i);
  slotBox->SetInnerRML(rows);

  for (std::string_view id : {"fort-info", "battle-grade"}) {
    rml::Element* e = element(id);
    rml::Element* parent = e ? e->GetParentNode() : nullptr;
    if (!parent || parent == root) continue;
    std::unique_ptr<rml::Element> moved = parent->RemoveChild(e);
    if (!moved) continue;
    moved->SetClass("abs", true);
    rml::Element* placed = root->AppendChild(std::move(moved));
    setStyle(placed, "z-index", "6");
  }

  const auto make = [this](const char* id, const char* classes, const char* action, const char* style,
                           const char* inner) {
    std::unique_ptr<rml::Element> e = createElement("div");
    if (!e) return e;
    e->SetAttribute("id", std::string(id));
    if (classes) e->SetAttribute("class", std::string(classes));
    if (action) e->SetAttribute("data-action", std::string(action));
    if (style) e->SetAttribute("style", std::string(style));
    if (inner) e->SetInnerRML(inner);
    return e;
  };
  // Lookups of the created ids go to the document directly: a cached miss
  // would hide them until the next bind.
  rml::Element* chpanel = element("chpanel");
  if (chpanel && chpanel->GetParentNode() && !root->GetElementById("gm"))
    if (auto gm = make("gm", "abs btn hidden", "gm", kGmStyle, "GM"))
      chpanel->GetParentNode()->InsertBefore(std::move(gm), chpanel);
  rml::Element* minimap = element("minimap");
  if (minimap && minimap->GetParentNode() && !root->GetElementById("brmap"))
    if (auto brmap = make("brmap", "abs btn hidden", "map", nullptr,
                          "<hudimg class=\"fill\" src=\"mm_map\" fit=\"fill\"/>"))
      minimap->GetParentNode()->AppendChild(std::move(brmap));
  rml::Element* joystick = element("joystick");
  if (joystick && !root->GetElementById("jlock"))
    if (auto jlock = make("jlock", nullptr, nullptr, kJlockStyle, kJlockRml))
      joystick->AppendChild(std::move(jlock));

  slots.assign(kSlots, SlotElements{});
  for (int i = 0; i < kSlots; ++i) {
    rml::Element* slot = element(kSlotIds[i]);
    if (!slot) return false;
    SlotElements& s = slots[size_t(i)];
    s.slot = slot;
    s.index = i;
    s.icon = slot->QuerySelector("cicon");
    s.label = slot->QuerySelector(".sl-label");
    s.sweep = slot->QuerySelector("sweep");
    s.veil = slot->QuerySelector(".sl-veil");
    s.cooldown = slot->QuerySelector(".sl-cd");
    s.badge = slot->QuerySelector(".sl-badge");
    s.ring = slot->QuerySelector("dashring");
    s.wrong = slot->QuerySelector(".sl-wrong");
    s.pulse = slot->QuerySelector(".sl-pulse");
    s.rare = slot->QuerySelector(".sl-rare");
    s.skin = slot->QuerySelector(".sl-skin");
  }

  for (int n = 0; n < 4; ++n) {
    const std::string id = "wsw" + std::to_string(n);
    int k = n * 5;
    for (const char* suffix : {"", "-icon", "-ph", "-sh", "-shi"})
      swapElements[size_t(k++)] = element(id + suffix);
  }
  swapElements[20] = element("imbue");
  swapElements[21] = element("imbue-icon");
  swapElements[22] = element("imbue-label");
  swapElements[23] = element("imbue-sweep");
  swapElements[24] = element("imbue-veil");
  swapElements[25] = element("imbue-cd");
  swapElements[27] = element("imbue-ph");
  swapElements[29] = element("imbue-pulse");

  slotNames.assign(kSlots, nullptr);
  if (rml::Element* names = element("slotnames")) {
    rows.clear();
    for (int i = 0; i < kSlots; ++i) rows += slotNameRow(i);
    names->SetInnerRML(rows);
    for (int i = 0; i < kSlots; ++i) slotNames[size_t(i)] = element("pn" + std::to_string(i));
  }

  if (rml::Element* peek = element("peek")) {
    rows.clear();
    for (int i = 0; i < kPeekTabs; ++i) rows += peekTabRow(i);
    for (int i = 0; i < kPeekCells; ++i) rows += peekCellRow(i);
    peek->SetInnerRML(rows);
    for (int i = 0; i < kPeekTabs; ++i) peekElements[size_t(i)] = element("pkt" + std::to_string(i));
    for (int i = 0; i < kPeekCells; ++i)
      peekElements[size_t(kPeekTabs + i)] = element("pkc" + std::to_string(i));
  }

  if (rml::Element* buffs = element("buffs")) {
    rows.clear();
    for (int i = 0; i < kBuffCells; ++i) rows += buffRowText(i);
    for (int j = 0; j < kStateCells; ++j) rows += stateRowText(j);
    buffs->SetInnerRML(rows);
  }
  targetIconCells_.clear();
  targetSkinCells_.clear();
  if (rml::Element* tbuffs = element("tbuffs")) {
    rows.clear();
    for (int i = 0; i < kTargetBuffCells; ++i) rows += "<icon class=\"hidden\" iid=\"-1\"/>";
    for (int i = 0; i < kTargetBuffCells; ++i) rows += "<skin class=\"hidden\" mode=\"fit\" src=\"\"/>";
    tbuffs->SetInnerRML(rows);
    for (rml::Element* e : tbuffs->GetElementsByTagName("icon")) targetIconCells_.push_back(e);
    for (rml::Element* e : tbuffs->GetElementsByTagName("skin")) targetSkinCells_.push_back(e);
  }
  if (rml::Element* party = element("party")) {
    rows.clear();
    for (int i = 0; i < kPartyRows; ++i) rows += partyRowText(i);
    party->SetInnerRML(rows);
  }

  for (int i = 0; i < kCells; ++i) {
    rml::Element* cell = element("bf" + std::to_string(i));
    if (!cell) return false;
    BuffCell c;
    c.cell = cell;
    c.picture = cell->QuerySelector(i < kBuffCells ? "icon" : "skin");
    c.gauge = cell->QuerySelector(".buff-g");
    c.gaugeWidth = cell->QuerySelector(".buff-gw");
    if (i < kBuffCells) {
      c.frame1 = cell->QuerySelector(".buff-fr1");
      c.frame2 = cell->QuerySelector(".buff-fr2");
    }
    buffCells.push_back(c);
  }
  for (int i = 0; i < kPartyRows; ++i) {
    rml::Element* row = element("pr" + std::to_string(i));
    if (!row) return false;
    PartyRowElements p;
    p.row = row;
    p.letter = row->QuerySelector(".f-prl");
    p.name = row->QuerySelector(".f-prn");
    p.level = row->QuerySelector(".f-prv");
    p.hp = row->QuerySelector(".pr-hp .bfill");
    p.mp = row->QuerySelector(".pr-mp .bfill");
    p.face = row->QuerySelector(".pr-faceimg");
    p.china = row->QuerySelector(".pr-cn");
    p.europe = row->QuerySelector(".pr-eu");
    p.job1 = row->QuerySelector(".pr-job1");
    p.job2 = row->QuerySelector(".pr-job2");
    p.job3 = row->QuerySelector(".pr-job3");
    p.leader = row->QuerySelector(".pr-lead");
    for (int q = 0; q < 4; ++q) p.buffs[size_t(q)] = row->QuerySelector(".pr-bf" + std::to_string(q));
    partyRows.push_back(p);
  }

  if (rml::Element* segments = element("exp-seg")) {
    rows.clear();
    for (int i = 1; i <= 9; ++i) rows += "<div class=\"seg\" id=\"sg" + std::to_string(i) + "\"></div>";
    segments->SetInnerRML(rows);
  }

  plateDirty = true;
  laidOut = false;
  plateMinute = -1;
  lastExpFraction = -1;
  return true;
}

rml::Element* HudView::element(std::string_view id) {
  if (auto it = elementCache_.find(id); it != elementCache_.end()) return it->second;
  rml::Element* found = root ? root->GetElementById(id) : nullptr;
  elementCache_.emplace(std::string(id), found);
  return found;
}

bool HudView::writeEntry(TextMap& cache, rml::Element* e, std::string_view name, std::string_view value) {
  std::string& entries = cache[e];
  // Entries are "name=value;"; a name is found only at the start of an entry.
  size_t at = 0;
  while (at < entries.size()) {
    const size_t end = entries.find(';', at);
    const size_t stop = end == std::string::npos ? entries.size() : end + 1;
    const std::string_view entry(entries.data() + at, stop - at);
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=') {
      const std::string_view old = entry.substr(name.size() + 1, entry.size() - name.size() - 2);
      if (old == value) return false;
      entries.erase(at, stop - at);
      break;
    }
    at = stop;
  }
  entries.append(name).append("=").append(value).append(";");
  return true;
}

namespace {
std::string entryValue(const std::unordered_map<rml::Element*, std::string>& cache, rml::Element* e,
                       std::string_view name) {
  auto it = cache.find(e);
  if (it == cache.end()) return {};
  const std::string& entries = it->second;
  size_t at = 0;
  while (at < entries.size()) {
    size_t end = entries.find(';', at);
    if (end == std::string::npos) end = entries.size();
    const std::string_view entry(entries.data() + at, end - at);
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=')
      return std::string(entry.substr(name.size() + 1));
    at = end + 1;
  }
  return {};
}
}  // namespace

std::string HudView::writtenStyle(rml::Element* e, std::string_view name) const {
  return entryValue(styleCache_, e, name);
}

std::string HudView::writtenAttr(rml::Element* e, std::string_view name) const {
  return entryValue(attrCache_, e, name);
}

void HudView::setStyle(rml::Element* e, std::string_view name, std::string_view value) {
  if (!e || !writeEntry(styleCache_, e, name, value)) return;
  e->SetProperty(std::string(name), std::string(value));
  ++documentWrites;
}

void HudView::setAttr(rml::Element* e, std::string_view name, std::string_view value) {
  if (!e || !writeEntry(attrCache_, e, name, value)) return;
  e->SetAttribute(std::string(name), std::string(value));
  ++documentWrites;
}

void HudView::setRml(rml::Element* e, std::string_view text) {
  if (!e) return;
  auto it = rmlCache_.find(e);
  if (it != rmlCache_.end() && it->second == text) return;
  e->SetInnerRML(rmlSafeTextView(text));
  rmlCache_[e] = std::string(text);
  ++documentWrites;
}

void HudView::setShown(rml::Element* e, bool shown) {
  if (!e) return;
  if (e->IsClassSet("hidden") == shown) ++documentWrites;
  e->SetClass("hidden", !shown);
}

void HudView::place(std::string_view id, const game::Rect& r) {
  rml::Element* e = element(id);
  if (!e) return;
  setStyle(e, "left", formatDp(snap(r.x)));
  setStyle(e, "top", formatDp(snap(r.y)));
  setStyle(e, "width", formatDp(snap(r.w)));
  setStyle(e, "height", formatDp(snap(r.h)));
}

void HudView::placeBox(rml::Element* e, float left, float top, float width, float height,
                       std::string_view unit) {
  if (!e) return;
  setStyle(e, "left", formatValue(left, 3, unit));
  setStyle(e, "top", formatValue(top, 3, unit));
  setStyle(e, "width", formatValue(width, 3, unit));
  setStyle(e, "height", formatValue(height, 3, unit));
}

// --- layout

game::Rect HudView::rect(std::string_view id) const {
  return layout.find(id).value_or(game::Rect{});
}

int HudView::slotCount() const {
  int n = 0;
  while (n < kSlots && layout.find(kSlotIds[n])) ++n;
  return n;
}

void HudView::applyLayout(const game::HudMetrics& next, float ratio) {
  if (!root) return;
  layout = next;
  pixelRatio = ratio;
  hudScale = layout.scale;
  minimapScale = layout.minimapUnit;
  laidOut = true;
  const float s = hudScale;
  // The dock of this layout, so the channel badge placed with the menu below
  // already sits under the right minimap.
  dock_ = game::minimapDockRects(layout, channelAvailable, minimapHidden);

  setStyle(root, "font-size", formatDp(s));
  setStyle(element("minimap"), "font-size", formatDp(minimapScale));
  for (std::string_view id : {"plate", "pvp", "fort-info", "battle-grade", "minimap"}) place(id, rect(id));
  setShown(element("minimap"), !minimapHidden);
  setStyle(element("mmmenu"), "font-size", formatDp(hudScale));
  for (std::string_view id : {"menu", "hunt", "bug"}) place(id, rect(id));
  const game::Rect menu = rect("menu");
  place("gm", {menu.x + menu.w - 46 * s, menu.y + menu.h + 6 * s, 46 * s, 30 * s});
  place("comp0", rect("comp0"));
  place("comp1", rect("comp1"));
  layoutMinimap();
  for (std::string_view id : {"joystick", "chat", "attack", "tsel", "bottg", "utarget", "imbue", "page"})
    place(id, rect(id));
  layoutMinimapDock();
  layoutGuide();
  for (std::string_view id : {"ctx0", "ctx1", "ctx2", "wsw0", "wsw1", "wsw2", "wsw3"}) place(id, rect(id));
  layoutBuffs(buffCount, stateCount);
  lastExpFraction = -1;

  rml::Element* party = element("party");
  place("party", {layout.partyX, layout.partyTop, layout.partyRowWidth, layout.partyRowPitch * kPartyRows});
  setStyle(party, "font-size", formatDp(layout.partyScale * hudScale));
  for (size_t i = 0; i < partyRows.size() && i < size_t(kPartyRows); ++i)
    setStyle(partyRows[i].row, "top", formatDp(float(i) * layout.partyRowPitch));
  partyKey.clear();

  for (int i = 0; i < kSlots; ++i) place(kSlotIds[i], rect(kSlotIds[i]));
  for (size_t j = 0; j < slotNames.size() && j < size_t(kSlots); ++j) {
    const game::Rect r = rect(kSlotIds[j]);
    placeBox(slotNames[j], snap(r.x - 2 * s), snap(r.y + r.h - 7 * s), r.w + 4 * s, 12 * s, "dp");
  }

  const game::Rect attack = rect("attack");
  place("peek", {attack.x + attack.w - 292 * s, attack.y + attack.h - 196 * s, 206 * s, 196 * s});
  for (int k = 0; k < kPeekCells; ++k)
    placeBox(peekElements[size_t(kPeekTabs + k)], float(k % 4 * 50 + 6), float(k / 4 * 50 + 44), 44, 44,
             "rem");

  const game::Rect exp = rect("expbar");
  place("expveil", {0, exp.y - 9 * s, layout.width, layout.height - (exp.y - 9 * s)});
  place("expbar", exp);
  const float pit = std::max(8 * s, 7.0f);
  const float inner = std::max(exp.w - 90 * s, 0.0f);
  const float top = (exp.h - pit) * 0.5f;
  placeBox(element("exp-pit"), 0, top - 1, inner, pit + 2, "dp");
  rml::Element* fill = element("exp-fill");
  setStyle(fill, "top", formatDp(top));
  setStyle(fill, "height", formatDp(pit));
  rml::Element* text = element("exp-text");
  placeBox(text, 0, 0, inner, exp.h, "dp");
  setStyle(text, "line-height", formatDp(exp.h));
  for (int k = 1; k <= 9; ++k) {
    rml::Element* segment = element("sg" + std::to_string(k));
    setStyle(segment, "left", formatDp(snap(float(k) * inner / 10)));
    setStyle(segment, "top", formatDp(top));
    setStyle(segment, "height", formatDp(pit));
  }
  plateDirty = true;
}

void HudView::layoutMinimap() {
  if (!laidOut) return;
  const float s = hudScale;
  if (minimapHidden || minimapReplaced) minimapMenuOpen = false;
  setShown(element("minimap"), !minimapHidden && !minimapReplaced);
  const game::Rect map = rect("minimap");
  if (rml::Element* brmap = element("brmap")) {
    place("brmap", {map.x + map.w - 64 * s - 4 * s, map.y + 4 * s, 64 * s, 64 * s});
    setShown(brmap, minimapReplaced);
  }
  const game::Rect toggle = rect("minimap-toggle");
  place("mmtoggle", {map.x + map.w - toggle.w, map.y, toggle.w, toggle.h});
  setShown(element("mmtoggle"), minimapHidden && !minimapReplaced);
  setShown(element("mmtoggle-glyph"), false);
  setShown(element("mmtoggle-map"), true);
  layoutMinimapMenu();
  const game::Rect hunt = rect("hunt"), menu = rect("menu");
  place("inv", {hunt.x, menu.y + menu.h + 4 * s + (minimapHidden ? 17 * s : 0), hunt.w, hunt.h});
  layoutMinimapDock();
}

void HudView::layoutMinimapDock() {
  if (!laidOut) return;
  const float s = hudScale;
  dock_ = game::minimapDockRects(layout, channelAvailable, minimapHidden);
  place("mmdock", dock_.dock);
  game::Rect quest = rect("quest");
  quest.y = dock_.questTop;
  place("quest", quest);
  place("quest-handle", {quest.x + quest.w - 20 * s, quest.y, 20 * s, 20 * s});
  layoutChannel();
  updateDockVisibility();
}

void HudView::updateDockVisibility() {
  setShown(element("status"), minimapHidden || minimapMenuOpen);
  setShown(element("channel"), channelAvailable && !minimapReplaced);
  setShown(element("mmdock"), !minimapHidden && !minimapReplaced);
}

game::Rect HudView::statusRect() const {
  const float s = hudScale;
  const game::Rect status = rect("status");
  if (minimapHidden) {
    const game::Rect menu = rect("menu");
    return {status.x, menu.y + menu.h + 4 * s, status.w, status.h};
  }
  return {menuRect[0] + 8 * s, menuRect[1] + (menuRect[3] - status.h) * 0.5f, status.w, status.h};
}

void HudView::layoutMinimapMenu() {
  if (!laidOut) return;
  const float s = hudScale;
  const bool open = minimapMenuOpen && !minimapHidden;
  setShown(element("mmmenu"), open);
  for (const auto& [id, top] : kMenuRows) setStyle(element(id), "top", formatValue(top, 2, "rem"));

  game::MenuBoxRequest request;
  request.scale = s;
  request.height = 215 * s + 2;
  request.areaWidth = layout.width;
  request.areaHeight = layout.height;
  request.margin = 6 * s;
  request.anchor = rect("minimap");
  request.gap = 4 * s;
  if (open && !minimapReplaced) {
    const float ratio = safeRatio();
    const auto collect = [&](rml::Element* e) {
      if (!e || e->IsClassSet("hidden") || !e->IsVisible()) return;
      const PixelBox box = pixelBox(e);
      if (box.w > 0 && box.h > 0)
        request.avoid.push_back({box.x / ratio, box.y / ratio, box.w / ratio, box.h / ratio});
    };
    for (std::string_view id : kMenuObstacles) collect(element(id));
    for (int i = 0; i < slotCount(); ++i) collect(element(kSlotIds[i]));
  }
  // The search is pure and costly; an unchanged request keeps its answer.
  const auto same = [](const game::MenuBoxRequest& a, const game::MenuBoxRequest& b) {
    return a.scale == b.scale && a.height == b.height && a.areaWidth == b.areaWidth &&
           a.areaHeight == b.areaHeight && a.margin == b.margin && a.anchor == b.anchor && a.gap == b.gap &&
           a.avoid == b.avoid;
  };
  if (!menuBoxKnown_ || !same(request, menuRequest_)) {
    menuBox_ = game::placeMenuBox(request);
    menuRequest_ = std::move(request);
    menuBoxKnown_ = true;
  }
  const game::Rect r = menuBox_;
  place("mmmenu", r);
  menuRect = {r.x, r.y + 60 * s, 170 * s, 30 * s};

  const game::Rect status = rect("status");
  if (minimapHidden) {
    const game::Rect menu = rect("menu");
    place("status", {status.x, menu.y + menu.h + 4 * s, status.w, status.h});
  } else {
    place("status", {menuRect[0] + 8 * s, menuRect[1] + (30 * s - status.h) * 0.5f, status.w, status.h});
  }
  layoutChannel();
  updateDockVisibility();
}

void HudView::layoutChannel() {
  if (!laidOut) return;
  const float s = hudScale;
  const float text = float(std::max(int(channelLabel.size()) - 2, 1)) * 6.1f + 15.3f;
  const float width = (text + 3 + 8 + 16 + 2) * s;
  float x, y;
  if (minimapHidden) {
    const game::Rect status = statusRect();
    x = status.x + status.w - width;
    y = status.y + status.h + 4 * s;
  } else {
    x = dock_.channelBox.x + dock_.channelBox.w * 0.5f - width * 0.5f;
    y = dock_.channelBox.y;
  }
  channelRect = {x, y, width, 18 * s};
  channelRight = x + width;
  place("channel", channelRect);
  rml::Element* label = element("channel-t");
  setStyle(label, "left", "8rem");
  setStyle(label, "width", formatValue(text, 6, "rem"));
  setStyle(element("channel-tri"), "left", formatValue(text + 11.5, 6, "rem"));
}

void HudView::setMinimapHidden(bool hidden) {
  if (hidden == minimapHidden) return;
  minimapHidden = hidden;
  layoutMinimap();
  plateDirty = true;
}

void HudView::setMinimapMenuOpen(bool open) {
  if (minimapHidden) open = false;
  if (open == minimapMenuOpen) return;
  minimapMenuOpen = open;
  layoutMinimapMenu();
  plateDirty = true;
}

void HudView::setMinimapMenuTexts(std::string_view uniques, std::string_view worldMap, std::string_view hide,
                                  std::string_view close, bool uniqueTrackerShown) {
  setRml(element("mmm-uq-t"), uniques);
  setRml(element("mmm-map-t"), worldMap);
  setRml(element("mmm-hide-t"), hide);
  setRml(element("mmm-close-t"), close);
  setRml(element("mmm-uq-c"), uniqueTrackerShown ? "\u2713" : "");
}

void HudView::setChannelPanel(const std::string& content, int rows) {
  rml::Element* panel = element("chpanel");
  if (!panel) return;
  if (rows <= 0) {
    channelPanelRml.clear();
  } else if (content != channelPanelRml) {
    panel->SetInnerRML(content);
    channelPanelRml = content;
    ++documentWrites;
  }
  if (rows > 0 && laidOut) {
    const float s = hudScale;
    const float full = (float(rows) * 22 + 8) * s + 2;
    const float top = channelRect.y + channelRect.h + 2 * s;
    const float room = layout.height - top - 6;
    const float height = std::min(std::max(room, 44 * s), full);
    setStyle(panel, "overflow-y", full > height ? "auto" : "visible");
    place("chpanel", {std::max(channelRight - 190 * s, 0.0f), top, 190 * s, height});
  }
  const bool shown = rows > 0;
  setShown(panel, shown);
  if (shown != channelPanelShown) {
    channelPanelShown = shown;
    plateDirty = true;
  }
}

void HudView::layoutGuide() {
  if (!root || !laidOut) return;
  const float s = hudScale;
  const game::Rect guide = rect("guide");
  float y = guide.y;
  float nominal = guide.h;
  if (rml::Context* context = root->GetContext()) {
    const float ratio = safeRatio();
    nominal = std::max(std::min(82 * s, 0.22f * float(context->GetDimensions().y) / ratio), guide.h);
    y = guide.y + guide.h - nominal;
  }
  guideSqueezed = false;
  const float bottom = y + nominal;
  const float contentTop = rect("inner").y;
  float height = nominal;
  if (guideLimitA >= 0) {
    const game::Rect plate = rect("plate");
    float limit = std::max(contentTop, plate.y + plate.h);
    if (buffRow.h > 0) limit = std::max(limit, buffRow.y + buffRow.h);
    const float newBottom = std::min(guideLimitA - 4 * s, bottom);
    const float room = newBottom - (4 * s + limit);
    height = std::min(std::max(room, 0.0f), nominal);
    guideSqueezed = room < guide.h;
    y = newBottom - height;
  } else if (guideLimitB >= 0) {
    const float newBottom = std::min(guideLimitB - 4 * s, bottom);
    const float room = std::max(newBottom - contentTop, 0.0f);
    height = std::min(room, nominal);
    guideSqueezed = height < 14 * s;
    y = newBottom - height;
  }
  showGuide(guideWanted && !guideSqueezed);
  place("guide", {guide.x, y, guide.w, height});
}

void HudView::showGuide(bool shown) {
  rml::Element* guide = element("guide");
  setShown(guide, shown);
  setStyle(guide, "display", shown ? "flex" : "none");
}

// --- buff grid and balloon

void HudView::placeCell(int index, int column, int rowOffset, int columns) {
  if (size_t(index) >= buffCells.size()) return;
  const game::Offset at = game::iconCellOffset(column, columns, rowOffset);
  rml::Element* cell = buffCells[size_t(index)].cell;
  setStyle(cell, "left", formatValue(at.x, 3, "rem"));
  setStyle(cell, "top", formatValue(at.y, 3, "rem"));
}

void HudView::layoutBuffs(int buffs, int states) {
  buffCount = buffs;
  stateCount = states;
  const int columns = layout.buffColumns < 2 ? 1 : layout.buffColumns;
  const int buffRows = game::iconGridRows(buffs, 0, columns);
  const int rows = buffRows + game::iconGridRows(states, 0, columns);
  buffRow = game::iconGridRect(layout, rows);
  place("buffs", buffRow);
  for (int i = 0; i < kCells; ++i) {
    if (i < kBuffCells && i < buffs) placeCell(i, i, 0, columns);
    if (i >= kBuffCells && i - kBuffCells < states) placeCell(i, i - kBuffCells, buffRows, columns);
  }
  partyKey.clear();
}

void HudView::openBuffTip(int index, const std::string& body, double nowMs) {
  if (!element("bufftip") || index < 0 || size_t(index) >= buffCells.size()) return;
  tipIndex = index;
  tipHideAt = nowMs + 4000;
  setTipCancel(std::string());
  setTipBody(body);
  setShown(element("bufftip"), true);
  placeTip();
}

void HudView::openPlateTip(int32_t index, const std::string& body) {
  if (!element("bufftip")) return;
  tipIndex = index;
  tipHideAt = 0;
  setTipCancel(std::string());
  setTipBody(body);
  setShown(element("bufftip"), true);
  placeTip();
}

void HudView::openPkTip(const std::string& body) {
  openPlateTip(kPkTip, body);
}
void HudView::openFortTip(const std::string& body) {
  openPlateTip(kFortTip, body);
}
void HudView::openGradeTip(const std::string& body) {
  openPlateTip(kGradeTip, body);
}

void HudView::hideTip() {
  tipIndex = -1;
  tipBody.clear();
  setShown(element("bufftip"), false);
}

void HudView::setTipCancel(const std::string& text) {
  rml::Element* cancel = element("bufftipcancel");
  if (!cancel) return;
  if (!text.empty() && text != cancel->GetInnerRML()) {
    cancel->SetInnerRML(text);
    ++documentWrites;
  }
  setShown(cancel, !text.empty());
}

void HudView::setTipBody(const std::string& body) {
  if (body == tipBody) return;
  tipBody = body;
  if (rml::Element* e = element("bufftipbody")) {
    e->SetInnerRML(body);
    ++documentWrites;
  }
}

void HudView::placeTip() {
  rml::Element* tip = element("bufftip");
  if (!tip || !root || tipIndex < 0) return;
  const bool plate = tipIndex >= kPkTip;
  rml::Element* anchor = nullptr;
  if (tipIndex == kPkTip)
    anchor = element("pk-skull");
  else if (tipIndex == kFortTip)
    anchor = element("fort-info");
  else if (tipIndex == kGradeTip)
    anchor = element("battle-grade");
  else if (size_t(tipIndex) < buffCells.size())
    anchor = buffCells[size_t(tipIndex)].picture;
  else
    return;
  if (!anchor) return;
  const PixelBox a = pixelBox(anchor);
  const PixelBox b = pixelBox(tip);
  rml::Context* context = root->GetContext();
  const float vw = context ? float(context->GetDimensions().x) : 0;
  const float vh = context ? float(context->GetDimensions().y) : 0;
  float x = plate ? a.x + a.w + 4 : a.x;
  float y = plate ? a.y : a.y + a.h + 3;
  x = std::clamp(x, 4.0f, std::max(vw - b.w - 4, 4.0f));
  y = std::clamp(y, 4.0f, std::max(vh - b.h - 4, 4.0f));
  setStyle(tip, "left", formatValue(x, 1, "px"));
  setStyle(tip, "top", formatValue(y, 1, "px"));
}

// --- press feedback, timers, cast bar and badges

void HudView::press(rml::Element* e, double nowMs) {
  rml::Element* target = e;
  while (target && !target->HasAttribute("data-press")) target = target->GetParentNode();
  if (pressed && pressed != target) {
    pressed->SetClass("pressed", false);
    if (rml::Element* flash = pressed->QuerySelector(".flash")) flash->SetClass("hidden", true);
  }
  pressed = target;
  pressTime = nowMs;
  flashActive = target != nullptr;
  if (target) {
    target->SetClass("pressed", true);
    if (rml::Element* flash = target->QuerySelector(".flash")) flash->SetClass("hidden", false);
  }
}

void HudView::tick(double nowMs) {
  rml::Element* streak = element("hunt-streak");
  if (streak && !streak->IsClassSet("hidden"))
    setStyle(streak, "transform", "rotate(" + formatValue(std::fmod(nowMs, 2600.0) / 2600 * 360, 1, "deg)"));

  if (slotNamesHideAt > 0) {
    if (slotNamesHideAt <= 1) {
      slotNamesHideAt = nowMs + 500;
    } else if (nowMs >= slotNamesHideAt) {
      slotNamesHideAt = 0;
      for (rml::Element* name : slotNames) setShown(name, false);
    }
  }

  if (tipIndex >= 0) {
    if (tipIndex < kPkTip && nowMs >= tipHideAt)
      hideTip();
    else
      placeTip();
  }

  if (!pressed) return;
  const double elapsed = nowMs - pressTime;
  const double opacity = elapsed >= 150 ? 0 : (1 - elapsed / 150) * 0.95;
  rml::Element* flash = pressed->QuerySelector(".flash");
  if (flash) {
    setAttr(flash, "opacity", formatValue(opacity, 3));
    if (opacity > 0) return;
    if (flashActive) setShown(flash, false);
  }
  if (opacity <= 0) flashActive = false;
}

void HudView::setCast(std::string_view name, float progress) {
  rml::Element* cast = element("cast");
  if (!root || !laidOut || !cast) return;
  setShown(cast, progress >= 0);
  if (!(progress >= 0)) return;
  const float s = hudScale;
  placeBox(cast, snap(layout.width * 0.5f - 98 * s), snap(layout.height - 160 * s), 196 * s, 40 * s, "dp");
  setRml(element("cast-name"), name);
  setStyle(element("cast-fill"), "width", formatPercent(std::clamp(progress, 0.0f, 1.0f) * 100.0));
}

void HudView::setChatBadge(int unread, bool chatOpen, bool whisper) {
  setShown(element("chat"), !chatOpen);
  rml::Element* badge = element("chat-badge");
  if (chatOpen || !whisper) {
    setShown(element("chat-wsp"), false);
    setShown(badge, !chatOpen && unread > 0);
  } else {
    setShown(element("chat-wsp"), true);
    setShown(badge, unread > 0);
  }
  setRml(badge, unread >= 100 ? std::string("99+") : std::to_string(unread));
}

void HudView::setGmShown(bool shown) {
  if (shown == gmShown && root) return;
  gmShown = shown;
  setShown(element("gm"), shown);
}

void HudView::setBugLamp(bool on) {
  setShown(element("bug-lamp"), on);
}

// --- page peek

void HudView::openPeek(PeekSource source) {
  if (!root || !laidOut) return;
  peekSource = std::move(source);
  peekOpen = true;
  const int n = std::clamp(pageCount, 1, kPeekTabs);
  const float width = (192.0f - float(n - 1) * 3) / float(n);
  for (int i = 0; i < kPeekTabs; ++i) {
    rml::Element* tab = peekElements[size_t(i)];
    setShown(tab, i < n);
    placeBox(tab, (width + 3) * float(i) + 6, 6, width, 32, "rem");
    if (tab) setRml(tab->GetFirstChild(), std::to_string(i + 1));
  }
  setShown(element("peek"), true);
  showPeekPage(n > 1 ? currentPage % n + 1 : currentPage);
}

void HudView::showPeekPage(int page) {
  peekPage = page;
  peekCells.fill(HudSkillSlot{});
  if (peekSource) peekSource(page, peekCells.data(), kPeekCells);
  for (int i = 0; i < kPeekCells; ++i) {
    const HudSkillSlot& c = peekCells[size_t(i)];
    rml::Element* cell = peekElements[size_t(kPeekTabs + i)];
    if (!cell) continue;
    const bool filled = c.occupied || c.icon != -1 || !c.skin.empty() || !c.label.empty() || c.action != 0;
    setAttr(cell->GetFirstChild(), "iid", std::to_string(c.icon));
    if (cell->GetNumChildren() > 1) {
      rml::Element* skin = cell->GetChild(1);
      if (!c.skin.empty()) setAttr(skin, "src", c.skin);
      setShown(skin, !c.skin.empty());
    }
    setStyle(cell, "opacity", !filled ? "0.45" : c.cooldownLeft > 0 ? "0.5" : "1");
  }
  highlightPeek({0, -1, 0});
}

HudView::PeekHit HudView::peekHitTest(float x, float y) {
  PeekHit hit{0, -1, peekPage};
  for (int i = 0; i < kPeekTabs; ++i) {
    rml::Element* tab = peekElements[size_t(i)];
    if (tab && !tab->IsClassSet("hidden") && pixelBox(tab).contains(x, y)) {
      hit.tab = i + 1;
      return hit;
    }
  }
  for (int i = 0; i < kPeekCells; ++i) {
    rml::Element* cell = peekElements[size_t(kPeekTabs + i)];
    if (cell && !cell->IsClassSet("hidden") && pixelBox(cell).contains(x, y)) {
      hit.cell = i;
      break;
    }
  }
  return hit;
}

void HudView::peekMove(float x, float y) {
  if (!peekOpen) return;
  const PeekHit hit = peekHitTest(x, y);
  if (hit.tab > 0 && hit.tab != peekPage) showPeekPage(hit.tab);
  highlightPeek(peekHitTest(x, y));
}

void HudView::closePeek() {
  peekOpen = false;
  peekHover = {0, -1, 0};
  setShown(element("peek"), false);
}

HudView::PeekHit HudView::peekRelease(float x, float y) {
  PeekHit hit = peekHitTest(x, y);
  if (hit.tab == 0 && hit.cell < 0) {
    hit.tab = peekHover.tab;
    hit.cell = peekHover.cell;
  }
  hit.page = peekPage;
  closePeek();
  return hit;
}

void HudView::cancelPeek() {
  closePeek();
}

void HudView::highlightPeek(const PeekHit& hit) {
  peekHover = hit;
  const int n = std::clamp(pageCount, 1, kPeekTabs);
  for (int i = 0; i < n; ++i) {
    rml::Element* tab = peekElements[size_t(i)];
    if (!tab) continue;
    const int page = i + 1;
    setStyle(tab, "background-color", page == peekPage ? "#3a2f1a" : "transparent");
    setStyle(tab, "border-color", page == currentPage ? "#c9a24e" : "#3b3326");
    setStyle(tab->GetFirstChild(), "color", page == currentPage ? "#ffd978" : "#efe4c8");
  }
  for (int j = 0; j < kPeekCells; ++j) {
    rml::Element* cell = peekElements[size_t(kPeekTabs + j)];
    const bool on = j == hit.cell;
    setStyle(cell, "border-color", on ? "#ffd978" : "#c9a24e80");
    setStyle(cell, "transform", on ? "scale(1.12)" : "none");
  }
}

void HudView::clearTextCache() {
  rmlCache_.clear();
}

}  // namespace vantrel::ui
