#include "tests/support/asset_host.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "core/json_writer.h"

namespace vantrel::test {

namespace {

constexpr const char* kReleaseFolder = "/native/release/";

EVP_PKEY* pkey(void* key) {
  return static_cast<EVP_PKEY*>(key);
}

struct Blob {
  std::string sha256;  // of the unpacked bytes
  std::string wire;    // stored bytes
  bool compressed = false;
  size_t size = 0;
};

Blob makeBlob(std::string_view bytes, bool compressed, std::map<std::string, std::string>* blobs) {
  Blob b;
  b.sha256 = sha256HexOf(bytes);
  b.wire = compressed ? zlibCompress(bytes) : std::string(bytes);
  b.compressed = compressed;
  b.size = bytes.size();
  if (blobs) (*blobs)[sha256HexOf(b.wire)] = b.wire;
  return b;
}

void writeBlob(net::JsonWriter& w, const Blob& b) {
  w.beginObject();
  w.key("h").str(b.sha256).key("w").str(sha256HexOf(b.wire));
  w.key("s").uint(b.size).key("z").uint(b.wire.size()).key("e").str(b.compressed ? "z" : "r");
  w.endObject();
}

}  // namespace

// ---- keys and encodings ----

SigningKey::SigningKey() {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!key) throw std::runtime_error("Ed25519 key generation failed");
  size_t length = publicKey_.size();
  if (EVP_PKEY_get_raw_public_key(key, publicKey_.data(), &length) != 1 || length != publicKey_.size()) {
    EVP_PKEY_free(key);
    throw std::runtime_error("Ed25519 public key not readable");
  }
  key_ = key;
}

SigningKey::~SigningKey() {
  EVP_PKEY_free(pkey(key_));
}

std::string SigningKey::publicKeyBase64() const {
  return base64Encode(std::string_view(reinterpret_cast<const char*>(publicKey_.data()), publicKey_.size()));
}

std::string SigningKey::sign(std::string_view text) const {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::string signature(64, '\0');
  size_t length = signature.size();
  const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, pkey(key_)) == 1 &&
                  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                                 reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok || length != 64) throw std::runtime_error("Ed25519 signing failed");
  return signature;
}

std::string SigningKey::signatureText(std::string_view text) const {
  return base64Encode(sign(text)) + "\n";
}

std::string SigningKey::trustSpec(const std::string& keyId) const {
  return keyId + ":" + publicKeyBase64();
}

const SigningKey& harnessKey() {
  static const SigningKey key;
  return key;
}

std::string base64Encode(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string sha256HexOf(std::string_view bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), md, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[md[i] >> 4]);
    hex.push_back(kDigits[md[i] & 15]);
  }
  return hex;
}

std::string zlibCompress(std::string_view bytes) {
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(length, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_BEST_SPEED) != Z_OK)
    throw std::runtime_error("zlib compress failed");
  out.resize(length);
  return out;
}

// ---- documents ----

std::string manifestText(const ReleaseSpec& spec, std::map<std::string, std::string>* blobs) {
  std::string text;
  net::JsonWriter w(text);
  w.beginObject()
      .key("format")
      .sint(1)
      .key("version")
      .sint(spec.version)
      .key("chunkSize")
      .sint(spec.chunkSize);
  w.key("groups").beginArray();
  for (const GroupSpec& g : spec.groups) {
    // Bundles: the concatenation of their members, in file order.
    std::vector<std::string> unpacked(g.bundles.size());
    std::vector<size_t> offsets(g.files.size(), 0);
    for (size_t i = 0; i < g.files.size(); ++i) {
      const FileSpec& f = g.files[i];
      if (f.bundle < 0) continue;
      std::string& bundle = unpacked.at(static_cast<size_t>(f.bundle));
      offsets[i] = bundle.size();
      bundle += f.content;
    }
    w.beginObject().key("id").str(g.id).key("tier").sint(g.tier);
    if (!g.kind.empty()) w.key("kind").str(g.kind);
    if (g.evictable) w.key("evictable").boolean(true);
    if (g.region) w.key("rx").sint(g.region->first).key("ry").sint(g.region->second);
    if (!g.bundles.empty()) {
      w.key("bundles").beginArray();
      for (size_t b = 0; b < g.bundles.size(); ++b) writeBlob(w, makeBlob(unpacked[b], g.bundles[b], blobs));
      w.endArray();
    }
    w.key("files").beginArray();
    for (size_t i = 0; i < g.files.size(); ++i) {
      const FileSpec& f = g.files[i];
      w.beginObject()
          .key("p")
          .str(f.path)
          .key("s")
          .uint(f.content.size())
          .key("h")
          .str(sha256HexOf(f.content));
      if (f.bundle >= 0) {
        w.key("u").sint(f.bundle).key("o").uint(offsets[i]);
      } else {
        w.key("k").beginArray();
        const size_t step = static_cast<size_t>(spec.chunkSize);
        size_t at = 0;
        do {
          const std::string_view piece = std::string_view(f.content).substr(at, step);
          writeBlob(w, makeBlob(piece, f.compressed, blobs));
          at += step;
        } while (at < f.content.size());
        w.endArray();
      }
      w.endObject();
    }
    w.endArray().endObject();
  }
  w.endArray().endObject();
  return text;
}

