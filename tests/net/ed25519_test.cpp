// Ed25519 signature check: the RFC 8032 section 7.1 vectors, bit flips, the
// range rule for S, keys that are no curve points, and agreement with
// OpenSSL's own Ed25519 verification over random and mutated inputs.
#include "core/net/ed25519.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::net {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes fromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

bool verify(const Bytes& key, const Bytes& sig, const Bytes& msg) {
  return Ed25519Verify(key.data(), sig.data(), msg.empty() ? nullptr : msg.data(), msg.size());
}

// L, the order of the base point, little-endian.
const Bytes kOrder = fromHex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");

// a + b as 256-bit little-endian numbers (no overflow for the values used here).
Bytes add256(const Bytes& a, const Bytes& b) {
  Bytes out(32);
  unsigned carry = 0;
  for (int i = 0; i < 32; ++i) {
    const unsigned sum = a[i] + b[i] + carry;
    out[i] = static_cast<uint8_t>(sum);
    carry = sum >> 8;
  }
  return out;
}

struct Vector {
  const char* name;
  std::string key;
  std::string message;
  std::string signature;
};

const std::string kMessage1024 =
    "08b8b2b733424243760fe426a4b54908632110a66c2f6591eabd3345e3e4eb98fa6e264bf09efe12ee50f8f54e9f77b1"
    "e355f6c50544e23fb1433ddf73be84d879de7c0046dc4996d9e773f4bc9efe5738829adb26c81b37c93a1b270b20329d"
    "658675fc6ea534e0810a4432826bf58c941efb65d57a338bbd2e26640f89ffbc1a858efcb8550ee3a5e1998bd177e93a"
    "7363c344fe6b199ee5d02e82d522c4feba15452f80288a821a579116ec6dad2b3b310da903401aa62100ab5d1a36553e"
    "06203b33890cc9b832f79ef80560ccb9a39ce767967ed628c6ad573cb116dbefefd75499da96bd68a8a97b928a8bbc10"
    "3b6621fcde2beca1231d206be6cd9ec7aff6f6c94fcd7204ed3455c68c83f4a41da4af2b74ef5c53f1d8ac70bdcb7ed1"
    "85ce81bd84359d44254d95629e9855a94a7c1958d1f8ada5d0532ed8a5aa3fb2d17ba70eb6248e594e1a2297acbbb39d"
    "502f1a8c6eb6f1ce22b3de1a1f40cc24554119a831a9aad6079cad88425de6bde1a9187ebb6092cf67bf2b13fd65f270"
    "88d78b7e883c8759d2c4f5c65adb7553878ad575f9fad878e80a0c9ba63bcbcc2732e69485bbc9c90bfbd62481d9089b"
    "eccf80cfe2df16a2cf65bd92dd597b0707e0917af48bbb75fed413d238f5555a7a569d80c3414a8d0859dc65a46128ba"
    "b27af87a71314f318c782b23ebfe808b82b0ce26401d2e22f04d83d1255dc51addd3b75a2b1ae0784504df543af8969b"
    "e3ea7082ff7fc9888c144da2af58429ec96031dbcad3dad9af0dcbaaaf268cb8fcffead94f3c7ca495e056a9b47acdb7"
    "51fb73e666c6c655ade8297297d07ad1ba5e43f1bca32301651339e22904cc8c42f58c30c04aafdb038dda0847dd988d"
    "cda6f3bfd15c4b4c4525004aa06eeff8ca61783aacec57fb3d1f92b0fe2fd1a85f6724517b65e614ad6808d6f6ee34df"
    "f7310fdc82aebfd904b01e1dc54b2927094b2db68d6f903b68401adebf5a7e08d78ff4ef5d63653a65040cf9bfd4aca7"
    "984a74d37145986780fc0b16ac451649de6188a7dbdf191f64b5fc5e2ab47b57f7f7276cd419c17a3ca8e1b939ae49e4"
    "88acba6b965610b5480109c8b17b80e1b7b750dfc7598d5d5011fd2dcc5600a32ef5b52a1ecc820e308aa342721aac09"
    "43bf6686b64b2579376504ccc493d97e6aed3fb0f9cd71a43dd497f01f17c0e2cb3797aa2a2f256656168e6c496afc5f"
    "b93246f6b1116398a346f1a641f3b041e989f7914f90cc2c7fff357876e506b50d334ba77c225bc307ba537152f3f161"
    "0e4eafe595f6d9d90d11faa933a15ef1369546868a7f3a45a96768d40fd9d03412c091c6315cf4fde7cb68606937380d"
    "b2eaaa707b4c4185c32eddcdd306705e4dc1ffc872eeee475a64dfac86aba41c0618983f8741c5ef68d3a101e8a3b8ca"
    "c60c905c15fc910840b94c00a0b9d0";

