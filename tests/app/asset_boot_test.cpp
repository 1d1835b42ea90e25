// The asset boot in process against the loopback asset host over TLS, with the
// network type, the free-space query and the flags driven by the test; and
// its rules as tables (background gate, module header, local tree, texture
// start, download failure).
#include "app/boot/asset_boot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "assets/build_inputs.h"
#include "assets/remote_config_service.h"
#include "assets/store/release.h"
#include "core/props.h"
#include "tests/app/log_capture.h"
#include "tests/support/asset_host.h"
#include "tests/support/https_server.h"
#include "tests/support/test_pki.h"

namespace {

namespace fs = std::filesystem;
using vantrel::assets::Priority;
using vantrel::assets::RemoteConfigService;
using vantrel::assets::remoteconfig::ConfigValue;
using vantrel_app::AssetBoot;
using namespace vantrel::test;

constexpr uint64_t kBootMiB = 1048576;

bool bootEventually(const std::function<bool()>& done, double seconds = 60) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

size_t countLinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// Bytes that differ from seed to seed and from chunk to chunk.
std::string bootBytes(uint32_t seed, size_t count) {
  std::string out(count, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < count; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<char>(x & 0xff);
  }
  return out;
}

ReleaseSpec bootTestRelease(int64_t version = 4) {
  ReleaseSpec spec;
  spec.version = version;
  GroupSpec core;
  core.id = "core";
  core.tier = 0;
  core.files = {{"data/one.bin", bootBytes(1, 20000)}, {"data/two.bin", bootBytes(2, 12000)}};
  GroupSpec extra;
  extra.id = "extra";
  extra.tier = 1;
  extra.files = {{"data/extra.bin", bootBytes(3, 3000)}};
  spec.groups = {core, extra};
  return spec;
}

class AssetBootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("asset-boot-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("VANTREL_TEST_TRUSTED_KEY", harnessKey().trustSpec().c_str(), 1);
    RemoteConfigService::instance().adoptForTesting(nullptr);
  }
  void TearDown() override {
    boot.stop();
    ::unsetenv("VANTREL_TEST_TRUSTED_KEY");
    RemoteConfigService::instance().adoptForTesting(nullptr);
    fs::remove_all(dir_);
  }

  AssetBoot::Config config(const std::string& base) const {
    AssetBoot::Config c;
    c.dataDir = (dir_ / "data").string();
    c.assetBaseUrl = base;
    c.caBundle = trustedIdentity().caPem;
    return c;
  }
  std::vector<std::string> assetLines() const { return log.lines("VantrelAssets"); }
  // The status record's phase, reset by every start (the atomic keeps its last value until the store thread
  // sets it).
  bool reaches(int32_t phase, double seconds = 60) {
    return bootEventually([&] { return boot.status().phase == phase; }, seconds);
  }

  fs::path dir_;
  LogCapture log;
  LoopbackAssetHost host;
  AssetBoot boot;
};

TEST_F(AssetBootTest, MeteredNetworkWaitsForConsentOnlyAboveThePromptSize) {
  // Tier 0 holds 32000 bytes: a prompt size below it waits, at or above it or 0 does not.
  struct Case {
    uint64_t prompt;
    bool waits;
  } cases[] = {{31999, true}, {32000, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    fs::remove_all(dir_ / "data");
    host.publish(buildRelease(bootTestRelease()));
    AssetBoot::Config cfg = config(host.baseUrl());
    cfg.meteredPromptBytes = c.prompt;
    boot.setNetworkState(2, false);
    boot.start(std::move(cfg));
    if (c.waits) {
      ASSERT_TRUE(reaches(AssetBoot::AwaitingMeteredConsent));
      EXPECT_EQ(boot.status().tier0Missing, 32000u);
      // An unmetered network ends the wait without a press.
      boot.setNetworkState(1, false);
    }
    ASSERT_TRUE(reaches(AssetBoot::Ready));
    boot.stop();
  }
  // The player's "download" ends the wait as well.
  fs::remove_all(dir_ / "data");
  AssetBoot::Config cfg = config(host.baseUrl());
  cfg.meteredPromptBytes = 100;
  boot.setNetworkState(2, false);
  boot.start(std::move(cfg));
  ASSERT_TRUE(reaches(AssetBoot::AwaitingMeteredConsent));
  EXPECT_FALSE(boot.acceptMeteredDownload());
  EXPECT_TRUE(reaches(AssetBoot::Ready));
}

TEST_F(AssetBootTest, TooLittleDiskSpaceIsReportedAndARetryDownloads) {
  host.publish(buildRelease(bootTestRelease()));
  std::atomic<uint64_t> spare{256 * kBootMiB - 1};
  boot.seams.freeSpace = [&](const fs::path&) -> std::optional<uint64_t> {
    return boot.status().tier0Missing + spare.load();
  };
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Failed));
  EXPECT_EQ(boot.status().error, "disk");
  EXPECT_EQ(countLinesStartingWith(assetLines(), "failed: disk"), 1u);
  // Exactly the missing bytes and 256 MiB are enough; the retry starts again at the sync.
  spare = 256 * kBootMiB;
  EXPECT_FALSE(boot.requestRetry());
  ASSERT_TRUE(reaches(AssetBoot::Ready));
  EXPECT_EQ(boot.status().error, "");
  EXPECT_EQ(countLinesStartingWith(assetLines(), "sync: ok"), 2u);
  // A failed query skips the check.
  boot.stop();
  fs::remove_all(dir_ / "data");
  boot.seams.freeSpace = [](const fs::path&) -> std::optional<uint64_t> { return std::nullopt; };
  boot.start(config(host.baseUrl()));
  EXPECT_TRUE(reaches(AssetBoot::Ready));
}

