// Story world effects, planets and buildings, and the chapter set-up operations.
#include "sources_base/story/story_effects.h"

#include "sources_base/colony/colony_screen.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_setup.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Every test works on the game's global world, so the fixture resets it before and after each one.
// SetUp keeps the order reset, fixture world, then single values, because a later reset would wipe
// what was set. The tests then call the story functions directly and read the world arrays to see
// the result.
class StoryWorldEffects : public testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture(6);
        Nehezseg = 2;
        // Changes made during a test are booked to this story, so WIN(801, ...) can take them
        // back. It is also the id that the story-ending exception carries in the supernova test.
        StoryLastChecked = 801;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The chance functions take no spy argument and read the current one, so the helper selects
    // spy 1 of empire 1 as well as setting its skills. Skills are stored in 8 bits: a value above
    // 255 would wrap.
    static void spy_skills(int s1, int s2, int s3) {
        KemkedesTulaj = 1;
        KemkedesAktKem = 1;
        Kemek[1][1].sTudas[1] = uint8_t(s1);
        Kemek[1][1].sTudas[2] = uint8_t(s2);
        Kemek[1][1].sTudas[3] = uint8_t(s3);
    }
    // Counts the buildings whose type lies in lo..hi, both ends included. Slots start at 1; each
    // comparison adds 0 or 1.
    static int buildings_of(int planet, int lo, int hi) {
        int n = 0;
        for (int s = 1; s <= BuildingSlots(planet); ++s)
            n += Epuletek[planet][s].eTipus >= lo && Epuletek[planet][s].eTipus <= hi;
        return n;
    }
};

TEST_F(StoryWorldEffects, TheCheapMarketIsANestedSwitchOnThePrices) {
    TradeHanyTradeCuccVan = 1;
    TradeTervek[0].tAr = 999;
    // Two calls with true nest: the price is cut once, 999 x 80 % = 799. The first false only
    // closes the inner level, so 799 stays; the second restores the price, and a third finds the
    // switch already at 0 and must not raise it again.
    st_SetTozsdeOlcso(true);
    st_SetTozsdeOlcso(true);
    st_SetTozsdeOlcso(false);
    EXPECT_EQ(TradeTervek[0].tAr, 799);
    st_SetTozsdeOlcso(false);
    EXPECT_EQ(TradeTervek[0].tAr, 998); // 799 x 125 %, cut twice
    st_SetTozsdeOlcso(false);
    EXPECT_EQ(TradeTervek[0].tAr, 998);
    EXPECT_EQ(StoryAdat.CheapMarket, 0);
    TradeTervek[1].tAr = 100;
    st_CheckTradeTervAr(1);
    EXPECT_EQ(TradeTervek[1].tAr, 100);
    // Only offer 0 is counted in TradeHanyTradeCuccVan, so the switch leaves offer 1 alone and the
    // check of that single offer makes the cut: 100 becomes 80. Had both cut it, the price would
    // be 64.
    st_SetTozsdeOlcso(true);
    st_CheckTradeTervAr(1);
    EXPECT_EQ(TradeTervek[1].tAr, 80);
}

TEST_F(StoryWorldEffects, SpyChancesByKindAndLimits) {
    // The first three rows share the kind and difficulty to show the limits: skill 12 gives 60
    // within 10..90, but 80 once the minimum is 80, and skill 30 stops at the maximum of 90. The
    // last two rows use kinds that draw on two skills.
    const struct {
        int s1, s2, s3, kind, difficulty, min, max, chance;
    } cases[] = {
        {12, 0, 0, 1, 100, 10, 90, 60}, {12, 0, 0, 1, 100, 80, 90, 80}, {30, 0, 0, 1, 100, 10, 90, 90},
        {10, 0, 10, 3, 50, 0, 100, 100}, {0, 4, 2, 4, 100, 0, 100, 17},
    };
    for (const auto& c : cases) {
        spy_skills(c.s1, c.s2, c.s3);
        EXPECT_EQ(st_KemEsely(c.kind, c.difficulty, c.min, c.max, false), c.chance) << c.s1 << " " << c.kind;
    }
    spy_skills(0, 5, 5);
    // Here the skill adds to a base instead of being scaled by a difficulty: 10 + 5 x 10 = 60.
    EXPECT_EQ(st_KemEselyLin(4, 10, 10, 10, 100, false), 60);
    // The capture must exist before the call that fails its check, or the report would not be
    // recorded. An unknown kind such as 9 is reported, yet the call still returns 10, the base
    // without any skill.
    testsupport::AssertionCapture checks;
    EXPECT_EQ(st_KemEselyLin(9, 10, 10, 0, 100, false), 10);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "0");
}

