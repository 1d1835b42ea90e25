#include "assets/formats/palette.h"

#include <utility>

namespace vantrel::legacy {

namespace {

constexpr uint32_t kBlockPalette = 0x00000;
constexpr uint32_t kTransform = 0x10000;
constexpr uint32_t kSkippedRecordA = 0x10001;
constexpr uint32_t kSkippedRecordB = 0x10002;
constexpr uint32_t kParticles = 0x30000;
constexpr uint32_t kQuadA = 0x40000;
constexpr uint32_t kQuadB = 0x40001;
constexpr uint32_t kSoundConfig = 0x50000;

// Set names are copied into every record of their set. Real files copy far less
// than their own size; a damaged one may copy at most this many times its size.
constexpr uint64_t kCopyBudgetFactor = 8;
constexpr uint64_t kCopyBudgetFloor = 64 * 1024;

bool failed(const PaletteReader& r) {
  return !r.error.empty();
}

// The check between reads: a read that did not fit becomes the truncation
// message. True while the reader has not failed.
bool checkOk(PaletteReader& r) {
  if (!r.ok) paletteTruncated(r, "data");
  return r.error.empty();
}

void setFirstError(PaletteReader& r, std::string_view message) {
  if (r.error.empty()) r.error.assign(message);
}

bool endsWithEfp(const std::string& path) {
  if (path.size() < 4) return false;
  static constexpr char kExtension[] = ".efp";
  for (size_t i = 0; i < 4; ++i) {
    char c = path[path.size() - 4 + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

struct SetHeader {
  std::string_view list;
  uint32_t setA = 0;
  uint32_t setB = 0;
  std::string name;
};

struct ItemHeader {
  uint32_t type = 0;
  uint32_t valueA = 0;
  uint32_t valueB = 0;
  uint8_t byteA = 0, byteB = 0, byteC = 0;
};

ItemHeader readItemHeader(PaletteReader& r) {
  ItemHeader h;
  h.type = r.readU32();
  r.skip(12);
  h.valueA = r.readU32();
  h.valueB = r.readU32();
  h.byteA = r.readU8();
  h.byteB = r.readU8();
  h.byteC = r.readU8();
  r.skip(1);
  return h;
}

// Counts the copy of a set name into one more record against the budget.
bool chargeSetName(PaletteReader& r, const SetHeader& set) {
  r.copiedBytes += set.name.size();
  if (r.copiedBytes <= r.copyBudget) return true;
  setFirstError(r, kOutOfMemory);
  return false;
}

PaletteEntry makeEntry(uint32_t kind, const SetHeader& set, const ItemHeader& item) {
  PaletteEntry e;
  e.kind = kind;
  e.list = set.list;
  e.setName = set.name;
  e.setA = set.setA;
  e.setB = set.setB;
  e.valueA = item.valueA;
  e.valueB = item.valueB;
  e.byteA = item.byteA;
  e.byteB = item.byteB;
  e.byteC = item.byteC;
  return e;
}

bool readBlockPalette(PaletteReader& r, PaletteEntry& e) {
  e.wordA = r.readU32();
  e.flags = r.readU32();
  e.wordC = r.readU32();
  uint32_t blocks = readPaletteCount(r, "blocks");
  if (failed(r)) return false;
  if (!r.hasRoom(blocks, 20)) {
    paletteTruncated(r, "blocks");
    return false;
  }
  e.blocks.reserve(blocks);
  for (uint32_t i = 0; i < blocks; ++i) {
    PaletteBlock b;
    b.id = r.readU32();
    b.values = readVec4(r);
    e.blocks.push_back(b);
  }
  if (e.flags & 4) {
    uint32_t flagBlocks = readPaletteCount(r, "flagBlocks");
    if (failed(r)) return false;
    if (!r.hasRoom(flagBlocks, 8)) {
      paletteTruncated(r, "flagBlocks");
      return false;
    }
    e.flagBlocks.reserve(flagBlocks);
    for (uint32_t i = 0; i < flagBlocks; ++i) {
      PaletteFlagBlock b;
      b.id = r.readU32();
      b.value = r.readF32();
      e.flagBlocks.push_back(b);
    }
  }
  for (bool& s : e.switches) s = r.readU32() != 0;
  for (uint8_t& b : e.bytes) b = r.readU8();
  e.scale = r.readF32();
  e.marker = r.readU32() == 1;
  return checkOk(r);
}

bool readParticles(PaletteReader& r, const SetHeader& set, const ItemHeader& item, ModPalette& out) {
  uint32_t count = readPaletteCount(r, "particles");
  if (failed(r)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!checkOk(r)) return false;
    PaletteEffect p;
    p.enabled = r.readU32() != 0;
    p.path = r.readString();
    p.attach = r.readString();
    for (float& c : p.position) c = r.readF32();
    p.word = r.readU32();
    p.byteA = r.readU8();
    p.flag = r.readU8() != 0;
    p.byteB = r.readU8();
    p.hasVector = r.readU8() == 1;
    if (p.hasVector)
      for (float& c : p.vector) c = r.readF32();
    if (!checkOk(r)) return false;
    if (!endsWithEfp(p.path)) continue;
    if (!chargeSetName(r, set)) return false;
    p.list = set.list;
    p.setA = set.setA;
    p.setB = set.setB;
    p.setName = set.name;
    p.valueA = item.valueA;
    out.effects.push_back(std::move(p));
  }
  return true;
}

bool readSoundConfig(PaletteReader& r, PaletteSoundSet& sounds) {
  uint32_t configs = readPaletteCount(r, "sound.configs");
  if (failed(r)) return false;
  if (configs == 0) return true;
  r.skip(44);  // once, before the first configuration
  for (uint32_t c = 0; c < configs; ++c) {
    r.readString();  // the configuration's name, not kept
    uint32_t tracks = readPaletteCount(r, "sound.tracks");
    if (failed(r)) return false;
    for (uint32_t t = 0; t < tracks && r.ok; ++t) {
      if (r.readU32() == 0) continue;  // an absent track is only its word
      PaletteSoundTrack track;
      track.name = r.readString();
      track.index = r.readI32();
      track.second = r.readString();
      sounds.tracks.push_back(std::move(track));
    }
  }
  return checkOk(r);
}

// Reads one item's payload and keeps what it yields. False once the palette
// has failed.
bool readItem(PaletteReader& r, const SetHeader& set, const ItemHeader& item, ModPalette& out) {
  switch (item.type) {
    case kParticles:
      return readParticles(r, set, item, out);
    case kBlockPalette: {
      PaletteEntry e = makeEntry(0, set, item);
      if (!readBlockPalette(r, e) || !chargeSetName(r, set)) return false;
      out.entries.push_back(std::move(e));
      return true;
    }
    case kTransform: {
      PaletteEntry e = makeEntry(1, set, item);
      for (uint32_t& w : e.words) w = r.readU32();
      e.matrix = r.readMatrix16();
      if (!checkOk(r) || !chargeSetName(r, set)) return false;
      out.entries.push_back(std::move(e));
      return true;
    }
    case kSkippedRecordA:
    case kSkippedRecordB:
      r.skip(4);
      r.readString();
      r.skip(4);
      return checkOk(r);
    case kQuadA:
    case kQuadB: {
      PaletteEntry e = makeEntry(2, set, item);
      for (uint32_t& w : e.quad) w = r.readU32();
      if (!checkOk(r) || !chargeSetName(r, set)) return false;
      out.entries.push_back(std::move(e));
      return true;
    }
    case kSoundConfig: {
      PaletteSoundSet sounds;
      if (!readSoundConfig(r, sounds) || !chargeSetName(r, set)) return false;
      sounds.list = set.list;
      sounds.setName = set.name;
      sounds.setA = set.setA;
      sounds.setB = set.setB;
      out.soundSets.push_back(std::move(sounds));
      return true;
    }
    case 0x60000:
    case 0x60001:
    case 0x60002:
    case 0x70000:
      return true;  // no payload: the next item header follows directly
    default:
      setFirstError(r, "Unknown ModPalette type");
      return false;
  }
}

bool readSetList(PaletteReader& r, std::string_view list, ModPalette& out) {
  uint32_t sets = readPaletteCount(r, "sets");
  if (failed(r)) return false;
  for (uint32_t s = 0; s < sets; ++s) {
    if (!checkOk(r)) return false;
    SetHeader set;
    set.list = list;
    set.setA = r.readU32();
    set.setB = r.readU32();
    set.name = r.readString();
    uint32_t items = r.readU32();
    if (!checkOk(r)) return false;
    if (items > kMaxPaletteCount) {
      setFirstError(r, "Invalid ModPalette count for records");
      return false;
    }
    for (uint32_t i = 0; i < items; ++i) {
      if (!checkOk(r)) return false;
      ItemHeader item = readItemHeader(r);
      if (!checkOk(r)) return false;
      if (!readItem(r, set, item, out)) return false;
    }
  }
  return true;
}

}  // namespace

PaletteReader::PaletteReader(Bytes bytes, uint64_t start)
    : ByteReader(bytes, start), copyBudget(kCopyBudgetFactor * bytes.size() + kCopyBudgetFloor) {}

void paletteTruncated(PaletteReader& reader, std::string_view what) {
  if (!reader.error.empty()) return;
  reader.error = "ModPalette truncated reading ";
  reader.error += what;
}

uint32_t readPaletteCount(PaletteReader& reader, std::string_view what) {
  uint32_t count = reader.readU32();
  if (!reader.ok) paletteTruncated(reader, "data");
  if (!reader.error.empty()) return 0;
  if (count > kMaxPaletteCount) {
    reader.error = "Invalid ModPalette count for ";
    reader.error += what;
    return 0;
  }
  return count;
}

ModPalette readModPalette(Bytes bytes, uint64_t offset, std::string* error) {
  return guardAllocation<ModPalette>(error, [&] {
    ModPalette out;
    if (offset == 0) {
      out.ok = true;
      return out;
    }
    if (offset > bytes.size()) {
      setError(error, "ModPalette offset out of range");
      return ModPalette{};
    }
    PaletteReader r(bytes, offset);
    if (readSetList(r, "primary", out) && readSetList(r, "secondary", out)) {
      out.ok = true;
      return out;
    }
    setError(error, r.error);
    return ModPalette{};
  });
}

}  // namespace vantrel::legacy
