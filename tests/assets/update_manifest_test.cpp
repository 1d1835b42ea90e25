#include "assets/update_manifest.h"

#include <gtest/gtest.h>

#include "core/net/http_transport.h"
#include "tests/assets/scratch.h"
#include "tests/support/test_pki.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::harnessKeys;
using fixture::readFile;
using fixture::ScratchDir;

const std::string kUpdateSha(64, 'a');

// An update manifest as raw JSON members, so each test case can change one.
struct Doc {
  std::vector<std::pair<std::string, std::string>> members{
      {"keyId", R"("k1")"},
      {"format", "1"},
      {"latestVersionCode", "7"},
      {"minVersionCode", "5"},
      {"url", R"("https://release.vantrel.game/x.tar.zst")"},
      {"sha256", "\"" + kUpdateSha + "\""}};
  Doc& set(const std::string& key, const std::string& raw) {
    for (auto& m : members) {
      if (m.first == key) {
        m.second = raw;
        return *this;
      }
    }
    members.emplace_back(key, raw);
    return *this;
  }
  Doc& erase(const std::string& key) {
    std::erase_if(members, [&](const auto& m) { return m.first == key; });
    return *this;
  }
  std::string text() const {
    std::string t = "{";
    for (const auto& [key, raw] : members) t += (t.size() > 1 ? "," : "") + ("\"" + key + "\":" + raw);
    return t + "}";
  }
};

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

Outcome parse(const std::string& text, UpdateManifest& out) {
  return parseUpdateManifest(text, test::harnessKey().signatureText(text), harnessKeys(), out);
}

TEST(UpdateManifest, FieldRules) {
  struct Case {
    const char* name;
    Doc doc;
    Outcome expected;
  };
  const std::string url12 = "https://a.bc";
  const Case cases[] = {
      {"plain", Doc(), Outcome::Ok},
      {"format 1.0", Doc().set("format", "1.0"), Outcome::Ok},
      {"format 2", Doc().set("format", "2"), Outcome::BadManifest},
      {"format missing", Doc().erase("format"), Outcome::BadManifest},
      {"format as text", Doc().set("format", R"("1")"), Outcome::BadManifest},
      {"latest 0", Doc().set("latestVersionCode", "0").set("minVersionCode", "0"), Outcome::BadManifest},
      {"min above latest", Doc().set("minVersionCode", "8"), Outcome::BadManifest},
      {"min equal to latest", Doc().set("minVersionCode", "7"), Outcome::Ok},
      {"latest missing", Doc().erase("latestVersionCode"), Outcome::BadManifest},
      {"negative size", Doc().set("size", "-1"), Outcome::BadManifest},
      {"size as text counts as absent", Doc().set("size", R"("5")"), Outcome::Ok},
      {"http url", Doc().set("url", R"("http://release.vantrel.game/x.tar")"), Outcome::BadManifest},
      {"url with a space", Doc().set("url", R"("https://release.vantrel.game/x y")"), Outcome::BadManifest},
      {"url of 11 bytes", Doc().set("url", quoted(url12.substr(0, 11))), Outcome::BadManifest},
      {"url of 12 bytes", Doc().set("url", quoted(url12)), Outcome::Ok},
      {"url of 512 bytes", Doc().set("url", quoted(url12 + std::string(500, 'x'))), Outcome::Ok},
      {"url of 513 bytes", Doc().set("url", quoted(url12 + std::string(501, 'x'))), Outcome::BadManifest},
      {"url with a control byte", Doc().set("url", R"("https://a.bc/\u0001")"), Outcome::BadManifest},
      {"upper-case sha256", Doc().set("sha256", quoted(std::string(64, 'A'))), Outcome::BadManifest},
      {"short sha256", Doc().set("sha256", quoted(std::string(63, 'a'))), Outcome::BadManifest},
      {"name of 40 bytes", Doc().set("latestVersionName", quoted(std::string(40, 'n'))), Outcome::Ok},
      {"name of 41 bytes", Doc().set("latestVersionName", quoted(std::string(41, 'n'))),
       Outcome::BadManifest},
      {"no key id", Doc().erase("keyId"), Outcome::BadSignature},
      {"unknown key id", Doc().set("keyId", R"("k2")"), Outcome::UnknownKey},
  };
  for (const Case& c : cases) {
    UpdateManifest m;
    m.url = "untouched";
    EXPECT_EQ(parse(c.doc.text(), m), c.expected) << c.name;
    if (c.expected != Outcome::Ok) {
      EXPECT_EQ(m.url, "untouched") << c.name;
    }
  }

  UpdateManifest m;
  EXPECT_EQ(parseUpdateManifest("[]", "", harnessKeys(), m), Outcome::BadManifest);
  const std::string text = Doc().text();
  EXPECT_EQ(parseUpdateManifest(text, test::harnessKey().signatureText(text + " "), harnessKeys(), m),
            Outcome::BadSignature);
  EXPECT_EQ(parseUpdateManifest(text, "AAAA", harnessKeys(), m), Outcome::BadSignature);
  EXPECT_EQ(parseUpdateManifest(text, test::harnessKey().signatureText(text), {}, m), Outcome::UnknownKey);
}

TEST(UpdateManifest, FillsTheRecord) {
  const std::string notes = R"({"en":"Fixes.","fr":"Correctifs.","toolongkey":"x","de":5,"it":")" +
                            std::string(2001, 'i') + R"(","es":")" + std::string(2000, 'e') + R"("})";
  const std::string text = Doc()
                               .set("size", "123.9")
                               .set("latestVersionName", R"("1.0.20-desktop")")
                               .set("channel", R"("release")")
                               .set("notes", notes)
                               .text();
  UpdateManifest m;
  ASSERT_EQ(parse(text, m), Outcome::Ok);
  EXPECT_TRUE(m.valid);
  EXPECT_EQ(m.keyId, "k1");
  EXPECT_EQ(m.channel, "release");
  EXPECT_EQ(m.latestVersionCode, 7);
  EXPECT_EQ(m.minVersionCode, 5);
  EXPECT_EQ(m.latestVersionName, "1.0.20-desktop");
  EXPECT_EQ(m.url, "https://release.vantrel.game/x.tar.zst");
  EXPECT_EQ(m.sha256, kUpdateSha);
  EXPECT_EQ(m.size, 123);
  ASSERT_EQ(m.notes.size(), 3u);  // the over-long key and text and the number are left out
  EXPECT_EQ(m.notes.at("es").size(), 2000u);
}

TEST(UpdateManifest, NoteForFallsBackToEnglishThenTheFirstLanguage) {
  UpdateManifest m;
  EXPECT_EQ(m.noteFor("de"), "");
  m.notes = {{"fr", "FR"}, {"it", "IT"}};
  EXPECT_EQ(m.noteFor("de"), "FR");
  EXPECT_EQ(m.noteFor("it"), "IT");
  m.notes["en"] = "EN";
  EXPECT_EQ(m.noteFor("de"), "EN");
  EXPECT_EQ(m.noteFor("fr"), "FR");
}

TEST(UpdateManifest, KindNames) {
  EXPECT_STREQ(updateKindName(0), "none");
  EXPECT_STREQ(updateKindName(1), "optional");
  EXPECT_STREQ(updateKindName(2), "forced");
  EXPECT_STREQ(updateKindName(3), "?");
  EXPECT_STREQ(updateKindName(-1), "?");
}

// ---- against the loopback asset host ----

class UpdateFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    net::HttpTransportOptions options;
    options.caBundle = test::trustedIdentity().caPem;
    options.connectTimeoutSecs = 5;
    options.transferTimeoutSecs = 10;
    transport = net::makeHttpTransport(options);
    query.baseUrl = host.baseUrl();
    query.baseUrl.pop_back();  // the "/" is added when missing
    query.trustedKeys = harnessKeys();
    query.channel = "release";
    query.currentVersionCode = 5;
    query.cacheDir = dir / ".assets";
    query.name = "linux-x86_64";
  }

  void publish(const std::string& text) {
    host.publishUpdate(query.name, text, test::harnessKey().signatureText(text));
  }
  fs::path cached(const std::string& suffix) const { return query.cacheDir / (query.name + suffix); }

  ScratchDir dir;
  test::LoopbackAssetHost host;
  std::shared_ptr<net::HttpTransport> transport;
  UpdateQuery query;
};

TEST_F(UpdateFetch, FetchesVerifiesAndKeepsTheLastGoodCopy) {
  const std::string text = test::updateManifestText({});
  const std::string sig = test::harnessKey().signatureText(text);
  host.publishUpdate(query.name, text, sig);

  const UpdateResult r = fetchUpdateManifest(*transport, query);
  EXPECT_EQ(r.outcome, Outcome::Ok);
  EXPECT_EQ(r.kind, UpdateKind::Optional);
  EXPECT_FALSE(r.fromCache);
  EXPECT_EQ(r.manifest.latestVersionCode, 7);
  EXPECT_EQ(readFile(cached(".json")), text);
  EXPECT_EQ(readFile(cached(".json.sig")), sig);

  const auto seen = host.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].path, "/native/release/linux-x86_64.json");
  EXPECT_EQ(seen[1].path, "/native/release/linux-x86_64.json.sig");
  for (const auto& ex : seen) EXPECT_EQ(ex.header("cache-control"), "no-cache");

