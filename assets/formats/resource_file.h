// The game's resource files (".bsr", signature "QKZVRES 0109"): one renderable
// object's material sets, meshes, skeleton, animations, named animation groups
// with timed events, its ModPalette decorations and a small slot table binding
// slot numbers to meshes. A directory of sections found through offsets in the
// header; the reader seeks from section to section.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/formats/byte_reader.h"
#include "assets/formats/palette.h"

namespace vantrel::legacy {

struct ResourceMaterial {
  uint32_t id = 0;
  std::string path;  // a material set file
};

struct ResourceMesh {
  std::string path;
  uint32_t extra = 0;  // present when bit 0 of header word 8 is set, else 0
};

struct ResourceAnimSound {
  uint32_t key = 0;  // the track index
  std::string name;
};

struct ResourceAnimEntry {
  uint32_t kind = 0;
  uint32_t animationIndex = 0;  // into ResourceFile::animations, as stored (not checked)
  std::vector<std::array<uint32_t, 4>> events;
  std::vector<ResourceAnimSound> sounds;  // filled by the sound merge, sorted by key
};

struct ResourceAnimGroup {
  std::string name;
  std::vector<ResourceAnimEntry> entries;
};

struct ResourceAuxBlock {
  std::string name;
  std::array<float, 12> values{};
  bool flag = false;
};

struct ResourceSlotPair {
  uint32_t slotBit = 0;    // 0..31
  uint32_t meshIndex = 0;  // below the mesh count
};

struct ResourceSlotTable {
  uint32_t variant = 0;  // 0: with a trailing word, 1: without
  int32_t slot = -1;     // -1 or 0..31
  uint32_t mode = 0;     // 0..2
  std::vector<ResourceSlotPair> pairs;
  bool hasTrailer = false;
  uint32_t trailer = 0;  // the last word of the file in variant 0
};

struct ResourceFile {
  std::string signature;
  std::array<uint32_t, 10> sectionOffsets{};
  uint16_t valueA = 0;
  uint16_t valueB = 0;
  std::string name;
  std::vector<ResourceMaterial> materials;
  std::vector<ResourceMesh> meshes;
  std::vector<std::string> animations;
  std::vector<ResourceAnimGroup> animationGroups;
  std::string skeletonPath;
  std::string skeletonSecond;
  std::string auxName;
  std::optional<ResourceAuxBlock> auxBlock;
  std::optional<ResourceSlotTable> slotTable;
  std::vector<PaletteEffect> effects;
  std::vector<PaletteEntry> paletteEntries;
  std::string paletteError;  // a failed ModPalette leaves the file readable
  bool ok = false;
};

// Reads a whole resource file image. On failure only `ok` (false) is set and
// `error`, when given, receives the message; a ModPalette failure does not fail
// the file and goes to `paletteError` instead.
ResourceFile readResourceFile(Bytes bytes, std::string* error);

// Finds the slot table: a record ending exactly at the end of the file, scanned
// for from `start` (header word 6) byte by byte. With `trailingWordFirst` the
// variant with a trailing word is looked for before the one without.
std::optional<ResourceSlotTable> findSlotTable(Bytes bytes, uint64_t start, size_t meshCount,
                                               bool trailingWordFirst);

}  // namespace vantrel::legacy
