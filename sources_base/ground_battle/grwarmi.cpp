// The computer sides' group tactics on a battlefield: grouping units by the side's plan, lines, goals, attacks and
// the questions the battle AI asks about a group; a unit's choice of target; two geometry helpers.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"

#include <algorithm>
#include <cmath>

namespace {

// The weapon class of a unit, tested in this order.
int fegyverosztaly(uint32_t w) {
    // The first match decides, so the order is part of the rule: a unit with 0x11 is class 6,
    // although its 0x1 bit alone would make it class 1. Without a match the class is 7.
    if (w & 0x10) return 6;
    if (w & 0x2001) return 1;
    if (w & 0xf02) return 2;
    if (w & 0x4) return 3;
    if (w & 0x1000) return 4;
    if (w & 0xc0) return 5;
    return 7;
}

bool gepi_grwarmi(int side) {
    return side >= 1 && side <= 18 && PlayerKi[side] != 1;
}

float tavolsag_grwarmi(const WF_Tank& a, const WF_Tank& b) {
    const float dx = float(a.gridx - b.gridx), dy = float(a.gridy - b.gridy);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Scales by the larger component and not by the true length: (3, 4) with length 2 gives (1.5, 2).
// A vector close to zero gets x = 1 first, which avoids dividing by almost nothing and makes it
// point along x.
void VektorNormalizal(float x, float y, float length, float* outx, float* outy) {
    if (std::fabs(x) + std::fabs(y) < 0.1f) x = 1;
    const float m = std::fabs(x) >= std::fabs(y) ? std::fabs(x) : std::fabs(y);
    *outx = length * x / m;
    *outy = length * y / m;
}

void PontMeghatarozas(float ax, float ay, float bx, float by, float angle, float distance, float* outx,
                      float* outy) {
    // Finds the point at the given distance from b, in the direction from b to a turned by angle
    // degrees. With a (10, 0), b (0, 0), 90 degrees and distance 5 it is (0, 5). If the two points
    // nearly coincide the x axis serves as the direction. The result is cut to whole cells.
    const float dx = ax - bx, dy = ay - by;
    const float d = std::sqrt(dx * dx + dy * dy);
    float ux = distance, uy = 0;
    if (d >= 0.05f) {
        ux = distance * dx / d;
        uy = distance * dy / d;
    }
    const float t = angle * float(M_PI) / 180.0f;
    *outx = std::trunc(bx + ux * std::cos(t) - uy * std::sin(t));
    *outy = std::trunc(by + ux * std::sin(t) + uy * std::cos(t));
}

// CsoportbaRendez places only units whose group is 0, so this has to run first when everyone is to
// be grouped anew. aigoal is left as it was.
void WF::CsoportbaRendezestKitorol() {
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s)) {
            t->aigroup = 0;
            t->hurttimer = 0;
            t->lastattacker = WF_NONE;
        }
}

