// A minimal data folder for the world data load: the interface folder, the
// world folder ("world.txt" and "common.vwpk"), the actor folder
// ("actor_table.tsv") and the effects folder, with switches for the optional
// files the load reads (the skill effect table, the game catalog, the item
// presentation tables and the navigation files).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantrel::test {

struct WorldDataOptions {
  bool ui = true;
  bool world = true;
  bool actor = true;
  bool fx = true;
  bool skillFx = true;             // fx/skillfx.tsv
  bool gameCatalog = true;         // ui/game/catalog.vgc
  std::string equipEffects;        // actor/equip_effects.tsv, written when not empty
  std::string itemGlow;            // actor/item_glow.tsv, written when not empty
  std::string groundDrops;         // actor/ground_drops.tsv, written when not empty
  std::vector<uint8_t> navBlob;    // world/nav.vnav, written when not empty
  std::vector<uint8_t> navCensus;  // world/nav_census.bin, written when not empty
};

// Writes the folder at `dataDir` (created; files written over).
void writeWorldDataFolder(const std::filesystem::path& dataDir, const WorldDataOptions& options = {});

// A navigation blob header: "VANV", version, origin, no navs, no regions and
// the dungeon byte (a dungeon blob then carries zero dungeon objects).
std::vector<uint8_t> emptyNavBlob(int32_t originX, int32_t originZ, bool dungeon, uint32_t version = 1);

// A census header declaring `declared` regions, followed by the given pairs.
std::vector<uint8_t> navCensusBytes(uint32_t declared,
                                    const std::vector<std::pair<uint8_t, uint8_t>>& entries);

}  // namespace vantrel::test
