// The release documents end to end: generated and signed by the loopback asset
// host, fetched over TLS, verified, accepted, recorded and verified again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/build_inputs.h"
#include "assets/store/release.h"
#include "assets/store/store_state.h"
#include "assets/trusted_keys.h"
#include "assets/update_manifest.h"
#include "core/net/http_transport.h"
#include "tests/assets/scratch.h"
#include "tests/support/test_pki.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::ScratchDir;

test::ReleaseSpec sampleRelease() {
  test::ReleaseSpec spec;
  spec.version = 9;
  spec.chunkSize = 4096;
  spec.channel = "release";
  test::GroupSpec base{"base", 0, "", false, std::nullopt, {}, {false}};
  base.files.push_back({"data/items.bin", std::string(6000, 'i'), -1, true});
  base.files.push_back({"ui/one.txt", "one", 0});
  base.files.push_back({"ui/two.txt", "two", 0});
  test::GroupSpec region{"region-1-2", 1, "region", true, std::make_pair(int64_t{1}, int64_t{2}), {}, {}};
  region.files.push_back({"world/r.bin", std::string(100, 'r'), -1});
  spec.groups = {base, region};
  return spec;
}

std::string get(net::HttpTransport& transport, const std::string& url) {
  std::string body;
  Outcome outcome = Outcome::Ok;
  EXPECT_TRUE(fetchText(transport, url, body, outcome)) << url << ": " << outcomeName(outcome);
  return body;
}

TEST(SignedRelease, FetchedVerifiedRecordedAndVerifiedAgain) {
  test::LoopbackAssetHost host;
  const test::BuiltRelease release = test::buildRelease(sampleRelease());
  host.publish(release);
  net::HttpTransportOptions options;
  options.caBundle = test::trustedIdentity().caPem;
  auto transport = net::makeHttpTransport(options);
  const std::vector<TrustedKey> keys = fixture::harnessKeys();

  const std::string latest = get(*transport, host.baseUrl() + "latest.json");
  const std::string sig = get(*transport, host.baseUrl() + "latest.json.sig");
  ReleasePointer pointer;
  ASSERT_EQ(parseReleasePointer(latest, sig, keys, pointer), Outcome::Ok);
  EXPECT_EQ(pointer.version, 9);
  bool current = false;
  ASSERT_EQ(acceptReleasePointer(pointer, "release", 119, 9, "", current), Outcome::Ok);
  EXPECT_FALSE(current);

  const std::string manifestText =
      get(*transport, host.baseUrl() + "manifests/" + pointer.manifestSha256 + ".json");
  Manifest manifest;
  ASSERT_EQ(acceptManifest(pointer, manifestText, manifest), Outcome::Ok);
  EXPECT_EQ(manifest.files.size(), 4u);
  // Every blob the manifest names is on the host at its location.
  for (const ManifestFile& f : manifest.files) {
    for (const BlobRef& chunk : f.chunks)
      EXPECT_EQ(test::sha256HexOf(get(*transport, host.baseUrl() + blobRemotePath(chunk.wireSha256))),
                chunk.wireSha256);
  }

  // One flipped byte anywhere in the pointer breaks the signature.
  for (size_t at : {size_t{0}, latest.find("9"), latest.size() - 1}) {
    std::string flipped = latest;
    flipped[at] ^= 0x01;
    ReleasePointer untouched;
    const Outcome got = parseReleasePointer(flipped, sig, keys, untouched);
    EXPECT_TRUE(got == Outcome::BadSignature || got == Outcome::BadManifest)
        << at;  // the first byte breaks the JSON
    EXPECT_EQ(untouched.valid, 0);
  }
  std::string flipped = latest;
  flipped[latest.find("9")] = '8';
  ReleasePointer untouched;
  EXPECT_EQ(parseReleasePointer(flipped, sig, keys, untouched), Outcome::BadSignature);

  // The release record keeps the served texts byte for byte; they verify again.
  ScratchDir dir;
  ASSERT_TRUE(writeReleaseRecord(dir.path(), latest, sig, manifestText));
  std::string l, s, m;
  ASSERT_TRUE(readReleaseRecord(dir.path(), l, s, m));
  EXPECT_EQ(l, release.latest);
  EXPECT_EQ(s, release.sig);
  EXPECT_EQ(m, release.manifest);
  ReleasePointer again;
  ASSERT_EQ(parseReleasePointer(l, s, keys, again), Outcome::Ok);
  Manifest reread;
  EXPECT_EQ(acceptManifest(again, m, reread), Outcome::Ok);

  // Every request carried no-cache, over the release folder.
  for (const auto& ex : host.requests()) {
    EXPECT_EQ(ex.header("cache-control"), "no-cache") << ex.path;
    EXPECT_EQ(ex.path.rfind("/native/release/", 0), 0u) << ex.path;
  }
}

