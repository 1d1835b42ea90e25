// A test rig for the asset store: a scratch data folder, the loopback asset
// host over TLS, a store configuration whose transports trust the test CA and
// whose log lines are kept, and helpers to wait for the store's work and to
// find a release's blobs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/asset_store.h"
#include "assets/store/release.h"
#include "core/net/http_transport.h"
#include "tests/assets/scratch.h"
#include "tests/support/asset_host.h"
#include "tests/support/test_pki.h"

namespace vantrel::assets::fixture {

// Waits up to `seconds` for `done`; true when it came true.
inline bool waitFor(const std::function<bool()>& done, double seconds = 30) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// `count` bytes that differ from seed to seed and compress a little.
inline std::string bytesOf(uint32_t seed, size_t count) {
  std::string out(count, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < count; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<char>((x % 7 == 0) ? 'a' : (x & 0xff));
  }
  return out;
}

// The manifest of a built release, as the store reads it.
inline Manifest manifestOf(const test::BuiltRelease& release) {
  Manifest m;
  EXPECT_EQ(parseManifest(release.manifest, m), Outcome::Ok);
  return m;
}

// Wire digests of a chunked file's chunks, in order.
inline std::vector<std::string> chunkWires(const test::BuiltRelease& release, const std::string& path) {
  const Manifest m = manifestOf(release);
  std::vector<std::string> wires;
  if (const ManifestFile* file = m.findFile(path)) {
    for (const BlobRef& chunk : file->chunks) wires.push_back(chunk.wireSha256);
  }
  return wires;
}

// Wire digest of a group's bundle.
inline std::string bundleWire(const test::BuiltRelease& release, const std::string& group, size_t index = 0) {
  const Manifest m = manifestOf(release);
  const ManifestGroup* g = m.findGroup(group);
  return g && index < g->bundles.size() ? g->bundles[index].wireSha256 : std::string();
}

// HTTP transports that trust the test CA.
inline std::function<std::shared_ptr<net::HttpTransport>()> loopbackTransports() {
  return [] {
    net::HttpTransportOptions options;
    options.caBundle = test::trustedIdentity().caPem;
    options.connectTimeoutSecs = 5;
    options.transferTimeoutSecs = 20;
    return net::makeHttpTransport(options);
  };
}

class StoreRig {
 public:
  ScratchDir dir;
  test::LoopbackAssetHost host;

  // A configuration over the scratch folder and the loopback host: two workers,
  // the harness key trusted as "k1", log lines kept.
  AssetStore::Config config() {
    AssetStore::Config c;
    c.baseUrl = host.baseUrl();
    c.rootDir = dir.path();
    c.trustedKeys = harnessKeys();
    c.workers = 2;
    c.transportFactory = loopbackTransports();
    c.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    };
    return c;
  }

  std::vector<std::string> logLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  bool logged(const std::string& line) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& l : lines_) {
      if (l == line) return true;
    }
    return false;
  }
  size_t blobRequests(const std::string& wire) const {
    return host.requestsFor(test::blobPathOf(wire)).size();
  }
  std::vector<std::string> rangesAsked(const std::string& wire) const {
    std::vector<std::string> ranges;
    for (const test::HttpExchange& ex : host.requestsFor(test::blobPathOf(wire)))
      ranges.push_back(ex.header("range"));
    return ranges;
  }
  // Every file of a release group spec is at its path with its content.
  void expectInstalled(const test::GroupSpec& group) const {
    for (const test::FileSpec& f : group.files)
      EXPECT_EQ(readFile(dir / f.path), f.content) << f.path << " differs from the release";
  }
  bool folderEmpty(const std::string& relative) const {
    std::error_code ec;
    return std::filesystem::is_empty(dir / relative, ec) && !ec;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Opens and syncs a store; the sync's outcome is returned.
inline AssetStore::SyncResult openAndSync(AssetStore& store) {
  EXPECT_EQ(store.open(), Outcome::Ok);
  return store.sync();
}

}  // namespace vantrel::assets::fixture
