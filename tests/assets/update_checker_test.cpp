// The update check against the loopback asset host over TLS: the offer and its
// log line, the player's decisions (skip, dismiss, failed automatic install),
// the base list and its fallbacks, the stored copy, the host rule for desktop
// kinds, the "apk" address moved onto the answering base, and the notes
// language. Also the allowed-host rule and the decision files' numbers.
#include "assets/update_checker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <string>
#include <vector>

#include "assets/host_rules.h"
#include "tests/app/log_capture.h"
#include "tests/assets/scratch.h"
#include "tests/support/asset_host.h"
#include "tests/support/test_pki.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::ScratchDir;
using fixture::writeFile;

const std::string kUpdateCheckSha(64, 'c');

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VANTREL_TEST_TRUSTED_KEY", test::harnessKey().trustSpec().c_str(), 1);
    config.baseUrl = host.baseUrl();
    config.caBundle = test::trustedIdentity().caPem;
    config.dataDir = dir.path().string();
    config.currentVersionCode = 100;
    config.kind = "linux-x86_64";
  }
  void TearDown() override { ::unsetenv("VANTREL_TEST_TRUSTED_KEY"); }

  static test::UpdateSpec spec(int64_t latest, int64_t min, const std::string& name) {
    test::UpdateSpec s;
    s.latestVersionCode = latest;
    s.minVersionCode = min;
    s.latestVersionName = name;
    s.url = "https://release.vantrel.game/native/vantrel-" + std::to_string(latest) + ".tar";
    s.sha256 = kUpdateCheckSha;
    s.size = 4096;
    s.notes = {{"en", "Fixes"}, {"de", "Korrekturen"}};
    return s;
  }
  static void publishOn(test::LoopbackAssetHost& on, const std::string& kind, const test::UpdateSpec& s) {
    const std::string text = test::updateManifestText(s);
    on.publishUpdate(kind, text, test::harnessKey().signatureText(text));
  }
  void publish(const test::UpdateSpec& s) { publishOn(host, config.kind, s); }

  UpdateOffer check() {
    checker.start(config);
    checker.stop();  // waits for the check
    return checker.offer();
  }

  ScratchDir dir;
  test::LoopbackAssetHost host;
  UpdateCheckConfig config;
  UpdateChecker checker;
};

TEST_F(UpdateCheck, OffersSkipsAndForces) {
  LogCapture log;
  EXPECT_EQ(checker.offer().state, 0);
  publish(spec(120, 50, "1.2.0"));
  UpdateOffer offer = check();
  EXPECT_EQ(offer.state, 2);
  EXPECT_EQ(offer.kind, 1);
  EXPECT_FALSE(offer.failed);
  EXPECT_FALSE(offer.fromCache);
  EXPECT_EQ(offer.versionName, "1.2.0");
  EXPECT_EQ(offer.versionCode, 120);
  EXPECT_EQ(offer.url, "https://release.vantrel.game/native/vantrel-120.tar");
  EXPECT_EQ(offer.sha256, kUpdateCheckSha);
  EXPECT_EQ(offer.size, 4096);
  EXPECT_EQ(offer.notes, "Fixes");
  EXPECT_EQ(log.lines("VantrelUpdate"),
            std::vector<std::string>{"check: status=ok kind=optional cache=0 current=100 latest=120"});

  checker.skip();
  EXPECT_TRUE(checker.offer().dismissed);
  EXPECT_EQ(readFile(dir / ".assets/apk_skipped"), "120");
  offer = check();
  EXPECT_EQ(offer.kind, 0);
  EXPECT_EQ(offer.url, "");
  EXPECT_EQ(offer.versionCode, 0);

  publish(spec(120, 101, "1.2.0"));
  offer = check();
  EXPECT_EQ(offer.kind, 2);
  EXPECT_EQ(offer.versionCode, 120);
  // A forced offer can be neither skipped nor dismissed.
  checker.skip();
  checker.dismiss();
  EXPECT_FALSE(checker.offer().dismissed);
  EXPECT_EQ(readFile(dir / ".assets/apk_skipped"), "120");
}

TEST_F(UpdateCheck, DismissHoldsForTheSameVersionName) {
  publish(spec(120, 50, "1.2.0"));
  check();
  checker.dismiss();
  EXPECT_TRUE(checker.offer().dismissed);
  EXPECT_TRUE(check().dismissed);
  publish(spec(121, 50, "1.2.1"));
  const UpdateOffer fresh = check();
  EXPECT_EQ(fresh.kind, 1);
  EXPECT_FALSE(fresh.dismissed);
  EXPECT_FALSE(fs::exists(dir / ".assets/apk_skipped"));
}

TEST_F(UpdateCheck, AutomaticInstallFailureIsRememberedForThatVersion) {
  LogCapture log;
  publish(spec(120, 50, "1.2.0"));
  check();
  EXPECT_FALSE(checker.autoInstallFailedBefore());
  checker.recordAutoInstallFailure();
  EXPECT_TRUE(checker.autoInstallFailedBefore());
  EXPECT_EQ(readFile(dir / ".assets/apk_autofail"), "120");
  EXPECT_EQ(log.lines("VantrelUpdate").back(),
            "automatic install of 120 did not complete: no more automatic installs of it");

  // Read back by the next start, and only for that version.
  UpdateChecker next;
  next.start(config);
  next.stop();
  EXPECT_TRUE(next.autoInstallFailedBefore());
  publish(spec(121, 50, "1.2.1"));
  next.start(config);
  next.stop();
  EXPECT_FALSE(next.autoInstallFailedBefore());
}

TEST_F(UpdateCheck, DecisionFilesThatAreNotNumbersReadZero) {
  writeFile(dir / ".assets/apk_skipped", "soon");
  publish(spec(120, 50, "1.2.0"));
  EXPECT_EQ(check().kind, 1);
  writeFile(dir / ".assets/apk_skipped", " 120\n");
  EXPECT_EQ(check().kind, 0);
}

