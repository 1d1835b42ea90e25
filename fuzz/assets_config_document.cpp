// Fuzz target: the remote configuration's member reader, the code that runs once
// a document's signature has verified. The input is any JSON text; an accepted
// document keeps every limit of the reader.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "assets/remote_config_document.h"
#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::assets;
  const std::optional<vantrel::net::Json> root =
      vantrel::net::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!root) return 0;
  remoteconfig::Config c;
  if (!readConfigDocument(*root, c)) return 0;
  if (c.format != 1 || c.revision <= 0 || c.minAppVersionCode < 0 || c.channel.size() > 32 ||
      c.created.size() > 40 || c.minAppVersion.size() > 24 || c.killSwitches.size() > 256 ||
      c.modules.size() > 256 || c.values.size() > 256 || c.announcements.size() > 8 ||
      c.assets.fallbackHosts.size() > 8 || c.telemetry.size() > 64 ||
      !(c.bugReportSamplePercent >= 0.0 && c.bugReportSamplePercent <= 100.0))
    __builtin_trap();
  if (!c.updateUrl.empty() && !isHttpsUrl(c.updateUrl)) __builtin_trap();
  for (const auto& [key, rule] : c.modules) {
    if (!isConfigId(key) || rule.percent < 0 || rule.percent > 100 || rule.deviceClass.size() > 3 ||
        rule.platform.size() > 3 || rule.gpuOnly.size() > 64 || rule.deviceOnly.size() > 64)
      __builtin_trap();
    DeviceProfile profile;
    profile.deviceId = key;
    (void)ruleMatches(rule, profile, key);
  }
  for (const auto& [key, variants] : c.values) {
    if (!isConfigId(key) || variants.size() > 4) __builtin_trap();
    for (const auto& [variant, value] : variants) {
      if (variant != "default" && variant != "low" && variant != "mid" && variant != "high") __builtin_trap();
      if (value.text.size() > 512) __builtin_trap();
    }
  }
  for (const auto& announcement : c.announcements) {
    if (announcement.id.empty() || announcement.id.size() > 48 || announcement.text.empty() ||
        announcement.text.size() > 24 || announcement.severity.size() > 16)
      __builtin_trap();
  }
  for (const auto& host : c.assets.fallbackHosts) {
    if (host.empty() || host.size() > 96 || host.find_first_of("/:@ ") != std::string::npos) __builtin_trap();
  }
  return 0;
}
