// Firing of ground units (turning the turret, the due weapon slots, reach, damage, the instant machine-gun burst
// and ion bolt), the projectiles and tracers a shot makes, the two air strikes, and the questions about strikes,
// radar and the selection's special weapons. See grwar.h.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/villam.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>

// Draws for values the battle depends on, such as damage, speed and scatter, tagged with the place
// of the call. Sounds and jitter use presentation_random instead. A draw added, dropped or moved
// here changes the results of those after it.
#define RND2(lo, hi) rndlog(2, (lo), (hi), __FILE__, __LINE__)

namespace {

PONTTYPE point_grwar_fire(float v, float x, float y) {
    return PONTTYPE{v, x, y, 0};
}

// A free place in a projectile table: the first null entry, else a new one at the end.
template <typename T>
T*& free_place(std::vector<T*>& table, int32_t& count) {
    // Reusing a hole keeps the other shots at their indices. The count is the table's length,
    // holes included, and not the number of live shots. The returned reference points into the
    // vector, so it must be filled before the table can grow again.
    for (T*& e : table)
        if (!e) return e;
    table.push_back(nullptr);
    count = int32_t(table.size());
    return table.back();
}

// The unit vector from a to b scaled by len (zero when the points coincide).
PONTTYPE towards(const PONTTYPE& a, const PONTTYPE& b, float len) {
    PONTTYPE d;
    subvectors(&a, &b, &d);
    normalizevektor(&d);
    return point_grwar_fire(d.x * len, d.y * len, d.z * len);
}

void copy3(float* out, const PONTTYPE& p) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// A new shot in a free place of the list: it starts at from and aims at aim, both raised by lift on the vertical
// (the vertical grows downward), and flies from the one towards the other at speed.
WF_Laser* new_laser(std::vector<WF_Laser*>& list, int32_t& count, const PONTTYPE& from, const PONTTYPE& aim,
                    float lift, float speed, int life, int damage, int target, int kind, int shooter) {
    // The list holds the shot from here on, and the returned pointer is just for giving it a
    // model. Both ends are raised by the same lift, so the direction can be taken from the
    // unraised points.
    WF_Laser* l = new WF_Laser;
    free_place(list, count) = l;
    copy3(l->pos, point_grwar_fire(from.x - lift, from.y, from.z));
    copy3(l->targetpos, point_grwar_fire(aim.x - lift, aim.y, aim.z));
    copy3(l->vel, towards(from, aim, speed));
    l->life = life;
    l->damage = damage;
    l->target = target;
    l->kind = kind;
    l->shooter = shooter;
    return l;
}

} // namespace

// --- Target points -------------------------------------------------------------------------------------------------

bool WF::TargetPoint(int target, float lift, bool wholeCell, PONTTYPE* p) const {
    // A target of 0 or more is a unit's slot, a negative one is building number -target. The lift
    // applies to units alone, and wholeCell to buildings alone: it cuts ex = 52.5 down to 52. On
    // false *p is untouched, which the Add methods rely on by filling it with the start point
    // beforehand.
    if (target >= 0) {
        const WF_Tank* t = Unit(target);
        if (!t) return false;
        *p = point_grwar_fire(t->worldz - lift, t->worldx, t->worldy);
        return true;
    }
    const EpuletTipus* b = GrWarBuilding(planet, -target);
    if (!b) return false;
    float x, y;
    Grid2Real(wholeCell ? std::trunc(b->ex) : b->ex, wholeCell ? std::trunc(b->ey) : b->ey, &x, &y);
    *p = point_grwar_fire(b->ez, x, y);
    return true;
}