// A difficulty of 0 or below would divide by zero: there is no chance at all.
TEST_F(StoryWorldEffects, ASpyChanceWithoutADifficultyIsZero) {
    // Skills this high would reach the maximum of 90, and the minimum is 10. A result of 0
    // therefore shows that the difficulty is tested before the limits are applied.
    spy_skills(50, 50, 50);
    for (int difficulty : {0, -3}) {
        EXPECT_EQ(st_KemEsely(1, difficulty, 10, 90, false), 0) << difficulty;
        EXPECT_EQ(st_KemEsely(1, difficulty, 10, 90, true), 0) << difficulty;
    }
}

TEST_F(StoryWorldEffects, WarLowersOnlyHowTheSecondEmpireStandsTowardsTheFirst) {
    Viszony[2][3].vStoryViszony = Viszony[3][2].vStoryViszony = 500;
    // With the arguments (2, 3) the score that falls is Viszony[3][2], from 500 to -9500, while
    // the alliance state is written in both directions. Swapping the arguments would punish the
    // other empire.
    st_SetHaborusViszony(2, 3);
    EXPECT_EQ(Viszony[3][2].vStoryViszony, 500 - 10000);
    EXPECT_EQ(Viszony[2][3].vStoryViszony, 500);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 1);
    EXPECT_EQ(Viszony[3][2].vSzovetsegiAllapot, 1);
    EXPECT_TRUE(st_HaborubanAllE(2, 3));
    // The alliance replaces state 1 with 5, and asking with the arguments reversed shows that the
    // war is over from either side.
    st_SetSzovetsegesViszony(2, 3);
    EXPECT_EQ(Viszony[3][2].vSzovetsegiAllapot, 5);
    EXPECT_FALSE(st_HaborubanAllE(3, 2));
}

// The story component is 16 bits: a change beyond it stops at the limit instead of turning a friend into a foe.
TEST_F(StoryWorldEffects, ARelationChangeStopsAtTheSixteenBitLimits) {
    Viszony[3][2].vStoryViszony = 30000;
    // The change is given in hundredths of what is stored: 100 means 10000, so 30000 would become
    // 40000 and is held at 32767. The war below subtracts 10000 from -30000 and is held at -32768.
    st_ViszonyValt(2, 3, 100);
    EXPECT_EQ(Viszony[3][2].vStoryViszony, INT16_MAX);
    Viszony[3][2].vStoryViszony = -30000;
    st_SetHaborusViszony(2, 3);
    EXPECT_EQ(Viszony[3][2].vStoryViszony, INT16_MIN);
}

TEST_F(StoryWorldEffects, EveryoneButEmpireFiveAndThePlayerHearsTheChange) {
    // A change of 3 is stored as 300, by the same factor of 100 as for a single pair of empires.
    st_ViszonyMindenkivel(3);
    for (int e = 1; e <= 8; ++e) EXPECT_EQ(Viszony[e][EN].vStoryViszony, (e == 5 || e == EN) ? 0 : 300) << e;
}

