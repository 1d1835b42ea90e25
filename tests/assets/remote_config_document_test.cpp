// The signed configuration document: the reader's rules in order, the record it
// fills, the module rules' device test and the text checks behind them.
#include "assets/remote_config_document.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/assets/config_fixture.h"
#include "tests/assets/scratch.h"

namespace vantrel::assets {

namespace {

using fixture::harnessKeys;
using fixture::signConfig;
using remoteconfig::Config;
using remoteconfig::ConfigValue;
using remoteconfig::ModuleRule;

constexpr const char* kConfigBase = R"("keyId":"k1","format":1,"revision":5)";

// A document of the base members with `extra` in front of them: single members
// take their first occurrence, so `extra` overrides the base.
std::string configDoc(const std::string& extra = "") {
  return "{" + extra + (extra.empty() ? "" : ",") + kConfigBase + "}";
}

FetchOutcome parseSignedConfig(const std::string& text, Config& out) {
  return parseConfig(text, signConfig(text), harnessKeys(), out);
}

// `text` padded with blanks before its closing brace to `size` bytes.
std::string paddedConfig(std::string text, size_t size) {
  text.insert(text.size() - 1, std::string(size - text.size(), ' '));
  return text;
}

TEST(ConfigDocument, ReaderRulesInOrder) {
  test::SigningKey other;
  const std::string good = configDoc();
  struct Case {
    const char* name;
    std::string document;
    std::string signature;  // empty: the harness signature of the document
    std::vector<TrustedKey> keys;
    FetchOutcome expected;
  };
  const std::vector<TrustedKey> keys = harnessKeys();
  const std::vector<Case> cases = {
      {"plain document", good, "", keys, FetchOutcome::Ok},
      {"exactly 131072 bytes", paddedConfig(good, 131072), "", keys, FetchOutcome::Ok},
      {"131073 bytes, signed", paddedConfig(good, 131073), "", keys, FetchOutcome::BadDocument},
      {"131073 bytes, key unknown", paddedConfig(good, 131073), "", {}, FetchOutcome::BadDocument},
      {"empty", "", "", keys, FetchOutcome::BadDocument},
      {"not JSON", "{\"keyId\":\"k1\",", "", keys, FetchOutcome::BadDocument},
      {"array root", "[" + good + "]", "", keys, FetchOutcome::BadDocument},
      {"key id missing", R"({"format":1,"revision":5})", "", keys, FetchOutcome::BadSignature},
      {"key id a number", configDoc(R"("keyId":1)"), "", keys, FetchOutcome::BadSignature},
      {"key id of 33 bytes", configDoc(R"("keyId":")" + std::string(33, 'k') + "\""), "", keys,
       FetchOutcome::BadSignature},
      {"unknown key id of 32 bytes", configDoc(R"("keyId":")" + std::string(32, 'k') + "\""), "", keys,
       FetchOutcome::UnknownKey},
      {"no trusted keys", good, "", {}, FetchOutcome::UnknownKey},
      {"the last key of an id wins", good, "", {{"k1", other.publicKey()}, keys[0]}, FetchOutcome::Ok},
      {"an earlier key of the id is not tried",
       good,
       "",
       {keys[0], {"k1", other.publicKey()}},
       FetchOutcome::BadSignature},
      {"signed by another key", good, other.signatureText(good), keys, FetchOutcome::BadSignature},
      {"signature not Base64", good, "not base64!", keys, FetchOutcome::BadSignature},
      {"signature of 63 bytes", good, test::base64Encode(std::string(63, 'x')), keys,
       FetchOutcome::BadSignature},
      {"signature followed by CR LF", good, signConfig(good) + "\r\n", keys, FetchOutcome::Ok},
      {"trailing newline not signed", good + "\n", signConfig(good), keys, FetchOutcome::BadSignature},
      {"trailing newline signed", good + "\n", signConfig(good + "\n"), keys, FetchOutcome::Ok},
      {"format 2", configDoc(R"("format":2)"), "", keys, FetchOutcome::BadDocument},
      {"format as text", configDoc(R"("format":"1")"), "", keys, FetchOutcome::BadDocument},
      {"format 1.0", configDoc(R"("format":1.0)"), "", keys, FetchOutcome::Ok},
      {"format missing", R"({"keyId":"k1","revision":5})", "", keys, FetchOutcome::BadDocument},
      {"revision 0", configDoc(R"("revision":0)"), "", keys, FetchOutcome::BadDocument},
      {"revision 0.5", configDoc(R"("revision":0.5)"), "", keys, FetchOutcome::BadDocument},
      {"revision as text", configDoc(R"("revision":"5")"), "", keys, FetchOutcome::BadDocument},
      {"revision missing", R"({"keyId":"k1","format":1})", "", keys, FetchOutcome::BadDocument},
      {"negative minAppVersionCode", configDoc(R"("minAppVersionCode":-1)"), "", keys,
       FetchOutcome::BadDocument},
      {"minAppVersion of 25 bytes", configDoc(R"("minAppVersion":")" + std::string(25, '1') + "\""), "", keys,
       FetchOutcome::BadDocument},
      {"channel of 33 bytes is ignored", configDoc(R"("channel":")" + std::string(33, 'c') + "\""), "", keys,
       FetchOutcome::Ok},
      {"created as a number is ignored", configDoc(R"("created":20260101)"), "", keys, FetchOutcome::Ok},
      {"update url over http", configDoc(R"("update":{"url":"http://example.com/x"})"), "", keys,
       FetchOutcome::BadDocument},
      {"update url with a blank", configDoc(R"("update":{"url":"https://example.com/a b"})"), "", keys,
       FetchOutcome::BadDocument},
      {"update text not a map", configDoc(R"("update":{"text":"x"})"), "", keys, FetchOutcome::BadDocument},
      {"language key of 9 bytes", configDoc(R"("update":{"text":{"123456789":"x"}})"), "", keys,
       FetchOutcome::BadDocument},
      {"kill switch key with a blank", configDoc(R"("killSwitches":{"a b":true})"), "", keys,
       FetchOutcome::BadDocument},
      {"kill switch value 1", configDoc(R"("killSwitches":{"a":1})"), "", keys, FetchOutcome::BadDocument},
      {"value variant 'medium'", configDoc(R"("values":{"x":{"medium":1}})"), "", keys,
       FetchOutcome::BadDocument},
      {"value null", configDoc(R"("values":{"x":null})"), "", keys, FetchOutcome::BadDocument},
      {"value array", configDoc(R"("values":{"x":[1]})"), "", keys, FetchOutcome::BadDocument},
      {"value text of 513 bytes", configDoc(R"("values":{"x":")" + std::string(513, 'v') + "\"}"), "", keys,
       FetchOutcome::BadDocument},
      {"value text of 512 bytes", configDoc(R"("values":{"x":")" + std::string(512, 'v') + "\"}"), "", keys,
       FetchOutcome::Ok},
      {"announcement without text", configDoc(R"("announcements":[{"id":"a"}])"), "", keys,
       FetchOutcome::BadDocument},
      {"announcement with empty text", configDoc(R"("announcements":[{"id":"a","text":{}}])"), "", keys,
       FetchOutcome::BadDocument},
      {"announcement dismissible as text",
       configDoc(R"("announcements":[{"id":"a","text":{"en":"x"},"dismissible":"no"}])"), "", keys,
       FetchOutcome::BadDocument},
      {"announcement without id", configDoc(R"("announcements":[{"text":{"en":"x"}}])"), "", keys,
       FetchOutcome::BadDocument},
      {"nine announcements",
       configDoc(R"("announcements":[)" +
                 [] {
                   std::string list;
                   for (int i = 0; i < 9; ++i)
                     list += std::string(i ? "," : "") + R"({"id":"a","text":{"en":"x"}})";
                   return list;
                 }() +
                 "]"),
       "", keys, FetchOutcome::BadDocument},
      {"fallback host with a port", configDoc(R"("assets":{"fallbackHosts":["cdn.example:443"]})"), "", keys,
       FetchOutcome::BadDocument},
      {"fallback host with a path", configDoc(R"("assets":{"fallbackHosts":["cdn.example/x"]})"), "", keys,
       FetchOutcome::BadDocument},
      {"empty fallback host", configDoc(R"("assets":{"fallbackHosts":[""]})"), "", keys,
       FetchOutcome::BadDocument},
      {"fallback host with a user", configDoc(R"("assets":{"fallbackHosts":["me@cdn.example"]})"), "", keys,
       FetchOutcome::BadDocument},
      {"pack base url over http", configDoc(R"("assets":{"packBaseUrl":"http://cdn.example/p/"})"), "", keys,
       FetchOutcome::BadDocument},
      {"rule platform 'windows'", configDoc(R"("modules":{"m":{"platform":["windows"]}})"), "", keys,
       FetchOutcome::BadDocument},
      {"rule percent 101", configDoc(R"("modules":{"m":{"percent":101}})"), "", keys,
       FetchOutcome::BadDocument},
      {"rule enabled as text", configDoc(R"("modules":{"m":{"enabled":"true"}})"), "", keys,
       FetchOutcome::BadDocument},
      {"rule of four device classes",
       configDoc(R"("modules":{"m":{"deviceClass":["low","mid","high","low"]}})"), "", keys,
       FetchOutcome::BadDocument},
      {"rule gpu entry of 97 bytes",
       configDoc(R"("modules":{"m":{"gpuOnly":[")" + std::string(97, 'g') + "\"]}}"), "", keys,
       FetchOutcome::BadDocument},
      {"rule not an object", configDoc(R"("modules":{"m":true})"), "", keys, FetchOutcome::BadDocument},
      {"sample percent 101", configDoc(R"("logging":{"bugReportSamplePercent":101})"), "", keys,
       FetchOutcome::BadDocument},
      {"telemetry value as text", configDoc(R"("logging":{"telemetry":{"t":"on"}})"), "", keys,
       FetchOutcome::BadDocument},
      {"maintenance active as text", configDoc(R"("maintenance":{"active":"yes"})"), "", keys,
       FetchOutcome::BadDocument},
      {"unknown members are ignored", configDoc(R"("future":{"anything":[1,2,3]})"), "", keys,
       FetchOutcome::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config out;
    out.revision = 99;  // a failure leaves the record as it was
    const std::string signature = c.signature.empty() ? signConfig(c.document) : c.signature;
    EXPECT_EQ(parseConfig(c.document, signature, c.keys, out), c.expected);
    if (c.expected == FetchOutcome::Ok) {
      EXPECT_EQ(out.revision, 5);
      EXPECT_EQ(out.format, 1);
      EXPECT_EQ(out.keyId, "k1");
    } else {
      EXPECT_EQ(out.revision, 99);
    }
  }
}

