// Saved games: the slot files (a small header and the zlib-packed record stream), the record primitive every piece
// of saved state goes through, the slot list's header reader, and the multiplayer join state (the same stream in
// one memory block).
#pragma once

#include <SDL_rwops.h>

#include <cstdint>
#include <vector>

enum : int {
    SAVE_LOAD = 1, // direction: read records into the variables
    SAVE_SAVE = 2, // direction: write the variables out
    // 107: the pending diplomatic offers; the join state no longer repeats the rulers' data. 108: the trade ports
    // the last economy pass counted; the join state carries the last synchronisation snapshot.
    SAVE_VERSION = 108,
    SAVE_SLOT_MAX = 24,
    SAVE_AUTOSAVE_SLOT = 24,
    SAVE_TITLE_FIELD = 31, // the header's title field: at most 30 characters and a zero
    SAVE_HEADER_BYTES = 9 + SAVE_TITLE_FIELD + 4 + 7 * 4, // 72: the magic up to the campaign type
};

// --- The open stream ----------------------------------------------------------------------------------------------
extern SDL_RWops* SaveFileHandle;
// True: records go to or come from the memory stream with length prefixes; false: straight through the file.
extern bool UseZ;
// The unpacked record stream; decompress_length is its capacity while saving and its length while loading.
extern std::vector<uint8_t> decompress_buffer;
extern int64_t decompress_length;
extern int64_t decomp_mut;
extern std::vector<uint8_t> compress_buffer;
extern int64_t compress_length;
// Set while the stream is a multiplayer join state; LoadSave clears it.
extern bool Multiplayer_save;
extern int32_t Multiplayer_save_player;
// Set when a record read did not fit the stream or had another length: the rest of the stream is out of step.
extern bool SaveStreamDamaged;
// Set while the world is a game that came from play (a game set up or loaded), clear while it is a reset that no game
// filled: the autosave never writes such a world over a slot.
extern bool SaveGameFromPlay;
// Kept with the game (and set by a scenario's head); the lobby that sets them belongs to the multiplayer layer.
extern int32_t ProgramDifficulty;
extern int32_t ProgramGalaxyShape;

// Opens the temporary file a save writes, for writing, through the program's file opening; a test points it at a
// device that is always full, to meet a full disk. The reset puts the default back.
extern SDL_RWops* (*SaveGame_OpenTemporary)(const char* path);

// The user data folder with its ":direct:" prefix and a trailing "/", in KX_GetDataDir's buffer: valid until the next
// call of either.
const char* GetSavePath();

// Moves one variable: direction 1 reads it, 2 writes it. A length of 0 or less moves nothing and answers true.
// False when a file moved fewer bytes, or a memory record did not fit the stream or had another length (the
// variable is then left alone and SaveStreamDamaged set).
bool LoadSaveVariable(void* p, int n, int direction);

// The ordered record list of a saved game (loadsave_vars.cpp). Loading answers false and stops at the first
// damaged record or count outside its table; the caller then resets the world. Saving writes the stream of the
// version (the game always writes SAVE_VERSION; an older one is what an older game wrote, with its gates closed).
bool LoadSaveVariables(int direction, int version = SAVE_VERSION);

// Saves (2) or loads (1) slot n; the title is used only when saving. A save goes to "safesave.sav" first, is
// flushed, and only then renamed over the slot file, so a failed save leaves the slot as it was; it is told on the
// ticker as "Failed to save game!" and its cause (the disk full, no permission, ...), and logged in one line with
// the cause and the file. A slot is loaded
// only when it is whole: a missing or damaged one is refused with the error line on screen and one log line, and the
// game is left as it was. True when the slot was saved or loaded.
bool LoadSave(int slot, const char* title, int direction);
// Whether the slot holds a whole saved game: its file is there and passes the checks a load makes before it touches
// the game, and no load of it was refused in this run for a damaged record since it was last saved. When it does
// not and why is given, *why says what is wrong with it.
bool SaveSlotIsWhole(int slot, const char** why = nullptr);

// Reads a slot's header for the slot list; false (with an empty title) when the slot file cannot be opened.
bool LoadTitle(int slot, char* title, int32_t* year, int32_t* month, int32_t* day, int32_t* empire,
               int32_t* campaign);

// Copies a saved game of the data set (an asset name) into slot n of the user data folder when that slot has no
// file yet; a slot that has one is left alone. False, with one log line, when the copy could not be made.
bool InstallSaveSlot(int slot, const char* asset);

// The join state for the joining player's empire: 8 head bytes (packed length, raw length) and the packed stream,
// owned by this module until the next save, load or join-state call; null when packing failed.
const uint8_t* GetSavedGame(int player);
// Loads a join state of `size` bytes; answers 1. A damaged block reads no record (the world stays as reset).
int LoadSavedGame(const uint8_t* block, int64_t size);

// After a load, the C generator's state is not in the stream: every peer seeds it alike from what the stream
// carries (the 21 random streams and the game time).
void SaveGame_SeedCGenerator();

