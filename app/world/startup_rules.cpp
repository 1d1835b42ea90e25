#include "app/world/startup_rules.h"

#include <cmath>
#include <filesystem>

#include "core/text.h"

namespace vantrel_app {

ConnectionTargets resolveConnectionTargets(const std::string& gateway, const std::string& server,
                                           const std::string& login, std::string_view builtInGateway) {
  ConnectionTargets t;
  t.devLogin = login == "dev" || (login.empty() && gateway.empty() && !server.empty());
  if (!gateway.empty())
    t.gatewayUrl = gateway;
  else if (server.empty() || t.devLogin)
    t.gatewayUrl = std::string(builtInGateway);
  else
    t.gatewayUrl = "http://" + server;
  t.serverAddress = server.empty() ? "127.0.0.1:18084" : server;
  if (!server.empty() && !gateway.empty()) t.realtimeUrl = "ws://" + server + "/realtime";
  return t;
}

std::string clearTextTargets(const ConnectionTargets& targets) {
  std::string out;
  if (targets.gatewayUrl.rfind("http://", 0) == 0) out = "gateway " + targets.gatewayUrl;
  if (targets.realtimeUrl.rfind("ws://", 0) == 0) {
    if (!out.empty()) out += ", ";
    out += "realtime " + targets.realtimeUrl;
  }
  return out;
}

bool bundleManifestPresent(const std::string& dataDir) {
  if (dataDir.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(dataDir) / "bundle.json", ec);
}

std::string chooseLanguage(bool settingsFilePresent, bool languageGateApplied,
                           const std::string& settingsLanguage, const std::string& locale) {
  return settingsFilePresent || languageGateApplied ? settingsLanguage : locale;
}

int graphicsPresetFor(std::string_view name) {
  if (name == "low") return 0;
  if (name == "medium") return 1;
  if (name == "high") return 2;
  return -1;
}

namespace {

constexpr std::string_view kVop = ".vop";

bool leavesFolder(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return true;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string webSoundFile(std::string_view name) {
  std::string_view rest;
  if (name.size() > 9 && (name.substr(0, 5) == "sfx0/" || name.substr(0, 5) == "sfx1/"))
    rest = name.substr(5);
  else if (name.substr(0, 4) == "env/")
    rest = name;
  else
    return {};
  if (rest.size() < 5 || rest.substr(rest.size() - kVop.size()) != kVop) return {};
  rest.remove_suffix(kVop.size());
  if (leavesFolder(rest)) return {};
  return "game-assets/data/prim/snd/" + std::string(rest) + ".wav";
}

std::string missingSoundGroup(std::string_view name) {
  if (name.size() <= 5 || name.substr(0, 5) != "sfx1/") return {};
  const size_t slash = name.find('/', 5);
  if (slash == std::string_view::npos) return {};
  return "audio/sfx/" + std::string(name.substr(5, slash - 5));
}

int gmLevelForRole(std::string_view role) {
  if (role == "admin") return 6;
  if (role.size() == 3 && role.substr(0, 2) == "gm" && role[2] >= '1' && role[2] <= '6') return role[2] - '0';
  return 0;
}

RegionPosition regionPositionOf(int originRegionX, int originRegionZ, double x, double z) {
  const double ix = std::floor(x / 1920.0);
  const double iz = std::floor(z / 1920.0);
  RegionPosition p;
  const uint32_t rx =
      static_cast<uint32_t>(originRegionX) + static_cast<uint32_t>(vantrel::saturatingCast<int32_t>(ix));
  const uint32_t rz =
      static_cast<uint32_t>(originRegionZ) + static_cast<uint32_t>(vantrel::saturatingCast<int32_t>(iz));
  p.region = static_cast<int>((rz << 8) | (rx & 0xFF));
  p.x = x - ix * 1920.0;
  p.z = z - iz * 1920.0;
  return p;
}

RegionPosition regionPositionOfMapPoint(double mx, double mz) {
  const double fx = std::floor(mx);
  const double fz = std::floor(mz);
  RegionPosition p;
  const auto rx = static_cast<uint32_t>(vantrel::saturatingCast<int32_t>(fx));
  const auto rz = static_cast<uint32_t>(vantrel::saturatingCast<int32_t>(fz));
  p.region = static_cast<int>(((rz << 8) | (rx & 0xFF)) & 0xFFFF);
  p.x = (mx - fx) * 1920.0;
  p.z = (mz - fz) * 1920.0;
  return p;
}

}  // namespace vantrel_app
