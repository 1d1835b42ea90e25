// The shared verified file cache and the texture streamer's lifecycle, key
// rule and states, with the fetch hook (their seam to the network) scripted.
#include "assets/textures/shared_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "assets/textures/texture_stream_cache.h"
#include "tests/assets/scratch.h"

namespace {

namespace fs = std::filesystem;
using vantrel::texstream::Fetched;
using vantrel::texstream::SharedFiles;
using vantrel::texstream::TextureStreamCache;

// A fetch hook answering from a queue of answers and recording the requests.
struct SharedFetchScript {
  std::vector<Fetched> answers;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> asked;
  vantrel::texstream::FetchHook hook() {
    return [this](const std::string& url, const std::map<std::string, std::string>& headers) {
      asked.emplace_back(url, headers);
      Fetched f;
      if (!answers.empty()) {
        f = answers.front();
        if (answers.size() > 1) answers.erase(answers.begin());
      }
      return f;
    };
  }
};

Fetched sharedAnswer(int status, std::string body = {}, std::string etag = {}) {
  Fetched f;
  f.status = status;
  f.body = std::move(body);
  if (!etag.empty()) f.headers["etag"] = etag;
  return f;
}

class SharedFilesTest : public ::testing::Test {
 protected:
  SharedFiles::Options options(bool manifestMode = false) {
    SharedFiles::Options o;
    o.baseUrl = "https://assets.vantrel.game/game-assets";
    o.allowedHosts = {"assets.vantrel.game"};
    o.root = dir.path() / "shared";
    o.fetcher = script.hook();
    o.log = [this](const std::string& line) { lines.push_back(line); };
    o.manifestMode = manifestMode;
    o.hasher = [](const void*, size_t count) { return std::string(64, count % 2 ? 'b' : 'a'); };
    return o;
  }
  vantrel::assets::fixture::ScratchDir dir;
  SharedFetchScript script;
  std::vector<std::string> lines;
};

TEST_F(SharedFilesTest, OpenRule) {
  struct Case {
    const char* url;
    bool httpsOnly;
    bool open;
  } cases[] = {
      {"https://assets.vantrel.game/game-assets/", true, true},
      {"https://ASSETS.vantrel.game/x", true, true},
      {"http://assets.vantrel.game/x", true, false},
      {"http://assets.vantrel.game/x", false, true},
      {"HTTPS://assets.vantrel.game/x", true, false},
      {"https://other.example/x", true, false},
      {"assets.vantrel.game/x", true, false},
  };
  for (const Case& c : cases) {
    SharedFiles::Options o = options();
    o.baseUrl = c.url;
    o.httpsOnly = c.httpsOnly;
    EXPECT_EQ(SharedFiles(o).isOpen(), c.open) << c.url;
  }
  SharedFiles::Options noFetcher = options();
  noFetcher.fetcher = nullptr;
  EXPECT_FALSE(SharedFiles(noFetcher).isOpen());
  SharedFiles::Options noRoot = options();
  noRoot.root.clear();
  EXPECT_FALSE(SharedFiles(noRoot).isOpen());
  EXPECT_EQ(SharedFiles(options()).baseUrl(), "https://assets.vantrel.game/game-assets/");
}

TEST_F(SharedFilesTest, SafePathsAndEncoding) {
  for (const char* bad :
       {"", "/a", "a//b", "a/", "./a", "a/../b", "a\\b", "a:b", "a?b", "a#b", "a\tb", "a.meta", "a.part"})
    EXPECT_FALSE(vantrel::texstream::isSafeRelativePath(bad)) << bad;
  EXPECT_FALSE(vantrel::texstream::isSafeRelativePath(std::string(401, 'a')));
  for (const char* good : {".hidden/a", "sounds/caf\xc3\xa9.ogg", "a"})
    EXPECT_TRUE(vantrel::texstream::isSafeRelativePath(good)) << good;
  EXPECT_EQ(vantrel::texstream::urlEncodePath("a b+\xc3\xa9/x"), "a%20b%2B%C3%A9/x");
}

TEST_F(SharedFilesTest, SidecarText) {
  vantrel::texstream::SidecarMeta meta;
  vantrel::texstream::parseSidecarText("size=12ab\r\netag=\"v1\"\r\nuse=-5\r\npin=true\r\nother=1\r\n", meta);
  EXPECT_EQ(meta.size, 12u);
  EXPECT_EQ(meta.etag, "\"v1\"");
  EXPECT_EQ(meta.use, -5);
  EXPECT_FALSE(meta.pin);
  EXPECT_EQ(meta.sha, "");
  meta.pin = true;
  EXPECT_EQ(vantrel::texstream::sidecarText(meta), "size=12\netag=\"v1\"\nuse=-5\npin=1\n");
}

TEST_F(SharedFilesTest, FetchKeepsTheLocalCopyCurrent) {
  SharedFiles files(options());
  std::string body;
  script.answers = {sharedAnswer(200, "hello", "\"e1\"")};
  EXPECT_EQ(files.fetch("sounds/a.ogg", body, SharedFiles::FetchOptions()), SharedFiles::Updated);
  EXPECT_EQ(body, "hello");
  EXPECT_EQ(script.asked.back().first, "https://assets.vantrel.game/game-assets/sounds/a.ogg");
  EXPECT_EQ(script.asked.back().second.at("accept-encoding"), "identity");
  EXPECT_EQ(files.storedEtag("sounds/a.ogg"), "\"e1\"");

  // Revalidated once per run with the entity tag; 304 answers from the disk.
  SharedFiles again(options());
  script.answers = {sharedAnswer(304)};
  body.clear();
  EXPECT_EQ(again.fetch("sounds/a.ogg", body, SharedFiles::FetchOptions()), SharedFiles::Current);
  EXPECT_EQ(body, "hello");
  EXPECT_EQ(script.asked.back().second.at("if-none-match"), "\"e1\"");
  const size_t asked = script.asked.size();
  EXPECT_EQ(again.fetch("sounds/a.ogg", body, SharedFiles::FetchOptions()), SharedFiles::Current);
  EXPECT_EQ(script.asked.size(), asked);

  // A failing host with a stored copy answers from it; without one it fails.
  SharedFiles third(options());
  script.answers = {sharedAnswer(500)};
  EXPECT_EQ(third.fetch("sounds/a.ogg", body, SharedFiles::FetchOptions()), SharedFiles::Current);
  EXPECT_EQ(third.fetch("sounds/none.ogg", body, SharedFiles::FetchOptions()), SharedFiles::Failed);
  EXPECT_EQ(lines.back(), "shared: sounds/none.ogg status 500 ");

  // 404 deletes the copy and is remembered for the run.
  script.answers = {sharedAnswer(404)};
  SharedFiles fourth(options());
  EXPECT_EQ(fourth.fetch("sounds/a.ogg", body, SharedFiles::FetchOptions()), SharedFiles::Missing);
  EXPECT_FALSE(fs::exists(dir.path() / "shared" / "sounds" / "a.ogg"));
  EXPECT_FALSE(fs::exists(dir.path() / "shared" / "sounds" / "a.ogg.meta"));
  const size_t before = script.asked.size();
  EXPECT_EQ(fourth.fetch("sounds/a.ogg", body, SharedFiles::FetchOptions()), SharedFiles::Missing);
  EXPECT_EQ(script.asked.size(), before);

  // Refusals: unsafe path, verifier, body over the limit.
  EXPECT_EQ(fourth.fetch("../x", body, SharedFiles::FetchOptions()), SharedFiles::Refused);
  SharedFiles::FetchOptions picky;
  picky.verifier = [](const std::string&, const std::string&) { return false; };
  script.answers = {sharedAnswer(200, "bad")};
  EXPECT_EQ(fourth.fetch("sounds/b.ogg", body, picky), SharedFiles::Refused);
  SharedFiles::FetchOptions small;
  small.maxBytes = 2;
  EXPECT_EQ(fourth.fetch("sounds/c.ogg", body, small), SharedFiles::Failed);
}

TEST_F(SharedFilesTest, AuditItemsRemoveAndStaleRefresh) {
  fs::create_directories(dir.path() / "shared");
  std::ofstream(dir.path() / "shared" / ".stale") << "game-assets/a.txt\ngame-assets/gone.txt\n../bad\n";
  SharedFiles files(options(true));
  EXPECT_TRUE(files.hasManifest());
  EXPECT_EQ(files.staleCount(), 2u);
  script.answers = {sharedAnswer(200, "abc"), sharedAnswer(404)};
  EXPECT_EQ(files.refreshStale(nullptr), 1u);
  EXPECT_EQ(files.staleCount(), 0u);
  EXPECT_EQ(lines.back(), "shared: refreshed 1 of 2 changed files");

  // In manifest mode a stored file carries the hasher's digest, which the audit lists.
  const std::vector<vantrel::assets::AuditItem> items = files.auditItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].path, "game-assets/a.txt");
  EXPECT_EQ(items[0].size, 3);
  EXPECT_EQ(items[0].sha256, std::string(64, 'b'));
  files.remove("game-assets/a.txt");
  EXPECT_TRUE(files.auditItems().empty());
  EXPECT_FALSE(SharedFiles(options(false)).hasManifest());
}