TEST_F(StoryWorldEffects, CivilBuildingsFollowThePopulation) {
    // The rows sit on the thresholds. At 3000 people nothing is built, one more person brings a
    // power plant, and at 5001 there is also one house and one factory.
    const struct {
        int population, houses, factories, plants;
    } cases[] = {{3000, 0, 0, 0}, {3001, 0, 0, 1}, {5001, 1, 1, 1}};
    for (const auto& c : cases) {
        Bolygok[3].pTulaj = 2;
        // The slots are emptied for each row, otherwise the buildings of the row before would be
        // counted too.
        for (int s = 1; s <= BuildingSlots(3); ++s) Epuletek[3][s].eTipus = 0;
        Bolygok[3].pLakossag = c.population;
        GenerateCivilBuildings(3);
        EXPECT_EQ(buildings_of(3, 2, 3), c.houses) << c.population;
        EXPECT_EQ(buildings_of(3, 4, 5), c.factories) << c.population;
        EXPECT_EQ(buildings_of(3, 10, 13), c.plants) << c.population;
    }
}

TEST_F(StoryWorldEffects, StoryMissionsBySpyMissionAndTheirUndo) {
    StartStory(801, true);
    EXPECT_EQ(st_GetKuldetesID(8021), 15);
    EXPECT_EQ(st_EnableKemKuldetes(8021), 1);
    EXPECT_EQ(st_IsKemKuldetesEnabled(8021), 1);
    // A story mission number without a spy mission behind it is refused with 0.
    EXPECT_EQ(st_EnableKemKuldetes(4242), 0);
    // The mission number begins with 802, yet ending story 801 disables it again: the undo entry
    // belongs to the story being checked, not to the one in the number.
    WIN(801, true);
    EXPECT_EQ(st_IsKemKuldetesEnabled(8021), 0);
}

// The earthquake of planet 0 would open the colony screen of the new-planet template: it stops after the report.
TEST_F(StoryWorldEffects, AnEarthquakeWithoutAPlanetIsReportedAndGoesNoFurther) {
    testsupport::AssertionCapture checks;
    AktKepKell = 0;
    st_Foldrenges(0);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "b");
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(Colony_foldrenges, 0);
    // A real planet does ask for the colony screen: the screen request becomes 3, and both the
    // planet request and the earthquake mark name planet 2.
    st_Foldrenges(2);
    EXPECT_EQ(AktKepKell, 3);
    EXPECT_EQ(AktPlanetKell, 2);
    EXPECT_EQ(Colony_foldrenges, 2);
}

// --- Planets and buildings ---------------------------------------------------------------------------------------

TEST_F(StoryWorldEffects, HidingThenUnhidingLeavesEveryEmpireAtKnownButUnexplored) {
    // Planet functions accept a story id such as 8020, once it is bound here, or a planet index
    // written as a negative number, so -2 is planet 2. The test hides by one form and unhides by
    // the other.
    st_bAddNewAzonosito(2, 8020);
    // Empire 1 starts at a higher exploration level to show that hiding forgets it: unhiding gives
    // 0 to everyone and does not restore the 2.
    Bolygok[2].pFelderites[1] = 2;
    st_bHide(8020);
    for (int e = 1; e <= 18; ++e) EXPECT_EQ(Bolygok[2].pFelderites[e], -1) << e;
    st_bUnhide(-2);
    for (int e = 1; e <= 18; ++e) EXPECT_EQ(Bolygok[2].pFelderites[e], 0) << e;
}

TEST_F(StoryWorldEffects, ShowingAPlanetIntroducesItsOwnerOnceAndKeepsItsExploration) {
    st_bAddNewAzonosito(2, 8020);
    // The acquaintance is cleared first, so the 1 found afterwards can only come from showing the
    // planet.
    BirodalomIsmeri[EN][2] = 0;
    EXPECT_TRUE(st_bShow(8020, -1));
    EXPECT_EQ(BirodalomIsmeri[EN][2], 1);
    EXPECT_EQ(Bolygok[2].pFelderites[EN], 1);
    // Showing raises the level to at least 1 but must not lower a planet already explored to 2.
    Bolygok[2].pFelderites[EN] = 2;
    st_bShow(-2, 0);
    EXPECT_EQ(Bolygok[2].pFelderites[EN], 2);
    // Nothing is bound to 8021, so the call returns false and raises StoryError instead of showing
    // some other planet.
    EXPECT_FALSE(st_bShow(8021, -1));
    EXPECT_EQ(StoryError, 1);
}

