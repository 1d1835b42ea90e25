#include "assets/update_manifest.h"

#include <chrono>
#include <optional>
#include <thread>

#include "assets/file_io.h"
#include "core/json.h"
#include "core/net/http_transport.h"

namespace vantrel::assets {

namespace {

using net::Json;

constexpr size_t kMaxDocumentBytes = 65536;
constexpr auto kSignatureRetryDelay = std::chrono::milliseconds(400);
constexpr size_t kMinUrlBytes = 12;
constexpr size_t kMaxUrlBytes = 512;
constexpr size_t kMaxVersionNameBytes = 40;
constexpr size_t kMaxNoteLanguageBytes = 8;
constexpr size_t kMaxNoteBytes = 2000;

// A member of the wanted kind, else null (a member of the wrong kind counts as
// absent).
const Json* member(const Json& object, std::string_view key, Json::Type type) {
  const Json* v = object.find(key);
  return v && v->type == type ? v : nullptr;
}

std::optional<int64_t> integerMember(const Json& object, std::string_view key) {
  const Json* v = object.find(key);
  if (!v || !v->isNumber()) return std::nullopt;
  return documentInteger(*v);
}

bool isValidUrl(const std::string& url) {
  if (url.size() < kMinUrlBytes || url.size() > kMaxUrlBytes || url.compare(0, 8, "https://") != 0)
    return false;
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x21 || b > 0x7e) return false;
  }
  return true;
}

// The fields of a document whose signature verified.
bool readFields(const Json& root, UpdateManifest& m) {
  const std::optional<int64_t> format = integerMember(root, "format");
  const std::optional<int64_t> latest = integerMember(root, "latestVersionCode");
  const std::optional<int64_t> minimum = integerMember(root, "minVersionCode");
  const Json* url = member(root, "url", Json::Type::String);
  const Json* sha = member(root, "sha256", Json::Type::String);
  if (!format || *format != 1 || !latest || !minimum || !url || !sha) return false;
  const std::optional<int64_t> size = integerMember(root, "size");
  m.latestVersionCode = *latest;
  m.minVersionCode = *minimum;
  m.size = size.value_or(0);
  if (m.latestVersionCode < 1 || m.minVersionCode < 1 || m.minVersionCode > m.latestVersionCode || m.size < 0)
    return false;
  m.url = url->stringValue;
  if (!isValidUrl(m.url)) return false;
  m.sha256 = sha->stringValue;
  if (!isSha256Hex(m.sha256)) return false;
  m.latestVersionName = jsonString(member(root, "latestVersionName", Json::Type::String));
  if (m.latestVersionName.size() > kMaxVersionNameBytes) return false;
  m.channel = jsonString(member(root, "channel", Json::Type::String));
  if (const Json* notes = member(root, "notes", Json::Type::Object)) {
    for (const auto& [language, text] : notes->objectValue) {
      if (text.type != Json::Type::String || language.size() > kMaxNoteLanguageBytes ||
          text.stringValue.size() > kMaxNoteBytes)
        continue;
      m.notes.emplace(language, text.stringValue);  // the first of a repeated key stays
    }
  }
  return true;
}

UpdateKind decideKind(const UpdateQuery& query, const UpdateManifest& m) {
  if (query.currentVersionCode < m.minVersionCode) return UpdateKind::Forced;
  if (query.currentVersionCode < m.latestVersionCode && m.latestVersionCode != query.skippedVersionCode)
    return UpdateKind::Optional;
  return UpdateKind::None;
}

bool channelAllowed(const UpdateQuery& query, const UpdateManifest& m) {
  return m.channel.empty() || m.channel == query.channel;
}

}  // namespace

std::string UpdateManifest::noteFor(std::string_view language) const {
  if (auto it = notes.find(std::string(language)); it != notes.end()) return it->second;
  if (auto it = notes.find("en"); it != notes.end()) return it->second;
  return notes.empty() ? std::string() : notes.begin()->second;
}

const char* updateKindName(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::None:
      return "none";
    case UpdateKind::Optional:
      return "optional";
    case UpdateKind::Forced:
      return "forced";
  }
  return "?";
}

