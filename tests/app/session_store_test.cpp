#include "app/session/session_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;

class SessionFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() /
           ("vantrel-session-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    store_ = SessionStore(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  void put(const char* name, const std::string& bytes) {
    std::ofstream(dir_.string() + name, std::ios::binary) << bytes;
  }
  std::string get(const char* name) const {
    std::ifstream in(dir_.string() + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool has(const char* name) const { return fs::exists(dir_.string() + name); }
  size_t fileCount() const {
    size_t n = 0;
    for (auto it = fs::directory_iterator(dir_); it != fs::directory_iterator(); ++it) ++n;
    return n;
  }

  fs::path dir_;
  SessionStore store_;
};

constexpr const char* kStoreSessionFile = SessionStore::kSessionFile;
constexpr int64_t kStoreNow = 1'700'000'000'000;

TEST_F(SessionFiles, LoadAcceptsOnlyVersionOneWithAStringTokenAndDeletesExpiredFiles) {
  struct Case {
    const char* name;
    std::string text;
    bool loads;
    bool fileStays;
  } cases[] = {
      {"valid", R"({"schemaVersion":1,"refreshToken":"R","expiresAt":1700000000001})", true, true},
      {"version 1.7 truncates to 1", R"({"schemaVersion":1.7,"refreshToken":"R","expiresAt":1700000000001})",
       true, true},
      {"empty token is a token", R"({"schemaVersion":1,"refreshToken":"","expiresAt":1700000000001})", true,
       true},
      {"version 2", R"({"schemaVersion":2,"refreshToken":"R","expiresAt":1700000000001})", false, true},
      {"version as text", R"({"schemaVersion":"1","refreshToken":"R","expiresAt":1700000000001})", false,
       true},
      {"token missing", R"({"schemaVersion":1,"expiresAt":1700000000001})", false, true},
      {"token a number", R"({"schemaVersion":1,"refreshToken":5,"expiresAt":1700000000001})", false, true},
      {"not JSON", R"({"schemaVersion":1,)", false, true},
      {"not an object", R"([1])", false, true},
      {"expiry equal to now", R"({"schemaVersion":1,"refreshToken":"R","expiresAt":1700000000000})", false,
       false},
      {"expiry missing", R"({"schemaVersion":1,"refreshToken":"R"})", false, false},
      {"expiry as text", R"({"schemaVersion":1,"refreshToken":"R","expiresAt":"9999999999999"})", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(kStoreSessionFile, c.text);
    EXPECT_EQ(store_.load(kStoreNow).has_value(), c.loads);
    EXPECT_EQ(has(kStoreSessionFile), c.fileStays);
  }
}

TEST_F(SessionFiles, LoadReadsFieldsWithTheirDefaultsAndNormalisesTheRole) {
  struct Case {
    std::string members;
    int64_t characterId;
    std::string userId;
    std::string role;
    int64_t savedAt;
  } cases[] = {
      {R"("characterId":42.9,"userId":"u","role":"gm3","savedAt":5)", 42, "u", "gm3", 5},
      {R"("characterId":null,"userId":null,"role":"GM1")", -1, "", "player", 0},
      {R"("role":"owner","userId":7)", -1, "", "player", 0},
      {R"("role":"admin","savedAt":"1")", -1, "", "admin", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    put(kStoreSessionFile,
        R"({"schemaVersion":1,"refreshToken":"R",)" + c.members + R"(,"expiresAt":1800000000000})");
    auto loaded = store_.load(kStoreNow);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->refreshToken, "R");
    EXPECT_EQ(loaded->characterId, c.characterId);
    EXPECT_EQ(loaded->userId, c.userId);
    EXPECT_EQ(loaded->role, c.role);
    EXPECT_EQ(loaded->savedAt, c.savedAt);
    EXPECT_EQ(loaded->expiresAt, 1800000000000);
  }
}

TEST_F(SessionFiles, SaveWritesCompactKeysInOrderOwnerOnlyAndNoTemporaryFile) {
  SavedSession session;
  session.refreshToken = "tok\"en";
  session.characterId = 12;
  session.userId = "alice";
  session.role = "gm7";
  auto written = store_.save(session, kStoreNow, 604800000);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->role, "player");
  EXPECT_EQ(written->expiresAt, kStoreNow + 604800000);
  EXPECT_EQ(
      get(kStoreSessionFile),
      R"({"schemaVersion":1,"refreshToken":"tok\"en","characterId":12,"userId":"alice","role":"player",)"
      R"("savedAt":1700000000000,"expiresAt":1700604800000})");
  struct stat info {};
  ASSERT_EQ(::stat((dir_.string() + kStoreSessionFile).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(fileCount(), 1u);

  // No character and no user id are written as null and read back as none.
  session.characterId = -1;
  session.userId.clear();
  session.role = "gm6";
  ASSERT_TRUE(store_.save(session, kStoreNow, 1000));
  EXPECT_NE(get(kStoreSessionFile).find(R"("characterId":null,"userId":null,"role":"gm6")"),
            std::string::npos);
  auto loaded = store_.load(kStoreNow);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->characterId, -1);
  EXPECT_EQ(loaded->userId, "");
}

TEST_F(SessionFiles, SaveWithAnEmptyTokenLeavesTheExistingFileAlone) {
  put(kStoreSessionFile, "old");
  SavedSession session;
  EXPECT_FALSE(store_.save(session, kStoreNow, 1000));
  EXPECT_EQ(get(kStoreSessionFile), "old");
}

TEST_F(SessionFiles, UpdateKeepsTheExpiryMovesSavedAtAndWritesNothingWithoutAValidFile) {
  SavedSession session;
  session.refreshToken = "R1";
  session.userId = "u";
  session.role = "gm2";
  ASSERT_TRUE(store_.save(session, kStoreNow, 604800000));

  SessionPatch character;
  character.characterId = 77;
  auto updated = store_.update(character, kStoreNow + 5000);
  ASSERT_TRUE(updated);
  EXPECT_EQ(get(kStoreSessionFile),
            R"({"schemaVersion":1,"refreshToken":"R1","characterId":77,"userId":"u","role":"gm2",)"
            R"("savedAt":1700000005000,"expiresAt":1700604800000})");

  // A patch that would leave no token writes nothing.
  SessionPatch emptied;
  emptied.refreshToken = "";
  EXPECT_FALSE(store_.update(emptied, kStoreNow + 6000));
  EXPECT_NE(get(kStoreSessionFile).find(R"("refreshToken":"R1")"), std::string::npos);

  store_.clear();
  EXPECT_FALSE(has(kStoreSessionFile));
  EXPECT_FALSE(store_.update(character, kStoreNow));
  EXPECT_FALSE(has(kStoreSessionFile));
}

TEST_F(SessionFiles, ExitReasonIsReadOnceWithinItsWindow) {
  constexpr int64_t kMax = INT64_MAX;
  constexpr int64_t kMin = INT64_MIN;
  struct Case {
    std::string content;
    int64_t now;
    const char* expected;
  } cases[] = {
      {"update 1000", 1000 + 599999, "update"},
      {"webgl-restored 5", 5, "webgl-restored"},
      {"  restart\t1000\n", 1000, "restart"},
      {"update 1000", 1000 + 600000, ""},
      {"update 1001", 1000, ""},  // written in the future
      {"Update 1000", 1000, ""},
      {"up_date 1000", 1000, ""},
      {"update2 1000", 1000, ""},
      {"update", 1000000, ""},  // no time: written at 0
      {"update", 1000, "update"},
      {"abcdefghijklmnopqrstuvwx 1", 1, "abcdefghijklmnopqrstuvwx"},
      {"abcdefghijklmnopqrstuvwxy 1", 1, ""},
      // An age beyond the 64-bit range is stale, not undefined.
      {"update -9223372036854775808", kMax, ""},
      {"update 9223372036854775807", kMin, ""},
      {"update 99999999999999999999", 1000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    put(SessionStore::kExitFile, c.content);
    EXPECT_EQ(store_.takeExitReason(c.now), c.expected);
    EXPECT_FALSE(has(SessionStore::kExitFile));
  }

  store_.writeExitReason("restart", -42);
  EXPECT_EQ(get(SessionStore::kExitFile), "restart -42");
  store_.writeExitReason("", 1);
  EXPECT_EQ(get(SessionStore::kExitFile), "restart -42");
}

TEST_F(SessionFiles, IntentIsExactlySelectAndConsumedOnRead) {
  ASSERT_TRUE(store_.writeIntent("select"));
  EXPECT_EQ(get(SessionStore::kIntentFile), "select");
  EXPECT_EQ(store_.takeIntent(), "select");
  EXPECT_FALSE(has(SessionStore::kIntentFile));
  EXPECT_EQ(store_.takeIntent(), "");

  put(SessionStore::kIntentFile, "select\n");
  EXPECT_EQ(store_.takeIntent(), "");
  EXPECT_FALSE(has(SessionStore::kIntentFile));

  ASSERT_TRUE(store_.writeIntent("select"));
  EXPECT_TRUE(store_.writeIntent(""));
  EXPECT_FALSE(has(SessionStore::kIntentFile));
}

TEST_F(SessionFiles, AStoreWithoutAFolderReadsNothingAndWritesNothing) {
  const SessionStore none;
  SavedSession session;
  session.refreshToken = "R";
  EXPECT_FALSE(none.save(session, kStoreNow, 1000));
  EXPECT_FALSE(none.load(kStoreNow));
  EXPECT_FALSE(none.writeIntent("select"));
  EXPECT_EQ(none.takeIntent(), "");
  EXPECT_EQ(none.takeExitReason(kStoreNow), "");
  none.writeExitReason("update", kStoreNow);
  none.clear();
  EXPECT_EQ(fileCount(), 0u);
}

}  // namespace
}  // namespace vantrel_app
