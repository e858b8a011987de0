// The set-up lobby's chat entry typed past its room, played as a host plays it on the generated set in this process
// (the program's start-up and main loop, input as platform events, the frame read back from GL), through our relay on
// the loopback address: the entry takes the characters its row has room for beside the player's name and then says,
// in the chat, that the line is full and how it is sent; the line sent stands whole inside the chat box.
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/start_screen.h"
#include "sources_base/network/lobby.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "tests/support/game_player.h"
#include "tests/support/program_sides.h"
#include "tests/support/relay_process.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace lobby_chat_play_gl_test {
namespace {

using testsupport::gl_share;
using testsupport::read_frame;
using testsupport::save_screenshot;

using LobbyChatPlay = testsupport::program_here_test_t;

// Colour 2 of the bitmap font (white), the lobby's notes.
bool white(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
// Colour 6 (red), the player's own chat lines: their letters blend with the panel's blue and the galaxy turning
// behind it, so that their blue varies with what stands behind them (up to 100 seen); red stays far above it.
bool red(int r, int g, int b) { return r > 110 && g < 80 && r > b + 60; }

// How many of the chat's lines read the text.
int lines_reading(const std::string& text) {
    int n = 0;
    for (int i = 1; i <= std::min<int>(StartHanyChatSzoveg, LOBBY_CHAT_LINES); ++i) n += text == StartChatSzovegek[i];
    return n;
}

// The top of chat line i (1 up) and the chat box's right edge inside its outline.
int row_y(int i) { return 32 + 10 * (i - 1); }

// The top of the last chat line that reads the text, as the frame just drawn shows the chat (a line the relay or the
// lobby adds meanwhile goes below it), or -1; the lines shown, for a failure's message.
int row_reading(const std::string& text) {
    for (int i = std::min<int>(StartHanyChatSzoveg, LOBBY_CHAT_LINES); i >= 1; --i)
        if (text == StartChatSzovegek[i]) return row_y(i);
    return -1;
}
constexpr int chat_box_right = 185 + 295 - 2;

// The host "Kate" (4 letters: room for 38) types 46 characters: the entry keeps 38, and the chat says once that the
// line is full and that Enter sends it, however many keys follow. Enter sends the line: "Kate: " and its 38
// characters, 44 in all, drawn whole inside the chat box, its last letters too. The next line typed past its room
// is told again.
TEST_F(LobbyChatPlay, AFullChatEntrySaysSoAndItsLineStandsWholeInTheChatBox) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_TRUE(testsupport::program_uses_relay(relay.port())) << "qtv-relay did not start";
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Kate");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(*player));
    ASSERT_TRUE(testsupport::host_enters_lobby(*player));
    ASSERT_TRUE(IOMode && IOAzonosito == START_CHAT_ENTRY) << "the chat entry is open";
    ASSERT_EQ(IOMaxLen, 38) << "42 characters less the name";

    const std::string notice = "The line is full: Enter sends it.";
    EXPECT_EQ(std::string(GetString(14, 5, 9)), notice);
    const std::string typed = "Ready when you are: the map has eighty planets";
    ASSERT_GT(typed.size(), 38u);
    const int before = StartHanyChatSzoveg;
    player->type(typed.substr(0, 38));
    EXPECT_EQ(lines_reading(notice), 0) << "a line with room left says nothing";
    player->type(typed.substr(38));
    EXPECT_EQ(std::string(StartChatBeiras), typed.substr(0, 38)) << "the entry keeps what it has room for";
    ASSERT_EQ(StartHanyChatSzoveg, before + 1) << "one note for the keys it refused";
    EXPECT_EQ(std::string(StartChatSzovegek[StartHanyChatSzoveg]), notice);
    EXPECT_EQ(StartChatColor[StartHanyChatSzoveg], 2);
    player->frames(2);
    const std::vector<uint8_t> full = read_frame();
    save_screenshot(full, "_chat_entry_full");
    const int note_y = row_reading(notice);
    ASSERT_GE(note_y, 0) << "the note among the lines shown:" << testsupport::lobby_chat_lines();
    EXPECT_GT(gl_share(full, 200, note_y, 200 + 6 * int(notice.size()) - 1, note_y + 6, white), 0.08)
        << "the note in the chat";

    player->key(SDLK_RETURN);
    player->frames(2);
    const std::string sent = "Kate: " + typed.substr(0, 38);
    ASSERT_EQ(sent.size(), 44u);
    ASSERT_EQ(std::string(StartChatSzovegek[StartHanyChatSzoveg]), sent);
    EXPECT_EQ(StartChatColor[StartHanyChatSzoveg], 6);
    EXPECT_STREQ(StartChatBeiras, "") << "the entry opened again empty";
    const std::vector<uint8_t> chat = read_frame();
    save_screenshot(chat, "_chat_line_sent");
    const int y = row_reading(sent);
    ASSERT_GE(y, 0) << "the line among the lines shown:" << testsupport::lobby_chat_lines();
    EXPECT_GT(gl_share(chat, 200, y, 200 + 6 * 8 - 1, y + 6, red), 0.08)
        << "its first letters; the lines shown:" << testsupport::lobby_chat_lines();
    // "as eighty", its last nine characters, in the row's last cells.
    EXPECT_GT(gl_share(chat, 200 + 6 * 35, y, 200 + 6 * 44 - 1, y + 6, red), 0.08) << "its last letters";
    EXPECT_LT(200 + 6 * 44 - 1, chat_box_right) << "the row ends inside the chat box";
    // Inside the box only: the lobby's scene turns behind and beside it, and a ship of it may pass in red.
    EXPECT_EQ(gl_share(chat, 200 + 6 * 44, y - 2, chat_box_right, y + 8, red), 0) << "nothing of it beyond its row";

    const int lines = StartHanyChatSzoveg;
    player->type(std::string(40, 'x'));
    EXPECT_EQ(StartHanyChatSzoveg, lines + 1) << "the next full line is told again";
    EXPECT_EQ(std::string(StartChatSzovegek[StartHanyChatSzoveg]), notice);
}

} // namespace
} // namespace lobby_chat_play_gl_test
