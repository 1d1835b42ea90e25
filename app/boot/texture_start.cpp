// Texture streaming start: where textures come from (the ETC2 tree, or on the
// desktop the DDJ block-compressed tree), how large their cache may grow, how
// many workers download, and where the shared files come from.
#include <algorithm>
#include <map>

#include "app/boot/asset_boot.h"
#include "app/boot/module_info.h"
#include "assets/digest.h"
#include "assets/remote_config_service.h"
#include "core/log.h"
#include "core/net/http_transport.h"
#include "core/props.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelAssets";
constexpr uint64_t kUnbounded = 4611686018427387903ull;

namespace fs = std::filesystem;

bool entryExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::string localTreeHost(const std::string& url) {
  for (const char* host : {"127.0.0.1", "localhost"}) {
    const std::string prefix = std::string("http://") + host + ":";
    if (url.compare(0, prefix.size(), prefix) != 0) continue;
    size_t i = prefix.size();
    size_t digits = 0;
    while (i < url.size() && url[i] >= '0' && url[i] <= '9') {
      ++i;
      ++digits;
    }
    if (digits < 1 || digits > 5) return {};
    if (i == url.size() || url[i] == '/') return host;
    return {};
  }
  return {};
}

std::map<std::string, std::string> textureFetchHeaders(const std::map<std::string, std::string>& headers,
                                                       const std::string& moduleVersion) {
  std::map<std::string, std::string> out = headers;
  if (moduleVersion.empty()) return out;
  for (auto it = out.begin(); it != out.end();) {
    if (lowerAscii(it->first) == "x-vantrel-module")
      it = out.erase(it);
    else
      ++it;
  }
  out["X-Vantrel-Module"] = moduleVersion;
  return out;
}

vantrel::texstream::FetchHook makeTextureFetch(const std::string& caBundle,
                                               std::vector<std::string> allowedHosts,
                                               const std::string& moduleVersion) {
  return [caBundle, allowedHosts = std::move(allowedHosts), moduleVersion](
             const std::string& url, const std::map<std::string, std::string>& headers) {
    // Each thread keeps its own transport for as long as it runs.
    thread_local std::shared_ptr<vantrel::net::HttpTransport> transport;
    thread_local std::string transportCa;
    if (!transport || transportCa != caBundle) {
      vantrel::net::HttpTransportOptions options;
      options.caBundle = caBundle;
      options.connectTimeoutSecs = 10;
      options.transferTimeoutSecs = 30;
      options.compress = true;
      transport = vantrel::net::makeHttpTransport(options);
      transportCa = caBundle;
    }
    vantrel::texstream::Fetched fetched;
    if (!transport) {
      fetched.error = "no transport";
      return fetched;
    }
    vantrel::net::HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.headers = textureFetchHeaders(headers, moduleVersion);
    request.maxRedirects = 3;
    request.redirectHosts = allowedHosts;
    vantrel::net::HttpResponse answer = transport->send(request);
    fetched.status = answer.status;
    fetched.body = std::move(answer.body);
    fetched.headers = std::move(answer.headers);
    fetched.error = std::move(answer.error);
    return fetched;
  };
}

