// Hits, damage and destruction: a projectile's hit turns into damage that uses up the shield, then the hull; a
// ship record dies whole or loses stack members, and each lost member leaves the galaxy at once (ship table,
// fleets, the planet's space bases). Stun and capture shots act here, as do hits on planet guns and the per-tick
// death step (asteroid spin, retreating ships leaving, the explosion timer). Rule draws on stream 6 only; the
// effects of a shown battle are the graphics' part.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/draw3d/villam.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwc_vektor.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cmath>

namespace {

// For draws that decide the battle. Speech and effects must not use it, because they run only
// where the battle is shown and would move the stream on that peer alone.
int rnd_spwc_talalat(int a, int b) {
    return rndlog(6, a, b, __FILE__, __LINE__);
}

} // namespace

void SpwC::csatabeszed(const urhajotipus* ship, int event) {
    // At most one line every 30 animation steps of the shown battle.
    if (!latszik || beszedlasttick + 30 >= acttick2) return;
    beszedlasttick = acttick2;
    // The ship's index picks one of three voices, so a ship keeps its voice through the battle.
    SpaceWarSpeaker.Play(ship->index % 3 + 1, event);
}

// Strength of the whole record. The sign of the first member tells the kind: a base adds up its
// mounts' sebzes[4], ships add up tEro of their designs. Members without a valid table entry add
// nothing.
int32_t SpwC::hajoertek(const urhajotipus* ship) const {
    if (!ship->hajok || ship->darab <= 0) return 0;
    int64_t ertek = 0;
    if (ship->hajok[0] < 0) {
        for (int w = 0; ship->fegyverek && w < ship->fegyverDarab; ++w) ertek += ship->fegyverek[w].sebzes[4];
    } else {
        const int e = ship->eredetiTulaj;
        for (int m = 0; m < ship->darab; ++m) {
            const int idx = ship->hajok[m];
            if (!Hajok || idx < 1 || idx > OsszHanyHajo || e < 1 || e > 18 || !Tervek[e]) continue;
            const int terv = Hajok[idx].hTerv;
            if (terv >= 1 && terv <= OsszHanyTerv[e]) ertek += Tervek[e][terv].tEro;
        }
    }
    return int32_t(std::clamp<int64_t>(ertek, INT32_MIN, INT32_MAX));
}

// Strength of one member, 0 if it can't be found. The design is looked up under eredetiTulaj,
// since a captured ship's design number still belongs to the empire that brought it.
int32_t SpwC::memberStrength(const urhajotipus* ship, int member) const {
    if (!ship->hajok || member < 0 || member >= ship->darab) return 0;
    const int e = ship->eredetiTulaj, idx = ship->hajok[member];
    int terv = 0;
    if (idx < 0) {
        if (bolygo < 1 || bolygo > 200 || -idx > std::clamp(Bolygok[bolygo].pSpBaseHany, 0, 10)) return 0;
        terv = Bolygok[bolygo].pSpBase[-idx];
    } else if (Hajok && idx >= 1 && idx <= OsszHanyHajo) {
        terv = Hajok[idx].hTerv;
    }
    return e >= 1 && e <= 18 && Tervek[e] && terv >= 1 && terv <= OsszHanyTerv[e] ? Tervek[e][terv].tEro : 0;
}

