// Story object lookup and fleets: the random choices and what they draw, the filling protocol of new story fleets,
// the placements and the single-fleet operations.
#include "sources_base/story/story_fleets.h"

#include "sources_base/messages/messages.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tests work on global game tables, so both ends of a test reset them. Fleets, planets and
// ships are plain record numbers into those tables, not pointers.
class StoryFleetOps : public testing::Test {
protected:
    // The reset comes before the fixture is built, so records left by an earlier test can't shift
    // the numbers this one relies on. Tests that need another difficulty than 2 must set it after
    // this point.
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture();
        Nehezseg = 2;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Ship records start at 1, so the loop runs up to and including OsszHanyHajo. Both comparisons
    // bind before the +=, which adds 1 when fleet and design both match and 0 otherwise. A design
    // number means something only together with the fleet's owner, because the design table is
    // indexed by empire first.
    static int ships_of_design(int fleet, int design) {
        int n = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h) n += Hajok[h].hFlotta == fleet && Hajok[h].hTerv == design;
        return n;
    }
};

TEST_F(StoryFleetOps, ARandomPlayerFleetWithoutOneAnswersNothingAfterOneDraw) {
    const uint32_t start = RandSeed[5];
    EXPECT_EQ(st_fSearch(0), 0);
    const uint32_t after = RandSeed[5];
    // Rewinding stream 5 and making one draw by hand must end at the same seed the search left,
    // which pins the count to exactly one. The later inequality is needed too: if a draw did not
    // move the seed, a search without any draw would also pass.
    RandSeed[5] = start;
    rndlog(5, 1, 0, __FILE__, __LINE__);
    EXPECT_EQ(RandSeed[5], after);
    EXPECT_NE(after, start);
    // With fleets of the player one of them is answered.
    const int f = testsupport::fleet_with_ships(1, 10, 10, {1});
    EXPECT_EQ(st_fSearch(0), f);
    EXPECT_EQ(st_fSearch(-2), 0);
}

TEST_F(StoryFleetOps, TheFirstFleetWithAnIdIsFoundAndAfterItsIdIsRemovedTheNext) {
    const int a = FlottaNew("A", 2, 8021, 0, 0, 0);
    const int b = FlottaNew("B", 2, 8021, 0, 0, 0);
    // Taking the lower and higher record keeps the test independent of which slot FlottaNew fills
    // first; the search answers the lowest record carrying the id.
    const int first = std::min(a, b), second = std::max(a, b);
    EXPECT_EQ(st_fSearch(8021), first);
    st_RemoveFlottaAzonosito(8021);
    EXPECT_EQ(st_fSearch(8021), second);
    EXPECT_EQ(StoryError, 0);
    // The first of these two calls takes the id off the remaining fleet and the second finds
    // nobody, so the error count ends at 1, not 2.
    st_RemoveFlottaAzonosito(8021);
    st_RemoveFlottaAzonosito(8021);
    EXPECT_EQ(StoryError, 1);
}

TEST_F(StoryFleetOps, AStoryFleetWithOnlyTanksGetsOneShipOfDesignThreeAtTheEndOfTheCheck) {
    const int f = st_fNewEx("", 2, 8999, 0, 0, 0);
    ASSERT_GT(f, 0);
    st_fAddTank(8999, testsupport::fixture::TANK, 2);
    EXPECT_EQ(Flottak[f].fHanyHajo, 0);
    // The fleet still has no ships here although it has tanks, and tanks alone don't count as
    // filled. The check also puts last_addship back to 0, so no fleet is left waiting.
    Story_Check(true); // the check gives waiting fleets their ship
    EXPECT_EQ(ships_of_design(f, 3), 1);
    EXPECT_EQ(last_addship, 0);
    // A fleet given ships by its script gets none.
    const int g = st_fNewEx("", 2, 8998, 0, 0, 0);
    // The ships must be added before the check runs, as the check is what decides whether the
    // fleet is still empty.
    st_fAddShip(8998, 1, 2);
    Story_Check(true);
    EXPECT_EQ(ships_of_design(g, 3), 0);
    EXPECT_EQ(ships_of_design(g, 1), 2);
}

TEST_F(StoryFleetOps, AShipOfADesignOutsideTheOwnersTableIsNotAdded) {
    const int f = FlottaNew("A", 2, 8021, 0, 0, 0);
    st_fAddShip(8021, 999, 2);
    EXPECT_EQ(StoryError, 1);
    st_fAddShip(8021, 0, 2);
    st_fAddTank(8021, -5, 2);
    // Adding the two counts lets one comparison cover the ship designs 999 and 0 as well as the
    // tank design -5.
    EXPECT_EQ(Flottak[f].fHanyHajo + Flottak[f].fHanyTank, 0);
}

