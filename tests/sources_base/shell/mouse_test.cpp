// Hot zones and the legacy mouse: the zone operations, the hit test, the once-per-frame latch and the tutorial's
// pointer.
#include "sources_base/shell/mouse.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

class HotZones : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
    }
    void TearDown() override {
        qtv_bridge_reset(); // the developer overlay queues its drawing
        Legacy_ResetAll();
    }

    static int hit_at(int x, int y) {
        Mouse_x = x;
        Mouse_y = y;
        return Mouse_Darabol();
    }
};

// The main thread's event handler given a pointer motion, or a change of the left button. The legacy area is
// laid out 1:1 on the window.
void send(SDL_Event& event) {
    QTV_VIRTUAL_POSX = QTV_VIRTUAL_POSY = 0;
    QTV_VIRTUAL_WIDTH = 640;
    QTV_VIRTUAL_HEIGHT = 480;
    MainCallBackEventHandler(event);
}
void pointer_moves(int x, int y) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    send(motion);
}
void left_button(bool down) {
    SDL_Event button{};
    button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    button.button.button = SDL_BUTTON_LEFT;
    send(button);
}

TEST_F(HotZones, RectangleEdgesAndClamping) {
    Mouse_Szoveg_Set(0, 0, 100, 50, 10, 5, "zone", false, 1); // covers 100..109 x 50..54
    Mouse_Szoveg_Set(1, 0, 0, 479, 1, 1, "corner", false, 0);
    Mouse_Szoveg_Set(2, 0, 300, 300, 0, 10, "no width", false, 0);
    MouseSzovegSzam = 2;
    struct Case {
        int x, y, slot;
    } cases[] = {
        {100, 50, 30}, {109, 54, 30}, {110, 54, 0}, {109, 55, 0}, {99, 50, 0},
        {-5, 700, 31}, // tested as (0, 479)
        {300, 305, 0}, // a zone of width 0 is never hit
    };
    for (const Case& c : cases) EXPECT_EQ(hit_at(c.x, c.y), c.slot) << c.x << "," << c.y;
}

TEST_F(HotZones, TheLowestEnabledSlotWins) {
    Mouse_Szoveg_Set(-28, 0, 0, 0, 50, 50, "pause", false, 0); // slot 2, a common zone
    Mouse_Szoveg_Set(0, 0, 0, 0, 100, 100, "screen 0", false, 0);
    Mouse_Szoveg_Set(1, 0, 0, 0, 100, 100, "screen 1", false, 0);
    MouseSzovegSzam = 1;
    EXPECT_EQ(hit_at(10, 10), 2);
    EXPECT_EQ(hit_at(70, 70), 30);
    Mouse_Szoveg_Off(0);
    EXPECT_EQ(hit_at(70, 70), 31);
    // Zones above the screen's highest number do not take part.
    MouseSzovegSzam = 0;
    EXPECT_EQ(hit_at(70, 70), 0);
}

TEST_F(HotZones, TypeWordsOf64AndAboveAreNeverHit) {
    Mouse_Szoveg_Set(0, 0, 0, 0, 100, 100, "", false, 128);
    EXPECT_EQ(hit_at(5, 5), 0);
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(0)); // bit 6 is clear: it reads as enabled
    Mouse_Szoveg_Set(0, 0, 0, 0, 100, 100, "", false, 0x141);
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(0));
    Mouse_Szoveg_On(0);
    EXPECT_EQ(MouseSzoveg[30].tipus, 1);
    EXPECT_EQ(hit_at(5, 5), 30);
}

TEST_F(HotZones, ZoneOperations) {
    Mouse_Szoveg_Set(3, 0, 10, 20, 30, 40, "old", true, 5);
    Mouse_Csak_Pos_Set(3, 1, 2, -1, 7);
    EXPECT_EQ(MouseSzoveg[33].x, 1);
    EXPECT_EQ(MouseSzoveg[33].y, 2);
    EXPECT_EQ(MouseSzoveg[33].szelesseg, 30); // -1 keeps the width
    EXPECT_EQ(MouseSzoveg[33].magassag, 7);
    Mouse_Csak_Szoveg_Set(3, "new");
    EXPECT_STREQ(MouseSzoveg[33].szoveg, "new");
    EXPECT_TRUE(MouseSzoveg[33].egyszer);
    EXPECT_TRUE(Mouse_Egyszer(33));
    EXPECT_FALSE(Mouse_Egyszer(0));

    Mouse_Szoveg_Off_Range(5, 3); // a above b: nothing
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(3));
    Mouse_Szoveg_Off_Range(2, 4);
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(2));
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(3));
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(4));
    Mouse_Szoveg_On_Range(3, 4);
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(3));
    Mouse_Szoveg_OnOff(3, false);
    EXPECT_EQ(MouseSzoveg[33].tipus, 5 | 64);
}

