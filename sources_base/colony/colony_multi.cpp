// The colony's network commands; see the header.
#include "sources_base/colony/colony_multi.h"

#include "kxlib/stdh/log_file.h"
#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_speech.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/speech.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr const char* NevColonyMulti = "MULTIGET_Colony";

// --- Ranges ------------------------------------------------------------------------------------------------------

bool racs(int x, int y) { return x >= 0 && x < 200 && y >= 0 && y < 200; }

// Planet p's battlefield; p is a checked planet.
WF& mezo(int p) { return *battlefield_of(p); }

// The sender's occupied building slot s on its own planet p; null otherwise.
EpuletTipus* sajat_epulet(int p, int s, int kuldo) {
    if (!LetezoBolygo(p) || Bolygok[p].pTulaj != kuldo || s < 1 || s > BuildingSlots(p)) return nullptr;
    EpuletTipus* e = &Epuletek[p][s];
    return BuildingOfType(e->eTipus) ? e : nullptr;
}

// The sender's unit in use at slot u of planet p's battlefield; null otherwise.
WF_Tank* sajat_egyseg(int p, int u, int kuldo) {
    if (!LetezoBolygo(p)) return nullptr;
    WF_Tank* egyseg = mezo(p).Unit(u);
    return egyseg && egyseg->side == kuldo ? egyseg : nullptr;
}

bool hasznalt_egyseg(int p, int u) { return mezo(p).Unit(u) != nullptr; }

// The colony screen shows planet p.
bool mutatja(int p) { return AktKep == 3 && AktPlanet == p; }

int ar(int kuldo, int tipus) { return GetGyartasAr(kuldo, EpuletekLeiro[tipus].Talalmany); }

// The local player's error line: the text's "%s" replaced by the building type's invention name.
void hibasor(int tipus) {
    const TalalmanyTipus& t = Talalmanyok[EpuletekLeiro[tipus].Talalmany];
    std::string sor(GetString(3, 2, 10));
    const size_t at = sor.find("%s");
    if (at != std::string::npos) sor.replace(at, 2, std::string(t.rNev, strnlen(t.rNev, sizeof t.rNev)));
    ScrollHibaUzenet(sor.c_str());
}

void fizet_colony_multi(int kuldo, int osszeg) {
    MoneyHozzaadLog(kuldo, 0, osszeg, __FILE__, __LINE__);
}

// --- The commands ------------------------------------------------------------------------------------------------

void epit() {
    int kuldo, p = 0, tipus = 0, x = 0, y = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_EPIT, kuldo, {{&p, 4}, {&tipus, 4}, {&x, 4}, {&y, 4}}))
        return;
    // The order came back, whatever it holds: the screen may send the next one.
    if (kuldo == EN && NemSzabadEpiteni > 0) --NemSzabadEpiteni;
    if (!LetezoBolygo(p) || !BuildingOfType(tipus) || !racs(x, y)) return;
    // The screen builds only on the player's own planet: a peer's order for another's (or one conquered since)
    // would pay for a building there.
    if (Bolygok[p].pTulaj != kuldo) {
        KXLOG_REPEATED("%s: build order of empire %d for planet %d of empire %d; dropped", NevColonyMulti, kuldo, p,
                       int(Bolygok[p].pTulaj));
        return;
    }
    const bool ingyen = DebugData[DEBUG_SCENEDIT] != 0;
    const int osszeg = ar(kuldo, tipus);
    if (ingyen || MoneyMennyi(kuldo, 0) >= osszeg) {
        if (!ingyen) fizet_colony_multi(kuldo, -osszeg);
        const int s = EpuletNewSearchLocation(p, tipus, false, 0, x, y);
        // No site fits: the same on every machine, so the price goes back rather than being lost.
        if (s == 0 && !ingyen) fizet_colony_multi(kuldo, osszeg);
        if (mutatja(p) && !Belep && !Atlepes && CanModifyAktEpulet && Bolygok[p].pTulaj == EN) AktEpulet = s;
    } else if (kuldo == EN) {
        hibasor(tipus);
        if (mutatja(p) && !Atlepes) {
            ColonyRemoveBuilding = true;
            ColonyBuildingPlace = false;
        }
    }
}

