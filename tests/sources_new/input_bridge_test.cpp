// The input bridge: the pointer queries of the legacy side, the game screen's event and pointer operations, the
// text dialog's round trip into the legacy buffer and the Latin-1 / UTF-8 converters.
#include "sources_new/input_bridge.h"

#include "kxlib/Game/game.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/mmscreen.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/temp_home.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A 1280 x 720 window shows the 640 x 480 legacy screen as 960 x 720 from x = 160.
void lay_out_legacy_area() {
    QTV_VIRTUAL_POSX = 160;
    QTV_VIRTUAL_POSY = 0;
    QTV_VIRTUAL_WIDTH = 960;
    QTV_VIRTUAL_HEIGHT = 720;
}

pointer_t finger(int x, int y, uint8_t type, uint32_t starttime, uint8_t index = 1) {
    pointer_t p(pointer_source_finger, index, 7);
    p.pos = int2(x, y);
    p.startpos = p.pos;
    p.type = type;
    p.starttime = starttime;
    return p;
}

// The key events waiting in SDL's queue, as (type, key) pairs; the queue is left empty.
std::vector<std::pair<uint32_t, int32_t>> drain_keys() {
    std::vector<std::pair<uint32_t, int32_t>> keys;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) keys.emplace_back(e.type, e.key.keysym.sym);
    return keys;
}

std::vector<std::pair<uint32_t, int32_t>> press_and_release(std::initializer_list<int32_t> keys) {
    std::vector<std::pair<uint32_t, int32_t>> out;
    for (int32_t k : keys) {
        out.emplace_back(SDL_KEYDOWN, k);
        out.emplace_back(SDL_KEYUP, k);
    }
    return out;
}

class InputBridge : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        drain_keys();
        Legacy_ResetAll();
        qtv_bridge_reset();
        qtv_input_reset();
        game::acttime = 0;
        // The desktop dialog stands in for the platform's: its button reports are what a user's click gives.
        PlatformUtils::Initialise();
    }
    void TearDown() override {
        drain_keys();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Legacy_ResetAll();
        qtv_bridge_reset();
        qtv_input_reset();
        game::acttime = 0;
        PlatformUtils::SetMessageButtonClicked(0);
    }
};

// --- pointer ----------------------------------------------------------------------------------------------------

TEST_F(InputBridge, ThePrimaryFingerMapsOntoTheLegacyScreen) {
    lay_out_legacy_area();
    const struct {
        int x, y, legacy_x, legacy_y;
    } cases[] = {
        {160, 0, 0, 0},       // left and top edges of the area
        {1120, 720, 640, 480}, // right and bottom edges
        {640, 360, 320, 240},
        {161, 1, 0, 0},        // truncated towards zero
        {100, 0, -40, 0},      // left of the area: signed
    };
    for (const auto& c : cases) {
        qtv_finger = finger(c.x, c.y, pointer_down, 0);
        EXPECT_EQ(qtv_get_real_mouse_x(), c.legacy_x) << c.x;
        EXPECT_EQ(qtv_get_real_mouse_y(), c.legacy_y) << c.y;
    }
}

TEST_F(InputBridge, BeforeTheLayoutTheCoordinatesAreTheCornerInsteadOfADivisionByZero) {
    qtv_finger = finger(500, 300, pointer_down, 0);
    EXPECT_EQ(qtv_get_real_mouse_x(), 0);
    EXPECT_EQ(qtv_get_real_mouse_y(), 0);
}

TEST_F(InputBridge, ALongTouchIsAHeldFingerPressedMoreThan700msAgo) {
    const struct {
        uint8_t type;
        uint32_t start, now;
        bool touch, long_touch;
    } cases[] = {
        {pointer_down, 1000, 1700, true, false},
        {pointer_down, 1000, 1701, true, true},
        {pointer_move, 1000, 1701, true, true},
        {pointer_up, 1000, 5000, false, false},
        {pointer_wheel, 1000, 5000, false, false},
        // The active time wrapped past 2^32 while the finger was held.
        {pointer_move, 0xFFFFFF00u, 0x200, true, true},
    };
    for (const auto& c : cases) {
        qtv_finger = finger(0, 0, c.type, c.start);
        game::acttime = c.now;
        EXPECT_EQ(qtv_get_touch_state(), c.touch) << int(c.type) << " at " << c.now;
        EXPECT_EQ(qtv_is_long_touch(), c.long_touch) << int(c.type) << " at " << c.now;
    }
}

TEST_F(InputBridge, WithoutAnyFingerThereIsNoTouchAndNoLongTouch) {
    // The desktop drops finger events: the record keeps its start value however long the game runs.
    lay_out_legacy_area();
    game::acttime = 60000;
    EXPECT_FALSE(qtv_get_touch_state());
    EXPECT_FALSE(qtv_is_long_touch());
    EXPECT_EQ(qtv_get_real_mouse_x(), -160 * 640 / 960);
    EXPECT_EQ(qtv_get_real_mouse_y(), 0);
}

