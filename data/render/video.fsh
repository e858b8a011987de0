// The decoder's three 8-bit planes to RGB (BT.601, limited range, as video encoders write it): the luma is the
// diffuse texture, the second plane (blue difference) is bound as video_v_texture and the third (red difference)
// as video_u_texture. The entity's colour tints the picture.
uniform sampler2D KX3D_TEXTURE_DIFFUSE;
uniform sampler2D video_v_texture;
uniform sampler2D video_u_texture;
KX3D_VARYING lowp vec4 video_colour;
KX3D_VARYING highp vec2 video_luma_uv;
KX3D_VARYING highp vec4 video_chroma_uv;
void main() {
    float y = 1.164 * (KX3D_TEXTURE2D(KX3D_TEXTURE_DIFFUSE, video_luma_uv).r - 16.0 / 255.0);
    float cb = KX3D_TEXTURE2D(video_v_texture, video_chroma_uv.xy).r - 0.5;
    float cr = KX3D_TEXTURE2D(video_u_texture, video_chroma_uv.zw).r - 0.5;
    vec3 rgb = vec3(y + 1.596 * cr, y - 0.392 * cb - 0.813 * cr, y + 2.017 * cb);
    KX3D_FRAG_COLOR = vec4(clamp(rgb, 0.0, 1.0), 1.0) * video_colour;
}
