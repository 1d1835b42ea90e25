#include "game/bot/bot_panel.h"

#include <array>
#include <utility>

namespace vantrel::game::bot {

std::string_view botNoticeText(std::string_view code) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kTexts{{
      {"BOT_LIVE_WORLD_NOT_READY", "The character has not entered the world yet."},
      {"BOT_BROWSER_WORLD_NOT_READY", "The character has not entered the world yet."},
      {"BOT_LIVE_WEAPON_NOT_CATALOGUED", "Equip a compatible weapon to start."},
      {"BOT_LIVE_NO_VERIFIED_HUNTING_REGION", "There is no verified hunting area for this level."},
      {"BOT_LIVE_NO_VERIFIED_NEST_IN_CONFIGURED_REGION",
       "The selected region has no suitable enemies. Use automatic region selection."},
      {"BOT_SETTINGS_STOP_FIRST", "Stop hunting before changing options."},
      {"BOT_STOPPED_ON_DEATH", "Your character died, so the bot stopped."},
      {"NOT_ENOUGH_GOLD", "Not enough gold: the bot could not buy potions."},
      {"RESTOCK_NOT_ENOUGH_GOLD", "Not enough gold: the bot cannot buy potions."},
      {"BOT_LIVE_RESTRICTED_AREA",
       "Auto hunt cannot be used in event areas, arenas, fortresses or instance dungeons."},
      {"BOT_CATALOG_MISSING", "Bot data is missing, the bot cannot start."},
      {"BOT_LIVE_TRAINING_AREA_UNKNOWN_REGION",
       "The training area is not on a known route. Set the center somewhere else."},
      {"BOT_TRAVEL_NO_ROUTE",
       "Auto hunt stopped: the training area cannot be reached from here, on foot or by teleport."},
      {"BOT_TRAVEL_NO_GOLD", "Auto hunt stopped: not enough gold for the teleport to the training area."},
      {"BOT_LOADOUT_NO_WEAPON_EQUIPPED", "Equip a weapon first."},
      {"BOT_LOADOUT_CHOOSE_BUFF_WEAPON", "Choose a buff weapon first."},
      {"LOADOUT_BUFF_WEAPON_MISSING", "Pinned buff weapon not found: one is chosen automatically."},
      {"LOADOUT_BUFF_WRONG_WEAPON", "No weapon in the bag can cast one of the buffs, so it is skipped."},
      {"LOADOUT_BUFF_NEEDS_SHIELD",
       "A buff needs a one-handed weapon and a shield in the bag, so it is skipped."},
      {"LOADOUT_BUFF_NOT_LEARNED", "A loadout buff is not learned and is skipped."},
      {"LOADOUT_BUFF_NOT_A_BUFF", "A loadout skill is not a buff and is skipped."},
  }};
  for (const auto& [key, text] : kTexts)
    if (key == code) return text;
  return {};
}

}  // namespace vantrel::game::bot
