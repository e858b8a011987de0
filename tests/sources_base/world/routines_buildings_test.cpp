/*
 * Checks how building, planet mark, capture, revolt and epidemic routines change the game's global
 * tables. Tests write the globals they need, call a routine and read globals back, so the setup
 * has to come before the call. The parts are linked: a capture hands over the inventions of
 * finished buildings and can end an epidemic, which shows on a planet as a mark. Random outcomes
 * come from RandSeed[8], which some tests save and replay to learn what was drawn.
 */
#include "sources_base/world/routines_buildings.h"
#include "tests/support/story_probe.h"

#include "sources_base/diplomacy/diplomac_state.h"

#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include "tests/support/tutorial_probe.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The fixture world: planet 1 of empire 1 (the local player), planet 2 of empire 2, planet 3 free.
class Buildings : public testsupport::world_test {
protected:
    // Mark m blinks.
    static void blinking(int m) {
        // The one entry goes to index 1 and InfoStringMut is set one past it, so a second call
        // replaces the blinking mark instead of adding another. m has to fit 16 bits.
        InfoString[1].id = int16_t(m);
        InfoString[1].villog = true;
        InfoStringMut = 2;
    }
};

TEST_F(Buildings, NewBuildingTakesItsDamageAndTimeFromItsType) {
    // Type 2: 10000 hit points, 150 days.
    testsupport::TutorialEventProbe small_house(19);
    // The last argument is damage in percent: 25 % of 10000 gives 2500. The building time is the
    // 150 days times 50, so 7500 is left for a building not finished at once.
    const int s = EpuletNew(1, 2, false, 12.5f, 7.0f, 25);
    ASSERT_EQ(s, 1);
    const EpuletTipus& e = Epuletek[1][s];
    EXPECT_EQ(e.eTipus, 2);
    EXPECT_EQ(e.eTulaj, 1);
    EXPECT_EQ(e.eDamage, 2500);
    EXPECT_EQ(e.eEpIdo, 7500);
    EXPECT_EQ(e.ePlanet, 1);
    EXPECT_FLOAT_EQ(e.ex, 12.5f);
    EXPECT_EQ(e.eModosito, 100);
    EXPECT_EQ(e.eMennyiEnergy, 100);
    EXPECT_EQ(e.eMennyiEmber, 150);
    EXPECT_EQ(e.eMennyireMukodik, 256);
    EXPECT_EQ(HanyEpulet[1], 1);
    EXPECT_EQ(Warfare[0].hanytank, 0); // no defence building: no turrets
    // The local player's power plant is a tutorial event.
    EXPECT_TRUE(small_house.reported());
}

TEST_F(Buildings, BuiltAtOnceIsFinishedAndAnnounced) {
    testsupport::TutorialEventProbe small_house(19);
    const int s = EpuletNew(2, 2, true, 0, 0, 0);
    EXPECT_EQ(Epuletek[2][s].eEpIdo, 0);
    // A defence building built at once has its four turrets in the battle; one under construction waits.
    const int fort = EpuletNew(2, 33, true, 40, 40, 0);
    const int later = EpuletNew(2, 33, false, 60, 60, 0);
    ASSERT_EQ(Warfare[1].hanytank, 8);
    // Both forts take their four turret slots at once, so hanytank is 8. Slots 0 to 3 belong to
    // the finished fort and are used; slots 4 to 7 already name the second building but stay
    // unused.
    for (int u = 0; u < 8; ++u) {
        const WF_Tank& t = *Warfare[1].Tanks[size_t(u)];
        EXPECT_EQ(t.building, u < 4 ? fort : later);
        EXPECT_EQ(Warfare[1].TankUsed(u), u < 4) << u;
    }
    EXPECT_FALSE(small_house.reported()); // not the local player's planet
}

TEST_F(Buildings, RaceFourBuildsFaster) {
    // The race has to be in place before the call, because EpuletNew stores the time in the
    // building. Race 4 needs two thirds of it: 7500 * 2 / 3 = 5000.
    PlayerFaj[2] = 4;
    const int s = EpuletNew(2, 2, false, 0, 0, 0);
    EXPECT_EQ(Epuletek[2][s].eEpIdo, 5000);
}