TEST_F(HotZones, ZoneNumbersOutsideTheTableAreIgnored) {
    const MouseSzovegTipus last_before = MouseSzoveg[154];
    const int32_t count_before = MouseSzovegSzam;
    for (int n : {-31, 125, 1000, -1000}) {
        Mouse_Szoveg_Set(n, 0, 1, 1, 1, 1, "x", true, 3);
        Mouse_Csak_Szoveg_Set(n, "y");
        Mouse_Csak_Pos_Set(n, 1, 1, 1, 1);
        Mouse_Szoveg_Off(n);
        Mouse_Szoveg_On(n);
        EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(n)) << n;
    }
    Mouse_Szoveg_Off_Range(120, 130); // in-range part still applies
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(124));
    EXPECT_EQ(MouseSzoveg[154].x, last_before.x);
    EXPECT_EQ(MouseSzovegSzam, count_before);
    Mouse_Szoveg_Set(124, 0, 1, 2, 3, 4, "last", false, 0); // slot 154 is the last one
    EXPECT_EQ(MouseSzoveg[154].y, 2);
}

TEST_F(HotZones, ALongTooltipIsReportedAndCut) {
    testsupport::AssertionCapture capture;
    const std::string longer(120, 'a');
    Mouse_Szoveg_Set(0, 0, 0, 0, 1, 1, longer.c_str(), false, 0);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].condition, "strlen(szoveg)<100");
    EXPECT_EQ(capture.reports()[0].function, "Mouse_Szoveg_Set");
    EXPECT_EQ(capture.reports()[0].file, "../sources_base/mouse");
    EXPECT_EQ(capture.reports()[0].line, 427);
    EXPECT_EQ(std::string(MouseSzoveg[30].szoveg), std::string(99, 'a'));
    Mouse_Szoveg_Set(0, 0, 0, 0, 1, 1, std::string(99, 'b').c_str(), false, 0);
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST_F(HotZones, ColourKeyZonesReadOnlyAFullSizeHitMap) {
    std::vector<uint8_t> map(640 * 480, 0);
    map[479 * 640 + 639] = 7;
    map[10 * 640 + 20] = 9;
    Mouse_Szoveg_Set(0, 7, 0, 0, 0, 0, "key 7", false, 0);
    Mouse_Szoveg_Set(1, 9, 0, 0, 0, 0, "key 9", false, 0);
    MouseSzovegSzam = 1;
    // Without a map a colour-key zone is never hit.
    EXPECT_EQ(hit_at(700, 900), 0);
    MouseHanyasIkonKep = 40;
    MouseIkonKep = map.data();
    MouseIkonKepSzelesseg = 640;
    MouseIkonPixelMeret = 1;
    EXPECT_EQ(hit_at(700, 900), 30);
    EXPECT_EQ(hit_at(20, 10), 31);
    EXPECT_EQ(hit_at(21, 10), 0);
    // A map of another width or pixel size would be read out of bounds: it counts as no map.
    std::vector<uint8_t> small(320 * 240, 7);
    MouseIkonKep = small.data();
    MouseIkonKepSzelesseg = 320;
    EXPECT_EQ(hit_at(639, 479), 0);
    MouseIkonKepSzelesseg = 640;
    MouseIkonPixelMeret = 3;
    MouseIkonKep = map.data();
    EXPECT_EQ(hit_at(639, 479), 0);
}

TEST_F(HotZones, APressAndReleaseInOneFrameAreLatchedOverTwoFrames) {
    AktIdo = 1000;
    pointer_moves(50, 60);
    left_button(true);
    left_button(false);
    // The release, latched in the next frame, finds the pointer where it went since.
    pointer_moves(52, 60);
    Mouse_Lekerdez();
    EXPECT_TRUE(Mouse_Gomb);
    EXPECT_TRUE(Mouse_Lenyom);
    EXPECT_TRUE(Mouse_Lenyom_Bal);
    EXPECT_TRUE(Mouse_Valtozas);
    EXPECT_FALSE(Mouse_Felenged);
    EXPECT_EQ(Mouse_x, 50);
    EXPECT_EQ(LastMouseMove, 1000);
    AktIdo = 1020;
    Mouse_Lekerdez();
    EXPECT_FALSE(Mouse_Gomb);
    EXPECT_TRUE(Mouse_Felenged);
    EXPECT_TRUE(Mouse_Felenged_Bal);
    EXPECT_TRUE(Mouse_Valtozas);
    EXPECT_FALSE(Mouse_Lenyom);
    EXPECT_TRUE(Mouse_VoltFelengedes);
    EXPECT_EQ(Mouse_x, 52);
    EXPECT_EQ(LastMouseMove, 1020);
    AktIdo = 1040;
    Mouse_Lekerdez(); // nothing changed
    EXPECT_FALSE(Mouse_Valtozas);
    EXPECT_FALSE(Mouse_Felenged);
    EXPECT_EQ(LastMouseMove, 1020);
}

