// The installers against the loopback asset host: chunks reused from the
// installed copy, a damaged blob in the download folder, the free-space check
// and a bundle whose member fails its digest.
#include <gtest/gtest.h>

#if VANTREL_TEST_HOOKS

#include "assets/store/asset_store_impl.h"
#include "tests/assets/store_rig.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::bytesOf;
using fixture::StoreRig;
using fixture::waitFor;

test::ReleaseSpec installRelease(int64_t version, std::vector<test::FileSpec> files,
                                 std::vector<bool> bundles = {}) {
  test::ReleaseSpec spec;
  spec.version = version;
  spec.chunkSize = 4096;
  test::GroupSpec group{"ui", 0, "", false, std::nullopt, std::move(files), std::move(bundles)};
  spec.groups = {group};
  return spec;
}

// Waits until tier 0 is installed or its work ended in failures.
void settle(AssetStore& store) {
  ASSERT_TRUE(waitFor([&] {
    const AssetStore::Progress p = store.progress();
    return store.isTierReady(0) || (p.failedFiles > 0 && p.activeTasks == 0 && p.queuedForeground == 0);
  }));
}

std::optional<Outcome> failureOf(AssetStore& store, const std::string& path) {
  std::lock_guard<std::mutex> lock(store.impl().mutex);
  auto it = store.impl().failures.find(path);
  if (it == store.impl().failures.end()) return std::nullopt;
  return it->second;
}

TEST(StoreInstall, ChangedLocalChunkIsFetchedAndItsBlobKept) {
  StoreRig rig;
  const std::string v1 = bytesOf(50, 3 * 4096);
  std::string v2 = v1;
  v2[2 * 4096 + 1] ^= 1;
  const test::BuiltRelease r1 = test::buildRelease(installRelease(1, {{"data/y.bin", v1, -1}}));
  rig.host.publish(r1);
  AssetStore store(rig.config());
  ASSERT_EQ(fixture::openAndSync(store).outcome, Outcome::Ok);
  store.requestTier(0, Priority::Critical);
  ASSERT_TRUE(waitFor([&] { return store.isTierReady(0); }));

  // The installed copy's middle chunk changes on disk behind the store's back.
  std::string damaged = v1;
  damaged[4096 + 10] ^= 1;
  fixture::writeFile(rig.dir / "data/y.bin", damaged);

  const test::BuiltRelease r2 = test::buildRelease(installRelease(2, {{"data/y.bin", v2, -1}}));
  rig.host.publish(r2);
  ASSERT_EQ(store.sync().outcome, Outcome::Ok);
  ASSERT_TRUE(waitFor([&] { return store.isTierReady(0); }));
  ASSERT_TRUE(waitFor([&] { return store.progress().activeTasks == 0; }));
  EXPECT_EQ(fixture::readFile(rig.dir / "data/y.bin"), v2);

  const std::vector<std::string> chunks = fixture::chunkWires(r2, "data/y.bin");
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(rig.blobRequests(chunks[0]), 1u) << "reused from the installed copy";
  EXPECT_EQ(rig.blobRequests(chunks[1]), 2u) << "its local bytes no longer matched";
  EXPECT_EQ(rig.blobRequests(chunks[2]), 1u);
  // Only blobs of chunks that were not marked reusable are consumed.
  EXPECT_TRUE(fs::exists(rig.dir / ".assets/dl" / (chunks[1] + ".blob")));
  EXPECT_FALSE(fs::exists(rig.dir / ".assets/dl" / (chunks[2] + ".blob")));
}

TEST(StoreInstall, DamagedBlobInTheDownloadFolderIsFetchedAgain) {
  StoreRig rig;
  const std::string content = bytesOf(51, 3000);
  const test::BuiltRelease built = test::buildRelease(installRelease(1, {{"data/f.bin", content, -1}}));
  rig.host.publish(built);
  const std::string wire = fixture::chunkWires(built, "data/f.bin").at(0);
  // Of the right size, so it counts as downloaded, but not the blob.
  fixture::writeFile(rig.dir / ".assets/dl" / (wire + ".blob"),
                     std::string(built.blobs.at(wire).size(), 'z'));
  AssetStore store(rig.config());
  ASSERT_EQ(fixture::openAndSync(store).outcome, Outcome::Ok);
  store.requestTier(0, Priority::Critical);
  settle(store);
  EXPECT_EQ(fixture::readFile(rig.dir / "data/f.bin"), content);
  EXPECT_EQ(rig.blobRequests(wire), 1u);
}

