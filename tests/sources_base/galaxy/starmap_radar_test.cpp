#include "sources_base/galaxy/starmap_radar.h"
#include "tests/support/story_probe.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
    EXPECT_EQ(IdoSpeed, 3);
    Flottak[attacker].fx = Flottak[quiet].fx = 110.0f;
    pass();
    EXPECT_EQ(UzenetekDb, 1);
    EXPECT_EQ(ScrollUzenetek[1].szam, 14);
    EXPECT_EQ(IdoSpeed, 1) << "in single player the alert slows the game";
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

// A busy galaxy over many strategic ticks: 60 planets of 9 empires, some allied, 150 fleets of one to three ships
// moving to points, fleets given new points as they arrive. The world hash at the end was recorded from the passes as
// they were before the fleets' cover was looked up by owner: the radar's sight and reach must not change with it.
// (Recorded again when the invention templates got their production figures, and when the space-base hulls got their
// station roles: the hash covers the templates and the hull table; without the hull table it is unchanged.)
TEST(RadarPasses, ABusyGalaxyEndsWithTheRecordedWorld) {
    Legacy_ResetAll();
    build_legacy_world(60, 9);
    install_fixture_designs(9);
    for (int e = 0; e <= 18; ++e)
        for (int k = 0; k < 8; ++k) {
            RadarHatotav2[e][k] = RadarHatotav2Init[k];
            RadarHatotav2Negyzet[e][k] = RadarHatotav2Init[k] * RadarHatotav2Init[k];
        }
    for (int e = 1; e <= 9; ++e) {
        develop(e, 33);
        Tervek[e][fixture::HARCOS].tSebesseg = 2.0f;
    }
    for (const auto& [a, b] : {std::pair{1, 2}, {3, 5}, {5, 7}, {4, 9}})
        Viszony[a][b].vSzovetsegiAllapot = Viszony[b][a].vSzovetsegiAllapot = 5;
    for (int p = 1; p <= 60; ++p)
        if (Bolygok[p].pTulaj && p % 3) EpuletNew(p, 1, true, 0, 0, 0);
    const auto point = [](int i, int n) {
        return std::pair{float((i * 97 + n * 389) % 640), float((i * 61 + n * 211) % 480)};
    };
    for (int i = 0; i < 150; ++i) {
        const auto [x, y] = point(i, 0);
        const int f = FlottaNew("Pin", i % 9 + 1, 0, x, y, 0.0f);
        for (int s = 0; s <= i % 3; ++s) HajoNew(f, fixture::HARCOS);
        const auto [tx, ty] = point(i, 1);
        FlottaMozgat(f, 1, 0, tx, ty);
    }
    for (int tick = 1; tick <= 300; ++tick) {
        ++Ido2;
        FRISSIT_Starmap();
        if (tick % 50 == 0)
            for (int f = 1; f <= OsszHanyFlotta; ++f)
                if (Flottak[f].fTulaj != SZABAD_FLOTTA && Flottak[f].fMozgasTipus == 0) {
                    const auto [tx, ty] = point(f, tick / 50 + 2);
                    FlottaMozgat(f, 1, 0, tx, ty);
                }
    }
    // The tables the hash had when the value was recorded: those that joined it later are left out.
    const uint64_t hash = testsupport::WorldHashExcept(
        {"ProgramMode", "ProgramDifficulty", "ProgramMachines", "ProgramGalaxyShape", "MultiplayerBattleStatusz",
         "OnlyServerCanModifyTime", "Multiplayer_speed", "IdoMultiPlayerBattle", "scenario_kezdesi_ido",
         "scenario_registry_name", "BolygoUtolsoKozeliFlotta", "DesignTervSorszam", "MiTervHanyVan", "GameInfoMut",
         "GameInfo", "InfoOldHonap", "OldEtaHonap", "AktEtaDays"});
    Legacy_ResetAll();
    EXPECT_EQ(hash, 0xe35a331921a10b63ull) << std::hex << hash;
}

} // namespace

