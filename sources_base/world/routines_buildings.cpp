// Buildings, capture, revolt and planet marks; see the header.
#include "sources_base/world/routines_buildings.h"

#include "sources_base/colony/building_ground.h"
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Keeps the planets' building slots and carries out what changes a planet as a whole: capture,
// revolt, marks and the epidemic. Buildings live in Epuletek[p], where eTipus 0 marks a free slot
// and the others keep their numbers, because the colony view and the battlefield address a
// building by slot. EpuletNew and EpuletDelete keep HanyEpulet in step with the slots and pass the
// change on to both. BolygoFellazad picks a new owner and leaves the hand-over to BolygoElfoglal.
// The epidemic combines a planet's pVirusIdo, its mark, a fleet flag and the global
// StoryAdat.VirusActive, which must agree with one another.
constexpr const char* ModulRoutinesBuildings = "routines_buildings.cpp";

constexpr int EPULET_BLOKK = 20;  // slots a building list grows by
constexpr int JARVANY_ROUTINES_BUILDINGS = 100;       // mark of an infected planet
constexpr int JARVANY_KOVET_ROUTINES_BUILDINGS = 101; // epidemic-related mark removed when the epidemic ends
constexpr int KORHAZ = 6;         // building type of a hospital
constexpr int FUGGETLEN = 10;     // the owner of a planet that revolted into independence

// Tutorial events of the local player's new buildings by type.
constexpr struct {
    int tipus, esemeny;
} TutorialEpuletek[] = {{2, 19}, {7, 29}, {52, 20}, {19, 23}, {21, 24}, {14, 35}, {50, 38}, {4, 41}};

bool bolygo_routines_buildings(int p) {
    return p >= 1 && p <= 200;
}

// A free slot within range still gives its record; null comes back for numbers outside 1 to
// BuildingSlots(p). Callers that need a standing building test eTipus too.
EpuletTipus* epulet(int p, int s) { return s >= 1 && s <= BuildingSlots(p) ? &Epuletek[p][s] : nullptr; }

// The colony screen shows planet p.
bool colony_mutatja(int p) { return AktKep == SCREEN_COLONY && AktPlanet == p; }

// Fleet numbers have holes marked SZABAD_FLOTTA, so a loop up to OsszHanyFlotta has to pass every
// number through this test.
bool flotta_routines_buildings(int f) {
    return f >= 1 && f <= OsszHanyFlotta && Flottak && Flottak[f].fTulaj != SZABAD_FLOTTA;
}

// A free slot of p's list: the lowest free one while some are free, otherwise the next one handed out after the
// list has grown when needed; 0 when the list cannot grow.
int szabad_slot(int p) {
    // HanyEpulet counts standing buildings and HanyEpuletLefoglalva the slots handed out so far,
    // so a smaller first number means a hole: 7 standing of 9 handed out leaves two slots to
    // reuse.
    if (HanyEpulet[p] < HanyEpuletLefoglalva[p]) {
        for (int s = 1; s <= BuildingSlots(p); ++s)
            if (Epuletek[p][s].eTipus == 0) return s;
    }
    // A full list of 20 grows to 40. The list may move in memory, so a building pointer or
    // reference taken before this call must not be used after it.
    if (!Epuletek[p] || HanyEpuletLefoglalva[p] >= HanyEpuletBlokk[p])
        OldReallocate(&Epuletek[p], int(sizeof(EpuletTipus)), &HanyEpuletBlokk[p], HanyEpuletBlokk[p] + EPULET_BLOKK);
    // Growth can fail, so the room is tested again before a new slot number is handed out.
    if (!Epuletek[p] || HanyEpuletLefoglalva[p] >= HanyEpuletBlokk[p]) return 0;
    return ++HanyEpuletLefoglalva[p];
}