TEST_F(AssetBootTest, FailureWaitEndsWhenTheNetworkReturnsAndOnStop) {
  BuiltRelease release = buildRelease(bootTestRelease());
  SigningKey other;
  const std::string goodSig = release.sig;
  release.sig = other.signatureText(release.latest);
  host.publish(release);
  boot.setNetworkState(0, false);
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Failed));
  EXPECT_EQ(boot.status().error, "signature");
  EXPECT_EQ(countLinesStartingWith(assetLines(), "sync: bad_signature updated=0 cache=0 version=0"), 1u);
  // The network coming back from none starts a new attempt, without a press.
  release.sig = goodSig;
  host.publish(release);
  boot.setNetworkState(1, false);
  ASSERT_TRUE(reaches(AssetBoot::Ready));

  // A stop ends the wait; the phase stays where it was.
  boot.stop();
  fs::remove_all(dir_ / "data");
  release.sig = other.signatureText(release.latest);
  host.publish(release);
  boot.setNetworkState(1, false);
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Failed));
  boot.stop();
  EXPECT_FALSE(boot.storeThread.joinable());
  EXPECT_EQ(boot.phase.load(), AssetBoot::Failed);
}

TEST_F(AssetBootTest, AppTooOldIsReportedEvenWithACachedRelease) {
  host.publish(buildRelease(bootTestRelease(4)));
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Ready));
  boot.stop();
  ReleaseSpec newer = bootTestRelease(5);
  newer.minApp = 1000000;
  host.publish(buildRelease(newer));
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Failed));
  EXPECT_EQ(boot.status().error, "app_too_old");
  EXPECT_EQ(countLinesStartingWith(assetLines(), "store start: ok, cached release yes"), 1u);
}

TEST_F(AssetBootTest, ACompleteTierZeroAfterTheSyncIsReadyWithoutADownload) {
  host.publish(buildRelease(bootTestRelease()));
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Ready));
  const size_t downloads = countLinesStartingWith(assetLines(), "download ");
  EXPECT_GE(downloads, 1u);
  EXPECT_EQ(countLinesStartingWith(assetLines(), "tier 0 ready (release version 4, installed 0.0 MB)"), 1u);
  boot.stop();
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Ready));
  EXPECT_EQ(countLinesStartingWith(assetLines(), "sync: ok updated=0 cache=0 version=4"), 1u)
      << ::testing::PrintToString(assetLines());
  EXPECT_EQ(countLinesStartingWith(assetLines(), "download "), downloads);
}

