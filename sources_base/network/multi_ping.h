// The host's ping of its clients and the game speed that follows the slowest link: every cycle the host pings each
// other human player, takes the answers, smooths the worst round trip and sends a new speed (record 1027) when the
// mean leaves the current speed's band, so that every peer switches at the same replayed turn.
#pragma once

#include <cstdint>

// Per empire 1 to 8: minus the send time (ms) while a ping is out, the round trip once answered, 0 once counted.
extern int32_t PingTimes[9];
extern int32_t LastPingID;    // the id of the last ping sent
extern int32_t LastPingCheck; // the last ping cycle evaluated

// The speed bands by speed - 1: below the lower bound the speed steps down, above the upper one it steps up.
extern const int32_t PingLowerBound[6];
extern const int32_t PingUpperBound[6];

// Host: evaluates the last cycle (forced), then pings every other human player on its link.
void SendPing();
// Host: a client's answer to ping id; an answer of an older cycle, or from an empire outside 1 to 8, is ignored.
void ReceivePong(int empire, int id);
// Host: evaluates a cycle of answers (not forced: only once every answer is here) and sends a new speed.
void CheckPingStat(int forced);
// The smoothed worst round trip (ms) the last evaluation left.
int32_t CheckPingStat_MeanValue();
