// The full-screen triangle: positions -1 and 3 cover the window; the texture spans the window.
KX3D_ATTRIBUTE vec4 kx3d_position0;
KX3D_VARYING vec2 kx3d_uv;
void main() {
    kx3d_uv = kx3d_position0.xy * 0.5 + 0.5;
    gl_Position = vec4(kx3d_position0.xy, 0.0, 1.0);
}
