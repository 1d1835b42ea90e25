// Bloom: the bright parts of the rendered scene colour, extracted at a quarter
// of its size, blurred horizontally then vertically and added back onto the
// back buffer. The programs and the uniform are made at the first bloom frame
// and kept; the targets follow the scene colour's size. Any failure to make
// them turns bloom off for the life of the pass: the frame goes on without it.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

namespace vantrel_app {

// Binds the frame buffer (invalid: the back buffer) to the view, sets its
// rectangle to 0, 0, width, height, puts it in sequential order and sets an
// identity view with an orthographic projection over 0..width x 0..height
// (y down, depth 0..10).
void setupFullscreenView(uint16_t view, gfx::FrameBufferHandle frameBuffer, uint32_t width, uint32_t height);

// One textured quad over (0, 0)..(width, height) with the vertex colour abgr;
// nothing when no 6 transient vertices are left this frame.
void drawFullscreenQuad(uint16_t view, gfx::ProgramHandle program, gfx::UniformHandle sampler,
                        gfx::TextureHandle texture, uint32_t width, uint32_t height, uint32_t abgr,
                        uint64_t state);

struct BloomPass {
  gfx::ProgramHandle copyProgram;     // the render step's full-screen copy program
  gfx::FrameBufferHandle sceneColor;  // its first attachment is read; invalid: no bloom
  uint32_t sourceWidth = 0;
  uint32_t sourceHeight = 0;
  gfx::ProgramHandle brightProgram;
  gfx::ProgramHandle blurProgram;
  gfx::UniformHandle bloomUniform;  // "u_bloom"
  gfx::FrameBufferHandle targets[2];
  uint32_t targetWidth = 0;
  uint32_t targetHeight = 0;
  bool disabled = false;
  gfx::UniformHandle textureSampler;  // "s_tex0"

  // The target side for a source side: a quarter above 67 pixels, else 16.
  static uint32_t targetSide(uint32_t sourceSide) { return sourceSide > 67 ? sourceSide / 4 : 16; }
  // The grey of the composite's vertex colour: the blurred highlights are
  // added at min(intensity x 0.54, 1) of their strength.
  static uint32_t compositeGrey(float intensity);

  // Makes the programs (once) and the targets for the current source size;
  // false, and disabled for good, when any of them cannot be made.
  bool ensure(uint8_t rendererKind);
  // Records views v..v+3: bright pass, horizontal blur, vertical blur, then the
  // additive composite onto the back buffer at width x height. Nothing for an
  // invalid scene colour, an intensity of 0 or less, or a failed ensure.
  void render(uint16_t firstView, uint32_t width, uint32_t height, float intensity, uint8_t rendererKind);
  // Destroys every handle the pass made and clears its state (disabled too).
  void release();

 private:
  void releaseTargets();
  void releasePrograms();
};

}  // namespace vantrel_app
