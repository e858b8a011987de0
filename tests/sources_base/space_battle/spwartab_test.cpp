/*
 * Pins the contents of the battle's lookup tables (weapon rows, button names, ship models,
 * formation points) and the functions that index them. Expected values are literals, so a changed
 * table row fails here. The tables are global and partly written at run time: fegyverszamol fills
 * in the damage, and a space base design changes a model name. Legacy_ResetAll brings the built-in
 * names back.
 */
#include "sources_base/space_battle/Spwartab.h"

#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace testsupport;

class BattleTables : public world_test {};

TEST_F(BattleTables, DamageRowsFollowTheInventionsStrength) {
    fegyverszamol();
    // Quotients are cut, not rounded: 1200 x 600 / 3500 is 205.7 and must give 205.
    const struct {
        int row, damage;
    } cases[] = {
        {0, 6},     // light laser: 10 x 160 / 250
        {11, 100},  // anti-matter ray: 700 x 500 / 3500
        {12, 205},  // destructor ray: 1200 x 600 / 3500
        {13, 32},   // torpedo from invention 65, not 30
        {15, 96},   // heavy torpedo: 60 x 400 / 250
        {16, 1200}, // napalm bomb: 25 x 30 x 400 / 250
        {20, 60},   // planetary gun 1: 60 x 250 / 250
        {24, 18},   // rocket fortress: 3 x 1500 / 250
    };
    for (const auto& c : cases)
        for (int k = 0; k < 12; ++k) EXPECT_EQ(fegyverek[c.row].sebzes[k], c.damage) << "row " << c.row << " class " << k;
    // Rows no invention scales keep their built-in damage.
    EXPECT_EQ(fegyverek[25].sebzes[0], 10);
    // Row 25 differs by class, 10 for class 0 and 5 for class 11, so a scaling pass that flattened
    // it would show.
    EXPECT_EQ(fegyverek[25].sebzes[11], 5);
    EXPECT_EQ(fegyverek[33].sebzes[7], 1);
}

TEST_F(BattleTables, RowsHoldTheirColumns) {
    EXPECT_EQ(fegyverek[12].talalat, 0);
    EXPECT_EQ(fegyverek[9].ujratoltes, 400);
    EXPECT_FLOAT_EQ(fegyverek[9].gyorsulas, 0.03f);
    EXPECT_EQ(fegyverek[9].ragad, 1);
    EXPECT_EQ(fegyverek[16].tipus, 2);
    EXPECT_EQ(fegyverek[33].ujratoltes, 40);
    EXPECT_EQ(fegyverek[35].alak, 30);
    EXPECT_EQ(fegyveralakok[10].darab, 5);
    EXPECT_STREQ(fegyveralakok[21].nev, "lov1.xvb");
    EXPECT_STREQ(fegyveralakok[22].nev, "");
    EXPECT_STREQ(fegyvernevek[6].nev, "Torpedo");
    EXPECT_EQ(fegyvernevek[6].maszk, 0xe000);
    EXPECT_STREQ(felallasnevek[0], "formation 1");
    EXPECT_STREQ(felallasnevek[9], "Start battle");
}

