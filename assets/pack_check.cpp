#include "assets/pack_check.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>

#include "assets/file_io.h"
#include "assets/remote_config_service.h"
#include "assets/store/release.h"
#include "assets/trusted_keys.h"
#include "assets/update_manifest.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/net/http_transport.h"
#include "core/platform.h"
#include "core/props.h"

namespace vantrel::assets {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "VantrelNative";
constexpr double kFirstCheckDelay = 45.0;
constexpr double kCheckInterval = 300.0;
constexpr double kPendingScanInterval = 20.0;
constexpr double kRecheckGap = 60.0;
constexpr size_t kRestartLogKeep = 16;
constexpr int64_t kRecentWindow = 599;
constexpr size_t kPointerLimit = 65536;
constexpr size_t kSignatureLimit = 4096;

fs::path restartLogPath(const std::string& dataDir) {
  return fs::path(dataDir) / ".assets" / "restart_log";
}

// GET with "Cache-Control: no-cache"; the body of a 200 answer of 1 to `limit` bytes.
bool fetchLimited(net::HttpTransport& transport, const std::string& url, size_t limit, std::string& body) {
  net::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.headers["Cache-Control"] = "no-cache";
  net::HttpResponse response = transport.send(request);
  if (response.status != 200 || response.body.empty() || response.body.size() > limit) return false;
  body = std::move(response.body);
  return true;
}

}  // namespace

std::vector<RestartEntry> parseRestartLog(std::string_view text) {
  std::vector<RestartEntry> entries;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
    const size_t digits = at;
    int64_t value = 0;
    bool saturated = false;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
      const int d = line[at] - '0';
      if (saturated) continue;
      if (value > (INT64_MAX - d) / 10) {
        saturated = true;
        continue;
      }
      value = value * 10 + d;
    }
    if (at == digits) continue;  // no number: skipped
    if (saturated)
      value = negative ? INT64_MIN : INT64_MAX;
    else if (negative)
      value = -value;
    std::string_view reason = line.substr(at);
    if (!reason.empty() && reason.front() == ' ') reason.remove_prefix(1);
    entries.push_back(RestartEntry{value, std::string(reason)});
  }
  return entries;
}

std::string restartLogText(const std::vector<RestartEntry>& entries) {
  std::string text;
  for (const RestartEntry& entry : entries) {
    text += std::to_string(entry.time);
    text += ' ';
    text += entry.reason;
    text += '\n';
  }
  return text;
}

bool restartDisabled() {
  char value[kPropertyValueBytes] = {};
  systemPropertyGet("debug.vantrel.norestart", value);
  return value[0] == '1';
}

PackCheck::~PackCheck() {
  stop();
}

double PackCheck::steadyNow() const {
  return config_.steadySeconds ? config_.steadySeconds() : monotonicSeconds();
}

int64_t PackCheck::wallNow() const {
  return config_.wallSeconds ? config_.wallSeconds() : static_cast<int64_t>(std::time(nullptr));
}

void PackCheck::start(const PackCheckConfig& config) {
  if (started_.exchange(true)) return;
  if (worker_.joinable()) worker_.join();
  config_ = config;
  stop_.store(false);
  workerRunning_.store(true);
  worker_ = std::thread([this] { workerLoop(); });
}

void PackCheck::stop() {
  {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    stop_.store(true);
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  started_.store(false);
}

void PackCheck::setLoadedPack(int64_t version) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadedPack_ = version;
  packStale_ = version > 0 && version < latestPack_;
}

