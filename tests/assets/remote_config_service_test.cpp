// The remote configuration's queries and notices on an adopted document: module
// resolution (property, kill switch, rule, default), the value getters with
// their class variants and conversions, and the service notices.
#include "assets/remote_config_service.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>

#include "tests/assets/scratch.h"

namespace vantrel::assets {
namespace {

using fixture::readFile;
using fixture::ScratchDir;
using remoteconfig::Config;
using remoteconfig::ConfigValue;

// The service started without a worker, with properties from a map and a clock
// the test sets; stopped again afterwards.
class ConfigServiceTest : public ::testing::Test {
 protected:
  void startService(RemoteConfigOptions options = {}) {
    options.startWorker = false;
    options.propertyGetter = [this](const char* name) {
      auto it = properties_.find(name);
      return it == properties_.end() ? std::string() : it->second;
    };
    options.clock = [this] { return now_; };
    service().start(std::move(options));
  }
  void TearDown() override { service().stop(); }

  static RemoteConfigService& service() { return RemoteConfigService::instance(); }

  void adopt(const std::string& json) {
    Config config;
    const std::string text = R"({"keyId":"k1","format":1,"revision":3,)" + json + "}";
    ASSERT_EQ(parseConfig(text, test::harnessKey().signatureText(text), fixture::harnessKeys(), config),
              FetchOutcome::Ok)
        << text;
    service().adoptForTesting(std::make_shared<const Config>(std::move(config)));
  }