// Each button and edge alone is saved set, the rest clear; restoring over the opposite state gives the same one
// back, so a field left out or put back into another global shows.
TEST_F(HotZones, RestoringTheLatchGivesBackEveryField) {
    bool* const flags[] = {&Mouse_Gomb,     &Mouse_Bal,          &Mouse_Jobb,          &Mouse_Valtozas,
                           &Mouse_Lenyom,   &Mouse_Lenyom_Bal,   &Mouse_Lenyom_Jobb,   &Mouse_Felenged,
                           &Mouse_Felenged_Bal, &Mouse_Felenged_Jobb};
    const int count = int(std::size(flags));
    for (int set = 0; set < count; ++set) {
        for (int f = 0; f < count; ++f) *flags[f] = f == set;
        Mouse_x = 100 + set;
        Mouse_y = -200 - set;
        const MouseLatch saved = Mouse_SaveLatch();
        for (int f = 0; f < count; ++f) *flags[f] = f != set;
        Mouse_x = Mouse_y = 7;
        Mouse_RestoreLatch(saved);
        for (int f = 0; f < count; ++f) EXPECT_EQ(*flags[f], f == set) << "flag " << f << " saved " << set;
        EXPECT_EQ(Mouse_x, 100 + set);
        EXPECT_EQ(Mouse_y, -200 - set);
    }
}

TEST_F(HotZones, APlainPressIsLatchedAtOnce) {
    pointer_moves(5, 5);
    left_button(true);
    Mouse_Lekerdez();
    EXPECT_TRUE(Mouse_Lenyom);
    EXPECT_TRUE(Mouse_Gomb);
    Mouse_VoltFelengedes = false;
    Mouse_Lekerdez();
    EXPECT_FALSE(Mouse_Lenyom);
    EXPECT_FALSE(Mouse_Valtozas);
    EXPECT_FALSE(Mouse_VoltFelengedes);
}

TEST_F(HotZones, DuringTutorialPlaybackTheLiveStateIsLatched) {
    TutorialActive = true;
    AktKep = 2;
    pointer_moves(5, 5);
    left_button(true);
    left_button(false);
    Mouse_Lekerdez();
    EXPECT_FALSE(Mouse_Gomb);
    EXPECT_EQ(Mouse_LastValtozas_Hanyadik, 0);
}

TEST_F(HotZones, TutorialRecordingWritesAStepPerSubTickAndStopsAtTheBuffersEnd) {
    TutorialMouseSave = true;
    TutorialActMouseAllapot = -1;
    AktKep = 2;
    Mouse_Move(11, 22, false);
    Mouse_Akt_Gomb = Mouse_Akt_Jobb = true;
    KeyCtrl = true;
    TutorialCounter = 1;
    Mouse_Tutorial_Kezel();
    EXPECT_EQ(TutorialActMouseAllapot, 0);
    const MouseKeyboardAllapot& s = MouseKeyboardAllapotTomb[0];
    EXPECT_EQ(s.x, 11);
    EXPECT_EQ(s.y, 22);
    EXPECT_TRUE(s.gomb);
    EXPECT_TRUE(s.jobb);
    EXPECT_FALSE(s.bal);
    EXPECT_EQ(s.modifiers, 4);
    // The same counter again: no new step.
    Mouse_Tutorial_Kezel();
    EXPECT_EQ(TutorialActMouseAllapot, 0);
    // At the last step the index stays and the live buttons read as released.
    TutorialActMouseAllapot = 49999;
    TutorialCounter = 2;
    Mouse_Tutorial_Kezel();
    EXPECT_EQ(TutorialActMouseAllapot, 49999);
    EXPECT_FALSE(Mouse_Akt_Gomb);
    EXPECT_FALSE(MouseKeyboardAllapotTomb[49999].gomb);
    // Shift with both buttons ends the recording: it is written and switched off.
    testsupport::TempDir folder;
    std::snprintf(TutorialMouseSaveFilename, sizeof TutorialMouseSaveFilename, "%s", folder.file("r.mou").c_str());
    KeyShift = Mouse_Akt_Bal = Mouse_Akt_Jobb = true;
    Mouse_Tutorial_Kezel();
    EXPECT_FALSE(TutorialMouseSave);
    std::FILE* written = std::fopen(folder.file("r.mou").c_str(), "rb");
    ASSERT_NE(written, nullptr);
    std::fclose(written);
}

