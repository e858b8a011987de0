// Copies the diffuse texture.
uniform sampler2D KX3D_TEXTURE_DIFFUSE;
KX3D_VARYING vec2 kx3d_uv;
void main() {
    KX3D_FRAG_COLOR = KX3D_TEXTURE2D(KX3D_TEXTURE_DIFFUSE, kx3d_uv);
}
