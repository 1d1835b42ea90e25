// The map project on the scene's side: object information, model paths,
// re-applying revisions, and the download configuration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/world/map_project_rules.h"
#include "app/world/world_scene.h"
#include "core/file_bytes.h"
#include "core/props.h"
#include "log_capture.h"
#include "tests/support/https_server.h"
#include "tests/support/world_data_folder.h"

using namespace vantrel_app;
namespace fs = std::filesystem;

namespace {

TEST(MapProjectRulesTest, ObjectInfoLines) {
  std::map<int, std::string> paths;
  parseObjectInfo("12\tres/obj/tree.bsr\nno tab here\n7\tA\\B.bsr\tx\nx\tzero\n12\tres/obj/tree2.bsr", paths);
  EXPECT_EQ(paths, (std::map<int, std::string>{{0, "zero"}, {7, "A\\B.bsr\tx"}, {12, "res/obj/tree2.bsr"}}));
}

TEST(MapProjectRulesTest, ModelPaths) {
  const std::map<int, std::string> table = {{5, "res/obj/Rock.bsr"}};
  struct Case {
    const char* name;
    std::string source;
    int assetId;
    std::string modelPath;
    std::string customPath;
    std::string expected;
  };
  const Case cases[] = {
      {"own path, case and slashes", "game", -1, "Res\\Obj\\House.BSR", "", "res/obj/house.bsr"},
      {"table entry", "game", 5, "", "", "res/obj/Rock.bsr"},
      {"asset id not in the table", "game", 6, "", "", ""},
      {"custom", "custom", -1, "", "Town\\Gate.glb", "custom/town/gate.glb"},
      {"custom without a path", "custom", 5, "res/x.bsr", "", ""},
      {"parent segment", "game", -1, "res/../../etc/passwd", "", ""},
      {"parent at the end", "game", -1, "res\\..", "", ""},
      {"leading slash", "game", -1, "/etc/passwd", "", ""},
      {"drive letter", "game", -1, "C:\\models\\x.bsr", "", ""},
      {"custom escaping", "custom", -1, "", "..\\..\\secret", ""},
      {"dots in a name are fine", "game", -1, "res/a..b/c.bsr", "", "res/a..b/c.bsr"},
  };
  for (const Case& c : cases) {
    vantrel::world::ProjectInstance instance;
    instance.source = c.source;
    instance.assetId = c.assetId;
    instance.modelPath = c.modelPath;
    instance.customPath = c.customPath;
    EXPECT_EQ(addedObjectModelPath(instance, table), c.expected) << c.name;
  }
}

TEST(MapProjectRulesTest, WebOrigins) {
  EXPECT_EQ(webOriginOf("wss://play.example.net:8443/realtime/ws"), "https://play.example.net:8443");
  EXPECT_EQ(webOriginOf("ws://127.0.0.1:9000/ws"), "http://127.0.0.1:9000");
  EXPECT_EQ(webOriginOf("wss://host"), "https://host");
}

TEST(MapProjectRulesTest, PlacementAndDerivedLists) {
  vantrel::world::MapProject project;
  vantrel::world::ProjectInstance added;
  added.regionX = 170;
  added.regionZ = 98;
  added.x = 100.0f;
  added.y = 5.0f;
  added.z = 200.0f;
  added.source = "game";
  added.assetId = 3;
  added.blocked.push_back({{{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}}, 0.0f, 4.0f});
  project.instances.push_back(added);
  vantrel::world::ProjectInstance removed = added;
  removed.deleted = true;
  project.instances.push_back(removed);
  vantrel::world::ProjectInstance empty;  // no asset id and no path
  empty.source = "game";
  project.instances.push_back(empty);
  const auto p = vantrel::world::MapProject::placement(added, 168, 97);
  EXPECT_FLOAT_EQ(p.world[0], 2 * 1920.0f + 100.0f);
  EXPECT_FLOAT_EQ(p.world[2], 1920.0f + 200.0f);
  ASSERT_EQ(project.addedObjects().size(), 1u);
  const auto footprints = project.blockedFootprints(168, 97);
  ASSERT_EQ(footprints.size(), 1u);
  EXPECT_FLOAT_EQ(footprints[0].polygon[1].first, 2 * 1920.0f + 110.0f);
  EXPECT_FLOAT_EQ(footprints[0].maxY, 9.0f);

  project.regions = {{1, 1, false}, {2, 2, true}, {3, 3, false}};
  size_t outside = 0;
  const auto declared = project.declaredRegions([](int x, int) { return x == 3; }, outside);
  EXPECT_EQ(outside, 1u);
  ASSERT_EQ(declared.size(), 1u);
  EXPECT_EQ(declared[0].x, 1);
}

class MapProjectScene : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("map-project-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    vantrel::test::writeWorldDataFolder(root_);
    std::ofstream(root_ / "world" / "object_ifo.tsv") << "3\tres/obj/tower.bsr\n";
    vantrel::resetPropertiesForTesting();
    scene.dataDir = root_.string();
    scene.context.uiMode = 1;
    log = std::make_unique<LogCapture>();
  }
  void TearDown() override {
    log.reset();
    fs::remove_all(root_);
  }

