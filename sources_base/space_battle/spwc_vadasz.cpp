// Fighters of a battle tick: every fighter record runs its own attack cycle (choose an enemy ship or fighter record
// by its empire's standing order, approach, break away), fires its row when the target is close and ahead, loses
// craft to hits and hanging bolts, and a retreating record leaves at the area's edge or, when doomed, may be lost
// on the way. Rule draws on stream 6 in record order.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/villam.h"
#include "sources_base/space_battle/spwc_vektor.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cmath>

namespace {

int rnd_spwc_vadasz(int a, int b) {
    return rndlog(6, a, b, __FILE__, __LINE__);
}

// The caller must have checked that celpont is set and celpontTipus is not 0; any type other than
// 1 is read as a fighter.
const PONTTYPE& celPos_spwc_vadasz(const vadasztipus* f) {
    return f->celpontTipus == 1 ? static_cast<const urhajotipus*>(f->celpont)->pos
                                : static_cast<const vadasztipus*>(f->celpont)->pos;
}

void celtElenged(vadasztipus* f) {
    f->allapot = 0;
    f->celpontTipus = 0;
    f->celpont = nullptr;
}

} // namespace

void SpwC::SpaceVadaszok() { SpaceVadaszMozgat(); }

// Each record picks its target, turns, sets speed and velocity, fires and only then moves, so the
// shot uses this tick's heading from the old position.
void SpwC::SpaceVadaszMozgat() {
    for (int i = 0; vadaszok && i < vadaszDarab; ++i) {
        vadasztipus* f = &vadaszok[i];
        if (f->hasznalt) {
            setvadasztarget(f);
            setvadaszrotate(f);
            setvadaszspeed(f, i);
            setvadaszvector(f);
            rnd_spwc_vadasz(
                0, 2); // a draw whose value no rule reads; it keeps the stream where every peer expects it
            if (f->fighterReload < 1) vadaszloves(f);
            --f->fighterReload;
            spwv::put(f->pos, spwv::of(f->pos) + spwv::of(f->sebesseg));
        }
        if (!f->villam) continue;
        // A hanging bolt ends with its fighter record or with its projectile, whose lovo turns
        // null when the slot is freed.
        if (!f->hasznalt || !f->lightningSource || !f->lightningSource->lovo) {
            delete f->villam;
            f->villam = nullptr;
            f->lightningSource = nullptr;
            continue;
        }
        villamPontra(f->villam, f->lightningSource, f->lightningPoint, f->pos);
        // The bolt hurts every tick with an eighth of row 12's damage, at least 1; 40 would give
        // 5. This comes last because losing the final craft deletes the bolt.
        DecVadaszHp(f, std::max(1, fegyverek[12].sebzes[1] / 8));
    }
}

// Moves the record through its cycle: 0 chooses a target, 1 approaches, 2 breaks away. The
// distances compared here were stored by setvadaszrotate on earlier ticks.
void SpwC::setvadasztarget(vadasztipus* f) {
    const bool kozelebb = f->fighterAimDist < f->fighterPrevAimDist;
    if (f->allapot == 0 && !kozelebb) {
        const oldaltipus* o = f->tulaj >= 0 && f->tulaj <= 18 ? &oldalak[f->tulaj] : nullptr;
        const int p = o ? o->vadaszMod : 0;
        // vadaszMod is the percentage of choices that try ships first: at 70 the draws 0 to 69 do.
        // The other kind is tried if the first finds nothing. An owner outside 0 to 18 has 0 and
        // tries fighters first.
        if (rnd_spwc_vadasz(0, 99) < p) {
            if (!vadasznagyhajottamad(f, o)) vadaszvadaszttamad(f, o);
        } else {
            if (!vadaszvadaszttamad(f, o)) vadasznagyhajottamad(f, o);
        }
    } else if (f->allapot == 1 && kozelebb && f->celpont && f->celpontTipus != 0) {
        const PONTTYPE& cel = celPos_spwc_vadasz(f);
        const urhajotipus* hajo = f->celpontTipus == 1 ? static_cast<const urhajotipus*>(f->celpont) : nullptr;
        // Distance at which the approach ends: a ship of meret 0.05 gives 51.2 + 20 = 71.2, a
        // fighter target 8.
        const float eleres = hajo ? (hajo->tipusnev ? hajo->tipusnev->meret : 0.0f) * 1024.0f + 20.0f : 8.0f;
        if (tav(&f->pos, &cel) < eleres) {
            // The target's position mirrored through the fighter, so it flies back the way it
            // came: at 100 with the target at 90, it heads for 110.
            spwv::put(f->cel, spwv::of(f->pos) * 2.0f - spwv::of(cel));
            // The division is in whole numbers, so each axis shifts by -1, 0 or 1, mostly 0.
            for (float& c : f->cel)
                c += float(rnd_spwc_vadasz(-100, 100) / 60);
            f->allapot = 2;
        }
    } else if (f->allapot == 2 && f->fighterAimDist < 7.0f) {
        celtElenged(f);
    }
    // Checked in every state, so a ship that retreats, disappears or cloaks is dropped even in
    // mid-approach.
    if (f->celpontTipus == 1 && f->celpont) {
        const urhajotipus* t = static_cast<const urhajotipus*>(f->celpont);
        if (t->visszavonul || !t->hasznalt || t->cloaked) celtElenged(f);
    }
}

