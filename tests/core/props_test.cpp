#include "core/props.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Props : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("props-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "debug.props";
    setenv("VANTREL_DEBUG_PROPS", file_.c_str(), 1);
    vantrel::resetPropertiesForTesting();
    vantrel::setPropertyClockForTesting([this] { return nowNs_; });
  }
  void TearDown() override {
    vantrel::setPropertyClockForTesting({});
    vantrel::resetPropertiesForTesting();
    unsetenv("VANTREL_DEBUG_PROPS");
    for (const char* v : {"VANTREL_PROP_DEBUG_VANTREL_GPU", "VANTREL_PROP_T_ENV", "VANTREL_PROP_T_LONG"}) unsetenv(v);
    fs::remove_all(dir_);
  }

  // Writes the file and gives it a distinct last-write time, so that the store
  // sees a change even on file systems with coarse time stamps.
  void writeProps(const std::string& text, int stampSeconds) {
    std::ofstream(file_, std::ios::binary) << text;
    fs::last_write_time(file_, fs::file_time_type(std::chrono::seconds(1'700'000'000 + stampSeconds)));
  }

  std::string get(const char* key, int* len = nullptr) {
    char buf[vantrel::kPropertyValueBytes];
    std::memset(buf, 'x', sizeof buf);  // the getter must clear it
    int n = vantrel::systemPropertyGet(key, buf);
    if (len) *len = n;
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(buf));
    return buf;
  }

  fs::path dir_, file_;
  int64_t nowNs_ = 5'000'000'000;
};

TEST_F(Props, FirstSourceThatKnowsTheKeyWins) {
  writeProps("debug.vantrel.gpu=file\nt.env=file\nt.file=file\nt.empty=file\n", 0);
  setenv("VANTREL_PROP_DEBUG_VANTREL_GPU", "env", 1);
  setenv("VANTREL_PROP_T_ENV", "env", 1);
  setenv("VANTREL_PROP_T_EMPTY", "env", 1);
  vantrel::systemPropertySet("debug.vantrel.gpu", "gl");
  vantrel::systemPropertySet("t.empty", "");

  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"debug.vantrel.gpu", "gl"},  // override over environment and file
      {"t.env", "env"},             // environment over file
      {"t.file", "file"},
      {"t.empty", ""},  // an empty override ends the lookup
      {"t.unknown", ""},
  };
  for (const auto& c : cases) {
    int len = -1;
    EXPECT_EQ(get(c.key, &len), c.value) << c.key;
    EXPECT_EQ(len, static_cast<int>(std::strlen(c.value))) << c.key;
  }
  unsetenv("VANTREL_PROP_T_EMPTY");

  // A later override replaces the earlier one.
  vantrel::systemPropertySet("debug.vantrel.gpu", "vk");
  EXPECT_EQ(get("debug.vantrel.gpu"), "vk");
}

TEST_F(Props, EnvironmentValuesOutsideOneTo511BytesAreNotSet) {
  writeProps("t.env=file\nt.long=file\n", 0);
  setenv("VANTREL_PROP_T_ENV", "", 1);
  setenv("VANTREL_PROP_T_LONG", std::string(512, 'e').c_str(), 1);
  EXPECT_EQ(get("t.env"), "file");
  EXPECT_EQ(get("t.long"), "file");

  setenv("VANTREL_PROP_T_LONG", std::string(511, 'e').c_str(), 1);
  int len = 0;
  EXPECT_EQ(get("t.long", &len), std::string(91, 'e'));
  EXPECT_EQ(len, 91);
}

TEST_F(Props, FileSyntax) {
  writeProps(
      "# comment=1\n"
      "a=1\r\n"
      "b = 2\n"
      "no equals sign\n"
      "\n"
      "c=3 \r \r\n"
      "d=4\t\n"
      "e=x=y\n"
      "a=later\n"
      " f=5\n"
      "=empty key\n",
      0);
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"a", "later"},  // CRLF line; the later line wins
      {"b", ""},       // spaces around '=' belong to key and value
      {"b ", " 2"},   {"c", "3"},     // trailing CR and spaces go in any mix
      {"d", "4\t"},                   // a trailing tab stays
      {"e", "x=y"},   {"f", ""},      {" f", "5"},
      {"", "empty key"},              {"# comment", ""},
      {"no equals sign", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(get(c.key), c.value) << '"' << c.key << '"';

  auto all = vantrel::loadDebugProps();
  EXPECT_EQ(all.size(), 7u);
}

TEST_F(Props, ValuesAreCutTo91BytesOnACodePointBoundary) {
  std::string cafe = std::string(90, 'c') + "\xC3\xA9" + "tail";
  writeProps("t.ascii=" + std::string(200, 'v') + "\nt.utf8=" + cafe + "\n", 0);
  vantrel::systemPropertySet("t.override", std::string(200, 'o'));
  int len = 0;
  EXPECT_EQ(get("t.ascii", &len), std::string(91, 'v'));
  EXPECT_EQ(len, 91);
  EXPECT_EQ(get("t.override", &len), std::string(91, 'o'));
  EXPECT_EQ(len, 91);
  // The two-byte character would straddle the cut, so it goes whole.
  EXPECT_EQ(get("t.utf8", &len), std::string(90, 'c'));
  EXPECT_EQ(len, 90);
}

TEST_F(Props, FileIsCheckedAtMostOnceASecondAndReadOnlyWhenItsTimeChanges) {
  writeProps("k=one\n", 0);
  EXPECT_EQ(get("k"), "one");

  writeProps("k=two\n", 10);
  nowNs_ += 999'999'999;  // still within the second after the check
  EXPECT_EQ(get("k"), "one");
  nowNs_ += 1;
  EXPECT_EQ(get("k"), "two");

  // New contents under the old time stamp are not noticed.
  writeProps("k=three\n", 10);
  nowNs_ += 2'000'000'000;
  EXPECT_EQ(get("k"), "two");
  fs::last_write_time(file_, fs::file_time_type(std::chrono::seconds(1'700'000'020)));
  nowNs_ += 2'000'000'000;
  EXPECT_EQ(get("k"), "three");
}

TEST_F(Props, DeletingTheFileDropsItsValuesAtTheNextCheck) {
  writeProps("k=one\n", 0);
  EXPECT_EQ(get("k"), "one");
  fs::remove(file_);
  nowNs_ += 500'000'000;
  EXPECT_EQ(get("k"), "one");  // not checked yet
  nowNs_ += 500'000'000;
  EXPECT_EQ(get("k"), "");

  // Back under the same time stamp it was read with before: read again, since
  // the cache was dropped with the file.
  writeProps("k=back\n", 0);
  nowNs_ += 1'000'000'000;
  EXPECT_EQ(get("k"), "back");
}

TEST_F(Props, RealClockPacesTheFileChecks) {
  setenv("VANTREL_DEBUG_PROPS", file_.c_str(), 1);
  vantrel::setPropertyClockForTesting({});
  writeProps("k=one\n", 0);
  EXPECT_EQ(get("k"), "one");
  writeProps("k=two\n", 5);
  EXPECT_EQ(get("k"), "one");
  std::this_thread::sleep_for(1050ms);
  EXPECT_EQ(get("k"), "two");
}

TEST_F(Props, DefaultFileLiesInTheDataFolder) {
  unsetenv("VANTREL_DEBUG_PROPS");
  setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  fs::create_directories(dir_ / "Vantrel" / "files");
  std::ofstream(dir_ / "Vantrel" / "files" / "debug.props") << "k=default\n";
  EXPECT_EQ(get("k"), "default");
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
