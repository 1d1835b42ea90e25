// Matrix and vector helpers for the renderers. Matrices are 16 floats with the
// translation at [12..14]; vectors are rows multiplied from the left
// (v * model * view * proj), so mtxMul(out, a, b) applies a first. Uploaded
// unchanged, the same matrices work as `M * v` in GLSL. Left-handed: +z looks
// into the screen.
#pragma once

namespace gfx::math {

void mtxIdentity(float* out);
// View matrix looking from eye towards at, with up (null: +y).
void mtxLookAt(float* out, const float* eye, const float* at, const float* up = nullptr);
// Perspective projection; homogeneousDepth maps near..far to -1..1, else 0..1.
void mtxProj(float* out, float fovyDeg, float aspect, float nearZ, float farZ, bool homogeneousDepth);
// Orthographic projection of left..right, bottom..top; offset shifts x in clip space.
void mtxOrtho(float* out, float left, float right, float bottom, float top, float nearZ, float farZ, float offset,
              bool homogeneousDepth);
void mtxMul(float* out, const float* a, const float* b);
// False (and out = identity) when m is singular.
bool mtxInverse(float* out, const float* m);
void mtxTranslate(float* out, float tx, float ty, float tz);
void mtxScale(float* out, float sx, float sy, float sz);
// Rotation about x, then y, then z (radians).
void mtxRotateXYZ(float* out, float ax, float ay, float az);
// Scale, then rotate (x, y, z), then translate.
void mtxSRT(float* out, float sx, float sy, float sz, float ax, float ay, float az, float tx, float ty, float tz);
void vec4MulMtx(float* out, const float* v, const float* m);

}  // namespace gfx::math