TEST_F(BattleTables, ModelRowsByFamilyAndClass) {
    EXPECT_STREQ(tipusnevek[1][0].nev, "romb10.xvb");
    EXPECT_STREQ(tipusnevek[1][3].nev, "flag10.xvb");
    EXPECT_STREQ(tipusnevek[15][0].nev, "romb80.xvb");
    EXPECT_STREQ(tipusnevek[0][1].nev, "meteor.xvb");
    EXPECT_EQ(tipusnevek[0][0].felMeret, 11);
    EXPECT_EQ(tipusnevek[0][0].felMeretZ, 5);
    EXPECT_STREQ(tipusnevek[18][7].nev, "kocka.xvb");
    EXPECT_FLOAT_EQ(tipusnevek[3][1].meret, 0.00225f);
    EXPECT_FLOAT_EQ(tipusnevek[5][8].sebesseg, 0.0f);
    EXPECT_FLOAT_EQ(tipusnevek[5][11].sebesseg, 0.3f);
    EXPECT_FLOAT_EQ(tipusnevek[5][11].fordulas, 0.1f);
    EXPECT_EQ(hajtomuvek[8][0].kod, 5);
    EXPECT_EQ(hajtomuvek[2][9].kod, 0);
    EXPECT_EQ(hajtomuvek[1][0].szin, 0x00FF2020u);
    EXPECT_EQ(hajtomuvek[2][0].szin, 0x808080FFu);
    EXPECT_EQ(hajtomuvek[2][5].szin, 0x00FF2020u);
    int wedge = 0;
    // A point counts when its mask is exactly 7; one with further bits set is left out.
    for (const felallaspont& p : felallasok[0]) wedge += p.maszk == 7;
    EXPECT_EQ(wedge, 20);
    EXPECT_EQ(felallasok[0][39].maszk, 3840);
    EXPECT_EQ(felallasok[0][39].y, 27);
}

TEST_F(BattleTables, ShipClassOfADesignsHull) {
    // Hulls share classes, such as 13, 15 and 16 in class 5, so a class does not identify its
    // hull. Hull 2 has no ship class and gives -1, which is no table index.
    const struct {
        int hull, tipus;
    } cases[] = {{5, 0}, {6, 0}, {7, 1}, {9, 2}, {11, 3}, {12, 4}, {13, 5}, {14, 6},
                 {15, 5}, {16, 5}, {17, 6}, {40, 6}, {77, 8}, {78, 9}, {80, 11}, {2, -1}};
    for (const auto& c : cases) {
        battle_design(1, 10, c.hull, 10);
        EXPECT_EQ(terv2tipus(1, 10), c.tipus) << "hull " << c.hull;
    }
    EXPECT_EQ(tipus2felallashely(2), 2);
    EXPECT_EQ(tipus2felallashely(6), 3);
    EXPECT_EQ(tipus2felallashely(9), 11);
}

TEST_F(BattleTables, SpaceBaseHullNamesItsInventionsModelForTheWholeRowUntilReset) {
    battle_design(2, 10, 78, 10);
    EXPECT_EQ(terv2tipus(2, 10), 9);
    EXPECT_STREQ(tipusnevek[2][9].nev, "ur_urbazis.xvb");
    // The name sits in the shared model table under the empire's own row, so it outlives this
    // lookup.
    battle_design(2, 11, 79, 10);
    EXPECT_EQ(terv2tipus(2, 11), 10);
    EXPECT_STREQ(tipusnevek[2][10].nev, "ur_nehezur.xvb");
    EXPECT_STREQ(tipusnevek[3][10].nev, "ur_urbazis.xvb"); // another family keeps its row
    Legacy_ResetAll();
    EXPECT_STREQ(tipusnevek[2][10].nev, "ur_urbazis.xvb");
}

TEST_F(BattleTables, NoDesignAnswersClassZero) {
    // Design 999 and the empires 0 and 19 give 0, which is also the class of hulls 5 and 6, so the
    // answer alone cannot tell them apart.
    EXPECT_EQ(terv2tipus(1, 999), 0);
    EXPECT_EQ(terv2tipus(0, 1), 0);
    EXPECT_EQ(terv2tipus(19, 1), 0);
}

TEST_F(BattleTables, FighterWeaponRowStaysInTheFighterRows) {
    // The row is 30 + type held within 30 to 39: type 5 gives 35, type 10 would give 40 and stops
    // at 39, and -5 would give 25 and stops at 30.
    const struct {
        int type, row;
    } cases[] = {{0, 30}, {3, 33}, {5, 35}, {9, 39}, {10, 39}, {200, 39}, {-1, 30}, {-5, 30}};
    for (const auto& c : cases) EXPECT_EQ(vadaszFegyverSor(c.type), c.row) << c.type;
}

} // namespace