// Gives the point where the shot meets the target's model, or the aimed point when there is no
// battlefield on screen, no model or no hit. The copy in aimed is taken before out is written, so
// to and out may be the same point.
void WF::GetIntersectionPoint(int target, const PONTTYPE* from, const PONTTYPE* to, PONTTYPE* out) const {
    if (!from || !to || !out) return;
    const PONTTYPE aimed = *to;
    *out = aimed;
    // Only a battlefield on screen has models to meet.
    if (AktKep != SCREEN_COLONY || AktPlanet != planet || Atlepes || Belep) return;
    meshid model;
    if (target < 0) {
        const int b = -target;
        if (!Epulet3d || b > LastHanyEpuletLefoglalva) return;
        // Building numbers start at 1, the model array at 0.
        model = Epulet3d[b - 1].buildingMesh;
    } else {
        const WF_Tank* t = Unit(target);
        if (!t) return;
        model = (t->tankflags & TF_TURRET) ? t->turretmodel : t->chassismodel;
    }
    if (!static_cast<XVBStruct*>(model.xvbp)) return;
    // The line starts well behind the shooter, so a model that reaches past it is still met.
    egyenes1 = point_grwar_fire(aimed.x + 20 * (from->x - aimed.x), aimed.y + 20 * (from->y - aimed.y),
                                aimed.z + 20 * (from->z - aimed.z));
    // The line and its result pass through globals, so they must be set right before the call and
    // read right after it. The property is on for this one model during the test and is taken off
    // whether or not there was a hit.
    egyenes2 = aimed;
    PropertiesOn(&model, 0x100000);
    vonalmetszes();
    PropertiesOff(&model, 0x100000);
    if (egyenesmetszes) *out = egyenesmetszespont;
}

// --- Firing --------------------------------------------------------------------------------------------------------

bool WF_Tank::ShotOne(int t, WF* field) {
    PONTTYPE p;
    if (!field->TargetPoint(t, 0, true, &p)) return true;
    const float dx = p.y - worldx, dy = p.z - worldy;
    const float d = std::sqrt(dx * dx + dy * dy);
    // A target on the unit's own point gives no bearing: the last one stands.
    if (d > 0) aimangle = dx / d < 0 ? PI_F - std::asin(dy / d) : std::asin(dy / d);
    const float bearing = aimangle;
    // Within 0.1 radian counts as aimed. A mine has no turret to turn and goes straight to its
    // weapons.
    if (std::fabs(bearing - turretangle) < 0.1f || (tankflags & TF_MINE)) return FireDueWeapons(t, field);

    // Shifts the turret's angle by a full turn so that it takes the shorter way: at 4.5 with a
    // bearing of -1.5 the gap is 6, and after the shift to about -1.78 it is only 0.28.
    if (std::fabs(turretangle - bearing) > PI_F)
        turretangle += turretangle - bearing > 0 ? -KETPI_F : KETPI_F;
    tankflags |= TF_TURRETTURNING;
    const float speed = float(IdoSpeedSzorzoBattle);
    if (turretturnspeed / 5 * speed > std::fabs(turretangle - bearing)) {
        turretangle = bearing;
        tankflags &= ~TF_TURRETTURNING;
    } else if (!IdoPause) {
        turretangle += (bearing > turretangle ? 1.0f : -1.0f) * turnspeed / 5 * speed;
    }
    // Makes WF_Tank::Update turn the models again, which it does only on a flag or for a hovering
    // unit.
    tankflags |= TF_HEADING;
    return true;
}

bool WF_Tank::FireDueWeapons(int t, WF* field) {
    // Copied beforehand, because after a shot this unit may be gone and its members must not be
    // read.
    const int own = slot;
    for (int k = 0; k < 14; ++k) {
        if (reload[k] < reloadtime[k]) continue;
        ShotWithSpecificWeapon(t, field, k);
        // A hit can set off a mine whose blast destroys the firing unit itself.
        if (field->Unit(own) != this) return false;
        // The surplus is kept and a small random head start added: reload 52 of 50 with a draw of
        // 3 leaves 5. This happens for each due slot, even if ShotWithSpecificWeapon returned
        // without firing.
        reload[k] = reload[k] - reloadtime[k] + float(RND2(0, 4));
    }
    return true;
}

int WF_Tank::CalcDamage(int w) {
    // A hologram's shot looks real but does no damage, and it uses up no draw.
    if (tankflags & TF_HOLOGRAM) return 0;
    const WF_WeaponRow& row = (tankflags & TF_TURRET) ? WF_FortressWeapons[w] : WF_NonSimulateWeapons[w];
    return RND2(row.mindamage, row.maxdamage);
}

