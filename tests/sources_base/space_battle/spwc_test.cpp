/*
 * Checks the records of space battles: what a fresh slot holds, how slots are torn down, how a
 * retreat marks units and fleets, and how projectile sounds are released. The slots live in the
 * global array spw, so the fixtures reset the world around a test. The retreat tests fill slot 1,
 * call retreat and read back the marks, the random stream and the speech tick. The sound tests
 * hang their own projectile array into slot 0 and watch which handles stay in use.
 */
#include "sources_base/space_battle/spwc.h"

#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/colony_world.h"
#include "tests/support/legacy_sound_fixture.h"
#include "tests/support/space_battle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace testsupport;

// Resets on both sides of a test because spw, RandSeed, Flottak and other globals outlive it.
class SpaceBattleRecord : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(SpaceBattleRecord, FreshSlotIsInactiveEmptyAndAtWarWithEveryoneButItselfAndNobody) {
    for (const SpwC& s : spw) {
        EXPECT_FALSE(s.aktiv);
        EXPECT_FALSE(s.latszik);
        EXPECT_EQ(s.urhajok, nullptr);
        EXPECT_EQ(s.vadaszok, nullptr);
        EXPECT_EQ(s.bolygoFegyverek, nullptr);
        EXPECT_EQ(s.urhajoDarab + s.vadaszDarab + s.bolygoFegyverDarab + s.flottaDarab, 0);
        EXPECT_EQ(s.list.head, nullptr);
        // Index 0 means nobody: [3][4] starts at 1, while [0][4] and [4][4] start at 0. ASSERT
        // ends the test at the first wrong pair instead of printing hundreds of failures.
        for (int a = 0; a < 19; ++a)
            for (int b = 0; b < 19; ++b)
                ASSERT_EQ(s.haboru[a][b], (a == b || a == 0 || b == 0) ? 0 : 1) << a << ',' << b;
        EXPECT_EQ(s.gridCells[0], 32);
        EXPECT_EQ(s.gridCells[1], 32);
        EXPECT_EQ(s.gridCells[2], 16);
        EXPECT_EQ(scene_slot(&s.sceneHandles[0]), nullptr); // no scene object
    }
    const SpwC& s = spw[0];
    struct Default {
        const char* name;
        double got, want;
    } defaults[] = {
        {"bolygoPos.x", double(s.bolygoPos[0]), 1200}, {"bolygoPos.y", double(s.bolygoPos[1]), 200},
        {"bolygoMeret", double(s.bolygoMeret), 1},      {"vegeKeslelteto", double(s.vegeKeslelteto), 100},
        {"kameraSzog pitch", s.kameraSzog[1], -0.8},   {"kameraTav", s.kameraTav, 200},
        {"targetPitch", s.targetPitch, -0.8},          {"targetDistance", s.targetDistance, 200},
        {"endCentreX", s.endCentreX, 320},             {"endPivot.z", s.endPivot.z, -30},
        {"directFireCategory", double(s.directFireCategory), -1},
        {"podVisszaszamlalo", double(s.podVisszaszamlalo), 1},
        {"nezetFade", double(s.nezetFade), 40},        {"xKozep", s.xKozep, 320},
        {"infoDarab", double(s.infoDarab), 1},         {"infoSajat", double(s.infoSajat), 1},
        {"infoSkala", s.infoSkala, 1},                 {"elsoLepes", double(s.elsoLepes), 1},
        {"elsoInfo", double(s.elsoInfo), 1},           {"betoltottFelallas", double(s.betoltottFelallas), -1},
        {"kameraKovet", double(s.kameraKovet), 1},     {"miFazis", double(s.oldalak[5].miFazis), 0},
    };
    // A -0.8 stored as a float and widened to double is off by about 1.2e-8, so an exact
    // comparison would fail.
    for (const Default& d : defaults) EXPECT_NEAR(d.got, d.want, 1e-6) << d.name;
}

TEST_F(SpaceBattleRecord, InitTakesThePlanetOwnerFromTheLocalEmpireAndAnswersOne) {
    EN = 4;
    EXPECT_EQ(spw[3].Init(), 1);
    EXPECT_EQ(spw[3].bolygoTulaj, 4);
}