std::string pointerText(const ReleaseSpec& spec, const std::string& manifest) {
  std::string text;
  net::JsonWriter w(text);
  w.beginObject().key("keyId").str(spec.keyId).key("format").sint(1).key("version").sint(spec.version);
  if (!spec.channel.empty()) w.key("channel").str(spec.channel);
  if (spec.minApp) w.key("minApp").sint(*spec.minApp);
  w.key("manifest").beginObject().key("sha256").str(sha256HexOf(manifest)).key("size").uint(manifest.size());
  w.endObject().endObject();
  return text;
}

BuiltRelease buildRelease(const ReleaseSpec& spec, const SigningKey& key) {
  BuiltRelease r;
  r.manifest = manifestText(spec, &r.blobs);
  r.manifestSha256 = sha256HexOf(r.manifest);
  r.latest = pointerText(spec, r.manifest);
  r.sig = key.signatureText(r.latest);
  return r;
}

std::string updateManifestText(const UpdateSpec& spec) {
  std::string text;
  net::JsonWriter w(text);
  w.beginObject().key("keyId").str(spec.keyId).key("format").sint(1);
  w.key("latestVersionCode").sint(spec.latestVersionCode).key("minVersionCode").sint(spec.minVersionCode);
  w.key("url").str(spec.url).key("sha256").str(spec.sha256);
  if (spec.size) w.key("size").sint(*spec.size);
  if (!spec.latestVersionName.empty()) w.key("latestVersionName").str(spec.latestVersionName);
  if (!spec.channel.empty()) w.key("channel").str(spec.channel);
  if (!spec.notes.empty()) {
    w.key("notes").beginObject();
    for (const auto& [language, note] : spec.notes) w.key(language).str(note);
    w.endObject();
  }
  w.endObject();
  return text;
}

// ---- the host ----

BlobAnswer BlobAnswer::ranges() {
  return BlobAnswer{};
}

BlobAnswer BlobAnswer::whole() {
  BlobAnswer a;
  a.kind = Kind::Whole;
  return a;
}

BlobAnswer BlobAnswer::corrupt() {
  BlobAnswer a;
  a.kind = Kind::Corrupt;
  return a;
}

BlobAnswer BlobAnswer::slow(int delayMs) {
  BlobAnswer a;
  a.reply.delayMs = delayMs;
  return a;
}

BlobAnswer BlobAnswer::status(int status, std::map<std::string, std::string> headers) {
  BlobAnswer a;
  a.kind = Kind::Reply;
  a.reply = HttpReply{status, std::move(headers), "status " + std::to_string(status)};
  return a;
}

BlobAnswer BlobAnswer::dropped() {
  BlobAnswer a;
  a.kind = Kind::Reply;
  a.reply.dropConnection = true;
  return a;
}

std::string blobPathOf(const std::string& wireSha256) {
  return "blobs/" + wireSha256.substr(0, 2) + "/" + wireSha256;
}

