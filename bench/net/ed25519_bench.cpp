// One Ed25519 verification by our own check beside OpenSSL's Ed25519 verify of
// the same key, signature and message (a 1 KiB document and an empty one).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "bench/support/ratios.h"
#include "core/net/ed25519.h"

namespace {

struct Signed {
  std::vector<uint8_t> key = std::vector<uint8_t>(32);
  std::vector<uint8_t> signature = std::vector<uint8_t>(64);
  std::vector<uint8_t> message;
  EVP_PKEY* publicKey = nullptr;
};

// A deterministic key pair and signature over `size` bytes.
Signed makeSigned(size_t size) {
  Signed s;
  std::vector<uint8_t> seed(32);
  for (size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<uint8_t>(i * 7 + 3);
  s.message.resize(size);
  for (size_t i = 0; i < size; ++i) s.message[i] = static_cast<uint8_t>(i * 31 + 1);
  EVP_PKEY* priv = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size());
  size_t len = 32;
  EVP_PKEY_get_raw_public_key(priv, s.key.data(), &len);
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  size_t sigLen = 64;
  EVP_DigestSignInit(md, nullptr, nullptr, nullptr, priv);
  EVP_DigestSign(md, s.signature.data(), &sigLen, s.message.data(), s.message.size());
  EVP_MD_CTX_free(md);
  EVP_PKEY_free(priv);
  s.publicKey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, s.key.data(), 32);
  return s;
}

void BM_Ed25519Verify(benchmark::State& state) {
  const Signed s = makeSigned(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    bool ok =
        vantrel::net::Ed25519Verify(s.key.data(), s.signature.data(), s.message.data(), s.message.size());
    if (!ok) state.SkipWithError("signature did not verify");
    benchmark::DoNotOptimize(ok);
  }
  EVP_PKEY_free(s.publicKey);
}

void BM_OpenSslEd25519Verify(benchmark::State& state) {
  const Signed s = makeSigned(static_cast<size_t>(state.range(0)));
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  for (auto _ : state) {
    EVP_DigestVerifyInit(md, nullptr, nullptr, nullptr, s.publicKey);
    bool ok = EVP_DigestVerify(md, s.signature.data(), 64, s.message.data(), s.message.size()) == 1;
    if (!ok) state.SkipWithError("signature did not verify");
    benchmark::DoNotOptimize(ok);
  }
  EVP_MD_CTX_free(md);
  EVP_PKEY_free(s.publicKey);
}

BENCHMARK(BM_Ed25519Verify)->Arg(0)->Arg(1024);
BENCHMARK(BM_OpenSslEd25519Verify)->Arg(0)->Arg(1024);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "ed25519",
                                       {{"BM_Ed25519Verify/0", "BM_OpenSslEd25519Verify/0"},
                                        {"BM_Ed25519Verify/1024", "BM_OpenSslEd25519Verify/1024"}});
}