void SpwC::setvadaszrotate(vadasztipus* f) {
    const spwv::V cel = f->allapot == 1 && f->celpont && f->celpontTipus != 0
                            ? spwv::of(celPos_spwc_vadasz(f))
                            : spwv::of(f->cel);
    // Kept before the new distance is stored, so that the next tick can tell whether the fighter
    // is getting closer.
    f->fighterPrevAimDist = f->fighterAimDist;
    f->fighterAimDist = spwv::len(cel - spwv::of(f->pos));
    const spwv::V delta = spwv::norm2(cel - spwv::of(f->pos)) - spwv::of(f->fighterHeading);
    const float m = spwv::dot(delta, delta);
    // Moves the heading by a share of the difference, at most 8 percent. A difference of length
    // 0.1 gives m 0.01 and a 1 percent step, so turning eases off as the fighter lines up.
    if (m != 0.0f) spwv::put(f->fighterHeading, spwv::of(f->fighterHeading) + delta * std::min(m, 0.08f));
    f->fighterTurn = m;
}

void SpwC::setvadaszspeed(vadasztipus* f, int i) {
    // The index spreads cruising speeds from 0.5 to 0.6 in five steps: record 7 gets 0.55, or 3.85
    // when retreating. Speed changes by at most 0.1 per tick.
    float cel = float(i % 5) * 0.025f + 0.5f;
    if (f->visszavonul) cel *= 7.0f;
    f->sebessegNagysag += std::clamp(cel - f->sebessegNagysag, -0.1f, 0.1f);
}

void SpwC::setvadaszvector(vadasztipus* f) {
    // The turning step leaves the heading off unit length; it is normalised here before it scales
    // the speed.
    const spwv::V h = spwv::norm2(spwv::of(f->fighterHeading));
    spwv::put(f->fighterHeading, h);
    spwv::put(f->sebesseg, h * f->sebessegNagysag);
}

bool SpwC::vadasznagyhajottamad(vadasztipus* f, const oldaltipus*) {
    const int ellenseg = ellensegescsoport(f->tulaj);
    if (ellenseg < 0) return false;
    urhajotipus* hajo = vadsszhajotvalaszt(ellenseg, f);
    if (!hajo) return false;
    vadaszattacknagyhajo(f, hajo);
    return true;
}

bool SpwC::vadaszvadaszttamad(vadasztipus* f, const oldaltipus*) {
    const int ellenseg = ellensegescsoport(f->tulaj);
    if (ellenseg < 0) return false;
    vadasztipus* v = vadszvadasztvalaszt(ellenseg);
    if (!v) return false;
    f->celpont = v;
    spwv::put(f->cel, spwv::of(v->pos));
    f->allapot = 1;
    f->celpontTipus = 2;
    return true;
}

// Picks the ship with the lowest score: serules as a percentage of hp, plus distance, minus 40 if
// its lookAt belongs to the fighter's empire. With serules 30, hp 120 and distance 100 the score
// is 125, or 85 with the bonus. Equal scores keep the earlier slot.
urhajotipus* SpwC::vadsszhajotvalaszt(int empire, vadasztipus* f) {
    urhajotipus* legjobb = nullptr;
    int pont = 0;
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt || h.cloaked || h.tulaj != empire) continue;
        float p = float(h.hp != 0 ? h.serules * 100 / h.hp : 1);
        if (h.lookAt && h.lookAt->tulaj == f->tulaj) p -= 40.0f;
        p += tav(&h.pos, &f->pos);
        if (!legjobb || int(p) < pont) {
            legjobb = &h;
            pont = int(p);
        }
    }
    return legjobb;
}

// Counts the candidates, draws one number and walks to that candidate. Without candidates no draw
// is made.
vadasztipus* SpwC::vadszvadasztvalaszt(int empire) {
    int n = 0;
    for (int i = 0; vadaszok && i < vadaszDarab; ++i)
        if (vadaszok[i].hasznalt && vadaszok[i].tulaj == empire) ++n;
    if (n == 0) return nullptr;
    int k = rnd_spwc_vadasz(0, n - 1);
    for (int i = 0; i < vadaszDarab; ++i)
        if (vadaszok[i].hasznalt && vadaszok[i].tulaj == empire && k-- == 0) return &vadaszok[i];
    return nullptr;
}

void SpwC::vadaszattacknagyhajo(vadasztipus* f, urhajotipus* ship) {
    f->celpont = ship;
    spwv::put(f->cel, spwv::of(ship->pos));
    f->allapot = 1;
    f->celpontTipus = 1;
}

