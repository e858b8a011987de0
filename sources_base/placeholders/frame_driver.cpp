// Stand-in for the 3D engine's frame driver; see the header.
#include "sources_base/placeholders/frame_driver.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

#include <SDL_log.h>

#include <cstdlib>
#include <vector>

void* scenevertexlist = nullptr;
void* stackmemblock = nullptr;
int32_t rotatedebug;
uint16_t shadetable[8192];
uint16_t speculartable[8192];

namespace {
// The sizes of the blocks taken, most recent last.
std::vector<size_t>& taken() {
    static std::vector<size_t> sizes;
    return sizes;
}
size_t stackmempointer = 0;
} // namespace

void Init3DVariables() { Placeholder_Record("Init3DVariables"); }

void* stmalloc(size_t size) {
    // The shut-down frees the block; what was taken before is gone with it.
    if (!stackmemblock) {
        stackmemblock = std::malloc(STACKMEM_SIZE);
        taken().clear();
        stackmempointer = 0;
    }
    if (!stackmemblock || size > STACKMEM_SIZE - stackmempointer) {
        SDL_Log("stmalloc: %zu bytes do not fit the scratch stack\n", size);
        return nullptr;
    }
    void* block = static_cast<char*>(stackmemblock) + stackmempointer;
    stackmempointer += size;
    taken().push_back(size);
    return block;
}

void stfree(void*) {
    if (taken().empty()) return;
    stackmempointer -= taken().back();
    taken().pop_back();
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             rotatedebug = 0;
                             taken().clear();
                             stackmempointer = 0;
                         }),
                         true);
} // namespace
