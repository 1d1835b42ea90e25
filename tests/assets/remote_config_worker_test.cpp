// The configuration worker and its cache against the loopback asset host over
// real TLS: adoption and its files, the intervals it chooses, rollbacks, host
// rules, the second attempt after a bad signature, the cache at start and the
// background and foreground controls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/remote_config_service.h"
#include "assets/remote_config_start.h"
#include "tests/assets/config_fixture.h"
#include "tests/assets/scratch.h"
#include "tests/support/test_pki.h"

namespace vantrel::assets {

namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::ScratchDir;
using fixture::signConfig;
using fixture::waitForConfig;
using fixture::writeFile;
using test::HttpReply;
using test::LoopbackAssetHost;

std::string configText(int64_t revision, const std::string& extra = "") {
  return R"({"keyId":"k1","format":1,"revision":)" + std::to_string(revision) + extra + "}";
}

class ConfigWorkerTest : public ::testing::Test {
 protected:
  void TearDown() override { service().stop(); }

  static RemoteConfigService& service() { return RemoteConfigService::instance(); }

  // Options over the loopback host: its folder, 127.0.0.1 allowed, the harness
  // key trusted, the test CA for TLS, a cache folder, a captured log and a
  // clock the test sets.
  RemoteConfigOptions options() {
    RemoteConfigOptions o;
    o.baseUrl = host_.configBaseUrl();
    o.allowedHosts = {"127.0.0.1"};
    o.fetch = vantrel_app::makeRemoteConfigFetch(test::trustedIdentity().caPem);
    o.trustedKeys = fixture::harnessKeys();
    o.cacheFolder = cache_;
    o.deviceId = "0123456789abcdef0123456789abcdef";
    o.clock = [this] { return now_.load(); };
    o.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back(line);
    };
    return o;
  }

  std::vector<std::string> logLines() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
  }

  // Waits until `count` cycles have finished since the start.
  RemoteConfigService::WorkerStatus finished(uint64_t count) {
    EXPECT_TRUE(waitForConfig([&] { return service().workerStatus().cyclesFinished >= count; }))
        << "cycles finished: " << service().workerStatus().cyclesFinished;
    return service().workerStatus();
  }

  LoopbackAssetHost host_;
  ScratchDir dir_;
  fs::path cache_ = dir_ / "remoteconfig";
  std::atomic<int64_t> now_{1'000'000};
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