// Percentage stored in eModosito, with 100 as the neutral value. The first matching mark sets it,
// so for type 53 mark 1561 (0) wins over 1531.
int modosito(int p, int t) {
    int m = 100;
    const bool eromu = t >= 19 && t <= 22;
    if (t == 53 && BolygoInfoIs(p, 1561))
        m = 0;
    else if (t == 53 && BolygoInfoIs(p, 1531))
        m = st_vGet(1531);
    else if (eromu && BolygoInfoIs(p, 1551))
        m = st_vGet(1551);
    else if (eromu && BolygoInfoIs(p, 1641))
        m = 120;
    // Stands after the chain so that mark -1651 brings types 19 to 22 to 0 whatever bonus was
    // chosen above.
    if (eromu && BolygoInfoIs(p, -1651)) m = 0;
    // The byte is stored first, as the record keeps it, and each factor works on the stored value.
    m = uint8_t(m);
    // The fraction is cut after each factor: type 54 with mark 1611 on surface 4 goes from 100 to
    // 133 and then to 199, not 199.5.
    if (t == 54 && BolygoInfoIs(p, 1611)) m = uint8_t(int(m * 1.33));
    if (t == 53 && Bolygok[p].pFelszin == 3) m = uint8_t(int(m * 1.5));
    if (t == 54 && Bolygok[p].pFelszin == 4) m = uint8_t(int(m * 1.5));
    return m;
}

// Planets of empire l and their average Manhattan distance from p.
void szomszed(int p, int l, int& n, float& d) {
    n = 0;
    double osszeg = 0.0;
    for (int q = 1; q <= std::min(HanyBolygo2, 200); ++q) {
        if (Bolygok[q].pTulaj != l) continue;
        ++n;
        osszeg += std::abs(double(Bolygok[q].px) - Bolygok[p].px) + std::abs(double(Bolygok[q].py) - Bolygok[p].py);
    }
    // With no planet of l the distance is 0, which would look like the nearest neighbour of all;
    // the caller therefore tests n as well.
    d = n ? float(osszeg / n) : 0.0f;
}

std::string nev_routines_buildings(const char* text, size_t max) {
    // The name may fill its whole field without a closing zero, so the length is limited to the
    // field size.
    return std::string(text, strnlen(text, max));
}

} // namespace

int BuildingSlots(int p) {
    if (!bolygo_routines_buildings(p) || !Epuletek[p]) return 0;
    // The slots handed out are held within the allocated capacity, so a loop up to this value
    // stays inside the list even if the two counters disagree.
    return std::clamp(HanyEpuletLefoglalva[p], 0, std::max(HanyEpuletBlokk[p], 0));
}

int EpuletNew(int p, int t, bool atOnce, float x, float y, int pct) {
    if (!bolygo_routines_buildings(p) || t < 1 || t > 55) {
        LEGACY_REPORT("bolygo(p) && t >= 1 && t <= 55", ModulRoutinesBuildings);
        return 0;
    }
    BolygoTipus& b = Bolygok[p];
    if (b.pTulaj == EN)
        for (const auto& te : TutorialEpuletek)
            if (te.tipus == t) TutorialCheckEvent(te.esemeny);

    const int s = szabad_slot(p);
    if (s == 0) return 0;
    // Counted once a slot is certain. Raising it before a failed szabad_slot would hide a hole
    // from the next search.
    ++HanyEpulet[p];
    const EpuletLeiroTipus& leiro = EpuletekLeiro[t];
    EpuletTipus& e = Epuletek[p][s];
    e.eTipus = uint8_t(t);
    e.eTulaj = b.pTulaj;
    // Damage is stored in points, not percent: HP 300 with pct 50 starts at 150, and pct 0 is an
    // undamaged building.
    e.eDamage = int32_t(int64_t(leiro.HP) * pct / 100);
    int ido = 0;
    if (!atOnce) {
        // An eEpIdo of 0 means finished. An EpitesiIdo of 3 gives 150, or 100 for race 4; the
        // owner is checked against 18 before it indexes PlayerFaj.
        ido = leiro.EpitesiIdo * 50;
        if (b.pTulaj <= 18 && PlayerFaj[b.pTulaj] == 4) ido = int(ido / 1.5);
    }
    e.eEpIdo = uint16_t(ido);
    e.ePlanet = uint8_t(p);
    e.ex = x;
    e.ey = y;
    e.eModosito = uint8_t(modosito(p, t));
    // The slot may have belonged to an earlier building, so its old state bits have to be cleared
    // here.
    e.buildingState &= uint8_t(~(eAktiv | eRepair | eTooDamaged | eNincsAram | eMaffia | eKikapcsolva | eNincsEmber));
    e.eMennyiEnergy = int16_t(leiro.Energia);
    e.eMennyiEmber = int16_t(leiro.Ember);
    e.eMennyireMukodik = 256;
    // The ground battle aims at and measures blasts from this height: every peer takes it from the ground.
    e.ez = BuildingGroundHeight(p, e);

    // Comes after the record is filled, because the 3D building is made from it.
    if (colony_mutatja(p) && !Atlepes) Build3dBuilding(s, &e);
    if (WF* mezo = battlefield_of(p)) {
        mezo->AddBuildingTurrets(t, 100, b.pTulaj, s, p);
        if (atOnce) mezo->BuildingBuilt(s);
    }
    Poll(false);
    return s;
}