TEST_F(Buildings, FreeSlotsAreReusedAndTheListGrowsByTwenty) {
    // The third pass (i == 2) puts the defence building in slot 3, and its turrets fill units 0 to
    // 3. One block of 20 is too small for 21 buildings, so the table stands at 40.
    for (int i = 0; i < 21; ++i) EpuletNew(1, i == 2 ? 33 : 2, true, 0, 0, 0);
    // A unit aiming at building 3 loses its target when the building goes, with the building's turrets.
    WF_Tank& aiming = *Warfare[0].Tanks[size_t(Warfare[0].NewUnitSlot())];
    // A negative target names a building, here slot 3. This unit sits behind the four turrets, so
    // hanytank is 5 while RealTankNum is 1: turrets take slots without counting as real tanks.
    aiming.target = -3;
    aiming.tankflags |= TF_TARGET;
    ASSERT_EQ(Warfare[0].RealTankNum(), 1);
    ASSERT_EQ(Warfare[0].hanytank, 5);
    EXPECT_EQ(HanyEpuletBlokk[1], 40);
    EXPECT_EQ(HanyEpuletLefoglalva[1], 21);
    EpuletDelete(1, 5);
    EpuletDelete(1, 3);
    EXPECT_EQ(HanyEpulet[1], 19);
    for (int u = 0; u < 4; ++u) EXPECT_EQ(Warfare[0].Unit(u), nullptr) << u;
    EXPECT_EQ(aiming.GetTarget(), WF_NONE);

    // Deleting leaves gaps, and the lowest is filled first whatever the order of deletion: 5 went
    // before 3, yet 3 comes back first. With both filled, the next building goes behind the 21
    // slots used so far.
    EXPECT_EQ(EpuletNew(1, 2, true, 0, 0, 0), 3);
    EXPECT_EQ(EpuletNew(1, 2, true, 0, 0, 0), 5);
    EXPECT_EQ(EpuletNew(1, 2, true, 0, 0, 0), 22);
    // Deleting a free slot again changes no count.
    EpuletDelete(1, 30);
    EXPECT_EQ(HanyEpulet[1], 22);
}

TEST_F(Buildings, ModifierFollowsMarksAndSurface) {
    struct Case {
        int type, surface, mark;
        int expected;
    } cases[] = {
        {53, 0, 0, 100},   {53, 0, 1561, 0},  {53, 3, 0, 150},  {54, 4, 0, 150},  {54, 4, 1611, 199},
        {20, 0, 1641, 120}, {20, 0, -1651, 0}, {53, 0, 1531, 77}, {21, 0, 1551, 77},
    };
    // Marks 1531 and 1551 take their modifier from the story variable of the same number. 77 is a
    // value the other cases do not give.
    st_vSet(1531, 77);
    st_vSet(1551, 77);
    for (const Case& c : cases) {
        Bolygok[2].pFelszin = uint8_t(c.surface);
        // Six of the nine cases add a mark and a planet holds five. Without emptying the slots,
        // earlier marks could act on the next building and the last one would find no room.
        for (int s = 1; s <= 5; ++s) Bolygok[2].pSpecials[s] = 0;
        if (c.mark) BolygoInfoAdd(2, c.mark, false);
        const int s = EpuletNew(2, c.type, true, 0, 0, 0);
        EXPECT_EQ(Epuletek[2][s].eModosito, c.expected) << c.type << " " << c.mark;
    }
}

