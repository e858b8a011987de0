// The shown battle's camera moves: the scene scaled between the galaxy's and the battle's size, the info view that
// frames the selected ships, and the flight back to the galaxy map.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/space_battle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace testsupport;

class BattleCamera : public combat_test {
protected:
    void SetUp() override {
        combat_test::SetUp();
        s.latszik = true;
        s.jatekos = EN = 1;
        s.sceneScale = 1;
        s.viewAtRest = true;
        s.viewMoving = false;
        infoelmegy = -1;
        AktKep = SCREEN_SPACE_BATTLE;
    }
    int unit(float y, float z) {
        const int i = combat_ship(s, 1, {64, 64, 5, 0});
        s.urhajok[i].pos = {0, y, z, 0};
        return i;
    }
    // Runs the running view flight to its end.
    void finish_flight() {
        s.nowMs += 10000;
        s.NezetVisszaAllitas();
    }
};

TEST_F(BattleCamera, ShrinkingAndEnlargingTheSceneRestoresEverything) {
    PARTICLETYPE stars[3] = {}, effects[2] = {};
    const auto particle = [](float x, float y, float z, float basesize, float size) {
        PARTICLETYPE p = {};
        p.pos[0] = x, p.pos[1] = y, p.pos[2] = z;
        p.basesize = basesize, p.size = size;
        return p;
    };
    for (int k = 0; k < 3; ++k) stars[k] = particle(1.0f + float(k), -2.0f, 300.0f * float(k), 4.0f + float(k), 3.0f);
    for (int k = 0; k < 2; ++k) effects[k] = particle(5.0f, 6.0f - float(k), 7.0f, 0.5f, 0.25f);
    const PARTICLESTYPE saved = FStars[0], savedEffects = s.scene->effectSets[1];
    FStars[0] = {stars, nullptr, nullptr, 0, 3, 0};
    s.scene->effectSets[1] = {effects, nullptr, nullptr, 0, 2, 0};
    spwkamerapont = {10, 20, 30, 0};
    spwforgaspont = {-1, -2, -3, 0};
    starmapszorzo = 2;
    s.kameraTav = 300;
    s.kameraForgaspont = {4, 5, 6, 0};
    s.heightMode = true;

    s.rescalescene(0.0004f);
    EXPECT_FALSE(s.heightMode);
    EXPECT_FLOAT_EQ(s.sceneScale, 0.0004f);
    EXPECT_FLOAT_EQ(s.kameraTav, 0.12f);
    EXPECT_FLOAT_EQ(stars[2].pos[2], 0.24f);
    EXPECT_FLOAT_EQ(effects[0].basesize, 0.0002f);
    EXPECT_FLOAT_EQ(s.forgaspontCel[1], s.kameraForgaspont.y);
    s.rescalescene(2500);

    const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b)); };
    EXPECT_TRUE(near(s.sceneScale, 1));
    EXPECT_TRUE(near(starmapszorzo, 2));
    EXPECT_TRUE(near(s.kameraTav, 300));
    for (auto [got, want] : {std::pair{s.kameraForgaspont.x, 4.0f}, {s.kameraForgaspont.z, 6.0f},
                             {spwkamerapont.y, 20.0f}, {spwforgaspont.z, -3.0f}, {stars[2].pos[2], 600.0f},
                             {stars[1].basesize, 5.0f}, {stars[1].size, 3.0f}, {effects[1].pos[1], 5.0f},
                             {effects[0].size, 0.25f}, {s.forgaspontCel[0], 4.0f}})
        EXPECT_TRUE(near(got, want)) << got << " for " << want;
    FStars[0] = saved;
    s.scene->effectSets[1] = savedEffects;
}

TEST_F(BattleCamera, TheInfoViewNeedsASelectionAndNoRunningFlight) {
    const int a = unit(0, 0);
    s.kijelol(a);
    s.infoHajoDarab = 0; // the information pass has not seen it yet
    s.infomodeonoff();
    EXPECT_EQ(s.nagyInfoMod, 0);
    EXPECT_FALSE(s.viewMoving);
    s.infoHajoDarab = 1;
    s.viewAtRest = false;
    s.infomodeonoff();
    EXPECT_EQ(s.nagyInfoMod, 0);
    s.viewAtRest = true;
    infoelmegy = 0.5f; // the information screen's fade runs
    s.infomodeonoff();
    EXPECT_EQ(s.nagyInfoMod, 0);
    infoelmegy = -1;
    s.infomodeonoff();
    EXPECT_EQ(s.nagyInfoMod, 1);
    EXPECT_TRUE(s.viewMoving);
    EXPECT_TRUE(s.followSelection);
    EXPECT_EQ(s.endCentreX, 160.0f);
    // Pressed again during the flight in: nothing until it has ended.
    s.infomodeonoff();
    EXPECT_EQ(s.nagyInfoMod, 1);
    finish_flight();
    EXPECT_TRUE(s.viewAtRest);
    EXPECT_TRUE(s.viewMoving); // held while the info view is on
    s.infomodeonoff();
    EXPECT_EQ(s.nagyInfoMod, 2);
    EXPECT_TRUE(s.viewReturning);
    finish_flight();
    EXPECT_EQ(s.nagyInfoMod, 0);
    EXPECT_FALSE(s.viewMoving);
}

