// Battle set-up: the fleets of the start list, the planet's guns and space bases and the asteroids become ships,
// stacks, fighters and planet guns with their weapon mounts; the slot's projectile pools. All draws on stream 6 in a
// fixed order, so every peer builds the same battle.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/space_battle/utkeres.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Gate for every Tervek[owner][design] read here: empires run 1 to 18, an empire may have no
// table, and designs count from 1. Owner 0, used for asteroids, fails it.
bool ervenyesTerv(int owner, int design) {
    return owner >= 1 && owner <= 18 && Tervek[owner] && design >= 1 && design <= OsszHanyTerv[owner];
}

// Fleet records count from 1, and a record marked SZABAD_FLOTTA is an empty place, so it is
// refused like an index out of range.
bool ervenyesFlotta(int f) { return Flottak && f >= 1 && f <= OsszHanyFlotta && Flottak[f].fTulaj != SZABAD_FLOTTA; }

// The fleet of a ship-table entry, -1 for none.
int hajoFlotta(int hajo) { return Hajok && hajo >= 1 && hajo <= OsszHanyHajo ? Hajok[hajo].hFlotta : -1; }

// Appends to a new[] array of n records, growing it by one.
template <typename T> void hozzafuz_spwc_setup(T*& tomb, int32_t& n, const T& ertek) {
    // The new array is complete before the old one is deleted, so ertek may even refer to an
    // element of tomb. A null tomb with n = 0 works as an empty list. Pointers into the old array
    // dangle after the call.
    T* uj = new T[size_t(n) + 1];
    std::copy(tomb, tomb + n, uj);
    uj[n] = ertek;
    delete[] tomb;
    tomb = uj;
    ++n;
}

// A batch of one fleet's fighter craft of one design.
struct VadaszCsomag {
    // tulaj is the fleet's owner, in whose table terv is a design number; faj is that design's
    // tEredetiTulaj and tipus its tAlap. darab counts craft, not battle records.
    int flotta, terv, tulaj, faj, tipus, darab;
};

} // namespace

