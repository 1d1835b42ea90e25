#include "ui/src/integration/file_interface.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vantrel::ui {
namespace {

constexpr std::string_view kMergedPrefix = "__merged/";
constexpr std::string_view kLinkOpener = "<link type=\"text/rcss\" href=\"";
constexpr size_t kReadPiece = 64 * 1024;

// One open file: its whole content and the read position.
struct OpenFile {
  std::string bytes;
  uint64_t position = 0;
};

rml::FileHandle handleOn(std::string bytes) {
  return reinterpret_cast<rml::FileHandle>(new OpenFile{std::move(bytes), 0});
}

OpenFile* fileOf(rml::FileHandle handle) {
  return reinterpret_cast<OpenFile*>(handle);
}

bool isAbsolute(std::string_view path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

// Whether `path` lies below `root` once both are normalized.
bool insideRoot(const std::string& path, const std::string& root) {
  const std::string p = normalizePath(path), r = normalizePath(root);
  if (r.empty()) return !isAbsolute(p) && p != ".." && !p.starts_with("../");
  if (r == "/") return isAbsolute(p) && p.size() > 1;
  return p.size() > r.size() + 1 && p.starts_with(r) && p[r.size()] == '/';
}

// The whole file as raw bytes, read in 64 KiB pieces.
bool readRaw(const std::string& path, std::string& text) {
  FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return false;
  text.clear();
  std::vector<char> piece(kReadPiece);
  size_t n;
  while ((n = std::fread(piece.data(), 1, piece.size(), f)) > 0) text.append(piece.data(), n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

const BuiltInDocument* desktopFallbackFor(std::string_view path) {
  for (const BuiltInDocument& doc : desktopFallbackDocuments()) {
    if (path == doc.path) return &doc;
    if (path.size() > doc.path.size() && path.ends_with(doc.path) &&
        path[path.size() - doc.path.size() - 1] == '/')
      return &doc;
  }
  return nullptr;
}

}  // namespace

MergedStyleSheets& mergedStyleSheets() {
  static MergedStyleSheets stores;
  return stores;
}

std::string normalizePath(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  const bool rooted = !text.empty() && text[0] == '/';
  std::vector<std::string_view> segments;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == ".." && !segments.empty() && segments.back() != "..") {
      segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) out += '/';
    out += segments[i];
  }
  return out;
}

const BuiltInDocument* builtInDocument(const std::string& path, const std::string& root) {
  const std::string normalized = normalizePath(path);
  std::string_view relative = normalized;
  const std::string normalizedRoot = root.empty() ? std::string() : normalizePath(root);
  if (!root.empty() && normalized.size() > normalizedRoot.size() + 1 &&
      normalized.starts_with(normalizedRoot) && normalized[normalizedRoot.size()] == '/') {
    relative.remove_prefix(normalizedRoot.size() + 1);
  } else if (isAbsolute(normalized)) {
    return nullptr;
  }
  for (const BuiltInDocument& doc : builtInDocuments())
    if (doc.path == relative) return &doc;
  return nullptr;
}

bool readDocumentText(const std::string& path, const std::string& root, std::string& text) {
  if (const BuiltInDocument* doc = builtInDocument(path, root)) {
    text.assign(doc->text);
    return true;
  }
  return readRaw(path, text);
}

bool readUiFile(const std::string& root, const std::string& relativePath, std::string& text) {
  return readDocumentText(root + "/" + relativePath, root, text);
}

bool mergeStyleSheets(std::string& text, const std::string& directory, const std::string& root) {
  struct Link {
    std::string href;
    size_t begin, end;  // the tag's range, end past its '>'
  };
  std::vector<Link> links;
  for (size_t at = text.find(kLinkOpener); at != std::string::npos; at = text.find(kLinkOpener, at)) {
    const size_t hrefBegin = at + kLinkOpener.size();
    const size_t quote = text.find('"', hrefBegin);
    if (quote == std::string::npos) return false;
    const size_t close = text.find('>', quote);
    if (close == std::string::npos) return false;
    links.push_back({text.substr(hrefBegin, quote - hrefBegin), at, close + 1});
    at = close + 1;
  }
  if (links.size() < 2) return false;
  std::string key;
  for (const Link& link : links) key += directory + link.href + "|";

  MergedStyleSheets& stores = mergedStyleSheets();
  std::string mergedPath;
  if (auto known = stores.byKey.find(key); known != stores.byKey.end()) {
    mergedPath = known->second;
  } else {
    std::string joined;
    for (const Link& link : links) {
      const std::string sheetPath = directory + link.href;
      // Sheets outside the UI data folder are not read, as Open would not serve them.
      if (!root.empty() && !insideRoot(sheetPath, root)) return false;
      std::string sheet;
      if (!readDocumentText(sheetPath, root, sheet)) return false;
      joined += sheet;
      joined += '\n';
    }
    mergedPath = std::string(kMergedPrefix) + std::to_string(stores.byKey.size()) + ".rcss";
    stores.sheets[mergedPath] = std::move(joined);
    stores.byKey[key] = mergedPath;
  }
  for (size_t i = links.size() - 1; i >= 1; --i) text.erase(links[i].begin, links[i].end - links[i].begin);
  text.replace(links[0].begin, links[0].end - links[0].begin,
               std::string(kLinkOpener) + "/" + mergedPath + "\"/>");
  return true;
}

rml::FileHandle MmapFileInterface::Open(const std::string& path) {
  MergedStyleSheets& stores = mergedStyleSheets();
  if (path.starts_with(kMergedPrefix)) {
    auto it = stores.sheets.find(path);
    return it == stores.sheets.end() ? 0 : handleOn(it->second);
  }
  const std::string full = isAbsolute(path) || dataFolder_.empty() ? path : dataFolder_ + "/" + path;
  // Documents come from downloaded packs: nothing outside the UI data folder is served.
  if (!dataFolder_.empty() && !insideRoot(full, dataFolder_)) return 0;
  if (path.size() >= 5 && path.ends_with(".rml")) {
    std::string text;
    if (readDocumentText(full, dataFolder_, text)) {
      const size_t slash = full.rfind('/');
      const std::string directory = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
      if (mergeStyleSheets(text, directory, dataFolder_)) return handleOn(std::move(text));
    }
  }
  if (const BuiltInDocument* doc = builtInDocument(full, dataFolder_))
    return handleOn(std::string(doc->text));
  if (const BuiltInDocument* fallback = desktopFallbackFor(path)) {
    std::string text;
    if (readRaw(full, text)) return handleOn(std::move(text));
    return handleOn(std::string(fallback->text));
  }
  std::string text;
  if (!readRaw(full, text)) return 0;
  return handleOn(std::move(text));
}

void MmapFileInterface::Close(rml::FileHandle file) {
  delete fileOf(file);
}

size_t MmapFileInterface::Read(void* buffer, size_t size, rml::FileHandle file) {
  OpenFile* f = fileOf(file);
  if (!f) return 0;
  const uint64_t left = f->bytes.size() - std::min<uint64_t>(f->position, f->bytes.size());
  const size_t n = size_t(std::min<uint64_t>(size, left));
  if (n) std::copy_n(f->bytes.data() + f->position, n, static_cast<char*>(buffer));
  f->position += n;
  return n;
}

bool MmapFileInterface::Seek(rml::FileHandle file, long offset, int origin) {
  OpenFile* f = fileOf(file);
  if (!f) return false;
  const int64_t size = int64_t(f->bytes.size());
  const int64_t base = origin == SEEK_CUR ? int64_t(f->position) : origin == SEEK_END ? size : 0;
  // In 64 bits, with an overflow check: a large offset cannot wrap around into range.
  int64_t target = 0;
  if (__builtin_add_overflow(base, int64_t(offset), &target) || target < 0 || target > size) return false;
  f->position = uint64_t(target);
  return true;
}

size_t MmapFileInterface::Tell(rml::FileHandle file) {
  OpenFile* f = fileOf(file);
  return f ? size_t(f->position) : 0;
}

size_t MmapFileInterface::Length(rml::FileHandle file) {
  OpenFile* f = fileOf(file);
  return f ? f->bytes.size() : 0;
}

}  // namespace vantrel::ui
