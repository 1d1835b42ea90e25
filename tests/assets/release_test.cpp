#include "assets/store/release.h"

#include <gtest/gtest.h>

#include <limits>

#include "assets/digest.h"
#include "tests/assets/scratch.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::harnessKeys;

const std::string kSha = std::string(32, 'a') + std::string(32, '0');
const std::string kShaB = std::string(64, 'b');

std::string signedBy(const std::string& text) {
  return test::harnessKey().signatureText(text);
}

std::string pointer(const std::string& members) {
  return R"({"keyId":"k1","format":1,"version":3,)" + members + "}";
}

std::string pointerManifest(const std::string& sha, const std::string& size) {
  return pointer(R"("manifest":{"sha256":")" + sha + R"(","size":)" + size + "}");
}

ReleasePointer sentinel() {
  ReleasePointer p;
  p.channel = "sentinel";
  p.version = 99;
  return p;
}

TEST(ReleasePointer, ReadsEveryFieldAfterTheSignature) {
  const std::string text =
      R"({"keyId":"k1","format":1,"version":12,"minApp":40,"channel":"release","extra":[1],)"
      R"("manifest":{"sha256":")" +
      kSha + R"(","size":67108864}})";
  ReleasePointer p;
  ASSERT_EQ(parseReleasePointer(text, signedBy(text), harnessKeys(), p), Outcome::Ok);
  EXPECT_EQ(p.valid, 1);
  EXPECT_EQ(p.keyId, "k1");
  EXPECT_EQ(p.version, 12);
  EXPECT_EQ(p.minApp, 40);
  EXPECT_EQ(p.channel, "release");
  EXPECT_EQ(p.manifestSha256, kSha);
  EXPECT_EQ(p.manifestSize, 67108864u);

  const std::string bare = pointerManifest(kSha, "1");
  ASSERT_EQ(parseReleasePointer(bare, signedBy(bare), harnessKeys(), p), Outcome::Ok);
  EXPECT_EQ(p.minApp, 1);
  EXPECT_EQ(p.channel, "");
}

