// The store's bookkeeping without workers or network: a manifest is adopted
// directly and the queues, the job map, the failure map, the leases and the
// install records are looked at as the operations leave them. Eviction runs
// with the store's clock hook.
#include <gtest/gtest.h>

#if VANTREL_TEST_HOOKS

#include <set>

#include "assets/store/asset_store_impl.h"
#include "core/json_writer.h"
#include "tests/assets/store_rig.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::ScratchDir;

constexpr uint64_t kMiB = 1048576;

struct FileDesc {
  std::string path;
  uint32_t wireSize = 10;
};

struct GroupDesc {
  std::string id;
  int64_t tier = 0;
  bool evictable = false;
  std::optional<std::pair<int, int>> region;
  std::vector<FileDesc> files;
};

std::string digestOf(const std::string& text) {
  return test::sha256HexOf(text);
}

// A manifest whose files are one chunk each; a file's digest is that of its path.
std::shared_ptr<const Manifest> shapedManifest(const std::vector<GroupDesc>& groups, int64_t version = 1) {
  std::string text;
  net::JsonWriter w(text);
  w.beginObject().key("format").sint(1).key("version").sint(version).key("chunkSize").sint(4096);
  w.key("groups").beginArray();
  for (const GroupDesc& g : groups) {
    w.beginObject().key("id").str(g.id).key("tier").sint(g.tier);
    if (g.evictable) w.key("evictable").boolean(true);
    if (g.region) w.key("rx").sint(g.region->first).key("ry").sint(g.region->second);
    w.key("files").beginArray();
    for (const FileDesc& f : g.files) {
      w.beginObject().key("p").str(f.path).key("s").uint(1).key("h").str(digestOf(f.path));
      w.key("k").beginArray().beginObject();
      w.key("h").str(digestOf(f.path)).key("w").str(digestOf("wire " + f.path));
      w.key("s").uint(1).key("z").uint(f.wireSize).key("e").str("z");
      w.endObject().endArray().endObject();
    }
    w.endArray().endObject();
  }
  w.endArray().endObject();
  auto m = std::make_shared<Manifest>();
  EXPECT_EQ(parseManifest(text, *m), Outcome::Ok) << text;
  return m;
}

// A store over a scratch folder that is never opened: no workers take tasks.
struct Bench {
  ScratchDir dir;
  int64_t now = 100000;
  std::unique_ptr<AssetStore> store;
  AssetStore::Impl* impl = nullptr;

