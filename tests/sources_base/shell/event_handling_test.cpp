// The legacy event handling: the key ring and the key codes, Escape and the tutorial keys, the live mouse state,
// the quit event, touch mode, and the way back from the options screen.
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/screens.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/drawover.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/cutscene.h"
#include "tests/support/fake_clock.h"
#include "tests/support/legacy_host.h"
#include "tests/support/temp_home.h"

#include "sources_base/sound/sound.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The event is zeroed first, so the modifier and repeat fields read as none.
SDL_Event key(uint32_t type, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    return event;
}

SDL_Event text(const char* bytes) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copying one byte less than the field holds leaves the zeroed last byte as the terminator, so
    // a longer text is cut rather than left unterminated.
    std::strncpy(event.text.text, bytes, sizeof event.text.text - 1);
    return event;
}

// The state argument is SDL's mask of held buttons; the default of 0 is a motion with nothing
// pressed.
SDL_Event motion(int x, int y, uint32_t state = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = state;
    return event;
}

SDL_Event button(bool down, uint8_t which, int x = 0, int y = 0) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = which;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event quit_event() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

// One ring entry as the tests compare it. The code is signed because a character byte above 127
// enters as a negative number.
struct Entry {
    int32_t code;
    int kind;
    bool operator==(const Entry& o) const { return code == o.code && kind == o.kind; }
};

// Lets a failed comparison print entries as readable pairs instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Entry& e) { return os << "(" << e.code << ", " << e.kind << ")"; }

// The ring's entries, oldest first, without taking them out.
std::vector<Entry> ring() {
    // The walk starts at fk_from and stops before fk_to, wrapping at FKBUF_SIZE. Equal indices
    // mean an empty ring, so at most FKBUF_SIZE - 1 entries can be told apart from none. Neither
    // index is changed, so a test can look at the ring repeatedly.
    std::vector<Entry> entries;
    for (int i = fk_from; i != fk_to; i = (i + 1) % FKBUF_SIZE) entries.push_back({FKBuf[i], FKVirt[i]});
    return entries;
}

// Fixture for tests that drive the legacy globals through the event callback. It resets them
// before and after the test, and the table tests also call SetUp themselves so that one case
// cannot affect the next.
class LegacyEvents : public ::testing::Test {
protected:
    void SetUp() override {
        DataManager::Terminate();
        Legacy_ResetAll();
        // Escape on the messages screen acts only once this is set, so it is on by default and the
        // "still writing" case turns it off.
        KiirtaMar = true;
        // A 1024 x 768 legacy area beside a 128-pixel bar.
        QTV_VIRTUAL_POSX = 128;
        QTV_VIRTUAL_WIDTH = 1024;
        QTV_VIRTUAL_HEIGHT = 768;
        sdl_touch_width = sdl_touch_height = 1024;
    }
    void TearDown() override {
        Legacy_ResetAll();
        DataManager::Terminate();
    }

    // The event is taken by value because the handler may write mapped coordinates back into it.
    // The caller's event stays as it was and can be sent again.
    static void send(SDL_Event event) { QTV_MainCallBack(&event); }
    static void press(SDL_Keycode sym) { send(key(SDL_KEYDOWN, sym)); }
    static void release(SDL_Keycode sym) { send(key(SDL_KEYUP, sym)); }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it spans
    // both resets.
    testsupport::TempHome home;
};

// --- Key codes and the ring ----------------------------------------------------------------------------------------

TEST(KeyCodes, RemapTable) {
    // The known flag is the return value. A key outside the table returns false but still yields
    // its own SDL code, such as 97 for the letter a.
    struct Case {
        SDL_Keycode sym;
        bool known;
        int code;
    } cases[] = {
        {SDLK_BACKSPACE, true, 8}, {SDLK_RETURN, true, 13},   {SDLK_ESCAPE, true, 27},   {SDLK_SPACE, true, 32},
        {SDLK_1, true, 49},        {SDLK_9, true, 57},        {SDLK_F1, true, 112},      {SDLK_F5, true, 116},
        {SDLK_F12, true, 123},     {SDLK_PAGEUP, true, 34},   {SDLK_PAGEDOWN, true, 33}, {SDLK_RIGHT, true, 39},
        {SDLK_LEFT, true, 37},     {SDLK_DOWN, true, 40},     {SDLK_UP, true, 38},       {SDLK_KP_MINUS, true, 109},
        {SDLK_KP_PLUS, true, 107}, {SDLK_LCTRL, true, 17},    {SDLK_RCTRL, true, 17},    {SDLK_LSHIFT, true, 16},
        {SDLK_RSHIFT, true, 16},   {SDLK_LALT, true, 18},     {SDLK_RALT, true, 18},
        {SDLK_0, false, 48},       {SDLK_a, false, 97},       {SDLK_HOME, false, int(SDLK_HOME)},
    };
    for (const Case& c : cases) {
        SDL_Keysym keysym{};
        keysym.sym = c.sym;
        // Starting from -1 shows up a call that leaves the output unwritten, which matters for the
        // keys that return false.
        int code = -1;
        EXPECT_EQ(remapKeyCodes(keysym, code), c.known) << c.sym;
        EXPECT_EQ(code, c.code) << c.sym;
    }
}

