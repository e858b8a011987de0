// The sectioned configuration file "qtv_common.cfg" and its key table.
#include "fuzz/fuzz_support.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/legacy_reset.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    fuzz::asset_files_t files;
    files.add("qtv_common.cfg", std::string(reinterpret_cast<const char*>(data), size));
    CFG_Load();
    Legacy_ResetAll();
    return 0;
}
