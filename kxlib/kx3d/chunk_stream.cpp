// See the header.
#include "kxlib/kx3d/chunk_stream.h"

#include <SDL.h>

#include <climits>
#include <cstring>

namespace kx3d::chunk {

sized_stream_t::sized_stream_t(SDL_RWops* stream) : stream_(stream) {
    if (!stream || SDL_RWsize(stream) >= 0) return;
    // Read block by block until the stream runs dry; a memory stream holds at most INT_MAX bytes.
    constexpr size_t block = 64 * 1024;
    for (;;) {
        const size_t used = bytes_.size();
        if (used >= size_t(INT_MAX) - block) break;
        bytes_.resize(used + block);
        const size_t got = SDL_RWread(stream, bytes_.data() + used, 1, block);
        bytes_.resize(used + got);
        if (got == 0) break;
    }
    // A memory stream cannot be opened over no bytes: one byte, with the position past it, reads as empty.
    const bool empty = bytes_.empty();
    if (empty) bytes_.push_back(0);
    copy_ = SDL_RWFromConstMem(bytes_.data(), int(bytes_.size()));
    if (copy_ && empty) SDL_RWseek(copy_, 0, RW_SEEK_END);
    stream_ = copy_;
}

sized_stream_t::~sized_stream_t() {
    if (copy_) SDL_RWclose(copy_);
}

uint64_t bytes_left(SDL_RWops* stream) {
    const Sint64 size = SDL_RWsize(stream);
    const Sint64 position = SDL_RWtell(stream);
    if (size < 0 || position < 0) return UINT64_MAX;
    return size > position ? uint64_t(size - position) : 0;
}

bool count_fits(SDL_RWops* stream, uint64_t count, uint64_t record_bytes, const char* what) {
    const uint64_t left = bytes_left(stream);
    // Both factors are below 2^32, so the product cannot wrap.
    if (count * record_bytes <= left) return true;
    SDL_Log("%s: %llu of them cannot fit in the %llu bytes left\n", what, (unsigned long long)count,
            (unsigned long long)left);
    return false;
}

uint32_t read_u32(SDL_RWops* stream) {
    uint32_t value = 0;
    if (SDL_RWread(stream, &value, 4, 1) != 1) return 0;
    return SDL_SwapLE32(value);
}

bool read_floats(SDL_RWops* stream, float* out, size_t n) {
    float buffer[16];
    if (n > 16 || SDL_RWread(stream, buffer, 4, n) != n) return false;
    std::memcpy(out, buffer, n * 4);
    return true;
}

void write_u32(SDL_RWops* stream, uint32_t value) {
    SDL_WriteLE32(stream, value);
}

void write_floats(SDL_RWops* stream, const float* values, size_t n) {
    if (n) SDL_RWwrite(stream, values, 4, n);
}

void write_name(SDL_RWops* stream, const std::string& text) {
    write_u32(stream, uint32_t(text.size()));
    if (!text.empty()) SDL_RWwrite(stream, text.data(), 1, text.size());
}

} // namespace kx3d::chunk
