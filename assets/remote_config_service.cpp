// The queries of the remote configuration: the registries, property
// overrides, module resolution and the value getters. The worker and the cache
// are in remote_config_worker.cpp, the notices in service_notice.cpp.
#include "assets/remote_config_service.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

#include "core/text.h"
#include "game/settings/number_text.h"

namespace vantrel::assets {

namespace {

using remoteconfig::Config;
using remoteconfig::ConfigValue;

// Every key and property is a string literal, so its data() is terminated and
// can be handed to the property getter as it is.
constexpr std::array<ModuleSpec, 21> kModuleSpecs{{
    {"nativeModule", "", true, "hot-updatable native module of the mobile build"},
    {"texstream", "", true, "on-demand texture streaming; off: only the packed textures"},
    {"backgroundMode", "", true, "background service with a notification while in the background"},
    {"botBackgroundTick", "debug.vantrel.bgbot", true,
     "the bot keeps playing at 20 Hz while the window is stopped"},
    {"effectsSmoothBirth", "", true, "effect particles are born spread over the frame"},
    {"softParticles", "", true, "soft particles at high effect quality (the player's option still decides)"},
    {"lensFlare", "", true, "the sun lens flare (the player's option still decides)"},
    {"webShadow", "debug.vantrel.webshadow", false, "shadow mapping computed like the web client"},
    {"caveLightWeb", "debug.vantrel.cavelight", true,
     "dark caves like the web client; off: brightened caves"},
    {"shineBoost", "debug.vantrel.shineboost", false, "the older boosted shine of upgraded weapons"},
    {"platecull", "debug.vantrel.fxplatecull", false,
     "front-side culling of effect plates that are not billboards"},
    {"fxbudgetWeb", "debug.vantrel.fxbudget", false, "the web client's effect draw budget"},
    {"fxthin", "debug.vantrel.fxthin", false,
     "overdraw and instance thinning of effects on the touch profile"},
    {"adaptiveQuality", "", true, "the adaptive quality ladder (the player's option still decides)"},
    {"thermalCap", "", true, "the heat-protection frame cap (the player's option still decides)"},
    {"uniqueDark", "debug.vantrel.uniquedark", true, "darkening near unique monsters"},
    {"chatInset", "", true, "the chat panel keeps clear of the safe-area inset"},
    {"hudPartyShrink", "", true, "quick party rows shrink with the member count"},
    {"pathfindV2", "debug.vantrel.pathv2", true,
     "server walking routes from the newer planner; off: planner v1"},
    {"weaponBar", "debug.vantrel.weaponbar", true, "the touch weapon swap bar over the skill grid"},
    {"imeFallback", "debug.vantrel.imefallback", false, "soft-keyboard recovery on the mobile build"},
}};

constexpr std::array<ValueSpec, 14> kValueSpecs{{
    {"graphicsDefaultPreset", "", "\"low\", \"medium\" or \"high\": graphics preset of new installs"},
    {"textureWorkers", "", "texture streaming download workers"},
    {"textureCacheMB", "", "texture streaming disk cache budget in MiB"},
    {"effectDrawBudget", "", "effect draw budget override"},
    {"fpsCap", "debug.vantrel.fpscap", "frame cap override in frames per second"},
    {"thermalCapFps", "", "frame cap while heat protection is active"},
    {"botBackgroundTickMs", "", "bot tick interval while the window is stopped"},
    {"lowPowerTickMs", "", "background tick interval without the bot"},
    {"backgroundMode", "", "bool: background service on or off, for value-style documents"},
    {"bgcap", "debug.vantrel.bgcap", "render distance cap of the static background (0 = off)"},
    {"bgcapauto", "debug.vantrel.bgcapauto",
     "\"0\": fixed static background cap instead of the automatic one"},
    {"pingIntervalMs", "", "network ping interval"},
    {"softParticles", "", "bool: soft particles allowed"},
    {"adaptiveQuality", "", "bool: adaptive quality allowed"},
}};

const ModuleSpec* findModuleSpec(std::string_view key) {
  for (const ModuleSpec& spec : kModuleSpecs)
    if (spec.key == key) return &spec;
  return nullptr;
}

const ValueSpec* findValueSpec(std::string_view key) {
  for (const ValueSpec& spec : kValueSpecs)
    if (spec.key == key) return &spec;
  return nullptr;
}

// The number of a text as the C library's atof reads it, whatever the locale.
double textNumber(std::string_view text) {
  return game::leadingDouble(text);
}

}  // namespace

std::span<const ModuleSpec> moduleSpecs() {
  return kModuleSpecs;
}

std::span<const ValueSpec> valueSpecs() {
  return kValueSpecs;
}

std::optional<bool> parseBoolWord(std::string_view text) {
  if (text == "1" || text == "on" || text == "true" || text == "web") return true;
  if (text == "0" || text == "off" || text == "false") return false;
  return std::nullopt;
}

// The override text and the document's variant for this device, with the
// document kept alive while the variant is read.
struct RemoteConfigService::Lookup {
  std::string overrideText;
  std::shared_ptr<const Config> document;
  const ConfigValue* value = nullptr;
};

RemoteConfigService::RemoteConfigService()
    : profile_(std::make_shared<const DeviceProfile>()), current_(std::make_shared<const Config>()) {}

RemoteConfigService::~RemoteConfigService() {
  stop();
}

RemoteConfigService& RemoteConfigService::instance() {
  static RemoteConfigService service;
  return service;
}

int64_t RemoteConfigService::nowSeconds() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string RemoteConfigService::overrideText(std::string_view property) const {
  if (property.empty() || !options_.propertyGetter) return {};
  return options_.propertyGetter(property.data());
}

std::shared_ptr<const Config> RemoteConfigService::current() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return current_;
}