TEST_F(LegacyEvents, TheFullRingKeepsItsEntriesAndDropsTheRest) {
    const int room = FKBUF_SIZE - 1;
    // The loop runs to room inclusive, one press more than fits. The function keys cycle through
    // codes 112 to 123, so the newest entry shows which press was dropped.
    for (int i = 0; i <= room; ++i) press(SDLK_F1 + (i % 12));
    const std::vector<Entry> entries = ring();
    ASSERT_EQ(entries.size(), size_t(room));
    EXPECT_EQ(entries.front(), (Entry{112, FKVIRT_PRESS}));
    // The last press kept has index room - 1; the one with index room found the ring full and did
    // not overwrite an older entry.
    EXPECT_EQ(entries.back(), (Entry{112 + (room - 1) % 12, FKVIRT_PRESS}));

    // Taken out by the legacy thread, there is room again, across the wrap.
    fk_from = (fk_from + 5) % FKBUF_SIZE;
    press(SDLK_UP);
    EXPECT_EQ(ring().size(), size_t(room - 4));
    EXPECT_EQ(ring().back(), (Entry{38, FKVIRT_PRESS}));
}

// A whole chat line typed while one slow frame keeps the legacy thread away: every key's entries are kept, in order,
// the shifted capitals and blanks with their extra entries.
TEST_F(LegacyEvents, AWholeChatLineTypedWithinOneFrameIsKept) {
    // 52 characters, the chat line's length.
    const std::string line = "Hi Ana, Bo here: we hold Kethis Gate until the FLEET";
    ASSERT_EQ(line.size(), 52u);
    // The expected entries are built beside the presses. The line has 52 characters, 10 of them
    // blanks and 11 shifted: 52 * 2 + 10 + 11 * 2 = 136 entries, so FKBUF_SIZE must be at least
    // 137 for this test to pass.
    std::vector<Entry> typed;
    for (const char c : line) {
        const bool shifted = std::isupper(static_cast<unsigned char>(c)) || c == ':';
        // Lowercasing gives the key's unshifted symbol, while a colon stays a colon. For H the
        // entries are 16 pressed, 72 as a character, 104 released and 16 released.
        const SDL_Keycode sym = SDL_Keycode(std::tolower(static_cast<unsigned char>(c)));
        if (shifted) {
            press(SDLK_LSHIFT);
            typed.push_back({16, FKVIRT_PRESS});
        }
        press(sym);
        // The blank is the one character in this line that is also a legacy key, so it enters
        // three times: as a press, a character and a release.
        if (sym == SDLK_SPACE) typed.push_back({32, FKVIRT_PRESS});
        const char one[2] = {c, 0};
        send(text(one));
        typed.push_back({int32_t(c), FKVIRT_CHAR});
        release(sym);
        typed.push_back({int32_t(sym), FKVIRT_RELEASE});
        if (shifted) {
            release(SDLK_LSHIFT);
            typed.push_back({16, FKVIRT_RELEASE});
        }
    }
    EXPECT_EQ(ring(), typed);
}

TEST_F(LegacyEvents, KeysCharactersAndReleasesEnterAsTheirKinds) {
    press(SDLK_a);      // not a legacy key: only its character enters
    send(text("a"));
    release(SDLK_a);
    press(SDLK_0);      // never as a press
    release(SDLK_0);    // but its release does
    press(SDLK_PAGEUP);
    send(text("\xE9")); // a Latin-1 byte, sign-extended
    send(text("\xC3\xA9")); // UTF-8 of several bytes is not taken
    send(text(""));
    // The byte 0xE9 is 233, which as a signed char is 233 - 256 = -23. The empty text and the
    // two-byte sequence leave no entry.
    EXPECT_EQ(ring(), (std::vector<Entry>{{97, FKVIRT_CHAR},
                                          {97, FKVIRT_RELEASE},
                                          {48, FKVIRT_RELEASE},
                                          {34, FKVIRT_PRESS},
                                          {-23, FKVIRT_CHAR}}));
}

