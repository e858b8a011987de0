/*
 * Gathers reset callbacks in one shared list and replays it.
 */
#include "sources_base/world/legacy_reset.h"

#include <vector>

namespace {
std::vector<void (*)()>& resets() {
    // Built on first use, so other files' static initialisers may register before this file's run.
    static std::vector<void (*)()> list;
    return list;
}
} // namespace

void Legacy_RegisterReset(void (*reset)()) { resets().push_back(reset); }

void Legacy_ResetAll() {
    for (void (*reset)() : resets()) reset();
}
