// One unit's own step in a ground battle: timers, reloading, mine laying, regeneration, driving along its
// path and way points, turning body and turret, aiming and firing at its target, the proximity trigger of
// mines; the per-frame smoke and selection ring; the retreat to the landing zone. See grwar.h.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/sound/sound.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>

namespace {

// Facing further than this from its way, a driving unit stops and turns first.
constexpr float TURN_FIRST = 1.4959965f;

// Brings an angle into a single turn counted from 0. fmod keeps the sign of its argument, so a
// negative remainder gets one whole turn added: -0.5 becomes about 5.78.
float wrap(float a) {
    a = std::fmod(a, KETPI_F);
    return a < 0 ? a + KETPI_F : a;
}

// The heading of a unit vector: 2 asin of half the chord from (1, 0), the other way round below the x axis.
float heading_of(float dx, float dy) {
    // For (0, 1) the chord is about 1.414, so the angle is 2 asin(0.707), a quarter turn; (0, -1)
    // has the same chord and is mirrored to three quarters. The cap at 2 matters near (-1, 0),
    // where rounding could push the chord past 2 and make asin return NaN.
    const float chord = std::sqrt((1 - dx) * (1 - dx) + dy * dy);
    const float a = 2 * std::asin(std::min(2.0f, chord) / 2);
    return dy < 0 ? KETPI_F - a : a;
}

// Zero counts as positive, so the result is a direction to step in and not a test for standing
// still.
float sign_grwar_unit(float v) { return v < 0 ? -1.0f : 1.0f; }

} // namespace

