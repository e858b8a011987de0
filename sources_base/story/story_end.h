// The end of a story: the undo list of what stories changed in the world, WIN, LOST and DIE.
#pragma once

#include <cstdint>

struct StoryOzonvizTipus {
    int32_t kind; // 1 to 15; 0 a cleared entry
    int32_t data; // what to undo, packed by kind
    int32_t owner; // the story whose end undoes it
};
static_assert(sizeof(StoryOzonvizTipus) == 12, "undo entries are saved whole");
constexpr int ST_OZONVIZ_MAX = 300;
extern StoryOzonvizTipus st_vOzonviz[ST_OZONVIZ_MAX];
extern int32_t st_vOzonvizMut;

// Registers an undo entry: a cleared entry is reused first, and a change the owner registered already (of a kind
// whose undo does not count) keeps its one entry. False (and StoryError set) when all 300 are in use.
bool st_Ozonviz(int kind, int data, int owner);
// Undoes and clears the owner story's entries of the kind (0: of every kind) now, as its end would.
void st_OzonvizUndo(int owner, int kind);
// Ends the story (0: the story being checked): undoes its entries, leaves the running set, queues its finish
// signal and, with history, records it once in the history. Always true.
bool WIN(int id, bool history);
// WIN(0, true).
bool LOST();
// The player's empire dies.
void DIE();
// Posts the message that tells the player the story has lost him the game, the defeat to follow, as NewMessage(kind,
// 0), and keeps it as the defeat's reason, which the fall shows once more before its videos; the log names the story
// and the message, since the game is left before anything else says why.
void st_DefeatMessage(int kind);
// The same for a story that wins the game: the message says why, and the victory shows it once more before its
// videos.
void st_VictoryMessage(int kind);
// Empties the undo list (length 0, every entry zeroed).
void Story_ClearOzonviz();
