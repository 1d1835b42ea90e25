// The actor snapshot encoder against the realtime codec's snapshot decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/intents/snapshot_encode.h"

namespace proto = vantrel::net::proto;
using vantrel::net::Json;

namespace {

// ---- generated snapshots ----

struct Gen {
  std::mt19937_64 rng;
  bool coin(int percent = 50) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; }
  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
};

// Finite numbers of every shape the number rule distinguishes: small and large
// integers, reals, negative zero, values around 2^53.
double genNumber(Gen& g) {
  switch (g.below(7)) {
    case 0: return double(int64_t(g.rng() % 200000) - 100000);
    case 1: return std::ldexp(double(g.rng() >> 11), -20) * (g.coin() ? 1 : -1);
    case 2: return 9007199254740992.0 * (g.coin() ? 1 : 4);
    case 3: return -0.0;
    case 4: return 1e300 * (g.coin() ? 1 : -1);
    case 5: return 4294967295.0;
    default: return double(g.rng() % 65536) + 0.25;
  }
}

std::string genText(Gen& g) {
  static const std::vector<std::string> pieces = {
      "ITEM_CH_SWORD_01", "a\"b", "back\\slash", "line\nbreak", std::string("nul\0x", 5),
      "\xED\x95\x9C\xEA\xB8\x80", "/path/", "\x01\x1f", "", "walk", "run", "\xF0\x9F\x98\x80"};
  std::string out;
  for (size_t n = g.below(3); n > 0; --n) out += pieces[g.below(pieces.size())];
  return out;
}

// Raw members hold minified JSON text, as the decoder keeps it.
std::string genRaw(Gen& g) {
  static const std::vector<std::string> texts = {
      "{\"a\":1,\"b\":[true,null,2.5]}", "[]", "{}", "17", "\"txt\"", "[{\"k\":\"v\"},-3]"};
  return texts[g.below(texts.size())];
}

enum class Kind { plain, raw };

void gen(Gen& g, double& v, Kind) { v = genNumber(g); }
void gen(Gen& g, bool& v, Kind) { v = g.coin(); }
void gen(Gen& g, std::string& v, Kind kind) { v = kind == Kind::raw ? genRaw(g) : genText(g); }
template <class T>
void gen(Gen& g, std::vector<T>& v, Kind kind);
template <class T>
void gen(Gen& g, std::optional<T>& v, Kind kind);
#define FWD(Name, LIST) void gen(Gen& g, proto::Name& v, Kind);
VANTREL_SNAPSHOT_RECORDS(FWD)
#undef FWD
template <class T>
void gen(Gen& g, std::vector<T>& v, Kind kind) {
  v.resize(g.below(3));
  for (T& e : v) gen(g, e, kind);
}
template <class T>
void gen(Gen& g, std::optional<T>& v, Kind kind) {
  if (g.coin(60)) {
    v.emplace();
    gen(g, *v, kind);
  } else {
    v.reset();
  }
}
#define GEN_MEMBER(kind, type, key) gen(g, v.key, Kind::kind);
#define GEN_RECORD(Name, LIST) \
  void gen(Gen& g, proto::Name& v, Kind) { LIST(GEN_MEMBER) }
VANTREL_SNAPSHOT_RECORDS(GEN_RECORD)
#undef GEN_RECORD
#undef GEN_MEMBER

// ---- member-by-member comparison, naming the first difference ----

bool same(double a, double b, std::string&) { return a == b; }
bool same(bool a, bool b, std::string&) { return a == b; }
bool same(const std::string& a, const std::string& b, std::string&) { return a == b; }
#define FWD(Name, LIST) bool same(const proto::Name& a, const proto::Name& b, std::string& where);
VANTREL_SNAPSHOT_RECORDS(FWD)
#undef FWD
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b, std::string& where) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!same(a[i], b[i], where)) return false;
  }
  return true;
}
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b, std::string& where) {
  if (a.has_value() != b.has_value()) return false;
  return !a || same(*a, *b, where);
}
#define SAME_MEMBER(kind, type, key)  \
  if (!same(a.key, b.key, where)) {   \
    where = std::string(#key) + "." + where; \
    return false;                     \
  }
#define SAME_RECORD(Name, LIST) \
  bool same(const proto::Name& a, const proto::Name& b, std::string& where) { LIST(SAME_MEMBER) return true; }
VANTREL_SNAPSHOT_RECORDS(SAME_RECORD)
#undef SAME_RECORD
#undef SAME_MEMBER

std::vector<std::string> keysOf(const std::string& text) {
  std::vector<std::string> keys;
  auto parsed = Json::parse(text);
  if (parsed) {
    for (const auto& member : parsed->objectValue) keys.push_back(member.first);
  }
  return keys;
}

proto::ActorSnapshot minimal() {
  proto::ActorSnapshot s;
  s.entityId = 77;
  s.regionId = 24744;
  s.x = 1.5;
  s.y = -2;
  s.z = 3;
  s.heading = 0.25;
  return s;
}

}  // namespace

