// Rendered texts as 2D sprites: a text fills only the top-left part of its shared texture (kx3d_uv_scale).
KX3D_ATTRIBUTE vec4 kx3d_position0;
KX3D_ATTRIBUTE vec4 kx3d_color0;
KX3D_ATTRIBUTE vec2 kx3d_texcoord0;
uniform mat4 kx3d_world_matrix;
uniform mat4 kx3d_viewproj_matrix;
uniform vec4 kx3d_uv_scale;
KX3D_VARYING lowp vec4 font_colour;
KX3D_VARYING highp vec2 font_uv;
void main() {
    gl_Position = kx3d_viewproj_matrix * (kx3d_world_matrix * kx3d_position0);
    font_colour = kx3d_color0;
    font_uv = kx3d_texcoord0 * kx3d_uv_scale.xy;
}
