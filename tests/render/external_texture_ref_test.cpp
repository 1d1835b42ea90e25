// External texture references: the accepted sizes, versions and alpha kinds,
// and every path that could leave the texture root or is not plain text.
#include "render/world/external_texture_ref.h"

#include <gtest/gtest.h>

#include "assets/formats/cooked_texture.h"
#include "tests/support/cooked/cooked_fixtures.h"

namespace vantrel::world {
namespace {

using test::externalTextureRef;

bool parse(const std::vector<uint8_t>& bytes, ExternalTextureRef& out) {
  return parseExternalTextureRef(bytes.data(), bytes.size(), out);
}

TEST(ExternalTextureRef, DecodesVersionAlphaKindAtlasAndPath) {
  const struct {
    std::vector<uint8_t> bytes;
    std::string path;
    uint8_t alphaKind;
    bool atlas;
  } cases[] = {
      {externalTextureRef(1, 0, 0, "a"), "a", 0, false},  // 4 bytes, the shortest
      {externalTextureRef(1, 3, 0xFE, "fx/ring.ktx"), "fx/ring.ktx", 3, false},
      {externalTextureRef(1, 2, 7, "fx/ring.ktx"), "fx/ring.ktx", 2, true},                  // bit 0 only
      {externalTextureRef(1, 1, 1, std::string(400, 'p')), std::string(400, 'p'), 1, true},  // 403 bytes
      {externalTextureRef(1, 0, 0, "t\xC3\xA9xture/.hidden/a.b"), "t\xC3\xA9xture/.hidden/a.b", 0, false},
  };
  for (const auto& c : cases) {
    ExternalTextureRef out;
    ASSERT_TRUE(parse(c.bytes, out)) << c.path;
    EXPECT_EQ(out.path, c.path);
    EXPECT_EQ(out.alphaKind, c.alphaKind);
    EXPECT_EQ(out.atlas, c.atlas);
  }
}

TEST(ExternalTextureRef, RefusalsLeaveTheOutputUnchanged) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"3 bytes", {1, 0, 0}},
      {"404 bytes", externalTextureRef(1, 0, 0, std::string(401, 'x'))},
      {"version 2", externalTextureRef(2, 0, 0, "fx/a.ktx")},
      {"version 0", externalTextureRef(0, 0, 0, "fx/a.ktx")},
      {"alpha kind 4", externalTextureRef(1, 4, 0, "fx/a.ktx")},
      {"..", externalTextureRef(1, 0, 0, "fx/../a.ktx")},
      {".. alone", externalTextureRef(1, 0, 0, "..")},
      {"leading /", externalTextureRef(1, 0, 0, "/x")},
      {"\\", externalTextureRef(1, 0, 0, "fx\\a.ktx")},
      {"#", externalTextureRef(1, 0, 0, "fx/a#1.ktx")},
      {"?", externalTextureRef(1, 0, 0, "fx/a.ktx?v=1")},
      {"0x1f", externalTextureRef(1, 0, 0, "fx/a\x1f.ktx")},
      {"NUL", externalTextureRef(1, 0, 0, std::string("fx/a\0b", 6))},
      {"tab", externalTextureRef(1, 0, 0, "fx/a\tb")},
  };
  for (const auto& [what, bytes] : cases) {
    ExternalTextureRef out{"kept", 2, true};
    EXPECT_FALSE(parse(bytes, out)) << what;
    EXPECT_EQ(out.path, "kept") << what;
    EXPECT_EQ(out.alphaKind, 2) << what;
    EXPECT_TRUE(out.atlas) << what;
  }
}

TEST(ExternalTextureRef, EveryReferenceFixtureAndTheVtx2Payload) {
  for (const test::CookedFixture& f : test::cookedFixtures()) {
    if (f.format != test::CookedFormat::textureRef) continue;
    ExternalTextureRef out;
    EXPECT_EQ(parse(f.bytes, out), f.error.empty()) << f.name;
  }
  const fx::CookedTexture vtx2 = test::referenceTexture();
  ExternalTextureRef out;
  ASSERT_TRUE(parse(vtx2.payload, out));
  EXPECT_EQ(out.path, "fx/ring_glow.ktx");
  EXPECT_EQ(out.alphaKind, uint8_t(TextureAlphaKind::maskedGloss));
  EXPECT_TRUE(out.atlas);
}

}  // namespace
}  // namespace vantrel::world
