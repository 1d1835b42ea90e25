// Test-only writer of the game's resource files (".bsr") and their ModPalette
// section. The defaults make a minimal valid file; every section can be filled,
// and marks name the counts and offsets a test may patch or cut at.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/legacy_bytes.h"

namespace vantrel::test {

// --- ModPalette ---------------------------------------------------------------

struct PaletteItem {
  uint32_t type = 0x60000;
  uint32_t valueA = 0;
  uint32_t valueB = 0;
  uint8_t byteA = 0, byteB = 0, byteC = 0;
  std::vector<uint8_t> payload;  // written as is after the 28-byte header
};

struct PaletteSet {
  uint32_t setA = 0;
  uint32_t setB = 0;
  std::string name;
  std::vector<PaletteItem> items;
};

struct PaletteBlockSpec {
  uint32_t wordA = 0;
  uint32_t flags = 0;  // bit 2: the flag blocks are written
  uint32_t wordC = 0;
  std::vector<std::pair<uint32_t, std::array<float, 4>>> blocks;
  std::vector<std::pair<uint32_t, float>> flagBlocks;
  std::array<uint32_t, 4> switches{};
  std::array<uint8_t, 12> bytes{};
  float scale = 1;
  uint32_t marker = 1;
};

struct PaletteParticleSpec {
  uint32_t enabled = 1;
  std::string path = "effect/spark.efp";
  std::string attach = "Bip01 R Hand";
  std::array<float, 3> position{};
  uint32_t word = 0;
  uint8_t byteA = 0, flag = 0, byteB = 0;
  uint8_t hasVector = 0;  // 1 writes the vector
  std::array<float, 3> vector{};
};

struct PaletteTrackSpec {
  bool present = true;  // an absent track is its word 0 alone
  std::string name;
  int32_t index = 0;
  std::string second;
};

struct PaletteSoundConfigSpec {
  std::string name = "config";
  std::vector<PaletteTrackSpec> tracks;
};

std::vector<uint8_t> blockPalettePayload(const PaletteBlockSpec& spec);  // 0x00000
std::vector<uint8_t> transformPayload(const std::array<uint32_t, 5>& words,
                                      const std::array<float, 16>& m);  // 0x10000
std::vector<uint8_t> skippedRecordPayload(std::string_view text);       // 0x10001, 0x10002
std::vector<uint8_t> particleListPayload(const std::vector<PaletteParticleSpec>& particles);  // 0x30000
std::vector<uint8_t> quadPayload(const std::array<uint32_t, 4>& quad);  // 0x40000, 0x40001
std::vector<uint8_t> soundConfigPayload(const std::vector<PaletteSoundConfigSpec>& configs);  // 0x50000

// The two set lists. Marks: "primary.setCount", "secondary.setCount", and per
// set i of a list "<list>.<i>.itemCount".
LegacyBytes writeModPalette(const std::vector<PaletteSet>& primary, const std::vector<PaletteSet>& secondary);

// One set holding an item of every type the palette knows, each with a payload.
PaletteSet everyItemTypeSet();

// --- Resource file ------------------------------------------------------------

struct BsrAnimEntry {
  uint32_t kind = 0;
  uint32_t animationIndex = 0;
  std::vector<std::array<uint32_t, 4>> events;
  uint32_t pointCount = 0;  // the points are written as zero bytes
};

struct BsrAnimGroup {
  std::string name;
  std::vector<BsrAnimEntry> entries;
};

struct BsrAux {
  std::string name = "aux";
  bool withValues = true;  // the 12 float32 (1..12) and a flag of 1
  size_t extraBytes = 0;   // zero bytes after it
};

struct BsrSlotTable {
  uint32_t variant = 1;
  int32_t slot = -1;
  uint32_t mode = 0;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;  // slot bit, mesh index
  std::optional<uint32_t> trailer;                   // the trailing word of variant 0
};

struct BsrSpec {
  std::string signature = "QKZVRES 0109";
  uint16_t valueA = 1;
  uint16_t valueB = 7;
  std::string name = "test_object";
  std::vector<std::pair<uint32_t, std::string>> materials;
  std::vector<std::string> meshes;
  std::vector<uint32_t> meshExtras;  // when not empty: bit 0 of word 8 and one word per mesh
  std::optional<std::pair<std::string, std::string>> skeleton;  // marker 1 and the two names; else marker 0
  std::vector<std::string> animations;
  std::vector<BsrAnimGroup> groups;
  std::optional<BsrAux> aux;              // absent: word 7 is 0
  std::optional<LegacyBytes> palette;     // absent: word 6 is 0
  std::optional<BsrSlotTable> slotTable;  // written last, ending the file
};

// Sections in this order: header, materials, meshes, skeleton, animations,
// groups, auxiliary block, palette, slot table. Marks: "word0".."word9" (the
// header words), "valueA", "materialCount", "meshCount", "skeletonMarker",
// "animationCount", "groupCount", "group0.entryCount", "entry0.eventCount",
// "entry0.pointCount", "aux", "palette", "slotTable".
LegacyBytes writeResourceFile(const BsrSpec& spec);

// A file with every section filled: two materials, two meshes with extra
// words, the skeleton, three animations, two groups with events and points, an
// auxiliary block, a palette of every item type with a sound set for the first
// group, and a variant-0 slot table.
BsrSpec fullResourceSpec();

}  // namespace vantrel::test
