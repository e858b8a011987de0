// The vertex colour tinted by the diffuse texture (white unless a caller binds another); debug vertices carry
// no texture coordinates, so one texel is read.
uniform sampler2D KX3D_TEXTURE_DIFFUSE;
KX3D_VARYING lowp vec4 kx3d_debug_colour;
void main() {
    KX3D_FRAG_COLOR = KX3D_TEXTURE2D(KX3D_TEXTURE_DIFFUSE, vec2(0.5, 0.5)) * kx3d_debug_colour;
}