TEST_F(StoryWorldEffects, ABuildingSearchPrefersUndamagedBuildingsWhateverTheirOrder) {
    Bolygok[2].pFelderites[EN] = 1;
    Bolygok[3].pTulaj = 2;
    Bolygok[3].pFelderites[EN] = 1;
    // EpuletNew returns the slot of the new building, with 0 for failure; the last argument is the
    // damage. The undamaged building is created between two damaged ones, so neither first nor
    // last place would find it.
    const int damaged1 = EpuletNew(2, 2, true, 0, 0, 40);
    const int whole = EpuletNew(3, 2, true, 0, 0, 0);
    const int damaged2 = EpuletNew(3, 4, true, 10, 10, 30);
    ASSERT_TRUE(damaged1 && whole && damaged2);
    // The search is repeated so that a choice that varies between calls would sooner or later show
    // a damaged building.
    for (int i = 0; i < 30; ++i) {
        int planet = -1, slot = -1;
        EXPECT_EQ(st_eSearch(2, &planet, &slot, 0), 3);
        EXPECT_EQ(slot, whole);
    }
    // Only damaged ones: one of them.
    Epuletek[3][whole].eDamage = 10;
    int planet = 0, slot = 0;
    EXPECT_NE(st_eSearch(2, &planet, &slot, 0), 0);
    // Mode 1 without power plants: the first building of the empire.
    EXPECT_EQ(st_eSearch(2, &planet, &slot, 1), 2);
    EXPECT_EQ(slot, damaged1);
    // The slot of a type on any planet.
    EXPECT_EQ(st_eSearch3(0, 4), damaged2);
    EXPECT_EQ(st_eSearch3(0, 55), 0);
}

TEST_F(StoryWorldEffects, ExtraFlagsAreSetOnAPlanetAndTakenBackWhenTheStoryEnds) {
    StartStory(801, true);
    st_bSetExtra(-2, true);
    EXPECT_EQ(Bolygok[2].pLazadasTiltva, 1);
    EXPECT_EQ(Bolygok[2].pMiFoglalasTiltva, 1);
    // Ending the story clears both flags and drops the undo entry, which leaves the list empty.
    WIN(801, true);
    EXPECT_EQ(Bolygok[2].pLazadasTiltva, 0);
    EXPECT_EQ(st_vOzonvizMut, 0);
    // Binding planet 2 to a story id is enough to forbid the bomb there, while the unbound planet
    // 3 still accepts it.
    st_bAddNewAzonosito(2, 8020);
    EXPECT_FALSE(st_bRakhatoNovabomb(2));
    EXPECT_TRUE(st_bRakhatoNovabomb(3));
}

// The test reads the second story byte only, by story planet id or by planet index; a missing planet is not extra.
TEST_F(StoryWorldEffects, IsExtraTestsTheConquestByteOfAPlanetByIdOrIndex) {
    st_bAddNewAzonosito(2, 8020);
    EXPECT_FALSE(st_bIsExtra(8020));
    Bolygok[2].pLazadasTiltva = 1;
    EXPECT_FALSE(st_bIsExtra(-2)) << "the first byte alone";
    Bolygok[2].pMiFoglalasTiltva = 1;
    EXPECT_TRUE(st_bIsExtra(8020));
    EXPECT_TRUE(st_bIsExtra(-2));
    // With the first byte cleared the answer stays true, so the second byte alone decides.
    Bolygok[2].pLazadasTiltva = 0;
    EXPECT_TRUE(st_bIsExtra(-2));
    EXPECT_FALSE(st_bIsExtra(8029)) << "an unbound id";
    EXPECT_EQ(StoryError, 1);
    EXPECT_FALSE(st_bIsExtra(0)) << "the planet template";
    // An index outside the planet table must give false without reading past the table.
    EXPECT_FALSE(st_bIsExtra(-201));
}