TEST_F(SpaceBattleRecord, SlotsAreIndependent) {
    space_battle battle(spw[2]);
    battle.ship(3, {5, 5, 2, 0});
    // The values written here differ from the defaults, 1 for haboru and 0 for ero, so a write
    // leaking into another slot would show below.
    spw[2].haboru[3][4] = 2;
    spw[2].oldalak[3].ero = 77;
    spw[2].latszik = true;
    for (int i = 0; i < 10; ++i) {
        if (i == 2) continue;
        EXPECT_FALSE(spw[i].aktiv);
        EXPECT_FALSE(spw[i].latszik);
        EXPECT_EQ(spw[i].urhajok, nullptr);
        EXPECT_EQ(spw[i].haboru[3][4], 1);
        EXPECT_EQ(spw[i].oldalak[3].ero, 0);
    }
    EXPECT_TRUE(spw[2].aktiv);
    EXPECT_EQ(spw[2].urhajoDarab, 1);
}

// An effect element that counts its deletions.
struct CountedElement : Element {
    explicit CountedElement(int& d) : deleted(d) {}
    ~CountedElement() override { ++deleted; }
    // Refers to the test's counter, since the element is gone when the count is read. The counter
    // must outlive the list that owns the element.
    int& deleted;
};

TEST_F(SpaceBattleRecord, DestructionAndResetDeleteTheEffectElements) {
    int deleted = 0;
    auto slot = std::make_unique<SpwC>();
    // The list takes over the raw pointers. Nothing in the test deletes them, so a count of 3
    // proves that the slot's destructor frees the whole list.
    for (int i = 0; i < 3; ++i) slot->list.Add(new CountedElement(deleted));
    slot->urhajok = new urhajotipus[120]; // freed with the slot
    slot.reset();
    EXPECT_EQ(deleted, 3);

    spw[7].list.Add(new CountedElement(deleted));
    Legacy_ResetAll();
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(spw[7].list.head, nullptr);
}

// --- Retreat -----------------------------------------------------------------------------------------------------

// Slot 1, shown, the local player's empire 1 against empire 2, with fleets 1 (empire 1), 2 (empire 2) and 3 (empire
// 1) in the battle.
class SpaceBattleRetreat : public SpaceBattleRecord {
protected:
    // The base goes first, as its reset would wipe whatever was set before it.
    void SetUp() override {
        SpaceBattleRecord::SetUp();
        battle = std::make_unique<space_battle>(s);
        s.jatekos = 1;
        s.latszik = true;
        for (int e = 1; e <= 2; ++e) s.oldalak[e].visszavonulhat = true;
        OsszHanyFlotta = 3;
        // Fleets are numbered from 1, so owners[0] is a filler, and fleet f sits in flottak[f -
        // 1].
        const int owners[4] = {0, 1, 2, 1};
        for (int f = 1; f <= 3; ++f) {
            Flottak[f].fTulaj = uint8_t(owners[f]);
            Flottak[f].fx = Flottak[f].fy = 100.0f; // the empires' centres are at (0, 0)
            s.flottak[f - 1].flotta = f;
            s.flottak[f - 1].allapot = 3;
        }
        s.flottaDarab = 3;
        SpaceWarSpeaker.Add("retreat.wav", 1, 3); // a line to speak; speech itself is off
        SpaceWarSpeaker.Add("retreat.wav", 1, 10);
        // With speech off, beszedlasttick is the evidence that a line was due: retreat sets it to
        // this 100. It is 0 after the reset, so the 30 counts between two lines have passed.
        acttick2 = 100;
    }
    void TearDown() override {
        battle.reset();
        SpaceBattleRecord::TearDown();
    }
    // The fleets pushed off the battle position, in fleet order.
    std::vector<int64_t> pushed() const {
        // Compares with the exact 100.0f from SetUp, which a float holds without rounding, so an
        // untouched fleet compares equal.
        std::vector<int64_t> out;
        for (int f = 1; f <= 3; ++f)
            if (Flottak[f].fx != 100.0f) out.push_back(f);
        return out;
    }

    // Stays bound when a test runs TearDown and SetUp in the middle, so the reset has to restore
    // the slot in place.
    SpwC& s = spw[1];
    std::unique_ptr<space_battle> battle;
};

