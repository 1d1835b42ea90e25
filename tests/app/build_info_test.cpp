#include "app/world/build_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/world/world_scene.h"
#include "core/json.h"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;

TEST(BuildInfoLine, Table) {
  struct Case {
    const char* title;
    ModuleInfo info;
    const char* line;
  };
  ModuleInfo plain;
  plain.appVersionCode = 119;
  plain.protocolMinor = 100;
  plain.gitCommit = "c";
  ModuleInfo labelled = plain;
  labelled.appVersionName = "1.0.19-desktop";
  labelled.dataVersion = 42;
  labelled.dataNote = "hotfix";
  ModuleInfo negative = plain;
  negative.appVersionCode = -5;
  negative.dataVersion = -1;
  negative.configRevision = -9223372036854775807LL - 1;
  negative.jniAbiVersion = -2;
  const Case cases[] = {
      {"empty name", plain, "apk=?(119) module=dev abi=1 data=0 config=0 protocol=100 commit=c"},
      {"data label", labelled,
       "apk=1.0.19-desktop(119) module=dev abi=1 data=42/hotfix config=0 protocol=100 commit=c"},
      {"negative numbers", negative,
       "apk=?(-5) module=dev abi=-2 data=-1 config=-9223372036854775808 protocol=100 commit=c"},
  };
  for (const Case& c : cases) EXPECT_EQ(buildInfoLine(c.info), c.line) << c.title;
}

TEST(BundleSummary, Fixtures) {
  struct Case {
    const char* title;
    const char* text;
    const char* summary;
  } cases[] = {
      {"release and totals", R"({"release":{"version":42,"name":"x"},"totals":{"bytes":9,"files":1234}})",
       "release v42, 1234 files"},
      {"blanks around the colon", "{\"release\" : {\"version\" :\r\n\t 7}, \"totals\": {\"files\":\n3}}",
       "release v7, 3 files"},
      {"quoted version", R"({"release":{"version":"1.2"},"totals":{"files":5}})", "release ?, 5 files"},
      {"fractional version keeps its digits", R"({"release":{"version":3.5}})", "release v3, ? files"},
      {"keys before their object do not count", R"({"version":9,"files":8,"release":{},"totals":{}})",
       "release ?, ? files"},
      {"missing", "", "release ?, ? files"},
      {"malformed", "{\"release\":{\"version\":", "release ?, ? files"},
      {"negative", R"({"release":{"version":-4}})", "release ?, ? files"},
  };
  for (const Case& c : cases) EXPECT_EQ(bundleSummaryOf(c.text), c.summary) << c.title;
  EXPECT_EQ(bundleNumber(R"("a": 12x)", "a", 0), "12");
  EXPECT_EQ(bundleNumber(R"("a": 12)", "a", 50), "");
}

TEST(BundleSummary, ReadsTheDataFolder) {
  const fs::path dir = fs::temp_directory_path() / ("bundle-summary-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  EXPECT_EQ(bundleSummary(dir.string()), "release ?, ? files");
  std::ofstream(dir / "bundle.json") << R"({"release":{"version":42},"totals":{"files":1234}})";
  EXPECT_EQ(bundleSummary(dir.string()), "release v42, 1234 files");
  fs::remove_all(dir);
}

std::vector<std::string> keysOf(const vantrel::net::Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.objectValue) keys.push_back(key);
  return keys;
}