namespace {

// A handler answering with `replies` in turn, the last one repeating.
LoopbackHttpsServer::Handler repliesInTurn(std::vector<HttpReply> replies) {
  if (replies.empty()) throw std::invalid_argument("a scripted path needs at least one reply");
  struct Script {
    std::mutex mutex;
    std::vector<HttpReply> replies;
    size_t next = 0;
  };
  auto state = std::make_shared<Script>();
  state->replies = std::move(replies);
  return [state](const HttpExchange&) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const size_t at = std::min(state->next, state->replies.size() - 1);
    ++state->next;
    return state->replies[at];
  };
}

// "bytes=<first>-<last>" with both numbers present; nothing otherwise.
std::optional<std::pair<uint64_t, uint64_t>> parseRange(const std::string& value) {
  const std::string prefix = "bytes=";
  if (value.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const size_t dash = value.find('-', prefix.size());
  if (dash == std::string::npos) return std::nullopt;
  const std::string first = value.substr(prefix.size(), dash - prefix.size());
  const std::string last = value.substr(dash + 1);
  if (first.empty() || last.empty() || first.find_first_not_of("0123456789") != std::string::npos ||
      last.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::make_pair(std::stoull(first), std::stoull(last));
}

// A blob answered as a static file server answers: the asked range with 206,
// the whole blob with 200 when no range is asked, 416 for a range past its end.
HttpReply serveBlob(const std::string& blob, const HttpExchange& request, bool honourRange) {
  HttpReply reply{200, {{"Content-Type", "application/octet-stream"}}, blob};
  const std::string range = request.header("range");
  if (!honourRange || range.empty()) return reply;
  const auto asked = parseRange(range);
  if (!asked) return reply;
  if (asked->first >= blob.size() || asked->second < asked->first) {
    return HttpReply{416, {{"Content-Range", "bytes */" + std::to_string(blob.size())}}, ""};
  }
  const uint64_t last = std::min<uint64_t>(asked->second, blob.size() - 1);
  reply.status = 206;
  reply.headers["Content-Range"] = "bytes " + std::to_string(asked->first) + "-" + std::to_string(last) +
                                   "/" + std::to_string(blob.size());
  reply.body = blob.substr(asked->first, last - asked->first + 1);
  return reply;
}

}  // namespace

struct LoopbackAssetHost::Counters {
  std::mutex mutex;
  std::map<std::string, PathStats> byPath;   // relative path -> stats
  std::map<std::string, std::string> blobs;  // wire digest -> stored bytes
};

LoopbackAssetHost::LoopbackAssetHost()
    : server_(std::make_unique<LoopbackHttpsServer>()), counters_(std::make_shared<Counters>()) {}
LoopbackAssetHost::~LoopbackAssetHost() {
  stop();
}

std::string LoopbackAssetHost::baseUrl() const {
  return server_->url(kReleaseFolder);
}

void LoopbackAssetHost::route(const std::string& relativePath, LoopbackHttpsServer::Handler handler) {
  auto counters = counters_;
  server_->route(kReleaseFolder + relativePath,
                 [counters, relativePath, handler = std::move(handler)](const HttpExchange& request) {
                   HttpReply reply = handler(request);
                   std::lock_guard<std::mutex> lock(counters->mutex);
                   PathStats& stats = counters->byPath[relativePath];
                   ++stats.requests;
                   if (!reply.dropConnection) stats.bodyBytes += reply.body.size();
                   return reply;
                 });
}

void LoopbackAssetHost::serve(const std::string& relativePath, std::string body) {
  script(relativePath, {HttpReply{200, {{"Content-Type", "application/octet-stream"}}, std::move(body)}});
}

void LoopbackAssetHost::script(const std::string& relativePath, std::vector<HttpReply> replies) {
  route(relativePath, repliesInTurn(std::move(replies)));
}

void LoopbackAssetHost::publish(const BuiltRelease& release) {
  serve("latest.json", release.latest);
  serve("latest.json.sig", release.sig);
  serve("manifests/" + release.manifestSha256 + ".json", release.manifest);
  for (const auto& [wire, bytes] : release.blobs) publishBlob(wire, bytes);
}

void LoopbackAssetHost::publishBlob(const std::string& wireSha256, std::string bytes) {
  {
    std::lock_guard<std::mutex> lock(counters_->mutex);
    counters_->blobs[wireSha256] = std::move(bytes);
  }
  scriptBlob(wireSha256, {BlobAnswer::ranges()});
}

void LoopbackAssetHost::scriptBlob(const std::string& wireSha256, std::vector<BlobAnswer> answers) {
  if (answers.empty()) throw std::invalid_argument("a scripted blob needs at least one answer");
  std::string blob;
  {
    std::lock_guard<std::mutex> lock(counters_->mutex);
    auto it = counters_->blobs.find(wireSha256);
    if (it == counters_->blobs.end()) throw std::invalid_argument("blob " + wireSha256 + " is not published");
    blob = it->second;
  }
  struct Script {
    std::mutex mutex;
    std::vector<BlobAnswer> answers;
    size_t next = 0;
    std::string blob;
  };
  auto state = std::make_shared<Script>();
  state->answers = std::move(answers);
  state->blob = std::move(blob);
  route(blobPathOf(wireSha256), [state](const HttpExchange& request) {
    BlobAnswer answer;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      answer = state->answers[std::min(state->next, state->answers.size() - 1)];
      ++state->next;
    }
    HttpReply reply;
    switch (answer.kind) {
      case BlobAnswer::Kind::Reply:
        return answer.reply;
      case BlobAnswer::Kind::Whole:
        reply = serveBlob(state->blob, request, false);
        break;
      case BlobAnswer::Kind::Corrupt: {
        std::string damaged = state->blob;
        if (!damaged.empty()) damaged[0] = static_cast<char>(damaged[0] ^ 0x5a);
        reply = serveBlob(damaged, request, true);
        break;
      }
      case BlobAnswer::Kind::Ranges:
        reply = serveBlob(state->blob, request, true);
        break;
    }
    reply.delayMs = answer.reply.delayMs;
    return reply;
  });
}

