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

// The scene blit: the texel times the vertex colour, its colour mixed towards
// the luminance by u_gray.x.
constexpr std::string_view kBlitFs = R"(#version 430 core
uniform sampler2D s_tex0;
uniform vec4 u_gray;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 o_color;
void main() {
  vec4 c = texture(s_tex0, v_texcoord0) * v_color0;
  float l = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
  o_color = vec4(mix(c.rgb, vec3(l), u_gray.x), c.a);
}
)";

// Bloom bright pass: the mean of four texels around the coordinate, kept by
// a smooth step of its luma between u_bloom.x and u_bloom.x + u_bloom.y.
constexpr std::string_view kBrightFs = R"(#version 430 core
uniform sampler2D s_tex0;
uniform vec4 u_bloom;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 o_color;
void main() {
  vec2 h = 0.5 * u_bloom.zw;
  vec3 c = (texture(s_tex0, v_texcoord0 + vec2(-h.x, -h.y)).rgb + texture(s_tex0, v_texcoord0 + vec2(h.x, -h.y)).rgb +
            texture(s_tex0, v_texcoord0 + vec2(-h.x, h.y)).rgb + texture(s_tex0, v_texcoord0 + vec2(h.x, h.y)).rgb) * 0.25;
  float k = smoothstep(u_bloom.x, u_bloom.x + u_bloom.y, dot(c, vec3(0.299, 0.587, 0.114)));
  o_color = vec4(c * k, 1.0);
}
)";

// Bloom blur: five taps along u_bloom.zw.
constexpr std::string_view kBlurFs = R"(#version 430 core
uniform sampler2D s_tex0;
uniform vec4 u_bloom;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 o_color;
void main() {
  vec2 d = u_bloom.zw;
  vec3 c = texture(s_tex0, v_texcoord0).rgb * 0.2270270;
  c += (texture(s_tex0, v_texcoord0 + d * 1.3846154).rgb + texture(s_tex0, v_texcoord0 - d * 1.3846154).rgb) * 0.3162162;
  c += (texture(s_tex0, v_texcoord0 + d * 3.2307692).rgb + texture(s_tex0, v_texcoord0 - d * 3.2307692).rgb) * 0.0702703;
  o_color = vec4(c, 1.0);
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

gfx::ProgramHandle createPostProgram(uint8_t rendererKind, PostProgram which) {
  if (!hasGlsl(rendererKind)) return gfx::ProgramHandle{};
  const std::string_view fragment = which == PostProgram::blit     ? kBlitFs
                                    : which == PostProgram::bright ? kBrightFs
                                                                   : kBlurFs;
  const gfx::ShaderHandle vs = gfx::createShader(gfx::ShaderStage::vertex, kTextured2dVs);
  const gfx::ShaderHandle fs = gfx::createShader(gfx::ShaderStage::fragment, fragment);
  if (!gfx::isValid(vs) || !gfx::isValid(fs)) {
    if (gfx::isValid(vs)) gfx::destroy(vs);
    if (gfx::isValid(fs)) gfx::destroy(fs);
    return gfx::ProgramHandle{};
  }
  return gfx::createProgram(vs, fs, true);
}

gfx::ShaderHandle createEmbeddedShader(uint8_t rendererKind) {
  const std::string_view source = texturedVertexShaderFor(rendererKind);
  if (source.empty()) return gfx::ShaderHandle{};
  return gfx::createShader(gfx::ShaderStage::vertex, source);
}

}  // namespace vantrel_app
