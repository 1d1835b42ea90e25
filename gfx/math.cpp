#include "gfx/math.h"

#include <cmath>
#include <cstring>

namespace gfx::math {
namespace {
void cross(float* out, const float* a, const float* b) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void normalize(float* v) {
  float len = std::sqrt(dot(v, v));
  if (len > 0.0f)
    for (int i = 0; i < 3; ++i) v[i] /= len;
}
}  // namespace

void mtxIdentity(float* out) {
  std::memset(out, 0, sizeof(float) * 16);
  out[0] = out[5] = out[10] = out[15] = 1.0f;
}

void mtxLookAt(float* out, const float* eye, const float* at, const float* up) {
  const float defaultUp[3] = {0.0f, 1.0f, 0.0f};
  float view[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  normalize(view);
  float right[3];
  cross(right, up ? up : defaultUp, view);
  if (dot(right, right) < 1e-12f) {  // looking along up: pick another axis
    const float alt[3] = {0.0f, 0.0f, 1.0f};
    cross(right, alt, view);
  }
  normalize(right);
  float upv[3];
  cross(upv, view, right);
  mtxIdentity(out);
  for (int i = 0; i < 3; ++i) {
    out[i * 4 + 0] = right[i];
    out[i * 4 + 1] = upv[i];
    out[i * 4 + 2] = view[i];
  }
  out[12] = -dot(right, eye);
  out[13] = -dot(upv, eye);
  out[14] = -dot(view, eye);
}

void mtxProj(float* out, float fovyDeg, float aspect, float nearZ, float farZ, bool homogeneousDepth) {
  float height = 1.0f / std::tan(fovyDeg * float(M_PI) / 360.0f);
  float width = height / aspect;
  float diff = farZ - nearZ;
  float aa = homogeneousDepth ? (farZ + nearZ) / diff : farZ / diff;
  float bb = homogeneousDepth ? 2.0f * farZ * nearZ / diff : nearZ * aa;
  std::memset(out, 0, sizeof(float) * 16);
  out[0] = width;
  out[5] = height;
  out[10] = aa;
  out[11] = 1.0f;
  out[14] = -bb;
}

void mtxOrtho(float* out, float left, float right, float bottom, float top, float nearZ, float farZ, float offset,
              bool homogeneousDepth) {
  std::memset(out, 0, sizeof(float) * 16);
  out[0] = 2.0f / (right - left);
  out[5] = 2.0f / (top - bottom);
  out[10] = (homogeneousDepth ? 2.0f : 1.0f) / (farZ - nearZ);
  out[12] = (left + right) / (left - right) + offset;
  out[13] = (top + bottom) / (bottom - top);
  out[14] = homogeneousDepth ? (nearZ + farZ) / (nearZ - farZ) : nearZ / (nearZ - farZ);
  out[15] = 1.0f;
}

void vec4MulMtx(float* out, const float* v, const float* m) {
  float r[4];
  for (int c = 0; c < 4; ++c) r[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
  std::memcpy(out, r, sizeof r);
}

void mtxMul(float* out, const float* a, const float* b) {
  float r[16];
  for (int row = 0; row < 4; ++row) vec4MulMtx(r + row * 4, a + row * 4, b);
  std::memcpy(out, r, sizeof r);
}

bool mtxInverse(float* out, const float* m) {
  // Cofactor expansion.
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (std::fabs(det) < 1e-30f) {
    mtxIdentity(out);
    return false;
  }
  for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
  return true;
}

void mtxTranslate(float* out, float tx, float ty, float tz) {
  mtxIdentity(out);
  out[12] = tx;
  out[13] = ty;
  out[14] = tz;
}

void mtxScale(float* out, float sx, float sy, float sz) {
  mtxIdentity(out);
  out[0] = sx;
  out[5] = sy;
  out[10] = sz;
}

void mtxRotateXYZ(float* out, float ax, float ay, float az) {
  float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay), sz = std::sin(az),
        cz = std::cos(az);
  float rx[16], ry[16], rz[16], t[16];
  mtxIdentity(rx);
  rx[5] = cx; rx[6] = -sx; rx[9] = sx; rx[10] = cx;
  mtxIdentity(ry);
  ry[0] = cy; ry[2] = sy; ry[8] = -sy; ry[10] = cy;
  mtxIdentity(rz);
  rz[0] = cz; rz[1] = -sz; rz[4] = sz; rz[5] = cz;
  mtxMul(t, rx, ry);
  mtxMul(out, t, rz);
}

void mtxSRT(float* out, float sx, float sy, float sz, float ax, float ay, float az, float tx, float ty, float tz) {
  float s[16], r[16];
  mtxScale(s, sx, sy, sz);
  mtxRotateXYZ(r, ax, ay, az);
  mtxMul(out, s, r);
  out[12] = tx;
  out[13] = ty;
  out[14] = tz;
}

}  // namespace gfx::math