// --- Chapter set-up ------------------------------------------------------------------------------------------------

// An unbound story planet resolves to 0, the new-planet template: each operation reports it and changes nothing.
TEST_F(StoryWorldEffects, UnboundChapterPlanetsAreReportedAndTheTemplateStaysAsItWas) {
    // The template is made unknown to all empires first, so that an operation showing planet 0 by
    // mistake would change these bytes and fail the comparison below.
    for (int e = 1; e <= 18; ++e) Bolygok[0].pFelderites[e] = -1;
    const BolygoTipus template_before = Bolygok[0];
    testsupport::AssertionCapture checks;
    StoryInit804();
    StoryInit809();
    StoryInit8160();
    // The seven reports are the sum over the three set-ups, so another planet looked up in one of
    // them changes this number.
    EXPECT_EQ(checks.reports().size(), 7u);
    EXPECT_EQ(std::memcmp(&Bolygok[0], &template_before, sizeof template_before), 0);
    // Bound, planet 3 goes to empire 10 and is seen by everyone.
    st_bAddNewAzonosito(3, 8160);
    Bolygok[3].pFelderites[4] = -1;
    BirodalomEl[10] = 1;
    StoryInit8160();
    EXPECT_EQ(Bolygok[3].pTulaj, 10);
    EXPECT_EQ(Bolygok[3].pFelderites[4], 0);
}

TEST_F(StoryWorldEffects, TheChapter839SetUpBindsNothingWithoutPlayerPlanets) {
    // Planet 1 is the player's only planet in this world; without it the set-up has no place to
    // start from and leaves all three ids unbound, which reads as 0.
    Bolygok[1].pTulaj = 0;
    StoryInit839_GenerateBolygok();
    for (int id : {8391, 8392, 8393}) EXPECT_EQ(st_bBinding(id), 0) << id;
    // Bound by the map: the planets are kept and only shown.
    st_bAddNewAzonosito(1, 8391);
    st_bAddNewAzonosito(2, 8392);
    st_bAddNewAzonosito(3, 8393);
    Bolygok[2].pFelderites[3] = -1;
    StoryInit839_GenerateBolygok();
    EXPECT_EQ(st_bBinding(8392), 2);
    EXPECT_EQ(Bolygok[2].pFelderites[3], 0);
}

TEST_F(StoryWorldEffects, AMissingSecondSupernovaPlanetEndsTheStoryWithTheWorldUnchanged) {
    st_bAddNewAzonosito(3, 8301);
    // The first planet is bound and the second is not. An equal hash afterwards proves that both
    // are looked up before either is changed.
    const uint64_t before = testsupport::WorldHash();
    try {
        StoryInit_GenerateSupernovaBolygok_de_nem_kell_elore_meghivni(1);
        // Reached only when no exception came, because the set-up ends the story by throwing
        // CStoryWinException.
        ADD_FAILURE() << "the story goes on";
    } catch (const CStoryWinException& e) {
        EXPECT_EQ(e.id, 801);
    }
    EXPECT_EQ(testsupport::WorldHash(), before);
    // Both there: empire 16 with race 11 holds them, the first with its extra flags.
    st_bAddNewAzonosito(2, 8302);
    BirodalomEl[16] = 1;
    StoryInit_GenerateSupernovaBolygok_de_nem_kell_elore_meghivni(7);
    EXPECT_EQ(Bolygok[3].pTulaj, 16);
    EXPECT_EQ(Bolygok[2].pTulaj, 16);
    EXPECT_EQ(Bolygok[2].pFaj, 11);
    EXPECT_EQ(Bolygok[3].pLazadasTiltva, 1);
}

// --- Research, production and game information --------------------------------------------------------------------

