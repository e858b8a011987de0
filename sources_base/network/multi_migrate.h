// The host change: when a client's link to the host closes during a game, every remaining peer picks the same new
// host from the same tables (the lowest-numbered human empire still connected) without a word exchanged. The new
// host waits on its listening socket (5201) for the others to come back and drops whoever does not; the others
// reconnect to it there with their old client ids and send it the turns they hold; a player left alone carries on
// as host of itself.
#pragma once

#include <cstdint>

extern int32_t MultiPlayerReconnectingMode; // 1 while the new host waits for the others (the overlay's notice)

// The link to the host closed during a game. The change itself runs at the next network pass of the legacy thread
// (Multi_HandleHostLost): the close arrives inside the relay client's delivery of socket events, whose sockets the
// change closes and opens, and whose waits would pump that same delivery again.
void Multi_HostLost();
// Runs a host change that is due; the game does not advance meanwhile. A client that holds a turn otherwise than its
// host sent it (Multi_HostChangeConflict) leaves with reason MULTI_REASON_OUT_OF_STEP. A new host sends out, with
// that reason too, each returning player whose signatures prove he lied about a turn of the change
// (Multi_HostChangeLiars), and plays on with the rest. Each change writes one log line: who left, who hosts now; an
// end out of step one with its cause; a player sent out one with his name and what proves his lie.
void Multi_HandleHostLost();
// Waits until wait_flag[index] is set or the time has passed, pumping the relay client and sleeping 20 ms between
// looks; a time-out of index 1 (the others' return to the new host) is logged. Answers the flag.
int WaitForFlag(int milliseconds, int index);