// Gives ungrouped units of the computer sides a group according to the side's plan. Up to four
// buildings of types 32 to 35 are gathered first; they are numbered from 1, so that under plan 6
// group g belongs to epulet[g] and 0 remains free for no group.
void WF::CsoportbaRendez() {
    if (planet < 1 || planet > 200) return;
    int epulet[5] = {}, n = 0, legfelso = 0, legfelso_tipus = -1;
    for (int e = 1; e <= BuildingSlots(planet) && n < 4; ++e) {
        const EpuletTipus& ep = Epuletek[planet][e];
        if (ep.eTipus < 32 || ep.eTipus > 35 || ep.eEpIdo != 0) continue;
        epulet[++n] = e;
        if (ep.eTipus > legfelso_tipus) {
            legfelso_tipus = ep.eTipus;
            legfelso = n;
        }
    }
    // The draw stands before the test of n, so one number is drawn whether or not there are
    // buildings; swapping the two would change the sequence of draws.
    const bool fokusz = rndlog(13, 0, 1, __FILE__, __LINE__) == 1 && n > 0;
    const int tulaj = Bolygok[planet].pTulaj;
    if (n == 0 && tulaj >= 1 && tulaj <= 18 && aistate[tulaj].plan == 6) aistate[tulaj].plan = 1;

    // These counts start at zero in each call and cover only units placed by it. Members grouped
    // earlier do not weigh in the balancing.
    int db[19][5] = {}, latott[19] = {};
    // The group with the fewest units in the given span; among equals the lowest number.
    auto legkevesebb = [&](int side, int tol, int ig) {
        int g = tol;
        for (int i = tol + 1; i <= ig; ++i)
            if (db[side][i] < db[side][g]) g = i;
        return g;
    };
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t || !TankUsed(s) || !MozgoEgyseg(*t) || (t->tankflags & TF_HOLOGRAM) || t->aigroup != 0 ||
            !gepi_grwarmi(t->side))
            continue;
        const int side = t->side;
        ++latott[side];
        int g = 0;
        switch (aistate[side].plan) {
        case 1:
        case 3: {
            const int o = fegyverosztaly(t->weaponkinds);
            g = o == 1 ? 1 : o == 2 ? 2 : 0;
            break;
        }
        // The first unit seen becomes group 3, the following ones alternate 2, 1, 2, 1, because
        // group 1 is chosen only while group 2 is ahead.
        case 2: g = latott[side] == 1 ? 3 : db[side][2] > db[side][1] ? 1 : 2; break;
        case 4:
        case 5: g = legkevesebb(side, 1, 4); break;
        case 6:
            if (n > 0) {
                // With the focus drawn, all units go to the building of the highest type;
                // otherwise they are spread evenly. A building is stored as a negative goal, the
                // convention CsoportMozgat2 reads.
                g = fokusz ? legfelso : legkevesebb(side, 1, n);
                t->aigoal = -epulet[g];
            }
            break;
        default: break;
        }
        t->aigroup = g;
        ++db[side][g];
    }
    // Turrets do not choose: under plan 6 each joins the group of the building it belongs to, or
    // stays in group 0 if that one is not in the list.
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t || !TankUsed(s) || !(t->tankflags & TF_TURRET) || t->aigroup != 0 || !gepi_grwarmi(t->side) ||
            aistate[t->side].plan != 6)
            continue;
        int g = 0;
        for (int i = 1; i <= n; ++i)
            if (epulet[i] == t->building) g = i;
        t->aigroup = g;
        if (g > 0) t->aigoal = -epulet[g];
        ++db[t->side][g];
    }
}

void WF::CsoportFelallit(int side, int group, float cx, float cy, float tx, float ty, int) {
    float vx = 0, vy = 0;
    // Swapping the components and negating one gives a vector at right angles to the direction of
    // (tx, ty), so the line faces that point. Its larger component is 2 cells. From (50, 50)
    // facing (60, 50) the units stand at y 50, 48, 52, 46.
    VektorNormalizal(ty - cy, -(tx - cx), 2, &vx, &vy);
    int k = 0;
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t || !TankUsed(s) || !MozgoEgyseg(*t) || t->side != side || t->aigroup != group) continue;
        ++k;
        const float g = float(k / 2), irany = k % 2 ? -1.0f : 1.0f;
        const int x = int(cx + irany * g * vx), y = int(cy + irany * g * vy);
        // searchcount drops to 0 after a successful path search, so 10 or more means the searches
        // keep failing. Such a unit stops if it is already within 4 cells of its place, instead of
        // pushing on.
        if (std::abs(t->gridx - x) + std::abs(t->gridy - y) > 4 || t->searchcount < 10) t->MoveG(x, y);
        else t->Stop();
    }
}

// Puts the centre of the line at a distance from b, turned by angle from the direction of a, and
// lets the group form up there facing (tx, ty).
void WF::CsoportFelallit2(int side, int group, float ax, float ay, float bx, float by, float angle, float distance,
                          float tx, float ty, int flag) {
    float px = 0, py = 0;
    PontMeghatarozas(ax, ay, bx, by, angle, distance, &px, &py);
    CsoportFelallit(side, group, px, py, tx, ty, flag);
}

void WF::CsoportMozgat2(int side, int group) {
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t || !TankUsed(s) || !MozgoEgyseg(*t) || t->side != side || t->aigroup != group) continue;
        // Goals below zero are buildings and goals from 1 up are unit slots; 0 fails the range
        // test and gives no order. A goal unit that no longer exists leaves the member's present
        // order untouched.
        if (t->aigoal < 1) {
            if (-t->aigoal < 1 || -t->aigoal > BuildingSlots(planet)) continue;
            const EpuletTipus& e = Epuletek[planet][-t->aigoal];
            t->MoveG(int(e.ex), int(e.ey));
        } else if (const WF_Tank* c = Unit(t->aigoal)) {
            t->MoveG(c->gridx, c->gridy);
        }
    }
}

void WF::CsoportTamad(int side, int group, int target) {
    // A given target must be in use and of another side, otherwise the whole group keeps what it
    // has. WF_NONE lets each member choose for itself.
    if (target != WF_NONE && !(TankUsed(target) && Unit(target)->side != side)) return;
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t || !TankUsed(s) || !MozgoEgyseg(*t) || t->side != side || t->aigroup != group) continue;
        t->SetTarget(target == WF_NONE ? t->GetMITarget(*this) : target);
    }
}

