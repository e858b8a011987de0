// The information screen's commands: an empire's budget shares and lower money limit, taken from the replayed
// turn on every peer alike.
#pragma once

constexpr int MULTI_INFO_BUDGET = 91; // f64 production, f64 automatic-building and f64 research share
constexpr int MULTI_INFO_LIMIT = 92;  // f64 lower money limit

// Takes the commands 91 to 99 of the replayed turn; each is checked before it changes the money tables.
void MULTIGET_Info();