Outcome parseUpdateManifest(std::string_view manifestText, std::string_view signatureText,
                            const std::vector<TrustedKey>& keys, UpdateManifest& out) {
  const std::optional<Json> root = Json::parse(manifestText);
  if (!root || root->type != Json::Type::Object) return Outcome::BadManifest;
  const Json* keyId = member(*root, "keyId", Json::Type::String);
  if (!keyId) return Outcome::BadSignature;
  if (Outcome verified = verifyDocumentSignature(manifestText, keyId->stringValue, signatureText, keys);
      verified != Outcome::Ok)
    return verified;
  UpdateManifest m;
  if (!readFields(*root, m)) return Outcome::BadManifest;
  m.valid = true;
  m.keyId = keyId->stringValue;
  out = std::move(m);
  return Outcome::Ok;
}

bool fetchText(net::HttpTransport& transport, const std::string& url, std::string& body, Outcome& outcome) {
  net::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.headers["Cache-Control"] = "no-cache";
  net::HttpResponse response = transport.send(request);
  if (response.status == 0) {
    outcome = Outcome::Offline;
    return false;
  }
  if (response.status == 404) {
    outcome = Outcome::NotFound;
    return false;
  }
  if (response.status != 200 || response.body.empty() || response.body.size() > kMaxDocumentBytes) {
    outcome = Outcome::Network;
    return false;
  }
  body = std::move(response.body);
  return true;
}

bool adoptCachedUpdate(const UpdateQuery& query, std::string_view manifestText,
                       std::string_view signatureText, UpdateResult& result) {
  UpdateManifest m;
  if (parseUpdateManifest(manifestText, signatureText, query.trustedKeys, m) != Outcome::Ok) return false;
  if (!channelAllowed(query, m)) return false;
  result.kind = decideKind(query, m);
  result.fromCache = true;
  result.manifest = std::move(m);
  return true;
}

UpdateResult fetchUpdateManifest(net::HttpTransport& transport, const UpdateQuery& query) {
  UpdateResult result;
  std::string base = query.baseUrl;
  if (!base.empty() && base.back() != '/') base.push_back('/');
  const std::string manifestName = query.name + ".json";
  const std::string signatureName = query.name + ".json.sig";

  std::string manifestText, signatureText;
  bool transferFailed = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kSignatureRetryDelay);
    Outcome fetched = Outcome::Ok;
    if (!fetchText(transport, base + manifestName, manifestText, fetched) ||
        !fetchText(transport, base + signatureName, signatureText, fetched)) {
      result.outcome = fetched;
      transferFailed = true;
      break;
    }
    UpdateManifest m;
    result.outcome = parseUpdateManifest(manifestText, signatureText, query.trustedKeys, m);
    if (result.outcome == Outcome::BadSignature && attempt == 0) continue;
    if (result.outcome != Outcome::Ok) return result;  // nothing cached, nothing read

    if (!channelAllowed(query, m)) {
      result.outcome = Outcome::BadManifest;
      return result;
    }
    result.kind = decideKind(query, m);
    result.fromCache = false;
    result.manifest = std::move(m);
    if (!query.cacheDir.empty()) {
      writeFileViaTmp(query.cacheDir / signatureName, signatureText);
      writeFileViaTmp(query.cacheDir / manifestName, manifestText);
    }
    return result;
  }
  if (!transferFailed || query.cacheDir.empty()) return result;

  // Only a failed transfer falls back to the last good copy; the outcome still
  // tells the failure.
  std::string cachedManifest, cachedSignature;
  if (readFileText(query.cacheDir / manifestName, cachedManifest) &&
      readFileText(query.cacheDir / signatureName, cachedSignature))
    adoptCachedUpdate(query, cachedManifest, cachedSignature, result);
  return result;
}

bool readFileText(const std::filesystem::path& path, std::string& text) {
  std::string bytes;
  if (!readFileBytes(path, bytes) || bytes.empty()) return false;
  text = std::move(bytes);
  return true;
}

void writeFileViaTmp(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  writeFileThrough(path, temporary, text.data(), text.size());
}

}  // namespace vantrel::assets