  explicit Bench(std::function<void(AssetStore::Config&)> edit = nullptr) {
    AssetStore::Config config;
    config.baseUrl = "https://127.0.0.1:1/native/release/";
    config.rootDir = dir.path();
    config.clock = [this] { return now; };
    if (edit) edit(config);
    store = std::make_unique<AssetStore>(config);
    impl = &store->impl();
  }
  void adopt(std::shared_ptr<const Manifest> m) { impl->adoptManifest(std::move(m), "sha"); }
  // Records the file as installed with the manifest's digest.
  void install(const std::string& path, int64_t size = 1, int64_t lastUsed = 0) {
    const auto m = impl->currentManifest();
    const ManifestFile* file = m->findFile(path);
    ASSERT_NE(file, nullptr) << path;
    StoreState::FileRecord record;
    record.sha256 = file->sha256;
    record.size = size;
    record.chunkSize = m->chunkSize;
    record.group = m->groups[static_cast<size_t>(file->group)].id;
    record.lastUsed = lastUsed;
    impl->state.put(path, record);
  }
  // The queued tasks, queue by queue, as "<priority>:<job key>".
  std::vector<std::string> queued() const {
    std::lock_guard<std::mutex> lock(impl->mutex);
    std::vector<std::string> out;
    for (size_t q = 0; q < 3; ++q) {
      for (const auto& task : impl->queues[q]) {
        if (!task.job->cancelled)
          out.push_back(std::to_string(q) + ":" + AssetStore::Impl::jobKey(*task.job));
      }
    }
    return out;
  }
  std::vector<std::string> recordedPaths() const {
    std::vector<std::string> paths;
    for (const auto& entry : impl->state.records()) paths.push_back(entry.first);
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

TEST(StoreScheduling, FocusQueuesNearRegionsFirstAndCancelsFarOnes) {
  Bench bench;
  // Around (10, 20): distances 0, 1, 2 (two of them, listed farther first) and 3.
  bench.adopt(shapedManifest({
      {"r-12-22", 1, true, std::make_pair(12, 22), {{"w/12-22"}}},
      {"r-12-21", 1, true, std::make_pair(12, 21), {{"w/12-21"}}},
      {"r-11-20", 1, true, std::make_pair(11, 20), {{"w/11-20"}}},
      {"r-10-20", 1, true, std::make_pair(10, 20), {{"w/10-20a"}, {"w/10-20b"}}},
      {"r-13-20", 1, true, std::make_pair(13, 20), {{"w/13-20"}}},
      {"r-10-23", 1, true, std::make_pair(10, 23), {{"w/10-23"}}},
      {"plain", 1, false, std::nullopt, {{"p/plain"}}},
  }));
  bench.store->requestGroup("r-13-20", Priority::Critical);
  bench.store->requestGroup("r-10-23", Priority::Interactive);
  bench.store->requestGroup("plain", Priority::Background);

  bench.store->focusRegion(10, 20, 1, 2);
  const std::vector<std::string> expected = {
      "0:w/13-20",                              // far, but the boot waits on it
      "1:w/10-20a", "1:w/10-20b", "1:w/11-20",  // near: distance 0, then 1
      "2:p/plain",  "2:w/12-21",  "2:w/12-22",  // (12, 21) before (12, 22)
  };
  EXPECT_EQ(bench.queued(), expected);
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    EXPECT_FALSE(bench.impl->jobs.count("w/10-23"));
    EXPECT_EQ(bench.impl->focusSet,
              (std::unordered_set<std::string>{"r-10-20", "r-11-20", "r-12-21", "r-12-22"}));
  }
  EXPECT_EQ(bench.store->progress().filesTotal, 7);

  // The same focus again queues nothing new.
  bench.store->focusRegion(10, 20, 1, 2);
  EXPECT_EQ(bench.queued(), expected);
}

TEST(StoreScheduling, MoreUrgentRequestMovesAGroupsTasksInTheirOrder) {
  Bench bench;
  bench.adopt(shapedManifest({{"g", 1, false, std::nullopt, {{"g/a"}, {"g/b"}, {"g/c"}}},
                              {"h", 1, false, std::nullopt, {{"h/x"}}}}));
  bench.store->requestGroup("g", Priority::Background);
  bench.store->requestGroup("h", Priority::Interactive);
  bench.store->requestGroup("g", Priority::Interactive);
  const std::vector<std::string> raised = {"1:h/x", "1:g/a", "1:g/b", "1:g/c"};
  EXPECT_EQ(bench.queued(), raised);
  // A less urgent request changes nothing, and the recorded priority stays.
  bench.store->requestGroup("g", Priority::Background);
  EXPECT_EQ(bench.queued(), raised);
  std::lock_guard<std::mutex> lock(bench.impl->mutex);
  EXPECT_EQ(bench.impl->requestedGroups.at("g"), Priority::Interactive);
}

TEST(StoreScheduling, AdoptionCancelsOldJobsAndIssuesStandingRequestsAgain) {
  Bench bench;
  // Requests made before any manifest: a tier, two groups (zeta first) and a focus.
  bench.store->requestTier(0, Priority::Critical);
  bench.store->requestGroup("zeta", Priority::Background);
  bench.store->requestGroup("alpha", Priority::Background);
  bench.store->requestGroup("gone", Priority::Interactive);
  bench.store->focusRegion(0, 0, 1, 2);
  EXPECT_TRUE(bench.queued().empty());

  bench.adopt(shapedManifest({{"base", 0, false, std::nullopt, {{"b/one"}}}}));
  ASSERT_EQ(bench.queued(), std::vector<std::string>{"0:b/one"});
  std::shared_ptr<FileJob> old;
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    old = bench.impl->jobs.at("b/one");
  }

