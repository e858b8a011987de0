// The cut-scene video bridge on a game screen that holds only its video and logo entities: legacy names to MP4
// files, the layout over the window and inside the legacy screen, play and close, the skip rule, the end of a
// video, the overlays' timing and the log line of every video asked for. Requests run on the main thread, so each
// flush executes at once.
#include "sources_new/cutscene.h"

#include "kxlib/Game/videoentity.h"
#include "kxlib/Tools/kxsnd/kxsnd.h"
#include "kxlib/kx3d/kx3d.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/options.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_lockstep.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/log_capture.h"
#include "tests/support/video_entity_fixture.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the video bridge by its legacy calls, OpenBink, PlayBink and CloseBink, and reads the
// result from the video and logo entities and the bridge's global flags. OpenBink turns the legacy
// name into a path, loads the clip and lays it out; PlayBink starts it; a press and release fed to
// qtv_cutscene_event can stop it; and qtv_render_cutscene_overlays, called once per frame, closes
// a stopped continuous video and fades the logo. The window size, legacy area and flags are
// globals, so the fixture saves or resets them around a test. The bare events made here carry a
// type and zeros elsewhere.
SDL_Event event_of(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Backslashes become slashes and letters lower case, and only the last extension is replaced, so
// "msg\\a.b.bik" keeps its inner dot and ends in "a.b.mp4".
TEST(CutSceneNames, LegacyNamesBecomeLowerCaseMp4PathsUnderAnim) {
    const struct {
        const char* legacy;
        const char* path;
    } cases[] = {
        {"MISC\\END_X.BIK", "anim/mpeg4/misc/end_x.mp4"},
        {"misc/credits.bik", "anim/mpeg4/misc/credits.mp4"},
        {"Intro.bik", "anim/mpeg4/intro.mp4"},
        {"msg\\a.b.bik", "anim/mpeg4/msg/a.b.mp4"},
    };
    for (const auto& c : cases) EXPECT_EQ(qtv_video_path(c.legacy), c.path) << c.legacy;
}

// The rows fit one alpha step per 16 ms. At 8208 ms the fade out is 16 ms old, so 255 - 1 = 254;
// at 12272 ms it is 4080 ms old, so 255 - 255 = 0. Zero is still a running line, and -1 from 12288
// ms on means it is over. The largest unsigned value must count as over too.
TEST(CutSceneOverlays, CreditsLineFadesInHoldsAndFadesOutThenStops) {
    const struct {
        uint32_t d;
        int32_t alpha;
    } cases[] = {
        {0, 0},       {16, 1},      {4095, 255},  {4096, 255},  {8192, 255}, {8208, 254},
        {12271, 1},   {12272, 0},   {12287, 0},   {12288, -1},  {~0u, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(qtv_credits_alpha(c.d), c.alpha) << c.d << " ms";
}

// Here a step takes 8 ms: 1024 / 8 = 128 while fading in, and (3610 - 3602) / 8 = 1 below full
// while fading out. The fade out lasts 2048 ms from 3602, so 5649 still gives 0 and 5650 gives -1,
// which hides the logo.
TEST(CutSceneOverlays, TitleLogoFadesInHoldsAndFadesOutThenHides) {
    const struct {
        uint32_t d;
        int32_t alpha;
    } cases[] = {
        {0, 0}, {1024, 128}, {2047, 255}, {2048, 255}, {3602, 255}, {3610, 254}, {5649, 0}, {5650, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(qtv_title_alpha(c.d), c.alpha) << c.d << " ms";
}

// A game screen with its video and logo entities only, in a 1280 x 720 window whose legacy area is 960 x 720
// from x = 160.
class CutScene : public testsupport::video_entity_test {
  protected:
    void SetUp() override {
        video_entity_test::SetUp();
        // The old values are taken before the lines below overwrite them, because TearDown has to
        // put them back for other tests in the same program.
        saved_window_ = {int(kx3d::m_window_width), int(kx3d::m_window_height)};
        saved_virtual_ = {QTV_VIRTUAL_POSX, QTV_VIRTUAL_POSY, QTV_VIRTUAL_WIDTH, QTV_VIRTUAL_HEIGHT};
        saved_cutscenes_ = KellenekCutScenek;
        kx3d::m_window_width = 1280;
        kx3d::m_window_height = 720;
        QTV_VIRTUAL_POSX = 160;
        QTV_VIRTUAL_POSY = 0;
        QTV_VIRTUAL_WIDTH = 960;
        QTV_VIRTUAL_HEIGHT = 720;
        KellenekCutScenek = true;
        qtv_bridge_reset();
        qtv_cutscene_reset();
        qtv_suspended = 0;

        // The screen is built after the resets, and the bridge then finds it through
        // qtvscreen::instance. Without one no video opens.
        screen = std::make_unique<qtvscreen>();
        screen->video = new videoentity;
        screen->logo = new menuentity;
        // The logo starts hidden, so a visible logo can only come from the overlay code.
        screen->logo->status = 0;
        // The casts give the braced list one element type. A range-for cannot deduce it from a
        // videoentity pointer and a menuentity pointer.
        for (entity* e : {static_cast<entity*>(screen->video), static_cast<entity*>(screen->logo)}) {
            e->parent = &screen->root;
            screen->root.children.push_back(e);
        }
    }
    void TearDown() override {
        // The screen and its entities go first, while the bridge state and the base fixture they
        // were used with still exist.
        screen.reset();
        qtv_cutscene_reset();
        qtv_bridge_reset();
        qtv_suspended = 0;
        KellenekCutScenek = saved_cutscenes_;
        kx3d::m_window_width = uint32_t(saved_window_[0]);
        kx3d::m_window_height = uint32_t(saved_window_[1]);
        QTV_VIRTUAL_POSX = saved_virtual_[0];
        QTV_VIRTUAL_POSY = saved_virtual_[1];
        QTV_VIRTUAL_WIDTH = saved_virtual_[2];
        QTV_VIRTUAL_HEIGHT = saved_virtual_[3];
        video_entity_test::TearDown();
    }

    // A clip of that size at the MP4 path of the legacy name.
    void write_video(const std::string& legacy_name, int width = 64, int height = 48) {
        // The name goes through the bridge's own mapping, so the clip lies where OpenBink will
        // look. A wrong mapping would therefore not show in the tests using this helper;
        // CutSceneNames compares it with literal paths.
        const std::string name = qtv_video_path(legacy_name);
        // The mapped path has at least the folders anim/mpeg4, and writing a file does not create
        // them.
        std::filesystem::create_directories(std::filesystem::path(folder.dir.file(name)).parent_path());
        testsupport::VideoClip clip;
        clip.width = width;
        clip.height = height;
        clip.frames = 4;
        write_clip(name, clip);
    }
    videoentity& video() { return *screen->video; }

    std::unique_ptr<qtvscreen> screen;

  private:
    std::array<int, 2> saved_window_{};
    std::array<int, 4> saved_virtual_{};
    bool saved_cutscenes_ = false;
};

TEST_F(CutScene, OpensTheMp4OfTheLegacyNameAndLeavesItReadyButNotPlaying) {
    write_video("MISC\\END_X.BIK");
    EXPECT_TRUE(OpenBink("MISC\\END_X.BIK", true, 0, 0, false));
    EXPECT_EQ(video().videofile, "anim/mpeg4/misc/end_x.mp4");
    // bink_playing means that a video is open, not that it runs. It is already true here, while
    // isPlaying stays false until PlayBink.
    EXPECT_TRUE(bink_playing);
    EXPECT_FALSE(video().isPlaying());
    EXPECT_EQ(video().texturew, 64);
    EXPECT_EQ(video().textureh, 48);
    EXPECT_EQ(video().playaudio, 1);
    EXPECT_EQ(video().timedplayback, 1);
    EXPECT_EQ(video().multithread, 1);
    EXPECT_EQ(video().sounddelay, 3675);
    EXPECT_EQ(video().autoplay, 0);
}

// The 1280 x 720 window is 1024 x 576 layout units, 0.8 per pixel. The clip keeps its aspect and
// grows until it meets the first window edge: 640 x 480 reaches the height, and 1920 x 800 the
// width, with a height of 1024 * 800 / 1920 = 426.7. The logo follows the video's width: half as
// wide, a quarter of that high, and 15/64 of the width from the centre, 180 for 768 and 240 for
// 1024.
TEST_F(CutScene, AFullWindowVideoFillsTheWindowHeightOrWidthCentredAndPlacesTheLogo) {
    const struct {
        int vw, vh;
        float2 scale;
        float2 logo_scale, logo_pos;
    } cases[] = {
        // 960 x 720 window pixels of the 1280 wide window are 768 x 576 layout units.
        {640, 480, float2(768, 576), float2(384, 96), float2(0, 180)},
        // Wider than the window: the full width.
        {1920, 800, float2(1024, 1024.0f * 800 / 1920), float2(512, 128), float2(0, 240)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.vw) + " x " + std::to_string(c.vh));
        write_video("wide.bik", c.vw, c.vh);
        ASSERT_TRUE(OpenBink("wide.bik", true, 0, 0, false));
        EXPECT_NEAR(video().scale.x, c.scale.x, 1e-3f);
        EXPECT_NEAR(video().scale.y, c.scale.y, 1e-3f);
        // Positions name the centre of an entity and count from the middle of the window, so zero
        // is centred.
        EXPECT_EQ(video().pos.x, 0.0f);
        EXPECT_EQ(video().pos.y, 0.0f);
        EXPECT_NEAR(screen->logo->scale.x, c.logo_scale.x, 1e-3f);
        EXPECT_NEAR(screen->logo->scale.y, c.logo_scale.y, 1e-3f);
        EXPECT_NEAR(screen->logo->pos.y, c.logo_pos.y, 1e-3f);
        // The next row writes a clip of another size to the same path, so this one is closed
        // first.
        CloseBink();
    }
}

TEST_F(CutScene, AClipInTheLegacyScreenHasItsCornerOnTheLegacyPointAndNoSound) {
    write_video("msg.bik", 64, 48);
    ASSERT_TRUE(OpenBink("msg.bik", false, 201, 204, false));
    // 64 legacy pixels are 96 window pixels, 76.8 layout units; the corner (201, 204) is window pixel (461, 306).
    EXPECT_NEAR(video().scale.x, 76.8f, 1e-3f);
    EXPECT_NEAR(video().scale.y, 57.6f, 1e-3f);
    // 201 legacy pixels are 301.5 window pixels; with the offset of 160 and the fraction dropped
    // that is 461. Half the scale is subtracted to get from the centre to the corner, and 512 and
    // 288 are half the layout size. The tolerance is far below the 0.4 units that keeping the half
    // pixel would add.
    EXPECT_NEAR(video().pos.x - video().scale.x / 2, 461 * 0.8f - 512, 1e-3f);
    EXPECT_NEAR(video().pos.y - video().scale.y / 2, 306 * 0.8f - 288, 1e-3f);
    // A full-window video has this at 1; a clip inside the legacy screen plays silently.
    EXPECT_EQ(video().playaudio, 0);
}

TEST_F(CutScene, NothingOpensWhenCutScenesAreOffUnlessForcedOrWhenTheFileIsMissing) {
    write_video("intro.bik");
    KellenekCutScenek = false;
    EXPECT_FALSE(OpenBink("intro.bik", true, 0, 0, false));
    EXPECT_TRUE(video().videofile.empty()) << "nothing was queued";
    EXPECT_FALSE(bink_playing);

    // The last argument forces the open although cut-scenes are turned off.
    EXPECT_TRUE(OpenBink("intro.bik", true, 0, 0, true));
    EXPECT_TRUE(bink_playing);
    CloseBink();

    KellenekCutScenek = true;
    EXPECT_FALSE(OpenBink("missing.bik", true, 0, 0, false));
    EXPECT_FALSE(bink_playing);
    // A play request without an open video holds nothing.
    PlayBink(true, false, false);
    EXPECT_FALSE(video().isPlaying());
    EXPECT_EQ(qtv_suspended, 0);
    // Forcing overrides the setting only. A null name still opens nothing.
    EXPECT_FALSE(OpenBink(nullptr, true, 0, 0, true));
}

// A failed open leaves no decoder behind: a continuous play request then stops no music, sets no flag and shows
// nothing (not even the last clip's picture).
TEST_F(CutScene, APlayAfterAFailedOpenLeavesMusicFlagsAndTheEntityAlone) {
    // A good clip is played and closed first, so that the entity has an old picture which a wrong
    // play request could bring back.
    write_video("intro.bik");
    ASSERT_TRUE(OpenBink("intro.bik", true, 0, 0, false));
    PlayBink(false, false, false);
    CloseBink();
    kxsnd::category_t& music = kxsnd::categories[string_hash_t("music")];
    // A channel is entered in the music category so that stopping the music would visibly empty
    // the list.
    kxsnd::registerchannel(music, nullptr, kxsnd::first_music_channel);

    EXPECT_FALSE(OpenBink("missing.bik", true, 0, 0, false));
    PlayBink(true, false, false);
    EXPECT_EQ(music.channels, std::vector<int>{kxsnd::first_music_channel});
    EXPECT_FALSE(qtv_continousplay);
    EXPECT_EQ(qtv_suspended, 0);
    EXPECT_EQ(video().status, 0);
    EXPECT_FALSE(video().isPlaying());
    EXPECT_FALSE(bink_playing);
    // The categories are global, so the channel entered above must not reach later tests.
    kxsnd::clear_categories();
}

// Every video the game asks for leaves one line in the log with its file, its legacy name and what came of it.
TEST_F(CutScene, EveryVideoAskedForLogsItsFileAndWhetherItOpened) {
    write_video("misc/end_gameover.bik");
    const struct {
        const char* what;
        const char* name;
        bool cutscenes, force, screen;
        const char* line;
    } cases[] = {
        {"opened", "misc/end_gameover.bik", true, false, true,
         "video anim/mpeg4/misc/end_gameover.mp4 (misc/end_gameover.bik): opened"},
        {"missing", "TEMETES.BIK", true, false, true, "video anim/mpeg4/temetes.mp4 (TEMETES.BIK): did not open"},
        {"cut-scenes off", "misc/end_gameover.bik", false, false, true,
         "video anim/mpeg4/misc/end_gameover.mp4 (misc/end_gameover.bik): not played, cut-scenes are off"},
        {"cut-scenes off, forced", "misc/end_gameover.bik", false, true, true,
         "video anim/mpeg4/misc/end_gameover.mp4 (misc/end_gameover.bik): opened"},
        {"no game screen", "misc/end_gameover.bik", true, false, false,
         "video anim/mpeg4/misc/end_gameover.mp4 (misc/end_gameover.bik): did not open"},
        {"no name", nullptr, true, true, true, "video (none) (): did not open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KellenekCutScenek = c.cutscenes;
        qtvscreen* const game_screen = qtvscreen::instance;
        // Only the pointer is cleared, so the fixture's screen survives. It is put back right
        // after OpenBink, before CloseBink and the next row need it.
        if (!c.screen) qtvscreen::instance = nullptr;
        const testsupport::LogCapture log;
        OpenBink(c.name, true, 0, 0, c.force);
        qtvscreen::instance = game_screen;
        CloseBink();
        int videos = 0;
        // rfind with position 0 matches only at the start of a line, and the comparison adds 1 or
        // 0. The capture spans CloseBink as well, so a second line written on closing would fail
        // the count.
        for (const std::string& line : log.lines()) videos += line.rfind("video ", 0) == 0;
        EXPECT_EQ(videos, 1);
        EXPECT_EQ(log.count(c.line), 1);
    }
}

TEST_F(CutScene, WithoutAGameScreenNothingOpens) {
    write_video("intro.bik");
    // Destroying the screen is the other way to have none. Even the forced open below must then
    // fail.
    screen.reset();
    EXPECT_FALSE(OpenBink("intro.bik", true, 0, 0, true));
    EXPECT_FALSE(bink_playing);
    EXPECT_FALSE(qtv_credits);
}

TEST_F(CutScene, ContinuousPlayShowsTheVideoAndHoldsTheLegacyGameUntilItCloses) {
    write_video("intro.bik");
    ASSERT_TRUE(OpenBink("intro.bik", true, 0, 0, false));
    // The first argument asks for continuous play, which suspends the legacy game while the video
    // runs; the second asks for a loop.
    PlayBink(true, false, false);
    EXPECT_TRUE(video().isPlaying());
    EXPECT_EQ(video().status, 1);
    EXPECT_EQ(video().loopmode, 0);
    EXPECT_TRUE(qtv_continousplay);
    EXPECT_EQ(qtv_suspended, 1);

    CloseBink();
    EXPECT_FALSE(bink_playing);
    EXPECT_FALSE(video().isPlaying());
    EXPECT_EQ(video().status, 0);
    EXPECT_FALSE(qtv_continousplay);
}

TEST_F(CutScene, ALoopedClipDoesNotHoldTheLegacyGame) {
    write_video("msg.bik");
    ASSERT_TRUE(OpenBink("msg.bik", false, 201, 204, false));
    PlayBink(false, true, false);
    EXPECT_TRUE(video().isPlaying());
    EXPECT_EQ(video().loopmode, 1);
    EXPECT_FALSE(qtv_continousplay);
    EXPECT_EQ(qtv_suspended, 0);
}

// A skip needs a press and then a release, both after the latest open, but not from the same
// device. The press may not come from before the open: such a press usually started the video, and
// its release would end it at once.
TEST_F(CutScene, OnlyAPressAndReleaseAfterTheOpenSkipAFullWindowVideo) {
    write_video("intro.bik");
    write_video("second.bik");
    const struct {
        const char* what;
        bool fullscreen;
        uint32_t press_before_open; // 0: none
        uint32_t press, release;
        bool skipped;
    } cases[] = {
        {"key press and release", true, 0, SDL_KEYDOWN, SDL_KEYUP, true},
        {"mouse button", true, 0, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, true},
        {"finger", true, 0, SDL_FINGERDOWN, SDL_FINGERUP, true},
        {"press and release of different devices", true, 0, SDL_KEYDOWN, SDL_MOUSEBUTTONUP, true},
        {"release only", true, 0, 0, SDL_KEYUP, false},
        {"press before the open", true, SDL_KEYDOWN, 0, SDL_KEYUP, false},
        {"clip in the legacy screen", false, 0, SDL_KEYDOWN, SDL_KEYUP, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A press while an earlier video is open must not count for the next one either.
        ASSERT_TRUE(OpenBink("second.bik", true, 0, 0, false));
        // This press arrives while "second.bik" is open. The next OpenBink follows without a close
        // in between and must forget it by itself.
        if (c.press_before_open) qtv_cutscene_event(event_of(c.press_before_open));
        ASSERT_TRUE(OpenBink("intro.bik", c.fullscreen, 0, 0, false));
        PlayBink(false, false, false);
        ASSERT_TRUE(video().isPlaying());
        if (c.press) qtv_cutscene_event(event_of(c.press));
        // Motion between press and release must neither skip the video nor cancel the press.
        qtv_cutscene_event(event_of(SDL_MOUSEMOTION));
        qtv_cutscene_event(event_of(c.release));
        // A skip only stops the playback here; the closing is left to the overlay call, which the
        // next test covers.
        EXPECT_EQ(!video().isPlaying(), c.skipped);
        CloseBink();
    }
}

TEST_F(CutScene, TheFrameAfterTheVideoStoppedClosesItAndReleasesTheLegacyGame) {
    write_video("intro.bik");
    ASSERT_TRUE(OpenBink("intro.bik", true, 0, 0, false));
    PlayBink(true, false, false);
    // While the video runs, the overlay call must not close it.
    qtv_render_cutscene_overlays();
    EXPECT_TRUE(bink_playing) << "still playing";

    qtv_cutscene_event(event_of(SDL_KEYDOWN));
    qtv_cutscene_event(event_of(SDL_KEYUP));
    // The key pair above stopped the video, and this call notices it. It closes the video, hides
    // the entity and forgets the press, so that no half-finished skip is carried into the next
    // one.
    qtv_render_cutscene_overlays();
    EXPECT_FALSE(bink_playing);
    EXPECT_FALSE(bink_down_happened);
    EXPECT_EQ(video().status, 0);
    EXPECT_FALSE(qtv_continousplay);
}

TEST_F(CutScene, CreditsAndTitleNamesTurnOnTheirOverlaysAndCloseTurnsThemOff) {
    write_video("misc/credits.bik");
    write_video("misc/title.bik");
    ASSERT_TRUE(OpenBink("misc/credits.bik", true, 0, 0, false));
    EXPECT_TRUE(qtv_credits);
    EXPECT_FALSE(qtv_title);
    // Set by hand, as no line is rendered in this test, to show that closing resets it.
    qtv_text.ready = true;
    CloseBink();
    EXPECT_FALSE(qtv_credits);
    EXPECT_FALSE(qtv_text.ready) << "the credits line is rendered again next time";

    ASSERT_TRUE(OpenBink("misc/title.bik", true, 0, 0, false));
    EXPECT_TRUE(qtv_title);
    EXPECT_FALSE(qtv_credits);
    CloseBink();
    EXPECT_FALSE(qtv_title);
}

// The play time is the clock minus the start time minus the paused time. With 500 ms paused, a
// start 1524 ms ago counts as 1024 ms and gives 1024 / 8 = 128. At 4000 ms the fade out is 398 ms
// old, 49 whole steps, so 255 - 49 = 206.
TEST_F(CutScene, TheLogoFollowsTheTitleVideosPlayTimeNetOfPauses) {
    write_video("misc/title.bik");
    ASSERT_TRUE(OpenBink("misc/title.bik", true, 0, 0, false));
    game::sumpausetime = 500;
    const struct {
        uint32_t d;
        int status;
        uint8_t grey;
    } cases[] = {{1024, 1, 128}, {3000, 1, 255}, {4000, 1, 206}, {5650, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        // The start is moved back instead of waiting, by the wanted play time plus the pause.
        video().starttime = clock.ticks() - 500 - c.d;
        qtv_render_cutscene_overlays();
        EXPECT_EQ(screen->logo->status, c.status);
        if (c.status) {
            // The fade lies in the colour channels while alpha stays at 255, so the logo darkens
            // to black rather than turning transparent.
            EXPECT_EQ(screen->logo->color.channel(0), c.grey);
            EXPECT_EQ(screen->logo->color.channel(2), c.grey);
            EXPECT_EQ(screen->logo->color.channel(3), 255);
        }
    }
    // Another video shows no logo.
    CloseBink();
    // The last row already hid the logo. It is shown again by hand so that the overlay call has
    // something to hide.
    screen->logo->status = 1;
    qtv_render_cutscene_overlays();
    EXPECT_EQ(screen->logo->status, 0);
}

} // namespace
