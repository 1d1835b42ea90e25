#include "core/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using vantrel::saturatingCast;
using vantrel::utf8Cut;

TEST(Utf8Cut, NeverSplitsACodePoint) {
  struct Case {
    std::string_view text;
    size_t max;
    std::string_view expect;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 2, "ab"},
      {"a\xC3\xA9", 2, "a"},             // 2-byte char cut after its lead byte
      {"a\xC3\xA9", 3, "a\xC3\xA9"},     // fits exactly
      {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80z", 3, ""},      // 4-byte char, nothing fits
      {"abc", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8Cut(c.text, c.max), c.expect) << c.text << " / " << c.max;
}

TEST(SaturatingCast, ClampsInsteadOfOverflowing) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(saturatingCast<int32_t>(std::nan("")), 0);
  EXPECT_EQ(saturatingCast<int32_t>(inf), INT32_MAX);
  EXPECT_EQ(saturatingCast<int32_t>(-inf), INT32_MIN);
  EXPECT_EQ(saturatingCast<int32_t>(3e9), INT32_MAX);
  EXPECT_EQ(saturatingCast<int32_t>(-2.9), -2);
  EXPECT_EQ(saturatingCast<int64_t>(9.3e18), INT64_MAX);
  EXPECT_EQ(saturatingCast<int64_t>(-9.3e18), INT64_MIN);
  EXPECT_EQ(saturatingCast<uint32_t>(-1.0), 0u);
  EXPECT_EQ(saturatingCast<uint64_t>(1.8446744073709552e19), UINT64_MAX);
  EXPECT_EQ(saturatingCast<uint8_t>(255.9), 255);
}

}  // namespace

TEST(ParseIntPrefix, ReadsAsAtoiAndSaturates) {
  struct Case {
    const char* text;
    int32_t value;
    bool found;
    size_t end;
  };
  const Case cases[] = {
      {"12", 12, true, 2},
      {"  \t-7:3", -7, true, 5},
      {"+5x", 5, true, 2},
      {"abc", 0, false, 0},
      {"", 0, false, 0},
      {"-", 0, false, 0},
      {"- 5", 0, false, 0},
      {"2147483647", INT32_MAX, true, 10},
      {"2147483648", INT32_MAX, true, 10},
      {"-2147483648", INT32_MIN, true, 11},
      {"-99999999999999999999999", INT32_MIN, true, 24},
      {"00042", 42, true, 5},
  };
  for (const Case& c : cases) {
    const vantrel::PrefixInt got = vantrel::parseIntPrefix(c.text);
    EXPECT_EQ(got.value, c.value) << c.text;
    EXPECT_EQ(got.found, c.found) << c.text;
    if (c.found) EXPECT_EQ(got.end, c.end) << c.text;
    EXPECT_EQ(vantrel::atoiSaturating(c.text), c.value) << c.text;
  }
}
