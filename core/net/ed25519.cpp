// Ed25519 verification with its own field and group arithmetic; only SHA-512
// comes from OpenSSL (on a stack context, so the check never touches the heap).
//
// Field elements of GF(2^255 - 19) are sixteen signed 64-bit limbs of 16 bits,
// least significant first; limbs may leave 0..65535 between carries and only
// packing yields the canonical value. Points are extended twisted Edwards
// coordinates (X, Y, Z, T) with x = X/Z, y = Y/Z, T = XY/Z.

#include "core/net/ed25519.h"

// The one-shot SHA512_* calls are deprecated in OpenSSL 3 in favour of EVP,
// which allocates its context; the stack context is what we want here.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <cstring>

namespace vantrel::net {
namespace {

struct Fe {
  int64_t v[16];
};

struct Point {
  Fe x, y, z, t;
};

// The group order L = 2^252 + 27742317777372353535851937790883648493, little-endian.
constexpr uint8_t kOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};

// Exponents, little-endian: p - 2 (inversion), (p - 5) / 8 (square root step)
// and (p - 1) / 4 (sqrt(-1) = 2^((p-1)/4)).
constexpr uint8_t kExpInvert[32] = {0xeb, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f};
constexpr uint8_t kExpSqrtStep[32] = {0xfd, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                      0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                      0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x0f};
constexpr uint8_t kExpSqrtMinusOne[32] = {0xfb, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x1f};

Fe feSmall(int64_t value) {
  Fe r{};
  r.v[0] = value;
  return r;
}

Fe feAdd(const Fe& a, const Fe& b) {
  Fe r;
  for (int i = 0; i < 16; ++i) r.v[i] = a.v[i] + b.v[i];
  return r;
}

Fe feSub(const Fe& a, const Fe& b) {
  Fe r;
  for (int i = 0; i < 16; ++i) r.v[i] = a.v[i] - b.v[i];
  return r;
}

// One carry pass: every limb back to 0..65535, the overflow of the top limb
// folded into limb 0 with 2^256 = 38 (mod p). Adding 2^16 first and taking
// c - 1 keeps the shift on a non-negative value for limbs that went below 0.
void feCarry(Fe& a) {
  for (int i = 0; i < 16; ++i) {
    a.v[i] += int64_t{1} << 16;
    const int64_t c = a.v[i] >> 16;
    if (i < 15) {
      a.v[i + 1] += c - 1;
    } else {
      a.v[0] += 38 * (c - 1);
    }
    a.v[i] -= c * 65536;
  }
}

Fe feMul(const Fe& a, const Fe& b) {
  int64_t t[31] = {};
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) t[i + j] += a.v[i] * b.v[j];
  }
  for (int i = 0; i < 15; ++i) t[i] += 38 * t[i + 16];
  Fe r;
  for (int i = 0; i < 16; ++i) r.v[i] = t[i];
  feCarry(r);
  feCarry(r);
  return r;
}

Fe feSquare(const Fe& a) {
  return feMul(a, a);
}

// Branch-free swap of a and b when bit is 1.
void feSwap(Fe& a, Fe& b, int64_t bit) {
  const int64_t mask = ~(bit - 1);
  for (int i = 0; i < 16; ++i) {
    const int64_t c = mask & (a.v[i] ^ b.v[i]);
    a.v[i] ^= c;
    b.v[i] ^= c;
  }
}

// base^e for a 255-bit exponent, square and multiply from the top bit. The
// exponents are public constants, so the branch leaks nothing.
Fe fePow(const Fe& base, const uint8_t (&e)[32]) {
  Fe c = feSmall(1);
  for (int bit = 254; bit >= 0; --bit) {
    c = feSquare(c);
    if ((e[bit / 8] >> (bit % 8)) & 1) c = feMul(c, base);
  }
  return c;
}

Fe feInvert(const Fe& a) {
  return fePow(a, kExpInvert);
}

