// Stand-in for the race choice and the campaign start; see the header.
#include "sources_base/placeholders/fajvalasztas.h"

#include "sources_base/at_start.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Holds the state of the campaign race choice and records the calls made on it. The functions
// compute nothing: apart from InitFajvalasztas, which restores the opening state, they leave these
// variables as they are, so any animation or pick has to be written from outside. The registered
// reset restores the same opening state and more.
int32_t LastKijelolt = -1;
int32_t FajValasztasSelectedRace = -1;
bool FajValasztasFajKivalasztva = false;
bool FajValasztasStartGame = false;
int32_t FajValasztasNehezsegiSzint = 0;
bool FajValasztasFajKivalsztvaBecsukas = false;
float FajVSzetnyilas = 0, FajVSzetnyilasCel = 100;
float FajVFrame = 0;
bool FajVKINYITVA = false;
bool VanFajVLight1 = false;
float MozgatKorYadder = 0, MozgatKorYadderCel = 0;
float MainKorMozgatoValtozo = 0;

namespace {

// Shared by InitFajvalasztas and the reset, so a new opening and a full reset agree on these
// values.
void opening_state() {
    LastKijelolt = -1;
    FajVFrame = 0;
    FajVKINYITVA = false;
    FajVSzetnyilas = 0;
    // The target differs from the current value of 0, so the choice starts folded with its
    // unfolding still to run.
    FajVSzetnyilasCel = 100;
    FajValasztasSelectedRace = -1;
    FajValasztasFajKivalasztva = FajValasztasFajKivalsztvaBecsukas = FajValasztasStartGame = false;
    FajValasztasNehezsegiSzint = 0;
}

QTV_AT_START(Legacy_RegisterReset([] {
    opening_state();
    // From here on the values belong to the full reset only; InitFajvalasztas leaves the light
    // flag, ring offset and turning angle as they were.
    VanFajVLight1 = false;
    MozgatKorYadder = MozgatKorYadderCel = 0;
    MainKorMozgatoValtozo = 0;
}));

} // namespace

void LoadFajValasztasVektor() { Placeholder_Record("LoadFajValasztasVektor"); }
void InitFajvalasztas() {
    Placeholder_Record("InitFajvalasztas");
    // Runs after the hook, so whatever a hook sets in these variables during this call is
    // overwritten.
    opening_state();
}
void ForgatFajvalasztasDolgai() { Placeholder_Record("ForgatFajvalasztasDolgai"); }
void KiirFajInfoSzoveg() { Placeholder_Record("KiirFajInfoSzoveg"); }
void CheckCampaignGameStart() { Placeholder_Record("CheckCampaignGameStart"); }
void CampaignGameStart() { Placeholder_Record("CampaignGameStart"); }
void RemoveFajVLight() { Placeholder_Record("RemoveFajVLight"); }
void VisszaAllitFajvalasztasKezdoPoziciok() { Placeholder_Record("VisszaAllitFajvalasztasKezdoPoziciok"); }
void ReadDebugData() { Placeholder_Record("ReadDebugData"); }
void LoadFajInfoText() { Placeholder_Record("LoadFajInfoText"); }
void InitKiirInfoSzoveg() { Placeholder_Record("InitKiirInfoSzoveg"); }
void InfoBelerakSzoveg(int race) { Placeholder_Record("InfoBelerakSzoveg", race); }
void FrissitFajInfoSzoveg() { Placeholder_Record("FrissitFajInfoSzoveg"); }
