// The UI's shader program ("ui"), kept as GLSL 430 source in a table of the
// renderer layer's program shape, one row per renderer kind that has it.
//
// Vertex: a_position (vec2), a_color0, a_texcoord0; position = u_modelViewProj
// x (x, y, 0, 1); colour and uv passed through. Fragment: c = texture(s_tex0,
// uv) x colour; rgb mixed towards its BT.709 gray (0.2126, 0.7152, 0.0722) by
// u_gray.x; alpha c.a.
#pragma once

#include "gfx/gfx.h"
#include "gfx/shaders.h"

namespace vantrel::ui {

// The "ui" program for a renderer kind: the no-op and OpenGL back ends have
// it; null for any other kind.
const gfx::ProgramSource* uiProgramSource(gfx::RendererType type);

}  // namespace vantrel::ui