  // Host gone: the transfer fails, and the last good copy gives the kind.
  host.stop();
  query.currentVersionCode = 4;
  const UpdateResult offline = fetchUpdateManifest(*transport, query);
  EXPECT_EQ(offline.outcome, Outcome::Offline);
  EXPECT_TRUE(offline.fromCache);
  EXPECT_EQ(offline.kind, UpdateKind::Forced);
  EXPECT_EQ(offline.manifest.sha256, std::string(64, 'a'));

  // Without a copy: offline, none, not from the cache.
  fs::remove_all(query.cacheDir);
  const UpdateResult bare = fetchUpdateManifest(*transport, query);
  EXPECT_EQ(bare.outcome, Outcome::Offline);
  EXPECT_EQ(bare.kind, UpdateKind::None);
  EXPECT_FALSE(bare.fromCache);
}

TEST_F(UpdateFetch, Decisions) {
  publish(test::updateManifestText({}));  // min 5, latest 7
  struct Case {
    int64_t current;
    int64_t skipped;
    UpdateKind kind;
  };
  const Case cases[] = {
      {4, 7, UpdateKind::Forced},  // forced even when 7 is skipped
      {5, 0, UpdateKind::Optional}, {5, 7, UpdateKind::None},
      {7, 0, UpdateKind::None},     {9, 0, UpdateKind::None},
  };
  for (const Case& c : cases) {
    query.currentVersionCode = c.current;
    query.skippedVersionCode = c.skipped;
    const UpdateResult r = fetchUpdateManifest(*transport, query);
    EXPECT_EQ(r.outcome, Outcome::Ok);
    EXPECT_EQ(r.kind, c.kind) << c.current << " skipping " << c.skipped;
  }
}

