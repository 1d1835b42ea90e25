#include "core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/json_writer.h"

namespace {

using vantrel::net::Json;
using vantrel::net::jsonString;
using Type = Json::Type;

const std::string kBom = "\xEF\xBB\xBF";
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

uint64_t bitsOf(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

TEST(JsonParse, AcceptsExactlyOneDocument) {
  struct Case {
    std::string text;
    bool ok;
    Type type;
    std::string dump;  // the value written again
  } cases[] = {
      {"", false, Type::Null, ""},
      {"   \n\t", false, Type::Null, ""},
      {"{} x", false, Type::Null, ""},
      {"{}{}", false, Type::Null, ""},
      {"[1,]", false, Type::Null, ""},
      {"{\"a\":}", false, Type::Null, ""},
      {"\"\xFF\"", false, Type::Null, ""},     // invalid UTF-8 in the input
      {"\"\\ud800\"", false, Type::Null, ""},  // lone surrogate escape
      {"null", true, Type::Null, "null"},
      {" {} \n", true, Type::Object, "{}"},
      {"42", true, Type::Int, "42"},
      {"-7", true, Type::Int, "-7"},
      {"\"s\"", true, Type::String, "\"s\""},
      {"false", true, Type::Bool, "false"},
      {kBom + "{}", true, Type::Object, "{}"},
      {kBom + "[1]", true, Type::Array, "[1]"},
      {kBom, false, Type::Null, ""},
      {kBom + " ", false, Type::Null, ""},
      {"\xEF\xBB", false, Type::Null, ""},
  };
  for (const auto& c : cases) {
    const auto j = Json::parse(c.text);
    ASSERT_EQ(j.has_value(), c.ok) << c.text;
    if (!j) continue;
    EXPECT_EQ(j->type, c.type) << c.text;
    EXPECT_EQ(j->dump(), c.dump) << c.text;
  }
  // An empty view without storage behind it (a file that could not be read).
  EXPECT_FALSE(Json::parse(std::string_view()).has_value());
}

TEST(JsonParse, IntegersAndDoublesKeepTheirKind) {
  const auto j = Json::parse("[1, 2.5, -3, 1e2, 1.0]");
  ASSERT_TRUE(j);
  ASSERT_EQ(j->arrayValue.size(), 5u);
  const Type types[] = {Type::Int, Type::Double, Type::Int, Type::Double, Type::Double};
  const double values[] = {1, 2.5, -3, 100, 1};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(j->arrayValue[i].type, types[i]) << i;
    EXPECT_EQ(j->arrayValue[i].asDouble(), values[i]) << i;
    // Unchosen members stay at zero.
    if (types[i] == Type::Int) {
      EXPECT_EQ(j->arrayValue[i].doubleValue, 0.0);
    } else {
      EXPECT_EQ(j->arrayValue[i].intValue, 0);
    }
  }
  EXPECT_EQ(j->dump(), "[1,2.5,-3,100,1]");
}

TEST(JsonParse, SixtyFourBitLimits) {
  struct Case {
    const char* text;
    bool ok;
    Type type;
    int64_t i;
    double d;
  } cases[] = {
      {"9223372036854775807", true, Type::Int, INT64_MAX, 0},
      {"-9223372036854775808", true, Type::Int, INT64_MIN, 0},
      {"9223372036854775808", true, Type::Double, 0, 9223372036854775808.0},
      {"18446744073709551615", true, Type::Double, 0, 18446744073709551615.0},
      {"18446744073709551616", false, Type::Null, 0, 0},
      {"-9223372036854775809", false, Type::Null, 0, 0},
      {"123456789012345678901234567890", false, Type::Null, 0, 0},
  };
  for (const auto& c : cases) {
    const auto j = Json::parse(c.text);
    ASSERT_EQ(j.has_value(), c.ok) << c.text;
    if (!j) continue;
    EXPECT_EQ(j->type, c.type) << c.text;
    EXPECT_EQ(j->intValue, c.i) << c.text;
    EXPECT_EQ(j->doubleValue, c.d) << c.text;
    // Written and read again, the value is the same (2^64 - 1 as a real, not as
    // an integer literal the parser would refuse).
    const auto again = Json::parse(j->dump());
    ASSERT_TRUE(again) << j->dump();
    EXPECT_EQ(again->type, c.type) << j->dump();
    EXPECT_EQ(*again, *j) << j->dump();
  }
}

TEST(JsonParse, DuplicateKeysAreKeptAndTheFirstWins) {
  auto j = Json::parse(R"({"a":1,"b":"x","a":2})");
  ASSERT_TRUE(j);
  ASSERT_EQ(j->objectValue.size(), 3u);
  EXPECT_EQ(j->find("a")->intValue, 1);
  EXPECT_EQ(j->dump(), R"({"a":1,"b":"x","a":2})");

  j->set("a", Json(int64_t{3}));
  EXPECT_EQ(j->dump(), R"({"a":3,"b":"x","a":2})");

  EXPECT_TRUE(j->erase("a"));
  EXPECT_EQ(j->dump(), R"({"b":"x","a":2})");
  EXPECT_EQ(j->find("a")->intValue, 2);
  EXPECT_TRUE(j->erase("a"));
  EXPECT_FALSE(j->erase("a"));
  EXPECT_FALSE(j->contains("a"));
}

TEST(JsonParse, MembersKeepDocumentAndInsertionOrder) {
  auto j = Json::parse(R"({"z":1,"a":{"y":[3,2,1],"b":null},"m":true})");
  ASSERT_TRUE(j);
  EXPECT_EQ(j->dump(), R"({"z":1,"a":{"y":[3,2,1],"b":null},"m":true})");
  j->set("c", Json("new"));
  j->set("z", Json(false));  // replaced in place
  EXPECT_EQ(j->dump(), R"({"z":false,"a":{"y":[3,2,1],"b":null},"m":true,"c":"new"})");
}

TEST(JsonParse, NulBytesSurviveInStringsAndKeys) {
  const auto j = Json::parse(R"({"k\u0000y":"\u0000x"})");
  ASSERT_TRUE(j);
  ASSERT_EQ(j->objectValue.size(), 1u);
  EXPECT_EQ(j->objectValue[0].first, std::string("k\0y", 3));
  EXPECT_EQ(j->objectValue[0].second.stringValue, std::string("\0x", 2));
  EXPECT_EQ(j->find(std::string_view("k\0y", 3)), &j->objectValue[0].second);
  EXPECT_EQ(j->find("k"), nullptr);
  EXPECT_EQ(j->dump(), R"({"k\u0000y":"\u0000x"})");
}

TEST(JsonParse, NestingDepthIsBounded) {
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(Json::parse(nested(1024)));
  EXPECT_FALSE(Json::parse(nested(1025)));
  // Far beyond the limit: refused without exhausting the stack.
  EXPECT_FALSE(Json::parse(nested(200000)));
  const auto deep = Json::parse(nested(1000));
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->dump(), nested(1000));
}