TEST(ConfigDocument, FillsEveryMember) {
  const std::string text = R"({
    "keyId": "k1", "format": 1, "revision": 42, "channel": "release", "created": "2026-11-29T09:31:15Z",
    "minAppVersionCode": 40, "minAppVersion": 45,
    "update": {"text": {"en": "Please update", "tr": "Güncelleyin"}, "url": "https://example.com/get"},
    "killSwitches": {"texstream": true, "lensFlare": false, "lensFlare": true},
    "modules": {"webShadow": {"enabled": false, "percent": 50.9, "minAppVersion": 7, "minAppVersionCode": 9,
                              "deviceClass": ["HIGH", "mid"], "gpuDenyList": ["Mali"], "gpuOnly": ["Adreno", ""],
                              "androidSdkMin": 26.7, "androidSdkMax": 1e12, "deviceDenyList": ["SM-A"],
                              "deviceOnly": ["Pixel"], "platform": ["Desktop", "web"]}},
    "values": {"pingIntervalMs": 1500, "fpsCap": {"high": 144, "default": "60", "high": 120},
               "backgroundMode": {"low": false}},
    "assets": {"textureBaseUrl": "https://cdn.example/tex/", "packBaseUrl": "https://cdn.example/pack/",
               "packChannel": "beta", "fallbackHosts": ["cdn.example", "mirror.example"]},
    "announcements": [{"id": "a1", "text": {"en": "Hello"}, "start": 100, "end": 1e300},
                      {"id": "a2", "text": {"de": "Hallo"}, "severity": "warn", "dismissible": false,
                       "start": -1e300, "end": "never"}],
    "maintenance": {"active": true, "start": 10, "end": 20, "text": {"en": "Down"}},
    "logging": {"bugReportSamplePercent": 12.5, "telemetry": {"fps": true}},
    "channel": "beta"
  })";
  Config c;
  ASSERT_EQ(parseSignedConfig(text, c), FetchOutcome::Ok);
  EXPECT_EQ(c.revision, 42);
  EXPECT_EQ(c.channel, "release");  // a single member: the first occurrence
  EXPECT_EQ(c.created, "2026-11-29T09:31:15Z");
  EXPECT_EQ(c.minAppVersionCode, 45);  // raised by the numeric minAppVersion
  EXPECT_EQ(c.minAppVersion, "");
  EXPECT_EQ(c.updateText.at("tr"), "Güncelleyin");
  EXPECT_EQ(c.updateUrl, "https://example.com/get");
  EXPECT_EQ(c.killSwitches.at("texstream"), true);
  EXPECT_EQ(c.killSwitches.at("lensFlare"), true);  // maps: the last occurrence

  const ModuleRule& rule = c.modules.at("webShadow");
  EXPECT_FALSE(rule.enabled);
  EXPECT_EQ(rule.percent, 50);
  EXPECT_EQ(rule.minAppVersionCode, 9);  // minAppVersionCode is read after minAppVersion
  EXPECT_EQ(rule.deviceClass, (std::vector<std::string>{"high", "mid"}));
  EXPECT_EQ(rule.gpuDenyList, std::vector<std::string>{"Mali"});
  EXPECT_EQ(rule.gpuOnly, (std::vector<std::string>{"Adreno", ""}));
  EXPECT_EQ(rule.androidSdkMin, 26);
  EXPECT_EQ(rule.androidSdkMax, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(rule.deviceDenyList, std::vector<std::string>{"SM-A"});
  EXPECT_EQ(rule.deviceOnly, std::vector<std::string>{"Pixel"});
  EXPECT_EQ(rule.platform, (std::vector<std::string>{"desktop", "web"}));

  const ConfigValue& ping = c.values.at("pingIntervalMs").at("default");
  EXPECT_EQ(ping.kind, ConfigValue::Kind::Number);
  EXPECT_EQ(ping.number, 1500.0);
  EXPECT_TRUE(ping.boolValue);
  const auto& fps = c.values.at("fpsCap");
  EXPECT_EQ(fps.size(), 2u);
  EXPECT_EQ(fps.at("high").number, 120.0);
  EXPECT_EQ(fps.at("default").kind, ConfigValue::Kind::String);
  EXPECT_EQ(fps.at("default").text, "60");
  EXPECT_EQ(fps.at("default").number, 0.0);
  const auto& background = c.values.at("backgroundMode");
  EXPECT_EQ(background.size(), 1u);  // only the variant given
  EXPECT_EQ(background.at("low").kind, ConfigValue::Kind::Bool);
  EXPECT_EQ(background.at("low").number, 0.0);

  EXPECT_EQ(c.assets.textureBaseUrl, "https://cdn.example/tex/");
  EXPECT_EQ(c.assets.packBaseUrl, "https://cdn.example/pack/");
  EXPECT_EQ(c.assets.packChannel, "beta");
  EXPECT_EQ(c.assets.fallbackHosts, (std::vector<std::string>{"cdn.example", "mirror.example"}));

  ASSERT_EQ(c.announcements.size(), 2u);
  EXPECT_EQ(c.announcements[0].id, "a1");
  EXPECT_EQ(c.announcements[0].severity, "info");
  EXPECT_TRUE(c.announcements[0].dismissible);
  EXPECT_EQ(c.announcements[0].start, 100);
  EXPECT_EQ(c.announcements[0].end, std::numeric_limits<int64_t>::max());  // reals saturate
  EXPECT_EQ(c.announcements[1].severity, "warn");
  EXPECT_FALSE(c.announcements[1].dismissible);
  EXPECT_EQ(c.announcements[1].start, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(c.announcements[1].end, 0);  // not a number: ignored
  EXPECT_EQ(c.announcements[1].text.at("de"), "Hallo");

  EXPECT_TRUE(c.maintenance.active);
  EXPECT_EQ(c.maintenance.start, 10);
  EXPECT_EQ(c.maintenance.end, 20);
  EXPECT_EQ(c.maintenance.text.at("en"), "Down");
  EXPECT_EQ(c.bugReportSamplePercent, 12.5);
  EXPECT_EQ(c.telemetry.at("fps"), true);
}

TEST(ConfigDocument, VersionFloorsAndNumbers) {
  struct Case {
    const char* members;
    int64_t code;
    const char* version;
  } cases[] = {
      {R"("minAppVersionCode":40,"minAppVersion":45)", 45, ""},
      {R"("minAppVersionCode":40,"minAppVersion":"1.2.0")", 40, "1.2.0"},
      {R"("minAppVersionCode":40,"minAppVersion":12)", 40, ""},  // raises, never lowers
      {R"("minAppVersionCode":1e300)", std::numeric_limits<int64_t>::max(), ""},
      {R"("minAppVersionCode":7.9)", 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    Config out;
    ASSERT_EQ(parseSignedConfig(configDoc(c.members), out), FetchOutcome::Ok);
    EXPECT_EQ(out.minAppVersionCode, c.code);
    EXPECT_EQ(out.minAppVersion, c.version);
  }
  Config huge;
  ASSERT_EQ(parseSignedConfig(configDoc(R"("revision":1e300)"), huge), FetchOutcome::Ok);
  EXPECT_EQ(huge.revision, std::numeric_limits<int64_t>::max());
}

DeviceProfile desktopProfile(const std::string& platform = "desktop") {
  DeviceProfile p;
  p.deviceId = "0123456789abcdef0123456789abcdef";
  p.appVersionCode = 119;
  p.appVersion = "1.2.9";
  p.deviceClass = "High";
  p.gpu = "ARM Mali-G78 MP20";
  p.deviceModel = "Pixel 7";
  p.platform = platform;
  return p;
}

TEST(ConfigRules, DeviceTestsInOrder) {
  auto rule = [](auto edit) {
    ModuleRule r;
    edit(r);
    return r;
  };
  DeviceProfile android0 = desktopProfile("android");
  DeviceProfile android30 = desktopProfile("Android");
  android30.androidSdk = 30;
  DeviceProfile noVersion = desktopProfile();
  noVersion.appVersion.clear();
  struct Case {
    const char* name;
    ModuleRule rule;
    DeviceProfile device;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"an empty rule", ModuleRule{}, desktopProfile(), true},
      {"enabled false still matches", rule([](ModuleRule& r) { r.enabled = false; }), desktopProfile(), true},
      {"percent 0", rule([](ModuleRule& r) { r.percent = 0; }), desktopProfile(), false},
      {"percent above the bucket (8)", rule([](ModuleRule& r) { r.percent = 9; }), desktopProfile(), true},
      {"percent at the bucket (8)", rule([](ModuleRule& r) { r.percent = 8; }), desktopProfile(), false},
      {"code floor above the app", rule([](ModuleRule& r) { r.minAppVersionCode = 120; }), desktopProfile(),
       false},
      {"code floor at the app", rule([](ModuleRule& r) { r.minAppVersionCode = 119; }), desktopProfile(),
       true},
      {"version floor 1.2.10 over 1.2.9", rule([](ModuleRule& r) { r.minAppVersion = "1.2.10"; }),
       desktopProfile(), false},
      {"version floor without an app version", rule([](ModuleRule& r) { r.minAppVersion = "9"; }), noVersion,
       true},
      {"class list names the class", rule([](ModuleRule& r) { r.deviceClass = {"high"}; }), desktopProfile(),
       true},
      {"class list without it", rule([](ModuleRule& r) {
         r.deviceClass = {"low", "mid"};
       }),
       desktopProfile(), false},
      {"gpu deny list, any case", rule([](ModuleRule& r) { r.gpuDenyList = {"mali"}; }), desktopProfile(),
       false},
      {"gpu only, another gpu", rule([](ModuleRule& r) { r.gpuOnly = {"adreno"}; }), desktopProfile(), false},
      {"gpu only, this gpu", rule([](ModuleRule& r) {
         r.gpuOnly = {"adreno", "MALI-G78"};
       }),
       desktopProfile(), true},
      {"gpu only of one empty text", rule([](ModuleRule& r) { r.gpuOnly = {""}; }), desktopProfile(), false},
      {"platform list names desktop", rule([](ModuleRule& r) { r.platform = {"desktop"}; }),
       desktopProfile("Desktop"), true},
      {"platform list without it", rule([](ModuleRule& r) {
         r.platform = {"android", "web"};
       }),
       desktopProfile(), false},
      {"sdk floor on a desktop without sdk", rule([](ModuleRule& r) { r.androidSdkMin = 26; }),
       desktopProfile(), true},
      {"sdk floor on an android without sdk", rule([](ModuleRule& r) { r.androidSdkMin = 26; }), android0,
       false},
      {"sdk floor met", rule([](ModuleRule& r) { r.androidSdkMin = 26; }), android30, true},
      {"sdk ceiling passed", rule([](ModuleRule& r) { r.androidSdkMax = 29; }), android30, false},
      {"device deny list", rule([](ModuleRule& r) { r.deviceDenyList = {"pixel"}; }), desktopProfile(),
       false},
      {"device only, another model", rule([](ModuleRule& r) { r.deviceOnly = {"SM-"}; }), desktopProfile(),
       false},
      {"device only, this model", rule([](ModuleRule& r) { r.deviceOnly = {"pixel 7"}; }), desktopProfile(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ruleMatches(c.rule, c.device, "texstream"), c.matches);
  }
}

TEST(ConfigRules, DocumentPlatformsAreLowerCasedOnBothSides) {
  Config c;
  ASSERT_EQ(parseSignedConfig(configDoc(R"("modules":{"m":{"platform":["Desktop"]}})"), c), FetchOutcome::Ok);
  EXPECT_TRUE(ruleMatches(c.modules.at("m"), desktopProfile("DESKTOP"), "m"));
  EXPECT_FALSE(ruleMatches(c.modules.at("m"), desktopProfile("android"), "m"));
}

TEST(ConfigRules, PercentBucketIsStableAndSplitsEvenly) {
  // The bucket's constants are shared with the service's other clients; these
  // values pin them.
  EXPECT_EQ(rolloutBucket("0123456789abcdef0123456789abcdef", "texstream"), 8u);
  EXPECT_EQ(rolloutBucket("0123456789abcdef0123456789abcdef", "lensFlare"), 75u);
  EXPECT_EQ(rolloutBucket("", ""), 17u);

  ModuleRule half;
  half.percent = 50;
  std::set<int> inA;
  std::set<int> inB;
  constexpr int kDevices = 4000;
  for (int i = 0; i < kDevices; ++i) {
    DeviceProfile p = desktopProfile();
    p.deviceId = test::sha256HexOf(std::to_string(i)).substr(0, 32);
    if (ruleMatches(half, p, "texstream")) inA.insert(i);
    if (ruleMatches(half, p, "lensFlare")) inB.insert(i);
    // The same device and module always fall the same way.
    EXPECT_EQ(ruleMatches(half, p, "texstream"), inA.count(i) == 1);
  }
  EXPECT_NEAR(static_cast<double>(inA.size()), kDevices / 2.0, kDevices * 0.05);
  EXPECT_NEAR(static_cast<double>(inB.size()), kDevices / 2.0, kDevices * 0.05);
  // Another module splits the devices independently: about half of one half.
  size_t both = 0;
  for (int i : inA) both += inB.count(i);
  EXPECT_NEAR(static_cast<double>(both), kDevices / 4.0, kDevices * 0.05);
}

TEST(ConfigText, VersionsCompareByNumericComponents) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.2.10", "1.2.9", 1}, {"1.2.9", "1.2.10", -1}, {"1.0", "1", 0},
      {"2.0-beta", "2.0", 0}, {"1.", "1", 0},          {"", "0.0", 0},
      {"", "0.1", -1},        {"a.1", "0.1", 0},       {"1..2", "1.0.2", 0},
      {"10", "9.99", 1},      {"1.2.3.4", "1.2.3", 1}, {"99999999999999999999999", "18446744073709551614", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(compareVersions(c.a, c.b), c.expected);
  }
}

TEST(ConfigText, UrlIdAndHostChecks) {
  EXPECT_TRUE(isHttpsUrl("https://a.bc"));  // 12 bytes
  EXPECT_FALSE(isHttpsUrl("https://a.b"));
  EXPECT_TRUE(isHttpsUrl("https://" + std::string(504, 'a')));
  EXPECT_FALSE(isHttpsUrl("https://" + std::string(505, 'a')));
  EXPECT_FALSE(isHttpsUrl("HTTPS://example.com"));
  EXPECT_FALSE(isHttpsUrl("https://example.com/\x7f"));

  EXPECT_TRUE(isConfigId("fx.budget_Web-2"));
  EXPECT_TRUE(isConfigId(std::string(48, 'x')));
  EXPECT_FALSE(isConfigId(std::string(49, 'x')));
  EXPECT_FALSE(isConfigId(""));
  EXPECT_FALSE(isConfigId("a/b"));

  EXPECT_TRUE(containsIgnoreCase("ARM Mali-G78", "mali-g"));
  EXPECT_FALSE(containsIgnoreCase("ARM Mali-G78", ""));
  EXPECT_FALSE(containsIgnoreCase("", "x"));

  struct Case {
    const char* url;
    const char* host;
  } hosts[] = {
      {"https://Assets.Example.com/native/config/", "assets.example.com"},
      {"https://assets.example.com:8443/x", "assets.example.com"},
      {"https://assets.example.com?x=/", "assets.example.com"},
      {"https://assets.example.com#frag", "assets.example.com"},
      {"https://user@assets.example.com/", ""},
      {"http://assets.example.com/", ""},
      {"https:///path", ""},
      {"https://", ""},
  };
  for (const Case& c : hosts) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(hostOfHttpsUrl(c.url), c.host);
  }
}

TEST(ConfigText, OutcomeWords) {
  const char* words[] = {"ok",         "offline",     "network",  "notfound",  "badsignature",
                         "unknownkey", "baddocument", "rollback", "hostdenied"};
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(fetchOutcomeWord(static_cast<FetchOutcome>(i)), words[i]);
  EXPECT_STREQ(fetchOutcomeWord(static_cast<FetchOutcome>(9)), "?");
  EXPECT_STREQ(fetchOutcomeWord(static_cast<FetchOutcome>(-1)), "?");
}

}  // namespace
}  // namespace vantrel::assets
