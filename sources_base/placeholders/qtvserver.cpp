// Stand-in for the relay-server client; see the header.
#include "sources_base/placeholders/qtvserver.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Answers connection questions from a preset flag and turns a game-list query into a state number
// without contacting a server. The game list and the time of the last answer are filled in by
// other code, and the reset empties everything.
int32_t qtv_gamequerystate = 0;
uint32_t qtv_lastquerytime = 0;
std::vector<std::map<std::string, std::string>> qtv_servergames;
bool qtvserver_connected = false;
std::string qtvserver_lastsearch;

bool qtvserver_init(bool reconnect) {
    Placeholder_Record("qtvserver_init", reconnect ? 1 : 0);
    return qtvserver_connected;
}

void qtvserver_query(const std::string& search) {
    Placeholder_Record("qtvserver_query");
    qtvserver_lastsearch = search;
    // With a last answer at 10000, a query at 15000 gives 2 and one at 15001 gives 1. The time
    // itself is not updated here, so repeated queries do not prolong the hold.
    qtv_gamequerystate = kxclock::ticks() - qtv_lastquerytime < 5001 ? 2 : 1;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    qtv_gamequerystate = 0;
    qtv_lastquerytime = 0;
    qtv_servergames.clear();
    qtvserver_connected = false;
    qtvserver_lastsearch.clear();
}));
} // namespace
