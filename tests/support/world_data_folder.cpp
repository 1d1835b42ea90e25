#include "tests/support/world_data_folder.h"

#include <fstream>

namespace vantrel::test {

namespace {

void writeText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void putU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void writeWorldDataFolder(const std::filesystem::path& dataDir, const WorldDataOptions& options) {
  std::filesystem::create_directories(dataDir);
  if (options.ui) std::filesystem::create_directories(dataDir / "ui");
  if (options.world) {
    writeText(dataDir / "world" / "world.txt", "origin 0 0\n");
    writeText(dataDir / "world" / "common.vwpk", "VWPK");
    if (!options.navBlob.empty()) writeBytes(dataDir / "world" / "nav.vnav", options.navBlob);
    if (!options.navCensus.empty()) writeBytes(dataDir / "world" / "nav_census.bin", options.navCensus);
  }
  if (options.actor) {
    writeText(dataDir / "actor" / "actor_table.tsv", "#vantrel-actor-table 1\n");
    if (!options.equipEffects.empty())
      writeText(dataDir / "actor" / "equip_effects.tsv", options.equipEffects);
    if (!options.itemGlow.empty()) writeText(dataDir / "actor" / "item_glow.tsv", options.itemGlow);
    if (!options.groundDrops.empty()) writeText(dataDir / "actor" / "ground_drops.tsv", options.groundDrops);
  }
  if (options.fx) {
    std::filesystem::create_directories(dataDir / "fx");
    if (options.skillFx) writeText(dataDir / "fx" / "skillfx.tsv", "#vantrel-skillfx 1\n");
  }
  if (options.ui && options.gameCatalog) writeText(dataDir / "ui" / "game" / "catalog.vgc", "VGC");
}

std::vector<uint8_t> emptyNavBlob(int32_t originX, int32_t originZ, bool dungeon, uint32_t version) {
  std::vector<uint8_t> out = {'V', 'A', 'N', 'V'};
  putU32(out, version);
  putU32(out, static_cast<uint32_t>(originX));
  putU32(out, static_cast<uint32_t>(originZ));
  putU32(out, 0);
  putU32(out, 0);
  out.push_back(dungeon ? 1 : 0);
  if (dungeon) {
    putU32(out, 0);
    if (version == 3) putU32(out, 0);
  }
  return out;
}

std::vector<uint8_t> navCensusBytes(uint32_t declared,
                                    const std::vector<std::pair<uint8_t, uint8_t>>& entries) {
  std::vector<uint8_t> out(4, 0);
  putU32(out, declared);
  for (const auto& [a, b] : entries) {
    out.push_back(a);
    out.push_back(b);
  }
  return out;
}

}  // namespace vantrel::test
