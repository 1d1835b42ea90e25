#include "core/net/crash_upload.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/json.h"
#include "tests/support/https_server.h"
#include "tests/support/test_pki.h"

namespace vantrel_app::crash {
namespace {

namespace fs = std::filesystem;
using vantrel::net::Json;
using vantrel::test::HttpReply;
using vantrel::test::LoopbackHttpsServer;

constexpr int64_t kNow = 1700000000;

CrashReport sampleReport(int64_t time) {
  CrashReport r;
  r.time = time;
  r.build = "abcdef";
  r.versionName = "1.0.19-desktop";
  r.versionCode = 119;
  r.device = "PC";
  r.abi = "x86_64";
  r.signal = "11 SIGSEGV";
  r.fault = "0x0000000000000010";
  r.frames = {"vantrel+0x1234", "libc.so.6+0x99"};
  r.log = {"line one", "line two"};
  return r;
}

class CrashFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("crash-upload-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a file whose modification time is `age` seconds before kNow.
  void write(const std::string& name, const std::string& text, int64_t age) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    timespec times[2] = {{static_cast<time_t>(kNow - age), 0}, {static_cast<time_t>(kNow - age), 0}};
    utimensat(AT_FDCWD, p.c_str(), times, 0);
  }
  void writeReport(const std::string& name, int64_t age, int64_t reportTime = kNow - 60) {
    write(name, formatCrashReport(sampleReport(reportTime)), age);
  }

  CrashUploadConfig config(const std::string& url, std::string token = "tok") {
    CrashUploadConfig c;
    c.reportDir = dir_;
    c.url = url;
    c.tokenSource = [token] { return token; };
    c.buildTag = "1.0.19-desktop+119";
    c.userAgent = "VantrelNative/1.0.19-desktop (Linux 6.1; PC)";
    c.clock = [] { return kNow; };
    c.logSink = [this](const std::string& m) { lines_.push_back(m); };
    return c;
  }

  std::shared_ptr<vantrel::net::HttpTransport> transport() {
    vantrel::net::HttpTransportOptions o;
    o.caBundle = vantrel::test::trustedIdentity().caPem;
    o.connectTimeoutSecs = 5;
    return vantrel::net::makeHttpTransport(o);
  }

  size_t linesWith(const std::string& text) const {
    return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) == 0; });
  }

  fs::path dir_;
  std::vector<std::string> lines_;
};