// The order of the steps matters: timers run first, then orders and way points are settled, and
// aiming, body turning and driving work on the outcome. Some steps end the call early. After
// FireDueWeapons returns false, or after a mine removes itself, this object must not be used
// again, so no common clean-up can be put at the end of the function.
void WF_Tank::Refresh(WF* field) {
    const int speed = IdoSpeedSzorzoBattle;
    // While the game is paused sub is 0, which stops reloading, regeneration, turning and travel.
    // The countdowns of steptimer, paralysis and manipulation subtract speed itself and so do not
    // depend on the pause.
    const int sub = IdoPause ? 0 : speed;
    const auto place = [this] {
        SetTankPositionAndMatrix();
        tankflags |= TF_MOVED;
        moved = 1;
    };
    const auto dust = [this, field] {
        if (presentation_random(5) == 0 && !(tankflags & TF_TURRET))
            field->scene->smoke.AddParticle(worldz, worldx, worldy, -0.2f, 0, 0, 100, 100, 75, 160, 4, 6);
    };
    // Rolls a unit without a driving order to a halt along its last direction. Each substep takes
    // off 1.5 times decel: from 1.0 with a decel of 0.25 the speed goes 0.625, 0.25, 0. The
    // destination is dragged along with the position, so the next order finds the unit at its
    // destination and searches for a path at once.
    const auto coast = [&] {
        for (int k = 0; k < sub && speedfactor != 0; ++k) {
            speedfactor = std::max(0.0f, speedfactor - 1.5f * decel);
            worldx += dirx * speedfactor;
            worldy += diry * speedfactor;
            destx = worldx;
            desty = worldy;
            place();
            dust();
        }
    };

    moved = 0;
    alivevalid = 0;
    if (steptimer) steptimer = std::max(0, steptimer - speed);
    // A paralysed unit leaves here, before reloading, mine laying and driving. In the step that
    // brings the time below 1 the flag falls and the rest of the step is carried out normally.
    if (tankflags & TF_PARALYSED) {
        paralysedtime -= speed;
        if (paralysedtime < 1) tankflags &= ~TF_PARALYSED;
        else return;
    }
    for (int w = 0; w < 14; ++w)
        if (reload[w] < reloadtime[w]) reload[w] += float(sub);

    // The request holds for one step and is dropped even when no mine can be laid. A cell equal to
    // the last one is refused, so a unit standing still does not stack mines. A unit with several
    // mine bits lays one mine of each kind but pays a single one from minesleft.
    if (weaponkinds && layingmines) {
        layingmines = 0;
        if ((gridx != lastminex || gridy != lastminey) && minesleft > 0) {
            static const struct {
                uint32_t kind;
                int hp;
                uint32_t arms;
            } mines[4] = {{0x4000, 3000, 0x4000}, {0x8000, 5000, 0x8000}, {0x10000, 10000, 0x100}, {0x20000, 20000, 0x2}};
            for (const auto& m : mines)
                if (weaponkinds & m.kind) field->AddMine(gridx, gridy, side, m.hp, m.arms);
            field->PlaySoundGrWar(&Gr_Hangok[1]);
            --minesleft;
        }
        lastminex = gridx;
        lastminey = gridy;
    }
    // The first loop may overshoot by a part of a step; cutting back here leaves a finished weapon
    // at exactly its reloadtime.
    for (int w = 0; w < 14; ++w)
        if (reload[w] > reloadtime[w]) reload[w] = reloadtime[w];

    // Regeneration reaches half of fullhp at the most, and members above that are left alone. With
    // fullhp 1000, regen 3 and 5 substeps, a member at 490 would come to 505 and is held at 500.
    if (regen && !(tankflags & TF_MANIPULATED))
        for (int i = 0; i < mennyi; ++i)
            if (hp[size_t(i)] < fullhp / 2) hp[size_t(i)] = std::min(fullhp / 2, hp[size_t(i)] + regen * sub);

    if (!(tankflags & (TF_GRIDMOVE | TF_ATTACKMOVE))) coast();
    // This compares the whole flag word and does not mask it: a unit with nothing but these flags
    // has no work left, while a further flag such as TF_TARGET, TF_MINE or TF_MOVED lets the step
    // go on.
    if (tankflags == (TF_CONSTRUCTED | TF_TURRET) || tankflags == TF_CONSTRUCTED) return;
    // turnfirst holds the unit in place until its turn is done, so it must not outlive TF_TURNING.
    if (!(tankflags & TF_TURNING)) turnfirst = 0;

    // When the time runs out the unit is stopped before it returns to origside, so that orders
    // given to it under the other side are not carried on.
    if (tankflags & TF_MANIPULATED) {
        manipulatedtime -= speed;
        if (manipulatedtime < 1) {
            tankflags &= ~TF_MANIPULATED;
            Stop();
            side = origside;
            moved = 1;
        }
    }
    // The next way point is taken once the current drive has ended. A retreating unit does not
    // follow it, as that would replace its way to the landing zone.
    if (!(tankflags & TF_GRIDMOVE)) {
        int x, y;
        if (waypoints.Take(&x, &y)) {
            if (!(tankflags & TF_RETREATING)) MoveG(x, y);
        } else if (waypoints.count) {
            waypoints.Empty();
        }
    }
    if ((tankflags & TF_MADNESS) && !(tankflags & TF_MANIPULATED)) StoryMadTankFrissit(this);

    // --- Attack ---
    if (tankflags & TF_TARGET) {
        int tgx, tgy;
        float tx, ty, tz;
        bool known = true;
        // The sign tells the two kinds of target apart: -7 is building 7 of this planet, while 0
        // and above is a unit's slot. The position variables are set only when known ends up true,
        // so they must not be read otherwise.
        if (target < 0) {
            const int b = -target;
            known = planet >= 1 && planet <= 200 && Epuletek[planet] && b <= HanyEpuletLefoglalva[planet] &&
                    Epuletek[planet][b].eTipus;
            if (known) {
                const EpuletTipus& e = Epuletek[planet][b];
                tgx = int(e.ex);
                tgy = int(e.ey);
                Grid2Real(float(tgx), float(tgy), &tx, &ty);
                tz = e.ez;
            }
        } else {
            const WF_Tank* e = field->Unit(target);
            known = e != nullptr;
            if (known) {
                tgx = e->gridx, tgy = e->gridy;
                tx = e->worldx, ty = e->worldy, tz = e->worldz;
            }
        }
        if (!known) {
            NoTarget();
        } else {
            // g is measured in grid cells and is compared with the weapon range below; d is in
            // world units and serves the bearing and the elevation.
            const float g = std::sqrt(float((tgx - gridx) * (tgx - gridx) + (tgy - gridy) * (tgy - gridy)));
            const float dx = tx - worldx, dy = ty - worldy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // A target on the unit's own point gives no bearing: the last one stands.
            if (d > 0) {
                const float cx = dx / d, cy = dy / d;
                // asin covers only the right half of the circle, so bearings to the left are
                // mirrored. The result lies between -90 and 270 degrees, unlike heading, which is
                // wrapped from 0 up.
                aimangle = cx < 0 ? PI_F - std::asin(cy) : std::asin(cy);
            }
            float u, w;
            if (GetVelocityVector(d, std::fabs(tz - worldz), &u, &w))
                elevation = u != 0 ? std::tan(w / u) / (PI_F / 4) * 101 : 0;
            if (tankflags & TF_MINE) turretangle = aimangle;
            if (aimangle != turretangle) {
                // Shifting the turret by a whole turn makes it take the shorter way. A turret at
                // 6.0 with an aim of 0.2 is 5.8 apart; after the shift it stands at about -0.28
                // and needs to turn only 0.48.
                if (std::fabs(aimangle - turretangle) > PI_F)
                    turretangle += turretangle > aimangle ? -KETPI_F : KETPI_F;
                tankflags |= TF_TURRETTURNING;
            }
            if (tankflags & TF_TURRETTURNING) {
                if (std::fabs(turretangle - aimangle) >= turretturnspeed / 5 * float(speed)) {
                    turretangle += sign_grwar_unit(aimangle - turretangle) * turnspeed / 5 * float(sub);
                } else {
                    turretangle = aimangle;
                    tankflags &= ~TF_TURRETTURNING;
                }
                tankflags |= TF_TURRETTURNED;
            }
            // Within 0.1 radian, about 6 degrees, the turret counts as aimed. Only then does the
            // unit act on the range, which is cut to whole cells: beyond it AttackG drives nearer,
            // otherwise the loaded weapons fire.
            if (std::fabs(aimangle - turretangle) < 0.1f) {
                const float range = std::trunc(target < 0 ? targetrange : firerange);
                if (g > range) {
                    AttackG(tgx, tgy);
                } else if (!FireDueWeapons(target, field)) {
                    return; // destroyed by the blast of its own hit
                }
            }
        }
    }

    // --- Body turning ---
    if (tankflags & TF_TURNING) {
        const float diff = KetSzogAltalBezartSzog(heading, wantheading);
        heading = wrap(heading);
        // wantheading is written as heading plus the signed difference, even if that leaves the 0
        // to full turn interval. Plain subtraction below then gives the short way round.
        wantheading = heading + diff;
        const float step = turnspeed / 5;
        if (std::fabs(diff) < 0.01f) {
            tankflags &= ~TF_TURNING;
            turnfirst = 0;
            heading = wantheading;
        } else if (std::fabs(heading - wantheading) >= step * float(speed)) {
            const float turn = sign_grwar_unit(diff) * step * float(sub);
            heading += turn;
            // The turret angle is kept in world terms, so a turret that is not turning by itself
            // has to be carried along with the body by the same amount.
            if (!(tankflags & TF_TURRETTURNING) && turn != 0) turretangle = wrap(turretangle + turn);
            SetTankPositionAndMatrix();
            tankflags |= TF_MOVED;
            moved = 1;
        } else {
            if (!(tankflags & TF_TURRETTURNING)) turretangle = wrap(turretangle + wantheading - heading);
            heading = wantheading;
            place();
            tankflags &= ~TF_TURNING;
            turnfirst = 0;
        }
        tankflags |= TF_HEADING;
    }

    // --- Path driving ---
    const auto drive = [&](bool attack) {
        // One routine serves both orders. A plain move asks for a range of 1, which means the goal
        // cell itself; an attack move is content with weapon range. It returns true when the unit
        // has reached its current destination point in this step, and Refresh then ends.
        const uint32_t order = attack ? TF_ATTACKMOVE : TF_GRIDMOVE;
        const int range = attack ? int(target < 0 ? targetrange : firerange) : 1;
        // A new path is looked for on reaching the point, or when the 15 units of steptimer have
        // run down. Driving units thus react to others that have moved in the meantime.
        if ((worldx == destx && worldy == desty) || steptimer == 0) {
            steptimer = 15;
            int tx = destgridx, ty = destgridy;
            if (!attack) {
                LEGACY_CHECK(tx < 200 && tx >= 0, "grwar");
                LEGACY_CHECK(ty < 200 && ty >= 0, "grwar");
            } else if (tx < 0 || tx > 199 || ty < 0 || ty > 199) {
                tx = gridx;
                ty = gridy;
            }
            int cx, cy;
            if (attack) {
                Real2Grid(worldx, worldy, &cx, &cy);
            } else {
                float fx, fy;
                Real2GridF(worldx, worldy, &fx, &fy);
                cx = int(std::floor(fx));
                cy = int(std::floor(fy));
            }
            grUtkeres(cx, cy, tx, ty, range, slot, planet);
            // The finder answers in globals shared by all units, so the results have to be copied
            // before another search runs. Reaching the goal ends the order, yet the next cell is
            // still taken over.
            if (grUtkeresCelbaErt) tankflags &= ~order;
            nextgridx = grUtkeresEredmenyX;
            nextgridy = grUtkeresEredmenyY;
            // An answer equal to the unit's own cell means stay: the destination becomes the
            // present position, and the coasting branch below brakes the unit.
            if (nextgridx == cx && nextgridy == cy) {
                destx = worldx;
                desty = worldy;
            } else {
                Grid2Real(float(nextgridx) + 0.5f, float(nextgridy) + 0.5f, &destx, &desty);
                float vx = destx - worldx, vy = desty - worldy;
                float len = std::sqrt(vx * vx + vy * vy);
                if (len == 0) len = 1;
                dirx = vx / len;
                diry = vy / len;
                wantheading = heading_of(dirx, diry);
                if (!attack) {
                    dirx = std::cos(wantheading);
                    diry = std::sin(wantheading);
                }
                if (wantheading != heading) tankflags |= TF_TURNING;
            }
        }
        if ((tankflags & order) && !(worldx == destx && worldy == desty)) {
            const float diff = KetSzogAltalBezartSzog(heading, wantheading);
            for (int k = 0; k < sub; ++k) {
                // diff was taken before the loop, so all substeps make the same choice: brake
                // while facing more than about 86 degrees away from the way, speed up otherwise.
                if (turnfirst || std::fabs(diff) >= TURN_FIRST) {
                    speedfactor = std::max(0.0f, speedfactor - decel);
                } else {
                    speedfactor = std::min(speedfactor + accel, maxspeedfactor);
                    if (!attack) speedfactor = std::max(0.0f, speedfactor);
                }
                // An attack-move gains speed twice as fast, up to the same ceiling.
                if (attack) speedfactor = std::min(speedfactor + accel, maxspeedfactor);
            }
            if ((!turnfirst && std::fabs(diff) < TURN_FIRST) || speedfactor != 0) {
                const float vx = destx - worldx, vy = desty - worldy;
                const float len = std::sqrt(vx * vx + vy * vy);
                if (len > 0) wantheading = heading_of(vx / len, vy / len);
                // The unit moves where its body points and not straight at the destination, so it
                // drives an arc while the heading catches up.
                dirx = std::cos(heading);
                diry = std::sin(heading);
                worldx += dirx * speedfactor * float(sub);
                worldy += diry * speedfactor * float(sub);
                place();
                dust();
            } else {
                // It has come to rest facing the wrong way: from now on it turns on the spot until
                // the body turning step clears this.
                turnfirst = 1;
            }
        } else if (worldx == destx && worldy == desty) {
            coast();
        }
        const float vx = destx - worldx, vy = desty - worldy;
        // What is left is less than one step's travel, so the unit is put on the point itself
        // instead of overshooting it. With a speedfactor of 2 and a speed of 5, that is any
        // distance under 10.
        if (std::sqrt(vx * vx + vy * vy) < speedfactor * float(speed)) {
            worldx = destx;
            worldy = desty;
            place();
            Real2Grid(worldx, worldy, &gridx, &gridy);
            return true;
        }
        return false;
    };
    if ((tankflags & TF_GRIDMOVE) && drive(false)) return;
    if ((tankflags & TF_ATTACKMOVE) && !(tankflags & TF_TURNING) && drive(true)) return;

    // --- Proximity mines ---
    if ((tankflags & TF_MINE) && (weaponkinds & 0xc000)) {
        for (int s = 0; s < field->hanytank; ++s) {
            if (!field->TankUsed(s)) continue;
            const WF_Tank& c = *field->Tanks[size_t(s)];
            if ((c.tankflags & TF_MINE) || c.side == side) continue;
            const float dx = c.worldx - worldx, dy = c.worldy - worldy;
            if (dx * dx + dy * dy < 3500) {
                // The removal frees this unit: nothing of it may be touched afterwards.
                const int own = slot;
                field->PlaySoundGrWar(&Gr_Hangok[0]);
                field->RemoveTankGroup(own);
                field->RemoveTarget(own);
                return;
            }
        }
    }
}