TEST_F(InputBridge, OnlyThePrimaryFingerIsKeptAndEveryPointerGoesOnBelow) {
    qtvscreen screen;
    EXPECT_TRUE(screen.touchEvent(finger(300, 200, pointer_down, 40, 1)));
    EXPECT_TRUE(screen.touchEvent(finger(900, 100, pointer_down, 50, 2)));
    EXPECT_EQ(qtv_finger.pos.x, 300);
    EXPECT_EQ(qtv_finger.pos.y, 200);
    EXPECT_EQ(qtv_finger.starttime, 40u);
    EXPECT_EQ(qtv_finger.fingerid, 7);
    EXPECT_TRUE(screen.touchEvent(finger(310, 210, pointer_up, 40, 1)));
    EXPECT_EQ(qtv_finger.pos.x, 310);
    EXPECT_FALSE(qtv_get_touch_state());
}

// --- events -------------------------------------------------------------------------------------------------------

TEST_F(InputBridge, RegainingTheFocusReleasesAltCtrlAndTab) {
    qtvscreen screen;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    screen.anyEvent(&e);
    EXPECT_EQ(drain_keys(), press_and_release({SDLK_LALT, SDLK_RALT, SDLK_LCTRL, SDLK_RCTRL, SDLK_TAB}));

    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    screen.anyEvent(&e);
    EXPECT_TRUE(drain_keys().empty());
}

TEST_F(InputBridge, TheLegacyHandlerGetsEveryEventButLaterScreensSeeItUnchanged) {
    lay_out_legacy_area();
    qtvscreen screen;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 640;
    e.motion.y = 360;
    screen.anyEvent(&e);
    EXPECT_EQ(Mouse_Akt_x, 320);
    EXPECT_EQ(Mouse_Akt_y, 240);
    EXPECT_EQ(e.type, uint32_t(SDL_MOUSEMOTION));
    EXPECT_EQ(e.motion.x, 640);
    EXPECT_EQ(e.motion.y, 360);
}

TEST_F(InputBridge, TheActiveOnlineGameListKeepsPressesAndKeysButNotMotionOrReleases) {
    lay_out_legacy_area();
    qtvscreen screen;
    mmscreen list;
    screen.matchmaking = &list;

    auto key = [](uint32_t type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_SPACE;
        return e;
    };
    auto button = [](uint32_t type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 640;
        e.button.y = 360;
        return e;
    };

    // Inactive: the legacy game gets everything.
    SDL_Event e = key(SDL_KEYDOWN);
    screen.anyEvent(&e);
    EXPECT_EQ(fk_to, 1);

    // Shown (faded in, or fading in).
    list.active = true;
    list.fadeto = 1;
    for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
        e = key(type);
        screen.anyEvent(&e);
    }
    e = button(SDL_MOUSEBUTTONDOWN);
    screen.anyEvent(&e);
    EXPECT_EQ(fk_to, 1);
    EXPECT_FALSE(Mouse_Akt_Bal);

    Mouse_Akt_Bal = true;
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 160;
    e.motion.y = 0;
    screen.anyEvent(&e);
    EXPECT_EQ(Mouse_Akt_x, 0);
    e = button(SDL_MOUSEBUTTONUP);
    screen.anyEvent(&e);
    EXPECT_FALSE(Mouse_Akt_Bal);
    screen.matchmaking = nullptr;
}

// The list joined a game or was left by its Back: it still fades out over the menu, but the press the player makes
// on the menu (or the lobby) meanwhile is the game's, and so are his keys.
TEST_F(InputBridge, AnOnlineGameListOnItsWayOutKeepsNothing) {
    lay_out_legacy_area();
    qtvscreen screen;
    mmscreen list;
    screen.matchmaking = &list;
    // As the registry leaves a shown screen deactivated with a fade of 250 ms that has not ended.
    list.active = true;
    list.alpha = list.fadefrom = 1;
    list.fadeto = 0;
    list.fadetime = 250;

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    screen.anyEvent(&e);
    EXPECT_TRUE(Mouse_Akt_Bal) << "the press";
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    screen.anyEvent(&e);
    EXPECT_EQ(fk_to, 1) << "the key";
    screen.matchmaking = nullptr;
}

// --- text input ---------------------------------------------------------------------------------------------------

