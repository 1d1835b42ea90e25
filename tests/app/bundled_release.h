// A data folder holding a complete release, as a bundled build ships it beside
// the program: a loopback asset host publishes a small signed release, an asset
// store installs every tier into the folder, and "bundle.json" marks it. The
// host keeps running so the bundled background check has something to ask.
// A program run over the folder must trust the harness key and the test CA:
// `programEnvironment` names both.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "assets/asset_store.h"
#include "core/net/http_transport.h"
#include "tests/support/asset_host.h"
#include "tests/support/test_pki.h"

namespace vantrel::test {

inline ReleaseSpec smallBundledRelease(int64_t version = 3) {
  ReleaseSpec spec;
  spec.version = version;
  GroupSpec core;
  core.id = "core";
  core.tier = 0;
  core.files = {{"data/start.txt", std::string(5000, 's')}, {"data/more.bin", std::string(300, 'm')}};
  GroupSpec extra;
  extra.id = "extra";
  extra.tier = 1;
  extra.files = {{"data/extra.txt", "extra content"}};
  spec.groups = {core, extra};
  return spec;
}

class BundledReleaseFolder {
 public:
  // Installs `spec` into `data`; false when the install did not finish in time.
  bool install(const std::filesystem::path& data, const ReleaseSpec& spec = smallBundledRelease()) {
    release = buildRelease(spec);
    host.publish(release);
    std::filesystem::create_directories(data);
    assets::AssetStore::Config c;
    c.baseUrl = host.baseUrl();
    c.rootDir = data;
    c.trustedKeys = {assets::TrustedKey{"k1", harnessKey().publicKey()}};
    c.workers = 2;
    c.transportFactory = [] {
      net::HttpTransportOptions options;
      options.caBundle = trustedIdentity().caPem;
      return net::makeHttpTransport(options);
    };
    assets::AssetStore store(std::move(c));
    if (store.open() != assets::Outcome::Ok) return false;
    if (store.sync().outcome != assets::Outcome::Ok) return false;
    store.requestTier(1, assets::Priority::Critical);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!store.isTierReady(1) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool ready = store.isTierReady(1);
    store.stop();
    std::ofstream(data / "bundle.json")
        << R"({"release":{"version":)" << spec.version << R"(},"totals":{"files":3}})";
    return ready;
  }

  // The environment a program run needs to accept the folder's release and
  // reach the host over TLS: the harness key as "k1" and the test CA in `caFile`.
  std::map<std::string, std::string> programEnvironment(const std::filesystem::path& caFile) const {
    std::ofstream(caFile) << trustedIdentity().caPem;
    return {{"VANTREL_TEST_TRUSTED_KEY", harnessKey().trustSpec()},
            {"VANTREL_TEST_CA_BUNDLE", caFile.string()}};
  }

  BuiltRelease release;
  LoopbackAssetHost host;
};

}  // namespace vantrel::test
