// Reading and writing the renderer's binary chunks (meshes, cameras, models, animations): words that read 0
// past the end of the stream as the stream layer gives them, float blocks left as they were on a short read,
// and counts from the file checked against the bytes the stream has left before anything is allocated.
#pragma once

#include <SDL_rwops.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kx3d::chunk {

// A stream whose size is known. One that cannot tell its size is read whole into memory first, so that every
// count can be checked against the bytes left; get() is then a memory stream over that copy.
class sized_stream_t {
  public:
    explicit sized_stream_t(SDL_RWops* stream);
    ~sized_stream_t();
    sized_stream_t(const sized_stream_t&) = delete;
    sized_stream_t& operator=(const sized_stream_t&) = delete;

    SDL_RWops* get() const { return stream_; }

  private:
    SDL_RWops* stream_ = nullptr;
    SDL_RWops* copy_ = nullptr;
    std::vector<unsigned char> bytes_;
};

// Bytes between the position and the end; all bits set when the stream cannot tell.
uint64_t bytes_left(SDL_RWops* stream);
// True when count records of at least record_bytes each can still be in the stream; otherwise one log line
// naming what was counted.
bool count_fits(SDL_RWops* stream, uint64_t count, uint64_t record_bytes, const char* what);

// 0 when fewer than four bytes are left.
uint32_t read_u32(SDL_RWops* stream);
// Fills out (at most 16 floats) only when all n floats could be read.
bool read_floats(SDL_RWops* stream, float* out, size_t n);
// count records of sizeof(T) bytes as one block, after checking that they fit; false (logged) when not.
template <class T>
bool read_records(SDL_RWops* stream, std::vector<T>& out, uint32_t count, const char* what) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!count_fits(stream, count, sizeof(T), what)) return false;
    out.resize(count);
    return count == 0 || SDL_RWread(stream, out.data(), sizeof(T), count) == count;
}

void write_u32(SDL_RWops* stream, uint32_t value);
void write_floats(SDL_RWops* stream, const float* values, size_t n);
// A name in its file form: u32 byte count, then the bytes.
void write_name(SDL_RWops* stream, const std::string& text);

} // namespace kx3d::chunk
