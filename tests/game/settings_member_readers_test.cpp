#include <gtest/gtest.h>

#include "game/settings/member_readers.h"

namespace vantrel::game {
namespace {

TEST(SettingsMemberReaders, FindTaggedIdentifier) {
  const std::pair<const char*, const char*> cases[] = {
      {"[UIU1:A_1]", "A_1"},
      {"[   UIU1   :   A_1]", "A_1"},
      {"x [UIU1 : A_1", "A_1"},
      {"[UIU1 : AB-C]", "AB"},
      {"[USU1 : X] [UIU1 : Y]", "Y"},
      {"[UIU1 : lower] [UIU1 : Z]", "Z"},
      {"[\tUIU1 : A]", ""},
      {"[uiu1 : A]", ""},
      {"[UIU1 A]", ""},
      {"[UIU1 :   ", ""},
      {"UIU1 : A", ""},
      {"", ""},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(findTaggedIdentifier(text, "UIU1"), id) << text;
  EXPECT_EQ(findTaggedIdentifier("[UIU : A]", "UIU"), "");
}

TEST(SettingsMemberReaders, Members) {
  const net::Json msg = *net::Json::parse(
      R"({"i":7,"d":2.9,"n":-2.9,"s":"x","e":"","b":true,"big":1e30,"huge":9223372036854775807})");
  EXPECT_EQ(memberNumber(msg, "i", -1), 7.0);
  EXPECT_EQ(memberNumber(msg, "s", -1), -1);
  EXPECT_EQ(memberNumber(msg, "b", -1), -1);
  EXPECT_EQ(memberNumber(msg, "missing", -1), -1);
  EXPECT_EQ(memberInt(msg, "d"), 2);
  EXPECT_EQ(memberInt(msg, "n"), -2);
  EXPECT_EQ(memberInt(msg, "b"), 0);
  EXPECT_EQ(memberInt(msg, "s"), 0);
  EXPECT_EQ(memberInt(msg, "big"), INT32_MAX);
  EXPECT_EQ(memberInt(msg, "huge"), INT32_MAX);
  EXPECT_EQ(memberText(msg, "i"), "");
  EXPECT_EQ(memberText(msg, "e"), "");
  EXPECT_EQ(memberText(msg, "s"), "x");
  EXPECT_EQ(memberInt(net::Json(5), "i"), 0);
}

}  // namespace
}  // namespace vantrel::game
