// The HUD art pack (VHA1), the skin pack (VSK1) with its lookup and picture
// names, and the map tile tables (VMT1) with the web fallback.
#include <gtest/gtest.h>

#include "rml/dom/element.h"
#include "rml/dom/factory.h"
#include "rml/style/selector.h"
#include "ui/src/hud/image_names.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/minimap_tile_table.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

// ---- VHA1

std::vector<uint8_t> twoPictureVha() {
  return makeVha({{"hc1", 20, 30, 24, 32, solidEtc2(24, 32, 15, 0, 0, 255)},
                  {"hcc", 90, 20, 96, 24, solidEtc2(96, 24, 0, 15, 0, 255)}});
}

TEST(HudArtPackTest, LoadsEntriesPointingIntoTheFile) {
  HudArtPack pack;
  const std::vector<uint8_t> bytes = twoPictureVha();
  ASSERT_TRUE(pack.loadBytes(bytes));
  EXPECT_EQ(pack.size(), 2u);
  const HudArtEntry* hcc = pack.find("hcc");
  ASSERT_NE(hcc, nullptr);
  EXPECT_EQ(hcc->width, 90u);
  EXPECT_EQ(hcc->textureHeight, 24u);
  EXPECT_EQ(hcc->size, 96u / 4 * 24 / 4 * 16);
  // The second picture's data follows the first one's.
  const HudArtEntry* hc1 = pack.find("hc1");
  EXPECT_EQ(hcc->data, hc1->data + hc1->size);
  EXPECT_EQ(pack.find("HCC"), nullptr);  // names are case-sensitive
  EXPECT_EQ(pack.find("hc2"), nullptr);
}

TEST(HudArtPackTest, HeaderFaultsRefuseTheWholeFile) {
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const std::vector<Case> cases = {
      {"table size not count x 68", 8, 2 * 68 + 1},
      {"data offset not table size + 16", 12, 2 * 68 + 17},
      // 0x40000002 x 68 wraps to 136 in 32 bits; compared in 64 the sizes differ
      {"count whose table size wraps", 4, 0x40000002},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = twoPictureVha();
    set32(bytes, c.at, c.value);
    HudArtPack pack;
    EXPECT_FALSE(pack.loadBytes(bytes)) << c.what;
    EXPECT_EQ(pack.find("hc1"), nullptr) << c.what;
  }
  std::vector<uint8_t> foreign = twoPictureVha();
  foreign[3] = '2';
  HudArtPack pack;
  EXPECT_FALSE(pack.loadBytes(foreign));
  // A pack with no entries in a 16-byte file counts as failed.
  EXPECT_FALSE(pack.loadBytes(makeVha({})));
  EXPECT_EQ(pack.find(""), nullptr);
  EXPECT_FALSE(pack.load("/nonexistent/art.vha"));
}

TEST(HudArtPackTest, EntriesAreKeptOrSkippedOneByOne) {
  // A 40-byte name without a NUL, a duplicate that replaces the first, and a
  // last entry that ends exactly at the end of the file.
  const std::string longName(40, 'n');
  std::vector<uint8_t> bytes = makeVha({{longName, 4, 4, 4, 4, solidEtc2(4, 4, 1, 1, 1, 255)},
                                        {"dup", 4, 4, 4, 4, solidEtc2(4, 4, 2, 2, 2, 255)},
                                        {"dup", 8, 4, 8, 4, solidEtc2(8, 4, 3, 3, 3, 255)}});
  HudArtPack pack;
  ASSERT_TRUE(pack.loadBytes(bytes));
  ASSERT_NE(pack.find(longName), nullptr);
  EXPECT_EQ(pack.find("dup")->width, 8u);
  EXPECT_EQ(pack.find("dup")->data + pack.find("dup")->size, pack.find(longName)->data + 16 + 16 + 32);
  EXPECT_EQ(pack.size(), 2u);

  // One byte past the end: only that entry is skipped.
  set32(bytes, 16 + 68 * 2 + 60, 33);
  ASSERT_TRUE(pack.loadBytes(bytes));
  EXPECT_EQ(pack.find("dup")->width, 4u);
  // Offset + size near 2^32: the 64-bit sum passes the end instead of wrapping.
  set32(bytes, 16 + 68 * 1 + 56, 0xFFFFFFF0);
  set32(bytes, 16 + 68 * 1 + 60, 0x20);
  ASSERT_TRUE(pack.loadBytes(bytes));
  EXPECT_EQ(pack.find("dup"), nullptr);
  EXPECT_EQ(pack.size(), 1u);
}

