// The legacy allocation check; see the header.
#include "sources_base/world/memmgr.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cstdint>
#include <cstring>

void* hash_table[10000];

void MemoryManager_Init() { std::memset(hash_table, 0, sizeof hash_table); }

void MemoryManager_Check() {
    const uintptr_t deleted = ~uintptr_t(0);
    for (void* entry : hash_table) {
        if (!entry || reinterpret_cast<uintptr_t>(entry) == deleted) continue;
        // The check once verified the entry's guard bytes; nothing registers allocations any more.
    }
}

namespace {
QTV_AT_START(Legacy_RegisterReset(&MemoryManager_Init));
} // namespace
