// Firing of a battle tick: the reload countdown, what each ship fires at (its attack order, then the nearest enemy
// fighter, ship and planet gun), the shot that takes a projectile from its shape's pool, the attack orders of ships
// and planet guns, and the selection bookkeeping that firing and destruction need. Every draw is on stream 6 in a
// fixed order, so every peer fires alike.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/villam.h"
#include "sources_base/space_battle/spwc_vektor.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/story/story.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Callers treat both bounds as inclusive: 0 to n - 1 picks one of n entries, and 0 to 99 is
// compared with a percentage.
int rnd_spwc_tuz(int a, int b) {
    return rndlog(6, a, b, __FILE__, __LINE__);
}

// The weapon row's bit of the ship's on/off mask (rows from 32 on use bit row - 32).
bool bekapcsolva(const urhajotipus& h, int weapon) {
    // A negative row counts as switched off and never reaches the shift. Row 33 reads bit 1, the
    // same bit as row 1, so the two switch together.
    return weapon >= 0 && ((uint32_t(h.fegyverKapcsolo) >> (weapon % 32)) & 1u);
}

// Ready means below zero, not zero: a counter set to 20 needs 21 countdown ticks before the weapon
// may fire again.
bool kesz_spwc_tuz(const urhajotipus& h, const hajofegyvertipus& m) {
    return m.toltes < 0 && bekapcsolva(h, m.fegyver);
}

bool elo_spwc_tuz(const bolygofegyvertipus& g) {
    return g.el && g.building != 0;
}

// A story slot of the player's battle bonuses (30 to 33).
int32_t storySlot(int k) {
    // Slot k is read as the 32-bit value at byte offset 4 * k of StoryAdat, so the layout of that
    // structure must not shift. The memcpy avoids reading the structure through an int pointer.
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&StoryAdat) + 4 * k, 4);
    return v;
}

// A shot's squared distance floor: weapons 5 and 6 divide by it.
constexpr float legkisebbTavNegyzet = 0.001f;

} // namespace

void SpwC::initgombsugar() {
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        // While benultIdo runs, the reload counters stand still. Otherwise they go on falling
        // below zero, which keeps an idle weapon ready.
        if (h.benultIdo == 0)
            for (int w = 0; h.fegyverek && w < h.fegyverDarab; ++w) --h.fegyverek[w].toltes;
        // Filled in once per ship, while the radius is still zero; a later change of type does not
        // alter it.
        if (h.hasznalt && h.gombSugar == 0.0f && h.tipusnev) h.gombSugar = h.tipusnev->meret * 1000.0f;
    }
}

// The reload is drawn before the shot's own draws and is spent even if Loves2 returns without
// launching anything. With ujratoltes 30 the draw is 20 to 29. toltesKezdet keeps the drawn value
// while toltes counts down.
void SpwC::tuzel(hajofegyvertipus& m, urhajotipus* ship, int shooterKind, void* target) {
    m.toltes = m.toltesKezdet = rnd_spwc_tuz(2 * m.ujratoltes / 3, m.ujratoltes - 1);
    Loves2(ship->tulaj, &ship->pos, shooterKind, ship, target, m.fegyver, m.darab);
}

// Fires the ready weapons whose own range exceeds the distance the caller measured. Weapons of
// tipus 2 are left out because they fire at planet guns, through Lov2 and Lov3.
void SpwC::Lov(urhajotipus* ship, urhajotipus* target, float distance) {
    for (int w = 0; ship->fegyverek && w < ship->fegyverDarab; ++w) {
        hajofegyvertipus& m = ship->fegyverek[w];
        if (kesz_spwc_tuz(*ship, m) && m.tipus != 2 && float(m.hatotav) > distance) tuzel(m, ship, 0, target);
    }
}

