// Turning foreign pixel data into what the GL takes: compressed PVR images the GPU lacks decoded to RGBA 8888
// (DXT through libsquish, PVRTC and ETC1 through our own decoders), and the dithering tables of the reduction
// of surfaces to 16-bit texels.
#pragma once

#include <cstdint>
#include <vector>

namespace kx3d {

// Compressed pixel formats of PVR version 3 files.
enum : uint32_t {
    pvr_pvrtc_2bpp_rgb = 0,
    pvr_pvrtc_2bpp_rgba = 1,
    pvr_pvrtc_4bpp_rgb = 2,
    pvr_pvrtc_4bpp_rgba = 3,
    pvr_etc1 = 6,
    pvr_dxt1 = 7,
    pvr_dxt3 = 9,
    pvr_dxt5 = 11,
    pvr_etc2_rgb = 22,
    pvr_etc2_rgba = 23,
};

// Per channel R, G, B, A: the shift that reduces 8 bits to the packed width, the packed maximum.
extern const int comp_shift_565[4];
extern const int comp_div_565[4];
extern const int comp_shift_4444[4];
extern const int comp_div_4444[4];

// Bytes of one level of a compressed PVR image as the file lays it out: the size at least the format's
// minimum block (16 x 8 for PVRTC 2 bpp, 8 x 8 for PVRTC 4 bpp, 4 x 4 for the others).
uint64_t pvr_level_bytes(uint32_t pvr_format, uint32_t width, uint32_t height);

// Decodes every image of a compressed PVR payload (levels, then surfaces, then faces, as in the file) into
// RGBA 8888 texels appended to out, width x height of each level. False, with out unspecified, when an image's
// blocks would run past the data or its size does not suit the format (PVRTC needs powers of two).
bool transcode_pvr_data(uint32_t pvr_format, const std::vector<unsigned char>& source, uint32_t width,
                        uint32_t height, uint32_t levels, uint32_t surfaces, uint32_t faces,
                        std::vector<unsigned char>& out);

} // namespace kx3d