  bench.adopt(shapedManifest({{"zeta", 5, false, std::nullopt, {{"z/1"}}},
                              {"alpha", 5, false, std::nullopt, {{"a/1"}}},
                              {"near", 5, false, std::make_pair(1, 0), {{"n/1"}}},
                              {"far", 5, false, std::make_pair(2, 2), {{"f/1"}}},
                              {"base", 0, false, std::nullopt, {{"b/one"}, {"b/two"}}}},
                             2));
  EXPECT_TRUE(old->cancelled);
  EXPECT_EQ(bench.queued(),
            (std::vector<std::string>{"0:b/one", "0:b/two", "1:n/1", "2:a/1", "2:z/1", "2:f/1"}));
}

TEST(StoreScheduling, RequestFileQueuesTheGroupOfAMissingFile) {
  Bench bench;
  EXPECT_FALSE(bench.store->requestFile("g/a", Priority::Interactive)) << "no manifest";
  bench.adopt(shapedManifest({{"g", 1, false, std::nullopt, {{"g/a"}, {"g/b"}}}}));
  EXPECT_FALSE(bench.store->requestFile("g/unlisted", Priority::Interactive));
  bench.install("g/a");
  bench.install("g/b");
  EXPECT_TRUE(bench.store->requestFile("g/a", Priority::Interactive));
  EXPECT_TRUE(bench.queued().empty()) << "installed";
  bench.impl->state.remove("g/b");
  EXPECT_TRUE(bench.store->requestFile("g/b", Priority::Interactive));
  EXPECT_EQ(bench.queued(), std::vector<std::string>{"1:g/b"});
}

TEST(StoreScheduling, RetryFailedQueuesFailuresAgain) {
  Bench bench;
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    bench.impl->failures = {{"g/missing", Outcome::NotFound}, {"g/flaky", Outcome::Network}};
  }
  bench.impl->transportFailures = 3;
  bench.store->retryFailed(Priority::Interactive, true);
  EXPECT_EQ(bench.impl->transportFailures.load(), 3) << "nothing happens without a manifest";
  EXPECT_EQ(bench.store->progress().failedFiles, 2);

  bench.adopt(shapedManifest({{"g", 1, false, std::nullopt, {{"g/missing"}, {"g/flaky"}}}}));
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    bench.impl->failures["g/unlisted"] = Outcome::Network;
  }
  bench.store->retryFailed(Priority::Interactive, true);
  EXPECT_EQ(bench.queued(), std::vector<std::string>{"1:g/flaky"});
  EXPECT_EQ(bench.impl->transportFailures.load(), 0);
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    EXPECT_EQ(bench.impl->failures.size(), 2u);
    EXPECT_TRUE(bench.impl->failures.count("g/missing"));
    EXPECT_TRUE(bench.impl->failures.count("g/unlisted"));
  }
  bench.store->retryFailed(Priority::Background, false);
  EXPECT_EQ(bench.queued(), (std::vector<std::string>{"1:g/flaky", "2:g/missing"}));
}

TEST(StoreScheduling, JobBookkeepingOfBundles) {
  Bench bench;
  auto m = std::make_shared<Manifest>();
  const test::ReleaseSpec spec = [] {
    test::ReleaseSpec s;
    test::GroupSpec g{"ui", 0, "", false, std::nullopt, {}, {false}};
    g.files = {{"ui/a", "a", 0}, {"ui/b", "b", 0}, {"ui/c", "c", -1}};
    s.groups = {g};
    return s;
  }();
  ASSERT_EQ(parseManifest(test::manifestText(spec), *m), Outcome::Ok);
  bench.adopt(m);
  bench.store->requestTier(0, Priority::Critical);
  EXPECT_EQ(bench.queued(), (std::vector<std::string>{"0:bundle|ui|0", "0:ui/c"}));
  AssetStore::Impl::FetchTask task;
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    task = bench.impl->queues[0].front();
  }
  EXPECT_EQ(task.job->bundleFiles, (std::vector<uint32_t>{0, 1}));
  bench.impl->jobFailed(task, Outcome::Corrupt);
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    EXPECT_EQ(bench.impl->failures,
              (std::map<std::string, Outcome>{{"ui/a", Outcome::Corrupt}, {"ui/b", Outcome::Corrupt}}));
    EXPECT_FALSE(bench.impl->jobs.count("bundle|ui|0"));
  }
  // A cancelled job records nothing.
  bench.store->requestTier(0, Priority::Critical);
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    task = bench.impl->queues[0].back();
  }
  ASSERT_EQ(AssetStore::Impl::jobKey(*task.job), "bundle|ui|0");
  bench.impl->jobFailed(task, Outcome::Cancelled);
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    EXPECT_TRUE(bench.impl->failures.empty()) << "queueing the bundle again cleared its members";
  }
  // A later success clears every member.
  bench.store->requestTier(0, Priority::Critical);
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    task = bench.impl->queues[0].back();
    bench.impl->failures["ui/a"] = Outcome::Network;
    bench.impl->failures["ui/b"] = Outcome::Network;
  }
  bench.impl->jobSucceeded(task, "ui");
  std::lock_guard<std::mutex> lock(bench.impl->mutex);
  EXPECT_TRUE(bench.impl->failures.empty());
}

