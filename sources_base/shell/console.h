// The chat line's interpreter: in a multiplayer game a finished line is first a chat line or a host command; when
// debugging is allowed it is then read as a developer console command (game commands, debug switches and
// developer tools). Legacy thread, between two legacy frames.
#pragma once

#include <cstdint>

// The debug record: 28 signed 32-bit switches. The developer file fills some at start-up, the console flips
// others. The places of "singlelog", "loglevel" and the start story are ours among the entries no console command
// touches.
extern int32_t DebugData[28];
enum : int {
    DEBUG_ERO = 0,          // dero: fleet strengths in the galaxy map's 2D fleet display
    DEBUG_SPWAR = 1,        // dspwar: toggled only
    DEBUG_IRANY = 2,        // dirany: fleet direction lines
    DEBUG_IRANYFULL = 3,    // diranyfull: full fleet direction lines
    DEBUG_BATTLE = 4,       // dbattle: space battles
    DEBUG_GRBATTLE = 5,     // dgrbattle: ground battles
    DEBUG_OVERRUN = 6,      // doverrun: space overrun
    DEBUG_GROVERRUN = 7,    // dgroverrun: ground overrun
    DEBUG_SPEED = 8,        // dspeed: speed booster of the strategic tick
    DEBUG_AI_OFF = 9,       // dai: computer players and battle AI off (the developer file's "ai" = 0 stores 1)
    DEBUG_MOUSE = 10,       // dmouse: hot-zone overlay
    DEBUG_DIP = 11,         // ddip: forced answer to diplomatic offers, 0 random, 1 no, other yes
    DEBUG_KEM = 12,         // dkem: forced result of spy missions
    DEBUG_RESEARCH = 13,    // dresearch: research switch
    DEBUG_STORYLINE = 14,   // the storyline number the developer display shows: the controller's story id
    DEBUG_STORYMAP = 15,    // the story map number the developer display shows: the campaign map's scenario
    DEBUG_SCENARIO = 17,    // dscenario: scenario saving
    DEBUG_MEASURE = 18,     // dmeasure: profiling display (while DEBUGX is set)
    DEBUG_LOG_OFF = 19,     // 0 while logging is on; set at start-up
    DEBUG_SINGLELOG = 20,   // "singlelog" of "init/config"
    DEBUG_LOGLEVEL = 21,    // "loglevel" of "init/config"
    DEBUG_START_STORY = 22, // the story a campaign starts with, 0 the usual one
    DEBUG_SCENEDIT = 23,    // dscenedit: scenario edit mode
    DEBUG_BOX = 24,         // dbox: box drawing in the space battle
    DEBUG_RND = 25,         // the seed of a campaign, a direct campaign and the demo, 0 the tick counter
};

extern bool DEBUGX;     // cheat mode, toggled by the command "debug"
extern bool DEBUGLEHET; // debugging allowed ("debugmode" of "init/config")
// The console's colour switch (its stored colours are recomputed when it flips).
extern bool KellZold;

// Interprets one finished chat line. The text may be changed in place (the story command cuts it at "/").
void ExecuteString(char* line);
// The host's "/kick NAME" (or "/kill NAME"), typed in the game's chat line or the lobby's: the player named (a seat
// number 1 to 8, a race or a player name) is removed (Start_RemovePlayer); a name of nobody, or the host's own, is
// answered where it was typed. True when the line was such a command, which then goes to nobody as chat.
bool Console_KickLine(const char* line);

// The console's own refusals, shown in colour 6: a number that names no empire, planet or fleet, a file name with
// other characters than letters, digits, '_' and '-', and a command that would change the world of one peer only.
extern const char* const Console_NoSuchEmpire;
extern const char* const Console_NoSuchPlanet;
extern const char* const Console_NoSuchFleet;
extern const char* const Console_BadFileName;
extern const char* const Console_NotInMultiplayer;
