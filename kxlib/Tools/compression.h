// LZ4 block packing and unpacking on byte vectors. A block carries no header: whoever stores it stores the
// packed and unpacked lengths (the packed asset files do).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace compression {

// Leaves new elements uninitialised: an unpacked buffer is written whole by the decoder, and zeroing it
// first would cost almost half the unpacking time.
template <class T> struct default_init_allocator : std::allocator<T> {
    template <class U> struct rebind { using other = default_init_allocator<U>; };
    default_init_allocator() = default;
    template <class U> default_init_allocator(const default_init_allocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A byte vector.
using bytes_t = std::vector<unsigned char, default_init_allocator<unsigned char>>;

// The packed bytes and the unpacked length.
using packed_t = std::pair<const bytes_t, const uint64_t>;

// One LZ4 block of data (the high-compression packer when high). Null data or size 0 give (empty, size);
// a failed packing gives an empty vector with the size.
packed_t compress(const void* data, unsigned long size, bool high);
packed_t compress(const bytes_t& data, bool high);
packed_t compress(const std::vector<unsigned char>& data, bool high);

// Exactly length bytes unpacked from the packed_length bytes at packed, or empty when the block is damaged,
// longer than packed_length or does not unpack to exactly length bytes.
bytes_t decompress(const void* packed, unsigned long packed_length, unsigned long length);
bytes_t decompress(const packed_t& packed);

} // namespace compression

// Two hooks of the module; both do nothing.
class Benchmark {
  public:
    static void BenchmarkSyncPrimitives();
    static void oggTest(const char* name);
};
