// Blob downloads against the loopback asset host: range shapes and resumed
// downloads, failing and wrong answers with their retries and back-off, the
// host's Retry-After, and the names in the download folder that are not files.
#include <gtest/gtest.h>

#include <limits>

#include "assets/store/asset_store_impl.h"
#include "assets/store/blob_codec.h"
#include "tests/assets/store_rig.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::bytesOf;
using fixture::StoreRig;
using fixture::waitFor;

// A release of one raw chunked file in one tier-0 group.
test::ReleaseSpec oneFile(const std::string& path, std::string content, int64_t chunkSize = 4096) {
  test::ReleaseSpec spec;
  spec.version = 1;
  spec.chunkSize = chunkSize;
  test::GroupSpec group{"g", 0, "", false, std::nullopt, {}, {}};
  group.files = {{path, std::move(content), -1}};
  spec.groups = {group};
  return spec;
}

// Requests tier 0 and waits until the store has nothing left to do.
void runTier0(AssetStore& store) {
  ASSERT_EQ(fixture::openAndSync(store).outcome, Outcome::Ok);
  store.requestTier(0, Priority::Critical);
  ASSERT_TRUE(waitFor([&] {
    const AssetStore::Progress p = store.progress();
    return store.isTierReady(0) || (p.failedFiles > 0 && p.activeTasks == 0 && p.queuedForeground == 0);
  }));
}