TEST(StoreScheduling, EvictionKeepsWhatIsYoungLeasedWantedOrInFocus) {
  constexpr int64_t kNow = 100000;
  // 14 files of 100 MiB and one of 34 MiB (1,434 MiB, e/00 the oldest) in an
  // evictable group, one file of a region group in it too, and a big file of a
  // group that is never evicted.
  const auto manifest = [] {
    GroupDesc cache{"cache", 2, true, std::nullopt, {}};
    for (int i = 0; i < 15; ++i)
      cache.files.push_back({"e/" + std::string(i < 10 ? "0" : "") + std::to_string(i)});
    return shapedManifest({cache,
                           {"region", 2, true, std::make_pair(4, 4), {{"e/region"}}},
                           {"fixed", 0, false, std::nullopt, {{"fixed/big"}}}});
  }();
  const auto fill = [&](Bench& bench, int64_t oldest) {
    bench.adopt(manifest);
    for (int i = 0; i < 14; ++i)
      bench.install(manifest->files[static_cast<size_t>(i)].path, 100 * kMiB, oldest + i);
    bench.install("e/14", 34 * kMiB, kNow - 1000);
    bench.install("fixed/big", 500 * kMiB, 0);
  };
  struct Case {
    const char* name;
    std::function<void(Bench&)> setup;  // after the records are in place
    uint64_t bytes;
    bool fits;
    std::vector<std::string> evicted;
  };
  const std::vector<Case> cases = {
      {"the oldest goes", nullptr, 200 * kMiB, true, {"e/00"}},
      {"a file used a minute ago stays",
       [](Bench& b) { b.install("e/00", 100 * kMiB, kNow - 60); },
       200 * kMiB,
       true,
       {"e/01"}},
      {"a leased file stays", [](Bench& b) { b.impl->leases["e/00"] = 1; }, 200 * kMiB, true, {"e/01"}},
      {"a file with a job stays",
       [](Bench& b) {
         // An install of another digest is evictable, and the file gets a job.
         StoreState::FileRecord older = *b.impl->state.find("e/00");
         older.sha256 = std::string(64, '0');
         b.impl->state.put("e/00", older);
         b.store->requestFile("e/00", Priority::Interactive);
       },
       200 * kMiB,
       true,
       {"e/01"}},
      {"a file of a focused region stays",
       [](Bench& b) {
         b.install("e/region", 100 * kMiB, 0);
         b.impl->state.remove("e/13");
         b.store->focusRegion(4, 4, 1, 2);
       },
       200 * kMiB,
       true,
       {"e/00"}},
      {"more room than age allows", [](Bench& b) { b.now = kNow - 99000 + 60; }, 200 * kMiB, false, {}},
      {"more than the limit", nullptr, 1537 * kMiB, false, {}},
      {"unbounded cache", [](Bench& b) { b.store->setUnboundedCache(true); }, 1537 * kMiB, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench([](AssetStore::Config& config) { config.cacheLimitBytes = 1536 * kMiB; });
    bench.now = kNow;
    fill(bench, kNow - 99000);
    if (c.setup) c.setup(bench);
    const std::vector<std::string> before = bench.recordedPaths();
    EXPECT_EQ(bench.impl->ensureSpace(c.bytes), c.fits);
    std::vector<std::string> gone;
    const std::vector<std::string> after = bench.recordedPaths();
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    EXPECT_EQ(gone, c.evicted);
  }
}

TEST(StoreScheduling, EvictionRunsAfterEvery32ndSuccessfulJob) {
  Bench bench([](AssetStore::Config& config) { config.cacheLimitBytes = 0; });
  GroupDesc cache{"cache", 0, true, std::nullopt, {}};
  for (int i = 0; i < 40; ++i) cache.files.push_back({"c/" + std::to_string(i)});
  bench.adopt(shapedManifest({cache}));
  bench.store->requestTier(0, Priority::Critical);
  std::vector<AssetStore::Impl::FetchTask> tasks;
  {
    std::lock_guard<std::mutex> lock(bench.impl->mutex);
    tasks.assign(bench.impl->queues[0].begin(), bench.impl->queues[0].end());
  }
  ASSERT_EQ(tasks.size(), 40u);
  for (size_t i = 0; i < 33; ++i) {
    bench.install("c/" + std::to_string(i), 1, 0);
    bench.impl->jobSucceeded(tasks[i], "cache");
    const size_t expected = i < 31 ? i + 1 : (i == 31 ? 0 : 1);
    EXPECT_EQ(bench.impl->state.records().size(), expected) << "after success " << i + 1;
  }
  EXPECT_EQ(bench.store->progress().filesDone, 33);
}

TEST(StoreScheduling, MissingBytesAndTierReadiness) {
  Bench bench;
  EXPECT_EQ(bench.store->missingBytesUpToTier(0), 0u);
  EXPECT_FALSE(bench.store->isTierReady(0)) << "no manifest";
  bench.adopt(shapedManifest({{"below", -1, false, std::nullopt, {{"m/below", 7}}},
                              {"zero", 0, false, std::nullopt, {{"m/zero", 11}, {"m/zero2", 13}}},
                              {"one", 1, false, std::nullopt, {{"m/one", 17}}},
                              {"empty", 0, false, std::nullopt, {}}}));
  EXPECT_EQ(bench.store->missingBytesUpToTier(0), 7u + 11u + 13u);
  EXPECT_EQ(bench.store->missingBytesUpToTier(1), 7u + 11u + 13u + 17u);
  EXPECT_EQ(bench.store->missingBytes("zero"), 24u);
  EXPECT_EQ(bench.store->missingBytes("nope"), 0u);
  EXPECT_TRUE(bench.store->isTierReady(-2)) << "no group up to the tier has a file";
  bench.install("m/zero");
  EXPECT_EQ(bench.store->missingBytes("zero"), 13u);
  bench.install("m/below");
  bench.install("m/zero2");
  EXPECT_TRUE(bench.store->isTierReady(0));
  EXPECT_FALSE(bench.store->isTierReady(1));
  // A record with another digest is not an install of this release.
  StoreState::FileRecord stale;
  stale.sha256 = std::string(64, '0');
  bench.impl->state.put("m/zero", stale);
  EXPECT_FALSE(bench.store->isInstalled("m/zero"));
  EXPECT_FALSE(bench.store->isTierReady(0));
  bench.impl->state.put("m/unlisted", stale);
  EXPECT_FALSE(bench.store->isInstalled("m/unlisted"));
}

TEST(StoreScheduling, AuditItemsAreCurrentFilesInByteOrder) {
  Bench bench;
  EXPECT_TRUE(bench.store->auditItems().empty());
  bench.adopt(shapedManifest(
      {{"g", 0, false, std::nullopt, {{"b.txt"}, {"B.txt"}, {"a/x"}, {"a.txt"}, {"stale.txt"}}}}));
  for (const char* path : {"b.txt", "B.txt", "a/x", "a.txt"}) bench.install(path);
  StoreState::FileRecord stale;
  stale.sha256 = std::string(64, '0');
  bench.impl->state.put("stale.txt", stale);
  bench.impl->state.put("gone.txt", stale);
  std::vector<std::string> order;
  for (const AuditItem& item : bench.store->auditItems()) {
    order.push_back(item.path);
    EXPECT_EQ(item.localPath, bench.dir.path() / item.path);
    EXPECT_EQ(item.sha256, digestOf(item.path));
    EXPECT_EQ(item.size, 1);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"B.txt", "a.txt", "a/x", "b.txt"}));
}

