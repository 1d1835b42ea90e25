// The cartography and map project downloads against a loopback HTTPS server
// with the test CA: what they ask for, what they hand over, the cache file,
// the log lines and how quickly they stop.
#include "app/world/feedback/map_downloads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/file_bytes.h"
#include "core/file_write.h"
#include "log_capture.h"
#include "tests/support/https_server.h"
#include "tests/support/test_pki.h"

using namespace vantrel_app;
using vantrel::test::HttpExchange;
using vantrel::test::HttpReply;
using vantrel::test::LoopbackHttpsServer;
namespace fs = std::filesystem;

namespace {

const std::string& mapDownloadCa() {
  return vantrel::test::trustedIdentity().caPem;
}

template <typename Pred>
bool mapDownloadWait(Pred pred, double seconds = 20.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string mapDownloadBase(const LoopbackHttpsServer& server) {
  return "https://127.0.0.1:" + std::to_string(server.port());
}

bool logHas(const LogCapture& log, const char* tag, const std::string& line) {
  const std::vector<std::string> lines = log.lines(tag);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<CartographyResult> takeResultsWithin(CartographyFetch& fetch, size_t count) {
  std::vector<CartographyResult> all;
  mapDownloadWait([&] {
    for (CartographyResult& r : fetch.takeResults()) all.push_back(std::move(r));
    return all.size() >= count;
  });
  return all;
}

std::string projectBody(int64_t revision, const std::string& extra = "") {
  return R"({"revision":)" + std::to_string(revision) + extra + R"(,"project":{"objects":[]}})";
}

class MapProjectDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("map-download-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    cache_ = (dir_ / "prefs" / "map_project.json").string();
  }
  void TearDown() override {
#ifdef VANTREL_TEST_HOOKS
    vantrel::setFileWriteHookForTesting(nullptr);
#endif
    fs::permissions(dir_ / "prefs", fs::perms::owner_all, fs::perm_options::add, ec_);
    fs::remove_all(dir_, ec_);
  }
  void configure(MapProjectFetch& fetch, std::function<std::string()> token = nullptr) {
    fetch.configure(MapProjectConfig{mapDownloadBase(server), mapDownloadCa(), cache_, std::move(token)});
  }
  std::string cached() const {
    std::string text;
    vantrel::readWholeFile(cache_, 1 << 20, text);
    return text;
  }
  size_t projectGets() const {
    size_t n = 0;
    for (const HttpExchange& e : server.requests()) n += e.path == "/map-editor/project";
    return n;
  }

  fs::path dir_;
  std::string cache_;
  std::error_code ec_;
  LoopbackHttpsServer server;
  LogCapture log;
};

TEST(CartographyDownload, ManifestRequestAndTiles) {
  LoopbackHttpsServer server;
  server.route("/map-editor/cartography",
               HttpReply{200,
                         {},
                         R"({"tiles":[{"rx":3.9,"ry":-2,"url":"t/1.png"},{"rx":1,"ry":1},)"
                         R"({"rx":4,"ry":5,"url":"/t/2.png","signature":"s2"}]})"});
  CartographyFetch fetch;
  fetch.request();  // not configured: nothing
  fetch.configure(mapDownloadBase(server) + "/", mapDownloadCa());
  fetch.request();
  fetch.request();  // dropped: the first is still queued or in flight
  std::vector<CartographyResult> results = takeResultsWithin(fetch, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].kind, 0);
  ASSERT_EQ(results[0].tiles.size(), 2u);
  EXPECT_EQ(results[0].tiles[0].rx, 3);
  EXPECT_EQ(results[0].tiles[0].ry, -2);
  EXPECT_EQ(results[0].tiles[0].signature, "");
  EXPECT_EQ(results[0].tiles[1].signature, "s2");
  const std::vector<HttpExchange> asked = server.requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].method, "GET");
  EXPECT_EQ(asked[0].target, "/map-editor/cartography");
  EXPECT_EQ(asked[0].header("accept"), "application/json");
  EXPECT_EQ(asked[0].header("cache-control"), "no-store");
  EXPECT_FALSE(asked[0].hasHeader("authorization"));

  // The tiles in order; relative, rooted and absolute URLs.
  LogCapture log;
  server.route("/t/1.png", HttpReply{200, {}, std::string("\x89PNG\r\n\x1a\n", 8)});
  server.route("/t/2.png", HttpReply{200, {}, ""});
  server.route("/t/3.png", HttpReply{404, {}, "no"});
  fetch.fetchTiles(
      {{"3,-2", "t/1.png", "a"}, {"4,5", "/t/2.png", "b"}, {"7,7", server.url("/t/3.png"), "c"}});
  results = takeResultsWithin(fetch, 3);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].kind, 1);
  EXPECT_EQ(results[0].key, "3,-2");
  EXPECT_EQ(results[0].url, "t/1.png");
  EXPECT_EQ(results[0].signature, "a");
  EXPECT_EQ(results[0].body, std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(results[1].kind, 2);  // an empty 200 is no image
  EXPECT_EQ(results[2].kind, 2);
  const std::vector<HttpExchange> all = server.requests();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1].target, "/t/1.png");
  EXPECT_EQ(all[2].target, "/t/2.png");
  EXPECT_EQ(all[3].target, "/t/3.png");
  for (size_t i = 1; i < all.size(); ++i) {
    EXPECT_FALSE(all[i].hasHeader("authorization"));
    EXPECT_FALSE(all[i].hasHeader("cache-control"));
  }
  EXPECT_TRUE(logHas(log, "VantrelMapCartography", "cartography 4,5: HTTP 200"));
  EXPECT_TRUE(logHas(log, "VantrelMapCartography", "cartography 7,7: HTTP 404"));

  // A manifest may be asked for again once the first is answered.
  fetch.request();
  EXPECT_EQ(takeResultsWithin(fetch, 1).size(), 1u);
}

