#include "assets/store/audit_state.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/assets/scratch.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::readFile;
using fixture::ScratchDir;
using fixture::writeFile;

AuditItem item(const ScratchDir& dir, const std::string& name, const std::string& content) {
  return AuditItem{"r:" + name, dir / name, static_cast<int64_t>(content.size()), test::sha256HexOf(content)};
}

// An audit over `dir` with a clock the test sets.
struct Audit {
  int64_t clock = 1700000000;
  std::vector<std::string> hashed;
  std::vector<std::string> mismatched;

  AuditState::Config config(const ScratchDir& dir, int64_t trustSeconds = 100) {
    AuditState::Config c;
    c.statePath = dir / ".audit/state.tsv";
    c.trustSeconds = trustSeconds;
    c.clock = [this] { return clock; };
    c.onHashed = [this](const AuditItem& i) { hashed.push_back(i.path); };
    c.onMismatch = [this](const AuditItem& i) { mismatched.push_back(i.path); };
    return c;
  }
};

TEST(AuditStateFile, LoadingRules) {
  const std::string sha(64, 'f');
  const std::string text = "r:a\t10\t-9223372036854775808\t" + sha + "\t1700000000\r\n" +  // CR LF
                           "r:four\t1\t2\t" + sha + "\n" +                                 // four fields
                           "r:six\t1\t2\t" + sha + "\t3\t4\n" +                            // six
                           "\t1\t2\t" + sha + "\t3\n" +                                    // empty path
                           "r:b\t5\t6\t" + sha + "\t7\n" +
                           "r:b\tx\t-\t\t99999999999999999999\n" +  // the later line wins
                           "r:c\t-1\t+5\t" + sha + "\t 12";         // no final LF
  const auto entries = parseAuditStateText(text);
  ASSERT_EQ(entries.size(), 3u);
  const auto& a = entries.at("r:a");
  EXPECT_EQ(a.size, 10u);
  EXPECT_EQ(a.lastWrite, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(a.sha256, sha);
  EXPECT_EQ(a.verifiedAt, 1700000000);
  const auto& b = entries.at("r:b");
  EXPECT_EQ(b.size, 0u);
  EXPECT_EQ(b.lastWrite, 0);
  EXPECT_EQ(b.sha256, "");
  EXPECT_EQ(b.verifiedAt, std::numeric_limits<int64_t>::max());
  const auto& c = entries.at("r:c");
  EXPECT_EQ(c.size, std::numeric_limits<uint64_t>::max());  // as strtoull reads "-1"
  EXPECT_EQ(c.lastWrite, 5);
  EXPECT_EQ(c.verifiedAt, 12);

  EXPECT_EQ(auditStateText(entries).rfind("r:a\t10\t-9223372036854775808\t" + sha + "\t1700000000\n", 0), 0u);
  EXPECT_EQ(parseAuditStateText(auditStateText(entries)).size(), 3u);
}

TEST(AuditState, HashesOnceThenTrustsUntilTheWindowEnds) {
  ScratchDir dir;
  writeFile(dir / "a.bin", "alpha");
  writeFile(dir / "b.bin", std::string(3000000, 'b'));
  const std::vector<AuditItem> items{item(dir, "a.bin", "alpha"),
                                     item(dir, "b.bin", std::string(3000000, 'b'))};
  Audit audit;
  {
    AuditState state(audit.config(dir));
    state.scan(items);
    EXPECT_EQ(state.stats().hashed, 2u);
    EXPECT_EQ(state.stats().bytesHashed, 3000005u);
    EXPECT_EQ(audit.hashed, (std::vector<std::string>{"r:a.bin", "r:b.bin"}));
    EXPECT_TRUE(audit.mismatched.empty());
    const auto entries = state.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("r:a.bin").verifiedAt, 1700000000);
    EXPECT_EQ(entries.at("r:a.bin").size, 5u);
    EXPECT_NE(entries.at("r:a.bin").lastWrite, std::numeric_limits<int64_t>::min());
  }
  const std::string saved = readFile(dir / ".audit/state.tsv");
  EXPECT_EQ(parseAuditStateText(saved).size(), 2u);

  // A new run loads the file: within the window everything is skipped and, with
  // nothing dirty, the file is not written again.
  audit.clock += 99;
  {
    AuditState state(audit.config(dir));
    fs::remove(dir / ".audit/state.tsv");
    state.scan(items);
    EXPECT_EQ(state.stats().skipped, 2u);
    EXPECT_EQ(state.stats().hashed, 0u);
  }
  EXPECT_FALSE(fs::exists(dir / ".audit/state.tsv"));

  // Exactly trustSeconds later the window has ended (it is strict).
  audit.clock += 1;
  writeFile(dir / ".audit/state.tsv", saved);
  AuditState state(audit.config(dir));
  state.scan(items);
  EXPECT_EQ(state.stats().hashed, 2u);
  EXPECT_EQ(state.entries().at("r:a.bin").verifiedAt, 1700000100);
}