TEST_F(StoryWorldEffects, AnInventionStateGivenByTheStory) {
    // The arguments are invention, state and empire. State 4 also makes 21 the current research of
    // empire 2, and going back to 3 must clear that, or the empire would go on researching it.
    st_SetTalalmanyAllapot(21, 4, 2);
    EXPECT_EQ(ResearchAktFejlesztett[2], 21);
    EXPECT_EQ(st_GetRandomFejlesztesalattiTalalmany(2), 21);
    EXPECT_EQ(Talalmanyok[21].rProjectAllapot[2], 4);
    st_SetTalalmanyAllapot(21, 3, 2);
    EXPECT_EQ(ResearchAktFejlesztett[2], 0);
    // State 5 is additionally announced in TalalmanyVodor under the empire's number.
    EXPECT_EQ(st_SetTalalmanyAllapot(22, 5, 2), 1);
    EXPECT_EQ(Talalmanyok[22].rProjectAllapot[2], 5);
    EXPECT_TRUE(TalalmanyVodor.isElem(2));
    // An invention outside the table changes nothing.
    const uint64_t before = testsupport::WorldHash();
    // The table runs from 1 to 192, so 0 and 193 are the nearest numbers outside it.
    st_SetTalalmanyAllapot(0, 5, 2);
    st_SetTalalmanyAllapot(193, 5, 2);
    EXPECT_EQ(testsupport::WorldHash(), before);
}

TEST_F(StoryWorldEffects, AResearchableInventionIsTheFirstOfItsArea) {
    for (int t = 1; t <= 192; ++t) Talalmanyok[t].rProjectAllapot[2] = 0;
    EXPECT_EQ(st_GetRandomIsmertTalalmany(2), 0);
    // Two inventions are at state 3 and the lower, 35, is expected. Despite the function's name
    // the result here is fixed, and 0 means there is none.
    Talalmanyok[35].rProjectAllapot[2] = 3;
    Talalmanyok[40].rProjectAllapot[2] = 3;
    EXPECT_EQ(st_GetRandomIsmertTalalmany(2), 35);
}

TEST_F(StoryWorldEffects, AggressiveProductionFillsTheFirstThreePlaces) {
    st_bSetAgresszivGyartas(-2, 0);
    const BolygoGyartasTipus& g = Bolygok[2].pGyartas;
    EXPECT_EQ(g.pProdTerv[0][0], 2);
    // The amount is drawn at random, so only its range of 2 to 6 can be tested.
    EXPECT_GE(g.pProdDarab[0][0], 2);
    EXPECT_LE(g.pProdDarab[0][0], 6);
    EXPECT_EQ(g.pProdIsmetel[0][1], 1);
    EXPECT_EQ(g.pProdTerv[0][2], 3);
    // The time left starts at the full building time of the design in the first place, design 2 of
    // empire 2.
    EXPECT_EQ(g.pProdHatra[0], Tervek[2][2].tGyartasIdo);
    // An index outside the planets ends the story by exception here, where other planet functions
    // only return false.
    EXPECT_THROW(st_bSetAgresszivGyartas(-300, 0), CStoryWinException);
}

TEST_F(StoryWorldEffects, AGameInfoIsRegisteredOnceAndItsRemovalClearsTheRegistration) {
    st_AddGameInfo(8021, "a", "b", "c", 1, -1);
    st_AddGameInfo(8021, "a", "b", "c", 1, -1);
    int registered = 0;
    // The owner comes from the info's own number, 8021 / 10 = 802, and not from the story last
    // checked, which is 801.
    for (int k = 0; k < st_vOzonvizMut; ++k) registered += st_vOzonviz[k].kind == 4 && st_vOzonviz[k].owner == 802;
    EXPECT_EQ(registered, 1);
    st_RemoveGameInfo(8021);
    for (int k = 0; k < st_vOzonvizMut; ++k) EXPECT_NE(st_vOzonviz[k].kind, 4);
}

