// The legacy main module: the sectioned configuration files with their switches, and the main loop, screen
// changes, tick scheduler, start-up and shut-down of the legacy game.
#pragma once

#include <cstdint>
#include <string>

class CString;

// --- Configuration files and switches ----------------------------------------------------------------------------
// "qtv_common.cfg" and then "qtv_local.cfg" (the second overriding the first) set the touch, toolbar, camera and
// finger-display tuning and three developer switches from the key table CFG_Entries. Both files are read once,
// first of all in the start-up; a missing file leaves the defaults.

// Value types of CFG_Entries.
enum {
    CFG_INTEGER = 0,          // int
    CFG_FLOAT = 1,            // float
    CFG_BOOLEAN = 2,          // bool
    CFG_INVERTED_BOOLEAN = 3, // bool storing the opposite (no key uses it)
    CFG_END = 4,              // end of the table
};

struct CFG_Entry {
    const char* name; // section + "/" + key, compared with case
    int32_t type;     // CFG_INTEGER .. CFG_END
    void* target;     // the variable the key sets
};

// The 64 keys followed by the end entry.
extern const CFG_Entry CFG_Entries[65];

// "hack/disable_sound": every sound engine volume is stored as 0.
extern bool HACK_DisableSound;
// "hack/near_max_scenario": read by the main menu.
extern bool HACK_NearMaxScenario;
// "hack/use_system_mouse": the system pointer is shown and the drawn one is not.
extern bool UseSystemMouse;

// Loads "qtv_common.cfg", then "qtv_local.cfg".
void CFG_Load();
// Loads one sectioned file through the asset layer; a missing or empty file changes nothing.
void CFG_Load(const char* name);
// Parses a whole file's text. A malformed line stops the parsing there: the keys above it stay set.
void CFG_Parse(char* text);
// Sets the entry of a full key name; false for an unknown key, a bad table type or a value not accepted.
bool CFG_SetVariable(const CString& name, const CString& value);
// An optional sign and decimal digits. The integer target is set to 0 first and keeps a leading number even when
// other characters follow it; true only when the whole value was the number.
bool CFG_SetVariable_Integer(int* target, const CString& value);
// An optional sign, digits and an optional "." with more digits; without a leading digit (".5") the target is
// unchanged. True only when the whole value was the number.
bool CFG_SetVariable_Float(float* target, const CString& value);
// "true"/"1" and "false"/"0" (words without case); anything else leaves the target unchanged.
bool CFG_SetVariable_Boolean(bool* target, const CString& value, bool inverted);
// Reads an optional sign into sign (1 or -1) and the digits' value into value, advancing text; false without a
// digit, or when the digits do not fit in an int.
bool CFG_Parse_Integer(int& value, int& sign, const char*& text);
// Blanks are the space and the tab only.
void CFG_SkipWhiteSpaces(char*& text);
bool CFG_IsWhiteSpace(char c);
// Removes every carriage return in place.
void CFG_Ignore_Windows_LineEndings(char* text);

// True when a program argument is name, compared without case.
bool Commandline(char* name);
// True when the characters from begin up to end are exactly text.
bool is_parameter(const char* begin, const char* end, const char* text);
// The unused command-line form of the gesture and pointer switches ("/gesture", "/nogesture", "/interpolate",
// "/nointerpolate", "/system_mouse", "/nosystem_mouse"); nothing calls it.
void ParseCmdLine(const char* line);

// --- Main loop and screen changes --------------------------------------------------------------------------------
// The current screen, the shown planet, screen requests and the hot zone under the pointer are the view's
// (sources_base/shell/view_state.h). Legacy thread only.

extern bool KilepesKell; // quit requested

// The two picture slots each screen loads when entered and unloads when left (0 none).
extern const int32_t Screens[17][2];

// The legacy thread's whole life: returns after queuing the exit command, when qtv_running is cleared or a quit
// was requested.
void QTV_gameUpdate();
// Load and unload the picture slots of a screen's row; a screen below 1 unloads nothing.
void ScreenBetolt(int screen);
void ScreenFelszabadit(int screen);

// --- Tick scheduler ----------------------------------------------------------------------------------------------
// Pumped once per frame and from every long operation: 10 ms sub-ticks (input, refreshers, tutorial, sound) and
// 50 ms game ticks (simulation, date, lock-step turn), with at most 500 ms caught up after a stall.

extern int32_t AktIdo;                  // tick count in ms, read at each pump
extern int32_t OldIdo;                  // boundary of the last game tick
extern int32_t OldIdo2;                 // boundary of the last sub-tick
extern int32_t PollFrissit2Counter;     // sub-ticks, for the sound poll
extern int32_t MouseFazis;              // sub-ticks, the pointer's animation phase
extern int32_t TutorialCounter;         // tutorial clock in sub-ticks; stands still while the tutorial is paused
extern int32_t Counter;                 // game ticks; stands still during a screen transition
extern int32_t IdoMultiPlayerBattle;    // running game ticks
extern bool KepernyokLetiltva[20];      // per screen: banned from the screen menu
extern bool IdoPauseMertAtlepesAlattVan; // time paused while a screen loads

// Why a banned screen stays shut, in the player's words: the diplomacy, espionage and trade screens for the
// local race, the game's switches or (diplomacy) no empire to talk to; empty when the screen is free or another
// ban holds it (a battle shown, the tutorial).
std::string ScreenBanReason(int screen);

// One pump; a call made while a pump runs returns at once.
void FRISSITES();
// The pump itself, without the re-entry guard.
void Fake_FRISSITES();
// During a screen transition of a started single-player game: moves both clocks up to the present without
// running a step, so the time spent loading is not caught up.
void FRISSITES_IGAZIT();
// The date step of a game tick; answers the time it added to Ido.
int32_t FRISSIT_Datum();

// --- Start-up and shut-down --------------------------------------------------------------------------------------

// Language of the legacy game: 1 ENG, 2 FRA, 3 GER, 4 HUN, 5 ITA, 6 SPA, 7 an unknown code (0 before the start-up).
extern int Lang;

// Reads the text tables of the language chosen (names of races, stars and designs among them): a step of the
// start-up, and what the data generator reads before it sets up the demo's world.
void ReadGameTexts();

// Brings the legacy game from nothing to its first screen request, on the main thread before the legacy thread
// exists. 1 when ready, 0 when the drawing layer cannot start.
int QTV_gameInit();
// Frees what the legacy game built, on the main thread after the legacy thread has ended. Returns 0.
int QTV_gameTerminate();
// Does nothing; nothing calls it.
int FakeWinMain(unsigned, unsigned, char*, int);