// Lets the ready tipus 2 weapons fire at living guns of an enemy planet, without a range check.
void SpwC::Lov2(urhajotipus* ship) {
    if (!spwmiellensegcscs(ship->tulaj, bolygoTulaj) || !bolygoFegyverek) return;
    // The 50 entries match the clamp on the gun count below; raise both together or the list
    // overflows.
    int32_t elok[50];
    int n = 0;
    for (int g = 0; g < std::clamp(bolygoFegyverDarab, 0, 50); ++g)
        if (elo_spwc_tuz(bolygoFegyverek[g])) elok[n++] = g;
    // Leaving here keeps the draw below from being asked for the range 0 to -1.
    if (n == 0) return;
    for (int w = 0; ship->fegyverek && w < ship->fegyverDarab; ++w) {
        hajofegyvertipus& m = ship->fegyverek[w];
        if (!kesz_spwc_tuz(*ship, m) || m.tipus != 2) continue;
        // Each weapon draws its own gun, so one ship's salvo may spread over several. This draw
        // comes before the reload draw in tuzel.
        bolygofegyvertipus* gun = &bolygoFegyverek[elok[rnd_spwc_tuz(0, n - 1)]];
        tuzel(m, ship, 3, gun);
    }
}

// Turns every ready weapon, tipus 2 included, on the one gun given. No range is checked, so a ship
// fires at a gun from wherever it stands.
void SpwC::Lov3(urhajotipus* ship, bolygofegyvertipus* gun) {
    if (!spwmiellensegcscs(ship->tulaj, bolygoTulaj) || !bolygoFegyverek) return;
    bool van = false;
    for (int g = 0; g < std::clamp(bolygoFegyverDarab, 0, 50) && !van; ++g)
        van = elo_spwc_tuz(bolygoFegyverek[g]);
    if (!van) return;
    for (int w = 0; ship->fegyverek && w < ship->fegyverDarab; ++w) {
        hajofegyvertipus& m = ship->fegyverek[w];
        if (kesz_spwc_tuz(*ship, m)) tuzel(m, ship, 3, gun);
    }
}

// Only rows 0 to 4 fire at fighters. The weapon's own range is not tested; the caller has already
// limited the distance to maxLotav.
void SpwC::Lov4(urhajotipus* ship, vadasztipus* fighter) {
    for (int w = 0; ship->fegyverek && w < ship->fegyverDarab; ++w) {
        hajofegyvertipus& m = ship->fegyverek[w];
        if (kesz_spwc_tuz(*ship, m) && m.fegyver < 5) tuzel(m, ship, 4, fighter);
    }
}

void SpwC::Loves(urhajotipus* ship, urhajotipus* target, int weapon, int barrels) {
    Loves2(ship->tulaj, &ship->pos, 0, ship, target, weapon, barrels);
}

void SpwC::vadaszlovedek(vadasztipus* fighter, urhajotipus* target, int weapon) {
    Loves2(fighter->tulaj, &fighter->pos, 1, fighter, target, weapon, 1);
}

void SpwC::vadaszlovedek2(vadasztipus* fighter, vadasztipus* target, int weapon) {
    // The record's craft count travels as the projectile's param, which VadaszTalalat multiplies
    // by the row's damage. Against a ship the param is 1, whatever the count.
    Loves2(fighter->tulaj, &fighter->pos, 5, fighter, target, weapon, fighter->units);
}

