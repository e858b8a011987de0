// Stand-in for the ground battles; see the header.
#include "sources_base/placeholders/grwar.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/legacy_reset.h"

void GroundWarSetBattleStatus() { Placeholder_Record("GroundWarSetBattleStatus"); }
void FRISSIT_Grwar() { Placeholder_Record("FRISSIT_Grwar"); }
void GenerateSpecFXRandoms() { Placeholder_Record("GenerateSpecFXRandoms"); }

int GetWarfareStatus_Answer = 0;

int GetWarfareStatus(int planet) {
    Placeholder_Record("GetWarfareStatus", planet);
    return GetWarfareStatus_Answer;
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
        GetWarfareStatus_Answer = 0;
    }), true);
} // namespace
