// Four texts share a texture, one per channel: kx3d_channel_dot picks this text's coverage.
uniform sampler2D KX3D_TEXTURE_DIFFUSE;
uniform vec4 kx3d_channel_dot;
KX3D_VARYING lowp vec4 font_colour;
KX3D_VARYING highp vec2 font_uv;
void main() {
    lowp float coverage = dot(KX3D_TEXTURE2D(KX3D_TEXTURE_DIFFUSE, font_uv), kx3d_channel_dot);
    KX3D_FRAG_COLOR = vec4(font_colour.rgb, font_colour.a * coverage);
}
