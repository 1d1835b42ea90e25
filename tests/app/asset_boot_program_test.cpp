// The real program's asset boot against the loopback asset host over TLS: a
// cold install of tier 0, the offline restart on the adopted release, a wrong
// signature, the assets-offline switch, and a bundled release with its
// integrity audit.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/bundled_release.h"
#include "tests/app/program_runner.h"
#include "tests/support/asset_host.h"
#include "tests/support/test_pki.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

class AssetBootProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("asset-boot-program-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    env_ = isolatedProgramEnvironment(root_);
    std::ofstream(root_ / "ca.pem") << trustedIdentity().caPem;
    env_["VANTREL_TEST_CA_BUNDLE"] = (root_ / "ca.pem").string();
    env_["VANTREL_TEST_TRUSTED_KEY"] = harnessKey().trustSpec();
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the program until its log holds `until` and `alsoDone` answers true
  // (or 90 s pass), then asks it to quit; the log.
  std::string runUntil(const fs::path& data, std::vector<std::string> args, const std::string& until,
                       const std::function<bool()>& alsoDone = {}) {
    std::vector<std::string> all = {"--data", data.string(), "--quit-after", "150"};
    all.insert(all.end(), args.begin(), args.end());
    const fs::path logFile = data / "logs" / "vantrel.log";
    std::error_code ec;
    fs::remove(logFile, ec);  // the wait below reads this run's log only
    const pid_t pid = spawnProgram(all, env_);
    EXPECT_GT(pid, 0);
    if (pid <= 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while ((readWholeFile(logFile).find(until) == std::string::npos || (alsoDone && !alsoDone())) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGTERM);
    EXPECT_EQ(waitProgramExit(pid, 60), 0);
    return readWholeFile(logFile);
  }

  fs::path root_;
  std::map<std::string, std::string> env_;
};

// The lines in this order; the first missing one is reported.
void expectAssetBootLinesInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found + line.size();
  }
}

// The ASSET_NET line logged right before "exit".
std::string assetBootExitStatusLine(const std::string& log) {
  const size_t exitAt = log.rfind(" I/VantrelDesktop: exit\n");
  if (exitAt == std::string::npos) return {};
  const size_t lineEnd = log.rfind('\n', exitAt);
  const size_t lineStart = log.rfind('\n', lineEnd - 1);
  const std::string line = log.substr(lineStart + 1, lineEnd - lineStart - 1);
  const size_t at = line.find("ASSET_NET ");
  return at == std::string::npos ? std::string() : line.substr(at);
}

bool assetBootFolderEmpty(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder, ec) && fs::directory_iterator(folder, ec) == fs::directory_iterator();
}

ReleaseSpec coldBootRelease() {
  ReleaseSpec spec;
  spec.version = 5;
  spec.chunkSize = 4096;
  GroupSpec core;
  core.id = "core";
  core.tier = 0;
  std::string big(6000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i * 7 % 26);
  core.files = {{"data/chunked.bin", big}, {"ui/a.txt", "first member", 0}, {"ui/b.txt", "second member", 0}};
  core.bundles = {true};
  GroupSpec later;
  later.id = "later";
  later.tier = 1;
  later.files = {{"data/later.txt", "tier one"}};
  spec.groups = {core, later};
  return spec;
}

TEST_F(AssetBootProgram, ColdInstallThenOfflineRestartOnTheAdoptedRelease) {
  LoopbackAssetHost host;
  const ReleaseSpec spec = coldBootRelease();
  host.publish(buildRelease(spec));
  const fs::path data = root_ / "data";
  const std::string base = host.baseUrl();
  // The update check runs beside the boot; its request can come after tier 0
  // is ready, so the run lasts until the host has seen it too.
  const std::string log = runUntil(data, {"--assets", base}, "tier 0 ready (release version 5",
                                   [&] { return host.requests().size() > host.releaseTotals().requests; });
  expectAssetBootLinesInOrder(
      log, {"I/VantrelWorld: release channel " + base + " (debug.vantrel.assets)\n",
            "I/VantrelAssets: store start: ok, cached release no\n",
            "I/VantrelAssets: sync: ok updated=1 cache=0 version=5\n", "I/VantrelAssets: download ",
            "%: ", " MB, files ", "I/VantrelAssets: tier 0 ready (release version 5, installed ",
            "I/VantrelBoot: boot step: asset store: tier 0 ready (+"});
  for (const FileSpec& file : spec.groups[0].files)
    EXPECT_EQ(readWholeFile(data / file.path), file.content) << file.path;
  EXPECT_TRUE(assetBootFolderEmpty(data / ".assets" / "dl"));
  EXPECT_TRUE(assetBootFolderEmpty(data / ".assets" / "tmp"));
  // The exit line counts exactly what the host served, plus the update check's
  // request for the signed update manifest, which this host does not publish:
  // the server's unrouted answer, 404 "not found".
  const PathStats served = host.releaseTotals();
  const size_t notFoundBytes = std::string("not found").size();
  EXPECT_EQ(assetBootExitStatusLine(log),
            "ASSET_NET release_requests=" + std::to_string(served.requests + 1) +
                " release_bytes=" + std::to_string(served.bodyBytes + notFoundBytes) +
                " shared_requests=0 shared_bytes=0 bundled=0 audit_files=0 "
                "audit_mismatch=0 audit_repaired=0")
      << log;

  // Without the host, the next start uses the release it adopted.
  const size_t requestsBefore = host.requests().size();
  host.stop();
  const std::string offline = runUntil(data, {"--assets", base}, "tier 0 ready (release version 5");
  expectAssetBootLinesInOrder(offline, {"I/VantrelAssets: store start: ok, cached release yes\n",
                                        "I/VantrelAssets: sync: offline updated=0 cache=1 version=5\n",
                                        "I/VantrelAssets: tier 0 ready (release version 5, installed "});
  EXPECT_EQ(offline.find("I/VantrelAssets: download "), std::string::npos) << offline;
  EXPECT_EQ(host.requests().size(), requestsBefore);
}

