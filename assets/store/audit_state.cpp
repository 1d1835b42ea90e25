#include "assets/store/audit_state.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include "assets/digest.h"
#include "assets/file_io.h"
#include "core/text.h"

namespace vantrel::assets {

namespace {

constexpr size_t kHashBlock = 1u << 20;
constexpr int64_t kPauseWaitMs = 250;
constexpr int64_t kIntermediateSaveSeconds = 30;
constexpr int64_t kThrottleSleepThresholdNs = 1000000;    // 1 ms
constexpr int64_t kThrottleCatchUpLimitNs = -2000000000;  // 2 s behind: restart the window

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads a decimal the way strtoull/strtoll do (leading white space, a sign,
// digits; nothing else read; 0 without digits), saturating instead of
// overflowing. `magnitude` is the unsigned value, `negative` its sign.
void readDecimal(std::string_view text, uint64_t& magnitude, bool& negative, bool& saturated) {
  size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  magnitude = 0;
  saturated = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const uint64_t digit = static_cast<uint64_t>(text[at] - '0');
    if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
      saturated = true;
      magnitude = std::numeric_limits<uint64_t>::max();
    } else if (!saturated) {
      magnitude = magnitude * 10 + digit;
    }
  }
}

uint64_t readUnsigned(std::string_view text) {
  uint64_t magnitude;
  bool negative, saturated;
  readDecimal(text, magnitude, negative, saturated);
  if (saturated) return std::numeric_limits<uint64_t>::max();
  return negative ? uint64_t{0} - magnitude : magnitude;  // strtoull negates in unsigned arithmetic
}

int64_t readSigned(std::string_view text) {
  uint64_t magnitude;
  bool negative, saturated;
  readDecimal(text, magnitude, negative, saturated);
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (negative)
    return magnitude > kMaxPositive ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  return magnitude > kMaxPositive ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}

// Modification time in nanoseconds; INT64_MIN when it cannot be read.
int64_t lastWriteNs(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::numeric_limits<int64_t>::min();
  const __int128 ns = static_cast<__int128>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (ns <= std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min() + 1;
  if (ns > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(ns);
}

void appendField(std::string& out, std::string_view text) {
  out.append(text);
  out.push_back('\t');
}

}  // namespace

bool sleepUnlessStopped(int64_t ms, const std::function<bool()>& stop) {
  while (ms > 0) {
    if (stop && stop()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(ms, 50)));
    ms -= 50;
  }
  return !(stop && stop());
}

std::map<std::string, AuditState::Entry> parseAuditStateText(std::string_view text) {
  std::map<std::string, AuditState::Entry> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view fields[5];
    size_t count = 0;
    size_t at = 0;
    while (true) {
      const size_t tab = line.find('\t', at);
      const std::string_view field =
          line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
      if (count < 5) fields[count] = field;
      ++count;
      if (tab == std::string_view::npos) break;
      at = tab + 1;
    }
    if (count != 5 || fields[0].empty()) continue;
    AuditState::Entry entry;
    entry.size = readUnsigned(fields[1]);
    entry.lastWrite = readSigned(fields[2]);
    entry.sha256 = std::string(fields[3]);
    entry.verifiedAt = readSigned(fields[4]);
    entries.insert_or_assign(std::string(fields[0]), std::move(entry));
  }
  return entries;
}

std::string auditStateText(const std::map<std::string, AuditState::Entry>& entries) {
  std::string text;
  text.reserve(entries.size() * 128);
  for (const auto& [path, e] : entries) {
    appendField(text, path);
    appendField(text, std::to_string(e.size));
    appendField(text, std::to_string(e.lastWrite));
    appendField(text, e.sha256);
    text.append(std::to_string(e.verifiedAt));
    text.push_back('\n');
  }
  return text;
}

AuditState::AuditState(Config config) : config_(std::move(config)) {
  if (config_.statePath.empty()) return;
  std::string text;
  if (readFileBytes(config_.statePath, text)) entries_ = parseAuditStateText(text);
}

AuditState::~AuditState() {
  save();
}

int64_t AuditState::now() const {
  if (config_.clock) return config_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t AuditState::monotonicNow() const {
  if (config_.monotonicNs) return config_.monotonicNs();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool AuditState::waitMs(int64_t ms) const {
  if (config_.wait) return config_.wait(ms);
  return sleepUnlessStopped(ms, config_.stop);
}

void AuditState::save() {
  if (config_.statePath.empty()) return;
  std::lock_guard<std::mutex> saveLock(saveMutex_);
  std::string text;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dirty_) return;
    dirty_ = false;
    text = auditStateText(entries_);
  }
  if (!writeFileAtomic(config_.statePath, text)) {
    // Stays dirty, so the next save tries again.
    std::lock_guard<std::mutex> lock(mutex_);
    dirty_ = true;
  }
}

