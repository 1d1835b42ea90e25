#include "app/desktop/cursors.h"

#include <SDL.h>
#include <stb/stb_image.h>  // the declarations; the code comes from libstb

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/json.h"
#include "core/log.h"
#include "core/platform.h"

namespace vantrel::desktop {

namespace {

using vantrel::net::Json;
constexpr const char* kTag = "VantrelDesktop";

struct CursorState {
  bool tried = false;
  std::string folder;  // empty: the default
  CursorTable table;
  std::map<std::string, SDL_Cursor*> created;  // by file name; null when creation failed
  SDL_Cursor* current = nullptr;
  SDL_Cursor* arrow = nullptr;
};

CursorState& cursors() {
  static CursorState state;
  return state;
}

std::string cursorFolder() {
  CursorState& s = cursors();
  if (s.folder.empty()) s.folder = vantrel::exeDirectory() + "/uiboot/pc/cursors";
  return s.folder;
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

int32_t intOf(const Json* v) {
  return v && v->isNumber() ? static_cast<int32_t>(v->asInt64()) : 0;
}

SDL_Cursor* createCursor(const CursorImage& image) {
  CursorState& s = cursors();
  if (auto it = s.created.find(image.file); it != s.created.end()) return it->second;
  SDL_Cursor* cursor = nullptr;
  CursorPicture picture = decodeCursorPicture(cursorFolder(), image);
  if (!picture.rgba.empty()) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.rgba.data(), picture.width, picture.height, 32, 4 * picture.width, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
      cursor = SDL_CreateColorCursor(surface, picture.hotspotX, picture.hotspotY);
      SDL_FreeSurface(surface);  // SDL keeps its own copy of the pixels
    }
  }
  if (!cursor) logPrint(kLogInfo, kTag, "cursor %s could not be created", image.file.c_str());
  s.created[image.file] = cursor;
  return cursor;
}

}  // namespace

const char* cursorKindName(uint8_t kind) {
  static const char* const kNames[] = {"normal", "attack",   "force-attack", "talk",
                                       "pick",   "teleport", "repair",       "use-item"};
  return kind < 8 ? kNames[kind] : "normal";
}

bool cursorFileNameAllowed(std::string_view file) {
  if (file.empty() || file.front() == '/' || file.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= file.size()) {
    const size_t cut = std::min(file.find('/', start), file.size());
    if (file.substr(start, cut - start) == "..") return false;
    start = cut + 1;
  }
  return true;
}

bool CursorTable::load(const std::string& path) {
  groups.clear();
  states.clear();
  std::string text;
  if (!readFile(path, text)) return false;
  return parse(text);
}

bool CursorTable::parse(std::string_view text) {
  groups.clear();
  states.clear();
  std::optional<Json> doc = Json::parse(text);
  if (!doc || doc->type != Json::Type::Object) return false;
  if (const Json* g = doc->find("groups"); g && g->type == Json::Type::Object) {
    for (const auto& [name, list] : g->objectValue) {
      if (list.type != Json::Type::Array) continue;
      std::vector<CursorImage> images;
      for (const Json& e : list.arrayValue) {
        if (e.type != Json::Type::Object) continue;
        const Json* file = e.find("file");
        if (!file || file->type != Json::Type::String || file->stringValue.empty()) continue;
        if (!cursorFileNameAllowed(file->stringValue)) {
          logPrint(kLogWarn, kTag, "cursor picture %s lies outside the cursor folder (skipped)",
                   file->stringValue.c_str());
          continue;
        }
        CursorImage image;
        image.file = file->stringValue;
        image.w = intOf(e.find("w"));
        image.h = intOf(e.find("h"));
        if (const Json* hs = e.find("hotspot");
            hs && hs->type == Json::Type::Array && hs->arrayValue.size() >= 2) {
          image.hotspotX = intOf(&hs->arrayValue[0]);
          image.hotspotY = intOf(&hs->arrayValue[1]);
        }
        images.push_back(std::move(image));
      }
      groups[name] = std::move(images);
    }
  }
  if (const Json* st = doc->find("states"); st && st->type == Json::Type::Object) {
    for (const auto& [name, pair] : st->objectValue) {
      if (pair.type != Json::Type::Array || pair.arrayValue.size() < 2) continue;
      const Json& a = pair.arrayValue[0];
      const Json& b = pair.arrayValue[1];
      if (a.type != Json::Type::String || b.type != Json::Type::String) continue;
      states[name] = {a.stringValue, b.stringValue};
    }
  }
  if (groups.empty() || states.empty()) {
    groups.clear();
    states.clear();
    return false;
  }
  return true;
}