// Works through the ships in slot order: tipus 2 weapons, timers, attack order, then automatic
// targets. An order whose target can be fired at ends the ship's turn; one whose target is out of
// range leaves the weapons free for whatever is nearest.
void SpwC::Iranyitas() {
    const int n = shipSlots();
    for (int i = 0; i < n; ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt) continue;
        // Cleared every tick and set again only when the ship fires at another ship, so -1 also
        // covers firing at guns or fighters.
        h.mitamadja = -1;
        // A ship ordered against a gun skips the random choice, because Lov3 below needs its tipus
        // 2 weapons for the ordered gun.
        if (h.celpontTipus != 2) Lov2(&h);
        if (h.benultIdo > 0) --h.benultIdo;
        if (h.atallitasIdo > 0 && --h.atallitasIdo == 0) {
            // The selection must go before the owner changes: kijelolinvert ignores ships that are
            // not jatekos's and lowers the count of own selected ships.
            if (h.kijelolt) kijelolinvert(i);
            h.tulaj = h.eredetiTulaj;
        }

        bool elfoglalt = false; // busy with its attack order
        if (h.parancs == 3 && h.celpont && h.celpontTipus == 1) {
            urhajotipus* t = static_cast<urhajotipus*>(h.celpont);
            // The target's slot is no longer in use, so the order ends and the ship picks its own
            // targets in this same tick.
            if (!t->hasznalt) {
                h.parancs = 0;
                h.celpont = nullptr;
                h.celpontTipus = 0;
            } else {
                const float d = tav(&h.pos, &t->pos);
                if (d < h.maxLotav) {
                    Lov(&h, t, d);
                    h.mitamadja = t->index;
                    elfoglalt = true;
                }
            }
        }
        if (h.parancs == 3 && h.celpont && h.celpontTipus == 2) {
            bolygofegyvertipus* g = static_cast<bolygofegyvertipus*>(h.celpont);
            // Once the gun's building is gone the order no longer holds the ship busy, and it goes
            // on to the automatic targets.
            if (g->building != 0) {
                Lov3(&h, g);
                elfoglalt = true;
            }
        }
        if (elfoglalt) continue;

        // Fighters are compared by squared distance, which spares a root per record. Ships further
        // down use the plain distance because Lov needs it.
        const float hatar = h.maxLotav * h.maxLotav;
        vadasztipus* vadasz = nullptr;
        float legjobb = 0;
        for (int f = 0; vadaszok && f < vadaszDarab; ++f) {
            vadasztipus& v = vadaszok[f];
            if (!v.hasznalt || !spwmiellensegcscs(h.tulaj, v.tulaj)) continue;
            const float d = tavnegyzet(&h.pos, &v.pos);
            // The first candidate is taken whatever legjobb holds, since that starts at 0. On
            // equal distance the later record wins.
            if (d <= hatar && (!vadasz || d <= legjobb)) {
                vadasz = &v;
                legjobb = d;
            }
        }
        // Firing sets the reload, so a weapon used here is no longer ready for the ship or gun
        // below. The order of these three blocks is therefore the order of priority.
        if (vadasz) Lov4(&h, vadasz);

        urhajotipus* hajo = nullptr;
        float legkozelebb = 0;
        for (int j = 0; j < n; ++j) {
            urhajotipus& t = urhajok[j];
            // Ships of owner 0 and cloaked ships are never chosen automatically; an attack order
            // does not test for either.
            if (!t.hasznalt || t.tulaj == 0 || t.cloaked || !spwmiellensegcscs(h.tulaj, t.tulaj)) continue;
            const float d = tav(&h.pos, &t.pos);
            if (d <= h.maxLotav && (!hajo || d <= legkozelebb)) {
                hajo = &t;
                legkozelebb = d;
            }
        }
        if (hajo) {
            h.mitamadja = hajo->index;
            Lov(&h, hajo, legkozelebb);
        }

        if (spwmiellensegcscs(bolygoTulaj, h.tulaj) && bolygoFegyverek) {
            // Searches from the highest index down and fires at the first living gun, with
            // whatever weapons are still ready.
            for (int g = std::clamp(bolygoFegyverDarab, 0, 50) - 1; g >= 0; --g)
                if (elo_spwc_tuz(bolygoFegyverek[g])) {
                    Lov3(&h, &bolygoFegyverek[g]);
                    break;
                }
        }
    }
}