TEST_F(Buildings, ColonyViewOfThePlanetGetsTheModel) {
    // AktKep 3 with AktPlanet 1 puts planet 1 on view. AktEpulet starts at a value other than 0,
    // so the last check shows that the deletion reset it.
    AktKep = 3;
    AktPlanet = 1;
    AktEpulet = 4;
    const int s = EpuletNew(1, 2, true, 0, 0, 0);
    // The view makes the slot's record and asks for the roads (its models are the view's own tests).
    EXPECT_GE(LastHanyEpuletLefoglalva, s);
    EXPECT_TRUE(ujrakellcsinalniazutakat);
    ColonyBuildMode = true;
    EpuletDelete(1, s);
    EXPECT_FALSE(ColonyBuildMode) << "a deletion in the view ends the placement";
    EXPECT_EQ(AktEpulet, 0);
}

TEST_F(Buildings, DamageNeverGoesBelowZero) {
    const int s = EpuletNew(1, 2, true, 0, 0, 10);
    // The damage starts at 10 % of 10000, so 1000. Taking 5000 away would give -4000 and is held
    // at 0; adding 700 then gives exactly 700, so no negative remainder was kept.
    EpuletDamage(1, s, -5000, false, 3);
    EXPECT_EQ(Epuletek[1][s].eDamage, 0);
    EpuletDamage(1, s, 700, true, 3);
    EXPECT_EQ(Epuletek[1][s].eDamage, 700);
}

TEST_F(Buildings, SearchLocationBuildsOnlyWhereAPlaceIsFound) {
    // The nearest free site to (10, 20) for a 3 x 3: centres below 15 are kept off the edge.
    const int s = EpuletNewSearchLocation(1, 2, true, 0, 10, 20);
    // An answer of 0 means nothing was built, so it must be ruled out before s is used as a slot.
    // Here x moves from 10 to 15, while y = 20 is far enough from the edge and stays.
    ASSERT_NE(s, 0);
    EXPECT_FLOAT_EQ(Epuletek[1][s].ex, 15.0f);
    EXPECT_FLOAT_EQ(Epuletek[1][s].ey, 20.0f);
    // A start the search refuses: nothing is built.
    EXPECT_EQ(EpuletNewSearchLocation(1, 2, true, 0, 5, 20), 0);
    EXPECT_EQ(HanyEpulet[1], 1);
}

TEST_F(Buildings, ReplacingFinishesEveryBuildingOfOwnedPlanets) {
    EpuletNew(1, 2, false, 100.7f, 50.2f, 50);
    EpuletNew(1, 2, false, 5.5f, 6.2f, 0); // a place the search refuses to start from
    EpuletNew(2, 3, false, 60, 60, 0);
    EpuletNew(3, 2, false, 60, 60, 0); // free planet: left alone
    // Buildings of owned planets come back in their own slots, finished and with damage at 0; the
    // first one started at 5000.
    EpuleteketJoHelyreTesz();
    EXPECT_EQ(Epuletek[1][1].eEpIdo, 0);
    EXPECT_EQ(Epuletek[1][1].eDamage, 0);
    // Searched again from the truncated position, which is free once the building is gone.
    EXPECT_FLOAT_EQ(Epuletek[1][1].ex, 100.0f);
    EXPECT_FLOAT_EQ(Epuletek[1][1].ey, 50.0f);
    // No place found: the old position, truncated.
    EXPECT_FLOAT_EQ(Epuletek[1][2].ex, 5.0f);
    EXPECT_FLOAT_EQ(Epuletek[1][2].ey, 6.0f);
    EXPECT_EQ(Epuletek[2][1].eEpIdo, 0);
    EXPECT_NE(Epuletek[3][1].eEpIdo, 0);
}

// --- Marks ---------------------------------------------------------------------------------------------------------