TEST(AuditState, ChangesThatForceAHash) {
  ScratchDir dir;
  writeFile(dir / "a.bin", "alpha");
  Audit audit;
  AuditState state(audit.config(dir, 1000));
  AuditItem a = item(dir, "a.bin", "alpha");
  state.scan({a});
  ASSERT_EQ(state.stats().hashed, 1u);

  // Another expected digest (even one only differing in case) is not trusted.
  AuditItem upper = a;
  upper.sha256 = std::string(a.sha256.size(), 'A');
  state.scan({upper});
  EXPECT_EQ(state.stats().hashed, 2u);
  EXPECT_EQ(state.stats().mismatch, 1u);
  EXPECT_TRUE(state.entries().empty()) << "a mismatch drops the entry";
  state.scan({a});  // so the next scan hashes again
  EXPECT_EQ(state.stats().hashed, 3u);
  EXPECT_EQ(state.stats().mismatch, 1u);

  // Correct content, but the item expects another size.
  AuditItem longer = a;
  longer.size = 6;
  state.forget(a.path);  // else the trusted entry would skip the file
  state.scan({longer});
  EXPECT_EQ(state.stats().mismatch, 2u);
  EXPECT_EQ(audit.mismatched, (std::vector<std::string>{"r:a.bin", "r:a.bin"}));

  // A rewritten file (new modification time) is hashed again.
  state.scan({a});
  const uint64_t before = state.stats().hashed;
  state.scan({a});
  EXPECT_EQ(state.stats().hashed, before);
  fs::last_write_time(dir / "a.bin", fs::last_write_time(dir / "a.bin") + std::chrono::seconds(5));
  state.scan({a});
  EXPECT_EQ(state.stats().hashed, before + 1);
}

TEST(AuditState, MissingFilesLeaveTheirEntries) {
  ScratchDir dir;
  writeFile(dir / "a.bin", "alpha");
  Audit audit;
  AuditState state(audit.config(dir));
  const AuditItem a = item(dir, "a.bin", "alpha");
  state.scan({a});
  fs::remove(dir / "a.bin");
  state.scan({a, item(dir, "never.bin", "x")});
  EXPECT_EQ(state.stats().missing, 2u);
  EXPECT_EQ(state.entries().count("r:a.bin"), 1u);
  state.forget("r:a.bin");
  EXPECT_TRUE(state.entries().empty());
}

TEST(AuditState, StopWhilePausedSavesBeforeScanReturns) {
  ScratchDir dir;
  writeFile(dir / "a.bin", "alpha");
  writeFile(dir / "b.bin", "beta");
  Audit audit;
  audit.clock = 10;  // close to the intermediate save's start: no save after the first file
  AuditState::Config config = audit.config(dir);
  bool pause = false;
  int stopChecks = 0;
  config.onHashed = [&](const AuditItem&) { pause = true; };
  config.paused = [&] { return pause; };
  // Not stopped when the next item begins; stopped by the time the pause is checked.
  config.stop = [&] { return pause && ++stopChecks > 1; };
  AuditState state(std::move(config));
  state.scan({item(dir, "a.bin", "alpha"), item(dir, "b.bin", "beta")});
  EXPECT_EQ(state.stats().hashed, 1u);
  EXPECT_EQ(parseAuditStateText(readFile(dir / ".audit/state.tsv")).count("r:a.bin"), 1u);
}

TEST(AuditState, StopDuringAHashEndsTheScan) {
  ScratchDir dir;
  writeFile(dir / "big.bin", std::string(5u << 20, 'z'));
  Audit audit;
  AuditState::Config config = audit.config(dir);
  int blocks = 0;
  config.bytesPerSecond = 1u << 30;
  config.monotonicNs = [&] { return int64_t{1000000000} + blocks++; };  // counts the blocks read
  config.stop = [&] { return blocks >= 2; };
  AuditState state(std::move(config));
  state.scan({item(dir, "big.bin", std::string(5u << 20, 'z'))});
  EXPECT_EQ(state.stats().hashed, 0u);
  EXPECT_EQ(state.stats().missing, 0u);
  EXPECT_EQ(blocks, 2);
}

