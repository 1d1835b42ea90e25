// Compact payloads and packed move/vitals records turned into JSON text.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/net/compact_payload.h"
#include "core/net/packed_records.h"

namespace vantrel::net {
namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += char(uint8_t(v));
  return out;
}

void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char(uint8_t(v >> (8 * i)));
}
void putDouble(std::string& out, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) out += char(uint8_t(bits >> (8 * i)));
}

std::string compactDouble(double d) {
  std::string p = bytes({0x02, 0x05});
  putDouble(p, d);
  return p;
}

struct CompactCase {
  const char* name;
  std::string payload;
  const char* json;  // nullptr: must fail
};

TEST(RealtimeCompactPayload, DecodesTheDocumentedValues) {
  const std::vector<CompactCase> cases = {
      {"small int 0", bytes({0x02, 0x80}), "0"},
      {"small int 127", bytes({0x02, 0xFF}), "127"},
      {"null", bytes({0x02, 0x00}), "null"},
      {"false", bytes({0x02, 0x01}), "false"},
      {"true", bytes({0x02, 0x02}), "true"},
      {"zigzag -1", bytes({0x02, 0x03, 0x01}), "-1"},
      {"zigzag 1", bytes({0x02, 0x03, 0x02}), "1"},
      {"two-byte varint 64", bytes({0x02, 0x03, 0x80, 0x01}), "64"},
      {"hundredths 0.75", bytes({0x02, 0x04, 0x96, 0x01}), "0.75"},
      {"hundredths 1", bytes({0x02, 0x04, 0xC8, 0x01}), "1"},
      {"hundredths -2.5", bytes({0x02, 0x04, 0xF3, 0x03}), "-2.5"},  // zigzag of -250
      {"hundredths 0.05", bytes({0x02, 0x04, 0x0A}), "0.05"},
      {"double 0.1", compactDouble(0.1), "0.1"},
      {"double 1e21", compactDouble(1e21), "1e+21"},
      {"double -0.5", compactDouble(-0.5), "-0.5"},
      {"dictionary key", bytes({0x02, 0x08, 0x01, 0x01, 0x80}), "{\"entityId\":0}"},
      {"last dictionary entry", bytes({0x02, 0x06, 0xC3, 0x08}), "\"zoneName\""},  // 1091
      {"defined string reused", bytes({0x02, 0x07, 0x02, 0x06, 0x00, 0x01, 0x61, 0x06, 0xC4, 0x08}),
       "[\"a\",\"a\"]"},
      {"defined string as key", bytes({0x02, 0x08, 0x02, 0x00, 0x01, 0x6B, 0x80, 0xC4, 0x08, 0x81}),
       "{\"k\":0,\"k\":1}"},
      {"escapes", bytes({0x02, 0x06, 0x00, 0x04, '"', '\\', 0x0A, 0x7F}), "\"\\\"\\\\\\u000a\x7f\""},
      {"utf-8 copied", bytes({0x02, 0x06, 0x00, 0x02, 0xC3, 0xA9}), "\"\xC3\xA9\""},
      {"empty containers", bytes({0x02, 0x07, 0x02, 0x07, 0x00, 0x08, 0x00}), "[[],{}]"},
      // Failures.
      {"empty payload", "", nullptr},
      {"marker only", bytes({0x02}), nullptr},
      {"wrong marker", bytes({0x01, 0x80}), nullptr},
      {"trailing byte", bytes({0x02, 0x80, 0x80}), nullptr},
      {"undefined tag 0x09", bytes({0x02, 0x09}), nullptr},
      {"undefined tag 0x7F", bytes({0x02, 0x7F}), nullptr},
      {"count beyond payload", bytes({0x02, 0x07, 0x7F}), nullptr},
      {"count runs past values", bytes({0x02, 0x07, 0x02, 0x80}), nullptr},
      {"reference before definition", bytes({0x02, 0x06, 0xC4, 0x08}), nullptr},
      {"reference 0 with short text", bytes({0x02, 0x06, 0x00, 0x05, 0x61}), nullptr},
      {"double cut short", bytes({0x02, 0x05, 0, 0, 0, 0, 0, 0, 0}), nullptr},
      {"varint of ten bytes", bytes({0x02, 0x03, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
       nullptr},
      {"varint cut short", bytes({0x02, 0x03, 0x80}), nullptr},
      {"object value missing", bytes({0x02, 0x08, 0x01, 0x01}), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = decodeCompact(c.payload);
    if (c.json == nullptr) {
      EXPECT_FALSE(text.has_value()) << *text;
    } else {
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(*text, c.json);
    }
  }
}

TEST(RealtimeCompactPayload, NineByteVarintHoldsSixtyThreeBits) {
  // u = 2^63 - 1 (all 63 bits set), zigzag odd -> -(2^62).
  auto text = decodeCompact(bytes({0x02, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "-4611686018427387904");
  auto hundredths = decodeCompact(bytes({0x02, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
  ASSERT_TRUE(hundredths);
  EXPECT_EQ(*hundredths, "-46116860184273879.04");
}

TEST(RealtimeCompactPayload, NonFiniteDoublesBecomeNull) {
  for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    std::string p = bytes({0x02, 0x07, 0x01});
    p += bytes({0x05});
    putDouble(p, d);
    auto text = decodeCompact(p);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "[null]");
  }
}

TEST(RealtimeCompactPayload, DoublesRoundTripThroughShortestText) {
  for (double d : {1.0 / 3.0, 123456789.125, 5e-324, 1.7976931348623157e308, 100000.0, 1e-7}) {
    auto text = decodeCompact(compactDouble(d));
    ASSERT_TRUE(text);
    double back = 0;
    std::from_chars(text->data(), text->data() + text->size(), back);
    EXPECT_EQ(back, d) << *text;
    EXPECT_EQ(text->find(','), std::string::npos) << "locale-independent";
  }
}

std::string nestedArrays(int levels) {
  std::string p = bytes({0x02});
  for (int i = 0; i < levels - 1; ++i) p += bytes({0x07, 0x01});
  p += bytes({0x07, 0x00});
  return p;
}

TEST(RealtimeCompactPayload, NestingLimit) {
  auto ok = decodeCompact(nestedArrays(513));
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, std::string(513, '[') + std::string(513, ']'));
  EXPECT_FALSE(decodeCompact(nestedArrays(514)));
}

TEST(RealtimeCompactPayload, RepeatedReferencesCannotBlowUpTheText) {
  // One 60,000-byte string referenced 2,000 times would expand to 120 MB.
  std::string p = bytes({0x02, 0x07});
  const uint32_t count = 2001;
  p += char(0x80 | (count & 0x7F));
  p += char(count >> 7);
  p += bytes({0x06, 0x00});
  const uint32_t length = 60000;
  p += char(0x80 | (length & 0x7F));
  p += char(0x80 | ((length >> 7) & 0x7F));
  p += char(length >> 14);
  p += std::string(length, 'a');
  for (uint32_t i = 1; i < count; ++i) p += bytes({0x06, 0xC4, 0x08});
  EXPECT_FALSE(decodeCompact(p));

  // The same shape at a modest size still decodes.
  std::string small =
      bytes({0x02, 0x07, 0x03, 0x06, 0x00, 0x03, 'a', 'b', 'c', 0x06, 0xC4, 0x08, 0x06, 0xC4, 0x08});
  EXPECT_EQ(decodeCompact(small).value_or(""), "[\"abc\",\"abc\",\"abc\"]");
}

// ---- packed records ----

struct MoveFields {
  uint8_t flags = 0, moveFlags = 0;
  uint32_t entityId = 5, seq = 2, tick = 100;
  int32_t fromX = 150, fromY = 0, fromZ = -250, speed = 550;
};

std::string packedMove(const MoveFields& m) {
  std::string p = bytes({0x01, m.flags, m.moveFlags});
  putU32(p, m.entityId);
  putU32(p, m.seq);
  putU32(p, m.tick);
  putU32(p, uint32_t(m.fromX));
  putU32(p, uint32_t(m.fromY));
  putU32(p, uint32_t(m.fromZ));
  putU32(p, uint32_t(m.speed));
  return p;
}

TEST(RealtimePackedMove, ThirtyOneByteRecord) {
  const std::string p = packedMove({});
  ASSERT_EQ(p.size(), 31u);
  auto text = decodePackedMove(p);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\"entityId\":5,\"move\":{\"seq\":2,\"tick\":100,\"fromX\":1.5,\"fromY\":0,"
            "\"fromZ\":-2.5,\"speed\":5.5,\"destination\":null}}");
}

TEST(RealtimePackedMove, HundredthsAndWideIntegers) {
  MoveFields m;
  m.fromX = -1;
  m.fromY = 100;
  m.fromZ = INT32_MIN;
  m.speed = 2550;
  m.entityId = 0xFFFFFFFF;
  auto text = decodePackedMove(packedMove(m));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\"entityId\":4294967295,\"move\":{\"seq\":2,\"tick\":100,\"fromX\":-0.01,"
            "\"fromY\":1,\"fromZ\":-21474836.48,\"speed\":25.5,\"destination\":null}}");
}

TEST(RealtimePackedMove, OptionalFieldsInTheirOrder) {
  MoveFields m;
  m.flags = 0x1C | 0x01 | 0x02;  // destination, warp, warpTick, angle, regionId
  std::string p = packedMove(m);
  putU32(p, 100);
  putU32(p, uint32_t(-200));
  putU32(p, 5);
  putU32(p, 777);         // warpTick
  putDouble(p, 0.25);     // angle
  putU32(p, 0xFFFFFFFF);  // regionId -1
  ASSERT_EQ(p.size(), 59u);
  auto text = decodePackedMove(p);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\"entityId\":5,\"move\":{\"seq\":2,\"tick\":100,\"fromX\":1.5,\"fromY\":0,"
            "\"fromZ\":-2.5,\"speed\":5.5,\"destination\":{\"x\":1,\"y\":-2,\"z\":0.05},"
            "\"angle\":0.25,\"warp\":true,\"warpTick\":777},\"regionId\":-1}");
}

TEST(RealtimePackedMove, WarpTickAngleRegionWithoutDestination) {
  MoveFields m;
  m.flags = 0x1C;
  std::string p = packedMove(m);
  putU32(p, 9);
  putDouble(p, std::numeric_limits<double>::quiet_NaN());
  putU32(p, 42);
  ASSERT_EQ(p.size(), 47u);
  auto text = decodePackedMove(p);
  ASSERT_TRUE(text);
  // A NaN angle must not make the text invalid JSON.
  EXPECT_NE(text->find(",\"angle\":null,\"warpTick\":9},\"regionId\":42}"), std::string::npos) << *text;
}

TEST(RealtimePackedMove, MovementWords) {
  const std::string base =
      "{\"entityId\":5,\"move\":{\"seq\":2,\"tick\":100,\"fromX\":1.5,\"fromY\":0,"
      "\"fromZ\":-2.5,\"speed\":5.5,\"destination\":null";
  const std::string walk = ",\"movement\":\"walk\"";
  const std::string run = ",\"movement\":\"run\"";
  struct Case {
    uint8_t flags, moveFlags;
    std::string inner, top;
  };
  for (const Case& c : {Case{0xA0, 0, walk, walk}, Case{0xE0, 1, run, run}, Case{0x80, 1, run, ""},
                        Case{0x60, 0, "", run}, Case{0x40, 1, "", ""}}) {
    MoveFields m;
    m.flags = c.flags;
    m.moveFlags = c.moveFlags;
    auto text = decodePackedMove(packedMove(m));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, base + c.inner + "}" + c.top + "}") << int(c.flags);
  }
}

TEST(RealtimePackedMove, SizeMustMatchFlags) {
  MoveFields m;
  m.flags = 0x01;
  std::string p = packedMove(m);
  EXPECT_FALSE(decodePackedMove(p)) << "destination announced, not present";
  p += std::string(12, '\0');
  EXPECT_TRUE(decodePackedMove(p));
  EXPECT_FALSE(decodePackedMove(p + "x"));
  EXPECT_FALSE(decodePackedMove(packedMove({}).substr(0, 30)));
  EXPECT_FALSE(decodePackedMove(""));
}

std::string packedVitals(uint8_t flags, uint32_t entity, std::initializer_list<uint32_t> values) {
  std::string p = bytes({0x01, flags});
  putU32(p, entity);
  for (uint32_t v : values) putU32(p, v);
  return p;
}

TEST(RealtimePackedVitals, Records) {
  struct Case {
    std::string payload;
    const char* json;
  };
  const std::vector<Case> cases = {
      {packedVitals(0x1B, 7, {100, 120}), "{\"entityId\":7,\"cause\":\"damage\",\"hp\":100,\"maxHp\":120}"},
      {packedVitals(0x00, 7, {}), "{\"entityId\":7,\"cause\":\"sync\"}"},
      {packedVitals(0xFF, 1, {1, 2, 3, 4, 0xFFFFFFFF}),
       "{\"entityId\":1,\"cause\":\"status\",\"hp\":1,\"maxHp\":2,\"mp\":3,\"maxMp\":4,"
       "\"badStatus\":4294967295}"},
      {packedVitals(0x21, 2, {50}), "{\"entityId\":2,\"cause\":\"death\",\"mp\":50}"},
      {packedVitals(0x00, 7, {1}), nullptr},  // 10 bytes, no value announced
      {packedVitals(0x18, 7, {1}), nullptr},  // two announced, one present
      {bytes({0x01, 0x00, 0x07, 0x00, 0x00}), nullptr},
      {bytes({0x02, 0x00, 0x07, 0x00, 0x00, 0x00}), nullptr},
  };
  for (const auto& c : cases) {
    auto text = decodePackedVitals(c.payload);
    if (c.json == nullptr) {
      EXPECT_FALSE(text) << *text;
    } else {
      ASSERT_TRUE(text);
      EXPECT_EQ(*text, c.json);
    }
  }
}

}  // namespace
}  // namespace vantrel::net
