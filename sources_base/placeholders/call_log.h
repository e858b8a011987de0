// The record of calls into the stand-ins of later issues: tests read which stand-ins the legacy runtime called,
// in which order and with which leading arguments, and may act inside a call through the hook.
#pragma once

#include <cstdint>
#include <vector>

struct PlaceholderCall {
    const char* name; // the stand-in's function name (a literal)
    int64_t a;        // its first integer argument, 0 when it has none
    int64_t b;        // its second integer argument, 0 when it has none
};

// The calls since the last reset, oldest first.
std::vector<PlaceholderCall>& Placeholder_Calls();
// Records a call (while recording is on), then runs the hook.
void Placeholder_Record(const char* name, int64_t a = 0, int64_t b = 0);
// How many recorded calls carry this name.
int Placeholder_Count(const char* name);
// Run after every recorded call; a test uses it to act inside a stand-in (a screen's per-frame function that
// requests another screen, for instance). Null for none.
extern void (*Placeholder_Hook)(const PlaceholderCall& call);
// Off: calls are not kept, the hook still runs (long runs, benchmarks). On at start.
extern bool Placeholder_Recording;
