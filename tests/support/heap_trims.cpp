// The counting malloc_trim of heap_trims.h.
#include "tests/support/heap_trims.h"

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>

namespace {
std::atomic<int> trims{0};
} // namespace

extern "C" int malloc_trim(size_t pad) noexcept {
    using trim_t = int (*)(size_t);
    // RTLD_NEXT searches past this definition, so the lookup does not find this function and
    // recurse.
    static const trim_t real = reinterpret_cast<trim_t>(dlsym(RTLD_NEXT, "malloc_trim"));
    ++trims;
    // Without a next definition the call still counts and reports 0.
    return real ? real(pad) : 0;
}

namespace testsupport {

int heap_trims() { return trims; }

} // namespace testsupport