TEST(SignedRelease, UnknownSignerAndChannel) {
  test::ReleaseSpec spec = sampleRelease();
  spec.keyId = "k7";
  const test::BuiltRelease other = test::buildRelease(spec);
  ReleasePointer p;
  EXPECT_EQ(parseReleasePointer(other.latest, other.sig, fixture::harnessKeys(), p), Outcome::UnknownKey);
  EXPECT_EQ(parseReleasePointer(other.latest, other.sig, fixture::harnessKeys("k7"), p), Outcome::Ok);
  bool current = false;
  EXPECT_EQ(acceptReleasePointer(p, "beta", 119, 0, "", current), Outcome::BadManifest);
  spec.minApp = 500;
  const test::BuiltRelease newer = test::buildRelease(spec);
  ASSERT_EQ(parseReleasePointer(newer.latest, newer.sig, fixture::harnessKeys("k7"), p), Outcome::Ok);
  EXPECT_EQ(acceptReleasePointer(p, "release", 119, 0, "", current), Outcome::AppTooOld);
}

// ---- the build's trusted keys ----

class TrustedKeyOverride : public ::testing::Test {
 protected:
  void TearDown() override { ::unsetenv("VANTREL_TEST_TRUSTED_KEY"); }
  static size_t builtInCount() {
    size_t n = 0;
    for (const TrustedKey& k : trustedKeys()) n += k.keyId == "k1" ? 1 : 0;
    return n;
  }
};

TEST_F(TrustedKeyOverride, TestBuildsAppendTheKeyOfTheEnvironment) {
  ASSERT_TRUE(build::testOverridesEnabled()) << "the tests run in a test build";
  ::unsetenv("VANTREL_TEST_TRUSTED_KEY");
  const std::vector<TrustedKey> base = trustedKeys();
  if (build::trustedKeyInputs().front().publicKeyBase64.empty()) {
    EXPECT_TRUE(base.empty()) << "without a configured key nothing is trusted";
  }
  for (const TrustedKey& k : base)
    EXPECT_FALSE(std::all_of(k.publicKey.begin(), k.publicKey.end(), [](uint8_t b) { return b == 0; }));

  ::setenv("VANTREL_TEST_TRUSTED_KEY", test::harnessKey().trustSpec().c_str(), 1);
  const std::vector<TrustedKey> keys = trustedKeys();
  ASSERT_EQ(keys.size(), base.size() + 1);
  EXPECT_EQ(keys.back().keyId, "k1");
  EXPECT_EQ(keys.back().publicKey, test::harnessKey().publicKey());
  // The last key with the id wins: the harness key stands in for "k1".
  const test::BuiltRelease release = test::buildRelease(sampleRelease());
  ReleasePointer p;
  EXPECT_EQ(parseReleasePointer(release.latest, release.sig, keys, p), Outcome::Ok);

  const std::string zero = test::base64Encode(std::string(32, '\0'));
  for (const std::string& bad : {"k1:" + zero, std::string("no-colon"), std::string(":") + zero,
                                 std::string("k1:"), std::string("k1:QUJD")}) {
    ::setenv("VANTREL_TEST_TRUSTED_KEY", bad.c_str(), 1);
    EXPECT_EQ(trustedKeys().size(), base.size()) << bad;
  }
}

TEST(BuildInputs, DefaultsOfThisConfiguration) {
  EXPECT_EQ(build::releaseChannel(), "release");
  EXPECT_EQ(build::updateManifestName(), "linux-x86_64");
  EXPECT_GE(build::versionCode(), 1);
  EXPECT_FALSE(build::versionName().empty());
  EXPECT_EQ(build::gatewayUrl().rfind("https://", 0), 0u);
  const std::vector<std::string> hosts = build::assetHosts();
  ASSERT_EQ(hosts.size(), 3u);
  EXPECT_EQ(build::assetBaseUrl(), "https://" + hosts[0] + "/native/release/");
  const std::vector<std::string> bases = build::releaseBaseUrls();
  ASSERT_EQ(bases.size(), 2u);
  EXPECT_EQ(bases[1], "https://" + hosts[2] + "/native/release/");
}

TEST(BuildInputs, ExtraCaBundleInTestBuilds) {
  ScratchDir dir;
  const std::string pem = test::trustedIdentity().caPem;
  fixture::writeFile(dir / "extra.pem", pem);
  ::setenv("VANTREL_TEST_CA_BUNDLE", (dir / "extra.pem").c_str(), 1);
  const std::string bundle = build::caBundle();
  ::unsetenv("VANTREL_TEST_CA_BUNDLE");
  EXPECT_NE(bundle.find(pem), std::string::npos);
  EXPECT_GT(bundle.size(), pem.size()) << "the extra roots come beside the built-in or system ones";

  // A transport given the combined bundle trusts the loopback host.
  test::LoopbackAssetHost host;
  host.serve("ping.json", "{}");
  net::HttpTransportOptions options;
  options.caBundle = bundle;
  std::string body;
  Outcome outcome = Outcome::Ok;
  EXPECT_TRUE(fetchText(*net::makeHttpTransport(options), host.baseUrl() + "ping.json", body, outcome));

  ::setenv("VANTREL_TEST_CA_BUNDLE", (dir / "missing.pem").c_str(), 1);
  EXPECT_EQ(build::caBundle().find(pem), std::string::npos);
  ::unsetenv("VANTREL_TEST_CA_BUNDLE");
}

}  // namespace
}  // namespace vantrel::assets
