// Stand-in for the developer switches of the legacy console until they land: the debug record and the developer
// mode flags.
#pragma once

#include <cstdint>

// The debug record: 28 signed 32-bit switches.
extern int32_t DebugData[28];
// Entries the legacy core uses. The computer players are off while DEBUG_AI_OFF is set (the developer file's "ai"
// key stores 1 for the value 0); DEBUG_LOG_OFF is 0 while logging is on. The places of "singlelog" and
// "loglevel" are this stand-in's choice among the entries the console does not touch.
enum : int {
    DEBUG_AI_OFF = 9,
    DEBUG_MOUSE = 10,
    DEBUG_LOG_OFF = 19,
    DEBUG_SINGLELOG = 20,
    DEBUG_LOGLEVEL = 21,
};

extern bool DEBUGX;     // developer mode
extern bool DEBUGLEHET; // developer mode allowed ("debugmode" of "init/config")
