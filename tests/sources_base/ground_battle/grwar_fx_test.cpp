// The battlefield's 10 ms animation: transporter flights, particle ageing, shrapnel, building glows and fire.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/colony_world.h"
#include "tests/support/ground_battle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using testsupport::ground::KEREKES;

// Each test starts from a reset world with battlefield 0 bound to planet 1 and the colony screen
// showing in a single-player game. Tests of other screens or of multiplayer change these globals
// themselves.
class GroundFx : public ::testing::Test {
  protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        field().planet = 1;
        AktKep = SCREEN_COLONY;
        AktPlanet = 1;
        MultiPlayerMode = false;
    }
    // The building view array belongs to the fixture once building() has made it, so it is deleted
    // here and its count zeroed before the reset can see a stale pointer. Tests that made no array
    // delete a null pointer, which does nothing.
    void TearDown() override {
        delete[] Epulet3d;
        Epulet3d = nullptr;
        LastHanyEpuletLefoglalva = 0;
        Legacy_ResetAll();
    }
    static WF& field() { return Warfare[0]; }
    static WF_Tank& at(int s) { return *field().Unit(s); }
    // Returns the unit's slot number, to be used with at(). TF_UNPLACED is cleared so that the
    // unit counts as standing on the field; the climb test waits for that flag to come back.
    static int unit(int side = 1) {
        const int s = field().AddTank(KEREKES, 10000, side, -1, false, 50, 50);
        at(s).tankflags &= ~TF_UNPLACED;
        return s;
    }
    // Puts the unit's transporter into the state at the height.
    static WF_Hordozo& hordozo(int s, uint32_t state, float height) {
        // x and y are set to a third of the height because the flight keeps that ratio and the
        // tests check it afterwards.
        WF_Hordozo& h = at(s).transporter;
        h.state = state;
        h.height = height;
        h.x = h.y = height / 3;
        return h;
    }
    // One 50 ms step: the battlefield's animation and the transporters' flight of a game tick.
    static void step50() {
        // Zero is a multiple of every period, so work that Refresh2 does only at certain counter
        // values is due in this one call.
        ColonyCounter = 0;
        field().Refresh2();
        // Refresh2 does not move transporters, so their flight needs its own call.
        field().TransporterFlights();
    }
    // Sets stream 2 so that its next draw of 0..19 is v.
    static void next_stream2_draw(int v) {
        // Tries seeds in turn until one gives v. The trial itself uses up the draw, so the seed is
        // set again before returning. v must lie in 0..19, or the search finds no end. Any other
        // draw from stream 2 between this call and the code under test would spoil the result.
        for (uint32_t seed = 1;; ++seed) {
            RandSeed[2] = seed;
            if (rndold(2, 0, 19) == v) {
                RandSeed[2] = seed;
                return;
            }
        }
    }
    // Slots below count may be null, so only the filled ones are counted.
    static int live_particles(const ParticleOwner& o) {
        int n = 0;
        for (int i = 0; i < o.count; ++i)
            n += o.particles[i] != nullptr;
        return n;
    }
};

// --- Transporters
// ----------------------------------------------------------------------------------------------------

TEST_F(GroundFx, DescentSpeedsWithHeightAndTouchesDownOnTheSeventyEighthStep) {
    const int s = unit();
    // The flag is set only so that its clearing on delivery can be seen at the end.
    at(s).tankflags |= TF_WAITING;
    WF_Hordozo& h = hordozo(s, HORDOZO_DESCENDING | HORDOZO_CARRYING | HORDOZO_DELIVER, -1650);
    step50();
    // A descent step is the square root of the height still to go: from -1650 it is 40.62, giving
    // -1609.38. Steps therefore shrink towards the ground.
    EXPECT_NEAR(h.height, -1650 + std::sqrt(1650.0f), 1e-3);
    EXPECT_NEAR(-1650 - h.height, -40.62f, 0.01f);
    EXPECT_NEAR(h.x, (-1650 + std::sqrt(1650.0f)) / 3 + 0, 1e-2) << "x keeps a third of the height's way";
    EXPECT_TRUE(at(s).tankflags & TF_MOVED) << "the carried unit follows";
    // Counts the step already made above. The limit of 200 ends the loop if the transporter never
    // lands.
    int steps = 1;
    while (h.state & HORDOZO_DESCENDING && steps < 200) {
        step50();
        ++steps;
    }
    EXPECT_EQ(steps, 78);
    EXPECT_EQ(h.height, -2.0f) << "set down and already climbing in the same step";
    EXPECT_EQ(h.state & (HORDOZO_ASCENDING | HORDOZO_CARRYING), HORDOZO_ASCENDING) << "delivered and leaving";
    EXPECT_FALSE(at(s).tankflags & TF_WAITING) << "the unit stands on the field";
}

