// The decoding layer under every asset read: enciphered ("neXk"), LZ4-packed ("pcXk") and packed-and-
// enciphered ("ecXk") files read like plain ones; and package files, whose members are served as streams.
//
// Formats (little-endian):
//   plain      anything else, every file shorter than 4 bytes and a "pcXk"/"ecXk" file shorter than 12
//   "neXk"     bytes 4.. are the content, enciphered from stream offset 0
//   "pcXk"     u32 packed length P at 4, u32 unpacked length U at 8, one LZ4 block of P bytes at 12
//   "ecXk"     as "pcXk", with bytes 4 to 12 + P enciphered from stream offset 0
// Bytes after 12 + P are not content. A package is a packed file whose content is its directory, entries
// {u32 data length, u32 name length L, L name bytes} to the end; member data follow at 12 + P in
// directory order. The cipher is StringEncoder::file_encdec with the file key and the seed of the file's
// lower-cased name without its folder.
#pragma once

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/compression.h"

#include <cstdint>
#include <string>

struct AssetHelper::rw_buffered_t {
    SDL_RWops* inner = nullptr; // owned
    uint64_t position = 0;      // the caller's content offset
    uint64_t innerposition = 0; // the content offset at which the inner stream stands
    uint64_t size = 0;          // content size
    uint64_t rawsize = 0;       // the inner stream's size; 12 + P for the packed kinds
    uint64_t windowstart = 0;   // content offsets of the bytes held in the buffer
    uint64_t windowend = 0;
    uint64_t header = 0; // bytes before the content in the inner stream: 4 for "neXk"
    uint32_t seed = 0;
    bool detected = false;
    bool encrypted = false; // windows are deciphered ("neXk")
    std::string name;
    unsigned char* data = nullptr; // where window bytes start in the buffer
    compression::bytes_t buffer;
};

namespace assetdecoder {

// A plain or enciphered file is read in windows of this many bytes; the first read takes 4 more so that
// a "neXk" header and a full window arrive together.
inline constexpr uint64_t window_size = 4000;
inline constexpr uint64_t first_read_size = window_size + 4;

// The member of that exact name from the first registered package that holds it (directories are read on
// the way), or null.
SDL_RWops* open_package_member(const std::string& name);

} // namespace assetdecoder