TEST_F(StoryFleetOps, ModeOneWithoutParametersPlacesTheFleetJustOutsideAPlayerPlanetsRadar) {
    // Giving all entries the same range of 40 makes the expected distance independent of the
    // planet's owner or radar level. The offset of 14 to 30 then puts the fleet 54 to 70 away.
    for (int e = 0; e <= 18; ++e)
        for (int k = 0; k < 8; ++k) RadarHatotav2[e][k] = 40.0f;
    // The place is random, so twenty tries probe the bounds. They all reuse id 8021, which is why
    // the returned record is read and not a search by id, which would keep answering the first
    // fleet.
    for (int i = 0; i < 20; ++i) {
        const int f = st_fNewEx("", 2, 8021, 0, 1, 0);
        ASSERT_GT(f, 0);
        ASSERT_EQ(last_fn_b, 1); // the player's one planet
        EXPECT_GE(last_fn_r, 40 + 14);
        EXPECT_LE(last_fn_r, 40 + 30);
        EXPECT_FALSE(st_IsInRR(last_fn_x, last_fn_y, 3));
        EXPECT_EQ(int(Flottak[f].fx), last_fn_x);
    }
}

TEST_F(StoryFleetOps, PlacementModesPutTheFleetWhereTheyName) {
    const int other = FlottaNew("Other", 3, 0, 55, 66, 0);
    // The meaning of param depends on the mode: a planet number for 2, a fleet record for 4. Modes
    // 0 and 7 both end at the centre, (0, 0).
    const struct {
        int mode, param;
        float x, y;
    } cases[] = {
        {2, 2, 300, 100}, // on planet 2
        {4, other, 55, 66},
        {0, 0, 0, 0},
        {7, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const int f = st_fNewEx("", 2, 0, 0, c.mode, c.param);
        EXPECT_EQ(Flottak[f].fx, c.x) << c.mode;
        EXPECT_EQ(Flottak[f].fy, c.y) << c.mode;
    }
    // Mode 3: on the circle of radius 350 about the centre.
    const int f = st_fNewEx("", 2, 0, 0, 3, 0);
    // The angle is free, so the distance from the centre is compared. The tolerance of 1.5 leaves
    // room for whole-number coordinates: dropping both fractions shifts the distance by less than
    // 1.42.
    EXPECT_NEAR(std::hypot(Flottak[f].fx, Flottak[f].fy), 350, 1.5);
}

// Mode 4 without a fleet places the new fleet at the galaxy's centre after the report, never at fleet record 0.
TEST_F(StoryFleetOps, ModeFourWithoutAFleetIsReportedAndUsesTheCentre) {
    // Record 0 gets a position away from the centre; were it left at (0, 0), reading it by mistake
    // would look the same as using the centre.
    Flottak[0].fx = 123;
    Flottak[0].fy = 45;
    testsupport::AssertionCapture checks;
    const int f = st_fNewEx("", 2, 0, 0, 4, 0);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "data!=0");
    EXPECT_EQ(Flottak[f].fx, 0);
    EXPECT_EQ(Flottak[f].fy, 0);
}

TEST_F(StoryFleetOps, TraderIdsFollowTheHighestInUse) {
    EXPECT_EQ(GetNewKereskedoAzonosito(), 10101);
    FlottaNew("T", 9, 10101, 0, 0, 0);
    FlottaNew("T", 9, 10104, 0, 0, 0);
    FlottaNew("Not a trader's", 2, 10200, 0, 0, 0);
    FlottaNew("Not a trader id", 9, 11000, 0, 0, 0);
    // The answer is the highest matching id plus one, 10104 + 1, and the gap at 10102 is not
    // reused. Id 10200 doesn't count because its owner is 2, and 11000 doesn't although its owner
    // is 9.
    EXPECT_EQ(GetNewKereskedoAzonosito(), 10105);
}

TEST_F(StoryFleetOps, SingleFleetFlagsAndOrdersNeedTheirObjects) {
    const int f = FlottaNew("A", 2, 8021, 0, 0, 0);
    st_bAddNewAzonosito(3, 8030);
    st_fSetVillogas(8021, true);
    // These calls accept a story id or, negated, the fleet's record number.
    st_fSetBarat(-f, true);
    st_fShow(8021);
    EXPECT_TRUE(Flottak[f].fFlags & fVillogas);
    EXPECT_TRUE(Flottak[f].fFlags & fBarat);
    EXPECT_TRUE(Flottak[f].fFlags & fMindigLathato);
    st_fHide(-f);
    EXPECT_FALSE(Flottak[f].fFlags & fMindigLathato);
    EXPECT_TRUE(st_FlottaAll(8021));
    EXPECT_FALSE(st_fMoveToPlanet(8021, 8031)); // no such planet
    EXPECT_EQ(StoryError, 1);
    EXPECT_TRUE(st_fMoveToPlanet(8021, 8030));
    EXPECT_EQ(Flottak[f].fCelTipus, 1);
    // For target type 1 the X field holds the planet's number, 3, not a coordinate.
    EXPECT_EQ(int(Flottak[f].fCelX), 3);
    EXPECT_FALSE(st_FlottaAll(8021));
    EXPECT_FALSE(st_FlottaAll(0));
    // Asking about id 0 answers false without adding to the error count, which still stands at 1
    // from the failed move.
    EXPECT_EQ(StoryError, 1);
    EXPECT_TRUE(st_fDelete(8021));
    EXPECT_FALSE(st_fDelete(8021));
}