// A climb mirrors the descent: the steps grow with the height reached, until the transporter is
// past 1400 and its state becomes HORDOZO_AWAY.
TEST_F(GroundFx, ClimbPassesFourteenHundredOnTheSeventyFifthStepAndWaitsAway) {
    const int s = unit();
    at(s).tankflags &= ~TF_UNPLACED;
    WF_Hordozo& h = hordozo(s, HORDOZO_ASCENDING | HORDOZO_CARRYING, 0);
    int steps = 0;
    while (!(h.state & HORDOZO_AWAY) && steps < 200) {
        // The carried unit must stay on the field for the whole climb; it is unplaced only in the
        // step that sets HORDOZO_AWAY.
        ASSERT_FALSE(at(s).tankflags & TF_UNPLACED);
        step50();
        ++steps;
    }
    EXPECT_EQ(steps, 75);
    EXPECT_TRUE(at(s).tankflags & TF_UNPLACED) << "the carried unit left the field";
    // These are the same bounds that a newly built WF_Hordozo keeps for its start height.
    EXPECT_GE(h.height, -1650.0f);
    EXPECT_LE(h.height, -1151.0f);
    EXPECT_EQ(h.x, h.height / 3);
    // Each climbing step blows an exhaust puff at fade 128, aged once in the same step (the older ones have faded
    // by now).
    const ParticleOwner& puffs = field().scene->smoke;
    // Kind 0 gains 5 fade in each ageing pass, so 133 marks a puff that began at 128 and has been
    // aged once.
    EXPECT_TRUE(std::any_of(puffs.particles, puffs.particles + puffs.count,
                            [](const struct Particle* p) { return p && p->fade == 133 && p->kind == 0; }));
}

// The draw is 0..19 and values 0 to 5 destroy the unit, which is 6 chances in 20. Draws 5 and 6
// test both sides of the limit.
TEST_F(GroundFx, EvacuationDestroysOnADrawBelowSix) {
    for (const int draw : {5, 6}) {
        SCOPED_TRACE(draw);
        // Clears what the previous draw left, so that the second case starts with an empty field.
        field().Free();
        const int s = unit(2);
        // The unit now fights for side 2 but came from side 1, so a successful evacuation has to
        // change its side.
        at(s).origside = 1;
        at(s).tankflags |= TF_PARALYSED | TF_SELECTED;
        // At height -1 the descent step is the root of 1, so the transporter lands within the
        // single step below.
        hordozo(s, HORDOZO_DESCENDING | HORDOZO_EVACUATE, -1);
        // Comes last before the step, so that nothing in the preparation can use up the chosen
        // draw.
        next_stream2_draw(draw);
        step50();
        if (draw == 5) {
            EXPECT_EQ(field().Unit(s), nullptr);
            EXPECT_EQ(field().repeszek.size(), 16u);
            ASSERT_GE(field().scene->smoke.count, 1);
            EXPECT_EQ(field().scene->smoke.particles[0]->kind, 4);
        } else {
            ASSERT_NE(field().Unit(s), nullptr);
            EXPECT_EQ(at(s).side, 1) << "back to its owner";
            // The mask checks three flags at once: paralysis and selection are gone, and only
            // TF_OFFFIELD is set.
            EXPECT_EQ(at(s).tankflags & (TF_PARALYSED | TF_SELECTED | TF_OFFFIELD), TF_OFFFIELD);
            EXPECT_EQ(at(s).transporter.state & (HORDOZO_ASCENDING | HORDOZO_CARRYING),
                      HORDOZO_ASCENDING | HORDOZO_CARRYING);
        }
    }
}

