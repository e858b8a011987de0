// The settings store "options.dat" in the user data folder, read at start-up into the global settings and
// the option items.
#include "fuzz/fuzz_support.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "sources_base/shell/options.h"
#include "sources_base/world/legacy_reset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    fuzz::asset_files_t files;
    Legacy_ResetAll();
    DataManager::Terminate();
    fuzz::write_file("home/.palevanegames/qtv/options.dat", data, size);
    InitGlobalRegistrySettings();
    ReadGlobalRegistrySettings();
    CheckOptionsDependencies();
    Legacy_ResetAll();
    return 0;
}