class TextInput : public InputBridge {
protected:
    // The legacy keyboard routine with the name entry on, then the hand-over that runs the queued request.
    void open_dialog(char* buffer, int32_t capacity) {
        qtv_set_input_mode(4, buffer, capacity);
        ASSERT_EQ(qtvscreen::commandqueue.size(), 1u);
        command_TextInput(qtvscreen::commandqueue[0]);
        qtvscreen::commandqueue.clear();
        ASSERT_EQ(qtv_input_state, qtv_input_open);
    }
};

TEST_F(TextInput, AModeChangeQueuesTheRequestWithoutAHandOver) {
    char buffer[16] = "Ann";
    qtv_set_input_mode(4, buffer, sizeof buffer);
    ASSERT_EQ(qtvscreen::commandqueue.size(), 1u);
    EXPECT_EQ(qtvscreen::commandqueue[0].handler, &command_TextInput);
    EXPECT_EQ(qtvscreen::commandqueue[0].paramlist[0], uint64_t(reinterpret_cast<uintptr_t>(buffer)));
    qtv_set_input_mode(4, buffer, sizeof buffer); // same mode, nothing to deliver
    EXPECT_EQ(qtvscreen::commandqueue.size(), 1u);
    qtv_set_input_mode(0, buffer, sizeof buffer);
    ASSERT_EQ(qtvscreen::commandqueue.size(), 2u);
    EXPECT_EQ(qtvscreen::commandqueue[1].paramlist[0], 0u);
    EXPECT_EQ(qtv_input_mode, 0);
}

TEST_F(TextInput, EnteredTextReachesTheBufferAsLatin1FollowedByEnter) {
    char buffer[32] = "Old name";
    open_dialog(buffer, sizeof buffer);
    EXPECT_EQ(qtv_input_text, "Old name");

    qtv_poll_text_input(); // no button yet
    EXPECT_EQ(qtv_input_state, qtv_input_open);
    PlatformUtils::buttonClicked(1, "T\xC5\x91zs\xC3\xA9r"); // "Tőzsér"
    qtv_poll_text_input();
    EXPECT_EQ(qtv_input_state, qtv_input_entered);
    EXPECT_EQ(PlatformUtils::GetMessageButtonClicked(), 0);
    EXPECT_TRUE(drain_keys().empty()); // delivered only when the legacy side asks again

    qtv_set_input_mode(4, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "T\xF5zs\xE9r");
    EXPECT_EQ(drain_keys(), press_and_release({SDLK_RETURN}));
    EXPECT_EQ(qtv_input_state, qtv_input_idle);
    EXPECT_TRUE(qtvscreen::commandqueue.empty());
}

TEST_F(TextInput, TheEnteredTextIsCutToTheBuffer) {
    const struct {
        int32_t capacity;
        const char* expected; // the buffer afterwards
    } cases[] = {
        {5, "Mari"},
        {2, "M"},
        {1, "-------"}, // no room for a byte: nothing copied, Enter still sent
        {0, "-------"},
    };
    for (const auto& c : cases) {
        char buffer[8] = "-------";
        open_dialog(buffer, 8);
        PlatformUtils::buttonClicked(1, "Marianne");
        qtv_poll_text_input();
        qtv_set_input_mode(4, buffer, c.capacity);
        EXPECT_STREQ(buffer, c.expected) << c.capacity;
        EXPECT_EQ(drain_keys(), press_and_release({SDLK_RETURN})) << c.capacity;
        qtv_set_input_mode(0, buffer, 8);
        qtvscreen::commandqueue.clear();
    }
}

TEST_F(TextInput, AnyOtherButtonIsACancelThatSendsEscapeAndKeepsTheBuffer) {
    for (int button : {2, 3}) {
        char buffer[16] = "Keep";
        open_dialog(buffer, sizeof buffer);
        PlatformUtils::buttonClicked(button, "Ignored");
        qtv_poll_text_input();
        EXPECT_EQ(qtv_input_state, qtv_input_cancelled);
        qtv_set_input_mode(4, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "Keep");
        EXPECT_EQ(drain_keys(), press_and_release({SDLK_ESCAPE}));
        EXPECT_EQ(qtv_input_state, qtv_input_idle);
        qtv_set_input_mode(0, buffer, sizeof buffer);
        qtvscreen::commandqueue.clear();
    }
}

TEST_F(TextInput, ADialogThatNeverAnswersDeliversNothing) {
    char buffer[16] = "Ann";
    open_dialog(buffer, sizeof buffer);
    for (int i = 0; i < 3; ++i) {
        qtv_poll_text_input();
        qtv_set_input_mode(4, buffer, sizeof buffer);
    }
    EXPECT_EQ(qtv_input_state, qtv_input_open);
    EXPECT_TRUE(drain_keys().empty());
    EXPECT_STREQ(buffer, "Ann");
}