// Launches one projectile. shooterKind fixes what the two void pointers are cast to: 0 is ship at
// ship, 1 fighter at ship, 3 ship at planet gun, 4 ship at fighter, 5 fighter at fighter. A wrong
// kind makes the casts below read the wrong type.
void SpwC::Loves2(int owner, const PONTTYPE* from, int shooterKind, void* shooter, void* target, int weapon,
                  int barrels) {
    if (weapon < 0 || weapon >= 40 || !shooter || !target) return;
    urhajotipus* hajo = shooterKind == 0 || shooterKind == 3 || shooterKind == 4 ? static_cast<urhajotipus*>(shooter)
                                                                                : nullptr;
    // A jammed ship cannot launch rows 9 to 12 at ships.
    if (shooterKind == 0 && weapon >= 9 && weapon <= 12 && hajo->jammed) return;
    const fegyvertipus& sor = fegyverek[weapon];
    if (sor.alak < 0 || sor.alak >= 40) return;
    lovedekpool& pool = lovedekPoolok[sor.alak];
    if (!pool.lovedekek) return;
    const bool celzott = sor.celzott != 0;
    // Kinds 3 and 4 have a ship as shooter too, but are refused here: a row without celzott is
    // launched only at another ship.
    if (!celzott && shooterKind != 0) return; // only a ship launches missiles
    lovedektipus* p = nullptr;
    // A slot is free while its lovo is null. The search stops before the last slot, so a pool of
    // 10 hands out at most 9.
    for (int j = 0; j < pool.darab - 1 && !p; ++j)
        if (!pool.lovedekek[j].lovo) p = &pool.lovedekek[j];
    // With the pool full the shot is dropped before this method has made any draw.
    if (!p) return;

    p->fegyverRekord = const_cast<fegyvertipus*>(&sor);
    p->loboTipus = shooterKind;
    p->param = barrels;
    p->szorzo = 1.0f;
    p->fegyver = weapon;
    // The slot is reused, so whatever the previous projectile left in it has to be reset here.
    p->projAttached = p->projDecoyed = p->projUnguided = false;
    p->projTurn = 0;
    p->justFired = true;
    for (int32_t& hang : p->hangok) hang = -1;
    for (villam*& v : p->villamok) v = nullptr;

    if (hajo) hajo->revealTimer = rnd_spwc_tuz(0, 20) + 40;
    urhajotipus* celHajo = shooterKind <= 2 ? static_cast<urhajotipus*>(target) : nullptr;
    if (shooterKind == 0) {
        // Rows 5 and 6 gain strength up close by 1 + 1000 / squared distance: at distance 100 the
        // factor is 1.1, at distance 10 it is 11.
        if (weapon == 5 || weapon == 6)
            p->szorzo = 1.0f / (std::max(tavnegyzet(&hajo->pos, &celHajo->pos), legkisebbTavNegyzet) / 1000.0f) + 1.0f;
        // Average experience per unit, in whole numbers: 500 over 3 gives 166, hence a factor of
        // 1.83.
        if (hajo->tapasztalat > 0 && hajo->darab > 0)
            p->szorzo *= float(hajo->tapasztalat / hajo->darab) / 200.0f + 1.0f;
    }
    int talalat = sor.talalat;
    if (!MultiPlayerMode && owner == jatekos) {
        // The bonus shrinks the chance to miss instead of adding to the chance to hit, so 100 is
        // never passed by a positive bonus. With talalat 70 and slots adding up to 50, the miss
        // chance 30 becomes 20 and talalat 80.
        talalat = int(100.0f - float(100 - talalat) / (float(storySlot(30) + storySlot(31)) / 100.0f + 1.0f));
        p->szorzo *= float(storySlot(32) + storySlot(33)) / 100.0f + 1.0f;
    }
    if (shooterKind == 0 && (hajo->felszereles & 32)) p->szorzo *= 1.3f;

    // Without a type record the size is 0: the offsets below become zero, but their draws are
    // still made.
    const float meret = hajo && hajo->tipusnev ? hajo->tipusnev->meret : 0.0f;
    // Random start point around the ship, from -0.50 to 0.49 of meret * 1024 on each axis. The
    // separate statements fix the draw order x, y, z, which function arguments would not.
    const auto eltolas = [&]() {
        spwv::V o;
        o.x = float(rnd_spwc_tuz(0, 99) - 50) / 100.0f * meret * 1024.0f;
        o.y = float(rnd_spwc_tuz(0, 99) - 50) / 100.0f * meret * 1024.0f;
        o.z = float(rnd_spwc_tuz(0, 99) - 50) / 100.0f * meret * 1024.0f;
        return o;
    };
    // Random change of direction; with szoras 20 each axis gets -1.0 to 0.98.
    const auto szoras = [&]() {
        spwv::V o;
        o.x = float(rnd_spwc_tuz(0, 99) - 50) * sor.szoras / 1000.0f;
        o.y = float(rnd_spwc_tuz(0, 99) - 50) * sor.szoras / 1000.0f;
        o.z = float(rnd_spwc_tuz(0, 99) - 50) * sor.szoras / 1000.0f;
        return o;
    };
    if (!celzott) {
        // A missile leaves along the ship's heading, not towards the target, and starts slowly.
        // Its spread is drawn before its start offset, the reverse of the branch below.
        const spwv::V irany = spwv::norm(spwv::of(hajo->iranyVektor)) + szoras();
        spwv::put(p->irany, irany);
        spwv::put(p->sebesseg, irany * 0.2f);
        spwv::put(p->pos, spwv::of(hajo->pos) + eltolas());
        p->sebessegNagysag = hajo->sebessegNagysag;
    } else {
        spwv::V pos = spwv::of(*from);
        if (shooterKind == 0) {
            pos = pos + eltolas();
            // The draw is made only against a moving target; 40 in 100 of such shots fly unguided.
            if (celHajo->sebessegNagysag != 0.0f && rnd_spwc_tuz(0, 99) < 40) p->projUnguided = true;
        }
        spwv::put(p->pos, pos);
        spwv::V cel;
        if (shooterKind <= 2) {
            cel = spwv::of(celHajo->pos);
        } else if (shooterKind == 3) {
            cel = spwv::of(static_cast<bolygofegyvertipus*>(target)->pos);
            p->projUnguided = true;
        } else {
            const vadasztipus* v = static_cast<vadasztipus*>(target);
            // Flight time to the fighter's present place, used to aim ahead of it: distance 40 at
            // speed 2 gives 20 ticks, and a fighter moving 0.5 per tick is led by 10. A row with
            // speed 0 aims at the present place and avoids the division.
            const float t = sor.sebesseg != 0.0f ? spwv::len(spwv::of(v->pos) - pos) / sor.sebesseg : 0.0f;
            cel = spwv::of(v->pos) + spwv::of(v->sebesseg) * t;
        }
        spwv::V irany = spwv::norm2(cel - pos);
        // Ships firing at fighters get no spread and make no draws for it. For the others the sum
        // is normalised again so that the spread does not change the speed.
        if (shooterKind != 4) irany = spwv::norm2(irany + szoras());
        spwv::put(p->irany, irany);
        spwv::put(p->sebesseg, irany * sor.sebesseg);
        p->sebessegNagysag = sor.sebesseg;
    }
    // Setting lovo is what marks the slot as taken for the search above.
    p->lovo = shooter;
    p->celpont = target;
    // Whether the shot hits is settled at launch: with talalat 70 the draws 0 to 69 hit.
    p->talal = rnd_spwc_tuz(0, 99) < talalat;
    p->tulaj = owner;
    p->kor = 0;

    if (shooterKind == 0 && sor.alak == 21) {
        // The lightning gun's seven bolts; without graphics they stay empty and only mark the chain.
        for (int b = 0; b < 7; ++b) {
            p->villamok[b] = new villam;
            if (!latszik) continue;
            // One main bolt at full strength, three at 0.2 and three at 0.1.
            const float erosseg = b == 0 ? 1.0f : b <= 3 ? 0.2f : 0.1f;
            p->villamok[b]->create(12, 1.0f, erosseg, 1.6667f, b == 0 ? 4 : 3, b == 0, 3.0f, -0.05f, 15, -1, 1,
                                   &hajo->pos, &celHajo->pos);
        }
    }
    // Shots at fighters always count as hits. The override comes after the draw above, so the
    // stream moves on by the same amount.
    if (shooterKind == 4) p->talal = true;
}