// The target must be a ship record; planet guns go to FoldTalalat. A ship that is gone or
// retreating takes no damage, and the shot only lets go of its lovo.
void SpwC::Talalat(lovedektipus* p) {
    urhajotipus* t = static_cast<urhajotipus*>(p->celpont);
    const fegyvertipus& sor = *static_cast<const fegyvertipus*>(p->fegyverRekord);
    const int w = p->fegyver;
    if (t->hasznalt && !t->visszavonul) {
        // Ship types from 8 up can't be stunned or taken over.
        if ((w == 9 || w == 10) && t->tipus >= 8) {
            p->lovo = nullptr;
            return;
        }
        // Drawn even for a single ship, where the result can only be 0, so each hit that gets here
        // uses the stream alike.
        const int m = rnd_spwc_talalat(0, std::max(t->darab, 1) - 1);
        int sebzes = int(float(sor.sebzes[std::clamp(t->tipus, 0, 11)] * p->param) * p->szorzo);
        // For unit vectors q is 0 when shot and ship point the same way and 4 when they are
        // opposed. The divisor then goes from 2 to 1: a shot from behind does half the damage of
        // one from ahead, 50 instead of 100.
        const spwv::V d = spwv::of(t->iranyVektor) - spwv::norm(spwv::of(p->irany));
        const float q = spwv::dot(d, d);
        sebzes = int(float(sebzes) / ((4.0f - q) / 4.0f + 1.0f));
        if (sebzes < 1) sebzes = 1;
        // A sticking shot stops at the ship and, unlike the others, keeps its lovo at the end of
        // this method.
        if (sor.ragad) {
            spwv::put(p->sebesseg, spwv::V{0, 0, 0});
            p->sebessegNagysag = 0;
            p->pos.x = t->pos.x, p->pos.y = t->pos.y, p->pos.z = t->pos.z;
            p->projAttached = true;
            p->projAttachTick = lepesSzamlalo;
        }
        if (w == 9) {
            // The stun lasts for the rest of the shot's life: with a life of 100 and an age of 30
            // it is 70. A ship already stunned gets no extra time.
            if (t->benultIdo == 0) {
                t->benultIdo = sor.elettartam - p->kor;
                t->parancs = 0;
                t->celpont = nullptr;
                t->celpontTipus = 0;
            } else {
                p->lovo = nullptr;
            }
        }
        if (w == 10) {
            if (t->atallitasIdo == 0) {
                // Before the owner changes, because the test needs the old one; the player must
                // not keep a lost ship selected.
                if (t->kijelolt && t->tulaj == jatekos) kijelolinvert(t->index);
                // Only tulaj changes. eredetiTulaj stays, so design lookups and the loss tally
                // still go to the empire that brought the ship.
                t->tulaj = p->tulaj;
                t->atallitasIdo = sor.elettartam - p->kor;
            } else {
                p->lovo = nullptr;
            }
            t->parancs = 1;
            t->celpont = nullptr;
            t->celpontTipus = 0;
        }
        // lovo has no type of its own; loboTipus says what it points to, 0 for a ship and 2 for a
        // planet gun. Casting without this test would read the wrong record.
        if (p->loboTipus == 2) {
            if (p->lovo) {
                bolygofegyvertipus* g = static_cast<bolygofegyvertipus*>(p->lovo);
                ++g->reveal;
                g->el = 1;
            }
        }
        dechp(t, m, sebzes, p->loboTipus == 0 && p->lovo ? static_cast<urhajotipus*>(p->lovo) : nullptr);
        lovedeksoundtalalat(p);
    }
    if (!sor.ragad) p->lovo = nullptr;
}

// The shield takes the hit first and only the rest reaches the hull: with 50 points left, a hit of
// 80 does 30 damage. The hull damage then decides how many members die, each through felrobban.
void SpwC::dechp(urhajotipus* ship, int member, int damage, urhajotipus* attacker) {
    if (!ship->hasznalt) return;
    const int hely = ship->pajzs - ship->pajzsFogyott;
    if (hely > 0) {
        const int felfog = std::min(hely, damage);
        ship->pajzsFogyott += felfog;
        damage -= felfog;
    }
    ship->serules += damage;
    const int marad = ship->hp - ship->serules;
    const bool sajat = ship->tulaj == jatekos;
    // Kept from before the hit, so the end of the method can tell whether a member was lost.
    const int darab = ship->darab;
    bool sulyos = false; // heavily damaged
    if (ship->darab <= 1) {
        // A ship whose damage exactly equals its hull still lives.
        if (marad < 0) {
            if (ship->tipus < 8) csatabeszed(ship, sajat ? 7 : 9);
            // The draw stands last in the condition and is made only for ships past 90 percent
            // damage, so the tests before it must give the same answer on every peer.
            felrobban(ship, member, attacker, true, true);
        } else if (ship->tipus < 8 && ship->serules + 2 * damage > ship->hp && ship->hp != 0 &&
                   float(ship->serules) / float(ship->hp) > 0.9f && rnd_spwc_talalat(0, 2) == 0) {
            sulyos = true;
            csatabeszed(ship, 6);
        }
    } else if (marad < 0) {
        // The pool of the whole stack is used up. Members go one by one so that each is tallied
        // and leaves the galaxy; the last one clears hasznalt.
        for (int n = ship->darab; n > 0 && ship->hasznalt; --n) felrobban(ship, 0, attacker, true, true);
    } else if (ship->hp != 0 && ship->kezdoDarab != 0) {
        // Damage measured in whole ships. With 6000 hull for 4 ships, a hit of 3200 is k = 2 and
        // takes two. A hit below 1500 takes one only when total damage passes 1.5 / 4 of the hull,
        // here 2250.
        const int k = int(float(damage) / (float(ship->hp) / float(ship->kezdoDarab)));
        if (k == 0) {
            if (double(float(ship->serules) / float(ship->hp)) > 1.5 / double(ship->darab))
                felrobban(ship, member, attacker, true, true);
        } else if (k == 1) {
            felrobban(ship, member, attacker, true, true);
        } else {
            for (int n = k; n > 0 && ship->hasznalt; --n) felrobban(ship, 0, attacker, true, true);
        }
    }
    // A hit that took nothing away now and then makes the crew speak (a presentation draw).
    if (latszik && !sulyos && ship->hasznalt && ship->darab == darab && ship->tipus < 8 &&
        presentation_random(shipSlots() + vadaszDarab) == 0)
        csatabeszed(ship, sajat ? 5 : 8);
}