void AssetBoot::startTextures() {
  stopTextures();
  if (config_.textureBaseUrl.empty()) return;
  vantrel::assets::RemoteConfigService& remote = vantrel::assets::RemoteConfigService::instance();
  if (!remote.moduleEnabled("texstream")) {
    logPrint(kLogInfo, kTag, "texture streaming disabled by the remote config");
    return;
  }
  const fs::path data(config_.dataDir);
  vantrel::texstream::TextureStreamConfig tc;
  tc.baseUrl = config_.textureBaseUrl;
  const std::shared_ptr<const vantrel::assets::remoteconfig::Config> document = remote.current();
  if (document && !document->assets.textureBaseUrl.empty()) {
    tc.baseUrl = document->assets.textureBaseUrl;
    for (const std::string& host : document->assets.fallbackHosts) tc.allowedHosts.push_back(host);
  }
  tc.cacheDir = data / "etc2cache";
  uint64_t budget = config_.textureCacheBytes;

  const std::optional<uint64_t> available = freeSpaceOf(data);
  if (available && *available >= 1 && *available <= 3221225471ull) {
    const uint64_t cap = std::max<uint64_t>(*available / 3, 134217728ull);
    if (cap < budget) {
      logPrint(kLogInfo, kTag, "texture cache budget %llu MB -> %llu MB (free space %llu MB)",
               static_cast<unsigned long long>(budget >> 20), static_cast<unsigned long long>(cap >> 20),
               static_cast<unsigned long long>(*available >> 20));
      budget = cap;
    }
  }
  tc.workerCount = static_cast<int32_t>(std::clamp<int64_t>(remote.numberValue("textureWorkers", 20), 1, 32));
  const bool remoteBudget = remote.hasValue("textureCacheMB");
  if (remoteBudget)
    budget =
        static_cast<uint64_t>(std::clamp<int64_t>(remote.numberValue("textureCacheMB", 1536), 64, 4096)) *
        1048576ull;
  tc.uploadBytesPerSecond = std::max<uint64_t>(tc.uploadBytesPerSecond, 419430400ull);

  char source[vantrel::kPropertyValueBytes] = {};
  vantrel::systemPropertyGet("debug.vantrel.texsource", source);
  bool etc2Only = false;
  if (config_.bundled) {
    etc2Only =
        !entryExists(data / "bccache" / "manifest.tsv") && entryExists(data / "etc2cache" / "manifest.tsv");
    if (etc2Only)
      logPrint(kLogInfo, kTag,
               "bundled: no bccache in the bundle, the shipped ETC2 textures are used (texsource=etc2)");
  }
  const size_t tree = tc.baseUrl.find("game-assets/");
  if (std::string(source) != "etc2" && tree != std::string::npos && !etc2Only) {
    tc.ddjSourceUrl = tc.baseUrl.substr(0, tree + 12);
    tc.useDdjSource = true;
    tc.cacheDir = data / "bccache";
    if (!remoteBudget) {
      budget = std::max<uint64_t>(budget, 3221225472ull);
      const std::optional<uint64_t> space = freeSpaceOf(data);
      if (space && *space != 0)
        budget = std::min<uint64_t>(budget, std::max<uint64_t>(*space / 3, 134217728ull));
    }
    logPrint(kLogInfo, kTag, "desktop textures: original DDJ (BC) from %s, full size",
             tc.ddjSourceUrl.c_str());
  }
  if (config_.bundled) budget = kUnbounded;
  tc.cacheBudgetBytes = budget;

  const std::string moduleVersion = currentModuleInfo().moduleVersion;
  tc.fetch = makeTextureFetch(config_.caBundle, tc.allowedHosts, moduleVersion);
  const auto sink = [](const std::string& text) { logPrint(kLogInfo, kTag, "%s", text.c_str()); };
  tc.log = sink;

  vantrel::texstream::SharedFiles::Options so;
  const size_t sharedTree = tc.baseUrl.find("game-assets/");
  if (sharedTree != std::string::npos) so.baseUrl = tc.baseUrl.substr(0, sharedTree + 12);
  so.allowedHosts = tc.allowedHosts;
  so.root = data / "shared";
  so.fetcher = tc.fetch;
  so.log = sink;
  if (config_.bundled) {
    so.manifestMode = true;
    so.manifestPath = "game-assets/asset-manifest.json";
    so.hasher = [](const void* bytes, size_t count) { return vantrel::assets::sha256Hex(bytes, count); };
  }
  // A development tree on this computer: plain http to a loopback port only.
  const std::string localHost = localTreeHost(config_.localTreeUrl);
  if (!localHost.empty()) {
    so.baseUrl = config_.localTreeUrl;
    so.httpsOnly = false;
    so.allowedHosts.push_back(localHost);
    logPrint(kLogInfo, kTag, "shared files from the local tree %s (development)",
             config_.localTreeUrl.c_str());
  }
  sharedFiles = std::make_shared<vantrel::texstream::SharedFiles>(std::move(so));
  if (!sharedFiles->isOpen()) sharedFiles.reset();

  textures = std::make_unique<vantrel::texstream::TextureStreamCache>(std::move(tc));
  if (textures->start()) {
    vantrel::texstream::TextureStreamCache::setInstance(textures.get());
    logPrint(kLogInfo, kTag, "texture streaming on: %s", config_.textureBaseUrl.c_str());
  } else {
    textures.reset();
  }
}

void AssetBoot::stopTextures() {
  vantrel::texstream::TextureStreamCache::setInstance(nullptr);
  if (textures) {
    textures->stop();
    textures.reset();
  }
  sharedFiles.reset();
}

}  // namespace vantrel_app
