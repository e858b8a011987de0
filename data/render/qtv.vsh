// The legacy game's vertices: positions already in legacy screen space, placed by the emulated model-view and
// projection matrices; rhw (the fourth component) restores the perspective for texture interpolation.
// Variation bit 1 (value 2) draws points.
KX3D_ATTRIBUTE vec4 kx3d_position0;
KX3D_ATTRIBUTE vec4 kx3d_color0;
KX3D_ATTRIBUTE vec4 kx3d_color1;
KX3D_ATTRIBUTE vec2 kx3d_texcoord0;
KX3D_ATTRIBUTE vec2 kx3d_texcoord1;
uniform mat4 kx3d_view_matrix;
uniform mat4 kx3d_proj_matrix;
uniform vec4 uv_mul;
KX3D_VARYING vec4 qtv_diffuse;
KX3D_VARYING vec4 qtv_specular;
KX3D_VARYING vec2 qtv_uv;
KX3D_VARYING vec2 qtv_uv2;
void main() {
    vec4 p = kx3d_proj_matrix * (kx3d_view_matrix * vec4(kx3d_position0.xyz, 1.0));
    float w = kx3d_position0.w > 0.0 ? 1.0 / kx3d_position0.w : 1.0;
    gl_Position = p * w;
    qtv_diffuse = kx3d_color0;
    qtv_specular = kx3d_color1;
    qtv_uv = kx3d_texcoord0 * uv_mul.xy;
    qtv_uv2 = kx3d_texcoord1;
#ifdef KX3D_VARIATION_BIT1
    gl_PointSize = 1.0;
#endif
}
