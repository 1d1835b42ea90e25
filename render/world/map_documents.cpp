#include "render/world/map_documents.h"

#include <cmath>

#include "core/text.h"

namespace vantrel::world {

using vantrel::net::Json;

namespace {

// An integer or a finite number as int64 (saturating); nothing otherwise.
std::optional<int64_t> revisionNumber(const Json* value) {
  if (!value) return std::nullopt;
  if (value->type == Json::Type::Int) return value->intValue;
  if (value->type == Json::Type::Double && std::isfinite(value->doubleValue)) {
    return vantrel::saturatingCast<int64_t>(value->doubleValue);
  }
  return std::nullopt;
}

}  // namespace

bool parseCartographyManifest(std::string_view text, std::vector<CartographyTile>& tiles) {
  tiles.clear();
  const std::optional<Json> doc = Json::parse(text);
  if (!doc || doc->type != Json::Type::Object) return false;
  const Json* list = doc->find("tiles");
  if (!list || list->type == Json::Type::Null) return true;
  if (list->type != Json::Type::Array) return false;
  for (const Json& element : list->arrayValue) {
    if (element.type != Json::Type::Object) continue;
    const Json* rx = element.find("rx");
    const Json* ry = element.find("ry");
    const Json* url = element.find("url");
    if (!rx || !ry || !url || !rx->isNumber() || !ry->isNumber() || url->type != Json::Type::String) continue;
    CartographyTile tile;
    tile.rx = rx->type == Json::Type::Int
                  ? vantrel::saturatingCast<int32_t>(static_cast<double>(rx->intValue))
                  : vantrel::saturatingCast<int32_t>(rx->doubleValue);
    tile.ry = ry->type == Json::Type::Int
                  ? vantrel::saturatingCast<int32_t>(static_cast<double>(ry->intValue))
                  : vantrel::saturatingCast<int32_t>(ry->doubleValue);
    tile.signature = vantrel::net::jsonString(element.find("signature"));
    tile.url = url->stringValue;
    tiles.push_back(std::move(tile));
  }
  return true;
}

std::string mapProjectPath(bool draft, const std::string& layer) {
  std::string path = draft ? "/map-editor/project?draft=1" : "/map-editor/project?runtime=1";
  if (layer.empty()) return path;
  path += "&layer=";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : layer) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                      u == '*' || u == '-' || u == '.' || u == '_';
    if (kept) {
      path.push_back(c);
    } else if (u == ' ') {
      path.push_back('+');
    } else {
      path.push_back('%');
      path.push_back(kHex[u >> 4]);
      path.push_back(kHex[u & 15]);
    }
  }
  return path;
}

std::optional<MapProject> parseMapProject(std::string_view text) {
  std::optional<Json> doc = Json::parse(text);
  if (!doc || doc->type != Json::Type::Object) return std::nullopt;
  const Json* content = doc->find("project");
  if (!content || content->type != Json::Type::Object) return std::nullopt;
  MapProject project;
  project.revision = revisionNumber(doc->find("revision")).value_or(0);
  project.runtimeRevision = revisionNumber(doc->find("runtimeRevision")).value_or(project.revision);
  project.gameVersion = vantrel::net::jsonString(doc->find("gameVersion"));
  project.project = *content;
  return project;
}

}  // namespace vantrel::world
