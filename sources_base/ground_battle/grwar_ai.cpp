// The battle AI of the computer sides of a ground battle (census, tactic, rally points, phases, group orders, air
// strikes), the enemy pickers, and the unseen resolution of a battle in abstract passes. See grwar.h.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Drives the computer sides of a ground battle and settles unwatched battles in abstract passes.
// MI takes a census of the field, then lets each computer side pick a plan, shift its rally
// points, change phase and order its groups. The plan, phase, timer and rally points live in
// aistate, so a call carries on where the last one stopped. Simulate skips movement altogether:
// units wear down, fire and are removed until GetStatus gives a verdict or the pass cap is
// reached, and GroundWarFinished gets the result. The enemy pickers choose its targets by slot
// order, not by distance.
#define RND2(lo, hi) rndlog(2, (lo), (hi), __FILE__, __LINE__)
#define RND13(lo, hi) rndlog(13, (lo), (hi), __FILE__, __LINE__)

// Passes done by the current Simulate, which sets it to 0 at its start and compares it with
// GrWarSimulatePassCap before a new pass.
int32_t timing = 0;
int32_t GrWarSimulatePassCap = GRWAR_SIMULATE_PASS_CAP;

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    timing = 0;
    GrWarSimulatePassCap = GRWAR_SIMULATE_PASS_CAP;
}));

// A turret whose building works (active and not switched off); every other unit counts as working.
bool working(const WF& field, const WF_Tank& t) {
    if (!(t.tankflags & TF_TURRET)) return true;
    // A turret whose building can't be found counts as not working, hence the null test before the
    // state is read.
    const EpuletTipus* b = GrWarBuilding(field.planet, t.building);
    return b && (b->buildingState & eAktiv) && !(b->buildingState & eKikapcsolva);
}

// A turret with both flags still occupies its slot, so a used slot alone doesn't mean a unit that
// can fight.
bool destroyed_turret(const WF_Tank& t) { return (t.tankflags & TF_UNPLACED) && (t.tankflags & TF_TURRET); }

// The field as one side sees it: its own units, and those of the other sides lumped together as
// enemies. The coordinate sums turn into centres when MI divides them by the counts.
struct Census {
    int total = 0, mobile = 0;
    float sx = 0, sy = 0;
    int enemies = 0, enemyMobile = 0;
    float ex = 0, ey = 0;
    int group3 = 0;
};

// The step of the rally point by the distance to the enemy centre: near, farther than 25 cells, farther than 35.
float step_by(float d2, float near, float mid, float far, float midLimit, float farLimit) {
    // The limits are squared here so that callers can pass a squared distance and spare the root.
    // With limits 25 and 35, a distance of 30 arrives as 900, which is above 625 but not above
    // 1225, and gives mid.
    return d2 > farLimit * farLimit ? far : d2 > midLimit * midLimit ? mid : near;
}

} // namespace

// --- Enemy pickers -------------------------------------------------------------------------------------------------

int WF::GetEnemyNJ(int side) const {
    // The lowest slot that passes wins. A unit is skipped here when it is paralysed, a destroyed
    // turret, a turret that isn't working, or has TF_POD150.
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (t && !(t->tankflags & TF_PARALYSED) && !destroyed_turret(*t) && working(*this, *t) && t->side != side &&
            !(t->tankflags & TF_POD150))
            return s;
    }
    return WF_NONE;
}

int WF::GetEnemy(int side) const {
    // The demands are loosened in rounds: after the strict pick, idle turrets and TF_POD150 units
    // are accepted, then paralysed units too. WF_NONE therefore means that the other sides have
    // nothing left but destroyed turrets.
    if (const int e = GetEnemyNJ(side); e != WF_NONE) return e;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && !(t->tankflags & TF_PARALYSED) && !destroyed_turret(*t) && t->side != side)
            return s;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && !destroyed_turret(*t) && t->side != side) return s;
    return WF_NONE;
}

namespace {
int next_enemy(const WF& field, int after, int side) {
    // Passing WF_NONE through lets the pickers be chained without a test in between.
    if (after == WF_NONE) return WF_NONE;
    // The search starts behind the given slot and tests just the side, so it also returns
    // paralysed units and destroyed turrets, which GetEnemy puts last or leaves out.
    for (int s = after + 1; s < field.hanytank; ++s)
        if (const WF_Tank* t = field.Unit(s); t && t->side != side) return s;
    return WF_NONE;
}
} // namespace