int EpuletNewSearchLocation(int p, int t, bool atOnce, int pct, int x, int y) {
    // x and y carry the wished place in and the found place out, so EpuletNew builds at the result
    // of the search.
    if (!LocateSuitableLocation(p, t, &x, &y)) return 0;
    return EpuletNew(p, t, atOnce, float(x), float(y), pct);
}

void EpuletDelete(int p, int s) {
    EpuletTipus* e = epulet(p, s);
    // A free slot counts nothing: deleting it again would lower the count of buildings standing.
    if (!e || e->eTipus == 0) return;
    WF* mezo = battlefield_of(p);
    if (e->eTipus == 43 && mezo) mezo->selfdestruct = -1;
    if (colony_mutatja(p)) {
        // The 3D model is removed by type and position, so this must run before eTipus is cleared
        // below.
        Remove3dBuilding(s, e->eTipus, int(e->ex), int(e->ey));
        AktEpulet = 0;
    }
    if (mezo) mezo->RemoveBuildingTurrets(s);
    // This alone frees the slot. HanyEpuletLefoglalva stays as it is, so the other buildings keep
    // their numbers and szabad_slot can hand this one out again.
    e->eTipus = 0;
    --HanyEpulet[p];
    if (mezo) mezo->RemoveTarget(-s);
}

void EpuletDamage(int p, int s, int amount, bool quiet, int source) {
    EpuletTipus* e = epulet(p, s);
    if (!e) return;
    // A negative amount repairs: damage 30 with -50 would give -20 and is held at 0. The sum is
    // made in 64 bits so that a large hit stops at INT32_MAX instead of overflowing.
    e->eDamage = int32_t(std::clamp<int64_t>(int64_t(e->eDamage) + amount, 0, INT32_MAX));
    WF* mezo = battlefield_of(p);
    if (!quiet && mezo) mezo->DamageBuilding(p, s, amount, source);
}

void EpuleteketJoHelyreTesz() {
    for (int p = 1; p <= 200; ++p) {
        if (!Bolygok[p].pTulaj) continue;
        for (int s = 1; s <= BuildingSlots(p); ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            if (e.eTipus == 0) continue;
            // Type and place are copied out first, because EpuletDelete clears the record and
            // EpuletNew may write a new building into it.
            const int t = e.eTipus, regix = int(e.ex), regiy = int(e.ey);
            EpuletDelete(p, s);
            int x = regix, y = regiy;
            // The search works on x and y directly, so on failure the old place is restored and
            // the building goes back where it stood.
            if (!LocateSuitableLocation(p, t, &x, &y)) {
                x = regix;
                y = regiy;
            }
            // The new building takes the lowest free slot, which is s or one already passed: with
            // slot 2 empty, the building of slot 5 moves to 2 and the loop does not meet it again.
            EpuletNew(p, t, true, float(x), float(y), 0);
        }
    }
}