TEST(JsonParse, ThreadParserBoundGivesTheSameValueOnBothSides) {
  // An array of strings padded with spaces to exactly the size wanted.
  auto textOf = [](size_t size) {
    std::string text = "[\"" + std::string(1000, 'x') + "\",12,{\"k\":[true,null]}]";
    text.resize(size, ' ');
    return text;
  };
  const std::string atBound = textOf(256 * 1024);
  const std::string above = textOf(256 * 1024 + 1);
  const auto a = Json::parse(atBound);
  const auto b = Json::parse(above);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->dump(), b->dump());
  // The thread's parser still serves small texts after a large one.
  EXPECT_EQ(Json::parse("[1]")->dump(), "[1]");
  EXPECT_FALSE(Json::parse(above + "x"));
}

TEST(JsonParse, ThreadsParseAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        const std::string text = "{\"t\":" + std::to_string(t) + ",\"i\":" + std::to_string(i) + ",\"s\":\"" +
                                 std::string(static_cast<size_t>(i % 50), 'a') + "\"}";
        const auto j = Json::parse(text);
        if (!j || j->find("t")->intValue != t || j->find("i")->intValue != i || j->dump() != text)
          ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(JsonDump, DoublesFollowTheNumberRule) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {3.0, "3"},
      {-0.0, "0"},
      {-42.0, "-42"},
      {9007199254740991.0, "9007199254740991"},    // 2^53 - 1: an integer
      {9007199254740992.0, "9007199254740992.0"},  // 2^53: stays a real
      {-9007199254740992.0, "-9007199254740992.0"},
      {0.25, "0.25"},
      {-1.5, "-1.5"},
      {kNaN, "null"},
      {kInf, "null"},
      {-kInf, "null"},
      {1e300, "1e300"},
      {1e-7, "1e-7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Json(c.value).dump(), c.text) << c.value;
  // Inside containers the rest of the document is untouched.
  Json arr = Json::array();
  arr.arrayValue = {Json(kNaN), Json(1.5), Json(-kInf)};
  EXPECT_EQ(arr.dump(), "[null,1.5,null]");
}

TEST(JsonDump, RealsAreShortestAndReadBackExactly) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.0 / 3.0, "0.6666666666666666"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456.789, "123456.789"},
      {3.141592653589793, "3.141592653589793"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {-2.5e-310, "-2.5e-310"},
      {1e23, "1e23"},
      {18446744073709551616.0, "18446744073709551616.0"},  // 2^64
      {9007199254740994.0, "9007199254740994.0"},          // 2^53 + 2
      {5e-5, "5e-5"},
  };
  for (const auto& c : cases) {
    const std::string text = Json(c.value).dump();
    EXPECT_EQ(text, c.text);
    const auto back = Json::parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->type, Type::Double) << text;
    EXPECT_EQ(bitsOf(back->doubleValue), bitsOf(c.value)) << text;
  }
}

