#include "assets/formats/resource_file.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/text.h"

namespace vantrel::legacy {

namespace {

constexpr std::string_view kSignature = "QKZVRES 0109";
constexpr uint32_t kMaxSlotPairs = 32;

uint32_t wordAt(Bytes bytes, uint64_t at) {
  const uint8_t* p = bytes.data() + at;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::optional<ResourceSlotTable> scanSlotTable(Bytes bytes, uint64_t start, size_t meshCount, bool trailing) {
  const uint64_t size = bytes.size();
  if (start > size || size - start < 16) return std::nullopt;
  const uint32_t wantedVariant = trailing ? 0 : 1;
  const uint64_t trailer = trailing ? 4 : 0;
  // A record must end exactly at the end of the file, so only the last
  // 16 + 8 × 32 (+ 4) bytes can hold one; earlier positions are never accepted.
  uint64_t p = start;
  const uint64_t longest = 16 + 8 * kMaxSlotPairs + trailer;
  if (size - p > longest) p = size - longest;
  for (; p + 16 <= size; ++p) {
    const uint32_t variant = wordAt(bytes, p);
    const uint32_t slot = wordAt(bytes, p + 4);
    const uint32_t mode = wordAt(bytes, p + 8);
    const uint32_t count = wordAt(bytes, p + 12);
    if (variant != wantedVariant || uint32_t(slot + 1) > 32 || mode > 2 || count > kMaxSlotPairs) continue;
    if (trailing && count < 1) continue;
    if (p + 16 + 8 * uint64_t(count) + trailer != size) continue;
    bool pairsValid = true;
    for (uint32_t i = 0; i < count && pairsValid; ++i) {
      const uint64_t at = p + 16 + 8 * uint64_t(i);
      pairsValid = wordAt(bytes, at) <= 31 && wordAt(bytes, at + 4) < meshCount;
    }
    if (!pairsValid) continue;
    ResourceSlotTable table;
    table.variant = variant;
    table.slot = static_cast<int32_t>(slot);
    table.mode = mode;
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t at = p + 16 + 8 * uint64_t(i);
      table.pairs.push_back({wordAt(bytes, at), wordAt(bytes, at + 4)});
    }
    table.hasTrailer = trailing;
    if (trailing) table.trailer = wordAt(bytes, size - 4);
    return table;
  }
  return std::nullopt;
}

void readAnimationGroups(ByteReader& r, std::vector<ResourceAnimGroup>& groups, uint32_t count) {
  groups.reserve(count);  // at most the bytes left / 8, a group's smallest size
  for (uint32_t g = 0; g < count && r.ok; ++g) {
    ResourceAnimGroup group;
    group.name = r.readString();
    const uint32_t entries = r.readU32();
    if (entries > r.remaining() / 12) {
      r.ok = false;
      return;
    }
    for (uint32_t e = 0; e < entries && r.ok; ++e) {
      ResourceAnimEntry entry;
      entry.kind = r.readU32();
      entry.animationIndex = r.readU32();
      const uint32_t events = r.readU32();
      if (events > r.remaining() / 16) {
        r.ok = false;
        return;
      }
      entry.events.reserve(events);
      for (uint32_t i = 0; i < events; ++i) {
        std::array<uint32_t, 4> event;
        for (uint32_t& w : event) w = r.readU32();
        entry.events.push_back(event);
      }
      const uint32_t points = r.readU32();
      r.skip(uint64_t(points) * 8 + 4);  // the points are not kept
      group.entries.push_back(std::move(entry));
    }
    groups.push_back(std::move(group));
  }
}

// Gives the animation group entries their timed sounds from the ModPalette's
// sound sets whose setA is 1: the set names a group (ASCII letters compared in
// lower case) and, through setB, the first entry of that kind.
void mergeSounds(const std::vector<PaletteSoundSet>& soundSets, std::vector<ResourceAnimGroup>& groups) {
  std::unordered_map<std::string, size_t> groupByName;
  for (size_t g = 0; g < groups.size(); ++g) groupByName.emplace(asciiLower(groups[g].name), g);
  std::unordered_map<size_t, std::unordered_map<uint32_t, size_t>> entryByKind;  // filled per group on use
  std::vector<ResourceAnimEntry*> touched;
  for (const PaletteSoundSet& set : soundSets) {
    if (set.setA != 1) continue;
    auto group = groupByName.find(asciiLower(set.setName));
    if (group == groupByName.end()) continue;
    if (static_cast<int32_t>(set.setB) < 0) continue;  // a negative setB matches no kind
    auto [kinds, fresh] = entryByKind.try_emplace(group->second);
    std::vector<ResourceAnimEntry>& entries = groups[group->second].entries;
    if (fresh)
      for (size_t e = 0; e < entries.size(); ++e) kinds->second.emplace(entries[e].kind, e);
    auto entry = kinds->second.find(set.setB);
    if (entry == kinds->second.end()) continue;
    ResourceAnimEntry& target = entries[entry->second];
    if (target.sounds.empty()) touched.push_back(&target);
    for (size_t t = 0; t < set.tracks.size(); ++t) {
      const PaletteSoundTrack& track = set.tracks[t];
      if (track.index < 0 || track.second.empty()) continue;
      target.sounds.push_back({static_cast<uint32_t>(track.index), track.second});
    }
  }
  // One stable sort per entry orders the cues exactly as sorting after every
  // set would: equal keys keep the earlier set's cues first.
  for (ResourceAnimEntry* entry : touched)
    std::stable_sort(entry->sounds.begin(), entry->sounds.end(),
                     [](const ResourceAnimSound& a, const ResourceAnimSound& b) { return a.key < b.key; });
}

ResourceFile read(Bytes bytes, std::string* error) {
  ByteReader r(bytes);
  std::optional<std::string> signature = readSignature(r, "QKZVRES", error);
  if (!signature) return {};
  if (*signature != kSignature) {
    setError(error, "Unsupported QKZVRES version: \"" + *signature + "\" (only 0109)");
    return {};
  }
  ResourceFile out;
  out.signature = std::move(*signature);
  for (uint32_t& word : out.sectionOffsets) word = r.readU32();
  const auto& off = out.sectionOffsets;
  r.skip(12);
  out.valueA = r.readU16();
  out.valueB = r.readU16();
  out.name = r.readString();

  r.seek(off[0]);
  const uint32_t materials = r.readU32();
  if (!r.hasRoom(materials, 8)) {
    setError(error, "BSR bad material count");
    return {};
  }
  out.materials.reserve(materials);
  for (uint32_t i = 0; i < materials; ++i) {
    ResourceMaterial m;
    m.id = r.readU32();
    m.path = r.readString();
    out.materials.push_back(std::move(m));
  }

  r.seek(off[1]);
  const uint32_t meshes = r.readU32();
  if (!r.hasRoom(meshes, 4)) {
    setError(error, "BSR bad mesh count");
    return {};
  }
  const bool meshExtras = off[8] & 1;
  out.meshes.reserve(std::min<uint64_t>(meshes, r.remaining() / (meshExtras ? 8 : 4)));
  for (uint32_t i = 0; i < meshes; ++i) {
    ResourceMesh m;
    m.path = r.readString();
    if (meshExtras) m.extra = r.readU32();
    out.meshes.push_back(std::move(m));
  }

  r.seek(off[3]);
  r.skip(8);
  const uint32_t animations = r.readU32();
  if (!r.hasRoom(animations, 4)) {
    setError(error, "BSR bad animation count");
    return {};
  }
  out.animations.reserve(animations);
  for (uint32_t i = 0; i < animations; ++i) out.animations.push_back(r.readString());

  r.seek(off[5]);
  const uint32_t groups = r.readU32();
  if (groups > r.remaining() / 8) {
    setError(error, "BSR bad ani group count");
    return {};
  }
  readAnimationGroups(r, out.animationGroups, groups);

  r.seek(off[2]);
  if (r.readU32() == 1) {
    out.skeletonPath = r.readString();
    out.skeletonSecond = r.readString();
  }

  if (off[7] != 0 && off[7] < bytes.size()) {
    r.seek(off[7]);
    out.auxName = r.readString();
    if (r.ok && r.remaining() >= 52) {
      ResourceAuxBlock aux;
      aux.name = out.auxName;
      for (float& v : aux.values) v = r.readF32();
      aux.flag = r.readU32() != 0;
      out.auxBlock = std::move(aux);
    }
  }
  if (!r.ok) {
    setError(error, "BSR truncated");
    return {};
  }

  out.slotTable = findSlotTable(bytes, off[6], out.meshes.size(), out.valueA == 0);

  std::string paletteMessage;
  ModPalette palette = readModPalette(bytes, off[6], &paletteMessage);
  if (!palette.ok) {
    out.paletteError = paletteMessage.empty() ? "ModPalette error" : std::move(paletteMessage);
  } else {
    mergeSounds(palette.soundSets, out.animationGroups);
    out.effects = std::move(palette.effects);
    out.paletteEntries = std::move(palette.entries);
  }
  out.ok = true;
  return out;
}

}  // namespace

std::optional<ResourceSlotTable> findSlotTable(Bytes bytes, uint64_t start, size_t meshCount,
                                               bool trailingWordFirst) {
  if (trailingWordFirst) {
    if (auto table = scanSlotTable(bytes, start, meshCount, true)) return table;
  }
  return scanSlotTable(bytes, start, meshCount, false);
}

ResourceFile readResourceFile(Bytes bytes, std::string* error) {
  return guardAllocation<ResourceFile>(error, [&] { return read(bytes, error); });
}

}  // namespace vantrel::legacy