// Serves both the battle's start and fleets that join later. The arrival lists are gathered first,
// then sorted, then placed side by side, and fighters come last because they scatter round the
// belepoPont set just before. Moving a step that draws from stream 6 changes the battle for that
// peer.
void SpwC::AddFleet() {
    aktiv = true;
    for (oldaltipus& o : oldalak) {
        // The arrival lists belong to one call: without this reset a joining fleet's call would
        // carry the entries of the call before it.
        delete[] o.belepoHajok;
        o.belepoHajok = nullptr;
        o.belepoHajoDarab = 0;
        o.belepoVadaszDarab = 0;
        o.tulerobenVolt = false;
        for (float& v : o.belepoPont) v = 0;
    }
    bolygo = spKozeliBolygo;
    // Has to be read before the fleet loop below, which raises flottaDarab.
    const bool elso = flottaDarab == 0;
    jatekos = EN;
    foldiHarcElott = (spFoldiharcElottiUrharc & 1) != 0;

    // The start list's fleets that exist and have an owner; a damaged entry (from a peer's record) is skipped.
    std::vector<int> flottaLista;
    for (int r = 1; r <= std::clamp(SpWarHanyFlotta, 0, SP_FLOTTAK_MAX); ++r) {
        const int f = spFlottak[r].flotta;
        if (f == -1) continue;
        // The owner's range is checked here because the loops below use it unchecked as an index
        // into PlayerKi and oldalak.
        if (!ervenyesFlotta(f) || Flottak[f].fTulaj < 1 || Flottak[f].fTulaj > 18) {
            SDL_Log("SpwC::AddFleet: no fleet %d", f);
            continue;
        }
        flottaLista.push_back(f);
    }
    // Adds an empire once and ignores it when the 19 places are full. The list is provisional:
    // resztvevobirodalmakujraszamol at the end rebuilds it from the units really in the battle.
    const auto resztvevo = [this](int e) {
        for (int i = 0; i < resztvevoDarab; ++i)
            if (resztvevok[i] == e) return;
        if (resztvevoDarab < 19) resztvevok[resztvevoDarab++] = uint8_t(e);
    };

    std::vector<VadaszCsomag> csomagok;
    for (int f : flottaLista) {
        const FlottaTipus& flotta = Flottak[f];
        const int o = flotta.fTulaj;
        resztvevo(o);
        oldalak[o].gepi = PlayerKi[o] != 1;
        // A fleet past the thirtieth gets no record here, yet it stays in flottaLista and still
        // brings its ships and fighters.
        if (flottaDarab < 30) {
            spwsflotta& b = flottak[flottaDarab++];
            b = {};
            std::memcpy(b.nev, flotta.fNev, sizeof flotta.fNev);
            // The whole name field is copied, so the last byte is forced to zero in case the
            // source fills it without a terminator.
            b.nev[sizeof flotta.fNev - 1] = 0;
            b.tulaj = o;
            b.allapot = 3;
            b.flotta = f;
            b.flottaErtek = flotta.fAzonosito;
            b.eroKezdet = b.ero = flotta.fOsszHP + flotta.fOsszVadaszHP;
        }
        // Fighters stand in the Tankok table with kTulaj holding the fleet's number. Rows of the
        // same fleet and design add up into one batch, so two rows of 20 and 30 craft become one
        // batch of 50.
        for (int k = 1; k <= std::clamp(OsszHanyTank, 0, 1000); ++k) {
            const TankTipus& t = Tankok[k];
            if (t.kTerv == SZABAD_TERV || t.kTulaj != f || !ervenyesTerv(o, t.kTerv)) continue;
            const TervTipus& terv = Tervek[o][t.kTerv];
            if (!(terv.tVadasz & 1)) continue;
            auto it = std::find_if(csomagok.begin(), csomagok.end(),
                                   [&](const VadaszCsomag& c) { return c.flotta == f && c.terv == t.kTerv; });
            if (it != csomagok.end())
                it->darab += t.kDarab;
            else
                csomagok.push_back({f, t.kTerv, o, terv.tEredetiTulaj, terv.tAlap, t.kDarab});
        }
    }

    // The planet's guns and space bases stand from the battle's start: a fleet that joins later brings its own ships
    // alone (each once put up another set of them, counted in again as ships the planet's owner brought).
    if (bolygo >= 1 && bolygo <= 200 && !elso) {
        // On a later call only the owner is read again, since the planet may have changed hands
        // since the first call.
        bolygoTulaj = Bolygok[bolygo].pTulaj;
    } else if (bolygo >= 1 && bolygo <= 200) {
        const BolygoTipus& b = Bolygok[bolygo];
        bolygoTulaj = b.pTulaj;
        for (int s = 1; s <= BuildingSlots(bolygo); ++s) {
            const EpuletTipus& e = Epuletek[bolygo][s];
            if (e.eTipus < 1 || e.eTipus > 55) continue;
            const int talalmany = EpuletekLeiro[e.eTipus].Talalmany;
            // Inventions 113 to 116 are guns that shoot; 121 to 123 get no weapon in
            // bolygofegyverhozzaad, only a larger gunScale. Both need eEpIdo at zero and the
            // eAktiv bit.
            const bool agyu = (talalmany >= 113 && talalmany <= 116) || (talalmany >= 121 && talalmany <= 123);
            if (agyu && e.eEpIdo == 0 && (e.buildingState & eAktiv)) bolygofegyverhozzaad(talalmany, 1, 0, s);
        }
        // Space bases need an owner whose designs they are.
        if (bolygoTulaj >= 1 && bolygoTulaj <= 18) {
            oldaltipus& o = oldalak[bolygoTulaj];
            // A base is entered with the negative of its pSpBase slot, the third one as -3. The
            // sign makes AddUjUrhajo count it as a base, and memberStrength and clearship turn it
            // back into the slot number.
            for (int k = 1; k <= std::min(b.pSpBaseHany, 8); ++k)
                hozzafuz_spwc_setup(o.belepoHajok, o.belepoHajoDarab,
                                    hajolistatipus{bolygoTulaj, b.pSpBase[k], bolygoTulaj, -k, 0, -1, -1});
            resztvevo(bolygoTulaj);
        }
    } else {
        bolygoTulaj = -1;
    }

    // A second pass over the fleets, after the bases. The owner's whole list is sorted again after
    // each fleet, so an empire with several fleets ends with one common order.
    for (int f : flottaLista) {
        const int o = Flottak[f].fTulaj;
        oldaltipus& oldal = oldalak[o];
        for (int i = 1; Hajok && i <= OsszHanyHajo; ++i) {
            const HajoTipus& h = Hajok[i];
            if (h.hFlotta != f || h.hTerv == SZABAD_TERV || !ervenyesTerv(o, h.hTerv)) continue;
            TervTipus& terv = Tervek[o][h.hTerv];
            hozzafuz_spwc_setup(
                oldal.belepoHajok, oldal.belepoHajoDarab,
                hajolistatipus{terv.tEredetiTulaj, h.hTerv, o, i, getDDSzin(terv), -1, h.hCsata});
        }
        // Space bases first (descending slot kind), then each run of one kind by hull invention and family.
        hajolistatipus* l = oldal.belepoHajok;
        // Both l and n are taken after the last append, because hozzafuz_spwc_setup moves the
        // array.
        const int n = oldal.belepoHajoDarab;
        const auto hely = [](const hajolistatipus& e) {
            return tipus2felallashely(ervenyesTerv(e.listOwner, e.listDesign) ? terv2tipus(e.listOwner, e.listDesign)
                                                                             : 0);
        };
        // The family outweighs the invention: family 2 with hull invention 45 ranks 2045, behind
        // family 1 with invention 99 at 1099.
        const auto rang = [](const hajolistatipus& e) {
            const int a = ervenyesTerv(e.listOwner, e.listDesign) ? Tervek[e.listOwner][e.listDesign].tAlapTalalmany : 0;
            return int64_t(a) + 1000 * int64_t(e.listFamily);
        };
        // Selection sort with a strict comparison: of equal entries the first one found wins. The
        // result depends only on the list, so peers with the same list get the same order.
        for (int i = 0; i < n; ++i) {
            int best = i;
            for (int j = i + 1; j < n; ++j)
                if (hely(l[j]) > hely(l[best])) best = j;
            std::swap(l[i], l[best]);
        }
        for (int kezd = 0; kezd < n;) {
            int veg = kezd + 1;
            while (veg < n && hely(l[veg]) == hely(l[kezd])) ++veg;
            // Only ranks above the last one picked qualify, so each distinct rank comes forward
            // once, in rising order, and repeats stay behind. A run of 2045, 1040, 1040 becomes
            // 1040, 2045, 1040: the third step finds nothing above 2045 and breaks off.
            int64_t utolso = 0;
            for (int k = kezd; k < veg; ++k) {
                int valasztott = -1;
                for (int j = k; j < veg; ++j) {
                    const int64_t r = rang(l[j]);
                    if (r > utolso && (valasztott < 0 || r < rang(l[valasztott]))) valasztott = j;
                }
                if (valasztott < 0) break;
                std::swap(l[k], l[valasztott]);
                utolso = rang(l[k]);
            }
            kezd = veg;
        }
    }

    if (elso) {
        // The battle takes its galaxy place from the first entry of the start list, and only if
        // that entry passed the checks above; otherwise galaxyPos is left alone.
        if (!flottaLista.empty() && spFlottak[1].flotta == flottaLista.front()) {
            galaxyPos[0] = 0;
            galaxyPos[1] = Flottak[flottaLista.front()].fx;
            galaxyPos[2] = Flottak[flottaLista.front()].fy;
        }
        if (asteroidak && aszteroidak) {
            for (int fajta = 0; fajta < 3; ++fajta)
                for (int a = 0; a < aszteroidaDarab[fajta]; ++a) {
                    // Asteroids are units of owner 0 with the kind added to 0x8000 as their
                    // design, which makes AddUjUrhajo skip the design table and the formation.
                    const int idx = AddUjUrhajo(0, 0x8000 + fajta, 0, 0, 0, -1, -1);
                    if (idx < 0) continue;
                    // The draws reach one past the grid: kept for the streams, the point clamped into the grid.
                    // An asteroid that finds no room in 1000 tries is dropped.
                    bool elfer = false;
                    // Each try draws three coordinates and three angles, so the number of draws
                    // depends on how many tries utkereselfer turns down. Its answer therefore has
                    // to be the same on every peer.
                    for (int proba = 0; proba < 1000 && !elfer; ++proba) {
                        RACSPONTTYPE p = {};
                        int32_t* tengely[3] = {&p.x, &p.y, &p.z};
                        for (int k = 0; k < 3; ++k)
                            *tengely[k] = std::min(rndlog(6, 0, gridCells[k], __FILE__, __LINE__), gridCells[k] - 1);
                        setshippos(0, &p, idx);
                        for (float& f : urhajok[idx].forgas) f = float(rndlog(6, 0, 100, __FILE__, __LINE__)) / 20.0f;
                        elfer = utkereselfer(idx, urhajok, urhajoDarab);
                    }
                    // The record is only marked unused; urhajoDarab stays, and AddUjUrhajo can
                    // hand the place out again.
                    if (!elfer) urhajok[idx].hasznalt = false;
                }
        }
    }

    int szamlalo = 0;
    for (int s = 0; s < 19; ++s) {
        oldaltipus& o = oldalak[s];
        if (o.belepoHajoDarab == 0) continue;
        ++szamlalo;
        felallasFree();
        // Six or more arrivals take the large formation, five or fewer the small one. The same
        // limit decides below whether the player gets a choice of formation.
        const bool nagy = o.belepoHajoDarab > 5;
        FelallasLoad(nagy ? "felallas1" : "felallas0");
        if (s == jatekos) valasztottFelallas = betoltottFelallas = nagy ? 0 : -1;
        felallit(s);
        felallasFree();
    }
    // Added only now, so the loop above sees sides with ships alone while the next one also takes
    // sides that bring nothing but fighters.
    for (const VadaszCsomag& c : csomagok) oldalak[c.tulaj].belepoVadaszDarab += c.darab;
    static const float kezdoPontok[4][3] = {{0, 0, -50}, {0, 0, 50}, {0, -50, 0}, {0, 50, 0}};
    for (int s = 0; s < 19; ++s) {
        oldaltipus& o = oldalak[s];
        if (o.belepoHajoDarab == 0 && o.belepoVadaszDarab == 0) continue;
        // szamlalo runs on from the sides with ships counted above. With two such sides the table
        // is read from its third row: the first side gets {0, -50, 0} and the next {0, 50, 0}.
        // From 4 on, belepoPont is left as it stands.
        if (szamlalo < 4)
            for (int k = 0; k < 3; ++k) o.belepoPont[k] = kezdoPontok[szamlalo][k];
        ++szamlalo;
    }

    int64_t osszes = 0;
    for (const VadaszCsomag& c : csomagok) osszes += c.darab;
    // Keeps the number of fighter records near 60, however many craft come. With 240 craft the
    // scale is 0.25, and a batch of 50 becomes 12 records. With 60 craft or fewer each craft has
    // its own record.
    const double skala = osszes > 0 ? std::min(1.0, 60.0 / double(osszes)) : 1.0;
    for (const VadaszCsomag& c : csomagok) {
        if (c.darab <= 0) continue;
        // A small batch may scale down to zero, so it keeps at least one record; many such batches
        // can push the total past 60.
        const int rekordok = std::max(1, int(c.darab * skala));
        AddUjVadasz(c.faj, c.tipus - 1, c.tulaj, c.flotta, c.terv, c.darab, rekordok);
    }

    felallasValasztas = jatekos >= 0 && jatekos <= 18 && oldalak[jatekos].belepoHajoDarab > 5 && !MultiPlayerMode;
    masodikLepes = false;
    // Comes last, once ships, fighters and guns all exist, because it reads the participants from
    // those tables.
    resztvevobirodalmakujraszamol();
}