// Smoke rises while the first member is below half of fullhp, and only where the field is shown.
// The rest serves selected units alone.
void WF_Tank::Refresh2(WF* field) {
    if (mennyi > 0 && hp[0] < fullhp / 2 && !(tankflags & TF_MINE) && !(transporter.state & 0x8) && field->Shown())
        for (int i = 0; i < 2; ++i)
            field->scene->smoke.AddParticle(worldz - 5, worldx + float(presentation_random(20)) - 10,
                                            worldy + float(presentation_random(20)) - 10,
                                            -(float(presentation_random(10)) / 10 + 0.5f) * 5,
                                            float(presentation_random(20)) / 10 - 1,
                                            float(presentation_random(20)) / 10 - 1, 255 - presentation_random(100),
                                            163 - presentation_random(130), presentation_random(50), 0,
                                            float(presentation_random(10)) / 2 + 5, 3);
    if (!(tankflags & TF_SELECTED)) return;
    const float c = float(ColonyCounter) / 30;
    // With dir at -1 the ring shrinks by a fifth per call until it is down to rest, then dir
    // becomes 0 and the ring pulses with an alpha between 64 and 192. From 100 toward 40 it passes
    // 80, 64, 51.2 and 41 and ends on the fifth call. The phase keeps different units from pulsing
    // in step.
    const auto animate = [c](float& size, int32_t& alpha, int32_t& dir, float rest, float phase) {
        if (dir == -1) {
            size *= 0.8f;
            alpha = std::clamp(int((255 - (size - 45)) / 3), 0, 255);
            if (size <= rest) dir = 0;
        } else if (dir == 0) {
            size = rest;
            alpha = int(128 - 64 * std::sin(c - phase));
        }
    };
    animate(selringsize, selringfade, selringstep, 3 * std::sin(c - float(slot)) + 40, float(slot));
    animate(markersize, markerfade, markerstep, 3 * std::sin(c - float(target)) + 50, float(target));
}

