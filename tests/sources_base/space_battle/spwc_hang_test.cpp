/*
 * Drives the projectile sounds of a shown battle and the speech table, and reads the results back
 * from the shared tables. A hand-made shot goes through lovedeksound, lovedeksoundtalalat or
 * lovedeksoundend; a one-shot sound then shows as a Handle and a VolumePercent in SpWar_Hangok, a
 * held voice as the shot's own hangok and volume fields. The sound table, the engine, the SOUND
 * switch and the battle slot are globals, so the fixture prepares them before each test.
 */
#include "sources_base/space_battle/spwc.h"

#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/legacy_sound_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace testsupport;

class BattleSounds : public LegacySoundFixture {
protected:
    // Both SOUND and latszik are switched on here, since either one being off keeps the voices
    // from starting. The shot points at the fixture's own ships, which live as long as it does.
    void SetUp() override {
        LegacySoundFixture::SetUp();
        for (const Hang& h : SpWar_Hangok) write_sound(std::string("sounds/") + h.Name, 1000);
        SE.Init(nullptr, 44100);
        SOUND = true;
        s.latszik = true;
        shot.lovo = &shooter;
        shot.celpont = &target;
        shot.justFired = true;
    }
    // An entry has a Handle other than -1 once it has been played, so a count of 0 proves that no
    // sound of the table was used.
    static int loadedEntries() {
        int n = 0;
        for (const Hang& h : SpWar_Hangok) n += h.Handle != -1;
        return n;
    }
    SpwC& s = spw[0];
    urhajotipus shooter, target;
    lovedektipus shot;
};

// The other tests name sounds by their entry number, so the first, a middle and the last name pin
// the order of the table. The volumes are 100 only until a shot is played, because lovedeksound
// writes its own into the entry.
TEST_F(BattleSounds, TheTableHasItsFortyTwoEntriesWithTheAntiMatterLoop) {
    EXPECT_STREQ(SpWar_Hangok[0].Name, "Spacewar/Destructions/BigBlast1.wav");
    EXPECT_STREQ(SpWar_Hangok[22].Name, "Spacewar/Weapons/Antianyag1.wav");
    EXPECT_STREQ(SpWar_Hangok[41].Name, "Spacewar/Weapons/Torpedo3.wav");
    for (int i = 0; i < SPWAR_HANGOK; ++i) {
        EXPECT_EQ(SpWar_Hangok[i].Flags, i == 22 ? HANG_LOOP : 0u) << i;
        EXPECT_EQ(SpWar_Hangok[i].VolumePercent, 100);
    }
}

TEST_F(BattleSounds, AShotSoundsOnceAtItsVolumeOnItsFirstPass) {
    // Weapons 0 and 30 share entry 29 but play it at 70 and 60: the volume belongs to the weapon
    // and is written into the entry at each shot.
    struct Case {
        int weapon, entry, volume;
    } cases[] = {{0, 29, 70}, {4, 33, 70}, {6, 35, 70}, {7, 26, 70}, {8, 34, 70}, {14, 40, 80}, {18, 24, 80},
                 {19, 25, 80}, {30, 29, 60}};
    for (const Case& c : cases) {
        shot.fegyver = c.weapon;
        // The call before cleared the mark, and without it the next weapon would stay silent.
        shot.justFired = true;
        s.lovedeksound(&shot);
        EXPECT_NE(SpWar_Hangok[c.entry].Handle, -1) << c.weapon;
        EXPECT_EQ(SpWar_Hangok[c.entry].VolumePercent, c.volume) << c.weapon;
        EXPECT_FALSE(shot.justFired);
        EXPECT_EQ(shot.hangok[0], -1) << "one-shot sounds start no voice";
    }
}

TEST_F(BattleSounds, WithSoundOffOrTheBattleHiddenNoVoiceStarts) {
    shot.fegyver = 9;
    // Each pass turns off one condition alone: first SOUND with the battle shown, then the battle
    // with SOUND on. The mark is cleared in both, so a shot fired in silence does not sound late.
    for (int hidden = 0; hidden < 2; ++hidden) {
        SOUND = hidden == 1;
        s.latszik = hidden == 0;
        shot.justFired = true;
        s.lovedeksound(&shot);
        EXPECT_FALSE(shot.justFired);
        EXPECT_EQ(shot.hangok[0], -1);
        EXPECT_EQ(shot.hangok[1], -1);
        EXPECT_EQ(loadedEntries(), 0);
    }
}

// A paralyser shot that never attaches: its held voice stays silent, its flight voice rises to 70 and fades out
// over the last tenth of its life (400 ticks).
TEST_F(BattleSounds, AStunShotThatNeverAttachesFadesItsFlightVoiceOut) {
    // Weapon 9 holds two voices at once, flight in hangok[0] and attached in hangok[1], besides
    // the single start sound of entry 19.
    shot.fegyver = 9;
    s.lovedeksound(&shot);
    ASSERT_NE(shot.hangok[0], -1);
    ASSERT_NE(shot.hangok[1], -1);
    EXPECT_NE(SpWar_Hangok[19].Handle, -1) << "the start sound";
    for (int i = 0; i < 20; ++i) s.lovedeksound(&shot);
    EXPECT_EQ(shot.volume1, 70);
    EXPECT_EQ(shot.volume2, 0);
    shot.kor = 380; // 70 - (380 - 360) x 700 / 400
    s.lovedeksound(&shot);
    EXPECT_EQ(shot.volume1, 35);
    EXPECT_EQ(shot.volume2, 0);
    shot.projAttached = true;
    // Age 0 takes the shot out of the closing fade, so the change comes from the attachment alone:
    // the voices cross by 4 in one call, 35 to 31 and 0 to 4.
    shot.kor = 0;
    s.lovedeksound(&shot);
    EXPECT_EQ(shot.volume1, 31);
    EXPECT_EQ(shot.volume2, 4);
    s.lovedeksoundend(&shot);
    EXPECT_EQ(shot.hangok[0], -1);
    EXPECT_EQ(shot.hangok[1], -1);
}

