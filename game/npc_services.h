// The services NPCs offer, found from fragments of their code names: every row
// with a fragment that occurs in the code name contributes its service numbers,
// in row order, each number once. The numbers' meaning belongs to the NPC menus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::game {

// Service numbers of the NPC with that code name (plain, case-sensitive
// substring search); empty when no fragment occurs in it.
std::vector<uint8_t> npcServices(const std::string& codeName);
// Whether `service` is among the NPC's services.
bool npcOffersService(const std::string& codeName, uint8_t service);

}  // namespace vantrel::game