// Removes one member, or closes the record if it was the last. With real false the whole record
// leaves the battle: nothing is counted as lost and the galaxy's tables stay as they are.
void SpwC::felrobban(urhajotipus* ship, int member, urhajotipus*, bool showDeath, bool real) {
    if (!ship->hasznalt) return;
    if (member < 0 || member >= ship->darab) member = 0;
    const bool tulajdonos = ship->tulaj >= 1 && ship->tulaj <= 18;
    if (real && tulajdonos) oldalak[ship->tulaj].veszteseg += hajoertek(ship);
    if (real && ship->tulaj != 0 && ship->darab > 0 && ship->eredetiTulaj >= 1 && ship->eredetiTulaj <= 18) {
        // The result's tally: this member alone, as the empire it came from brought it in.
        oldaltipus& o = oldalak[ship->eredetiTulaj];
        ++(ship->hajok && ship->hajok[member] < 0 ? o.basesLost : o.shipsLost);
        // Has to come before clearship, which deletes the ship entry or shifts the base slots,
        // after which the index no longer leads to this member's design.
        o.strengthLost += memberStrength(ship, member);
    }
    if (ship->darab <= 1 || !real) {
        ship->hasznalt = false;
        delete ship->villam;
        ship->villam = nullptr;
        ship->villamAdat = nullptr;
        // Starts the timer that urhajomeghalas then counts on; without it no death is shown.
        if (showDeath) ++ship->halalIdo;
        kijelolesleszedurhajo(ship);
        // Each record that closes starts the countdown to the battle's end afresh.
        vegeVisszaszamlalo = vegeKeslelteto;
        if (real && ship->tulaj != 0 && ship->darab > 0) {
            clearship(ship, member);
            --ship->darab;
        }
    } else if (ship->tulaj != 0) {
        // clearship reads the member's entry, so it runs before the list closes over it.
        clearship(ship, member);
        --ship->darab;
        for (int m = member; m < ship->darab; ++m) ship->hajok[m] = ship->hajok[m + 1];
        // The lost member takes its share of damage and barrels along: from 4 members to 3, damage
        // 2400 becomes 1800 and 8 barrels become 6.
        const float f = float(ship->darab) / float(ship->darab + 1);
        ship->serules = int32_t(float(ship->serules) * f);
        for (int w = 0; ship->fegyverek && w < ship->fegyverDarab; ++w) {
            int32_t& b = ship->fegyverek[w].darab;
            b = b == 1 ? 0 : std::max(1, int32_t(float(b) * f));
        }
    }
    resztvevobirodalmakujraszamol();
}

// Takes the member out of the galaxy only; the caller shortens the record's own list and darab.
void SpwC::clearship(urhajotipus* ship, int member) {
    if (!ship->hajok || member < 0 || member >= ship->darab) return;
    const int idx = ship->hajok[member];
    if (idx < 0) {
        const int k = -idx;
        if (bolygoTulaj <= 0 || bolygo < 1 || bolygo > 200) return;
        BolygoTipus& b = Bolygok[bolygo];
        const int n = std::clamp(b.pSpBaseHany, 0, 10);
        if (k < 1 || k > n) return;
        // Slots run from 1 to n without gaps, so the ones above k move down.
        for (int j = k; j < n; ++j) b.pSpBase[j] = b.pSpBase[j + 1];
        b.pSpBaseHany = n - 1;
        // The bases above k moved down one place: their records follow them.
        for (int i = 0; i < shipSlots(); ++i) {
            urhajotipus& h = urhajok[i];
            // With base 2 lost, the entry -3 becomes -2. Without this, later losses would remove
            // the wrong base.
            for (int m = 0; h.hajok && m < h.darab; ++m)
                if (h.hajok[m] < -k) ++h.hajok[m];
        }
        return;
    }
    if (!Hajok || idx < 1 || idx > OsszHanyHajo) return;
    // Read before HajoDelete, since the entry can't be relied on afterwards.
    const int flotta = Hajok[idx].hFlotta;
    HajoDelete(idx);
    if (!Flottak || flotta < 1 || flotta > OsszHanyFlotta) return;
    FlottaTipus& f = Flottak[flotta];
    const bool szabad = f.fTulaj == SZABAD_FLOTTA;
    // A fleet that still has ships or tanks goes on. One that HajoDelete has already freed is not
    // deleted again, but its battle record is still closed below.
    if (!szabad && (f.fHanyHajo != 0 || f.fHanyTank != 0)) return;
    if (!szabad) FlottaDelete(flotta);
    // 2 marks a fleet whose last ship went while retreating, 1 one that was destroyed; AddFleet
    // starts it at 3.
    for (int i = 0; i < std::clamp(flottaDarab, 0, 30); ++i)
        if (flottak[i].flotta == flotta) flottak[i].allapot = ship->visszavonul ? 2 : 1;
}

