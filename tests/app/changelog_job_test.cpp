// The change log refresh job against a loopback HTTPS asset host with the test
// CA: what it asks, which answers store the raw list and raise the refreshed
// flag, which leave every file as it was, and the running flag after each.
#include "app/world/changelog_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/app/log_capture.h"
#include "tests/support/https_server.h"
#include "tests/support/test_pki.h"
#include "ui/src/framework/changelog.h"

using namespace vantrel_app;
using vantrel::test::HttpReply;
using vantrel::test::LoopbackHttpsServer;

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads and clears the process-wide refreshed flag.
bool takeRefreshed() {
  const bool was = vantrel::ui::Changelog::markRemoteRefreshed();
  vantrel::ui::Changelog::load("", false);  // clears the flag; an empty folder starts no load
  return was;
}

class ChangelogJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("changelog-job-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "ui" / "game");
    caFile = dir / "test-ca.pem";
    std::ofstream(caFile) << vantrel::test::trustedIdentity().caPem;
    ::setenv("VANTREL_TEST_CA_BUNDLE", caFile.c_str(), 1);
    takeRefreshed();
  }
  void TearDown() override {
    ::unsetenv("VANTREL_TEST_CA_BUNDLE");
    takeRefreshed();
    fs::remove_all(dir);
  }
  void run(const std::string& url) {
    running = true;
    runChangelogJob(ChangelogJob{&running, folder().string(), url});
  }
  fs::path folder() const { return dir / "ui" / "game"; }
  fs::path remoteFile() const { return folder() / "changelog_remote.json"; }

  fs::path dir;
  fs::path caFile;
  std::atomic<bool> running{false};
};

}  // namespace

TEST_F(ChangelogJobTest, AnArrayIsStoredAsSentAndRaisesTheRefreshedFlag) {
  LoopbackHttpsServer server;
  const std::string body = R"([{"date":"2026-12-01","en":["New map"]}])";
  server.route("/content/changelog.json", HttpReply{200, {{"content-type", "application/json"}}, body});
  LogCapture log;
  run(server.url("/content/changelog.json"));
  EXPECT_EQ(readText(remoteFile()), body);
  EXPECT_FALSE(fs::exists(folder() / "changelog_remote.json.tmp"));
  EXPECT_TRUE(takeRefreshed());
  EXPECT_FALSE(running.load());
  EXPECT_TRUE(log.lines("VantrelWorld").empty());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].header("accept"), "application/json");
  EXPECT_EQ(requests[0].header("cache-control"), "no-store");
}

TEST_F(ChangelogJobTest, OtherAnswersKeepThePreviousListAndLogTheStatus) {
  LoopbackHttpsServer server;
  struct Case {
    const char* name;
    HttpReply reply;
    const char* line;
  };
  const Case cases[] = {
      {"not modified", HttpReply{304, {}, ""}, "changelog: HTTP 304 (the cooked list stays)"},
      {"not found", HttpReply{404, {}, "[]"}, "changelog: HTTP 404 (the cooked list stays)"},
      {"an object", HttpReply{200, {}, R"({"entries":[]})"}, "changelog: HTTP 200 (the cooked list stays)"},
      {"not JSON", HttpReply{200, {}, "[1,"}, "changelog: HTTP 200 (the cooked list stays)"},
      {"no connection", HttpReply{200, {}, "[]", false, 0, 0, 0, true},
       "changelog: HTTP 0 (the cooked list stays)"},
  };
  std::ofstream(remoteFile()) << "[\"previous\"]";
  for (const Case& c : cases) {
    server.route("/content/changelog.json", c.reply);
    LogCapture log;
    run(server.url("/content/changelog.json"));
    EXPECT_EQ(readText(remoteFile()), "[\"previous\"]") << c.name;
    EXPECT_FALSE(takeRefreshed()) << c.name;
    EXPECT_FALSE(running.load()) << c.name;  // the next fetch may start
    EXPECT_EQ(log.lines("VantrelWorld"), std::vector<std::string>{c.line}) << c.name;
  }
}

TEST_F(ChangelogJobTest, AHostWithAnUntrustedCertificateIsNotAsked) {
  LoopbackHttpsServer server(LoopbackHttpsServer::Options{true, true});
  server.route("/content/changelog.json", HttpReply{200, {}, "[]"});
  LogCapture log;
  run(server.url("/content/changelog.json"));
  EXPECT_FALSE(fs::exists(remoteFile()));
  EXPECT_FALSE(takeRefreshed());
  EXPECT_EQ(log.lines("VantrelWorld"), std::vector<std::string>{"changelog: HTTP 0 (the cooked list stays)"});
}
