// The shaders the world scene builds in: the vertex-colour program of its own
// draws and the textured 2D vertex shader its render passes combine with
// fragment shaders of their own. They are kept per renderer kind (the scene
// context's: 0 GLES, 1 OpenGL, 2 Vulkan, 3 WebGPU, 4 other, 5 Metal); this
// build's renderer layer speaks GLSL 4.30 on OpenGL and accepts any source on
// its no-op back end, so kinds 1 and 4 have shaders and the others none.
#pragma once

#include <cstdint>
#include <string_view>

#include "gfx/gfx.h"

namespace vantrel_app {

struct EmbeddedProgram {
  std::string_view vertex;
  std::string_view fragment;
};

// The vertex-colour pair (a_position: 3 floats, a_color0: 4 normalised bytes,
// times u_modelViewProj) of a renderer kind; empty texts when it has none.
EmbeddedProgram vertexColorProgramFor(uint8_t rendererKind);
// The textured 2D vertex shader's source of a renderer kind; empty when none.
std::string_view texturedVertexShaderFor(uint8_t rendererKind);

// A shader created from the textured 2D vertex shader of the kind; the
// invalid handle when the kind has none.
gfx::ShaderHandle createEmbeddedShader(uint8_t rendererKind);

// The render passes' programs over the textured 2D vertex shader: the scene
// blit ("s_tex0", "u_gray"), the bloom bright pass and the bloom blur
// ("s_tex0", "u_bloom"). The invalid handle when the kind has none.
enum class PostProgram { blit, bright, blur };
gfx::ProgramHandle createPostProgram(uint8_t rendererKind, PostProgram which);

}  // namespace vantrel_app
