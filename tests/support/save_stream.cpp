// The saved-game record stream in memory for the save hooks' tests; see the header.
#include "tests/support/save_stream.h"

#include "sources_base/save/loadsave.h"

#include <SDL_rwops.h>

#include <algorithm>
#include <cstdio>

namespace testsupport {

SDL_RWops* full_disk_file(const char*) {
    std::FILE* f = std::fopen("/dev/full", "wb");
    // SDL_TRUE hands the FILE over: closing the SDL_RWops closes it as well. Null when the device
    // cannot be opened.
    return f ? SDL_RWFromFP(f, SDL_TRUE) : nullptr;
}

void save_stream_write() {
    UseZ = true;
    decompress_length = 100000;
    // The buffer has 100 bytes more than the stated length, 100100 in all, zeroed so that nothing
    // of an earlier stream remains.
    decompress_buffer.assign(size_t(decompress_length) + 100, 0);
    decomp_mut = 0;
    SaveStreamDamaged = false;
}

std::vector<uint8_t> save_stream_bytes() {
    // The position serves as the count of bytes written; clamping keeps the copy inside the
    // buffer, so -5 would give an empty result.
    const int64_t n = std::clamp<int64_t>(decomp_mut, 0, int64_t(decompress_buffer.size()));
    return {decompress_buffer.begin(), decompress_buffer.begin() + n};
}

void save_stream_read(const std::vector<uint8_t>& bytes) {
    UseZ = true;
    decompress_buffer = bytes;
    decompress_length = int64_t(bytes.size());
    decomp_mut = 0;
    SaveStreamDamaged = false;
}

size_t save_stream_position() { return size_t(decomp_mut); }

void save_stream_close() {
    UseZ = false;
    decompress_buffer.clear();
    decompress_length = decomp_mut = 0;
}

} // namespace testsupport
