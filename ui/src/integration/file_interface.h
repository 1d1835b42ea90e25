// The UI library's file interface: every document, style sheet and other file
// the library opens. Paths resolve against the UI data folder; a set of
// documents built into the program takes precedence over files of the same
// name, five desktop documents fall back to built-in texts when missing on
// disk, and the style sheets one document links are merged into one sheet
// held in memory ("__merged/<n>.rcss"). Once a data folder is set, only paths
// inside it are served from disk.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "rml/interfaces.h"

namespace vantrel::ui {

class MmapFileInterface : public rml::FileInterface {
 public:
  // An empty folder uses paths unchanged.
  explicit MmapFileInterface(std::string dataFolder = {}) : dataFolder_(std::move(dataFolder)) {}
  void setDataFolder(std::string folder) { dataFolder_ = std::move(folder); }
  const std::string& dataFolder() const { return dataFolder_; }

  rml::FileHandle Open(const std::string& path) override;
  void Close(rml::FileHandle file) override;
  size_t Read(void* buffer, size_t size, rml::FileHandle file) override;
  bool Seek(rml::FileHandle file, long offset, int origin) override;
  size_t Tell(rml::FileHandle file) override;
  size_t Length(rml::FileHandle file) override;

 private:
  std::string dataFolder_;
};

// A built-in text of the program.
struct BuiltInDocument {
  std::string_view path;
  std::string_view text;
};

// The built-in text of `path` (made relative to `root` when it lies inside
// it), or the whole file at `path` read as raw bytes; false when neither.
bool readDocumentText(const std::string& path, const std::string& root, std::string& text);
// readDocumentText(root + "/" + relativePath, root, text).
bool readUiFile(const std::string& root, const std::string& relativePath, std::string& text);
// The built-in document for a path (relative, or absolute inside `root`), or null.
const BuiltInDocument* builtInDocument(const std::string& path, const std::string& root);
// '\' to '/', empty and "." segments dropped, "x/.." folded (a leading ".."
// stays); a leading '/' is kept.
std::string normalizePath(std::string_view path);
// Replaces two or more `<link type="text/rcss" href="...">` tags of a document
// by one link to a merged sheet made of the linked sheets (read from
// `directory` + href). False, text unchanged, with fewer than two links, a
// malformed tag or a sheet that cannot be read.
bool mergeStyleSheets(std::string& text, const std::string& directory, const std::string& root);

// The process-wide merged sheets: path ("__merged/<n>.rcss") to text, and the
// key of a link combination to its path. Main thread; entries are never removed.
struct MergedStyleSheets {
  std::map<std::string, std::string, std::less<>> sheets;
  std::map<std::string, std::string, std::less<>> byKey;
};
MergedStyleSheets& mergedStyleSheets();

// The 38 built-in documents and the 5 desktop fallbacks.
std::span<const BuiltInDocument> builtInDocuments();
std::span<const BuiltInDocument> desktopFallbackDocuments();

}  // namespace vantrel::ui