// Can be called again while the retreat lasts: outside the landing zone it starts the drive once
// and leaves a running one alone. In the zone a single player game calls the transporter, while a
// multiplayer game takes the unit off the field directly and gives it back to origside.
void WF_Tank::Retreat() {
    if (tankflags & TF_OFFFIELD) return;
    if (!CheckLandingZone()) {
        if ((tankflags & TF_RETREATING) && (tankflags & TF_GRIDMOVE)) return;
        int x, y;
        if (LocateTankSuitablePosition(planet, &x, &y, gridx, gridy)) MoveG(x, y);
        else LEGACY_REPORT("retval", "grwar");
        tankflags |= TF_RETREATING;
    } else if (!MultiPlayerMode) {
        Stop();
        tankflags &= ~TF_UNPLACED;
        transporter.ArriveTransporter();
        transporter.state = (transporter.state & ~0x18u) | 0x40u;
    } else {
        tankflags &= ~(TF_PARALYSED | TF_MANIPULATED | TF_SELECTED);
        side = origside;
        tankflags |= TF_OFFFIELD | TF_UNPLACED;
        if (planet >= 1 && planet <= 200) Warfare[planet - 1].winnerset = 0;
    }
}

// The flag must go, or Refresh would go on ignoring the unit's way points.
void WF_Tank::StopRetreat() {
    if (!(tankflags & TF_RETREATING)) return;
    Stop();
    transporter.DepartTransporter();
    tankflags &= ~TF_RETREATING;
}
