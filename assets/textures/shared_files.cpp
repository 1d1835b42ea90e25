#include "assets/textures/shared_files.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "assets/build_inputs.h"

namespace vantrel::texstream {

namespace fs = std::filesystem;

namespace {

int64_t unixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

template <typename T>
T leadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  T value = 0;
  const auto r = std::from_chars(text.data() + i, text.data() + text.size(), value);
  return r.ec == std::errc() ? value : 0;
}

bool endsWith(const std::string& text, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

bool isSafeRelativePath(const std::string& path) {
  if (path.empty() || path.size() > 400 || path[0] == '/') return false;
  if (endsWith(path, ".meta") || endsWith(path, ".part")) return false;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '\\' || c == ':' || c == '?' || c == '#') return false;
  }
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string segment =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string urlHostOf(const std::string& url, std::string* scheme) {
  const size_t sep = url.size() > 2 ? url.find("://") : std::string::npos;
  if (sep == std::string::npos) return {};
  if (scheme) *scheme = url.substr(0, sep);
  const size_t begin = sep + 3;
  const size_t end = url.find_first_of("/:?#", begin);
  std::string host = url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  for (char& c : host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return host;
}

std::string urlEncodePath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '/' || c == '_' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool readFileInto(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.clear();
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  if (!ec && size > 0 && size < (uintmax_t{1} << 40)) {
    out.resize(static_cast<size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return false;
  }
  char block[65536];
  while (in && !in.eof()) {
    in.read(block, sizeof block);
    out.append(block, static_cast<size_t>(in.gcount()));
  }
  return !in.bad();
}

bool writeFileAtomic(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path part = file;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) return false;
  }
  fs::rename(part, file, ec);
  if (!ec) return true;
  fs::remove(file, ec);
  fs::rename(part, file, ec);
  return !ec;
}

fs::path sidecarPathOf(const fs::path& dataFile) {
  fs::path p = dataFile;
  p += ".meta";
  return p;
}

std::string sidecarText(const SidecarMeta& meta) {
  std::string text = "size=" + std::to_string(meta.size) + "\netag=" + meta.etag +
                     "\nuse=" + std::to_string(meta.use) + "\npin=" + (meta.pin ? "1" : "0") + "\n";
  if (!meta.sha.empty()) text += "sha=" + meta.sha + "\n";
  return text;
}

void parseSidecarText(const std::string& text, SidecarMeta& meta) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "size")
      meta.size = leadingNumber<uint64_t>(value);
    else if (key == "use")
      meta.use = leadingNumber<int64_t>(value);
    else if (key == "pin")
      meta.pin = value == "1";
    else if (key == "etag")
      meta.etag = value;
    else if (key == "sha")
      meta.sha = value;
  }
}

bool readSidecar(const fs::path& dataFile, SidecarMeta& meta) {
  std::string text;
  if (!readFileInto(sidecarPathOf(dataFile), text)) return false;
  parseSidecarText(text, meta);
  return true;
}

void writeSidecar(const fs::path& dataFile, const SidecarMeta& meta) {
  writeFileAtomic(sidecarPathOf(dataFile), sidecarText(meta));
}

SharedFiles::Options::Options() : allowedHosts(build::assetHosts()) {}

SharedFiles::SharedFiles(Options options) : options_(std::move(options)) {
  if (!options_.baseUrl.empty() && options_.baseUrl.back() != '/') options_.baseUrl.push_back('/');
  std::string scheme;
  const std::string host = urlHostOf(options_.baseUrl, &scheme);
  const bool hostAllowed =
      !host.empty() && std::find(options_.allowedHosts.begin(), options_.allowedHosts.end(), host) !=
                           options_.allowedHosts.end();
  const bool schemeAllowed = scheme == "https" || (!options_.httpsOnly && scheme == "http");
  open_ = hostAllowed && schemeAllowed && options_.fetcher && !options_.root.empty();
  if (open_ && options_.manifestMode) {
    std::string text;
    if (readFileInto(options_.root / ".stale", text)) {
      size_t start = 0;
      while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (isSafeRelativePath(line)) stale_.insert(line);
        start = end + 1;
      }
    }
  }
}

SharedFiles::~SharedFiles() = default;

std::string SharedFiles::baseUrl() const {
  return open_ ? options_.baseUrl : std::string();
}

void SharedFiles::report(const std::string& text) const {
  if (options_.log) options_.log(text);
}

std::string SharedFiles::storedEtag(const std::string& path) {
  if (!open_ || !isSafeRelativePath(path)) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  SidecarMeta meta;
  if (!readSidecar(options_.root / path, meta)) return {};
  return meta.etag;
}

void SharedFiles::saveStaleList() {
  std::string text;
  for (const std::string& p : stale_) text += p + "\n";
  writeFileAtomic(options_.root / ".stale", text);
}

