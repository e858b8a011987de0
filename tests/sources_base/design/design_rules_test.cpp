#include "sources_base/design/design_rules.h"

#include "sources_base/design/design_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/legacy_files.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

// The fixture world; empire 1 (the local player) is of race 2.
class DesignRules : public world_test {
protected:
    // Empire 4 gets the race, so that every race can be priced.
    static int empire_of_race(int race) {
        PlayerFaj[4] = uint8_t(race);
        return 4;
    }
};

// --- Prices, times and capacity -----------------------------------------------------------------------------------

TEST_F(DesignRules, RacesPayTheirOwnPricesAndTimes) {
    const struct {
        int race, item, price, time;
        int wantPrice, wantTime;
    } cases[] = {
        {4, 13, 50000, 700000, 37500, 350000}, // colony ships: three quarters, in half the time
        {7, 13, 50000, 700000, 37500, 700000}, // three quarters, no faster
        {4, 14, 50000, 700000, 50000, 700000}, {7, 80, 50000, 700000, 50000, 700000},
        {5, 80, 10, 9, 7, 9},                  // 10 x 0.7000001 truncated
        {5, 145, 3, 9, 2, 9},                  // 3 x 0.7000001 = 2.1
        {5, 13, 10, 9, 10, 9},   {5, 14, 10, 9, 10, 9}, // colony and terraformer ships at full price
        {5, 81, 10, 9, 10, 9},   {5, 144, 10, 9, 10, 9}, // buildings at full price
        {1, 13, 50000, 700000, 50000, 700000},
    };
    for (const auto& c : cases) {
        const int e = empire_of_race(c.race);
        Talalmanyok[c.item].rGyartasAr = c.price;
        Talalmanyok[c.item].rGyartasIdo = c.time;
        EXPECT_EQ(GetGyartasAr(e, c.item), c.wantPrice) << c.race << " " << c.item;
        EXPECT_EQ(GetGyartasIdo(e, c.item), c.wantTime) << c.race << " " << c.item;
    }
    // Items outside the table cost nothing and take no time.
    EXPECT_EQ(GetGyartasAr(1, 193), 0);
    EXPECT_EQ(GetGyartasIdo(1, -1), 0);
}

TEST_F(DesignRules, APlanetsCapacityIsItsValueTimesTheRaceFactorPlusTheStoryBonus) {
    Bolygok[2].pTulaj = uint8_t(empire_of_race(5));
    Bolygok[2].pGazdagsag = 101;
    EXPECT_EQ(GetBolygoGazdagsag(2), 126); // 126.25

    // An unowned planet counts with the local player's race (2: factor 1).
    Bolygok[3].pGazdagsag = 101;
    EXPECT_EQ(GetBolygoGazdagsag(3), 101);
    PlayerFaj[EN] = 5;
    EXPECT_EQ(GetBolygoGazdagsag(3), 126);

    // Marks: 2331 over 8002 over 3130 / 8001; the bonus is not scaled, and never in a network game.
    const struct {
        std::initializer_list<int> marks;
        int bonus;
    } cases[] = {{{3130}, 20}, {{8001}, 20}, {{8002}, 10}, {{3130, 8002}, 10}, {{3130, 2331}, 15}, {{8002, 2331}, 15}};
    for (const auto& c : cases) {
        for (int m : {3130, 8001, 8002, 2331}) BolygoInfoRemove(2, m);
        for (int m : c.marks) BolygoInfoAdd(2, m, false);
        Bolygok[2].pGazdagsag = 0;
        MultiPlayerMode = false;
        EXPECT_EQ(GetBolygoGazdagsag(2), c.bonus) << *c.marks.begin();
        Bolygok[2].pGazdagsag = 100;
        EXPECT_EQ(GetBolygoGazdagsag(2), 125 + c.bonus);
        MultiPlayerMode = true;
        EXPECT_EQ(GetBolygoGazdagsag(2), 125);
    }
    EXPECT_EQ(GetBolygoGazdagsag(0), 0);
    EXPECT_EQ(GetBolygoGazdagsag(201), 0);
}

// --- Slots ----------------------------------------------------------------------------------------------------------

TEST_F(DesignRules, SlotTypesAreFoundByIdInAscendingOrder) {
    for (int i = 1; i < POD_TIPUSOK; ++i) EXPECT_LT(PodTipusok[i - 1].azonosito, PodTipusok[i].azonosito);
    EXPECT_EQ(KeresPod(1), 0);
    EXPECT_EQ(KeresPod(99), POD_TIPUSOK - 1);
    EXPECT_EQ(KeresPod(60), 39);
    for (int missing : {0, 4, 56, 100, -1}) EXPECT_EQ(KeresPod(missing), -1) << missing;
    // No slot type fills all 16 entries: the empty item fits every one.
    for (const PodTipus& t : PodTipusok) EXPECT_EQ(t.talalmanyok[15], 0) << t.azonosito;
}

