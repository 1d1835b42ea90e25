// Text and pictures on their way into documents: script classes, emoji
// stripping, rmlSafeTextView with and without a colour emoji face, Base64 in
// both alphabets, and JPEG and PNG pictures made by the test.
#include "ui/src/integration/ui_text.h"

#include <stb/stb_image_write.h>  // the declarations; the code comes from libstb

#include "ui/src/integration/payload_decoding.h"
#include "ui_text_fixture.h"

namespace vantrel::ui::test {
namespace {

TEST(ScriptClass, RulesInTheirOrder) {
  struct Case {
    char32_t cp;
    int cls;
  };
  const Case cases[] = {
      {U'A', 0},    {0x05D0, 4},  {0x0627, 3},  {0x077F, 3},  {0x0E01, 5},  {0x1100, 1},  {0x1E00, 0},
      {0x3030, 1},  // the CJK range comes before the emoji rows
      {0x2600, 6},  {0x2665, 2},  {0x2605, 2},  {0x2606, 2},  {0x2713, 2},  {0x2714, 6},  {0x2717, 2},
      {0x2718, 6},  {0x2764, 6},  {0x231A, 6},  {0x2B55, 6},  {0x2B56, 2},  {0x200D, 2},  {0xE000, 2},
      {0xFB50, 3},  {0xFE70, 3},  {0xFEFF, 0},  {0xFB1D, 4},  {0xAC00, 1},  {0xFF01, 1},  {0xFE0F, 0},
      {0x1F600, 6}, {0x1FAFF, 6}, {0x1FB00, 0}, {0x1D400, 2}, {0x20000, 1}, {0x30000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scriptClass(c.cp), c.cls) << std::hex << uint32_t(c.cp);
}

TEST(StripEmoji, DropsClassSixSequencesOnly) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a\xF0\x9F\x98\x80"
       "b",
       "ab"},                                                    // U+1F600
      {"\xE2\x98\x80x", "x"},                                    // U+2600
      {"\xE2\x98\x85\xE2\x99\xA5", "\xE2\x98\x85\xE2\x99\xA5"},  // U+2605 and U+2665 are symbols
      {"\xE2\x9D\xA4\xEF\xB8\x8F", "\xEF\xB8\x8F"},              // the heart goes, its selector stays
      {"\xD8\xB3\xE4\xB8\xAD", "\xD8\xB3\xE4\xB8\xAD"},          // Arabic and CJK stay
      {"a\xF0\x9F\x98", "a\xF0\x9F\x98"},                        // cut at the end: kept as it is
      {"\xE2\x9D", "\xE2\x9D"},
      {"\x80\xFF", "\x80\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(stripEmoji(c.in), c.out) << c.in;
}

TEST_F(UiTextTest, SafeTextEscapesMarkupAndNothingElse) {
  EXPECT_EQ(rmlSafeTextView("a<b & \"c\" > d"), "a&lt;b &amp; &quot;c&quot; &gt; d");
  EXPECT_EQ(rmlSafeTextView("Gold: 1,250 'ok'"), "Gold: 1,250 'ok'");
  EXPECT_EQ(rmlSafeTextView("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 <x>"),
            "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 &lt;x&gt;");
  EXPECT_EQ(rmlSafeTextView(""), "");
}

TEST_F(UiTextTest, EmojiWithoutAColourFaceAreStrippedAndReported) {
  withoutCandidates(6);
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"smile \xF0\x9F\x98\x80", "smile "},
      {"\xE2\x9D\xA4\xEF\xB8\x8F", ""},  // the heart and its selector
      {"a\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9<", "a&lt;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rmlSafeTextView(c.in), c.out) << c.in;
    EXPECT_TRUE(fontfallback::emojiPending());
  }
}

TEST_F(UiTextTest, EmojiWithTheColourFaceStayWithoutJoinersAndSelectors) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"smile \xF0\x9F\x98\x80", "smile \xF0\x9F\x98\x80"},
      {"\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4"},
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", "\xF0\x9F\x91\xA8\xF0\x9F\x91\xA9"},
      {"a\xEF\xB8\x8E"
       "b",
       "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(rmlSafeTextView(c.in), c.out) << c.in;
  EXPECT_TRUE(fontfallback::emojiFontLoaded());
  EXPECT_FALSE(fontfallback::emojiPending());
}