TEST_F(Buildings, MarksFillFiveSlotsAndBlinkingMarksAreCounted) {
    blinking(500);
    BolygoInfoAdd(3, 500, false);
    BolygoInfoAdd(3, 500, false); // present: not twice
    EXPECT_EQ(Bolygok[3].pVillogas, 1);
    // With true as last argument the mark is added although it is present, so it takes a second
    // slot and is counted again. Each removal below then takes out one copy.
    BolygoInfoAdd(3, 500, true);
    EXPECT_EQ(Bolygok[3].pVillogas, 2);
    // The slots hold 500 twice, so 7, 8 and 9 fill the remaining three and 10 finds no room.
    for (int m : {7, 8, 9, 10}) BolygoInfoAdd(3, m, false); // the sixth is dropped
    EXPECT_FALSE(BolygoInfoIs(3, 10));
    EXPECT_TRUE(BolygoInfoIs(3, 9));
    // The answer is the first match in slot order, not the smallest: 500, 500, 7, 8, 9 gives 500
    // for the range 8 to 600. Once both copies of 500 are gone, the same range gives 8.
    EXPECT_EQ(BolygoInfoRange(3, 8, 600), 500);
    EXPECT_EQ(BolygoInfoRange(3, 501, 600), 0);
    EXPECT_TRUE(BolygoInfoIsAny(3));
    BolygoInfoRemove(3, 500);
    BolygoInfoRemove(3, 500);
    EXPECT_EQ(Bolygok[3].pVillogas, 0);
    BolygoInfoRemove(3, 500); // absent: nothing
    EXPECT_EQ(Bolygok[3].pVillogas, 0);
    EXPECT_EQ(BolygoInfoRange(3, 8, 600), 8);
}

TEST_F(Buildings, RemovingABlinkingMarkNeverDropsTheCounterBelowZero) {
    blinking(500);
    Bolygok[3].pSpecials[2] = 500; // present without having been counted
    // pVillogas is still 0 here, so a plain decrement would take it to -1. The mark itself still
    // has to go.
    BolygoInfoRemove(3, 500);
    EXPECT_EQ(Bolygok[3].pVillogas, 0);
    EXPECT_FALSE(BolygoInfoIsAny(3));
}

// --- Capture ---------------------------------------------------------------------------------------------------------

TEST_F(Buildings, CaptureHandsThePlanetOverAndResetsItsSettings) {
    BolygoTipus& b = Bolygok[2];
    // These settings get values that differ from those expected after the capture, so a reset that
    // did not happen shows up.
    b.pHangulat = 100;
    b.pAdo = 7;
    b.pSpBaseHany = 3;
    b.pGyartas.pProdTerv[0][0] = 4;
    Bolygok[1].pGyartas.pAtiranyitas = 2;
    Bolygok[3].pGyartas.pAtiranyitas = 2; // a free planet keeps its destination
    b.pFelderites[4] = -2;
    BolygoMennyiIdejeLazad[2] = 9;
    // A fleet of the captor is on its way to planet 2, and tanks stand there (a negative first
    // argument of TankNew names a planet). The capture ends the fleet's movement and removes the
    // tanks, so both must exist before the call.
    const int attacker = testsupport::fleet_with_ships(1, 290, 100, {testsupport::fixture::HARCOS});
    FlottaMozgat(attacker, 2, 1, 2, 0);
    ASSERT_TRUE(TankNew(-2, testsupport::fixture::TANK, 3));

    BolygoElfoglal(2, 1);
    EXPECT_EQ(b.pTulaj, 1);
    EXPECT_EQ(b.pHangulat, 500);
    EXPECT_EQ(b.pAdo, 3);
    EXPECT_EQ(b.pAutoBuild, 1);
    EXPECT_EQ(b.pPrioritas, 2);
    EXPECT_EQ(b.pSpBaseHany, 0);
    EXPECT_EQ(b.pGyartas.pProdTerv[0][0], 0);
    EXPECT_EQ(Bolygok[1].pGyartas.pAtiranyitas, 0);
    EXPECT_EQ(Bolygok[3].pGyartas.pAtiranyitas, 2);
    EXPECT_EQ(b.pFelderites[4], 0);
    EXPECT_EQ(BolygoMennyiIdejeLazad[2], 0);
    EXPECT_EQ(Flottak[attacker].fMozgasTipus, 0);
    EXPECT_EQ(b.pHanyTank, 0); // the defenders' tanks went
}