void LoopbackAssetHost::publishUpdate(const std::string& name, const std::string& manifest,
                                      const std::string& sig) {
  serve(name + ".json", manifest);
  serve(name + ".json.sig", sig);
}

std::vector<HttpExchange> LoopbackAssetHost::requests() const {
  return server_->requests();
}

std::vector<HttpExchange> LoopbackAssetHost::requestsFor(const std::string& relativePath) const {
  std::vector<HttpExchange> matching;
  for (HttpExchange& ex : server_->requests()) {
    if (ex.path == kReleaseFolder + relativePath) matching.push_back(std::move(ex));
  }
  return matching;
}

PathStats LoopbackAssetHost::stats(const std::string& relativePath) const {
  std::lock_guard<std::mutex> lock(counters_->mutex);
  auto it = counters_->byPath.find(relativePath);
  return it == counters_->byPath.end() ? PathStats{} : it->second;
}

PathStats LoopbackAssetHost::releaseTotals() const {
  std::lock_guard<std::mutex> lock(counters_->mutex);
  PathStats total;
  for (const auto& entry : counters_->byPath) {
    total.requests += entry.second.requests;
    total.bodyBytes += entry.second.bodyBytes;
  }
  return total;
}

void LoopbackAssetHost::stop() {
  server_->stop();
}

// ---- remote configuration ----

namespace {
constexpr const char* kConfigFolder = "/native/config/";
}

std::string LoopbackAssetHost::configBaseUrl() const {
  return server_->url(kConfigFolder);
}

void LoopbackAssetHost::publishConfig(const std::string& document, const std::string& signature) {
  scriptConfig("latest.json", {HttpReply{200, {{"Content-Type", "application/json"}}, document}});
  scriptConfig("latest.json.sig", {HttpReply{200, {{"Content-Type", "text/plain"}}, signature}});
}

void LoopbackAssetHost::scriptConfig(const std::string& name, std::vector<HttpReply> replies) {
  server_->route(kConfigFolder + name, repliesInTurn(std::move(replies)));
}

std::vector<HttpExchange> LoopbackAssetHost::configRequestsFor(const std::string& name) const {
  std::vector<HttpExchange> matching;
  for (HttpExchange& ex : server_->requests()) {
    if (ex.path == kConfigFolder + name) matching.push_back(std::move(ex));
  }
  return matching;
}

}  // namespace vantrel::test