TEST(StoreScheduling, DropFileSparesLeasesAndRefusesPathsOutsideTheStore) {
  Bench bench;
  bench.adopt(shapedManifest({{"g", 0, false, std::nullopt, {{"g/leased"}, {"g/plain"}}}}));
  for (const char* path : {"g/leased", "g/plain"}) {
    fixture::writeFile(bench.dir / path, "x");
    bench.install(path);
  }
  ASSERT_FALSE(bench.store->leaseFile("g/leased").empty());
  const fs::path outside =
      bench.dir.path().parent_path() / ("outside-" + bench.dir.path().filename().string());
  fixture::writeFile(outside, "keep");
  fixture::writeFile(bench.dir / ".assets/keep.bin", "{}");

  bench.store->dropFile("g/leased");
  bench.store->dropFile("../" + outside.filename().string());
  bench.store->dropFile(".assets/keep.bin");
  bench.store->dropFile("g/plain");
  EXPECT_TRUE(fs::exists(bench.dir / "g/leased"));
  EXPECT_TRUE(bench.store->isInstalled("g/leased"));
  EXPECT_EQ(fixture::readFile(outside), "keep");
  EXPECT_TRUE(fs::exists(bench.dir / ".assets/keep.bin"));
  EXPECT_FALSE(fs::exists(bench.dir / "g/plain"));
  EXPECT_FALSE(bench.store->isInstalled("g/plain"));
  fs::remove(outside);
}

