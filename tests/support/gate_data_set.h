// A small teleport gate data set in the two file forms the client reads
// ("P"/"L" lines of bot_catalog.txt, "GB"/"GP" lines of teleport_gates.txt):
// town gates with a paid and a free way, a town gate with one free way, a
// pharaoh tomb entrance with both temple gates, a gate keeper, a dungeon
// portal, the thief den gate, a ferry pier and a cave gate.
// Positions are region-local; the regions are field regions unless noted.
#pragma once

#include <string_view>

#include "game/travel/teleport_gates.h"

namespace vantrel::test {

inline constexpr int kFieldRegion = 0x6799;  // the west town's region
inline constexpr int kCaveRegion = 0x8010;   // the temple (a cave: bit 15)

inline constexpr std::string_view kGatePoints =
    // id, code, region, x, y, z, radius
    "P\t10\tGATE_WC\t26521\t100\t0\t100\t0\n"             // town gate: two ways
    "P\t11\tGATE_KT\t23687\t200\t0\t200\t0\n"             // town gate without a display name
    "P\t12\tGATE_CA\t27499\t300\t0\t300\t0\n"             // town gate: one free way
    "P\t20\tGATE_CUSTOM_PHARAOH_TOMB\t26521\t400\t0\t400\t0\n"
    "P\t21\tGATE_TEMPLE_MERCHANT_HUNTER_GATE\t32784\t-4590.7\t58\t-3190.3\t0\n"
    "P\t22\tGATE_TEMPLE_THIEF_GATE\t32784\t4947.1\t54.9\t4150.5\t0\n"
    "P\t30\tGATE_CH\t26521\t0\t0\t0\t0\n"                  // served by a gate keeper
    "P\t40\tGATE_DUNGEON_DH_IN\t27283\t1\t1\t1\t0\n"       // dungeon portal, placed by the portal table
    "P\t41\tGATE_DUNGEON_DH_OUT\t32769\t1134.5\t0\t-863.5\t0\n"
    "P\t50\tGATE_TD\t26521\t600\t0\t600\t0\n"             // thief den: back to the resurrection point
    "P\t60\tGATE_FERRY_A\t26521\t700\t0\t700\t0\n"        // a ferry pier
    "P\t61\tGATE_FERRY_B\t26521\t900\t0\t900\t0\n"
    "P\t70\tGATE_CAVE_HALL\t32784\t10\t0\t10\t0\n"        // a gate inside the temple cave
    // from, to, fee, minimum level, maximum level
    "L\t10\t11\t5000\t0\t0\n"
    "L\t10\t12\t0\t0\t0\n"
    "L\t11\t10\t-3\t0\t0\n"
    "L\t12\t10\t0\t0\t0\n"
    "L\t20\t21\t0\t0\t0\n"
    "L\t20\t22\t0\t0\t0\n"
    "L\t20\t10\t0\t0\t0\n"
    "L\t30\t10\t100\t0\t0\n"
    "L\t30\t11\t200\t30\t60\n"
    "L\t40\t41\t0\t0\t0\n"
    "L\t50\t10\t0\t0\t0\n"
    "L\t60\t61\t1200\t0\t0\n"
    "L\t70\t10\t0\t0\t0\n";

inline constexpr std::string_view kGateFile =
    // keeper: code, NPC code, region, x, y, z, far radius, near radius, note, label
    "GB\tKEEPER_CH\tNPC_CH_GATE_KEEPER\t26521\t500\t5\t500\t100\t50\tnote\tGate Keeper\n"
    // point columns: id, keeper code, display name, board detail
    "GP\t10\t-\tWestern Gate\tBy the river\n"
    "GP\t12\t-\tCanyon\t\n"
    "GP\t21\t-\tMerchant Temple\t\n"
    "GP\t22\t-\tThief Temple\t\n"
    "GP\t30\tKEEPER_CH\tCentral Gate\t\n";

// Both files parsed into one teleport data object, as the client loads them.
inline game::TeleportGates makeGateDataSet() {
  game::TeleportGates gates;
  gates.parsePoints(kGatePoints);
  gates.parseGates(kGateFile);
  return gates;
}

}  // namespace vantrel::test