// --- Orders ------------------------------------------------------------------------------------------------------

void SpwC::attack(int ship, int target) {
    if (ship < 0 || ship >= shipSlots() || target < 0 || target >= shipSlots()) return;
    urhajotipus& h = urhajok[ship];
    if (h.benultIdo != 0 || h.minLotav == 0.0f) return;
    urhajotipus& t = urhajok[target];
    const PONTTYPE p = dobozban(t.pos);
    // The destination goes to grid coordinates and back, so cel is the position of the first
    // waypoint and not the target's exact place.
    pos2racspos(&p, &h.utpontok[0]);
    racspos2pos(&h.utpontok[0], &h.cel);
    // Iranyitas casts celpont according to celpontTipus, so the two must change together.
    h.celpont = &t;
    h.celpontTipus = 1;
    h.parancs = 3;
    h.varakozas = -1.0f;
    h.moveFlag = 1;
    // The record of the last plan is reset so that nothing from the previous destination carries
    // over.
    spwv::put(h.utolsoTervPos, spwv::V{0, 0, 0});
    h.utolsoTervLepes = -1000;
}

// Sets no destination, since Lov3 fires at guns without a range check.
void SpwC::shipattackscolonygun(int ship, int gun) {
    if (ship < 0 || ship >= shipSlots() || gun < 0 || gun >= std::min(bolygoFegyverDarab, 50) || !bolygoFegyverek)
        return;
    urhajotipus& h = urhajok[ship];
    if (h.minLotav == 0.0f) return;
    h.celpont = &bolygoFegyverek[gun];
    h.celpontTipus = 2;
    h.parancs = 3;
}