// Fires slot w at t if the unit is able to, the target exists and it is in reach. It has no result
// to return: a refusal looks the same to FireDueWeapons as a shot.
void WF_Tank::ShotWithSpecificWeapon(int t, WF* field, int w) {
    if (w < 0 || w > 13 || (tankflags & TF_PARALYSED)) return;
    // A fixed turret depends on its building, which must exist, be active and not be switched off.
    if (tankflags & TF_TURRET) {
        const EpuletTipus* b = GrWarBuilding(planet, building);
        if (!b || !(b->buildingState & eAktiv) || (b->buildingState & eKikapcsolva)) return;
    }
    int tgx, tgy, footprint = 0;
    const WF_Tank* enemy = nullptr;
    if (t >= 0) {
        enemy = field->Unit(t);
        if (!enemy) return;
        tgx = enemy->gridx;
        tgy = enemy->gridy;
    } else {
        const EpuletTipus* b = GrWarBuilding(planet, -t);
        if (!b) return;
        tgx = int(b->ex);
        tgy = int(b->ey);
        // Distance is measured to the building's own cell, so half its width is added to the
        // reach: sizeX 6 adds 3.
        if (const BuildingTipus* type = BuildingOfType(b->eTipus)) footprint = type->sizeX / 2;
    }
    const float d = std::sqrt(float((tgx - gridx) * (tgx - gridx) + (tgy - gridy) * (tgy - gridy)));
    const WF_WeaponRow& row = (tankflags & TF_TURRET) ? WF_FortressWeapons[w] : WF_NonSimulateWeapons[w];
    // For example a range of 10 with TF_POD152 against a building of sizeX 4 gives 10 + 2 + 2 =
    // 14, and a target at exactly 14 cells is still in reach.
    const int reach = row.range + ((tankflags & TF_POD152) ? 2 : 0) + footprint;
    if (d > float(reach)) return;
    // Reveals the unit to the other sides; for a mine this is what WF_Tank::Update looks at.
    visible = 1;
    if (!(weaponkinds & WF_WeaponBit[w])) return;

    const int n = AliveTankNum();
    const bool holo = tankflags & TF_HOLOGRAM;
    const PONTTYPE S = point_grwar_fire(worldz, worldx, worldy);
    switch (w) {
    case 5:
    case 6: {
        const int damage = CalcDamage(w) * n;
        field->AddSimpleGun(&S, 300, t, damage, w == 5 ? 4 : 5, slot);
        field->PlaySoundGrWar(&Gr_Hangok[29 + presentation_random(5)]);
        break;
    }
    case 0:
    case 1: {
        const int damage = CalcDamage(w) * n;
        // Drawn after the damage, and that order must stay. A roll of 2 or more makes the rocket
        // of slot 0 deflectable; slot 1 needs 5 or more.
        const int r = RND2(0, 9);
        field->AddRocket(&S, 80, t, 2.0f, damage, slot, r >= (w == 0 ? 2 : 5));
        field->PlaySoundGrWar(&Gr_Hangok[23 + presentation_random(3)]);
        break;
    }
    case 9:
        // A unit with no other weapon gives up a target that is already manipulated, since another
        // hit would gain nothing. A unit with more weapons keeps it for their sake.
        if (enemy && (enemy->tankflags & TF_MANIPULATED) && weaponkinds == WF_WeaponBit[9]) {
            NoTarget();
            break;
        }
        // Packs two values into one number: live tanks in the hundreds, 2 * side + 1 below. Three
        // tanks of side 2 give 305, a hologram 300.
        field->AddManipulator(&S, 300, t, n * 100 + (holo ? 0 : 2 * side + 1), slot);
        break;
    case 8: {
        const int damage = CalcDamage(8) * n;
        const PONTTYPE muzzle = point_grwar_fire(worldz - 15, worldx, worldy);
        field->AddLaser(&muzzle, 300, t, damage, slot);
        field->PlaySoundGrWar(&Gr_Hangok[18]);
        break;
    }
    case 3:
        if (enemy && (enemy->tankflags & TF_PARALYSED) && weaponkinds == WF_WeaponBit[3]) {
            NoTarget();
            break;
        }
        // Packed like the manipulator's power, but with the plain side: three tanks of side 2 give
        // 302, a hologram 300.
        field->AddParalyzer(&S, 300, t, n * 100 + (holo ? 0 : side));
        field->PlaySoundGrWar(&Gr_Hangok[29 + presentation_random(5)]);
        break;
    case 4: {
        int damage = CalcDamage(4) * n;
        field->PlaySoundGrWar(&Gr_Hangok[19 + presentation_random(4)]);
        PONTTYPE T;
        field->TargetPoint(t, 15, false, &T);
        const PONTTYPE M = point_grwar_fire(worldz - 15, worldx, worldy);
        for (int i = 0; i < 18; ++i) {
            // Tracers 4 and 13 end slightly aside from the others: their shift in y runs from -5
            // to 0 instead of -3 to 2.
            const int c = i == 4 || i == 13 ? 5 : 3;
            const float ax = T.y + float(presentation_random(6) - 3);
            const float ay = T.z + float(presentation_random(6) - c);
            const float ev = M.x + float(presentation_random(10) - 10);
            const float ex = M.y + float(presentation_random(10) - 5);
            const float ey = M.z + float(presentation_random(10) - 5);
            const PONTTYPE a = point_grwar_fire(T.x, ax, ay), e = point_grwar_fire(ev, ex, ey);
            Vonalak.AddMachineGunLine(&a, &e, presentation_random(13) + 1);
        }
        field->scene->smoke.AddParticle(T.x, T.y, T.z, 0, 0, 0, 255, 255, 255, 0,
                                        float(presentation_random(30) + 10), 4);
        field->PlaySoundGrWar(&Gr_Hangok[2 + presentation_random(6)]);
        // The burst grows with the square of the live tanks.
        damage *= n;
        SetRealDamage(t, &damage, T.x - M.x, T.y - M.y, T.z - M.z, planet);
        // The hit lands at once, with no projectile in between. It may destroy this unit too, so
        // after Damage only the field and t are used and none of the unit's members.
        if (field->Damage(t, damage, slot)) {
            field->RemoveTankGroup(t);
            field->RemoveTarget(t);
        }
        break;
    }
    case 7: {
        int damage = CalcDamage(7);
        field->PlaySoundGrWar(&Gr_Hangok[43]);
        PONTTYPE E;
        field->TargetPoint(t, 0, false, &E);
        const PONTTYPE B = point_grwar_fire(worldz - 10, worldx, worldy);
        // The bolt ends where it meets the target's model, which only a peer showing the battle has: the damage
        // keeps the aimed point, so that every peer computes it alike.
        PONTTYPE seen;
        field->GetIntersectionPoint(t, &B, &E, &seen);
        // The bolt is only a look: it is made where it can be seen.
        if (field->Shown())
            Villamok.Add(new villamgenesis(12, 10.0f, 1.0f, 0.6f, 4, true, 3.0f, -0.05f, 15, 20, 1, &B, &seen));
        // Grows with the number of live tanks, not with its square as in slot 4.
        damage *= n;
        SetRealDamage(t, &damage, E.x - B.x, E.y - B.y, E.z - B.z, planet);
        if (field->Damage(t, damage, slot)) {
            field->RemoveTankGroup(t);
            field->RemoveTarget(t);
        }
        break;
    }
    default: break; // mines, detonators and strike pods act elsewhere
    }
}