TEST_F(Buildings, CaptureDevelopsTheInventionsOfFinishedBuildings) {
    // The announcement is built from text 0007 with the invention's name in place of %1, so the
    // text has to be there before the capture.
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", "0007 New invention: %1");
    const int finished = EpuletNew(2, 2, true, 0, 0, 0); // invention 82
    EpuletNew(2, 3, false, 0, 0, 0);                     // unfinished: invention 83 stays
    (void)finished;
    // In rProjectAllapot 1 is locked, 3 is open and 5 is developed. Invention 82 goes from 3 to 5
    // with its research time filled up to 90, and 150 goes from 1 to 3 because it needed 82.
    Talalmanyok[82].rKutatasIdo = 90.0f;
    Talalmanyok[82].rProjectAllapot[1] = 3;
    Talalmanyok[83].rProjectAllapot[1] = 3;
    // Locked until 82 is developed; the capture recomputes the new owner's inventions.
    Talalmanyok[150].rNeeded[1] = 82;
    Talalmanyok[150].rProjectAllapot[1] = 1;
    BolygoElfoglal(2, 1);
    EXPECT_EQ(Talalmanyok[82].rProjectAllapot[1], 5);
    EXPECT_EQ(Talalmanyok[82].rNeededNullazva[1], 1);
    EXPECT_EQ(Talalmanyok[82].rKutatasAktIdo[1], 90);
    EXPECT_EQ(Talalmanyok[83].rProjectAllapot[1], 3);
    EXPECT_EQ(Talalmanyok[150].rProjectAllapot[1], 3);
    // The invention gained is announced; the unlocking of 150 adds no second message.
    ASSERT_EQ(UzenetekDb, 1);
    EXPECT_STREQ(ScrollUzenetek[1].szoveg, "New invention: Invention 82");
}

TEST_F(Buildings, CaptureMakesTheNewOwnerKnownToEmpiresThatExploredThePlanet) {
    // Empires 1 and 3 have explored planet 3, so both get to know empire 2. Outside a network game
    // the story hears of the local player's meeting alone, as the record 11, 1, 2.
    Bolygok[3].pFelderites[1] = 1;
    Bolygok[3].pFelderites[3] = 1;
    BolygoElfoglal(3, 2);
    EXPECT_EQ(BirodalomIsmeri[1][2], 1);
    EXPECT_EQ(BirodalomIsmeri[3][2], 1);
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    EXPECT_EQ(Story_SpecialLog[0].v[0], 11);
    EXPECT_EQ(Story_SpecialLog[0].v[1], 1);
    EXPECT_EQ(Story_SpecialLog[0].v[2], 2);
    EXPECT_EQ(KeresPlayer(2), 0); // the local player (1) met empire 2
    // Already known: no second announcement.
    BolygoElfoglal(3, 2);
    EXPECT_EQ(Story_SpecialLog.size(), 1u);
}

// In a network game every peer's stories hear every human player's first meeting, not only its own player's;
// the contact list and its notice stay the local player's.
TEST_F(Buildings, InANetworkGameTheStoriesHearEveryHumanPlayersMeetingOnCapture) {
    const bool network = MultiPlayerMode;
    MultiPlayerMode = true;
    // PlayerKi 1 marks a human player and 2 a computer one. All three have explored the planet, so
    // this value decides whose meeting the stories hear.
    PlayerKi[1] = PlayerKi[3] = 1;
    PlayerKi[4] = 2;
    BirodalomEl[4] = 1;
    Bolygok[3].pFelderites[1] = Bolygok[3].pFelderites[3] = Bolygok[3].pFelderites[4] = 1;
    BolygoElfoglal(3, 2);
    MultiPlayerMode = network;
    std::vector<std::pair<int, int>> heard;
    for (const StorySpecialRecord& r : Story_SpecialLog)
        if (r.v[0] == 11) heard.push_back({r.v[1], r.v[2]});
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 2}, {3, 2}})) << "the computer empire 4 is not heard";
    EXPECT_EQ(BirodalomIsmeri[4][2], 1);
    EXPECT_EQ(KeresPlayer(2), 0) << "the local player (1) met empire 2";
}

