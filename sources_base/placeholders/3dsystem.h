// Stand-in for the legacy 3D engine until it lands: its start-up, the mesh cache's release and the two blocks the
// shut-down frees, and the block release of its math module.
#pragma once

#include <cstdlib>

// Starts the engine; recorded.
void Init3DSystem();
// Frees the main mesh container; recorded.
void FreeMainXVB();
// The scene vertex list and the face memory block.
extern void* scenevertexlist;
extern void* stackmemblock;

// Frees a block and clears its pointer.
template <typename T>
inline void free2(T*& block) {
    std::free(block);
    block = nullptr;
}

#include <cstdint>

// The scene renderer's rotate debug counter, stepped by the console.
extern int32_t rotatedebug;
