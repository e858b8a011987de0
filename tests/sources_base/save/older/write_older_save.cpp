// Writes slot 1 of a saved game of a small world with the version of the game it is built in: make_older_saves.sh
// builds it in an older version's tree, so the file is what that version wrote. It uses only what every such
// version has, and the test that loads the files expects exactly this world.
#include "sources_base/information/info_charts.h"
#include "sources_base/research/research.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/story/story.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/legacy_world.h"
#include "tests/support/user_data_folder.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file to write>\n", argv[0]);
        return 2;
    }
    testsupport::UserDataFolder folder;
    Legacy_ResetAll();
    testsupport::build_world_fixture(3);
    NEWGAME_Research();
    testsupport::build_legacy_world(6, 3);
    for (int p = 1; p <= 6; ++p) {
        EpuletNew(p, 1, true, 10.0f, 10.0f, 100);
        EpuletNew(p, 2, true, 20.0f, 20.0f, 100);
    }
    EpuletDelete(2, 1);
    const int f = testsupport::fleet_with_ships(1, 120.0f, 130.0f, {1, 1});
    testsupport::fleet_with_ships(2, 300.0f, 100.0f, {1});
    TankNew(f, testsupport::fixture::TANK, 2);
    AddWormhole(50, 60, 500, 400);
    StoryVodor[44].Add(300, 1);
    HistoryVodor.Add(12, 2);
    sHanyValtozo = 2;
    sValtozok[1] = {4003, 9};
    sValtozok[2] = {4002, 5};
    Money[1] = 12345.0;
    Ev = 2331, Honap = 5, Nap = 17, OldNap = 17;
    // Carried by a saved game from version 107 on.
    InfoOldHonap = OldEtaHonap = 3;
    AktEtaDays = 17;
    LoadSave(1, "Older", SAVE_SAVE);
    const std::vector<uint8_t> bytes = folder.read("save1.sav");
    FILE* out = std::fopen(argv[1], "wb");
    if (!out || bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(out);
    Legacy_ResetAll();
    return 0;
}