TEST_F(BattleCamera, TheInfoViewClosesWhenItsShipsAreGone) {
    const int ships[3] = {unit(0, 0), unit(10, 0), unit(0, 10)};
    for (int i : ships) s.urhajok[i].kijelolt = true;
    s.kijelolesujraszamol();
    s.infoHajoDarab = 3;
    s.infomodeonoff();
    ASSERT_EQ(s.infoHajokDarab, 3);
    finish_flight();
    for (int i : ships) s.urhajok[i].hasznalt = false;
    s.nowMs += 20;
    s.NezetVisszaAllitas();
    EXPECT_EQ(s.nagyInfoMod, 2);
    EXPECT_TRUE(s.viewReturning);
}

TEST_F(BattleCamera, OneShipIsFramedByItsSizeAGroupByItsSpread) {
    const int a = unit(30, 40);
    s.infoHajok[0] = a;
    s.infoHajokDarab = 1;
    PONTTYPE c;
    float d = 0;
    EXPECT_TRUE(s.kijelolescenter(&c, &d)); // not selected: gone for the info view
    EXPECT_EQ(c.y, 30.0f);
    EXPECT_FLOAT_EQ(d, 3072 * s.urhajok[a].tipusnev->meret);
    s.urhajok[a].kijelolt = true;
    EXPECT_FALSE(s.kijelolescenter(&c, &d));

    const int b = unit(30, 0), e = unit(-30, 0);
    s.infoHajok[0] = b, s.infoHajok[1] = e;
    s.infoHajokDarab = 2;
    s.kijelolescenter(&c, &d);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_FLOAT_EQ(d, 2.5f * 30);
    s.infoHajokDarab = 0;
    s.kijelolescenter(&c, &d);
    EXPECT_EQ(d, 40.0f);
}

// The flight into a battle frames its ships about the centre, 2.5 times as far as the last of them is out, but not a
// ship far beyond the rest (beyond 1.75 times the distance of the ship at four fifths of them): a station alone at
// the rear of its formation, or a straggler, once set the camera so far out that every ship was a speck. Asteroids
// frame nothing, and a ship flying off neither.
TEST_F(BattleCamera, TheEntryFramesTheShipsButNotOneFarBeyondThem) {
    const struct {
        const char* name;
        std::vector<float> out; // the ships' distances from the centre
        float framed;           // the one the camera frames
    } cases[] = {
        {"one ship", {30}, 30},
        {"two ships", {30, 150}, 150},
        {"five ships in a row", {0, 24, 24, 48, 72}, 72},
        {"five ships, one far", {10, 20, 30, 40, 80}, 40},
        {"ten ships, two far", {10, 20, 30, 40, 50, 60, 70, 80, 170, 190}, 80},
        {"ten ships, the farthest near enough", {10, 20, 30, 40, 50, 60, 70, 80, 130, 140}, 140},
        {"nineteen ships, a station at the rear", {3,  24, 24, 48, 48, 60, 65, 70, 72, 72,
                                                    74, 80, 85, 90, 96, 96, 99, 100, 194},
         100},
    };
    for (const auto& c : cases) {
        combat_slot();
        for (const float d : c.out) unit(d, 0);
        const int asteroid = unit(300, 0), leaving = unit(0, 290);
        s.urhajok[asteroid].tulaj = 0;
        s.urhajok[leaving].visszavonul = true;
        EXPECT_FLOAT_EQ(s.bezoomolasztav(), 2.5f * c.framed) << c.name;
    }
    combat_slot();
    EXPECT_EQ(s.bezoomolasztav(), 0.0f) << "no ships";
}

TEST_F(BattleCamera, TheFlightBackFromTheOptionsScreenIsFiveTimesFaster) {
    for (const int from : {SCREEN_SPACE_BATTLE, SCREEN_OPTIONS}) {
        s.sceneScale = 1;
        s.exitFlight = false;
        s.nowMs = 1000;
        nemlehetidotallitani = 0;
        AktKep = from;
        Atlepes = true;
        starmaphovaleptovabb = SCREEN_RESEARCH;
        s.Starmapvisszaallit();
        EXPECT_FLOAT_EQ(s.sceneScale, 0.0004f);
        EXPECT_TRUE(s.exitFlight);
        EXPECT_EQ(AktKep, SCREEN_SPACE_BATTLE);
        EXPECT_FALSE(Atlepes);
        EXPECT_EQ(nemlehetidotallitani, 1);
        EXPECT_TRUE(KepernyokLetiltva[SCREEN_GALAXY_MAP]);
        // 4 s normally, 0.8 s from the options screen.
        s.nowMs = 1000 + 790;
        s.NezetVisszaAllitas();
        EXPECT_EQ(AktKep, SCREEN_SPACE_BATTLE);
        s.nowMs = 1000 + 810;
        s.NezetVisszaAllitas();
        EXPECT_EQ(AktKep, from == SCREEN_OPTIONS ? SCREEN_RESEARCH : SCREEN_SPACE_BATTLE) << from;
        s.nowMs = 1000 + 4010;
        s.NezetVisszaAllitas();
        EXPECT_EQ(AktKep, SCREEN_RESEARCH);
    }
}

} // namespace
