// The multiplayer set-up lobby's screen; see the header.
#include "sources_base/menus/start_screen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// Runs the multiplayer set-up lobby as a screen, from entry through clicks to leaving. Start_Belep
// opens the chat entry, loads pictures and layers and hooks the loss of the relay, and Start_Kilep
// undoes this. Start_MouseInit gives the hot zones their rectangles with zones 1 to 39 off, so it
// must run before Start_MouseInit2, which switches on what the host or a client may use now.
// Start_Main then turns the zone under a press into a lobby action. The zone numbers are shared by
// the table, the on and off ranges and Start_Main's tests, so a changed number has to change in
// all three.
char StartChatBeiras[64];

namespace {

// The highest zone number in use, not a count of the table's rows: numbers without a row still get
// an empty rectangle.
constexpr int START_ZONES = 39;

struct zone_t {
    int zone, x, y, w, h;
    bool once; // waits for the button's release
};

// The zones in use; the others stay disabled.
const zone_t start_zones[] = {
    {4, 120, 62, 70, 17, false},   {5, 120, 117, 70, 17, false},  {6, 120, 172, 70, 17, false},
    {7, 120, 227, 70, 17, false},  {10, 475, 62, 70, 27, false},  {11, 475, 117, 70, 27, false},
    {12, 220, 8, 15, 15, false},   {13, 256, 8, 15, 15, false},   {14, 292, 8, 15, 15, false},
    {15, 328, 8, 15, 15, false},   {16, 364, 8, 15, 15, false},   {17, 400, 8, 15, 15, false},
    {18, 436, 8, 15, 15, false},   {21, 25, 28, 64, 64, false},   {22, 25, 141, 64, 64, false},
    {23, 25, 254, 64, 64, false},  {24, 25, 367, 64, 64, false},  {25, 560, 28, 64, 64, false},
    {26, 560, 141, 64, 64, false}, {27, 560, 254, 64, 64, false}, {28, 560, 367, 64, 64, false},
    {37, 475, 394, 70, 27, true},  {38, 120, 394, 70, 27, true},  {39, 185, 462, 295, 17, true},
};

// Opens the chat entry as on entry: empty, room for 42 characters less the player's name.
void open_chat_entry() {
    StartChatBeiras[0] = 0;
    IOMode = true;
    IOAzonosito = START_CHAT_ENTRY;
    IOString = StartChatBeiras;
    // A 10-letter name leaves 32 characters, and a name of 42 or more gives 0 instead of a
    // negative length. The bounded length also copes with a name that fills its array without a
    // closing zero.
    IOMaxLen = std::max(0, 42 - int(strnlen(MultiplayerNev, sizeof MultiplayerNev)));
    IOX = 200;
    IOY = 342;
    IOCharSize = 2;
    IOColor = 34;
    IOKurzor = 0;
    IOGombnyomasraTorles = false;
}

// Leaves the lobby for the chat screen when it was entered from there, else for the main menu.
void leave_lobby() {
    if (IrcEntered) {
        AktKepKell = SCREEN_CHAT;
        return;
    }
    ExitToMainScreen();
    AktKepKell = SCREEN_MAIN_MENU;
}

// The host's Start that did not start the game says why in the chat, as a local line: who has not pressed Ready,
// or that a game needs a second player.
void tell_why_not_started() {
    int playing = 0;
    // A seat adds at most 1, whether a human or a computer holds it, so the sum is the number of
    // players.
    for (int s = 1; s <= LOBBY_SEATS; ++s) playing += Start_HumanSeat(s) || Start_ComputerSeat(s);
    if (playing <= 1) {
        Start_NewChatText(GetString(14, 5, 8), 2);
        return;
    }
    for (int s = 1; s <= LOBBY_SEATS; ++s) {
        // Computer seats have no Ready to press, so only human seats that are not ready get a
        // line, one for each.
        if (!Start_HumanSeat(s) || PlayerClientReady[s]) continue;
        const std::string name(PlayerNev[s], strnlen(PlayerNev[s], sizeof PlayerNev[s]));
        Start_NewChatText(FillTemplate(GetString(14, 5, 7), name.c_str()).c_str(), 2);
    }
}

} // namespace

