// Blob planning and the ranged fetch: what a job still needs, one task per
// missing blob, one download per blob digest at a time, resumable ranges into a
// ".part" file with back-off, Retry-After and the background rate, whole
// documents for the sync, and the classification of failed answers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#include "assets/digest.h"
#include "assets/store/asset_store_impl.h"
#include "assets/store/http_retry.h"
#include "core/text.h"

namespace vantrel::assets {

namespace fs = std::filesystem;

namespace {

constexpr int64_t kMaxRetryHoldMs = 900000;

// The per-thread jitter source of the back-off, seeded once per thread.
std::mt19937& jitter() {
  thread_local std::mt19937 engine([] {
    try {
      std::random_device device;
      return static_cast<std::mt19937::result_type>(device());
    } catch (...) {
      // No random device: any varying seed will do for a jitter.
      return static_cast<std::mt19937::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count());
    }
  }());
  return engine;
}

// An open ".part" file, appended to with plain writes.
class PartFile {
 public:
  ~PartFile() { close(); }
  // Opened for appending without following a link at the name.
  bool open(const fs::path& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    return fd_ >= 0;
  }
  bool append(const char* data, size_t count) {
    while (count > 0) {
      const ssize_t n = ::write(fd_, data, count);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += n;
      count -= static_cast<size_t>(n);
    }
    return true;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Removes whatever lies at `path` unless it is a regular file; the download
// writes there next and must not write through a link or into a folder.
fs::file_status clearNonRegular(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(path, ec);
  if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
    fs::remove_all(path, ec);
    status = fs::symlink_status(path, ec);
  }
  return status;
}

net::HttpResponse send(net::HttpTransport* transport, const net::HttpRequest& request) {
  if (!transport) {
    net::HttpResponse none;
    none.error = "no transport";
    return none;
  }
  return transport->send(request);
}

}  // namespace

int64_t backoffDelayMs(int32_t baseMs, int32_t failures, uint32_t random) {
  const int32_t exponent = std::clamp(failures, 0, 5);
  const int64_t grown = std::min<int64_t>(int64_t{std::max(baseMs, 0)} << exponent, 8000);
  const int64_t half = grown / 2;
  return half + static_cast<int64_t>(random % static_cast<uint32_t>(std::max<int64_t>(half, 1)));
}

fs::path AssetStore::Impl::blobPath(const BlobRef& blob) const {
  return assetsDir(config.rootDir) / "dl" / (blob.wireSha256 + ".blob");
}

fs::path AssetStore::Impl::partPath(const BlobRef& blob) const {
  return assetsDir(config.rootDir) / "dl" / (blob.wireSha256 + ".part");
}

void AssetStore::Impl::recordInstalled(const ManifestFile& file, const Manifest& m, int64_t now) {
  StoreState::FileRecord record;
  record.sha256 = file.sha256;
  record.size = file.size;
  record.chunkSize = m.chunkSize;
  record.chunks.reserve(file.chunks.size());
  for (const BlobRef& chunk : file.chunks) record.chunks.push_back(chunk.sha256);
  record.group = m.groups[static_cast<size_t>(file.group)].id;
  record.lastUsed = now;
  state.put(file.path, std::move(record));
}

// ---- planning ----

void AssetStore::Impl::runFileJob(const FetchTask& task, net::HttpTransport* transport) {
  FileJob& job = *task.job;
  const Manifest& m = *job.manifest;
  const ManifestFile& file = m.files[static_cast<size_t>(job.fileIndex)];
  const std::string& groupId = m.groups[static_cast<size_t>(file.group)].id;

  const std::optional<StoreState::FileRecord> record = state.find(file.path);
  if (record && record->sha256 == file.sha256) {
    jobSucceeded(task, groupId);
    return;
  }
  if (!record) {
    // A correct copy already on disk (left by an earlier run whose state was lost)
    // is adopted instead of fetched.
    const fs::path local = config.rootDir / file.path;
    std::error_code statusError;
    std::error_code sizeError;
    const bool regular = fs::is_regular_file(fs::symlink_status(local, statusError)) && !statusError;
    if (regular && fs::file_size(local, sizeError) == static_cast<uintmax_t>(file.size) && !sizeError) {
      bool adopted = false;
      {
        PathLocks::Guard guard(commitLocks, file.path);
        std::string digest;
        if (stillWanted(job) && sha256FileHex(local, digest) && digest == file.sha256) {
          recordInstalled(file, m, nowSeconds());
          adopted = true;
        }
      }
      if (adopted) {
        jobSucceeded(task, groupId);
        return;
      }
    }
  }
  if (jobPriority(job) == Priority::Background && !ensureSpace(static_cast<uint64_t>(file.size))) {
    dropJob(task.job);
    return;
  }

  // Where the installed copy holds each chunk digest; the first place wins.
  struct Place {
    uint64_t offset;
    uint64_t length;
  };
  std::unordered_map<std::string, Place> reuse;
  if (record && record->size >= 0) {
    const uint64_t recordSize = static_cast<uint64_t>(record->size);
    if (record->chunks.size() >= 2) {
      const uint64_t step = static_cast<uint64_t>(std::max<int32_t>(record->chunkSize, 0));
      for (size_t i = 0; i < record->chunks.size(); ++i) {
        const uint64_t offset = i * step;
        if (offset >= recordSize) break;
        reuse.emplace(record->chunks[i], Place{offset, std::min(step, recordSize - offset)});
      }
    } else {
      reuse.emplace(record->sha256, Place{0, recordSize});
    }
  }

  job.chunkSources.assign(file.chunks.size(), ChunkSource{});
  job.chunkDone.assign(file.chunks.size(), 0);
  std::vector<int32_t> fetchList;
  uint64_t downloadBytes = 0;
  for (size_t i = 0; i < file.chunks.size(); ++i) {
    const BlobRef& chunk = file.chunks[i];
    auto place = reuse.find(chunk.sha256);
    if (place != reuse.end() && place->second.length == chunk.size) {
      job.chunkSources[i] = ChunkSource{place->second.offset, place->second.length, true};
    } else if (!hasBlob(chunk)) {
      fetchList.push_back(static_cast<int32_t>(i));
      downloadBytes += chunk.wireSize;
    }
  }
  bytesTotal.fetch_add(downloadBytes);
  job.remaining.store(static_cast<int32_t>(fetchList.size()));

  if (fetchList.empty()) {
    installFile(task, transport);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (int32_t i : fetchList) pushTask(FetchTask{task.job, i, task.job->priority});
  }
  work.notify_all();
}

void AssetStore::Impl::runBundleJob(const FetchTask& task, net::HttpTransport* transport) {
  FileJob& job = *task.job;
  const Manifest& m = *job.manifest;
  const std::string& groupId = m.groups[static_cast<size_t>(job.groupIndex)].id;

  std::vector<uint32_t> missing;
  uint64_t bytes = 0;
  for (uint32_t index : job.bundleFiles) {
    const ManifestFile& member = m.files[index];
    if (state.hasDigest(member.path, member.sha256)) continue;
    missing.push_back(index);
    bytes += static_cast<uint64_t>(member.size);
  }
  job.bundleFiles = std::move(missing);
  if (job.bundleFiles.empty()) {
    jobSucceeded(task, groupId);
    return;
  }
  if (jobPriority(job) == Priority::Background && !ensureSpace(bytes)) {
    dropJob(task.job);
    return;
  }
  job.chunkSources.assign(1, ChunkSource{});
  job.chunkDone.assign(1, 0);
  const BlobRef& bundle = job.bundleRef.front();
  if (hasBlob(bundle)) {
    job.remaining.store(0);
    installBundle(task, transport);
    return;
  }
  bytesTotal.fetch_add(bundle.wireSize);
  job.remaining.store(1);
  {
    std::lock_guard<std::mutex> lock(mutex);
    pushTask(FetchTask{task.job, 0, job.priority});
  }
  work.notify_all();
}

void AssetStore::Impl::runChunk(const FetchTask& task, net::HttpTransport* transport) {
  FileJob& job = *task.job;
  if (job.cancelled.load()) return;
  const size_t i = static_cast<size_t>(task.blobIndex);
  const BlobRef& blob = job.isBundleJob() ? job.bundleRef[i]
                                          : job.manifest->files[static_cast<size_t>(job.fileIndex)].chunks[i];
  const Outcome outcome = fetchBlob(blob, jobPriority(job), transport);
  if (outcome != Outcome::Ok) {
    log("chunk fetch failed: " + jobKey(job) + " (" + outcomeName(outcome) + ")");
    jobFailed(task, outcome);
    return;
  }
  job.chunkDone[i] = 1;
  if (job.remaining.fetch_sub(1) == 1 && !job.cancelled.load()) {
    if (job.isBundleJob())
      installBundle(task, transport);
    else
      installFile(task, transport);
  }
}

// ---- one blob ----

Outcome AssetStore::Impl::fetchBlob(const BlobRef& blob, Priority priority, net::HttpTransport* transport) {
  if (hasBlob(blob)) return Outcome::Ok;
  const fs::path blobFile = blobPath(blob);
  if (blob.wireSize == 0) {
    clearNonRegular(blobFile);
    const int fd = ::open(blobFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Outcome::Io;
    ::close(fd);
    return Outcome::Ok;
  }
  std::unique_lock<std::mutex> lock(mutex);
  bool announcedWait = false;
  while (true) {
    if (stopping.load()) return Outcome::Cancelled;
    if (!inFlight.count(blob.wireSha256)) {
      if (hasBlob(blob)) return Outcome::Ok;
      inFlight.insert(blob.wireSha256);
      lock.unlock();
      testPoint("download", blob.wireSha256);
      const Outcome outcome = fetchRanges(blob, priority, transport, blobFile, partPath(blob));
      lock.lock();
      inFlight.erase(blob.wireSha256);
      lock.unlock();
      work.notify_all();
      return outcome;
    }
    if (!announcedWait) {
      announcedWait = true;
      lock.unlock();
      testPoint("await-download", blob.wireSha256);
      lock.lock();
      continue;
    }
    work.wait(lock);
  }
}

Outcome AssetStore::Impl::fetchRanges(const BlobRef& blob, Priority priority, net::HttpTransport* transport,
                                      const fs::path& blobFile, const fs::path& partFile) {
  const uint64_t total = blob.wireSize;
  const std::string url = baseUrl() + blobRemotePath(blob.wireSha256);
  const uint64_t rangeBytes = std::max<uint64_t>(config.rangeBytes, 1);
  const bool background = priority == Priority::Background;
  int32_t failures = 0;

  if (isStopping()) return Outcome::Cancelled;
  while (true) {
    // Start of an attempt: resume a partial download of at most the blob's size.
    uint64_t offset = 0;
    {
      std::error_code ec;
      const fs::file_status status = clearNonRegular(partFile);
      if (fs::is_regular_file(status)) {
        const uintmax_t size = fs::file_size(partFile, ec);
        if (!ec && size <= total)
          offset = size;
        else
          fs::remove(partFile, ec);
      }
    }
    int64_t retryAfterMs = 0;
    bool wrote = false;

    // Every download of the store waits out the host's Retry-After.
    const int64_t hold = retryHoldMs.load();
    const int64_t now = monotonicMs();
    if (hold > now && !sleepFor(std::min(hold - now, kMaxRetryHoldMs))) return Outcome::Cancelled;

    Outcome failure = Outcome::Ok;
    if (offset < total) {
      PartFile part;
      if (!part.open(partFile)) return Outcome::Io;
      while (offset < total) {
        const uint64_t length = std::min(total - offset, rangeBytes);
        if (background) {
          if (config.backgroundBytesPerSecond) {
            std::chrono::steady_clock::time_point next;
            {
              std::lock_guard<std::mutex> lock(limiterMutex);
              next = nextBackgroundStart;
            }
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
            if (wait.count() > 0 && !sleepFor(wait.count())) return Outcome::Cancelled;
          }
          // Foreground work goes first, for up to 2 s per range.
          for (int round = 0; round < 20; ++round) {
            {
              std::lock_guard<std::mutex> lock(mutex);
              if (queues[0].empty() && queues[1].empty()) break;
            }
            if (!sleepFor(100)) break;
          }
        }

        net::HttpRequest request;
        request.method = "GET";
        request.url = url;
        if (!(offset == 0 && length == total))
          request.headers["Range"] =
              "bytes=" + std::to_string(offset) + "-" + std::to_string(offset + length - 1);
        const net::HttpResponse response = send(transport, request);

        const char* bytes = nullptr;
        if (response.status == 206 && response.body.size() == length)
          bytes = response.body.data();
        else if (response.status == 200 && response.body.size() == total)
          bytes = response.body.data() + offset;
        if (!bytes) {
          part.close();
          if (response.status == 416) {
            std::error_code ec;
            fs::remove(partFile, ec);
            failure = Outcome::Corrupt;
          } else {
            failure = classifyFailure(response, retryAfterMs);
            if (failure == Outcome::NotFound) return failure;
          }
          break;
        }

        transportFailures.store(0);
        if (!part.append(bytes, static_cast<size_t>(length))) {
          part.close();
          const std::optional<uint64_t> free = freeSpace();
          return free && *free < length ? Outcome::DiskFull : Outcome::Io;
        }
        bytesDone.fetch_add(length);
        offset += length;
        wrote = true;
        if (background && config.backgroundBytesPerSecond) {
          std::lock_guard<std::mutex> lock(limiterMutex);
          const auto cost = std::chrono::microseconds(
              static_cast<int64_t>(length * 1000000 / config.backgroundBytesPerSecond));
          nextBackgroundStart = std::max(nextBackgroundStart, std::chrono::steady_clock::now()) + cost;
        }
        if (config.stopAfterPartialRanges && offset < total &&
            partialRanges.fetch_add(1) + 1 >= config.stopAfterPartialRanges) {
          part.close();
          {
            std::lock_guard<std::mutex> lock(mutex);
            stopping.store(true);
          }
          work.notify_all();
          {
            std::lock_guard<std::mutex> lock(sleepMutex);
            wake.notify_all();
          }
          return Outcome::Cancelled;
        }
        if (isStopping()) return Outcome::Cancelled;
      }
    }

    if (failure == Outcome::Ok) {
      // The whole blob is in the ".part" file: it must be the blob the digest names.
      std::string digest;
      if (sha256FileHex(partFile, digest) && digest == blob.wireSha256) {
        clearNonRegular(blobFile);
        std::error_code ec;
        fs::rename(partFile, blobFile, ec);
        return ec ? Outcome::Io : Outcome::Ok;
      }
      std::error_code ec;
      fs::remove(partFile, ec);
      uint64_t done = bytesDone.load();
      while (!bytesDone.compare_exchange_weak(done, done - std::min(done, total))) {
      }
      failure = Outcome::Corrupt;
    }

    failures = wrote && failure != Outcome::Corrupt ? 0 : failures + 1;
    if (failures >= config.attempts) return failure;
    int64_t delay = backoffDelayMs(config.backoffBaseMs, failures, static_cast<uint32_t>(jitter()()));
    if (retryAfterMs > 0 && retryAfterMs > delay) delay = retryAfterMs;
    if (!sleepFor(delay)) return Outcome::Cancelled;
  }
}

// ---- documents and failed answers ----

bool AssetStore::Impl::getDocument(net::HttpTransport* transport, const std::string& relativePath,
                                   std::string& body, Outcome& outcome) {
  net::HttpRequest request;
  request.method = "GET";
  request.url = baseUrl() + relativePath;
  request.headers["Cache-Control"] = "no-cache";
  net::HttpResponse response = send(transport, request);
  if (response.status == 200) {
    transportFailures.store(0);
    body = std::move(response.body);
    outcome = Outcome::Ok;
    return true;
  }
  int64_t retryAfterMs = 0;
  outcome = classifyFailure(response, retryAfterMs);
  if (response.status == 0) outcome = Outcome::Offline;
  return false;
}

Outcome AssetStore::Impl::classifyFailure(const net::HttpResponse& response, int64_t& retryAfterMs) {
  retryAfterMs = 0;
  if (response.status == 0) {
    transportFailures.fetch_add(1);
    return Outcome::Network;
  }
  transportFailures.store(0);
  if (isPermanentHttpStatus(response.status)) return Outcome::NotFound;
  auto header = response.headers.find("retry-after");
  if (header != response.headers.end()) {
    const double nowMs = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                 .count());
    if (const std::optional<double> delay = parseRetryAfter(header->second, nowMs)) {
      retryAfterMs = saturatingCast<int64_t>(*delay);  // 0 .. 900,000
      if (retryAfterMs > 0) {
        const int64_t until = monotonicMs() + retryAfterMs;
        int64_t held = retryHoldMs.load();
        while (held < until && !retryHoldMs.compare_exchange_weak(held, until)) {
        }
      }
    }
  }
  return Outcome::Network;
}

}  // namespace vantrel::assets
