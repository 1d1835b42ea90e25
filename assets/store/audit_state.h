// The verification cache under the integrity audit: "state.tsv" remembers for
// every audited file when it was last hashed and found correct, so a run re-reads
// only files that changed, whose expected digest changed, or whose last check is
// older than the trust window. Hashing runs at a limited average rate, waits while
// paused and ends at once when asked to stop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::assets {

// One file to audit.
struct AuditItem {
  std::string path;  // key in the cache (prefixed by file group by the audit)
  std::filesystem::path localPath;
  int64_t size = 0;    // expected size
  std::string sha256;  // expected digest, 64 lower-case hexadecimal digits
};

struct AuditStats {
  uint64_t hashed = 0;
  uint64_t skipped = 0;
  uint64_t missing = 0;
  uint64_t mismatch = 0;
  uint64_t bytesHashed = 0;
};

// Interruptible wait: sleeps `ms` in steps of at most 50 ms on the monotonic
// clock, checking `stop` before each; false when stop answered true (an empty
// predicate never does).
bool sleepUnlessStopped(int64_t ms, const std::function<bool()>& stop);

class AuditState {
 public:
  struct Config {
    std::filesystem::path statePath;  // empty: no file is read or written
    uint64_t bytesPerSecond = 0;      // average hashing rate; 0 = no limit
    int64_t trustSeconds = 0;         // how long a successful check stays valid
    std::function<bool()> paused;     // while true, the work waits
    std::function<bool()> stop;       // when true, the work ends
    std::function<void(const AuditItem&)> onHashed;
    std::function<void(const AuditItem&)> onMismatch;
    std::function<int64_t()> clock;  // seconds; empty: the system clock since 1970
    // The throttle's monotonic clock (nanoseconds) and its wait (milliseconds,
    // returning false when stopped); empty: the steady clock and
    // sleepUnlessStopped with `stop`. Tests replace both to check the rate
    // without depending on the machine's speed.
    std::function<int64_t()> monotonicNs;
    std::function<bool(int64_t ms)> wait;
  };

  struct Entry {
    uint64_t size = 0;
    int64_t lastWrite = 0;  // modification time in ns; INT64_MIN when unreadable
    std::string sha256;
    int64_t verifiedAt = 0;  // clock value of the scan that verified it
  };

  // Loads statePath when it is set.
  explicit AuditState(Config config);
  // Saves, then releases everything.
  ~AuditState();
  AuditState(const AuditState&) = delete;
  AuditState& operator=(const AuditState&) = delete;

  // Checks the items in order, hashing those not trusted, and ends with a save.
  void scan(const std::vector<AuditItem>& items);
  // Writes the file when the state is dirty; a failed write keeps it dirty.
  void save();
  // Drops the entry of `path` (the audit calls it before repairing a file).
  void forget(const std::string& path);
  AuditStats stats() const;
  // SHA-256 of the item's file in 1 MiB reads under the rate limit; false when it
  // cannot be opened, a read fails, or the work was stopped.
  bool hashFile(const AuditItem& item, std::string& digest, uint64_t& bytes);

  // A copy of the entries (for the audit's reports and for tests).
  std::map<std::string, Entry> entries() const;

 private:
  int64_t now() const;
  int64_t monotonicNow() const;
  bool waitMs(int64_t ms) const;
  bool stopRequested() const { return config_.stop && config_.stop(); }
  bool pausedNow() const { return config_.paused && config_.paused(); }
  void throttle(uint64_t bytes);

  Config config_;
  mutable std::mutex mutex_;
  std::mutex saveMutex_;  // one write at a time, the newest snapshot last
  std::map<std::string, Entry> entries_;
  bool dirty_ = false;
  AuditStats stats_;
  int64_t lastIntermediateSave_ = 0;
  // The throttle window: it lasts across files and scans, so the rate holds.
  bool windowStarted_ = false;
  uint64_t windowBytes_ = 0;
  int64_t windowStartNs_ = 0;
};

// The reader of "state.tsv": one entry per line of exactly five TAB-separated
// fields with a non-empty first one (a trailing CR is dropped); other lines are
// skipped and a later line for a path replaces an earlier one.
std::map<std::string, AuditState::Entry> parseAuditStateText(std::string_view text);
// The text of "state.tsv" for the entries, in their order.
std::string auditStateText(const std::map<std::string, AuditState::Entry>& entries);

}  // namespace vantrel::assets
