// Engine start-up and the process-wide pieces: the client's interfaces, the
// font engine, contexts and the texture cache by source.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "rml/interfaces.h"
#include "rml/types.h"

namespace vantrel::rml {

class Context;
class FontEngine;
class StyleSheet;

// Interfaces are installed before Initialise and must outlive Shutdown. Without
// them the engine uses its own (log to the program log, files from disk);
// without a render interface nothing is drawn.
void SetRenderInterface(RenderInterface* render);
void SetSystemInterface(SystemInterface* system);
void SetFileInterface(FileInterface* files);
// A client font engine (derived from the default FontEngine); null goes back
// to the engine's own. Shutdown releases its faces but does not destroy it.
void SetFontEngineInterface(FontEngine* fonts);
RenderInterface* GetRenderInterface();
SystemInterface* GetSystemInterface();
FileInterface* GetFileInterface();

bool Initialise();
// Destroys every context (and its documents), releases textures and fonts.
void Shutdown();

// Font faces from a file or from memory (the bytes are copied). `weight` 0
// takes the face's own; fallback faces supply glyphs missing from a family.
bool LoadFontFace(const std::string& path, bool fallback = false, int weight = 0);
bool LoadFontFace(std::span<const uint8_t> data, const std::string& family, bool italic, int weight,
                  bool fallback = false);
// Releases glyphs, atlas pages and face handles (faces stay loaded) through
// the font engine; every document lays its text out again.
void ReleaseFontResources();
// The installed font engine, else the engine's own.
FontEngine& GetFontEngine();

Context* CreateContext(const std::string& name, Vector2i dimensions);
Context* GetContext(const std::string& name);
void RemoveContext(const std::string& name);

// Drops the cached texture loaded from `source` (reloaded on next use).
void ReleaseTexture(const std::string& source);

// Rules every document starts from (block display for structural tags).
const StyleSheet& defaultStyleSheet();

}  // namespace vantrel::rml
