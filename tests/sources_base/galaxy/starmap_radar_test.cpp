#include "sources_base/galaxy/starmap_radar.h"
#include "tests/support/story_probe.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/routines_wormhole.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace testsupport;

// The fixture world with four planets and three empires all at the keyboard (range factor 1), radar technology 1
// (range 30), the fixed radar ranges of a new game; planets 1 (empire 1) and 2 (empire 2) have a base radar.
// Design 7 of every empire is a scout of radar level 3 (reach 50 / 2 = 25), design 8 a cloaked ship.
class Radar : public world_test {
protected:
    static constexpr int SCOUT = 7, CLOAKED = 8;

    void SetUp() override {
        world_test::SetUp();
        HanyBolygo = HanyBolygo2 = 4;
        Bolygok[4].pTulaj = 3;
        Bolygok[4].px = 900.0f, Bolygok[4].py = 900.0f;
        for (int e = 1; e <= 3; ++e) {
            PlayerKi[e] = 1;
            develop(e, 33);
            make_design(e, SCOUT, 5);
            Tervek[e][SCOUT].tRadar = 3;
            make_design(e, CLOAKED, 5);
            Tervek[e][CLOAKED].tFleetCloaking = 1;
        }
        for (int e = 0; e <= 18; ++e)
            for (int k = 0; k < 8; ++k) {
                RadarHatotav2[e][k] = RadarHatotav2Init[k];
                RadarHatotav2Negyzet[e][k] = RadarHatotav2Init[k] * RadarHatotav2Init[k];
            }
        EpuletNew(1, 1, true, 0, 0, 0);
        EpuletNew(2, 1, true, 0, 0, 0);
        for (int a = 0; a <= 18; ++a)
            for (int b = 0; b <= 18; ++b) BirodalomIsmeri[a][b] = a == b;
    }

    static int fleet(int owner, float x, float y, int design = fixture::HARCOS) {
        const int f = FlottaNew("Radar", owner, 0, x, y, 0.0f);
        HajoNew(f, design);
        return f;
    }
    static void pass() {
        Ido2 = 1;
        FRISSIT_Starmap();
    }
    static bool sees(int e, int f) { return Flottak[f].fLathato[e] & 1; }
    static void ally(int a, int b) { Viszony[a][b].vSzovetsegiAllapot = Viszony[b][a].vSzovetsegiAllapot = 5; }
};

TEST_F(Radar, AlliesSharePlanetRadarButNotFleetRadar) {
    ally(1, 2);
    Bolygok[3].px = 110.0f, Bolygok[3].py = 120.0f; // 22 from planet 1
    Bolygok[4].px = 310.0f, Bolygok[4].py = 160.0f; // 22 from the scout, 61 from planet 2
    const int scout = fleet(1, 300.0f, 140.0f, SCOUT); // 40 from planet 2: full reach under allied cover
    const int nearPlanet = fleet(3, 115.0f, 100.0f);
    const int nearScout = fleet(3, 300.0f, 160.0f);
    pass();
    EXPECT_FLOAT_EQ(Flottak[scout].fRadar, 25.0f);
    EXPECT_TRUE(sees(1, nearPlanet));
    EXPECT_TRUE(sees(2, nearPlanet));
    EXPECT_TRUE(sees(1, nearScout));
    EXPECT_FALSE(sees(2, nearScout));
    EXPECT_EQ(Bolygok[3].pFelderites[1], 1);
    EXPECT_EQ(Bolygok[3].pFelderites[2], 1);
    EXPECT_EQ(Bolygok[4].pFelderites[1], 1);
    EXPECT_EQ(Bolygok[4].pFelderites[2], 0);
    EXPECT_EQ(BirodalomIsmeri[1][3], 1); // met through its planet and fleets
    EXPECT_EQ(BirodalomIsmeri[2][3], 1); // through the shared planet radar only
    EXPECT_EQ(BirodalomIsmeri[3][1], 0);
    // Without the alliance empire 2 sees nothing of them.
    Viszony[1][2].vSzovetsegiAllapot = Viszony[2][1].vSzovetsegiAllapot = 3;
    pass();
    EXPECT_FALSE(sees(2, nearPlanet));
}