// The tests run left to right, so the seat's range is checked before the seat indexes
// PlayerHanyasKliens. The host's own seat (EN) is refused.
bool Start_SeatRemovable(int seat) {
    return SuperVisor && MultiPlayerMode && !GameStarted && !StartNowStarting && seat >= 1 &&
           seat <= std::clamp<int>(ProgramPlayers, 0, LOBBY_SEATS) && seat != EN && Start_HumanSeat(seat) &&
           PlayerHanyasKliens[seat] > 0;
}

StartRect Start_RemoveButton(int seat) {
    // Seats 1 to 4 stand in the left column and the rest in the right one, both counted from row
    // 0. Seat 6 gives row 1, so x is 560 and y is 113 + 119 = 232.
    const int r = seat <= 4 ? seat - 1 : seat - 5;
    return {seat <= 4 ? 25 : 560, 113 * r + 119, 64, 13};
}

void Start_ChatLineFull() {
    // Once until something else is said: a player who keeps typing is not answered at every key.
    const char* notice = GetString(14, 5, 9);
    const int last = std::clamp<int>(StartHanyChatSzoveg, 0, LOBBY_CHAT_LINES);
    if (last > 0 && std::strcmp(StartChatSzovegek[last], notice) == 0) return;
    Start_NewChatText(notice, 2);
}

void Start_Belep() {
    // Losing the relay in the lobby leads to the main menu. A reason that is already recorded is
    // kept, so the first cause is the one reported.
    qtvserver_disconnectcallback = [] {
        if (!YouAreDisconnected) {
            YouAreDisconnected = 1;
            YouAreDisconnectedReason = qtvserver_place_given() ? int(MULTI_REASON_RELAY_PLACE_GIVEN)
                                                               : int(LOBBY_DISCONNECT_RELAY_LOST);
        }
        ExitToMainScreen();
        AktKepKell = SCREEN_MAIN_MENU;
    };
    Start_LoadFajInfo();
    SetIdoSpeed(1, true);
    SetIdoPause(false, true);
    MainMainAtlatszosaga = 1;
    MultiplayerStartStory = std::atoi(ConfigFile.GetParam("mpstory", "0"));
    if (MultiplayerStartStory != 0) {
        const std::string line = std::string(GetString(14, 5, 1)) + " " + std::to_string(MultiplayerStartStory);
        Start_NewChatText(line.c_str(), 2);
    }
    open_chat_entry();
    Start_LoadOwnPicture();
    LoadMultiplayerFejek();
    Start_AddLayers();
}

void Start_Kilep() {
    // Unhooked first, so a disconnect after the lobby is left no longer sends the player to the
    // main menu from here.
    qtvserver_disconnectcallback = [] {};
    Start_LeaveFade();
    for (int slot = 98; slot <= 106; ++slot) UnLoadKep(slot);
    Start_RemoveLayers();
    StartElindult = false;
    for (int n = 1; n <= 8; ++n) {
        UnLoadKep(64 + n);
        UnLoadKep(34 + n);
    }
    StartNowStarting = 0;
    // AktKep is already the screen being entered.
    if (AktKep == SCREEN_MAIN_MENU) ExitToMainScreen();
    if (AktKep == SCREEN_CHAT) ExitToIrc();
    // Text input is closed only while it still belongs to the lobby's chat, so an entry opened by
    // someone else stays open.
    if (IOAzonosito == START_CHAT_ENTRY) IOMode = false;
}

