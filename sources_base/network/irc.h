// The chat screen's rules (screen 16): its field buffers, the chat state, the game and player lists, and what its
// buttons do: host, join or ask a typed address for its player counts, and back. The chat client behind the
// screen is never created, so every channel call is inert and the lists stay empty; menus/irc_screen draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int IRC_FIELDS = 5;
enum IrcField { IRC_FIELD_MESSAGE, IRC_FIELD_NICK, IRC_FIELD_CHANNEL, IRC_FIELD_PASSWORD, IRC_FIELD_JOIN };
constexpr int IRC_LIST_ROWS = 15; // rows a list shows

// The fields' buffers, each with room for its maximum length and the NUL.
extern char IOStringIrc[44 + 1];
extern char IOStringNick[9 + 1];
extern char IOStringChan[15 + 1];
extern char IOStringPass[20 + 1];
extern char IOStringJoin[20 + 1];

struct IrcGameEntry {
    std::string address; // copied into the join field when the game is chosen
    std::string text;    // shown in the list
};
struct ActiveGamesTipus {
    int32_t count = 0;
    std::vector<IrcGameEntry> games;
    bool receiving = false; // a list is being received
    bool requested = false; // a list was asked for
};
struct ActivePlayersTipus {
    int32_t count = 0;
    std::vector<std::string> names;
    bool receiving = false;
};
extern ActiveGamesTipus ActiveGames;
extern ActivePlayersTipus ActivePlayers;
extern int32_t Irc_games_mut, Irc_players_mut; // first visible row
extern int32_t Irc_games_act, Irc_players_act; // selected row, -1 none

struct IrcDataTipus {
    char channel[100] = {};
    bool channel_changed = true;
    char nick[100] = {};
    bool nick_changed = true;
    char private_target[100] = {};
    bool away = false;
};
extern IrcDataTipus Irc_data;

// --- Entry points of the main menu, the game links and the lobby ---------------------------------------------------
// There is no chat client to connect: always 1, which is what lets the main menu open the screen.
int Irc_Connect(const char* address);
// Empties the five fields and the message area; scroll positions 0, no selection.
void Irc_ClearVars();
// The main menu's chat-address entry confirmed: the screen is requested with the info socket open for answers.
void Irc_EnterFromMainMenu(const char* address);
void Irc_Disconnect(bool cleanup);
void Irc_StartGame();
void Irc_StopGame();
void Irc_PartLastChannel();
void Irc_JoinLastChannel();
void Irc_SelectChannel(const char* name);

// --- The screen's orders ----------------------------------------------------------------------------------------
void Irc_Back();
void Irc_Host();
// Joins the game at the join field's address; false (and the player stays) when the field is empty or the
// connection failed.
bool Irc_Join();
// Sends "info" from the info socket to the join field's address at the discovery port; false when skipped.
bool Irc_RequestInfo();
// A line of the message field: a chat client would take it; here it is only emptied.
void Irc_ProcessMessageLine();
// Scrolling by one row, and to the pointer's row on a scroll bar (y of the 640 x 480 screen).
void Irc_ScrollGames(int delta);
void Irc_ScrollPlayers(int delta);
void Irc_ScrollGamesTo(int y);
void Irc_ScrollPlayersTo(int y);
// Selects the row under the pointer; a game's address goes into the join field.
void Irc_SelectGameAt(int y);
void Irc_SelectPlayerAt(int y);
// The private-message target: set needs a client; a set one is cleared.
void Irc_TogglePrivateTarget();

// A scroll thumb's span of the 148-pixel bar: top and height in pixels, from the list's count and first row.
struct IrcThumb {
    int32_t y, height;
};
IrcThumb Irc_ScrollThumb(int32_t count, int32_t first, bool receiving);
