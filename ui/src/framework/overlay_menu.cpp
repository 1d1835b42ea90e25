// The MENU panel of the Overlay: its 29 entries in four groups, two to a row,
// with new marks, and the social links; the daily-login status it asks for;
// and the verbs its entries send.
#include <cmath>

#include "core/text.h"
#include "game/intents/builders.h"
#include "game/model/events/flow_models.h"
#include "game/state/game_state.h"
#include "rml/dom/element.h"
#include "ui/src/framework/overlay.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/system/ui_hooks.h"

#ifndef VANTREL_SOCIAL_FACEBOOK_URL
#define VANTREL_SOCIAL_FACEBOOK_URL ""
#endif
#ifndef VANTREL_SOCIAL_INSTAGRAM_URL
#define VANTREL_SOCIAL_INSTAGRAM_URL ""
#endif
#ifndef VANTREL_SOCIAL_WHATSAPP_URL
#define VANTREL_SOCIAL_WHATSAPP_URL ""
#endif

namespace vantrel::ui {
namespace {

constexpr const char* kCharacter = "CHARACTER";
constexpr const char* kSocial = "SOCIAL &amp; WORLD";
constexpr const char* kSystem = "SYSTEM";
constexpr const char* kCompanions = "COMPANIONS";
constexpr const char* kCosIcon = "icon/action/cos_cmd_coswindow";

const MenuEntry kMenuEntries[] = {
    {kCharacter, "menu.character", "hud:hd_character", 28, "equip"},
    {kCharacter, "menu.inventory", "hud:hd_inventory", 28, "bag"},
    {kCharacter, "menu.skill", "hud:hd_skill", 28, "skills"},
    {kCharacter, "menu.quest", "hud:hd_quest", 28, "quests"},
    {kCharacter, "menu.action", "hud:hd_action", 28, "action"},
    {kCharacter, "menu.alchemy", "hud:hd_alchemy", 28, "alchemy"},
    {kCharacter, "menu.autoPotion", "hud:hd_auto_potion", 28, "autopotion"},
    {kCharacter, "menu.sit", "hud:hd_sit", 28, "sit"},
    {kCharacter, "ui.UIIT_CTL_OPEN_STORE", "hud:hd_stall", 28, "stall"},
    {kCharacter, "menu.switchPet", "hud:hd_switch_pet", 28, "companion"},
    {kSocial, "menu.party", "hud:hd_party", 28, "party"},
    {kSocial, "menu.community", "hud:hd_community", 28, "community"},
    {kSocial, "menu.guild", "hud:hd_guild", 28, "guild"},
    {kSocial, "collection.title", "hud:hd_collection", 28, "collection"},
    {kSocial, "menu.worldMap", "hud:mm_map", 24, "map"},
    {kSocial, "menu.itemMall", "hud:hd_mall", 28, "mall"},
    {kSocial, "menu.matching", "hud:hd_matching", 28, "partyfind"},
    {kSocial, "menu.channel", "hud:hd_channel", 28, "channel"},
    {kSocial, "menu.help", "hud:hd_help", 28, "help"},
    {kSocial, "dl.menuCalendar", "hud:touch_generic", 28, "dailylogin"},
    {kSocial, "dl.menuTimers", "hud:touch_generic", 28, "eventtimers"},
    {kSystem, "menu.whatsNew", "hud:touch_generic", 28, "whatsnew"},
    {kSystem, "opt.graphics", "interface/underbar/ub_option_button", 28, "graphics"},
    {kCompanions, "menu.pet", kCosIcon, 28, "cos:0"},
    {kCompanions, "menu.companion", kCosIcon, 28, "cos:1"},
    {kCompanions, "menu.mount", kCosIcon, 28, "cos:3"},
    {kCompanions, "menu.transport", kCosIcon, 28, "cos:2"},
    {kSystem, "menu.bugReport", "hud:touch_bug_report", 28, "bugreport"},
    {kSystem, "opt.controls", "hud:touch_controls", 28, "controls"},
};

const SocialLink kSocialLinks[3] = {
    {"social_facebook", VANTREL_SOCIAL_FACEBOOK_URL},
    {"social_instagram", VANTREL_SOCIAL_INSTAGRAM_URL},
    {"social_whatsapp", VANTREL_SOCIAL_WHATSAPP_URL},
};

// The verbs that open a window, by verb.
const struct {
  const char* verb;
  WindowId id;
} kOpenVerbs[] = {
    {"bag", WindowId::Bag},
    {"equip", WindowId::Character},
    {"skills", WindowId::Skills},
    {"party", WindowId::Party},
    {"quests", WindowId::Quests},
    {"system", WindowId::System},
    {"options", WindowId::Options},
    {"autopotion", WindowId::AutoPotion},
    {"collection", WindowId::Collection},
    {"whatsnew", WindowId::WhatsNew},
    {"dailylogin", WindowId::DailyLogin},
    {"eventtimers", WindowId::EventTimers},
    {"help", WindowId::Help},
    {"bugreport", WindowId::BugReport},
    {"helprequest", WindowId::HelpRequest},
    {"alchemy", WindowId::Alchemy},
    {"mall", WindowId::Mall},
    {"action", WindowId::Action},
    {"partyfind", WindowId::PartyFind},
    {"channel", WindowId::Channel},
};

}  // namespace

const std::vector<MenuGroup>& menuGroups() {
  static const std::vector<MenuGroup> groups = [] {
    std::vector<MenuGroup> out;
    for (const MenuEntry& entry : kMenuEntries) {
      auto it = std::find_if(out.begin(), out.end(),
                             [&](const MenuGroup& g) { return std::string_view(g.title) == entry.group; });
      if (it == out.end()) it = out.insert(out.end(), MenuGroup{entry.group, {}});
      it->entries.push_back(&entry);
    }
    return out;
  }();
  return groups;
}

const SocialLink* socialLinks() {
  return kSocialLinks;
}

void Overlay::openMenu(bool open) {
  menuOpen = open;
  if (open) {
    buildMenu();
    cache.setVisibleById("menu", true);
    if (host->raiseWindow) host->raiseWindow(WindowId::Overlay);
  } else {
    cache.setVisibleById("menu", false);
  }
}

void Overlay::buildMenu() {
  rml::Element* list = cache.byId("menu-list");
  if (!list || !(menuListWidth > 0)) return;
  const int W = int((menuListWidth - 6) * 0.5f);
  const HudData* hud = host->hud;
  std::string rml;
  int column = 0;
  std::string_view lastHead;
  auto closeRow = [&] {
    if (column != 0) rml += "</div>";
    column = 0;
  };
  for (const MenuGroup& group : menuGroups()) {
    for (const MenuEntry* entry : group.entries) {
      const std::string_view verb = entry->verb;
      if (lastHead != entry->group) {
        closeRow();
        rml += "<div class=\"mn-head\"><div class=\"mn-headt\">";
        rml += entry->group;
        rml += "</div><div class=\"mn-line\"></div></div>";
        lastHead = entry->group;
      }
      if (column == 0) rml += "<div class=\"mn-row\">";
      bool unavailable = false;
      if (verb.rfind("cos:", 0) == 0) {
        const int kind = atoiSaturating(verb.substr(4));
        unavailable = !host->game || !host->game->companions.byKind(kind);
      }
      const bool dimmed = unavailable || verb == "na";
      const std::string_view icon = entry->icon;
      std::string iconElement;
      if (icon.rfind("hud:", 0) == 0 && icon.size() > 4)
        iconElement = "<hudimg class=\"sk\" src=\"" + std::string(icon.substr(4)) + "\"/>";
      else
        iconElement = "<skin class=\"sk\" mode=\"fit\" src=\"" + std::string(icon) + "\"/>";
      const bool mark = (verb == "whatsnew" && changelogHasNews()) ||
                        (verb == "dailylogin" && dailyLoginReady()) ||
                        (verb == "equip" && hud && hud->statPointsAvailable) ||
                        (verb == "skills" && hud && hud->masteryRaisable);
      const std::string label = host->strings ? rmlSafeText(host->text(entry->textKey, "")) : std::string();
      rml += "<div class=\"mn-item hit";
      if (dimmed) rml += " na";
      rml += "\" data-action=\"ov:menu:";
      rml += unavailable ? std::string_view("off") : verb;
      rml += "\" style=\"width: " + std::to_string(W) + "dp; margin-right: " + (column == 0 ? "6dp" : "0dp") +
             ";\">";
      rml += "<div class=\"mn-bar\"></div>";
      const std::string S = dp(entry->iconSize), L = dp(22 - entry->iconSize / 2);
      rml += "<div class=\"mn-ic\" style=\"left: " + L + "; top: " + L + "; width: " + S + "; height: " + S +
             ";\">";
      rml += iconElement;
      rml += "</div><div class=\"mn-label\">" + label + "</div>";
      if (mark) rml += "<div class=\"mn-new\"></div>";
      rml += "</div>";
      if (++column == 2) closeRow();
    }
  }
  closeRow();
  rml += "<div class=\"mn-social\">";
  for (int i = 0; i < 3; ++i) {
    rml += "<div class=\"mn-soc hit\" data-action=\"ov:menu:soc" + std::to_string(i) +
           "\"><hudimg class=\"mn-soci\" src=\"";
    rml += kSocialLinks[i].icon;
    rml += "\"/></div>";
  }
  rml += "</div>";
  cache.setRml(list, rml);
}

bool Overlay::dailyLoginReady() {
  game::FlowModels* flows = host->flows;
  if (!flows) return false;
  const game::DailyLoginModel& status = flows->dailyLogin;
  if (!status.received && !dailyStatusRequested) {
    dailyStatusRequested = true;
    queueIntent(*flows, game::intents::dailyLoginStatus());
  }
  const int level = host->hud ? host->hud->level : 0;
  return status.received && !status.claimedToday && level >= status.minLevel;
}

bool Overlay::menuAction(const std::vector<std::string>& parts) {
  const std::string& verb = parts.size() > 2 ? parts[2] : std::string();
  if (!(parts.size() == 3 || (parts.size() == 4 && verb == "cos"))) return false;
  menuOpen = false;
  cache.setVisibleById("menu", false);
  auto open = [&](WindowId id) {
    if (host->openWindow) host->openWindow(id);
  };
  for (const auto& v : kOpenVerbs)
    if (verb == v.verb) {
      open(v.id);
      return true;
    }
  if (verb == "community") {
    const int tab = host->communityTab;
    open(tab == 0 ? WindowId::Guild : (tab == 1 || tab == 2) ? WindowId::GuildWar : WindowId::Community);
  } else if (verb == "guild") {
    host->communityTab = 0;
    open(WindowId::Guild);
  } else if (verb == "companion") {
    host->nextActiveCompanionKind();
    open(WindowId::Companion);
  } else if (verb == "controls" || verb == "graphics") {
    host->optionsPage = verb == "controls" ? 5 : 0;
    open(WindowId::Options);
  } else if (verb.rfind("soc", 0) == 0) {
    openMenu(true);
    const int32_t i = atoiSaturating(std::string_view(verb).substr(3));
    if (i >= 0 && i <= 2 && kSocialLinks[i].url[0] != '\0' && host->uiHooks && host->uiHooks->openUrl)
      host->uiHooks->openUrl(kSocialLinks[i].url);
  } else if (verb == "sit") {
    if (host->uiHooks && host->uiHooks->hudButton) host->uiHooks->hudButton("sit");
  } else if (verb == "stall") {
    if (host->runCharacterAction) host->runCharacterAction(1009, std::string(), std::string());
  } else if (verb == "map") {
    if (host->toggleWindow) host->toggleWindow(WindowId::WorldMap);
  } else if (verb == "cos" && parts.size() == 4) {
    const int kind = atoiSaturating(parts[3]);
    if (host->game && host->game->companions.byKind(kind)) {
      host->selectedCompanionKind = kind;
      host->companionTab = 0;
      open(WindowId::Companion);
    }
  } else if (verb == "off" || verb == "close") {
  } else {
    systemNotice(host->text("menu.notAvailable", "Not available in the native client yet."));
  }
  return true;
}

}  // namespace vantrel::ui
