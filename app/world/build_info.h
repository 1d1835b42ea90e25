// How the client describes itself: the one-line build information logged at
// start-up, the device information document that travels with bug reports,
// and the summary of a bundled release's "bundle.json".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/boot/module_info.h"

namespace vantrel_app {

// "apk=<name or ?>(<code>) module=<m> abi=<n> data=<n>[/<note>] config=<n>
// protocol=<n> commit=<c>".
std::string buildInfoLine(const ModuleInfo& info);

// The digit run after `"key"` and its next ":" (blanks skipped), searched from
// `from`; empty when the key is missing or its value does not start with a digit.
std::string bundleNumber(std::string_view text, std::string_view key, size_t from);

// "release v<version>, <files> files" of a bundle.json text, with "?" for a
// missing number ("release ?, ? files" for missing or malformed text).
std::string bundleSummaryOf(std::string_view text);
// The summary of <dataDir>/bundle.json (an unreadable file reads as empty).
std::string bundleSummary(const std::string& dataDir);

// What the device information document says about this client and device.
struct DeviceFacts {
  uint8_t uiMode = 0;       // 1 desktop layout
  std::string versionName;  // empty without a platform host
  int64_t versionCode = 0;
  int64_t packVersion = -1;  // the asset store's manifest version, -1 without a store
  std::string buildId;       // the crash reporter's build id
  std::string manufacturer;  // the four device build properties
  std::string model;
  std::string sdk;
  std::string release;
  std::string gpu;           // renderer description from the device probe
  uint8_t rendererKind = 0;  // SceneContext::rendererKind
  int64_t ramMb = 0;
  std::string locale;
  int32_t width = 0;
  int32_t height = 0;
  double dpRatio = 0.0;
};

// The device information document as compact JSON, 24 keys in a fixed order.
// Records the pack version (0 when negative) as the module information's data
// version and clears its data note, then reads the module information.
std::string deviceInfoDocument(const DeviceFacts& facts);

}  // namespace vantrel_app