void lebont() {
    int kuldo, p = 0, s = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_LEBONT, kuldo, {{&p, 4}, {&s, 4}})) return;
    const EpuletTipus* e = sajat_epulet(p, s, kuldo);
    if (!e) return;
    fizet_colony_multi(kuldo, ar(kuldo, e->eTipus) / 2);
    EpuletDelete(p, s);
}

// Commands 33 and 306: toggle a bit of the sender's building.
void bit_valt(int tipus, uint8_t bit) {
    int kuldo, p = 0, s = 0;
    if (!Multi_GetExact(NevColonyMulti, tipus, kuldo, {{&p, 4}, {&s, 4}})) return;
    if (EpuletTipus* e = sajat_epulet(p, s, kuldo)) e->buildingState ^= bit;
}

void mozog(int tipus) {
    int kuldo, p = 0, u = 0, x = 0, y = 0;
    if (!Multi_GetExact(NevColonyMulti, tipus, kuldo, {{&p, 4}, {&u, 4}, {&x, 4}, {&y, 4}})) return;
    WF_Tank* egyseg = sajat_egyseg(p, u, kuldo);
    if (!egyseg || !racs(x, y)) return;
    if (tipus == MULTI_COLONY_UTPONT) {
        egyseg->waypoints.Add(x, y);
    } else if (!(egyseg->tankflags & TF_RETREATING)) {
        egyseg->waypoints.Empty();
        egyseg->MoveG(x, y);
    }
}

void tamad() {
    int kuldo, p = 0, u = 0, cel = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_TAMAD, kuldo, {{&p, 4}, {&u, 4}, {&cel, 4}})) return;
    WF_Tank* egyseg = sajat_egyseg(p, u, kuldo);
    if (!egyseg) return;
    const bool jo_cel = cel < 0 ? cel >= -BuildingSlots(p) && GrWarBuilding(p, -cel) : hasznalt_egyseg(p, cel);
    if (!jo_cel) return;
    egyseg->waypoints.Empty();
    egyseg->SetTarget(cel);
}

void megall() {
    int kuldo, p = 0, u = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_ALLJ, kuldo, {{&p, 4}, {&u, 4}})) return;
    if (WF_Tank* egyseg = sajat_egyseg(p, u, kuldo)) egyseg->Stop();
}

void nezi() {
    int kuldo, p = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_NEZI, kuldo, {{&p, 4}})) return;
    if (p == -1 || LetezoBolygo(p)) KiMelyikBolygonVan[kuldo - 1] = p;
}

void onmegsemmisito(int tipus) {
    int kuldo, p = 0;
    if (!Multi_GetExact(NevColonyMulti, tipus, kuldo, {{&p, 4}})) return;
    if (!LetezoBolygo(p) || Bolygok[p].pTulaj != kuldo) return;
    mezo(p).selfdestruct = tipus == MULTI_COLONY_ONMEGSEMMISITO ? 399 : -1;
}

void robbant() {
    int kuldo, p = 0, u = 0, ero = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_ROBBANT, kuldo, {{&p, 4}, {&u, 4}, {&ero, 4}})) return;
    WF_Tank* egyseg = sajat_egyseg(p, u, kuldo);
    // Only a unit that carries the charge sets it off.
    if (egyseg && (ero == 0 || ero == 1) && (egyseg->weaponkinds & (ero == 0 ? 0x40u : 0x80u)))
        egyseg->Detonate(ero, &mezo(p), u);
}

