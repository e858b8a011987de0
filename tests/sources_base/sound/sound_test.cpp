/*
 * Exercises the sound layer that the game calls: effect records with up to three voices, the music
 * track with its fades and ducking, and the spoken message voice. The tests call it as the game
 * would, then read the resulting handles, volumes and states from the records and from the engine
 * object SE beneath. Three clocks move separately: device.mix plays loaded sounds on by a number
 * of frames, sub_ticks steps the music levels, and clock.advance runs the timer of a message
 * without a voice. Records, music state and SE are globals, so the fixture prepares them before a
 * test body runs.
 */
#include "sources_base/sound/sound.h"

#include "kxlib/Tools/kxsnd/kxsnd.h"
#include "kxlib/Tools/kxsnd/sound.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/legacy_sound_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts the sound files on disk and sets Lang and EN before InitMainSound, so a test starts with
// the layer running and nothing playing. Files a test does not find here, such as m02.ogg, stand
// for missing ones.
class LegacySound : public testsupport::LegacySoundFixture {
protected:
    void SetUp() override {
        LegacySoundFixture::SetUp();
        // The click's length matters: the voice tests count on it ending 1000 frames after it
        // starts.
        write_sound("dataraw/sounds/ingame/click1.ogg", click_frames);
        write_sound("dataraw/sounds/ingame/kiirashang.ogg", 44100);
        for (const char* track : {"mfx/gwar1.ogg", "mfx/menu.ogg", "mfx/brutal1.ogg"}) write_sound(track, 88200);
        // The same name in folders 1 and 3 lets a test tell which folder EN selected. At 2000
        // frames the voice is over after one mix of 4096.
        write_sound("dataraw/messagesounds/1/m01.ogg", 2000);
        write_sound("dataraw/messagesounds/3/m01.ogg", 2000);
        Lang = 1;
        EN = 1;
        InitMainSound();
    }

    // Gives 2 for a voice that is playing and 1 for one that is stopped, paused, finished or
    // silent. Starting from 0 keeps a call that wrote nothing from passing as either.
    static int status(int h) {
        int s = 0;
        GetStatus(&h, &s);
        return s;
    }
    // One call moves a track fade by 1 level and the ducking by 0.5, so a full fade takes 100
    // calls and ducking by 33 takes 66.
    static void sub_ticks(int n) {
        for (int i = 0; i < n; ++i) FRISSIT2_SoundSystem();
    }
    // The engine volume last given to the music track.
    static int music_volume() { return SE.Music ? SE.Music->Volume : -1; }
};

} // namespace

