#include "game/npc_services.h"

#include <algorithm>
#include <string_view>

namespace vantrel::game {
namespace {

struct NpcServiceRow {
  std::vector<std::string_view> fragments;
  std::vector<uint8_t> services;
};

const std::vector<NpcServiceRow> kNpcServices = {
    {{"WAREHOUSE", "warehouse", "NPC_SD_M_AREA_WAREHOUSE", "NPC_SD_T_AREA_WAREHOUSE2"}, {3, 1}},
    {{"NPC_CH_SMITH", "NPC_CH_ARMOR", "NPC_WC_SMITH", "NPC_WC_ARMOR", "NPC_KT_SMITH", "NPC_KT_ARMOR",
      "NPC_EU_SMITH", "NPC_EU_ARMOR", "NPC_CA_SMITH", "NPC_CA_ARMOR", "NPC_SD_M_AREA_SMITH",
      "NPC_SD_M_AREA_ARMOR", "NPC_SD_T_AREA_SMITH", "NPC_SD_T_AREA_ARMOR"},
     {4}},
    {{"NPC_CH_SMITH", "NPC_WC_SMITH", "NPC_KT_SMITH", "NPC_EU_SMITH", "NPC_CA_SMITH", "NPC_SD_M_AREA_SMITH",
      "NPC_SD_T_AREA_SMITH"},
     {32}},
    {{"NPC_CH_HORSE", "NPC_WC_HORSE", "NPC_KT_HORSE", "NPC_EU_HORSE", "NPC_CA_HORSE", "NPC_SD_M_AREA_HORSE"},
     {1, 11}},
    {{"NPC_CH_GENARAL_SP", "NPC_WC_GUILD", "NPC_KT_GUILD", "NPC_EU_GUILD", "NPC_CA_GUILD",
      "NPC_SD_M_AREA_GUILD", "NPC_SD_T_AREA_GUILD2"},
     {15, 1}},
    {{"NPC_CH_SOLDIER_EM1", "NPC_EU_ADVICE3"}, {30}},
    {{"NPC_TD_THIEF_BUY"}, {12, 13}},
    {{"NPC_CH_GENARAL_SW", "NPC_WC_GENARAL_SW", "NPC_KT_MINISTER"}, {14}},
    {{"NPC_CH_DOCTOR", "NPC_WC_DOCTOR", "NPC_KT_DESIGNER", "NPC_EU_MERCHANT", "NPC_CA_MERCHANT",
      "NPC_SD_M_AREA_MERCHANT"},
     {20}},
    {{"NPC_CH_GENARAL_SW", "NPC_WC_GENARAL_SW", "NPC_KT_MINISTER", "NPC_EU_HUNTER", "NPC_CA_HUNTER",
      "NPC_SD_M_AREA_HUNTER"},
     {22}},
    {{"NPC_TD_THIEF_SELL", "NPC_SD_T_AREA_THIEF"}, {21}},
    {{"NPC_CH_SPECIAL2", "NPC_WC_SPECIAL2", "NPC_TK_SPECIAL", "NPC_RM_SPECIAL", "NPC_EU_SPECIAL",
      "NPC_CA_SPECIAL", "NPC_SD_M_AREA_SPECIAL", "NPC_SD_M_AREA_SPECIAL2", "NPC_SD_M_AREA_SPECIAL3"},
     {12}},
    {{"_FORTRESS_OFFICIAL"}, {24, 1}},
    {{"_FORTRESS_MANAGER"}, {23}},
    {{"_FORTRESS_BATTLEAIDE"}, {25, 1}},
    {{"_FORTRESS_SMITH"}, {26, 4}},
    {{"_FORTRESS_TRAINER"}, {27}},
    {{"STRUCTURE_GATE_PULLEY_"}, {31}},
    {{"NPC_BATTLE_ARENA_MANAGER"}, {33}},
    {{"NPC_BATTLE_ARENA_EXCHANGER"}, {34}},
    {{"NPC_OPEN_MARKET_JUEL"}, {35}},
    {{"NPC_FWORLD_RECALL_PARTY"}, {39}},
    {{"NPC_INS_EXIT_TELEPORT"}, {41}},
};

}  // namespace

std::vector<uint8_t> npcServices(const std::string& codeName) {
  std::vector<uint8_t> services;
  for (const NpcServiceRow& row : kNpcServices) {
    const bool matches =
        std::any_of(row.fragments.begin(), row.fragments.end(),
                    [&](std::string_view fragment) { return codeName.find(fragment) != std::string::npos; });
    if (!matches) continue;
    for (uint8_t s : row.services) {
      if (std::find(services.begin(), services.end(), s) == services.end()) services.push_back(s);
    }
  }
  return services;
}

bool npcOffersService(const std::string& codeName, uint8_t service) {
  const std::vector<uint8_t> services = npcServices(codeName);
  return std::find(services.begin(), services.end(), service) != services.end();
}

}  // namespace vantrel::game
