// The desktop start of the remote configuration: the device id file, the
// options built from the build inputs and the test overrides, the start mark,
// the program log, and the fetch function's time-outs against the loopback
// asset host over TLS.
#include "assets/remote_config_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "assets/build_inputs.h"
#include "assets/remote_config_files.h"
#include "assets/remote_config_service.h"
#include "core/props.h"
#include "tests/app/log_capture.h"
#include "tests/assets/config_fixture.h"
#include "tests/assets/scratch.h"
#include "tests/support/test_pki.h"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using vantrel::assets::FetchOutcome;
using vantrel::assets::RemoteConfigService;
using vantrel::assets::fixture::readFile;
using vantrel::assets::fixture::ScratchDir;
using vantrel::assets::fixture::waitForConfig;
using vantrel::assets::fixture::writeFile;

bool isLowerHex32(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DeviceId, KeptWhenLongEnoughElseReplaced) {
  struct Case {
    const char* name;
    std::string file;  // "-" for no file
    std::string kept;  // empty: a new id
  } cases[] = {
      {"16 characters", "0123456789abcdef", "0123456789abcdef"},
      {"blanks count", "  my  device  id  ", "  my  device  id  "},
      {"only the first line", "first line is long\nsecond", "first line is long"},
      {"15 characters", "0123456789abcde", ""},
      {"a short first line", "short\n0123456789abcdef0123", ""},
      {"empty", "", ""},
      {"no file", "-", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const fs::path folder = dir / "remoteconfig";
    if (c.file != "-") writeFile(folder / "device_id", c.file);
    const std::string id = loadOrCreateDeviceId(folder);
    if (!c.kept.empty()) {
      EXPECT_EQ(id, c.kept);
      EXPECT_EQ(readFile(folder / "device_id"), c.file);  // untouched
    } else {
      EXPECT_TRUE(isLowerHex32(id)) << id;
      EXPECT_EQ(readFile(folder / "device_id"), id);  // no line end
      EXPECT_EQ(loadOrCreateDeviceId(folder), id);    // stable from now on
    }
  }
  // Every new id is a fresh draw; without a folder nothing is written.
  std::set<std::string> ids;
  for (int i = 0; i < 20; ++i) ids.insert(loadOrCreateDeviceId(""));
  EXPECT_EQ(ids.size(), 20u);
  EXPECT_FALSE(fs::exists("device_id"));
}

TEST(DeviceId, AnUnwritableFolderKeepsTheIdForThisRun) {
  ScratchDir dir;
  writeFile(dir / "blocked", "a file where the folder should be");
  const std::string id = loadOrCreateDeviceId(dir / "blocked");
  EXPECT_TRUE(isLowerHex32(id));
}

TEST(RemoteConfigInputs, AddressAndHosts) {
  ::unsetenv("VANTREL_TEST_CONFIG_URL");
  EXPECT_EQ(vantrel::build::remoteConfigBaseUrl(), "https://assets.vantrel.game/native/config/");
  EXPECT_EQ(vantrel::build::remoteConfigHosts(), vantrel::build::assetHosts());
  ::setenv("VANTREL_TEST_CONFIG_URL", "https://Config.Test:8443/cfg/", 1);
  EXPECT_EQ(vantrel::build::remoteConfigBaseUrl(), "https://Config.Test:8443/cfg/");
  std::vector<std::string> hosts = vantrel::build::assetHosts();
  hosts.push_back("config.test");
  EXPECT_EQ(vantrel::build::remoteConfigHosts(), hosts);
  ::unsetenv("VANTREL_TEST_CONFIG_URL");
}

// The program's own start over the loopback asset host: the test overrides
// point it there, trust the harness key and the test CA.
class RemoteConfigStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir_ / "ca.pem", vantrel::test::trustedIdentity().caPem);
    ::setenv("VANTREL_TEST_CONFIG_URL", host_.configBaseUrl().c_str(), 1);
    ::setenv("VANTREL_TEST_TRUSTED_KEY", vantrel::test::harnessKey().trustSpec().c_str(), 1);
    ::setenv("VANTREL_TEST_CA_BUNDLE", (dir_ / "ca.pem").c_str(), 1);
    params_.dataFolder = (dir_ / "data").string();
    params_.caBundle = vantrel::build::caBundle();
    params_.appVersionCode = 119;
    params_.appVersion = "1.0.19-desktop";
    params_.locale = "de";
  }
  void TearDown() override {
    remoteConfigStop();
    ::unsetenv("VANTREL_TEST_CONFIG_URL");
    ::unsetenv("VANTREL_TEST_TRUSTED_KEY");
    ::unsetenv("VANTREL_TEST_CA_BUNDLE");
    vantrel::resetPropertiesForTesting();
  }

  static RemoteConfigService& service() { return RemoteConfigService::instance(); }

  ScratchDir dir_;
  vantrel::test::LoopbackAssetHost host_;
  RemoteConfigParams params_;
};

