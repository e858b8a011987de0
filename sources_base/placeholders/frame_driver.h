// Stand-in for the 3D engine's frame driver until it lands: its start-up of the engine variables, the frame
// scratch stack, the scene vertex list and face memory block that the shut-down frees, and the rotate debug
// counter.
#pragma once

#include <cstddef>
#include <cstdint>

// Resets the engine's variables; recorded.
void Init3DVariables();
// The scratch stack: one block of 3 MiB taken on first use (into stackmemblock); blocks are released strictly in
// reverse order, stfree releasing the most recent whatever its argument. A request that does not fit answers null
// (and is reported once in the log); the caller then skips its work and does not release.
void* stmalloc(size_t size);
void stfree(void* block);
constexpr size_t STACKMEM_SIZE = 3145728;
// The scene vertex list and the face memory block.
extern void* scenevertexlist;
extern void* stackmemblock;
// The diffuse and specular lookup tables that every material points at (the stand-in leaves them zero).
extern uint16_t shadetable[8192];
extern uint16_t speculartable[8192];
// The scene renderer's rotate debug counter, stepped by the console.
extern int32_t rotatedebug;
