// The colony's world state that a new game sets; see the header.
#include "sources_base/colony/colony_state.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"

#include <cstring>

CString MaffiaNev[64];
int32_t Colony_elozo_foldrenges = 0, Colony_foldrenges = 0, Colony_foldrenges_ido = 0;

namespace {

void colony_state_reset() {
    for (CString& n : MaffiaNev) n = CString();
    Colony_elozo_foldrenges = Colony_foldrenges = Colony_foldrenges_ido = 0;
}

QTV_AT_START(colony_state_reset(), Legacy_RegisterReset(colony_state_reset));

} // namespace

void NEWGAME_Colony() {
    NewTextFile file;
    NewTextReset(&file, "maffia.txt");
    for (CString& name : MaffiaNev) {
        // A longer line is cut at 511 bytes; the reader skips its rest.
        char line[512] = {};
        NewTextReadLn(&file, line);
        if (char* quote = std::strchr(line, '"')) *quote = 0;
        name = CString(line);
    }
    NewTextClose(&file);
    Colony_elozo_foldrenges = Colony_foldrenges = Colony_foldrenges_ido = 0;
}
