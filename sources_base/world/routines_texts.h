// The routines' small text formats: the keyed string files ("s_" files, read by `_s` of the file module), the
// planet info texts of "infostr.txt", the game-information templates of "gameinfo.txt" with the active entries
// that stories post, the Hungarian article conversion, and the log channels with the network dump files.
#pragma once

#include "sources_base/world/cstr.h"

#include <cstdint>
#include <cstdio>
#include <string>

// --- Keyed string files ------------------------------------------------------------------------------------------

// Reads a keyed string file into StrTab (file.h) under the group; first starts the table afresh. Keys must ascend
// over the whole table: an out-of-order line is reported and skipped, and reading stops when the table is full.
void LoadStrTable(int group, const char* file, bool first);

// --- Info texts ----------------------------------------------------------------------------------------------------

enum : int { INFOSTRING_MAX = 1000 };

// One planet mark: its number, its text (malloc'ed, owned by the table) and whether a planet carrying it blinks.
struct InfoStringTipus {
    int16_t id;
    char* szoveg;
    bool villog;
};
extern InfoStringTipus InfoString[INFOSTRING_MAX];
extern int32_t InfoStringMut; // entries read

// Reads "infostr.txt" unless texts are loaded already; a malformed line ends reading, keeping what was read.
void InfoString_Read();
// The first entry with the id; 0 when absent, so entry 0 is never answered by the three lookups.
int InfoString_GetIndex(int id);
// The text of the mark, "- Error -" when absent; the table's own copy, valid until the table is read again or freed.
const char* InfoString_Get(int id);
bool InfoString_GetVillogas(int id);

// --- Game information ----------------------------------------------------------------------------------------------

enum : int { GAMEINFO_LIST_MAX = 100 };

struct GameInfoListStruct {
    int32_t id;
    CString szoveg;
};
struct GameInfoStruct {
    int32_t index; // of the template in GameInfoList
    CString szoveg;
    int32_t szam; // at least 1 when added with 0
};
// Arrays made with new[]; the shut-down deletes them.
extern GameInfoListStruct* GameInfoList;
extern int32_t GameInfoListMut;
extern GameInfoStruct* GameInfo;
extern int32_t GameInfoMut;
extern int32_t GameInfoAlloc;

// Reads the templates of "gameinfo.txt": "id text" per line, at most GAMEINFO_LIST_MAX.
void LoadGameInfo();
// Drops the active entries.
void ClearGameInfo();
// The index of the template with the id; -1 when absent.
int SearchAzon(int id);
// The template with its "%s" conversions taking a, b and c in turn (a null or missing text is empty) and "%%"
// giving '%'; any other '%' stays as it is. Templates come from data files: used as a printf format, a "%d" or
// "%n" in one would read or write through the wrong arguments.
std::string FillTemplate(const char* tpl, const char* a, const char* b = nullptr, const char* c = nullptr);
// Posts an entry of the template unless one is active: its text is the template with "%s" replaced by a, b and
// c in turn when a is given, through the article conversion; n of 0 counts as 1.
void AddGameInfo(int id, const char* a, const char* b, const char* c, int n);
// Removes the first active entry of the template; later ones move up.
void RemoveGameInfo(int id);

// The Hungarian definite article: byte 0x95 marks a lower-case and 0xB0 an upper-case article, which gets its
// "z" before a word that does not start with a consonant (blanks and "~" codes skipped) and is removed otherwise.
CString Magyar_a2az_konverter(const char* text);

// --- Log channels --------------------------------------------------------------------------------------------------

// Slots of the open channel files: channels 2 to 7 have their own, every other channel shares slot 0.
enum : int { LOG_SLOTS = 8, LOG_ABORT = 256, LOG_BUFFER_SIZE = 2048 };
extern FILE* LogFiles[LOG_SLOTS];
extern char LogBuffer[LOG_BUFFER_SIZE];

// "prglog.!" for channel 2 ... "storyerr.!" for 7, "syslog.!" for any other.
const char* GetFileLogName(int channel);
// Appends a formatted line to the channel's file in the working folder. Quiet while logging is off, when the level
// is above 0 and above the configured log level, or outside multiplayer without "singlelog". Channel + LOG_ABORT
// asks for an abort: its line, preceded by "Aborting: ", is written even when quiet, and reported through SDL's log.
void UniLog(int level, int channel, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Closes every open channel file.
void FlushLogfiles();
// Empties the network dump files while logging is on.
void ClearLogfiles();

// Empty hooks of the memory check.
void CheckMemory();
void CheckMemoryStart();