// Canonical 32-byte encoding: three carry passes, then twice a branch-free
// subtraction of p kept only when it does not borrow.
void fePack(uint8_t out[32], const Fe& a) {
  Fe t = a;
  feCarry(t);
  feCarry(t);
  feCarry(t);
  for (int pass = 0; pass < 2; ++pass) {
    Fe m;
    m.v[0] = t.v[0] - 0xffed;
    for (int i = 1; i < 15; ++i) {
      m.v[i] = t.v[i] - 0xffff - ((m.v[i - 1] >> 16) & 1);
      m.v[i - 1] &= 0xffff;
    }
    m.v[15] = t.v[15] - 0x7fff - ((m.v[14] >> 16) & 1);
    const int64_t borrow = (m.v[15] >> 16) & 1;
    m.v[14] &= 0xffff;
    feSwap(t, m, 1 - borrow);
  }
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = static_cast<uint8_t>(t.v[i] & 0xff);
    out[2 * i + 1] = static_cast<uint8_t>((t.v[i] >> 8) & 0xff);
  }
}

// Reads 255 bits little-endian; the top bit (a sign, where there is one) is dropped.
Fe feUnpack(const uint8_t in[32]) {
  Fe r;
  for (int i = 0; i < 16; ++i) r.v[i] = in[2 * i] + (int64_t{in[2 * i + 1]} << 8);
  r.v[15] &= 0x7fff;
  return r;
}

bool feEqual(const Fe& a, const Fe& b) {
  uint8_t pa[32], pb[32];
  fePack(pa, a);
  fePack(pb, b);
  return std::memcmp(pa, pb, 32) == 0;
}

int feParity(const Fe& a) {
  uint8_t p[32];
  fePack(p, a);
  return p[0] & 1;
}

Fe feNeg(const Fe& a) {
  return feSub(feSmall(0), a);
}

struct Ed25519Context {
  Fe d;       // -121665 / 121666
  Fe d2;      // 2d
  Fe sqrtM1;  // sqrt(-1)
  Point base;
};

// x with -x^2 + y^2 = 1 + d x^2 y^2 for the given y, either root; false when
// y gives no square root (not a curve point).
bool recoverX(const Fe& y, const Fe& d, const Fe& sqrtM1, Fe& x) {
  const Fe one = feSmall(1);
  const Fe y2 = feSquare(y);
  const Fe u = feSub(y2, one);
  const Fe v = feAdd(feMul(d, y2), one);
  const Fe v3 = feMul(feSquare(v), v);
  const Fe v7 = feMul(feSquare(v3), v);
  x = feMul(feMul(u, v3), fePow(feMul(u, v7), kExpSqrtStep));
  if (!feEqual(feMul(v, feSquare(x)), u)) x = feMul(x, sqrtM1);
  return feEqual(feMul(v, feSquare(x)), u);
}

Ed25519Context makeContext() {
  Ed25519Context c;
  c.d = feMul(feNeg(feSmall(121665)), feInvert(feSmall(121666)));
  c.d2 = feAdd(c.d, c.d);
  c.sqrtM1 = fePow(feSmall(2), kExpSqrtMinusOne);
  const Fe by = feMul(feSmall(4), feInvert(feSmall(5)));
  Fe bx;
  recoverX(by, c.d, c.sqrtM1, bx);  // 4/5 is on the curve
  if (feParity(bx) != 0) bx = feNeg(bx);
  c.base = Point{bx, by, feSmall(1), feMul(bx, by)};
  return c;
}

const Ed25519Context& context() {
  static const Ed25519Context ctx = makeContext();  // thread-safe one-time init
  return ctx;
}

// p = p + q; unified formula, so it serves for doubling as well.
void pointAdd(Point& p, const Point& q, const Fe& d2) {
  const Fe t1 = feMul(feSub(p.y, p.x), feSub(q.y, q.x));
  const Fe t2 = feMul(feAdd(p.y, p.x), feAdd(q.y, q.x));
  const Fe t3 = feMul(feMul(p.t, q.t), d2);
  const Fe zz = feMul(p.z, q.z);
  const Fe t4 = feAdd(zz, zz);
  const Fe e = feSub(t2, t1);
  const Fe f = feSub(t4, t3);
  const Fe g = feAdd(t4, t3);
  const Fe m = feAdd(t2, t1);
  p.x = feMul(e, f);
  p.y = feMul(m, g);
  p.z = feMul(g, f);
  p.t = feMul(e, m);
}

