// The PVR version 3 writer of the data generator, the tests and the benchmarks: the 52-byte header, metadata entries
// given as raw bytes (FourCC and key as their four file bytes, e.g. "BLXK" for the library's 'KXLB'), and the image data.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace writers {

struct pvr_meta_t {
    std::string fourcc; // four bytes in file order
    std::string key;    // four bytes in file order
    std::string data;
    int64_t size = -1;  // the data size written; -1: the data's
};

struct pvr_file_t {
    uint64_t pixel_format = 0;
    uint32_t width = 1, height = 1, depth = 1, surfaces = 1, faces = 1, mips = 1;
    std::vector<pvr_meta_t> meta;
    std::string data;
    int64_t metadata_size = -1; // -1: the entries' bytes
};

std::string write_pvr(const pvr_file_t& file);

// Pixel formats: the compressed codes and the uncompressed channel layouts.
inline constexpr uint64_t pvr_format_pvrtc_2bpp_rgb = 0;
inline constexpr uint64_t pvr_format_pvrtc_2bpp_rgba = 1;
inline constexpr uint64_t pvr_format_pvrtc_4bpp_rgb = 2;
inline constexpr uint64_t pvr_format_pvrtc_4bpp_rgba = 3;
inline constexpr uint64_t pvr_format_etc1 = 6;
inline constexpr uint64_t pvr_format_dxt1 = 7;
inline constexpr uint64_t pvr_format_dxt3 = 9;
inline constexpr uint64_t pvr_format_dxt5 = 11;
inline constexpr uint64_t pvr_format_etc2_rgb = 22;
inline constexpr uint64_t pvr_format_etc2_rgba = 23;
// 'r','g','b','a' with 8 bits each, and so on: names in the low bytes, bit counts in the high ones.
inline constexpr uint64_t pvr_format_rgba8888 = 0x08080808'61626772ull;
inline constexpr uint64_t pvr_format_rgba4444 = 0x04040404'61626772ull;
inline constexpr uint64_t pvr_format_rgb565 = 0x00050605'00626772ull;
inline constexpr uint64_t pvr_format_rgb888 = 0x00080808'00626772ull;
inline constexpr uint64_t pvr_format_l8 = 0x00000008'0000006Cull;
inline constexpr uint64_t pvr_format_a8 = 0x00000008'00000061ull;

std::string le32_bytes(uint32_t v);
std::string lef32_bytes(float v);

// Bodies of the library's entries: 'TXNV' flags and 'CNST' constants (name, four floats).
std::string pvr_txnv_data(uint32_t flags);
std::string pvr_cnst_data(const std::vector<std::pair<std::string, std::vector<float>>>& constants);

} // namespace writers
