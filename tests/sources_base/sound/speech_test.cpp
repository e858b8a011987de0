// Speech lines and voice playback: the directors' tree, the voice groups by empire, the cooldown, the internal
// checks, the local draw of a line, and the voice and narration helpers over the sound engine.
#include "sources_base/sound/speech.h"
#include "sources_base/world/routines.h"

#include "kxlib/Tools/kxsnd/sound.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/world/inter.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_sound_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const move_folder = "Sounds/Colony/Speech/Move/";
const char* const group_letter = "HHHBBBPPP"; // speakers 1 to 9

// The colony's Move line of a speaker: "Sounds/Colony/Speech/Move/P_soldier2_01.wav" for speaker 8.
std::string move_line(int speaker, int number = 1) {
    char name[128];
    std::snprintf(name, sizeof name, "%s%c_soldier%d_%02d.wav", move_folder, group_letter[speaker - 1],
                  (speaker - 1) % 3 + 1, number);
    return name;
}

// The file the engine reads for a legacy name.
std::string engine_file(const std::string& legacy) {
    std::string s = "dataraw/" + legacy.substr(0, legacy.size() - 4) + ".ogg";
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class Speech : public testsupport::LegacySoundFixture {
protected:
    void SetUp() override {
        LegacySoundFixture::SetUp();
        Lang = 1;
        EN = 1;
        KELLBESZED = true;
    }

    // Registers one Move line per speaker 1 to 9, with its file.
    void register_every_voice() {
        for (int speaker = 1; speaker <= 9; ++speaker) {
            write_sound(engine_file(move_line(speaker)), 1000);
            ColonySpeaker.Add(move_line(speaker).c_str(), speaker, 0);
        }
    }

    // The files of the waves loaded now, in slot order.
    static std::vector<std::string> loaded() {
        std::vector<std::string> names;
        for (int i = 0; i < SE.NumWaves; ++i) {
            if (!SE.WaveInUse[i]) continue;
            const SE_Wave* w = SE.Waves[i];
            const char* name = w->SoundRef && w->SoundRef->chunk ? w->SoundRef->chunk->get_name().c_str() : nullptr;
            names.emplace_back(name ? name : "(silent)");
        }
        return names;
    }
    static int waves() {
        int n = 0;
        for (int i = 0; i < SE.NumWaves; ++i) n += SE.WaveInUse[i];
        return n;
    }
};

TEST_F(Speech, AddPutsNewSpeakersSetsAndLinesAtTheHeadOfTheirLists) {
    SpeakingDirector d;
    d.Add("a.wav", 1, 0);
    d.Add("b.wav", 1, 0);
    d.Add("c.wav", 1, 5);
    d.Add("d.wav", 2, 0);

    ASSERT_NE(d.Speakers, nullptr);
    EXPECT_EQ(d.Speakers->Number, 2);
    ASSERT_NE(d.Speakers->Next, nullptr);
    EXPECT_EQ(d.Speakers->Next->Number, 1);
    EXPECT_EQ(d.Speakers->Next->Next, nullptr);

    Speaker* one = d.GetSpeaker(1);
    ASSERT_EQ(one, d.Speakers->Next);
    EXPECT_EQ(one->EventSets->Event, 5);
    Speeches* move = one->GetSpeeches(0);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->Count, 2);
    EXPECT_EQ(move->Cooldown, 0);
    EXPECT_STREQ(move->SpeechList->FileName, "b.wav");
    EXPECT_STREQ(move->SpeechList->Next->FileName, "a.wav");
    EXPECT_EQ(move->SpeechList->Next->Next, nullptr);

    EXPECT_EQ(d.GetSpeaker(3), nullptr);
    EXPECT_EQ(one->GetSpeeches(1), nullptr);
}

TEST_F(Speech, EachEmpireHearsItsOwnVoiceGroup) {
    register_every_voice();
    struct {
        int empire, voice, speaker;
    } const cases[] = {{7, 2, 8}, {1, 2, 2}, {2, 1, 1}, {4, 1, 4}, {5, 3, 6},
                       {3, 1, 7}, {8, 3, 9}, {6, 2, 2}, {0, 2, 2}, {18, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "empire " << c.empire);
        SE.DeInit();
        for (int i = 0; i < SPEECH_COOLDOWN; ++i) ColonySpeaker.Refresh(); // frees every set
        EN = c.empire;
        ColonySpeaker.Play(c.voice, 0);
        EXPECT_EQ(loaded(), std::vector<std::string>{engine_file(move_line(c.speaker))});
    }
    // The check of the issue: empire 7's second voice is a "P_soldier2" line.
    EXPECT_EQ(move_line(8), "Sounds/Colony/Speech/Move/P_soldier2_01.wav");
}