// --- Projectiles ---------------------------------------------------------------------------------------------------

void WF::AddSimpleGun(const PONTTYPE* start, int life, int target, int damage, int kind, int shooter) {
    // If the target is gone P stays at the start point and the shot gets no direction.
    PONTTYPE P = *start;
    TargetPoint(target, 0, true, &P);
    // Kind 4 is faster and varies: a draw of 15 gives 1.1 + 0.15 = 1.25 and a speed of 6.25. Other
    // kinds fly at 5 and take no draw.
    const float m = kind == 4 ? 1.1f + float(RND2(10, 20)) / 100 : 1.0f;
    // Two shots from one point have no direction: the shot stands still until its life ends.
    if (WF_Laser* l = new_laser(lasers, lasernum, *start, P, 10, 5 * m, life, damage, target, kind, shooter); Shown()) GiveLaserObject(l);
}

void WF::AddRocket(const PONTTYPE* start, int life, int target, float steer, int damage, int shooter,
                   bool deflectable) {
    PONTTYPE P = *start;
    TargetPoint(target, 15, true, &P);
    WF_Rocket* r = new WF_Rocket;
    free_place(rockets, rocketnum) = r;
    copy3(r->pos, *start);
    copy3(r->vel, towards(*start, P, 2));
    // Added to the aimed velocity, this sends the rocket upward at first, as the vertical grows
    // downward.
    r->vel[0] -= 4;
    r->life = life;
    r->target = target;
    r->speed = steer;
    r->damage = damage;
    r->shooter = shooter;
    r->flag = deflectable ? 1 : 0;
    if (Shown()) GiveRocketObject(r);
}

