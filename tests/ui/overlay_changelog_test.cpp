// The change log (merging the raw list, the newest entry, the background
// load) and the Overlay's new-update banner with its dismissal in settings.
#include <fstream>

#include "game/settings/settings_file.h"
#include "overlay_fixture.h"
#include "ui/src/framework/changelog.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

std::vector<std::string> changelogStamps(const net::Json& entries) {
  std::vector<std::string> out;
  for (const net::Json& e : entries.arrayValue) {
    const net::Json* s = e.find("s");
    out.push_back(s && s->type == net::Json::Type::String ? s->stringValue : "-");
  }
  return out;
}

TEST(OverlayChangelogMerge, RawEntriesMergeOnceAndSortNewestFirst) {
  struct Case {
    const char* name;
    const char* cooked;
    const char* raw;
    std::vector<std::string> stamps;
  } cases[] = {
      {"short time",
       R"([{"s":"2026-01-01 10:00","i":{"en":["a"]}}])",
       R"([{"date":"2026-02-01","time":"9:30","items":{"en":["b"]}}])",
       {"2026-02-01 00:00", "2026-01-01 10:00"}},
      {"duplicate stamp",
       R"([{"s":"2026-01-01 10:00","i":{"en":["a"]}}])",
       R"([{"date":"2026-01-01","time":"10:00","items":{"en":["b"]}}])",
       {"2026-01-01 10:00"}},
      {"empty items",
       "[]",
       R"([{"date":"2026-03-01","items":{"en":[],"de":[]}},{"date":"x","items":[]},{"items":{}}])",
       {}},
      {"missing stamp sorts last",
       R"([{"i":{}},{"s":"2026-01-01 10:00"}])",
       R"([{"date":"2026-05-01","time":"12:00","items":{"en":["c"]}}])",
       {"2026-05-01 12:00", "2026-01-01 10:00", "-"}},
      {"malformed raw", R"([{"s":"b"},{"s":"a"},{"s":"c"}])", R"([{"date":"2026",)", {"b", "a", "c"}},
      {"raw not an array", R"([{"s":"b"}])", R"({"date":"2026","items":{"en":["x"]}})", {"b"}},
  };
  for (const Case& c : cases) {
    net::Json entries = *net::Json::parse(c.cooked);
    mergeRemoteChangelogText(entries, c.raw);
    EXPECT_EQ(changelogStamps(entries), c.stamps) << c.name;
  }
  // Titles: with a valid time "date · time", else the date alone.
  net::Json entries = net::Json::array();
  mergeRemoteChangelogText(entries, R"([{"date":"d1","time":"09:30","items":{"en":["x"]}},
                                        {"date":"d2","time":"9:30","items":{"en":["y"]}}])");
  ASSERT_EQ(entries.arrayValue.size(), 2u);
  EXPECT_EQ(entries.arrayValue[0].find("d")->find("en")->stringValue, "d2");
  EXPECT_EQ(entries.arrayValue[1].find("d")->find("en")->stringValue, "d1 \xC2\xB7 09:30");
}

class OverlayChangelogTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    host.dataDir = data.path().string();
    settings.load(data.file("settings.cfg"));
    host.settings = &settings;
    useStrings({{"cl.notice", "{n} changes are new."}, {"cl.view", "View"}});
  }
  void TearDown() override {
    Changelog::joinWorker();
    OverlayTest::TearDown();
  }
  // Writes the files and reloads the process-wide change log from them.
  void writeChangelog(const std::string& cooked, const std::string& raw) {
    data.write("changelog.json", cooked);
    if (!raw.empty()) data.write("changelog_remote.json", raw);
    Changelog::markRemoteRefreshed();
    Changelog::load(host.dataDir, true);
  }
  TempDir data;
  game::SettingsStore settings;
};

TEST_F(OverlayChangelogTest, NewestEntryCountsLinesInTheLanguageOrInEnglish) {
  writeChangelog(R"([{"s":"2026-04-01 08:00","i":{"en":["a","","b"],"de":["x"],"fr":[]}},
                     {"s":"2026-03-01 08:00","i":{"en":["old"]}}])",
                 "");
  struct Case {
    const char* language;
    int count;
  } cases[] = {{"de", 1}, {"fr", 2}, {"ru", 2}, {"en", 2}};
  for (const Case& c : cases) {
    std::string stamp;
    int count = -1;
    Changelog::newSince(c.language, stamp, count);
    EXPECT_EQ(stamp, "2026-04-01 08:00");
    EXPECT_EQ(count, c.count) << c.language;
  }
}

