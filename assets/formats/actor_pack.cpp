#include "assets/formats/actor_pack.h"

#include <new>
#include <stdexcept>
#include <string_view>

#include "assets/formats/pack_reader.h"
#include "core/file_bytes.h"

namespace vantrel::actor {
namespace {

constexpr uint32_t tag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}
constexpr uint32_t kMagic = tag("VCAK");
constexpr uint32_t kVersion = 1;
constexpr uint32_t kCloth = tag("CLTH");
constexpr uint32_t kMaterialMods = tag("MMOD");
constexpr uint32_t kPoints = tag("PNTS");

// The minimum record sizes the count checks use.
constexpr uint32_t kMinBone = 82, kMinTexture = 14, kMinMaterial = 64, kMinMesh = 13, kMinClip = 25,
                   kMinTrack = 15, kMinAnimSet = 8, kMinVariant = 12, kEventBytes = 12, kMinPair = 3,
                   kMinClothEntry = 16, kMinModEntry = 57, kColorKeyBytes = 16, kMinPointEntry = 52;
// Where a record's true smallest encoding is larger than its check, the
// reservation uses the true size: a mesh holds at least 61 bytes, a string 4.
constexpr size_t kSmallestMesh = 61, kSmallestStr = 4;

constexpr std::string_view kTruncated = "truncated or corrupt pack";

Vec3f readVec3(PackReader& r) {
  Vec3f v;
  for (float& f : v) f = r.f32();
  return v;
}

template <size_t N>
void readFloats(PackReader& r, std::array<float, N>& out) {
  for (float& f : out) f = r.f32();
}

// A str list: the count may not exceed the bytes left.
void readStrList(PackReader& r, std::vector<std::string>& out) {
  const uint32_t n = r.count(1);
  out.reserve(reservable(n, r.left(), kSmallestStr));
  for (uint32_t i = 0; i < n && r.good; ++i) {
    std::string s = r.str();
    if (r.good) out.push_back(std::move(s));
  }
}

void readBones(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinBone);
  pack.bones.reserve(reservable(n, r.left(), kMinBone));
  for (uint32_t i = 0; i < n && r.good; ++i) {
    PackBone b;
    b.name = r.str();
    b.parent = r.i16();
    readFloats(r, b.rotation);
    readFloats(r, b.translation);
    readFloats(r, b.inverseBind);
    if (r.good) pack.bones.push_back(std::move(b));
  }
}

void readTextures(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinTexture);
  pack.textures.reserve(reservable(n, r.left(), kMinTexture));
  for (uint32_t i = 0; i < n && r.good; ++i) {
    PackTexture t;
    t.name = r.str();
    t.width = r.u16();
    t.height = r.u16();
    const uint8_t kind = r.u8();
    t.external = (kind & 0x80) != 0;
    t.format = kind & 0x7F;
    t.mipCount = r.u8();
    r.blob(t.data);
    if (r.good) pack.textures.push_back(std::move(t));
  }
}

void readMaterials(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinMaterial);
  pack.materials.reserve(reservable(n, r.left(), kMinMaterial));
  for (uint32_t i = 0; i < n && r.good; ++i) {
    PackMaterial m;
    m.name = r.str();
    readFloats(r, m.color);
    readFloats(r, m.color2);
    readFloats(r, m.color3);
    m.flags = r.u32();
    m.flagValue = r.f32();
    m.texture = r.i32();
    if (r.good) pack.materials.push_back(std::move(m));
  }
}

// Reads the meshes; each one that reads whole is checked at once. A failed
// check is the parse's result; a short read leaves `good` clear.
std::optional<std::string_view> readMeshes(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinMesh);
  pack.meshes.reserve(reservable(n, r.left(), kSmallestMesh));
  for (uint32_t i = 0; i < n && r.good; ++i) {
    PackMesh m;
    m.name = r.str();
    m.material = r.i32();
    m.kind = r.u8();
    m.vertexCount = r.u32();
    r.blob(m.vertices);
    r.u16List(m.indices);
    readStrList(r, m.paletteNames);
    r.u16List(m.paletteBones);
    m.extraName = r.str();
    r.blob(m.extraData);
    m.boundsMin = readVec3(r);
    m.boundsMax = readVec3(r);
    if (!r.good) break;
    if (m.vertices.size() != uint64_t(m.vertexCount) * kPackVertexBytes) return "vertex blob size mismatch";
    if (m.paletteNames.size() > kMaxPaletteNames) return "palette too large";
    pack.meshes.push_back(std::move(m));
  }
  return std::nullopt;
}

