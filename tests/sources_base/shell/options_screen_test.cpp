// The options screen: zones and their gates, the way back, the slot list, loading and saving, the quit button,
// the sliders, the option rows, the fade timing, the fade-out's exit on a quit, and a whole visit through the main
// loop with its drawing.
#include "sources_base/shell/options_screen.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_host.h"
#include "tests/support/temp_home.h"
#include "tests/support/user_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::RecordedBatch;

class OptionsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
    testsupport::UserDataFolder folder_;

    // Enters the screen from the previous one as the main loop does.
    static void enter(int from) {
        OldKep = from;
        AktKep = 13;
        Options_Belep();
        Options_MouseInit();
        Options_MouseInit2();
        OldKep = 13;
    }
    // One pass of the screen's logic with the zone acting, with or without the press edge.
    static void act(int zone, bool press = true) {
        AktIkon2 = zone;
        AktIkon = zone + 30;
        Mouse_Lenyom = press;
        Options_Main();
        Mouse_Lenyom = false;
        AktIkon2 = -30;
        AktIkon = 0;
    }
    static bool on(int zone) { return Mouse_Szoveg_OnOff_Lekerdez(zone); }
    static std::vector<int> rect(int zone) {
        const MouseSzovegTipus& z = MouseSzoveg[zone + 30];
        return {z.x, z.y, z.szelesseg, z.magassag};
    }
    // A slot file holding the header of a saved game of 14.7.2331 (the slot list reads nothing else).
    static void used_slot(int slot, const char* title = "Campaign") {
        testsupport::UserDataFolder::write_current("save" + std::to_string(slot) + ".sav", testsupport::save_header("VERS0002", title, 106, 2331, 7, 14));
    }
    // The texts a drawing function draws, run as the legacy thread runs.
    static std::vector<testsupport::drawn_text_t> texts_of(const std::function<void()>& fn) {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(fn));
    }
    static bool drawn(const std::vector<testsupport::drawn_text_t>& texts, const std::string& text) {
        return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == text; });
    }

    testsupport::TempHome home; // options.dat is written on leaving and by the rows
};