  vantrel::world::MapProject revision(int64_t number) {
    vantrel::world::MapProject project;
    project.revision = number;
    vantrel::world::ProjectInstance hides;
    hides.regionX = 1;
    hides.regionZ = 2;
    hides.hidesOriginal = true;
    hides.originalObjectId = 44;
    project.instances.push_back(hides);
    vantrel::world::ProjectInstance tower;
    tower.source = "game";
    tower.assetId = 3;
    project.instances.push_back(tower);
    vantrel::world::ProjectInstance unknown;
    unknown.source = "game";
    unknown.assetId = 9;  // not in object_ifo.tsv
    project.instances.push_back(unknown);
    vantrel::world::ProjectInstance unsafe;
    unsafe.source = "custom";
    unsafe.customPath = "../../../home/x";
    project.instances.push_back(unsafe);
    vantrel::world::TerrainPatch patch;
    patch.heights = {{0, 1.5f}};
    project.terrainPatches.push_back(patch);
    project.terrainPatches.push_back(vantrel::world::TerrainPatch{});  // no entries: dropped
    return project;
  }

  fs::path root_;
  std::unique_ptr<LogCapture> log;
  WorldScene scene;
};

TEST_F(MapProjectScene, TheSameRevisionTwiceHidesEachObjectOnce) {
  ASSERT_EQ(scene.loadWorldGpuStaged(false), 1);
  scene.applyMapProjectRevision(revision(7));
  scene.applyMapProjectRevision(revision(7));
  EXPECT_EQ(scene.hiddenWorldObjects, (std::vector<std::pair<int, int>>{{2 * 256 + 1, 44}}));
  EXPECT_EQ(scene.fieldNav.hiddenObjects.size(), 1u);
  EXPECT_EQ(scene.worldRenderer.hiddenObjects().size(), 1u);
  ASSERT_EQ(scene.addedObjectModels.size(), 1u);
  EXPECT_EQ(scene.addedObjectModels[0].modelPath, "res/obj/tower.bsr");
  EXPECT_EQ(scene.worldRenderer.terrainPatches().size(), 1u);
  EXPECT_EQ(scene.fieldNav.heightPatches.size(), 1u);
  const std::vector<std::string> lines = log->lines("VantrelWorld");
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(),
                 "map project applied: 1 originals hidden, 0 / 3 added objects drawn (2 without a model "
                 "path), 0 blocked footprints"),
      2);
  EXPECT_NE(
      std::find(
          lines.begin(), lines.end(),
          "map project: revision 7, 4 objects, 0 areas, 0 actors (server delivered), 2 terrain patches / "
          "0 declared regions"),
      lines.end());

  // A later revision without the hiding object shows it again.
  vantrel::world::MapProject next = revision(8);
  next.instances.erase(next.instances.begin());
  scene.applyMapProjectRevision(next);
  EXPECT_TRUE(scene.hiddenWorldObjects.empty());
  EXPECT_TRUE(scene.fieldNav.hiddenObjects.empty());
}

TEST_F(MapProjectScene, EntryDownloadsTheProjectAndTheManifestWithoutAToken) {
  vantrel::test::LoopbackHttpsServer server(vantrel::test::LoopbackHttpsServer::Options{false, false});
  const std::string body = R"({"revision":3,"project":{"objects":[]}})";
  server.route("/map-editor/project", vantrel::test::HttpReply{200, {}, body});
  server.route("/map-editor/cartography", vantrel::test::HttpReply{200, {}, R"({"tiles":[]})"});
  scene.devLogin = true;
  scene.serverAddress = "127.0.0.1:" + std::to_string(server.port());
  scene.ensureMapProject();
  const MapProjectConfig config = scene.mapProjectFetch.config();
  EXPECT_EQ(config.baseUrl, "http://" + scene.serverAddress);
  EXPECT_EQ(config.cachePath, root_.string() + "/prefs/map_project.json");
  ASSERT_TRUE(config.tokenSource);
  EXPECT_EQ(config.tokenSource(), "");  // a development server gets no token
  EXPECT_EQ(scene.cartographyFetch.baseUrl(), "http://" + scene.serverAddress);

  // The frame update applies the download once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!scene.mapProjectLoaded && std::chrono::steady_clock::now() < deadline) {
    scene.pollMapProject();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(scene.mapProjectLoaded);
  EXPECT_EQ(scene.mapProject.runtimeRevision, 3);
  EXPECT_EQ(scene.mapProjectFetch.appliedRevision, 3);
  std::string cached;
  ASSERT_EQ(vantrel::readWholeFile(config.cachePath, 1 << 20, cached), vantrel::FileReadStatus::ok);
  EXPECT_EQ(cached, body);
  // The cartography manifest is fetched on its own thread: wait for its request.
  bool manifestAsked = false;
  while (!manifestAsked && std::chrono::steady_clock::now() < deadline) {
    for (const vantrel::test::HttpExchange& exchange : server.requests())
      manifestAsked = manifestAsked || exchange.target == "/map-editor/cartography";
    if (!manifestAsked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(manifestAsked);
  for (const vantrel::test::HttpExchange& exchange : server.requests()) {
    if (exchange.path == "/map-editor/project") {
      EXPECT_EQ(exchange.target, "/map-editor/project?runtime=1");
      EXPECT_FALSE(exchange.hasHeader("authorization"));
    }
  }

  // A later start applies the cached project before the network answers.
  WorldScene next;
  next.dataDir = root_.string();
  next.devLogin = true;
  next.serverAddress = scene.serverAddress;
  next.ensureMapProject();
  EXPECT_TRUE(next.mapProjectLoaded);
  EXPECT_EQ(next.mapProjectFetch.appliedRevision, 3);
  scene.threads.waitAll(30.0);  // the change log fetch (no server: it fails and logs)
  next.threads.waitAll(30.0);
}

}  // namespace