TEST_F(Buildings, CaptureClosesTheProductionPanelAndTheColonyModes) {
    // AktPlanet is the planet being captured. The panel is closed by an animation: the capture
    // sets StarmapPModeIn and frame 17 and takes the angles in LastRotate and LastPitch as
    // targets.
    AktPlanet = 2;
    StarmapProductMode = true;
    LastRotate = 1.5f;
    LastPitch = 0.25f;
    StarmapZoomMode = true;
    StarmapSelectTax = true;
    BolygoElfoglal(2, 1);
    EXPECT_TRUE(StarmapPModeIn);
    EXPECT_EQ(StarmapPFrame, 17);
    EXPECT_FLOAT_EQ(TargetRotate, 1.5f);
    EXPECT_FLOAT_EQ(TargetPitch, 0.25f);
    EXPECT_TRUE(PrShipRemove && PrTankRemove);
    EXPECT_FALSE(StarmapZoomMode); // the camera glides back
    EXPECT_FALSE(StarmapSelectTax); // the menus were closed

    // Now in the colony view: planet 2 belongs to the local player since the first capture and
    // goes back to empire 2, so building placement and the open menu both have to end.
    AktKep = 3;
    ColonyBuildMode = true;
    ColonySelectTax = true;
    BolygoElfoglal(2, 2);
    EXPECT_FALSE(ColonyBuildMode);
    EXPECT_TRUE(ColonyRemoveBuilding);
    EXPECT_FALSE(ColonySelectTax);
}

TEST_F(Buildings, CaptureByAnotherEmpireEndsTheEpidemic) {
    // An epidemic is kept in three places that must be cleared together: the planet's time in
    // pVirusIdo, its mark 100 and StoryAdat.VirusActive.
    Bolygok[1].pVirusIdo = 30;
    Virus_CheckAdd(1);
    BolygoElfoglal(1, 2);
    EXPECT_EQ(Bolygok[1].pVirusIdo, 0);
    EXPECT_FALSE(BolygoInfoIs(1, 100));
    EXPECT_EQ(StoryAdat.VirusActive, 0);
}

TEST_F(Buildings, NothingForNoPlanet) {
    // Planet numbers start at 1, and 0 or below must return without a write. Comparing hashes also
    // catches changes that no single check names.
    const uint64_t before = testsupport::WorldHash();
    BolygoElfoglal(0, 1);
    BolygoElfoglal(-4, 1);
    EXPECT_EQ(testsupport::WorldHash(), before);
}

// --- Revolt ----------------------------------------------------------------------------------------------------------

TEST_F(Buildings, RevoltWithoutCandidateMakesThePlanetIndependent) {
    Bolygok[2].pHangulat = 0; // every draw revolts
    // The answer tells who got the planet: 1 the instigator in the second argument, 2 nobody
    // (owner 10), 3 a known neighbour, 4 no revolt. With instigator 0 and no known neighbour, 2 is
    // what remains.
    const int answer = BolygoFellazad(2, 0, false);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(Bolygok[2].pTulaj, 10);
}

TEST_F(Buildings, HighMoraleRevoltFailsUnlessForced) {
    Bolygok[2].pHangulat = 2000;
    for (int i = 0; i < 20; ++i) {
        // The seed is kept so that the draw can be repeated if the revolt succeeds after all. Such
        // a rare success passes when the replayed draw turns out to be 100.
        const uint32_t seed = RandSeed[8];
        const int answer = BolygoFellazad(2, 0, false);
        if (answer != 4) {
            // Only the draw of 100 lets it happen.
            RandSeed[8] = seed;
            EXPECT_EQ(rndold(8, 1, 100), 100);
            break;
        }
        // A failed attempt sets these values instead of adding to them: they read 400 and 1 after
        // each failure in the loop.
        EXPECT_EQ(Bolygok[2].pMoralCSokkentoBarkacs, 400);
        EXPECT_EQ(Bolygok[2].pMoralCSokkentoBarkacsSebesseg, 1);
        EXPECT_EQ(Bolygok[2].pTulaj, 2);
    }
    // The loop may have ended with a successful revolt, so the owner is put back before the forced
    // one.
    Bolygok[2].pTulaj = 2;
    EXPECT_NE(BolygoFellazad(2, 0, true), 4);
    EXPECT_NE(Bolygok[2].pTulaj, 2);
}

