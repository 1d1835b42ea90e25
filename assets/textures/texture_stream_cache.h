// The texture streamer: textures downloaded on demand from the asset host's
// texture tree (the ETC2 tree, or on the desktop the DDJ block-compressed
// source tree) into a disk cache. The asset boot configures, starts and stops
// it and publishes it as the process-wide instance; the integrity audit asks
// for the state of a cached texture and has a damaged one fetched again.
//
// This is the streamer's lifecycle, its key rule and its per-texture states;
// downloading and decoding come with the streaming workers.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "assets/textures/shared_files.h"

namespace vantrel::texstream {

struct TextureStreamConfig {
  std::string baseUrl;
  std::vector<std::string> allowedHosts;  // the build's three asset hosts
  bool httpsOnly = true;
  std::filesystem::path cacheDir;
  FetchHook fetch;
  int32_t workerCount = 6;
  uint64_t cacheBudgetBytes = 1610612736;
  uint64_t maxFileBytes = 16777216;
  int32_t maxAttempts = 5;
  int32_t retryBaseMs = 400;
  int32_t failureCooldownSec = 30;
  int64_t evictionGraceSec = 120;
  uint64_t uploadBytesPerSecond = 94371840;
  std::string ddjSourceUrl;
  bool useDdjSource = false;
  bool memoryOnly = false;
  std::function<void(const std::string&)> log;
  TextureStreamConfig();
};

// The cache path of a texture key ("a/b.ddj" -> "a/b.ktx"); empty for an
// invalid key.
std::string textureKeyToPath(const std::string& key);

// Host (lower case, without port) and scheme (lower case) of a URL; the host is
// empty when the URL has no "://" or its authority holds user information.
std::string parseUrlHost(const std::string& url, std::string* scheme = nullptr);

class TextureStreamCache {
 public:
  // Texture states: 0 unknown, 1 queued, 3 ready.
  static constexpr uint8_t kQueued = 1;
  static constexpr uint8_t kReady = 3;

  explicit TextureStreamCache(TextureStreamConfig config);
  ~TextureStreamCache();
  TextureStreamCache(const TextureStreamCache&) = delete;
  TextureStreamCache& operator=(const TextureStreamCache&) = delete;

  // Checks the base URL (and the DDJ source URL) against the allowed hosts and
  // schemes; false, after its log line, when it refuses.
  bool start();
  void stop();
  bool started() const;

  const TextureStreamConfig& config() const { return config_; }
  // The accepted DDJ source URL with its "/", or empty.
  std::string ddjUrl() const;
  bool usesDdjSource() const { return config_.useDdjSource; }

  std::filesystem::path pathForKey(const std::string& key) const;
  // Drops the cached texture and queues it for a new download.
  void refetch(const std::string& key);
  // 3 when the texture is ready (its cached file is present), 1 while queued, else 0.
  uint8_t stateOf(const std::string& key) const;

  // The download counters the asset status line shows.
  struct Stats {
    uint32_t queued = 0;
    uint32_t active = 0;
    uint64_t downloads = 0;
    uint64_t retries = 0;
    uint64_t failures = 0;
    bool online = false;
  };
  Stats stats() const;
  // The world is being entered: its textures come first.
  void setEntering(bool entering);
  bool entering() const;

  // The process-wide streamer; null while streaming is off.
  static TextureStreamCache* instance();
  static void setInstance(TextureStreamCache* cache);

 private:
  void report(const std::string& text) const;
  bool urlAccepted(const std::string& url) const;

  TextureStreamConfig config_;
  mutable std::mutex mutex_;
  bool started_ = false;
  std::string baseUrl_;
  std::string ddjUrl_;
  std::map<std::string, uint8_t> states_;
  bool entering_ = false;
  static std::atomic<TextureStreamCache*> instance_;
};

}  // namespace vantrel::texstream