TEST_F(SpaceBattleRetreat, MarksOnlyTheEmpiresMovableUnitsWithStreamSixDrawsInSlotOrder) {
    // The ships are indexed in the order they are added, which is also the order of the leaves
    // table below. Ships 2 and 3 separate the current owner from the original one, and neither
    // follows empire 1.
    battle->ship(1, {});                        // 0: leaves
    battle->ship(1, {}).benultIdo = 5;          // 1: paralysed
    urhajotipus& taken = battle->ship(2, {});   // 2: empire 1's, taken over by 2: stays
    taken.eredetiTulaj = 1;
    taken.atallitasIdo = 9;
    urhajotipus& won = battle->ship(1, {});     // 3: empire 2's, taken over by 1: does not leave with 1
    won.eredetiTulaj = 2;
    battle->ship(1, {}, 2, 1, 0.0f);            // 4: no engine (an asteroid's row)
    battle->ship(2, {});                        // 5: another empire's
    battle->ship(1, {}).kijelolt = true;        // 6: leaves and is deselected
    s.vadaszok = new vadasztipus[4];
    s.vadaszKapacitas = 4;
    s.vadaszDarab = 3;
    s.kozeppont = {10, 0, 0, 0};
    s.vadaszok[0] = {};
    s.vadaszok[0].hasznalt = true;
    s.vadaszok[0].tulaj = 1;
    s.vadaszok[0].pos = {10, 3, 4, 0}; // 5 from the centre
    s.vadaszok[0].celpontTipus = 1;
    s.vadaszok[1].hasznalt = true;
    s.vadaszok[1].tulaj = 1;
    s.vadaszok[1].pos = s.kozeppont; // on the centre: flies off along x
    s.vadaszok[2].hasznalt = true;
    s.vadaszok[2].tulaj = 2;

    RandSeed[6] = 12345;
    // Peeks at four values without moving the stream. Ships 0 and 6 use the first two, then
    // fighters 0 and 1. A skipped unit must not draw, or the later values would shift.
    const std::vector<int> draws = peek_draws(6, 4, 0, 2);
    s.retreat(1);

    const bool leaves[7] = {true, false, false, false, false, false, true};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.urhajok[i].visszavonul, leaves[i]) << i;
    EXPECT_EQ(s.urhajok[0].visszavonulIrany, draws[0] == 0 ? 1 : 0);
    EXPECT_EQ(s.urhajok[6].visszavonulIrany, draws[1] == 0 ? 1 : 0);
    EXPECT_EQ(s.vadaszok[0].visszavonulValtozat, draws[2] == 0);
    EXPECT_EQ(s.vadaszok[1].visszavonulValtozat, draws[3] == 0);
    EXPECT_EQ(draws_since(6, 12345), 4);
    EXPECT_FALSE(s.urhajok[6].kijelolt);

    const vadasztipus& v = s.vadaszok[0];
    EXPECT_TRUE(v.visszavonul);
    EXPECT_EQ(v.allapot, 3);
    EXPECT_EQ(v.celpontTipus, 0);
    EXPECT_FLOAT_EQ(v.cel[0], 10);
    // The aim point lies 600 further out on the line from the centre through the fighter: the
    // offset (0, 3, 4) has length 5, so the direction is (0, 0.6, 0.8) and the aim (10, 363, 484).
    EXPECT_FLOAT_EQ(v.cel[1], 3 + 600 * 0.6f);
    EXPECT_FLOAT_EQ(v.cel[2], 4 + 600 * 0.8f);
    // A zero offset has no direction to normalise, so the x axis is taken: 10 + 600 = 610.
    EXPECT_FLOAT_EQ(s.vadaszok[1].cel[0], 610);
    EXPECT_FALSE(s.vadaszok[2].visszavonul);

    EXPECT_TRUE(s.jatekosVisszavonult);
    EXPECT_FALSE(s.masikVisszavonult);
    EXPECT_EQ(pushed(), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(s.flottak[0].allapot, 2);
    EXPECT_EQ(s.flottak[1].allapot, 3);
    EXPECT_EQ(beszedlasttick, 100);

    // A second call marks nothing new, draws nothing and pushes no fleet twice.
    const uint32_t seed = RandSeed[6];
    const float x1 = Flottak[1].fx, x3 = Flottak[3].fx;
    s.retreat(1);
    EXPECT_EQ(RandSeed[6], seed);
    EXPECT_EQ(pushed().size(), 2u);
    EXPECT_EQ(Flottak[1].fx, x1);
    EXPECT_EQ(Flottak[3].fx, x3);
    EXPECT_FALSE(s.urhajok[1].visszavonul);
}

TEST_F(SpaceBattleRetreat, AnotherEmpireSpeaksLineTenAndAHiddenBattleNotAtAll) {
    battle->ship(2, {});
    s.retreat(2);
    EXPECT_TRUE(s.masikVisszavonult);
    EXPECT_EQ(pushed(), (std::vector<int64_t>{2}));
    EXPECT_EQ(beszedlasttick, 100);

    // Not shown: the fleets still go, no speech.
    TearDown();
    // A fresh cycle puts the fleets back at 100 and beszedlasttick at 0; a leftover 100 would look
    // like speech.
    SetUp();
    s.latszik = false;
    battle->ship(2, {});
    s.retreat(2);
    EXPECT_EQ(pushed(), (std::vector<int64_t>{2}));
    EXPECT_EQ(beszedlasttick, 0);

    // Shown, but spoken less than 30 counts ago.
    s.latszik = true;
    // Fleet 2 is put back into the battle, so that the tick alone explains the silence: 100 - 80 =
    // 20 is under 30.
    s.flottak[1].allapot = 3;
    beszedlasttick = 80;
    s.retreat(2);
    EXPECT_EQ(beszedlasttick, 80);
}

