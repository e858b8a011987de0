/*
 * Checks that MemoryManager_Check leaves hash_table entries unchanged and MemoryManager_Init nulls
 * them all.
 */
#include "sources_base/world/memmgr.h"

#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(MemoryCheck, TheCheckLeavesEntriesAloneAndInitClearsThem) {
    int block = 0;
    hash_table[0] = &block;
    // An all-ones address points to no object, so the entry must be compared, never dereferenced.
    hash_table[9999] = reinterpret_cast<void*>(~uintptr_t(0));
    MemoryManager_Check();
    EXPECT_EQ(hash_table[0], &block);
    EXPECT_EQ(hash_table[9999], reinterpret_cast<void*>(~uintptr_t(0)));
    MemoryManager_Init();
    for (void* entry : hash_table) ASSERT_EQ(entry, nullptr);
    Legacy_ResetAll();
}

} // namespace
