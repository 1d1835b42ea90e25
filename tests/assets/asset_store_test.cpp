// The asset store end to end against the loopback asset host over TLS: a cold
// install of a release, restart without the host, the sync's outcomes, the
// rollback floor and the switch to a new release with its prune.
#include <gtest/gtest.h>

#include <set>

#include "assets/store/store_state.h"
#include "core/json.h"
#include "core/json_writer.h"
#include "tests/assets/store_rig.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::bytesOf;
using fixture::StoreRig;
using fixture::waitFor;

// A tier-0 file of two chunks and a bundle of two members, a region group and
// an evictable group at tier 1.
test::ReleaseSpec storeRelease(int64_t version = 3) {
  test::ReleaseSpec spec;
  spec.version = version;
  spec.chunkSize = 4096;
  spec.channel = "release";
  test::GroupSpec boot{"boot", 0, "", false, std::nullopt, {}, {true}};
  boot.files = {{"data/items.bin", bytesOf(1, 6000), -1, true},
                {"ui/one.txt", "one", 0},
                {"ui/two.txt", bytesOf(2, 700), 0}};
  test::GroupSpec region{"region-1-2", 1, "region", true, std::make_pair(int64_t{1}, int64_t{2}), {}, {}};
  region.files = {{"world/r12.bin", bytesOf(3, 5000), -1}};
  test::GroupSpec sounds{"sounds", 1, "", true, std::nullopt, {}, {}};
  sounds.files = {{"audio/hit.ogg", bytesOf(4, 300), -1}};
  spec.groups = {boot, region, sounds};
  return spec;
}

std::string releaseRecordText(const test::BuiltRelease& r) {
  std::string text;
  net::JsonWriter w(text);
  w.beginObject()
      .key("latest")
      .str(r.latest)
      .key("sig")
      .str(r.sig)
      .key("manifest")
      .str(r.manifest)
      .endObject();
  return text;
}

// Installs every tier of `release` through open, sync and requestTier.
void installAll(AssetStore& store, int maxTier = 1) {
  const AssetStore::SyncResult synced = fixture::openAndSync(store);
  ASSERT_EQ(synced.outcome, Outcome::Ok);
  store.requestTier(maxTier, Priority::Critical);
  ASSERT_TRUE(waitFor([&] { return store.isTierReady(maxTier); }));
}

