// Put in front of every shader of the renderer: one spelling for inputs, outputs and texture reads, whether
// the device compiles at GLSL 1.20 (GL 2.1) or at 1.30 and later, up to the core profile of 4.x.
#if __VERSION__ >= 130
#define KX3D_ATTRIBUTE in
#define KX3D_TEXTURE2D texture
#ifdef KX3D_FRAGMENT_SHADER
#define KX3D_VARYING in
out vec4 kx3d_frag_color;
#define KX3D_FRAG_COLOR kx3d_frag_color
#else
#define KX3D_VARYING out
#endif
#else
#define KX3D_ATTRIBUTE attribute
#define KX3D_VARYING varying
#define KX3D_TEXTURE2D texture2D
#define KX3D_FRAG_COLOR gl_FragColor
#endif
