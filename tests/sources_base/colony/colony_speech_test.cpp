/*
 * Checks the speech lines that InitColonySpeech registers for the speakers of ColonySpeaker, and
 * whether Play then starts a sound. Each test calls InitColonySpeech before it looks at anything,
 * then reads file names through lines() or compares waves() before and after a Play. The names are
 * checked in bulk, by counts over nine speakers, and also literally for a few chosen events.
 */
#include "sources_base/colony/colony_speech.h"

#include "sources_base/shell/qtvmain.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/sound/speech.h"
#include "sources_base/world/inter.h"
#include "tests/support/legacy_sound_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class ColonySpeech : public testsupport::LegacySoundFixture {
protected:
    void SetUp() override {
        LegacySoundFixture::SetUp();
        Lang = 1;
        EN = 1;
    }

    // The files of a speaker's event, sorted.
    static std::set<std::string> lines(int speaker, int event) {
        // The set folds equal names together, so comparing its size with the list's Count reports
        // a file linked twice under one event. An unknown speaker or event gives an empty set and
        // a count of 0.
        std::set<std::string> out;
        Speaker* s = ColonySpeaker.GetSpeaker(speaker);
        const Speeches* set = s ? s->GetSpeeches(event) : nullptr;
        for (const Speech* l = set ? set->SpeechList : nullptr; l; l = l->Next) out.insert(l->FileName);
        EXPECT_EQ(set ? set->Count : 0, int(out.size()));
        return out;
    }
    static int waves() {
        int n = 0;
        for (int i = 0; i < SE.NumWaves; ++i) n += SE.WaveInUse[i];
        return n;
    }
};

TEST_F(ColonySpeech, EveryVoiceFileIsRegisteredOnceForItsSoldier) {
    InitColonySpeech();
    const int events[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16};
    std::set<std::string> all;
    int per_speaker[10] = {};
    for (int speaker = 1; speaker <= 9; ++speaker)
        for (int event : events)
            for (const std::string& file : lines(speaker, event)) {
                all.insert(file);
                ++per_speaker[speaker];
                // The file names its own set and soldier.
                const char set = "HHHBBBPPP"[speaker - 1];
                // Speaker 5, for example, takes letter B from index 4 and soldier 4 % 3 + 1 = 2,
                // so its names must contain B_soldier2_.
                EXPECT_NE(file.find(std::string(1, set) + "_soldier" + std::to_string((speaker - 1) % 3 + 1) + "_"),
                          std::string::npos)
                    << file;
            }
    // 753 is 3 x 251. The set drops duplicates while the sums below count every listing, so equal
    // totals prove that no file is listed under two speakers or two events.
    EXPECT_EQ(all.size(), 753u);
    // The three soldiers of a set share their line numbers; the sets together give each soldier number 251.
    for (int soldier = 1; soldier <= 3; ++soldier)
        EXPECT_EQ(per_speaker[soldier] + per_speaker[3 + soldier] + per_speaker[6 + soldier], 251) << soldier;
    EXPECT_EQ(per_speaker[1], per_speaker[2]);
    EXPECT_EQ(per_speaker[4], per_speaker[6]);
    EXPECT_EQ(ColonySpeaker.GetSpeaker(10), nullptr);
}

TEST_F(ColonySpeech, LinesOfAnEventAreThoseOfTheTable) {
    InitColonySpeech();
    EXPECT_EQ(lines(5, 6), (std::set<std::string>{"Sounds/Colony/Speech/Dying/B_soldier2_108.wav",
                                                   "Sounds/Colony/Speech/Dying/B_soldier2_111.wav"}));
    std::set<std::string> dead;
    for (int n : {84, 85, 86, 87, 88, 90, 91, 92})
        dead.insert("Sounds/Colony/Speech/Dead/P_soldier3_" + std::to_string(n) + ".wav");
    EXPECT_EQ(lines(9, 7), dead);
    // Line numbers below 10 keep their leading zero; the one lettered line keeps its letter.
    EXPECT_EQ(lines(1, 1).count("Sounds/Colony/Speech/Selection/H_soldier1_01.wav"), 1u);
    EXPECT_EQ(lines(4, 4).count("Sounds/Colony/Speech/Self-Destruct/B_soldier1_17a.wav"), 1u);
    EXPECT_EQ(lines(3, 16).count("Sounds/Colony/Speech/Weapons/H_soldier3_103.wav"), 1u);
    EXPECT_TRUE(lines(1, 11).empty());
}

TEST_F(ColonySpeech, TheSpeechSwitchFollowsTheSoundSwitchAtStartUp) {
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound);
        ColonySpeaker.Clear();
        for (int i = 0; i < 20; ++i) ColonySpeaker.Refresh();
        SOUND = sound;
        InitColonySpeech();
        EXPECT_EQ(KELLBESZED, sound);
        // Counted after the start-up call, so the difference is what Play alone adds.
        const int before = waves();
        ColonySpeaker.Play(1, BESZED_ATTACK);
        EXPECT_EQ(waves() - before, sound ? 1 : 0);
    }
}

} // namespace