TEST(HudArtPackTest, CurrentPointerClearedByItsOwnPackOnly) {
  auto pack = std::make_unique<HudArtPack>();
  HudArtPack other;
  currentHudArtPack = pack.get();
  { HudArtPack unrelated; }
  EXPECT_EQ(currentHudArtPack, pack.get());
  pack.reset();
  EXPECT_EQ(currentHudArtPack, nullptr);
}

// ---- VSK1

std::vector<uint8_t> threePictureVsk() {
  return makeVsk({{"a", 2, 2, solidRgba(2, 2, 255, 0, 0)},
                  {"b", 2, 2, solidRgba(2, 2, 0, 255, 0)},
                  {"c", 1, 1, solidRgba(1, 1, 0, 0, 255)}});
}

TEST(SkinImagePackTest, LoadsPicturesAndRaisesTheGeneration) {
  SkinImagePack pack;
  const uint32_t before = skinGeneration;
  ASSERT_TRUE(pack.loadBytes(threePictureVsk()));
  EXPECT_EQ(skinGeneration, before + 1);
  const SkinImage* b = pack.find("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 2u);
  EXPECT_EQ(b->pixels[1], 255);
  EXPECT_EQ(pack.find("B"), nullptr);
}

TEST(SkinImagePackTest, EntriesPastTheEndAndBrokenFiles) {
  // The second entry's pixels pass the end: two pictures load, one generation step.
  std::vector<uint8_t> bytes = threePictureVsk();
  const size_t secondOffsetField = 8 + (14 + 1) + 2 + 1 + 8;
  set32(bytes, secondOffsetField, uint32_t(bytes.size() - 8));
  SkinImagePack pack;
  uint32_t before = skinGeneration;
  ASSERT_TRUE(pack.loadBytes(bytes));
  EXPECT_EQ(pack.size(), 2u);
  EXPECT_EQ(pack.find("b"), nullptr);
  EXPECT_EQ(skinGeneration, before + 1);

  // Width x height x 4 of 2^64 is compared without wrapping to 0.
  bytes = threePictureVsk();
  set32(bytes, 8 + 2 + 1, 0x80000000);
  set32(bytes, 8 + 2 + 1 + 4, 0x80000000);
  ASSERT_TRUE(pack.loadBytes(bytes));
  EXPECT_EQ(pack.find("a"), nullptr);

  // A header cut short ends the walk; what was read stays.
  bytes = threePictureVsk();
  set32(bytes, 4, 5);
  ASSERT_TRUE(pack.loadBytes(bytes));
  EXPECT_EQ(pack.size(), 3u);

  before = skinGeneration;
  EXPECT_FALSE(pack.loadBytes(makeVsk({})));  // count 0
  EXPECT_FALSE(pack.loadBytes({'V', 'S', 'K', '2', 0, 0, 0, 0}));
  EXPECT_FALSE(pack.load("/nonexistent/skin.vsk"));
  EXPECT_EQ(skinGeneration, before);
  EXPECT_EQ(pack.find("a"), nullptr);
}

TEST(SkinImagePackTest, ALaterDuplicateTakesSizeAndPixels) {
  SkinImagePack pack;
  ASSERT_TRUE(pack.loadBytes(
      makeVsk({{"x", 1, 1, solidRgba(1, 1, 1, 1, 1)}, {"x", 2, 1, solidRgba(2, 1, 9, 9, 9)}})));
  EXPECT_EQ(pack.size(), 1u);
  EXPECT_EQ(pack.find("x")->width, 2u);
  EXPECT_EQ(pack.find("x")->pixels[0], 9);
}

class SkinLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pack.loadBytes(makeVsk({{"interface/ifcommon/com_button", 64, 32, solidRgba(64, 32, 1, 2, 3)},
                                        {"custom/ui/icons/flag", 1, 1, solidRgba(1, 1, 0, 0, 0)},
                                        {"icon/mm_party", 1, 1, solidRgba(1, 1, 0, 0, 0)},
                                        {"on", 1, 1, solidRgba(1, 1, 0, 0, 0)},
                                        {"hover", 1, 1, solidRgba(1, 1, 0, 0, 0)}})));
    currentSkinPack = &pack;
  }
  void TearDown() override {
    currentSkinPack = nullptr;
    ClassicTexturePack::current = nullptr;
  }
  SkinImagePack pack;
};

