// Scenario files (".scn"): the first byte's low bit picks the load mode (0 a scenario, 1 a campaign map); the rest
// is the file, loaded over a new scenario game, written back as a scenario file and that file loaded again.
#include "fuzz/fuzz_support.h"
#include "sources_base/scenario/scenario_file.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/scenario_files.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    fuzz::asset_files_t files;
    files.add("dataraw/scenario/fuzz.scn", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    testsupport::new_scenario_game();
    LoadScenario("scenario/fuzz.scn", data[0] & 1);
    fuzz::write_file("dataraw/scenario/written.scn", data, 0);
    SaveScenario("dataraw/scenario/written.scn", "fuzz");
    testsupport::new_scenario_game();
    LoadScenario("scenario/written.scn", 0);
    Legacy_ResetAll();
    return 0;
}