TEST_F(BattleSounds, TheAntiMatterVoiceSwellsAsItClosesInAndHoldsThenFallsOnceAttached) {
    shot.fegyver = 11;
    shooter.pos = {0, 0, 0, 0};
    target.pos = {100, 0, 0, 0};
    shot.pos = {50, 0, 0, 0};
    s.lovedeksound(&shot);
    ASSERT_NE(shot.hangok[0], -1);
    s.lovedeksound(&shot);
    EXPECT_EQ(shot.volume1, 28); // 100 x 20 / (50 + 20)
    // On the target the distance is 0, which gives the top of the curve: 100 x 20 / (0 + 20) =
    // 100.
    shot.pos = {100, 0, 0, 0};
    s.lovedeksound(&shot);
    EXPECT_EQ(shot.volume1, 100);
    // Attached at tick 100 with a life of 300: L - age + d = 2 x the hold.
    shot.projAttached = true;
    // The battle's step counter and the shot's age have to be set together: d is the counter less
    // this tick, the rest is the life less the age. Both cases below therefore share the hold of
    // 100.
    shot.projAttachTick = 100;
    s.lepesSzamlalo = 150;
    shot.kor = 150; // d 50, rest 150: hold (150 + 50) / 2 = 100 > 50
    s.lovedeksound(&shot);
    EXPECT_EQ(shot.volume1, 100);
    s.lepesSzamlalo = 250;
    shot.kor = 250; // d 150, rest 50: hold 100 <= 150: 50 x 100 / 100
    s.lovedeksound(&shot);
    EXPECT_EQ(shot.volume1, 50);
}

TEST_F(BattleSounds, HitSoundsChainBlastsAndOnlyTheAntiMatterRaySoundsWhenItSticks) {
    shot.fegyver = 9; // sticks
    s.lovedeksoundtalalat(&shot);
    shot.fegyver = 10;
    s.lovedeksoundtalalat(&shot);
    // Checked before the weapon 11 hit, which loads entry 23 and would end the zero count.
    EXPECT_EQ(loadedEntries(), 0);
    shot.fegyver = 11;
    s.lovedeksoundtalalat(&shot);
    EXPECT_NE(SpWar_Hangok[23].Handle, -1);
    shot.fegyver = 0;
    // One hit is not expected to load both blast entries, so the hit is repeated until each has
    // had its chance.
    for (int i = 0; i < 40; ++i) s.lovedeksoundtalalat(&shot);
    EXPECT_NE(SpWar_Hangok[8].Handle, -1);
    EXPECT_NE(SpWar_Hangok[13].Handle, -1);
    EXPECT_EQ(SpWar_Hangok[8].VolumePercent, 60);
}

TEST_F(BattleSounds, TheFrameSoundsEveryFlyingProjectileOfTheSlot) {
    lovedektipus pool[2];
    pool[0].lovo = &shooter;
    pool[0].justFired = true;
    pool[1].justFired = true; // free: no shooter
    s.lovedekPoolok[0] = {2, pool};
    s.setsounds();
    // The slot holds a bare pointer to the local array, so it is emptied before the array goes out
    // of scope.
    s.lovedekPoolok[0] = {};
    EXPECT_FALSE(pool[0].justFired);
    EXPECT_TRUE(pool[1].justFired);
    EXPECT_NE(SpWar_Hangok[29].Handle, -1);
}

// --- Speech table ---------------------------------------------------------------------------------------------------

std::set<std::string> lines(int speaker, int event) {
    // A missing speaker and a missing event both give an empty set. A file listed twice for one
    // event counts once, while one shared by two events counts in each.
    std::set<std::string> out;
    Speaker* sp = SpaceWarSpeaker.GetSpeaker(speaker);
    const Speeches* set = sp ? sp->GetSpeeches(event) : nullptr;
    for (const Speech* l = set ? set->SpeechList : nullptr; l; l = l->Next) out.insert(l->FileName);
    return out;
}

TEST_F(BattleSounds, TheSpeechTableHas606LinesAndNoneForEventFour) {
    InitSpaceWarSpeech();
    size_t total = 0;
    for (int speaker = 1; speaker <= 9; ++speaker) {
        EXPECT_TRUE(lines(speaker, 4).empty());
        for (int event = 0; event <= 10; ++event) {
            if (event == 4) continue;
            const std::set<std::string> l = lines(speaker, event);
            EXPECT_FALSE(l.empty()) << speaker << ' ' << event;
            total += l.size();
        }
    }
    EXPECT_EQ(total, 606u);
    EXPECT_EQ(SpaceWarSpeaker.GetSpeaker(10), nullptr);
    std::set<std::string> attack;
    for (int n = 27; n <= 35; ++n)
        attack.insert("Sounds/Colony/Speech/Attack/B_soldier2_" + std::to_string(n) + ".wav");
    EXPECT_EQ(lines(5, 2), attack);
    // File numbers are padded to two digits, as in 02 and 09, and a number of three digits such as
    // 100 stands as it is.
    EXPECT_EQ(lines(1, 0).count("Sounds/Colony/Speech/Move/H_soldier1_02.wav"), 1u);
    EXPECT_EQ(lines(4, 0).count("Sounds/Colony/Speech/Move/B_soldier1_09.wav"), 1u);
    EXPECT_EQ(lines(4, 5).count("Sounds/Colony/Speech/Hit/B_soldier1_100.wav"), 1u);
    EXPECT_EQ(lines(7, 7).size(), 8u);
}

} // namespace
