#include "assets/formats/effect_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace vantrel::legacy {

static_assert(std::is_same_v<std::variant_alternative_t<0, EffectValue>, std::monostate>);
static_assert(
    std::is_same_v<std::variant_alternative_t<valueIndex(EffectValueKind::Vec3List), EffectValue>, Vec3List>);
static_assert(std::is_same_v<std::variant_alternative_t<valueIndex(EffectValueKind::Vec3Curve), EffectValue>,
                             Vec3Curve>);
static_assert(
    std::is_same_v<std::variant_alternative_t<valueIndex(EffectValueKind::UInt), EffectValue>, uint32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<valueIndex(EffectValueKind::StringList), EffectValue>,
                             StringList>);
static_assert(std::variant_size_v<EffectValue> == valueIndex(EffectValueKind::SlideFrames) + 1);

namespace {

// Every curve key takes at least this many bytes in the room check, whatever
// its real size.
constexpr uint64_t kKeyRoomBytes = 5;

template <typename Key, typename ReadKey>
bool readCurve(ByteReader& r, EffectCurve<Key>& curve, uint64_t keyBytes, ReadKey readKey) {
  curve.head0 = r.readF32();
  curve.head1 = r.readF32();
  const uint32_t count = r.readU32();
  if (!r.hasRoom(count, kKeyRoomBytes)) return false;
  curve.keys.reserve(std::min<uint64_t>(count, r.remaining() / keyBytes));
  for (uint32_t i = 0; i < count; ++i) curve.keys.push_back(readKey(r));
  return r.ok;
}

}  // namespace

bool readByteCurve(ByteReader& reader, ByteCurve& curve) {
  return readCurve(reader, curve, 5, [](ByteReader& r) {
    ByteKey k;
    k.time = r.readF32();
    k.value = r.readU8();
    return k;
  });
}

bool readScalarCurve(ByteReader& reader, ScalarCurve& curve) {
  return readCurve(reader, curve, 8, [](ByteReader& r) {
    ScalarKey k;
    k.time = r.readF32();
    k.value = r.readF32();
    return k;
  });
}

bool readColorCurve(ByteReader& reader, ColorCurve& curve) {
  return readCurve(reader, curve, 8, [](ByteReader& r) {
    ColorKey k;
    k.time = r.readF32();
    k.value = r.readU32();
    return k;
  });
}

bool readVec3Curve(ByteReader& reader, Vec3Curve& curve) {
  return readCurve(reader, curve, 16, [](ByteReader& r) {
    Vec3Key k;
    k.time = r.readF32();
    for (float& c : k.vector) c = r.readF32();
    return k;
  });
}

Mat4 combineAxisAngle(const Vec4& axisAngle, const Mat4& matrix) {
  bool identity = true;
  for (int i = 0; i < 16 && identity; ++i) {
    const double expected = (i % 5 == 0) ? 1.0 : 0.0;
    identity = std::fabs(double(matrix[i]) - expected) < 1e-6;
  }
  const double x = axisAngle[0], y = axisAngle[1], z = axisAngle[2], angle = axisAngle[3];
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!identity || !std::isfinite(angle) || std::fabs(angle) < 1e-9 || !(length > 1e-9)) return matrix;
  const double theta = angle * std::numbers::pi / 180.0;
  const double c = std::cos(theta), s = std::sin(theta), g = 1 - c;
  const double ax = x / length, ay = y / length, az = z / length;
  const double m[16] = {ax * ax * g + c,
                        ax * ay * g + s * az,
                        ax * az * g - s * ay,
                        0,
                        ax * ay * g - s * az,
                        ay * ay * g + c,
                        ay * az * g + s * ax,
                        0,
                        ax * az * g + s * ay,
                        ay * az * g - s * ax,
                        az * az * g + c,
                        0,
                        0,
                        0,
                        0,
                        1};
  Mat4 out;
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(m[i]);
  return out;
}

}  // namespace vantrel::legacy
