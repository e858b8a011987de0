// The drawing of one legacy frame: when a frame is drawn and presented, the per-frame state it keeps (blink phases,
// tooltip placement, clip rectangle, pointer), what it draws, and the spoken start message it looks after.
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_new/qtv_bridge.h"

#include "sources_base/colony/colony_frame.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/menus/drawover.h"
#include "sources_base/menus/irc_screen.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/routines_music.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_sound_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The texts the last frame drew.
std::vector<testsupport::drawn_text_t> frame_texts;

// Draws one frame on a legacy thread; answers how many frames it presented.
int draw_frame() {
    int swaps = 0;
    const std::vector<testsupport::RecordedBatch> batches = testsupport::run_as_legacy_thread([] { UpdateFrame(); });
    for (const testsupport::RecordedBatch& batch : batches)
        for (const testsupport::RecordedCommand& command : batch) swaps += command.name == "SwapBuffers";
    frame_texts = testsupport::drawn_texts(batches);
    return swaps;
}

class FrameDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        AktKep = 3; // a screen whose zones are recorded
        AktIdo = 10000;
        LastMouseMove = 0;
        VerzioKiirasIdo = 0;
        clock.set(100000);
        Kepek[84].loaded = true; // the font, as the start-up leaves it
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    // Zone n covers (x, y) to (x + 99, y + 19) with the tooltip and pointer type given; the pointer rests on its
    // corner.
    static void pointer_on_zone(int n, int x, int y, const std::string& tooltip, int tipus) {
        MouseSzovegSzam = std::max<int32_t>(MouseSzovegSzam, n);
        Mouse_Szoveg_Set(n, 0, x, y, 100, 20, tooltip.c_str(), false, tipus);
        Mouse_x = Mouse_Akt_x = x;
        Mouse_y = Mouse_Akt_y = y;
        AktIkonKiir = n + 30;
    }

    testsupport::FakeClock clock{100000};
};

TEST_F(FrameDrawing, AScreenChangePresentsNothingUnlessForced) {
    struct {
        bool belep, atlepes, force;
        int presented;
    } const cases[] = {
        {false, false, false, 1}, {true, false, false, 0}, {false, true, false, 0},
        {true, true, false, 0},   {true, false, true, 1},  {false, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.belep << c.atlepes << c.force);
        DrawOverMode = 2;
        DrawOverYm = 0;
        qtv_toolbar_initialised = true;
        qtv_finger_cursors[0].keep = 5;
        Belep = c.belep;
        Atlepes = c.atlepes;
        ForceUpdateFrame = c.force;
        EXPECT_EQ(draw_frame(), c.presented);
        EXPECT_EQ(qtv_finger_cursors[0].keep, 4); // the finger marks move on either way
        // The colony's drawing ran: its common overlay queued the open waiting overlay's panel, which sets the
        // panel's height.
        EXPECT_EQ(DrawOverYm == 90, c.presented == 1);
    }
}

TEST_F(FrameDrawing, ADrawnFrameRunsTheScreensZonesAndDrawingInOrderAndPresentsOnce) {
    pointer_on_zone(1, 100, 100, "x", 0);
    AktPlanet = 1;
    Mouse_Szoveg_Off(4);
    DrawOverMode = 2;
    DrawOverYm = 0;
    EXPECT_EQ(draw_frame(), 1);
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(4)); // the colony enabled its planet-name panel
    // The colony's drawing: the common overlay's shaded boxes among its panels (the waiting overlay's among them),
    // and the pointer latched.
    EXPECT_EQ(DrawOverYm, 90);
    EXPECT_EQ(mousex, 100);
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(-28)); // the chrome's zones were switched on before the screen's
    EXPECT_EQ(ddbrush_last.picture, &Kepek[91]); // the pointer, remembered last
}