namespace {

// In a network game the radar pass writes the world alike on every peer, whichever empire the peer plays: a
// discovered wormhole end is shown to every player, the radar row of unowned planets and fleets is no copy of the
// local empire's, the story hears of every player's first meetings, and an attacker coming into the local player's
// sight leaves the game's pace alone (only the commanded speed counts). Each peer's own contact list holds what the
// shared acquaintance table says its empire has met.
TEST_F(Radar, TheRadarPassWritesTheSameWorldWhicheverEmpireIsTheLocalOne) {
    struct Peer {
        uint64_t hash = 0;
        std::vector<std::array<int, 3>> meetings; // story event 11: who met whom
        std::set<int> contacts;
        bool alerted = false;
    } peers[2];
    for (int local = 1; local <= 2; ++local) {
        SCOPED_TRACE(local);
        if (local > 1) {
            TearDown();
            SetUp();
        }
        LegacyDataDir data;
        data.write_text("uzenet.txt", crlf_lines({"0014 enemy approaching"}));
        MultiPlayerMode = true;
        ProgramSebesseg = 4;
        SetIdoSpeed(3, true);
        EN = local;
        develop(2, 34); // empire 2's radar reaches further than empire 1's
        const int w = AddWormhole(130, 100, 800, 800);
        ASSERT_EQ(w, 1);
        Bolygok[2].px = 100.0f, Bolygok[2].py = 100.0f; // end 1 within empire 2's planet radar
        Bolygok[1].px = -500.0f, Bolygok[1].py = -500.0f;
        fleet(1, -450.0f, -500.0f, SCOUT);
        fleet(2, 110.0f, 100.0f, SCOUT);
        const int attacker = fleet(3, -480.0f, -500.0f); // within empire 1's planet radar, attacking planet 1
        FlottaMozgat(attacker, 2, 1, 1.0f, 0.0f);
        fleet(4, 90.0f, 100.0f); // within empire 2's planet radar
        pass();
        Ido2 = 11;
        FRISSIT_Starmap();
        ASSERT_EQ(Wormhole[w].felfedezve1, 1);
        EXPECT_TRUE(sees(1, Wormhole[w].flotta1)) << "every player is shown a discovered end";
        EXPECT_TRUE(sees(3, Wormhole[w].flotta1));
        EXPECT_EQ(BirodalomIsmeri[1][3], 1);
        EXPECT_EQ(BirodalomIsmeri[2][4], 1);
        EXPECT_EQ(IdoSpeed, 3) << "the approach alert does not slow a network game";
        Peer& peer = peers[local - 1];
        for (int i = 1; i <= UzenetekDb; ++i) peer.alerted |= ScrollUzenetek[i].szam == 14;
        for (const StorySpecialRecord& r : Story_SpecialLog)
            if (r.v[0] == 11) peer.meetings.push_back({r.v[0], r.v[1], r.v[2]});
        for (int i = 0; i < KigyujtPlayerek(); ++i) peer.contacts.insert(GetPlayerNr(i));
        std::set<int> met;
        for (int e = 1; e <= 8; ++e)
            if (e != EN && BirodalomIsmeri[EN][e]) met.insert(e);
        EXPECT_EQ(peer.contacts, met) << "the local contact list follows the shared acquaintance table";
        peer.hash = testsupport::SharedWorldHash();
    }
    EXPECT_TRUE(peers[0].alerted) << "empire 1's player is warned of the attacker";
    EXPECT_FALSE(peers[1].alerted);
    EXPECT_EQ(peers[0].contacts, (std::set<int>{3}));
    EXPECT_EQ(peers[1].contacts, (std::set<int>{4}));
    const std::vector<std::array<int, 3>> meetings = {{11, 1, 3}, {11, 2, 4}};
    EXPECT_EQ(peers[0].meetings, meetings);
    EXPECT_EQ(peers[1].meetings, meetings);
    EXPECT_EQ(peers[0].hash, peers[1].hash);
}

} // namespace