TEST_F(Radar, ACloakedFleetIsSeenWithinAFifthOfTheDistanceUnlessTheObserverHasRange60) {
    const struct {
        const char* what;
        bool cloaked;
        int technology; // radar inventions 33 up to 32 + this
        float distance;
        bool seen;
    } cases[] = {
        {"plain at 20", false, 1, 20.0f, true},      {"plain at 31", false, 1, 31.0f, false},
        {"cloaked at 20", true, 1, 20.0f, false},    {"cloaked at 5.9", true, 1, 5.9f, true},
        {"cloaked at 6.1", true, 1, 6.1f, false},    {"cloaked, range 60, at 20", true, 4, 20.0f, true},
        {"cloaked, range 50, at 9", true, 3, 9.0f, true}, {"cloaked, range 50, at 11", true, 3, 11.0f, false},
    };
    for (const auto& c : cases) {
        Legacy_ResetAll();
        SetUp();
        for (int n = 33; n <= 32 + c.technology; ++n) develop(1, n);
        const int f = fleet(3, 100.0f + c.distance, 100.0f, c.cloaked ? CLOAKED : fixture::HARCOS);
        pass();
        EXPECT_EQ(sees(1, f), c.seen) << c.what;
    }
}

TEST_F(Radar, AFleetsRadarFadesBetweenTwiceAndThreeTimesItsEmpiresBaseRange) {
    const struct {
        const char* what;
        float dx, dy;
        float reach;
    } cases[] = {
        {"2x", 60.0f, 0.0f, 25.0f}, {"2.5x", 0.0f, 75.0f, 12.5f}, {"3x", 90.0f, 0.0f, 0.0f}, {"far", 500.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const int f = fleet(1, 100.0f + c.dx, 100.0f + c.dy, SCOUT);
        pass();
        EXPECT_NEAR(Flottak[f].fRadar, c.reach, 1e-4) << c.what;
        FlottaDelete(f);
    }
    // Near a radar-enhancing fleet the offset along y counts double and 1.5 x the base range is added.
    const int enhancer = FlottaNew("Beacon", 3, 1011, 500.0f, 500.0f, 0.0f);
    HajoNew(enhancer, fixture::HARCOS);
    const int east = fleet(1, 565.0f, 500.0f, SCOUT);
    const int north = fleet(1, 500.0f, 565.0f, SCOUT);
    pass();
    EXPECT_EQ(RadarnoveloFlottakSzama, 1);
    EXPECT_NEAR(Flottak[east].fRadar, 25.0f * (3.0f - std::sqrt((65.0f * 65.0f + 45.0f) / 900.0f)), 1e-3);
    EXPECT_FLOAT_EQ(Flottak[north].fRadar, 0.0f);
}

TEST_F(Radar, UnownedRadarPlanetsSeeForTheLocalPlayerOnlyInSinglePlayer) {
    Bolygok[3].pRadarRange = 3;                // the fixed range 30
    const int nearFree = fleet(2, 200.0f, 310.0f);
    Bolygok[2].pRadarRange = 3;                // empire 2's planet of level 3: empire 1 shares it in single player
    const int nearForeign = fleet(3, 300.0f, 120.0f);
    pass();
    EXPECT_TRUE(sees(1, nearFree));
    EXPECT_TRUE(sees(1, nearForeign));
    EXPECT_TRUE(sees(2, nearForeign));
    MultiPlayerMode = true;
    pass();
    EXPECT_FALSE(sees(1, nearFree));
    EXPECT_FALSE(sees(1, nearForeign));
    EXPECT_TRUE(sees(2, nearForeign));
}

TEST_F(Radar, AnAttackerComingIntoSightAlertsOnceAndEmpiresMeetOnce) {
    LegacyDataDir data;
    data.write_text("uzenet.txt", crlf_lines({"0014 enemy approaching"}));
    const int attacker = fleet(2, 500.0f, 100.0f);
    FlottaMozgat(attacker, 2, 1, 1.0f, 0.0f);
    const int quiet = FlottaNew("Story", 3, 8072, 500.0f, 100.0f, 0.0f);
    HajoNew(quiet, fixture::HARCOS);
    FlottaMozgat(quiet, 2, 1, 1.0f, 0.0f);
    SetIdoSpeed(3, false);
    pass();
    EXPECT_EQ(UzenetekDb, 0);
    Flottak[attacker].fx = Flottak[quiet].fx = 110.0f;
    pass();
    EXPECT_EQ(UzenetekDb, 1);
    EXPECT_EQ(ScrollUzenetek[1].szam, 14);
    EXPECT_EQ(KigyujtPlayerek(), 2); // empires 2 and 3 met
    EXPECT_EQ(BirodalomIsmeri[1][2], 1);
    EXPECT_EQ(BirodalomIsmeri[1][3], 1);
    Flottak[attacker].fx = Flottak[quiet].fx = 110.0f;
    pass();
    EXPECT_EQ(UzenetekDb, 1);
    EXPECT_EQ(KigyujtPlayerek(), 2);
}

TEST_F(Radar, StoryMarksOnFleetsAndPlanetsAreToldOnceWhenTheLocalPlayerSeesThem) {
    const int marked = fleet(2, 110.0f, 100.0f);
    Flottak[marked].fFlags |= fKellSzolniFelfedezeskor;
    Bolygok[3].px = 100.0f, Bolygok[3].py = 120.0f;
    Bolygok[3].pKellSzolniFelfedezeskor = 1;
    Bolygok[3].pFelderites[1] = 1; // known already: the mark still tells
    pass();
    pass();
    EXPECT_EQ(StoryProbe_Count(10), 1);
    EXPECT_EQ(StoryProbe_Count(11), 1);
    EXPECT_EQ(Flottak[marked].fFlags & fKellSzolniFelfedezeskor, 0);
    EXPECT_EQ(Bolygok[3].pKellSzolniFelfedezeskor, 0);
}

TEST_F(Radar, TheStorysTrackedFleetShowsTheLocalPlayerWhatItSees) {
    const int tracked = fleet(3, 700.0f, 700.0f, SCOUT);
    StoryAdat.ScoutFleet = tracked;
    const int seenByIt = fleet(2, 700.0f, 720.0f);
    Bolygok[3].px = 700.0f, Bolygok[3].py = 690.0f;
    pass();
    EXPECT_TRUE(sees(1, tracked));
    EXPECT_TRUE(sees(1, seenByIt));
    EXPECT_EQ(Bolygok[3].pFelderites[1], 1);
    EXPECT_FLOAT_EQ(Flottak[tracked].fRadar, 25.0f); // its cover is everywhere
    Flottak[tracked].fAllapot |= fHidden;
    pass();
    EXPECT_FALSE(sees(1, tracked));
    EXPECT_FLOAT_EQ(Flottak[tracked].fRadar, 0.0f);
}

} // namespace

namespace {

// Wormhole ends are discovered by the tick for every player empire alike, not only by the local one's sight: an
// end seen by empire 2 becomes known (and its fleet always visible) on every machine; an end nobody sees stays
// unknown.
TEST_F(Radar, WormholeEndsBecomeKnownWhenAnyPlayerEmpireSeesThem) {
    const int w = AddWormhole(130, 100, 800, 800); // end 1 within 30 of planet 2 (empire 2's radar)
    ASSERT_EQ(w, 1);
    const int end1 = Wormhole[w].flotta1, end2 = Wormhole[w].flotta2;
    Bolygok[2].px = 100.0f, Bolygok[2].py = 100.0f;
    Bolygok[1].px = -500.0f, Bolygok[1].py = -500.0f; // far from both ends
    pass();
    EXPECT_TRUE(sees(2, end1));
    EXPECT_FALSE(sees(EN, end1));
    EXPECT_EQ(Wormhole[w].felfedezve1, 1);
    EXPECT_TRUE(Flottak[end1].fFlags & fMindigLathato);
    EXPECT_EQ(Wormhole[w].felfedezve2, 0);
    EXPECT_FALSE(Flottak[end2].fFlags & fMindigLathato);
}

} // namespace