TEST_F(ConfigWorkerTest, AdoptsWritesTheCacheAndSkipsTheSameRevision) {
  const std::string text = configText(3, R"(,"values":{"fpsCap":90})");
  host_.publishConfig(text, signConfig(text) + " \r\n");
  const uint64_t before = service().adoptionCount.load();
  service().start(options());

  RemoteConfigService::WorkerStatus status = finished(1);
  EXPECT_EQ(status.lastOutcome, FetchOutcome::Ok);
  EXPECT_EQ(status.nextWaitSeconds, 900);
  EXPECT_EQ(service().adoptionCount.load(), before + 1);
  EXPECT_FALSE(service().adoptedFromCache());
  EXPECT_EQ(service().current()->revision, 3);
  EXPECT_EQ(service().numberValue("fpsCap", 0), 90);
  EXPECT_EQ(readFile(cache_ / "remote_config.json"), text);
  EXPECT_EQ(readFile(cache_ / "remote_config.json.sig"),
            signConfig(text).substr(0, signConfig(text).size() - 1));
  EXPECT_EQ(readFile(cache_ / "remote_config.rev"), "3");
  EXPECT_FALSE(fs::exists(cache_ / "remote_config.json.tmp"));
  EXPECT_EQ(logLines(), std::vector<std::string>{"config adopted: revision 3"});
  // Document first, then its signature, each asking past caches with one header.
  const auto requests = host_.server().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/native/config/latest.json");
  EXPECT_EQ(requests[1].path, "/native/config/latest.json.sig");
  for (const auto& request : requests) EXPECT_EQ(request.header("Cache-Control"), "no-cache");

  // The same revision again changes nothing, on disk or in memory.
  for (const char* name : {"remote_config.json", "remote_config.json.sig", "remote_config.rev"})
    fs::remove(cache_ / name);
  service().refreshNow();
  status = finished(2);
  EXPECT_EQ(status.lastOutcome, FetchOutcome::Ok);
  EXPECT_EQ(service().adoptionCount.load(), before + 1);
  EXPECT_FALSE(fs::exists(cache_ / "remote_config.json"));
  EXPECT_FALSE(fs::exists(cache_ / "remote_config.rev"));
  EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(ConfigWorkerTest, CachedDocumentIsAdoptedAtStartAndConfirmedByTheNetwork) {
  const std::string text = configText(3, R"(,"channel":"release")");
  writeFile(cache_ / "remote_config.json", text);
  writeFile(cache_ / "remote_config.json.sig", signConfig(text) + "\r\n");
  writeFile(cache_ / "remote_config.rev", "2");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(cache_ / "remote_config.json", old);

  // Without a worker: the cache alone.
  RemoteConfigOptions cacheOnly = options();
  cacheOnly.startWorker = false;
  const uint64_t before = service().adoptionCount.load();
  service().start(cacheOnly);
  EXPECT_TRUE(service().adoptedFromCache());
  EXPECT_EQ(service().current()->revision, 3);
  EXPECT_EQ(service().adoptionCount.load(), before + 1);
  EXPECT_EQ(readFile(cache_ / "remote_config.rev"), "3");
  EXPECT_EQ(fs::last_write_time(cache_ / "remote_config.json"), old);  // only the rev file is written
  EXPECT_EQ(logLines(), std::vector<std::string>{"config adopted: revision 3 (cache)"});
  EXPECT_FALSE(service().workerStatus().running);

  // With the worker: the same document from the network is adopted again and
  // its three files rewritten.
  host_.publishConfig(text, signConfig(text));
  service().start(options());
  const auto status = finished(1);
  EXPECT_EQ(status.lastOutcome, FetchOutcome::Ok);
  EXPECT_FALSE(service().adoptedFromCache());
  EXPECT_EQ(service().adoptionCount.load(), before + 3);
  EXPECT_GT(fs::last_write_time(cache_ / "remote_config.json"), old);
  EXPECT_EQ(readFile(cache_ / "remote_config.json.sig"),
            signConfig(text).substr(0, signConfig(text).size() - 1));
  EXPECT_EQ(readFile(cache_ / "remote_config.rev"), "3");
  EXPECT_EQ(logLines(),
            (std::vector<std::string>{"config adopted: revision 3 (cache)",
                                      "config adopted: revision 3 (cache)", "config adopted: revision 3"}));
}

TEST_F(ConfigWorkerTest, RollbackIsRefused) {
  writeFile(cache_ / "remote_config.rev", "12");
  const std::string text = configText(11);
  host_.publishConfig(text, signConfig(text));
  const uint64_t before = service().adoptionCount.load();
  service().start(options());
  const auto status = finished(1);
  EXPECT_EQ(status.lastOutcome, FetchOutcome::Rollback);
  EXPECT_EQ(status.nextWaitSeconds, 900);
  EXPECT_EQ(service().adoptionCount.load(), before);
  EXPECT_EQ(service().current()->revision, 0);
  EXPECT_FALSE(fs::exists(cache_ / "remote_config.json"));
  EXPECT_EQ(readFile(cache_ / "remote_config.rev"), "12");
  EXPECT_EQ(logLines(), std::vector<std::string>{"rollback rejected: revision 11 < 12"});
}

TEST_F(ConfigWorkerTest, TransferOutcomesChooseTheNextWait) {
  const std::string text = configText(4);
  const std::string signature = signConfig(text);
  struct Case {
    const char* name;
    std::vector<HttpReply> document;
    std::vector<HttpReply> signature;
    FetchOutcome outcome;
    int64_t wait;
  };
  const std::vector<Case> cases = {
      {"empty signature", {{200, {}, text}}, {{200, {}, ""}}, FetchOutcome::Network, 60},
      {"signature of 1025 bytes",
       {{200, {}, text}},
       {{200, {}, signature + std::string(1025 - signature.size(), ' ')}},
       FetchOutcome::Network,
       60},
      {"signature of 1024 bytes with trailing blanks",
       {{200, {}, text}},
       {{200, {}, signature + std::string(1024 - signature.size(), ' ')}},
       FetchOutcome::Ok,
       900},
      {"document 404", {{404, {}, "gone"}}, {{200, {}, signature}}, FetchOutcome::NotFound, 900},
      {"signature 404", {{200, {}, text}}, {{404, {}, ""}}, FetchOutcome::NotFound, 900},
      {"document 503", {{503, {}, "busy"}}, {{200, {}, signature}}, FetchOutcome::Network, 60},
      {"document of 131073 bytes",
       {{200, {}, std::string(131073, ' ')}},
       {{200, {}, signature}},
       FetchOutcome::Network,
       60},
      {"dropped connection",
       {{200, {}, text, false, 0, 0, 0, true}},
       {{200, {}, signature}},
       FetchOutcome::Offline,
       60},
      {"foreign channel",
       {{200, {}, configText(4, R"(,"channel":"beta")")}},
       {{200, {}, signConfig(configText(4, R"(,"channel":"beta")"))}},
       FetchOutcome::BadDocument,
       60},
      {"unknown key",
       {{200, {}, R"({"keyId":"k9","format":1,"revision":4})"}},
       {{200, {}, signature}},
       FetchOutcome::UnknownKey,
       60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(cache_);
    host_.scriptConfig("latest.json", c.document);
    host_.scriptConfig("latest.json.sig", c.signature);
    service().start(options());
    const auto status = finished(1);
    EXPECT_EQ(status.lastOutcome, c.outcome);
    EXPECT_EQ(status.nextWaitSeconds, c.wait);
    EXPECT_EQ(fs::exists(cache_ / "remote_config.json"), c.outcome == FetchOutcome::Ok);
    service().stop();
  }
}

TEST_F(ConfigWorkerTest, HostRules) {
  const std::string text = configText(6);
  host_.publishConfig(text, signConfig(text));
  const std::string port = std::to_string(host_.server().port());
  struct Case {
    const char* name;
    std::string baseUrl;
    std::vector<std::string> allowed;
    bool withFetch;
    FetchOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"an allowed host with a port",
       "https://127.0.0.1:" + port + "/native/config/",
       {"127.0.0.1"},
       true,
       FetchOutcome::Ok},
      {"no trailing slash",
       "https://127.0.0.1:" + port + "/native/config",
       {"127.0.0.1"},
       true,
       FetchOutcome::Ok},
      {"allowed host in capitals",
       "https://LOCALHOST:" + port + "/native/config/",
       {"LocalHost"},
       true,
       FetchOutcome::Ok},
      {"plain http",
       "http://127.0.0.1:" + port + "/native/config/",
       {"127.0.0.1"},
       true,
       FetchOutcome::HostDenied},
      {"a foreign host",
       "https://localhost:" + port + "/native/config/",
       {"127.0.0.1"},
       true,
       FetchOutcome::HostDenied},
      {"a sub-domain",
       "https://a.localhost:" + port + "/native/config/",
       {"localhost"},
       true,
       FetchOutcome::HostDenied},
      {"user information",
       "https://x@127.0.0.1:" + port + "/native/config/",
       {"127.0.0.1"},
       true,
       FetchOutcome::HostDenied},
      {"no base URL", "", {"127.0.0.1"}, true, FetchOutcome::HostDenied},
      {"no fetch function",
       "https://127.0.0.1:" + port + "/native/config/",
       {"127.0.0.1"},
       false,
       FetchOutcome::HostDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t requestsBefore = host_.server().requestCount();
    RemoteConfigOptions o = options();
    o.baseUrl = c.baseUrl;
    o.allowedHosts = c.allowed;
    if (!c.withFetch) o.fetch = nullptr;
    o.cacheFolder.clear();
    service().start(std::move(o));
    const auto status = finished(1);
    EXPECT_EQ(status.lastOutcome, c.outcome);
    EXPECT_EQ(status.nextWaitSeconds, c.outcome == FetchOutcome::Ok ? 900 : 60);
    if (c.outcome == FetchOutcome::HostDenied) {
      EXPECT_EQ(host_.server().requestCount(), requestsBefore);
    }
    service().stop();
  }
}

TEST_F(ConfigWorkerTest, SignatureChangedBetweenTheFetchesSucceedsOnTheSecondAttempt) {
  const std::string older = configText(7);
  const std::string newer = configText(8);
  // The first pair is caught mid-publication: the new document with the old signature.
  host_.scriptConfig("latest.json", {{200, {}, newer}});
  host_.scriptConfig("latest.json.sig", {{200, {}, signConfig(older)}, {200, {}, signConfig(newer)}});
  service().start(options());
  const auto status = finished(1);
  EXPECT_EQ(status.lastOutcome, FetchOutcome::Ok);
  EXPECT_EQ(service().current()->revision, 8);
  const auto documents = host_.configRequestsFor("latest.json");
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_GE(documents[1].receivedAt - documents[0].receivedAt, std::chrono::milliseconds(400));

  // A signature that stays wrong fails after exactly two attempts.
  host_.scriptConfig("latest.json.sig", {{200, {}, signConfig(older)}});
  service().refreshNow();
  const auto second = finished(2);
  EXPECT_EQ(second.lastOutcome, FetchOutcome::BadSignature);
  EXPECT_EQ(second.nextWaitSeconds, 60);
  EXPECT_EQ(host_.configRequestsFor("latest.json").size(), 4u);
  EXPECT_EQ(service().current()->revision, 8);
}

TEST_F(ConfigWorkerTest, CacheRejections) {
  const std::string good = configText(5);
  const std::string beta = configText(20, R"(,"channel":"beta")");
  struct Case {
    const char* name;
    std::string document;
    std::string signature;
    std::string rev;
    const char* word;
  };
  const std::vector<Case> cases = {
      {"below the rev file", good, signConfig(good), "12", "channel / revision"},
      {"another channel", beta, signConfig(beta), "", "channel / revision"},
      {"a tampered document", configText(6), signConfig(good), "", "badsignature"},
      {"an unknown key", R"({"keyId":"k2","format":1,"revision":5})", signConfig(good), "", "unknownkey"},
      {"a broken document", "{", signConfig("{"), "", "baddocument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(cache_);
    writeFile(cache_ / "remote_config.json", c.document);
    writeFile(cache_ / "remote_config.json.sig", c.signature);
    if (!c.rev.empty()) writeFile(cache_ / "remote_config.rev", c.rev);
    {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.clear();
    }
    RemoteConfigOptions o = options();
    o.startWorker = false;
    service().start(std::move(o));
    EXPECT_EQ(logLines(), std::vector<std::string>{std::string("cache rejected: ") + c.word});
    EXPECT_EQ(service().current()->revision, 0);
    EXPECT_FALSE(service().adoptedFromCache());
    EXPECT_EQ(readFile(cache_ / "remote_config.json"), c.document);  // left for the first cycle
  }
  // A missing or empty half is no cache at all, and says nothing.
  fs::remove_all(cache_);
  writeFile(cache_ / "remote_config.json", good);
  writeFile(cache_ / "remote_config.json.sig", "");
  {
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
  }
  RemoteConfigOptions o = options();
  o.startWorker = false;
  service().start(std::move(o));
  EXPECT_TRUE(logLines().empty());
}

TEST_F(ConfigWorkerTest, BackgroundPausesTimedCyclesButNotRefreshNow) {
  const std::string text = configText(2);
  host_.publishConfig(text, signConfig(text));
  RemoteConfigOptions o = options();
  o.refreshSeconds = 0;  // below 1: one second
  o.retrySeconds = 0;
  service().start(std::move(o));
  auto status = finished(1);
  EXPECT_EQ(status.nextWaitSeconds, 1);

  service().onBackground();
  // Let any cycle already under way end, then watch two full waits pass idle.
  const uint64_t cycles = finished(service().workerStatus().cyclesStarted).cyclesStarted;
  const uint64_t waits = service().workerStatus().waitsElapsed;
  EXPECT_TRUE(waitForConfig([&] { return service().workerStatus().waitsElapsed >= waits + 2; }));
  EXPECT_EQ(service().workerStatus().cyclesStarted, cycles);

  service().refreshNow();
  EXPECT_TRUE(waitForConfig([&] { return service().workerStatus().cyclesFinished > cycles; }));
  service().onForeground();  // back again: timed cycles resume
  EXPECT_TRUE(waitForConfig([&] { return service().workerStatus().cyclesFinished > cycles + 2; }));
}

TEST_F(ConfigWorkerTest, ForegroundWakesOnlyAfterAMinute) {
  const std::string text = configText(2);
  host_.publishConfig(text, signConfig(text));
  service().start(options());  // the next timed cycle is 900 s away
  finished(1);
  service().onBackground();

  now_ += 30;
  service().onForeground();
  auto status = service().workerStatus();
  EXPECT_TRUE(service().active());
  EXPECT_FALSE(status.wakePending);
  EXPECT_EQ(status.cyclesStarted, 1u);

  now_ += 30;  // 60 s after the last attempt
  service().onForeground();
  status = finished(2);
  EXPECT_EQ(status.cyclesStarted, 2u);
}

TEST_F(ConfigWorkerTest, WakeDuringACycleRunsAnotherAndStopJoinsAtOnce) {
  const std::string text = configText(2);
  host_.scriptConfig("latest.json", {{200, {}, text, false, 1000}});
  host_.scriptConfig("latest.json.sig", {{200, {}, signConfig(text)}});
  service().start(options());
  ASSERT_TRUE(
      waitForConfig([] { return RemoteConfigService::instance().workerStatus().cyclesStarted == 1; }));
  service().refreshNow();  // arrives while the first cycle waits for its answer
  const auto status = finished(2);
  EXPECT_EQ(status.cyclesStarted, 2u);
  EXPECT_FALSE(status.wakePending);

  // The worker now waits 900 s; stop ends that wait instead of sitting it out.
  const auto before = std::chrono::steady_clock::now();
  service().stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_FALSE(service().workerStatus().running);
  // The adopted document outlives the worker.
  EXPECT_EQ(service().current()->revision, 2);
}

}  // namespace
}  // namespace vantrel::assets