TEST(SnapshotEncode, GeneratedSnapshotsDecodeToThemselves) {
  Gen g{std::mt19937_64(20261216)};
  for (int round = 0; round < 400; ++round) {
    proto::ActorSnapshot original;
    gen(g, original, Kind::plain);
    const std::string text = proto::toJsonText(original);
    proto::ActorSnapshot back;
    ASSERT_TRUE(proto::decode(text, back)) << text;
    std::string where;
    ASSERT_TRUE(same(original, back, where)) << "round " << round << " differs at " << where << "\n" << text;
  }
}

TEST(SnapshotEncode, MinimalSnapshotWritesTheSixAlwaysKeysInOrder) {
  EXPECT_EQ(proto::toJsonText(minimal()),
            "{\"entityId\":77,\"regionId\":24744,\"x\":1.5,\"y\":-2,\"z\":3,\"heading\":0.25}");
}

TEST(SnapshotEncode, KeyOrderAndPresence) {
  proto::ActorSnapshot s = minimal();
  s.o = 4;
  s.charName = "Bob";
  s.slowOmitted = true;
  s.buffs.emplace();  // engaged, no element
  const std::string text = proto::toJsonText(s);
  EXPECT_EQ(keysOf(text), (std::vector<std::string>{"entityId", "slowOmitted", "o", "charName", "regionId", "x",
                                                    "y", "z", "heading", "buffs"}));
  EXPECT_NE(text.find("\"buffs\":[]"), std::string::npos);

  s.buffs.reset();
  EXPECT_EQ(proto::toJsonText(s).find("buffs"), std::string::npos);
}

TEST(SnapshotEncode, RawModifiersAreSplicedAndEmptyIsNull) {
  proto::ActorSnapshot s = minimal();
  proto::BuffRecord buff;
  buff.skillCode = "SKILL_X";
  buff.modifiers = "{\"hp\":[1,2]}";
  proto::BuffRecord empty = buff;
  empty.modifiers = std::string();
  s.buffs = std::vector<proto::BuffRecord>{buff, empty};
  const std::string text = proto::toJsonText(s);
  EXPECT_NE(text.find("\"modifiers\":{\"hp\":[1,2]}}"), std::string::npos) << text;
  EXPECT_NE(text.find("\"modifiers\":null"), std::string::npos) << text;
  // The null reads back as an absent member.
  proto::ActorSnapshot back;
  ASSERT_TRUE(proto::decode(text, back));
  ASSERT_EQ(back.buffs->size(), 2u);
  EXPECT_EQ((*back.buffs)[0].modifiers, buff.modifiers);
  EXPECT_FALSE((*back.buffs)[1].modifiers.has_value());
}

TEST(SnapshotEncode, NonFiniteNumbersAreNullAndNumberRuleHolds) {
  proto::ActorSnapshot s = minimal();
  s.x = std::nan("");
  s.hp = INFINITY;
  s.maxHp = 9007199254740992.0;
  s.z = -0.0;
  const std::string text = proto::toJsonText(s);
  EXPECT_NE(text.find("\"x\":null"), std::string::npos) << text;
  EXPECT_NE(text.find("\"hp\":null"), std::string::npos) << text;
  EXPECT_NE(text.find("\"z\":0,"), std::string::npos) << text;
  auto parsed = Json::parse(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->find("maxHp")->type, Json::Type::Double);
  EXPECT_EQ(parsed->find("maxHp")->asDouble(), 9007199254740992.0);
}