// Returns the highest hurttimer from before the decay. It also clears lastattacker, which
// CsoportKilotte needs, so that one has to be asked first if both answers are wanted; each of them
// applies its own decay.
int WF::CsoportSerultE(int side, int group, int decay) {
    int legnagyobb = 0;
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t || !TankUsed(s) || (t->tankflags & TF_MINE) || t->side != side || t->aigroup != group) continue;
        legnagyobb = std::max(legnagyobb, t->hurttimer);
        t->hurttimer = std::max(0, t->hurttimer - decay);
        t->lastattacker = WF_NONE;
    }
    return legnagyobb;
}

int WF::CsoportKilotte(int side, int group, int decay) {
    int tamado = WF_NONE;
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t || !TankUsed(s) || (t->tankflags & TF_MINE) || t->side != side || t->aigroup != group) continue;
        // Only an undecayed timer of exactly 10000 counts, so an old hit names nobody. With
        // several hits the member in the highest slot decides.
        if (t->hurttimer == 10000 && TankUsed(t->lastattacker) && Unit(t->lastattacker)->side != side)
            tamado = t->lastattacker;
        t->hurttimer = std::max(0, t->hurttimer - decay);
        t->lastattacker = WF_NONE;
    }
    return tamado;
}

bool WF::CsoportVanBenneTurret(int side, int group) const {
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s);
            t && TankUsed(s) && t->side == side && t->aigroup == group && (t->tankflags & TF_TURRET))
            return true;
    return false;
}

// True when one member is within the enemy's fire range plus margin. The range is cut to whole
// cells: 6.8 with a margin of 2 reaches 8 cells.
bool WF::CsoportTudjaELoniAzEllenseg(int side, int group, int enemy, int margin, bool turretsonly) const {
    const WF_Tank* e = enemy == WF_NONE ? nullptr : Unit(enemy);
    if (!e) return false;
    const int r = int(e->firerange);
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!t || !TankUsed(s) || (t->tankflags & TF_MINE) || t->side != side || t->aigroup != group) continue;
        if (turretsonly && !(t->tankflags & TF_TURRET)) continue;
        if (tavolsag_grwarmi(*t, *e) <= float(margin + r)) return true;
    }
    return false;
}

// The lowest score wins, and among equals the lowest slot. Health and distance add up, and the
// conditions below scale the sum.
int WF_Tank::GetMITarget(const WF& field) const {
    float legjobb = 1e10f;
    int valasztott = WF_NONE;
    const bool radar = side >= 0 && side <= 18 && field.radarturret[side];
    for (int s = 0; s < field.hanytank; ++s) {
        const WF_Tank* c = field.Unit(s);
        if (!c || !field.TankUsed(s) || c->side == side || c->mennyi < 1) continue;
        if ((c->tankflags & TF_MINE) && !c->visible && !radar) continue;
        int64_t osszeg = 0;
        for (int i = 0; i < c->mennyi; ++i) osszeg += c->hp[size_t(i)];
        const int hpatlag = int(osszeg / c->mennyi);
        const float tav = tavolsag_grwarmi(*this, *c);
        // Inside fire range all distances count alike, as the range itself. With a range of 8 and
        // an average of 2600 hp, an enemy at 5 cells scores 5 + 8 = 13, cut to 4.3 for being in
        // range; one at 12 cells scores 17.
        const float e = firerange >= tav ? firerange : tav;
        float pont = float(hpatlag / 500) + e;
        // The present target is favoured, so the unit does not waver between similar enemies. At
        // 499, which the path finder sets when its widest search has found a way, it is
        // practically kept.
        if (target == s) {
            pont /= 2;
            if (searchcount == 499) pont /= 1000;
        }
        if ((c->tankflags & TF_TURRET) && field.planet >= 1 && field.planet <= 200 && c->building >= 1 &&
            c->building <= BuildingSlots(field.planet)) {
            const uint8_t allapot = Epuletek[field.planet][c->building].buildingState;
            // Turrets of a building that is not running are taken only when hardly anything else
            // is left.
            if (!(allapot & eAktiv) || (allapot & eKikapcsolva)) pont *= 1000;
        }
        if (firerange >= tav) pont /= 3;
        if (pont < legjobb) {
            legjobb = pont;
            valasztott = s;
        }
    }
    return valasztott;
}