TEST(DeviceInfo, KeyOrderAndValuesWithoutAStore) {
  {
    std::lock_guard<std::mutex> lock(moduleInfoMutex());
    ModuleInfo::instance().dataVersion = 9;
    ModuleInfo::instance().dataNote = "old";
  }
  DeviceFacts facts;
  facts.uiMode = 1;
  facts.versionName = "1.0.19-desktop";
  facts.versionCode = 119;
  facts.gpu = "llvmpipe (LLVM 15.0.6, 256 bits)";
  facts.rendererKind = 1;
  facts.ramMb = 2048;
  facts.locale = "de";
  facts.width = 1280;
  facts.height = 800;
  facts.dpRatio = 1.1f;  // single precision, written with six digits
  const auto doc = vantrel::net::Json::parse(deviceInfoDocument(facts));
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(keysOf(*doc), (std::vector<std::string>{
                              "name",          "app",        "uiMode",        "versionName", "versionCode",
                              "packVersion",   "buildId",    "gitHash",       "device",      "android",
                              "gpu",           "gpuBackend", "ramMb",         "locale",      "screen",
                              "moduleVersion", "gitCommit",  "jniAbiVersion", "dataVersion", "configRevision",
                              "protocolMinor", "buildInfo",  "buildTag",      "userAgent"}));
  EXPECT_EQ(doc->find("name")->stringValue, "native-desktop");
  EXPECT_EQ(doc->find("app")->stringValue, "Vantrel Desktop");
  EXPECT_EQ(doc->find("uiMode")->stringValue, "pc");
  EXPECT_EQ(doc->find("packVersion")->type, vantrel::net::Json::Type::Null);
  EXPECT_EQ(doc->find("device")->stringValue, " ");
  EXPECT_EQ(doc->find("android")->stringValue, " (api )");
  EXPECT_EQ(doc->find("gpuBackend")->stringValue, "gl");
  EXPECT_EQ(doc->find("dataVersion")->asInt64(), 0);
  EXPECT_EQ(doc->find("buildTag")->stringValue, "1.0.19-desktop+119");
  EXPECT_EQ(doc->find("userAgent")->stringValue, "VantrelNative/1.0.19-desktop (Linux  (api );  )");
  const auto* screen = doc->find("screen");
  EXPECT_EQ(keysOf(*screen), (std::vector<std::string>{"width", "height", "dpRatio"}));
  EXPECT_EQ(screen->find("dpRatio")->asDouble(), 1.1);
  EXPECT_EQ(currentModuleInfo().dataVersion, 0);
  EXPECT_EQ(currentModuleInfo().dataNote, "");
  EXPECT_EQ(doc->find("buildInfo")->stringValue, buildInfoLine(currentModuleInfo()));
}

TEST(DeviceInfo, PackVersionAndBackendNames) {
  DeviceFacts facts;
  facts.versionName = "v";
  facts.versionCode = 3;
  facts.packVersion = 17;
  const struct {
    uint8_t kind;
    const char* name;
  } backends[] = {{0, "gles"},  {1, "gl"},    {2, "vulkan"}, {3, "webgpu"},
                  {4, "other"}, {5, "metal"}, {9, "other"}};
  for (const auto& b : backends) {
    facts.rendererKind = b.kind;
    const auto doc = vantrel::net::Json::parse(deviceInfoDocument(facts));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->find("gpuBackend")->stringValue, b.name);
    EXPECT_EQ(doc->find("packVersion")->asInt64(), 17);
    EXPECT_EQ(doc->find("buildTag")->stringValue, "v+3/pack17");
    EXPECT_EQ(doc->find("uiMode")->stringValue, "touch");
  }
  EXPECT_EQ(currentModuleInfo().dataVersion, 17);
}

TEST(DeviceInfo, TheSceneWithoutAnAssetStore) {
  WorldScene scene;
  scene.context.uiScale = 1.5f;
  const auto doc = vantrel::net::Json::parse(scene.deviceInfoJson());
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->find("packVersion")->type, vantrel::net::Json::Type::Null);
  EXPECT_EQ(doc->find("versionName")->stringValue, "");  // no platform host
  EXPECT_EQ(doc->find("buildTag")->stringValue.find("/pack"), std::string::npos);
  EXPECT_EQ(doc->find("dataVersion")->asInt64(), 0);
  EXPECT_EQ(doc->find("screen")->find("dpRatio")->asDouble(), 1.5);
}

}  // namespace
}  // namespace vantrel_app