void readClips(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinClip);
  pack.clips.reserve(reservable(n, r.left(), kMinClip));
  for (uint32_t i = 0; i < n && r.good; ++i) {
    PackClip c;
    c.name = r.str();
    c.durationMs = r.u32();
    c.flag = r.u8() != 0;
    r.u32List(c.times);
    const uint32_t tracks = r.count(kMinTrack);
    c.tracks.reserve(reservable(tracks, r.left(), kMinTrack));
    for (uint32_t k = 0; k < tracks && r.good; ++k) {
      PackTrack t;
      t.bone = r.u16();
      t.flags = r.u8();
      t.keyCount = r.u32();
      t.rotationOffset = r.u32();
      t.translationOffset = r.u32();
      if (r.good) c.tracks.push_back(t);
    }
    r.u16List(c.rotations);
    r.u32List(c.translations);
    if (r.good) pack.clips.push_back(std::move(c));
  }
}

void readAnimSets(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinAnimSet);
  pack.animSets.reserve(reservable(n, r.left(), kMinAnimSet));
  for (uint32_t i = 0; i < n && r.good; ++i) {
    PackAnimSet s;
    s.name = r.str();
    const uint32_t variants = r.count(kMinVariant);
    s.variants.reserve(reservable(variants, r.left(), kMinVariant));
    for (uint32_t v = 0; v < variants && r.good; ++v) {
      PackAnimVariant var;
      var.clipType = r.u32();
      var.clip = r.i32();
      const uint32_t events = r.count(kEventBytes);
      var.events.reserve(reservable(events, r.left(), kEventBytes));
      for (uint32_t e = 0; e < events && r.good; ++e) {
        PackEvent ev;
        for (uint32_t& w : ev.words) w = r.u32();
        if (r.good) var.events.push_back(ev);
      }
      if (r.good) s.variants.push_back(std::move(var));
    }
    if (r.good) pack.animSets.push_back(std::move(s));
  }
}

void readPairs(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinPair);
  pack.pairs.reserve(reservable(n, r.left(), kMinPair));
  for (uint32_t i = 0; i < n && r.good; ++i) {
    PackPair p;
    p.first = r.u8();
    p.second = r.u16();
    if (r.good) pack.pairs.push_back(p);
  }
}

std::optional<std::string_view> readClothSection(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinClothEntry);
  if (!r.good) return kTruncated;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t mesh = r.u32();
    const float param = r.f32();
    std::vector<float> weights;
    std::vector<uint32_t> edges;
    r.u32List(weights);
    r.u32List(edges);
    if (!r.good || mesh >= pack.meshes.size()) return "cloth section out of range";
    PackMesh& m = pack.meshes[mesh];
    if (weights.size() != m.vertexCount || edges.size() % 2 != 0) return "cloth section size mismatch";
    for (uint32_t e : edges)
      if (e >= m.vertexCount) return "cloth edge out of range";
    m.hasCloth = true;
    m.clothParam = param;
    m.clothWeights = std::move(weights);
    m.clothEdges = std::move(edges);
  }
  return std::nullopt;
}

std::optional<std::string_view> readMaterialModSection(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinModEntry);
  if (!r.good) return kTruncated;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t material = r.u32();
    PackMaterialMod mod;
    mod.flags = r.u32();
    readFloats(r, mod.uvRates);
    mod.blendSrc = r.u8();
    mod.blendDst = r.u8();
    mod.trackWrap = r.u8();
    for (uint8_t& s : mod.stage) s = r.u8();
    mod.optionValue = r.f32();
    mod.trackPeriodMs = r.u32();
    mod.overrideValue = r.f32();
    const uint32_t keys = r.count(kColorKeyBytes);
    mod.track.reserve(reservable(keys, r.left(), kColorKeyBytes));
    for (uint32_t k = 0; k < keys && r.good; ++k) {
      PackColorKey key;
      key.timeMs = r.u32();
      key.r = r.f32();
      key.g = r.f32();
      key.b = r.f32();
      mod.track.push_back(key);
    }
    if (!r.good || material >= pack.materials.size()) return "material mod section out of range";
    PackMaterial& m = pack.materials[material];
    m.hasMod = true;
    m.mod = std::move(mod);
  }
  return std::nullopt;
}

