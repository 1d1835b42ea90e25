// The writing rules every intent record follows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/json.h"
#include "core/net/message_codes.h"
#include "game/intents/messages.h"

namespace vantrel::net::proto {
// A record with every member kind, for the rules no catalogue record shows.
#define VANTREL_TEST_KINDS(F)                                                             \
  F(double, n) F(std::string, s) F(bool, b) F(std::optional<RawJson>, raw)                  \
  F(std::optional<std::vector<double>>, numbers) F(std::optional<std::vector<std::string>>, texts) \
  F(std::optional<std::vector<ChatLink>>, links)
VANTREL_INTENT_RECORD(TestKinds, VANTREL_TEST_KINDS)
}  // namespace vantrel::net::proto

namespace vantrel::game {
namespace {

namespace proto = net::proto;

std::string emoteText(double value) {
  proto::EmoteIntent record;
  record.animationType = value;
  return proto::toJsonText(record);
}

TEST(IntentEncoding, NumberRule) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {3.0, R"({"animationType":3})"},
      {-7.0, R"({"animationType":-7})"},
      {2.5, R"({"animationType":2.5})"},
      {-0.0, R"({"animationType":0})"},
      {std::nan(""), R"({"animationType":null})"},
      {std::numeric_limits<double>::infinity(), R"({"animationType":null})"},
      {-std::numeric_limits<double>::infinity(), R"({"animationType":null})"},
      {9007199254740991.0, R"({"animationType":9007199254740991})"},
      {4294967295.0, R"({"animationType":4294967295})"},
  };
  for (const Case& c : cases) EXPECT_EQ(emoteText(c.value), c.expected) << c.value;
}

TEST(IntentEncoding, WholeNumbersFromTwoToTheFiftyThreeAreReals) {
  for (double value : {9007199254740992.0, -9007199254740992.0, 1e300}) {
    std::string text = emoteText(value);
    std::string number = text.substr(17, text.size() - 18);
    EXPECT_NE(number.find_first_of(".eE"), std::string::npos) << text;
    auto parsed = net::Json::parse(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(parsed->find("animationType")->asDouble(), value);
  }
}

TEST(IntentEncoding, TextsKeepTheirBytesAndEscapeWhatJsonNeeds) {
  proto::ChatIntent record;
  record.channel = "local";
  record.text = std::string("a\0b\"c\\d/\x01\n\xC3\xA9", 12);
  EXPECT_EQ(proto::toJsonText(record),
            "{\"channel\":\"local\",\"text\":\"a\\u0000b\\\"c\\\\d/\\u0001\\n\xC3\xA9\"}");
}

TEST(IntentEncoding, InvalidUtf8IsReplacedNotTurnedIntoNull) {
  proto::ChatIntent record;
  record.channel = "local";
  record.text = "hi\xFF!";
  EXPECT_EQ(proto::toJsonText(record), "{\"channel\":\"local\",\"text\":\"hi\xEF\xBF\xBD!\"}");
  // Also inside nested records and arrays.
  proto::ChatIntent nested;
  nested.channel = "party";
  nested.text = "x";
  nested.links = std::vector<proto::ChatLink>{{1, std::string("\xC3")}};
  EXPECT_EQ(proto::toJsonText(nested),
            "{\"channel\":\"party\",\"text\":\"x\",\"links\":[{\"slot\":1,\"container\":\"\xEF\xBF\xBD\"}]}");
}

TEST(IntentEncoding, OptionalsAndRawMembers) {
  struct Case {
    const char* name;
    proto::TestKinds record;
    const char* expected;
  };
  proto::TestKinds base;
  auto with = [&](auto edit) {
    proto::TestKinds r = base;
    edit(r);
    return r;
  };
  const Case cases[] = {
      {"all optionals empty", base, R"({"n":0,"s":"","b":false})"},
      {"raw spliced", with([](auto& r) { r.raw = proto::RawJson{R"({"k":[1,2]})"}; }),
       R"({"n":0,"s":"","b":false,"raw":{"k":[1,2]}})"},
      {"empty raw is null", with([](auto& r) { r.raw = proto::RawJson{}; }),
       R"({"n":0,"s":"","b":false,"raw":null})"},
      {"engaged empty arrays", with([](auto& r) {
         r.numbers = std::vector<double>{};
         r.texts = std::vector<std::string>{};
         r.links = std::vector<proto::ChatLink>{};
       }),
       R"({"n":0,"s":"","b":false,"numbers":[],"texts":[],"links":[]})"},
      {"arrays of each kind", with([](auto& r) {
         r.numbers = std::vector<double>{1, 0.5, NAN};
         r.texts = std::vector<std::string>{"a", ""};
         r.links = std::vector<proto::ChatLink>{{3, std::nullopt}, {4, std::string("bag")}};
       }),
       R"({"n":0,"s":"","b":false,"numbers":[1,0.5,null],"texts":["a",""],"links":[{"slot":3},{"slot":4,"container":"bag"}]})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proto::toJsonText(c.record), c.expected) << c.name;
    EXPECT_EQ(proto::toJsonText(c.record), proto::toJsonText(c.record)) << c.name;
  }
}

TEST(IntentEncoding, MessageCodesAgreeWithTheRealtimeCodeTable) {
  for (const auto& entry : intents::messageTable()) {
    EXPECT_EQ(net::opcodeName(entry.code), entry.name) << std::hex << entry.code;
    EXPECT_LT(entry.code, 0x8000) << entry.name;
  }
}

}  // namespace
}  // namespace vantrel::game