// Returns the index of the ship record, or -1 if nothing was added. A negative shipIndex is a
// space base slot, a positive one an entry of Hajok, and designs from 0x8000 up are asteroids. The
// unit takes a place in the formation, joins a stack of its fleet, or opens a record at the
// starting point.
int SpwC::AddUjUrhajo(int family, int design, int owner, int shipIndex, int colour, int slot, int experience) {
    if (!urhajok || family < 0 || family >= 20 || owner < 0 || owner > 18) {
        SDL_Log("SpwC::AddUjUrhajo: no unit of family %d, owner %d", family, owner);
        return -1;
    }
    int hull, tipus, talalmany = 0;
    const TervTipus* terv = nullptr;
    if (design < 0x8000) {
        if (!ervenyesTerv(owner, design)) {
            SDL_Log("SpwC::AddUjUrhajo: no design %d of empire %d", design, owner);
            return -1;
        }
        terv = &Tervek[owner][design];
        hull = terv->tHP * 15;
        talalmany = terv->tAlapTalalmany;
        tipus = std::max(terv2tipus(owner, design), 0);
        tipusnevtipus& sor = tipusnevek[family][tipus];
        const float r = 1024.0f * sor.meret / cellSize[0];
        // Written to the row shared by every ship of this family and type, not to the single ship.
        sor.felMeret = int32_t((r + cellSize[0]) / 2.0f + 1.0f);
        sor.felMeretZ = int32_t((r + cellSize[2]) / 2.0f);
    } else {
        // An asteroid has a fixed hull and leaves terv null, so the equipment step at the end is
        // skipped for it.
        tipus = std::clamp(design - 0x8000, 0, 11);
        hull = 10000;
    }

    PONTTYPE kezdo = {};
    int hely = -1;
    urhajotipus* csatlakozik = nullptr;
    // Asteroids and units added in the editor skip the formation and start at the origin; AddFleet
    // then moves its asteroids with setshippos.
    if (!spacewareditormode && owner != 0) {
        hely = helykeres(&aktfelallas, tipus, family);
        if (hely >= 0) {
            racspos2pos(&aktfelallas.slots[hely].pont, &kezdo);
        } else if (shipIndex >= 1) {
            // No formation place is left, so a ship from the table may join a stack. Bases, with
            // their negative index, never get here and always have a record of their own.
            const int flotta = hajoFlotta(shipIndex);
            // The fleet of a stack is that of its first member. A record without members gives -2,
            // which no fleet can match, not even the -1 hajoFlotta returns for none.
            const auto elsoFlotta = [](const urhajotipus& h) { return h.hajok && h.darab > 0 ? hajoFlotta(h.hajok[0]) : -2; };
            bool van = false;
            for (int i = 0; i < shipSlots() && !van; ++i) {
                const urhajotipus& h = urhajok[i];
                van = h.hasznalt && h.tulaj == owner && h.faj == family && h.tervAzon == talalmany && h.darab < 10000 &&
                      elsoFlotta(h) == flotta;
            }
            // The first loop only asks whether the fleet already has a stack of this family and
            // hull invention. The second then picks the smallest of the fleet's stacks of the same
            // ship type, the earliest on a tie, so stacks fill evenly: of stacks with 3, 2 and 2
            // members the second one gets the ship.
            int legkevesebb = 10000;
            for (int i = 0; van && i < shipSlots(); ++i) {
                urhajotipus& h = urhajok[i];
                if (h.hasznalt && h.tulaj == owner && h.tipus == tipus && h.darab < legkevesebb &&
                    elsoFlotta(h) == flotta) {
                    legkevesebb = h.darab;
                    csatlakozik = &h;
                }
            }
        }
    }

    urhajotipus* hajo = csatlakozik;
    if (csatlakozik) {
        hajo->hp += hull;
        hajo->tapasztalat += experience;
        // The member list lives on malloc, realloc and free, the mounts on new[] and delete[]; the
        // two must not be mixed. The result goes through tagok so that the old list survives a
        // failed realloc.
        int32_t* tagok = static_cast<int32_t*>(std::realloc(hajo->hajok, sizeof(int32_t) * size_t(hajo->darab + 1)));
        if (!tagok) {
            SDL_Log("SpwC::AddUjUrhajo: out of memory");
            return -1;
        }
        hajo->hajok = tagok;
        // The new member goes to the end of the list; the strength tally below relies on that when
        // it asks for member darab - 1.
        hajo->hajok[hajo->darab++] = shipIndex;
    } else {
        int s = slot;
        // A given slot is taken over even if it is in use. With -1 the first unused record is
        // reused, and the table grows only while fewer than 119 records stand.
        if (s != -1) {
            if (s < 0 || s >= 120) return -1;
        } else {
            for (int i = 0; i < shipSlots() && s < 0; ++i)
                if (!urhajok[i].hasznalt) s = i;
            if (s < 0 && urhajoDarab < 119) s = urhajoDarab;
            if (s < 0) return -1;
        }
        if (s >= urhajoDarab) urhajoDarab = s + 1;
        hajo = &urhajok[s];
        // Allocated before the old record's lists are freed, so a failure leaves that record's
        // contents intact.
        int32_t* tagok = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
        if (!tagok) {
            SDL_Log("SpwC::AddUjUrhajo: out of memory");
            return -1;
        }
        std::free(hajo->hajok);
        delete[] hajo->fegyverek;
        // The scene handles are carried over the reset, otherwise the objects they name could no
        // longer be reached through this record.
        const meshid mesh = hajo->meshid;
        const lightid light = hajo->lightid;
        *hajo = urhajotipus{};
        hajo->meshid = mesh;
        hajo->lightid = light;

        RACSPONTTYPE racs = {};
        pos2racspos(&kezdo, &racs);
        hajo->hasznalt = true;
        hajo->faj = family;
        hajo->tipus = tipus;
        hajo->terv = design;
        hajo->tervAzon = talalmany;
        hajo->tulaj = hajo->eredetiTulaj = owner;
        hajo->hp = hull;
        hajo->hajok = tagok;
        hajo->hajok[0] = shipIndex;
        hajo->darab = 1;
        hajo->kezdoDarab = 1;
        hajo->utpontDarab = 1;
        hajo->utpontok[0] = racs;
        hajo->pos = hajo->cel = hajo->celVeg = kezdo;
        hajo->racsPos = hajo->celVegRacs = racs;
        hajo->iranyVektor[2] = -1.0f;
        for (int k = 0; k < 3; ++k) hajo->forgas[k] = oldalak[owner].irany[k];
        matrix33 m;
        // The matrix is built with a half turn on the second angle, while forgas keeps the angle
        // without it.
        CreateMatrix(hajo->forgas[0], hajo->forgas[1] + PI_F, hajo->forgas[2], &m);
        std::memcpy(hajo->matrix, m, sizeof m);
        hajo->mitamadja = -1;
        hajo->csapat = -1;
        hajo->fegyverKapcsolo = -1;
        hajo->index = s;
        hajo->tapasztalat = experience;
        // Drawn for a new record only: a ship that joins a stack takes nothing from stream 6, so
        // peers must agree on which of the two happens.
        hajo->veletlen = rndlog(6, 0, 3, __FILE__, __LINE__);
        hajo->tipusnev = &tipusnevek[family][tipus];
        hajo->nameColour = colour;
        // The formation place overrides the single default waypoint set above, with at most four
        // of its own.
        if (hely >= 0) {
            const felallashely& h = aktfelallas.slots[hely];
            hajo->utpontDarab = std::clamp(h.waypointCount, 0, 4);
            for (int k = 0; k < hajo->utpontDarab; ++k) hajo->utpontok[k] = h.slotWaypoints[k];
        }
    }
    // Runs for joining members as well, so the counts are of ships and not of records. Asteroids,
    // with owner 0, stay out of the tally.
    if (owner >= 1 && owner <= 18) {
        oldaltipus& o = oldalak[owner];
        ++(shipIndex < 0 ? o.basesIn : o.shipsIn);
        o.strengthIn += memberStrength(hajo, hajo->darab - 1);
    }

    if (terv) {
        // Invention, shield as a share of the hull, and equipment bit. Rows with a share of 0 set
        // only their bit. A hull of 1500 with invention 50 gains 450 points of shield.
        static const struct {
            int talalmany;
            double pajzs;
            uint32_t bit;
        } felszerelesek[] = {{49, 0.15, 1},  {50, 0.3, 2},     {51, 0.45, 4},  {52, 0.6, 8},    {53, 0.8, 16},
                             {54, 1.0, 2048}, {37, 0, 32},     {39, 0, 64},    {40, 0, 128},    {41, 0, 256},
                             {42, 0, 512},   {55, 0, 1024}};
        for (int i = 1; i <= std::clamp(terv->tHanyPod, 0, 12); ++i) {
            const int t = terv->tPodTalalmany[i], n = terv->tPodDarab[i];
            // Inventions 17 to 32 map to weapon rows 0 to 15. Invention 26 gives row 9, the shot
            // that stuns in Talalat, and 27 gives row 10, the one that takes a ship over.
            if (t >= 17 && t <= 32) fegyverhozzaad(hajo, t - 17, n, shipIndex);
            if (t >= 65 && t <= 72) fegyverhozzaad(hajo, t - 52, n, shipIndex);
            // In a stack the shields of the members add up, while the bits are joined with OR: one
            // member with a device gives it to the whole record.
            for (const auto& f : felszerelesek)
                if (f.talalmany == t) {
                    hajo->pajzs += int32_t(f.pajzs * double(hull));
                    hajo->felszereles |= f.bit;
                }
        }
    }
    return hanyashajo(hajo);
}

