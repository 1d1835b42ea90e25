// The map editor's documents: the cartography manifest, the project document
// and the project's request path.
#include "render/world/map_documents.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel::world;

TEST(CartographyManifest, AcceptedAndRefusedDocuments) {
  struct Case {
    const char* text;
    bool ok;
    size_t tiles;
  };
  const Case cases[] = {
      {"{}", true, 0},
      {R"({"tiles":null})", true, 0},
      {R"({"tiles":[]})", true, 0},
      {R"({"tiles":5})", false, 0},
      {R"({"tiles":{}})", false, 0},
      {"[]", false, 0},
      {"not json", false, 0},
      {"", false, 0},
      // Elements without numeric rx/ry or a string url are skipped.
      {R"({"tiles":[1,{"rx":1,"ry":2},{"rx":"1","ry":2,"url":"u"},{"rx":1,"ry":2,"url":7},)"
       R"({"rx":1,"ry":2,"url":"ok"}]})",
       true, 1},
  };
  for (const Case& c : cases) {
    std::vector<CartographyTile> tiles(3);  // cleared on every call
    EXPECT_EQ(parseCartographyManifest(c.text, tiles), c.ok) << c.text;
    EXPECT_EQ(tiles.size(), c.tiles) << c.text;
  }
}

TEST(CartographyManifest, TileFields) {
  std::vector<CartographyTile> tiles;
  ASSERT_TRUE(parseCartographyManifest(
      R"({"tiles":[{"rx":3.9,"ry":-2,"url":"t/1.png"},{"rx":-7.9,"ry":1e300,"url":"a","signature":"s"},)"
      R"({"rx":5,"ry":6,"url":"b","signature":9}]})",
      tiles));
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].rx, 3);
  EXPECT_EQ(tiles[0].ry, -2);
  EXPECT_EQ(tiles[0].url, "t/1.png");
  EXPECT_EQ(tiles[0].signature, "");
  EXPECT_EQ(tiles[1].rx, -7);
  EXPECT_EQ(tiles[1].ry, std::numeric_limits<int32_t>::max());  // saturates
  EXPECT_EQ(tiles[1].signature, "s");
  EXPECT_EQ(tiles[2].signature, "");  // not a string
}

TEST(MapProjectDocument, Paths) {
  EXPECT_EQ(mapProjectPath(false, ""), "/map-editor/project?runtime=1");
  EXPECT_EQ(mapProjectPath(true, ""), "/map-editor/project?draft=1");
  EXPECT_EQ(mapProjectPath(false, "Town 1*-._/\xC3\xA9%"),
            "/map-editor/project?runtime=1&layer=Town+1*-._%2F%C3%A9%25");
}

TEST(MapProjectDocument, Revisions) {
  struct Case {
    const char* text;
    bool ok;
    int64_t revision;
    int64_t runtime;
    const char* gameVersion;
  };
  const Case cases[] = {
      {R"({"project":{}})", true, 0, 0, ""},
      {R"({"revision":12,"project":{}})", true, 12, 12, ""},
      {R"({"revision":12,"runtimeRevision":4,"gameVersion":"1.0.2","project":{}})", true, 12, 4, "1.0.2"},
      {R"({"revision":7.8,"runtimeRevision":"9","gameVersion":3,"project":{}})", true, 7, 7, ""},
      {R"({"revision":1e300,"project":{}})", true, std::numeric_limits<int64_t>::max(),
       std::numeric_limits<int64_t>::max(), ""},
      {R"({"revision":null,"runtimeRevision":-3,"project":{}})", true, 0, -3, ""},
      {R"({"revision":1})", false, 0, 0, ""},
      {R"({"project":[]})", false, 0, 0, ""},
      {R"([{"project":{}}])", false, 0, 0, ""},
      {"garbage", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<MapProject> project = parseMapProject(c.text);
    ASSERT_EQ(project.has_value(), c.ok) << c.text;
    if (!project) continue;
    EXPECT_EQ(project->revision, c.revision) << c.text;
    EXPECT_EQ(project->runtimeRevision, c.runtime) << c.text;
    EXPECT_EQ(project->gameVersion, c.gameVersion) << c.text;
  }
  const std::optional<MapProject> kept = parseMapProject(R"({"project":{"objects":[{"id":"a"}]}})");
  ASSERT_TRUE(kept);
  ASSERT_NE(kept->project.find("objects"), nullptr);
  EXPECT_EQ(kept->project.find("objects")->arrayValue.size(), 1u);
}
