// Stand-in for the join of a running game (its issue): the host's removal of a held joining player, which the
// waiting overlay's refuse button asks for; recorded in the call log.
#pragma once

void Multi_KickJoiningPlayer();