void AuditState::forget(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (entries_.erase(path) != 0) dirty_ = true;
}

AuditStats AuditState::stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stats_;
}

std::map<std::string, AuditState::Entry> AuditState::entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

void AuditState::scan(const std::vector<AuditItem>& items) {
  const int64_t scanTime = now();
  for (const AuditItem& item : items) {
    if (stopRequested()) return save();
    while (pausedNow()) {
      if (stopRequested()) return save();
      save();
      if (!waitMs(kPauseWaitMs)) return save();
    }

    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(item.localPath, ec);
    if (ec) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++stats_.missing;
      continue;
    }
    const int64_t lastWrite = lastWriteNs(item.localPath);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = entries_.find(item.path);
      if (it != entries_.end() && it->second.size == size && it->second.lastWrite == lastWrite &&
          it->second.sha256 == item.sha256 &&
          static_cast<__int128>(scanTime) - it->second.verifiedAt < config_.trustSeconds) {
        ++stats_.skipped;
        continue;
      }
    }

    std::string digest;
    uint64_t bytes = 0;
    if (!hashFile(item, digest, bytes)) {
      if (stopRequested()) return save();
      std::lock_guard<std::mutex> lock(mutex_);
      ++stats_.missing;
      continue;
    }
    const bool match = digest == item.sha256 && item.size >= 0 && bytes == static_cast<uint64_t>(item.size);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++stats_.hashed;
      stats_.bytesHashed += bytes;
      if (match) {
        entries_.insert_or_assign(item.path, Entry{size, lastWrite, item.sha256, scanTime});
        dirty_ = true;
      } else {
        ++stats_.mismatch;
        if (entries_.erase(item.path) != 0) dirty_ = true;
      }
    }
    if (config_.onHashed) config_.onHashed(item);
    if (!match && config_.onMismatch) config_.onMismatch(item);

    const int64_t t = now();
    if (static_cast<__int128>(t) - lastIntermediateSave_ >= kIntermediateSaveSeconds) {
      lastIntermediateSave_ = t;
      save();
    }
  }
  save();
}

bool AuditState::hashFile(const AuditItem& item, std::string& digest, uint64_t& bytes) {
  std::FILE* file = std::fopen(item.localPath.c_str(), "rb");
  if (!file) return false;
  Sha256Hasher hasher;
  std::vector<char> block(kHashBlock);
  bytes = 0;
  bool ok = true;
  while (true) {
    if (stopRequested()) {
      ok = false;
      break;
    }
    bool stopped = false;
    while (pausedNow()) {
      if (stopRequested()) {
        stopped = true;
        break;
      }
      save();
      if (!waitMs(kPauseWaitMs)) {
        stopped = true;
        break;
      }
    }
    if (stopped) {
      ok = false;
      break;
    }
    const size_t got = std::fread(block.data(), 1, block.size(), file);
    if (got == 0) {
      ok = !std::ferror(file);
      break;
    }
    hasher.add(block.data(), got);
    bytes += got;
    if (config_.bytesPerSecond != 0) throttle(got);
  }
  std::fclose(file);
  if (!ok) return false;
  digest = hasher.finishHex();
  return true;
}

void AuditState::throttle(uint64_t bytes) {
  const int64_t t = monotonicNow();
  if (!windowStarted_) {
    windowStarted_ = true;
    windowStartNs_ = t;
    windowBytes_ = 0;
  }
  windowBytes_ += bytes;
  // Due time of the bytes hashed in this window, computed in double precision
  // and truncated; the sums run in 128 bits so no clock value can overflow them.
  const int64_t offsetNs = saturatingCast<int64_t>(static_cast<double>(windowBytes_) * 1e9 /
                                                   static_cast<double>(config_.bytesPerSecond));
  const __int128 delay = static_cast<__int128>(windowStartNs_) + offsetNs - t;
  if (delay > kThrottleSleepThresholdNs) {
    waitMs(static_cast<int64_t>(std::min<__int128>(delay / 1000000, std::numeric_limits<int64_t>::max())));
    // A stop is seen at the next block.
  } else if (delay < kThrottleCatchUpLimitNs) {
    // Far behind schedule (after a pause or a stall): catch up by at most about
    // two seconds' worth instead of bursting through the whole backlog.
    windowStartNs_ = t;
    windowBytes_ = 0;
  }
}

}  // namespace vantrel::assets