TEST_F(RemoteConfigStartTest, StartsOnceAdoptsLogsAndStops) {
  const std::string text = R"({"keyId":"k1","format":1,"revision":9,"channel":"release"})";
  host_.publishConfig(text, vantrel::test::harnessKey().signatureText(text));
  vantrel::systemPropertySet("debug.vantrel.webshadow", "on");
  LogCapture log;

  remoteConfigStart(params_);
  ASSERT_TRUE(
      waitForConfig([] { return RemoteConfigService::instance().workerStatus().cyclesFinished >= 1; }));
  EXPECT_EQ(service().workerStatus().lastOutcome, FetchOutcome::Ok);
  const fs::path cache = dir_ / "data" / "remoteconfig";
  EXPECT_EQ(readFile(cache / "remote_config.json"), text);
  EXPECT_EQ(readFile(cache / "remote_config.rev"), "9");
  const std::string id = readFile(cache / "device_id");
  EXPECT_TRUE(isLowerHex32(id)) << id;

  const vantrel::assets::DeviceProfile profile = service().deviceProfile();
  EXPECT_EQ(profile.deviceId, id);
  EXPECT_EQ(profile.deviceClass, "high");
  EXPECT_EQ(profile.platform, "desktop");
  EXPECT_EQ(profile.appVersionCode, 119);
  EXPECT_EQ(profile.appVersion, "1.0.19-desktop");
  EXPECT_EQ(profile.locale, "de");
  EXPECT_EQ(profile.gpu, "");
  EXPECT_TRUE(service().moduleEnabled("webShadow"));  // through the program's properties

  // A second start without a stop does nothing: it would adopt the cache at once.
  const uint64_t adoptions = service().adoptionCount.load();
  remoteConfigStart(params_);
  EXPECT_EQ(service().adoptionCount.load(), adoptions);

  EXPECT_TRUE(remoteConfigStop());
  EXPECT_FALSE(service().workerStatus().running);
  EXPECT_FALSE(remoteConfigStop());
  EXPECT_EQ(service().current()->revision, 9);  // kept after the stop

  // Started again, with the host gone: the cached document before the network.
  host_.stop();
  remoteConfigStart(params_);
  EXPECT_TRUE(service().adoptedFromCache());
  EXPECT_EQ(readFile(cache / "device_id"), id);
  ASSERT_TRUE(
      waitForConfig([] { return RemoteConfigService::instance().workerStatus().cyclesFinished >= 1; }));
  EXPECT_EQ(service().workerStatus().lastOutcome, FetchOutcome::Offline);
  EXPECT_TRUE(remoteConfigStop());
  EXPECT_EQ(log.lines("VantrelConfig"),
            (std::vector<std::string>{"config adopted: revision 9", "config adopted: revision 9 (cache)"}));
}

TEST_F(RemoteConfigStartTest, ASlowHostEndsTheCycleWithinTheTimeOuts) {
  // The document would verify, but it arrives after 4 s: past the fetch's 3 s.
  const std::string text = R"({"keyId":"k1","format":1,"revision":9})";
  host_.publishConfig(text, vantrel::test::harnessKey().signatureText(text));
  host_.scriptConfig("latest.json", {{200, {}, text, false, 4000}});
  remoteConfigStart(params_);
  ASSERT_TRUE(
      waitForConfig([] { return RemoteConfigService::instance().workerStatus().cyclesFinished >= 1; }));
  const auto status = service().workerStatus();
  EXPECT_TRUE(status.lastOutcome == FetchOutcome::Offline || status.lastOutcome == FetchOutcome::Network)
      << fetchOutcomeWord(status.lastOutcome);
  EXPECT_EQ(status.nextWaitSeconds, 60);
  EXPECT_EQ(service().current()->revision, 0);
}

}  // namespace
}  // namespace vantrel_app
