// The HUD frame update's side panels: the quest box, the channel badge, the
// unique monster tracker, the PvP shield, the bot controls, the unique-target
// and context buttons, the guide lines and the attack picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/text.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/hud/channel_feed.h"
#include "ui/src/hud/hud_view.h"
#include "ui/src/integration/dyn_image_element.h"

namespace vantrel::ui {
namespace {

constexpr const char* kShieldPictures[] = {"pvp_shield",     "pvp_shield_blue", "pvp_shield_white",
                                           "pvp_shield_red", "pvp_shield_gray", "pvp_shield_yellow"};
constexpr const char* kWeaponPictures[] = {"atk_sword", "atk_blade", "atk_spear", "atk_glaive", "atk_bow"};

struct BotColours {
  const char* lamp;
  const char* tag;
  const char* tagText;
  const char* tagWord;
  const char* border;
  const char* toggleText;
  const char* iconOpacity;
};
constexpr BotColours kBotRunning{"#5fd34f", "#6fd45f", "#0d1f08", "BOT \u25CF", "#6ee65af2", "#a4ff8c", "1"};
constexpr BotColours kBotPaused{"#ffc93a", "#f0b93a", "#2a1d02", "BOT \u25CF", "#ffc83cf2", "#ffd978", "1"};
constexpr BotColours kBotIdle{"#d8d2c4", "#0f0c0999", "#d8cfb8", "BOT", "#9a7d4ad9", "#f0e8d2db", "0.7"};

// Open intervals overlapping on both axes; boxes without size never overlap.
bool overlaps(const game::Rect& a, const game::Rect& b) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool hasVisibleText(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

float guideOpacity(const HudNotice& line) {
  const float life = std::max(line.lifetime - 3, 5.0f);
  if (!(line.age > life)) return std::isfinite(line.age) ? 1.0f : 0.0f;
  return std::clamp(1 - (line.age - life) / 3, 0.0f, 1.0f);
}

std::string hexColour(const char* format, int32_t colour, int alpha = -1) {
  char text[16];
  if (alpha < 0)
    std::snprintf(text, sizeof text, format, unsigned(colour) & 0xFFFFFFu);
  else
    std::snprintf(text, sizeof text, format, unsigned(colour) & 0xFFFFFFu, unsigned(alpha));
  return text;
}

}  // namespace

void HudView::updateUniqueTracker(const HudData& data) {
  rml::Element* tracker = element("uniq");
  if (!data.uniquesShown || data.uniques.empty()) {
    setShown(tracker, false);
    return;
  }
  setShown(tracker, true);
  const float s = layout.scale;
  const float V = layout.height, VW = layout.width;
  const int n = int(std::min(data.uniques.size(), size_t(12)));
  const float fullHeight = 16 * s * float(n) + 4 * s;
  const float width = 132 * s;

  const game::Rect minimap = rect("minimap");
  float e = minimap.y + minimap.h;
  if (!data.questTitle.empty() || !data.questText.empty()) {
    // The quest box as the dock placed it.
    const game::Rect quest = rect("quest");
    e = std::max(e, dock_.questTop + quest.h);
  }
  const float c0 = minimap.x + minimap.w - width;
  float u = V;
  const auto limit = [&](const game::Rect& r) {
    if (r.w > 0 && r.h > 0 && r.x + r.w > c0 && r.y > V / 3) u = std::min(u, r.y);
  };
  static constexpr std::string_view kSlotNames[] = {"slot0", "slot1", "slot2", "slot3", "slot4",
                                                    "slot5", "slot6", "slot7", "slot8", "slot9"};
  for (int i = 0; i < slotCount(); ++i) limit(rect(kSlotNames[i]));
  for (std::string_view id : {"attack", "tsel", "bottg", "page", "imbue"}) limit(rect(id));
  if (data.uniqueNearby) limit(rect("utarget"));
  static constexpr std::string_view kContext[] = {"ctx0", "ctx1", "ctx2"};
  for (size_t i = 0; i < std::min<size_t>(3, data.contextActions.size()); ++i) limit(rect(kContext[i]));
  if (data.weaponSwapShown)
    for (std::string_view id : {"wsw0", "wsw1", "wsw2", "wsw3"}) limit(rect(id));
  const float room = std::floor(u - e - 10 * s);
  uniqueSqueezed = room < 56 * s;

  const game::Rect menu = rect("menu"), hunt = rect("hunt");
  const float menuBottom = menu.y + menu.h;
  const float underMenu = menuBottom + 4 * s + (minimapHidden ? 17 * s : 0);
  const float F = std::max({menuBottom, hunt.y + 49 * s, underMenu + hunt.h});

  bool open;
  float left, top, height;
  if (uniqueUserPos[0] < 0 || uniqueUserPos[1] < 0) {
    if (!uniqueSqueezed) {
      open = !uniqueCollapsed;
      left = c0;
      top = e + 4 * s;
      height = open ? std::min(std::max(18 * s, room - 4 * s), fullHeight) : 18 * s;
    } else {
      open = uniqueExpanded;
      float r, t0;
      if (minimapHidden) {
        r = minimap.x + minimap.w;
        t0 = minimap.y + rect("minimap-toggle").h;
      } else {
        r = minimap.x - 6 * s;
        t0 = std::max(F, minimap.y);
      }
      r = std::min(r, VW - 8 * s);
      left = std::max(r, width) - width;
      top = std::max(t0 + 4 * s, 4 * s);
      height = open ? std::min(std::max(60 * s, V - top - 40 * s), fullHeight) : 18 * s;
    }
  } else {
    uniqueSqueezed = false;
    open = !uniqueCollapsed;
    left = std::min(std::max(float(uniqueUserPos[0]) / 1000 * VW, 0.0f), std::max(VW - width, 0.0f));
    top = std::min(std::max(float(uniqueUserPos[1]) / 1000 * V, 0.0f), std::max(V - 24 * s, 0.0f));
    const game::Rect pill{left, top, width, 18 * s};
    bool blocked = overlaps(pill, menu) || overlaps(pill, {hunt.x, hunt.y, hunt.w, 49 * s}) ||
                   overlaps(pill, rect("bug")) || overlaps(pill, {hunt.x, underMenu, hunt.w, hunt.h});
    if (data.companionSlots[0].shown) blocked = blocked || overlaps(pill, rect("comp0"));
    if (data.companionSlots[1].shown) blocked = blocked || overlaps(pill, rect("comp1"));
    if (blocked) top = std::min(std::max(V - 24 * s, 0.0f), F + 4 * s);
    const float room2 = std::max(V - top - 40 * s, 60 * s);
    height = open ? std::min(std::max(room2, 18 * s), fullHeight) : 18 * s;
  }
  uniqueRect = {left, top, width, height};
  place("uniq", {left, top, width, height});
  setShown(element("uniq-pill"), !open);
  setShown(element("uniq-arrow"), !open);
  setRml(element("uniq-pill"), data.uniqueHeader);

  for (int j = 0; j < 12; ++j) {
    const std::string id = "uq" + std::to_string(j);
    rml::Element* row = element(id);
    const bool shown = j < n && open && height + 0.5f >= float(j + 1) * 16 * s + 2 * s;
    setShown(row, shown);
    if (!shown) continue;
    const HudUnique& unique = data.uniques[size_t(j)];
    setStyle(row, "top", formatDp(float(j) * 16 * s + 2 * s));
    setRml(element(id + "-n"), unique.name);
    rml::Element* status = element(id + "-s");
    setRml(status, unique.statusText);
    setStyle(status, "color", hexColour("#%06X", unique.colour));
  }
}

void HudView::updatePanels(const HudData& data) {
  const float s = layout.scale;
  const bool hasQuest = !data.questTitle.empty() || !data.questText.empty();
  rml::Element* quest = element("quest");
  const bool questShown = hasQuest && !questHidden && !channelPanelShown && !minimapReplaced;
  setShown(quest, questShown);
  setShown(element("quest-handle"), hasQuest && questHidden && !channelPanelShown && !minimapReplaced);
  setRml(element("quest-title"), fitTextToWidth(data.questTitle, 11 * s, true, 172 * s, safeRatio()));
  setRml(element("quest-obj"), fitTextToWidth(data.questText, 11 * s, false, 172 * s, safeRatio()));
  if (quest) quest->SetClass("noobj", data.questText.empty());
  setShown(element("quest-walk"), data.questId != 0);
  if (questShown) {
    const game::Rect box = rect("quest");
    questPanel = {box.x, dock_.questTop, box.w, box.h};
  } else {
    questPanel = {};
  }

  const bool available = !data.channelLabel.empty();
  if (available != channelAvailable) {
    channelAvailable = available;
    layoutMinimapDock();
  }
  setRml(element("channel-t"), data.channelLabel);
  if (rml::Element* channel = element("channel")) {
    const bool dimmed = !channelFeed().blockReason.empty();
    if (dimmed != channelDimmed) {
      channelDimmed = dimmed;
      channel->SetProperty("opacity", dimmed ? "0.45" : "1");
      ++documentWrites;
    }
  }
  if (data.channelLabel != channelLabel) {
    channelLabel = data.channelLabel;
    layoutChannel();
  }

  updateUniqueTracker(data);

  rml::Element* shield = element("pvp-img");
  setAttr(shield, "src", kShieldPictures[std::clamp(data.freePvpShownTeam, 0, 5)]);
  if (shield) shield->SetClass("pending", data.freePvpPending);

  if (!botIconReady) {
    botIconReady = DynImageElement::provide("vbot_icon", "startup/vantrelbot.png");
    setShown(element("hunt-auto"), !botIconReady);
  }
  const bool engaged = data.botState == 1 || data.botState == 2;
  setShown(element("hunt-streak"), engaged);
  const BotColours& bot = data.botState == 1 ? kBotRunning : data.botState == 2 ? kBotPaused : kBotIdle;
  setStyle(element("hunt-lamp"), "background-color", bot.lamp);
  rml::Element* tag = element("hunt-tag");
  setStyle(tag, "background-color", bot.tag);
  setStyle(tag, "color", bot.tagText);
  setRml(tag, bot.tagWord);
  setStyle(element("bottg"), "border-color", bot.border);
  rml::Element* toggleText = element("bottg-text");
  setStyle(toggleText, "color", bot.toggleText);
  setShown(toggleText, !botIconReady);
  setStyle(element("bottg-icon"), "opacity", bot.iconOpacity);

  setShown(element("utarget"), data.uniqueNearby);

  for (int i = 0; i < 3; ++i) {
    const std::string id = "ctx" + std::to_string(i);
    const bool shown = size_t(i) < data.contextActions.size();
    setShown(element(id), shown);
    if (!shown) continue;
    const std::string& word = data.contextActions[size_t(i)];
    const bool cargo = word == "cargo";
    rml::Element* icon = element(id + "-icon");
    setAttr(icon, "src", "ctx_" + word);
    if (rml::Element* badge = element(id + "-badge")) {
      setShown(badge, cargo);
      if (cargo) {
        setRml(badge, std::to_string(data.cargoCount) + "/" + std::to_string(data.cargoCapacity));
        badge->SetClass("full", data.cargoCapacity >= 1 && data.cargoCount >= data.cargoCapacity);
      }
    }
    setStyle(icon, "height", cargo ? "26rem" : "28rem");
  }

  std::vector<std::pair<const HudNotice*, float>> kept;
  for (const HudNotice& line : data.notices) {
    const float opacity = guideOpacity(line);
    if (hasVisibleText(line.text) && opacity > 0) kept.emplace_back(&line, opacity);
  }
  guideWanted = !kept.empty();
  if (guideWanted && !guideSqueezed) showGuide(true);
  if (rml::Element* box = element("guide-box")) {
    rml::Element* bar = box->GetFirstChild();
    if (bar && bar->GetTagName() == "gradbar") {
      rml::Element* guide = element("guide");
      const double opacity = guide ? guide->style().paint.opacity : 0.85;
      char text[32];
      std::snprintf(text, sizeof text, "%f", opacity);
      if (bar->GetAttribute("opacity", std::string()) != text) {
        bar->SetAttribute("opacity", std::string(text));
        ++documentWrites;
      }
    }
  }
  const size_t k = std::min<size_t>(kept.size(), 3);
  static constexpr std::string_view kLines[] = {"g0", "g1", "g2"};
  for (size_t j = 0; j < 3; ++j) {
    rml::Element* line = element(kLines[j]);
    if (j >= k) {
      setRml(line, "");
      continue;
    }
    const auto& [notice, opacity] = kept[kept.size() - k + j];
    setRml(line, notice->text);
    setStyle(line, "color",
             hexColour("#%06x%02x", notice->colour, saturatingCast<int>(std::round(double(opacity) * 255))));
  }

  setAttr(element("attack-icon"), "src", kWeaponPictures[std::clamp(data.weaponClass, 0, 4)]);
  (void)s;
}

}  // namespace vantrel::ui