void WF::AddLaser(const PONTTYPE* start, int life, int target, int damage, int shooter) {
    PONTTYPE P = *start;
    TargetPoint(target, 15, true, &P);
    // No lift here, since the caller has already raised the muzzle and TargetPoint raises a target
    // unit by 15. The model is given only where the battlefield is shown, while the shot itself
    // exists on each peer.
    if (WF_Laser* l = new_laser(lasers, lasernum, *start, P, 0, 20, life, damage, target, 0, shooter); Shown()) GiveLaserObject(l);
}

void WF::AddManipulator(const PONTTYPE* start, int life, int target, int power, int shooter) {
    PONTTYPE P = *start;
    TargetPoint(target, 0, true, &P);
    if (WF_Laser* l = new_laser(lasers, lasernum, *start, P, 10, 10, life, power, target, 3, shooter); Shown()) GiveLaserObject(l);
}

void WF::AddParalyzer(const PONTTYPE* start, int life, int target, int power) {
    PONTTYPE P = *start;
    TargetPoint(target, 0, true, &P);
    WF_Paralyzer* p = new WF_Paralyzer;
    free_place(paralyzers, paralyzernum) = p;
    // Start and aim are both raised by 10, so the direction between the plain points still holds.
    p->pos[0] = start->x - 10, p->pos[1] = start->y, p->pos[2] = start->z;
    p->targetpos[0] = P.x - 10, p->targetpos[1] = P.y, p->targetpos[2] = P.z;
    copy3(p->vel, towards(*start, P, 10));
    p->life = life;
    p->target = target;
    p->power = power;
    if (Shown()) GiveParalyzerObject(p);
}

void WF::AddFighterLaser(const PONTTYPE* start, int ax, int ay, int az, int life, int power, int level) {
    const PONTTYPE A = point_grwar_fire(float(ax), float(ay), float(az));
    // Aimed at a fixed point: the target field carries the level instead of a unit or building,
    // and there is no shooter.
    if (WF_Laser* l = new_laser(lasers, lasernum, *start, A, 0, 20, life, power, level, 2, WF_NONE); Shown()) GiveLaserObject(l);
}

void WF::AddBigLaser(const PONTTYPE* start, int ax, int ay, int az, int life, int power, int level) {
    const PONTTYPE A = point_grwar_fire(float(ax), float(ay), float(az));
    // The speed is 60 * (draw / 10 + 0.5): 30 for a draw of 0, 60 for 5 and 114 for 14.
    const float w = 20 * 3 * (float(RND2(0, 14)) / 10 + 0.5f);
    if (WF_Laser* l = new_laser(lasers, lasernum, *start, A, 0, w, life, power, level, 1, WF_NONE); Shown()) GiveLaserObject(l);
}

// --- Air strikes ---------------------------------------------------------------------------------------------------

void WF::ShotSpecWeapon(int gx, int gy, int kind, int player) {
    if (player < 1 || player > 18 || kind < 0 || kind > 1) return;
    // The charge is spent even if no carrier is found below.
    strikecharge[player - 1][kind] = 0;
    const uint32_t pod = kind == 0 ? WF_WeaponBit[13] : WF_WeaponBit[12];
    WF_Tank* carrier = nullptr;
    // The first fitting unit by slot supplies the strike and loses one of its minelayers, which
    // serve as the stock of strikes here.
    for (int s = 0; s < hanytank && !carrier; ++s)
        if (WF_Tank* t = Unit(s); t && (t->weaponkinds & pod) && t->side == player && t->minelayers > 0) carrier = t;
    if (!carrier) return;
    --carrier->minelayers;
    gx += RND2(-4, 4);
    gy += RND2(-4, 4);
    float wx, wy;
    Grid2Real(float(gx), float(gy), &wx, &wy);
    // The scatter may leave the grid; the ground level is then the map edge's (GetHeightFloat holds the point).
    const float H = GetHeightFloat(float(gx / 4), float(gy / 4), planet - 1);
    if (kind == 1) {
        for (int i = 0; i < 20; ++i) {
            // Each draw has its own statement. C++ leaves the order in which arguments are
            // evaluated open, so draws made inside the call could differ between builds and put
            // the peers out of step.
            const int r1 = RND2(0, 1999);
            const int r2 = RND2(0, 1999);
            const int r3 = RND2(0, 399);
            const int r4 = RND2(0, 399);
            const PONTTYPE from = point_grwar_fire(H - 3000, wx + float(r1) - 1000, wy + float(r2) - 1000);
            // Each beam starts 3000 above the ground, up to 1000 to the side on each axis, and
            // aims 300 below it within 200 of the strike point, so it crosses ground level on its
            // way. AddBigLaser takes one more draw per beam.
            AddBigLaser(&from, int(H + 300), int(wx + float(r3) - 200), int(wy + float(r4) - 200), 300, 10, int(H));
            PlaySoundGrWar(&Gr_Hangok[18]);
        }
    } else {
        AddFighters(H, wx, wy, H);
    }
}