TEST_F(AssetBootTest, KeepDataDecidesTheBackgroundTierAndTheTickPacesIt) {
  const BuiltRelease release = buildRelease(bootTestRelease());
  host.publish(release);
  boot.applyDownloadSettings(false, true);
  boot.backgroundReady = true;
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Ready));
  // Nothing asks for tier 1: the tick gives the setting to the store and stops there.
  boot.tick(100);
  EXPECT_TRUE(boot.keepDataApplied);
  EXPECT_EQ(boot.nextBackgroundCheck, 0.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(boot.store->isTierReady(1));
  const size_t requestsBefore = host.requests().size();

  // Switched on, the next tick applies it and runs the background check at once.
  boot.applyDownloadSettings(true, true);
  EXPECT_FALSE(boot.keepDataApplied);
  boot.tick(200);
  EXPECT_EQ(boot.nextBackgroundCheck, 230.0);
  ASSERT_TRUE(bootEventually([&] { return boot.store->isTierReady(1); }));
  EXPECT_GT(host.requests().size(), requestsBefore);
  boot.tick(229);
  EXPECT_EQ(boot.nextBackgroundCheck, 230.0);
  boot.tick(230);
  EXPECT_EQ(boot.nextBackgroundCheck, 260.0);
}

TEST_F(AssetBootTest, NetworkReturningAsksForFailedFilesAgainOnce) {
  const BuiltRelease release = buildRelease(bootTestRelease());
  host.publish(release);
  // The tier-1 file's blob is gone from the host.
  vantrel::assets::Manifest manifest;
  ASSERT_EQ(vantrel::assets::parseManifest(release.manifest, manifest), vantrel::assets::Outcome::Ok);
  const std::string extraBlob = blobPathOf(manifest.findFile("data/extra.bin")->chunks.at(0).wireSha256);
  host.scriptBlob(manifest.findFile("data/extra.bin")->chunks.at(0).wireSha256, {BlobAnswer::status(404)});
  boot.backgroundReady = true;
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Ready));
  // Tier 1 was asked for in the background at the end of the boot, and failed.
  ASSERT_TRUE(bootEventually([&] { return boot.store->progress().failedFiles == 1; }));
  EXPECT_EQ(host.requestsFor(extraBlob).size(), 1u);
  // The first tick's background check asks for tier 1 again (a background job).
  boot.tick(0);
  EXPECT_EQ(boot.nextBackgroundCheck, 30.0);
  ASSERT_TRUE(bootEventually(
      [&] { return host.requestsFor(extraBlob).size() == 2 && boot.store->progress().failedFiles == 1; }));
  // With the network gone at one tick and back (metered) at the next, failed
  // files are queued again at once at priority 1: background work may not use
  // a metered network while downloads are limited to unmetered ones, so only
  // that retry reaches the host.
  boot.setNetworkState(0, false);
  boot.tick(1);
  EXPECT_EQ(boot.lastNetworkType, 0);
  EXPECT_EQ(boot.nextBackgroundCheck, 30.0);
  boot.setNetworkState(2, false);
  boot.tick(2);
  EXPECT_EQ(boot.lastNetworkType, 2);
  EXPECT_EQ(boot.nextBackgroundCheck, 32.0);  // the background check ran with it
  ASSERT_TRUE(bootEventually([&] { return host.requestsFor(extraBlob).size() == 3; }));
  // A later tick with the network still up neither retries nor checks.
  boot.tick(3);
  EXPECT_EQ(boot.nextBackgroundCheck, 32.0);
}

TEST_F(AssetBootTest, AMissingBundledReleaseFallsBackToTheDownload) {
  host.publish(buildRelease(bootTestRelease()));
  AssetBoot::Config cfg = config(host.baseUrl());
  cfg.bundled = true;
  boot.start(std::move(cfg));
  ASSERT_TRUE(reaches(AssetBoot::Ready));
  const std::vector<std::string> lines = assetLines();
  EXPECT_EQ(countLinesStartingWith(
                lines, "bundled: the release on disk is missing, falling back to the normal download flow"),
            1u);
  EXPECT_EQ(countLinesStartingWith(lines, "sync: ok updated=1 cache=0 version=4"), 1u);
  EXPECT_FALSE(boot.bundledComplete.load());
}

