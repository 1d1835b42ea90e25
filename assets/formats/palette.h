// The ModPalette section of a resource file: named sets of palette entries,
// the particle effects attached to the object and the sound configurations that
// give its animation groups their timed sounds. Two set lists, "primary" and
// then "secondary". The reader is strict: every count is limited to 4096 and
// the first problem ends the read with its message.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/formats/byte_reader.h"

namespace vantrel::legacy {

struct PaletteBlock {
  uint32_t id = 0;
  Vec4 values{};
};

struct PaletteFlagBlock {
  uint32_t id = 0;
  float value = 0;
};

// One decorating record of a set. Kind 0 is a block palette (item type
// 0x00000), kind 1 a transform (0x10000), kind 2 a quad of words (0x40000 and
// 0x40001); only the fields of its kind are filled.
struct PaletteEntry {
  uint32_t kind = 0;
  std::string list;  // "primary" or "secondary"
  std::string setName;
  uint32_t setA = 0;
  uint32_t setB = 0;
  uint32_t valueA = 0;
  uint32_t valueB = 0;
  uint8_t byteA = 0;
  uint8_t byteB = 0;
  uint8_t byteC = 0;
  // kind 0
  uint32_t wordA = 0;
  uint32_t flags = 0;  // bit 2: flag blocks follow the blocks
  uint32_t wordC = 0;
  std::vector<PaletteBlock> blocks;
  std::vector<PaletteFlagBlock> flagBlocks;
  std::array<bool, 4> switches{};
  bool marker = false;
  std::array<uint8_t, 12> bytes{};
  float scale = 0;
  // kind 1
  std::array<uint32_t, 5> words{};
  Mat4 matrix{};
  // kind 2
  std::array<uint32_t, 4> quad{};
};

// A particle effect file (".efp") attached to the object.
struct PaletteEffect {
  bool enabled = false;
  std::string path;
  std::string attach;
  Vec3 position{};
  uint32_t word = 0;
  uint8_t byteA = 0;
  bool flag = false;
  uint8_t byteB = 0;
  bool hasVector = false;
  Vec3 vector{};
  std::string list;
  uint32_t setA = 0;
  uint32_t setB = 0;
  std::string setName;
  uint32_t valueA = 0;  // the item header's
};

struct PaletteSoundTrack {
  std::string name;
  int32_t index = 0;
  std::string second;
};

struct PaletteSoundSet {
  std::string list;
  std::string setName;
  uint32_t setA = 0;
  uint32_t setB = 0;
  std::vector<PaletteSoundTrack> tracks;  // of every configuration of the item
};

struct ModPalette {
  std::vector<PaletteEffect> effects;
  std::vector<PaletteEntry> entries;
  std::vector<PaletteSoundSet> soundSets;
  bool ok = false;
};

// A ByteReader with the palette's first error message. The reader has failed as
// soon as `error` is not empty; the first message set is kept.
struct PaletteReader : ByteReader {
  std::string error;
  // Texts copied into the records (set names) so far, and the most the input
  // justifies: one long set name shared by many records could otherwise make a
  // small file allocate without bound.
  uint64_t copiedBytes = 0;
  uint64_t copyBudget = 0;

  PaletteReader(Bytes bytes, uint64_t start);
};

// Sets "ModPalette truncated reading <what>" unless an error is already set.
void paletteTruncated(PaletteReader& reader, std::string_view what);

// Reads a uint32 count: 0 on a failed read (truncated "data") or a count above
// 4096 ("Invalid ModPalette count for <what>"); 4096 itself is allowed.
uint32_t readPaletteCount(PaletteReader& reader, std::string_view what);

inline constexpr uint32_t kMaxPaletteCount = 4096;

// Reads the ModPalette at `offset` of a resource file image. Offset 0 is an
// empty palette. On failure `ok` is false, the lists are empty and `error`
// receives the message.
ModPalette readModPalette(Bytes bytes, uint64_t offset, std::string* error);

}  // namespace vantrel::legacy