namespace {

// A mount from row w of the weapon table with its first countdown drawn from [elso, reload - 1] on stream 6.
hajofegyvertipus felszerel(int w, int barrels, int shipIndex, bool agyu) {
    const fegyvertipus& f = fegyverek[w];
    hajofegyvertipus m;
    m.fegyver = w;
    m.tipus = f.tipus;
    m.darab = barrels;
    m.ujratoltes = f.ujratoltes;
    // With a reload of 30 a ship's mount starts between 20 and 29 and a planet gun between 0 and
    // 29, so mounts of the same weapon start out of step.
    m.toltes = m.toltesKezdet =
        rndlog(6, agyu ? 0 : int(2 * f.ujratoltes / 3), f.ujratoltes - 1, __FILE__, __LINE__);
    std::copy(std::begin(f.sebzes), std::end(f.sebzes), m.sebzes);
    m.talalat = f.talalat;
    m.szoras = f.szoras;
    m.kormanyzas = f.kormanyzas;
    m.sebesseg = f.sebesseg;
    m.gyorsulas = f.gyorsulas;
    m.elettartam = f.elettartam;
    m.hatotav = f.hatotav;
    m.alak = f.alak;
    m.celzott = f.celzott & 1;
    m.jelzo = f.jelzo & 1;
    m.ragad = f.ragad & 1;
    m.hajoIndex = shipIndex;
    return m;
}

} // namespace