std::optional<std::string_view> readPointSection(PackReader& r, ActorPack& pack) {
  const uint32_t n = r.count(kMinPointEntry);
  if (!r.good) return kTruncated;
  pack.points.reserve(pack.points.size() + reservable(n, r.left(), kMinPointEntry));
  for (uint32_t i = 0; i < n; ++i) {
    PackPoint p;
    p.name = r.str();
    readFloats(r, p.matrix);
    if (!r.good) return kTruncated;
    pack.points.push_back(std::move(p));
  }
  return std::nullopt;
}

// The optional sections up to the end of the data, in any order and repeated.
std::optional<std::string_view> readSections(PackReader& r, ActorPack& pack) {
  while (!r.atEnd()) {
    if (r.left() < 4) return kTruncated;
    const uint32_t t = r.u32();
    std::optional<std::string_view> failure;
    if (t == kCloth)
      failure = readClothSection(r, pack);
    else if (t == kMaterialMods)
      failure = readMaterialModSection(r, pack);
    else if (t == kPoints)
      failure = readPointSection(r, pack);
    else
      break;  // an unknown tag: the rest belongs to a later writer
    if (failure) return failure;
  }
  return std::nullopt;
}

bool isOwnSkeletonKind(uint8_t kind) {
  return (kind & ~4) == 0;
}
bool isWearerSkeletonKind(uint8_t kind) {
  return (kind & ~4) == 1;
}

// Every palette index whose weight is not 0 names a palette slot, so the
// skinning shader never reads past its matrices. Weight-0 indices are the
// renderer's to clamp.
bool vertexPalettesFit(const PackMesh& m, size_t paletteSize) {
  const uint8_t* v = m.vertices.data();
  for (uint32_t i = 0; i < m.vertexCount; ++i, v += kPackVertexBytes)
    for (size_t k = 0; k < 4; ++k)
      if (v[kPackVertexWeightOffset + k] != 0 && v[kPackVertexPaletteOffset + k] >= paletteSize) return false;
  return true;
}

std::optional<std::string_view> validate(const ActorPack& pack) {
  const int64_t bones = int64_t(pack.bones.size());
  for (const PackBone& b : pack.bones)
    if (b.parent >= bones) return "bone parent out of range";
  for (int64_t i = 0; i < bones; ++i)
    if (pack.bones[size_t(i)].parent >= i) return "bone parent must precede child";

  const int64_t materials = int64_t(pack.materials.size());
  for (const PackMesh& m : pack.meshes) {
    if (m.material >= materials) return "mesh material out of range";
    if (isOwnSkeletonKind(m.kind) && m.paletteBones.size() != m.paletteNames.size())
      return "palette arrays differ";
    for (uint16_t index : m.indices)
      if (index >= m.vertexCount) return "mesh index out of range";
    if (isOwnSkeletonKind(m.kind))
      for (uint16_t bone : m.paletteBones)
        if (bone >= bones && bone != 0xFFFF) return "palette bone out of range";
    if ((isOwnSkeletonKind(m.kind) && !vertexPalettesFit(m, m.paletteBones.size())) ||
        (isWearerSkeletonKind(m.kind) && !vertexPalettesFit(m, m.paletteNames.size())))
      return "vertex palette index out of range";
  }

  const int64_t textures = int64_t(pack.textures.size());
  for (const PackMaterial& m : pack.materials)
    if (m.texture >= textures) return "material texture out of range";

  for (const PackClip& c : pack.clips)
    for (const PackTrack& t : c.tracks) {
      if (t.bone >= bones) return "clip track bone out of range";
      const uint64_t rotationKeys = (t.flags & 1) ? 1 : t.keyCount;
      const uint64_t translationKeys = (t.flags & 2) ? 1 : t.keyCount;
      if ((uint64_t(t.rotationOffset) + rotationKeys) * 4 > c.rotations.size())
        return "clip rotation data out of range";
      if ((uint64_t(t.translationOffset) + translationKeys) * 3 > c.translations.size())
        return "clip translation data out of range";
      if ((t.flags & 3) != 3 && (t.keyCount == 0 || t.keyCount > c.times.size()))
        return "clip track key count invalid";
    }

  const int64_t clips = int64_t(pack.clips.size());
  for (const PackAnimSet& s : pack.animSets)
    for (const PackAnimVariant& v : s.variants)
      if (v.clip >= clips) return "animation entry clip out of range";

  for (const PackTexture& t : pack.textures)
    if (t.mipCount == 0) return "texture without mips";
  return std::nullopt;
}

