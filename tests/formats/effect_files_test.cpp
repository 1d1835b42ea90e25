// Effect meshes and effect textures: round trips, the texture's format codes,
// and the upload check that stands between a loaded payload and the renderer.
// The refusal texts are checked file by file in cooked_fixtures_test.cpp.
#include <gtest/gtest.h>

#include <fstream>

#include "assets/formats/cooked_mesh.h"
#include "assets/formats/cooked_texture.h"
#include "gfx/gfx.h"
#include "tests/formats/temp_folder.h"
#include "tests/support/cooked/cooked_fixtures.h"

namespace vantrel::fx {
namespace {

TEST(CookedMesh, WriteThenReadGivesTheSameMeshAndTheSameBytes) {
  for (const CookedMesh& mesh : {test::sampleCookedMesh(), CookedMesh{}}) {
    const std::vector<uint8_t> bytes = test::written(mesh);
    std::string error;
    CookedMesh read = parseCookedMesh(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read.ok) << error;
    EXPECT_EQ(test::written(read), bytes);
    read.ok = mesh.ok;
    EXPECT_EQ(read, mesh);
  }
  // Byte for byte: the header, five floats a vertex, then the indices.
  const std::vector<uint8_t> bytes = test::written(test::sampleCookedMesh());
  EXPECT_EQ(bytes.size(), 16u + 4 * 20 + 6 * 2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VFM1");
  EXPECT_EQ(bytes[12], 6);  // index count
}

TEST(CookedTexture, WriteThenReadGivesTheSameRecordAndTheSameBytes) {
  for (const CookedTexture& texture : {test::partialChainTexture(), test::referenceTexture()}) {
    const std::vector<uint8_t> bytes = test::written(texture);
    std::string error;
    const CookedTexture read = parseCookedTexture(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read.ok) << error;
    EXPECT_EQ(read, texture);
    EXPECT_EQ(test::written(read), bytes);
  }
  EXPECT_EQ(test::written(test::referenceTexture())[3], '2');
  EXPECT_EQ(test::written(test::partialChainTexture())[3], '1');
}

TEST(CookedTexture, AnyAtlasByteReadsTrueAndIsWrittenBackAsOne) {
  std::vector<uint8_t> bytes = test::written(test::partialChainTexture());
  bytes[10] = 7;
  const CookedTexture read = parseCookedTexture(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(read.ok);
  EXPECT_TRUE(read.atlas);
  EXPECT_EQ(test::written(read)[10], 1);
}

TEST(CookedTexture, FormatCodesMapToRendererFormats) {
  EXPECT_EQ(textureFormatOf(1), gfx::TextureFormat::etc2);
  EXPECT_EQ(textureFormatOf(2), gfx::TextureFormat::etc2a);
  for (uint8_t other : {0, 3, 4, 255})
    EXPECT_EQ(textureFormatOf(other), gfx::TextureFormat::rgba8) << int(other);
}

TEST(CookedTexture, ExpectedPayloadBytesHalveEachLevelDownToOnePixel) {
  const struct {
    uint16_t width, height;
    uint8_t format, mips;
    uint64_t bytes;
  } cases[] = {
      {16, 16, 1, 3, 128 + 32 + 8},
      {16, 16, 2, 5, (16 + 4 + 1 + 1 + 1) * 16},
      {5, 3, 4, 3, 5 * 3 * 4 + 2 * 4 + 4},
      {1, 1, 2, 1, 16},
      {6, 1, 1, 3, 16 + 8 + 8},
      {8, 8, 9, 0, 0},
      {65535, 65535, 0, 1, 65535ull * 65535 * 4},  // beyond 32 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(expectedPayloadBytes(c.width, c.height, c.format, c.mips), c.bytes)
        << c.width << "x" << c.height << " code " << int(c.format) << " levels " << int(c.mips);
}

TEST(CookedTexture, TheUploadCheckRefusesWhatTheRendererCannotTake) {
  auto texture = [](uint16_t w, uint16_t h, uint8_t format, uint8_t mips, size_t payload,
                    bool external = false) {
    CookedTexture t;
    t.width = w;
    t.height = h;
    t.format = format;
    t.mipCount = mips;
    t.external = external;
    t.payload.resize(payload);
    t.ok = true;
    return t;
  };
  const struct {
    CookedTexture texture;
    std::string reason;  // empty: passes
  } cases[] = {
      {test::partialChainTexture(), ""},
      {texture(16, 16, 1, 3, 167), "payload of 167 bytes, 3 levels of 16x16 ETC2 need 168"},
      {texture(16, 16, 1, 5, 184), ""},
      {texture(16, 16, 1, 6, 4096), "mip count 6 outside 1..5 for 16x16"},
      {texture(16, 16, 4, 0, 4096), "mip count 0 outside 1..5 for 16x16"},
      {texture(5, 3, 4, 3, 72), ""},
      {texture(5, 3, 7, 3, 71), "payload of 71 bytes, 3 levels of 5x3 RGBA8 need 72"},
      {texture(1, 1, 2, 1, 16), ""},
      {test::referenceTexture(), ""},
      {texture(256, 128, 1, 9, 4, true), ""},  // the reference's payload is not level data
      {texture(256, 128, 4, 1, 20, true), "streamed texture of format 4 (must be ETC2, 1 or 2)"},
      {texture(256, 128, 2, 10, 20, true), "mip count 10 outside 1..9 for 256x128"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(checkTextureUpload(c.texture, &reason), c.reason.empty()) << c.reason;
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(CookedTexture, APartialChainLoadedFromAFileCreatesATexture) {
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  ASSERT_TRUE(gfx::init(desc));
  test::TempFolder dir;
  auto upload = [&](const CookedTexture& t, std::string* reason) {
    const std::vector<uint8_t> bytes = test::written(t);
    const std::string path = dir.at("tex.vtx");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const CookedTexture loaded = loadCookedTexture(path, reason);
    if (!loaded.ok || !checkTextureUpload(loaded, reason)) return gfx::TextureHandle{};
    return gfx::createTexture2DLevels(loaded.width, loaded.height, loaded.mipCount, 1,
                                      textureFormatOf(loaded.format), gfx::kSamplerPoint,
                                      gfx::copy(loaded.payload.data(), uint32_t(loaded.payload.size())));
  };
  std::string reason;
  const gfx::TextureHandle texture = upload(test::partialChainTexture(), &reason);
  EXPECT_TRUE(gfx::isValid(texture)) << reason;
  EXPECT_EQ(gfx::getStats()->textureMemoryUsed, 168);

  CookedTexture shortOne = test::partialChainTexture();
  shortOne.payload.pop_back();
  EXPECT_FALSE(gfx::isValid(upload(shortOne, &reason)));
  EXPECT_EQ(reason, "payload of 167 bytes, 3 levels of 16x16 ETC2 need 168");
  gfx::destroy(texture);
  gfx::shutdown();
}

}  // namespace
}  // namespace vantrel::fx