// The steps before pTulaj is rewritten still see the old owner, and those after it see e, so
// moving a step across that line changes its meaning.
void BolygoElfoglal(int p, int e) {
    if (!bolygo_routines_buildings(p) || e < 0 || e > 255) return;
    BolygoTipus& b = Bolygok[p];
    if (p == AktPlanet) AktEpulet = 0;
    b.pGyartas = pGyartas0;

    // Fleets heading for this planet are halted, whoever owns them. With fCelTipus 1 the planet
    // number is held in fCelX.
    if (b.pTulaj)
        for (int i = 1; i <= OsszHanyFlotta; ++i)
            if (flotta_routines_buildings(i) && Flottak[i].fMozgasTipus == 2 && Flottak[i].fCelTipus == 1 &&
                int(Flottak[i].fCelX) == p)
                FlottaMozgat(i, 0, 0, 0.0f, 0.0f);

    // Tanks stationed on a planet carry its negated number as kTulaj, so this removes the garrison
    // and leaves tanks aboard fleets alone.
    for (int k = 1; k <= std::min(OsszHanyTank, 1000); ++k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == -p) TankDelete(-p, Tankok[k].kTerv, Tankok[k].kDarab);
    WF& mezo = *battlefield_of(p); // a planet of 1 to 200, checked above
    // Turrets belong to the buildings and change sides with them; other units on the field keep
    // their side.
    for (int u = 0; u < mezo.hanytank; ++u)
        if (WF_Tank* egyseg = mezo.Unit(u); egyseg && (egyseg->tankflags & TF_TURRET)) egyseg->side = egyseg->origside = e;
    mezo.attackerfleet = 0;

    for (int q = 1; q <= 200; ++q)
        if (Bolygok[q].pTulaj && Bolygok[q].pGyartas.pAtiranyitas == p) Bolygok[q].pGyartas.pAtiranyitas = 0;

    if (StarmapProductMode && AktPlanet == p) {
        StarmapPModeIn = true;
        StarmapPDir = 0;
        StarmapPFrame = 17;
        TargetRotate = LastRotate;
        TargetPitch = LastPitch;
        StarmapKiZoomol();
        PrShipRemove = PrTankRemove = true;
    }

    // The new owner gains the inventions behind finished buildings. State 5 is the one
    // TervAutoDesign accepts as usable; a second building of the same type finds it set and is
    // skipped.
    if (e >= 1 && e <= 18)
        for (int s = 1; s <= BuildingSlots(p); ++s) {
            const EpuletTipus& ep = Epuletek[p][s];
            if (ep.eTipus == 0 || ep.eTipus > 55 || ep.eEpIdo != 0) continue;
            const int inv = EpuletekLeiro[ep.eTipus].Talalmany;
            if (inv < 1 || inv > 192) continue;
            TalalmanyTipus& r = Talalmanyok[inv];
            if (r.rProjectAllapot[e] > 4) continue;
            r.rNeededNullazva[e] = 1;
            r.rKutatasAktIdo[e] = TeljesKutatas(e, inv);
            r.rProjectAllapot[e] = 5;
            Research_TalalmanyUjraSzamol();
            if (e == EN)
                ScrollUzenetG1(7, nev_routines_buildings(r.rNev, sizeof r.rNev).c_str(), false, false);
        }

    // Mood 500 also sets the odds of the next revolt: BolygoFellazad divides it by 20 and holds
    // the planet on rolls below 25.
    b.pTulaj = uint8_t(e);
    b.pAutoBuild = 1;
    b.pPrioritas = 2;
    b.pAdo = 3;
    b.pAutoBuildOsszegyultPrioritas = 0;
    b.pHangulat = 500;
    b.pSpBaseHany = 0;
    BolygoUtolsoKozeliFlotta[p] = 0;
    BolygoMennyiIdejeLazad[p] = 0;

    if (colony_mutatja(p) && ColonyBuildMode && !Belep && !Atlepes) {
        ColonyBuildMode = false;
        ColonyRemoveBuilding = true;
    }

    if (e >= 1 && e <= 8)
        for (int l = 1; l <= 8; ++l) {
            // Contact is one-sided: a living empire that has explored the planet gets to know e,
            // while what e knows of it stays unchanged.
            if (l == e || !BirodalomEl[l] || BirodalomIsmeri[l][e] || b.pFelderites[l] < 1) continue;
            BirodalomIsmeri[l][e] = 1;
            if (IsPlayersEmpire(l)) Story_Special(11, l, e, 0, 0, 0, 0, 0);
            if (l == EN) FelfedezBirodalom(e, true);
        }

    mezo.selfdestruct = -1;
    if (colony_mutatja(p)) ColonySelectEpuletMode = ColonySelectTax = ColonySelectAutoBuild = ColonySelectPriority = false;

    if (e > 0)
        for (int l = 1; l <= 18; ++l)
            if (b.pFelderites[l] < 0) b.pFelderites[l] = 0;

    if (!MultiPlayerMode && e != EN && b.pVirusIdo > 0) {
        BolygoInfoRemove(p, JARVANY_ROUTINES_BUILDINGS);
        // Must be cleared before Virus_CheckRemove, which would otherwise count this planet as
        // still infected and keep the epidemic going.
        b.pVirusIdo = 0;
        Virus_CheckRemove(p);
    }
    if (p == AktPlanet) DeleteMenus();
}

