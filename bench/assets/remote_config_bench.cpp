// The remote configuration on a realistic signed document of about 20 KiB (module
// rules, class variants of values, announcements and texts in the client's
// fourteen languages): the whole check and read beside OpenSSL's Ed25519
// verification of the same bytes, which is its floor (with the client's own
// Ed25519 check and JSON parse, its two largest steps); and the per-frame queries
// (module switches and number values) on the adopted document beside an
// std::unordered_map lookup of the same keys.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/remote_config_document.h"
#include "assets/remote_config_service.h"
#include "core/json.h"
#include "core/net/ed25519.h"

namespace {

using vantrel::assets::FetchOutcome;
using vantrel::assets::RemoteConfigOptions;
using vantrel::assets::RemoteConfigService;
using vantrel::assets::TrustedKey;

constexpr const char* kLanguages[] = {"en", "tr", "de", "fr", "es", "pt", "it",
                                      "pl", "ro", "ru", "el", "vi", "zh", "ar"};
// Keys the frame asks for: registered switches and values, and unregistered ones.
constexpr std::array<const char*, 8> kModules = {"texstream",  "webShadow", "fxthin",  "weaponBar",
                                                 "uniqueDark", "webmall",   "module7", "module31"};
constexpr std::array<const char*, 8> kValues = {"pingIntervalMs", "fpsCap",  "textureWorkers", "bgcap",
                                                "lowPowerTickMs", "value12", "value40",        "value77"};

std::string languageMap(const std::string& text) {
  std::string out = "{";
  for (const char* language : kLanguages) {
    if (out.size() > 1) out += ",";
    out += std::string("\"") + language + "\":\"" + text + " (" + language + ")\"";
  }
  return out + "}";
}

std::string documentText() {
  std::string doc = R"({"keyId":"k1","format":1,"revision":4711,"channel":"release",)";
  doc += R"("created":"2026-11-29T09:31:15Z","minAppVersionCode":100,"minAppVersion":"1.0.0",)";
  doc += R"("update":{"text":)" + languageMap("A new version is available") +
         R"(,"url":"https://vantrel.game/download"},)";
  doc += R"("killSwitches":{"lensFlare":false,"module3":true},"modules":{)";
  for (int i = 0; i < 48; ++i) {
    if (i) doc += ",";
    const std::string key = i < 6 ? std::string(kModules[i % 6]) : "module" + std::to_string(i);
    doc += "\"" + key + R"(":{"enabled":)" + (i % 2 ? "true" : "false") + R"(,"percent":)" +
           std::to_string(20 + i) +
           R"(,"deviceClass":["high","mid"],"gpuDenyList":["Mali-400","PowerVR SGX"],)" +
           R"("platform":["desktop","android"],"minAppVersion":"1.0.)" + std::to_string(i) + "\"}";
  }
  doc += R"(},"values":{)";
  for (int i = 0; i < 96; ++i) {
    if (i) doc += ",";
    const std::string key = i < 5 ? std::string(kValues[i]) : "value" + std::to_string(i);
    doc += "\"" + key + R"(":{"default":)" + std::to_string(100 + i) + R"(,"high":)" +
           std::to_string(200 + i) + R"(,"low":"text value )" + std::to_string(i) + "\"}";
  }
  doc += R"(},"assets":{"textureBaseUrl":"https://assets.vantrel.game/game-assets/tex/",)";
  doc +=
      R"("packBaseUrl":"https://assets.vantrel.game/native/release/","fallbackHosts":["cdn.vantrel.game"]},)";
  doc += R"("announcements":[)";
  for (int i = 0; i < 8; ++i) {
    if (i) doc += ",";
    doc += R"({"id":"news-)" + std::to_string(i) +
           R"(","severity":"info","start":1700000000,"end":1900000000,)" + R"("text":)" +
           languageMap("Weekend event number " + std::to_string(i)) + "}";
  }
  doc += R"(],"maintenance":{"active":false,"text":)" + languageMap("Back soon") + "},";
  doc += R"("logging":{"bugReportSamplePercent":25,"telemetry":{"fps":true,"net":false}}})";
  return doc;
}

// A document signed at start-up with a key made for the run.
struct Signed {
  std::string document = documentText();
  std::string signature;     // Base64 text
  std::string rawSignature;  // 64 bytes
  std::vector<TrustedKey> keys;
  EVP_PKEY* key = nullptr;

