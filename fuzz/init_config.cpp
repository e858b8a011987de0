// The start-up settings "init/config": name=value lines of a plain file in the working folder.
#include "fuzz/fuzz_support.h"
#include "sources_base/world/routines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    fuzz::write_file("init/config", data, size);
    ConfigFileClass config;
    config.Read("init/config");
    for (const char* name : {"language", "server", "", "x"}) {
        config.GetParam(name, "default");
        config.IsParam(name, "1");
    }
    return 0;
}
