#include "assets/formats/cooked_effect.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "core/file_bytes.h"
#include "core/text.h"

namespace vantrel::fx {
namespace {

using actor::appendBytes;
using actor::appendF32;
using actor::appendF64;
using actor::appendStr;
using actor::appendU32;
using actor::appendU8;
using actor::PackReader;
using actor::reservable;

constexpr char kMagic[4] = {'Z', 'F', 'X', '1'};
constexpr uint32_t kVersion = 2;
// The count checks of the layout, in bytes an element.
constexpr uint64_t kNameCheck = 4, kEmitterCheck = 64, kChildBytes = 4, kKeyCheck = 20, kFrameBytes = 2,
                   kRotationBytes = 36, kPositionBytes = 12, kCurveBytes = 8, kScaleKeyBytes = 12,
                   kDiffuseBytes = 4, kSlideBytes = 16;
// What the smallest emitter and key really take, for reservations.
constexpr size_t kSmallestEmitter = 286, kSmallestKey = 78;
// The derived key lists hold key indices as uint16.
constexpr size_t kMaxKeys = 65535;

constexpr std::string_view kTruncated = "truncated";
constexpr std::string_view kBadReference = "bad reference";

Vec3d readVec3(PackReader& r) {
  Vec3d v;
  for (double& d : v) d = r.f32();
  return v;
}
Mat3d readMat3(PackReader& r) {
  Mat3d m;
  for (double& d : m) d = r.f32();
  return m;
}
// float64 → float32 as IEEE round to nearest does it, without the undefined
// conversion of values beyond float32's range: they become FLT_MAX up to the
// midpoint towards 2^128, infinity from there.
float narrow(double d) {
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kMidpoint = kMax + 0x1p103;
  if (std::isfinite(d) && std::fabs(d) > kMax) {
    const float magnitude = std::fabs(d) >= kMidpoint ? std::numeric_limits<float>::infinity() : float(kMax);
    return d < 0 ? -magnitude : magnitude;
  }
  return float(d);
}
void writeVec3(std::vector<uint8_t>& out, const Vec3d& v) {
  for (double d : v) appendF32(out, narrow(d));
}
void writeMat3(std::vector<uint8_t>& out, const Mat3d& m) {
  for (double d : m) appendF32(out, narrow(d));
}
bool readFlag(PackReader& r) {
  return r.u8() != 0;
}

// A counted list whose elements take `elementBytes` each; a count the bytes
// left cannot hold clears `good`.
template <typename T, typename ReadOne>
void readList(PackReader& r, uint64_t elementBytes, std::vector<T>& out, ReadOne readOne) {
  const uint32_t n = r.count(elementBytes);
  out.clear();
  out.reserve(reservable(n, r.left(), elementBytes));
  for (uint32_t i = 0; i < n && r.good; ++i) out.push_back(readOne());
}

template <typename T, typename WriteOne>
void writeList(std::vector<uint8_t>& out, const std::vector<T>& list, WriteOne writeOne) {
  appendU32(out, uint32_t(list.size()));
  for (const T& item : list) writeOne(item);
}

CurvePoint readCurvePoint(PackReader& r) {
  CurvePoint p;
  p.time = r.f32();
  p.value = r.f32();
  return p;
}

EmitterKey readKey(PackReader& r) {
  EmitterKey k;
  k.kind = r.u8();
  k.flags = r.u8();
  k.start = r.f64();
  k.end = r.f64();
  k.vector = readVec3(r);
  k.matrix = readMat3(r);
  readList(r, kFrameBytes, k.frameTable, [&] { return r.u16(); });
  readList(r, kRotationBytes, k.rotationTrack, [&] { return readMat3(r); });
  readList(r, kPositionBytes, k.positionTrack, [&] { return readVec3(r); });
  return k;
}

// Reads one emitter; false when a list count failed or a read was short.
bool readEmitter(PackReader& r, CookedEmitter& e) {
  e.name = r.str();
  e.parent = r.i32();
  e.depth = r.i32();
  e.lifeFrames = r.u32();
  e.loopLife = readFlag(r);
  e.hasEmit = readFlag(r);
  for (uint32_t& w : e.emitWords) w = r.u32();
  e.emitValue = r.f64();
  readList(r, kChildBytes, e.children, [&] { return r.u32(); });
  if (!r.good) return false;
  for (uint8_t& level : e.linkLevels) level = r.u8();
  for (bool& flag : e.linkFlags) flag = readFlag(r);
  e.rotationVelocity = readMat3(r);
  const uint32_t keys = r.count(kKeyCheck);
  if (!r.good) return false;
  e.keys.reserve(reservable(keys, r.left(), kSmallestKey));
  for (uint32_t i = 0; i < keys; ++i) {
    EmitterKey k = readKey(r);
    if (!r.good) return false;
    e.keys.push_back(std::move(k));
  }
  readEmitterVisual(r, e.visual);
  return r.good;
}

bool isIndex(int64_t value, size_t count) {
  return value >= 0 && uint64_t(value) < count;
}

// The indices the effect system follows without checks: parents and children
// between emitters, textures, meshes and track entries.
bool referencesHold(const CookedEffect& effect) {
  const std::vector<CookedEmitter>& emitters = effect.emitters;
  for (size_t i = 0; i < emitters.size(); ++i) {
    const CookedEmitter& e = emitters[i];
    if (e.parent == -1) {
      if (e.depth != 0) return false;
    } else if (!isIndex(e.parent, i) || e.depth != emitters[size_t(e.parent)].depth + 1) {
      return false;
    }
    for (uint32_t child : e.children)
      if (child <= i || child >= emitters.size()) return false;
    for (uint8_t level : e.linkLevels)
      if (int64_t(level) > int64_t(e.depth) + 1) return false;
    const EmitterVisual& v = e.visual;
    if (v.renderKind != 0 && v.texture >= effect.textures.size()) return false;
    if (v.renderKind == 2 && v.mesh >= effect.meshes.size()) return false;
    if (e.keys.size() > kMaxKeys) return false;
    for (const EmitterKey& k : e.keys) {
      size_t track;
      if (k.kind == kSetBanRot)
        track = k.rotationTrack.size();
      else if (k.kind == kSetBanPos)
        track = k.positionTrack.size();
      else
        continue;
      for (uint16_t entry : k.frameTable)
        if (entry != 0xFFFF && entry >= track) return false;
    }
  }
  return true;
}

CookedEffect fail(std::string* error, std::string_view message) {
  if (error) error->assign(message);
  return CookedEffect{};
}

CookedEffect parse(const uint8_t* data, size_t size, std::string* error) {
  if (size < 4 || std::memcmp(data, kMagic, 4) != 0) return fail(error, "bad magic");
  PackReader r(data, size);
  r.pos = 4;
  if (size < 8 || r.u32() != kVersion) return fail(error, "bad version");

  CookedEffect effect;
  effect.name = r.str();
  effect.scale = r.f32();
  effect.durationFrames = r.u32();
  readList(r, kNameCheck, effect.textures, [&] { return r.str(); });
  if (!r.good) return fail(error, kTruncated);
  readList(r, kNameCheck, effect.meshes, [&] { return r.str(); });
  if (!r.good) return fail(error, kTruncated);
  const uint32_t emitters = r.count(kEmitterCheck);
  if (!r.good) return fail(error, kTruncated);
  effect.emitters.reserve(reservable(emitters, r.left(), kSmallestEmitter));
  for (uint32_t i = 0; i < emitters; ++i) {
    CookedEmitter e;
    if (!readEmitter(r, e)) return fail(error, kTruncated);
    effect.emitters.push_back(std::move(e));
  }
  if (!referencesHold(effect)) return fail(error, kBadReference);
  indexTimedKeys(effect);
  effect.ok = true;
  return effect;
}

void writeKey(std::vector<uint8_t>& out, const EmitterKey& k) {
  appendU8(out, k.kind);
  appendU8(out, k.flags);
  appendF64(out, k.start);
  appendF64(out, k.end);
  writeVec3(out, k.vector);
  writeMat3(out, k.matrix);
  actor::appendU16List(out, k.frameTable);
  writeList(out, k.rotationTrack, [&](const Mat3d& m) { writeMat3(out, m); });
  writeList(out, k.positionTrack, [&](const Vec3d& v) { writeVec3(out, v); });
}

}  // namespace

void readEmitterVisual(PackReader& r, EmitterVisual& v) {
  v.renderKind = r.u8();
  v.viewMode = r.u8();
  v.singleShape = readFlag(r);
  for (uint32_t& w : v.shapeWords) w = r.u32();
  v.texture = r.u32();
  v.mesh = r.u32();
  v.hasScaleGraph = readFlag(r);
  for (std::vector<CurvePoint>& curve : v.scaleCurves) {
    readList(r, kCurveBytes, curve, [&] { return readCurvePoint(r); });
    if (!r.good) return;
  }
  readList(r, kScaleKeyBytes, v.scaleKeys, [&] { return readVec3(r); });
  if (!r.good) return;
  v.hasDiffuseGraph = readFlag(r);
  readList(r, kCurveBytes, v.alphaCurve, [&] { return readCurvePoint(r); });
  if (!r.good) return;
  readList(r, kCurveBytes, v.colorCurve, [&] {
    ColorPoint p;
    p.time = r.f32();
    p.color = r.u32();
    return p;
  });
  if (!r.good) return;
  readList(r, kDiffuseBytes, v.diffuseKeys, [&] { return r.u32(); });
  if (!r.good) return;
  readList(r, kSlideBytes, v.slideFrames, [&] {
    std::array<float, 4> frame;
    for (float& f : frame) f = r.f32();
    return frame;
  });
  if (!r.good) return;
  v.hasShapeRotation = readFlag(r);
  v.hasShapeRotationVelocity = readFlag(r);
  v.hasRotationVelocity = readFlag(r);
  v.shapeRotation = readMat3(r);
  v.shapeRotationVelocity = readMat3(r);
  v.rotationVelocity = readMat3(r);
}

void writeEmitterVisual(const EmitterVisual& v, std::vector<uint8_t>& out) {
  appendU8(out, v.renderKind);
  appendU8(out, v.viewMode);
  appendU8(out, v.singleShape ? 1 : 0);
  for (uint32_t w : v.shapeWords) appendU32(out, w);
  appendU32(out, v.texture);
  appendU32(out, v.mesh);
  appendU8(out, v.hasScaleGraph ? 1 : 0);
  auto writeCurve = [&](const std::vector<CurvePoint>& curve) {
    writeList(out, curve, [&](const CurvePoint& p) {
      appendF32(out, p.time);
      appendF32(out, p.value);
    });
  };
  for (const std::vector<CurvePoint>& curve : v.scaleCurves) writeCurve(curve);
  writeList(out, v.scaleKeys, [&](const Vec3d& k) { writeVec3(out, k); });
  appendU8(out, v.hasDiffuseGraph ? 1 : 0);
  writeCurve(v.alphaCurve);
  writeList(out, v.colorCurve, [&](const ColorPoint& p) {
    appendF32(out, p.time);
    appendU32(out, p.color);
  });
  actor::appendU32List(out, v.diffuseKeys);
  writeList(out, v.slideFrames, [&](const std::array<float, 4>& f) { appendBytes(out, f.data(), sizeof f); });
  appendU8(out, v.hasShapeRotation ? 1 : 0);
  appendU8(out, v.hasShapeRotationVelocity ? 1 : 0);
  appendU8(out, v.hasRotationVelocity ? 1 : 0);
  writeMat3(out, v.shapeRotation);
  writeMat3(out, v.shapeRotationVelocity);
  writeMat3(out, v.rotationVelocity);
}

void writeCookedEffect(const CookedEffect& effect, std::vector<uint8_t>& out) {
  appendBytes(out, kMagic, 4);
  appendU32(out, kVersion);
  appendStr(out, effect.name);
  appendF32(out, narrow(effect.scale));
  appendU32(out, effect.durationFrames);
  writeList(out, effect.textures, [&](const std::string& s) { appendStr(out, s); });
  writeList(out, effect.meshes, [&](const std::string& s) { appendStr(out, s); });
  appendU32(out, uint32_t(effect.emitters.size()));
  for (const CookedEmitter& e : effect.emitters) {
    appendStr(out, e.name);
    appendU32(out, uint32_t(e.parent));
    appendU32(out, uint32_t(e.depth));
    appendU32(out, e.lifeFrames);
    appendU8(out, e.loopLife ? 1 : 0);
    appendU8(out, e.hasEmit ? 1 : 0);
    for (uint32_t w : e.emitWords) appendU32(out, w);
    appendF64(out, e.emitValue);
    actor::appendU32List(out, e.children);
    for (uint8_t level : e.linkLevels) appendU8(out, level);
    for (bool flag : e.linkFlags) appendU8(out, flag ? 1 : 0);
    writeMat3(out, e.rotationVelocity);
    writeList(out, e.keys, [&](const EmitterKey& k) { writeKey(out, k); });
    writeEmitterVisual(e.visual, out);
  }
}

void indexTimedKeys(CookedEffect& effect) {
  for (CookedEmitter& e : effect.emitters) {
    e.velocityKeys.clear();
    e.forceKeys.clear();
    e.attractionKeys.clear();
    for (size_t i = 0; i < e.keys.size(); ++i) {
      const EmitterKey& k = e.keys[i];
      const uint16_t index = uint16_t(i);
      // `start` rounded half up; not finite or not above 0 counts as 0.
      const int64_t n =
          std::isfinite(k.start) && k.start > 0 ? saturatingCast<int64_t>(std::floor(k.start + 0.5)) : 0;
      if ((k.kind == kSetVelocity || k.kind == kSetConeVel) && n > 0) e.velocityKeys.push_back(index);
      if ((k.kind == kForce || k.kind == kConeForce) && n > 0) e.forceKeys.push_back(index);
      if (k.kind == kAttraction) e.attractionKeys.push_back(index);
    }
  }
}

CookedEffect parseCookedEffect(const uint8_t* data, size_t size, std::string* error) {
  try {
    return parse(data, size, error);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return fail(error, actor::kOutOfMemory);
}

CookedEffect readCookedEffect(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, bytes)) {
    if (error) *error = "cannot read " + path;
    return CookedEffect{};
  }
  return parseCookedEffect(bytes.data(), bytes.size(), error);
}

}  // namespace vantrel::fx