TEST_F(LegacyEvents, ModifiersFollowTheirKeysExceptWhileTheTutorialPlays) {
    press(SDLK_LSHIFT);
    press(SDLK_RCTRL);
    press(SDLK_LALT);
    EXPECT_TRUE(KeyShift && KeyCtrl && KeyAlt);
    release(SDLK_RCTRL);
    EXPECT_FALSE(KeyCtrl);
    EXPECT_TRUE(KeyShift);

    // While the tutorial plays, the release is not applied, so Shift still counts as held. It
    // takes another release, here on screen 13, to clear it.
    TutorialActive = true;
    AktKep = 2;
    release(SDLK_LSHIFT);
    EXPECT_TRUE(KeyShift);
    AktKep = 13; // the tutorial does not play on the options screen
    release(SDLK_LSHIFT);
    EXPECT_FALSE(KeyShift);
}

TEST_F(LegacyEvents, TheWaitingOverlayKeepsKeysOutOfTheRingButNotTheModifiers) {
    // The overlay blocks both effects of Escape, the ring entry and the screen request, yet Shift
    // is still tracked so that its state is right when the overlay goes.
    DrawOverMode = 1;
    AktKep = 4;
    press(SDLK_ESCAPE);
    press(SDLK_LSHIFT);
    send(text("x"));
    release(SDLK_x);
    EXPECT_TRUE(ring().empty());
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_TRUE(KeyShift);
}

// --- Escape --------------------------------------------------------------------------------------------------------

TEST_F(LegacyEvents, EscapeActsByScreen) {
    // Each row names a screen, an optional change of state, and the icon click or screen request
    // Escape should leave behind; 0 means none. On the galaxy map, for example, Escape requests
    // screen 13, but with one of the listed modes open it clicks icon 39 instead.
    struct Case {
        const char* what;
        int screen;
        // Lambdas without captures convert to plain function pointers. They must run after SetUp,
        // whose reset would otherwise undo the state they set.
        void (*setup)();
        int icon;              // AktIkonKell afterwards
        int request;           // AktKepKell afterwards
    } cases[] = {
        {"help", 1, [] {}, 36, 0},
        {"galaxy map", 2, [] {}, 0, 13},
        {"galaxy map, production", 2, [] { StarmapProductMode = true; }, 39, 0},
        {"galaxy map, transfer", 2, [] { StarmapTransferMode = true; }, 39, 0},
        {"galaxy map, fleet", 2, [] { StarmapFleetMode = true; }, 39, 0},
        {"galaxy map, planet info", 2, [] { StarmapPlanetInfoMod = true; }, 39, 0},
        {"galaxy map, tanks", 2, [] { StarmapTanksInfo = true; }, 39, 0},
        {"colony", 3, [] {}, 0, 13},
        {"colony, planet info", 3, [] { ColonyPlanetInfoMod = true; }, 61, 0},
        {"research", 4, [] {}, 0, 13},
        {"design", 5, [] {}, 0, 13},
        {"design, designing", 5, [] { DesignTervezesMod = 2; }, 0, 0},
        {"messages", 10, [] {}, 37, 0},
        {"messages, choice pending", 10, [] { AktValasztasok = 2; }, 0, 0},
        {"messages, still writing", 10, [] { KiirtaMar = false; }, 0, 0},
        {"messages, video", 10, [] { bink_playing = true; }, 37, 0},
        {"research, video", 4, [] { bink_playing = true; }, 0, 0},
        {"lobby", 14, [] {}, 0, 15},
        {"main menu", 15, [] {}, 0, 0},
        {"main menu, single player", 15, [] { Mode_SinglePlayerSelected = true; MainKorokTavolsag = 1; }, 0, 0},
        {"chat", 16, [] {}, 0, 0},
        {"text entry", 4, [] { IOMode = true; }, 0, 0},
        {"entering", 4, [] { Belep = true; }, 0, 0},
        {"changing", 4, [] { Atlepes = true; }, 0, 0},
    };
    for (const Case& c : cases) {
        // Requests and icon clicks are globals, so a case without this reset would see the
        // previous one's result.
        SetUp();
        AktKep = c.screen;
        YouAreDisconnectedVolt = true;
        c.setup();
        ScreensSelectScreenMode = true; // an open pop-up menu
        press(SDLK_ESCAPE);
        EXPECT_EQ(AktIkonKell, c.icon) << c.what;
        EXPECT_EQ(AktKepKell, c.request) << c.what;
        // The menus closed with a click, or by the design screen giving up its edit.
        EXPECT_EQ(ScreensSelectScreenMode, c.icon <= 0 && std::string(c.what) != "design, designing") << c.what;
        // The disconnected flag is set before every case, but its clearing is checked just for the
        // main menu.
        if (c.screen == 15) {
            EXPECT_FALSE(YouAreDisconnectedVolt) << c.what;
        }
        EXPECT_EQ(DesignTervezesMod, 0) << c.what; // the design being edited is given up
        // Whatever it does, Escape is queued for the legacy thread.
        EXPECT_EQ(ring(), (std::vector<Entry>{{27, FKVIRT_PRESS}})) << c.what;
    }
    // The main menu's submenu with its rings at rest steps back to the top menu.
    SetUp();
    AktKep = 15;
    // The table row with the same state shows that nothing is clicked or requested; this part
    // checks what changes instead, including the new target distance of the rings.
    Mode_SinglePlayerSelected = true;
    MainKorokTavolsag = 1;
    press(SDLK_ESCAPE);
    EXPECT_TRUE(Mode_Main);
    EXPECT_FALSE(Mode_SinglePlayerSelected);
    EXPECT_EQ(MainKorokTavolsagCel, 5);
}

