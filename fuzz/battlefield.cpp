// A ground battlefield read back from a save stream (the input after its first byte, which picks the save's
// version, 76 to 106), then fought for a few steps as a loaded battle is (the battle AI, the battle step, an unseen
// resolution) and written back.
#include "fuzz/fuzz_support.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/save_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    Legacy_ResetAll();
    const int version = 76 + data[0] % 31;
    testsupport::save_stream_read(std::vector<uint8_t>(data + 1, data + size));
    WF& field = Warfare[0];
    if (field.LoadSave(1, version)) {
        IdoSpeedSzorzoBattle = 1;
        for (int i = 0; i < 3; ++i) {
            field.MI();
            field.Refresh();
        }
        testsupport::save_stream_write();
        field.LoadSave(2, version);
        GrWarSimulatePassCap = 50;
        field.Simulate();
    }
    Legacy_ResetAll();
    return 0;
}