void SpwC::vadaszloves(vadasztipus* f) {
    if (!f->celpont || (f->celpontTipus != 1 && f->celpontTipus != 2)) return;
    const bool hajo = f->celpontTipus == 1;
    const int tulaj = hajo ? static_cast<urhajotipus*>(f->celpont)->tulaj : static_cast<vadasztipus*>(f->celpont)->tulaj;
    const bool el = hajo ? static_cast<urhajotipus*>(f->celpont)->hasznalt : static_cast<vadasztipus*>(f->celpont)->hasznalt;
    // The target may have been lost or changed owner since it was chosen.
    if (!el || tulaj == f->tulaj) return;
    const spwv::V v = spwv::of(celPos_spwc_vadasz(f)) - spwv::of(f->pos);
    // Fires only within 35 and nearly straight ahead: a gap of 0.6 between two unit vectors is
    // about 35 degrees.
    if (spwv::len(v) >= 35.0f || spwv::len(spwv::norm2(v) - spwv::of(f->fighterHeading)) >= 0.6f ||
        f->fighterReload >= 1)
        return;
    const int sor = vadaszFegyverSor(f->fighterType);
    if (hajo)
        vadaszlovedek(f, static_cast<urhajotipus*>(f->celpont), sor);
    else
        vadaszlovedek2(f, static_cast<vadasztipus*>(f->celpont), sor);
    const int T = fegyverek[sor].ujratoltes;
    // With T 30 the reload is 30 to 39 ticks. T must be at least 3 for the draw's bounds to stay
    // in order.
    f->fighterReload = T + rnd_spwc_vadasz(0, T / 3 - 1);
}

void SpwC::VadaszTalalat(lovedektipus* p) {
    vadasztipus* f = static_cast<vadasztipus*>(p->celpont);
    const fegyvertipus& sor = *static_cast<const fegyvertipus*>(p->fegyverRekord);
    // Clearing lovo frees the projectile's slot; a row with ragad keeps it, so the projectile
    // lives on after the hit.
    if (!sor.ragad) p->lovo = nullptr;
    if (!f->hasznalt) return;
    // Craft lost is damage over fighterAttack: param 4 with damage 30 against 25 gives 4. The
    // clamp makes every hit cost at least one craft and never more than the record has. With
    // fighterAttack 0 the whole record goes.
    const int n = f->fighterAttack > 0 ? p->param * sor.sebzes[1] / f->fighterAttack : f->units;
    VadaszRobban(f, std::clamp(n, 1, std::max(f->units, 1)), true, true);
}

void SpwC::DecVadaszHp(vadasztipus* f, int damage) {
    if (!f->hasznalt) return;
    const int n = f->fighterAttack > 0 ? damage / f->fighterAttack : f->units;
    VadaszRobban(f, std::clamp(n, 1, std::max(f->units, 1)), true, true);
}

// Removes n craft. With real they are losses, counted for the empire and taken from the fleet;
// without it they only leave the battle.
void SpwC::VadaszRobban(vadasztipus* f, int n, bool, bool real) {
    if (!f->hasznalt) return;
    n = std::clamp(n, 0, f->units);
    if (real && n > 0) {
        if (f->tulaj >= 1 && f->tulaj <= 18) {
            oldalak[f->tulaj].fightersLost += n;
            oldalak[f->tulaj].strengthLost += n * f->fighterAttack;
        }
        TankDelete(f->fighterFleet, f->fighterDesign, n);
        const int fl = f->fighterFleet;
        // Tested after TankDelete, since that loss may have been the last thing the fleet held.
        if (Flottak && fl >= 1 && fl <= OsszHanyFlotta && Flottak[fl].fTulaj != SZABAD_FLOTTA &&
            Flottak[fl].fHanyHajo == 0 && Flottak[fl].fHanyTank == 0)
            FlottaDelete(fl);
    }
    f->units -= n;
    if (f->units <= 0) {
        f->units = std::max(f->units, 0);
        f->hasznalt = false;
        delete f->villam;
        f->villam = nullptr;
        f->lightningSource = nullptr;
    }
    resztvevobirodalmakujraszamol();
}

void SpwC::vadaszmeghalas() {
    for (int i = 0; vadaszok && i < vadaszDarab; ++i) {
        vadasztipus* f = &vadaszok[i];
        if (!f->hasznalt || !f->visszavonul) continue;
        ++f->visszavonulIdo;
        // The second draw is made only if the first condition passes. The earliest loss is at tick
        // 21, and from tick 261 on the chance is 1 in 6 per tick.
        if (f->visszavonulValtozat && f->visszavonulIdo > rnd_spwc_vadasz(20, 260) &&
            rnd_spwc_vadasz(0, 5) < 1)
            VadaszRobban(f, f->units, true, true);
        // hasznalt is tested again because the loss above may have ended the record. Craft that
        // get past the edge are removed without being counted as lost.
        if (f->hasznalt && tav(&f->pos, &kozeppont) > extent[0]) VadaszRobban(f, f->units, false, false);
    }
}