  Signed() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
    TrustedKey trusted;
    trusted.keyId = "k1";
    size_t length = trusted.publicKey.size();
    EVP_PKEY_get_raw_public_key(key, trusted.publicKey.data(), &length);
    keys.push_back(trusted);
    rawSignature.resize(64);
    size_t signatureLength = 64;
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_DigestSignInit(md, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(md, reinterpret_cast<unsigned char*>(rawSignature.data()), &signatureLength,
                   reinterpret_cast<const unsigned char*>(document.data()), document.size());
    EVP_MD_CTX_free(md);
    std::string base64(4 * ((rawSignature.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                  reinterpret_cast<const unsigned char*>(rawSignature.data()),
                                  static_cast<int>(rawSignature.size()));
    signature = base64.substr(0, static_cast<size_t>(n));
  }
};

const Signed& signedDocument() {
  static const Signed s;
  return s;
}

void BM_ParseConfig(benchmark::State& state) {
  const Signed& s = signedDocument();
  for (auto _ : state) {
    vantrel::assets::remoteconfig::Config config;
    if (vantrel::assets::parseConfig(s.document, s.signature, s.keys, config) != FetchOutcome::Ok)
      state.SkipWithError("the document did not verify");
    benchmark::DoNotOptimize(config.revision);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.document.size()));
  state.counters["document_bytes"] = static_cast<double>(s.document.size());
}
BENCHMARK(BM_ParseConfig);

void BM_OpenSslEd25519Verify(benchmark::State& state) {
  const Signed& s = signedDocument();
  EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, s.keys[0].publicKey.data(), 32);
  for (auto _ : state) {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_DigestVerifyInit(md, nullptr, nullptr, nullptr, key);
    const int ok =
        EVP_DigestVerify(md, reinterpret_cast<const unsigned char*>(s.rawSignature.data()), 64,
                         reinterpret_cast<const unsigned char*>(s.document.data()), s.document.size());
    EVP_MD_CTX_free(md);
    if (ok != 1) state.SkipWithError("OpenSSL did not verify");
    benchmark::DoNotOptimize(ok);
  }
  EVP_PKEY_free(key);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.document.size()));
}
BENCHMARK(BM_OpenSslEd25519Verify);

// The two steps that make up most of parseConfig: the client's own Ed25519
// check and its JSON parse of the same bytes.
void BM_OwnEd25519Verify(benchmark::State& state) {
  const Signed& s = signedDocument();
  for (auto _ : state) {
    const bool ok = vantrel::net::Ed25519Verify(
        s.keys[0].publicKey.data(), reinterpret_cast<const uint8_t*>(s.rawSignature.data()),
        reinterpret_cast<const uint8_t*>(s.document.data()), s.document.size());
    if (!ok) state.SkipWithError("the signature did not verify");
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_OwnEd25519Verify);

void BM_JsonParse(benchmark::State& state) {
  const Signed& s = signedDocument();
  for (auto _ : state) {
    auto root = vantrel::net::Json::parse(s.document);
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_JsonParse);

// The service with the signed document adopted from a cache folder.
void adoptOnce() {
  static const bool adopted = [] {
    const Signed& s = signedDocument();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantrel-config-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "remote_config.json", std::ios::binary) << s.document;
    std::ofstream(folder / "remote_config.json.sig", std::ios::binary) << s.signature;
    RemoteConfigOptions options;
    options.cacheFolder = folder;
    options.trustedKeys = s.keys;
    options.deviceId = "0123456789abcdef0123456789abcdef";
    options.deviceClass = "high";
    options.platform = "desktop";
    options.gpu = "Mesa Intel(R) UHD Graphics 620";
    options.appVersion = "1.0.19";
    options.startWorker = false;
    RemoteConfigService::instance().start(std::move(options));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return RemoteConfigService::instance().current()->revision == 4711;
  }();
  if (!adopted) std::abort();
}

void BM_ModuleEnabledAndNumberValue(benchmark::State& state) {
  adoptOnce();
  const RemoteConfigService& service = RemoteConfigService::instance();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const char* key : kModules) sum += service.moduleEnabled(key, true) ? 1 : 0;
    for (const char* key : kValues) sum += service.numberValue(key, 7);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (kModules.size() + kValues.size())));
}
BENCHMARK(BM_ModuleEnabledAndNumberValue);

void BM_UnorderedMapLookup(benchmark::State& state) {
  std::unordered_map<std::string, bool> modules;
  std::unordered_map<std::string, int64_t> values;
  for (int i = 0; i < 48; ++i) modules.emplace("module" + std::to_string(i), i % 2 == 1);
  for (const char* key : kModules) modules.emplace(key, true);
  for (int i = 0; i < 96; ++i) values.emplace("value" + std::to_string(i), 200 + i);
  for (const char* key : kValues) values.emplace(key, 200);
  for (auto _ : state) {
    int64_t sum = 0;
    // Keys arrive as text, as the service's callers pass them.
    for (const char* key : kModules) {
      auto it = modules.find(key);
      sum += it != modules.end() && it->second ? 1 : 0;
    }
    for (const char* key : kValues) {
      auto it = values.find(key);
      sum += it != values.end() ? it->second : 7;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (kModules.size() + kValues.size())));
}
BENCHMARK(BM_UnorderedMapLookup);

}  // namespace

BENCHMARK_MAIN();
