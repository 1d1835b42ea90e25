// UTF-8 decoding, right-to-left text and the character name rules.
#include <gtest/gtest.h>

#include <string>

#include "game/text/character_name.h"
#include "game/text/rtl_text.h"
#include "game/text/unicode_tables.h"

namespace vantrel::game {
namespace {

std::string utf8(std::u32string cps) {
  std::string out;
  for (char32_t c : cps) appendUtf8(out, c);
  return out;
}

TEST(Utf8Text, StrictAndLenientDecoding) {
  struct Case {
    std::string bytes;
    std::vector<uint32_t> want;
  } strict[] = {
      {"", {}},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {'a', 0xE9, 0x20AC, 0x1F600}},
      {"\xC0\x80", {0xFFFD}},                // overlong zero: one U+FFFD for the sequence
      {"\xED\xA0\x80", {0xFFFD}},            // surrogate
      {"\xF4\x90\x80\x80", {0xFFFD}},        // above U+10FFFF
      {"\xF0\x8F\xBF\xBF", {0xFFFD}},        // overlong four-byte form
      {"\x80z", {0xFFFD, 'z'}},              // stray continuation, then on
      {"\xE2\x82z", {0xFFFD, 0xFFFD, 'z'}},  // cut short by a non-continuation
      {"\xF8\x80", {0xFFFD, 0xFFFD}},
      {"\xE2\x82", {0xFFFD, 0xFFFD}},  // cut short by the end
  };
  for (const Case& c : strict) EXPECT_EQ(utf8ToCodepoints(c.bytes), c.want) << c.bytes;

  EXPECT_EQ(decodeUtf8Lenient("x\xE2\x82"), (std::u32string{'x', 0xFFFD}));
  EXPECT_EQ(decodeUtf8Lenient("\xC0\x80\xE2\x41\x41"), (std::u32string{0, 0x2041}));  // no checks
  EXPECT_EQ(decodeUtf8Lenient("\x80\xFF"), (std::u32string{0xFFFD, 0xFFFD}));

  // Both argument orders, one encoder: no surrogate or out-of-range value leaves as bytes.
  std::string a, b;
  appendUtf8(a, char32_t(0xD800));
  appendUtf8(char32_t(0x110000), b);
  EXPECT_EQ(a, "\xEF\xBF\xBD");
  EXPECT_EQ(b, "\xEF\xBF\xBD");
  appendUtf8(char32_t(0x20AC), b);
  EXPECT_EQ(b, "\xEF\xBF\xBD\xE2\x82\xAC");
}

TEST(RtlText, ClassesAndTheByteScan) {
  struct Case {
    uint32_t cp;
    uint8_t cls;
  } classes[] = {
      {'5', kBidiEN},     {'a', kBidiL},      {'\t', kBidiWS},   {'-', kBidiES},     {'%', kBidiET},
      {'/', kBidiCS},     {'!', kBidiON},     {0x0663, kBidiEN}, {0x066A, kBidiET},  {0x060C, kBidiCS},
      {0x064E, kBidiNSM}, {0x05B0, kBidiNSM}, {0x05BE, kBidiR},  {0x05C6, kBidiR},   {0x05D0, kBidiR},
      {0x200E, kBidiL},   {0x200F, kBidiR},   {0xFEFB, kBidiR},  {0x00A0, kBidiWS},  {0x20AC, kBidiET},
      {0x00E9, kBidiL},   {0x00D7, kBidiON},  {0x4E00, kBidiL},  {0x1F600, kBidiON}, {0x2019, kBidiON},
  };
  for (const Case& c : classes) EXPECT_EQ(bidiClass(c.cp), c.cls) << std::hex << c.cp;

  EXPECT_FALSE(containsRtl(""));
  EXPECT_FALSE(containsRtl("caf\xC3\xA9 na\xC3\xAFve"));
  EXPECT_TRUE(containsRtl("a \xD7\xA9"));     // Hebrew shin
  EXPECT_TRUE(containsRtl("\xD8\xA8"));       // Arabic beh
  EXPECT_TRUE(containsRtl("\xE2\x80\x8F"));   // RIGHT-TO-LEFT MARK
  EXPECT_FALSE(containsRtl("\xE2\x80\x8E"));  // LEFT-TO-RIGHT MARK
  EXPECT_TRUE(containsRtl("\xEF\xBB\xBB"));   // presentation forms
  EXPECT_FALSE(containsRtl("\xD6\x8F"));      // U+058F, before Hebrew
  EXPECT_FALSE(containsRtl("\xD6"));
}

TEST(RtlText, ArabicShaping) {
  const char32_t beh = 0x0628, lam = 0x0644, alef = 0x0627, hamza = 0x0621, teh = 0x062A, fatha = 0x064E;
  struct Case {
    const char* name;
    std::u32string in;
    std::u32string want;
  } cases[] = {
      {"lam-alef alone", {lam, alef}, {0xFEFB}},
      {"beh, lam-alef", {beh, lam, alef}, {0xFE91, 0xFEFC}},
      {"lam-alef with madda", {lam, 0x0622}, {0xFEF5}},
      {"a mark keeps the ligature apart", {lam, fatha, alef}, {0xFEDF, fatha, 0xFE8E}},
      {"hamza joins on neither side", {beh, hamza, teh}, {0xFE8F, 0xFE80, 0xFE95}},
      {"marks are transparent", {beh, fatha, teh}, {0xFE91, fatha, 0xFE96}},
      {"three letters", {beh, teh, beh}, {0xFE91, 0xFE98, 0xFE90}},
      {"tatweel joins", {0x0640, beh}, {0x0640, 0xFE90}},
      {"ZWNJ breaks the join", {beh, 0x200C, teh}, {0xFE8F, 0x200C, 0xFE95}},
      {"alef maksura stays final", {0x0649, beh}, {0xFEEF, 0xFE8F}},
      {"Latin stays", {'a', beh}, {'a', 0xFE8F}},
  };
  for (const Case& c : cases) EXPECT_EQ(shapeArabic(c.in), c.want) << c.name;
  // The generated table: 50 letters, U+0649 without initial and medial forms.
  size_t withInitial = 0;
  for (const auto& row : unicode::kArabicForms) withInitial += row.initial != 0;
  EXPECT_EQ(unicode::kArabicFormCount, 50u);
  EXPECT_EQ(withInitial, 31u);  // the dual-joining letters
}

TEST(RtlText, VisualOrder) {
  const std::string shin = "\xD7\xA9", lamed = "\xD7\x9C", vav = "\xD7\x95", mem = "\xD7\x9D";  // שלום
  const std::string shalom = shin + lamed + vav + mem;
  const std::string reversed = mem + vav + lamed + shin;
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  } cases[] = {
      {"left-to-right stays", "plain (text) 12", "plain (text) 12"},
      {"Hebrew word among Latin", "say " + shalom + " now", "say " + reversed + " now"},
      {"digits after an Arabic word", utf8({0x0628, 0x062A, ' ', '1', '2', '3'}),
       utf8({'1', '2', '3', ' ', 0xFE96, 0xFE91})},
      {"brackets mirror in right-to-left text", shalom + " (1)", "(1) " + reversed},
      {"marks follow their base", utf8({0x05D0, 0x05B0, 0x05D1}), utf8({0x05D1, 0x05D0, 0x05B0})},
      {"direction marks and ZWNJ dropped", "\xE2\x80\x8F" + shalom + "\xE2\x80\x8E", reversed},
      {"trailing blanks keep the paragraph level", shalom + "  ", "  " + reversed},
      {"number with separators", shalom + " 1,5%", "1,5% " + reversed},
  };
  for (const Case& c : cases) EXPECT_EQ(toVisualOrder(c.in), c.want) << c.name;
}