  std::map<std::string, std::string> properties_;
  int64_t now_ = 1'000'000;
};

TEST_F(ConfigServiceTest, ModulesBeforeAnyDocument) {
  startService();
  EXPECT_EQ(service().current()->revision, 0);
  EXPECT_TRUE(service().moduleEnabled("texstream"));         // registry default on
  EXPECT_FALSE(service().moduleEnabled("webShadow", true));  // the registry's off wins
  EXPECT_TRUE(service().moduleEnabled("webmall", true));     // unregistered: the caller's
  EXPECT_FALSE(service().moduleEnabled("websound"));         // unregistered, default off
  EXPECT_EQ(moduleSpecs().size(), 21u);
  EXPECT_EQ(valueSpecs().size(), 14u);
}

TEST_F(ConfigServiceTest, PropertyOverridesTakeOnlyBoolWords) {
  struct Case {
    const char* text;
    bool webShadow;     // default off
    bool caveLightWeb;  // default on
  } cases[] = {
      {"web", true, true}, {"1", true, true},     {"on", true, true},      {"true", true, true},
      {"0", false, false}, {"off", false, false}, {"false", false, false}, {"yes", false, true},
      {"ON", false, true}, {" 1", false, true},   {"1 ", false, true},     {"", false, true},
  };
  startService();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    properties_["debug.vantrel.webshadow"] = c.text;
    properties_["debug.vantrel.cavelight"] = c.text;
    EXPECT_EQ(service().moduleEnabled("webShadow"), c.webShadow);
    EXPECT_EQ(service().moduleEnabled("caveLightWeb"), c.caveLightWeb);
  }
  // A module without a property ignores properties of its key's name.
  properties_["texstream"] = "0";
  EXPECT_TRUE(service().moduleEnabled("texstream"));
}

TEST_F(ConfigServiceTest, ModuleResolutionOrder) {
  RemoteConfigOptions options;
  options.deviceId = "0123456789abcdef0123456789abcdef";  // bucket 8 for "texstream"
  options.platform = "desktop";
  startService(options);
  adopt(R"("killSwitches":{"texstream":true,"lensFlare":false},
           "modules":{"texstream":{"enabled":true},
                      "lensFlare":{"enabled":false},
                      "uniqueDark":{"enabled":false,"percent":0},
                      "fxthin":{"enabled":true,"gpuOnly":["mali"]},
                      "webmall":{"enabled":false,"platform":["desktop"]}})");
  EXPECT_FALSE(service().moduleEnabled("texstream"));  // the kill switch beats a matching rule
  EXPECT_FALSE(service().moduleEnabled("lensFlare"));  // a false kill switch leaves the rule
  EXPECT_TRUE(service().moduleEnabled("uniqueDark"));  // a rule that does not match: the default
  EXPECT_FALSE(service().moduleEnabled("webmall", true));
  // The debug property comes before the kill switch.
  properties_["debug.vantrel.fxthin"] = "1";
  EXPECT_TRUE(service().moduleEnabled("fxthin"));
  properties_.clear();
  // The renderer's name arrives later and is matched from then on.
  EXPECT_FALSE(service().moduleEnabled("fxthin"));
  service().setGpuName("ARM Mali-G78");
  EXPECT_EQ(service().deviceProfile().gpu, "ARM Mali-G78");
  EXPECT_TRUE(service().moduleEnabled("fxthin"));
}

TEST_F(ConfigServiceTest, NumberValues) {
  startService();
  struct Case {
    const char* value;
    int64_t expected;
  } cases[] = {
      {R"("abc")", 0}, {"1500.9", 1500},   {"-1500.9", -1500}, {"true", 1},
      {"false", 0},    {R"("42.7x")", 42}, {R"(" 12")", 12},   {"1e300", std::numeric_limits<int64_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    adopt(std::string(R"("values":{"pingIntervalMs":)") + c.value + "}");
    EXPECT_TRUE(service().hasValue("pingIntervalMs"));
    EXPECT_EQ(service().numberValue("pingIntervalMs", 2000), c.expected);
  }
  EXPECT_EQ(service().numberValue("textureWorkers", 20), 20);  // no value: the fallback
  EXPECT_EQ(service().numberValue("textureWorkers", std::numeric_limits<int64_t>::max()),
            std::numeric_limits<int64_t>::max());
  // Overrides are read as numbers too, and saturate.
  struct Override {
    const char* text;
    int64_t expected;
  } overrides[] = {{"1e999", std::numeric_limits<int64_t>::max()},
                   {"-1e999", std::numeric_limits<int64_t>::min()},
                   {"144", 144},
                   {"fast", 0}};
  for (const Override& o : overrides) {
    SCOPED_TRACE(o.text);
    properties_["debug.vantrel.fpscap"] = o.text;
    EXPECT_EQ(service().numberValue("fpsCap", 0), o.expected);
  }
}

TEST_F(ConfigServiceTest, StringAndBoolValues) {
  startService();
  adopt(R"("values":{"textureCacheMB":1536,"effectDrawBudget":0.25,"fpsCap":1000000,"backgroundMode":false,
                     "softParticles":"web","adaptiveQuality":"yes","thermalCapFps":0,
                     "graphicsDefaultPreset":"high"})");
  EXPECT_EQ(service().stringValue("textureCacheMB", ""), "1536");
  EXPECT_EQ(service().stringValue("effectDrawBudget", ""), "0.25");
  EXPECT_EQ(service().stringValue("fpsCap", ""), "1e+06");
  EXPECT_EQ(service().stringValue("backgroundMode", "x"), "0");
  EXPECT_EQ(service().stringValue("graphicsDefaultPreset", ""), "high");
  EXPECT_EQ(service().stringValue("lowPowerTickMs", "fallback"), "fallback");

  EXPECT_TRUE(service().boolValue("softParticles", false));   // a bool word
  EXPECT_TRUE(service().boolValue("adaptiveQuality", true));  // another text: the fallback
  EXPECT_FALSE(service().boolValue("adaptiveQuality", false));
  EXPECT_FALSE(service().boolValue("thermalCapFps", true));  // the number 0
  EXPECT_TRUE(service().boolValue("textureCacheMB", false));
  EXPECT_FALSE(service().boolValue("backgroundMode", true));
  EXPECT_TRUE(service().boolValue("autoUpdate", true));  // no value anywhere
  // A bool override wins; another override text leaves the document's answer.
  properties_["debug.vantrel.bgcap"] = "off";
  EXPECT_FALSE(service().boolValue("bgcap", true));
  properties_["debug.vantrel.bgcap"] = "maybe";
  EXPECT_TRUE(service().boolValue("bgcap", true));
}

TEST_F(ConfigServiceTest, ClassVariantsAndPropertyPresence) {
  RemoteConfigOptions options;
  options.deviceClass = "MID";
  startService(options);
  adopt(
      R"("values":{"fpsCap":{"high":144},"textureWorkers":{"mid":8,"default":4},"lowPowerTickMs":{"default":250}})");
  // Only a "high" variant on a mid device: nothing for this device.
  EXPECT_FALSE(service().hasValue("fpsCap"));
  EXPECT_EQ(service().numberValue("fpsCap", 0), 0);
  EXPECT_EQ(service().stringValue("fpsCap", "none"), "none");
  EXPECT_FALSE(service().boolValue("fpsCap", false));
  EXPECT_EQ(service().numberValue("textureWorkers", 20), 8);  // the class, lower-cased
  EXPECT_EQ(service().numberValue("lowPowerTickMs", 500), 250);

  // A property names a value as soon as it holds any text, number or not.
  EXPECT_FALSE(service().hasValue("bgcap"));
  properties_["debug.vantrel.bgcap"] = "not a number";
  EXPECT_TRUE(service().hasValue("bgcap"));
  EXPECT_EQ(service().stringValue("bgcap", ""), "not a number");
  EXPECT_EQ(service().numberValue("bgcap", 7), 0);
}

// ---- notices ----

TEST_F(ConfigServiceTest, MaintenanceNotices) {
  RemoteConfigOptions options;
  options.platform = "desktop";
  startService(options);
  adopt(R"("maintenance":{"active":true,"text":{"en":""}})");
  ServiceNotice tr = service().noticeFor("tr");
  EXPECT_EQ(tr.kind, ServiceNoticeKind::Maintenance);
  EXPECT_EQ(tr.title, "Bakım");
  EXPECT_EQ(tr.text, "Oyun bakımda. Lütfen daha sonra tekrar deneyin.");
  EXPECT_EQ(tr.button, "Tamam");
  EXPECT_FALSE(tr.dismissible);
  EXPECT_EQ(service().noticeFor("zh").text, "游戏正在维护中，请稍后再试。");

  struct Case {
    const char* maintenance;
    bool shown;
  } windows[] = {
      {R"({"active":true})", true},
      {R"({"active":false})", false},
      {R"({"active":true,"start":999999,"end":1000001})", true},
      {R"({"active":true,"start":1000000})", true},
      {R"({"active":true,"end":1000000})", false},  // an end that is now has passed
      {R"({"active":true,"start":1000001})", false},
  };
  for (const Case& c : windows) {
    SCOPED_TRACE(c.maintenance);
    adopt(std::string(R"("maintenance":)") + c.maintenance);
    EXPECT_EQ(service().noticeFor("en").kind,
              c.shown ? ServiceNoticeKind::Maintenance : ServiceNoticeKind::None);
  }
  // Without the language or "en": the text of the smallest key.
  adopt(R"("maintenance":{"active":true,"text":{"fr":"Fermé","de":"Geschlossen"}})");
  EXPECT_EQ(service().noticeFor("ru").text, "Geschlossen");
  EXPECT_EQ(service().noticeFor("ru").title, "Технические работы");
}

TEST_F(ConfigServiceTest, UpdateRequiredOnlyOnAndroidWithAKnownVersion) {
  const char* floors = R"("minAppVersionCode":50,"minAppVersion":"2.0",
                          "update":{"text":{"en":"Get the new version"},"url":"https://example.com/store"},
                          "maintenance":{"active":true})";
  struct Case {
    const char* name;
    const char* platform;
    int64_t code;
    const char* version;
    ServiceNoticeKind kind;
  } cases[] = {
      {"desktop below both floors", "desktop", 10, "1.0", ServiceNoticeKind::Maintenance},
      {"android below the code", "android", 10, "", ServiceNoticeKind::UpdateRequired},
      {"android of code 0", "android", 0, "", ServiceNoticeKind::Maintenance},
      {"android below the version", "Android", 0, "1.9.9", ServiceNoticeKind::UpdateRequired},
      {"android at both floors", "android", 50, "2.0", ServiceNoticeKind::Maintenance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteConfigOptions options;
    options.platform = c.platform;
    options.appVersionCode = c.code;
    options.appVersion = c.version;
    startService(options);
    adopt(floors);
    const ServiceNotice notice = service().noticeFor("de");
    EXPECT_EQ(notice.kind, c.kind);
    if (c.kind == ServiceNoticeKind::UpdateRequired) {
      EXPECT_EQ(notice.title, "Update erforderlich");
      EXPECT_EQ(notice.button, "Aktualisieren");
      EXPECT_EQ(notice.text, "Get the new version");
      EXPECT_EQ(notice.url, "https://example.com/store");
      EXPECT_FALSE(notice.dismissible);
    }
  }
}

TEST_F(ConfigServiceTest, AnnouncementsInOrderUntilDismissed) {
  ScratchDir dir;
  RemoteConfigOptions options;
  options.cacheFolder = dir.path();
  startService(options);
  adopt(R"("announcements":[
      {"id":"late","text":{"en":"Not yet"},"start":2000000},
      {"id":"first","text":{"en":"One","tr":"Bir"}},
      {"id":"second","text":{"en":"Two"},"severity":"warn"},
      {"id":"sticky","text":{"en":"Stays"},"dismissible":false}])");
  ServiceNotice notice = service().noticeFor("tr");
  EXPECT_EQ(notice.kind, ServiceNoticeKind::Announcement);
  EXPECT_EQ(notice.id, "first");
  EXPECT_EQ(notice.text, "Bir");
  EXPECT_EQ(notice.title, "Duyuru");
  EXPECT_EQ(notice.button, "Tamam");
  EXPECT_EQ(notice.severity, "info");
  EXPECT_TRUE(notice.dismissible);