int BolygoFellazad(int p, int instigator, bool forced) {
    if (!bolygo_routines_buildings(p)) return 4;
    BolygoTipus& b = Bolygok[p];
    if (!MultiPlayerMode && !getMiAltalElfoglalhato(b)) return 4;

    RndInitValasztas();
    const int tulaj = b.pTulaj;
    int jelolt = 0;
    for (int l = 1; l <= 8; ++l) {
        if (l == tulaj || tulaj > 18 || !BirodalomIsmeri[tulaj][l]) continue;
        int n;
        float d;
        szomszed(p, l, n, d);
        // Nearer empires weigh more: an average distance of 9 gives 100, 99 gives 10, and beyond
        // 999 the weight is 0. The last empire accepted stays in jelolt.
        if (BirodalomEl[l] && n > 0 && RndValasztas(1, int(1000.0f / (1.0f + d)))) jelolt = l;
    }

    // The roll is made before forced is looked at, so a forced revolt uses up a random number too;
    // changing the order would shift the later rolls.
    if (rndold(8, 1, 100) < b.pHangulat / 20 && !forced) {
        b.pMoralCSokkentoBarkacs = 400;
        b.pMoralCSokkentoBarkacsSebesseg = 1;
        return 4;
    }
    int r = rndold(8, 1, 3);
    // Without a candidate neighbour the planet becomes independent, even when an instigator is
    // given and 1 was rolled.
    if (jelolt == 0) r = 2;
    const int uj = (r == 1 && instigator > 0) ? instigator : r == 2 ? FUGGETLEN : jelolt;
    BolygoElfoglal(p, uj);
    if (uj == EN) ScrollUzenetG1(19, nev_routines_buildings(b.pNev, sizeof b.pNev).c_str(), true, false);
    return (instigator > 0 && uj == instigator) ? 1 : r;
}

bool BolygoInfoIs(int p, int m) {
    if (!bolygo_routines_buildings(p)) return false;
    for (int s = 1; s <= 5; ++s)
        if (Bolygok[p].pSpecials[s] == m) return true;
    return false;
}

bool BolygoInfoIsAny(int p) {
    if (!bolygo_routines_buildings(p)) return false;
    for (int s = 1; s <= 5; ++s)
        if (Bolygok[p].pSpecials[s] != 0) return true;
    return false;
}

int BolygoInfoRange(int p, int lo, int hi) {
    if (!bolygo_routines_buildings(p)) return 0;
    for (int s = 1; s <= 5; ++s) {
        const int m = Bolygok[p].pSpecials[s];
        if (m >= lo && m <= hi) return m;
    }
    return 0;
}

void BolygoInfoAdd(int p, int m, bool twice) {
    if (!bolygo_routines_buildings(p) || (!twice && BolygoInfoIs(p, m))) return;
    BolygoTipus& b = Bolygok[p];
    for (int s = 1; s <= 5; ++s)
        if (b.pSpecials[s] == 0) {
            b.pSpecials[s] = int16_t(m);
            // pVillogas counts the marks for which InfoString_GetVillogas holds; BolygoInfoRemove
            // lowers it by the same test, so pSpecials should not be written directly.
            if (InfoString_GetVillogas(m) && b.pVillogas < 255) ++b.pVillogas;
            return;
        }
}