TEST_F(Speech, ALinePlaysOnceWithAutomaticReleaseAtTheGlobalSoundVolume) {
    register_every_voice();
    GlobalSoundVolume = 50;
    ColonySpeaker.Play(1, 0);
    ASSERT_EQ(waves(), 1);
    const SE_Wave* w = SE.Waves[0];
    EXPECT_TRUE(w->AutoRelease);
    EXPECT_EQ(w->Volume, 64);
    int handle = 0, status = 0;
    SE.GetStatus(&handle, &status);
    EXPECT_EQ(status, 2);
    device.mix(1100);
    Poll(false);
    EXPECT_EQ(waves(), 0); // the engine released it once it ended
}

TEST_F(Speech, TheCooldownDropsRepeatsOfTheSameSpeakerAndEventForTenRefreshes) {
    for (int speaker : {1, 2}) {
        for (int event : {0, 2}) {
            const std::string name = "Sounds/Colony/Speech/x/" + std::to_string(speaker) + std::to_string(event) + ".wav";
            write_sound(engine_file(name), 100000);
            ColonySpeaker.Add(name.c_str(), speaker, event);
        }
    }
    ColonySpeaker.Play(1, 2);
    ColonySpeaker.Play(2, 2); // another voice: speaks at once
    ColonySpeaker.Play(1, 0); // the same voice on another event: too
    ColonySpeaker.Play(1, 2); // dropped
    EXPECT_EQ(waves(), 3);
    EXPECT_EQ(ColonySpeaker.GetSpeaker(1)->GetSpeeches(2)->Cooldown, SPEECH_COOLDOWN);

    for (int i = 0; i < 9; ++i) ColonySpeaker.Refresh();
    ColonySpeaker.Play(1, 2);
    EXPECT_EQ(waves(), 3); // one tick still to go: not queued either
    ColonySpeaker.Refresh();
    EXPECT_EQ(ColonySpeaker.GetSpeaker(1)->GetSpeeches(2)->Cooldown, 0);
    ColonySpeaker.Play(1, 2);
    EXPECT_EQ(waves(), 4);
    ColonySpeaker.Refresh();
    for (int i = 0; i < 20; ++i) ColonySpeaker.Refresh();
    EXPECT_EQ(ColonySpeaker.GetSpeaker(1)->GetSpeeches(2)->Cooldown, 0); // never below 0
}

TEST_F(Speech, NothingSpeaksForVoiceZeroOrInGerman) {
    register_every_voice();
    ColonySpeaker.Play(0, 0);
    Lang = 3;
    ColonySpeaker.Play(1, 0);
    EXPECT_EQ(waves(), 0);
    EXPECT_EQ(ColonySpeaker.GetSpeaker(1)->GetSpeeches(0)->Cooldown, 0);
}

TEST_F(Speech, WithSpeechOffALineCoolsDownButPlaysNothing) {
    register_every_voice();
    KELLBESZED = false;
    ColonySpeaker.Play(1, 0);
    EXPECT_EQ(waves(), 0);
    EXPECT_EQ(ColonySpeaker.GetSpeaker(1)->GetSpeeches(0)->Cooldown, SPEECH_COOLDOWN);
}

TEST_F(Speech, AMissingSpeakerOrSetIsReportedAndNothingPlays) {
    ColonySpeaker.Add("Sounds/x.wav", 1, 0);
    testsupport::AssertionCapture capture;
    ColonySpeaker.Play(2, 0); // no speaker 2
    ColonySpeaker.Play(1, 7); // speaker 1 has no event 7
    ASSERT_EQ(capture.reports().size(), 2u);
    EXPECT_EQ(capture.reports()[0].condition, "s!=__null");
    EXPECT_EQ(capture.reports()[0].function, "Play");
    EXPECT_EQ(capture.reports()[0].file, "../sources_base/speech");
    EXPECT_EQ(capture.reports()[0].line, 52);
    EXPECT_EQ(capture.reports()[1].condition, "s!=__null");
    EXPECT_EQ(capture.reports()[1].line, 94);
    EXPECT_EQ(waves(), 0);
}