TEST(CartographyDownload, RefusedManifestsKeepTheTiles) {
  struct Case {
    const char* name;
    HttpReply reply;
    int loggedStatus;
    bool result;
  };
  const Case cases[] = {
      {"redirect not followed", HttpReply{302, {{"location", "/elsewhere"}}, ""}, 302, false},
      {"not found", HttpReply{404, {}, "{}"}, 404, false},
      {"tiles of the wrong type", HttpReply{200, {}, R"({"tiles":5})"}, 200, false},
      {"garbage", HttpReply{200, {}, "<html>"}, 200, false},
      {"top level array", HttpReply{200, {}, "[]"}, 200, false},
      {"empty object", HttpReply{200, {}, "{}"}, 0, true},
      {"null tiles", HttpReply{200, {}, R"({"tiles":null})"}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    LoopbackHttpsServer server;
    server.route("/map-editor/cartography", c.reply);
    server.route("/elsewhere", HttpReply{200, {}, "{}"});
    CartographyFetch fetch;
    fetch.configure(mapDownloadBase(server), mapDownloadCa());
    fetch.request();
    if (c.result) {
      const std::vector<CartographyResult> results = takeResultsWithin(fetch, 1);
      ASSERT_EQ(results.size(), 1u);
      EXPECT_EQ(results[0].kind, 0);
      EXPECT_TRUE(results[0].tiles.empty());
    } else {
      const std::string line =
          "cartography manifest: HTTP " + std::to_string(c.loggedStatus) + " (the tiles stay as they are)";
      ASSERT_TRUE(mapDownloadWait([&] { return logHas(log, "VantrelMapCartography", line); }));
      EXPECT_TRUE(fetch.takeResults().empty());
    }
    EXPECT_EQ(server.requestCount(), 1u);
  }
}

TEST(CartographyDownload, NothingWithoutABaseAndAStalledServerDoesNotHoldShutdown) {
  CartographyFetch idle;
  idle.fetchTiles({{"1,1", "https://127.0.0.1:1/x.png", ""}});
  EXPECT_TRUE(idle.takeResults().empty());
  EXPECT_EQ(idle.resolveUrl("x"), "/x");

  LoopbackHttpsServer server;
  HttpReply stalled{200, {}, "{}"};
  stalled.delayMs = 120000;
  server.route("/map-editor/cartography", stalled);
  auto fetch = std::make_unique<CartographyFetch>();
  fetch->configure(mapDownloadBase(server), mapDownloadCa());
  EXPECT_EQ(fetch->resolveUrl(""), mapDownloadBase(server) + "/");
  EXPECT_EQ(fetch->resolveUrl("https://tiles.example/a.png"), "https://tiles.example/a.png");
  fetch->request();
  ASSERT_TRUE(mapDownloadWait([&] { return server.requestCount() == 1; }));
  const auto start = std::chrono::steady_clock::now();
  fetch.reset();
  // Far below the transfer time-out the worker would otherwise wait for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(MapProjectDownload, RequestHeadersTokenAndCache) {
  const std::string body = projectBody(5, R"(,"runtimeRevision":0)");
  server.route("/map-editor/project", HttpReply{200, {}, body});
  MapProjectFetch fetch;
  configure(fetch, [] { return std::string("s3cr3t-token"); });
  fetch.request();
  ASSERT_TRUE(mapDownloadWait([&] { return cached() == body; }));
  std::optional<vantrel::world::MapProject> project;
  ASSERT_TRUE(mapDownloadWait([&] { return (project = fetch.poll()).has_value(); }));
  EXPECT_EQ(project->runtimeRevision, 0);  // delivered although 0: nothing applied yet
  EXPECT_EQ(project->revision, 5);
  EXPECT_FALSE(fetch.poll());  // delivered once
  std::vector<HttpExchange> asked = server.requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].target, "/map-editor/project?runtime=1");
  EXPECT_EQ(asked[0].header("authorization"), "Bearer s3cr3t-token");
  EXPECT_EQ(asked[0].header("accept"), "application/json");
  EXPECT_EQ(asked[0].header("cache-control"), "no-store");

  // An empty token, or none, sends no authorization.
  configure(fetch, [] { return std::string(); });
  fetch.request();
  ASSERT_TRUE(mapDownloadWait([&] { return projectGets() == 2; }));
  configure(fetch);
  fetch.request();
  ASSERT_TRUE(mapDownloadWait([&] { return projectGets() == 3; }));
  asked = server.requests();
  EXPECT_FALSE(asked[1].hasHeader("authorization"));
  EXPECT_FALSE(asked[2].hasHeader("authorization"));

  // The cached copy reads back.
  const std::optional<vantrel::world::MapProject> again = fetch.loadCached();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->revision, 5);
  const std::string whole = log.whole();
  EXPECT_EQ(whole.find("Bearer"), std::string::npos);
  EXPECT_EQ(whole.find("s3cr3t"), std::string::npos);
}

