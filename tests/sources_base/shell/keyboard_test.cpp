#include "sources_base/colony/colony_camera.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_keys.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/network/lobby.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/keyboard.h"

#include "sources_base/colony/colony_screen.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/menus/irc_screen.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_new/input_bridge.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_keys.h"
#include "tests/support/legacy_world.h"
#include "tests/support/user_data_folder.h"

#include "tests/support/tutorial_probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

enum : int { F1 = 112, F2 = 113, F3 = 114, F4 = 115, F10 = 121, F11 = 122 };
enum : int { BACKSPACE = 8, RETURN = 13, ESCAPE = 27, SPACE = 32, END = 35, HOME = 36, LEFT = 37, DELETE = 46 };

// The galaxy map of the fixture world, with an empty key ring.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture(3);
        AktKep = 2;
        AktPlanet = 1;
        KiirtaMar = true;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static void push(int code, uint8_t kind) { testsupport::legacy_key_queued(code, kind); }
    static void press(int code) { testsupport::legacy_press(code); }
    static void type(const std::string& text) { testsupport::legacy_type(text); }
    // Opens an entry of the screen on the buffer.
    void open_entry(int id, const char* text, int max_len) {
        std::snprintf(buffer, sizeof buffer, "%s", text);
        IOMode = true;
        IOAzonosito = id;
        IOString = buffer;
        IOMaxLen = max_len;
        IOKurzor = int(std::strlen(buffer));
    }

    char buffer[200] = {};
};