TEST_F(SkinLookupTest, TheClassicPackDecidesSizes) {
  EXPECT_EQ(skinImageLookup(&pack, "interface/ifcommon/com_button"),
            pack.find("interface/ifcommon/com_button"));
  ClassicPackDouble classic;
  classic.add("interface/ifcommon/com_button", 64, 32);
  ClassicTexturePack::current = &classic;
  // Same size in both packs: the skin pack's entry with its pixels.
  const SkinImage* same = skinImageLookup(&pack, "interface/ifcommon/com_button");
  EXPECT_EQ(same, pack.find("interface/ifcommon/com_button"));
  // The classic pack says 60 x 32: that size, no pixels.
  classic.pictures["interface/ifcommon/com_button"].entry.width = 60;
  const SkinImage* other = skinImageLookup(&pack, "interface/ifcommon/com_button");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->width, 60u);
  EXPECT_EQ(other->height, 32u);
  EXPECT_EQ(other->pixels, nullptr);
  // Names the classic pack lacks come from the skin pack; unknown ones are null.
  EXPECT_EQ(skinImageLookup(&pack, "on"), pack.find("on"));
  EXPECT_EQ(skinImageLookup(&pack, "nothing"), nullptr);
  EXPECT_EQ(skinImageLookup(nullptr, "on"), nullptr);
}

TEST_F(SkinLookupTest, CustomImageReferences) {
  struct Case {
    const char* text;
    const char* resolved;
  };
  const std::vector<Case> cases = {
      {"icon/custom-ui-image@ui%2Ficons%2Fflag.png;fallback=mm_party", "custom/ui/icons/flag"},
      {"icon/custom-ui-image@ui/icons/other.png;fallback=mm_party", "icon/mm_party"},
      {"icon/custom-ui-image@ui/icons/other.png;fallback=mm_guild.png", "mm_guild"},
      {"icon/custom-ui-image@ui/icons/other.png", ""},
      // Not references: a blank in the file name, a misspelt key, a path outside ui/icons/.
      {"icon/custom-ui-image@ui/icons/a b.png", "icon/custom-ui-image@ui/icons/a b.png"},
      {"icon/custom-ui-image@ui/icons/x.png;fallbak=y", "icon/custom-ui-image@ui/icons/x.png;fallbak=y"},
      {"icon/custom-ui-image@ui/icons/../x.png", "icon/custom-ui-image@ui/icons/../x.png"},
      {"icon/custom-ui-image@ui/icons/x.png;fallback=", "icon/custom-ui-image@ui/icons/x.png;fallback="},
      {"icon/custom-ui-image@;fallback=y", "icon/custom-ui-image@;fallback=y"},
      {"interface/ifcommon/com_button", "interface/ifcommon/com_button"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveSkinSource(c.text), c.resolved) << c.text;
  // A fallback that does not decode becomes empty.
  CustomUiImage ref = parseCustomUiImage("icon/custom-ui-image@ui/icons/z.png;fallback=%ZZ");
  EXPECT_TRUE(ref.ok);
  EXPECT_EQ(ref.path, "ui/icons/z.png");
  EXPECT_EQ(ref.fallback, "");
  EXPECT_FALSE(parseCustomUiImage("icon/custom-ui-image@ui/icons/z.png;fallback=a\nb").ok);
  // Without a current skin pack a reference stays as it is.
  currentSkinPack = nullptr;
  EXPECT_EQ(resolveSkinSource(cases[0].text), cases[0].text);
}

TEST(PercentDecodeTest, EscapesAndUtf8) {
  struct Case {
    const char* text;
    bool ok;
    const char* decoded;
  };
  const std::vector<Case> cases = {
      {"a%2fb%2Fc", true, "a/b/c"},
      {"%C3%A9", true, "\xC3\xA9"},
      {"%F0%9F%98%80", true, "\xF0\x9F\x98\x80"},
      {"%4", false, ""},
      {"%G0", false, ""},
      {"%C0%80", false, ""},        // overlong two-byte form
      {"%E0%80%80", false, ""},     // overlong three-byte form
      {"%ED%A0%80", false, ""},     // a surrogate
      {"%F4%90%80%80", false, ""},  // above U+10FFFF
      {"%C3", false, ""},           // cut short
      {"%80", false, ""},           // a stray continuation byte
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(percentDecodeUtf8(c.text, out), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(out, c.decoded) << c.text;
  }
}

TEST(ImageNamesTest, StripImageExtension) {
  EXPECT_EQ(stripImageExtension("mm_party.ddj"), "mm_party");
  EXPECT_EQ(stripImageExtension("mm_party.png"), "mm_party");
  EXPECT_EQ(stripImageExtension("mm_party.PNG"), "mm_party.PNG");
  EXPECT_EQ(stripImageExtension(".png"), ".png");
  EXPECT_EQ(stripImageExtension("a.png"), "a");
}

TEST_F(SkinLookupTest, StatePictureFollowsTheParent) {
  auto parent = rml::Factory::InstanceElement("div");
  auto owned = rml::Factory::InstanceElement("skin");
  rml::Element* skin = parent->AppendChild(std::move(owned));
  skin->SetAttribute("src", std::string("base"));
  skin->SetAttribute("src-disabled", std::string("missing"));
  skin->SetAttribute("src-hover", std::string("hover"));
  skin->SetAttribute("src-on", std::string("on"));
  EXPECT_EQ(skinStatePicture(*skin), "base");
  parent->SetClass("on", true);
  EXPECT_EQ(skinPictureName(*skin), "on");
  parent->setPseudoClass(rml::kPseudoHover, true);
  EXPECT_EQ(skinPictureName(*skin), "hover");
  // Disabled wins; its picture is not in the pack, so "src" is shown.
  parent->SetClass("disabled", true);
  EXPECT_EQ(skinStatePicture(*skin), "missing");
  EXPECT_EQ(skinPictureName(*skin), "base");
  // Pressed without a press picture: the next state that has one.
  parent->SetClass("disabled", false);
  parent->setPseudoClass(rml::kPseudoActive, true);
  EXPECT_EQ(skinStatePicture(*skin), "hover");
}

// ---- VMT1

std::vector<uint8_t> tile(uint32_t edge, uint8_t shade) {
  return solidEtc2(edge, edge, shade, shade, shade);
}

class TileTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    fieldTileTable = worldTileTable = dungeonTileTable = dungeonPreviewTileTable = nullptr;
    webTileSource = nullptr;
  }
  TempDir dir;
};

