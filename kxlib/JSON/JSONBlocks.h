// The blocks that JSON documents' arenas and values made one by one take, kept by the library between documents
// (up to a bound) instead of going back to the heap: what benchmarks and tests read of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace json_blocks {

// Bytes of blocks kept now for the next documents.
size_t kept_bytes();
// Blocks taken from the heap since the start, each time none was kept.
uint64_t taken_from_heap();
// Gives every kept block back to the heap.
void release_kept();

} // namespace json_blocks