TEST_F(Speech, AnUnreadableLinePlaysSilently) {
    ColonySpeaker.Add("Sounds/none.wav", 1, 0);
    ColonySpeaker.Play(1, 0);
    EXPECT_EQ(waves(), 1);
    EXPECT_EQ(ColonySpeaker.GetSpeaker(1)->GetSpeeches(0)->Cooldown, SPEECH_COOLDOWN);
}

// Lines are presentation: they must not move the C generator that the new-game set-up draws from.
TEST_F(Speech, LinesAreDrawnFromTheirOwnGeneratorAcrossTheWholeSet) {
    for (int n = 1; n <= 5; ++n) {
        write_sound(engine_file(move_line(1, n)), 100);
        ColonySpeaker.Add(move_line(1, n).c_str(), 1, 0);
    }
    c_srand(4242);
    const int expected = c_rand();
    c_srand(4242);
    std::set<std::string> heard;
    for (int i = 0; i < 60; ++i) {
        SE.DeInit();
        ColonySpeaker.Play(1, 0);
        const std::vector<std::string> now = loaded();
        ASSERT_EQ(now.size(), 1u);
        heard.insert(now[0]);
        for (int r = 0; r < SPEECH_COOLDOWN; ++r) ColonySpeaker.Refresh();
    }
    EXPECT_EQ(c_rand(), expected);
    std::set<std::string> all;
    for (int n = 1; n <= 5; ++n) all.insert(engine_file(move_line(1, n)));
    EXPECT_EQ(heard, all); // 60 draws from 5 lines reach every one
}

TEST_F(Speech, PlayWavHandsTheHandleToTheCallerOrAnswersMinusOneWithSpeechOff) {
    write_sound("dataraw/sounds/start/faj2start.ogg", 1000);
    GlobalSoundVolume = 40;
    const int kept = PlayWav("SOUNDS/START/faj2start.WAV", 0);
    ASSERT_GE(kept, 0);
    EXPECT_FALSE(SE.Waves[kept]->AutoRelease);
    EXPECT_EQ(SE.Waves[kept]->Volume, 51);
    const int released = PlayWav("SOUNDS/START/faj2start.WAV", 1);
    ASSERT_GE(released, 0);
    EXPECT_TRUE(SE.Waves[released]->AutoRelease);

    KELLBESZED = false;
    EXPECT_EQ(PlayWav("SOUNDS/START/faj2start.WAV", 0), -1);
    EXPECT_EQ(waves(), 2);
}

TEST_F(Speech, TheTutorialNarrationPausesResumesAndIsReleased) {
    write_sound("dataraw/mfx/tutorial/t01.ogg", 44100);
    write_sound("dataraw/mfx/voice.ogg", 44100);
    GlobalSoundVolume = 50;
    PlayMp2("mfx/tutorial/t01.mp2");
    PlayMp2("mfx/voice.mp2");
    ASSERT_EQ(SE.NumStreams, 2);
    EXPECT_TRUE(SE.Streams[0]->AutoRelease);
    EXPECT_EQ(SE.Streams[0]->Volume, 64);
    EXPECT_TRUE(ExistAnyTutorialMp2());

    PauseTutorialMp2();
    Poll(false);
    ASSERT_TRUE(SE.StreamInUse[0]); // a stopped narration stays loaded
    EXPECT_TRUE(SE.Streams[0]->Stopped);
    EXPECT_FALSE(SE.Streams[1]->Stopped);
    EXPECT_TRUE(ExistAnyTutorialMp2());

    UnPauseTutorialMp2();
    EXPECT_FALSE(SE.Streams[0]->Stopped);
    int handle = SE_FIRST_STREAM, status = 0;
    SE.GetStatus(&handle, &status);
    EXPECT_EQ(status, 2);

    ReleaseTutorialMp2();
    EXPECT_FALSE(SE.StreamInUse[0]);
    EXPECT_TRUE(SE.StreamInUse[1]); // another voice is not the narration
    EXPECT_FALSE(ExistAnyTutorialMp2());
}

TEST_F(Speech, WithSpeechOffTheVoiceHelpersDoNothing) {
    write_sound("dataraw/mfx/tutorial/t01.ogg", 44100);
    PlayMp2("mfx/tutorial/t01.mp2");
    KELLBESZED = false;
    EXPECT_FALSE(ExistAnyTutorialMp2());
    PauseTutorialMp2();
    EXPECT_FALSE(SE.Streams[0]->Stopped);
    ReleaseTutorialMp2();
    EXPECT_TRUE(SE.StreamInUse[0]);
    PlayMp2("mfx/tutorial/t01.mp2");
    EXPECT_EQ(SE.NumStreams, 1);
}

} // namespace
