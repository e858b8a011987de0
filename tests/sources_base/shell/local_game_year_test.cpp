// A year of a local game as the scheduler plays it: the player's commands go through the turn engine like every
// peer's, 17 computer empires play their turns, and the same moves give the same world.
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/computer_galaxy.h"
#include "tests/support/fake_clock.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

namespace local_game_year_test {
namespace {

struct YearEnd {
    uint64_t hash = 0;
    int32_t days = 0;
    int tax = -1;
    float fleet_x = 0, fleet_y = 0;
    int computer_diplomacy_days = 0;
};

int first_own_planet() {
    for (int p = 1; p <= HanyBolygo; ++p)
        if (Bolygok[p].pTulaj == 1) return p;
    return 0;
}

// The player's commands as the galaxy map and the research screen send them: a fleet sent to a point, a tax
// raised, a research started, on days of the year the script names.
void player_commands(int step, int planet, int fleet) {
    int32_t f = fleet, moving = 1, point = 0, p = planet, tax_up = 2, value = 0, invention = 20;
    float x = 400.0f, y = 300.0f;
    switch (step) {
    case 10: Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &moving, 4, &point, 4, &x, 4, &y, 0); break;
    case 40: Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &tax_up, 4, &value, 0); break;
    case 41: Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &tax_up, 4, &value, 0); break;
    case 70: Multi_Send(MULTI_RESEARCH_START, EN, 4, &invention, 0); break;
    default: break;
    }
}

YearEnd play_year(bool with_commands) {
    Legacy_ResetAll();
    testsupport::FakeClock clock(100000);
    testsupport::build_computer_galaxy(60, true);
    EN = 1;
    AktKep = 2;
    const int planet = first_own_planet();
    const int fleet = FlottaNew("Scripted", 1, 0, 100.0f, 100.0f, 0.0f);
    HajoNew(fleet, testsupport::fixture::HARCOS);
    Bolygok[planet].pAdo = 2;
    SingleStartGame();
    SetIdoSpeed(3, false);
    OldIdo = OldIdo2 = 100000;
    clock.advance(1);
    const int32_t start = Ido;
    for (int step = 0; step < 3000 && Ido - start < 18000; ++step) {
        if (with_commands) player_commands(step, planet, fleet);
        clock.advance(50);
        FRISSITES();
    }
    YearEnd end;
    end.days = (Ido - start) / 50;
    end.tax = Bolygok[planet].pAdo;
    end.fleet_x = Flottak[fleet].fx;
    end.fleet_y = Flottak[fleet].fy;
    end.computer_diplomacy_days = DiplomaciaMikorHivtaUtoljara[1][2];
    end.hash = testsupport::WorldHash();
    Legacy_ResetAll();
    return end;
}

TEST(LocalGameYear, TheSamePlayerCommandsGiveTheSameWorldAndTakeEffect) {
    const YearEnd first = play_year(true);
    const YearEnd second = play_year(true);
    EXPECT_EQ(first.days, 360) << "the date advances";
    EXPECT_EQ(first.hash, second.hash);
    // The commands took effect: the fleet went to its point, the tax holds.
    EXPECT_FLOAT_EQ(first.fleet_x, 400.0f);
    EXPECT_FLOAT_EQ(first.fleet_y, 300.0f);
    EXPECT_EQ(first.tax, 4);
    EXPECT_GT(first.computer_diplomacy_days, 0) << "the computer empires played their days";
    const YearEnd idle = play_year(false);
    EXPECT_NE(idle.hash, first.hash);
    EXPECT_EQ(idle.tax, 2);
}

} // namespace
} // namespace local_game_year_test
