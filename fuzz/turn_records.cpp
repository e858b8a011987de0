// The typed command records of a lock-step turn as peers send them: the input is the turn's data, indexed and
// replayed on a small world (three empires, three planets, a fleet of each player, two units on planet 1's
// battlefield, three spies) by the galaxy's commands, the colony's, the research, the design, the diplomacy and the
// espionage commands and the story records, with one research tick after them; the records no module takes are taken field by field as a
// later module would.
#include "fuzz/fuzz_support.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/design/design.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/research/research.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "tests/support/legacy_world.h"

#include <algorithm>
#include <array>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    fuzz::asset_files_t files;
    Legacy_ResetAll();
    testsupport::build_world_fixture();
    for (int e = 1; e <= 3; ++e) Money[e] = 100000;
    MoneyInit(true, 0);
    for (int p = 1; p <= 3; ++p) Bolygok[p].pGyartas = pGyartas0;
    testsupport::fleet_with_ships(1, 100, 110, {testsupport::fixture::HARCOS, testsupport::fixture::KOLONIZALO});
    testsupport::fleet_with_ships(2, 300, 110, {testsupport::fixture::HARCOS, testsupport::fixture::SZALLITO});
    WF& battlefield = Warfare[0];
    battlefield.planet = 1;
    for (int side : {1, 2}) {
        WF_Tank& unit = *battlefield.Tanks[size_t(battlefield.NewUnitSlot())];
        unit.side = unit.origside = side;
    }
    // Two ready spies of empire 1 and one of empire 2 held captive (status 4), so that every espionage command has
    // a spy to act on.
    for (const auto& [e, j, statusz] : {std::array{1, 1, 1}, std::array{1, 2, 1}, std::array{2, 1, 4}}) {
        KemTipus& spy = Kemek[e][j];
        spy = KemTipus{};
        std::snprintf(spy.sNev, sizeof spy.sNev, "Spy %d", j);
        spy.sStatusz = int16_t(statusz);
        spy.sFaj = 1;
        spy.sKep = 1;
        spy.sRang = 1;
        for (int t = 1; t <= 4; ++t) spy.sTudas[t] = 1;
        OsszHanyKem[e] = std::max(OsszHanyKem[e], j);
    }

    auto* turn = new MultiGameFullData;
    turn->ido = datarecv_ido;
    turn->data.assign(data, data + size);
    datarecv_list[((datarecv_ido % 100) + 100) % 100] = turn; // the reset deletes it
    MULTIGET_Starmap();
    MULTIGET_Colony();
    MULTIGET_Research();
    MULTIGET_Design();
    MULTIGET_Diplomacy();
    MULTIGET_Spy();
    MULTIGET_Story();
    FRISSIT_Research();

    int length[3] = {};
    char field[3][16];
    MultiMezo fields[3] = {{&length[0], 16, field[0]}, {&length[1], 4, field[1]}, {&length[2], 0, field[2]}};
    for (int step = 0, empire = 0, type; step < 64 && (type = Multi_GetNextTipus(-32768, 32767)) != -1; ++step)
        Multi_GetFields(type, &empire, fields, 3);
    Legacy_ResetAll();
    return 0;
}