TEST(TextureStreamCacheTest, KeyRule) {
  struct Case {
    std::string key;
    std::string path;
  } cases[] = {
      {"a.ddj", "a.ktx"},
      {".ddj", ""},
      {std::string(396, 'a') + ".ddj", std::string(396, 'a') + ".ktx"},
      {std::string(397, 'a') + ".ddj", ""},
      {"a.DDJ", ""},
      {"a.ddjx", ""},
      {"a\\b.ddj", ""},
      {"a:b.ddj", ""},
      {"a%b.ddj", ""},
      {"a|b.ddj", ""},
      {"a\tb.ddj", ""},
      {"a b.ddj", "a b.ktx"},
      {"a/../b.ddj", ""},
      {"a//b.ddj", ""},
      {"a.b/c.ddj", "a.b/c.ktx"},
      {"/a.ddj", ""},
      {"caf\xc3\xa9.ddj", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vantrel::texstream::textureKeyToPath(c.key), c.path) << c.key;
}

TEST(TextureStreamCacheTest, StartChecksAndStates) {
  vantrel::assets::fixture::ScratchDir dir;
  std::vector<std::string> lines;
  auto config = [&](const std::string& base) {
    vantrel::texstream::TextureStreamConfig c;
    c.baseUrl = base;
    c.allowedHosts = {"assets.vantrel.game"};
    c.cacheDir = dir.path() / "bccache";
    c.fetch = [](const std::string&, const std::map<std::string, std::string>&) { return Fetched(); };
    c.log = [&](const std::string& line) { lines.push_back(line); };
    return c;
  };
  for (const char* refused : {"https://other.example/t/", "http://assets.vantrel.game/t/",
                              "https://assets.vantrel.game/t/?x", "https://u@assets.vantrel.game/t/"}) {
    TextureStreamCache cache(config(refused));
    EXPECT_FALSE(cache.start()) << refused;
    EXPECT_EQ(lines.back(), "disabled: base url / host not allowed or no transport");
  }
  vantrel::texstream::TextureStreamConfig withDdj =
      config("https://ASSETS.vantrel.game:443/game-assets/dediva/etc2/");
  withDdj.ddjSourceUrl = "https://assets.vantrel.game/game-assets";
  TextureStreamCache cache(std::move(withDdj));
  ASSERT_TRUE(cache.start());
  EXPECT_EQ(lines.back(), "DDJ source (desktop BC path): https://assets.vantrel.game/game-assets/");
  EXPECT_EQ(cache.pathForKey("a/b.ddj"), dir.path() / "bccache" / "a/b.ktx");

  // A cached texture is ready; fetched again it is queued until its file is back.
  fs::create_directories(dir.path() / "bccache" / "a");
  std::ofstream(dir.path() / "bccache" / "a" / "b.ktx") << "ktx";
  EXPECT_EQ(cache.stateOf("a/b.ddj"), TextureStreamCache::kReady);
  EXPECT_EQ(cache.stateOf("a/c.ddj"), 0);
  cache.refetch("a/b.ddj");
  EXPECT_FALSE(fs::exists(dir.path() / "bccache" / "a" / "b.ktx"));
  EXPECT_EQ(cache.stateOf("a/b.ddj"), TextureStreamCache::kQueued);
  std::ofstream(dir.path() / "bccache" / "a" / "b.ktx") << "ktx";
  EXPECT_EQ(cache.stateOf("a/b.ddj"), TextureStreamCache::kReady);
  cache.stop();
  EXPECT_FALSE(cache.started());
}

}  // namespace