TEST_F(GroundFx, InAMultiplayerGameDescentsFreezeAndClimbsGoOn) {
    MultiPlayerMode = true;
    const int down = unit(), up = unit(2);
    // The heights are chosen for easy numbers: a climb from -100 moves by the root of 100, to
    // -110, while the descent must not move at all.
    WF_Hordozo& d = hordozo(down, HORDOZO_DESCENDING | HORDOZO_DELIVER, -1000);
    WF_Hordozo& u = hordozo(up, HORDOZO_ASCENDING, -100);
    step50();
    EXPECT_EQ(d.height, -1000.0f);
    EXPECT_EQ(u.height, -110.0f);
}

// The flight is a rule: it moves on the game tick, on every screen, and never on the wall-clock animation step.
TEST_F(GroundFx, TransportersFlyOnTheGameTickOnEveryScreenNotOnTheAnimationStep) {
    for (const int screen : {SCREEN_COLONY, SCREEN_GALAXY_MAP}) {
        SCOPED_TRACE(screen);
        AktKep = screen;
        const int s = unit();
        WF_Hordozo& h = hordozo(s, HORDOZO_DESCENDING, -100);
        // The values include odd and even numbers and multiples of 5 and 10, so no periodic branch
        // of the animation can move the transporter unnoticed.
        for (const int64_t c : {1, 2, 3, 4, 5, 10}) {
            ColonyCounter = c;
            field().Refresh2();
        }
        EXPECT_EQ(h.height, -100.0f);
        // One game tick flies the transporter exactly once: the root of 100 is 10, so -100 becomes
        // -90.
        FRISSIT_Grwar();
        EXPECT_EQ(h.height, -90.0f);
        field().RemoveTankGroup(s);
    }
}

// --- Particles
// -------------------------------------------------------------------------------------------------------

TEST_F(GroundFx, KindThreeFadesFastThenSlowlyAndGreysUntilTwoFortyThree) {
    // The arguments are position, velocity, colour, fade, size and kind, with the height as the
    // first coordinate. Fade grows by 15 a step up to 195 after 13 steps, then by 4, so twelve
    // more steps reach 243 and the particle ends at step 25.
    field().scene->smoke.AddParticle(0, 0, 0, -1, 0, 0, 250, 100, 10, 0, 5, 3);
    struct Particle* p = field().scene->smoke.particles[0];
    int steps = 0;
    std::vector<int> fades;
    while (field().scene->smoke.count && steps < 100) {
        // Noted before the step, because p may be read only while the particle is still in the
        // list. The last value noted is therefore 239, one slow step short of the end.
        fades.push_back(p->fade);
        step50();
        ++steps;
        if (steps == 12) {
            EXPECT_EQ(p->red, 250) << "no grey up to 190";
        }
        if (steps == 13) {
            EXPECT_EQ(p->fade, 195);
            EXPECT_LT(p->red, 250);
        }
    }
    EXPECT_EQ(steps, 25);
    EXPECT_EQ(fades.back() + 4, 243);
}

