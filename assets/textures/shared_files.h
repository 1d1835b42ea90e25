// The shared verified file cache: local copies of files from one remote file
// tree (the asset host's tree below a base URL) in one local folder, each with
// a small ".meta" sidecar (size, entity tag, last use, pin, SHA-256). Callers
// name a file by its relative path and get its bytes; `fetch` decides between
// the local copy and the network. In manifest mode the cache mirrors a release
// described by an asset manifest and keeps a list of files known to be stale.
//
// One instance per process, created by the asset boot and shared through a
// shared pointer. Every operation may be called from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "assets/store/audit_state.h"
#include "assets/textures/fetched.h"

namespace vantrel::texstream {

using Fetched = assets::Fetched;
// One HTTP GET: (URL, request headers with lower-case names) -> the answer.
using FetchHook =
    std::function<Fetched(const std::string& url, const std::map<std::string, std::string>& headers)>;

// The sidecar of a cached file.
struct SidecarMeta {
  uint64_t size = 0;
  std::string etag;
  int64_t use = 0;  // Unix seconds of the download or the last use
  bool pin = false;
  std::string sha;  // empty when unknown
};

// Path and file helpers of the cache.
bool isSafeRelativePath(const std::string& path);
// The host of an absolute URL in lower case (and its scheme as written); empty
// when the URL has no "://".
std::string urlHostOf(const std::string& url, std::string* scheme = nullptr);
std::string urlEncodePath(const std::string& path);
bool readFileInto(const std::filesystem::path& file, std::string& out);
// Writes "<file>.part" and renames it over the file, creating the folders.
bool writeFileAtomic(const std::filesystem::path& file, const std::string& bytes);
std::filesystem::path sidecarPathOf(const std::filesystem::path& dataFile);
bool readSidecar(const std::filesystem::path& dataFile, SidecarMeta& meta);
void writeSidecar(const std::filesystem::path& dataFile, const SidecarMeta& meta);
// The sidecar text of a record.
std::string sidecarText(const SidecarMeta& meta);
// Reads a sidecar text into `meta` (missing keys keep the values given).
void parseSidecarText(const std::string& text, SidecarMeta& meta);

class SharedFiles {
 public:
  struct Options {
    std::string baseUrl;
    std::vector<std::string> allowedHosts;  // the build's three asset hosts
    bool httpsOnly = true;
    std::filesystem::path root;
    FetchHook fetcher;
    std::function<void(const std::string&)> log;
    bool manifestMode = false;
    std::string manifestPath;
    std::string manifestPrefix = "game-assets/";
    std::function<std::string(const void* bytes, size_t count)> hasher;
    Options();
  };

  struct FetchOptions {
    uint64_t maxBytes = 16777216;
    bool revalidate = true;
    bool pin = false;
    bool gzip = false;
    bool ensureOnly = false;
    bool store = true;
    std::function<bool(const std::string& path, const std::string& body)> verifier;
  };

  enum FetchStatus : int32_t { Updated = 0, Current = 1, Missing = 2, Failed = 3, Refused = 4 };

  explicit SharedFiles(Options options);
  ~SharedFiles();
  SharedFiles(const SharedFiles&) = delete;
  SharedFiles& operator=(const SharedFiles&) = delete;

  bool isOpen() const { return open_; }
  // Open and mirroring a release described by an asset manifest.
  bool hasManifest() const { return open_ && options_.manifestMode; }
  // The base URL with its final "/" when open, else empty.
  std::string baseUrl() const;
  std::string storedEtag(const std::string& path);

  FetchStatus fetch(const std::string& path, std::string& out, const FetchOptions& options);
  // The bytes form for callers that keep byte vectors.
  FetchStatus fetch(const std::string& path, std::vector<uint8_t>& out);

  // Deletes the file and its sidecar and forgets the path for this run.
  void remove(const std::string& path);
  // One item per cached file whose sidecar records a digest, sorted by key.
  std::vector<assets::AuditItem> auditItems() const;
  // Files known to be out of date (manifest mode).
  size_t staleCount() const;
  // Fetches every stale file again; stops when `stop` answers true. The count refreshed.
  size_t refreshStale(const std::function<bool()>& stop);

 private:
  void report(const std::string& text) const;
  FetchStatus localCopy(const std::filesystem::path& file, SidecarMeta meta, bool haveMeta, std::string& out,
                        const FetchOptions& options);
  void saveStaleList();

  Options options_;
  bool open_ = false;
  mutable std::mutex mutex_;
  std::set<std::string> revalidated_;
  std::set<std::string> missing_;
  std::set<std::string> stale_;
};

}  // namespace vantrel::texstream