TEST_F(CrashFolder, TwentyFiveReportsSendFiveNewestAndDropFiveOldest) {
  LoopbackHttpsServer server;
  server.route("/bug-reports", HttpReply{200, {}, "{}"});
  for (int i = 0; i < 25; ++i) writeReport("native-" + std::to_string(1000 + i) + "-42.txt", 1000 - i * 10);
  write("consent", "1\n", 0);
  write("meta.txt", "not a report", 0);
  write("notes.TXT", "ignored", 0);

  CrashUploadResult r = uploadCrashReports(*transport(), config(server.url("/bug-reports")));
  EXPECT_EQ(r.sent, 5);
  EXPECT_EQ(r.dropped, 5);
  EXPECT_EQ(r.pending, 16);  // 15 reports and meta.txt
  EXPECT_FALSE(r.waitingForLogin);
  EXPECT_EQ(uploadSummaryLine(r), "upload: sent=5 dropped=5 pending=16 waiting_for_login=0");

  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 5u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].method, "POST");
    EXPECT_EQ(seen[i].header("authorization"), "Bearer tok");
    EXPECT_EQ(seen[i].header("content-type"), "application/json");
    // Newest first by modification time: 1024, 1023, ...
    std::string prefix = "{\"operationId\":\"native-" + std::to_string(1024 - i) +
                         "-42\",\"report\":{\"kind\":\"bug-report-client-auto\",\"auto\":{\"kind\":\"native-native\","
                         "\"message\":\"[NATIVE] ";
    EXPECT_EQ(seen[i].body.rfind(prefix, 0), 0u) << seen[i].body.substr(0, 200);
  }
  EXPECT_EQ(linesWith("crash report dropped (over the cap): native-10"), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(fs::exists(dir_ / ("native-" + std::to_string(1000 + i) + "-42.txt")));
  EXPECT_TRUE(fs::exists(dir_ / "meta.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "notes.TXT"));
}

TEST_F(CrashFolder, ServerAnswersDecideEachReport) {
  LoopbackHttpsServer server;
  auto calls = std::make_shared<int>(0);
  server.route("/bug-reports", [calls](const vantrel::test::HttpExchange&) {
    int n = (*calls)++;
    return HttpReply{n == 0 ? 413 : n == 1 ? 201 : 401, {}, ""};
  });
  writeReport("a.txt", 30);
  writeReport("b.txt", 20);
  writeReport("c.txt", 10);
  writeReport("d.txt", 5, kNow - 15 * 86400);  // expired: dropped even after the stop
  write("notes.txt", "hello", 1);
  CrashUploadResult r = uploadCrashReports(*transport(), config(server.url("/bug-reports")));
  EXPECT_EQ(r.sent, 1);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.dropped, 3);
  EXPECT_EQ(r.pending, 1);
  EXPECT_TRUE(fs::exists(dir_ / "a.txt"));
  EXPECT_EQ(linesWith("crash report dropped (unreadable): notes.txt"), 1u);
  EXPECT_EQ(linesWith("crash report dropped (expired): d.txt"), 1u);
  EXPECT_EQ(linesWith("crash report dropped (rejected by the server): c.txt"), 1u);
  EXPECT_EQ(linesWith("crash upload stopped, status 401"), 1u);
}

TEST_F(CrashFolder, ConsentTokenAndMissingFolder) {
  LoopbackHttpsServer server;
  server.route("/bug-reports", HttpReply{200, {}, ""});
  writeReport("a.txt", 10);
  writeReport("old.txt", 20, kNow - 20 * 86400);
  CrashUploadResult waiting = uploadCrashReports(*transport(), config(server.url("/bug-reports"), ""));
  EXPECT_TRUE(waiting.waitingForLogin);
  EXPECT_EQ(waiting.dropped, 1);
  EXPECT_EQ(waiting.pending, 1);
  EXPECT_EQ(server.requestCount(), 0u);

  for (const char* refusal : {"0", "yes", "true"}) {
    writeReport("b.txt", 10);
    write("consent", refusal, 0);
    CrashUploadResult off = uploadCrashReports(*transport(), config(server.url("/bug-reports")));
    EXPECT_EQ(off.pending, 0) << refusal;
    EXPECT_FALSE(fs::exists(dir_ / "b.txt")) << refusal;
  }
  EXPECT_GE(linesWith("crash report dropped (consent off): "), 3u);

  CrashUploadConfig none = config(server.url("/bug-reports"));
  none.reportDir = dir_ / "absent";
  CrashUploadResult zero = uploadCrashReports(*transport(), none);
  EXPECT_EQ(uploadSummaryLine(zero), "upload: sent=0 dropped=0 pending=0 waiting_for_login=0");
}

TEST(CrashUploadBody, MembersInOrderAndLimits) {
  CrashReport r = sampleReport(kNow);
  r.message = std::string(600, 'm') + "\tend";
  for (int i = 0; i < 250; ++i) r.log.push_back("log " + std::to_string(i) + std::string(500, 'x'));
  std::string body = crashUploadBody(r, "tag", "ua", "op");
  Json j = *Json::parse(body);
  const Json& report = *j.find("report");
  const Json& autoPart = *report.find("auto");
  EXPECT_EQ(jsonString(autoPart.find("message")), "[NATIVE] " + std::string(490, 'm'));
  EXPECT_EQ(autoPart.find("queuedAt")->intValue, kNow * 1000);
  EXPECT_EQ(jsonString(autoPart.find("source")), "vantrel+0x1234");
  EXPECT_EQ(jsonString(autoPart.find("stack")), "  at vantrel+0x1234\n  at libc.so.6+0x99\n");
  const Json& log = *report.find("native")->find("log");
  ASSERT_EQ(log.arrayValue.size(), 200u);
  EXPECT_EQ(log.arrayValue.back().stringValue.size(), 400u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : report.objectValue) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"kind", "auto", "identity", "native", "client", "capture"}));

  // Over 300,000 bytes with the log: sent without it.
  CrashReport big = sampleReport(0);
  big.thread = std::string(250000, 't');       // 250 kB that stays in either form
  big.log.assign(200, std::string(1600, 'y'));  // 200 lines of 400 bytes once clipped
  Json small = *Json::parse(crashUploadBody(big, "tag", "ua", "op"));
  EXPECT_TRUE(small.find("report")->find("native")->find("log")->arrayValue.empty());
  EXPECT_EQ(small.find("report")->find("auto")->find("queuedAt")->type, Json::Type::Null);
}

TEST(CrashUploadBody, SignatureTopFrameAndOperationId) {
  CrashReport bare;
  bare.signal = "0 FATAL";
  bare.build = "b";
  Json j = *Json::parse(crashUploadBody(bare, "t", "u", "o"));
  EXPECT_EQ(j.find("report")->find("auto")->find("stack")->type, Json::Type::Null);
  EXPECT_EQ(jsonString(j.find("report")->find("auto")->find("message")), "[NATIVE] Native crash 0 FATAL");
  // FNV-1a of "0 FATAL||b".
  uint32_t h = 2166136261u;
  for (unsigned char c : std::string("0 FATAL||b")) h = (h ^ c) * 16777619u;
  char expect[9];
  std::snprintf(expect, sizeof expect, "%08x", h);
  EXPECT_EQ(crashSignature(bare), expect);

  CrashReport later = sampleReport(kNow + 500);
  EXPECT_EQ(crashSignature(later), crashSignature(sampleReport(kNow)));
  CrashReport stackOnly;
  stackOnly.stack = {"  Error: boom", "\tat f (x.js:1) ", "at g"};
  EXPECT_EQ(topFrame(stackOnly), "at f (x.js:1)");

  struct Case {
    std::string file, id;
  } cases[] = {{"/c/native-1700000000-42.txt", "native-1700000000-42"},
               {"/c/crash report.old.txt", "crash_report_old"},
               {"/c/" + std::string(200, 'a') + ".txt", std::string(128, 'a')},
               {"/c/\xc3\xa9.txt", "__"},
               {"/c/.txt", "_txt"}};
  for (const Case& c : cases) EXPECT_EQ(operationIdFromFile(c.file), c.id) << c.file;
}

}  // namespace
}  // namespace vantrel_app::crash