void WF::AddFighters(float h, float x, float y, float ground) {
    // One wing at a time: a call while the fighters are out leaves their course as it is.
    if (fightersout) return;
    fightersout = 1;
    PlaySoundGrWar(&Gr_Hangok[17]);
    for (int i = 0; i < 5; ++i) {
        WF_Fighter& f = fighters[i];
        // The five start evenly round a circle, 72 degrees apart and 1.35 * 1500 = 2025 from the
        // target, each 60 higher than the one before. Their velocity points at the middle with a
        // size of about 10: number 0 starts at y + 2025 with vy of about -10.
        const float a = float(i) / 5 * KETPI_F;
        const float s = 1500 * std::sin(a), c = 1500 * std::cos(a);
        f.height = h - 1500 - 60 * float(i);
        f.x = x + 1.35f * s;
        f.y = y + 1.35f * c;
        f.firecounter = RND2(0, 4);
        f.timer = 0;
        f.climb = 12;
        f.vx = -(s / 1500) * 3.333f * 3;
        f.vy = -(c / 1500) * 3.333f * 3;
        f.groundheight = ground;
    }
}

namespace {
bool has_strike(const WF& field, int player, uint32_t pod) {
    // The planet's owner has no strike on his own planet, whatever his units carry.
    if (field.planet >= 1 && field.planet <= 200 && Bolygok[field.planet].pTulaj == player) return false;
    for (int s = 0; s < field.hanytank; ++s)
        if (const WF_Tank* t = field.Unit(s);
            t && !(t->tankflags & TF_UNPLACED) && (t->weaponkinds & pod) && t->side == player && t->minelayers > 0)
            return true;
    return false;
}
} // namespace

bool WF::CheckFighterAttack(int player) const { return has_strike(*this, player, WF_WeaponBit[13]); }
bool WF::CheckBigShipAttack(int player) const { return has_strike(*this, player, WF_WeaponBit[12]); }

bool WF::CheckRadarJammer(int player) const {
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && !(t->tankflags & TF_UNPLACED) && (t->tankflags & TF_POD151) && t->side != player)
            return true;
    return false;
}

bool WF::CheckRadarTurret(int player) const { return player >= 0 && player <= 18 && (radarturret[player] & 1); }

void WF::GiveOneTankWeaponName(int* invention) const {
    static const int inventions[18] = {166, 163, 168, 157, 0,   156, 154, 155, 161,
                                       162, 164, 165, 169, 167, 170, 171, 172, 173};
    // Gathers the weapons of all selected units, so a kind carried by several of them counts once.
    uint32_t seen = 0;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && (t->tankflags & TF_SELECTED)) seen |= t->weaponkinds;
    // Keeps the 18 bits that have a table entry and drops bit 4, whose entry is 0.
    seen &= 0x3ffffu & ~0x10u;
    int bits[18], n = 0;
    // The name shown changes every 120 steps of ColonyCounter. With bits 0 and 3 seen and the
    // counter at 360, 360 / 120 % 2 = 1 picks bit 3 and so 157. With nothing seen the result is 0
    // and the division by n is not reached.
    for (int b = 0; b < 18; ++b)
        if (seen & (1u << b)) bits[n++] = b;
    *invention = n ? inventions[bits[ColonyCounter / 120 % n]] : 0;
}

// The draw macro stays in this file (the library compiles in batches).
#undef RND2