void visszavonul() {
    int kuldo, p = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_VISSZAVONUL, kuldo, {{&p, 4}})) return;
    if (!LetezoBolygo(p)) return;
    LandingZones[p - 1].Free();
    if (mutatja(p) && !Belep && !Atlepes) ColonySpeaker.Play(1, kuldo == EN ? BESZED_RETREAT : BESZED_ENEMY_RETREAT);
    uint8_t& jel = mezo(p).retreat[kuldo - 1];
    jel = !jel;
}

void legicsapas() {
    int kuldo, p = 0, x = 0, y = 0, fajta = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_LEGICSAPAS, kuldo,
                        {{&p, 4}, {&x, 4}, {&y, 4}, {&fajta, 4}}))
        return;
    if (!LetezoBolygo(p) || !racs(x, y) || fajta < 0 || fajta > 1) return;
    // A strike needs the sender's full charge (fighters 200, capital ships 300).
    if (mezo(p).strikecharge[kuldo - 1][fajta] < (fajta == 0 ? 200 : 300)) return;
    mezo(p).ShotSpecWeapon(x, y, fajta, kuldo);
    mezo(p).strikecharge[kuldo - 1][fajta] = 0;
}

void javit() {
    int kuldo, p = 0, s = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_JAVIT, kuldo, {{&p, 4}, {&s, 4}})) return;
    EpuletTipus* e = sajat_epulet(p, s, kuldo);
    if (!e) return;
    const int osszeg = EpuletJavitasAr(p, s);
    if (MoneyMennyi(kuldo, 0) >= osszeg) {
        fizet_colony_multi(kuldo, -osszeg);
        // Each call takes the damage as it then stands: the first repairs fully.
        for (int i = 0; i < 6; ++i) EpuletDamage(p, s, -e->eDamage, false, 10000);
    } else if (kuldo == EN) {
        hibasor(e->eTipus);
    }
}

void akna() {
    int kuldo, p = 0, u = 0;
    uint8_t be = 0;
    if (!Multi_GetExact(NevColonyMulti, MULTI_COLONY_AKNA, kuldo, {{&p, 4}, {&u, 4}, {&be, 1}})) return;
    if (WF_Tank* egyseg = sajat_egyseg(p, u, kuldo)) egyseg->layingmines = be != 0;
}

void alkalmaz_colony_multi(int tipus) {
    switch (tipus) {
    case MULTI_COLONY_EPIT: epit(); break;
    case MULTI_COLONY_LEBONT: lebont(); break;
    case MULTI_COLONY_JAVITAS_JEL: bit_valt(tipus, eRepair); break;
    case MULTI_COLONY_MOZOG:
    case MULTI_COLONY_UTPONT: mozog(tipus); break;
    case MULTI_COLONY_TAMAD: tamad(); break;
    case MULTI_COLONY_ALLJ: megall(); break;
    case MULTI_COLONY_NEZI: nezi(); break;
    case MULTI_COLONY_ONMEGSEMMISITO:
    case MULTI_COLONY_ONMEGSEMMISITO_KI: onmegsemmisito(tipus); break;
    case MULTI_COLONY_ROBBANT: robbant(); break;
    case MULTI_COLONY_VISSZAVONUL: visszavonul(); break;
    case MULTI_COLONY_LEGICSAPAS: legicsapas(); break;
    case MULTI_COLONY_KAPCSOLO: bit_valt(tipus, eKikapcsolva); break;
    case MULTI_COLONY_JAVIT: javit(); break;
    case MULTI_COLONY_AKNA: akna(); break;
    default:
        Multi_Skip(NevColonyMulti, tipus, "colony"); // never sent
    }
}

} // namespace

void MULTIGET_Colony() {
    for (;;) {
        int tipus = Multi_GetNextTipus(MULTI_COLONY_EPIT, MULTI_COLONY_ONMEGSEMMISITO);
        if (tipus < 0) tipus = Multi_GetNextTipus(300, 399);
        if (tipus < 0) return;
        alkalmaz_colony_multi(tipus);
    }
}