TEST_F(UiTextTest, SelectorsAloneLoadNoFont) {
  EXPECT_EQ(rmlSafeTextView("a\xEF\xB8\x8F"
                            "b\xE2\x80\x8D"),
            "ab");
  EXPECT_EQ(fontfallback::fallbackGeneration(), 0u);
  EXPECT_EQ(fontfallback::loadedFallbackFaces(), 0u);
  EXPECT_FALSE(fontfallback::emojiPending());
}

TEST(Base64Decode, BothAlphabetsBlanksAndPadding) {
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  };
  const Case cases[] = {
      {"YWJj", true, "abc"},   {"YW Jj\n", true, "abc"},       {"\tYQ==\r\n", true, "a"},
      {"YWJ", true, "ab"},  // what the characters hold
      {"", true, ""},          {"+/+/", true, "\xFB\xFF\xBF"}, {"-_-_", true, "\xFB\xFF\xBF"},
      {"YW*J", false, "a"},  // the bytes decoded so far stay
      {"YWJj*", false, "abc"}, {"YW.J", false, "a"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(base64Decode(c.text, bytes), c.ok) << c.text;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.text;
  }
}

std::vector<uint8_t> encoded(bool jpeg, int w, int h, int channels, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (jpeg)
    stbi_write_jpg_to_func(append, &out, w, h, channels, pixels.data(), 95);
  else
    stbi_write_png_to_func(append, &out, w, h, channels, pixels.data(), w * channels);
  return out;
}

TEST(DecodeImage, PngAndJpegToRgba) {
  const std::vector<uint8_t> rgba = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,  255, 0,
                                     10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
  std::vector<uint8_t> png = encoded(false, 3, 2, 4, rgba);
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(decodeImage(png.data(), png.size(), w, h, pixels));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(pixels, rgba);

  // A grey JPEG comes back as opaque RGBA of about the same grey.
  const std::vector<uint8_t> grey(16 * 8, 200);
  std::vector<uint8_t> jpeg = encoded(true, 16, 8, 1, grey);
  ASSERT_TRUE(decodeImage(jpeg.data(), jpeg.size(), w, h, pixels));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
  ASSERT_EQ(pixels.size(), 16u * 8 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    EXPECT_NEAR(pixels[i], 200, 3);
    EXPECT_EQ(pixels[i + 3], 255);
  }
}

TEST(DecodeImage, RefusesOtherFormatsBadDataAndOversizedPictures) {
  auto wide = [](int w, int h) { return encoded(false, w, h, 1, std::vector<uint8_t>(size_t(w) * h, 7)); };
  std::vector<uint8_t> png = wide(2, 2);
  std::vector<uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
  // A 2 x 1 BMP, a format stb_image reads but the UI does not take.
  std::vector<uint8_t> bmp = {'B', 'M', 62, 0, 0, 0, 0,    0,    0, 0, 54,   0,    0,  0, 40, 0,
                              0,   0,   2,  0, 0, 0, 1,    0,    0, 0, 1,    0,    24, 0, 0,  0,
                              0,   0,   8,  0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0,  0, 0,  0,
                              0,   0,   0,  0, 0, 0, 255,  0,    0, 0, 255,  0,    0,  0};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
  };
  const Case cases[] = {
      {"4096 wide", wide(4096, 1), true},
      {"4097 wide", wide(4097, 1), false},
      {"4097 high", wide(1, 4097), false},
      {"truncated", truncated, false},
      {"bmp", bmp, false},
      {"empty", {}, false},
      {"signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8), false},
  };
  for (const Case& c : cases) {
    int w = -1, h = -1;
    std::vector<uint8_t> pixels;
    EXPECT_EQ(decodeImage(c.bytes.data(), c.bytes.size(), w, h, pixels), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(w, -1) << c.name;
    }
  }
}

}  // namespace
}  // namespace vantrel::ui::test