// RFC 8032, section 7.1: TEST 1 (empty message), 2, 3, 1024 and SHA(abc).
const std::vector<Vector>& rfcVectors() {
  static const std::vector<Vector> vectors = {
      {"TEST 1", "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
       "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
      {"TEST 2", "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
       "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
      {"TEST 3", "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
       "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
       "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
      {"TEST 1024", "278117fc144c72340f67d0f2316e8386ceffbf2b2428c9c51fef7c597f1d426e", kMessage1024,
       "0aab4c900501b3e24d7cdf4663326a3a87df5e4843b2cbdb67cbf6e460fec350"
       "aa5371b1508f9f4528ecea23c436d94b5e8fcd4f681e30a6ac00a9704a188a03"},
      {"TEST SHA(abc)", "ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
       "dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b589"
       "09351fc9ac90b3ecfdfbc7c66431e0303dca179c138ac17ad9bef1177331a704"},
  };
  return vectors;
}

TEST(Ed25519, RfcVectorsVerify) {
  for (const Vector& v : rfcVectors()) {
    EXPECT_TRUE(verify(fromHex(v.key), fromHex(v.signature), fromHex(v.message))) << v.name;
  }
  // A signature of one vector does not verify another message or key.
  const auto& a = rfcVectors()[1];
  const auto& b = rfcVectors()[2];
  EXPECT_FALSE(verify(fromHex(a.key), fromHex(a.signature), fromHex(b.message)));
  EXPECT_FALSE(verify(fromHex(b.key), fromHex(a.signature), fromHex(a.message)));
}

// Every single-bit change of key, R, S or message fails (TEST 3).
TEST(Ed25519, AnyFlippedBitFails) {
  {
    const size_t vi = 2;
    const Vector& v = rfcVectors()[vi];
    const Bytes key = fromHex(v.key), sig = fromHex(v.signature), msg = fromHex(v.message);
    for (int bit = 0; bit < 256; ++bit) {
      Bytes k = key;
      k[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
      EXPECT_FALSE(verify(k, sig, msg)) << v.name << " key bit " << bit;
    }
    for (int bit = 0; bit < 512; ++bit) {
      Bytes s = sig;
      s[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
      EXPECT_FALSE(verify(key, s, msg)) << v.name << " signature bit " << bit;
    }
    for (size_t bit = 0; bit < msg.size() * 8; ++bit) {
      Bytes m = msg;
      m[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
      EXPECT_FALSE(verify(key, sig, m)) << v.name << " message bit " << bit;
    }
    // One byte more or less of message.
    Bytes longer = msg;
    longer.push_back(0);
    EXPECT_FALSE(verify(key, sig, longer)) << v.name;
  }
}

// S + L names the same scalar, so without the range rule it would verify.
TEST(Ed25519, NonCanonicalScalarRejected) {
  for (const Vector& v : rfcVectors()) {
    const Bytes key = fromHex(v.key), sig = fromHex(v.signature), msg = fromHex(v.message);
    const Bytes s(sig.begin() + 32, sig.end());
    Bytes plusL(sig.begin(), sig.begin() + 32);
    const Bytes sum = add256(s, kOrder);
    plusL.insert(plusL.end(), sum.begin(), sum.end());
    EXPECT_FALSE(verify(key, plusL, msg)) << v.name << " S + L";

    Bytes equalL(sig.begin(), sig.begin() + 32);
    equalL.insert(equalL.end(), kOrder.begin(), kOrder.end());
    EXPECT_FALSE(verify(key, equalL, msg)) << v.name << " S = L";
  }
  // L - 1 is in range; with the identity as key and R the encoding of
  // [L-1]B = -B the check passes, showing the bound is exactly L.
  Bytes lMinus1 = kOrder;
  lMinus1[0] -= 1;
  const Bytes identity = fromHex("0100000000000000000000000000000000000000000000000000000000000000");
  // -B: the base point's y (4/5) with the sign bit of x set.
  Bytes r = fromHex("5866666666666666666666666666666666666666666666666666666666666666");
  r[31] |= 0x80;
  Bytes sig = r;
  sig.insert(sig.end(), lMinus1.begin(), lMinus1.end());
  EXPECT_TRUE(verify(identity, sig, fromHex("616263")));
  Bytes sigL = r;
  sigL.insert(sigL.end(), kOrder.begin(), kOrder.end());
  EXPECT_FALSE(verify(identity, sigL, fromHex("616263")));  // [L]B would be the identity anyway
}

TEST(Ed25519, KeysThatAreNoCurvePoint) {
  const Vector& v = rfcVectors()[0];
  const Bytes sig = fromHex(v.signature);
  // y = 2 gives no square root; so do y = p - 2 (written canonically) and
  // the same with the sign bit set.
  for (const char* hex : {"0200000000000000000000000000000000000000000000000000000000000000",
                          "0200000000000000000000000000000000000000000000000000000000000080",
                          "ebffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"}) {
    EXPECT_FALSE(verify(fromHex(hex), sig, {})) << hex;
  }
}

// ---- Agreement with OpenSSL ----------------------------------------------

struct EvpKey {
  EVP_PKEY* key = nullptr;
  ~EvpKey() { EVP_PKEY_free(key); }
};
struct EvpMd {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~EvpMd() { EVP_MD_CTX_free(ctx); }
};

bool opensslVerify(const Bytes& key, const Bytes& sig, const Bytes& msg) {
  EvpKey pk;
  pk.key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
  if (!pk.key) return false;
  EvpMd md;
  if (EVP_DigestVerifyInit(md.ctx, nullptr, nullptr, nullptr, pk.key) != 1) return false;
  return EVP_DigestVerify(md.ctx, sig.data(), sig.size(), msg.data(), msg.size()) == 1;
}

// Signs with a key made from the 32-byte seed; fills the public key.
Bytes opensslSign(const Bytes& seed, const Bytes& msg, Bytes& publicKey) {
  EvpKey pk;
  pk.key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size());
  if (!pk.key) return {};
  publicKey.assign(32, 0);
  size_t len = 32;
  EVP_PKEY_get_raw_public_key(pk.key, publicKey.data(), &len);
  EvpMd md;
  Bytes sig(64);
  size_t sigLen = sig.size();
  if (EVP_DigestSignInit(md.ctx, nullptr, nullptr, nullptr, pk.key) != 1 ||
      EVP_DigestSign(md.ctx, sig.data(), &sigLen, msg.data(), msg.size()) != 1) {
    return {};
  }
  return sig;
}

// Encodings that exercise the edges of point decoding: small-order points,
// y = 1 and y = -1 written non-canonically (y + p), y = 0 with either sign.
const std::vector<Bytes>& edgeKeys() {
  static const std::vector<Bytes> keys = {
      fromHex("0100000000000000000000000000000000000000000000000000000000000000"),
      fromHex("0100000000000000000000000000000000000000000000000000000000000080"),
      fromHex("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
      fromHex("0000000000000000000000000000000000000000000000000000000000000000"),
      fromHex("0000000000000000000000000000000000000000000000000000000000000080"),
      fromHex("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
      fromHex("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
      fromHex("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a"),
      fromHex("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa"),
      fromHex("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05"),
      fromHex("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85"),
  };
  return keys;
}

TEST(Ed25519, AgreesWithOpenSsl) {
  std::mt19937_64 rng(0x5eed25519);
  auto randomBytes = [&](size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
  };
  int accepted = 0, rejected = 0;
  constexpr int kCases = 3000;
  for (int i = 0; i < kCases; ++i) {
    Bytes msg = randomBytes(rng() % 200);
    Bytes key;
    Bytes sig = opensslSign(randomBytes(32), msg, key);
    ASSERT_EQ(sig.size(), 64u);
    const int mutation = static_cast<int>(rng() % 10);
    switch (mutation) {
      case 0:  // valid as signed
        break;
      case 1: {  // one bit anywhere
        const size_t total = (32 + 64 + msg.size()) * 8;
        const size_t bit = rng() % total;
        Bytes* target = bit < 256 ? &key : bit < 768 ? &sig : &msg;
        const size_t at = bit < 256 ? bit : bit < 768 ? bit - 256 : bit - 768;
        (*target)[at / 8] ^= static_cast<uint8_t>(1u << (at % 8));
        break;
      }
      case 2: {  // S + L
        const Bytes sum = add256(Bytes(sig.begin() + 32, sig.end()), kOrder);
        std::copy(sum.begin(), sum.end(), sig.begin() + 32);
        break;
      }
      case 3:  // random S below 2^253, often above L
        for (int j = 32; j < 64; ++j) sig[j] = static_cast<uint8_t>(rng());
        sig[63] &= 0x1f;
        break;
      case 4:  // random R
        for (int j = 0; j < 32; ++j) sig[j] = static_cast<uint8_t>(rng());
        break;
      case 5:  // random key
        key = randomBytes(32);
        break;
      case 6:  // edge-case key
        key = edgeKeys()[rng() % edgeKeys().size()];
        break;
      case 7: {  // edge-case key with R = identity and S = 0, which a
                 // cofactorless check accepts for keys of order 1
        key = edgeKeys()[rng() % edgeKeys().size()];
        std::fill(sig.begin(), sig.end(), 0);
        sig[0] = 1;
        break;
      }
      case 8:  // R with the sign bit flipped
        sig[31] ^= 0x80;
        break;
      default:  // message cut by one byte
        if (!msg.empty()) msg.pop_back();
        break;
    }
    const bool ours = verify(key, sig, msg);
    const bool theirs = opensslVerify(key, sig, msg);
    ASSERT_EQ(ours, theirs) << "case " << i << " mutation " << mutation;
    (ours ? accepted : rejected)++;
  }
  // Both outcomes must be well represented, or the comparison proves little.
  EXPECT_GT(accepted, kCases / 20);
  EXPECT_GT(rejected, kCases / 2);
}

TEST(Ed25519, ConcurrentCallersAgree) {
  const Vector& v = rfcVectors()[2];
  const Bytes key = fromHex(v.key), sig = fromHex(v.signature), msg = fromHex(v.message);
  Bytes bad = sig;
  bad[5] ^= 1;
  std::vector<std::thread> threads;
  std::array<int, 8> results{};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      int ok = 0;
      for (int i = 0; i < 10; ++i) ok += verify(key, sig, msg) && !verify(key, bad, msg);
      results[t] = ok;
    });
  }
  for (auto& th : threads) th.join();
  for (int r : results) EXPECT_EQ(r, 10);
}

}  // namespace
}  // namespace vantrel::net