  service().dismissAnnouncement("first");
  notice = service().noticeFor("en");
  EXPECT_EQ(notice.id, "second");
  EXPECT_EQ(notice.severity, "warn");
  service().dismissAnnouncement("second");
  service().dismissAnnouncement("second");
  service().dismissAnnouncement("sticky");
  notice = service().noticeFor("en");
  EXPECT_EQ(notice.id, "sticky");  // not dismissible: stays
  EXPECT_FALSE(notice.dismissible);
  EXPECT_EQ(readFile(dir / "remote_config.dismissed"), "first\nsecond\nsticky\n");

  // The dismissals last across a new start.
  startService(options);
  adopt(R"("announcements":[{"id":"second","text":{"en":"Two"}},{"id":"third","text":{"en":"Three"}}])");
  EXPECT_EQ(service().noticeFor("en").id, "third");
}

TEST_F(ConfigServiceTest, LanguagesOutsideTheListAreEnglish) {
  startService();
  adopt(R"("announcements":[{"id":"a","text":{"en":"Hello","de":"Hallo"}}])");
  for (const char* language : {"EN", "en-US", "DE", "xx", ""}) {
    SCOPED_TRACE(language);
    const ServiceNotice notice = service().noticeFor(language);
    EXPECT_EQ(notice.title, "Announcement");
    EXPECT_EQ(notice.button, "OK");
    EXPECT_EQ(notice.text, "Hello");
  }
  EXPECT_EQ(languageIndex("ar"), 13);
  EXPECT_EQ(noticeButtonText(0, "de"), "");
  EXPECT_EQ(noticeButtonText(1, "ar"), "تحديث");
  EXPECT_EQ(noticeButtonText(3, "ar"), "حسنًا");
  EXPECT_EQ(noticeButtonText(7, "es"), "Aceptar");
}

TEST_F(ConfigServiceTest, NoNoticeWithoutADocument) {
  startService();
  const ServiceNotice notice = service().noticeFor("en");
  EXPECT_EQ(notice.kind, ServiceNoticeKind::None);
  EXPECT_EQ(notice.title, "");
  EXPECT_EQ(notice.button, "");
}

}  // namespace
}  // namespace vantrel::assets
