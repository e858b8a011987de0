// Debug lines and quads: placed by the world and view-projection matrices, coloured per vertex.
KX3D_ATTRIBUTE vec4 kx3d_position0;
KX3D_ATTRIBUTE vec4 kx3d_color0;
uniform mat4 kx3d_world_matrix;
uniform mat4 kx3d_viewproj_matrix;
KX3D_VARYING lowp vec4 kx3d_debug_colour;
void main() {
    gl_Position = kx3d_viewproj_matrix * (kx3d_world_matrix * kx3d_position0);
    kx3d_debug_colour = kx3d_color0;
}
