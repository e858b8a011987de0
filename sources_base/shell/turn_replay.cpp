// The replay of a turn: every module's receive function takes its own record types, in one order on every peer.
#include "sources_base/world/multipl_turns.h"

#include "sources_base/colony/colony_multi.h"
#include "sources_base/design/design.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/information/info_multi.h"
#include "sources_base/research/research.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/story/story_events.h"
#include "sources_base/trade/trade.h"

void Multi_ReplayTurn() {
    MULTIGET_Colony();    // 31 to 39, 300 to 399
    MULTIGET_Research();  // 41 to 49
    MULTIGET_Starmap();   // 1 to 9, 20 to 29, 1020 to 1039, 2000
    MULTIGET_Design();    // 51 to 59
    MULTIGET_Diplomacy(); // 61 to 65
    MULTIGET_Spy();       // 71 to 79
    MULTIGET_Info();      // 91 to 99
    MULTIGET_Story();     // 101 to 109
    MULTIGET_Trade();     // 81
    MULTIGET_SpaceWar();  // 110 to 119, 1100 to 1110
}
