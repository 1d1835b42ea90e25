// A loopback asset host for tests: an Ed25519 signing key made at test time,
// generators of the signed release pointer, asset manifests (groups, chunked
// files, bundles, raw and zlib blobs, tiers, evictable and region groups) and
// signed update manifests, and an HTTPS host that serves them under
// "/native/release/" and the signed remote configuration under
// "/native/config/", with every request and its headers recorded.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/https_server.h"

namespace vantrel::test {

// An Ed25519 key pair made with OpenSSL.
class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  const std::array<uint8_t, 32>& publicKey() const { return publicKey_; }
  std::string publicKeyBase64() const;
  // The 64-byte signature of the exact bytes of `text`.
  std::string sign(std::string_view text) const;
  // A ".sig" document: the Base64 of the signature and a line feed.
  std::string signatureText(std::string_view text) const;
  // "<keyId>:<Base64 public key>", the form VANTREL_TEST_TRUSTED_KEY takes.
  std::string trustSpec(const std::string& keyId = "k1") const;

 private:
  void* key_ = nullptr;  // EVP_PKEY
  std::array<uint8_t, 32> publicKey_{};
};

// The harness key of this process, made on first use. Tests that trust it set
// VANTREL_TEST_TRUSTED_KEY to harnessKey().trustSpec().
const SigningKey& harnessKey();

std::string base64Encode(std::string_view bytes);
std::string sha256HexOf(std::string_view bytes);
std::string zlibCompress(std::string_view bytes);

// ---- release description ----

struct FileSpec {
  std::string path;
  std::string content;
  int bundle = -1;          // index of the group's bundle holding it; -1: a chunked file
  bool compressed = false;  // chunked files: chunks stored as zlib streams
};

struct GroupSpec {
  std::string id;
  int64_t tier = 0;
  std::string kind;  // left out when empty
  bool evictable = false;
  std::optional<std::pair<int64_t, int64_t>> region;  // "rx", "ry"
  std::vector<FileSpec> files;
  // One entry per bundle: stored as zlib when true. Members are laid out in the
  // order of the files that name the bundle.
  std::vector<bool> bundles;
};

struct ReleaseSpec {
  int64_t version = 1;
  int64_t chunkSize = 4096;
  std::string keyId = "k1";
  std::string channel;  // left out when empty
  std::optional<int64_t> minApp;
  std::vector<GroupSpec> groups;
};

struct BuiltRelease {
  std::string latest;    // latest.json
  std::string sig;       // latest.json.sig
  std::string manifest;  // manifests/<manifestSha256>.json
  std::string manifestSha256;
  std::map<std::string, std::string> blobs;  // wire SHA-256 -> stored bytes
};

// The manifest text of `spec`, with its blobs added to `blobs`.
std::string manifestText(const ReleaseSpec& spec, std::map<std::string, std::string>* blobs = nullptr);
// The release pointer text naming `manifest`.
std::string pointerText(const ReleaseSpec& spec, const std::string& manifest);
BuiltRelease buildRelease(const ReleaseSpec& spec, const SigningKey& key = harnessKey());

// ---- update manifest ----

struct UpdateSpec {
  std::string keyId = "k1";
  int64_t latestVersionCode = 7;
  int64_t minVersionCode = 5;
  std::string url = "https://release.vantrel.game/native/vantrel-7.tar.zst";
  std::string sha256 = std::string(64, 'a');
  std::optional<int64_t> size;
  std::string latestVersionName;  // left out when empty
  std::string channel;            // left out when empty
  std::map<std::string, std::string> notes;
};
std::string updateManifestText(const UpdateSpec& spec);

// ---- the host ----

// How the host answers one request for a blob at "blobs/<two>/<digest>".
struct BlobAnswer {
  enum class Kind {
    Ranges,   // 206 with the asked range, 200 with the whole blob without a Range, 416 past its end
    Whole,    // 200 with the whole blob, whatever the Range
    Corrupt,  // as Ranges, from a copy of the blob with its first byte flipped
    Reply,    // `reply` as it is
  };
  Kind kind = Kind::Ranges;
  // Reply: the whole answer. Other kinds: its delayMs (a slow answer) applies.
  HttpReply reply;

  static BlobAnswer ranges();
  static BlobAnswer whole();
  static BlobAnswer corrupt();
  static BlobAnswer slow(int delayMs);
  static BlobAnswer status(int status, std::map<std::string, std::string> headers = {});
  // The connection is closed without an answer.
  static BlobAnswer dropped();
};

// Requests the host saw for a path and the body bytes it sent back.
struct PathStats {
  size_t requests = 0;
  uint64_t bodyBytes = 0;
};

class LoopbackAssetHost {
 public:
  LoopbackAssetHost();
  ~LoopbackAssetHost();

  // "https://127.0.0.1:<port>/native/release/"
  std::string baseUrl() const;

  // Serves latest.json, latest.json.sig and manifests/<sha>.json with 200, and
  // every blob at blobs/<two>/<sha> with BlobAnswer::ranges().
  void publish(const BuiltRelease& release);
  // Serves one blob with BlobAnswer::ranges().
  void publishBlob(const std::string& wireSha256, std::string bytes);
  // Answers the requests of a published blob with `answers` in turn; the last
  // one repeats.
  void scriptBlob(const std::string& wireSha256, std::vector<BlobAnswer> answers);
  // Serves "<name>.json" and "<name>.json.sig".
  void publishUpdate(const std::string& name, const std::string& manifest, const std::string& sig);
  // Serves `body` with 200 at a path below the release folder.
  void serve(const std::string& relativePath, std::string body);
  // Answers the requests of a path below the release folder with `replies` in
  // turn; the last one repeats.
  void script(const std::string& relativePath, std::vector<HttpReply> replies);

  // Requests of every path, or of one path below the release folder, in order.
  std::vector<HttpExchange> requests() const;
  std::vector<HttpExchange> requestsFor(const std::string& relativePath) const;
  // Requests and body bytes of one path below the release folder, and of every
  // path below it together.
  PathStats stats(const std::string& relativePath) const;
  PathStats releaseTotals() const;

  // ---- remote configuration, under "/native/config/" ----

  // "https://127.0.0.1:<port>/native/config/"
  std::string configBaseUrl() const;
  // Serves "latest.json" and "latest.json.sig" with 200.
  void publishConfig(const std::string& document, const std::string& signature);
  // Answers the requests of `name` ("latest.json" or "latest.json.sig") with
  // `replies` in turn; the last one repeats. Replies can change the document
  // between requests, answer 404, answer late or drop the connection.
  void scriptConfig(const std::string& name, std::vector<HttpReply> replies);
  std::vector<HttpExchange> configRequestsFor(const std::string& name) const;

  LoopbackHttpsServer& server() { return *server_; }
  // Stops answering: later connections are refused.
  void stop();

 private:
  struct Counters;
  // Routes a path below the release folder, counting what it answers.
  void route(const std::string& relativePath, LoopbackHttpsServer::Handler handler);

  std::unique_ptr<LoopbackHttpsServer> server_;
  std::shared_ptr<Counters> counters_;
};

// The path of a blob below the release folder: "blobs/<first two>/<digest>".
std::string blobPathOf(const std::string& wireSha256);

}  // namespace vantrel::test