TEST_F(StoryFleetOps, AnEliminatedFleetDisappearsTowardsTheEdgeOnce) {
    const int f = testsupport::fleet_with_ships(2, 100, 100, {1});
    Flottak[f].fAzonosito = 8021;
    EXPECT_TRUE(st_fEliminate(8021));
    EXPECT_TRUE(Flottak[f].fAllapot & fEltunes);
    EXPECT_EQ(Flottak[f].fMozgasTipus, 1);
    const float x = Flottak[f].fCelX, y = Flottak[f].fCelY;
    // The exit side is drawn at random, so either coordinate may be the one lying on the edge at
    // 300 or -300.
    EXPECT_TRUE(std::abs(x) == 300 || std::abs(y) == 300);
    // Already disappearing and moving: nothing changes, no draw.
    const uint32_t stream = RandSeed[5];
    EXPECT_TRUE(st_fEliminate(8021));
    EXPECT_EQ(RandSeed[5], stream);
    // Standing still again: sent off anew.
    Flottak[f].fMozgasTipus = 0;
    EXPECT_TRUE(st_fEliminate(8021));
    EXPECT_NE(RandSeed[5], stream);
}

TEST_F(StoryFleetOps, AStoryPlanetIdIsItsBindingAndZeroChoosesAnUnownedVisiblePlanetOrEndsTheStory) {
    st_bAddNewAzonosito(3, 8030);
    EXPECT_EQ(st_bSearch(8030, 0), 3);
    EXPECT_EQ(st_bSearch(8031, 0), 0);
    EXPECT_EQ(st_bSearch(0, 0), 3); // the one unowned planet
    EXPECT_EQ(st_bSearch(-2, 0), 2);
    // This leaves no candidate for id 0. With a second argument of 1 the search then answers 0,
    // while with 0 it throws and does not return, the exception carrying the story number from
    // StoryLastChecked.
    Bolygok[3].pFelderites[EN] = -1; // hidden from the player
    EXPECT_EQ(st_bSearch(0, 1), 0);
    StoryLastChecked = 77;
    try {
        st_bSearch(0, 0);
        ADD_FAILURE() << "the story goes on";
    } catch (const CStoryWinException& e) {
        EXPECT_EQ(e.id, 77);
    }
}

TEST_F(StoryFleetOps, AStoryDesignFamilyIsGatheredIntoOneFleetOfTheEmpire) {
    ParseDesignData("123 \"Relic\" II 0 5 17/1");
    for (int d = testsupport::fixture::TERVEK + 1; d <= 39; ++d) testsupport::make_design(2, d, 5);
    const int d3 = testsupport::make_design(3, 40, 5, {{17, 1}});
    // Story mark 123 belongs to family 12, so gathering family 13 leaves this ship alone.
    Tervek[3][d3].tStorySzin = 123;
    const int held = testsupport::fleet_with_ships(3, 400, 50, {d3, 1});
    EXPECT_EQ(st_HajoKigyujt(13, 2), 0); // another family: nothing
    const int g = st_HajoKigyujt(12, 2);
    ASSERT_GT(g, 0);
    EXPECT_EQ(Flottak[g].fTulaj, 2);
    EXPECT_EQ(Flottak[g].fx, 400);
    EXPECT_EQ(last_hajo_kigyujt_flotta, held);
    // The gathered ship now belongs to empire 2, so it must be counted under that empire's own
    // design number for mark 123; d3 is valid only in empire 3's table.
    const int made = st_GetTerv(2, 123, 3);
    EXPECT_EQ(ships_of_design(g, made), 1);
    EXPECT_EQ(ships_of_design(held, d3), 0);
    EXPECT_EQ(ships_of_design(held, 1), 1); // the ordinary ship stays
}

TEST_F(StoryFleetOps, AnAttackOnTheMarkedPlanetDeletesTheFleetAndTellsThePlayerOnce) {
    st_bAddNewAzonosito(3, 8622);
    const int first = testsupport::fleet_with_ships(2, 0, 0, {1});
    Grwar8020hoz(first);
    // A deleted fleet is recognised by its record's owner becoming SZABAD_FLOTTA, so the record
    // number can still be read afterwards.
    EXPECT_EQ(Flottak[first].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(st_vGet(8622), 1);
    ASSERT_EQ(UzenetekSzama, 1);
    EXPECT_EQ(Uzenetek[0].Fajta, 8624);
    // A new fleet is needed because the first is gone. It is deleted just the same, but the
    // message count stays at 1.
    const int second = testsupport::fleet_with_ships(2, 0, 0, {1});
    Grwar8020hoz(second);
    EXPECT_EQ(Flottak[second].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(UzenetekSzama, 1);
}

} // namespace
