// The signed update manifest: which client version is current, which is the
// oldest that may still run, and where the update package lies. Fetched as
// "<name>.json" and "<name>.json.sig" from a base URL, verified with Ed25519,
// checked field by field, turned into a forced/optional/none decision, and kept
// on disk as the last good copy, which is used only when the host cannot be
// reached.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "assets/signed_document.h"

namespace vantrel::net {
class HttpTransport;
}

namespace vantrel::assets {

// The update check's record of a parsed update manifest.
struct UpdateManifest {
  bool valid = false;
  std::string channel;
  std::string keyId;
  int64_t latestVersionCode = 0;
  std::string latestVersionName;
  int64_t minVersionCode = 0;
  std::string url;
  std::string sha256;
  int64_t size = 0;
  std::map<std::string, std::string> notes;  // release notes by language

  // The note for `language`, else the one for "en", else the one with the
  // smallest language key, else "".
  std::string noteFor(std::string_view language) const;
};

enum class UpdateKind : int32_t { None = 0, Optional = 1, Forced = 2 };

// "none", "optional", "forced"; "?" for any other value.
const char* updateKindName(UpdateKind kind);
inline const char* updateKindName(int32_t kind) {
  return updateKindName(static_cast<UpdateKind>(kind));
}

struct UpdateQuery {
  std::string baseUrl;  // folder URL on the asset host
  std::vector<TrustedKey> trustedKeys;
  std::string channel;  // the channel the client follows
  int64_t currentVersionCode = 0;
  int64_t skippedVersionCode = 0;  // a version the user chose to skip
  std::filesystem::path cacheDir;  // folder of the last good copy; empty: no copy
  std::string name;                // file name stem of the documents
};

struct UpdateResult {
  // Ok, Offline, Network, NotFound, BadSignature, UnknownKey or BadManifest.
  Outcome outcome = Outcome::Ok;
  UpdateKind kind = UpdateKind::None;
  bool fromCache = false;  // kind and manifest come from the last good copy
  UpdateManifest manifest;
};

// Checks the signature and every field; Ok fills `out`, any failure leaves it
// unchanged. Checks in order: the text is a JSON object (else BadManifest), a
// string "keyId" (else BadSignature), a trusted key with that id (else
// UnknownKey), a signature that decodes to 64 bytes and verifies over the exact
// text (else BadSignature), then the fields (else BadManifest).
Outcome parseUpdateManifest(std::string_view manifestText, std::string_view signatureText,
                            const std::vector<TrustedKey>& keys, UpdateManifest& out);

// GET with "Cache-Control: no-cache". True with the body for a 200 answer of
// 1 to 65,536 bytes; otherwise false with Offline (no answer), NotFound (404) or
// Network (anything else).
bool fetchText(net::HttpTransport& transport, const std::string& url, std::string& body, Outcome& outcome);

// The whole fetch: documents (a second try 400 ms after a bad signature), the
// channel rule, the decision, and the last good copy (written after success,
// read only after a failed transfer).
UpdateResult fetchUpdateManifest(net::HttpTransport& transport, const UpdateQuery& query);

// Verifies a cached copy as a fresh one is verified and, when it passes the
// signature, field and channel checks, fills `result` with its manifest, its kind
// and fromCache; true then. The outcome of `result` is left alone.
bool adoptCachedUpdate(const UpdateQuery& query, std::string_view manifestText,
                       std::string_view signatureText, UpdateResult& result);

// The whole file in binary mode; true when it opened and is not empty.
bool readFileText(const std::filesystem::path& path, std::string& text);
// Writes through "<path>.tmp" (synced, then renamed over the path), creating the
// parent folders; failures are not reported.
void writeFileViaTmp(const std::filesystem::path& path, std::string_view text);

}  // namespace vantrel::assets