TEST_F(UpdateCheck, BaseListSkipsEmptyEntriesAndRepeatsOfThePrimary) {
  publish(spec(120, 50, "1.2.0"));
  config.fallbackBaseUrls = {config.baseUrl, ""};
  host.script("linux-x86_64.json", {test::HttpReply{404}});
  const UpdateOffer offer = check();
  EXPECT_EQ(offer.kind, 0);
  EXPECT_FALSE(offer.failed);  // not_found is no failure
  EXPECT_EQ(host.requestsFor("linux-x86_64.json").size(), 1u);
}

TEST_F(UpdateCheck, ClosedFirstBaseFallsBackToTheSecond) {
  LogCapture log;
  test::LoopbackAssetHost second;
  publishOn(second, config.kind, spec(120, 50, "1.2.0"));
  host.stop();
  config.fallbackBaseUrls = {second.baseUrl()};
  const UpdateOffer offer = check();
  EXPECT_EQ(offer.kind, 1);
  EXPECT_FALSE(offer.failed);
  EXPECT_EQ(log.lines("VantrelUpdate").back(),
            "check: status=ok kind=optional cache=0 current=100 latest=120");
}

TEST_F(UpdateCheck, BadSignatureEndsTheCheckAtThatBase) {
  LogCapture log;
  test::LoopbackAssetHost second;
  publishOn(second, config.kind, spec(120, 50, "1.2.0"));
  const std::string text = test::updateManifestText(spec(120, 50, "1.2.0"));
  host.publishUpdate(config.kind, text, test::harnessKey().signatureText(text + " "));
  config.fallbackBaseUrls = {second.baseUrl()};
  const UpdateOffer offer = check();
  EXPECT_EQ(offer.kind, 0);
  EXPECT_TRUE(offer.failed);
  EXPECT_EQ(host.requestsFor("linux-x86_64.json.sig").size(), 2u);
  EXPECT_TRUE(second.requests().empty());
  EXPECT_EQ(log.lines("VantrelUpdate").back(),
            "check: status=bad_signature kind=none cache=0 current=100 latest=0");
}

TEST_F(UpdateCheck, EveryBaseOfflineUsesTheStoredCopy) {
  LogCapture log;
  publish(spec(120, 50, "1.2.0"));
  check();  // keeps the stored copy
  host.stop();
  test::LoopbackAssetHost second;
  second.stop();
  config.fallbackBaseUrls = {second.baseUrl()};
  const UpdateOffer offer = check();
  EXPECT_EQ(offer.kind, 1);
  EXPECT_TRUE(offer.fromCache);
  EXPECT_TRUE(offer.failed);
  EXPECT_EQ(offer.versionCode, 120);
  EXPECT_EQ(log.lines("VantrelUpdate").back(),
            "check: status=offline kind=optional cache=1 current=100 latest=120");

  // Without a stored copy: nothing offered, still a failure.
  fs::remove_all(dir / ".assets");
  const UpdateOffer bare = check();
  EXPECT_EQ(bare.kind, 0);
  EXPECT_TRUE(bare.failed);
  EXPECT_FALSE(bare.fromCache);
}

TEST_F(UpdateCheck, DesktopKindRefusesAnAddressOnAForeignHost) {
  LogCapture log;
  test::UpdateSpec s = spec(120, 50, "1.2.0");
  s.url = host.baseUrl() + "vantrel-120.tar";
  publish(s);
  const UpdateOffer offer = check();
  EXPECT_EQ(offer.kind, 0);
  EXPECT_EQ(offer.url, "");
  const std::vector<std::string> lines = log.lines("VantrelUpdate");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "check: linux-x86_64 url " + s.url + " is not on an allowed host: no update offered");
  EXPECT_EQ(lines[1], "check: status=ok kind=none cache=0 current=100 latest=120");
}

TEST_F(UpdateCheck, ApkAddressMovesOntoTheAnsweringBase) {
  test::LoopbackAssetHost second;
  config.kind = "apk";
  test::UpdateSpec s = spec(120, 50, "1.2.0");
  s.url = host.baseUrl() + "apk/vantrel-120.apk";
  publishOn(second, "apk", s);
  host.stop();
  config.fallbackBaseUrls = {second.baseUrl()};
  const UpdateOffer offer = check();
  EXPECT_EQ(offer.kind, 1);
  EXPECT_EQ(offer.url, second.baseUrl() + "apk/vantrel-120.apk");

  // An address under no known base stays as it is, whatever its host.
  s.url = "https://elsewhere.example/apk/vantrel-120.apk";
  publishOn(second, "apk", s);
  EXPECT_EQ(check().url, s.url);
}

TEST_F(UpdateCheck, NotesFollowTheLanguage) {
  publish(spec(120, 50, "1.2.0"));
  const struct {
    const char* language;
    const char* notes;
  } cases[] = {{"", "Fixes"}, {"de", "Korrekturen"}, {"fr", "Fixes"}};
  for (const auto& c : cases) {
    checker.setLanguage(c.language);
    EXPECT_EQ(check().notes, c.notes) << c.language;
  }
  EXPECT_EQ(checker.language(), "fr");
  checker.setLanguage("");
  EXPECT_EQ(checker.language(), "en");
}

TEST(UpdateDecisionFile, NumbersReadSaturating) {
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {{"120", 120}, {"", 0},  {"abc", 0}, {"  42\n", 42}, {"99999999999999999999", INT64_MAX},
               {"-5", -5},   {"7x", 7}};
  for (const auto& c : cases) EXPECT_EQ(decisionNumberFromText(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace vantrel::assets
