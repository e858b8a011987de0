// Stand-in for the information screen (screen 9); see the header.
#include "sources_base/placeholders/info_renamed.h"

#include "sources_base/placeholders/call_log.h"

// Each function leaves its name in the call log and touches none of the screen state below, so the
// pop-up flags, the animation values and the planet textures change only through other code or a
// reset. The registered resets return the state they cover to its starting values.
void Info_Belep() { Placeholder_Record("Info_Belep"); }
void Info_Kilep() { Placeholder_Record("Info_Kilep"); }
void Info_Main() { Placeholder_Record("Info_Main"); }
void Info_MouseInit() { Placeholder_Record("Info_MouseInit"); }
void Info_MouseInit2() { Placeholder_Record("Info_MouseInit2"); }
void FRISSIT_Info2() { Placeholder_Record("FRISSIT_Info2"); }

int32_t* BolygoFlottaTomb = nullptr;

#include "sources_base/at_start.h"
#include "sources_base/legacy_reset.h"

bool VoltHarc = false;
bool infoKINYITVA = false;
bool infoBECSUKAS = false;
float infoframe = 0;
float infoFelfadeles = 0;
bool Info_StarLogMode = false;

void Info_InitializeTriangleToStartPosition() { Placeholder_Record("Info_InitializeTriangleToStartPosition"); }

namespace {
// The open flag and the frame number go back together, since frame 0 belongs to a closed pop-up.
QTV_AT_START(Legacy_RegisterReset([] {
    VoltHarc = false;
    infoKINYITVA = infoBECSUKAS = Info_StarLogMode = false;
    infoframe = infoFelfadeles = 0;
}));
} // namespace

#include "sources_base/legacy_reset.h"

bool InfoKellenekOldDolgok;

namespace {
QTV_AT_START(Legacy_RegisterReset([] { InfoKellenekOldDolgok = false; }));
} // namespace

bool InfoSelectTax, InfoSelectAutoBuild, InfoSelectPriority;

textureDescriptor_* BolygoTexturak[9] = {};

namespace {
// Clears the nine pointers only; the texture records they pointed to are not released here.
QTV_AT_START(Legacy_RegisterReset([] {
    for (textureDescriptor_*& t : BolygoTexturak)
        t = nullptr;
}));
} // namespace

void InfoLoadBolygoTexturak() { Placeholder_Record("InfoLoadBolygoTexturak"); }
