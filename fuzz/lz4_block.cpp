// One LZ4 block: a little-endian u32 unpacked length, then the block.
#include "fuzz/fuzz_support.h"
#include "kxlib/Tools/compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 4) return 0;
    const unsigned long length =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    compression::decompress(data + 4, size - 4, length);
    return 0;
}
