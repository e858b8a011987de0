// The chat screen's message area: up to 30 display lines, each with its two colours and the split between them.
// The game discovery prints the hosts' answers here; the chat screen (menus/irc_screen) draws it.
#pragma once

#include <cstdint>
#include <string>

constexpr int IRC_LINES = 30;
constexpr int IRC_FIRST_LINE_WIDTH = 44;
constexpr int IRC_LINE_WIDTH = 42; // each further line, behind an indent of two spaces

struct IrcColorRecord {
    uint8_t colour = 0;
    int32_t split = -1; // leading characters drawn in the first colour, -1 the whole line
    uint8_t colour2 = 0;
};

extern std::string IrcChatSzovegek[IRC_LINES + 1]; // lines 1 to 30
extern IrcColorRecord IrcChatColor[IRC_LINES + 1];
extern int32_t IrcHanyChatSzoveg;

// Appends a message, broken into display lines; the oldest lines scroll away.
void Irc_NewChatText(const char* text, int colour, int split, int colour2);
// Empties the message area.
void Irc_ClearText();