TEST_F(UpdateFetch, BadSignatureIsFetchedTwiceAndNeverFallsBackToTheCache) {
  const std::string text = test::updateManifestText({});
  publish(text);
  ASSERT_EQ(fetchUpdateManifest(*transport, query).outcome, Outcome::Ok);  // a good copy on disk

  fs::remove_all(query.cacheDir);
  const std::string wrong = test::SigningKey().signatureText(text);
  host.publishUpdate(query.name, text, wrong);
  const auto before = host.requests().size();
  const UpdateResult r = fetchUpdateManifest(*transport, query);
  EXPECT_EQ(r.outcome, Outcome::BadSignature);
  EXPECT_EQ(r.kind, UpdateKind::None);
  EXPECT_FALSE(r.fromCache);
  EXPECT_FALSE(fs::exists(cached(".json")));
  EXPECT_FALSE(fs::exists(cached(".json.sig")));

  const auto seen = host.requests();
  ASSERT_EQ(seen.size() - before, 4u);
  EXPECT_EQ(seen[before].path, seen[before + 2].path);
  EXPECT_EQ(seen[before + 1].path, seen[before + 3].path);
  const auto gap = seen[before + 2].receivedAt - seen[before + 1].receivedAt;
  EXPECT_GE(gap, std::chrono::milliseconds(400));
  EXPECT_LT(gap, std::chrono::seconds(5));

  // With a good copy on disk, a bad signature still gives no fallback.
  publish(text);
  ASSERT_EQ(fetchUpdateManifest(*transport, query).outcome, Outcome::Ok);
  host.publishUpdate(query.name, text, wrong);
  const UpdateResult again = fetchUpdateManifest(*transport, query);
  EXPECT_EQ(again.outcome, Outcome::BadSignature);
  EXPECT_FALSE(again.fromCache);
  EXPECT_EQ(again.kind, UpdateKind::None);
}

