#include "gfx/shaders.h"

#include <iterator>

namespace gfx {
namespace {

constexpr const char* kVertexColorVs = R"(#version 430 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color0;
uniform mat4 u_modelViewProj;
out vec4 v_color0;
void main() {
  gl_Position = u_modelViewProj * vec4(a_position, 1.0);
  v_color0 = a_color0;
}
)";

constexpr const char* kVertexColorFs = R"(#version 430 core
in vec4 v_color0;
out vec4 o_color;
void main() { o_color = v_color0; }
)";

constexpr const char* kTexturedVs = R"(#version 430 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color0;
layout(location = 3) in vec2 a_texcoord0;
uniform mat4 u_modelViewProj;
out vec4 v_color0;
out vec2 v_texcoord0;
void main() {
  gl_Position = u_modelViewProj * vec4(a_position, 1.0);
  v_color0 = a_color0;
  v_texcoord0 = a_texcoord0;
}
)";

constexpr const char* kTexturedFs = R"(#version 430 core
uniform sampler2D s_tex0;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 o_color;
void main() { o_color = texture(s_tex0, v_texcoord0) * v_color0; }
)";

// The overlay covers the screen with one triangle; each pixel finds its 8x16
// cell, the cell's character and VGA attribute, and the glyph bit.
constexpr const char* kDebugTextVs = R"(#version 430 core
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kDebugTextFs = R"(#version 430 core
uniform usampler2D s_font;   // 16 x 256: one row of bits per texel, one glyph per line
uniform usampler2D s_cells;  // cols x rows: character, attribute
uniform vec4 u_palette[16];
uniform ivec2 u_screen;      // back-buffer width, height
out vec4 o_color;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  p.y = u_screen.y - 1 - p.y;
  ivec2 cell = p / ivec2(8, 16);
  ivec2 size = textureSize(s_cells, 0);
  if (cell.x >= size.x || cell.y >= size.y) discard;
  uvec2 ca = texelFetch(s_cells, cell, 0).rg;
  ivec2 in_cell = p - cell * ivec2(8, 16);
  uint bits = texelFetch(s_font, ivec2(in_cell.y, int(ca.r)), 0).r;
  bool on = ((bits >> uint(7 - in_cell.x)) & 1u) != 0u;
  uint fg = ca.g & 15u;
  uint bg = ca.g >> 4u;
  if (on) o_color = vec4(u_palette[fg].rgb, 1.0);
  else if (bg != 0u) o_color = vec4(u_palette[bg].rgb, 1.0);
  else discard;
}
)";

constexpr ProgramSource kPrograms[] = {
    {"vertex_color", kVertexColorVs, kVertexColorFs},
    {"textured", kTexturedVs, kTexturedFs},
    {"debug_text", kDebugTextVs, kDebugTextFs},
};

}  // namespace

const ProgramSource* findProgramSource(std::string_view name) {
  for (const ProgramSource& p : kPrograms)
    if (name == p.name) return &p;
  return nullptr;
}

}  // namespace gfx