TEST_F(MapProjectDownload, FailedAnswersKeepTheCache) {
  struct Case {
    HttpReply reply;
    const char* line;
  };
  const Case cases[] = {
      {HttpReply{200, {}, "garbage"}, "map project: unreadable body (the original data stays)"},
      {HttpReply{200, {}, R"({"revision":9,"project":[]})"},
       "map project: unreadable body (the original data stays)"},
      {HttpReply{404, {}, "{}"}, "map project: HTTP 404 (the original data stays)"},
      {HttpReply{302, {{"location", "/map-editor/project"}}, ""},
       "map project: HTTP 302 (the original data stays)"},
  };
  ASSERT_TRUE(vantrel::writeFileAtomic(cache_, projectBody(1)));
  MapProjectFetch fetch;
  configure(fetch);
  size_t gets = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    server.route("/map-editor/project", c.reply);
    fetch.request();
    ++gets;
    ASSERT_TRUE(mapDownloadWait([&] {
      const std::vector<std::string> lines = log.lines("VantrelMapProject");
      return projectGets() == gets &&
             static_cast<size_t>(std::count(lines.begin(), lines.end(), c.line)) >= 1;
    }));
    EXPECT_EQ(cached(), projectBody(1));
    EXPECT_FALSE(fetch.poll());
  }
  EXPECT_EQ(projectGets(), gets);  // the redirect was not followed
}