std::optional<ActorPack> parse(const uint8_t* data, size_t size, std::string* error) {
  PackReader r(data, size, error);
  std::optional<ActorPack> result;
  if (r.left() < 4 || r.u32() != kMagic) return r.fail(result, "bad magic");
  if (r.u32() != kVersion || !r.good) return r.fail(result, "unsupported pack version");

  ActorPack pack;
  pack.name = r.str();
  pack.headerByte = r.u8();
  pack.boundsMin = readVec3(r);
  pack.boundsMax = readVec3(r);
  readBones(r, pack);
  readTextures(r, pack);
  readMaterials(r, pack);
  if (auto failure = readMeshes(r, pack)) return r.fail(result, *failure);
  readClips(r, pack);
  readAnimSets(r, pack);
  readPairs(r, pack);
  pack.modelWord0 = r.u32();
  pack.modelWord1 = r.u32();
  r.blob(pack.extraData);
  for (uint32_t& w : pack.modelParams) w = r.u32();
  pack.modelText = r.str();
  if (!r.good) return r.fail(result, kTruncated);

  if (auto failure = readSections(r, pack)) return r.fail(result, *failure);
  if (auto failure = validate(pack)) return r.fail(result, *failure);
  result = std::move(pack);
  return result;
}

void appendVec3(std::vector<uint8_t>& out, const Vec3f& v) {
  for (float f : v) appendF32(out, f);
}
template <size_t N>
void appendFloats(std::vector<uint8_t>& out, const std::array<float, N>& v) {
  for (float f : v) appendF32(out, f);
}

}  // namespace