TEST_F(DesignRules, HullsHaveTheSlotsOfTheirRacesLayout) {
    const struct {
        int race, hull, slots;
    } cases[] = {
        {1, 5, 4}, {3, 5, 3}, {7, 5, 3}, {2, 5, 4}, {1, 9, 8}, {12, 9, 8}, {18, 9, 8}, {3, 11, 11},
        {8, 11, 10}, {1, 19, 1}, {1, 22, 4}, {1, 24, 0}, {1, 26, 0}, {0, 5, 0}, {19, 5, 0}, {1, 27, 0}, {1, -1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetMaxPodok(c.race, c.hull), c.slots) << c.race << " " << c.hull;
    for (int race = 1; race <= 18; ++race)
        for (int hull : {0, 1, 2, 3, 4, 12, 13, 14}) EXPECT_EQ(GetMaxPodok(race, hull), 0) << race << " " << hull;

    EXPECT_EQ(GetMaxRarakhato(4, 11, 3), 18);
    EXPECT_EQ(GetMaxRarakhato(1, 11, 3), 10);
    EXPECT_EQ(GetMaxRarakhato(8, 11, 10), 10); // layout 8's bomb bay
    EXPECT_EQ(GetMaxRarakhato(1, 17, 1), 40);
    EXPECT_EQ(GetMaxRarakhato(1, 5, 5), 0);
    EXPECT_EQ(GetMaxRarakhato(1, 5, 13), 0);
    EXPECT_EQ(GetMaxRarakhato(1, 5, 0), 0);
}

TEST_F(DesignRules, AnItemFitsASlotWhoseTypeListsIt) {
    develop(1, 65);
    // Slot 4 of hull 6 takes shields and torpedoes (type 36), but only the energy shield for races 3 and 7 (34).
    for (int race = 1; race <= 18; ++race)
        EXPECT_EQ(TalalmanyRarakhato(6, 65, 4, 5, 1, race), race != 3 && race != 7) << race;
    // Lasers go into slot 3 of hull 5, not into its drive slot 1, nor into a slot the hull lacks.
    EXPECT_TRUE(TalalmanyRarakhato(5, 17, 3, 5, 1, 1));
    EXPECT_FALSE(TalalmanyRarakhato(5, 17, 1, 5, 1, 1));
    EXPECT_FALSE(TalalmanyRarakhato(5, 17, 5, 5, 1, 1));
    EXPECT_FALSE(TalalmanyRarakhato(5, 17, 3, 5, 1, 0));
    // The empty item fits every existing slot.
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(TalalmanyRarakhato(5, 0, s, 5, 1, 1)) << s;
    EXPECT_FALSE(TalalmanyRarakhato(5, 0, 5, 5, 1, 1));
    // The item must have reached the state asked for.
    Talalmanyok[18].rProjectAllapot[1] = 4;
    EXPECT_FALSE(TalalmanyRarakhato(5, 18, 3, 5, 1, 1));
    EXPECT_TRUE(TalalmanyRarakhato(5, 18, 3, 1, 1, 1));
    EXPECT_FALSE(TalalmanyRarakhato(5, 193, 3, 1, 1, 1));
    EXPECT_FALSE(TalalmanyRarakhato(5, 18, 3, 1, 19, 1));
}

TEST_F(DesignRules, TheDeveloperSwitchLetsTankTurretsInAnywhere) {
    Talalmanyok[165].rProjectAllapot[1] = 0;
    Talalmanyok[160].rProjectAllapot[1] = 5;
    EXPECT_FALSE(TalalmanyRarakhato(5, 165, 3, 5, 1, 1));
    DesignBarmiRarakhato = true;
    EXPECT_TRUE(TalalmanyRarakhato(5, 165, 3, 5, 1, 1));
    EXPECT_TRUE(TalalmanyRarakhato(19, 161, 1, 5, 1, 1));
    EXPECT_FALSE(TalalmanyRarakhato(5, 160, 3, 5, 1, 1)) << "a special pod is no turret";
    DesignBarmiRarakhato = false;
}

TEST_F(DesignRules, SlotNamesComeFromTheTextTablesAtANewGame) {
    LegacyDataDir data;
    data.write_text("names.txt", crlf_lines({"19 1 7 Laser slot", "19 2 49 A name far longer than fourteen",
                                             "19 1 1 Drive"}));
    StringRead("names.txt");
    EXPECT_STREQ(PodTipusok[KeresPod(7)].nev, "") << "empty until a new game";
    NEWGAME_Design();
    EXPECT_STREQ(PodTipusok[KeresPod(7)].nev, "Laser slot");
    EXPECT_STREQ(PodTipusok[KeresPod(99)].nev, "A name far lon");
    EXPECT_STREQ(PodTipusok[KeresPod(2)].nev, "");

    TervTipus terv{};
    terv.tEredetiTulaj = 1;
    terv.tAlap = 5;
    EXPECT_STREQ(GetPodName(terv, 3), "Laser slot");
    EXPECT_STREQ(GetPodName(terv, 1), "Drive");
    EXPECT_STREQ(GetPodName(terv, 5), "");
    terv.tAlap = 13;
    EXPECT_STREQ(GetPodName(terv, 1), "");

    Legacy_ResetAll();
    EXPECT_STREQ(PodTipusok[KeresPod(7)].nev, "");
}

} // namespace