// GetEnemy runs afresh on each call, so the second and third enemy can change as soon as an
// earlier one is removed.
int WF::GetSecondEnemy(int side) const { return next_enemy(*this, GetEnemy(side), side); }
int WF::GetThirdEnemy(int side) const { return next_enemy(*this, GetSecondEnemy(side), side); }

// --- The battle AI -------------------------------------------------------------------------------------------------

void WF::MI() {
    // Sides run from 1 to 18 and index the table directly; entry 0 stays unused.
    Census c[19];
    for (int s = 0; s < hanytank; ++s) {
        if (!TankUsed(s)) continue;
        const WF_Tank& t = *Tanks[size_t(s)];
        // Mines would distort the centres and the enemy counts, and a side outside 1 to 18 would
        // index past the table.
        if ((t.tankflags & TF_MINE) || t.side < 1 || t.side > 18) continue;
        const bool mobile = !(t.tankflags & TF_TURRET);
        Census& own = c[t.side];
        ++own.total;
        own.mobile += mobile;
        own.sx += float(t.gridx);
        own.sy += float(t.gridy);
        if (t.aigroup == 3) ++own.group3;
        // The unit is entered as an enemy with the 17 other sides at once, so a single walk
        // through the slots completes the census for all of them.
        for (int q = 1; q <= 18; ++q)
            if (q != t.side) {
                ++c[q].enemies;
                c[q].enemyMobile += mobile;
                c[q].ex += float(t.gridx);
                c[q].ey += float(t.gridy);
            }
    }
    const int owner = planet >= 1 && planet <= 200 ? Bolygok[planet].pTulaj : 0;
    const int speed = IdoSpeedSzorzoBattle;

    for (int p = 1; p <= 18; ++p) {
        WF_AIState& a = aistate[p];
        const Census& n = c[p];
        // The AI leaves a side with PlayerKi 1 alone. The other two tests protect the divisions
        // below from a zero count. With plan at 0, the side chooses a new tactic the next time it
        // gets past this point.
        if (PlayerKi[p] == 1 || n.total == 0 || n.enemies == 0) {
            a.plan = 0;
            continue;
        }
        const float cx = n.sx / float(n.total), cy = n.sy / float(n.total);
        const float ex = n.ex / float(n.enemies), ey = n.ey / float(n.enemies);
        int32_t* strikeBack = a.spare; // entries 1 to 4 by group

        // Tactic choice.
        const bool choosing = a.plan == 0;
        if (choosing) {
            a.stance = 1;
            if (owner == p) {
                a.plan = 6;
                // The owner stays with plan 6 unless it has more mobile units than its enemies or
                // the draw gives 1. At 5 against 5 the draw decides; at 6 against 5 it isn't made.
                if (n.mobile > n.enemyMobile || RND13(1, 3) == 1) a.plan = RND13(1, 5);
            } else {
                a.plan = RND13(1, 5);
                // Plan 2 is kept for the owner, so an attacker's draw of 2 turns into 3.
                if (a.plan == 2) a.plan = 3;
                // Without a mobile defence there is nothing to wait for: stance 3 takes plan 3
                // straight from the approach to the attack, past the pause of phase 2.
                if (owner < 1 || owner > 18 || c[owner].mobile == 0) {
                    a.plan = 3;
                    a.stance = 3;
                }
            }
            a.phase = 1;
            // Both rally points start at the side's own centre. The first serves the line-ups; the
            // second is used by group 3 in plan 2.
            a.ax = a.bx = cx;
            a.ay = a.by = cy;
            a.strength[0] = ex;
            a.strength[1] = ey;
            // The timer has three meanings: above 0 it is a wait, 0 allows the next step of the
            // rally point, and -1 means that one more call must pass first.
            a.timer = -1;
            a.counter = 0;
            std::fill(strikeBack, strikeBack + 5, WF_NONE);
            CsoportbaRendezestKitorol();
            CsoportbaRendez();
        }

        // Units still driving to their cells.
        bool driving = false, groupDriving[5] = {};
        for (int s = 0; s < hanytank; ++s) {
            if (!TankUsed(s)) continue;
            const WF_Tank& t = *Tanks[size_t(s)];
            if (t.side != p || (t.tankflags & (TF_MINE | TF_TURRET)) || !t.GetMoving()) continue;
            const float dx = float(t.destgridx - t.gridx), dy = float(t.destgridy - t.gridy);
            // A unit counts as driving while its goal is at least a cell away. One with a
            // searchcount of 2 or more isn't waited for, so it can't hold up the phase of the
            // whole side.
            if (std::sqrt(dx * dx + dy * dy) >= 1 && t.searchcount < 2) {
                driving = true;
                if (t.aigroup >= 1 && t.aigroup <= 4) groupDriving[t.aigroup] = true;
            }
        }
        // The floor of 0 matters, since a fall below it would reach -1, which has its own meaning
        // in the step below.
        if (a.timer > 0) a.timer = std::max(0, a.timer - speed);

        // The call that chose the plan goes straight to the orders, so the groups have somewhere
        // to go before their progress is judged.
        if (!choosing) {
            // The squared distance is taken from the rally point, not from the units, to the enemy
            // centre, so the thresholds below are squared as well.
            const float D2 = (a.ax - ex) * (a.ax - ex) + (a.ay - ey) * (a.ay - ey);
            const auto hit = [this, p](int g) { return CsoportSerultE(p, g, WF_NONE) == WF_NONE; };
            float s1 = 0, s2 = 0;
            switch (a.plan) {
            case 1:
            case 3:
                if (a.phase == 1 && !driving) {
                    // Within 15 cells the side halts and waits 140 on the timer; beyond 16 it
                    // returns to the approach. The cell between the two limits keeps a slightly
                    // shifting enemy centre from flipping the phase at every call.
                    if (D2 <= 15 * 15) {
                        a.phase = 2;
                        a.timer = 140;
                        if (a.stance == 3) a.phase = 3;
                    } else {
                        s1 = step_by(D2, 3, 6, 10, 25, 35);
                    }
                }
                if (a.phase == 2) {
                    if (D2 > 16 * 16) a.phase = 1;
                    else if (a.stance == 1 && a.timer < 1) a.phase = 3;
                }
                // Closeness or a hit on group 1 or 2 starts the attack from whatever phase the
                // side is in. Phase 3 isn't left again until the plan is set to 0.
                if (D2 <= 11 * 11 || hit(1) || hit(2)) a.phase = 3;
                if (a.plan == 3) {
                    // Plan 3 passes through the shared steps first and then this block. It attacks
                    // early with more than twice the enemy's mobile units: 7 against 3 is enough,
                    // 6 against 3 is not.
                    if ((a.phase == 1 || a.phase == 2) && n.mobile > 2 * n.enemyMobile) a.phase = 3;
                    if (a.phase == 1 && !driving) {
                        if (D2 <= 15 * 15) {
                            a.phase = 2;
                            a.timer = 140;
                        } else {
                            // This overwrites the step of the shared block with a longer one: at
                            // 20 cells plan 3 advances by 5, plan 1 by 3.
                            s1 = step_by(D2, 5, 7, 10, 25, 35);
                        }
                    }
                    if (a.phase == 2) {
                        if (D2 > 16 * 16) a.phase = 1;
                        else if (a.stance == 1 && a.timer < 1) a.phase = 3;
                    }
                    if (D2 <= 11 * 11 || hit(1) || hit(2)) a.phase = 3;
                }
                break;
            case 2:
                if (a.phase == 1) {
                    if (!driving) {
                        if (D2 <= 22 * 22) {
                            a.phase = 2;
                        } else {
                            s1 = s2 = step_by(D2, 3, 6, 10, 30, 40);
                            // A timer of 0 makes the step below happen in this very call, while
                            // the other approaches need two calls for a step.
                            a.timer = 0;
                        }
                    }
                    if (hit(1) || hit(2)) a.phase = 3;
                }
                // Group 3 works from its own rally point here, moved once the group has stopped
                // driving. It creeps forward by 1 while farther than 12 cells and h is 0, and
                // backs off by 3 when closer than 9 or when h is WF_NONE.
                if ((a.phase == 2 || a.phase == 3) && !groupDriving[3]) {
                    const float E2 = (a.bx - ex) * (a.bx - ex) + (a.by - ey) * (a.by - ey);
                    const int h = CsoportSerultE(p, 3, 100);
                    if (E2 > 12 * 12 && h == 0) s2 = 1;
                    if (E2 < 9 * 9 || h == WF_NONE) s2 = -3;
                }
                if (a.phase == 2 && (D2 <= 9 * 9 || n.group3 == 0 || hit(1) || hit(2))) a.phase = 3;
                break;
            case 4:
            case 5:
                if (a.phase == 1 && !driving) {
                    if (D2 <= 15 * 15) {
                        a.phase = 2;
                        a.counter = 0;
                    } else {
                        s1 = step_by(D2, 3, 6, 10, 25, 35);
                    }
                }
                // The counter rises just when no unit is driving, so each narrower position is
                // reached before the next is ordered. The eleventh rise starts the attack.
                if (a.phase == 2 && !driving && ++a.counter > 10) a.phase = 3;
                if (D2 <= 8 * 8 || hit(1) || hit(2) || hit(3) || hit(4)) a.phase = 3;
                break;
            case 6:
                for (int g = 1; g <= 4; ++g) {
                    const int k = CsoportKilotte(p, g, WF_NONE);
                    // The first unit reported is kept until the orders below drop it, so the group
                    // doesn't change its target with each new report.
                    if (k != WF_NONE && strikeBack[g] == WF_NONE) strikeBack[g] = k;
                }
                break;
            default: break;
            }
            if (s1 != 0) {
                // One call turns -1 into 0 and the next one moves the point, so the groups get
                // time to follow. A wait left over from phase 2 has to run out first.
                if (a.timer == -1) {
                    a.timer = 0;
                } else if (a.timer == 0) {
                    float dx, dy;
                    VektorNormalizal(ex - a.ax, ey - a.ay, s1, &dx, &dy);
                    a.ax += dx;
                    a.ay += dy;
                    a.timer = -1;
                }
            }
            if (s2 != 0) {
                float dx, dy;
                VektorNormalizal(ex - a.bx, ey - a.by, s2, &dx, &dy);
                a.bx += dx;
                a.by += dy;
            }
        }

        // Orders.
        const auto line_up = [&](int g, float angle, float distance) {
            CsoportFelallit2(p, g, ex, ey, a.ax, a.ay, angle, distance, ex, ey, false);
        };
        const auto attack = [&](int last) {
            // Group 0 has no place in the line-ups but joins the attack.
            for (int g = 0; g <= last; ++g) CsoportTamad(p, g, WF_NONE);
        };
        const int k = a.counter;
        switch (a.plan) {
        case 1:
            if (a.phase == 3) attack(2);
            else line_up(1, 90, 10), line_up(2, -90, 10);
            break;
        case 2:
            if (a.phase == 3) {
                attack(3);
            } else {
                line_up(1, 90, 10), line_up(2, -90, 10);
                CsoportFelallit2(p, 3, ex, ey, a.bx, a.by, 0, 0, ex, ey, false);
            }
            break;
        case 3:
            if (a.phase == 3) attack(2);
            else line_up(1, 180, 3), line_up(2, 0, 0);
            break;
        case 4:
        case 5:
            if (a.phase == 3) {
                attack(4);
                break;
            }
            if (a.plan == 4) line_up(1, 90, 10), line_up(2, -90, 10);
            else line_up(1, 180, 3), line_up(2, 0, 0);
            if (a.phase == 1) line_up(3, 80, 18), line_up(4, -80, 18);
            else line_up(3, float(80 - 5 * k), float(18 + k)), line_up(4, -float(80 - 5 * k), float(18 + k));
            break;
        case 6:
            for (int g = 1; g <= 4; ++g) {
                // A group without a turret is free to attack at will. One with a turret strikes
                // back at its kept unit, or falls to CsoportMozgat2 when it has none it can shoot
                // at.
                if (!CsoportVanBenneTurret(p, g)) {
                    CsoportTamad(p, g, WF_NONE);
                    continue;
                }
                int t = strikeBack[g];
                if (t > 0 && t != WF_NONE && !TankUsed(t)) t = WF_NONE;
                if (t > 0 && t != WF_NONE && !CsoportTudjaELoniAzEllenseg(p, g, t, 2, true)) t = WF_NONE;
                if (t == WF_NONE) CsoportMozgat2(p, g);
                else CsoportTamad(p, g, t);
                strikeBack[g] = t;
            }
            CsoportTamad(p, 0, WF_NONE);
            break;
        default: break;
        }

        // Air strike on the best cell.
        int kind = -1;
        // Equality works because WF::Refresh caps the charges at exactly 200 and 300. When both
        // strikes are ready, the second test wins and the big ship is used.
        if (strikecharge[p - 1][0] == 200 && CheckFighterAttack(p)) kind = 0;
        if (strikecharge[p - 1][1] == 300 && CheckBigShipAttack(p)) kind = 1;
        if (kind < 0) continue;
        const float R = kind == 0 ? 8.0f : 5.0f;
        std::vector<const WF_Tank*> units;
        // Only cells near an enemy can score above 0; the others are passed over.
        std::vector<uint8_t> candidate(200 * 200, 0);
        for (int s = 0; s < hanytank; ++s) {
            if (!TankUsed(s) || (Tanks[size_t(s)]->tankflags & TF_MINE)) continue;
            const WF_Tank* t = Tanks[size_t(s)];
            units.push_back(t);
            if (t->side == p) continue;
            // The box of 8 cells covers the larger of the two radii, and the clipping keeps the
            // index inside the 200 by 200 table.
            for (int x = std::max(0, t->gridx - 8); x <= std::min(199, t->gridx + 8); ++x)
                for (int y = std::max(0, t->gridy - 8); y <= std::min(199, t->gridy + 8); ++y) candidate[size_t(200 * x + y)] = 1;
        }
        int best = 0, bx = 0, by = 0;
        bool found = false;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 200; ++y) {
                if (!candidate[size_t(200 * x + y)]) continue;
                int score = 0;
                for (const WF_Tank* t : units) {
                    const float d = std::sqrt(float((t->gridx - x) * (t->gridx - x) + (t->gridy - y) * (t->gridy - y)));
                    if (d > R) continue;
                    // Units near the cell weigh more, and own units count three times against it.
                    // With R = 8 an enemy 3 cells away adds 5, an own unit 6 cells away takes off
                    // 6. The score is cut to a whole number after each unit.
                    score = t->side != p ? int(float(score) + (R - d)) : int(float(score) - (R - d) * 3);
                }
                // On equal scores the cell found first stays, so the lower x wins, then the lower
                // y.
                if (!found || score > best) {
                    found = true;
                    best = score;
                    bx = x;
                    by = y;
                }
            }
        if (found && best > 0) ShotSpecWeapon(bx, by, kind, p);
    }
}