// The throttle, through its clock and wait hooks: the fake monotonic clock moves
// only when the throttle waits, as if hashing took no time at all.
struct ThrottleProbe {
  int64_t nowNs = 5000000000;
  int64_t waitedMs = 0;
  int waits = 0;
  void install(AuditState::Config& c, uint64_t rate) {
    c.bytesPerSecond = rate;
    c.monotonicNs = [this] { return nowNs; };
    c.wait = [this](int64_t ms) {
      waitedMs += ms;
      ++waits;
      nowNs += ms * 1000000;
      return true;
    };
  }
};

TEST(AuditState, ThrottleKeepsTheAverageRate) {
  ScratchDir dir;
  fs::create_directories(dir.path());
  std::ofstream(dir / "big.bin").close();
  fs::resize_file(dir / "big.bin", 64u << 20);
  const AuditItem big{"r:big", dir / "big.bin", 64 << 20, test::sha256HexOf(std::string(64u << 20, '\0'))};

  Audit audit;
  ThrottleProbe probe;
  AuditState::Config config = audit.config(dir);
  probe.install(config, 32u << 20);
  AuditState state(std::move(config));
  std::string digest;
  uint64_t bytes = 0;
  ASSERT_TRUE(state.hashFile(big, digest, bytes));
  EXPECT_EQ(digest, big.sha256);
  EXPECT_EQ(bytes, 64u << 20);
  // 64 MiB at 32 MiB/s: about two seconds of waiting (the first block's share
  // and the waits' truncation to whole milliseconds make it slightly less).
  EXPECT_GE(probe.waitedMs, 1900);
  EXPECT_LE(probe.waitedMs, 2000);

  // After a stall far behind the schedule the window restarts, so the next file
  // is throttled again instead of bursting through the backlog.
  probe.nowNs += 10'000'000'000;
  probe.waitedMs = 0;
  ASSERT_TRUE(state.hashFile(big, digest, bytes));
  EXPECT_GE(probe.waitedMs, 1900);
  EXPECT_LE(probe.waitedMs, 2000);

  // A stall of one second is made up: the next file waits only for the rest.
  probe.nowNs += 1'000'000'000;
  probe.waitedMs = 0;
  ASSERT_TRUE(state.hashFile(big, digest, bytes));
  EXPECT_GE(probe.waitedMs, 900);
  EXPECT_LE(probe.waitedMs, 1000);
}

TEST(AuditState, NoRateNoWaits) {
  ScratchDir dir;
  writeFile(dir / "f.bin", std::string(3u << 20, 'q'));
  Audit audit;
  ThrottleProbe probe;
  AuditState::Config config = audit.config(dir);
  probe.install(config, 0);
  AuditState state(std::move(config));
  std::string digest;
  uint64_t bytes = 0;
  ASSERT_TRUE(state.hashFile(item(dir, "f.bin", std::string(3u << 20, 'q')), digest, bytes));
  EXPECT_EQ(probe.waits, 0);
}

TEST(AuditState, FailedSaveStaysDirty) {
  ScratchDir dir;
  writeFile(dir / "a.bin", "alpha");
  Audit audit;
  AuditState::Config config = audit.config(dir);
  fs::create_directories(config.statePath / "blocker");  // a folder where the file belongs
  AuditState state(std::move(config));
  state.scan({item(dir, "a.bin", "alpha")});
  EXPECT_TRUE(fs::is_directory(dir / ".audit/state.tsv"));
  fs::remove_all(dir / ".audit/state.tsv");
  state.save();  // still dirty: this one writes
  EXPECT_EQ(parseAuditStateText(readFile(dir / ".audit/state.tsv")).count("r:a.bin"), 1u);
}

TEST(AuditState, SleepUnlessStopped) {
  EXPECT_TRUE(sleepUnlessStopped(0, nullptr));
  EXPECT_TRUE(sleepUnlessStopped(60, [] { return false; }));
  EXPECT_FALSE(sleepUnlessStopped(0, [] { return true; }));
  int checks = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(sleepUnlessStopped(60000, [&] { return ++checks > 2; }));
  EXPECT_EQ(checks, 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace vantrel::assets
