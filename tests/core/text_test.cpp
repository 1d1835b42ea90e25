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
      {"a\xC3\xA9", 2, "a"},          // 2-byte char cut after its lead byte
      {"a\xC3\xA9", 3, "a\xC3\xA9"},  // fits exactly
      {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80z", 3, ""},  // 4-byte char, nothing fits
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

TEST(TextCodePoints, InsideGraphemeAndBoundaryBefore) {
  struct Case {
    const char* what;
    std::u32string text;
    size_t index;
    bool inside;
    size_t start;  // graphemeBoundaryBefore(text, index)
  };
  const std::u32string flags{0x1F1E9, 0x1F1EA, 0x1F1EB, 0x1F1F7, 0x1F1E6};  // DE FR and a lone A
  const std::u32string family{0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, U'x'};
  const Case cases[] = {
      {"start of text", U"ab", 0, false, 0},
      {"end of text", U"ab", 2, false, 2},
      {"beyond the end clamps", U"ab", 9, false, 2},
      {"combining acute", U"e\u0301x", 1, true, 0},
      {"after the mark", U"e\u0301x", 2, false, 2},
      {"variation selector", U"\u2764\uFE0F", 1, true, 0},
      {"skin tone", std::u32string{0x1F44D, 0x1F3FD}, 1, true, 0},
      {"tag character", std::u32string{0x1F3F4, 0xE0067, 0xE007F}, 2, true, 0},
      {"second indicator of a pair", flags, 1, true, 0},
      {"first indicator of the next pair", flags, 2, false, 2},
      {"second pair", flags, 3, true, 2},
      {"lone indicator after two pairs", flags, 4, false, 4},
      {"joiner itself", family, 1, true, 0},
      {"after a joiner", family, 2, true, 0},
      {"end of a joined family", family, 4, true, 0},
      {"after the family", family, 5, false, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vantrel::isInsideGrapheme(c.text, c.index), c.inside) << c.what;
    EXPECT_EQ(vantrel::graphemeBoundaryBefore(c.text, c.index), c.start) << c.what;
  }
}

TEST(TextCodePoints, WordCodepoints) {
  for (char32_t c : {U'a', U'Z', U'0', U'_', char32_t{0xE9}, char32_t{0x4E2D}, char32_t{0x0416}})
    EXPECT_TRUE(vantrel::isWordCodepoint(c)) << uint32_t(c);
  for (char32_t c : {U'\t', U' ', char32_t{0xA0}, char32_t{0x2000}, char32_t{0x200A}, char32_t{0x3000}, U'.',
                     U'-', char32_t{0x2014}})
    EXPECT_FALSE(vantrel::isWordCodepoint(c)) << uint32_t(c);
}

TEST(TextCodePoints, Utf8RoundTripAndRepairs) {
  EXPECT_EQ(vantrel::utf8ToU32String("a\xC3\xA9\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x1F600}));
  // An overlong slash, a surrogate and a cut-short sequence each become U+FFFD.
  EXPECT_EQ(vantrel::utf8ToU32String("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));
  EXPECT_EQ(vantrel::utf8ToU32String("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(vantrel::utf8ToU32String("x\xE2\x82"), (std::u32string{U'x', 0xFFFD}));
  EXPECT_EQ(vantrel::u32ToUtf8(std::u32string{U'a', 0xD800, 0x1F600}), "a\xEF\xBF\xBD\xF0\x9F\x98\x80");
}
