// The settings store ("options.dat" in the user data folder: text keys to text values, written whole), the global
// settings kept in it, and the option items: the switches of the options screen's game and graphics pages, each
// mirroring a global variable that the rest of the game reads.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// --- Settings store ----------------------------------------------------------------------------------------------

// Ordered byte-wise; a key is never empty (an empty key ends the file).
extern std::map<std::string, std::string> regkeys;

bool isRegKeyExists(const char* key);
// The value, valid until that key's value changes; null when the key is absent.
const char* getRegKey(const char* key);
// An empty key is refused: it would end the file before every other record.
void setRegKey(const char* key, const char* value);
// Reads "options.dat" into the store (keys read replace values present); a missing file changes nothing.
void load_options_new();
// Writes the whole store to "options.dat" through a temporary file, so that a failed write keeps the previous file.
void save_options_new();

// False when the key is absent (out unchanged); else the value as atoi takes it.
bool ReadRegistrySetting(const char* key, int* out);
// In the store only; the file is written by the next global save.
void SaveRegistrySetting(const char* key, int value);
// False when the key is absent (dst unchanged); else the first REGISTRY_STRING_MAX characters of the value,
// terminated: dst holds at least REGISTRY_STRING_MAX + 1 bytes.
bool ReadRegistryString(const char* key, char* dst);
void SaveRegistryString(const char* key, const char* text);
enum : int { REGISTRY_STRING_MAX = 50 };

// When the option item's key is stored: the item and *value take the stored integer (the bool form value != 0).
bool ReadRegistrySettingByID(int id, int* value);
bool ReadRegistrySettingByIDBool(int id, bool* value);

// The defaults of every global setting and option item.
void InitGlobalRegistrySettings();
// Level 0, 1 or 2: every quality-dependent item takes its preset; other levels change nothing.
void SetGraphicsQualityDefault(int level);
// Puts the global settings and option items into the store, then writes the file.
void SaveGlobalRegistrySettings();
// Reads the file, then takes every global setting and option item it holds.
void ReadGlobalRegistrySettings();

// The chat server address when neither "ircsrv" nor the store names one.
extern const char* const IRCAddrDefault;

// --- Global settings ---------------------------------------------------------------------------------------------
// GlobalSoundVolume and GlobalMusicVolume belong to the sound module (sound.h).

enum : int { SETTING_TEXT_SIZE = 100 };

extern int32_t GlobalGamma;           // 0..100
extern int32_t GlobalGraphicDetail;   // stored and read back only
extern int32_t SaveAktivSlot;         // save-game slot 1..24 of the options screen
extern int32_t OptionsMelyikMod;      // options page: 0 sound, 1 graphics, 2 game
extern int32_t OptionsGraphicsDetail; // 0 low, 1 medium, 2 high, 3 custom
extern char MultiplayerNev[SETTING_TEXT_SIZE]; // player name of multiplayer games
extern char IRCAddr[SETTING_TEXT_SIZE];        // chat server, host:port
extern bool OptionsKellRadarRange;             // radar ranges on the galaxy map (not stored)

// --- Option items ------------------------------------------------------------------------------------------------

// The variables the items mirror. The four battle switches of items 102 to 105 live in DebugData.
extern bool OptionsKellAutoSave;
extern bool KellenekCutScenek;
extern bool RotationAllowed;
extern bool KELLKINYITASDEFAULT;
extern bool KellEpuletnevKiiras;
extern bool OptionsKellArnyek;
extern bool OptionsKellUt;
extern bool OptionsKellSpecFX;
extern bool OptionsKellIdojaras;
extern int32_t OptionsBuildingRes; // 0..2, copied into maxlevelszint
extern bool OptionsHiresVectors;
extern int32_t OptionsFogResolution; // 0..2

struct OpMenupontTipus {
    char label[256];
    char key[256];
    bool enabled;
    int32_t value;
    int32_t max;        // 1 on/off, 2 three levels
    int32_t page;       // 1 graphics, 2 game
    int32_t id;
    int32_t dependency; // 0 none; +n enabled while item n is non-zero, -n while it is zero
    bool quality_dependent;
    int32_t presets[3]; // by quality level
    bool multiplayer;   // may change during a multiplayer game
};
enum : int { OPMENUPONT_COUNT = 17 };
extern OpMenupontTipus OpMenupontok[OPMENUPONT_COUNT];

// Labels of the rows from the text table (section 13, group 2), except the fixed rows 6 and 7.
void Options_LoadStrings();
// Index of the first row with the id; 0 when none has it.
int KeresId(int id);
void CheckOptionsDependencies();
// Variables into rows, then the dependencies.
void SetOptions();
// Stored values into rows and variables.
void ReadOptions();
// Rows into variables and the store.
void SaveOptions();