void SpwC::FoldTalalat(lovedektipus* p) {
    bolygofegyvertipus* g = static_cast<bolygofegyvertipus*>(p->celpont);
    const int w = p->fegyver;
    // Weapons 9 to 12, the stun and capture shots among them, have no effect on planet guns.
    if (w >= 9 && w <= 12) return;
    // Only inventions 121 to 123 have a scale above 1, so this effect is theirs, shown even when
    // their building is already gone.
    if (g->gunScale > 1.0f) {
        const PONTTYPE kozep = {float(bolygoPos[0]), float(bolygoPos[1]), float(bolygoPos[2]), 0};
        karikakirak(&p->pos, &kozep);
    }
    if (g->building == 0) return;
    const fegyvertipus& sor = *static_cast<const fegyvertipus*>(p->fegyverRekord);
    // gunScale works as armour: 300 points against a scale of 1.5 leave 200.
    const int x = int(float(sor.sebzes[5] * p->param) * p->szorzo / g->gunScale);
    const int s = g->building;
    // Stays true when no valid building stands behind the gun, so such a gun falls at the first
    // hit.
    bool ledolt = true;
    if (bolygo >= 1 && bolygo <= 200 && Epuletek[bolygo] && s >= 1 && s <= BuildingSlots(bolygo)) {
        EpuletTipus& e = Epuletek[bolygo][s];
        // Remembered because the damage call may change the building in the slot; a different type
        // afterwards means the old one is gone.
        const int tipus = e.eTipus;
        EpuletDamageSnow(&e, int(double(x) * (20.0 / 3.0) * 2.0), s);
        ledolt = e.eTipus != tipus || tipus < 1 || tipus > 55 || e.eDamage >= EpuletekLeiro[tipus].HP;
    }
    if (ledolt) {
        if (g->mount.fegyver != -1 && bolygoTulaj >= 1 && bolygoTulaj <= 18) {
            ++oldalak[bolygoTulaj].gunsLost;
            oldalak[bolygoTulaj].strengthLost += g->strength;
        }
        kijelolesleszedagyu(g);
        // These two values mark a dead gun. The record stays in place, so other guns keep their
        // index, and the rebuild below no longer counts this one.
        g->building = 0;
        g->mount.fegyver = -1;
        resztvevobirodalmakujraszamol();
    }
    p->lovo = nullptr;
}

// Runs once per tick over all ship records, living and dead.
void SpwC::urhajomeghalas() {
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        if (h.hasznalt && h.tulaj == 0 && !spacewareditormode) {
            // The spin speed comes from the asteroid's index instead of a draw, so it costs
            // nothing from stream 6 and is the same on each peer.
            const double v = double(i) * 1.23 / 0.015;
            h.forgas[0] += float((v - std::floor(v)) * 0.015 + 0.005);
            seturhajopos(i);
        }
        if (h.hasznalt && h.visszavonul) {
            ++h.retreatTimer;
            if (h.visszavonulIrany && h.sebessegNagysag > 3.0f) felrobban(&h, 0, nullptr, true, true);
            // hasznalt is tested again because the line above may have closed the record. A ship
            // that gets beyond extent[0] leaves whole with real false, so it is not a loss and
            // stays in the ship table.
            if (h.hasznalt && tav(&h.pos, &kozeppont) > extent[0]) felrobban(&h, 0, nullptr, false, false);
        }
        if (!h.hasznalt && h.halalIdo > 0) {
            ++h.halalIdo;
            // The timer runs from 1 and returns to 0 at 46, which ends the explosion. For a ship
            // that was retreating it is not reset and keeps counting.
            if (h.halalIdo == 46 && !h.visszavonul) h.halalIdo = 0;
        }
    }
}