TEST_F(LegacyEvents, TheWayIntoAndBackFromTheOptionsScreen) {
    // The before column is the remembered screen that Escape returns to from screen 13. If it is 0
    // when leaving for the options, it becomes 2, even from screen 4. Returning to 11 goes by way
    // of screen 2, with 11 left in starmaphovaleptovabb as the place to go on to.
    struct Case {
        const char* what;
        int screen, before, disabled;
        int request, before_after, pass_on;
    } cases[] = {
        {"from the galaxy map", 2, 0, 0, 13, 2, 0},
        {"from research, first time", 4, 0, 0, 13, 2, 0},
        {"back to research", 13, 4, 0, 4, 4, 0},
        {"back to the main menu", 13, 15, 0, 15, 15, 0},
        {"not back to the lobby", 13, 14, 0, 0, 14, 0},
        {"back to the battle through the galaxy map", 13, 11, 0, 2, 11, 11},
        {"not from the lobby", 14, 0, 0, 0, 2, 0},
        {"options disabled", 2, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        AktKep = c.screen;
        OptionsElottiKep = c.before;
        // The array is indexed by screen number, so entry 13 bars the options screen. In that case
        // the remembered screen stays 0 as well.
        KepernyokLetiltva[13] = c.disabled != 0;
        ESC_Pressed();
        EXPECT_EQ(AktKepKell, c.request) << c.what;
        EXPECT_EQ(OptionsElottiKep, c.before_after) << c.what;
        EXPECT_EQ(starmaphovaleptovabb, c.pass_on) << c.what;
        EXPECT_EQ(starmaphovaleptovabb2, 0) << c.what;
    }
    SetUp();
    AktKep = 4;
    // Screen 4 alone would lead to a request for 13, so a 7 that survives proves that a pending
    // change is not overwritten.
    AktKepKell = 7; // a change already requested
    ESC_Pressed();
    EXPECT_EQ(AktKepKell, 7);
}

TEST_F(LegacyEvents, TutorialKeysActOnTheirRemappedCodes) {
    TutorialActive = true;
    AktKep = 2;
    ASSERT_TRUE(TutorialTextShown); // shown from the program's start
    // The letter t has the code 116, the same as F5 after remapping. The tutorial compares the
    // remapped code, so both keys toggle the text.
    press(SDLK_t);
    EXPECT_FALSE(TutorialTextShown);
    press(SDLK_F5); // 116 as well
    EXPECT_TRUE(TutorialTextShown);
    // A nonzero music reduction is set so that stopping the tutorial by key can be seen to bring
    // it back to 0. The quit path below leaves the same value alone.
    GlobalMusicVolumeCsokkento = 40;
    press(SDLK_j);
    EXPECT_TRUE(TutorialActive); // only while debugging is allowed
    DEBUGLEHET = true;
    press(SDLK_j);
    EXPECT_FALSE(TutorialActive);
    EXPECT_EQ(GlobalMusicVolumeCsokkento, 0) << "stopped with the music restored";
    // The j key has just stopped the tutorial, and o opens the options only while one is active.
    TutorialActive = true;
    press(SDLK_o);
    EXPECT_EQ(AktKepKell, 13);
    // Only F5 is a legacy key: the letters never reach the ring as presses.
    EXPECT_EQ(ring(), (std::vector<Entry>{{116, FKVIRT_PRESS}}));

    // The earlier request must be cleared, or the check below would see the old 13.
    AktKepKell = 0;
    TutorialActive = false;
    press(SDLK_o); // without a tutorial o is an ordinary letter here
    EXPECT_EQ(AktKepKell, 0);
}

// --- Mouse ---------------------------------------------------------------------------------------------------------

TEST_F(LegacyEvents, MotionMapsTheWindowToTheLegacyScreen) {
    // With the fixture's area, x is (wx - 128) * 640 / 1024 and y is wy * 480 / 768. Window x 1151
    // gives 639.375, cut to 639. Left of the area x goes negative: 0 gives -80, while 127 gives
    // -0.625, which is cut towards zero to 0.
    struct Case {
        int wx, wy;
        int x, y;
    } cases[] = {{128, 0, 0, 0}, {640, 384, 320, 240}, {1151, 767, 639, 479}, {0, 10, -80, 6}, {127, 0, 0, 0}};
    for (const Case& c : cases) {
        SDL_Event e = motion(c.wx, c.wy);
        // The handler is called directly, since send passes a copy and the coordinates written
        // back would be lost.
        MainCallBackEventHandler(e);
        EXPECT_EQ(Mouse_Phys_x, c.wx);
        EXPECT_EQ(Mouse_Phys_y, c.wy);
        EXPECT_EQ(Mouse_Akt_x, c.x) << c.wx;
        EXPECT_EQ(Mouse_Akt_y, c.y) << c.wy;
        EXPECT_EQ(e.motion.x, c.x); // written back for the caller
        EXPECT_EQ(e.motion.y, c.y);
    }
}

TEST_F(LegacyEvents, MotionWithoutALaidOutAreaMapsToTheCorner) {
    // With no width or height there is nothing to scale by, so the legacy position becomes (0, 0)
    // while the window position is still recorded.
    QTV_VIRTUAL_WIDTH = QTV_VIRTUAL_HEIGHT = 0;
    send(motion(500, 300));
    EXPECT_EQ(Mouse_Akt_x, 0);
    EXPECT_EQ(Mouse_Akt_y, 0);
    EXPECT_EQ(Mouse_Phys_x, 500);
}

// A pointer that leaves the window by an edge last stood at that edge: the galaxy map, the battles and the colony
// view scroll while it is there, and stop when it has gone to another window (they went on scrolling to the
// galaxy's border while the player worked elsewhere).
TEST_F(LegacyEvents, APointerThatLeftTheWindowByAnEdgeScrollsNothingUntilItComesBack) {
    QTV_WIDTH = 1280;
    QTV_HEIGHT = 1024;
    // The last pixel of an edge is the size minus one, so 1279 and 1023 are the right and bottom
    // edges. The final point is a corner, where both axes scroll.
    const struct {
        int x, y;
    } edges[] = {{1279, 500}, {0, 500}, {640, 0}, {640, 1023}, {1279, 1023}};
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    // Tells whether one more scroll step moves the map. The twenty steps before it let the speed
    // build up at an edge, and also let it run out after the pointer has left, so leftover motion
    // is not taken for scrolling.
    const auto centre_moves = [] {
        for (int i = 0; i < 20; ++i) Starmap_Autoscroll(); // the speed ramp settles
        const float x = StarmapXStart, y = StarmapYStart;
        Starmap_Autoscroll();
        return StarmapXStart != x || StarmapYStart != y;
    };
    for (const auto& edge : edges) {
        SCOPED_TRACE(testing::Message() << "left by " << edge.x << "," << edge.y);
        Legacy_ResetAll();
        QTV_WIDTH = 1280;
        QTV_HEIGHT = 1024;
        AktKep = 2;
        send(motion(edge.x, edge.y));
        EXPECT_TRUE(centre_moves()) << "at the edge, in the window";
        send(leave);
        EXPECT_FALSE(centre_moves()) << "the pointer is in another window";
        // Both start at 1, so the zeros below must have been written by the call.
        int a = 1, b = 1;
        SpaceWar_AutoscrollCel(Mouse_Phys_x, Mouse_Phys_y, QTV_WIDTH, QTV_HEIGHT, &a, &b);
        EXPECT_EQ(a, 0) << "the battles and the colony view take the same pointer";
        EXPECT_EQ(b, 0);
        send(motion(edge.x, edge.y));
        EXPECT_TRUE(centre_moves()) << "back at the edge";
    }
}

TEST_F(LegacyEvents, AGrabbedPointerAccumulatesItsMotion) {
    Mouse_Megfogva_Fizikailag = true;
    Mouse_Akt_x = 50;
    Mouse_Akt_y = 60;
    // The change is added to the pointer and to the running total alike: 50 + 100 = 150 and 60 +
    // 90 = 150.
    send(motion(128 + 400, 400)); // legacy (250, 250)
    EXPECT_EQ(Mouse_Megfogva_Valtozas_x, 100);
    EXPECT_EQ(Mouse_Megfogva_Valtozas_y, 90);
    EXPECT_EQ(Mouse_Akt_x, 150);
    EXPECT_EQ(Mouse_Akt_y, 150);
    // The step from (250, 250) is -250 on both axes. The pointer would land at -100 and is held at
    // 0, but the total takes the full step, giving -150 and -160, so a drag can go on past the
    // screen's edge.
    send(motion(128, 0)); // legacy (0, 0): the pointer stops at the screen's corner
    EXPECT_EQ(Mouse_Akt_x, 0);
    EXPECT_EQ(Mouse_Akt_y, 0);
    EXPECT_EQ(Mouse_Megfogva_Valtozas_x, 100 - 250);
    EXPECT_EQ(Mouse_Megfogva_Valtozas_y, 90 - 250);
}

TEST_F(LegacyEvents, ButtonsCountTheirChangesAndSaveTheStateBeforeTheLatest) {
    // The latched position is made different from the live one, so the checks can tell which of
    // the two a press records.
    Mouse_x = 11;
    Mouse_y = 22;
    Mouse_FelengedesMajdMegvar = true;
    send(motion(128 + 160, 192)); // legacy (100, 120)
    send(button(true, SDL_BUTTON_LEFT, 288, 192));
    EXPECT_EQ(Mouse_LastValtozas_Hanyadik, 1);
    EXPECT_TRUE(Mouse_Akt_Bal && Mouse_Akt_Gomb);
    EXPECT_FALSE(Mouse_FelengedesMajdMegvar);
    EXPECT_EQ(Mouse_LastPressed_Bal_x, 11); // the latched position, not the event's
    EXPECT_EQ(Mouse_LastPressed_Bal_y, 22);
    EXPECT_FALSE(Mouse_LastValtozas_Gomb); // nothing saved on the first change

    // This event carries the position (0, 0), yet the saved one is (100, 120): it comes from the
    // live mouse state as the last motion left it.
    send(button(true, SDL_BUTTON_RIGHT));
    EXPECT_EQ(Mouse_LastValtozas_Hanyadik, 2);
    EXPECT_TRUE(Mouse_LastValtozas_Gomb && Mouse_LastValtozas_Bal && !Mouse_LastValtozas_Jobb);
    EXPECT_EQ(Mouse_LastValtozas_x, 100);
    EXPECT_EQ(Mouse_LastValtozas_y, 120);
    EXPECT_TRUE(Mouse_Akt_Jobb);

    // Mouse_Akt_Gomb stands for either button, so it drops only when both are up. Releases count
    // as changes too, which brings the count to 4.
    send(button(false, SDL_BUTTON_LEFT));
    EXPECT_TRUE(Mouse_Akt_Gomb); // the right button is still down
    send(button(false, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(Mouse_Akt_Gomb);
    EXPECT_EQ(Mouse_LastValtozas_Hanyadik, 4);

    send(button(true, SDL_BUTTON_MIDDLE)); // other buttons are ignored
    EXPECT_EQ(Mouse_LastValtozas_Hanyadik, 4);
    EXPECT_FALSE(Mouse_Akt_Gomb);
}

TEST_F(LegacyEvents, ThePlayingTutorialOwnsThePointer) {
    TutorialActive = true;
    AktKep = 3;
    send(motion(128 + 160, 192));
    send(button(true, SDL_BUTTON_LEFT));
    // Without the tutorial this motion would have given (100, 120), as in the button test above.
    EXPECT_EQ(Mouse_Akt_x, 0);
    EXPECT_FALSE(Mouse_Akt_Bal);
    EXPECT_EQ(Mouse_LastValtozas_Hanyadik, 0);
    EXPECT_EQ(Mouse_Phys_x, 288); // the window position is kept all the same
}

TEST_F(LegacyEvents, WithoutTouchModeAHeldMouseShowsTheFingerMark) {
    qtv_toolbar_initialised = true; // the marks work once the toolbar has started
    send(motion(300, 200));
    EXPECT_FALSE(qtv_finger_cursors[0].active);
    send(button(true, SDL_BUTTON_LEFT, 300, 200));
    EXPECT_TRUE(qtv_finger_cursors[0].active);
    // The mark is kept in window pixels. In legacy coordinates this x would be about 113, not 310.
    send(motion(310, 205, SDL_BUTTON_LMASK));
    EXPECT_EQ(qtv_finger_cursors[0].x, 310);
    send(button(false, SDL_BUTTON_LEFT, 310, 205));
    EXPECT_FALSE(qtv_finger_cursors[0].active);
}

// --- Quit, touch mode and the per-frame release --------------------------------------------------------------------

TEST_F(LegacyEvents, QuitClosesTheVideoStopsTheTutorialSavesAndEndsTheGame) {
    InitGlobalRegistrySettings();
    // An arbitrary value to look for in the stored settings after the reset.
    GlobalGamma = 77;
    bink_playing = true;
    qtv_credits = true;
    // The buffer is on the stack, so the quit path may drop the pointer to it but must not free
    // it.
    uint8_t map[4] = {};
    MouseIkonKep = map;
    TutorialActive = true;
    GlobalMusicVolumeCsokkento = 40;
    send(quit_event());
    EXPECT_FALSE(qtv_credits) << "the close request ran";
    EXPECT_FALSE(TutorialActive);
    EXPECT_EQ(GlobalMusicVolumeCsokkento, 40) << "stopped without touching the music";
    EXPECT_EQ(MouseIkonKep, nullptr);
    EXPECT_TRUE(KilepesKell);

    // The reset discards the value in memory, so the 77 read back must come from what the quit
    // event stored.
    Legacy_ResetAll();
    InitGlobalRegistrySettings();
    ReadGlobalRegistrySettings();
    EXPECT_EQ(GlobalGamma, 77);
}

TEST_F(LegacyEvents, WithoutTouchModeFingersReachTheHandlerUnconvertedAndAreIgnored) {
    testsupport::FakeClock clock(1000);
    SDL_Event down{};
    // SDL_Event is a union whose members begin with the type, so setting it through tfinger also
    // sets event.type.
    down.tfinger.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 9;
    down.tfinger.x = down.tfinger.y = 0.5f;
    send(down);
    // Forty steps of 10 make 400, well past the default start time-out of 200, so a click that was
    // merely delayed would still turn up here.
    for (int i = 0; i < 40; ++i) {
        clock.advance(10);
        EXPECT_EQ(QTV_UpdateEvents(), 0);
    }
    EXPECT_TRUE(qtvmain_lastfingervalid1); // tracked all the same
    EXPECT_EQ(Mouse_LastValtozas_Hanyadik, 0);
    EXPECT_EQ(Mouse_Akt_x, 0);
    send(button(true, SDL_BUTTON_LEFT)); // a real click is taken
    EXPECT_TRUE(Mouse_Akt_Bal);
}

TEST_F(LegacyEvents, InTouchModeRealMouseAndQuitAreIgnoredAndKeysStillCount) {
    ControlConfig.gesture_enabled = true;
    qtv_toolbar_initialised = true;
    // An active tutorial shows that the ignored quit event has no side effects either: it would
    // otherwise have been stopped.
    TutorialActive = true;
    send(motion(640, 384));
    send(button(true, SDL_BUTTON_LEFT, 640, 384));
    send(quit_event());
    EXPECT_EQ(Mouse_Akt_x, 0);
    EXPECT_FALSE(Mouse_Akt_Bal);
    EXPECT_EQ(Mouse_LastValtozas_Hanyadik, 0);
    EXPECT_FALSE(KilepesKell);
    EXPECT_TRUE(TutorialActive);
    // Switched off so that the tutorial plays no part in the key checks that follow.
    TutorialActive = false;
    EXPECT_EQ(qtv_finger_cursors[0].alpha, 0.0f); // no mark shown

    press(SDLK_RETURN);
    send(text("k"));
    release(SDLK_RETURN);
    // The character k has the code 107, which is also the keypad plus as a press; the kind is what
    // keeps them apart.
    EXPECT_EQ(ring(), (std::vector<Entry>{{13, FKVIRT_PRESS}, {107, FKVIRT_CHAR}, {13, FKVIRT_RELEASE}}));
}

TEST_F(LegacyEvents, InTouchModeATapReachesTheHandlerAsAClickOverThreeFrames) {
    ControlConfig.gesture_enabled = true;
    testsupport::FakeClock clock(1000);
    SDL_Event touch{};
    touch.tfinger.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 3;
    // Finger positions are fractions of the touch size. 640 / 1024 = 0.625, and 0.625 of the
    // fixture's 1024 is window x 640 again.
    touch.tfinger.x = 640.0f / 1024; // window (640, 384): legacy (320, 240)
    touch.tfinger.y = 384.0f / 1024;
    send(touch);
    clock.advance(100);
    QTV_UpdateEvents();
    touch.tfinger.type = SDL_FINGERUP;
    send(touch);

    // Each frame that handled an event is logged as text with the frame number first, so a failure
    // shows the whole course of the tap.
    std::vector<std::string> seen;
    for (int frame = 0; frame < 30; ++frame) {
        clock.advance(10);
        const int n = QTV_UpdateEvents();
        ASSERT_LE(n, 1);
        if (n == 0) continue;
        seen.push_back(std::to_string(frame) + ": " + std::to_string(Mouse_Akt_x) + "," + std::to_string(Mouse_Akt_y) +
                       (Mouse_Akt_Bal ? " down" : " up") + " changes " + std::to_string(Mouse_LastValtozas_Hanyadik));
        // A legacy frame latches between host frames.
        Mouse_Lekerdez();
    }
    ASSERT_EQ(seen.size(), 3u);
    // The text is compared from the colon on because the frame in which the click begins depends
    // on the time-outs. The tap arrives as a move, a press and a release.
    EXPECT_EQ(seen[0].substr(seen[0].find(':')), ": 320,240 up changes 0");
    EXPECT_EQ(seen[1].substr(seen[1].find(':')), ": 320,240 down changes 1");
    EXPECT_EQ(seen[2].substr(seen[2].find(':')), ": 320,240 up changes 1");
    // std::stoi stops at the colon and so reads the frame number. The three steps must fall in
    // consecutive frames.
    EXPECT_EQ(std::stoi(seen[1]), std::stoi(seen[0]) + 1);
    EXPECT_EQ(std::stoi(seen[2]), std::stoi(seen[0]) + 2);
}

// In touch mode the quit event never reaches the legacy game, so the settings are saved on the way out instead.
TEST(LegacyShutDown, TouchModeSavesTheSettingsOnTheTerminatePath) {
    // The run without touch mode is the counterpart: no quit event is sent, so ending the host
    // must leave the new value unsaved.
    for (bool touch : {false, true}) {
        Legacy_ResetAll();
        // Declared inside the loop, so each run has its own host and folder, and after the reset,
        // so it starts from default globals.
        testsupport::LegacyHost host;
        host.folder.write("qtv_common.cfg", touch ? "[touch]\ngesture.enabled=1\n" : "");
        ASSERT_EQ(host.init(), 1);
        EXPECT_EQ(ControlConfig.gesture_enabled, touch);
        ASSERT_TRUE(host.frame());
        GlobalGamma = 64;
        host.terminate();

        // The keys in memory may already hold the new value. Clearing them makes the lookup depend
        // on what load_options_new reads back.
        regkeys.clear();
        load_options_new();
        const char* stored = getRegKey("Gamma Correction");
        if (touch) {
            ASSERT_NE(stored, nullptr);
            EXPECT_STREQ(stored, "64");
        } else {
            // Nothing stored and some other value are both accepted here; just the 64 set above
            // would mean that the settings had been saved.
            EXPECT_TRUE(stored == nullptr || std::strcmp(stored, "64") != 0);
        }
        Legacy_ResetAll();
    }
}

} // namespace