TEST(ReleasePointer, RulesInTheirOrder) {
  const std::string good = pointerManifest(kSha, "100");
  const TrustedKey other{"k1", test::SigningKey().publicKey()};
  const TrustedKey harness = harnessKeys()[0];
  struct Case {
    const char* name;
    std::string text;
    std::string sig;  // empty: the harness signature of the text
    std::vector<TrustedKey> keys;
    Outcome expected;
  };
  const Case cases[] = {
      {"not json", "{", "", {harness}, Outcome::BadManifest},
      {"array root", "[1]", "", {harness}, Outcome::BadManifest},
      {"no key id", R"({"format":1})", "", {harness}, Outcome::BadSignature},
      {"numeric key id", R"({"keyId":1})", "", {harness}, Outcome::BadSignature},
      {"no keys at all", good, "", {}, Outcome::UnknownKey},
      {"unknown key id, malformed rest",
       R"({"keyId":"k9","format":"x"})",
       "",
       {harness},
       Outcome::UnknownKey},
      {"later key with the id wins", good, "", {other, harness}, Outcome::Ok},
      {"earlier key with the id loses", good, "", {harness, other}, Outcome::BadSignature},
      {"signature not base64", good, "!!!!", {harness}, Outcome::BadSignature},
      {"signature of 63 bytes",
       good,
       test::base64Encode(std::string(63, 'x')),
       {harness},
       Outcome::BadSignature},
      {"signature of another text", good, signedBy(good + " "), {harness}, Outcome::BadSignature},
      {"trailing line feeds verify", good, signedBy(good) + "\r\n\n", {harness}, Outcome::Ok},
      {"line feed inside", good, signedBy(good).insert(20, "\n"), {harness}, Outcome::BadSignature},
      {"format 2",
       R"({"keyId":"k1","format":2,"version":1,"manifest":{"sha256":")" + kSha + R"(","size":1}})",
       "",
       {harness},
       Outcome::BadManifest},
      {"format as text",
       R"({"keyId":"k1","format":"1","version":1,"manifest":{"sha256":")" + kSha + R"(","size":1}})",
       "",
       {harness},
       Outcome::BadManifest},
      {"version -1",
       R"({"keyId":"k1","format":1,"version":-1,"manifest":{"sha256":")" + kSha + R"(","size":1}})",
       "",
       {harness},
       Outcome::BadManifest},
      {"version beyond 64 bits",
       R"({"keyId":"k1","format":1,"version":1e30,"manifest":{"sha256":")" + kSha + R"(","size":1}})",
       "",
       {harness},
       Outcome::BadManifest},
      {"no version",
       R"({"keyId":"k1","format":1,"manifest":{"sha256":")" + kSha + R"(","size":1}})",
       "",
       {harness},
       Outcome::BadManifest},
      {"size 0", pointerManifest(kSha, "0"), "", {harness}, Outcome::BadManifest},
      {"size 67108865", pointerManifest(kSha, "67108865"), "", {harness}, Outcome::BadManifest},
      {"size as text", pointerManifest(kSha, "\"5\""), "", {harness}, Outcome::BadManifest},
      {"digest with a capital",
       pointerManifest("A" + kSha.substr(1), "5"),
       "",
       {harness},
       Outcome::BadManifest},
      {"digest of 63", pointerManifest(kSha.substr(1), "5"), "", {harness}, Outcome::BadManifest},
      {"digest of 65", pointerManifest(kSha + "a", "5"), "", {harness}, Outcome::BadManifest},
      {"manifest missing", pointer(R"("x":1)"), "", {harness}, Outcome::BadManifest},
      {"manifest not an object", pointer(R"("manifest":[1])"), "", {harness}, Outcome::BadManifest},
  };
  for (const Case& c : cases) {
    ReleasePointer p = sentinel();
    const Outcome got = parseReleasePointer(c.text, c.sig.empty() ? signedBy(c.text) : c.sig, c.keys, p);
    EXPECT_EQ(got, c.expected) << c.name;
    if (got != Outcome::Ok) {
      EXPECT_EQ(p.channel, "sentinel") << c.name << ": the record must stay unchanged";
      EXPECT_EQ(p.version, 99) << c.name;
    }
  }
}

TEST(ReleasePointer, NumberRules) {
  struct Case {
    std::string members;
    int64_t version;
    int32_t minApp;
  };
  const Case cases[] = {
      {R"("version":3.9,"minApp":"7")", 3, 1},  // floats truncate, a text minApp reads 1
      {R"("version":5,"minApp":7.99)", 5, 7},
      {R"("version":5,"minApp":4294967298)", 5, 2},  // 32-bit fields keep the low bits
      {R"("version":5,"minApp":-1e300)", 5, 0},      // out of range: the most negative value, low bits 0
      {R"("version":9007199254740993)", 9007199254740993, 1},
  };
  for (const Case& c : cases) {
    const std::string text = R"({"keyId":"k1","format":1.0,)" + c.members + R"(,"manifest":{"sha256":")" +
                             kSha + R"(","size":7.5}})";
    ReleasePointer p;
    ASSERT_EQ(parseReleasePointer(text, signedBy(text), harnessKeys(), p), Outcome::Ok) << c.members;
    EXPECT_EQ(p.version, c.version) << c.members;
    EXPECT_EQ(p.minApp, c.minApp) << c.members;
    EXPECT_EQ(p.manifestSize, 7u);
  }
}

// ---- manifest ----

std::string blob(int64_t s, int64_t z, const char* e = "r", const std::string& h = kSha,
                 const std::string& w = kShaB) {
  return R"({"h":")" + h + R"(","w":")" + w + R"(","s":)" + std::to_string(s) + R"(,"z":)" +
         std::to_string(z) + R"(,"e":")" + e + R"("})";
}

std::string file(const std::string& path, int64_t size, const std::string& chunks,
                 const std::string& h = kSha) {
  return R"({"p":")" + path + R"(","s":)" + std::to_string(size) + R"(,"h":")" + h + R"(","k":[)" + chunks +
         "]}";
}