// A ship record has one mount per weapon. Further pods and stack members with that weapon only add
// barrels, which draws nothing from stream 6 and leaves the countdown and hajoIndex of the first
// mount.
void SpwC::fegyverhozzaad(urhajotipus* ship, int weapon, int barrels, int shipIndex) {
    if (!ship || weapon < 0 || weapon >= 40) {
        SDL_Log("SpwC::fegyverhozzaad: no weapon %d", weapon);
        return;
    }
    for (int i = ship->fegyverDarab - 1; i >= 0; --i)
        if (ship->fegyverek[i].fegyver == weapon) {
            ship->fegyverek[i].darab += barrels;
            return;
        }
    const hajofegyvertipus m = felszerel(weapon, barrels, shipIndex, false);
    hozzafuz_spwc_setup(ship->fegyverek, ship->fegyverDarab, m);
    // Mounts of kind 2 do not count for the firing range. A minLotav of 0 means not set yet: after
    // mounts reaching 300 and 500 it is 300, and maxLotav is 500.
    if (m.tipus != 2) {
        const float tav = float(m.hatotav);
        if (ship->minLotav == 0.0f || ship->minLotav > tav) ship->minLotav = tav;
        if (ship->maxLotav < tav) ship->maxLotav = tav;
    }
}

// Spreads units craft over records new fighter records at the end of the table. The table moves to
// a new array that fits exactly, so pointers to fighters taken before the call are no longer
// valid.
void SpwC::AddUjVadasz(int family, int typeRow, int owner, int fleet, int design, int units, int records) {
    if (records <= 0 || owner < 0 || owner > 18) return;
    const int g = std::clamp(typeRow, 0, 3);
    vadasztipus* uj = new (std::nothrow) vadasztipus[size_t(vadaszDarab) + size_t(records)];
    if (!uj) {
        SDL_Log("SpwC::AddUjVadasz: out of memory for %d fighters", records);
        return;
    }
    std::copy(vadaszok, vadaszok + vadaszDarab, uj);
    delete[] vadaszok;
    vadaszok = uj;
    vadaszKapacitas = vadaszDarab + records;
    const int reszesedes = units / records;
    int maradek = units;
    const int ero = ervenyesTerv(owner, design) ? Tervek[owner][design].tEro : 0;
    for (int l = 0; l < records; ++l) {
        vadasztipus& v = vadaszok[vadaszDarab];
        v = {};
        // The first records take the remainder. With 50 craft in 12 records the share is 4: 50 is
        // more than 48 and 45 more than 44, so two records get 5, then 40 is not more than 40 and
        // the other ten get 4.
        const int darab = maradek > reszesedes * (records - l) ? reszesedes + 1 : reszesedes;
        maradek -= darab;
        float p[3];
        for (int k = 0; k < 3; ++k) {
            // Three draws per record, one for each axis. The integer division gives whole offsets
            // from -7 (r = 200) to 11 (r = 999) around the side's entry point.
            const int r = rndlog(6, 200, 999, __FILE__, __LINE__);
            p[k] = oldalak[owner].belepoPont[k] + float((r - 500) * 12 / 500);
        }
        v.pos = {p[0], p[1], p[2], 0};
        const float hossz = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int k = 0; k < 3; ++k) {
            // The fighter faces the origin from where it stands. At the origin itself the length
            // is 0 and the heading stays zero, which avoids a division by zero.
            v.fighterHeading[k] = hossz > 0 ? -p[k] / hossz : 0.0f;
            v.sebesseg[k] = 0.2f * v.fighterHeading[k];
            v.cel[k] = p[k];
        }
        v.hasznalt = true;
        v.fighterDesign = design;
        v.tulaj = owner;
        v.fighterFamily = family;
        v.fighterType = typeRow;
        v.fighterFleet = fleet;
        v.units = darab;
        v.fighterAttack = ero;
        v.celpont = &urhajok[0];
        // The particle group uses the type clamped to four groups, and the index is the fighter's
        // place in its group. fighterType keeps the value as given.
        v.particleGroup = g;
        v.particleIndex = fighterGroupCounts[g]++;
        ++vadaszDarab;
        ++fighterTotal;
        // The tally counts craft, not records, so the scaling to about 60 records does not change
        // the strength brought in.
        oldalak[owner].fightersIn += darab;
        oldalak[owner].strengthIn += darab * ero;
    }
}