// The engine scale ends at 128, so a percentage is multiplied by 1.28 and the fraction dropped: 90
// gives 115.2 and becomes 115, 45 gives 57.6 and becomes 57, not 58. Even 0.5 percent, 0.64 on the
// engine scale, ends as silence.
TEST_F(LegacySound, ConvertVolumeTruncatesTowardsZero) {
    struct {
        double percent;
        int engine;
    } const cases[] = {{100, 128}, {90, 115}, {45, 57}, {50, 64}, {40, 51}, {60.3, 77}, {0.5, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(ConvertVolume(c.percent), c.engine) << c.percent;
}

// The two percentages are multiplied before the conversion: 90 x 50 / 100 = 45 percent, which is
// 57 on the engine scale.
TEST_F(LegacySound, TheGlobalSoundVolumeScalesTheRecordVolume) {
    GlobalSoundVolume = 50;
    PlaySoundGlobal(0); // record 0 is at 90 %
    ASSERT_NE(Global_Hangok[0].Handle, -1);
    EXPECT_EQ(SE.Waves[Global_Hangok[0].Handle]->Volume, 57);
    EXPECT_EQ(status(Global_Hangok[0].Handle), 2);
}

// Presses at frames 0, 100 and 200 fill the main voice, Voice2 and Voice3, since a press takes a
// further voice while the earlier ones still play. With all three busy no fourth wave is loaded,
// which is why NumWaves stays at 3.
TEST_F(LegacySound, ClicksTakeThreeVoicesAndTheFourthRestartsTheMainVoice) {
    Hang& click = Global_Hangok[0];
    PlaySoundGlobal(0);
    device.mix(100);
    PlaySoundGlobal(0);
    device.mix(100);
    PlaySoundGlobal(0);
    EXPECT_EQ(click.Handle, 0);
    EXPECT_EQ(click.Voice2, 1);
    EXPECT_EQ(click.Voice3, 2);
    device.mix(100);

    PlaySoundGlobal(0); // all three play: the main voice starts again
    EXPECT_EQ(SE.NumWaves, 3);
    // From frame 300 to 1050. Voice2 runs until 1100 and Voice3 until 1200, so both must still be
    // playing here.
    device.mix(750);
    // 1050 frames after the first press: the main voice would have ended at 1000 had it not started again.
    EXPECT_EQ(status(click.Handle), 2);
    EXPECT_EQ(status(click.Voice2), 2);
    EXPECT_EQ(status(click.Voice3), 2);

    PlaySoundGlobal(0); // a fifth press restarts the main voice again; the others play on
    EXPECT_EQ(status(click.Voice2), 2);
    EXPECT_EQ(status(click.Voice3), 2);
    // Now at frame 1150: Voice2 ended at 1100, Voice3 has 50 frames left, and the main voice began
    // anew at 1050.
    device.mix(100);
    EXPECT_EQ(status(click.Voice2), 1); // ended on its own, 1000 frames after the second press
    EXPECT_EQ(status(click.Voice3), 2);
    EXPECT_EQ(status(click.Handle), 2);
    EXPECT_EQ(SE.NumWaves, 3);
    EXPECT_EQ(assertions, 0);
}

// Unlike a click, a record with HANG_STREAM never spreads to Voice2: a second PlaySound while it
// plays reuses the loaded stream, so the stream count stays at 1.
TEST_F(LegacySound, AStreamRecordStartsItsOneVoiceAgain) {
    Hang loop = {"ingame/Kiirashang.wav", -1, HANG_STREAM | HANG_LOOP, -1, -1, 100, false, 0};
    PlaySound(&loop);
    ASSERT_EQ(loop.Handle, SE_FIRST_STREAM);
    device.mix(100);
    PlaySound(&loop);
    EXPECT_EQ(loop.Voice2, -1);
    EXPECT_EQ(SE.NumStreams, 1);
    EXPECT_EQ(status(loop.Handle), 2);
    EXPECT_EQ(assertions, 0);
}

// HangTablaUres marks the three voices of a record as not loaded with -1. HangTablaNevek then
// fills in names and volumes but passes over a record that still holds a voice; Voice2 alone is
// enough. Renaming such a record would leave its live handle under the name of another sound.
TEST_F(LegacySound, AScreensSoundTableIsNamedWhereNotStillLoaded) {
    Hang table[3];
    HangTablaUres(table, 3);
    for (const Hang& h : table) EXPECT_EQ(std::vector<int>({h.Handle, h.Voice2, h.Voice3}), std::vector<int>({-1, -1, -1}));
    table[1].Voice2 = 7; // still playing from the last visit
    std::strcpy(table[1].Name, "old.wav");
    static const char* const names[3] = {"a.wav", "b.wav", "c.wav"};
    static const int volumes[3] = {80, 66, 69};
    HangTablaNevek(table, 3, names, volumes);
    EXPECT_STREQ(table[0].Name, "a.wav");
    EXPECT_EQ(table[0].VolumePercent, 80);
    EXPECT_STREQ(table[1].Name, "old.wav") << "kept as it is";
    EXPECT_EQ(table[1].Voice2, 7);
    EXPECT_STREQ(table[2].Name, "c.wav");
    EXPECT_EQ(table[2].Handle, -1);
}

TEST_F(LegacySound, InitSoundsLoadsOnlyPreloadedRecords) {
    // The handles 17, 9, 5 and 6 are leftovers that name nothing loaded. InitSounds must overwrite
    // them, not use them. The true in the first record asks for loading in advance; the second
    // stays at -1 until it is played.
    Hang table[2] = {{"ingame/Click1.wav", 17, 0, 5, 6, 100, true, 0}, {"ingame/Click2.wav", 9, 0, 5, 6, 100, false, 0}};
    InitSounds(table, 2);
    EXPECT_EQ(table[0].Handle, 0);
    EXPECT_EQ(SE.WaveInUse[0], 1);
    EXPECT_EQ(table[1].Handle, -1);
    for (const Hang& r : table) {
        EXPECT_EQ(r.Voice2, -1);
        EXPECT_EQ(r.Voice3, -1);
    }
    PlaySound(&table[0]);
    EXPECT_EQ(status(table[0].Handle), 2);
}

// Two presses load slots 0 and 1 for one record. DeInitSounds has to free both slots and also set
// the record's handles to -1, because freed slots are given out again.
TEST_F(LegacySound, DeInitSoundsReleasesTheVoicesAndForgetsTheirHandles) {
    Hang table[1] = {{"ingame/Click1.wav", -1, 0, -1, -1, 100, false, 0}};
    InitSounds(table, 1);
    PlaySound(&table[0]);
    PlaySound(&table[0]);
    ASSERT_EQ(table[0].Voice2, 1);
    DeInitSounds(table, 1);
    EXPECT_EQ(SE.WaveInUse[0], 0);
    EXPECT_EQ(SE.WaveInUse[1], 0);
    // A released handle left in the table would name the next sound loaded into its slot.
    EXPECT_EQ(table[0].Handle, -1);
    EXPECT_EQ(table[0].Voice2, -1);

    // With the old handle 0 still in the table, the next PlaySound on it would act on the sound of
    // global record 4.
    PlaySoundGlobal(4); // takes slot 0
    ASSERT_EQ(Global_Hangok[4].Handle, 0);
    PlaySound(&table[0]); // the table's sound is loaded again, into a slot of its own
    EXPECT_NE(table[0].Handle, 0);
    EXPECT_EQ(status(table[0].Handle), 2);
}

// A switch missing from the file counts as on, and values other than 0, such as 2, count as on
// too. Key names ignore case, and both line endings are accepted. Music also depends on sound:
// sound=0 turns it off whatever the music line says.
TEST_F(LegacySound, TheStartUpConfigurationSetsTheSwitches) {
    struct {
        const char* config;
        bool sound;
        bool music;
    } const cases[] = {
        {"", true, true},
        {"sound=0\r\n", false, false},
        {"Sound=1\nmusic=0\n", true, false}, // "sound" "1" cannot turn music on when "music" is "0"
        {"SOUND=0\nmusic=1\n", false, false}, // no music without sound
        {"sound=1\nmusic=1\n", true, true},
        {"sound=2\n", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        dir.write("init/config", c.config);
        // Emptied before each read, so a switch left out of this case cannot be answered by the
        // case before.
        ConfigFile.Clear();
        ASSERT_TRUE(ConfigFile.Read("init/config"));
        // Set beforehand to show that InitMainSound itself clears the pause.
        MainMusicPaused = true;
        InitMainSound();
        EXPECT_EQ(SOUND, c.sound);
        EXPECT_EQ(MUSIC, c.music);
        EXPECT_FALSE(MainMusicPaused);
    }
}

TEST_F(LegacySound, WithoutSoundTheEngineIsNotStartedAndNothingPlays) {
    // Undoes the start-up done by SetUp, which ran with sound on. The categories are cleared as
    // well, so that a "music" category found later could come only from a new engine start.
    Legacy_ResetAll();
    Lang = 1;
    kxsnd::clear_categories();
    dir.write("init/config", "sound=0\n");
    ASSERT_TRUE(ConfigFile.Read("init/config"));
    InitMainSound();
    // Asked with count, since the [] operator would insert the category it looks for.
    EXPECT_EQ(kxsnd::categories.count(string_hash_t("music")), 0u);
    PlaySoundGlobal(0);
    PlayMusicGlobal(12, false, true, true);
    EXPECT_EQ(Global_Hangok[0].Handle, -1);
    EXPECT_EQ(Zene.Handle, -1);
    EXPECT_EQ(SE.NumWaves, 0);

    // The message voice keeps its record: with a file it starts nothing and is over at once.
    PlayMessagesHang("m01.ogg", false);
    // Stays at -1 here, unlike the 0 of the six-second timer, so a message without sound counts as
    // finished straight away.
    EXPECT_EQ(MessagesHang.Handle, -1);
    EXPECT_FALSE(MessagesHangJatszikMeg());
    EXPECT_EQ(SE.NumStreams, 0);
}

// A request that is not immediate leaves the current track playing, stores the new name and sets
// the target level to 0. FRISSIT2_SoundSystem then lowers the level by 1 a call, swaps tracks when
// it reaches 0, and raises it again to 100.
TEST_F(LegacySound, AChangeOfTrackFadesOutAndInOverOneHundredSubTicksEach) {
    PlayMusicGlobal(0, false, true, false);
    EXPECT_STREQ(Zene.Name, "mfx/gwar1.ogg");
    EXPECT_EQ(Zene.Handle, SE_MUSIC_HANDLE);
    EXPECT_EQ(status(Zene.Handle), 2);
    EXPECT_EQ(music_volume(), 115); // setting 100, full level, no ducking
    // The category counts in percent: 115 x 100 / 128 = 89.8, cut to 89.
    EXPECT_EQ(kxsnd::categories[string_hash_t("music")].volume, 89);
    // Holding a reference keeps the first track's object alive after the engine lets go of it, so
    // it can still be asked whether it plays.
    resptr<kxsnd::sound_t> first = SE.Music->SoundRef;

    PlayMusicGlobal(12, false, false, true);
    EXPECT_EQ(ZeneHangeroCel, 0.0f);
    EXPECT_STREQ(KovetkezoZene, "mfx/menu.ogg");
    sub_ticks(50);
    EXPECT_EQ(ZeneHangero, 50.0f);
    EXPECT_EQ(music_volume(), 57); // (int)(50 x 0.9 x 128 / 100)
    // Level 1 after 99 steps: the swap must wait until the level is really 0.
    sub_ticks(49);
    EXPECT_STREQ(Zene.Name, "mfx/gwar1.ogg"); // still fading out
    EXPECT_TRUE(first->playing());

    sub_ticks(1); // the 100th: the queued track starts at level 0 with its loop mark
    EXPECT_STREQ(Zene.Name, "mfx/menu.ogg");
    EXPECT_TRUE(Zene.Flags & HANG_LOOP);
    EXPECT_EQ(ZeneHangero, 0.0f);
    EXPECT_EQ(ZeneHangeroCel, 100.0f);
    EXPECT_EQ(music_volume(), 0);
    EXPECT_EQ(status(Zene.Handle), 2);
    EXPECT_FALSE(first->playing());

    sub_ticks(99);
    EXPECT_EQ(ZeneHangero, 99.0f);
    sub_ticks(1);
    EXPECT_EQ(ZeneHangero, 100.0f);
    EXPECT_EQ(music_volume(), 115);
    // Further steps must not carry the level past its target.
    sub_ticks(10);
    EXPECT_EQ(ZeneHangero, 100.0f);
    EXPECT_EQ(assertions, 0);
}

// The third argument of PlayMusicGlobal asks for an immediate change. It starts the track at level
// 100 without fading and has to drop the queued name and the target of 0 too, or the fade begun
// earlier would go on and replace the new track.
TEST_F(LegacySound, AnImmediateRequestDuringAFadeOutReplacesTheTrackAtFullLevel) {
    PlayMusicGlobal(0, false, true, false);
    PlayMusicGlobal(12, false, false, true);
    sub_ticks(30);
    PlayMusicGlobal(3, false, true, false);
    EXPECT_STREQ(Zene.Name, "mfx/brutal1.ogg");
    EXPECT_FALSE(Zene.Flags & HANG_LOOP);
    EXPECT_EQ(ZeneHangero, 100.0f);
    EXPECT_EQ(music_volume(), 115);
    // Long enough for a whole fade out and in, so a request left in the queue would have shown
    // itself.
    sub_ticks(200);
    EXPECT_STREQ(Zene.Name, "mfx/brutal1.ogg"); // the queued track never plays

    PlayMusicGlobal(12, false, false, false);
    // Name and loop mark are replaced together: the track that follows is menu's successor gwar1,
    // with the loop mark of this second call.
    PlayMusicGlobal(0, false, false, true); // a later queued request replaces the queued name
    sub_ticks(100);
    EXPECT_STREQ(Zene.Name, "mfx/gwar1.ogg");
    EXPECT_TRUE(Zene.Flags & HANG_LOOP);
}

// Starting a voice sets the ducking target to 33, and the real value approaches it by 0.5 a
// sub-tick: 32.5 after 65, 33 after 66. The music is then at 67 percent of its level, 60.3 percent
// with the 0.9 factor, or 77 on the engine scale.
TEST_F(LegacySound, AMessageVoiceDucksTheMusicToVolume77) {
    PlayMusicGlobal(12, false, true, true);
    ASSERT_EQ(music_volume(), 115);
    PlayMessagesHang("M01.OGG", false);
    EXPECT_EQ(GlobalMusicVolumeCsokkento, 33);
    ASSERT_EQ(MessagesHang.Handle, SE_FIRST_STREAM);

    sub_ticks(65);
    EXPECT_EQ(GlobalMusicVolumeCsokkentoReal, 32.5f);
    sub_ticks(1);
    EXPECT_EQ(GlobalMusicVolumeCsokkentoReal, 33.0f);
    EXPECT_EQ(music_volume(), 77); // (int)(67 x 0.9 x 128 / 100)
    EXPECT_EQ(kxsnd::categories[string_hash_t("music")].volume, 60);
    sub_ticks(5);
    EXPECT_EQ(GlobalMusicVolumeCsokkentoReal, 33.0f);

    // Setting the target back is enough; the real value returns at the same pace, again 66
    // sub-ticks for 33.
    GlobalMusicVolumeCsokkento = 0; // the messages screen takes the ducking back
    sub_ticks(66);
    EXPECT_EQ(GlobalMusicVolumeCsokkentoReal, 0.0f);
    EXPECT_EQ(music_volume(), 115);
}

// EN picks the folder. The record keeps the name as the caller spelled it, while the engine opens
// the lower-case one. The volume is 64 because the voice follows GlobalSoundVolume alone: 50
// percent of 128.
TEST_F(LegacySound, AMessageVoicePlaysFromThePlayersFolderUntilStopped) {
    EN = 3;
    GlobalSoundVolume = 50;
    PlayMessagesHang("M01.OGG", true);
    ASSERT_EQ(MessagesHang.Handle, SE_FIRST_STREAM);
    EXPECT_STREQ(MessagesHang.Name, "dataraw/messagesounds/3/M01.OGG");
    EXPECT_STREQ(SE.GetStreamName(0), "dataraw/messagesounds/3/m01.ogg");
    // Asking for a loop replaces HANG_AUTORELEASE, so the finished voice stays loaded through Poll
    // and StopMessagesHang has to release it.
    EXPECT_EQ(MessagesHang.Flags, HANG_STREAM | HANG_LOOP);
    EXPECT_EQ(SE.Streams[0]->Volume, 64);
    EXPECT_FALSE(SE.Streams[0]->AutoRelease);
    EXPECT_TRUE(MessagesHangJatszikMeg());

    device.mix(4096); // over by itself, still loaded
    EXPECT_FALSE(MessagesHangJatszikMeg());
    Poll(true);
    EXPECT_EQ(SE.StreamInUse[0], 1);

    StopMessagesHang();
    EXPECT_EQ(MessagesHang.Handle, -1);
    EXPECT_EQ(SE.StreamInUse[0], 0);
    EXPECT_FALSE(MessagesHangJatszikMeg());
}

// When no voice can be played, Handle becomes 0, which lies below the stream handles and marks the
// timer. The message then counts as playing for 6000 ms: still true at 5999, false at 6000. The
// music is not ducked, as there is no speech to make room for.
TEST_F(LegacySound, AMessageWithoutItsVoiceRunsSixSeconds) {
    struct {
        // m01.ogg does exist, so in this case the language alone decides.
        int lang;
        const char* name;
        const char* why;
    } const cases[] = {
        {2, "m01.ogg", "not English"},
        {1, "", "no voice named"},
        {1, "m02.ogg", "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Lang = c.lang;
        PlayMessagesHang(c.name, false);
        EXPECT_EQ(MessagesHang.Handle, 0);
        EXPECT_EQ(SE.NumStreams, 0);
        EXPECT_EQ(GlobalMusicVolumeCsokkento, 0);
        clock.advance(5999);
        EXPECT_TRUE(MessagesHangJatszikMeg());
        clock.advance(1);
        EXPECT_FALSE(MessagesHangJatszikMeg());
        StopMessagesHang();
        EXPECT_EQ(MessagesHang.Handle, -1);
    }
}

// Entering timer mode overwrites Handle with 0. A voice still loaded must be stopped and released
// before that, since nothing could reach its stream afterwards.
TEST_F(LegacySound, TheTimerModeStopsAndReleasesAVoiceStillLoaded) {
    PlayMessagesHang("m01.ogg", false);
    ASSERT_EQ(MessagesHang.Handle, SE_FIRST_STREAM);
    PlayMessagesHang("m02.ogg", false); // no such file: timer mode
    EXPECT_EQ(MessagesHang.Handle, 0);
    EXPECT_EQ(SE.StreamInUse[0], 0); // not left playing with its handle lost
    // Looks at the channels themselves, because a freed slot does not prove that the sound has
    // stopped.
    for (int c = kxsnd::first_music_channel; c < kxsnd::channel_count; ++c)
        EXPECT_FALSE(kxsnd::channel_playing(c) && kxsnd::channelcategories[c].category ==
                                                      &kxsnd::categories[string_hash_t("stream")]);

    PlayMessagesHang("m01.ogg", false);
    EXPECT_EQ(MessagesHang.Handle, SE_FIRST_STREAM);
    // Still 1: the released slot was used again.
    EXPECT_EQ(SE.NumStreams, 1);
}

// The name has 244 characters, 268 with its folder in front. It is refused whole instead of cut,
// since a shortened name could point to another file; the record's name is left empty and the
// timer takes over.
TEST_F(LegacySound, AMessageVoiceNameTooLongForTheRecordRunsTheTimer) {
    const std::string name = std::string(240, 'v') + ".wav";
    PlayMessagesHang(name.c_str(), false);
    EXPECT_EQ(MessagesHang.Handle, 0);
    EXPECT_EQ(MessagesHang.Name[0], 0);
    EXPECT_EQ(SE.NumStreams, 0);
    EXPECT_EQ(log.count("message voice name too long"), 1);
}

// A name may fill its field to the last byte, leaving no room for a terminator. Reading must stop
// at the field's end and not run on into the members behind it.
TEST_F(LegacySound, ARecordNameFillingTheWholeFieldIsReadBounded) {
    Hang r = {"", -1, 0, -1, -1, 100, false, 0};
    std::memset(r.Name, 'a', sizeof r.Name); // no terminating zero
    PlaySound(&r);
    EXPECT_EQ(r.Handle, 0); // loaded (silent: there is no such file)
    EXPECT_EQ(status(r.Handle), 1);
}

// Pausing keeps the track loaded under its handle, but the status reads 1, the same as stopped;
// MainMusicPaused tells the two apart. An immediate new track must clear that flag, or the game
// would believe playing music to be paused.
TEST_F(LegacySound, PausedMusicStaysQuietUntilResumed) {
    PlayMusicGlobal(12, false, true, true);
    PauseMainMusic();
    EXPECT_TRUE(MainMusicPaused);
    EXPECT_EQ(status(Zene.Handle), 1);
    UnPauseMainMusic();
    EXPECT_FALSE(MainMusicPaused);
    EXPECT_EQ(status(Zene.Handle), 2);

    PauseMainMusic();
    PlayMusicGlobal(0, false, true, false); // a new track ends the pause
    EXPECT_FALSE(MainMusicPaused);
    EXPECT_EQ(status(Zene.Handle), 2);
}

// Muting sets the engine volume to 0 and leaves the record's 40 percent alone, which is how
// unmuting finds its way back to 51. The mute outlasts stopping and continuing, because the wave
// keeps its stored volume.
TEST_F(LegacySound, TheTypingSoundIsMutedContinuedAndUnmuted) {
    Hang& typing = Global_Hangok[7];
    PlayOrContinueSoundGlobal(7);
    ASSERT_NE(typing.Handle, -1);
    EXPECT_EQ(SE.Waves[typing.Handle]->Volume, 51); // 40 %
    MuteSoundGlobal(7);
    EXPECT_EQ(SE.Waves[typing.Handle]->Volume, 0);
    PlayOrContinueSoundGlobal(7); // playing: left alone, no second voice
    EXPECT_EQ(typing.Voice2, -1);

    StopSoundGlobal(7);
    EXPECT_EQ(status(typing.Handle), 1);
    PlayOrContinueSoundGlobal(7); // plays again at its stored volume
    EXPECT_EQ(status(typing.Handle), 2);
    EXPECT_EQ(SE.Waves[typing.Handle]->Volume, 0);
    UnMuteSoundGlobal(7);
    EXPECT_EQ(SE.Waves[typing.Handle]->Volume, 51);
}

// The percentage is applied directly, without the record's own 90: 50 gives 64, not 57. A record
// that is not loaded, or whose main voice has ended, is left as it was.
TEST_F(LegacySound, EffectVolumeChangesOnlyAPlayingMainVoice) {
    Hang& click = Global_Hangok[0];
    SetEffectVolume(&click, 50); // not loaded
    PlaySoundGlobal(0);
    EXPECT_EQ(SE.Waves[click.Handle]->Volume, 115);
    SetEffectVolume(&click, 50);
    EXPECT_EQ(SE.Waves[click.Handle]->Volume, 64);
    device.mix(2 * click_frames);
    SetEffectVolume(&click, 100);
    EXPECT_EQ(SE.Waves[click.Handle]->Volume, 64);
}

// Effects go from 0 to 10 and tracks from 0 to 18. Four calls for each of two bad effect indexes
// and two bad track indexes make the 10 assertions, one per call.
TEST_F(LegacySound, IndexesOutsideTheTablesAreReportedAndPlayNothing) {
    for (int i : {-1, 11}) {
        PlaySoundGlobal(i);
        PlayOrContinueSoundGlobal(i);
        MuteSoundGlobal(i);
        StopSoundGlobal(i);
    }
    PlayMusicGlobal(19, false, true, false);
    PlayMusicGlobal(-1, false, true, false);
    EXPECT_EQ(assertions, 10);
    EXPECT_EQ(SE.NumWaves, 0);
    EXPECT_EQ(Zene.Handle, -1);
}

// Record 0 was pressed once, so even it has two voices at -1, and the overlay must pass over such
// voices in all 11 records.
TEST_F(LegacySound, TheDebugOverlayAsksOnlyLoadedVoices) {
    PlaySoundGlobal(0);
    KiirSoundDebug(Global_Hangok, 11);
    EXPECT_EQ(assertions, 0);
}

// Something is loaded in each of the three kinds first, so the reset has to release engine sounds
// as well as restore the records. A handle surviving on either side would name a slot that no
// longer exists.
TEST_F(LegacySound, TheResetReturnsTheInterfaceToItsStartState) {
    PlaySoundGlobal(0);
    PlayMusicGlobal(12, false, true, true);
    PlayMessagesHang("m01.ogg", false);
    GlobalSoundVolume = 20;
    Legacy_ResetAll();
    EXPECT_EQ(Global_Hangok[0].Handle, -1);
    EXPECT_STREQ(Global_Hangok[7].Name, "ingame/Kiirashang.wav");
    EXPECT_EQ(Global_Hangok[7].Flags, HANG_LOOP);
    EXPECT_EQ(Global_Hangok[10].VolumePercent, 70);
    EXPECT_EQ(Zene.Handle, -1);
    EXPECT_EQ(Zene.Flags, HANG_STREAM | HANG_LOOP);
    EXPECT_EQ(MessagesHang.Handle, -1);
    EXPECT_EQ(MessagesHang.Flags, HANG_AUTORELEASE | HANG_STREAM);
    EXPECT_EQ(GlobalSoundVolume, 100);
    EXPECT_EQ(GlobalMusicVolumeCsokkento, 0);
    EXPECT_EQ(ZeneHangeroCel, 100.0f);
    EXPECT_EQ(SE.NumWaves, 0);
    EXPECT_EQ(SE.Music, nullptr);
}
