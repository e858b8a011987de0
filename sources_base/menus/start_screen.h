// The multiplayer set-up lobby (screen 14): its hot zones, which of them a player may use, the actions they give
// (the rules of network/lobby), and entering and leaving the screen.
#pragma once

// The lobby's chat entry.
constexpr int START_CHAT_ENTRY = 141;
extern char StartChatBeiras[64];

// A key the chat entry refused, its line full: the chat says so (once until something else is said).
void Start_ChatLineFull();

// The host's remove button of a seat: zone START_REMOVE_ZONE + seat - 1 under the seat's name, on the host's screen for
// every seat a client's player holds while the start has not begun. Its press removes that player
// (Start_RemovePlayer).
constexpr int START_REMOVE_ZONE = 29;
bool Start_SeatRemovable(int seat);
// The button's rectangle in the 640 x 480 screen, the seat at its place.
struct StartRect {
    int x, y, w, h;
};
StartRect Start_RemoveButton(int seat);

void Start_Belep();
void Start_Kilep();
void Start_Main();
void Start_MouseInit();
void Start_MouseInit2();
