// The multiplayer set-up lobby (screen 14): its hot zones, which of them a player may use, the actions they give
// (the rules of network/lobby), and entering and leaving the screen.
#pragma once

// The lobby's chat entry.
constexpr int START_CHAT_ENTRY = 141;
extern char StartChatBeiras[64];

// A key the chat entry refused, its line full: the chat says so (once until something else is said).
void Start_ChatLineFull();

void Start_Belep();
void Start_Kilep();
void Start_Main();
void Start_MouseInit();
void Start_MouseInit2();
