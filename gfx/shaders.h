// The layer's own GLSL 430 programs, kept in a table keyed by program name.
// Client renderers keep their programs in tables of the same shape.
//
// Attribute locations are fixed for every program: a_position 0, a_normal 1,
// a_color0 2, a_texcoord0 3, a_texcoord1 4, a_indices 5, a_weight 6,
// i_data0..i_data4 8..12. Matrices set by the layer per draw: u_model, u_view,
// u_proj, u_viewProj, u_modelView, u_modelViewProj, u_invView.
#pragma once

#include <string_view>

namespace gfx {

struct ProgramSource {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// Programs shipped with the layer: "vertex_color" (a_position 3, a_color0),
// "textured" (a_position 3, a_color0, a_texcoord0; s_tex0 x colour) and
// "debug_text" (used by the overlay itself). Null when the name is unknown.
const ProgramSource* findProgramSource(std::string_view name);

}  // namespace gfx
