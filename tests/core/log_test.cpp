#include "core/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "core/breadcrumbs.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    closeLogForTesting();
    dir_ = fs::path(::testing::TempDir()) / ("log-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    closeLogForTesting();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(LogFile, LineFormatAndPriorityLetters) {
  openLog(false, dir_.string());
  struct Case {
    int priority;
    const char* tag;
    const char* expect;  // what follows the time stamp
  } cases[] = {
      {4, "VantrelDesktop", " I/VantrelDesktop: exit\n"},
      {0, "T", " ?/T: exit\n"},
      {1, "T", " -/T: exit\n"},
      {2, "T", " V/T: exit\n"},
      {3, "T", " D/T: exit\n"},
      {5, "T", " W/T: exit\n"},
      {6, "T", " E/T: exit\n"},
      {7, "T", " F/T: exit\n"},
      {9, "T", " ?/T: exit\n"},
      {-1, "T", " ?/T: exit\n"},
      {4, nullptr, " I/: exit\n"},
  };
  for (const auto& c : cases) logPrint(c.priority, c.tag, "%s", "exit");
  std::string text = readFile(dir_ / "vantrel.log");
  std::regex stamp(R"(^\d\d:\d\d:\d\d\.\d{3}$)");
  size_t pos = 0;
  for (const auto& c : cases) {
    size_t end = text.find('\n', pos);
    ASSERT_NE(end, std::string::npos);
    std::string line = text.substr(pos, end + 1 - pos);
    EXPECT_TRUE(std::regex_match(line.substr(0, 12), stamp)) << line;
    EXPECT_EQ(line.substr(12), c.expect);
    pos = end + 1;
  }
  EXPECT_EQ(pos, text.size());
}

TEST_F(LogFile, LongMessageIsCutAtCodePointBoundary) {
  openLog(false, dir_.string());
  std::string ascii(3000, 'a');
  int len = logPrint(4, "T", "%s", ascii.c_str());
  EXPECT_EQ(len, 12 + 6 + 2047 + 1);  // stamp, " I/T: ", message, newline

  // 2046 ASCII bytes then a two-byte character: the character would straddle the
  // 2047-byte cut, so it is dropped whole.
  std::string mixed = std::string(2046, 'b') + "\xC3\xA9" + "tail";
  logPrint(4, "T", "%s", mixed.c_str());
  std::string text = readFile(dir_ / "vantrel.log");
  EXPECT_NE(text.find(std::string(2047, 'a') + "\n"), std::string::npos);
  EXPECT_NE(text.find(std::string(2046, 'b') + "\n"), std::string::npos);
}

TEST_F(LogFile, RotatesPreviousRunAndOpensOnce) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "vantrel.log") << "old run\n";
  std::ofstream(dir_ / "vantrel.prev.log") << "older run\n";
  openLog(false, dir_.string());
  EXPECT_EQ(readFile(dir_ / "vantrel.prev.log"), "old run\n");
  EXPECT_EQ(readFile(dir_ / "vantrel.log"), "");

  // A second call with another folder changes nothing but the echo flag.
  fs::path other = dir_ / "other";
  openLog(false, other.string());
  logPrint(4, "T", "after");
  EXPECT_FALSE(fs::exists(other / "vantrel.log"));
  EXPECT_NE(readFile(dir_ / "vantrel.log").find("I/T: after\n"), std::string::npos);
}

// The crash handler appends its lines through a descriptor of its own while
// other threads may still log: neither writer may overwrite the other.
TEST_F(LogFile, LinesAppendedBesideTheLogSurviveLaterLines) {
  openLog(false, dir_.string());
  logPrint(4, "T", "before");
  const int fd = ::open(logFilePath().c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const std::string crashLine = "CRASH: from the handler\n";
  ASSERT_EQ(::write(fd, crashLine.data(), crashLine.size()), static_cast<ssize_t>(crashLine.size()));
  ::close(fd);
  logPrint(4, "T", "after");
  const std::string text = readFile(dir_ / "vantrel.log");
  const size_t before = text.find("I/T: before\n");
  const size_t crash = text.find(crashLine);
  const size_t after = text.find("I/T: after\n");
  ASSERT_NE(before, std::string::npos) << text;
  ASSERT_NE(crash, std::string::npos) << text;
  ASSERT_NE(after, std::string::npos) << text;
  EXPECT_LT(before, crash);
  EXPECT_LT(crash, after);
}

TEST_F(LogFile, LinesBeforeOpenReachOnlyTheRing) {
  logPrint(4, "T", "early line %d", 42);
  auto lines = vantrel_app::crash::breadcrumbLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "T: early line 42");
  openLog(false, dir_.string());
  EXPECT_EQ(readFile(dir_ / "vantrel.log").find("early line"), std::string::npos);
}

TEST_F(LogFile, EchoWritesToStandardError) {
  openLog(true, dir_.string());
  ::testing::internal::CaptureStderr();
  logPrint(5, "T", "echoed");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" W/T: echoed\n"), std::string::npos);

  openLog(false, dir_.string());
  ::testing::internal::CaptureStderr();
  logPrint(5, "T", "quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
