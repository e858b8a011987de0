// The story engine's saved state as a save game carries it: read back, written again (a state that loads must save
// again to the same bytes), then run through a story check and a story tick with the stories it names.
#include "fuzz/fuzz_support.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_world.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    Legacy_ResetAll();
    testsupport::build_legacy_world(5, 3);
    if (Story_LoadBytes(data, size)) {
        // Saved again, loaded and saved once more: the same bytes (the running set comes back in bucket order).
        const std::vector<uint8_t> saved = Story_SaveBytes();
        if (!Story_LoadBytes(saved.data(), saved.size()) || Story_SaveBytes() != saved) std::abort();
        Story_Check(true);
        FRISSIT_Story();
        WIN(11, true);
    }
    Legacy_ResetAll();
    return 0;
}