TEST_F(OptionsScreen, ZonesAreDefinedOnEntryAndGatedEveryFrame) {
    enter(2);
    EXPECT_EQ(MouseSzovegSzam, 18);
    EXPECT_EQ(MouseHanyasIkonKep, 0);
    // The buttons and the list of saves as drawn (the hot-zones play test measures them).
    EXPECT_EQ(rect(1), (std::vector<int>{366, 62, 78, 33}));
    EXPECT_EQ(rect(4), (std::vector<int>{361, 116, 265, 330}));
    EXPECT_EQ(rect(17), (std::vector<int>{9, 62, 288, 384}));
    EXPECT_EQ(rect(18), (std::vector<int>{0, 0, 345, 479}));
    EXPECT_TRUE(Mouse_Egyszer(31));
    EXPECT_FALSE(Mouse_Egyszer(32));
    EXPECT_TRUE(Mouse_Egyszer(48));

    const struct {
        const char* what;
        std::function<void()> setup;
        int from;
        bool load, save;
    } cases[] = {
        {"empty slot", [] {}, 2, false, true},
        {"used slot", [] { used_slot(1); }, 2, true, true},
        {"slot 23 used", [] { used_slot(23), SaveAktivSlot = 23; }, 2, true, false},
        {"load only", [] { used_slot(1), OptionsCsakLoadLehet = true; }, 15, true, false},
        {"ground battle", [] { OptionsHarcFolyik = true; }, 3, false, false},
        {"ground battle, cheat mode", [] { OptionsHarcFolyik = DEBUGX = true; }, 3, false, true},
        {"battle flag left from elsewhere", [] { OptionsHarcFolyik = true; }, 4, false, true},
        {"multiplayer", [] { used_slot(1), MultiPlayerMode = true; }, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        testsupport::UserDataFolder::clear_current();
        SaveAktivSlot = 1;
        c.setup();
        enter(c.from);
        EXPECT_EQ(on(1), c.load);
        EXPECT_EQ(on(2), c.save);
        EXPECT_TRUE(on(3));
        EXPECT_TRUE(on(4));
        EXPECT_FALSE(on(12)) << "no zone of the screen's: it kept the screen before's place and words";
    }
    // The quit confirmation offers zone 2 (confirm) and hides the load.
    Legacy_ResetAll();
    used_slot(1);
    OptionsCsakLoadLehet = false;
    MultiPlayerMode = true;
    enter(2);
    OptionsAreYouSureToQuitMode = true;
    Options_MouseInit2();
    EXPECT_FALSE(on(1));
    EXPECT_TRUE(on(2));
}

TEST_F(OptionsScreen, ATutorialShiftsTheZonesAndOffersOnlyQuitAndContinue) {
    TutorialActive = true;
    used_slot(1);
    enter(2);
    EXPECT_EQ(MouseSzovegSzam, 19);
    EXPECT_FALSE(on(1));
    EXPECT_FALSE(on(2));
    EXPECT_FALSE(on(4));
    EXPECT_EQ(rect(3), (std::vector<int>{441, 62, 178, 37}));
    EXPECT_TRUE(on(9));
    EXPECT_EQ(rect(9), (std::vector<int>{441, 102, 178, 37}));
    EXPECT_EQ(rect(19), (std::vector<int>{0, 0, 345, 479}));
    // Continue goes back at any time; quit goes to the main menu at once.
    OptionsFelfadeles = 10;
    act(9, false);
    EXPECT_EQ(AktKepKell, 2);
    AktKepKell = 0;
    act(3);
    EXPECT_EQ(AktKepKell, 15);
    EXPECT_FALSE(OptionsAreYouSureToQuitMode);
}

TEST_F(OptionsScreen, ReturnsToTheScreenItWasOpenedFromOnceFadedIn) {
    const struct {
        int from;
        std::function<void()> setup;
        int back, forward;
    } cases[] = {
        {3, [] {}, 3, 0},
        {1, [] { HelpElottiScreen = 4; }, 4, 0},
        {10, [] { MessagesElottiScreen = 6; }, 6, 0},
        {13, [] { OptionsElottiKep = 7; }, 7, 0},
        {11, [] {}, 2, 11}, // the battle through the galaxy map, which passes on to it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Legacy_ResetAll();
        c.setup();
        enter(c.from);
        OptionsFelfadeles = 99.4f;
        act(18);
        EXPECT_EQ(AktKepKell, 0) << "ignored before the fade-in is complete";
        OptionsFelfadeles = 100;
        act(18, false);
        EXPECT_EQ(AktKepKell, 0) << "only on a press";
        act(17);
        EXPECT_EQ(AktKepKell, 0) << "the left panel does nothing";
        act(18);
        EXPECT_EQ(AktKepKell, c.back);
        EXPECT_EQ(starmaphovaleptovabb, c.forward);
        EXPECT_EQ(starmaphovaleptovabb2, 0);
    }
}

TEST_F(OptionsScreen, TheSlotListSelectsByRowAndTakesTheLastTwoOnlyWhenUsed) {
    used_slot(24);
    enter(2);
    const struct {
        int y;
        int selected; // 0: unchanged
    } cases[] = {
        {130, 1}, {141, 1}, {113, 1}, {393, 22}, {394, 0}, {406, 24}, {417, 24}, {418, 0}, {440, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        SaveAktivSlot = 5;
        Mouse_Megfogva = false;
        Mouse_y = c.y;
        act(4);
        EXPECT_EQ(SaveAktivSlot, c.selected ? c.selected : 5);
        EXPECT_EQ(Mouse_Megfogva, c.selected != 0);
    }
    // Not while the button is being released.
    SaveAktivSlot = 5;
    Mouse_y = 130;
    Mouse_Felenged = true;
    act(4, false);
    Mouse_Felenged = false;
    EXPECT_EQ(SaveAktivSlot, 5);
}

TEST_F(OptionsScreen, SlotTwentyFourLoadsButIsNeverSavedInto) {
    // Slot 24 holds a whole game of year 2331 with undecided ground battles on planets 2 and 5.
    Ev = 2331;
    HanyBolygo = HanyBolygo2 = 5;
    LoadSave(24, "Autosave 2331 7 1", 2);
    ASSERT_TRUE(folder_.exists("save24.sav"));
    Legacy_ResetAll();
    SaveAktivSlot = 24;
    STARTSCREEN = 2;
    HanyBolygo2 = 5;
    IdoSpeed = 3;
    enter(4);
    Options_MouseInit2();
    EXPECT_TRUE(on(1));
    EXPECT_FALSE(on(2));

    // Loading: the main menu's lights go, the slot loads, the game resumes at speed 1 on the start screen.
    oldalsofenyek_status = true;
    VanFajVLight1 = true;
    act(1);
    EXPECT_EQ(Ev, 2331) << "slot 24 was loaded";
    EXPECT_FALSE(oldalsofenyek_status); // the menu scene's side lights are gone
    EXPECT_FALSE(VanFajVLight1); // the race choice's light too
    EXPECT_EQ(IdoSpeed, 1);
    EXPECT_FALSE(OptionsOldIdoPause);
    EXPECT_EQ(AktKepKell, 2);
    EXPECT_EQ(AktPlanetKell, 0);

    // A loaded game with ground battles opens the last planet that has one.
    Warfare[2 - 1].endcountdown = Warfare[5 - 1].endcountdown = 40; // undecided battles on planets 2 and 5
    LoadSave(24, "Autosave 2331 7 1", 2);
    OptionsCsakLoadLehet = true;
    act(1);
    EXPECT_FALSE(OptionsCsakLoadLehet);
    EXPECT_EQ(AktKepKell, 3);
    EXPECT_EQ(AktPlanetKell, 5);
    EXPECT_EQ(GrWarOldKep, 2);
}

TEST_F(OptionsScreen, SavingReturnsToTheGameScreensOnlyAndEscapeSavesNothing) {
    const struct {
        int from, requested;
    } cases[] = {{2, 2}, {9, 9}, {11, 0}, {14, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Legacy_ResetAll();
        testsupport::UserDataFolder::clear_current();
        SaveAktivSlot = 7;
        enter(c.from);
        act(2);
        ASSERT_TRUE(IOMode);
        EXPECT_EQ(IOAzonosito, 131);
        EXPECT_STREQ(IOString, "Save Game 07");
        EXPECT_EQ(IOMaxLen, 32);
        EXPECT_EQ(IOY, 118 + 12 * 7);
        EXPECT_TRUE(IOGombnyomasraTorles);
        std::strcpy(IOString, "Before the war");
        Options_EnterPressed();
        EXPECT_FALSE(IOMode);
        char title[31];
        int32_t y = 0, m = 0, d = 0, e = 0, k = 0;
        ASSERT_TRUE(LoadTitle(7, title, &y, &m, &d, &e, &k)) << "slot 7 was saved";
        EXPECT_STREQ(title, "Before the war");
        EXPECT_TRUE(SaveLeiro[7].used) << "the list was read again";
        EXPECT_EQ(AktKepKell, c.requested);
    }
    // A used slot offers its title; Escape closes the entry without saving.
    const std::vector<uint8_t> saved = folder_.read("save7.sav");
    Ev += 5;
    act(2);
    EXPECT_STREQ(IOString, "Before the war");
    Options_EscPressed();
    EXPECT_FALSE(IOMode);
    EXPECT_EQ(folder_.read("save7.sav"), saved);
}

TEST_F(OptionsScreen, QuitAsksFirstUnlessOpenedFromTheMainMenu) {
    used_slot(1);
    enter(2);
    act(3);
    EXPECT_TRUE(OptionsAreYouSureToQuitMode);
    EXPECT_EQ(AktKepKell, 0);
    // Nothing else acts while the question is shown.
    Mouse_y = 200;
    act(4);
    EXPECT_EQ(SaveAktivSlot, 1);
    act(3); // cancel
    EXPECT_FALSE(OptionsAreYouSureToQuitMode);
    act(3);
    act(2); // confirm
    EXPECT_EQ(AktKepKell, 15);
    EXPECT_FALSE(IOMode);

    Legacy_ResetAll();
    OptionsCsakLoadLehet = true;
    enter(15);
    act(3);
    EXPECT_FALSE(OptionsAreYouSureToQuitMode);
    EXPECT_EQ(AktKepKell, 15);
}

// The quit confirmation asks its question above the two answers.
TEST_F(OptionsScreen, TheQuitConfirmationShowsItsQuestion) {
    OptionsAreYouSure_Nev[0] = "Really leave?";
    used_slot(1);
    enter(2);
    OptionsFelfadeles = OptionsBlokk1Atlatszosag = OptionsBlokk2Atlatszosag = 100;
    EXPECT_FALSE(drawn(texts_of([] { OptionsGfx2D_2(); }), "Really leave?"));
    act(3);
    ASSERT_TRUE(OptionsAreYouSureToQuitMode);
    EXPECT_TRUE(drawn(texts_of([] { OptionsGfx2D_2(); }), "Really leave?"));
}

// A damaged slot is marked in the list in place of its date; loading it is refused on the screen, which stays open
// with the game as it was.
TEST_F(OptionsScreen, ADamagedSlotIsMarkedAndItsLoadRefusedOnTheScreen) {
    Ev = 2331;
    HanyBolygo = HanyBolygo2 = 5;
    LoadSave(3, "Whole", 2);
    std::vector<uint8_t> cut = folder_.read("save3.sav");
    cut.resize(cut.size() - 30);
    testsupport::UserDataFolder::write_current("save4.sav", cut);
    Ev = 2400;
    SaveGameFromPlay = true;
    SaveAktivSlot = 4;
    testsupport::AssertionCapture checks; // the refusal reports its internal check
    STARTSCREEN = 2;
    enter(2);
    EXPECT_FALSE(SaveLeiro[3].damaged);
    EXPECT_TRUE(SaveLeiro[4].used);
    EXPECT_TRUE(SaveLeiro[4].damaged);
    OptionsFelfadeles = OptionsBlokk1Atlatszosag = OptionsBlokk2Atlatszosag = 100;
    const auto texts = texts_of([] { OptionsGfx2D_2(); });
    int marks = 0;
    for (const auto& t : texts) marks += t.text == SaveSlotDamagedMark;
    EXPECT_EQ(marks, 1) << "slot 4 only";
    act(1);
    EXPECT_EQ(Ev, 2400) << "the game as it was";
    EXPECT_EQ(AktKepKell, 0) << "the screen stays";
    EXPECT_STREQ(HibaUzenetSzoveg, "Slot 4: the saved game is damaged");
    SaveAktivSlot = 3;
    act(1);
    EXPECT_EQ(Ev, 2331) << "a whole slot loads";
    EXPECT_EQ(AktKepKell, 2);
}

TEST_F(OptionsScreen, SlidersFollowThePointerWithinTheirRangeAndShowByPage) {
    GlobalMusicVolume = 40;
    enter(2);
    EXPECT_TRUE(OptCsuszkak[0].visible);
    EXPECT_TRUE(OptCsuszkak[1].visible);
    EXPECT_FALSE(OptCsuszkak[2].visible);
    EXPECT_EQ(OptCsuszkak[0].value, 40);

    Mouse_x = 100;
    act(5);
    EXPECT_TRUE(Mouse_Megfogva);
    const struct {
        int x, value;
    } moves[] = {{210, 90}, {155, 65}, {101, 40}, {99, 39}, {400, 100}, {-300, 0}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.x);
        Mouse_x = m.x;
        act(5, false);
        EXPECT_EQ(OptCsuszkak[0].value, m.value);
    }
    Mouse_Felenged = true;
    act(5, false);
    Mouse_Felenged = false;
    Mouse_x = 300;
    act(5, false);
    EXPECT_EQ(OptCsuszkak[0].value, 0) << "let go";

    // The graphics page shows the gamma slider, disabled without gamma correction: it does not move.
    OptionsMelyikMod = 1;
    OptionsCsuszkakKiBe();
    EXPECT_TRUE(OptCsuszkak[2].visible);
    EXPECT_FALSE(OptCsuszkak[2].enabled);
    EXPECT_FALSE(OptCsuszkak[0].visible);
    const int gamma = OptCsuszkak[2].value;
    Mouse_x = 100;
    act(7);
    Mouse_x = 300;
    act(7, false);
    EXPECT_EQ(OptCsuszkak[2].value, gamma);
}

TEST_F(OptionsScreen, TabsSelectTheSoundAndGamePages) {
    enter(2);
    act(11);
    EXPECT_EQ(OptionsMelyikMod, 2);
    act(10, false);
    EXPECT_EQ(OptionsMelyikMod, 2);
    act(10);
    EXPECT_EQ(OptionsMelyikMod, 0);
}

TEST_F(OptionsScreen, FadesInAfterTheFirstFrameAndOutByTwoASubTick) {
    enter(2);
    AktKep = 13;
    for (int i = 0; i < 10; ++i) Frissit2_Options();
    EXPECT_EQ(OptionsFelfadeles, 0) << "not before the first frame";
    OptionsVoltElsoframe = true;
    for (int i = 0; i < 166; ++i) Frissit2_Options();
    EXPECT_LT(OptionsFelfadeles, 100);
    Frissit2_Options();
    EXPECT_EQ(OptionsFelfadeles, 100);
    Frissit2_Options();
    EXPECT_EQ(OptionsFelfadeles, 100);

    OptionsKilepes = true;
    OptionsKilepesValtozo = 100;
    for (int i = 0; i < 49; ++i) Frissit2_Options();
    EXPECT_EQ(OptionsKilepesValtozo, 2);
    Frissit2_Options();
    Frissit2_Options();
    EXPECT_EQ(OptionsKilepesValtozo, 0);
    // Only while the options screen is current.
    AktKep = 2;
    OptionsKilepesValtozo = 50;
    Frissit2_Options();
    EXPECT_EQ(OptionsKilepesValtozo, 50);
}

TEST_F(OptionsScreen, LeavingEndsItsFadeOutWhenTheGameQuits) {
    const struct {
        const char* what;
        bool running, quit;
    } cases[] = {{"quit requested", true, true}, {"bridge stopped", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        IdoPause = false;
        enter(2);
        EXPECT_TRUE(IdoPause);
        OptionsFelfadeles = 100;
        AktKep = 2; // the requested screen, as the main loop leaves it
        const bool running = qtv_running;
        qtv_running = c.running;
        KilepesKell = c.quit;
        // The fake clock stands still: without the exit the fade-out would never end.
        const auto batches = testsupport::run_as_legacy_thread([] { Options_Kilep(); });
        qtv_running = running;
        EXPECT_EQ(AktKep, 2);
        EXPECT_FALSE(OptionsKilepes);
        EXPECT_FALSE(IdoPause) << "the pause state before entering";
        EXPECT_FALSE(OptionsGfxCallbackHordozo1.xvbp) << "the drawing nodes were removed";
    }
}

TEST_F(OptionsScreen, AtTheStartOfTheFadeInNothingShows) {
    used_slot(1);
    enter(2);
    OptionsFelfadeles = 0;
    actfadecount = 0;
    const auto texts = texts_of([] {
        OptionsGfx2D_1();
        OptionsGfx2D_2();
    });
    EXPECT_TRUE(texts.empty());
    ASSERT_GT(actfadecount, 0);
    for (int i = 0; i < actfadecount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fade[i].colour >> 24, 255u) << "transparent";
    }
    EXPECT_EQ(OptionsBlokk1Atlatszosag, 0);
    EXPECT_EQ(OptionsBlokk2Atlatszosag, 0);
}

TEST_F(OptionsScreen, TheSliderShowsTheLevelWordOfItsValue) {
    testsupport::LegacyDataDir data;
    data.write_text("txt13.txt", testsupport::text_table_file({{13, 4, 1, "ONE"},
                                                               {13, 4, 2, "TWO"},
                                                               {13, 4, 6, "SIX"},
                                                               {13, 4, 7, "MUSIC"},
                                                               {13, 4, 8, "SOUND"},
                                                               {13, 4, 10, "GAMMA"},
                                                               {13, 4, 11, "NONE"}}));
    StringRead("txt13.txt");
    const struct {
        int value;
        const char* word;
    } cases[] = {{100, "- SIX"}, {19, "- ONE"}, {20, "- TWO"}, {0, "- ONE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        GlobalMusicVolume = c.value;
        enter(2);
        OptionsFelfadeles = OptionsBlokk2Atlatszosag = 100;
        const auto texts = texts_of([] { OptionsGfx2D_2(); });
        EXPECT_TRUE(drawn(texts, "MUSIC"));
        EXPECT_TRUE(drawn(texts, c.word));
        EXPECT_EQ(GlobalMusicVolume, c.value) << "the shown value is applied";
    }
    // A disabled gamma slider names no level.
    OptionsMelyikMod = 1;
    enter(2);
    OptionsBlokk2Atlatszosag = 100;
    const auto texts = texts_of([] { OptionsGfx2D_2(); });
    EXPECT_TRUE(drawn(texts, "GAMMA"));
    EXPECT_TRUE(drawn(texts, "NONE"));
    EXPECT_FALSE(drawn(texts, "MUSIC"));
}

TEST_F(OptionsScreen, APressOnAnEnabledRowStepsItAndStoresTheSettings) {
    InitGlobalRegistrySettings();
    OptionsMelyikMod = 2;
    enter(2);
    OptionsBlokk2Atlatszosag = 100;
    const int autosave = KeresId(101);
    ASSERT_EQ(OpMenupontok[autosave].value, 1);
    // Row 0 of the game page lies at y 92 to 106.
    const struct {
        int x, y;
    } presses[] = {{100, 92}, {100, 106}, {30, 100}, {280, 100}, {100, 107}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.y);
        const int before = OpMenupontok[autosave].value;
        Mouse_x = p.x;
        Mouse_y = p.y;
        Mouse_Lenyom = true;
        testsupport::run_as_legacy_thread([] { KirakMenuPontok(); });
        Mouse_Lenyom = false;
        const bool stepped = OpMenupontok[autosave].value != before;
        EXPECT_EQ(stepped, p.x >= 31 && p.x <= 279 && p.y <= 106);
    }
    EXPECT_EQ(OpMenupontok[autosave].value, 1) << "two steps: off, then on again";
    EXPECT_EQ(OptionsGraphicsDetail, 3);
    ASSERT_NE(getRegKey("OptionsKellAutoSave"), nullptr);
    EXPECT_STREQ(getRegKey("OptionsKellAutoSave"), "1");

    // A row disabled by its dependency does not step.
    const int overrun = KeresId(103);
    OpMenupontok[KeresId(102)].value = 1;
    CheckOptionsDependencies();
    ASSERT_FALSE(OpMenupontok[overrun].enabled);
    const int before = OpMenupontok[overrun].value;
    Mouse_x = 100;
    Mouse_y = 92 + 15 * 2;
    Mouse_Lenyom = true;
    testsupport::run_as_legacy_thread([] { KirakMenuPontok(); });
    Mouse_Lenyom = false;
    EXPECT_EQ(OpMenupontok[overrun].value, before);
}

// A whole visit through the main loop: opened from the research screen, drawn while it fades in, left beside the
// panels, fading out over frames of its own, back on the research screen with the game running again.
TEST(OptionsScreenVisit, FromAGameScreenAndBack) {
    Legacy_ResetAll();
    auto host = std::make_unique<testsupport::LegacyHost>();
    ASSERT_EQ(host->init(), 1);
    ASSERT_TRUE(host->frame());
    Main_NemKellZoom = true; // the main menu is left without its two-second zoom-out
    // The research screen's entry loads its scene: texture loads hand over batches of their own.
    AktKepKell = 4;
    ASSERT_TRUE(host->frames_until([] { return AktKep == 4 && !Atlepes && !Belep; }, 50));
    AktKepKell = 13;
    ASSERT_TRUE(host->frames_until([] { return AktKep == 13; }, 50));
    EXPECT_TRUE(IdoPause);
    EXPECT_EQ(OptionsElottiKep, 4);

    // About 1.7 s to fade in (the first frame starts it).
    int frames = 0;
    EXPECT_TRUE(host->frames_until([&] { return ++frames, OptionsFelfadeles == 100; }, 200));
    EXPECT_GE(frames, 80);
    EXPECT_LE(frames, 90);

    Mouse_Move(320, 460, false);
    Mouse_Akt_Gomb = Mouse_Akt_Bal = true;
    ASSERT_TRUE(host->frame());
    Mouse_Akt_Gomb = Mouse_Akt_Bal = false;
    frames = 0;
    EXPECT_TRUE(host->frames_until([&] { return ++frames, AktKep == 4 && !Atlepes && !Belep; }, 200));
    EXPECT_GE(frames, 25) << "the fade-out draws its own frames";
    EXPECT_FALSE(IdoPause);
    host.reset();
    Legacy_ResetAll();
}

} // namespace