void pointSwap(Point& p, Point& q, int64_t bit) {
  feSwap(p.x, q.x, bit);
  feSwap(p.y, q.y, bit);
  feSwap(p.z, q.z, bit);
  feSwap(p.t, q.t, bit);
}

// [s]q by a ladder over all 256 bits with branch-free swaps.
Point scalarMult(Point q, const uint8_t s[32], const Fe& d2) {
  Point p{feSmall(0), feSmall(1), feSmall(1), feSmall(0)};
  for (int n = 255; n >= 0; --n) {
    const int64_t bit = (s[n / 8] >> (n % 8)) & 1;
    pointSwap(p, q, bit);
    pointAdd(q, p, d2);
    pointAdd(p, p, d2);
    pointSwap(p, q, bit);
  }
  return p;
}

void pointEncode(uint8_t out[32], const Point& p) {
  const Fe zi = feInvert(p.z);
  const Fe x = feMul(p.x, zi);
  const Fe y = feMul(p.y, zi);
  fePack(out, y);
  out[31] ^= static_cast<uint8_t>(feParity(x) << 7);
}

// S < L, as 256-bit little-endian numbers compared from the top byte down.
bool scalarIsCanonical(const uint8_t s[32]) {
  for (int i = 31; i >= 0; --i) {
    if (s[i] < kOrder[i]) return true;
    if (s[i] > kOrder[i]) return false;
  }
  return false;  // S == L
}

// The 512-bit little-endian number in x (signed radix-2^8 digits) reduced
// modulo L into 32 bytes. Digits above 2^256 are folded down with
// 2^256 = -16 (L - 2^252) (mod L), then the top nibble once more, then the
// digits are normalised to 0..255.
void reduceModOrder(uint8_t out[32], int64_t x[64]) {
  for (int i = 63; i >= 32; --i) {
    int64_t carry = 0;
    int j = i - 32;
    for (; j < i - 12; ++j) {
      x[j] += carry - 16 * x[i] * kOrder[j - (i - 32)];
      carry = (x[j] + 128) >> 8;
      x[j] -= carry * 256;
    }
    x[j] += carry;
    x[i] = 0;
  }
  int64_t carry = 0;
  for (int j = 0; j < 32; ++j) {
    x[j] += carry - (x[31] >> 4) * kOrder[j];
    carry = x[j] >> 8;
    x[j] &= 255;
  }
  for (int j = 0; j < 32; ++j) x[j] -= carry * kOrder[j];
  for (int i = 0; i < 32; ++i) {
    x[i + 1] += x[i] >> 8;
    out[i] = static_cast<uint8_t>(x[i] & 255);
  }
}

}  // namespace

bool Ed25519Verify(const uint8_t* publicKey, const uint8_t* signature, const uint8_t* message,
                   size_t messageLength) {
  const uint8_t* r = signature;
  const uint8_t* s = signature + 32;
  if (!scalarIsCanonical(s)) return false;

  const Ed25519Context& ctx = context();

  // -A: the key's point with x of the opposite sign to the encoded one.
  const Fe ay = feUnpack(publicKey);
  Fe ax;
  if (!recoverX(ay, ctx.d, ctx.sqrtM1, ax)) return false;
  if (feParity(ax) == (publicKey[31] >> 7)) ax = feNeg(ax);
  const Point negA{ax, ay, feSmall(1), feMul(ax, ay)};

  uint8_t digest[64];
  SHA512_CTX sha;
  SHA512_Init(&sha);
  SHA512_Update(&sha, r, 32);
  SHA512_Update(&sha, publicKey, 32);
  if (messageLength > 0) SHA512_Update(&sha, message, messageLength);
  SHA512_Final(digest, &sha);

  int64_t wide[64];
  for (int i = 0; i < 64; ++i) wide[i] = digest[i];
  uint8_t h[32];
  reduceModOrder(h, wide);

  Point p = scalarMult(negA, h, ctx.d2);
  const Point q = scalarMult(ctx.base, s, ctx.d2);
  pointAdd(p, q, ctx.d2);  // [S]B - [h]A

  uint8_t check[32];
  pointEncode(check, p);
  uint8_t diff = 0;
  for (int i = 0; i < 32; ++i) diff |= static_cast<uint8_t>(check[i] ^ r[i]);
  return diff == 0;
}

}  // namespace vantrel::net
