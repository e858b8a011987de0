// Stand-in for the keyed string files, info texts, game information and logs until they land: the calls of the
// start-up, the main loop and the shut-down, recorded in the call log, and the tables the shut-down frees.
#pragma once

#include "sources_base/cstr.h"

#include <cstdint>

// Loads a keyed string file into its group; recorded with the group and the first flag.
void LoadStrTable(int group, const char* file, bool first);
// Closes the open log channel files; recorded.
void FlushLogfiles();
// Empties the network dump files; recorded.
void ClearLogfiles();
// Empty hook of the memory check; recorded.
void CheckMemoryStart();

// An info text: the text is owned by the table.
struct InfoStringTipus {
    int16_t id;
    char* szoveg;
    bool villog;
};
extern InfoStringTipus InfoString[1000];
extern int32_t InfoStringMut;

struct GameInfoListStruct {
    int32_t id;
    CString szoveg;
};
struct GameInfoStruct {
    int32_t index;
    CString szoveg;
    int32_t szam;
};
// The game-information templates and entries, arrays made with new[].
extern GameInfoListStruct* GameInfoList;
extern GameInfoStruct* GameInfo;
