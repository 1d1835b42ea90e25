#include "app/world/embedded_shaders.h"

namespace vantrel_app {

namespace {

constexpr std::string_view kColorVs = R"(#version 430 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color0;
uniform mat4 u_modelViewProj;
out vec4 v_color0;
void main() {
  gl_Position = u_modelViewProj * vec4(a_position, 1.0);
  v_color0 = a_color0;
}
)";

constexpr std::string_view kColorFs = R"(#version 430 core
in vec4 v_color0;
out vec4 o_color;
void main() { o_color = v_color0; }
)";

// Position in two components, z 0 and w 1 before the matrix; colour and
// texture coordinate passed on.
constexpr std::string_view kTextured2dVs = R"(#version 430 core
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec4 a_color0;
layout(location = 3) in vec2 a_texcoord0;
uniform mat4 u_modelViewProj;
out vec4 v_color0;
out vec2 v_texcoord0;
void main() {
  gl_Position = u_modelViewProj * vec4(a_position, 0.0, 1.0);
  v_color0 = a_color0;
  v_texcoord0 = a_texcoord0;
}
)";

bool hasGlsl(uint8_t kind) {
  return kind == 1 || kind == 4;
}

}  // namespace

EmbeddedProgram vertexColorProgramFor(uint8_t rendererKind) {
  if (!hasGlsl(rendererKind)) return {};
  return {kColorVs, kColorFs};
}

std::string_view texturedVertexShaderFor(uint8_t rendererKind) {
  return hasGlsl(rendererKind) ? kTextured2dVs : std::string_view();
}

gfx::ShaderHandle createEmbeddedShader(uint8_t rendererKind) {
  const std::string_view source = texturedVertexShaderFor(rendererKind);
  if (source.empty()) return gfx::ShaderHandle{};
  return gfx::createShader(gfx::ShaderStage::vertex, source);
}

}  // namespace vantrel_app