SharedFiles::FetchStatus SharedFiles::localCopy(const fs::path& file, SidecarMeta meta, bool haveMeta,
                                                std::string& out, const FetchOptions& options) {
  if (options.ensureOnly) {
    out.clear();
  } else if (!readFileInto(file, out)) {
    return Failed;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (options_.manifestMode) {
    if (options.pin && !meta.pin && haveMeta) {
      meta.pin = true;
      writeSidecar(file, meta);
    }
  } else {
    meta.use = unixSeconds();
    if (options.pin) meta.pin = true;
    writeSidecar(file, meta);
  }
  return Current;
}

SharedFiles::FetchStatus SharedFiles::fetch(const std::string& path, std::string& out,
                                            const FetchOptions& o) {
  if (!open_ || !isSafeRelativePath(path)) return Refused;
  const fs::path file = options_.root / path;
  const bool mm = options_.manifestMode;
  const bool im = mm && !options_.manifestPath.empty() && path == options_.manifestPath;
  std::map<std::string, std::string> headers{{"accept-encoding", o.gzip ? "gzip" : "identity"}};
  SidecarMeta meta;
  bool local = false;
  bool needed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (missing_.count(path)) return Missing;
    std::error_code ec;
    if (readSidecar(file, meta)) {
      const uintmax_t size = fs::file_size(file, ec);
      local = !ec && size == meta.size;
    }
    const bool stale = mm && local && stale_.count(path) > 0;
    if (!local || stale) {
      needed = true;
    } else if (o.revalidate && (!mm || im) && revalidated_.insert(path).second) {
      needed = true;
      if (!meta.etag.empty()) headers["if-none-match"] = meta.etag;
    }
  }
  if (!needed) return localCopy(file, meta, local, out, o);

  const std::string url = options_.baseUrl + urlEncodePath(path);
  Fetched answer = options_.fetcher(url, headers);
  if (o.gzip && answer.status == 0) {
    headers["accept-encoding"] = "identity";
    answer = options_.fetcher(url, headers);
  }
  if (answer.status == 304 && local) return localCopy(file, meta, local, out, o);
  if (answer.status == 404 || answer.status == 410) {
    std::lock_guard<std::mutex> lock(mutex_);
    missing_.insert(path);
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(sidecarPathOf(file), ec);
    return Missing;
  }
  if (answer.status == 200 && answer.body.size() <= o.maxBytes) {
    if (o.verifier && !o.verifier(path, answer.body)) {
      report("shared: " + path + " rejected by the verifier");
      return local ? localCopy(file, meta, local, out, o) : Refused;
    }
    std::string digest;
    if (mm && options_.hasher) digest = options_.hasher(answer.body.data(), answer.body.size());
    if (o.store) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (writeFileAtomic(file, answer.body)) {
        SidecarMeta fresh;
        fresh.size = answer.body.size();
        const auto etag = answer.headers.find("etag");
        if (etag != answer.headers.end()) fresh.etag = etag->second;
        fresh.use = unixSeconds();
        fresh.pin = o.pin;
        fresh.sha = digest;
        writeSidecar(file, fresh);
        if (mm && stale_.erase(path) > 0) saveStaleList();
      }
    }
    out = std::move(answer.body);
    return Updated;
  }
  report("shared: " + path + " status " + std::to_string(answer.status) + " " + answer.error);
  return local ? localCopy(file, meta, local, out, o) : Failed;
}

SharedFiles::FetchStatus SharedFiles::fetch(const std::string& path, std::vector<uint8_t>& out) {
  std::string body;
  const FetchStatus status = fetch(path, body, FetchOptions());
  if (status == Updated || status == Current) out.assign(body.begin(), body.end());
  return status;
}

void SharedFiles::remove(const std::string& path) {
  if (!open_ || !isSafeRelativePath(path)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const fs::path file = options_.root / path;
  std::error_code ec;
  fs::remove(file, ec);
  fs::remove(sidecarPathOf(file), ec);
  revalidated_.erase(path);
  missing_.erase(path);
}

std::vector<assets::AuditItem> SharedFiles::auditItems() const {
  std::vector<assets::AuditItem> items;
  if (!open_) return items;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(options_.root, ec);
  if (ec) return items;
  fs::recursive_directory_iterator it(options_.root, fs::directory_options::none, ec);
  if (ec) return items;
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& entry = *it;
    std::error_code sec;
    if (!entry.is_regular_file(sec) || entry.path().extension() != ".meta") continue;
    fs::path data = entry.path();
    data.replace_extension();
    const fs::path canonical = fs::weakly_canonical(data, sec);
    if (sec) continue;
    const std::string key = canonical.lexically_relative(root).generic_string();
    if (!isSafeRelativePath(key) || key == options_.manifestPath) continue;
    SidecarMeta meta;
    if (!readSidecar(data, meta) || meta.sha.empty()) continue;
    assets::AuditItem item;
    item.path = key;
    item.localPath = data;
    item.size = static_cast<int64_t>(std::min<uint64_t>(meta.size, INT64_MAX));
    item.sha256 = meta.sha;
    items.push_back(std::move(item));
  }
  std::sort(items.begin(), items.end(),
            [](const assets::AuditItem& a, const assets::AuditItem& b) { return a.path < b.path; });
  return items;
}

size_t SharedFiles::staleCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stale_.size();
}

size_t SharedFiles::refreshStale(const std::function<bool()>& stop) {
  if (!open_ || !options_.manifestMode) return 0;
  std::vector<std::string> list;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    list.assign(stale_.begin(), stale_.end());
  }
  FetchOptions refresh;
  refresh.maxBytes = 134217728;
  refresh.revalidate = false;
  refresh.ensureOnly = true;
  size_t refreshed = 0;
  for (const std::string& path : list) {
    if (stop && stop()) break;
    std::string scratch;
    const FetchStatus status = fetch(path, scratch, refresh);
    if (status == Updated) {
      ++refreshed;
    } else if (status == Missing) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stale_.erase(path) > 0) saveStaleList();
    }
  }
  if (!list.empty())
    report("shared: refreshed " + std::to_string(refreshed) + " of " + std::to_string(list.size()) +
           " changed files");
  return refreshed;
}

}  // namespace vantrel::texstream
