#include "rml/core.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>

#include "core/log.h"
#include "rml/context.h"
#include "rml/dom/factory.h"
#include "rml/log.h"
#include "rml/style/stylesheet.h"
#include "rml/text/font_engine.h"

namespace vantrel::rml {
namespace {

struct Engine {
  RenderInterface* render = nullptr;
  SystemInterface* system = nullptr;
  FileInterface* files = nullptr;
  SystemInterface defaultSystem;
  DiskFileInterface defaultFiles;
  FontEngine* installedFonts = nullptr;
  std::unique_ptr<FontEngine> fonts;
  std::map<std::string, std::unique_ptr<Context>> contexts;
};

Engine& engine() {
  static Engine e;
  return e;
}

// Text measured with the old faces or handles is laid out again (a restyle
// alone relays only what changed style).
void markAllLayoutDirty() {
  for (auto& [name, context] : engine().contexts)
    for (int i = 0; i < context->GetNumDocuments(); ++i) {
      context->GetDocument(i)->markStyleDirty();
      context->GetDocument(i)->markLayoutDirty();
    }
}

thread_local uint64_t loggedMessages = 0;

}  // namespace

uint64_t loggedMessageCount() { return loggedMessages; }

void logMessage(LogType type, const char* format, ...) {
  ++loggedMessages;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  GetSystemInterface()->LogMessage(type, buffer);
}

void SetRenderInterface(RenderInterface* render) { engine().render = render; }
void SetSystemInterface(SystemInterface* system) { engine().system = system; }
void SetFileInterface(FileInterface* files) { engine().files = files; }
void SetFontEngineInterface(FontEngine* fonts) { engine().installedFonts = fonts; }
RenderInterface* GetRenderInterface() { return engine().render; }
SystemInterface* GetSystemInterface() { return engine().system ? engine().system : &engine().defaultSystem; }
FileInterface* GetFileInterface() { return engine().files ? engine().files : &engine().defaultFiles; }

bool Initialise() {
  GetFontEngine();
  return true;
}

void Shutdown() {
  engine().contexts.clear();
  if (FontEngine* installed = engine().installedFonts) {
    installed->ReleaseFontResources();
    installed->release();
  }
  if (engine().fonts) engine().fonts->release();
  engine().fonts.reset();
  Factory::clearInstancers();
}

FontEngine& GetFontEngine() {
  if (engine().installedFonts) return *engine().installedFonts;
  if (!engine().fonts) engine().fonts = std::make_unique<FontEngine>();
  return *engine().fonts;
}

bool LoadFontFace(const std::string& path, bool fallback, int weight) {
  bool ok = GetFontEngine().loadFace(path, fallback, weight);
  if (ok) markAllLayoutDirty();
  return ok;
}

bool LoadFontFace(std::span<const uint8_t> data, const std::string& family, bool italic, int weight, bool fallback) {
  bool ok = GetFontEngine().loadFace(data, family, italic, weight, fallback);
  if (ok) markAllLayoutDirty();
  return ok;
}

void ReleaseFontResources() {
  // Laid-out text points at font handles: drop drawing caches and lay out again.
  for (auto& [name, context] : engine().contexts) context->GetRenderManager().releaseAll();
  GetFontEngine().ReleaseFontResources();
  markAllLayoutDirty();
}

Context* CreateContext(const std::string& name, Vector2i dimensions) {
  auto& slot = engine().contexts[name];
  if (slot) {
    logMessage(LogType::Warning, "context '%s' already exists", name.c_str());
    return nullptr;
  }
  slot = std::make_unique<Context>(name, dimensions);
  return slot.get();
}

Context* GetContext(const std::string& name) {
  auto it = engine().contexts.find(name);
  return it == engine().contexts.end() ? nullptr : it->second.get();
}

void RemoveContext(const std::string& name) { engine().contexts.erase(name); }

void ReleaseTexture(const std::string& source) {
  for (auto& [name, context] : engine().contexts) context->GetRenderManager().ReleaseTexture(source);
}

const StyleSheet& defaultStyleSheet() {
  static const StyleSheet sheet = [] {
    StyleSheet s;
    s.parse("body, div, p, h1, h2, h3, h4, form { display: block; }\n"
            "head, title, link, style, script { display: none; }\n"
            "input, textarea, select { display: inline-block; }\n",
            "[default]");
    return s;
  }();
  return sheet;
}

}  // namespace vantrel::rml
