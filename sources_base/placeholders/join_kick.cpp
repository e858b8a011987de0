// Stand-in for the removal of a joining player; see the header.
#include "sources_base/placeholders/join_kick.h"

#include "sources_base/placeholders/call_log.h"

void Multi_KickJoiningPlayer() { Placeholder_Record("Multi_KickJoiningPlayer"); }
