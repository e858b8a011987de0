// Two peers of one game, run one after the other in this process from the same start: what a peer shows and how
// its wall clock paces the frames must not change the world. One shows a planet's colony, where a retreating unit
// is being taken back up by its transporter, in frames of 10 ms; the other shows the galaxy map with nothing
// selected, in uneven frames and with its animation clock ahead. After a game month both hold the same world.
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/computer_galaxy.h"
#include "tests/support/fake_clock.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lockstep_view_test {
namespace {

struct PeerView {
    bool colony;              // shows the colony of the planet with the retreat, else the galaxy map
    uint32_t frames_ms[2];    // the frame lengths, taken in turn (each at most one game tick long)
    uint32_t sub_tick_lead;   // how far the 10 ms animation clock runs ahead of the game tick's, in ms
};

struct MonthEnd {
    uint64_t hash = 0;
    uint32_t transporter_state = 0;
    float transporter_height = 0;
    int32_t days = 0;
    std::map<std::string, uint64_t> tables; // the hash of each world table, to name the ones that differ
};

int first_own_planet() {
    for (int p = 1; p <= HanyBolygo; ++p)
        if (Bolygok[p].pTulaj == 1) return p;
    return 0;
}

// One terrain with one sky that fits it, for every planet.
void load_one_terrain(testsupport::LegacyDataDir& data) {
    testsupport::background_paragraph sky;
    sky.match = {1};
    std::vector<testsupport::descriptor_paragraph> ground(1);
    ground[0].codes = {1};
    testsupport::load_terrain(data, {sky}, ground);
    for (int p = 1; p <= 200; ++p) Bolygok[p].pMap = 0;
}

// A fresh computer galaxy with one terrain, played by empire 1 as the host of a network game at top speed;
// before_start runs just before the game starts.
template <typename BeforeStart>
void start_hosted_game(testsupport::LegacyDataDir& data, BeforeStart before_start) {
    Legacy_ResetAll();
    testsupport::build_computer_galaxy(40, true);
    load_one_terrain(data);
    EN = 1;
    before_start();
    // A network game whose host is the only human player: no turn waits for another peer's data.
    SuperVisor = true;
    ServerBirodalom = 1;
    MultiStartGame(false);
    SetIdoSpeed(3, false);
}

MonthEnd play_month(const PeerView& view) {
    testsupport::FakeClock clock(100000);
    testsupport::LegacyDataDir data;
    int planet = 0, slot = -1;
    start_hosted_game(data, [&] {
        planet = first_own_planet();
        // A unit of the planet's owner on its field; near the month's end it retreats (below).
        WF& field = Warfare[planet - 1];
        slot = field.AddTank(testsupport::fixture::TANK, 10, 1, -1, false, 20, 20);
        field.Unit(slot)->tankflags &= ~TF_UNPLACED;
    });
    WF& field = Warfare[planet - 1];
    if (view.colony) {
        AktKep = SCREEN_COLONY;
        AktPlanet = planet;
        StarmapMode = 1; // the planet was selected on the galaxy map before its colony opened
    } else {
        AktKep = SCREEN_GALAXY_MAP;
        AktPlanet = 0;
        StarmapMode = 0;
    }
    OldIdo = 100000;
    OldIdo2 = 100000 - int32_t(view.sub_tick_lead);
    const int32_t start = Ido;
    bool retreating = false;
    for (int frame = 0; frame < 20000 && Ido - start < 30 * 50; ++frame) {
        clock.advance(view.frames_ms[frame % 2]);
        FRISSITES();
        // Two days before the month ends (a frame holds at most one tick, so both peers are at the same tick):
        // the retreating unit is taken back up; its transporter is still climbing when the month ends.
        if (!retreating && Ido - start >= 28 * 50) {
            retreating = true;
            WF_Tank& unit = *field.Unit(slot);
            unit.tankflags |= TF_RETREATING;
            unit.transporter.state = HORDOZO_ASCENDING | HORDOZO_CARRYING;
            unit.transporter.height = unit.transporter.x = unit.transporter.y = 0;
        }
    }
    MonthEnd end;
    end.days = (Ido - start) / 50;
    if (const WF_Tank* unit = field.Unit(slot)) {
        end.transporter_state = unit->transporter.state;
        end.transporter_height = unit->transporter.height;
    }
    end.hash = testsupport::WorldHash();
    end.tables = testsupport::WorldHashByName();
    Legacy_ResetAll();
    return end;
}

TEST(LockstepView, APeerShowingAColonyAndOneShowingNothingEndTheMonthAlike) {
    const MonthEnd shown = play_month({true, {10, 10}, 0});
    const MonthEnd nothing = play_month({false, {40, 10}, 30});
    EXPECT_EQ(shown.days, 30) << "a game month ran";
    EXPECT_EQ(nothing.days, 30);
    EXPECT_TRUE(shown.transporter_state & HORDOZO_ASCENDING) << "the transporter is taking the unit away";
    EXPECT_LT(shown.transporter_height, 0.0f) << "it climbed";
    EXPECT_EQ(shown.transporter_state, nothing.transporter_state);
    EXPECT_EQ(shown.transporter_height, nothing.transporter_height);
    EXPECT_EQ(shown.hash, nothing.hash);
    EXPECT_EQ(testsupport::WorldHashDifference(shown.tables, nothing.tables), "") << "the tables that differ";
}

// A paused network game: one peer shows a colony for three seconds of still time, the other the galaxy map. The
// trade port count stands where autobuild raised it since the last economy pass, which a recount would lower.
MonthEnd hold_paused(bool colony) {
    testsupport::FakeClock clock(100000);
    testsupport::LegacyDataDir data;
    start_hosted_game(data, [] {});
    AktKep = colony ? SCREEN_COLONY : SCREEN_GALAXY_MAP;
    AktPlanet = colony ? first_own_planet() : 0;
    OldIdo = OldIdo2 = 100000;
    // A few running ticks first, so that every field's battle state has been worked out by the game on both.
    for (int frame = 0; frame < 60 * 3 + 5; ++frame) {
        if (frame == 5) {
            IdoPause = true; // as a player's pause command leaves it on every peer
            HanyTradePortVan[1] = 2;
        }
        clock.advance(50);
        FRISSITES();
    }
    MonthEnd end;
    end.hash = testsupport::WorldHash();
    end.tables = testsupport::WorldHashByName();
    Legacy_ResetAll();
    return end;
}

TEST(LockstepView, APausedNetworkGameShowingAColonyRecountsNothing) {
    const MonthEnd shown = hold_paused(true);
    const MonthEnd map = hold_paused(false);
    EXPECT_EQ(shown.hash, map.hash);
    EXPECT_EQ(testsupport::WorldHashDifference(shown.tables, map.tables), "") << "the tables that differ";
}

} // namespace
} // namespace lockstep_view_test