// --- Unseen resolution ---------------------------------------------------------------------------------------------

void WF::Simulate() {
    timing = 0;
    // While this is set, GetStatus answers at once and doesn't start the countdown meant for a
    // watching player.
    simulating = 1;
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s)) {
            t->NoTarget();
            t->Stop();
        }
    const int owner = planet >= 1 && planet <= 200 ? Bolygok[planet].pTulaj : 0;
    const auto remove = [this](int s) {
        RemoveTankGroup(s);
        RemoveTarget(s);
    };
    // A hit on a unit slot that may have gone meanwhile; the attacker is the firing slot (strikes: none).
    const auto hit = [&](int t, int damage, int attacker) {
        if (t != WF_NONE && Damage(t, damage, attacker)) remove(t);
    };
    const auto draw = [](int kind, int divisor) {
        return RND2(WF_Weapons[kind].mindamage / divisor, WF_Weapons[kind].maxdamage / divisor);
    };
    const int players = std::min<int>(ProgramPlayers2, 18);

    int verdict = GetStatus();
    while (verdict == -1) {
        if (timing >= GrWarSimulatePassCap) {
            // Nobody can win: the defence holds the planet.
            verdict = owner;
            break;
        }
        Poll(true);
        for (int p = 1; p <= players; ++p)
            for (const int kind : {13, 12}) {
                if (!(kind == 13 ? CheckFighterAttack(p) : CheckBigShipAttack(p))) continue;
                for (int k = 0; k < 3; ++k) {
                    // The target is picked again for each of the three hits, because the one
                    // before may have removed a unit.
                    const int t = k == 0 ? GetEnemy(p) : k == 1 ? GetSecondEnemy(p) : GetThirdEnemy(p);
                    if (t == WF_NONE) continue;
                    const WF_Tank* target = Unit(t);
                    const double initial = target && (target->tankflags & TF_CONSTRUCTED) ? 1 : 0;
                    // A TF_CONSTRUCTED target takes a fifth more: a draw of 50 becomes 60.
                    hit(t, int(draw(kind, 1) * (1 + 0.2 * initial)), WF_NONE);
                }
            }

        bool worn = false;
        for (int m = 0; m < hanytank; ++m) {
            WF_Tank* u = Unit(m);
            if (!u) continue;
            if (!destroyed_turret(*u)) {
                worn = true;
                if (Damage(m, 10, WF_NONE)) {
                    remove(m);
                    break; // the later slots act in the next pass
                }
            }
            if (destroyed_turret(*u) || !working(*this, *u)) continue;
            if (u->tankflags & TF_PARALYSED) {
                // A paralysed unit loses its turn even in the pass that frees it, so a time of 2
                // costs two turns.
                if (--u->paralysedtime <= 0) u->tankflags &= ~TF_PARALYSED;
                continue;
            }
            if (u->tankflags & TF_MANIPULATED) {
                // Unlike a paralysed unit, a manipulated one keeps acting. With a time of 2 it
                // fights one turn for the other side and is back with its own in the second.
                if (--u->manipulatedtime <= 0) {
                    u->tankflags &= ~TF_MANIPULATED;
                    RemoveTarget(m);
                    u->side = u->origside;
                }
            }
            const WF_Tank* current = u->target == WF_NONE ? nullptr : Unit(u->target);
            if (!current || (current->tankflags & TF_PARALYSED)) u->target = GetEnemy(u->side);
            if (!(u->tankflags & TF_MANIPULATED))
                for (int32_t& h : u->hp)
                    if (h < u->fullhp / 2) h = std::min(h + u->regen, u->fullhp / 2);
            if (u->target == WF_NONE || (u->tankflags & TF_HOLOGRAM)) continue;

            const int t = u->target;
            const auto has = [u](int kind) { return (u->weaponkinds & WF_WeaponBit[kind]) != 0; };
            // A blast of a destroyed mine can take the firing unit with it.
            const auto alive = [this, m, u] { return Unit(m) == u; };
            for (const int kind : {4, 5, 8, 7, 6})
                if (alive() && has(kind)) hit(t, int(draw(kind, 1) * 1.2 * u->mennyi * u->weaponmulti), m);
            if (alive() && has(2)) hit(t, int(draw(2, 1) * 1.2), m);
            for (const int kind : {3, 9}) {
                if (!alive() || !has(kind)) continue;
                const bool gone = Damage(t, u->mennyi * 1000, WF_NONE);
                if (gone) {
                    remove(t);
                    continue;
                }
                WF_Tank* target = Unit(t);
                // The chance follows the ratio of the group sizes: 3 tanks against 6 give 20,
                // equal groups 40. Draws above it fail.
                const int chance = target && target->mennyi > 0 ? int(40.0 * u->mennyi / target->mennyi) : 0;
                if (RND2(0, 100) > chance || !target) continue;
                if (kind == 3) {
                    target->tankflags |= TF_PARALYSED;
                    target->paralysedtime = 2;
                } else {
                    target->tankflags |= TF_MANIPULATED;
                    target->manipulatedtime = 2;
                    RemoveTarget(t);
                    target->side = u->side;
                }
            }
            if (alive() && has(0)) {
                const WF_Tank* target = Unit(t);
                // The draw stands first in the condition, so it is made whatever the target is and
                // the sequence of random numbers doesn't depend on it.
                const bool missed = RND2(0, 1) == 1 && target && (target->tankflags & TF_POD150);
                if (!missed) hit(t, int(draw(0, 1) * 1.2 * u->mennyi), m);
            }
            if (alive() && has(1)) hit(t, int(draw(1, 1) * 1.2 * u->mennyi), m);
            for (const int kind : {10, 11}) {
                // Of the draws from 0 to 10000 just those below 50 fire, about one pass in two
                // hundred; the firing unit is then used up.
                if (!alive() || !has(kind) || RND2(0, 10000) >= 50) continue;
                // The side is copied because the first hit can destroy the firing unit, and the
                // later picks still need it.
                const int side = u->side;
                hit(t, draw(kind, 1), m);
                const int second = GetSecondEnemy(side);
                hit(second, draw(kind, 2), m);
                if (kind == 11) {
                    const int third = GetThirdEnemy(side);
                    hit(third, draw(kind, 3), m);
                }
                if (Unit(m) == u) remove(m);
            }
        }
        ++timing;
        // GetStatus keeps its verdict while winnerset is 1; clearing it every tenth pass forces a
        // new count of the units.
        if (timing % 10 == 0) winnerset = 0;
        if (worn || timing % 10 == 0) verdict = GetStatus();
    }
    GroundWarFinished(planet, verdict, true);
    simulating = 0;
}

// The draw macros stay in this file (the library compiles in batches).
#undef RND2
#undef RND13