TEST_F(TextInput, ASecondRequestWhileOpenIsIgnoredAndTurningTheModeOffClosesTheDialog) {
    char buffer[16] = "First";
    open_dialog(buffer, sizeof buffer);
    std::strcpy(buffer, "Second");
    qtv_command_t again(command_TextInput);
    again.paramlist[0] = uint64_t(reinterpret_cast<uintptr_t>(buffer));
    again.paramlist[1] = sizeof buffer;
    command_TextInput(again);
    EXPECT_EQ(qtv_input_text, "First");

    qtv_set_input_mode(0, buffer, sizeof buffer);
    command_TextInput(qtvscreen::commandqueue.back());
    EXPECT_EQ(qtv_input_state, qtv_input_idle);
    // A late answer of the closed dialog is not taken.
    PlatformUtils::buttonClicked(1, "Late");
    qtv_poll_text_input();
    EXPECT_EQ(qtv_input_state, qtv_input_idle);
}

TEST_F(TextInput, TheInitialTextIsReadNoFurtherThanTheBufferCapacity) {
    char buffer[4] = {'A', 'B', 'C', 'D'}; // no zero byte
    qtv_command_t open(command_TextInput);
    open.paramlist[0] = uint64_t(reinterpret_cast<uintptr_t>(buffer));
    open.paramlist[1] = sizeof buffer;
    command_TextInput(open);
    EXPECT_EQ(qtv_input_text, "ABCD");
}

// --- converters ---------------------------------------------------------------------------------------------------

TEST(Latin1Bridge, Utf8BecomesLatin1WithTheHungarianLetters) {
    const struct {
        std::string utf8, latin1;
    } cases[] = {
        {"Qtv 2", "Qtv 2"},
        {"\xC3\xA9\xC3\xB5\xC3\xBB", "\xE9\xF5\xFB"}, // é õ û keep their bytes
        {"\xC5\x90\xC5\x91\xC5\xB0\xC5\xB1", "\xD5\xF5\xDB\xFB"}, // Ő ő Ű ű take the places of Õ õ Û û
        {"\xE2\x82\xAC", "\x05"},                              // U+20AC
        {"\xC4\x80", "\x05"},                                  // U+0100, the first past Latin-1
        {"a\xF0\x9F\x98\x80" "b", "a\x05" "b"},                 // U+1F600
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(qtv_utf8_to_latin1(c.utf8), c.latin1) << c.utf8;
}

TEST(Latin1Bridge, MalformedUtf8GivesByte5AndNeverReadsPastTheText) {
    const struct {
        std::string utf8, latin1;
    } cases[] = {
        {"ab\xC3", "ab\x05"},                 // cut short at the end
        {"\xE2\x82", "\x05"},
        {"\xF0\x9F\x98", "\x05"},
        {"\xFC\x80\x80", "\x05"},             // a six-byte lead with two bytes left
        {"\x80" "a", "\x05" "a"},             // stray continuation byte
        {"\xC3" "A", "\x05" "A"},             // the byte that breaks a sequence starts the next one
        {"\xC3\xC3\xA9", "\x05\xE9"},
        {"\xC0\xA2", "\x05"},                 // overlong quote
        {"\xE0\x80\x8D", "\x05"},             // overlong carriage return
    };
    for (const auto& c : cases) {
        // Exactly the text's bytes on the heap, so that a read past the end is a read past the allocation.
        const std::string text(c.utf8.begin(), c.utf8.end());
        EXPECT_EQ(qtv_utf8_to_latin1(text), c.latin1);
    }
    size_t pos = 5;
    EXPECT_EQ(qtv_get_latin1("ab", pos), 5);
    EXPECT_EQ(pos, 5u);
}

TEST(Latin1Bridge, Latin1BecomesUtf8AndTheHungarianLettersOnlyUnderAHungarianLocale) {
    testsupport::TempHome home;
    DataManager::Terminate();
    const std::string latin1 = "A\xD5\xF5\xDB\xFB\xE9\x80\xFF";
    home.dir.write(".palevanegames/qtv/locale.txt", "en_GB");
    EXPECT_EQ(qtv_latin1_to_utf8(latin1), "A\xC3\x95\xC3\xB5\xC3\x9B\xC3\xBB\xC3\xA9\xC2\x80\xC3\xBF");
    home.dir.write(".palevanegames/qtv/locale.txt", "hu_HU");
    EXPECT_EQ(qtv_latin1_to_utf8(latin1), "A\xC5\x90\xC5\x91\xC5\xB0\xC5\xB1\xC3\xA9\xC2\x80\xC3\xBF");
    // Round trip of the Hungarian letters.
    EXPECT_EQ(qtv_utf8_to_latin1(qtv_latin1_to_utf8(latin1)), latin1);
    DataManager::Terminate();
}

} // namespace