std::string group(const std::string& id, const std::string& files, const std::string& extra = "") {
  return R"({"id":")" + id + R"(","tier":0,)" + extra + R"("files":[)" + files + "]}";
}

std::string manifest(const std::string& groups, const std::string& chunkSize = "4096") {
  return R"({"format":1,"version":7,"chunkSize":)" + chunkSize + R"(,"groups":[)" + groups + "]}";
}

TEST(Manifest, AcceptanceRules) {
  const std::string one = file("a.bin", 10, blob(10, 10));
  const std::string bundle = R"("bundles":[)" + blob(100, 60, "z") + "],";
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {"empty groups", manifest(""), true},
      {"chunkSize 4095", manifest("", "4095"), false},
      {"chunkSize 4096", manifest("", "4096"), true},
      {"chunkSize 67108864", manifest("", "67108864"), true},
      {"chunkSize 67108865", manifest("", "67108865"), false},
      {"format 2", R"({"format":2,"version":7,"chunkSize":4096,"groups":[]})", false},
      {"version as text", R"({"format":1,"version":"7","chunkSize":4096,"groups":[]})", false},
      {"groups not an array", R"({"format":1,"version":7,"chunkSize":4096,"groups":{}})", false},
      {"root not an object", "[]", false},
      {"chunk at the limits", manifest(group("g", file("a", 4096, blob(4096, 5120, "z")))), true},
      {"chunk one byte larger", manifest(group("g", file("a", 4097, blob(4097, 100, "z")))), false},
      {"wire one byte larger", manifest(group("g", file("a", 4096, blob(4096, 5121, "z")))), false},
      {"raw with z != s", manifest(group("g", file("a", 10, blob(10, 11)))), false},
      {"zlib smaller", manifest(group("g", file("a", 10, blob(10, 4, "z")))), true},
      {"zlib larger", manifest(group("g", file("a", 10, blob(10, 40, "z")))), true},
      {"unknown encoding", manifest(group("g", file("a", 10, blob(10, 10, "x")))), false},
      {"wrapped size", manifest(group("g", file("a", 1, blob(4294967297, 4294967297)))), false},
      {"capital in h", manifest(group("g", file("a", 10, blob(10, 10, "r", "A" + kSha.substr(1))))), false},
      {"63 in h", manifest(group("g", file("a", 10, blob(10, 10, "r", kSha.substr(1))))), false},
      {"65 in w", manifest(group("g", file("a", 10, blob(10, 10, "r", kSha, kShaB + "b")))), false},
      {"capital in file h", manifest(group("g", file("a", 10, blob(10, 10), "F" + kSha.substr(1)))), false},
      {"no chunks", manifest(group("g", file("a", 0, ""))), false},
      {"sizes do not add up", manifest(group("g", file("a", 11, blob(5, 5) + "," + blob(5, 5)))), false},
      {"two chunks, no digest compare",
       manifest(group("g", file("a", 10, blob(5, 5, "r", kShaB) + "," + blob(5, 5)))), true},
      {"single chunk of another digest", manifest(group("g", file("a", 10, blob(10, 10, "r", kShaB)))),
       false},
      {"member", manifest(group("g", R"({"p":"m","s":40,"h":")" + kSha + R"(","u":0,"o":60})", bundle)),
       true},
      {"member one byte beyond",
       manifest(group("g", R"({"p":"m","s":40,"h":")" + kSha + R"(","u":0,"o":61})", bundle)), false},
      {"member with chunks too",
       manifest(group("g", R"({"p":"m","s":10,"h":")" + kSha + R"(","u":0,"o":0,"k":[)" + blob(10, 10) + "]}",
                      bundle)),
       false},
      {"u equal to the bundle count",
       manifest(group("g", R"({"p":"m","s":1,"h":")" + kSha + R"(","u":1,"o":0})", bundle)), false},
      {"member without offset",
       manifest(group("g", R"({"p":"m","s":1,"h":")" + kSha + R"(","u":0})", bundle)), false},
      {"u as text needs chunks",
       manifest(group("g", R"({"p":"m","s":1,"h":")" + kSha + R"(","u":"0","o":0})", bundle)), false},
      {"bad element in bundles", manifest(group("g", "", R"("bundles":[)" + blob(10, 11) + "],")), false},
      {"bundles not an array", manifest(group("g", "", R"("bundles":{},)")), false},
      {"same path in two groups", manifest(group("g", one) + "," + group("h", one)), false},
      {"same path twice in a group", manifest(group("g", one + "," + one)), false},
      {"same group id twice", manifest(group("g", "") + "," + group("g", "")), false},
      {"empty group id", manifest(group("", "")), false},
      {"group without tier", manifest(R"({"id":"g","files":[]})"), false},
      {"unsafe path", manifest(group("g", file("../a", 10, blob(10, 10)))), false},
      {"negative size", manifest(group("g", file("a", -1, blob(0, 0)))), false},
  };
  for (const Case& c : cases) {
    Manifest m;
    m.version = -5;
    const Outcome got = parseManifest(c.text, m);
    EXPECT_EQ(got, c.ok ? Outcome::Ok : Outcome::BadManifest) << c.name;
    EXPECT_EQ(m.version, c.ok ? 7 : -5) << c.name << ": replaced only on success";
  }
}

