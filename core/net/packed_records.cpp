#include "core/net/packed_records.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "core/net/compact_payload.h"

namespace vantrel::net {
namespace {

// EntityMove flags.
constexpr uint8_t kMoveDestination = 0x01;
constexpr uint8_t kMoveWarp = 0x02;
constexpr uint8_t kMoveWarpTick = 0x04;
constexpr uint8_t kMoveAngle = 0x08;
constexpr uint8_t kMoveRegion = 0x10;
constexpr uint8_t kMoveTopMovement = 0x20;
constexpr uint8_t kMoveTopRun = 0x40;
constexpr uint8_t kMoveInnerMovement = 0x80;
constexpr uint8_t kMoveInnerRun = 0x01;  // in moveFlags

constexpr size_t kMoveFixedSize = 31;
constexpr size_t kVitalsFixedSize = 6;

constexpr const char* kCauseNames[8] = {"sync", "death", "revive", "damage",
                                        "heal", "regen", "max",    "status"};
constexpr const char* kVitalsNames[5] = {"hp", "maxHp", "mp", "maxMp", "badStatus"};

uint32_t u32At(std::string_view p, size_t offset) {
  const auto* b = reinterpret_cast<const uint8_t*>(p.data()) + offset;
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
int32_t i32At(std::string_view p, size_t offset) {
  return int32_t(u32At(p, offset));
}
double f64At(std::string_view p, size_t offset) {
  const uint64_t bits = uint64_t(u32At(p, offset)) | uint64_t(u32At(p, offset + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void appendUnsigned(std::string& out, uint32_t n) {
  char buf[12];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}
void appendSigned(std::string& out, int32_t n) {
  char buf[12];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}
void appendHundredthsAt(std::string& out, std::string_view p, size_t offset) {
  compact::appendHundredths(out, i32At(p, offset));
}

}  // namespace

std::optional<std::string> decodePackedMove(std::string_view p) {
  if (p.size() < kMoveFixedSize || uint8_t(p[0]) != kPackedMarker) return std::nullopt;
  const auto flags = uint8_t(p[1]);
  const auto moveFlags = uint8_t(p[2]);
  const size_t expected = kMoveFixedSize + ((flags & kMoveDestination) ? 12 : 0) +
                          ((flags & kMoveWarpTick) ? 4 : 0) + ((flags & kMoveAngle) ? 8 : 0) +
                          ((flags & kMoveRegion) ? 4 : 0);
  if (p.size() != expected) return std::nullopt;

  std::string out;
  out.reserve(200);
  out += "{\"entityId\":";
  appendUnsigned(out, u32At(p, 3));
  out += ",\"move\":{\"seq\":";
  appendUnsigned(out, u32At(p, 7));
  out += ",\"tick\":";
  appendUnsigned(out, u32At(p, 11));
  out += ",\"fromX\":";
  appendHundredthsAt(out, p, 15);
  out += ",\"fromY\":";
  appendHundredthsAt(out, p, 19);
  out += ",\"fromZ\":";
  appendHundredthsAt(out, p, 23);
  out += ",\"speed\":";
  appendHundredthsAt(out, p, 27);

  size_t offset = kMoveFixedSize;
  out += ",\"destination\":";
  if (flags & kMoveDestination) {
    out += "{\"x\":";
    appendHundredthsAt(out, p, offset);
    out += ",\"y\":";
    appendHundredthsAt(out, p, offset + 4);
    out += ",\"z\":";
    appendHundredthsAt(out, p, offset + 8);
    out += '}';
    offset += 12;
  } else {
    out += "null";
  }
  // The optional fields sit in flag order: warpTick, angle, regionId.
  const size_t warpTickAt = offset;
  if (flags & kMoveWarpTick) offset += 4;
  const size_t angleAt = offset;
  if (flags & kMoveAngle) offset += 8;
  const size_t regionAt = offset;

  if (flags & kMoveInnerMovement)
    out += (moveFlags & kMoveInnerRun) ? ",\"movement\":\"run\"" : ",\"movement\":\"walk\"";
  if (flags & kMoveAngle) {
    out += ",\"angle\":";
    compact::appendDouble(out, f64At(p, angleAt));
  }
  if (flags & kMoveWarp) out += ",\"warp\":true";
  if (flags & kMoveWarpTick) {
    out += ",\"warpTick\":";
    appendUnsigned(out, u32At(p, warpTickAt));
  }
  out += '}';
  if (flags & kMoveRegion) {
    out += ",\"regionId\":";
    appendSigned(out, i32At(p, regionAt));
  }
  if (flags & kMoveTopMovement)
    out += (flags & kMoveTopRun) ? ",\"movement\":\"run\"" : ",\"movement\":\"walk\"";
  out += '}';
  return out;
}

std::optional<std::string> decodePackedVitals(std::string_view p) {
  if (p.size() < kVitalsFixedSize || uint8_t(p[0]) != kPackedMarker) return std::nullopt;
  const auto flags = uint8_t(p[1]);
  const unsigned present = flags >> 3;  // bits 3..7 -> 0..4
  if (p.size() != kVitalsFixedSize + 4 * size_t(std::popcount(present))) return std::nullopt;

  std::string out;
  out.reserve(96);
  out += "{\"entityId\":";
  appendUnsigned(out, u32At(p, 2));
  out += ",\"cause\":\"";
  out += kCauseNames[flags & 0x07];
  out += '"';
  size_t offset = kVitalsFixedSize;
  for (unsigned bit = 0; bit < 5; ++bit) {
    if (!(present & (1u << bit))) continue;
    out += ",\"";
    out += kVitalsNames[bit];
    out += "\":";
    appendUnsigned(out, u32At(p, offset));
    offset += 4;
  }
  out += '}';
  return out;
}

}  // namespace vantrel::net