TEST_F(AssetBootTest, BundledAuditModes) {
  // A complete release on disk first.
  host.publish(buildRelease(bootTestRelease()));
  boot.start(config(host.baseUrl()));
  ASSERT_TRUE(reaches(AssetBoot::Ready));
  ASSERT_TRUE(bootEventually([&] { return boot.store->isTierReady(0); }));
  boot.stop();
  const size_t blobsBefore = host.requests().size();
  // "0" starts no audit; "NOW" and "now " are the normal mode, which waits for
  // the world to settle: a stop during that wait writes nothing.
  struct Case {
    const char* mode;
    bool audits;
  } cases[] = {{"0", false}, {"NOW", true}, {"now ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    AssetBoot::Config cfg = config(host.baseUrl());
    cfg.bundled = true;
    cfg.auditMode = c.mode;
    boot.backgroundReady = false;
    const size_t checks = countLinesStartingWith(assetLines(), "bundled sync: ");
    boot.start(std::move(cfg));
    // The background check is the store thread's last step; the audit thread started before it.
    ASSERT_TRUE(
        bootEventually([&] { return countLinesStartingWith(assetLines(), "bundled sync: ") > checks; }));
    EXPECT_EQ(boot.phase.load(), AssetBoot::Ready);
    EXPECT_TRUE(boot.bundledComplete.load());
    EXPECT_EQ(boot.auditThread.joinable(), c.audits);
    // Bundled mode always keeps the whole game.
    boot.applyDownloadSettings(false, true);
    EXPECT_TRUE(boot.keepData.load());
    boot.stop();
    EXPECT_FALSE(fs::exists(dir_ / "data" / ".audit" / "state.tsv"));
  }
  EXPECT_GE(
      countLinesStartingWith(assetLines(), "bundled: complete release v4 on disk (tier 0 ready, tier 1 "),
      3u);
  EXPECT_GE(countLinesStartingWith(assetLines(), "bundled sync: ok updated=0 cache=0 version=4"), 3u);
  // The bundled runs fetched no blob.
  for (size_t i = blobsBefore; i < host.requests().size(); ++i)
    EXPECT_EQ(host.requests()[i].path.find("/blobs/"), std::string::npos);
}

TEST_F(AssetBootTest, ReleaseChannelResolution) {
  LoopbackHttpsServer up;
  up.route("/up/latest.json", HttpReply{200, {}, "{\"keyId\":\"k1\"}"});
  up.route("/empty/latest.json", HttpReply{200, {}, ""});
  up.route("/html/latest.json", HttpReply{200, {}, "<html>"});
  const std::string closed = [] {
    LoopbackHttpsServer probe;
    const std::string url = probe.url("/down/");
    probe.stop();
    return url;
  }();
  const std::string ca = trustedIdentity().caPem;
  // No fallback: no request at all.
  EXPECT_EQ(vantrel_app::resolveReleaseChannelAmong(up.url("/empty/"), up.url("/empty/"), {}, ca, nullptr),
            up.url("/empty/"));
  EXPECT_EQ(up.requests().size(), 0u);
  // Primary down, fallback up: one status line, then the switch.
  EXPECT_EQ(vantrel_app::resolveReleaseChannelAmong(closed, closed, {up.url("/up/")}, ca, nullptr),
            up.url("/up/"));
  std::vector<std::string> lines = assetLines();
  EXPECT_EQ(countLinesStartingWith(lines, "release channel " + closed + ": status 0 "), 1u);
  EXPECT_EQ(countLinesStartingWith(lines,
                                   "release channel: " + closed + " did not answer, using " + up.url("/up/")),
            1u);
  // A 200 with an empty body, or one that is no object, is no answer; none answering keeps the base.
  EXPECT_EQ(vantrel_app::resolveReleaseChannelAmong(up.url("/empty/"), up.url("/empty/"), {up.url("/html/")},
                                                    ca, nullptr),
            up.url("/empty/"));
  lines = assetLines();
  EXPECT_EQ(countLinesStartingWith(lines, "release channel " + up.url("/empty/") + ": status 200 "), 1u);
  EXPECT_EQ(countLinesStartingWith(lines, "release channel " + up.url("/html/") + ": status 200 "), 1u);
  // The configured base answering is no switch.
  EXPECT_EQ(vantrel_app::resolveReleaseChannelAmong(up.url("/up/"), up.url("/up/"), {closed}, ca, nullptr),
            up.url("/up/"));
  EXPECT_EQ(countLinesStartingWith(assetLines(), "release channel: "), 1u);
}

TEST_F(AssetBootTest, TextureStreamingStart) {
  const std::string closedBase = [] {
    LoopbackHttpsServer probe;
    const std::string url = probe.url("/native/release/");
    probe.stop();
    return url;
  }();
  constexpr uint64_t kGiB = 1073741824;
  struct Case {
    const char* name;
    uint64_t freeSpace;
    const char* texsource;
    int64_t cacheMB;  // remote "textureCacheMB", -1 none
    int64_t workers;  // remote "textureWorkers", -1 none
    bool bundledEtc2;
    bool moduleOff;
    bool baseEmpty;
    // Expected: no streamer, or its folder, budget, workers and DDJ root; the line logged.
    bool streams;
    const char* folder;
    uint64_t budget;
    int32_t workerCount;
    bool ddj;
    const char* line;
  } cases[] = {
      {"capped by free space", 2 * kGiB, "etc2", -1, -1, false, false, false, true, "etc2cache", 715827882,
       20, false, "texture cache budget 1536 MB -> 682 MB (free space 2048 MB)"},
      {"enough space", 4 * kGiB, "etc2", -1, -1, false, false, false, true, "etc2cache", 1536 * kBootMiB, 20,
       false, "texture streaming on: "},
      {"remote budget low", 2 * kGiB, "etc2", 10, 0, false, false, false, true, "etc2cache", 64 * kBootMiB, 1,
       false, "texture streaming on: "},
      {"remote budget high", 2 * kGiB, "", 10000, 100, false, false, false, true, "bccache", 4096 * kBootMiB,
       32, true, "texture streaming on: "},
      {"desktop DDJ", 4 * kGiB, "", -1, -1, false, false, false, true, "bccache", 1431655765, 20, true,
       "desktop textures: original DDJ (BC) from https://"},
      {"ETC2 in capitals", 4 * kGiB, "ETC2", -1, -1, false, false, false, true, "bccache", 1431655765, 20,
       true, "desktop textures: original DDJ (BC) from https://"},
      {"bundled ETC2 only", 4 * kGiB, "", -1, -1, true, false, false, true, "etc2cache",
       4611686018427387903ull, 20, false,
       "bundled: no bccache in the bundle, the shipped ETC2 textures are used (texsource=etc2)"},
      {"module off", 4 * kGiB, "", -1, -1, false, true, false, false, "", 0, 0, false,
       "texture streaming disabled by the remote config"},
      {"no base", 4 * kGiB, "", -1, -1, false, false, true, false, "", 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = std::make_shared<vantrel::assets::remoteconfig::Config>();
    if (c.cacheMB >= 0)
      document->values["textureCacheMB"]["default"] =
          ConfigValue{ConfigValue::Kind::Number, false, static_cast<double>(c.cacheMB), ""};
    if (c.workers >= 0)
      document->values["textureWorkers"]["default"] =
          ConfigValue{ConfigValue::Kind::Number, false, static_cast<double>(c.workers), ""};
    if (c.moduleOff) document->modules["texstream"].enabled = false;
    RemoteConfigService::instance().adoptForTesting(document);
    vantrel::systemPropertySet("debug.vantrel.texsource", c.texsource);
    fs::remove_all(dir_ / "data");
    if (c.bundledEtc2) {
      fs::create_directories(dir_ / "data" / "etc2cache");
      std::ofstream(dir_ / "data" / "etc2cache" / "manifest.tsv") << "";
    }
    AssetBoot::Config cfg = config(closedBase);
    cfg.textureBaseUrl = c.baseEmpty ? std::string() : vantrel::build::textureBaseUrl();
    cfg.bundled = c.bundledEtc2;
    boot.seams.freeSpace = [&](const fs::path&) -> std::optional<uint64_t> { return c.freeSpace; };
    const size_t linesBefore = assetLines().size();
    boot.start(std::move(cfg));
    const std::vector<std::string> all = assetLines();
    const std::vector<std::string> lines(all.begin() + static_cast<long>(linesBefore), all.end());
    ASSERT_EQ(boot.textures != nullptr, c.streams);
    EXPECT_EQ(vantrel::texstream::TextureStreamCache::instance(), boot.textures.get());
    if (c.streams) {
      const vantrel::texstream::TextureStreamConfig& tc = boot.textures->config();
      EXPECT_EQ(tc.cacheDir, dir_ / "data" / c.folder);
      EXPECT_EQ(tc.cacheBudgetBytes, c.budget);
      EXPECT_EQ(tc.workerCount, c.workerCount);
      EXPECT_EQ(tc.useDdjSource, c.ddj);
      EXPECT_EQ(tc.uploadBytesPerSecond, 419430400u);
      EXPECT_EQ(tc.ddjSourceUrl.empty(), !c.ddj);
      ASSERT_NE(boot.sharedFiles, nullptr);
      EXPECT_EQ(boot.sharedFiles->hasManifest(), c.bundledEtc2);
    } else {
      EXPECT_EQ(boot.sharedFiles, nullptr);
    }
    if (*c.line) {
      EXPECT_EQ(countLinesStartingWith(lines, c.line), 1u) << ::testing::PrintToString(lines);
    } else {
      EXPECT_EQ(countLinesStartingWith(lines, "texture"), 0u) << ::testing::PrintToString(lines);
    }
    boot.stop();
    EXPECT_EQ(boot.textures, nullptr);
    EXPECT_EQ(vantrel::texstream::TextureStreamCache::instance(), nullptr);
  }
  vantrel::systemPropertySet("debug.vantrel.texsource", "");
}

TEST(AssetBootRules, BackgroundGate) {
  struct Case {
    Priority priority;
    bool powerSave, ready, wifiOnly;
    int32_t network;
    bool allowed;
  } cases[] = {
      {Priority::Background, false, true, true, 1, true},
      {Priority::Background, false, true, true, 2, false},
      {Priority::Interactive, false, true, true, 2, true},
      {Priority::Critical, true, false, true, 0, true},
      {Priority::Background, false, true, false, 2, true},
      {Priority::Background, false, true, false, 0, false},
      {Priority::Background, true, true, false, 1, false},
      {Priority::Background, false, false, false, 1, false},
  };
  for (const Case& c : cases) {
    AssetBoot boot;
    boot.setNetworkState(c.network, c.powerSave);
    boot.applyDownloadSettings(true, c.wifiOnly);
    boot.backgroundReady = c.ready;
    EXPECT_EQ(boot.backgroundAllowed(c.priority), c.allowed)
        << static_cast<int>(c.priority) << c.powerSave << c.ready << c.wifiOnly << c.network;
  }
}

TEST(AssetBootRules, SettingsFlagsAndNoUpkeepBeforeReady) {
  AssetBoot boot;
  boot.applyDownloadSettings(false, false);
  EXPECT_FALSE(boot.keepData.load());
  EXPECT_FALSE(boot.wifiOnly.load());
  // Before phase 4 the upkeep does nothing.
  boot.tick(100);
  EXPECT_FALSE(boot.keepDataApplied);
  boot.prefetchAround(188, 95, 1);
}

TEST(AssetBootRules, ModuleHeaderOfTheTextureFetch) {
  using Headers = std::map<std::string, std::string>;
  EXPECT_EQ(vantrel_app::textureFetchHeaders({{"x-vantrel-module", "caller"}, {"range", "bytes=0-1"}}, "dev"),
            (Headers{{"X-Vantrel-Module", "dev"}, {"range", "bytes=0-1"}}));
  EXPECT_EQ(vantrel_app::textureFetchHeaders({{"X-Vantrel-Module", "caller"}}, "7.2"),
            (Headers{{"X-Vantrel-Module", "7.2"}}));
  EXPECT_EQ(vantrel_app::textureFetchHeaders({{"X-Vantrel-Module", "caller"}}, ""),
            (Headers{{"X-Vantrel-Module", "caller"}}));
  EXPECT_EQ(vantrel_app::textureFetchHeaders({}, "dev"), (Headers{{"X-Vantrel-Module", "dev"}}));
}

TEST(AssetBootRules, LocalDevelopmentTree) {
  struct Case {
    const char* url;
    const char* host;
  } cases[] = {
      {"http://127.0.0.1:8080/", "127.0.0.1"},
      {"http://localhost:1", "localhost"},
      {"http://localhost:65535/tree/", "localhost"},
      {"http://127.0.0.1:1@host/", ""},
      {"http://localhost:123456/", ""},
      {"http://127.0.0.1:/", ""},
      {"http://127.0.0.1:80x/", ""},
      {"https://127.0.0.1:8080/", ""},
      {"http://127.0.0.10:80/", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vantrel_app::localTreeHost(c.url), c.host) << c.url;
}

TEST(AssetBootRules, DownloadFailsOnlyWhenNothingRunsOrWaits) {
  struct Case {
    int32_t failed, active, queued;
    bool failedNow;
  } cases[] = {{1, 0, 0, true}, {1, 1, 0, false}, {1, 0, 1, false}, {0, 0, 0, false}};
  for (const Case& c : cases) {
    vantrel::assets::AssetStore::Progress p;
    p.failedFiles = c.failed;
    p.activeTasks = c.active;
    p.queuedForeground = c.queued;
    EXPECT_EQ(vantrel_app::tierDownloadFailed(p), c.failedNow) << c.failed << c.active << c.queued;
  }
}

}  // namespace