TEST(StoreScheduling, LeaseFileHandsOutOnlyCurrentRegularFiles) {
  Bench bench;
  bench.adopt(shapedManifest({{"g", 0, false, std::nullopt, {{"g/ok"}, {"g/folder"}, {"g/old"}}}}));
  fixture::writeFile(bench.dir / "g/ok", "x");
  bench.install("g/ok", 1, 5);
  fs::create_directories(bench.dir / "g/folder");
  bench.install("g/folder");
  fixture::writeFile(bench.dir / "g/old", "x");
  StoreState::FileRecord old;
  old.sha256 = std::string(64, '1');
  old.size = 1;
  bench.impl->state.put("g/old", old);

  EXPECT_EQ(bench.store->leaseFile("g/ok"), (bench.dir / "g/ok").string());
  EXPECT_EQ(bench.impl->state.find("g/ok")->lastUsed, bench.now);
  EXPECT_EQ(bench.store->leaseFile("g/folder"), "");
  EXPECT_FALSE(bench.impl->state.find("g/folder")) << "the record of a file that is not a file goes";
  EXPECT_EQ(bench.store->leaseFile("g/old"), "");
  EXPECT_TRUE(bench.impl->state.find("g/old")) << "an older install stays until replaced";
  EXPECT_TRUE(fs::exists(bench.dir / "g/old"));
  EXPECT_EQ(bench.store->leaseFile("g/unlisted"), "");
}

TEST(StoreScheduling, BaseUrlGetsItsSlash) {
  Bench bench;
  EXPECT_EQ(bench.store->baseUrl(), "https://127.0.0.1:1/native/release/");
  bench.store->setBaseUrl("https://example.test/x");
  EXPECT_EQ(bench.store->baseUrl(), "https://example.test/x/");
  bench.store->setBaseUrl("");
  EXPECT_EQ(bench.store->baseUrl(), "");
  AssetStore::Config config;
  config.baseUrl = "https://example.test/y";
  EXPECT_EQ(AssetStore(config).baseUrl(), "https://example.test/y/");
}

}  // namespace
}  // namespace vantrel::assets

#endif  // VANTREL_TEST_HOOKS