TEST_F(HotZones, TutorialPlaybackDrivesThePointer) {
    TutorialActive = true;
    AktKep = 2;
    MouseKeyboardAllapotTomb[1] = {300, 200, true, true, false, 2, false};
    TutorialActMouseAllapot = 0;
    TutorialActMouseAllapotMax = 2;
    Mouse_x = 7;
    Mouse_y = 8;
    TutorialCounter = 1;
    Mouse_Tutorial_Kezel();
    EXPECT_EQ(TutorialActMouseAllapot, 1);
    EXPECT_EQ(Mouse_Akt_x, 300);
    EXPECT_EQ(Mouse_Akt_y, 200);
    EXPECT_TRUE(Mouse_Akt_Bal);
    EXPECT_EQ(Mouse_LastPressed_Bal_x, 7); // the latched position
    EXPECT_TRUE(KeyShift);
    EXPECT_FALSE(KeyAlt);
    // The end of the recording: the pointer parks and is not drawn.
    TutorialCounter = 2;
    Mouse_Tutorial_Kezel();
    EXPECT_EQ(TutorialActMouseAllapot, 2);
    EXPECT_EQ(Mouse_x, 320);
    EXPECT_EQ(Mouse_y, 200);
    EXPECT_FALSE(Mouse_Gomb);
    EXPECT_EQ(Mouse_Tipus, -2);
}

TEST_F(HotZones, TheOptionsScreenPausesTutorialPlayback) {
    TutorialActive = true;
    AktKep = 13;
    TutorialActMouseAllapot = 0;
    TutorialActMouseAllapotMax = 5;
    TutorialCounter = 9;
    Mouse_Move(1, 1, true);
    Mouse_Tutorial_Kezel();
    EXPECT_EQ(TutorialActMouseAllapot, 0);
    EXPECT_EQ(Mouse_Akt_x, 1);
    EXPECT_NE(Mouse_Tipus, -2);
}

TEST_F(HotZones, TheDeveloperOverlayOutlinesEnabledRectangleZonesAndListsTheCentresUnderThePointer) {
    Mouse_Szoveg_Off_Range(-30, 124); // as the start-up leaves the table
    Mouse_Szoveg_Set(0, 0, 10, 10, 20, 20, "under", false, 0); // slot 30, far edges 30, 30 included
    Mouse_Szoveg_Set(1, 0, 0, 0, 100, 100, "off", false, 64);  // disabled
    Mouse_Szoveg_Set(2, 5, 0, 0, 100, 100, "key", false, 0);   // a colour-key zone has no outline
    Mouse_Szoveg_Set(3, 0, 30, 30, 8, 8, "corner", false, 1);  // its corner touches the pointer
    Mouse_Szoveg_Set(4, 0, 200, 200, 8, 8, "away", false, 0);
    MouseSzovegSzam = 4;
    Mouse_x = 30;
    Mouse_y = 30;
    Kepek[84].loaded = true; // the font, as the start-up leaves it
    EXPECT_TRUE(testsupport::run_as_legacy_thread([] { Mouse_Debug_Kiir(); }).empty()); // "dmouse" off

    DebugData[DEBUG_MOUSE] = 1;
    const auto batches = testsupport::run_as_legacy_thread([] { Mouse_Debug_Kiir(); });
    struct Shown {
        std::string text;
        float x, y;
        uint32_t colour;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    for (const testsupport::drawn_text_t& t : testsupport::drawn_texts(batches))
        shown.push_back({t.text, t.x, t.y, t.colour});
    const uint32_t red = 0xFF0000FF, white = 0xFFFFFFFF;
    const std::vector<Shown> expected = {
        {"30", 12, 12, red}, {"33", 32, 32, red}, {"34", 202, 202, red}, // slot numbers inside the outlines
        {"30", 50, 30, red}, {"30", 50, 38, red},                        // the latched x and y
        {"20", 50, 46, white}, {"34", 50, 54, white},                    // centres of the zones under the pointer
    };
    EXPECT_EQ(shown, expected);
    // Each outline is four fills; the first starts one pixel right of the zone's corner.
    std::vector<std::vector<float>> outline_starts;
    int fills = 0;
    for (const testsupport::RecordedBatch& batch : batches)
        for (const testsupport::RecordedCommand& c : batch) {
            if (c.name != "glVertexPointer") continue;
            const std::vector<_D3DTLVERTEX> v = testsupport::recorded_vertices(c);
            if (testsupport::is_text_draw(v)) continue;
            if (fills++ % 4 == 0) outline_starts.push_back({v[0].x, v[0].y});
        }
    EXPECT_EQ(fills, 12);
    EXPECT_EQ(outline_starts, (std::vector<std::vector<float>>{{11, 10}, {31, 30}, {201, 200}}));
}

} // namespace