TEST_F(Buildings, RevoltGoesToTheInstigatorOrAKnownNeighbour) {
    BirodalomIsmeri[2][1] = 1; // empire 2 knows empire 1, which owns planet 1
    int seen[4] = {};
    for (int i = 0; i < 40; ++i) {
        // A success changes the owner and a capture also resets the morale, so both are put back
        // for each pass. RandSeed[8] runs on, which gives the passes different draws and lets all
        // three outcomes turn up.
        Bolygok[2].pTulaj = 2;
        Bolygok[2].pHangulat = 0;
        const int answer = BolygoFellazad(2, 3, false);
        ASSERT_GE(answer, 1);
        ASSERT_LE(answer, 3);
        ++seen[answer];
        const int expected_owner[] = {0, 3, 10, 1};
        EXPECT_EQ(Bolygok[2].pTulaj, expected_owner[answer]);
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

TEST_F(Buildings, PlanetsComputerPlayersMayNotTakeDoNotRevolt) {
    Bolygok[2].pMiFoglalasTiltva = 1;
    // The ban outweighs the force argument and is checked before anything is drawn, so a banned
    // planet does not shift later random numbers.
    const uint32_t seed = RandSeed[8];
    EXPECT_EQ(BolygoFellazad(2, 0, true), 4);
    EXPECT_EQ(RandSeed[8], seed);
}

// --- Epidemic --------------------------------------------------------------------------------------------------------

TEST_F(Buildings, HospitalsRaiseTheImmunityCapacity) {
    EpuletNew(1, 6, true, 0, 0, 0);
    EpuletNew(1, 6, true, 0, 0, 0);
    Bolygok[1].pLakossag = 7499;
    const uint32_t seed = RandSeed[8];
    EXPECT_FALSE(Virus_CheckTerjedes(1));
    EXPECT_EQ(RandSeed[8], seed); // immune: nothing drawn
    // With two hospitals and 10000 inhabitants the chance of protection is 50 %.
    Bolygok[1].pLakossag = 10000;
    int infected = 0;
    for (int i = 0; i < 200; ++i) {
        Bolygok[1].pVirusIdo = 0;
        // Setting the seed back lets the test repeat the function's draws: first 0 to 99, where 50
        // and above means infected, then 200 to 300 for the duration. The second draw happens only
        // after an infection, so the replay must keep this order and condition or the two streams
        // would drift apart.
        const uint32_t before = RandSeed[8];
        const bool got = Virus_CheckTerjedes(1);
        RandSeed[8] = before;
        EXPECT_EQ(got, rndold(8, 0, 99) >= 50);
        infected += got;
        if (got) {
            const int duration = rndold(8, 200, 300);
            EXPECT_EQ(Bolygok[1].pVirusIdo, duration);
        }
    }
    // 200 tries at 50 % should infect about 100; the wide bounds leave room for chance.
    EXPECT_GT(infected, 50);
    EXPECT_LT(infected, 150);
}

TEST_F(Buildings, InfectionMarksThePlanetAndTellsTheStoryOnce) {
    Bolygok[1].pLakossag = 1000000;
    int tries = 0;
    // The limit of 100 tries turns a planet that is never infected into a failed check below
    // instead of an endless loop.
    while (!Virus_CheckTerjedes(1) && ++tries < 100) {
    }
    ASSERT_TRUE(BolygoInfoIs(1, 100));
    EXPECT_EQ(StoryAdat.VirusActive, 1);
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    EXPECT_EQ(Story_SpecialLog[0].v[0], 14);
    EXPECT_EQ(Story_SpecialLog[0].v[1], 1);
    // Goes on with the same counter, up to 200 in all. A further infection during a running
    // epidemic must not send event 14 again.
    while (!Virus_CheckTerjedes(1) && ++tries < 200) {
    }
    EXPECT_EQ(Story_SpecialLog.size(), 1u);
    // Only the local player's planets catch it.
    Bolygok[2].pLakossag = 1000000;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Virus_CheckTerjedes(2));
}

TEST_F(Buildings, CureEndsTheEpidemicWhenNothingIsInfectedAnyMore) {
    // After planet 1 is cured, planet 2 with time left and the far fleet with its flag still carry
    // the virus, so VirusActive stays 1. The fleet at x = 105 is cured along with the planet, the
    // one at 150 is not. Once those two carriers are cleared, the second cure ends the epidemic
    // and also takes mark 101 off planet 3.
    Virus_CheckAdd(1);
    Virus_CheckAdd(2);
    BolygoInfoAdd(3, 101, false);
    Bolygok[2].pVirusIdo = 5;
    const int near = testsupport::fleet_with_ships(1, 105, 100, {testsupport::fixture::HARCOS});
    const int far = testsupport::fleet_with_ships(1, 150, 100, {testsupport::fixture::HARCOS});
    Flottak[near].fFlags |= fSpecVirus;
    Flottak[far].fFlags |= fSpecVirus;
    Virus_CheckRemove(1);
    EXPECT_FALSE(BolygoInfoIs(1, 100));
    EXPECT_FALSE(Flottak[near].fFlags & fSpecVirus);
    EXPECT_TRUE(Flottak[far].fFlags & fSpecVirus);
    EXPECT_EQ(StoryAdat.VirusActive, 1);
    Bolygok[2].pVirusIdo = 0;
    Flottak[far].fFlags &= uint16_t(~fSpecVirus);
    Virus_CheckRemove(2);
    EXPECT_EQ(StoryAdat.VirusActive, 0);
    EXPECT_FALSE(BolygoInfoIs(3, 101));
}

TEST_F(Buildings, CureWithoutAnEpidemicIsReportedAndGoesOn) {
    testsupport::AssertionCapture asserts;
    // Adding the mark by hand leaves VirusActive at 0, so the routine's own assertion fails. The
    // capture object has to exist first to collect the report; the routine then still removes the
    // mark.
    BolygoInfoAdd(1, 100, false);
    Virus_CheckRemove(1);
    ASSERT_EQ(asserts.reports().size(), 1u);
    EXPECT_EQ(asserts.reports()[0].condition, "StoryAdat.VirusActive");
    EXPECT_FALSE(BolygoInfoIs(1, 100));
}

// --- Determinism -----------------------------------------------------------------------------------------------------

void scripted_run() {
    testsupport::build_world_fixture();
    EpuletNew(1, 2, false, 1, 2, 10);
    EpuletNew(2, 6, true, 3, 4, 0);
    BolygoInfoAdd(3, 300, false);
    Bolygok[1].pLakossag = 50000;
    for (int i = 0; i < 5; ++i) Virus_CheckTerjedes(1);
    BirodalomIsmeri[2][1] = 1;
    Bolygok[2].pHangulat = 100;
    // Planet 2 goes back to empire 2 after each attempt, whatever its outcome, so the next revolt
    // has the same owner to turn against.
    for (int i = 0; i < 5; ++i) {
        BolygoFellazad(2, 3, false);
        BolygoElfoglal(2, 2);
    }
    EpuleteketJoHelyreTesz();
}

TEST_F(Buildings, ScriptedRunTwiceGivesTheSameWorld) {
    scripted_run();
    // The hash is taken before the reset, which clears what the first run left behind. Without the
    // reset, leftovers such as an advanced random stream could lead the second run elsewhere.
    const uint64_t first = testsupport::WorldHash();
    Legacy_ResetAll();
    scripted_run();
    EXPECT_EQ(testsupport::WorldHash(), first);
}

} // namespace