void SpwC::colonygunattacksship(int gun, int ship) {
    if (ship < 0 || ship >= shipSlots() || gun < 0 || gun >= std::min(bolygoFegyverDarab, 50) || !bolygoFegyverek)
        return;
    // A gun stores its target as a ship index, whereas a ship stores a pointer.
    bolygoFegyverek[gun].celpont = ship;
}

// Fires one chosen mount at once. The on/off mask is not consulted, so a weapon that is switched
// off can still be fired this way.
void SpwC::DirectFire(int ship, int target, int mount) {
    if (ship < 0 || ship >= shipSlots() || target < 0 || target >= shipSlots()) return;
    urhajotipus& h = urhajok[ship];
    if (!h.hasznalt || !h.fegyverek || mount < 0 || mount >= h.fegyverDarab) return;
    hajofegyvertipus& m = h.fegyverek[mount];
    if (m.fegyver < 0 || m.tipus == 2 || !urhajok[target].hasznalt) return;
    // The order is checked again as it is carried out a turn later, identically on every peer: the weapon still
    // ready, the target in its range, and a weapon kind that the weapon buttons fire.
    if (m.toltes >= 0 || float(m.hatotav) < tav(&h.pos, &urhajok[target].pos)) return;
    bool kategoria = false;
    // The masks have 32 bits, so rows from 32 on belong to no button and are refused; the bound
    // also keeps the shift in range.
    for (int c = 0; c < 9 && m.fegyver < 32; ++c) kategoria = kategoria || ((uint32_t(fegyvernevek[c].maszk) >> m.fegyver) & 1u);
    if (!kategoria) return;
    tuzel(m, &h, 0, &urhajok[target]);
}

void SpwC::FegyverKibeKapcsol(int ship, int andMask, int orMask) {
    if (ship < 0 || ship >= shipSlots() || !urhajok[ship].hasznalt) return;
    // andMask is applied first, so a bit set in orMask wins. Row 3 goes off with andMask ~8 and
    // orMask 0, and on with andMask -1 and orMask 8.
    urhajok[ship].fegyverKapcsolo = (urhajok[ship].fegyverKapcsolo & andMask) | orMask;
}

// --- Selection -----------------------------------------------------------------------------------------------------

