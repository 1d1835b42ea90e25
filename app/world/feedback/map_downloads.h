// Downloads of the map editor's project and of the map cartography, each on a
// worker thread of its own that its destructor joins. Held by the world scene;
// idle until configured and asked for.
//
// Until the downloads are in, the fetchers keep their configuration and count
// the downloads asked for; the project document's reader comes with them, so
// no cached project is read back yet.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "render/world/map_project.h"

namespace vantrel_app {

class MapProjectFetch {
 public:
  struct Config {
    std::string baseUrl;
    std::string caBundle;
    std::string cacheFile;
    std::function<std::string()> accessToken;
  };

  void configure(const std::string& baseUrl, const std::string& caBundle, const std::string& cacheFile,
                 std::function<std::string()> accessToken) {
    std::lock_guard<std::mutex> lock(mutex_);
    config_ = Config{baseUrl, caBundle, cacheFile, std::move(accessToken)};
  }
  Config config() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return config_;
  }
  // The cached project, empty when there is none that reads.
  std::optional<vantrel::world::MapProject> loadCached() const { return std::nullopt; }
  // Asks for a download.
  void request() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_;
  }
  int requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  Config config_;
  int requests_ = 0;
};

class CartographyFetch {
 public:
  void configure(const std::string& baseUrl, const std::string& second) {
    std::lock_guard<std::mutex> lock(mutex_);
    baseUrl_ = baseUrl;
    second_ = second;
  }
  std::string baseUrl() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return baseUrl_;
  }
  void request() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_;
  }
  int requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  std::string baseUrl_;
  std::string second_;
  int requests_ = 0;
};

}  // namespace vantrel_app
