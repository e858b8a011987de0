// The diplomacy screen's state and its sub-tick animation values. See the header.
#include "sources_base/diplomacy/diplomac_screen.h"

#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Holds the values the diplomacy screen is drawn from and moves them on in small steps.
// FRISSIT_Diplomacy2 does nothing while another screen is current; otherwise it advances the
// opening or closing frame, the half turn and the fades, steered by flags set elsewhere. The
// drawing reads the results from these shared globals. ds_reset puts them back to their starting
// values.
bool dipKELLKINYITAS = true, dipKINYITVA = false, dipBECSUKAS = false, dipELINDULT = false;
float dipframe = 0, dipmozgato = 0, fejetransp = 0, infotransp = 0, mymstransp = 0, thmstransp = 0,
      dipkeringeto = 0, Atfordulas = 30, dipAtvaneFordulva = 0, dipwireframe = 0;
int32_t dipFrameValtozo = 0;
bool VanSajatSzoveg = false, VanMasikSzoveg = false;
bool Szoveg1, Szoveg2, Szoveg3, Szoveg4, Szoveg5;
faderstruktura DipFejF;
Hang Dip_Hangok[3];
char AnimNeve[50];

namespace {

constexpr float DS_PI = 3.14159265358979f;

float ds_kozott(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}

void ds_reset() {
    dipKELLKINYITAS = true;
    dipKINYITVA = dipBECSUKAS = dipELINDULT = false;
    dipframe = dipmozgato = fejetransp = infotransp = mymstransp = thmstransp = dipkeringeto = 0;
    dipAtvaneFordulva = dipwireframe = 0;
    Atfordulas = 30;
    dipFrameValtozo = 0;
    VanSajatSzoveg = VanMasikSzoveg = false;
    Szoveg1 = Szoveg2 = Szoveg3 = Szoveg4 = Szoveg5 = false;
    std::memset(&DipFejF, 0, sizeof DipFejF);
    // These two belong to the diplomacy state: -1 makes the next tick see a new day, and false
    // holds back its offer checks until a game starts.
    DipOldNap = -1;
    DiplomacyStarted = false;
    AnimNeve[0] = 0;
}
QTV_AT_START(Legacy_RegisterReset(&ds_reset));

} // namespace

void FRISSIT_Diplomacy2() {
    if (AktKep != SCREEN_DIPLOMACY) return;
    FaderDesignFrissito(&DipFejF);
    dipkeringeto += 0.0006f;
    // From 0 to 80 takes 280 calls, about 2.8 seconds at one call per 10 ms; closing takes 0.6 a
    // call.
    if (dipKELLKINYITAS && !dipBECSUKAS && !dipKINYITVA && dipELINDULT)
        dipframe = std::min(dipframe + 2.0f / 7.0f, 80.0f);
    if (dipKELLKINYITAS && dipBECSUKAS) dipframe = std::max(dipframe - 0.6f, 0.0f);
    // Resting value is 30. Once set lower, it climbs by 0.2 until its whole part is 30, then the
    // angle flips between 0 and pi once, because the outer test stops further steps.
    if (dipframe >= 60 && int(Atfordulas) != 30) {
        Atfordulas += 0.2f;
        if (int(Atfordulas) == 30) dipAtvaneFordulva = dipAtvaneFordulva == 0 ? DS_PI : 0.0f;
    }
    if (dipKINYITVA)
        for (int32_t& v : SzinallitoDesignTablazat)
            v = KELLKINYITASDEFAULT ? std::min(v + 1, 100) : 100;
    if (PlayerSelected != -1) infotransp = std::min(infotransp + 1.6f, 127.0f);
    // The own text appears in 8 calls (16 each up to 127) but needs 80 to fade at 1.6.
    mymstransp = ds_kozott(VanSajatSzoveg ? mymstransp + 16 : mymstransp - 1.6f, 0, 127);
    thmstransp = ds_kozott(VanMasikSzoveg ? thmstransp + 1.6f : thmstransp - 1.6f, 0, 127);
}