void Start_MouseInit() {
    MouseSzovegSzam = START_ZONES;
    MouseHanyasIkonKep = 0;
    MouseIkonKep = nullptr;
    for (int n = 1; n <= START_ZONES; ++n) Mouse_Szoveg_Set(n, 0, 0, 0, 0, 0, "", false, 1);
    for (const zone_t& z : start_zones) Mouse_Szoveg_Set(z.zone, 0, z.x, z.y, z.w, z.h, "", z.once, 1);
    for (int s = 1; s <= LOBBY_SEATS; ++s) {
        const StartRect b = Start_RemoveButton(s);
        Mouse_Szoveg_Set(START_REMOVE_ZONE + s - 1, 0, b.x, b.y, b.w, b.h, "", true, 1);
    }
    Mouse_Szoveg_Off_Range(1, START_ZONES);
}

void Start_MouseInit2() {
    // Ranges are applied in order and later calls override earlier ones. With 3 players zones 21
    // to 23 go on, then the player's own seat goes off, since nobody chooses the seat he already
    // holds.
    Mouse_Szoveg_Off_Range(1, 38);
    Mouse_Szoveg_On_Range(21, 20 + std::clamp<int>(ProgramPlayers, 0, LOBBY_SEATS));
    if (EN >= 1 && EN <= LOBBY_SEATS) Mouse_Szoveg_Off(20 + EN);
    Mouse_Szoveg_Off_Range(1, 20);
    Mouse_Szoveg_On_Range(4, 7);
    Mouse_Szoveg_On_Range(10, 11);
    Mouse_Szoveg_On_Range(19, 20);
    Mouse_Szoveg_On_Range(12, 18);
    Mouse_Szoveg_On_Range(37, 38);
    Mouse_Szoveg_On(39);
    // A client loses the host's settings but keeps zone 37, the way out, and zone 38 until he is
    // ready.
    if (!SuperVisor) {
        Mouse_Szoveg_Off_Range(1, 20);
        if (YouAreReadyToJoin) Mouse_Szoveg_Off(38);
        Mouse_Szoveg_Off(39);
    }
    Mouse_Szoveg_Off_Range(19, 20);
    for (int s = 1; s <= LOBBY_SEATS; ++s)
        if (Start_SeatRemovable(s)) Mouse_Szoveg_On(START_REMOVE_ZONE + s - 1);
}

void Start_Main() {
    // AktIkon is the zone number plus 30, so 36 means zone 6, which asks for 20 * 3 = 60 planets.
    const int zone = AktIkon - 30;
    if (AktIkon <= 30) return;
    if (zone >= 4 && zone <= 7) {
        Start_SetPlanets(20 * (zone - 3));
    } else if (zone == 10 || zone == 11) {
        Start_SetSpeedRule(zone - 10);
    } else if (zone >= 12 && zone <= 18) {
        if (StartNowStarting) return;
        Mouse_FelengedesMajdMegvar = true;
        Start_SetComputers(zone - 12);
    } else if (zone == 39) {
        Start_NextBattleOption();
    } else if (zone >= 21 && zone <= 28) {
        const int seat = zone - 20;
        if (StartNowStarting || Start_HumanSeat(seat)) return;
        Mouse_FelengedesMajdMegvar = true;
        Start_ChooseSeat(seat);
    } else if (zone >= START_REMOVE_ZONE && zone < START_REMOVE_ZONE + LOBBY_SEATS) {
        const int seat = zone - START_REMOVE_ZONE + 1;
        // Asked again at the press, because the seat may have changed since Start_MouseInit2
        // switched the zone on.
        if (Start_SeatRemovable(seat)) Start_RemovePlayer(seat);
    } else if (zone == 37) {
        leave_lobby();
    } else if (zone == 38) {
        Start_PressStart();
        // StartNowStarting still being zero after the press shows that the start was refused.
        if (SuperVisor && !StartNowStarting) tell_why_not_started();
    }
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { StartChatBeiras[0] = 0; }));
} // namespace