TEST(Manifest, BuildsGroupsFilesAndIndexes) {
  test::ReleaseSpec spec;
  spec.version = 4;
  spec.chunkSize = 4096;
  test::GroupSpec base{"base", 0, "core", false, std::nullopt, {}, {true}};
  base.files.push_back({"data/big.bin", std::string(9000, 'x'), -1, true});
  base.files.push_back({"ui/a.txt", "alpha", 0});
  base.files.push_back({"ui/b.txt", std::string(95, 'b'), 0});
  test::GroupSpec region{"region-3-4", 2, "", true, std::make_pair(int64_t{3}, int64_t{-4}), {}, {}};
  region.files.push_back({"world/\xc3\xa9t\xc3\xa9.bin", "", -1});
  spec.groups = {base, region};
  std::map<std::string, std::string> blobs;
  const std::string text = test::manifestText(spec, &blobs);

  Manifest m;
  ASSERT_EQ(parseManifest(text, m), Outcome::Ok);
  EXPECT_EQ(m.format, 1);
  EXPECT_EQ(m.version, 4);
  EXPECT_EQ(m.chunkSize, 4096);
  ASSERT_EQ(m.groups.size(), 2u);
  ASSERT_EQ(m.files.size(), 4u);

  const ManifestGroup& g0 = m.groups[0];
  EXPECT_EQ(g0.kind, "core");
  EXPECT_FALSE(g0.evictable);
  EXPECT_FALSE(g0.hasRegion);
  EXPECT_EQ(g0.files, (std::vector<int32_t>{0, 1, 2}));
  ASSERT_EQ(g0.bundles.size(), 1u);
  EXPECT_TRUE(g0.bundles[0].compressed);
  EXPECT_EQ(g0.bundles[0].size, 100u);
  EXPECT_EQ(g0.totalBytes, 9100u);

  const ManifestFile& big = m.files[0];
  ASSERT_EQ(big.chunks.size(), 3u);  // 4096 + 4096 + 808
  EXPECT_EQ(big.chunks[2].size, 808u);
  EXPECT_EQ(big.bundle, -1);
  uint64_t chunkWire = 0;
  for (const BlobRef& c : big.chunks) {
    chunkWire += c.wireSize;
    EXPECT_EQ(blobs.count(c.wireSha256), 1u);
    EXPECT_EQ(c.sha256, sha256Hex(std::string(c.size, 'x')));
  }
  EXPECT_EQ(big.downloadBytes, chunkWire);

  const ManifestFile& b = m.files[2];
  EXPECT_EQ(b.bundle, 0);
  EXPECT_EQ(b.bundleOffset, 5u);
  EXPECT_EQ(b.group, 0);
  // The bundle's wire size in proportion to the member's share.
  EXPECT_EQ(b.downloadBytes, static_cast<uint64_t>(double(g0.bundles[0].wireSize) * 95 / 100));
  EXPECT_EQ(g0.downloadBytes, g0.bundles[0].wireSize + chunkWire);

  const ManifestGroup& g1 = m.groups[1];
  EXPECT_TRUE(g1.evictable);
  EXPECT_TRUE(g1.hasRegion);
  EXPECT_EQ(g1.rx, 3);
  EXPECT_EQ(g1.ry, -4);
  EXPECT_EQ(g1.tier, 2);
  EXPECT_EQ(m.files[3].group, 1);
  EXPECT_EQ(m.files[3].size, 0);
  ASSERT_EQ(m.files[3].chunks.size(), 1u);  // an empty file has one empty chunk

  ASSERT_NE(m.findFile("ui/b.txt"), nullptr);
  EXPECT_EQ(m.findFile("ui/b.txt"), &m.files[2]);
  EXPECT_EQ(m.findFile("world/\xc3\xa9t\xc3\xa9.bin"), &m.files[3]);  // UTF-8 paths byte for byte
  EXPECT_EQ(m.findFile("UI/b.txt"), nullptr);
  EXPECT_EQ(m.findGroup("region-3-4"), &m.groups[1]);
  EXPECT_EQ(m.findGroup("none"), nullptr);
}

