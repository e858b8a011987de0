// The legacy game's pixels: texture times diffuse plus specular, with the legacy vertex fog (the fog factor in
// the specular alpha, 1 clear, 0 all fog). Variation bit 0 (value 1) is the alpha test, bit 2 (value 4) darkens
// by the shadow map at the second texture coordinates. The font pass takes only the texture's coverage (alpha), the
// cloud pass the texture's red as its coverage.
uniform sampler2D KX3D_TEXTURE_DIFFUSE;
uniform sampler2D KX3D_TEXTURE_SHADOW;
uniform vec4 qtv_fog;
KX3D_VARYING vec4 qtv_diffuse;
KX3D_VARYING vec4 qtv_specular;
KX3D_VARYING vec2 qtv_uv;
KX3D_VARYING vec2 qtv_uv2;
void main() {
    vec4 t = KX3D_TEXTURE2D(KX3D_TEXTURE_DIFFUSE, qtv_uv);
#if defined(KX3D_PROGRAM_QTV_FONT)
    // Text is added to the picture (blend one, one): the colour counts only where the glyph covers.
    vec4 c = vec4(qtv_diffuse.rgb * t.a, qtv_diffuse.a * t.a);
#elif defined(KX3D_PROGRAM_QTV_CLOUD)
    vec4 c = vec4(qtv_diffuse.rgb, qtv_diffuse.a * t.r);
#else
    vec4 c = t * qtv_diffuse;
#endif
    c.rgb += qtv_specular.rgb;
#ifdef KX3D_VARIATION_BIT0
    if (c.a <= 0.0) discard;
#endif
#ifdef KX3D_VARIATION_BIT2
    c.rgb *= KX3D_TEXTURE2D(KX3D_TEXTURE_SHADOW, qtv_uv2).r;
#endif
    if (qtv_fog.w > 0.0) c.rgb = mix(qtv_fog.rgb, c.rgb, qtv_specular.a);
    KX3D_FRAG_COLOR = c;
}
