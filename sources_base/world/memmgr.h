// The legacy allocation check: an empty shell kept for the developer console, since nothing fills its table.
#pragma once

// 10,000 entries: null empty, all bits set deleted.
extern void* hash_table[10000];

// Clears the table.
void MemoryManager_Init();
// Walks the table, skipping empty and deleted entries; it takes no action.
void MemoryManager_Check();