const CursorImage* CursorTable::find(uint8_t kind, int state) const {
  auto it = states.find(cursorKindName(kind));
  if (it == states.end()) it = states.find("normal");
  if (it == states.end()) return nullptr;
  const std::string& groupName = state == 1 ? it->second.pressed : it->second.normal;
  auto g = groups.find(groupName);
  if (g == groups.end() || g->second.empty()) return nullptr;
  // A group named for both looks carries both pictures.
  if (state == 1 && it->second.pressed == it->second.normal && g->second.size() > 1) return &g->second[1];
  return &g->second[0];
}

CursorPicture decodeCursorPicture(const std::string& folder, const CursorImage& image) {
  std::string bytes;
  if (!cursorFileNameAllowed(image.file) || !readFile(folder + "/" + image.file, bytes)) return {};
  return decodeCursorBytes(bytes, image);
}

CursorPicture decodeCursorBytes(std::string_view bytes, const CursorImage& image) {
  CursorPicture picture;
  if (bytes.empty() || bytes.size() > kMaxCursorFileBytes) return picture;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  // The header's dimensions first, so that a picture too large for a cursor
  // is refused before anything is decompressed.
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels) || w < 1 || h < 1 || w > kMaxCursorSide ||
      h > kMaxCursorSide)
    return picture;
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) return picture;
  if (w > 0 && h > 0 && w <= kMaxCursorSide && h <= kMaxCursorSide) {
    picture.width = w;
    picture.height = h;
    picture.hotspotX = image.hotspotX > 0 ? image.hotspotX : 0;
    picture.hotspotY = image.hotspotY > 0 ? image.hotspotY : 0;
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  }
  stbi_image_free(pixels);
  return picture;
}

std::function<void(uint8_t, bool)>& cursorHook() {
  static std::function<void(uint8_t, bool)> hook;
  return hook;
}

void setCursorKind(uint8_t kind, int state) {
  CursorState& s = cursors();
  if (!s.tried) {
    s.tried = true;
    const std::string folder = cursorFolder();
    if (!s.table.load(folder + "/cursors.json"))
      logPrint(kLogInfo, kTag, "PC cursors: %s/cursors.json missing", folder.c_str());
  }
  const CursorImage* image = s.table.find(kind, state);
  s.current = image ? createCursor(*image) : nullptr;
  SDL_Window* focus = SDL_GetMouseFocus();
  if (focus && focus == static_cast<SDL_Window*>(vantrel::findOwnWindow())) applyCurrentCursor();
}

void applyCurrentCursor() {
  CursorState& s = cursors();
  if (!s.current && !s.arrow) s.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (SDL_Cursor* c = s.current ? s.current : s.arrow) SDL_SetCursor(c);
}

bool customCursorCurrent() {
  return cursors().current != nullptr;
}

void setCursorFolderForTesting(const std::string& folder) {
  cursors().folder = folder;
}

void resetCursorsForTesting() {
  CursorState& s = cursors();
  s.tried = false;
  s.table = CursorTable{};
  s.created.clear();  // SDL frees its cursors at SDL_Quit
  s.current = nullptr;
}

}  // namespace vantrel::desktop