void BolygoInfoRemove(int p, int m, bool) {
    if (!bolygo_routines_buildings(p)) return;
    BolygoTipus& b = Bolygok[p];
    for (int s = 1; s <= 5; ++s)
        if (b.pSpecials[s] == m) {
            // One slot is emptied per call, so a mark added twice needs two removals.
            b.pSpecials[s] = 0;
            if (InfoString_GetVillogas(m) && b.pVillogas > 0) --b.pVillogas;
            return;
        }
}

void Virus_CheckAdd(int p) {
    // The mark and the global flag are set here, but not pVirusIdo, which the caller has to set
    // itself.
    if (!BolygoInfoIs(p, JARVANY_ROUTINES_BUILDINGS)) BolygoInfoAdd(p, JARVANY_ROUTINES_BUILDINGS, true);
    StoryAdat.VirusActive = 1;
}

void Virus_CheckRemove(int p) {
    if (!bolygo_routines_buildings(p)) return;
    if (BolygoInfoIs(p, JARVANY_ROUTINES_BUILDINGS)) BolygoInfoRemove(p, JARVANY_ROUTINES_BUILDINGS);
    LEGACY_CHECK(StoryAdat.VirusActive, ModulRoutinesBuildings);
    const BolygoTipus& b = Bolygok[p];
    for (int i = 1; i <= OsszHanyFlotta; ++i) {
        if (!flotta_routines_buildings(i)) continue;
        FlottaTipus& f = Flottak[i];
        const float dx = f.fx - b.px, dy = f.fy - b.py;
        // Compares squares to spare a root, with a radius of 10: a fleet 6 and 7 away (85) is
        // cured, one 6 and 8 away (100) is not.
        if (f.fTulaj == b.pTulaj && (f.fFlags & fSpecVirus) && dx * dx + dy * dy < 100.0f)
            f.fFlags &= uint16_t(~fSpecVirus);
    }
    // The epidemic ends when no planet has virus time left and no fleet carries the flag; a single
    // one keeps VirusActive set.
    for (int q = 1; q <= 200; ++q)
        if (Bolygok[q].pVirusIdo >= 1) return;
    for (int i = 1; i <= OsszHanyFlotta; ++i)
        if (flotta_routines_buildings(i) && (Flottak[i].fFlags & fSpecVirus)) return;
    StoryAdat.VirusActive = 0;
    for (int q = 1; q <= 200; ++q)
        BolygoInfoRemove(q, JARVANY_KOVET_ROUTINES_BUILDINGS);
}

bool Virus_CheckTerjedes(int p) {
    if (!bolygo_routines_buildings(p) || Bolygok[p].pTulaj != EN) return false;
    BolygoTipus& b = Bolygok[p];
    int korhazak = 0;
    for (int s = 1; s <= BuildingSlots(p); ++s)
        if (Epuletek[p][s].eTipus == KORHAZ && Epuletek[p][s].eEpIdo == 0) ++korhazak;
    const int kapacitas = 2500 * (korhazak + 1);
    // Also protects the division below: past this line the population is at least 2500.
    if (b.pLakossag < kapacitas) {
        if (DEBUGX) AddSzoveg("Immunis", 1);
        return false;
    }
    // Chance in percent of being spared. One hospital gives capacity 5000; with population 8000
    // that is 62 after integer division, then 124 - 100 = 24. At exactly the capacity it is 100,
    // and from a little under double downwards to 0.
    const int esely = int(int64_t(kapacitas) * 100 / b.pLakossag * 2 - 100);
    if (DEBUGX) {
        char sor[32];
        std::snprintf(sor, sizeof sor, "Esely: %d", esely);
        AddSzoveg(sor, 1);
    }
    if (rndold(8, 0, 99) < esely) return false;
    const int ido = rndold(8, 200, 300);
    const int regi = b.pVirusIdo;
    // A new infection can lengthen a running one but does not shorten it.
    if (b.pVirusIdo < ido) b.pVirusIdo = int16_t(ido);
    Virus_CheckAdd(p);
    // The story event is sent for a fresh infection, not when an already infected planet is hit
    // again.
    if (regi == 0) Story_Special(14, p, 0, 0, 0, 0, 0, 0);
    return true;
}