TEST(AssetStore, ColdInstallPutsTheReleaseOnDiskByteForByte) {
  StoreRig rig;
  const test::ReleaseSpec spec = storeRelease();
  const test::BuiltRelease release = test::buildRelease(spec);
  rig.host.publish(release);
  std::mutex readyMutex;
  std::set<std::string> ready;
  AssetStore::Config config = rig.config();
  config.groupReady = [&](const std::string& id) {
    std::lock_guard<std::mutex> lock(readyMutex);
    ready.insert(id);
  };
  AssetStore store(config);

  const AssetStore::SyncResult synced = fixture::openAndSync(store);
  EXPECT_EQ(synced.outcome, Outcome::Ok);
  EXPECT_TRUE(synced.updated);
  EXPECT_FALSE(synced.fromCache);
  EXPECT_EQ(synced.version, 3);
  EXPECT_EQ(store.manifestVersion(), 3);
  EXPECT_GT(store.missingBytesUpToTier(0), 0u);

  // Tier 0 first; tier 1 stays untouched until asked for.
  store.requestTier(0, Priority::Critical);
  ASSERT_TRUE(waitFor([&] { return store.isTierReady(0); }));
  EXPECT_EQ(store.missingBytesUpToTier(0), 0u);
  EXPECT_FALSE(store.isInstalled("world/r12.bin"));
  store.requestTier(1, Priority::Background);
  ASSERT_TRUE(waitFor([&] { return store.isTierReady(1); }));
  ASSERT_TRUE(waitFor([&] { return store.progress().activeTasks == 0; }));

  for (const test::GroupSpec& group : spec.groups) rig.expectInstalled(group);
  EXPECT_TRUE(rig.folderEmpty(".assets/dl"));
  EXPECT_TRUE(rig.folderEmpty(".assets/tmp"));
  EXPECT_EQ(fixture::readFile(rig.dir / ".assets/release.json"), releaseRecordText(release));
  const AssetStore::Progress progress = store.progress();
  EXPECT_EQ(progress.failedFiles, 0);
  EXPECT_EQ(progress.bytesDone, progress.bytesTotal);
  EXPECT_EQ(progress.filesDone, progress.filesTotal);
  {
    std::lock_guard<std::mutex> lock(readyMutex);
    EXPECT_EQ(ready, (std::set<std::string>{"boot", "region-1-2", "sounds"}));
  }
  EXPECT_EQ(store.leaseFile("ui/two.txt"), (rig.dir / "ui/two.txt").string());

  // The documents: each fetched once, the two signed ones without caching.
  for (const std::string doc : {"latest.json", "latest.json.sig"}) {
    const auto requests = rig.host.requestsFor(doc);
    ASSERT_EQ(requests.size(), 1u) << doc;
    EXPECT_EQ(requests[0].header("cache-control"), "no-cache") << doc;
  }
  EXPECT_EQ(rig.host.requestsFor("manifests/" + release.manifestSha256 + ".json").size(), 1u);
  // Every blob fetched once, at its place, and nothing else was sent.
  uint64_t served = release.latest.size() + release.sig.size() + release.manifest.size();
  for (const auto& [wire, bytes] : release.blobs) {
    EXPECT_EQ(rig.blobRequests(wire), 1u) << wire;
    served += bytes.size();
  }
  EXPECT_EQ(rig.host.releaseTotals().requests, 3 + release.blobs.size());
  EXPECT_EQ(rig.host.releaseTotals().bodyBytes, served);
  EXPECT_EQ(rig.host.stats("latest.json.sig").bodyBytes, release.sig.size());

  store.stop();
  const std::string stateText = fixture::readFile(rig.dir / ".assets/state.json");
  EXPECT_EQ(stateText.rfind("{\"format\":1,\"highest\":3,\"files\":[", 0), 0u) << stateText;
  const std::optional<net::Json> state = net::Json::parse(stateText);
  ASSERT_TRUE(state);
  std::set<std::string> recorded;
  for (const net::Json& record : state->find("files")->arrayValue) {
    ASSERT_EQ(record.arrayValue.size(), 7u);
    recorded.insert(record.arrayValue[0].stringValue);
  }
  EXPECT_EQ(recorded, (std::set<std::string>{"data/items.bin", "ui/one.txt", "ui/two.txt", "world/r12.bin",
                                             "audio/hit.ogg"}));
}

