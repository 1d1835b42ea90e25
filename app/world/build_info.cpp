#include "app/world/build_info.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "core/json.h"

namespace vantrel_app {

namespace {

using vantrel::net::Json;

void appendInt(std::string& out, int64_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

// Diagnostic documents write numbers with six significant digits.
double sixDigits(double value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  if (ec != std::errc()) return value;
  double back = value;
  std::from_chars(text, end, back);
  return back;
}

const char* backendName(uint8_t kind) {
  switch (kind) {
    case 0:
      return "gles";
    case 1:
      return "gl";
    case 2:
      return "vulkan";
    case 3:
      return "webgpu";
    case 5:
      return "metal";
    default:
      return "other";
  }
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string buildInfoLine(const ModuleInfo& info) {
  std::string line = "apk=";
  line += info.appVersionName.empty() ? "?" : info.appVersionName;
  line += '(';
  appendInt(line, info.appVersionCode);
  line += ") module=";
  line += info.moduleVersion;
  line += " abi=";
  appendInt(line, info.jniAbiVersion);
  line += " data=";
  appendInt(line, info.dataVersion);
  if (!info.dataNote.empty()) {
    line += '/';
    line += info.dataNote;
  }
  line += " config=";
  appendInt(line, info.configRevision);
  line += " protocol=";
  appendInt(line, info.protocolMinor);
  line += " commit=";
  line += info.gitCommit;
  return line;
}

std::string bundleNumber(std::string_view text, std::string_view key, size_t from) {
  if (from > text.size()) return {};
  std::string quoted;
  quoted.reserve(key.size() + 2);
  quoted += '"';
  quoted += key;
  quoted += '"';
  size_t at = text.find(quoted, from);
  if (at == std::string_view::npos) return {};
  at = text.find(':', at + quoted.size());
  if (at == std::string_view::npos) return {};
  ++at;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
    ++at;
  size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return std::string(text.substr(at, end - at));
}

std::string bundleSummaryOf(std::string_view text) {
  std::string version;
  if (size_t release = text.find("\"release\""); release != std::string_view::npos)
    version = bundleNumber(text, "version", release + 9);
  std::string files;
  if (size_t totals = text.find("\"totals\""); totals != std::string_view::npos)
    files = bundleNumber(text, "files", totals + 8);
  std::string summary = "release ";
  summary += version.empty() ? "?" : "v" + version;
  summary += ", ";
  summary += files.empty() ? "?" : files;
  summary += " files";
  return summary;
}

std::string bundleSummary(const std::string& dataDir) {
  return bundleSummaryOf(readWholeFile(std::filesystem::path(dataDir) / "bundle.json"));
}

std::string deviceInfoDocument(const DeviceFacts& facts) {
  const std::string device = facts.manufacturer + " " + facts.model;
  const std::string android = facts.release + " (api " + facts.sdk + ")";

  Json doc = Json::object();
  doc.set("name", "native-desktop");
  doc.set("app", "Vantrel Desktop");
  doc.set("uiMode", facts.uiMode == 1 ? "pc" : "touch");
  doc.set("versionName", facts.versionName);
  doc.set("versionCode", facts.versionCode);
  doc.set("packVersion", facts.packVersion < 0 ? Json() : Json(facts.packVersion));
  doc.set("buildId", facts.buildId);
  doc.set("gitHash", "");
  doc.set("device", device);
  doc.set("android", android);
  doc.set("gpu", facts.gpu);
  doc.set("gpuBackend", backendName(facts.rendererKind));
  doc.set("ramMb", facts.ramMb);
  doc.set("locale", facts.locale);
  Json screen = Json::object();
  screen.set("width", facts.width);
  screen.set("height", facts.height);
  screen.set("dpRatio", sixDigits(facts.dpRatio));
  doc.set("screen", std::move(screen));

  {
    std::lock_guard<std::mutex> lock(moduleInfoMutex());
    ModuleInfo& info = ModuleInfo::instance();
    info.dataVersion = facts.packVersion < 0 ? 0 : facts.packVersion;
    info.dataNote.clear();
  }
  const ModuleInfo info = currentModuleInfo();
  doc.set("moduleVersion", info.moduleVersion);
  doc.set("gitCommit", info.gitCommit);
  doc.set("jniAbiVersion", info.jniAbiVersion);
  doc.set("dataVersion", info.dataVersion);
  doc.set("configRevision", info.configRevision);
  doc.set("protocolMinor", info.protocolMinor);
  doc.set("buildInfo", buildInfoLine(info));

  std::string buildTag = facts.versionName + "+";
  appendInt(buildTag, facts.versionCode);
  if (facts.packVersion >= 0) {
    buildTag += "/pack";
    appendInt(buildTag, facts.packVersion);
  }
  doc.set("buildTag", buildTag);
  // The system the client runs on, so that bug reports describe the device.
  doc.set("userAgent", "VantrelNative/" + facts.versionName + " (Linux " + android + "; " + device + ")");
  return doc.dump();
}

}  // namespace vantrel_app
