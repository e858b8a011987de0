// Stand-in for the new-game set-up; see the header.
#include "sources_base/placeholders/newgame.h"

#include "sources_base/legacy_reset.h"

// Holds four switches whose start values are repeated in the registered reset; the two lists have
// to agree, or a reset would leave another state than a fresh start.
bool ProgramNowStarting = false;
bool DiplomaciaEngedelyezve = true;
bool SpyEngedelyezve = true;
bool TradeEngedelyezve = true;

namespace {
// The comma operator makes the constant true after the registration call has run.
const bool registered = (Legacy_RegisterReset([] {
                             ProgramNowStarting = false;
                             DiplomaciaEngedelyezve = true;
                             SpyEngedelyezve = true;
                             TradeEngedelyezve = true;
                         }),
                         true);
} // namespace