DeviceProfile RemoteConfigService::deviceProfile() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return *profile_;
}

void RemoteConfigService::setGpuName(const std::string& gpu) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  auto changed = std::make_shared<DeviceProfile>(*profile_);
  changed->gpu = gpu;
  profile_ = std::move(changed);
}

bool RemoteConfigService::moduleEnabled(std::string_view key) const {
  return moduleEnabled(key, false);
}

bool RemoteConfigService::moduleEnabled(std::string_view key, bool defaultOn) const {
  // 1. The registry's default replaces the caller's.
  const ModuleSpec* spec = findModuleSpec(key);
  const bool fallback = spec ? spec->defaultOn : defaultOn;
  // 2. A debug property holding a bool word.
  if (spec && !spec->property.empty()) {
    if (const std::optional<bool> word = parseBoolWord(overrideText(spec->property))) return *word;
  }
  std::shared_ptr<const Config> document;
  std::shared_ptr<const DeviceProfile> profile;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    document = current_;
    profile = profile_;
  }
  // 3. A kill switch set to true.
  if (auto kill = document->killSwitches.find(key); kill != document->killSwitches.end() && kill->second)
    return false;
  // 4. A rule that matches this device.
  if (auto rule = document->modules.find(key); rule != document->modules.end()) {
    if (ruleMatches(rule->second, *profile, key)) return rule->second.enabled;
  }
  // 5. The default.
  return fallback;
}

RemoteConfigService::Lookup RemoteConfigService::lookupValue(std::string_view key) const {
  Lookup lookup;
  if (const ValueSpec* spec = findValueSpec(key)) lookup.overrideText = overrideText(spec->property);
  std::shared_ptr<const DeviceProfile> profile;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    lookup.document = current_;
    profile = profile_;
  }
  const std::string deviceClass = asciiLower(profile->deviceClass);
  const auto entry = lookup.document->values.find(key);
  if (entry == lookup.document->values.end()) return lookup;
  const auto& variants = entry->second;
  auto variant = variants.find(deviceClass);
  if (variant == variants.end()) variant = variants.find(std::string_view("default"));
  if (variant != variants.end()) lookup.value = &variant->second;
  return lookup;
}

bool RemoteConfigService::hasValue(std::string_view key) const {
  const Lookup lookup = lookupValue(key);
  return !lookup.overrideText.empty() || lookup.value != nullptr;
}

bool RemoteConfigService::boolValue(std::string_view key, bool fallback) const {
  const Lookup lookup = lookupValue(key);
  if (!lookup.overrideText.empty()) {
    if (const std::optional<bool> word = parseBoolWord(lookup.overrideText)) return *word;
  }
  if (!lookup.value) return fallback;
  switch (lookup.value->kind) {
    case ConfigValue::Kind::String:
      return parseBoolWord(lookup.value->text).value_or(fallback);
    case ConfigValue::Kind::Number:
      return lookup.value->number != 0.0;  // NaN too
    case ConfigValue::Kind::Bool:
      return lookup.value->boolValue;
  }
  return fallback;
}

int64_t RemoteConfigService::numberValue(std::string_view key, int64_t fallback) const {
  const Lookup lookup = lookupValue(key);
  double number = 0.0;
  if (!lookup.overrideText.empty()) {
    number = textNumber(lookup.overrideText);
  } else if (!lookup.value) {
    return fallback;
  } else if (lookup.value->kind == ConfigValue::Kind::String) {
    number = textNumber(lookup.value->text);
  } else if (lookup.value->kind == ConfigValue::Kind::Number) {
    number = lookup.value->number;
  } else {
    number = lookup.value->boolValue ? 1.0 : 0.0;
  }
  // Truncated toward zero; NaN gives 0 and values beyond 64 bits the nearest limit.
  return saturatingCast<int64_t>(number);
}

std::string RemoteConfigService::stringValue(std::string_view key, const std::string& fallback) const {
  const Lookup lookup = lookupValue(key);
  if (!lookup.overrideText.empty()) return lookup.overrideText;
  if (!lookup.value) return fallback;
  switch (lookup.value->kind) {
    case ConfigValue::Kind::String:
      return lookup.value->text;
    case ConfigValue::Kind::Bool:
      return lookup.value->boolValue ? "1" : "0";
    case ConfigValue::Kind::Number: {
      // Six significant digits as a default-formatted stream writes them
      // (1536, 0.25, 1e+06), with '.' whatever the process locale.
      char text[32];
      const auto result =
          std::to_chars(text, text + sizeof text, lookup.value->number, std::chars_format::general, 6);
      return std::string(text, result.ptr);
    }
  }
  return fallback;
}

#ifdef VANTREL_TEST_HOOKS
void RemoteConfigService::adoptForTesting(std::shared_ptr<const Config> document) {
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    current_ = document ? std::move(document) : std::make_shared<const Config>();
    highestRevision_ = std::max(highestRevision_, current_->revision);
  }
  adoptedFromCache_.store(false);
  adoptionCount.fetch_add(1);
}
#endif

}  // namespace vantrel::assets