TEST_F(TileTableTest, HeaderLimits) {
  struct Case {
    uint32_t edge, count;
    bool opens;
  };
  for (const Case& c :
       std::vector<Case>{{130, 1, false}, {0, 1, false}, {4, 70001, false}, {4, 70000, true}}) {
    std::vector<uint8_t> bytes = makeVmt(c.edge, {});
    set32(bytes, 4, c.count);
    bytes.resize(16 + size_t(c.count) * 8);  // an index of that many (zero) entries
    dir.write("t.vmt", bytes);
    MinimapTileTable table;
    EXPECT_EQ(table.open(dir.file("t.vmt")), c.opens) << c.edge << " " << c.count;
    EXPECT_EQ(table.isOpen(), c.opens);
  }
  // A short index and a foreign magic are refused; count 0 leaves the file open.
  std::vector<uint8_t> bytes = makeVmt(4, {{1, 1, tile(4, 1)}});
  set32(bytes, 4, 2);
  dir.write("short.vmt", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16 + 12));
  MinimapTileTable table;
  EXPECT_FALSE(table.open(dir.file("short.vmt")));
  EXPECT_FALSE(table.isOpen());
  dir.write("empty.vmt", makeVmt(128, {}));
  EXPECT_FALSE(table.open(dir.file("empty.vmt")));
  EXPECT_TRUE(table.isOpen());
  EXPECT_FALSE(table.open(dir.file("missing.vmt")));
}

TEST_F(TileTableTest, ReadsTilesByBisection) {
  dir.write("m.vmt", makeVmt(64, {{3, 1, tile(64, 1)}, {0, 4, tile(64, 2)}, {5, 4, tile(64, 3)}}));
  MinimapTileTable table;
  ASSERT_TRUE(table.open(dir.file("m.vmt")));
  WebTilesDouble web;
  web.tiles[{0, 6, 6}] = std::vector<uint8_t>(8192, 7);
  webTileSource = &web;
  fieldTileTable = &table;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(table.readTile(5, 4, bytes));
  EXPECT_EQ(bytes, tile(64, 3));
  EXPECT_EQ(bytes.size(), 2048u);
  EXPECT_TRUE(table.hasTile(0, 4));
  // Edge 64 never asks the web, even as the field table.
  EXPECT_FALSE(table.hasTile(6, 6));
  EXPECT_FALSE(table.readTile(6, 6, bytes));
  EXPECT_EQ(web.reads, 0);
  EXPECT_TRUE(table.needsWebTile(6, 6));
  for (auto [x, y] : {std::pair{-1, 0}, {0, 256}, {256, 4}}) {
    EXPECT_FALSE(table.hasTile(x, y));
    EXPECT_FALSE(table.readTile(x, y, bytes));
    EXPECT_FALSE(table.needsWebTile(x, y));
  }
}

