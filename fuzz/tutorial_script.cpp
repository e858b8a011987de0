// Tutorial scripts (".tut"): the first byte picks the chapter (low nibble) and how many game ticks pass between
// sub-ticks (high nibble); the rest is the script, started on a small world and stepped for 300 sub-ticks, with
// every event reported once along the way so that waits end.
#include "fuzz/fuzz_support.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_world.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    fuzz::asset_files_t files;
    files.add("dataraw/tutorial/main/script/fuzz.tut",
              std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    Legacy_ResetAll();
    testsupport::build_world_fixture();
    TutorialStart("fuzz", data[0] & 15);
    for (int i = 0; i < 300 && (TutorialActive || TutorialPaused); ++i) {
        TutorialFrissit();
        if (!TutorialPaused) ++TutorialCounter;
        Counter += data[0] >> 4;
        if (i % 7 == 0) TutorialCheckEvent(1 + i / 7 % 43);
        if (TutorialWaitForScreen) AktKep = TutorialMelyikreWait;
        TutorialWaitForBattle = false;
    }
    TutorialStop(true);
    Legacy_ResetAll();
    return 0;
}