TEST(RtlText, DirectionMarks) {
  EXPECT_EQ(isolateLtr("12 abc"),
            "\xE2\x80\x8E"
            "12 abc"
            "\xE2\x80\x8E");
  EXPECT_EQ(isolateLtr("\xD8\xA8 abc"), "\xD8\xA8 abc");
  EXPECT_EQ(isolateLtr("123"), "123");
  EXPECT_EQ(prefixRlm(""), "");
  EXPECT_EQ(prefixRlm("x"), "\xE2\x80\x8Fx");
}

TEST(CharacterName, NormalisesAndChecks) {
  const std::string eAcute = "\xC3\xA9", combiningAcute = "\xCC\x81";
  EXPECT_EQ(normalizeName(" \t\r\nHero\n"), "Hero");
  EXPECT_EQ(normalizeName("Re" + combiningAcute + "mi"), "R" + eAcute + "mi");
  EXPECT_EQ(normalizeName("a\xCC\x82\xCC\x81"), "\xE1\xBA\xA5");  // a + circumflex + acute: U+1EA5
  EXPECT_EQ(normalizeName("  \x80"
                          "bad "),
            "\x80"
            "bad");  // malformed: trimmed only
  EXPECT_EQ(normalizeName("   "), "");
  EXPECT_EQ(normalizeName("\xED\xA0\x80"), "\xEF\xBF\xBD");  // never writes a surrogate

  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"Abcd", true},
      {"Abcdefghijkl", true},
      {"Abcdefghijklm", false},
      {"", false},
      {"Ab cd", false},
      {"Under_score9", true},
      {"e" + combiningAcute, true},
      {"abcdefghijkl" + combiningAcute, false},  // 13 units before composition
      {combiningAcute, true},
      {"\xCC\x82", false},          // a lone circumflex
      {"\xE1\xBB\x87p", true},      // Vietnamese ệ
      {"\xE2\x82\xAB", true},       // dong sign
      {"\xCE\xB1\xCE\xB2", false},  // Greek
      {"\xD0\x96", false},          // Cyrillic
      {"\xD8\xA8", false},          // Arabic
      {"\xE4\xB8\x80", false},      // CJK
      {"\xF0\x9F\x98\x80", false},  // emoji
      {"ab\x80"
       "c",
       false},            // lead byte 0x80
      {"ab\xC3", false},  // runs past the end
  };
  for (const Case& c : cases) EXPECT_EQ(isValidCharacterName(c.name), c.valid) << c.name;

  size_t count = 0, total = 0;
  const CodePointRange* ranges = characterNameRanges(&count);
  for (size_t i = 0; i < count; ++i) total += ranges[i].last - ranges[i].first + 1;
  EXPECT_EQ(total, 299u);
  // Every allowed precomposed letter above ASCII is reachable from a decomposed
  // spelling through the composition table (it holds every composition the set needs).
  size_t composites = 0;
  for (const auto& row : unicode::kMarkCompositions) {
    std::string decomposed;
    appendUtf8(decomposed, row.base);
    appendUtf8(decomposed, row.mark);
    std::string composed;
    appendUtf8(composed, row.composite);
    if (row.base < 0x80 && isValidCharacterName(composed)) {
      ++composites;
      EXPECT_EQ(normalizeName(decomposed), composed);
    }
  }
  EXPECT_GT(composites, 100u);
}

}  // namespace
}  // namespace vantrel::game