TEST_F(FrameDrawing, EachScreenHasItsOwnFunctionsAndScreensTwelveAndSeventeenNone) {
    struct {
        int screen;
        void (*setup)();
        bool (*drew)(); // whether the screen's own drawing ran; null for a screen without one
    } const cases[] = {
        {1, [] {}, [] { return hlpELINDULT; }},
        {2, [] {}, [] { return TutorialStarmapElindult; }},
        {11,
         [] {
             ASSERT_TRUE(spw[0].InitSpaceWar());
             spw[0].aktiv = true;
             spw[0].initgfx();
         },
         [] { return spw[0].entryFlight; }}, // a shown battle's first frame starts its entry flight
        {12, [] {}, nullptr},
        {14, [] {}, [] { return StartElindult; }},
        {15, [] {}, [] { return MainElindult; }},
        {16, [] {}, [] { return IrcElindult; }},
        {17, [] {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        SetUp();
        hlpELINDULT = TutorialStarmapElindult = StartElindult = MainElindult = IrcElindult = false;
        c.setup();
        AktKep = c.screen;
        EXPECT_EQ(draw_frame(), 1);
        EXPECT_EQ(Mouse_Szoveg_OnOff_Lekerdez(-28), c.screen <= 13); // the chrome's zones on the game screens
        if (c.drew) {
            EXPECT_TRUE(c.drew());
        } else {
            for (const auto& other : cases)
                EXPECT_FALSE(other.drew && other.drew()) << "screen " << other.screen << "'s drawing ran";
        }
    }
    // The options screen's own drawing: opened from the main menu, over the main menu's scene.
    SetUp();
    AktKep = 13;
    OptionsCsakLoadLehet = true;
    EXPECT_EQ(draw_frame(), 1);
    EXPECT_TRUE(MainElindult);
}

TEST_F(FrameDrawing, BlinkPhasesFollowTheLegacyClock) {
    struct {
        int32_t t;
        bool p100, p200, p300;
        int s100, s200, s300;
    } const cases[] = {
        {0, true, true, true, 50, 50, 50},       {50, true, true, true, 100, 85, 75},
        {150, false, true, true, 0, 85, 100},    {250, true, false, true, 100, 14, 75},
        {300, false, false, false, 50, 0, 50},   {450, true, true, false, 100, 85, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        AktIdo = c.t;
        draw_frame();
        EXPECT_EQ(AktIdo100, c.p100);
        EXPECT_EQ(AktIdo200, c.p200);
        EXPECT_EQ(AktIdo300, c.p300);
        EXPECT_EQ(AktIdo100Szazalek, c.s100);
        EXPECT_EQ(AktIdo200Szazalek, c.s200);
        EXPECT_EQ(AktIdo300Szazalek, c.s300);
    }
}

// The tooltip's box (its panel from x + 15 to x + 6 x length + 25, the text in it from x + 21) is moved back to lie
// whole on the screen, 4 pixels from its edge.
TEST_F(FrameDrawing, ATooltipThatWouldLeaveTheScreenIsMovedBack) {
    struct {
        int length, x, expected_x;
    } const cases[] = {{50, 400, 311}, {50, 311, 311}, {10, 400, 400}, {27, 600, 449}, {0, 630, 611}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        pointer_on_zone(1, c.x, 200, std::string(size_t(c.length), 'a'), 0);
        draw_frame();
        EXPECT_EQ(Mouse_Kiiras_x, c.expected_x);
        EXPECT_EQ(Mouse_Kiiras_y, 200);
        EXPECT_EQ(OldIkonKiir, 31);
        EXPECT_LE(Mouse_Kiiras_x + 6 * c.length + 25, 636) << "the box on the screen";
    }
}

TEST_F(FrameDrawing, ATooltipWaitsForStillnessButStaysOnItsZone) {
    pointer_on_zone(1, 100, 100, "tip", 0);
    LastMouseMove = AktIdo - 100; // moved just now onto a new zone: not yet
    draw_frame();
    EXPECT_EQ(AktIkonKiir, 0);
    EXPECT_EQ(OldIkonKiir, 0);

    AktIkonKiir = 31;
    LastMouseMove = AktIdo - 401; // still for over 400 ms
    draw_frame();
    EXPECT_EQ(OldIkonKiir, 31);

    AktIkonKiir = 31;
    LastMouseMove = AktIdo - 10; // moved, but on the zone already showing
    draw_frame();
    EXPECT_EQ(OldIkonKiir, 31);
    EXPECT_EQ(AktIkonKiir, 31);

    AktIkonKiir = 31;
    Mouse_Gomb = true; // a press hides it and starts the wait again
    draw_frame();
    EXPECT_EQ(AktIkonKiir, 0);
    EXPECT_EQ(OldIkonKiir, 0);
    EXPECT_EQ(LastMouseMove, AktIdo);
}

TEST_F(FrameDrawing, TheTooltipTextIsDrawnBesideThePointer) {
    pointer_on_zone(1, 100, 100, "Research", 0);
    LastMouseMove = AktIdo - 1000;
    draw_frame();
    ASSERT_EQ(frame_texts.size(), 1u);
    const testsupport::drawn_text_t& r = frame_texts[0];
    EXPECT_EQ(r.text, "Research");
    EXPECT_EQ(std::vector<float>({r.x, r.y}), std::vector<float>({100 + 21, 100 + 2}));
    EXPECT_EQ(r.font, 2); // 26 modulo 8
    EXPECT_EQ(r.colour, 0xFFFFFFFFu);
}

TEST_F(FrameDrawing, TheGalaxyMapsActionIconNamesTheTooltipEvenWhileAButtonIsDown) {
    AktKep = 2;
    pointer_on_zone(1, 600, 100, "zone", 0);
    StarmapRopIkonMod = true;
    AktRopIkon2 = 3;
    StarmapRopIkon_Nev[3] = CString(std::string(30, 'n').c_str());
    Mouse_Gomb = true;
    LastMouseMove = AktIdo;
    draw_frame();
    EXPECT_EQ(Mouse_Kiiras_x, 640 - (6 * 30 + 29));
    ASSERT_EQ(frame_texts.size(), 1u);
    EXPECT_EQ(frame_texts[0].text, std::string(30, 'n'));
}

TEST_F(FrameDrawing, NoTooltipTextOverTheQuitConfirmationOrBeyondScreenThirteen) {
    pointer_on_zone(1, 100, 100, "tip", 0);
    LastMouseMove = AktIdo - 1000;
    OptionsAreYouSureToQuitMode = true;
    AktKep = 13;
    draw_frame();
    EXPECT_TRUE(frame_texts.empty());
    OptionsAreYouSureToQuitMode = false;
    AktKep = 14;
    AktIkonKiir = 31;
    draw_frame();
    EXPECT_TRUE(frame_texts.empty());
}

TEST_F(FrameDrawing, ThePointerTypeComesFromTheZoneAndOnlyZeroToNineAreDrawn) {
    struct {
        int tipus;
        float column, hot_spot;
    } const cases[] = {{0, 0, 0}, {1, 20, 0}, {3, 60, 10}, {9, 180, 10}, {12, 0, 0}, {10, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tipus);
        pointer_on_zone(1, 100, 100, "", c.tipus);
        Mouse_Tipus = -1;
        MouseFazis = 12; // row (12 / 5) mod 40 = 2
        draw_frame();
        EXPECT_EQ(Mouse_Akt_Pos, 31);
        EXPECT_EQ(ddbrush_last.picture, &Kepek[91]);
        EXPECT_EQ(ddbrush_last.sx, c.column);
        EXPECT_EQ(ddbrush_last.sy, 40.0f);
        EXPECT_EQ(ddbrush_last.x, 100.0f - c.hot_spot);
        EXPECT_EQ(ddbrush_last.y, 100.0f - c.hot_spot);
        EXPECT_EQ(ddbrush_last.width, 20.0f);
        EXPECT_EQ(ddbrush_last.height, 20.0f);
        EXPECT_EQ(Mouse_Tipus, -1);
        EXPECT_FALSE(MouseKirajzolasLetiltva);
    }
}

TEST_F(FrameDrawing, APointerTypeSetBeforeTheFrameIsKeptAndMinusTwoHidesThePointer) {
    pointer_on_zone(1, 100, 100, "", 5);
    Mouse_Tipus = -2;
    draw_frame();
    EXPECT_EQ(ddbrush_last.picture, nullptr);
    EXPECT_EQ(Mouse_Tipus, -1);

    Mouse_Tipus = 7; // a screen's choice wins over the zone's
    draw_frame();
    EXPECT_EQ(ddbrush_last.sx, 140.0f);

    Mouse_Tipus = 15; // beyond the hot-spot table: drawn from its corner
    draw_frame();
    EXPECT_EQ(ddbrush_last.sx, 300.0f);
    EXPECT_EQ(ddbrush_last.x, 100.0f);
}

TEST_F(FrameDrawing, TouchModeDrawsNoTooltipTextNorPointerButStillPlacesAndHitTests) {
    ControlConfig.gesture_enabled = true;
    pointer_on_zone(1, 400, 100, std::string(50, 'a'), 3);
    LastMouseMove = AktIdo - 1000;
    Mouse_Tipus = -1;
    draw_frame();
    EXPECT_TRUE(frame_texts.empty());
    EXPECT_EQ(ddbrush_last.picture, nullptr);
    EXPECT_EQ(Mouse_Kiiras_x, 311);
    EXPECT_EQ(Mouse_Akt_Pos, 31);

    ControlConfig.gesture_enabled = false;
    UseSystemMouse = true; // the system pointer shows instead
    draw_frame();
    EXPECT_EQ(ddbrush_last.picture, nullptr);
    UseSystemMouse = false;
}

TEST_F(FrameDrawing, TheVersionLineShowsForASecondOrWhileDebuggingIsAllowed) {
    struct {
        uint32_t asked_ago;
        bool debug_allowed, shown;
    } const cases[] = {{500, false, true}, {999, false, true}, {1000, false, false}, {5000, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked_ago);
        VerzioKiirasIdo = clock.ticks() - c.asked_ago;
        DEBUGLEHET = c.debug_allowed;
        draw_frame();
        ASSERT_EQ(frame_texts.size(), c.shown ? 1u : 0u);
        if (!c.shown) continue;
        const testsupport::drawn_text_t& r = frame_texts[0];
        EXPECT_EQ(r.text, "Not Relevant Anymore");
        EXPECT_EQ(std::vector<float>({r.x, r.y}), std::vector<float>({10, 472}));
        EXPECT_EQ(r.font, 2);
        EXPECT_EQ(r.colour, 0xFF00FFFFu); // colour 3
    }
    DEBUGLEHET = false;
}

TEST_F(FrameDrawing, PerFrameStateIsResetAndGrabbedMotionConsumed) {
    HatarBX1 = 50;
    HatarBY2 = 100;
    HatarBXm = 10;
    Mouse_Megfogva_Valtozas_x = 7;
    Mouse_Megfogva_Valtozas_y = -3;
    Mouse_Akt_x = 10;
    Mouse_Akt_y = 20;
    draw_frame();
    Mouse_Akt_x = 30;
    Mouse_Akt_y = 40;
    draw_frame();
    EXPECT_EQ(std::vector<int>({HatarBX1, HatarBX2, HatarBY1, HatarBY2, HatarBXm, HatarBYm}),
              std::vector<int>({0, 639, 0, 479, 640, 480}));
    EXPECT_EQ(Mouse_Megfogva_Valtozas_x, 0);
    EXPECT_EQ(Mouse_Megfogva_Valtozas_y, 0);
    EXPECT_EQ(std::vector<int>({Mouse_Old_x2, Mouse_Old_y2, Mouse_Akt_x2, Mouse_Akt_y2}),
              std::vector<int>({10, 20, 30, 40}));
}

// A frame kept as a screen's picture: the window is copied into the slot within the frame, before the swap (after
// it the window holds nothing of the frame); the main thread runs the frame's draws knowing it is kept. Then the
// frame is no longer kept, and the SaveScreen that follows, before anything more is drawn, keeps the picture: it
// only marks the slot (and runs the scheduler once, as the screens' leaving always did there).
TEST_F(FrameDrawing, AKeptFrameIsCopiedBeforeItsSwap) {
    struct watching_t : qtv_executor_t {
        std::vector<std::string> names; // the commands run, "!" where the frame was not marked kept
        void execute(std::vector<qtv_command_t>& batch) override {
            for (const qtv_command_t& command : batch)
                names.push_back(std::string(FrameKeptForScreen == 2 ? "" : "!") + testsupport::command_name(command.handler));
            batch.clear();
        }
    } watching;
    testsupport::run_as_legacy_thread([] { UpdateFrameKept(2); }, watching);
    const auto at = [&](const std::string& name) {
        return std::find(watching.names.begin(), watching.names.end(), name) - watching.names.begin();
    };
    ASSERT_LT(at("glCopyTexSubImage2D"), at("SwapBuffers")) << "the copy comes before the swap";
    EXPECT_LT(at("SwapBuffers"), std::ptrdiff_t(watching.names.size()));
    EXPECT_EQ(std::count_if(watching.names.begin(), watching.names.end(), [](const std::string& n) { return n[0] == '!'; }),
              0)
        << "every command of the frame ran while it was marked kept";
    EXPECT_TRUE(Kepek[53].loaded);
    EXPECT_EQ(FrameKeptForScreen, -1);

    const std::vector<testsupport::RecordedBatch> again = testsupport::run_as_legacy_thread([] { SaveScreen(2); });
    for (const testsupport::RecordedBatch& batch : again)
        for (const testsupport::RecordedCommand& command : batch)
            EXPECT_NE(command.name, "glCopyTexSubImage2D") << "a copy of the blank window after the swap";
    EXPECT_TRUE(Kepek[53].loaded);
}

// During a screen change a frame that is not forced is neither drawn nor presented, nor copied: the SaveScreen after
// it copies the window as it stands, as before, into a slot that has no picture yet.
TEST_F(FrameDrawing, AKeptFrameNotDrawnLeavesTheCopyToSaveScreen) {
    Belep = true;
    int copies = 0, swaps = 0;
    const auto count = [&](const std::vector<testsupport::RecordedBatch>& batches) {
        for (const testsupport::RecordedBatch& batch : batches)
            for (const testsupport::RecordedCommand& command : batch) {
                copies += command.name == "glCopyTexSubImage2D";
                swaps += command.name == "SwapBuffers";
            }
    };
    count(testsupport::run_as_legacy_thread([] { UpdateFrameKept(1); }));
    EXPECT_EQ(swaps, 0);
    EXPECT_EQ(copies, 0);
    EXPECT_FALSE(Kepek[52].loaded);
    count(testsupport::run_as_legacy_thread([] { SaveScreen(1); }));
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(Kepek[52].loaded);
    EXPECT_EQ(FrameKeptForScreen, -1);
}

TEST_F(FrameDrawing, TheProfilingDisplayNeedsCheatModeAndItsSwitch) {
    struct {
        bool debugx;
        int sw, drawn;
    } const cases[] = {{false, 1, 0}, {true, 0, 0}, {true, 1, 1}};
    for (const auto& c : cases) {
        Measures[1] = 5000; // the display halves the counters past 4000
        DEBUGX = c.debugx;
        DebugData[DEBUG_MEASURE] = c.sw;
        draw_frame();
        EXPECT_EQ(Measures[1], c.drawn ? 2500 : 5000);
    }
    DEBUGX = false;
}

// The spoken start message and the music restart need the sound engine.
class FrameDrawingSound : public testsupport::LegacySoundFixture {
protected:
    void SetUp() override {
        LegacySoundFixture::SetUp();
        write_sound("dataraw/sounds/start/faj1start.ogg", 4410);
        KELLBESZED = true;
        AktKep = 2;
    }
};

TEST_F(FrameDrawingSound, TheSpokenStartMessageIsCutOffByTheLobbyScreens) {
    HangLejatszasID = PlayWav("SOUNDS/START/faj1start.WAV", 0);
    ASSERT_GE(HangLejatszasID, 0);
    const int handle = HangLejatszasID;
    GlobalMusicVolumeCsokkento = 40;
    draw_frame();
    EXPECT_EQ(HangLejatszasID, handle); // still playing on the galaxy map
    EXPECT_EQ(GlobalMusicVolumeCsokkento, 40);

    // The lobby draws the menu's scene, whose sounds would take the released slot again: they stay unloaded.
    SOUND = false;
    AktKep = 14;
    draw_frame();
    EXPECT_EQ(HangLejatszasID, -1);
    EXPECT_EQ(GlobalMusicVolumeCsokkento, 0);
    EXPECT_FALSE(SE.WaveInUse[handle]);
}

TEST_F(FrameDrawingSound, AnEndedStartMessageIsReleasedAndTheMusicComesBack) {
    HangLejatszasID = PlayWav("SOUNDS/START/faj1start.WAV", 0);
    ASSERT_GE(HangLejatszasID, 0);
    GlobalMusicVolumeCsokkento = 40;
    device.mix(5000); // past its 4410 frames
    draw_frame();
    EXPECT_EQ(HangLejatszasID, -1);
    EXPECT_EQ(GlobalMusicVolumeCsokkento, 0);
}

TEST_F(FrameDrawingSound, AStoppedTrackIsFollowedByTheNextUnlessTheMusicIsPaused) {
    Zene.Handle = SE_MUSIC_HANDLE; // no track playing behind it
    ZeneEppenJatszott = 4;
    MainMusicPaused = true;
    draw_frame();
    EXPECT_EQ(ZeneEppenJatszott, 4);

    MainMusicPaused = false;
    EN = 1;
    PlayerFaj[1] = 0;
    draw_frame();
    // Cleared (a strategic track would keep the choice), then chosen again: a race of none hears track 9.
    EXPECT_EQ(ZeneEppenJatszott, 9);
}

} // namespace
