// Scenario files (".scn"): the first byte's low bit picks the load mode (0 a scenario, 1 a campaign map); the rest
// is the file, loaded over a new scenario game; what loads is written back as a scenario file and that file loaded
// again (a refused file leaves the game as it was set up, which the writer's round trip has no need of). The new
// scenario game is set up once and kept as the record stream a saved game holds: each input starts from that
// stream read back over the reset, which a new game's design and computer-player set-up would take far longer to
// make again.
#include "fuzz/fuzz_support.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/scenario/scenario_file.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/save_stream.h"
#include "tests/support/scenario_files.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The new scenario game of every input, as the records of a saved game.
const std::vector<uint8_t>& new_game_records() {
    static const std::vector<uint8_t> records = [] {
        testsupport::new_scenario_game();
        testsupport::save_stream_write();
        LoadSaveVariables(SAVE_SAVE);
        std::vector<uint8_t> bytes = testsupport::save_stream_bytes();
        testsupport::save_stream_close();
        Legacy_ResetAll();
        return bytes;
    }();
    return records;
}

// The world reset and the new scenario game read back into it.
void new_game() {
    Legacy_ResetAll();
    testsupport::install_newgame_templates();
    testsupport::save_stream_read(new_game_records());
    if (!LoadSaveVariables(SAVE_LOAD)) std::abort();
    testsupport::save_stream_close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    new_game_records();
    fuzz::asset_files_t files;
    files.add("dataraw/scenario/fuzz.scn", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    new_game();
    if (LoadScenario("scenario/fuzz.scn", data[0] & 1)) {
        fuzz::write_file("dataraw/scenario/written.scn", data, 0);
        SaveScenario("dataraw/scenario/written.scn", "fuzz");
        new_game();
        LoadScenario("scenario/written.scn", 0);
    }
    Legacy_ResetAll();
    return 0;
}