TEST_F(TileTableTest, AnUnsortedIndexMissesTiles) {
  dir.write("u.vmt", makeVmt(4, {{5, 4, tile(4, 3)}, {3, 1, tile(4, 1)}, {0, 9, tile(4, 2)}}));
  MinimapTileTable table;
  ASSERT_TRUE(table.open(dir.file("u.vmt")));
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(table.readTile(0, 9, bytes));
  EXPECT_FALSE(table.hasTile(3, 1));
}

TEST_F(TileTableTest, OffsetsAddUpInSixtyFourBits) {
  // Data base + offset passes 2^32: the read fails instead of wrapping onto the tile.
  std::vector<uint8_t> bytes = makeVmt(4, {{1, 1, tile(4, 1)}});
  set32(bytes, 12, 0xFFFFFFF0);
  set32(bytes, 16 + 4, 16 + 8 + 0x10);
  dir.write("w.vmt", bytes);
  MinimapTileTable table;
  ASSERT_TRUE(table.open(dir.file("w.vmt")));
  std::vector<uint8_t> out;
  EXPECT_TRUE(table.hasTile(1, 1));
  EXPECT_FALSE(table.readTile(1, 1, out));
}

TEST_F(TileTableTest, AHugeEdgeIsNotReadPastTheFile) {
  // Edge 0x3A3A3A04 (a multiple of 4) asks for about 10^17 bytes per tile.
  std::vector<uint8_t> bytes = makeVmt(4, {{1, 1, tile(4, 1)}});
  set32(bytes, 8, 0x3A3A3A04);
  dir.write("huge.vmt", bytes);
  MinimapTileTable table;
  ASSERT_TRUE(table.open(dir.file("huge.vmt")));
  std::vector<uint8_t> out;
  EXPECT_TRUE(table.hasTile(1, 1));
  EXPECT_FALSE(table.readTile(1, 1, out));
  EXPECT_TRUE(out.empty());
}

TEST_F(TileTableTest, WebTilesServeTheFieldAndWorldTablesOnly) {
  WebTilesDouble web;
  web.tiles[{0, 2, 3}] = std::vector<uint8_t>(8192, 5);
  web.tiles[{1, 2, 3}] = std::vector<uint8_t>(8192, 6);
  MinimapTileTable field, world, dungeon;  // no "minimap.vmt": closed, edge 0
  EXPECT_FALSE(field.open(dir.file("minimap.vmt")));
  fieldTileTable = &field;
  worldTileTable = &world;
  dungeonTileTable = &dungeon;
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(field.hasTile(2, 3));  // no source installed yet
  EXPECT_EQ(webTileLayerOf(&field), -1);
  webTileSource = &web;
  EXPECT_EQ(webTileLayerOf(&field), 0);
  EXPECT_EQ(webTileLayerOf(&world), 1);
  EXPECT_EQ(webTileLayerOf(&dungeon), -1);
  EXPECT_TRUE(field.hasTile(2, 3));
  ASSERT_TRUE(field.readTile(2, 3, bytes));
  EXPECT_EQ(bytes[0], 5);
  ASSERT_TRUE(world.readTile(2, 3, bytes));
  EXPECT_EQ(bytes[0], 6);
  EXPECT_FALSE(field.hasTile(3, 3));
  EXPECT_FALSE(dungeon.hasTile(2, 3));
  EXPECT_FALSE(dungeon.readTile(2, 3, bytes));
  EXPECT_FALSE(dungeon.needsWebTile(2, 3));
  EXPECT_TRUE(field.needsWebTile(2, 3));
}

TEST_F(TileTableTest, DestroyingATableClearsItsCurrentPointer) {
  auto world = std::make_unique<MinimapTileTable>();
  MinimapTileTable field;
  worldTileTable = world.get();
  fieldTileTable = &field;
  world.reset();
  EXPECT_EQ(worldTileTable, nullptr);
  EXPECT_EQ(fieldTileTable, &field);
}

}  // namespace
}  // namespace vantrel::ui::test
