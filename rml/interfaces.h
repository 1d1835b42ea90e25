// The seams the client implements: drawing, clock/log/clipboard and file access.
// The engine never draws or opens files itself; everything goes through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "rml/types.h"

namespace vantrel::rml {

// One vertex of UI geometry: position in pixels, premultiplied colour, texture
// coordinate (20 bytes).
struct Vertex {
  Vector2f position;
  uint8_t colour[4] = {0, 0, 0, 0};
  Vector2f texCoord;
};
static_assert(sizeof(Vertex) == 20);

enum class ClipMaskOperation { Set, SetInverse, Intersect };

class RenderInterface {
public:
  virtual ~RenderInterface() = default;
  // Geometry is compiled once and then drawn any number of times with a translation.
  virtual CompiledGeometryHandle CompileGeometry(std::span<const Vertex> vertices, std::span<const int> indices) = 0;
  virtual void RenderGeometry(CompiledGeometryHandle geometry, Vector2f translation, TextureHandle texture) = 0;
  virtual void ReleaseGeometry(CompiledGeometryHandle geometry) = 0;
  // Loads a texture named by a source string; fills its size. 0 when it cannot.
  virtual TextureHandle LoadTexture(Vector2i& dimensions, const std::string& source) = 0;
  // Makes a texture from premultiplied RGBA bytes (width x height x 4).
  virtual TextureHandle GenerateTexture(std::span<const uint8_t> bytes, Vector2i dimensions) = 0;
  virtual void ReleaseTexture(TextureHandle texture) = 0;
  virtual void EnableScissorRegion(bool enable) = 0;
  // Scissor rectangle in whole pixels: x, y, width, height.
  virtual void SetScissorRegion(int x, int y, int width, int height) = 0;
  virtual void EnableClipMask(bool) {}
  virtual void RenderToClipMask(ClipMaskOperation, CompiledGeometryHandle, Vector2f) {}
  // Column-major 4x4 matrix, or null for identity.
  virtual void SetTransform(const float*) {}
};

enum class LogType { Error, Warning, Info, Debug };

class SystemInterface {
public:
  virtual ~SystemInterface() = default;
  // Seconds on a steady clock; drives time-based element hooks.
  virtual double GetElapsedTime();
  virtual std::string TranslateString(const std::string& text) { return text; }
  // Joins a linked path onto the document's path. A link starting with '/' is
  // returned without the '/', so the file interface resolves it from its root.
  virtual std::string JoinPath(const std::string& documentPath, const std::string& path);
  // Returns true to let the engine go on.
  virtual bool LogMessage(LogType type, const std::string& message);
  virtual void SetMouseCursor(const std::string&) {}
  virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }
  virtual void GetClipboardText(std::string& text) { text = clipboard_; }
  virtual void ActivateKeyboard() {}
  virtual void DeactivateKeyboard() {}

private:
  std::string clipboard_;
};

using FileHandle = uintptr_t;

class FileInterface {
public:
  virtual ~FileInterface() = default;
  virtual FileHandle Open(const std::string& path) = 0;  // 0 when it cannot
  virtual void Close(FileHandle file) = 0;
  virtual size_t Read(void* buffer, size_t size, FileHandle file) = 0;
  virtual bool Seek(FileHandle file, long offset, int origin) = 0;
  virtual size_t Tell(FileHandle file) = 0;
  virtual size_t Length(FileHandle file);
  // Reads a whole file; false when it cannot be opened.
  virtual bool LoadFile(const std::string& path, std::string& out);
};

// Plain files on disk, relative to a root folder (the default file interface).
class DiskFileInterface : public FileInterface {
public:
  explicit DiskFileInterface(std::string root = {}) : root_(std::move(root)) {}
  FileHandle Open(const std::string& path) override;
  void Close(FileHandle file) override;
  size_t Read(void* buffer, size_t size, FileHandle file) override;
  bool Seek(FileHandle file, long offset, int origin) override;
  size_t Tell(FileHandle file) override;

private:
  std::string root_;
};

}  // namespace vantrel::rml