TEST_F(Keyboard, FunctionKeysRequestTheirScreenUnlessSomethingHoldsIt) {
    const struct {
        const char* name;
        int screen;
        int key;
        void (*setup)();
        int requested;
    } cases[] = {
        {"F4 on the galaxy map", 2, F4, [] {}, 4},
        {"F1 help", 3, F1, [] {}, 1},
        {"F2 on the galaxy map itself", 2, F2, [] {}, 0},
        {"F11 without a battle", 2, F11, [] {}, 0},
        {"F11 with a battle", 2, F11, [] { spw[3].aktiv = true; }, 11},
        {"in a space battle", 11, F2, [] {}, 0},
        {"in a space battle, cheat mode", 11, F2, [] { DEBUGX = true; }, 2},
        {"undecided ground battle", 3, F2, [] {
             AktPlanet = 5;
             testsupport::set_ground_battle(5, true);
         }, 0},
        {"options opened during a battle", 13, F2, [] { OptionsHarcFolyik = true; }, 0},
        {"options load-only even in cheat mode", 13, F2, [] { OptionsCsakLoadLehet = DEBUGX = true; }, 0},
        {"messages with a choice", 10, F2, [] { AktValasztasok = 1; }, 0},
        {"messages not yet written", 10, F2, [] { KiirtaMar = false; }, 0},
        {"lobby", 14, F2, [] {}, 0},
        {"change under way", 2, F4, [] { Atlepes = true; }, 0},
        {"disabled screen", 2, F4, [] { KepernyokLetiltva[4] = true; }, 0},
        {"disabled screen, cheat mode", 2, F4, [] { KepernyokLetiltva[4] = DEBUGX = true; }, 4},
        {"F10 options", 2, F10, [] {}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Legacy_ResetAll();
        KiirtaMar = true;
        AktKep = c.screen;
        c.setup();
        press(c.key);
        EXPECT_EQ(AktKepKell, c.requested);
    }
}

TEST_F(Keyboard, AFunctionKeyForTheCurrentScreenStillReachesItsHandler) {
    AktKep = 4;
    ResElozoLenyomva = false;
    press(F4);
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_TRUE(ResElozoLenyomva); // the research screen's handler saw the key go down
}

TEST_F(Keyboard, TutorialEvent28GuardsTheMainPlanetsColony) {
    testsupport::TutorialEventProbe other_colony(28);
    std::strcpy(Tutorial_MainBolygoNeve, "Planet 1");
    press(F3);
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_FALSE(other_colony.reported());
    AktPlanet = 2;
    press(F3);
    EXPECT_EQ(AktKepKell, 3);
    EXPECT_TRUE(other_colony.reported());
}

TEST_F(Keyboard, KeysGoToTheCurrentScreensHandler) {
    // The colony's handler takes a key's down and up (its camera key follows) and a typed character (the camera
    // mode steps on).
    AktKep = 3;
    push(40, FKVIRT_PRESS);
    DoKeyboard();
    EXPECT_TRUE(ColonyTurnUp);
    push('c', FKVIRT_CHAR);
    push(40, FKVIRT_RELEASE);
    DoKeyboard();
    EXPECT_FALSE(ColonyTurnUp);
    EXPECT_EQ(NextCameraMode, 1);
    // The design, espionage, trade, messages and main menu screens' own handlers, and screens without one.
    for (int screen : {5, 7, 8, 10, 15, 1, 6, 9, 13, 14, 16}) {
        SCOPED_TRACE(screen);
        AktKep = screen;
        push(40, FKVIRT_PRESS);
        push('x', FKVIRT_CHAR);
        DoKeyboard();
        EXPECT_FALSE(ColonyTurnUp);
        push(40, FKVIRT_RELEASE);
        DoKeyboard();
    }
}

// The galaxy map's handler is the real one: Down tilts the camera while it is held.
TEST_F(Keyboard, KeysOfTheGalaxyMapHoldItsCameraKeys) {
    push(40, FKVIRT_PRESS);
    DoKeyboard();
    EXPECT_TRUE(KeyboardPitchLe);
    push(40, FKVIRT_RELEASE);
    DoKeyboard();
    EXPECT_FALSE(KeyboardPitchLe);
}

// The battle screen's handler is the real one: Down tilts the view while it is held.
TEST_F(Keyboard, KeysOfTheBattleScreenGoToItsView) {
    AktKep = 11;
    push(40, FKVIRT_PRESS);
    DoKeyboard();
    EXPECT_EQ(AktSpaceWarp->pitchInput, 1.0f);
    push(40, FKVIRT_RELEASE);
    DoKeyboard();
    EXPECT_EQ(AktSpaceWarp->pitchInput, 0.0f);
}

TEST_F(Keyboard, TheResearchScreensKeysChooseItsSlots) {
    EN = 1;
    ResearchTerulet = 3;
    Terulet_Akt[3] = 1;
    Talalmanyok[34].rProjectAllapot[1] = 2; // slot 2 of area 3 is visible
    AktKep = 4;
    push(40, FKVIRT_PRESS);
    push(40, FKVIRT_RELEASE);
    DoKeyboard();
    EXPECT_EQ(Terulet_Akt[3], 2);
    EXPECT_EQ(ResearchTalalmany, 34);
}

TEST_F(Keyboard, ReturnOpensTheChatLineWhenDebuggingOrInMultiplayer) {
    AktKep = 4;
    press(RETURN);
    EXPECT_FALSE(IOMode);
    EXPECT_TRUE(ResElozoLenyomva); // dispatched to the research screen
    ResElozoLenyomva = false;
    DEBUGLEHET = true;
    press(RETURN);
    EXPECT_TRUE(IOMode);
    EXPECT_EQ(IOAzonosito, 1);
    EXPECT_EQ(IOString, EnterChatText);
    EXPECT_EQ(IOMaxLen, 52);
    EXPECT_EQ(IOX, 274);
    EXPECT_EQ(IOY, 6);
    EXPECT_EQ(IOCharSize, 2);
    EXPECT_EQ(IOColor, 3);
    EXPECT_TRUE(ResElozoLenyomva); // the key is dispatched as well
}

TEST_F(Keyboard, AFullChatLineDropsItsLastCharacter) {
    DEBUGLEHET = true;
    press(RETURN);
    type(std::string(52, 'a'));
    EXPECT_EQ(std::string(EnterChatText), std::string(52, 'a'));
    type("c"); // the cursor at the end of a full line: nothing is inserted
    EXPECT_EQ(std::string(EnterChatText), std::string(52, 'a'));
    press(HOME);
    type("b");
    EXPECT_EQ(std::string(EnterChatText), "b" + std::string(51, 'a'));
    EXPECT_EQ(IOKurzor, 1);
}

TEST_F(Keyboard, ReturnRunsANonEmptyChatLineAndClosesIt) {
    DEBUGLEHET = true;
    press(RETURN);
    press(RETURN); // empty: closes, runs nothing
    EXPECT_FALSE(IOMode);
    EXPECT_TRUE(Szovegek[7].IsEmpty());
    press(RETURN);
    type("kil 3");
    press(RETURN);
    EXPECT_FALSE(IOMode);
    EXPECT_EQ(BirodalomEl[3], 0);
}

TEST_F(Keyboard, CharactersBelow32And129AreRefusedLatin1Accepted) {
    open_entry(21, "", 20);
    for (int code : {9, 31, 129 - 256, 129}) {
        push(code, FKVIRT_CHAR);
        DoKeyboard();
    }
    EXPECT_STREQ(buffer, "");
    type("\xe9 !");
    EXPECT_STREQ(buffer, "\xe9 !");
}

TEST_F(Keyboard, Entry152TurnsBlanksIntoUnderscoresAndTakesOnlyNameCharacters) {
    AktKep = 15;
    open_entry(152, "", 30);
    type("my game.1!");
    EXPECT_STREQ(buffer, "my_game1");
}

TEST_F(Keyboard, EditingKeysMoveTheCursorAndClearOnKeyReplacesThePrefilledText) {
    const struct {
        const char* name;
        const char* keys; // h home, e end, l left, r right, b backspace, d delete, other characters typed
        bool clear_on_key;
        const char* text;
        int cursor;
    } cases[] = {
        {"typing replaces", "x", true, "x", 1},
        {"backspace empties", "b", true, "", 0},
        {"delete empties", "d", true, "", 0},
        {"a move keeps", "lx", true, "abxc", 3},
        {"backspace before the cursor", "lb", false, "ac", 1},
        {"delete at the cursor", "hd", false, "bc", 0},
        {"backspace at 0", "hb", false, "abc", 0},
        {"delete at the end", "d", false, "abc", 3},
        {"left stops at 0", "hllll", false, "abc", 0},
        {"right stops at the end", "hrrrrrr", false, "abc", 3},
        {"end", "he", false, "abc", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_entry(21, "abc", 20);
        IOGombnyomasraTorles = c.clear_on_key;
        for (const char* k = c.keys; *k; ++k) {
            switch (*k) {
            case 'h': press(HOME); break;
            case 'e': press(END); break;
            case 'l': press(LEFT); break;
            case 'r': press(39); break;
            case 'b': press(BACKSPACE); break;
            case 'd': press(DELETE); break;
            default: type(std::string(1, *k)); break;
            }
        }
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(IOKurzor, c.cursor);
    }
}

TEST_F(Keyboard, TheLobbyLineSetsTheStoryOrChatsAndReopens) {
    std::strcpy(MultiplayerNev, "Bob");
    const struct {
        const char* line;
        int story;
        const char* chat;
        int colour;
        bool sent;
    } cases[] = {
        {"story 12", 12, "Starting story set to 12", 2, false},
        {"S 4", 4, "Starting story set to 4", 2, false},
        {"story 0", 0, "Empire 1: story 0", 6, true},
        {"s abc", 0, "Empire 1: s abc", 6, true},
        {"hello", 0, "Empire 1: hello", 6, true},
        {"", 0, nullptr, 0, false},
    };
    AktKep = 14;
    // The host of a lobby with one client, whose link the chat lines go out on.
    testsupport::FakeRelay relay;
    MultiPlayerMode = true;
    SuperVisor = true;
    GameStarted = false;
    auto* socket = new KeldraSocket;
    socket->state = 2;
    socket->localport = 5200;
    socket->peerclient = 9;
    socket->peerport = 105200;
    MultiList[0] = new MultiPlayer(socket);
    MultiList[0]->id = 1;
    MultiListNum = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MultiplayerStartStory = 0;
        StartHanyChatSzoveg = 0;
        relay.take_sent();
        open_entry(141, c.line, 60);
        press(RETURN);
        EXPECT_EQ(MultiplayerStartStory, c.story);
        if (c.chat) {
            ASSERT_EQ(StartHanyChatSzoveg, 1);
            EXPECT_STREQ(StartChatSzovegek[1], c.chat);
            EXPECT_EQ(StartChatColor[1], c.colour);
        } else {
            EXPECT_EQ(StartHanyChatSzoveg, 0);
        }
        EXPECT_EQ(relay.take_data().size(), c.sent ? 1u : 0u);
        // Open again for the next line, with room for 42 characters less the player's name.
        EXPECT_TRUE(IOMode);
        EXPECT_EQ(IOAzonosito, 141);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(IOMaxLen, 39);
        EXPECT_EQ(IOKurzor, 0);
    }
    std::memset(MultiplayerNev, 'x', 60);
    MultiplayerNev[60] = 0;
    press(RETURN);
    EXPECT_EQ(IOMaxLen, 0);
}

TEST_F(Keyboard, EscapeEndsTheEntryTheWayItsScreenWants) {
    const struct {
        int screen, id;
        bool open_after;
        int requested;
    } cases[] = {
        {2, 1, false, 0},     // the chat line closes
        {13, 131, false, 0},  // the save title: nothing saved
        {14, 141, true, 15},
        {16, 7, true, 0},
        {15, 152, false, 0},  // the player name: the entry closes
        {5, 50, true, 0},     // another entry than the design name's stays
        {5, 51, false, 0},    // the design name's entry ends
        {3, 30, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        AktKepKell = 0;
        AktKep = c.screen;
        open_entry(c.id, "abc", 20);
        press(ESCAPE);
        EXPECT_EQ(IOMode, c.open_after);
        EXPECT_EQ(AktKepKell, c.requested);
    }
    // The galaxy map restores the text it backed up.
    AktKep = 2;
    open_entry(22, "changed", 20);
    std::strcpy(IOStringBackup, "Fleet 1");
    press(ESCAPE);
    EXPECT_STREQ(buffer, "Fleet 1");
    EXPECT_FALSE(IOMode);
    // Nothing while a screen change is under way.
    open_entry(22, "changed", 20);
    Belep = true;
    press(ESCAPE);
    EXPECT_TRUE(IOMode);
}

TEST_F(Keyboard, ReturnFinishesTheEntryOfEachScreen) {
    const struct {
        int screen, id;
        const char* key; // the settings-store key written, if any
        int event;       // the tutorial event reported, if any
        bool open_after;
    } cases[] = {
        {13, 131, nullptr, 0, false},        // the save title: saved into slot 1
        {15, 153, "kbdscen_crc", 0, false},  // the highscore name (HighScoreNev): added to the scenario's table
        {2, 22, nullptr, 4, false},          // the fleet's new name
        {2, 21, nullptr, 3, false},          // the planet's new name
    };
    std::strcpy(HighScoreNev, "Ann");
    std::strcpy(scenario_registry_name, "kbdscen");
    const testsupport::UserDataFolder saves;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        testsupport::TutorialEventProbe probe(c.event);
        AktKep = c.screen;
        open_entry(c.id, "abc", 20);
        press(RETURN);
        if (c.event)
            EXPECT_TRUE(probe.reported());
        else if (c.key)
            ASSERT_TRUE(isRegKeyExists(c.key));
        else
            ASSERT_TRUE(saves.exists("save1.sav"));
        EXPECT_EQ(IOMode, c.open_after);
    }
    // The design screen ends its own name entry only.
    AktKep = 5;
    open_entry(50, "abc", 20);
    press(RETURN);
    EXPECT_TRUE(IOMode);
    open_entry(51, "abc", 20);
    press(RETURN);
    EXPECT_FALSE(IOMode);
    AktKep = 3;
    open_entry(30, "abc", 20);
    press(RETURN);
    EXPECT_FALSE(IOMode);
    // The chat screen takes the message line and gives its field the entry again, unless a screen change waits.
    AktKep = 16;
    std::strcpy(IOStringIrc, "abc");
    Irc_ChangeFocus(IRC_FIELD_MESSAGE);
    press(RETURN);
    EXPECT_STREQ(IOStringIrc, "");
    EXPECT_TRUE(IOMode);
    EXPECT_EQ(IOAzonosito, IRC_IO_FIRST);
    Atlepes = true;
    std::strcpy(IOStringIrc, "abc");
    Irc_ChangeFocus(IRC_FIELD_MESSAGE);
    press(RETURN);
    EXPECT_STREQ(IOStringIrc, "abc");
}

TEST_F(Keyboard, AKeyReleaseIsDispatchedWhileTextEntryIsOpen) {
    AktKep = 3;
    open_entry(21, "", 20);
    push(107, FKVIRT_PRESS); // the colony's zoom key: its press goes to the entry
    DoKeyboard();
    EXPECT_FALSE(ColonyZoomIn);
    ColonyZoomIn = true;
    push(107, FKVIRT_RELEASE);
    DoKeyboard();
    EXPECT_FALSE(ColonyZoomIn); // the release reached the screen
}

TEST_F(Keyboard, PauseAndSpeedActAtOnceInASinglePlayerGame) {
    AktKep = 4; // the research screen, whose handler notes every key that reaches it
    ResElozoLenyomva = false;
    press(SPACE);
    EXPECT_TRUE(IdoPause);
    type("p");
    EXPECT_FALSE(IdoPause);
    press(SPACE);
    press('3');
    EXPECT_FALSE(IdoPause);
    EXPECT_EQ(IdoSpeed, 3);
    EXPECT_FALSE(ResElozoLenyomva); // none of them is dispatched
    AktKep = 10;                    // not on the messages screen
    press(SPACE);
    EXPECT_FALSE(IdoPause);
}

TEST_F(Keyboard, PauseAndSpeedGoOutAsGameCommandsInMultiplayer) {
    MultiPlayerMode = true;
    press(SPACE);
    press('2');
    ASSERT_EQ(Multi_SendLog.size(), 3u);
    EXPECT_EQ(Multi_SendLog[0].type, 1031);
    EXPECT_EQ(Multi_SendLog[0].data, std::vector<uint8_t>{1});
    EXPECT_EQ(Multi_SendLog[1].type, 1030);
    EXPECT_EQ(Multi_SendLog[1].data, (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(Multi_SendLog[2].type, 1031);
    EXPECT_EQ(Multi_SendLog[2].data, std::vector<uint8_t>{0});
    EXPECT_FALSE(IdoPause); // the command acts when the turn is replayed
    OnlyServerCanModifyTime = true;
    press(SPACE);
    EXPECT_EQ(Multi_SendLog.size(), 3u);
    SuperVisor = true;
    press(SPACE);
    EXPECT_EQ(Multi_SendLog.size(), 4u);
}

TEST_F(Keyboard, ZeroClearsTheProfilingCountersAndShowsThem) {
    Measures[1] = Measures[100] = 7;
    press('0');
    EXPECT_EQ(Measures[1], 0);
    EXPECT_EQ(Measures[100], 0);
    EXPECT_EQ(DebugData[DEBUG_MEASURE], 1);
}

TEST_F(Keyboard, LetterKeysOutsideTextEntry) {
    type("v");
    testsupport::FakeClock clock;
    clock.set(5000);
    type("V");
    EXPECT_EQ(VerzioKiirasIdo, 5000u);

    type("m");
    EXPECT_EQ(AktKepKell, 10);
    AktKepKell = 0;
    AktKep = 11; // a battle holds the player: the character goes to the screen instead
    type("m");
    EXPECT_EQ(AktKepKell, 0);
    type("c"); // the battle's key for the fighter camera
    EXPECT_EQ(spwcameramode, 1);

    // The key o on the options screen opened from the galaxy map returns to it.
    AktKep = 13;
    OptionsElottiKep = 2;
    type("o");
    EXPECT_EQ(AktKepKell, 2);
}

TEST_F(Keyboard, TheGraveAccentOpensTheChatLineOrGoesToTheMenus) {
    AktKep = 4; // the research screen, whose handler notes every key that reaches it
    ResElozoLenyomva = false;
    type("`");
    EXPECT_FALSE(IOMode);
    EXPECT_FALSE(ResElozoLenyomva); // not the screen's key
    MultiPlayerMode = true;
    type("`");
    EXPECT_TRUE(IOMode);
    EXPECT_EQ(IOAzonosito, 1);
    IOMode = false;
    AktKep = 15;
    type("`");
    EXPECT_FALSE(IOMode); // the main menu's own handler has it
}

TEST_F(Keyboard, TheTutorialReplaysItsRecordedKeysInsteadOfTheRing) {
    AktKep = 3;
    TutorialActive = true;
    TutorialActMouseAllapot = 5;
    MouseKeyboardAllapot& step = MouseKeyboardAllapotTomb[5];
    step.keys_recorded = true;
    step.keys[1] = 'c';
    step.key_kinds[1] = FKVIRT_CHAR;
    step.keys[3] = 40;
    step.key_kinds[3] = FKVIRT_PRESS;
    push('z', FKVIRT_CHAR);
    DoKeyboard();
    EXPECT_EQ(NextCameraMode, 1); // the recorded character
    EXPECT_TRUE(ColonyTurnUp);    // and the recorded key
    EXPECT_EQ(step.keys[1], 0);
    EXPECT_NE(fk_from, fk_to); // the ring is not read
    TutorialActMouseAllapot = -1;
    EXPECT_FALSE(ReadNext());
    ClearKeyboardBuffer();
    EXPECT_EQ(fk_from, fk_to);
}

TEST_F(Keyboard, ARecordingKeepsFourKeysPerStepAndActsOnThemAtOnce) {
    AktKep = 3;
    TutorialMouseSave = true;
    TutorialActMouseAllapot = 2;
    MouseKeyboardAllapotTomb[2].keys[0] = 77; // left over from an earlier recording: the flag is off
    for (char c : std::string("cxcxc")) push(c, FKVIRT_CHAR);
    DoKeyboard();
    const MouseKeyboardAllapot& step = MouseKeyboardAllapotTomb[2];
    EXPECT_TRUE(step.keys_recorded);
    EXPECT_EQ(step.keys[0], 'c');
    EXPECT_EQ(step.keys[3], 'x');
    EXPECT_EQ(step.key_kinds[3], FKVIRT_CHAR);
    EXPECT_EQ(NextCameraMode, 3); // all three camera steps acted on, the fifth key not recorded
}

TEST_F(Keyboard, TouchModeHandsTheEntryToThePlatform) {
    ControlConfig.gesture_enabled = true;
    open_entry(21, "abc", 20);
    DoKeyboard();
    EXPECT_EQ(qtv_input_mode, 1);
    IOMode = false;
    DoKeyboard();
    EXPECT_EQ(qtv_input_mode, 0);
}

// Queues the gestures for the next DoGesture.
void kbd_queue_gestures(std::initializer_list<sGestureData> gestures) {
    int n = 0;
    for (const sGestureData& g : gestures) FingerEventConverter.m_Gestures[n++] = g;
    FingerEventConverter.m_GestureRead = 0;
    FingerEventConverter.m_NumGestures = n;
}

// A screen that takes no gestures still has them consumed, and no other screen's camera moves.
TEST_F(Keyboard, GesturesOfAScreenWithoutHandlerAreDropped) {
    AktKep = 4;
    ControlConfig.gesture_interpolation = false;
    RotationAllowed = true;
    StarmapRotate = 1.0f;
    ColonyXStart = 0;
    ColonyZoom = 200;
    // A pinch, a pan and a turn.
    kbd_queue_gestures({{0.1f, 0, 10, 0, 0.02f, 0.1f, 2}, {0.2f, 0, 20, 0, 0.02f, 0.2f, 2}});
    DoGesture();
    EXPECT_EQ(FingerEventConverter.m_NumGestures, 0);
    EXPECT_EQ(StarmapRotate, 1.0f);
    EXPECT_EQ(ColonyXStart, 0.0f);
    EXPECT_EQ(AktSpaceWarp->zoomInput, 0.0f);
}

// The colony's gestures pan its camera, both of them (without interpolation: the whole pan, at zoom 200 and
// heading 0 times 0.85, against the fingers).
TEST_F(Keyboard, GesturesOfTheColonyPanItsCamera) {
    AktKep = 3;
    ControlConfig.gesture_interpolation = false;
    ColonyXStart = ColonyYStart = ColonyRotate = 0;
    ColonyZoom = 200;
    kbd_queue_gestures({{0, 0, 10, 0, 0, 0, 2}, {0, 0, 20, 0, 0, 0, 2}});
    DoGesture();
    EXPECT_EQ(FingerEventConverter.m_NumGestures, 0);
    EXPECT_NEAR(ColonyXStart, 25.5f, 1e-4f);
    EXPECT_FLOAT_EQ(ColonyYStart, 0);
}

// The galaxy map's gestures turn its camera, in order (without interpolation: 2 x the rotation).
TEST_F(Keyboard, GesturesOfTheGalaxyMapTurnItsCamera) {
    ControlConfig.gesture_interpolation = false;
    RotationAllowed = true;
    StarmapRotate = 1.0f;
    kbd_queue_gestures({{0, 0, 0, 0, 0, 0.1f, 2}, {0, 0, 0, 0, 0, 0.2f, 2}});
    DoGesture();
    EXPECT_NEAR(StarmapRotate, 0.4f, 1e-5f);
}

// The battle's gestures zoom its view (without interpolation: 250 x the pinch).
TEST_F(Keyboard, GesturesOfTheBattleScreenZoomItsView) {
    AktKep = 11;
    ControlConfig.gesture_interpolation = false;
    kbd_queue_gestures({{0.1f, 0, 0, 0, 0.02f, 0, 2}});
    DoGesture();
    EXPECT_FLOAT_EQ(AktSpaceWarp->zoomInput, 5.0f);
}

} // namespace
