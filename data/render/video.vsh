// Cut-scene pictures as 2D sprites. The decoder's rows are longer than the picture: video_uv_mult1 scales the
// coordinates of the first plane, video_uv_mult2 those of the second (xy) and the third (zw).
KX3D_ATTRIBUTE vec4 kx3d_position0;
KX3D_ATTRIBUTE vec4 kx3d_color0;
KX3D_ATTRIBUTE vec2 kx3d_texcoord0;
uniform mat4 kx3d_world_matrix;
uniform mat4 kx3d_viewproj_matrix;
uniform vec4 video_uv_mult1;
uniform vec4 video_uv_mult2;
KX3D_VARYING lowp vec4 video_colour;
KX3D_VARYING highp vec2 video_luma_uv;
KX3D_VARYING highp vec4 video_chroma_uv;
void main() {
    gl_Position = kx3d_viewproj_matrix * (kx3d_world_matrix * kx3d_position0);
    video_colour = kx3d_color0;
    video_luma_uv = kx3d_texcoord0 * video_uv_mult1.xy;
    video_chroma_uv = kx3d_texcoord0.xyxy * video_uv_mult2;
}