TEST_F(MapProjectDownload, RequestsDuringADownloadGiveOneMore) {
  // Each answer is slow and carries the next revision: 2, 3, ...
  std::atomic<int> answered{0};
  server.route("/map-editor/project", [&](const HttpExchange&) {
    HttpReply reply{200, {}, projectBody(2 + answered++)};
    reply.delayMs = 500;
    return reply;
  });
  MapProjectFetch fetch;
  configure(fetch);
  fetch.request();
  ASSERT_TRUE(mapDownloadWait([&] { return projectGets() == 1; }));
  fetch.request();
  fetch.request();
  // Exactly one more download; both finish before the poll, which hands over
  // only the newer one.
  ASSERT_TRUE(mapDownloadWait([&] { return !fetch.busy(); }));
  EXPECT_EQ(cached(), projectBody(3));
  std::optional<vantrel::world::MapProject> project = fetch.poll();
  ASSERT_TRUE(project);
  EXPECT_EQ(project->runtimeRevision, 3);
  EXPECT_FALSE(fetch.poll());

  // The applied revision again: not handed over, but the cache takes the body.
  fetch.appliedRevision = 4;
  fetch.request();
  ASSERT_TRUE(mapDownloadWait([&] { return !fetch.busy(); }));
  EXPECT_EQ(cached(), projectBody(4));
  EXPECT_FALSE(fetch.poll());
  EXPECT_EQ(projectGets(), 3u);
}

TEST_F(MapProjectDownload, AFailedWriteLeavesTheOldCache) {
#ifdef VANTREL_TEST_HOOKS
  ASSERT_TRUE(vantrel::writeFileAtomic(cache_, projectBody(1)));
  server.route("/map-editor/project", HttpReply{200, {}, projectBody(2)});
  std::atomic<int> stopped{0};
  vantrel::setFileWriteHookForTesting([&](const fs::path&) {
    ++stopped;
    return false;
  });
  MapProjectFetch fetch;
  configure(fetch);
  fetch.request();
  std::optional<vantrel::world::MapProject> project;
  ASSERT_TRUE(mapDownloadWait([&] { return (project = fetch.poll()).has_value(); }));
  EXPECT_EQ(project->runtimeRevision, 2);  // still handed over for this run
  EXPECT_EQ(stopped.load(), 1);
  EXPECT_EQ(cached(), projectBody(1));
  std::vector<std::string> leftovers;
  for (const auto& entry : fs::directory_iterator(dir_ / "prefs")) leftovers.push_back(entry.path().string());
  EXPECT_EQ(leftovers, std::vector<std::string>{cache_});
#else
  GTEST_SKIP() << "needs the test hooks";
#endif
}

TEST_F(MapProjectDownload, NothingBeforeConfigureAndAStalledServerDoesNotHoldShutdown) {
  {
    MapProjectFetch idle;
    idle.request();  // ends at once
    EXPECT_FALSE(idle.loadCached());
  }
  EXPECT_TRUE(log.lines("VantrelMapProject").empty());

  HttpReply stalled{200, {}, projectBody(4)};
  stalled.delayMs = 120000;
  server.route("/map-editor/project", stalled);
  auto fetch = std::make_unique<MapProjectFetch>();
  configure(*fetch);
  fetch->request();
  ASSERT_TRUE(mapDownloadWait([&] { return projectGets() == 1; }));
  fetch->request();  // a repeat is pending too
  const auto start = std::chrono::steady_clock::now();
  fetch.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(projectGets(), 1u);
  EXPECT_FALSE(fs::exists(cache_));
  EXPECT_TRUE(log.lines("VantrelMapProject").empty());  // a cancelled download says nothing
}

TEST_F(MapProjectDownload, OversizedOrBrokenCacheIsIgnored) {
  ASSERT_TRUE(vantrel::writeFileAtomic(cache_, "{not json"));
  MapProjectFetch fetch;
  configure(fetch);
  EXPECT_FALSE(fetch.loadCached());
  std::string big = projectBody(7);
  big.insert(big.size() - 1, std::string(kMapProjectCacheMaxBytes, ' '));
  ASSERT_TRUE(vantrel::writeFileAtomic(cache_, big));
  EXPECT_FALSE(fetch.loadCached());
}

}  // namespace
