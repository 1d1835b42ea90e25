#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/world/feedback/cartography_index.h"
#include "app/world/world_scene.h"
#include "assets/textures/shared_files.h"
#include "assets/web_actors.h"
#include "gfx/image.h"
#include "log_capture.h"
#include "ui/src/integration/minimap_view.h"
#include "ui/src/windows/bug_reporter.h"

namespace vantrel_app {
namespace {

// A PNG picture of one colour, as the bytes a tile download carries.
std::string webTilePng(uint32_t width, uint32_t height) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vantrel-webtile-" + std::to_string(::getpid()) + ".png");
  std::vector<uint8_t> pixels(size_t{width} * height * 4, 0x80);
  EXPECT_TRUE(gfx::writePng(path, width, height, width * 4, gfx::TextureFormat::rgba8, pixels.data(),
                            uint32_t(pixels.size()), false, nullptr));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

std::string webPatchAt(int x, int z) {
  const auto& patches = vantrel::ui::minimapTilePatches();
  auto it = patches.find(x + 256 * z);
  return it == patches.end() ? std::string() : it->second;
}

vantrel::world::CartographyTile webListed(int x, int z, const std::string& tag) {
  vantrel::world::CartographyTile tile;
  tile.rx = x;
  tile.ry = z;
  tile.signature = tag;
  tile.url = "/tiles/" + std::to_string(x) + "_" + std::to_string(z) + ".png";
  return tile;
}

CartographyResult webTileResult(const std::string& key, const std::string& tag, const std::string& body) {
  CartographyResult r;
  r.kind = 1;
  r.key = key;
  r.signature = tag;
  r.body = body;
  return r;
}

TEST(CartographyIndex, ListingsTilesAndFailures) {
  CartographyIndex index;
  auto wanted = index.adopt({webListed(1, 2, "a"), webListed(3, 4, "b"), webListed(1, 2, "dup")});
  ASSERT_EQ(wanted.size(), 2u);
  EXPECT_EQ(wanted[0].key, "1,2");
  EXPECT_EQ(wanted[0].signature, "a");
  EXPECT_TRUE(index.gone().empty());

  struct Row {
    const char* key;
    const char* tag;
    int w, h;
    bool accepted;
  };
  const Row rows[] = {
      {"1,2", "a", 64, 64, true},
      {"1,2", "old", 64, 64, false},  // a version the listing does not name
      {"9,9", "a", 64, 64, false},    // not listed
      {"3,4", "b", 0, 64, false},     // no size
  };
  for (const Row& r : rows)
    EXPECT_EQ(index.accept(r.key, r.tag, r.w, r.h), r.accepted) << r.key << " " << r.tag;

  index.markFailed("3,4", "b");
  // The same listing again: the shown tile and the failed one are not fetched again.
  EXPECT_TRUE(index.adopt({webListed(1, 2, "a"), webListed(3, 4, "b")}).empty());
  // A new version of each is fetched; a region left out is gone and no longer valid.
  wanted = index.adopt({webListed(1, 2, "a2")});
  ASSERT_EQ(wanted.size(), 1u);
  EXPECT_EQ(wanted[0].signature, "a2");
  EXPECT_EQ(index.gone(), std::vector<std::string>{"3,4"});
  EXPECT_FALSE(index.isValid("3,4"));
  EXPECT_EQ(index.current("1,2"), "a");
}

struct WebSceneFixture : ::testing::Test {
  void SetUp() override {
    scene.clock = [this] { return t; };
    scene.uiStarted = true;
    scene.worldGpuReady = true;
    for (int x = 0; x < 8; ++x)
      for (int z = 0; z < 8; ++z) vantrel::ui::setMinimapTilePatch(x, z, "");
  }
  double t = 100.0;
  LogCapture log;
  WorldScene scene;
};

TEST_F(WebSceneFixture, AerialTilesOneAFrameSkippingCartographyAndWaitingOnRenders) {
  scene.declaredRegionKeys = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  scene.cartographyTiles["1,1"] = "cartography7";
  std::map<std::string, int> answers = {{"2,2", 1}, {"3,3", 2}, {"4,4", 2}};
  std::vector<std::string> asked;
  scene.worldRenderer.aerialSource = [&](int x, int z, std::vector<uint8_t>& rgba) {
    const std::string key = std::to_string(x) + "," + std::to_string(z);
    asked.push_back(key);
    const int state = answers[key];
    if (state == 2) rgba.assign(256 * 256 * 4, 0xFF);
    return state;
  };

  scene.updateAerialTiles();  // 2,2 in progress: the frame stops there
  EXPECT_EQ(asked, (std::vector<std::string>{"2,2"}));
  EXPECT_TRUE(scene.aerialTiles.empty());

  answers["2,2"] = 0;  // not available: the next region is tried
  asked.clear();
  scene.updateAerialTiles();
  EXPECT_EQ(asked, (std::vector<std::string>{"2,2", "3,3"}));
  EXPECT_EQ(scene.aerialTiles["3,3"], "aerial1");
  EXPECT_EQ(webPatchAt(3, 3), "aerial1");
  EXPECT_TRUE(scene.ui.hasTexture("aerial1"));
  EXPECT_EQ(scene.aerialTiles.count("4,4"), 0u);  // one tile a frame

  scene.updateAerialTiles();
  EXPECT_EQ(scene.aerialTiles["4,4"], "aerial2");
  EXPECT_EQ(log.lines("VantrelWorld"),
            (std::vector<std::string>{"aerial minimap tile 3,3 ready", "aerial minimap tile 4,4 ready"}));
  // The region with a cartography tile was never asked for.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "1,1"), 0);
}

TEST_F(WebSceneFixture, CartographyTilesReplaceReleaseAndGo) {
  const std::string png = webTilePng(32, 16);
  scene.cartographyFetch.pushResultForTesting([] {
    CartographyResult listing;
    listing.kind = 0;
    listing.tiles = {webListed(4, 5, "v1"), webListed(6, 7, "v1")};
    return listing;
  }());
  scene.cartographyFetch.pushResultForTesting(webTileResult("4,5", "v1", png));
  scene.cartographyFetch.pushResultForTesting(webTileResult("6,7", "v1", "not a picture"));
  scene.cartographyFetch.pushResultForTesting(webTileResult("x5", "v1", png));  // key does not parse
  scene.updateCartography();
  EXPECT_EQ(scene.cartographyTiles["4,5"], "cartography1");
  EXPECT_EQ(webPatchAt(4, 5), "cartography1");
  EXPECT_EQ(scene.cartographyTiles.count("6,7"), 0u);
  EXPECT_FALSE(scene.ui.hasTexture("cartography2"));

  // A second tile for the same key replaces the first and releases it.
  scene.cartographyFetch.pushResultForTesting(webTileResult("4,5", "v1", png));
  scene.updateCartography();
  EXPECT_EQ(scene.cartographyTiles["4,5"], "cartography3");
  EXPECT_FALSE(scene.ui.hasTexture("cartography1"));
  EXPECT_TRUE(scene.ui.hasTexture("cartography3"));

  // A tile of a version the listing does not name is refused and released.
  scene.cartographyFetch.pushResultForTesting(webTileResult("4,5", "v0", png));
  scene.updateCartography();
  EXPECT_EQ(scene.cartographyTiles["4,5"], "cartography3");
  EXPECT_FALSE(scene.ui.hasTexture("cartography4"));

  // A listing without 4,5 clears its override and releases its texture.
  scene.cartographyFetch.pushResultForTesting([] {
    CartographyResult listing;
    listing.kind = 0;
    listing.tiles = {webListed(6, 7, "v1")};
    return listing;
  }());
  scene.updateCartography();
  EXPECT_EQ(scene.cartographyTiles.count("4,5"), 0u);
  EXPECT_EQ(webPatchAt(4, 5), "");
  EXPECT_FALSE(scene.ui.hasTexture("cartography3"));
  EXPECT_EQ(log.lines("VantrelWorld"), (std::vector<std::string>{"cartography 4,5: 32x16 tile ready",
                                                                 "cartography 4,5: 32x16 tile ready"}));
}

TEST_F(WebSceneFixture, MinimapStatusWithoutStoreEveryThirtySeconds) {
  vantrel::ui::BugReporter::instance().clearRecords();
  for (double at : {100.0, 101.0, 129.0, 130.0, 131.0, 161.0}) scene.updateUiPacks(at);
  std::vector<double> times;
  for (const auto& line : vantrel::ui::BugReporter::instance().consoleLines()) {
    EXPECT_EQ(line.levelName, "minimap");
    EXPECT_EQ(line.text, "minimap pack missing: asset store not ready");
    times.push_back(line.timeMs);
  }
  EXPECT_EQ(times, (std::vector<double>{100000.0, 130000.0, 161000.0}));
  EXPECT_FALSE(scene.minimapPackOpen);
  vantrel::ui::BugReporter::instance().clearRecords();
}

TEST_F(WebSceneFixture, WebSourceTablesItemsAndGenerations) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrel-webworld-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  vantrel::texstream::SharedFiles::Options options;
  options.root = dir / "cache";
  auto files = std::make_shared<vantrel::texstream::SharedFiles>(options);
  scene.dataDir = dir.string();
  scene.webActors.start(files, scene.dataDir);
  ASSERT_TRUE(scene.webActors.isReady());

