#include "assets/formats/dds.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cmath>
#include <random>

#include "tests/support/legacy_dds_writer.h"

namespace vantrel::legacy {
namespace {

using namespace vantrel::test;

struct Pixel {
  int r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Pixel pixelAt(const DdsImage& image, uint32_t x, uint32_t y) {
  const uint8_t* p = image.pixels.data() + (size_t(y) * image.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

DdsImage decode(const DdsSpec& spec, std::string* error = nullptr) {
  return decodeDds(writeDds(spec).view(), error);
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The decoding rule written out per texel, as the oracle for blocks that
// libsquish encoded: channels expanded to real numbers, palette entries mixed
// in double precision and truncated.
Pixel referenceTexel(const uint8_t* block, int format, int t) {
  const uint8_t* colour = format == squish::kDxt1 ? block : block + 8;
  const uint16_t c0 = uint16_t(colour[0] | colour[1] << 8), c1 = uint16_t(colour[2] | colour[3] << 8);
  auto expand = [](uint16_t c, int channel) {
    if (channel == 0) return ((c >> 11) & 31) * 255.0 / 31;
    if (channel == 1) return ((c >> 5) & 63) * 255.0 / 63;
    return (c & 31) * 255.0 / 31;
  };
  const uint32_t indices =
      uint32_t(colour[4]) | uint32_t(colour[5]) << 8 | uint32_t(colour[6]) << 16 | uint32_t(colour[7]) << 24;
  const int index = (indices >> (2 * t)) & 3;
  const bool threeColour = format == squish::kDxt1 && c1 >= c0;
  Pixel p{0, 0, 0, 255};
  int* channels[3] = {&p.r, &p.g, &p.b};
  for (int ch = 0; ch < 3; ++ch) {
    const double a = expand(c0, ch), b = expand(c1, ch);
    double v = index == 0    ? a
               : index == 1  ? b
               : threeColour ? (index == 2 ? (a + b) / 2 : 0)
               : index == 2  ? (2 * a + b) / 3
                             : (a + 2 * b) / 3;
    *channels[ch] = int(std::trunc(v));
  }
  if (threeColour && index == 3) p.a = 0;
  if (format == squish::kDxt3) p.a = ((block[t / 2] >> ((t & 1) * 4)) & 15) * 17;
  if (format == squish::kDxt5) {
    const double a0 = block[0], a1 = block[1];
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    const int ai = int((bits >> (3 * t)) & 7);
    double v;
    if (ai == 0)
      v = a0;
    else if (ai == 1)
      v = a1;
    else if (a1 >= a0)
      v = ai == 6 ? 0 : ai == 7 ? 255 : ((6 - ai) * a0 + (ai - 1) * a1) / 5;
    else
      v = ((8 - ai) * a0 + (ai - 1) * a1) / 7;
    p.a = int(std::trunc(v));
  }
  return p;
}

TEST(DecodeDds, Colour0x8410IsTruncatedNotRounded) {
  DdsImage image = decode(blockImage("DXT1", 4, 4, colourBlock(0x8410, 0x0000, sameColourIndex(0))));
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(pixelAt(image, 0, 0), (Pixel{131, 129, 131, 255}));
  EXPECT_EQ(pixelAt(image, 3, 3), (Pixel{131, 129, 131, 255}));
}

TEST(DecodeDds, Dxt1ThreeAndFourColourBlocks) {
  const uint16_t low = 0x0841, high = 0xF81F;  // (1, 2, 1) and (31, 0, 31)
  DdsImage three = decode(blockImage("DXT1", 4, 4, colourBlock(low, high, sameColourIndex(3))));
  ASSERT_TRUE(three.ok);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(pixelAt(three, i % 4, i / 4), (Pixel{0, 0, 0, 0}));
  DdsImage halfway = decode(blockImage("DXT1", 4, 4, colourBlock(low, high, sameColourIndex(2))));
  const Pixel half{int((1 * 255.0 / 31 + 255) / 2), int(2 * 255.0 / 63 / 2), int((1 * 255.0 / 31 + 255) / 2),
                   255};
  EXPECT_EQ(pixelAt(halfway, 1, 2), half);

  DdsImage four = decode(blockImage("DXT1", 4, 4, colourBlock(high, low, sameColourIndex(3))));
  const Pixel third{int((255 + 2 * (255.0 / 31)) / 3), int((0 + 2 * (2 * 255.0 / 63)) / 3),
                    int((255 + 2 * (255.0 / 31)) / 3), 255};
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(pixelAt(four, i % 4, i / 4), third);
}

TEST(DecodeDds, SixBySixDxt5KeepsEachBlockInsideTheImage) {
  // 2 × 2 blocks of four colours; texels past column or row 5 are dropped.
  const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  std::vector<uint8_t> blocks;
  for (uint16_t c : colours) {
    std::vector<uint8_t> block = dxt5Block(uint8_t(c >> 8), uint8_t(c >> 8), 0, c, 0, 0);
    blocks.insert(blocks.end(), block.begin(), block.end());
  }
  DdsImage image = decode(blockImage("DXT5", 6, 6, blocks));
  ASSERT_TRUE(image.ok);
  ASSERT_EQ(image.pixels.size(), 6u * 6 * 4);
  const Pixel expected[4] = {{255, 0, 0, 0xF8}, {0, 255, 0, 0x07}, {0, 0, 255, 0x00}, {255, 255, 255, 0xFF}};
  for (uint32_t y = 0; y < 6; ++y)
    for (uint32_t x = 0; x < 6; ++x)
      EXPECT_EQ(pixelAt(image, x, y), expected[(y / 4) * 2 + x / 4]) << x << "," << y;
}

TEST(DecodeDds, ExplicitAlphaNibblesTimesSeventeen) {
  std::array<uint8_t, 16> nibbles;
  for (int t = 0; t < 16; ++t) nibbles[t] = uint8_t(t);
  for (const char* fourCC : {"DXT2", "DXT3"}) {
    DdsImage image = decode(blockImage(
        fourCC, 4, 4, concat({explicitAlphaBlock(nibbles), colourBlock(0, 0xFFFF, sameColourIndex(1))})));
    ASSERT_TRUE(image.ok) << fourCC;
    EXPECT_EQ(pixelAt(image, 1, 0).a, 17);
    EXPECT_EQ(pixelAt(image, 3, 3).a, 255);
    EXPECT_EQ(pixelAt(image, 0, 0), (Pixel{255, 255, 255, 0}));
  }
}

TEST(DecodeDds, InterpolatedAlphaPalettes) {
  std::array<uint8_t, 16> indices;
  for (int t = 0; t < 16; ++t) indices[t] = uint8_t(t % 8);
  auto alphas = [&](uint8_t a0, uint8_t a1, const char* fourCC) {
    DdsImage image = decode(
        blockImage(fourCC, 4, 4, concat({interpolatedAlphaBlock(a0, a1, indices), colourBlock(0, 0, 0)})));
    std::vector<int> out;
    for (int t = 0; t < 8; ++t) out.push_back(pixelAt(image, t % 4, t / 4).a);
    return out;
  };
  // a1 >= a0: six values, then 0 and 255.
  EXPECT_EQ(alphas(0, 255, "DXT5"), (std::vector<int>{0, 255, 51, 102, 153, 204, 0, 255}));
  EXPECT_EQ(alphas(10, 10, "DXT4"), (std::vector<int>{10, 10, 10, 10, 10, 10, 0, 255}));
  // a1 < a0: eight values, truncated: (6 × 255 + 1) / 7 = 218.7 → 218.
  EXPECT_EQ(alphas(255, 1, "DXT5"), (std::vector<int>{255, 1, 218, 182, 146, 109, 73, 37}));
}

TEST(DecodeDds, SquishEncodedBlocksDecodeToTheTruncatedValues) {
  const uint32_t width = 20, height = 12;
  std::vector<uint8_t> rgba(width * height * 4);
  std::mt19937 random(42);
  for (uint32_t i = 0; i < width * height; ++i) {
    rgba[i * 4 + 0] = uint8_t(i * 7);
    rgba[i * 4 + 1] = uint8_t(255 - i * 3);
    rgba[i * 4 + 2] = uint8_t(random());
    rgba[i * 4 + 3] = uint8_t(i % 3 == 0 ? 0 : random());
  }
  struct Format {
    int flags;
    const char* fourCC;
  };
  for (const Format& f :
       {Format{squish::kDxt1, "DXT1"}, Format{squish::kDxt3, "DXT3"}, Format{squish::kDxt5, "DXT5"}}) {
    std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(width, height, f.flags)));
    squish::CompressImage(rgba.data(), width, height, blocks.data(), f.flags | squish::kColourRangeFit);
    DdsImage image = decode(blockImage(f.fourCC, width, height, blocks));
    ASSERT_TRUE(image.ok) << f.fourCC;
    std::vector<uint8_t> squishDecoded(rgba.size());
    squish::DecompressImage(squishDecoded.data(), width, height, blocks.data(), f.flags);
    const size_t blockSize = f.flags == squish::kDxt1 ? 8 : 16;
    size_t differFromSquish = 0;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* block = blocks.data() + ((y / 4) * (width / 4) + x / 4) * blockSize;
        const Pixel expected = referenceTexel(block, f.flags, int((y % 4) * 4 + x % 4));
        ASSERT_EQ(pixelAt(image, x, y), expected) << f.fourCC << " at " << x << "," << y;
        differFromSquish += !std::equal(image.pixels.begin() + (y * width + x) * 4,
                                        image.pixels.begin() + (y * width + x) * 4 + 4,
                                        squishDecoded.begin() + (y * width + x) * 4);
      }
    }
    // Squish rounds its palettes; the truncated values differ somewhere.
    EXPECT_GT(differFromSquish, 0u) << f.fourCC;
  }
}

TEST(DecodeDds, MaskedPixels) {
  // 32-bit ARGB: the bytes of each pixel come back as red, green, blue, alpha.
  LegacyBytes pixels;
  pixels.u32(0x80102030).u32(0xFF0000FF);
  const std::array<uint32_t, 4> argb = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  DdsImage with = decode(maskedImage(32, argb, true, 2, 1, pixels.bytes));
  ASSERT_TRUE(with.ok);
  EXPECT_EQ(pixelAt(with, 0, 0), (Pixel{0x10, 0x20, 0x30, 0x80}));
  EXPECT_EQ(pixelAt(with, 1, 0), (Pixel{0x00, 0x00, 0xFF, 0xFF}));
  DdsImage without = decode(maskedImage(32, argb, false, 2, 1, pixels.bytes));
  EXPECT_EQ(pixelAt(without, 0, 0), (Pixel{0x10, 0x20, 0x30, 0xFF}));

  // 16-bit 5:6:5: green 32 → floor(32 × 255 / 63 + 0.5) = 130, 63 → 255.
  LegacyBytes rgb565;
  rgb565.u16(32 << 5).u16(63 << 5).u16(0xF800).u16(0x001F);
  DdsImage image = decode(maskedImage(16, {0xF800, 0x07E0, 0x001F, 0}, true, 4, 1, rgb565.bytes));
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(pixelAt(image, 0, 0), (Pixel{0, 130, 0, 255}));
  EXPECT_EQ(pixelAt(image, 1, 0), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(pixelAt(image, 2, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(image, 3, 0), (Pixel{0, 0, 255, 255}));

  // Absent channels are 0; a full 32-bit mask is one channel.
  LegacyBytes grey;
  grey.u32(0x80000000);
  DdsImage full = decode(maskedImage(32, {0xFFFFFFFF, 0, 0, 0}, false, 1, 1, grey.bytes));
  EXPECT_EQ(pixelAt(full, 0, 0), (Pixel{128, 0, 0, 255}));
}

TEST(DecodeDds, DdjDecodesLikeTheDdsInside) {
  LegacyBytes dds = writeDds(blockImage("DXT1", 4, 4, colourBlock(0x8410, 0xFFFF, 0x1B1B1B1B)));
  std::string error;
  DdsImage a = decodeDds(dds.view(), &error);
  DdsImage b = decodeDdj(writeDdj(dds.view()).view(), &error);
  ASSERT_TRUE(a.ok && b.ok) << error;
  EXPECT_EQ(a.pixels, b.pixels);
  const LegacyBytes ddj = writeDdj(dds.view());
  DdjPayload payload = ddjPayload(ddj.view(), &error);
  ASSERT_TRUE(payload.ok);
  EXPECT_EQ(payload.bytes.size(), dds.size());
  EXPECT_TRUE(std::equal(payload.bytes.begin(), payload.bytes.end(), dds.bytes.begin()));
}

TEST(DecodeDds, RefusalsInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ddj;
    std::string message;
  };
  const DdsSpec valid = blockImage("DXT5", 8, 4, std::vector<uint8_t>(32, 0));
  auto patched = [&](const char* mark, uint32_t value, DdsSpec spec) {
    LegacyBytes b = writeDds(spec);
    b.patchU32(mark, value);
    return b.bytes;
  };
  LegacyBytes ok = writeDds(valid);
  std::vector<uint8_t> wrongMagic = ok.bytes;
  wrongMagic[3] = 'X';
  DdsSpec tooLarge = valid;
  tooLarge.width = 8193;
  tooLarge.height = 8193;
  tooLarge.fourCC = "XXXX";  // the size is judged first
  DdsSpec lower = valid;
  lower.fourCC = "dxt5";
  DdsSpec rgb24 = maskedImage(24, {0xFF0000, 0xFF00, 0xFF, 0}, false, 1, 1, {1, 2, 3});
  DdsSpec shortPixels = maskedImage(32, {0xFF0000, 0xFF00, 0xFF, 0}, false, 2, 2, std::vector<uint8_t>(15));
  const Case cases[] = {
      {"127 bytes", ok.cut(127), false, "Not a DDS"},
      {"magic", wrongMagic, false, "Not a DDS"},
      {"too large", writeDds(tooLarge).bytes, false, "DDS too large"},
      {"FourCC DXT6", patched("fourCC", 0x36545844, valid), false, "Unsupported FourCC"},
      {"FourCC in lower case", writeDds(lower).bytes, false, "Unsupported FourCC"},
      {"24 bits", writeDds(rgb24).bytes, false, "Unsupported uncompressed DDS bpp"},
      {"blocks one byte short", ok.cut(ok.size() - 1), false, "DDS truncated"},
      {"pixels one byte short", writeDds(shortPixels).bytes, false, "DDS truncated"},
      {"ddj of 19 bytes", writeDdj(ok.view()).cut(19), true, "Unexpected DDJ signature"},
      {"ddj signature", patched("height", 4, valid), true, "Unexpected DDJ signature"},
      {"ddj of a bad dds", writeDdj(ok.cut(100)).bytes, true, "Not a DDS"},
  };
  for (const Case& c : cases) {
    std::string error;
    DdsImage image = c.ddj ? decodeDdj(c.bytes, &error) : decodeDds(c.bytes, &error);
    EXPECT_FALSE(image.ok) << c.what;
    EXPECT_TRUE(image.pixels.empty()) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

TEST(DecodeDds, EmptyImageIsValid) {
  DdsImage image = decode(blockImage("DXT1", 0, 7, {}));
  EXPECT_TRUE(image.ok);
  EXPECT_TRUE(image.pixels.empty());
}

TEST(ReadDdsInfo, CopiesTheHeaderFields) {
  DdsSpec spec = maskedImage(32, {1, 2, 4, 8}, true, 3, 5, std::vector<uint8_t>(60));
  spec.mipCount = 6;
  std::string error;
  DdsInfo info = readDdsInfo(writeDds(spec).view(), &error);
  ASSERT_TRUE(info.ok);
  EXPECT_EQ(info.width, 3u);
  EXPECT_EQ(info.height, 5u);
  EXPECT_EQ(info.mipCount, 6u);
  EXPECT_EQ(info.formatFlags, 0x41u);
  EXPECT_EQ(info.bitCount, 32u);
  EXPECT_EQ(info.redMask, 1u);
  EXPECT_EQ(info.alphaMask, 8u);
  EXPECT_EQ(info.dataOffset, 128u);
  EXPECT_FALSE(readDdsInfo(writeDds(spec).cut(127), &error).ok);
  EXPECT_EQ(error, "Not a DDS");
}

// --- alpha class --------------------------------------------------------------

// A DXT5 image one block high whose blocks hold the given alphas, one per block.
std::vector<uint8_t> dxt5Alphas(const std::vector<uint8_t>& alphas) {
  std::vector<uint8_t> blocks;
  for (uint8_t a : alphas) {
    std::vector<uint8_t> block = dxt5Block(a, a, 0, 0, 0, 0);
    blocks.insert(blocks.end(), block.begin(), block.end());
  }
  return writeDds(blockImage("DXT5", uint32_t(alphas.size() * 4), 4, blocks)).bytes;
}

std::vector<uint8_t> share(std::initializer_list<std::pair<int, uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto [count, value] : parts) out.insert(out.end(), size_t(count), value);
  return out;
}

TEST(ClassifyDdsAlpha, RulesOnExampleDistributions) {
  struct Case {
    const char* what;
    std::vector<uint8_t> dds;
    DdsAlphaClass expected;
  };
  std::array<uint8_t, 16> fifteen;
  fifteen.fill(15);
  const Case cases[] = {
      {"half 0, half 255", dxt5Alphas(share({{5, 0}, {5, 255}})), DdsAlphaClass::Cutout},
      {"10% at 10, rest 128", dxt5Alphas(share({{1, 10}, {9, 128}})), DdsAlphaClass::Translucent},
      {"10% 0, 7% 255, 83% 128", dxt5Alphas(share({{10, 0}, {7, 255}, {83, 128}})), DdsAlphaClass::Mixed},
      {"4% 0, rest 255", dxt5Alphas(share({{4, 0}, {96, 255}})), DdsAlphaClass::Cutout},
      {"all 255", dxt5Alphas(share({{3, 255}})), DdsAlphaClass::Opaque},
      {"10% faint, rest 255", dxt5Alphas(share({{1, 20}, {9, 255}})), DdsAlphaClass::Cutout},
      {"half 128, half 255", dxt5Alphas(share({{1, 128}, {1, 255}})), DdsAlphaClass::Translucent},
      {"DXT3 all nibbles 15",
       writeDds(blockImage("DXT3", 4, 4, concat({explicitAlphaBlock(fifteen), colourBlock(0, 0, 0)}))).bytes,
       DdsAlphaClass::Opaque},
      {"unknown FourCC read as explicit alpha",
       writeDds(blockImage("ABCD", 4, 4, concat({explicitAlphaBlock({}), colourBlock(0, 0, 0)}))).bytes,
       DdsAlphaClass::Cutout},
      {"127 bytes", std::vector<uint8_t>(127, 0), DdsAlphaClass::Opaque},
      {"no blocks", writeDds(blockImage("DXT5", 0, 0, {})).bytes, DdsAlphaClass::Opaque},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyDdsAlpha(c.dds), c.expected) << c.what;
}

TEST(ClassifyDdsAlpha, InterpolatedAlphaStaysARealNumber) {
  // a0 = 0, a1 = 1, index 2: 0.2 is faint, not zero (truncated it would be 0
  // and the image a cutout).
  std::array<uint8_t, 16> twos;
  twos.fill(2);
  auto dds =
      writeDds(blockImage("DXT5", 4, 4, concat({interpolatedAlphaBlock(0, 1, twos), colourBlock(0, 0, 0)})));
  EXPECT_EQ(classifyDdsAlpha(dds.view()), DdsAlphaClass::Translucent);
}

TEST(ClassifyDdsAlpha, Dxt1TransparentTexelCountsOnlyInsideTheImage) {
  // A 6-wide image of two blocks; the second block has three colours and index
  // 3 in one texel.
  auto image = [](int texel) {
    uint32_t indices = uint32_t(3) << (2 * texel);
    return writeDds(
        blockImage("DXT1", 6, 4, concat({colourBlock(0xFFFF, 0, 0), colourBlock(0, 0xFFFF, indices)})));
  };
  EXPECT_EQ(classifyDdsAlpha(image(3).view()), DdsAlphaClass::Opaque);   // column 7
  EXPECT_EQ(classifyDdsAlpha(image(14).view()), DdsAlphaClass::Opaque);  // column 6
  EXPECT_EQ(classifyDdsAlpha(image(13).view()), DdsAlphaClass::Cutout);  // column 5
  // Four-colour blocks never hold transparency.
  auto four = writeDds(blockImage("DXT1", 4, 4, colourBlock(0xFFFF, 0, sameColourIndex(3))));
  EXPECT_EQ(classifyDdsAlpha(four.view()), DdsAlphaClass::Opaque);
  // A block cut short is not read.
  auto cut = writeDds(blockImage("DXT1", 4, 4, colourBlock(0, 0xFFFF, sameColourIndex(3))));
  EXPECT_EQ(classifyDdsAlpha(cut.cut(cut.size() - 1)), DdsAlphaClass::Opaque);
}

TEST(ClassifyDdsAlpha, UncompressedNeeds32BitsAndAlpha) {
  const std::array<uint32_t, 4> argb = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  LegacyBytes half;
  half.u32(0).u32(0xFF000000);
  EXPECT_EQ(classifyDdsAlpha(writeDds(maskedImage(32, argb, true, 2, 1, half.bytes)).view()),
            DdsAlphaClass::Cutout);
  EXPECT_EQ(classifyDdsAlpha(writeDds(maskedImage(32, argb, false, 2, 1, half.bytes)).view()),
            DdsAlphaClass::Opaque);
  EXPECT_EQ(classifyDdsAlpha(writeDds(maskedImage(24, argb, true, 2, 1, {0, 0, 0, 0, 0, 0})).view()),
            DdsAlphaClass::Opaque);
}

TEST(ClassifyDdsAlpha, LargeUncompressedImagesAreSampled) {
  // 512 × 512 pixels: the 65,536 samples are pixels 4j + 2. Those are clear,
  // every other pixel is half transparent; judged on all pixels the image would
  // be translucent.
  const uint32_t side = 512;
  LegacyBytes pixels;
  for (uint32_t i = 0; i < side * side; ++i) pixels.u32(i % 4 == 2 ? 0x00000000 : 0x80000000);
  auto dds = writeDds(maskedImage(32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, true, side, side, pixels.bytes));
  EXPECT_EQ(classifyDdsAlpha(dds.view()), DdsAlphaClass::Cutout);
  // Fewer pixels than the header says: only those present count.
  LegacyBytes few;
  few.u32(0x80000000).u32(0x80000000);
  auto shortImage = writeDds(maskedImage(32, {0, 0, 0, 0xFF000000}, true, side, side, few.bytes));
  EXPECT_EQ(classifyDdsAlpha(shortImage.view()), DdsAlphaClass::Translucent);
}

}  // namespace
}  // namespace vantrel::legacy
