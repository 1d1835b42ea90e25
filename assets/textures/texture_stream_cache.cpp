#include "assets/textures/texture_stream_cache.h"

#include <algorithm>

#include "assets/build_inputs.h"

namespace vantrel::texstream {

namespace fs = std::filesystem;

std::atomic<TextureStreamCache*> TextureStreamCache::instance_{nullptr};

namespace {

std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

TextureStreamConfig::TextureStreamConfig() : allowedHosts(build::assetHosts()) {}

std::string textureKeyToPath(const std::string& key) {
  if (key.size() < 5 || key.size() > 400) return {};
  if (key.compare(key.size() - 4, 4, ".ddj") != 0 || key[0] == '/') return {};
  for (const char ch : key) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7e) return {};
    if (c == '"' || c == '#' || c == '%' || c == '*' || c == ':' || c == '<' || c == '>' || c == '?' ||
        c == '\\' || c == '|')
      return {};
  }
  size_t start = 0;
  while (true) {
    const size_t slash = key.find('/', start);
    const std::string segment =
        key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return {};
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return key.substr(0, key.size() - 4) + ".ktx";
}

std::string parseUrlHost(const std::string& url, std::string* scheme) {
  const size_t sep = url.size() > 2 ? url.find("://") : std::string::npos;
  if (sep == std::string::npos) return {};
  if (scheme) *scheme = lowered(url.substr(0, sep));
  const size_t begin = sep + 3;
  const size_t end = url.find_first_of("/?#", begin);
  const std::string authority = url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  if (authority.find('@') != std::string::npos) return {};
  const size_t colon = authority.rfind(':');
  return lowered(colon == std::string::npos ? authority : authority.substr(0, colon));
}

TextureStreamCache::TextureStreamCache(TextureStreamConfig config) : config_(std::move(config)) {}

TextureStreamCache::~TextureStreamCache() {
  if (instance_.load() == this) instance_.store(nullptr);
  stop();
}

void TextureStreamCache::report(const std::string& text) const {
  if (config_.log) config_.log(text);
}

bool TextureStreamCache::urlAccepted(const std::string& url) const {
  std::string scheme;
  const std::string host = parseUrlHost(url, &scheme);
  if (host.empty()) return false;
  bool allowed = false;
  for (const std::string& h : config_.allowedHosts)
    if (lowered(h) == host) allowed = true;
  const bool schemeOk = scheme == "https" || (scheme == "http" && !config_.httpsOnly);
  return allowed && schemeOk && url.find_first_of("?#") == std::string::npos;
}

bool TextureStreamCache::start() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_) return true;
  }
  if (!config_.fetch || config_.cacheDir.empty() || !urlAccepted(config_.baseUrl)) {
    report("disabled: base url / host not allowed or no transport");
    return false;
  }
  std::string base = config_.baseUrl;
  if (base.back() != '/') base.push_back('/');
  std::string ddj;
  if (!config_.ddjSourceUrl.empty()) {
    if (urlAccepted(config_.ddjSourceUrl)) {
      ddj = config_.ddjSourceUrl;
      if (ddj.back() != '/') ddj.push_back('/');
      report("DDJ source (desktop BC path): " + ddj);
    } else {
      report("DDJ source refused (host / scheme): ETC2 tree only");
    }
  }
  std::error_code ec;
  fs::create_directories(config_.cacheDir, ec);
  std::lock_guard<std::mutex> lock(mutex_);
  if (config_.memoryOnly)
    report("memory cache (no files): budget " + std::to_string(config_.cacheBudgetBytes >> 20) + " MB");
  baseUrl_ = base;
  ddjUrl_ = ddj;
  started_ = true;
  return true;
}

void TextureStreamCache::stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  started_ = false;
}

bool TextureStreamCache::started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

std::string TextureStreamCache::ddjUrl() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ddjUrl_;
}

fs::path TextureStreamCache::pathForKey(const std::string& key) const {
  return config_.cacheDir / textureKeyToPath(key);
}

void TextureStreamCache::refetch(const std::string& key) {
  if (config_.cacheDir.empty() || textureKeyToPath(key).empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!config_.memoryOnly) {
    std::error_code ec;
    fs::remove(pathForKey(key), ec);
  }
  states_[key] = kQueued;
}

uint8_t TextureStreamCache::stateOf(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string rel = textureKeyToPath(key);
  if (rel.empty()) return 0;
  std::error_code ec;
  const bool onDisk = !config_.cacheDir.empty() && fs::is_regular_file(config_.cacheDir / rel, ec);
  const auto it = states_.find(key);
  if (it != states_.end()) return onDisk ? kReady : it->second;
  return onDisk ? kReady : 0;
}

TextureStreamCache* TextureStreamCache::instance() {
  return instance_.load();
}

void TextureStreamCache::setInstance(TextureStreamCache* cache) {
  instance_.store(cache);
}

TextureStreamCache::Stats TextureStreamCache::stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  Stats out;
  for (const auto& [key, state] : states_)
    if (state == kQueued) ++out.queued;
  out.online = started_;
  return out;
}

void TextureStreamCache::setEntering(bool entering) {
  std::lock_guard<std::mutex> lock(mutex_);
  entering_ = entering;
}

bool TextureStreamCache::entering() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entering_;
}

}  // namespace vantrel::texstream