void PackCheck::scanPending() {
  bool found = false;
  if (!config_.modulesDir.empty()) {
    std::error_code ec;
    fs::directory_iterator it(fs::path(config_.modulesDir) / "pending", ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.size() > 8 && name.compare(name.size() - 8, 8, ".so.json") == 0) {
        found = true;
        break;
      }
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  modulePending_ = found;
}

bool PackCheck::fetchAndVerify() {
  net::HttpTransportOptions options;
  options.caBundle = config_.caBundle;
  options.verifyTls = true;
  options.connectTimeoutSecs = 8;
  options.transferTimeoutSecs = 15;
  options.compress = true;
  const std::shared_ptr<net::HttpTransport> transport = net::makeHttpTransport(options);

  std::string pointerText;
  std::string signatureText;
  if (!fetchLimited(*transport, config_.baseUrl + "latest.json", kPointerLimit, pointerText)) return false;
  if (!fetchLimited(*transport, config_.baseUrl + "latest.json.sig", kSignatureLimit, signatureText))
    return false;
  ReleasePointer pointer;
  if (parseReleasePointer(pointerText, signatureText, trustedKeys(), pointer) != Outcome::Ok) return false;
  if (!pointer.channel.empty() && pointer.channel != config_.channel) return false;

  std::lock_guard<std::mutex> lock(mutex_);
  latestPack_ = config_.appVersionCode < pointer.minApp ? 0 : pointer.version;
  packStale_ = loadedPack_ > 0 && loadedPack_ < latestPack_;
  return true;
}

void PackCheck::workerLoop() {
  double due = steadyNow() + kFirstCheckDelay;
  double lastCheck = -1e18;
  const auto tick = std::chrono::duration<double>(config_.tickSeconds);
  while (!stop_.load()) {
    {
      std::unique_lock<std::mutex> lock(wakeMutex_);
      wake_.wait_for(lock, tick, [this] { return stop_.load(); });
    }
    if (stop_.load()) break;
    const double now = steadyNow();
    bool scan = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (now - lastPendingScan_ >= kPendingScanInterval) {
        lastPendingScan_ = now;
        scan = true;
      }
    }
    if (scan) scanPending();
    const bool asked = checkNow_.exchange(false);
    if (!(now >= due || (asked && now - lastCheck >= kRecheckGap))) {
      ticksDone_.fetch_add(1);
      continue;
    }

    const bool ok = fetchAndVerify();
    int64_t loaded = 0;
    int64_t latest = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      loaded = loadedPack_;
      latest = latestPack_;
    }
    logPrint(kLogInfo, kTag, "update: pack check %s (loaded %lld, latest %lld)", ok ? "ok" : "failed/offline",
             static_cast<long long>(loaded), static_cast<long long>(latest));
    const double after = steadyNow();
    due = after + kCheckInterval;
    lastCheck = after;
    checksDone_.fetch_add(1);
    ticksDone_.fetch_add(1);
  }
  workerRunning_.store(false);
}

PackDecision PackCheck::decide() {
  if (!workerRunning_.load()) {
    const double now = steadyNow();
    bool scan = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (now - lastPendingScan_ >= kPendingScanInterval) {
        lastPendingScan_ = now;
        scan = true;
      }
    }
    if (scan) scanPending();
  }
  const int64_t required = RemoteConfigService::instance().numberValue("updateRequiredPack", 0);
  std::lock_guard<std::mutex> lock(mutex_);
  PackDecision d;
  d.packStale = packStale_;
  d.modulePending = modulePending_;
  d.loadedPack = loadedPack_;
  d.latestPack = latestPack_;
  d.restartRequired = d.modulePending || (d.packStale && required > 0 && d.latestPack >= required);
  return d;
}

std::vector<RestartEntry> PackCheck::readRestartLogFile() const {
  std::string text;
  if (!readFileText(restartLogPath(config_.dataDir), text)) return {};
  return parseRestartLog(text);
}

bool PackCheck::restartedRecently() {
  const int64_t now = wallNow();
  std::unique_lock<std::mutex> lock(mutex_);
  if (!restartsRead_) {
    lock.unlock();
    std::vector<RestartEntry> entries = readRestartLogFile();
    lock.lock();
    if (!restartsRead_) {
      restarts_ = std::move(entries);
      restartsRead_ = true;
    }
  }
  int recent = 0;
  for (const RestartEntry& entry : restarts_) {
    // Compared without forming now - time, which a damaged log could overflow.
    if (entry.time <= now && entry.time >= now - kRecentWindow) ++recent;
  }
  return recent >= 2;
}

void PackCheck::restartNow(const std::string& reason) {
  const int64_t now = wallNow();
  std::vector<RestartEntry> entries = readRestartLogFile();
  entries.push_back(RestartEntry{now, reason});
  if (entries.size() > kRestartLogKeep) entries.erase(entries.begin(), entries.end() - kRestartLogKeep);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    restarts_ = entries;
    restartsRead_ = true;
  }
  // A failed write is not reported: the restart goes ahead.
  writeFileAtomic(restartLogPath(config_.dataDir), restartLogText(entries));
  if (config_.writePageExit) {
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    config_.writePageExit(config_.dataDir, "update", ms);
  }
  logPrint(kLogInfo, kTag, "update: restarting now (%s)", reason.c_str());
  relaunchSelf();
}

}  // namespace vantrel::assets
