// The chat screen's rules; see the header.
#include "sources_base/network/irc.h"

#include "sources_base/network/discovery.h"
#include "sources_base/network/irc_text.h"
#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Runs the chat screen: entering and leaving it, hosting or joining a game, asking a host for its
// player counts, and scrolling and picking in two lists. Orders change the screen by setting
// AktKep and Atlepes. Entry puts the discovery socket in mode 2, so the answer to Irc_RequestInfo
// ends up as a chat line, and Irc_Back closes that socket. IOStringJoin links the lists to the
// orders: picking a game writes its address there, and joining or asking for information reads it.
char IOStringIrc[44 + 1];
char IOStringNick[9 + 1];
char IOStringChan[15 + 1];
char IOStringPass[20 + 1];
char IOStringJoin[20 + 1];
ActiveGamesTipus ActiveGames;
ActivePlayersTipus ActivePlayers;
int32_t Irc_games_mut = 0, Irc_players_mut = 0;
int32_t Irc_games_act = -1, Irc_players_act = -1;
IrcDataTipus Irc_data;

namespace {

// The highest first row that still fills a page.
int32_t irc_last_first_row(int32_t count) { return std::max(0, count - IRC_LIST_ROWS); }

int32_t irc_row_from_bar(int y, int32_t count) {
    // Adding 78, half of 157, rounds the division to the nearest row; taking off 7 puts the first
    // row above the one pointed at. With 40 entries and y 178, 3198 / 157 gives 20, so the first
    // row is 13 before clamping.
    return std::clamp<int32_t>(((y - 100) * count + 78) / 157 - 7, 0, irc_last_first_row(count));
}

void reset_irc() {
    for (char* field : {IOStringIrc, IOStringNick, IOStringChan, IOStringPass, IOStringJoin}) field[0] = 0;
    ActiveGames = {};
    ActivePlayers = {};
    Irc_games_mut = Irc_players_mut = 0;
    Irc_games_act = Irc_players_act = -1;
    Irc_data = {};
}

QTV_AT_START(Legacy_RegisterReset(reset_irc));

} // namespace

int Irc_Connect(const char*) { return 1; }

void Irc_ClearVars() {
    // Unlike reset_irc, this keeps the two lists and Irc_data, but it also clears the chat text.
    for (char* field : {IOStringIrc, IOStringNick, IOStringChan, IOStringPass, IOStringJoin}) field[0] = 0;
    Irc_ClearText();
    Irc_games_mut = Irc_players_mut = 0;
    Irc_games_act = Irc_players_act = -1;
}

void Irc_EnterFromMainMenu(const char* address) {
    if (!Irc_Connect(address)) return;
    Irc_ClearVars();
    MultiOpenInfoSocket(2);
    IrcEntered = true;
    AktKep = SCREEN_CHAT;
    Atlepes = true;
}

// There is no chat client: nothing to delete, and the socket layer's clean-up has nothing to do either.
void Irc_Disconnect(bool cleanup) {
    if (cleanup) SocketCleanUp();
}

void Irc_StartGame() {}
void Irc_StopGame() {}
void Irc_PartLastChannel() {}
void Irc_JoinLastChannel() {}
void Irc_SelectChannel(const char*) {}

// --- The screen's orders ----------------------------------------------------------------------------------------

void Irc_Back() {
    AktKep = SCREEN_MAIN_MENU;
    Atlepes = true;
    // The info socket is closed without clean-up because Irc_Disconnect(true) does that next, once
    // the socket is gone.
    MultiCloseInfoSocket(false);
    Irc_Disconnect(true);
    IrcEntered = false;
}

void Irc_Host() {
    EN = ENGRAFIKA = 1;
    ProgramMode = 1;
    LogonStartScreen(true, true);
    MultiConnectServer();
    AktKep = SCREEN_MULTIPLAYER_SETUP;
    Atlepes = true;
}

bool Irc_Join() {
    if (IOStringJoin[0] == 0) return false;
    Reconnecting = 0;
    // A game is entered by its key only from Join, where its row is read: an address typed here takes a lobby.
    SeatKeys_NotFromJoin();
    // On failure the half-made client is closed and the chat screen stays; the screen changes only
    // after a successful connection.
    if (MultiConnectClient(IOStringJoin, true).error != 0) {
        MultiCloseClient(false);
        return false;
    }
    LogonStartScreen(false, true);
    AktKep = SCREEN_MULTIPLAYER_SETUP;
    Atlepes = true;
    return true;
}

bool Irc_RequestInfo() {
    if (!MultiInfoSender || !MultiInfoSender->socket || IOStringJoin[0] == 0) return false;
    // True means only that the question was sent; the reply arrives later through OnReceive.
    MultiInfoSender->socket->SendTo("info", 5, IOStringJoin, MULTI_INFO_PORT);
    return true;
}

void Irc_ProcessMessageLine() { IOStringIrc[0] = 0; }

void Irc_ScrollGames(int delta) {
    // A list shorter than a page has 0 as its only position, whatever the delta.
    Irc_games_mut = std::clamp<int32_t>(Irc_games_mut + delta, 0, irc_last_first_row(ActiveGames.count));
}

void Irc_ScrollPlayers(int delta) {
    Irc_players_mut = std::clamp<int32_t>(Irc_players_mut + delta, 0, irc_last_first_row(ActivePlayers.count));
}

void Irc_ScrollGamesTo(int y) {
    if (ActiveGames.count > 0) Irc_games_mut = irc_row_from_bar(y, ActiveGames.count);
}

void Irc_ScrollPlayersTo(int y) {
    if (ActivePlayers.count > 0) Irc_players_mut = irc_row_from_bar(y, ActivePlayers.count);
}

void Irc_SelectGameAt(int y) {
    if (ActiveGames.count <= 0 || ActiveGames.receiving) return;
    // Rows are 10 units high from y 100: with first row 5, y 127 gives 5 + 2 = 7.
    const int32_t row = Irc_games_mut + (y - 100) / 10;
    // The count is the chat client's; the rows held bound it as well.
    if (row < 0 || row >= ActiveGames.count || size_t(row) >= ActiveGames.games.size()) return;
    Irc_games_act = row;
    // The address is cut to the 20 characters the field holds.
    std::snprintf(IOStringJoin, sizeof IOStringJoin, "%s", ActiveGames.games[size_t(row)].address.c_str());
}

void Irc_SelectPlayerAt(int y) {
    if (ActivePlayers.count <= 0 || ActivePlayers.receiving) return;
    const int32_t row = Irc_players_mut + (y - 100) / 10;
    if (row < 0 || row >= ActivePlayers.count || size_t(row) >= ActivePlayers.names.size()) return;
    // Only the highlight moves; no input field is filled, unlike when a game is picked.
    Irc_players_act = row;
}

void Irc_TogglePrivateTarget() { Irc_data.private_target[0] = 0; }

IrcThumb Irc_ScrollThumb(int32_t count, int32_t first, bool receiving) {
    // These defaults draw a full-length thumb, used when everything fits or the list is still
    // arriving. Past the test count is above zero, so the divisions hold.
    int32_t a = 0, b = 100;
    if (count >= IRC_LIST_ROWS + 1 && !receiving) {
        a = first * 100 / count;
        b = (first + IRC_LIST_ROWS) * 100 / count;
    }
    // Percentages are scaled to 148 units. The full thumb is {96, 158}, ending at 254; on the last
    // page b is 100 again, so the thumb ends at the same place.
    return {96 + a * 148 / 100, b * 148 / 100 - a * 148 / 100 + 10};
}
