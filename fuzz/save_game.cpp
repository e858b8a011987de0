// A saved game read back: the input after its first byte is a slot file (first byte even) loaded from the user data
// folder as the options screen loads it, or a multiplayer join state (odd) loaded as a joining client does. What
// loads is saved again.
#include "fuzz/fuzz_support.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/world/legacy_reset.h"

#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    Legacy_ResetAll();
    if (data[0] % 2 == 0) {
        std::string folder = GetSavePath();
        folder.erase(0, std::string(":direct:").size());
        std::ofstream(folder + "save1.sav", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
        LoadSave(1, "", 1);
        LoadSave(2, "again", 2);
    } else {
        LoadSavedGame(data + 1, int64_t(size - 1));
        GetSavedGame(2);
    }
    Legacy_ResetAll();
    return 0;
}