TEST_F(UpdateFetch, SignatureThatVerifiesOnTheSecondFetch) {
  const std::string text = test::updateManifestText({});
  host.serve(query.name + ".json", text);
  host.script(query.name + ".json.sig", {test::HttpReply{200, {}, test::SigningKey().signatureText(text)},
                                         test::HttpReply{200, {}, test::harnessKey().signatureText(text)}});
  const UpdateResult r = fetchUpdateManifest(*transport, query);
  EXPECT_EQ(r.outcome, Outcome::Ok);
  EXPECT_EQ(host.requestsFor(query.name + ".json.sig").size(), 2u);
  EXPECT_TRUE(fs::exists(cached(".json")));
}

TEST_F(UpdateFetch, ChannelRuleAndCacheChecks) {
  test::UpdateSpec beta;
  beta.channel = "beta";
  publish(test::updateManifestText(beta));
  const UpdateResult r = fetchUpdateManifest(*transport, query);
  EXPECT_EQ(r.outcome, Outcome::BadManifest);
  EXPECT_EQ(r.kind, UpdateKind::None);
  EXPECT_FALSE(fs::exists(cached(".json")));

  // A cached copy of another channel, or one whose signature fails, is not used.
  host.stop();
  const std::string betaText = test::updateManifestText(beta);
  fixture::writeFile(cached(".json"), betaText);
  fixture::writeFile(cached(".json.sig"), test::harnessKey().signatureText(betaText));
  EXPECT_FALSE(fetchUpdateManifest(*transport, query).fromCache);
  const std::string good = test::updateManifestText({});
  fixture::writeFile(cached(".json"), good);
  fixture::writeFile(cached(".json.sig"), test::harnessKey().signatureText(good + "x"));
  EXPECT_FALSE(fetchUpdateManifest(*transport, query).fromCache);
  fixture::writeFile(cached(".json.sig"), test::harnessKey().signatureText(good));
  const UpdateResult cachedResult = fetchUpdateManifest(*transport, query);
  EXPECT_TRUE(cachedResult.fromCache);
  EXPECT_EQ(cachedResult.outcome, Outcome::Offline);
  EXPECT_EQ(cachedResult.kind, UpdateKind::Optional);
}

TEST_F(UpdateFetch, TransferOutcomes) {
  struct Case {
    const char* name;
    test::HttpReply reply;
    Outcome outcome;
  };
  const Case cases[] = {
      {"404", test::HttpReply{404, {}, "gone"}, Outcome::NotFound},
      {"410", test::HttpReply{410, {}, "gone"}, Outcome::Network},
      {"503", test::HttpReply{503, {}, "busy"}, Outcome::Network},
      {"empty body", test::HttpReply{200, {}, ""}, Outcome::Network},
      {"65,537 bytes", test::HttpReply{200, {}, std::string(65537, 'x')}, Outcome::Network},
      {"dropped", test::HttpReply{.dropConnection = true}, Outcome::Offline},
  };
  for (const Case& c : cases) {
    host.script("doc.json", {c.reply});
    std::string body = "untouched";
    Outcome outcome = Outcome::Ok;
    EXPECT_FALSE(fetchText(*transport, host.baseUrl() + "doc.json", body, outcome)) << c.name;
    EXPECT_EQ(outcome, c.outcome) << c.name;
    EXPECT_EQ(body, "untouched") << c.name;
  }
  host.serve("doc.json", std::string(65536, 'y'));
  std::string body;
  Outcome outcome = Outcome::Ok;
  ASSERT_TRUE(fetchText(*transport, host.baseUrl() + "doc.json", body, outcome));
  EXPECT_EQ(body.size(), 65536u);

  // A missing manifest with no copy on disk.
  fs::remove_all(query.cacheDir);
  const UpdateResult missing = fetchUpdateManifest(*transport, query);
  EXPECT_EQ(missing.outcome, Outcome::NotFound);
  EXPECT_FALSE(missing.fromCache);
}

}  // namespace
}  // namespace vantrel::assets