std::optional<ActorPack> parseActorPack(const uint8_t* data, size_t size, std::string* error) {
  try {
    return parse(data, size, error);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  if (error) error->assign(kOutOfMemory);
  return std::nullopt;
}

std::optional<ActorPack> loadActorPack(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  switch (readWholeFile(path, kMaxLoadedFileBytes, bytes)) {
    case FileReadStatus::ok:
      return parseActorPack(bytes.data(), bytes.size(), error);
    case FileReadStatus::cannotOpen:
      if (error) *error = "cannot open " + path;
      return std::nullopt;
    default:
      if (error) *error = "short read " + path;
      return std::nullopt;
  }
}

std::vector<uint8_t> serializeActorPack(const ActorPack& pack) {
  std::vector<uint8_t> out;
  appendU32(out, kMagic);
  appendU32(out, kVersion);
  appendStr(out, pack.name);
  appendU8(out, pack.headerByte);
  appendVec3(out, pack.boundsMin);
  appendVec3(out, pack.boundsMax);

  appendU32(out, uint32_t(pack.bones.size()));
  for (const PackBone& b : pack.bones) {
    appendStr(out, b.name);
    appendU16(out, uint16_t(b.parent));
    appendFloats(out, b.rotation);
    appendVec3(out, b.translation);
    appendFloats(out, b.inverseBind);
  }
  appendU32(out, uint32_t(pack.textures.size()));
  for (const PackTexture& t : pack.textures) {
    appendStr(out, t.name);
    appendU16(out, t.width);
    appendU16(out, t.height);
    appendU8(out, uint8_t((t.external ? 0x80 : 0) | (t.format & 0x7F)));
    appendU8(out, t.mipCount);
    appendBlob(out, t.data);
  }
  appendU32(out, uint32_t(pack.materials.size()));
  for (const PackMaterial& m : pack.materials) {
    appendStr(out, m.name);
    appendFloats(out, m.color);
    appendFloats(out, m.color2);
    appendFloats(out, m.color3);
    appendU32(out, m.flags);
    appendF32(out, m.flagValue);
    appendU32(out, uint32_t(m.texture));
  }
  appendU32(out, uint32_t(pack.meshes.size()));
  for (const PackMesh& m : pack.meshes) {
    appendStr(out, m.name);
    appendU32(out, uint32_t(m.material));
    appendU8(out, m.kind);
    appendU32(out, m.vertexCount);
    appendBlob(out, m.vertices);
    appendU16List(out, m.indices);
    appendU32(out, uint32_t(m.paletteNames.size()));
    for (const std::string& name : m.paletteNames) appendStr(out, name);
    appendU16List(out, m.paletteBones);
    appendStr(out, m.extraName);
    appendBlob(out, m.extraData);
    appendVec3(out, m.boundsMin);
    appendVec3(out, m.boundsMax);
  }
  appendU32(out, uint32_t(pack.clips.size()));
  for (const PackClip& c : pack.clips) {
    appendStr(out, c.name);
    appendU32(out, c.durationMs);
    appendU8(out, c.flag ? 1 : 0);
    appendU32List(out, c.times);
    appendU32(out, uint32_t(c.tracks.size()));
    for (const PackTrack& t : c.tracks) {
      appendU16(out, t.bone);
      appendU8(out, t.flags);
      appendU32(out, t.keyCount);
      appendU32(out, t.rotationOffset);
      appendU32(out, t.translationOffset);
    }
    appendU16List(out, c.rotations);
    appendU32List(out, c.translations);
  }
  appendU32(out, uint32_t(pack.animSets.size()));
  for (const PackAnimSet& s : pack.animSets) {
    appendStr(out, s.name);
    appendU32(out, uint32_t(s.variants.size()));
    for (const PackAnimVariant& v : s.variants) {
      appendU32(out, v.clipType);
      appendU32(out, uint32_t(v.clip));
      appendU32(out, uint32_t(v.events.size()));
      for (const PackEvent& e : v.events)
        for (uint32_t w : e.words) appendU32(out, w);
    }
  }
  appendU32(out, uint32_t(pack.pairs.size()));
  for (const PackPair& p : pack.pairs) {
    appendU8(out, p.first);
    appendU16(out, p.second);
  }
  appendU32(out, pack.modelWord0);
  appendU32(out, pack.modelWord1);
  appendBlob(out, pack.extraData);
  for (uint32_t w : pack.modelParams) appendU32(out, w);
  appendStr(out, pack.modelText);

  uint32_t clothCount = 0;
  for (const PackMesh& m : pack.meshes) clothCount += m.hasCloth ? 1 : 0;
  if (clothCount) {
    appendU32(out, kCloth);
    appendU32(out, clothCount);
    for (size_t i = 0; i < pack.meshes.size(); ++i) {
      const PackMesh& m = pack.meshes[i];
      if (!m.hasCloth) continue;
      appendU32(out, uint32_t(i));
      appendF32(out, m.clothParam);
      appendU32List(out, m.clothWeights);
      appendU32List(out, m.clothEdges);
    }
  }
  uint32_t modCount = 0;
  for (const PackMaterial& m : pack.materials) modCount += m.hasMod ? 1 : 0;
  if (modCount) {
    appendU32(out, kMaterialMods);
    appendU32(out, modCount);
    for (size_t i = 0; i < pack.materials.size(); ++i) {
      const PackMaterial& m = pack.materials[i];
      if (!m.hasMod) continue;
      const PackMaterialMod& mod = m.mod;
      appendU32(out, uint32_t(i));
      appendU32(out, mod.flags);
      appendFloats(out, mod.uvRates);
      appendU8(out, mod.blendSrc);
      appendU8(out, mod.blendDst);
      appendU8(out, mod.trackWrap);
      for (uint8_t s : mod.stage) appendU8(out, s);
      appendF32(out, mod.optionValue);
      appendU32(out, mod.trackPeriodMs);
      appendF32(out, mod.overrideValue);
      appendU32(out, uint32_t(mod.track.size()));
      for (const PackColorKey& k : mod.track) {
        appendU32(out, k.timeMs);
        appendF32(out, k.r);
        appendF32(out, k.g);
        appendF32(out, k.b);
      }
    }
  }
  if (!pack.points.empty()) {
    appendU32(out, kPoints);
    appendU32(out, uint32_t(pack.points.size()));
    for (const PackPoint& p : pack.points) {
      appendStr(out, p.name);
      appendFloats(out, p.matrix);
    }
  }
  return out;
}

}  // namespace vantrel::actor