TEST_F(SpaceBattleRetreat, RefusedRetreats) {
    battle->ship(1, {});
    battle->ship(2, {});
    StoryAdat.NoPlayerRetreat = 1;
    s.retreat(1); // the local player's empire is held by the story
    s.oldalak[2].visszavonulhat = false;
    s.retreat(2); // nothing that can leave
    // The empires run from 0 to 18, as in the 19 rows of haboru, so 19 and -1 are the nearest
    // values outside on either end.
    s.retreat(19);
    s.retreat(-1);
    EXPECT_FALSE(s.urhajok[0].visszavonul);
    EXPECT_FALSE(s.urhajok[1].visszavonul);
    EXPECT_TRUE(pushed().empty());
    EXPECT_FALSE(s.jatekosVisszavonult || s.masikVisszavonult);
}

// --- Projectile sounds -------------------------------------------------------------------------------------------

class SpaceBattleSounds : public LegacySoundFixture {
protected:
    // The order matters: the file must exist and Init must have run before load() can get a
    // handle.
    void SetUp() override {
        LegacySoundFixture::SetUp();
        write_sound("shot.ogg", 1000);
        SE.Init(nullptr, 44100);
        SOUND = true;
        // A projectile counts as live while lovo is set, so the address of shooter is enough and
        // its contents do not matter.
        for (lovedektipus& l : row0) l.lovo = &shooter;
        row0[1].lovo = nullptr; // a free slot
        for (int i = 0; i < 3; ++i) row0[0].hangok[i] = load();
        row0[1].hangok[0] = load();
        row2[0].lovo = &shooter;
        row2[0].hangok[0] = load();
        spw[0].lovedekPoolok[0] = {3, row0};
        // row2 belongs to no pool of the slot.
    }
    void TearDown() override {
        // Comes before the base's teardown, so that no pool still points into row0 when the
        // fixture is destroyed.
        spw[0].lovedekPoolok[0] = {}; // the pools are the fixture's arrays
        LegacySoundFixture::TearDown();
    }
    int load() {
        int h = -1;
        // EXPECT is used because ASSERT returns without a value, which a function returning int
        // does not allow.
        EXPECT_EQ(SE.LoadWave("shot.ogg", 0, &h), SE_OK);
        return h;
    }
    // The sign is checked first, so a handle of -1 is not used as an index.
    static bool loaded(int h) { return h >= 0 && SE.WaveInUse[h]; }

    urhajotipus shooter;
    lovedektipus row0[3], row2[1];
};

TEST_F(SpaceBattleSounds, ReleasesTheHandlesOfLiveProjectilesOnce) {
    // Copied beforehand, because the call overwrites the handles with -1 and their sounds could no
    // longer be looked up.
    const int held[3] = {row0[0].hangok[0], row0[0].hangok[1], row0[0].hangok[2]};
    spw[0].lovedekfreesound();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row0[0].hangok[i], -1);
        EXPECT_FALSE(loaded(held[i]));
    }
    // The free slot and a projectile outside the slot's pools keep their sounds.
    EXPECT_TRUE(loaded(row0[1].hangok[0]));
    EXPECT_TRUE(loaded(row2[0].hangok[0]));

    // A second call finds nothing to release: a new sound in a freed handle slot stays.
    const int again = load();
    // The new sound may get a number just released. If row0[0] still held its old numbers, this
    // call would free it.
    spw[0].lovedekfreesound();
    EXPECT_TRUE(loaded(again));
    EXPECT_TRUE(loaded(row0[1].hangok[0]));
}

// Voices started while sound was on must not outlive their projectile when sound is switched off mid-battle.
TEST_F(SpaceBattleSounds, VoicesAreReleasedEvenWithSoundOff) {
    // SetUp loaded the handles with sound on; switching it off must not make the release skip
    // them.
    SOUND = false;
    const int h = row0[0].hangok[1];
    spw[0].lovedekfreesound();
    EXPECT_EQ(row0[0].hangok[1], -1);
    EXPECT_FALSE(loaded(h));
}

} // namespace