// Adds one gun to a table of fixed size, created at the first gun and never moved, so pointers to
// guns stay valid while it exists. Beyond 50 guns the call does nothing.
void SpwC::bolygofegyverhozzaad(int invention, int barrels, int mountArg, int building) {
    if (bolygoFegyverDarab >= 50) return;
    if (!bolygoFegyverek) {
        bolygoFegyverek = new (std::nothrow) bolygofegyvertipus[50];
        if (!bolygoFegyverek) {
            SDL_Log("SpwC::bolygofegyverhozzaad: out of memory");
            return;
        }
    }
    // Inventions 113 to 116 use weapon rows 20 to 23. The others have no row; their mount gets
    // weapon -1, and they count in the battle through gunScale, by which FoldTalalat divides the
    // damage.
    const int sor = invention >= 113 && invention <= 116 ? invention - 93 : -1;
    const float skala = invention == 121 ? 1.3f : invention == 122 ? 1.5f : invention == 123 ? 1.8f : 1.0f;
    bolygofegyvertipus& a = bolygoFegyverek[bolygoFegyverDarab];
    a = {};
    if (sor >= 0) {
        a.mount = felszerel(sor, barrels, mountArg, true);
        a.strength = invention < 193 ? TalalmanyokrEro[invention] : 0;
        // Only guns with a weapon enter the tally, and FoldTalalat uses the same test when it
        // counts one as lost.
        if (bolygoTulaj >= 1 && bolygoTulaj <= 18) {
            ++oldalak[bolygoTulaj].gunsIn;
            oldalak[bolygoTulaj].strengthIn += a.strength;
        }
    } else {
        a.mount.fegyver = -1;
    }
    // Both draws happen for every kind of gun, with or without a weapon.
    const int r1 = rndlog(6, 0, 99, __FILE__, __LINE__);
    const int r2 = rndlog(6, 0, 99, __FILE__, __LINE__);
    // The first part is fixed at -100, so the length can't be 0 and the division below is defined.
    // The second lies between -80 and 19, the third between -180 and -81.
    PONTTYPE d = {-100.0f, float(r1 - 80), float(r2 - 180), 0};
    const float h = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = {d.x / h, d.y / h, d.z / h, 0};
    const float R = float(bolygoMeret) * 1024.0f;
    // Puts the gun on the surface of a sphere of radius R round the planet. x and z change places
    // here: the fixed part of d becomes the z offset.
    a.pos[0] = float(bolygoPos[0]) + R * d.z;
    a.pos[1] = float(bolygoPos[1]) + R * d.y;
    a.pos[2] = float(bolygoPos[2]) + R * d.x;
    a.building = building;
    a.el = 1;
    a.celpont = -1;
    a.gunIndex = bolygoFegyverDarab;
    // The player's own guns start far above the rest; a foreign gun starts at 1 and gains one in
    // Talalat with each of its shots that strikes a ship.
    a.reveal = bolygoTulaj == jatekos ? 1000 : 1;
    a.gunScale = skala;
    ++bolygoFegyverDarab;
}