void SpwC::kijelolesleszed(bool silent) {
    for (int i = 0; i < shipSlots(); ++i) {
        // Silent: the marker of a selected ship goes at once instead of fading out.
        if (silent && urhajok[i].kijelolt) {
            urhajok[i].kijelolesAnim = urhajok[i].shownSelected = false;
            urhajok[i].deselectTime = 1000;
        }
        urhajok[i].kijelolt = false;
    }
    for (int i = 0; bolygoFegyverek && i < std::clamp(bolygoFegyverDarab, 0, 50); ++i)
        bolygoFegyverek[i].kijelolt = false;
    kijeloltDarab = kijeloltHajoDarab = kijeloltAgyuDarab = sajatKijelolt = 0;
    kijeloltHajo = -1;
    kijeloltFajta = 0;
}

// Rebuilds the counters and the main selected item from the kijelolt flags. The last match wins:
// the highest selected gun if there is one, otherwise the highest selected ship.
void SpwC::kijelolesujraszamol() {
    kijeloltDarab = kijeloltHajoDarab = kijeloltAgyuDarab = sajatKijelolt = 0;
    kijeloltHajo = -1;
    kijeloltFajta = 0;
    for (int i = 0; i < shipSlots(); ++i) {
        if (!urhajok[i].kijelolt) continue;
        ++kijeloltDarab, ++kijeloltHajoDarab;
        if (urhajok[i].tulaj == jatekos) ++sajatKijelolt;
        kijeloltHajo = i;
        kijeloltFajta = 1;
    }
    for (int g = 0; bolygoFegyverek && g < std::clamp(bolygoFegyverDarab, 0, 50); ++g) {
        if (!bolygoFegyverek[g].kijelolt || bolygoFegyverek[g].building == 0) continue;
        ++kijeloltDarab, ++kijeloltAgyuDarab;
        if (bolygoTulaj == jatekos) ++sajatKijelolt;
        kijeloltHajo = g;
        kijeloltFajta = 2;
    }
}

void SpwC::kijelol(int ship) {
    // Clearing comes before the range check, so an index out of range simply empties the
    // selection. It also zeroes the counters set below.
    kijelolesleszed(false);
    if (ship < 0 || ship >= shipSlots()) return;
    urhajotipus& h = urhajok[ship];
    h.kijelolt = true;
    kijeloltHajo = ship;
    kijeloltFajta = hoverKind;
    kijeloltDarab = kijeloltHajoDarab = 1;
    if (h.tulaj == jatekos) ++sajatKijelolt;
}

void SpwC::kijelolinvert(int ship) {
    if (ship < 0 || ship >= shipSlots()) return;
    // With nothing selected any ship may be picked, whoever owns it; adding to or taking from an
    // existing selection works only for jatekos's ships.
    if (kijeloltDarab == 0) {
        kijelol(ship);
        return;
    }
    urhajotipus& h = urhajok[ship];
    if (h.tulaj != jatekos) return;
    const int d = h.kijelolt ? -1 : 1;
    h.kijelolt = !h.kijelolt;
    kijeloltDarab += d;
    kijeloltHajoDarab += d;
    sajatKijelolt += d;
}

// Call it while the ship still has the owner it was selected under, or sajatKijelolt goes wrong. A
// full recount is needed only if the ship was the main selected item, to find a new one.
void SpwC::kijelolesleszedurhajo(urhajotipus* ship) {
    if (!ship || !ship->kijelolt) return;
    ship->kijelolt = false;
    --kijeloltDarab;
    --kijeloltHajoDarab;
    if (ship->tulaj == jatekos) --sajatKijelolt;
    if (kijeloltFajta == 1 && kijeloltHajo == ship->index) kijelolesujraszamol();
}

void SpwC::kijelolesleszedagyu(bolygofegyvertipus* gun) {
    if (!gun || !gun->kijelolt) return;
    gun->kijelolt = false;
    --kijeloltDarab;
    --kijeloltAgyuDarab;
    if (bolygoTulaj == jatekos) --sajatKijelolt;
    // The kind is tested too, because kijeloltHajo holds a ship or a gun index depending on
    // kijeloltFajta.
    if (kijeloltFajta == 2 && kijeloltHajo == gun->gunIndex) kijelolesujraszamol();
}