TEST(Manifest, RegionNeedsBothNumbersAndThirtyTwoBitFieldsKeepLowBits) {
  const std::string text = manifest(group("a", "", R"("tier":4294967299,"rx":1,)") + "," +
                                    group("b", "", R"("rx":"1","ry":2,"evictable":1,"kind":5,)"));
  Manifest m;
  ASSERT_EQ(parseManifest(text, m), Outcome::Ok);
  EXPECT_EQ(m.groups[0].tier, 0);  // the first "tier" member is the one read
  EXPECT_FALSE(m.groups[0].hasRegion);
  EXPECT_FALSE(m.groups[1].hasRegion);
  EXPECT_FALSE(m.groups[1].evictable);  // only a JSON boolean counts
  EXPECT_EQ(m.groups[1].kind, "");

  const std::string wide =
      R"({"format":1,"version":-9,"chunkSize":4096.7,"groups":[{"id":"w","tier":4294967299,"rx":-1e300,"ry":2.9,"files":[]}]})";
  ASSERT_EQ(parseManifest(wide, m), Outcome::Ok);
  EXPECT_EQ(m.version, -9);
  EXPECT_EQ(m.chunkSize, 4096);
  EXPECT_EQ(m.groups[0].tier, 3);
  EXPECT_TRUE(m.groups[0].hasRegion);
  EXPECT_EQ(m.groups[0].rx, 0);  // out of range reads as INT64_MIN, whose low bits are 0
  EXPECT_EQ(m.groups[0].ry, 2);
}