// Can be called again, since it frees the old pools first. If one allocation fails, all pools are
// freed, so the caller never has a partly built set.
bool SpwC::Lovedekinit() {
    lovedekfree();
    for (int r = 0; r < 40; ++r) {
        const alaktipus& alak = fegyveralakok[r];
        // A row without a name or with no count gets no pool and keeps the empty one left by
        // lovedekfree.
        if (!alak.nev[0] || alak.darab <= 0) continue;
        lovedekpool& pool = lovedekPoolok[r];
        pool.lovedekek = new (std::nothrow) lovedektipus[size_t(alak.darab)];
        if (!pool.lovedekek) {
            SDL_Log("SpwC::Lovedekinit: out of memory for shape %d", r);
            lovedekfree();
            return false;
        }
        pool.darab = alak.darab;
    }
    return true;
}

void SpwC::lovedekfree() {
    for (lovedekpool& pool : lovedekPoolok) {
        delete[] pool.lovedekek;
        // Clears pointer and count together, so a second call finds nothing to delete.
        pool = {};
    }
}

// Mean position of the empire's ship records; a stack weighs as much as a single ship. With no
// record it returns false and leaves the point alone, otherwise w is kept.
bool SpwC::getcsoportcenter(int owner, PONTTYPE* point) {
    double s[3] = {};
    int n = 0;
    for (int i = 0; i < shipSlots(); ++i) {
        const urhajotipus& h = urhajok[i];
        if (!h.hasznalt || h.tulaj != owner) continue;
        s[0] += h.pos.x;
        s[1] += h.pos.y;
        s[2] += h.pos.z;
        ++n;
    }
    if (n == 0) return false;
    *point = {float(s[0] / n), float(s[1] / n), float(s[2] / n), point->w};
    return true;
}