TEST(BlobFetch, RangesOfABlobAndResumedDownloads) {
  constexpr int64_t kChunk = 4 << 20;
  const std::string big = bytesOf(20, 2500000);
  const std::vector<std::string> threeRanges = {"bytes=0-1048575", "bytes=1048576-2097151",
                                                "bytes=2097152-2499999"};
  struct Case {
    const char* name;
    std::string content;
    std::optional<size_t> partBytes;  // a ".part" left by an earlier run, the blob's first bytes
    bool wholeAnswers;                // the host answers every range with 200 and the whole blob
    std::vector<std::string> ranges;  // Range headers asked, "" for none
  };
  const std::vector<Case> cases = {
      {"2,500,000 bytes in three ranges", big, std::nullopt, false, threeRanges},
      {"1,000,000 bytes whole", bytesOf(21, 1000000), std::nullopt, false, {""}},
      {"exactly one range whole", bytesOf(22, 1048576), std::nullopt, false, {""}},
      {"host ignoring ranges", big, std::nullopt, true, threeRanges},
      {"resumed after 1,048,576 bytes",
       big,
       1048576,
       false,
       {"bytes=1048576-2097151", "bytes=2097152-2499999"}},
      {"complete part from an earlier run", big, 2500000, false, {}},
      {"part larger than the blob", big, 2600000, false, threeRanges},
      {"empty file", "", std::nullopt, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    const test::BuiltRelease release = test::buildRelease(oneFile("data/blob.bin", c.content, kChunk));
    rig.host.publish(release);
    const std::string wire = fixture::chunkWires(release, "data/blob.bin").at(0);
    if (c.wholeAnswers) rig.host.scriptBlob(wire, {test::BlobAnswer::whole()});
    if (c.partBytes) {
      std::string part = release.blobs.at(wire).substr(0, *c.partBytes);
      part.resize(*c.partBytes, 'x');
      fixture::writeFile(rig.dir / ".assets/dl" / (wire + ".part"), part);
    }
    AssetStore store(rig.config());
    runTier0(store);
    EXPECT_EQ(fixture::readFile(rig.dir / "data/blob.bin"), c.content);
    EXPECT_EQ(rig.rangesAsked(wire), c.ranges);
    EXPECT_TRUE(rig.folderEmpty(".assets/dl"));
  }
}

TEST(BlobFetch, StoreStoppedAfterAPartialRangeResumesAfterRestart) {
  StoreRig rig;
  const std::string content = bytesOf(23, 3 * 4096);
  const test::BuiltRelease release = test::buildRelease(oneFile("data/part.bin", content, 16384));
  rig.host.publish(release);
  const std::string wire = fixture::chunkWires(release, "data/part.bin").at(0);
  {
    AssetStore::Config config = rig.config();
    config.rangeBytes = 4096;
    config.stopAfterPartialRanges = 1;
    AssetStore store(config);
    ASSERT_EQ(fixture::openAndSync(store).outcome, Outcome::Ok);
    store.requestTier(0, Priority::Critical);
    ASSERT_TRUE(waitFor([&] {
      return fs::exists(rig.dir / ".assets/dl" / (wire + ".part")) && rig.blobRequests(wire) == 1;
    }));
    ASSERT_TRUE(waitFor([&] { return store.progress().activeTasks == 0; }));
  }
  EXPECT_EQ(fs::file_size(rig.dir / ".assets/dl" / (wire + ".part")), 4096u);

  AssetStore::Config config = rig.config();
  config.rangeBytes = 4096;
  AssetStore store(config);
  EXPECT_EQ(store.open(), Outcome::Ok);
  store.requestTier(0, Priority::Critical);
  ASSERT_TRUE(waitFor([&] { return store.isTierReady(0); }));
  EXPECT_EQ(fixture::readFile(rig.dir / "data/part.bin"), content);
  EXPECT_EQ(rig.rangesAsked(wire),
            (std::vector<std::string>{"bytes=0-4095", "bytes=4096-8191", "bytes=8192-12287"}));
}

TEST(BlobFetch, FailingAndWrongAnswers) {
  using test::BlobAnswer;
  struct Case {
    const char* name;
    std::vector<BlobAnswer> answers;
    bool installs;
    size_t requests;
    const char* failure;   // outcome name in the failure line, when it fails
    bool offline = false;  // more than two transport failures in a row
  };
  const std::vector<Case> cases = {
      {"wrong once, right after", {BlobAnswer::corrupt(), BlobAnswer::ranges()}, true, 2, nullptr},
      {"416, then right", {BlobAnswer::status(416), BlobAnswer::ranges()}, true, 2, nullptr},
      {"dropped connection, then right", {BlobAnswer::dropped(), BlobAnswer::ranges()}, true, 2, nullptr},
      {"200 of the wrong length, then right",
       {BlobAnswer{BlobAnswer::Kind::Reply, test::HttpReply{200, {}, "short"}}, BlobAnswer::ranges()},
       true,
       2,
       nullptr},
      {"slow answer", {BlobAnswer::slow(300)}, true, 1, nullptr},
      {"404", {BlobAnswer::status(404)}, false, 1, "not_found"},
      {"410", {BlobAnswer::status(410)}, false, 1, "not_found"},
      {"500 five times", {BlobAnswer::status(500)}, false, 5, "network"},
      {"wrong every time", {BlobAnswer::corrupt()}, false, 5, "corrupt"},
      {"no answer five times", {BlobAnswer::dropped()}, false, 5, "network", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    const std::string content = bytesOf(30, 5000);
    const test::BuiltRelease release = test::buildRelease(oneFile("data/f.bin", content, 8192));
    rig.host.publish(release);
    const std::string wire = fixture::chunkWires(release, "data/f.bin").at(0);
    rig.host.scriptBlob(wire, c.answers);
    AssetStore::Config config = rig.config();
    config.backoffBaseMs = 20;
    AssetStore store(config);
    runTier0(store);
    EXPECT_EQ(store.isInstalled("data/f.bin"), c.installs);
    EXPECT_EQ(rig.blobRequests(wire), c.requests);
    EXPECT_EQ(store.progress().offline, c.offline);
    if (c.failure) {
      EXPECT_TRUE(rig.logged(std::string("chunk fetch failed: data/f.bin (") + c.failure + ")"));
      EXPECT_EQ(store.progress().failedFiles, 1);
    } else {
      EXPECT_EQ(fixture::readFile(rig.dir / "data/f.bin"), content);
      EXPECT_TRUE(rig.folderEmpty(".assets/dl"));
    }
  }
}

TEST(BlobFetch, FailedAttemptsBackOffExponentially) {
  StoreRig rig;
  const test::BuiltRelease release = test::buildRelease(oneFile("data/f.bin", bytesOf(31, 3000)));
  rig.host.publish(release);
  const std::string wire = fixture::chunkWires(release, "data/f.bin").at(0);
  rig.host.scriptBlob(wire, {test::BlobAnswer::status(500)});
  AssetStore::Config config = rig.config();
  config.backoffBaseMs = 40;
  AssetStore store(config);
  runTier0(store);
  const auto requests = rig.host.requestsFor(test::blobPathOf(wire));
  ASSERT_EQ(requests.size(), 5u);
  // With a base of 40 ms the waits are at least 40, 80, 160 and 320 ms.
  for (size_t i = 1; i < requests.size(); ++i)
    EXPECT_GE(requests[i].receivedAt - requests[i - 1].receivedAt, std::chrono::milliseconds(20 << i))
        << "wait " << i;
}

TEST(BlobFetch, BackoffDelays) {
  constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
  struct Case {
    int32_t base;
    int32_t failures;
    uint32_t random;
    int64_t delay;
  };
  // The defaults give 400-799, 800-1599, 1600-3199 and 3200-6399 ms; the cap
  // of 8 s is reached from the fifth failure on.
  const std::vector<Case> cases = {
      {400, 1, 0, 400},
      {400, 1, 399, 799},
      {400, 1, 400, 400},
      {400, 2, 0, 800},
      {400, 2, kMax, 800 + kMax % 800},
      {400, 3, 1599, 3199},
      {400, 4, 0, 3200},
      {400, 4, 3199, 6399},
      {400, 5, 0, 4000},
      {400, 9, 3999, 7999},
      {400, 0, 0, 200},
      {0, 3, 12345, 0},
      {20, 1, 19, 39},
  };
  for (const Case& c : cases)
    EXPECT_EQ(backoffDelayMs(c.base, c.failures, c.random), c.delay)
        << "base " << c.base << ", failures " << c.failures << ", random " << c.random;
}

TEST(BlobFetch, AttemptsThatWroteARangeNeverRunOut) {
  using test::BlobAnswer;
  StoreRig rig;
  const std::string content = bytesOf(32, 6 * 4096);
  const test::BuiltRelease release = test::buildRelease(oneFile("data/slow.bin", content, 32768));
  rig.host.publish(release);
  const std::string wire = fixture::chunkWires(release, "data/slow.bin").at(0);
  // Every attempt writes one range and then fails.
  std::vector<BlobAnswer> answers;
  for (int i = 0; i < 5; ++i) {
    answers.push_back(BlobAnswer::ranges());
    answers.push_back(BlobAnswer::status(500));
  }
  answers.push_back(BlobAnswer::ranges());
  rig.host.scriptBlob(wire, answers);
  AssetStore::Config config = rig.config();
  config.rangeBytes = 4096;
  config.attempts = 2;
  config.backoffBaseMs = 20;
  AssetStore store(config);
  runTier0(store);
  EXPECT_EQ(fixture::readFile(rig.dir / "data/slow.bin"), content);
  EXPECT_EQ(rig.blobRequests(wire), 11u);
}

TEST(BlobFetch, RetryAfterHoldsEveryDownloadOfTheStore) {
  using test::BlobAnswer;
  StoreRig rig;
  test::ReleaseSpec spec = oneFile("data/a.bin", bytesOf(33, 3000));
  spec.groups[0].files.push_back({"data/b.bin", bytesOf(34, 3000), -1});
  const test::BuiltRelease release = test::buildRelease(spec);
  rig.host.publish(release);
  const std::string a = fixture::chunkWires(release, "data/a.bin").at(0);
  const std::string b = fixture::chunkWires(release, "data/b.bin").at(0);
  rig.host.scriptBlob(a, {BlobAnswer::status(503, {{"Retry-After", "2"}}), BlobAnswer::ranges()});
  // b's first answer fails after a's hold began; its next attempt would come
  // after a back-off of 20-39 ms without the hold.
  BlobAnswer slowFailure = BlobAnswer::status(500);
  slowFailure.reply.delayMs = 300;
  rig.host.scriptBlob(b, {slowFailure, BlobAnswer::ranges()});
  AssetStore::Config config = rig.config();
  config.backoffBaseMs = 20;
  AssetStore store(config);
  runTier0(store);
  ASSERT_TRUE(store.isTierReady(0));

  const auto aRequests = rig.host.requestsFor(test::blobPathOf(a));
  const auto bRequests = rig.host.requestsFor(test::blobPathOf(b));
  ASSERT_EQ(aRequests.size(), 2u);
  ASSERT_EQ(bRequests.size(), 2u);
  EXPECT_GE(aRequests[1].receivedAt - aRequests[0].receivedAt, std::chrono::seconds(2));
  EXPECT_GE(bRequests[1].receivedAt - aRequests[0].receivedAt, std::chrono::seconds(2));
}

TEST(BlobFetch, DownloadNamesThatAreNotFilesAreReplaced) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dl, const std::string& wire, const fs::path& outside)> prepare;
  };
  const std::vector<Case> cases = {
      {"part is a link to a file elsewhere",
       [](const fs::path& dl, const std::string& wire, const fs::path& outside) {
         fs::create_symlink(outside, dl / (wire + ".part"));
       }},
      {"part is a folder", [](const fs::path& dl, const std::string& wire,
                              const fs::path&) { fs::create_directories(dl / (wire + ".part") / "inner"); }},
      {"blob is a folder", [](const fs::path& dl, const std::string& wire,
                              const fs::path&) { fs::create_directories(dl / (wire + ".blob")); }},
      {"blob is a link to a file of the right size",
       [](const fs::path& dl, const std::string& wire, const fs::path& outside) {
         fs::create_symlink(outside, dl / (wire + ".blob"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    const std::string content = bytesOf(35, 3000);
    const test::BuiltRelease release = test::buildRelease(oneFile("data/f.bin", content));
    rig.host.publish(release);
    const std::string wire = fixture::chunkWires(release, "data/f.bin").at(0);
    const fs::path outside = rig.dir / "outside.dat";
    const std::string precious(release.blobs.at(wire).size(), 'p');
    fixture::writeFile(outside, precious);
    fs::create_directories(rig.dir / ".assets/dl");
    c.prepare(rig.dir / ".assets/dl", wire, outside);
    AssetStore store(rig.config());
    runTier0(store);
    EXPECT_EQ(fixture::readFile(rig.dir / "data/f.bin"), content);
    EXPECT_EQ(fixture::readFile(outside), precious);
    EXPECT_EQ(rig.blobRequests(wire), 1u);
  }
}

TEST(BlobFetch, DecodeBlob) {
  const std::string text = bytesOf(36, 5000);
  const std::string packed = test::zlibCompress(text);
  const auto blob = [](uint32_t size, bool compressed) {
    BlobRef b;
    b.size = size;
    b.compressed = compressed;
    return b;
  };
  struct Case {
    const char* name;
    BlobRef blob;
    std::string stored;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"raw of its size", blob(5000, false), text, true},
      {"raw one byte short", blob(5000, false), text.substr(1), false},
      {"raw one byte long", blob(5000, false), text + "x", false},
      {"zlib to its size", blob(5000, true), packed, true},
      {"zlib to more than its size", blob(4999, true), packed, false},
      {"zlib to less than its size", blob(5001, true), packed, false},
      {"zlib cut short", blob(5000, true), packed.substr(0, packed.size() - 4), false},
      {"not zlib", blob(5000, true), text, false},
      {"zlib of nothing", blob(0, true), test::zlibCompress(""), true},
      {"raw nothing", blob(0, false), "", true},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(decodeBlob(c.blob, c.stored, out), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(out.size(), c.blob.size) << c.name;
      EXPECT_EQ(out, c.blob.size ? text.substr(0, c.blob.size) : "") << c.name;
    }
  }
}

#if VANTREL_TEST_HOOKS
TEST(BlobFetch, HasBlobWantsARegularFileOfTheStoredSize) {
  StoreRig rig;
  AssetStore store(rig.config());
  AssetStore::Impl& impl = store.impl();
  const fs::path dl = rig.dir / ".assets/dl";
  fs::create_directories(dl);
  BlobRef blob;
  blob.wireSha256 = std::string(64, 'c');
  blob.wireSize = 4;
  const fs::path path = dl / (blob.wireSha256 + ".blob");
  EXPECT_FALSE(impl.hasBlob(blob));
  fixture::writeFile(rig.dir / "four", "four");
  fs::create_symlink(rig.dir / "four", path);
  EXPECT_FALSE(impl.hasBlob(blob)) << "a link";
  fs::remove(path);
  fs::create_directories(path);
  EXPECT_FALSE(impl.hasBlob(blob)) << "a folder";
  fs::remove(path);
  fixture::writeFile(path, "five!");
  EXPECT_FALSE(impl.hasBlob(blob)) << "another size";
  fixture::writeFile(path, "four");
  EXPECT_TRUE(impl.hasBlob(blob));
}
#endif

}  // namespace
}  // namespace vantrel::assets
