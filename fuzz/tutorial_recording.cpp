// Tutorial recordings (".mou"): read into the record table, written back and read again alike, and replayed by a
// run that waits for their end.
#include "fuzz/fuzz_support.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    Legacy_ResetAll();
    const int count = TutorialParseMouse(data, int(size));
    if (count >= 0) {
        std::vector<uint8_t> again(size + 64);
        const int written = TutorialWriteMouse(again.data(), int(again.size()), count);
        // What was read is written in no more bytes than it came in, and reads back alike.
        if (written < 0 || size_t(written) > size) std::abort();
        if (TutorialParseMouse(again.data(), written) != count) std::abort();
    }
    fuzz::asset_files_t files;
    files.add("dataraw/tutorial/fuzz/fuzz.mou", std::string(reinterpret_cast<const char*>(data), size));
    files.add("dataraw/tutorial/main/script/fuzz.tut", "<PLAYMOUSE \"fuzz.mou\"> <WAITFORMOUSE> <END>");
    AktKep = 2;
    TutorialStart("fuzz", 0);
    for (int i = 0; i < 200 && TutorialActive; ++i) {
        ++TutorialCounter;
        Mouse_Tutorial_Kezel();
        TutorialFrissit();
    }
    TutorialStop(true);
    Legacy_ResetAll();
    return 0;
}