TEST(JsonDump, InvalidUtf8BecomesReplacementNotNull) {
  const std::string fffd = "\xEF\xBF\xBD";
  Json doc = Json::object();
  doc.set("ok", Json(int64_t{1}));
  doc.set("bad", Json(std::string("a\xFF"
                                  "b")));
  doc.set(std::string("k\xC3"), Json(std::string("\xED\xA0\x80")));  // cut key, surrogate value
  const std::string text = doc.dump();
  EXPECT_EQ(text, "{\"ok\":1,\"bad\":\"a" + fffd + "b\",\"k" + fffd + "\":\"" + fffd + fffd + fffd + "\"}");
  const auto back = Json::parse(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->find("ok")->intValue, 1);
}

TEST(JsonValue, ComparesDeeply) {
  const Json two = Json(int64_t{2});
  const Json twoD = Json(2.0);
  Json ab = Json::object();
  ab.set("a", Json(1));
  ab.set("b", Json("x"));
  Json ba = Json::object();
  ba.set("b", Json("x"));
  ba.set("a", Json(1.0));
  Json ab2 = ab;
  ab2.set("b", Json("y"));
  Json arr12 = Json::array();
  arr12.arrayValue = {Json(1), Json(2)};
  Json arr21 = Json::array();
  arr21.arrayValue = {Json(2), Json(1)};
  const Json dup = *Json::parse(R"({"a":1,"a":2,"b":3})");
  const Json dupMoved = *Json::parse(R"({"b":3,"a":1,"a":2})");
  const Json dupSwapped = *Json::parse(R"({"a":2,"a":1,"b":3})");
  const Json dupLess = *Json::parse(R"({"a":1,"b":3,"c":0})");
  Json nullWithMembers;
  nullWithMembers.objectValue.emplace_back("ignored", Json(1));

  struct Case {
    const char* what;
    Json a, b;
    bool equal;
  } cases[] = {
      {"int and double", two, twoD, true},
      {"NaN", Json(kNaN), Json(kNaN), false},
      {"member order", ab, ba, true},
      {"member value", ab, ab2, false},
      {"duplicate keys, itself", dup, dup, true},
      {"duplicate keys, other order", dup, dupMoved, true},
      {"duplicate keys by occurrence", dup, dupSwapped, false},
      {"duplicate key against distinct keys", dup, dupLess, false},
      {"element order", arr12, arr21, false},
      {"big integers", Json(int64_t{(1LL << 62) + 1}), Json(int64_t{1LL << 62}), false},
      {"null", Json(), Json(nullptr), true},
      {"null ignores members", nullWithMembers, Json(), true},
      {"bool and int", Json(true), Json(1), false},
      {"NUL in string", Json(std::string("a\0", 2)), Json("a"), false},
      {"empty object and array", Json::object(), Json::array(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(c.b == c.a, c.equal) << c.what;
  }
}

TEST(JsonValue, CopiesAreDeepAndIndependent) {
  auto original = Json::parse(R"({"list":[1,{"s":"text"}],"n":null})");
  ASSERT_TRUE(original);
  Json copy = *original;
  EXPECT_EQ(copy, *original);
  copy.objectValue[0].second.arrayValue[1].set("s", Json("changed"));
  copy.objectValue[0].second.arrayValue.push_back(Json(3));
  EXPECT_EQ(original->dump(), R"({"list":[1,{"s":"text"}],"n":null})");
  EXPECT_EQ(copy.dump(), R"({"list":[1,{"s":"changed"},3],"n":null})");
  Json moved = std::move(copy);
  EXPECT_EQ(moved.dump(), R"({"list":[1,{"s":"changed"},3],"n":null})");
}

TEST(JsonValue, ConstructorsChooseTheRightKind) {
  EXPECT_EQ(Json("x").type, Type::String);  // a literal is not a bool
  EXPECT_EQ(Json(7).type, Type::Int);
  EXPECT_EQ(Json(7u).intValue, 7);
  const Json huge(UINT64_MAX);
  EXPECT_EQ(huge.type, Type::Double);
  EXPECT_EQ(huge.doubleValue, 18446744073709551615.0);
  const Json three(3.0);
  EXPECT_EQ(three.type, Type::Double);
  EXPECT_EQ(three.intValue, 0);
  EXPECT_EQ(Json(true).intValue, 0);
  EXPECT_EQ(Json::object().dump(), "{}");
  EXPECT_EQ(Json::array().dump(), "[]");
  // Members of a value whose tag is not Object are not written.
  Json notObject;
  notObject.set("a", Json(1));
  EXPECT_EQ(notObject.dump(), "null");
  EXPECT_NE(notObject.find("a"), nullptr);  // but they are found, the tag is untouched
  EXPECT_EQ(notObject.type, Type::Null);
}

TEST(JsonValue, ReadersOnEveryKind) {
  struct Case {
    Json value;
    double asDouble;
    int64_t asInt64;
  } cases[] = {
      {Json(INT64_MAX), 9223372036854775807.0, INT64_MAX},
      {Json(-2.9), -2.9, -2},
      {Json(2.9), 2.9, 2},
      {Json(kNaN), 0, 0},  // asDouble is NaN; checked below
      {Json(kInf), kInf, INT64_MAX},
      {Json(-kInf), -kInf, INT64_MIN},
      {Json(1e19), 1e19, INT64_MAX},
      {Json(-1e19), -1e19, INT64_MIN},
      {Json(9223372036854775808.0), 9223372036854775808.0, INT64_MAX},
      {Json("12"), 0, 0},
      {Json(true), 0, 0},
      {Json(), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.asInt64(), c.asInt64) << c.value.dump();
    if (!std::isnan(c.value.doubleValue)) {
      EXPECT_EQ(c.value.asDouble(), c.asDouble) << c.value.dump();
    }
  }
  EXPECT_TRUE(std::isnan(Json(kNaN).asDouble()));

  const Json i(5), d(0.5), s("text"), n;
  EXPECT_EQ(Json::numberOr(&i, -1), 5);
  EXPECT_EQ(Json::numberOr(&d, -1), 0.5);
  EXPECT_EQ(Json::numberOr(&s, -1), -1);
  EXPECT_EQ(Json::numberOr(&n, -1), -1);
  EXPECT_EQ(Json::numberOr(nullptr, -1), -1);
  EXPECT_EQ(jsonString(&s), "text");
  EXPECT_EQ(jsonString(&i), "");
  EXPECT_EQ(jsonString(nullptr), "");
  EXPECT_TRUE(i.isNumber());
  EXPECT_TRUE(d.isNumber());
  EXPECT_FALSE(s.isNumber());
  EXPECT_EQ(n.find("a"), nullptr);
  EXPECT_FALSE(n.contains("a"));
}

}  // namespace