TEST(AssetStore, RestartWithTheHostStoppedKeepsTheInstalledRelease) {
  StoreRig rig;
  const test::ReleaseSpec spec = storeRelease();
  rig.host.publish(test::buildRelease(spec));
  {
    AssetStore store(rig.config());
    installAll(store);
  }
  rig.host.stop();

  AssetStore store(rig.config());
  EXPECT_EQ(store.open(), Outcome::Ok);
  EXPECT_TRUE(store.hasManifest());
  EXPECT_EQ(store.manifestVersion(), 3);
  const AssetStore::SyncResult synced = store.sync();
  EXPECT_EQ(synced.outcome, Outcome::Offline);
  EXPECT_TRUE(synced.fromCache);
  EXPECT_FALSE(synced.updated);
  EXPECT_EQ(synced.version, 3);

  // Nothing is left to fetch, and every file can be used.
  EXPECT_TRUE(store.isTierReady(1));
  store.requestTier(1, Priority::Critical);
  const AssetStore::Progress progress = store.progress();
  EXPECT_EQ(progress.filesTotal, 0);
  EXPECT_EQ(progress.queuedForeground, 0);
  for (const test::GroupSpec& group : spec.groups) {
    for (const test::FileSpec& f : group.files) {
      const std::string local = store.leaseFile(f.path);
      ASSERT_FALSE(local.empty()) << f.path;
      EXPECT_EQ(fixture::readFile(local), f.content);
    }
  }
  const std::vector<std::string> lines = rig.logLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("store open: state ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" ms, cached release "), std::string::npos) << lines[0];
}

TEST(AssetStore, CachedReleaseIsVerifiedAgainAtOpen) {
  const test::BuiltRelease release = test::buildRelease(storeRelease());
  const test::BuiltRelease other = test::buildRelease(storeRelease(4));
  struct Case {
    const char* name;
    std::function<void(const fs::path& root)> prepare;
    const char* rejection;  // expected log line, or null for none
  };
  const std::vector<Case> cases = {
      {"no release record", [](const fs::path&) {}, nullptr},
      {"manifest edited after it was recorded",
       [&](const fs::path& root) {
         std::string edited = release.manifest;
         edited[edited.find("\"tier\":0")] = ' ';
         writeReleaseRecord(root, release.latest, release.sig, edited);
       },
       "cached release rejected: bad_manifest"},
      {"signature of another pointer",
       [&](const fs::path& root) { writeReleaseRecord(root, release.latest, other.sig, release.manifest); },
       "cached release rejected: bad_signature"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    c.prepare(rig.dir.path());
    AssetStore store(rig.config());
    EXPECT_EQ(store.open(), Outcome::Ok);
    EXPECT_FALSE(store.hasManifest());
    EXPECT_EQ(store.manifestVersion(), 0);
    bool rejected = false;
    for (const std::string& line : rig.logLines())
      rejected = rejected || line.rfind("cached release", 0) == 0;
    if (c.rejection)
      EXPECT_TRUE(rig.logged(c.rejection));
    else
      EXPECT_FALSE(rejected);
  }
}

TEST(AssetStore, SyncOutcomes) {
  using Host = test::LoopbackAssetHost;
  struct Case {
    const char* name;
    std::function<void(test::ReleaseSpec&)> edit;                 // applied before the release is built
    std::function<void(Host&, const test::BuiltRelease&)> serve;  // after it is published
    Outcome expected;
  };
  const auto reply = [](int status) { return test::HttpReply{status, {}, "status"}; };
  const std::vector<Case> cases = {
      {"signature of another text, twice", nullptr,
       [](Host& h, const test::BuiltRelease&) {
         h.serve("latest.json.sig", test::harnessKey().signatureText("x"));
       },
       Outcome::BadSignature},
      {"signature bad once, good 400 ms later", nullptr,
       [](Host& h, const test::BuiltRelease& r) {
         h.script("latest.json.sig", {test::HttpReply{200, {}, test::harnessKey().signatureText("x")},
                                      test::HttpReply{200, {}, r.sig}});
       },
       Outcome::Ok},
      {"key id no key carries", [](test::ReleaseSpec& s) { s.keyId = "k9"; }, nullptr, Outcome::UnknownKey},
      {"another channel", [](test::ReleaseSpec& s) { s.channel = "beta"; }, nullptr, Outcome::BadManifest},
      {"no channel", [](test::ReleaseSpec& s) { s.channel.clear(); }, nullptr, Outcome::Ok},
      {"minApp above the app", [](test::ReleaseSpec& s) { s.minApp = 5; }, nullptr, Outcome::AppTooOld},
      {"minApp equal to the app", [](test::ReleaseSpec& s) { s.minApp = 4; }, nullptr, Outcome::Ok},
      {"manifest not the one the pointer names", nullptr,
       [](Host& h, const test::BuiltRelease& r) {
         std::string other = r.manifest;
         other.back() = ' ';
         h.serve("manifests/" + r.manifestSha256 + ".json", other);
       },
       Outcome::BadManifest},
      {"pointer gone", nullptr,
       [&](Host& h, const test::BuiltRelease&) { h.script("latest.json", {reply(404)}); }, Outcome::NotFound},
      {"signature answered 500", nullptr,
       [&](Host& h, const test::BuiltRelease&) { h.script("latest.json.sig", {reply(500)}); },
       Outcome::Offline},
      {"manifest answered 503", nullptr,
       [&](Host& h, const test::BuiltRelease& r) {
         h.script("manifests/" + r.manifestSha256 + ".json", {reply(503)});
       },
       Outcome::Offline},
      {"host gone", nullptr, [](Host& h, const test::BuiltRelease&) { h.stop(); }, Outcome::Offline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    test::ReleaseSpec spec = storeRelease();
    if (c.edit) c.edit(spec);
    const test::BuiltRelease release = test::buildRelease(spec);
    rig.host.publish(release);
    if (c.serve) c.serve(rig.host, release);
    AssetStore::Config config = rig.config();
    config.appVersionCode = 4;
    AssetStore store(config);
    const AssetStore::SyncResult synced = fixture::openAndSync(store);
    EXPECT_EQ(synced.outcome, c.expected);
    EXPECT_EQ(synced.updated, c.expected == Outcome::Ok);
    // Without a manifest before the sync there is no cache to fall back on.
    EXPECT_FALSE(synced.fromCache);
    EXPECT_EQ(store.hasManifest(), c.expected == Outcome::Ok);
    EXPECT_EQ(fs::exists(rig.dir / ".assets/release.json"), c.expected == Outcome::Ok);
  }
}

TEST(AssetStore, BadSignatureFetchesBothDocumentsTwice400MsApartAndNoManifest) {
  StoreRig rig;
  const test::BuiltRelease release = test::buildRelease(storeRelease());
  rig.host.publish(release);
  rig.host.serve("latest.json.sig", test::harnessKey().signatureText("not the pointer"));
  AssetStore store(rig.config());
  EXPECT_EQ(fixture::openAndSync(store).outcome, Outcome::BadSignature);

  for (const std::string doc : {"latest.json", "latest.json.sig"}) {
    const auto requests = rig.host.requestsFor(doc);
    ASSERT_EQ(requests.size(), 2u) << doc;
    EXPECT_GE(requests[1].receivedAt - requests[0].receivedAt, std::chrono::milliseconds(400)) << doc;
  }
  EXPECT_TRUE(rig.host.requestsFor("manifests/" + release.manifestSha256 + ".json").empty());
}

TEST(AssetStore, CachedFailuresKeepTheCurrentRelease) {
  StoreRig rig;
  rig.host.publish(test::buildRelease(storeRelease()));
  AssetStore store(rig.config());
  installAll(store, 0);
  rig.host.script("latest.json", {test::HttpReply{404, {}, "gone"}});
  const AssetStore::SyncResult synced = store.sync();
  EXPECT_EQ(synced.outcome, Outcome::NotFound);
  EXPECT_TRUE(synced.fromCache);
  EXPECT_EQ(synced.version, 3);
  EXPECT_TRUE(store.isTierReady(0));
}

TEST(AssetStore, RollbackFloorHoldsAcrossRestarts) {
  StoreRig rig;
  const test::BuiltRelease v9 = test::buildRelease(storeRelease(9));
  rig.host.publish(v9);
  {
    AssetStore store(rig.config());
    installAll(store, 0);
    // The same release again: nothing to do, the manifest is not fetched again.
    const AssetStore::SyncResult again = store.sync();
    EXPECT_EQ(again.outcome, Outcome::Ok);
    EXPECT_FALSE(again.updated);
    EXPECT_EQ(again.version, 9);
    EXPECT_EQ(rig.host.requestsFor("manifests/" + v9.manifestSha256 + ".json").size(), 1u);

    rig.host.publish(test::buildRelease(storeRelease(7)));
    const AssetStore::SyncResult older = store.sync();
    EXPECT_EQ(older.outcome, Outcome::Rollback);
    EXPECT_FALSE(older.fromCache);
    EXPECT_EQ(older.version, 9);
  }
  EXPECT_NE(fixture::readFile(rig.dir / ".assets/state.json").find("\"highest\":9"), std::string::npos);

  AssetStore restarted(rig.config());
  EXPECT_EQ(restarted.open(), Outcome::Ok);
  EXPECT_EQ(restarted.manifestVersion(), 9);
  EXPECT_EQ(restarted.sync().outcome, Outcome::Rollback);
  // An equal version is accepted.
  rig.host.publish(test::buildRelease(storeRelease(9)));
  EXPECT_EQ(restarted.sync().outcome, Outcome::Ok);
}

TEST(AssetStore, NewReleasePrunesDroppedFilesAndBlobsAndFetchesOnlyChangedChunks) {
  StoreRig rig;
  test::ReleaseSpec v1;
  v1.version = 1;
  v1.chunkSize = 4096;
  const std::string y1 = bytesOf(10, 4 * 4096);
  std::string y2 = y1;
  y2.replace(2 * 4096 + 7, 5, "fresh");
  test::GroupSpec base{"base", 0, "", false, std::nullopt, {}, {}};
  base.files = {{"data/y.bin", y1, -1}, {"old/x.bin", bytesOf(11, 900), -1}, {"old/leased.bin", "kept", -1}};
  v1.groups = {base};
  const test::BuiltRelease r1 = test::buildRelease(v1);
  rig.host.publish(r1);
  AssetStore store(rig.config());
  installAll(store, 0);
  ASSERT_FALSE(store.leaseFile("old/leased.bin").empty());

  test::ReleaseSpec v2 = v1;
  v2.version = 2;
  v2.groups[0].files = {{"data/y.bin", y2, -1}};
  const test::BuiltRelease r2 = test::buildRelease(v2);
  const std::vector<std::string> oldChunks = fixture::chunkWires(r1, "data/y.bin");
  const std::vector<std::string> newChunks = fixture::chunkWires(r2, "data/y.bin");
  ASSERT_EQ(newChunks.size(), 4u);
  ASSERT_NE(oldChunks[2], newChunks[2]);

  // Leftovers in the download folder: junk, a download of a blob no release
  // names, and the start of a download the new release still needs.
  const fs::path dl = rig.dir / ".assets/dl";
  fixture::writeFile(dl / "junk.blob", "junk");
  fixture::writeFile(dl / (std::string(64, 'e') + ".part"), "stale");
  fixture::writeFile(dl / (oldChunks[2] + ".blob"), "old chunk");
  const std::string changedBlob = r2.blobs.at(newChunks[2]);
  fixture::writeFile(dl / (newChunks[2] + ".part"), changedBlob.substr(0, 100));

  rig.host.publish(r2);
  const AssetStore::SyncResult synced = store.sync();
  ASSERT_EQ(synced.outcome, Outcome::Ok);
  EXPECT_TRUE(synced.updated);
  EXPECT_FALSE(fs::exists(rig.dir / "old/x.bin"));
  EXPECT_EQ(fixture::readFile(rig.dir / "old/leased.bin"), "kept");
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dl, ec)) {
    const std::string stem = entry.path().stem().string();
    EXPECT_NE(std::find(newChunks.begin(), newChunks.end(), stem), newChunks.end()) << entry.path();
  }

  // The standing tier-0 request comes back against the new manifest.
  ASSERT_TRUE(waitFor([&] { return store.isTierReady(0); }));
  EXPECT_EQ(fixture::readFile(rig.dir / "data/y.bin"), y2);
  for (size_t i : {0, 1, 3})
    EXPECT_EQ(rig.blobRequests(newChunks[i]), 1u) << "chunk " << i << " was fetched again";
  // The changed chunk resumed where the leftover download stopped.
  EXPECT_EQ(rig.rangesAsked(newChunks[2]),
            std::vector<std::string>{"bytes=100-" + std::to_string(changedBlob.size() - 1)});
}

TEST(AssetStore, OpenRefusesAStoreItCannotUse) {
  struct Case {
    const char* name;
    std::function<void(AssetStore::Config&, const fs::path&)> edit;
  };
  const std::vector<Case> cases = {
      {"no transport factory", [](AssetStore::Config& c, const fs::path&) { c.transportFactory = nullptr; }},
      {"no base URL", [](AssetStore::Config& c, const fs::path&) { c.baseUrl.clear(); }},
      {"store folder taken by a file",
       [](AssetStore::Config&, const fs::path& root) { fixture::writeFile(root / ".assets", "file"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    AssetStore::Config config = rig.config();
    c.edit(config, rig.dir.path());
    AssetStore store(config);
    EXPECT_EQ(store.open(), Outcome::Io);
  }
}

}  // namespace
}  // namespace vantrel::assets