  auto actors = std::make_shared<vantrel::assets::WebTable>();
  actors->rows = {"ACTOR_A"};
  auto items = std::make_shared<vantrel::assets::WebTable>();
  items->rows = {"ITEM_X"};
  scene.webActors.deliverForTesting(nullptr, actors, items, {"item-1", "item-2"}, 150.0, 3);

  scene.updateWebWorld(t);
  EXPECT_EQ(scene.actorRenderer.webActorTable, actors);
  EXPECT_EQ(scene.ui.webItems(), (std::vector<std::string>{"item-1", "item-2"}));
  EXPECT_FALSE(scene.webActors.idle());  // the idle time is still ahead
  const int refreshes = scene.actorRenderer.webRefreshes;
  EXPECT_EQ(refreshes, 2);  // the new table and the new generation
  ASSERT_EQ(log.lines("VantrelWorld").size(), 1u);
  EXPECT_EQ(log.lines("VantrelWorld")[0].rfind("web actors: ready", 0), 0u);

  // Nothing new: no refresh, no line; past the idle time the source is told so.
  scene.updateWebWorld(151.0);
  EXPECT_EQ(scene.actorRenderer.webRefreshes, refreshes);
  EXPECT_TRUE(scene.webActors.idle());
  EXPECT_EQ(log.lines("VantrelWorld").size(), 1u);
  scene.webActors.stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantrel_app