TEST(StoreInstall, FreeSpaceCheck) {
  constexpr uint64_t kSize = 5000;
  constexpr uint64_t kReserve = 1000;
  struct Case {
    const char* name;
    std::vector<std::optional<uint64_t>> answers;  // free space per query; the last repeats
    bool installs;
  };
  const std::vector<Case> cases = {
      {"query fails: no check", {std::nullopt}, true},
      {"size and reserve free", {kSize + kReserve}, true},
      {"a quarter of the reserve after eviction", {kSize + kReserve - 1, kSize + kReserve / 4}, true},
      {"less than that after eviction", {kSize + kReserve - 1, kSize + kReserve / 4 - 1}, false},
      {"nothing free", {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    rig.host.publish(test::buildRelease(installRelease(1, {{"data/f.bin", bytesOf(52, kSize), -1}})));
    AssetStore::Config config = rig.config();
    config.diskReserveBytes = kReserve;
    AssetStore store(config);
    std::atomic<size_t> queries{0};
    store.setTestHooks({nullptr, [&]() -> std::optional<uint64_t> {
                          const size_t at = queries.fetch_add(1);
                          return c.answers[std::min(at, c.answers.size() - 1)];
                        }});
    ASSERT_EQ(fixture::openAndSync(store).outcome, Outcome::Ok);
    store.requestTier(0, Priority::Critical);
    settle(store);
    EXPECT_EQ(store.isInstalled("data/f.bin"), c.installs);
    if (!c.installs) {
      EXPECT_EQ(failureOf(store, "data/f.bin"), Outcome::DiskFull);
      EXPECT_FALSE(rig.logged("install failed: data/f.bin (disk_full)"))
          << "a full disk logs no install line";
    }
    EXPECT_TRUE(rig.folderEmpty(".assets/tmp"));
  }
}

TEST(StoreInstall, BundleMembersWrittenBeforeAFailureStay) {
  StoreRig rig;
  const std::vector<test::FileSpec> members = {{"ui/a.txt", "alpha", 0},
                                               {"ui/b.txt", "bravo", 0},
                                               {"ui/c.txt", "charlie", 0},
                                               {"ui/d.txt", "delta", 0}};
  const test::ReleaseSpec spec = installRelease(1, members, {true});
  test::BuiltRelease built = test::buildRelease(spec);
  // The manifest names another digest for the third member than its bytes have.
  const std::string right = test::sha256HexOf("charlie");
  built.manifest.replace(built.manifest.find(right), right.size(), test::sha256HexOf("charlie!"));
  built.manifestSha256 = test::sha256HexOf(built.manifest);
  built.latest = test::pointerText(spec, built.manifest);
  built.sig = test::harnessKey().signatureText(built.latest);
  rig.host.publish(built);

  AssetStore store(rig.config());
  ASSERT_EQ(fixture::openAndSync(store).outcome, Outcome::Ok);
  store.requestTier(0, Priority::Critical);
  settle(store);
  EXPECT_TRUE(rig.logged("bundle install failed: bundle|ui|0 (corrupt)"));
  EXPECT_TRUE(store.isInstalled("ui/a.txt"));
  EXPECT_TRUE(store.isInstalled("ui/b.txt"));
  EXPECT_EQ(fixture::readFile(rig.dir / "ui/b.txt"), "bravo");
  EXPECT_FALSE(store.isInstalled("ui/c.txt"));
  EXPECT_FALSE(store.isInstalled("ui/d.txt"));
  EXPECT_FALSE(fs::exists(rig.dir / "ui/c.txt"));
  EXPECT_EQ(failureOf(store, "ui/d.txt"), Outcome::Corrupt);
  EXPECT_EQ(rig.blobRequests(fixture::bundleWire(built, "ui")), 1u);
}

}  // namespace
}  // namespace vantrel::assets

#endif  // VANTREL_TEST_HOOKS