TEST(AssetPath, SafePathRule) {
  const std::string max(240, 'a');
  struct Case {
    std::string path;
    bool ok;
  };
  const Case cases[] = {
      {"a", true},
      {"a/b/c.bin", true},
      {"a/.b", true},
      {"a..b", true},
      {max, true},
      {"\xe6\x97\xa5/\xc3\xa9", true},
      {"assets/x", true},
      {"", false},
      {max + "a", false},
      {"a//b", false},
      {"./a", false},
      {"a/..", false},
      {"a/./b", false},
      {"/a", false},
      {"a/", false},
      {".assets", false},
      {".assets/x", false},
      {".assetsx", false},
      {"a:b", false},
      {"a\\b", false},
      {"a\"b", false},
      {"a*b", false},
      {"a<b", false},
      {"a>b", false},
      {"a?b", false},
      {"a|b", false},
      {"a\tb", false},
      {std::string("a\0b", 3), false},
      {"a\x7f"
       "b",
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(isSafeAssetPath(c.path), c.ok) << c.path;
}

TEST(AssetPath, DigestsAndBlobLocation) {
  EXPECT_TRUE(isSha256Hex(kSha));
  EXPECT_FALSE(isSha256Hex("A" + kSha.substr(1)));
  EXPECT_FALSE(isSha256Hex(kSha.substr(1)));
  EXPECT_FALSE(isSha256Hex(kSha + "0"));
  EXPECT_FALSE(isSha256Hex(std::string(63, 'a') + "g"));
  EXPECT_EQ(blobRemotePath(kShaB), "blobs/bb/" + kShaB);
}

TEST(ReleaseAcceptance, PointerRulesInOrder) {
  ReleasePointer p;
  p.channel = "release";
  p.version = 9;
  p.minApp = 120;
  p.manifestSha256 = kSha;
  bool current = true;
  struct Case {
    const char* name;
    std::string pointerChannel;
    std::string storeChannel;
    int64_t app;
    int64_t highest;
    std::string currentSha;
    Outcome expected;
    bool alreadyCurrent;
  };
  const Case cases[] = {
      {"other channel before app age", "beta", "release", 1, 50, "", Outcome::BadManifest, false},
      {"empty channel on any store", "", "nightly", 200, 0, "", Outcome::Ok, false},
      {"app too old before rollback", "release", "release", 119, 50, "", Outcome::AppTooOld, false},
      {"rollback", "release", "release", 120, 10, "", Outcome::Rollback, false},
      {"equal version accepted", "release", "release", 120, 9, kShaB, Outcome::Ok, false},
      {"same digest: nothing to do", "release", "release", 120, 9, kSha, Outcome::Ok, true},
  };
  for (const Case& c : cases) {
    p.channel = c.pointerChannel;
    EXPECT_EQ(acceptReleasePointer(p, c.storeChannel, c.app, c.highest, c.currentSha, current), c.expected)
        << c.name;
    EXPECT_EQ(current, c.alreadyCurrent) << c.name;
  }
}

TEST(ReleaseAcceptance, ManifestMustMatchItsPointer) {
  const std::string text = manifest(group("g", file("a", 10, blob(10, 10))));
  ReleasePointer p;
  p.version = 7;
  p.manifestSha256 = sha256Hex(text);
  p.manifestSize = text.size();
  Manifest m;
  ASSERT_EQ(acceptManifest(p, text, m), Outcome::Ok);
  EXPECT_EQ(m.files.size(), 1u);

  Manifest untouched;
  EXPECT_EQ(acceptManifest(p, text + " ", untouched), Outcome::BadManifest);  // length
  std::string flipped = text;
  flipped[flipped.find("\"a\"") + 1] = 'b';
  EXPECT_EQ(acceptManifest(p, flipped, untouched), Outcome::BadManifest);  // digest
  ReleasePointer other = p;
  other.version = 8;
  EXPECT_EQ(acceptManifest(other, text, untouched), Outcome::BadManifest);  // version
  const std::string broken = "{\"format\":1}   ";
  ReleasePointer brokenPointer = p;
  brokenPointer.manifestSha256 = sha256Hex(broken);
  brokenPointer.manifestSize = broken.size();
  EXPECT_EQ(acceptManifest(brokenPointer, broken, untouched), Outcome::BadManifest);  // does not parse
  EXPECT_TRUE(untouched.files.empty());
}

TEST(Outcome, Names) {
  const char* names[] = {"ok",          "offline",      "network",  "not_found",   "bad_signature",
                         "unknown_key", "bad_manifest", "rollback", "app_too_old", "corrupt",
                         "disk_full",   "io",           "cancelled"};
  for (int32_t code = 0; code <= 12; ++code) EXPECT_STREQ(outcomeName(code), names[code]);
  EXPECT_STREQ(outcomeName(13), "?");
  EXPECT_STREQ(outcomeName(-1), "?");
  EXPECT_STREQ(outcomeName(std::numeric_limits<int32_t>::max()), "?");
}

}  // namespace
}  // namespace vantrel::assets