TEST_F(AssetBootProgram, AWrongSignatureOnAFreshFolderIsShownAsASignatureFailure) {
  LoopbackAssetHost host;
  BuiltRelease release = buildRelease(coldBootRelease());
  SigningKey other;
  release.sig = other.signatureText(release.latest);
  host.publish(release);
  const fs::path data = root_ / "data";
  const std::string log =
      runUntil(data, {"--assets", host.baseUrl()}, "boot step: asset store: failed: signature");
  expectAssetBootLinesInOrder(log, {"I/VantrelAssets: sync: bad_signature updated=0 cache=0 version=0\n",
                                    "I/VantrelAssets: failed: signature\n",
                                    "I/VantrelBoot: boot step: asset store: failed: signature (+"});
  EXPECT_TRUE(host.requestsFor("manifests/" + release.manifestSha256 + ".json").empty());
}

TEST_F(AssetBootProgram, TheAssetsOfflineSwitchSendsNothingAndCountsTheRefusals) {
  LoopbackAssetHost host;
  host.publish(buildRelease(coldBootRelease()));
  const fs::path data = root_ / "data";
  const std::string log = runUntil(data, {"--assets", host.baseUrl(), "--assets-offline"},
                                   "boot step: asset store: failed: offline");
  EXPECT_NE(log.find("I/VantrelAssets: failed: offline\n"), std::string::npos) << log;
  EXPECT_TRUE(host.requests().empty());
  const std::string line = assetBootExitStatusLine(log);
  const size_t blocked = line.find(" blocked=");
  ASSERT_NE(blocked, std::string::npos) << line;
  EXPECT_GE(std::stoull(line.substr(blocked + 9)), 1u) << line;
}

TEST_F(AssetBootProgram, ABundledReleaseStartsWithoutTheNetworkAndIsAudited) {
  BundledReleaseFolder bundle;
  const fs::path data = root_ / "data";
  ASSERT_TRUE(bundle.install(data));
  const size_t blobRequestsAtInstall = bundle.host.requests().size();
  const std::vector<std::string> args = {"--assets", bundle.host.baseUrl(), "--prop",
                                         "debug.vantrel.bundled=1", "--audit-now"};
  const std::string log = runUntil(data, args, "INTEGRITY audit done: ");
  expectAssetBootLinesInOrder(log,
                              {"I/VantrelAssets: store start: ok, cached release yes\n",
                               "I/VantrelAssets: bundled: complete release v3 on disk (tier 0 ready, tier 1 "
                               "ready, 0.0 MB installed): no network needed to start\n",
                               "I/VantrelBoot: boot step: asset store: tier 0 ready (bundled)"});
  EXPECT_NE(
      log.find(
          "I/VantrelAssets: INTEGRITY audit release: 3 files, hashed 3 skipped 0 missing 0 mismatch 0 ("),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("I/VantrelAssets: INTEGRITY audit done: ASSET_NET "), std::string::npos) << log;
  EXPECT_NE(log.find(" audit_files=3 audit_mismatch=0 audit_repaired=0"), std::string::npos) << log;
  EXPECT_NE(log.find("I/VantrelAssets: bundled sync: ok updated=0 cache=0 version=3\n"), std::string::npos)
      << log;
  // Only the background check's documents went to the host: no blob.
  for (size_t i = blobRequestsAtInstall; i < bundle.host.requests().size(); ++i)
    EXPECT_EQ(bundle.host.requests()[i].path.find("/blobs/"), std::string::npos)
        << bundle.host.requests()[i].path;

  // The second audit trusts what the first verified.
  const std::string again = runUntil(data, args, "INTEGRITY audit done: ");
  EXPECT_NE(again.find("INTEGRITY audit release: 3 files, hashed 0 skipped 3 missing 0 mismatch 0"),
            std::string::npos)
      << again;

  // A damaged installed file is found, dropped, fetched again and counted repaired.
  const std::string original = readWholeFile(data / "data" / "start.txt");
  std::string damaged = original;
  damaged[10] = 'X';
  std::ofstream(data / "data" / "start.txt", std::ios::binary | std::ios::trunc) << damaged;
  const std::string repaired = runUntil(data, args, "INTEGRITY audit done: ");
  EXPECT_NE(repaired.find("I/VantrelAssets: INTEGRITY mismatch data/start.txt\n"), std::string::npos)
      << repaired;
  EXPECT_NE(repaired.find(" audit_mismatch=1 audit_repaired=1"), std::string::npos) << repaired;
  EXPECT_EQ(readWholeFile(data / "data" / "start.txt"), original);
}

}  // namespace