// Returns the last participant that empire is at war with, or -1. Mask 3 asks for ships or
// fighters, so a side left with planet guns alone is not found.
int SpwC::ellensegescsoport(int empire) {
    if (empire < 0 || empire > 18) return -1;
    int talalt = -1;
    for (int i = 0; i < std::clamp(resztvevoDarab, 0, 19); ++i) {
        const int p = resztvevok[i];
        if (p <= 18 && haboru[empire][p] == 1 && (participantFlags[i] & 3)) talalt = p;
    }
    return talalt;
}

// Rebuilds the list from the living units: flag 1 for ships, 2 for fighters, 4 for planet guns.
// Empires stand in the order in which they are first met, so participantFlags[i] belongs to
// resztvevok[i] only until the next rebuild.
void SpwC::resztvevobirodalmakujraszamol() {
    resztvevoDarab = 0;
    for (uint8_t& f : participantFlags) f = 0;
    const auto jelol = [this](int e, uint8_t flag) {
        if (e < 0 || e > 18) return;
        for (int i = 0; i < resztvevoDarab; ++i)
            if (resztvevok[i] == e) {
                participantFlags[i] |= flag;
                return;
            }
        if (resztvevoDarab >= 19) return;
        resztvevok[resztvevoDarab] = uint8_t(e);
        participantFlags[resztvevoDarab++] = flag;
    };
    for (int i = 0; i < shipSlots(); ++i)
        if (urhajok[i].hasznalt && urhajok[i].tulaj != 0) jelol(urhajok[i].tulaj, 1);
    for (int i = 0; vadaszok && i < vadaszDarab; ++i)
        if (vadaszok[i].hasznalt && vadaszok[i].tulaj != 0) jelol(vadaszok[i].tulaj, 2);
    // A building of 0 marks a destroyed gun, as FoldTalalat leaves it. An ownerless planet's -1 is
    // turned away by jelol.
    for (int i = 0; bolygoFegyverek && i < bolygoFegyverDarab; ++i)
        if (bolygoFegyverek[i].building != 0) jelol(bolygoTulaj, 4);
}