TEST_F(StoryWorldEffects, TheSaleLineOfAnUnsellableDesignDependsOnItsStoryFamily) {
    StrTabMut = 0;
    for (int n : {1762, 1763, 1802, 1803, 2352}) {
        // A text id holds the group 5 in its upper 16 bits and the line number in the lower ones.
        // Each text is its own number, so the result names the line that was chosen.
        StrTab[StrTabMut].id = 5 * 65536 + n;
        StrTab[StrTabMut].text = std::to_string(n).c_str();
        ++StrTabMut;
    }
    const struct {
        int family;
        bool dismiss;
        const char* text;
    } cases[] = {{180, true, "1802"}, {180, false, "1803"}, {235, false, "2352"}, {0, true, "1762"}, {0, false, "1763"}};
    for (const auto& c : cases) {
        // The last digit is dropped to find the family: 1803 / 10 = 180. For family 0 the stored
        // value is 3, which selects the general lines.
        Tervek[EN][1].tStorySzin = c.family * 10 + 3;
        EXPECT_STREQ(GetHosElkuldesStr(EN, 1, c.dismiss), c.text) << c.family;
    }
    // Another empire's design is no story design of the player's.
    Tervek[2][1].tStorySzin = 1803;
    EXPECT_STREQ(GetHosElkuldesStr(2, 1, true), "1762");
}

TEST_F(StoryWorldEffects, APlanetIsMovedJustOutsideThePlayersRadarAwayFromOtherPlanets) {
    for (int e = 0; e <= 18; ++e)
        for (int k = 0; k < 8; ++k) RadarHatotav2[e][k] = 30.0f;
    Bolygok[1].pFelderites[EN] = 1;
    ASSERT_TRUE(st_SetBolygoCoord(3, 0));
    const float dx = Bolygok[3].px - Bolygok[1].px, dy = Bolygok[3].py - Bolygok[1].py;
    const float d = std::sqrt(dx * dx + dy * dy);
    // The planet lands between 30 + 28 = 58 and 30 + 60 = 90 from the player's planet, beyond the
    // radar radius of 30. The 1 on each side allows for rounding of the coordinates.
    EXPECT_GE(d, 30 + 40 * 0.7f - 1);
    EXPECT_LE(d, 30 + 40 * 1.5f + 1);
    EXPECT_FALSE(st_IsInRR(int(Bolygok[3].px), int(Bolygok[3].py), 3));
    // Without a planet of the player there is nowhere to move it.
    Bolygok[1].pTulaj = 0;
    const float x = Bolygok[3].px;
    EXPECT_FALSE(st_SetBolygoCoord(3, 0));
    EXPECT_EQ(Bolygok[3].px, x);
}

TEST_F(StoryWorldEffects, ACounterIntelligenceSpyIsRolledAndTheCurrentSpyRestored) {
    // Empire 4 and spy 7 differ from the spies rolled below, so a selection left behind by the
    // roll would be noticed.
    KemkedesTulaj = 4;
    KemkedesAktKem = 7;
    OsszHanyKem[EN] = 2;
    Kemek[EN][1].sStatusz = 3;
    Kemek[EN][1].sKuldetes = 12; // another mission
    Kemek[EN][2].sStatusz = 3;
    Kemek[EN][2].sKuldetes = 13;
    Kemek[EN][2].sTudas[2] = Kemek[EN][2].sTudas[3] = 100; // a certain catch
    EXPECT_TRUE(st_CounterIntelligence(10));
    EXPECT_EQ(CounterIntelligence_kem, 2);
    EXPECT_EQ(KemkedesTulaj, 4);
    EXPECT_EQ(KemkedesAktKem, 7);
    // With no spy left on mission 13 nobody is rolled, and the spy number must return to 0 instead
    // of keeping the 2 from the catch before.
    Kemek[EN][2].sKuldetes = 12;
    EXPECT_FALSE(st_CounterIntelligence(10));
    EXPECT_EQ(CounterIntelligence_kem, 0);
}

} // namespace
