// The diplomacy screen's state, its sub-tick animation values, the per-tick diplomacy and the new-game
// set-up. See the header.
#include "sources_base/diplomacy/diplomac_screen.h"

#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/routines.h"
#include "sources_base/espionage/spy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool dipKELLKINYITAS = true, dipKINYITVA = false, dipBECSUKAS = false, dipELINDULT = false;
float dipframe = 0, dipmozgato = 0, fejetransp = 0, infotransp = 0, mymstransp = 0, thmstransp = 0,
      dipkeringeto = 0, Atfordulas = 30, dipAtvaneFordulva = 0, dipwireframe = 0;
int32_t dipFrameValtozo = 0;
bool VanSajatSzoveg = false, VanMasikSzoveg = false;
bool Szoveg1, Szoveg2, Szoveg3, Szoveg4, Szoveg5;
faderstruktura DipFejF;
bool DiplomacyStarted = false;
Hang Dip_Hangok[3];
char AnimNeve[50];

namespace {

constexpr float DS_PI = 3.14159265358979f;

bool ds_birodalom(int e) {
    return e >= 1 && e <= 18;
}
bool ds_haboru(int a, int b) {
    return ds_birodalom(a) && ds_birodalom(b) && Viszony[a][b].vSzovetsegiAllapot == 1;
}
bool ds_tulaj(int empire, int planet) {
    return planet >= 1 && planet <= std::min(HanyBolygo, 200) && Bolygok[planet].pTulaj == empire;
}
// The empire holds a kidnapped family member (the table covers the players 1 to 8).
bool ds_elrabolt(int e) {
    return e >= 1 && e <= 8 && CsaladtagElrabolvaKi[e] > 0;
}

// The subject of a waiting offer has gone: the offer lapses.
bool ds_lejart(const DiplomaciaiUzenetTipus& m) {
    const int s = m.Kitol, r = m.Kinek, t = m.Data1, p = m.Data2, u = m.Data3, q = m.Data4;
    switch (m.Tipus) {
    case DIP_SZERZODES:
        return t == 5 && ds_birodalom(s) && ds_birodalom(r) && Viszony[s][r].vSzovetsegiAllapot == 5;
    case DIP_CSERE:
        return (t == 4 && !ds_elrabolt(r)) || (t == 2 && !ds_tulaj(s, p)) || (t == 5 && ds_haboru(p, s)) ||
               (u == 4 && !ds_elrabolt(s)) || (u == 2 && !ds_tulaj(r, q)) || (u == 5 && ds_haboru(q, r));
    case DIP_KOVETELES:
        return (t == 4 && !ds_elrabolt(s)) || (t == 2 && !ds_tulaj(r, p)) || (t == 5 && ds_haboru(p, r));
    case DIP_AJANDEK:
        return (t == 4 && !ds_elrabolt(r)) || (t == 2 && !ds_tulaj(s, p)) || (t == 5 && ds_haboru(p, s));
    default:
        return false;
    }
}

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
    if (dipKELLKINYITAS && !dipBECSUKAS && !dipKINYITVA && dipELINDULT)
        dipframe = std::min(dipframe + 2.0f / 7.0f, 80.0f);
    if (dipKELLKINYITAS && dipBECSUKAS) dipframe = std::max(dipframe - 0.6f, 0.0f);
    if (dipframe >= 60 && int(Atfordulas) != 30) {
        Atfordulas += 0.2f;
        if (int(Atfordulas) == 30) dipAtvaneFordulva = dipAtvaneFordulva == 0 ? DS_PI : 0.0f;
    }
    if (dipKINYITVA)
        for (int32_t& v : SzinallitoDesignTablazat)
            v = KELLKINYITASDEFAULT ? std::min(v + 1, 100) : 100;
    if (PlayerSelected != -1) infotransp = std::min(infotransp + 1.6f, 127.0f);
    mymstransp = ds_kozott(VanSajatSzoveg ? mymstransp + 16 : mymstransp - 1.6f, 0, 127);
    thmstransp = ds_kozott(VanMasikSzoveg ? thmstransp + 1.6f : thmstransp - 1.6f, 0, 127);
}

void FRISSIT_Diplomacy() {
    if (Nap != DipOldNap) {
        DipOldNap = Nap;
        if (Honap == 1 && Nap == 1)
            for (int e = 1; e <= 18; ++e) {
                VoltmarUdvozloUzenetEbbenAzEvben[e] = 0;
                ++HanyevesAzUralkodo[e];
            }
    }
    if (!DiplomacyStarted) return;
    MI_Diplomacy();
    MostHanyPlayerVan = KigyujtPlayerek();
    for (int i = 0; i < std::clamp(MaxPlayerek, 0, int(DIP_KAPCSOLAT_MAX)); ++i) {
        DipPlayerTipus& c = AktPlayerek[i];
        if (!c.AjanlatVan || c.FogadottAjanlat.Visszavonva || !ds_lejart(c.FogadottAjanlat)) continue;
        c.FogadottAjanlat.Visszavonva = 1;
        c.AjanlatVan = 0;
        AutoCancelMessage(c.FogadottAjanlat.Kitol);
    }
}

void NEWGAME_Diplomacy() {
    Diplomacy_ReadSpecials();
    MaxPlayerek = 0;
    PendingOffersClear();
    for (int i = 0; i < DIP_KAPCSOLAT_MAX; ++i)
        InitBirodalom(i);
    DiplomacyStarted = true;
    // The rulers' data take part in what the menus offer and the texts say, so every peer must draw the same:
    // the draws come from the rules generator as seeded for the game, not from a clock.
    for (int e = 1; e <= 18; ++e) {
        BirodalmiMacskak[e] = random(10);
        BirodalmiPapagajok[e] = random(10);
        BirodalmiEvfordulok[e] = random(12) + 1;
        BirodalmiGyengesegek[e] = random(10);
        HanyevesAzUralkodo[e] = random(10) + 30;
        VoltmarUdvozloUzenetEbbenAzEvben[e] = 0;
    }
    DipOldNap = -1;
    dipKINYITVA = false;
}