TEST_F(GroundFx, AgeingTableAndDeadParticlesGiveTheirPlaceToTheLast) {
    struct Case {
        int kind;
        int fade;
        float vel[3];
        int steps_to_die;
    };
    // The last number is the pass in which the particle disappears. Kind 0 gains 5 a pass and
    // reaches 255 in the 51st. Kind 7 gains 20, so it stands at 240 after 12 passes and goes in
    // the 13th.
    const Case cases[] = {
        {0, 0, {1, 1, 1}, 51},  {1, 0, {1, 1, 1}, 17}, {2, 0, {1, 1, 1}, 25}, {5, 0, {1, 1, 1}, 62},
        {6, 0, {0, 0, 0}, 256}, {7, 0, {1, 1, 1}, 13}, {8, 0, {1, 1, 1}, 82}, {9, 0, {1, 1, 1}, 17},
        {10, 0, {0, 0, 0}, 84}, {4, 0, {0, 0, 0}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The list must be empty first, since the loop below takes a count of zero as the death of
        // this case's particle.
        field().scene->smoke.ZapAll();
        field().scene->smoke.AddParticle(0, 0, 0, c.vel[0], c.vel[1], c.vel[2], 255, 0, 0, c.fade, 1, c.kind);
        int steps = 0;
        while (field().scene->smoke.count && steps < 400) {
            step50();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps_to_die);
    }
    // Kind 10 drifts: height unchanged, x and y gain 0.08 per step; kind 5 rises faster and spreads.
    field().scene->smoke.ZapAll();
    field().scene->smoke.AddParticle(0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 1, 10);
    step50();
    step50();
    // The first pass moves by the old speed 0 and then raises it to 0.08; the second moves by 0.08
    // and raises it to 0.16.
    EXPECT_FLOAT_EQ(field().scene->smoke.particles[0]->vel.y, 0.16f);
    EXPECT_FLOAT_EQ(field().scene->smoke.particles[0]->vel.x, 0.0f);
    EXPECT_FLOAT_EQ(field().scene->smoke.particles[0]->pos.y, 0.08f) << "moved before the velocity changes";
    // A dying particle's place is taken by the last one, which is aged in the same pass.
    field().scene->smoke.ZapAll();
    field().scene->smoke.AddParticle(0, 0, 0, 0, 0, 0, 255, 0, 0, 250, 1, 0); // dies at once
    field().scene->smoke.AddParticle(0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 1, 7);
    step50();
    ASSERT_EQ(field().scene->smoke.count, 1);
    EXPECT_EQ(field().scene->smoke.particles[0]->kind, 7);
    // One pass of kind 7 adds 20. A fade of 0 would mean that the moved particle was skipped, and
    // 40 that it was aged twice.
    EXPECT_EQ(field().scene->smoke.particles[0]->fade, 20);
}

TEST_F(GroundFx, ParticlesAgeOnlyOnTheColonyScreen) {
    field().scene->smoke.AddParticle(0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 1, 0);
    AktKep = SCREEN_GALAXY_MAP;
    step50();
    EXPECT_EQ(field().scene->smoke.particles[0]->fade, 0);
}

// --- Shrapnel
// --------------------------------------------------------------------------------------------------------

TEST_F(GroundFx, ShrapnelFallsSmokesEveryTwelfthAndFadesAway) {
    // Thirty pieces with equal values share one course, and they are enough to give three
    // multiples of twelve among the indices.
    for (int i = 0; i < 30; ++i)
        field().AddRepesz(-50, 100, 100, -1, 0.5f, 0);
    ASSERT_EQ(field().repeszek.size(), 30u);
    EXPECT_TRUE(field().lasers.empty());
    ColonyCounter = 2;
    field().Refresh2();
    EXPECT_EQ(live_particles(field().scene->smoke), 3) << "pieces 0, 12 and 24";
    const WF_Laser* first = field().repeszek[0];
    // The piece moves by its old speed first, from -50 to -51; then its upward speed of -1 loses
    // 0.05. Twenty such steps bring it to zero, where the fall begins.
    EXPECT_FLOAT_EQ(first->pos[0], -51);
    EXPECT_FLOAT_EQ(first->vel[0], -0.95f);
    EXPECT_EQ(first->fade, 0.0f) << "rising pieces do not fade";
    // Every 20 ms: rising for about 20 steps, then falling; falling, they fade by 0.01 a step and are gone after
    // about 100 of those.
    int steps = 1;
    // The pieces are alike, so the last one stands for all. An ended piece leaves a null in its
    // slot and the vector keeps its length, which makes index 29 valid throughout.
    while (field().repeszek[29] && steps < 1000) {
        ColonyCounter = 2 * (steps + 1);
        field().Refresh2();
        ++steps;
    }
    // About 20 rising steps and 100 fading ones of 0.01 each; the tolerance allows for float sums
    // that miss the exact limits.
    EXPECT_NEAR(steps, 20 + 100, 2);
    for (const WF_Laser* l : field().repeszek)
        EXPECT_EQ(l, nullptr);
}

TEST_F(GroundFx, ShrapnelWithALifeEndsWhenItRunsOut) {
    field().AddRepesz(0, 0, 0, 0, 0, 0);
    // A piece with a life ends by count, long before it could fade.
    field().repeszek[0]->life = 2;
    ColonyCounter = 2;
    field().Refresh2();
    ASSERT_NE(field().repeszek[0], nullptr);
    // The counter is still 2, and a repeated call with the same value does another full shrapnel
    // step.
    field().Refresh2();
    EXPECT_EQ(field().repeszek[0], nullptr);
}

// --- Buildings
// -------------------------------------------------------------------------------------------------------

class GroundFxBuildings : public GroundFx {
  protected:
    // The base set-up has to run first, because it resets and rebuilds the world in which these
    // values are set.
    void SetUp() override {
        GroundFx::SetUp();
        Bolygok[1].pTulaj = EN = 1;
        field().localvisible = 1;
        OptionsKellSpecFX = true;
    }
    // One building of the type with its record for the colony view (fire points at heights -1, -2, -3).
    static int building(int type, int damage, bool active) {
        // Building numbers start at 1 in Epuletek, while the view array starts at 0, hence b - 1
        // below.
        const int b = testsupport::building(1, type);
        Epuletek[1][b].eDamage = damage;
        Epuletek[1][b].buildingState = active ? eAktiv : 0;
        delete[] Epulet3d;
        // The size is read after the founding so that the array covers the new building. All
        // records start zeroed, and any written for an earlier building are lost with the old
        // array.
        LastHanyEpuletLefoglalva = HanyEpuletLefoglalva[1];
        Epulet3d = new Epulet3dTipus[size_t(LastHanyEpuletLefoglalva)]();
        for (int k = 0; k < 3; ++k)
            Epulet3d[b - 1].flamePlaces[k][0] = float(-1 - k);
        return b;
    }
    // The first coordinate is the height. No ageing runs between the creation of the fire and this
    // call, so each value still tells which fire point made the particle.
    static std::vector<float> heights() {
        std::vector<float> h;
        for (int i = 0; i < Warfare[0].scene->smoke.count; ++i)
            h.push_back(Warfare[0].scene->smoke.particles[i]->pos.x);
        return h;
    }
};

TEST_F(GroundFxBuildings, FireByQuartersOfTheHitPointsLost) {
    GenerateSpecFXRandoms();
    struct Case {
        int damage;
        bool active;
        std::vector<float> heights;
    };
    const int b = building(10, 0, true);
    const float H = Epuletek[1][b].ez - 15;
    // Each quarter exceeded lights one more fire point, with two particles per point. 6000 is
    // above 2500 and 5000, so points 1 and 2 burn; 7501 is above 7500 as well and adds the third.
    // The entries at H come from the building's own flame, which needs it active.
    const Case cases[] = {
        {6000, true, {H, H, H, -1, -1, -2, -2}}, // 60 % of 10000: burning type 10 plus fire points 1 and 2
        {2500, false, {}},                       // exactly a quarter: no damage fire
        {2501, false, {-1, -1}},
        {7501, false, {-1, -1, -2, -2, -3, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        field().scene->smoke.ZapAll();
        Epuletek[1][b].eDamage = c.damage;
        Epuletek[1][b].buildingState = c.active ? eAktiv : 0;
        ColonyCounter = 10;
        SetBuildingSpecialEffects(1);
        EXPECT_EQ(heights(), c.heights);
    }
    // Only every fifth step, and not while the screen changes.
    field().scene->smoke.ZapAll();
    // The building still has 7501 damage from the last case, so fire would be due. 11 is not a
    // multiple of 5; 15 is, which leaves Atlepes as the only thing holding the fire back.
    ColonyCounter = 11;
    SetBuildingSpecialEffects(1);
    Atlepes = true;
    ColonyCounter = 15;
    SetBuildingSpecialEffects(1);
    EXPECT_EQ(field().scene->smoke.count, 0);
}

TEST_F(GroundFxBuildings, FireParticleTakesItsNumbersFromTheTables) {
    // Entry i holds i % 7, so entries 1 to 6 equal their own index and each result below shows
    // which entry was used.
    for (GrWarFxTable* t : {&rnd20, &rnd10p10, &rnd20p10, &rnd100, &rnd50, &rnd10p2, &rnd130})
        for (int i = 0; i < 1000; ++i)
            t->values[i] = float(i % 7);
    const int b = building(12, 2501, false);
    Epulet3d[b - 1].flamePlaces[0][1] = 100;
    Epulet3d[b - 1].flamePlaces[0][2] = 200;
    ColonyCounter = 5;
    SetBuildingSpecialEffects(1);
    ASSERT_EQ(field().scene->smoke.count, 2);
    const struct Particle& p = *field().scene->smoke.particles[0];
    // rnd20 gives entries 1 and 2 (x, y), the others entry 1.
    EXPECT_FLOAT_EQ(p.pos.y, 100 + 1 - 10);
    // Subtracting 10 centres the table's 0..19 spread on the fire point: 200 + 2 - 10 is 192.
    EXPECT_FLOAT_EQ(p.pos.z, 200 + 2 - 10);
    // Negative is upwards, so the flame rises at 5 * 1.5 = 7.5.
    EXPECT_FLOAT_EQ(p.vel.x, -5 * (1 + 0.5f));
    EXPECT_FLOAT_EQ(p.vel.y, 1 - 1.0f);
    // The two sideways speeds use successive entries, 1 and 2, each less 1.0, which gives 0 and 1.
    EXPECT_FLOAT_EQ(p.vel.z, 2 - 1.0f);
    EXPECT_EQ(p.red, 255 - 1);
    EXPECT_EQ(p.green, 163 - 1);
    EXPECT_EQ(p.blue, 1);
    EXPECT_FLOAT_EQ(p.size, 5 + 1);
    EXPECT_EQ(p.kind, 3);
    // The index is that of the last entry read. Two particles took two numbers each from rnd20 and
    // one each from rnd130.
    EXPECT_EQ(rnd20.index, 4);
    EXPECT_EQ(rnd130.index, 2);
}

TEST_F(GroundFx, TablesWrapAfterNineHundredNinetyNine) {
    for (int i = 0; i < 1000; ++i)
        rnd50.values[i] = float(i);
    // Next advances the index before it reads, so entry 0 is reached only after a wrap.
    EXPECT_EQ(rnd50.Next(), 1.0f) << "the first number is entry 1";
    rnd50.index = 998;
    EXPECT_EQ(rnd50.Next(), 999.0f);
    EXPECT_EQ(rnd50.Next(), 0.0f);
    EXPECT_EQ(rnd50.Next(), 1.0f);
}

TEST_F(GroundFx, TablesHoldTheirRanges) {
    RandomInit(3);
    GenerateSpecFXRandoms();
    struct Range {
        const GrWarFxTable* t;
        float step, top;
    };
    const Range ranges[] = {{&rnd20, 1, 19},  {&rnd10p10, 0.1f, 0.9f}, {&rnd20p10, 0.1f, 1.9f},
                            {&rnd100, 1, 99}, {&rnd50, 1, 49},         {&rnd10p2, 0.5f, 4.5f},
                            {&rnd130, 1, 129}};
    // A table passes if its values are whole multiples of the step and its greatest value is
    // exactly the top. With 1000 entries and at most 130 possible values, the top is almost sure
    // to occur.
    for (const Range& r : ranges) {
        float hi = 0;
        for (const float v : r.t->values) {
            EXPECT_GE(v, 0);
            hi = std::max(hi, v);
            EXPECT_NEAR(v / r.step, std::round(v / r.step), 1e-3);
        }
        EXPECT_NEAR(hi, r.top, 1e-5);
    }
}

TEST_F(GroundFxBuildings, GlowsAndCirclingEffectsFollowTheirBuilding) {
    const int b = building(53, 0, true);
    // The founding adds the type's own effect; this test follows particles of its own.
    field().scene->smoke.ZapAll();
    field().scene->buildingfx.ZapAll();
    // The building's number is carried in the pointer itself; it is a tag to compare, not an
    // address to read through.
    void* tag = reinterpret_cast<void*>(intptr_t(b));
    // The size starts at 15, outside the 20 to 29 checked below, so the check shows that the
    // animation has set a new one.
    field().scene->buildingfx.AddParentedParticle(-30, 0, 0, 0, 0, 0, 255, 255, 255, 0, 15, 12, tag);
    field().scene->smoke.AddParentedParticle(-30, 0, 0, 0, 0, 0, 18, 99, 139, 64, 0, 13, tag);
    field().scene->smoke.AddParentedParticle(-30, 0, 0, 0, 0, 0, 18, 99, 139, 64, 0, 14, tag);
    // At counter 0 the circling angle is zero: sine 0 and cosine 1 put the particle 15 away from
    // the building's centre along z and not at all along y.
    ColonyCounter = 0;
    field().Refresh2();
    const float glow = field().scene->buildingfx.particles[0]->size;
    EXPECT_GE(glow, 20);
    EXPECT_LE(glow, 29);
    const struct Particle& circling = *field().scene->smoke.particles[0];
    EXPECT_GE(circling.size, 10);
    EXPECT_LE(circling.size, 18);
    EXPECT_EQ(int(circling.size) % 2, 0);
    float cx, cy;
    Grid2Real(Epuletek[1][b].ex + 0.5f, Epuletek[1][b].ey - 0.5f, &cx, &cy); // type 53 is 5 x 5
    const float k = 1.0f;
    EXPECT_NEAR(circling.pos.y, cx + 15 * k * std::sin(0.0f), 1e-3);
    EXPECT_NEAR(circling.pos.z, cy + 15 * k * std::cos(0.0f), 1e-3);
    EXPECT_EQ(field().scene->smoke.particles[1]->size, 0.0f) << "kind 14 is not animated here";
    // Switched off: invisible, and back with a new size when it works again.
    Epuletek[1][b].buildingState |= eKikapcsolva;
    field().Refresh2();
    EXPECT_EQ(field().scene->buildingfx.particles[0]->size, 0.0f);
    EXPECT_EQ(field().scene->smoke.particles[0]->size, 0.0f);
    Epuletek[1][b].buildingState &= uint8_t(~eKikapcsolva);
    field().Refresh2();
    EXPECT_GE(field().scene->buildingfx.particles[0]->size, 20.0f);
    EXPECT_GE(field().scene->smoke.particles[0]->size, 10.0f);
    // A freed slot ends them.
    Epuletek[1][b].eTipus = 0;
    field().Refresh2();
    EXPECT_EQ(field().scene->buildingfx.count, 0);
    ASSERT_EQ(field().scene->smoke.count, 1);
    EXPECT_EQ(field().scene->smoke.particles[0]->kind, 14);
}

// The transporter's start height is a rule: it decides when a delivered unit touches down, so it comes from
// the generator every peer seeds alike, never from the presentation generator.
TEST_F(GroundFx, TransporterStartHeightFollowsTheRulesSeed) {
    // Building a WF_Hordozo draws its height. Both generators are seeded afresh on each call, the
    // rules one always with 11, so the presentation seed is the only difference between two calls.
    const auto heights = [](uint32_t presentation) {
        RandomInit(11);
        presentation_random_seed(presentation);
        std::vector<float> h;
        for (int i = 0; i < 4; ++i)
            h.push_back(WF_Hordozo().height);
        return h;
    };
    const std::vector<float> first = heights(1);
    // A draw from the presentation generator would make the lists differ, since the seeds are 1
    // and 2.
    EXPECT_EQ(heights(2), first);
    for (const float v : first) {
        EXPECT_GE(v, -1650.0f);
        EXPECT_LE(v, -1151.0f);
    }
}

} // namespace
