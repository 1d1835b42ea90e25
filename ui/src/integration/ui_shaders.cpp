#include "ui/src/integration/ui_shaders.h"

namespace vantrel::ui {
namespace {

constexpr const char* kUiVs = R"(#version 430 core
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

constexpr const char* kUiFs = R"(#version 430 core
uniform sampler2D s_tex0;
uniform vec4 u_gray;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 o_color;
void main() {
  vec4 c = texture(s_tex0, v_texcoord0) * v_color0;
  float luma = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
  o_color = vec4(mix(c.rgb, vec3(luma), u_gray.x), c.a);
}
)";

struct UiShaderRow {
  gfx::RendererType renderer;
  gfx::ProgramSource program;
};

constexpr UiShaderRow kUiShaders[] = {
    {gfx::RendererType::noop, {"ui", kUiVs, kUiFs}},
    {gfx::RendererType::openGl, {"ui", kUiVs, kUiFs}},
};

}  // namespace

const gfx::ProgramSource* uiProgramSource(gfx::RendererType type) {
  for (const UiShaderRow& row : kUiShaders)
    if (row.renderer == type) return &row.program;
  return nullptr;
}

}  // namespace vantrel::ui