TEST_F(OverlayChangelogTest, RefreshFlagIsOneAtomicExchange) {
  Changelog::load(host.dataDir, true);  // takes any flag left by an earlier test
  EXPECT_FALSE(Changelog::markRemoteRefreshed());
  EXPECT_TRUE(Changelog::markRemoteRefreshed());
  Changelog::load(host.dataDir, true);
  EXPECT_FALSE(Changelog::markRemoteRefreshed());
  Changelog::load(host.dataDir, true);
}

TEST_F(OverlayChangelogTest, OversizedFilesCountAsAbsent) {
  std::string big = R"([{"s":"2026-09-09 09:09","i":{"en":["x"]}},)";
  big += std::string(kChangelogFileLimit, ' ');
  big += R"({"s":"a"}])";
  writeChangelog(big, "");
  std::string stamp;
  int count = 0;
  Changelog::newSince("en", stamp, count);
  EXPECT_EQ(stamp, "");
}

TEST_F(OverlayChangelogTest, BannerShowsAfterFourSecondsAndStaysClosedAcrossRestarts) {
  writeChangelog(R"([{"s":"2026-04-01 08:00","i":{"en":["a","b","c"]}}])", "");
  frameAt(3900);
  EXPECT_TRUE(hidden("clnote"));
  frameAt(4401);
  EXPECT_FALSE(hidden("clnote"));
  EXPECT_EQ(byId("clnote-t")->GetInnerRML(), "3 changes are new.");
  EXPECT_EQ(byId("clnote-v")->GetInnerRML(), "View");
  // Hidden while the world map is open, back afterwards.
  openIds = {int(WindowId::WorldMap)};
  frameAt(5000);
  EXPECT_TRUE(hidden("clnote"));
  openIds.clear();
  frameAt(5600);
  EXPECT_FALSE(hidden("clnote"));

  EXPECT_TRUE(overlay->action("ov:cl:close", nullptr));
  frameAt(5610);  // checked at once
  EXPECT_TRUE(hidden("clnote"));
  EXPECT_EQ(settings.current().changelogDismissed, "2026-04-01 08:00");
  // A restart reads the settings file: no banner.
  game::SettingsStore reread;
  reread.load(data.file("settings.cfg"));
  EXPECT_EQ(reread.current().changelogDismissed, "2026-04-01 08:00");
  overlay = std::make_unique<Overlay>(&host);
  ASSERT_TRUE(overlay->ensureLoaded());
  overlay->show();
  frameAt(10000);
  EXPECT_TRUE(hidden("clnote"));
  // A malformed raw file changes nothing.
  writeChangelog(R"([{"s":"2026-04-01 08:00","i":{"en":["a","b","c"]}}])", "{oops");
  frameAt(10600);
  EXPECT_TRUE(hidden("clnote"));
  // A newer raw entry brings it back.
  writeChangelog(R"([{"s":"2026-04-01 08:00","i":{"en":["a","b","c"]}}])",
                 R"([{"date":"2026-05-02","time":"10:15","items":{"en":["new"]}}])");
  frameAt(11200);
  EXPECT_FALSE(hidden("clnote"));
  EXPECT_EQ(byId("clnote-t")->GetInnerRML(), "1 changes are new.");
  // The menu's what's-new entry carries the mark while there is news.
  overlay->layout();
  const std::string list = byId("menu-list")->GetInnerRML();
  const size_t entry = list.find("ov:menu:whatsnew");
  ASSERT_NE(entry, std::string::npos);
  EXPECT_NE(list.find("mn-new", entry), std::string::npos);
  EXPECT_LT(list.find("mn-new", entry), list.find("ov:menu:graphics"));
  // Seen up to the newest stamp: no banner, no mark.
  game::Settings seen = settings.current();
  seen.changelogSeen = "2026-05-02 10:15";
  settings.update(seen);
  EXPECT_FALSE(overlay->changelogHasNews());
  EXPECT_TRUE(overlay->action("ov:cl:view", nullptr));
  EXPECT_EQ(opened.back(), int(WindowId::WhatsNew));
}

}  // namespace
}  // namespace vantrel::ui::test
