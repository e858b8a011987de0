// The flight of the ground battle's projectiles, one sub-step per call: the fighter strike, rockets, beams and
// shots, paralyser shots, with their hits; and the ageing of the battlefield's own particles. See grwar.h.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/sound/sound.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Moves the battlefield's fighters, rockets, beams and paralyser shots one step per call and
// settles what they hit. The three projectile walks share a pattern: count down the life, leave a
// spark trail, move by the velocity, test nearness to the target, then flash and hand the damage
// to Damage, whose true result leads to destroyed. Used-up slots in the pointer tables are set to
// null, not erased, so indices stay put and null entries must be skipped. Draws that steer a
// rocket or decide a unit's fate go through RND2, visual ones through presentation_random.
// RefreshParticles ages the sparks left by the trails.
#define RND2(lo, hi) rndlog(2, (lo), (hi), __FILE__, __LINE__)

namespace {

// Index 0 is the height and grows downwards, so the ground has a larger value than a fighter above
// it; indices 1 and 2 span the ground plane.
PONTTYPE point_grwar_flight(const float* p) {
    return PONTTYPE{p[0], p[1], p[2], 0};
}

float distance(const float* a, const float* b) {
    const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
}

// Also called on a PONTTYPE through the address of its x, so it relies on x, y and z lying in a
// row as three floats.
void move(float* pos, const float* vel) {
    pos[0] += vel[0];
    pos[1] += vel[1];
    pos[2] += vel[2];
}

// The kind is more than a look: it picks the rule by which RefreshParticles moves, fades and
// finally removes the spark.
struct Trail {
    int red, green, blue, fade;
    float size;
    int kind;
};

void trail(WF& field, const float* pos, const Trail& t) {
    // The draws get names first because C++ leaves the evaluation order of call arguments open;
    // this way they come in a fixed order.
    const float vz = float(presentation_random(3) - 1), vx = float(presentation_random(3) - 1),
                vy = float(presentation_random(3) - 1);
    field.scene->sparks.AddParticle(pos[0], pos[1], pos[2], vz, vx, vy, t.red, t.green, t.blue, t.fade, t.size, t.kind);
}

void flash(WF& field, const PONTTYPE& p) {
    field.scene->smoke.AddParticle(p.x, p.y, p.z, 0, 0, 0, 255, 255, 255, 0, float(presentation_random(30) + 10), 4);
}

Hang* blast_sound() { return &Gr_Hangok[2 + presentation_random(6)]; }

// Called once Damage has returned true for the target; the group goes first, then the references
// to it as a target.
void destroyed(WF& field, int target) {
    field.RemoveTankGroup(target);
    field.RemoveTarget(target);
}

// The hit of a rocket, beam or shot at the target: flash, blast, damage scaled by the side hit.
void hit(WF& field, int target, const float* pos, const float* vel, int damage, int shooter) {
    const PONTTYPE from = point_grwar_flight(pos);
    PONTTYPE to = from, p;
    // The segment runs from the present position to where one more step would lead, and its
    // meeting point with the target becomes the place of the flash.
    move(&to.x, vel);
    field.GetIntersectionPoint(target, &from, &to, &p);
    flash(field, p);
    field.PlaySoundGrWar(blast_sound());
    // The damage is passed by address and rewritten according to the direction of flight, so this
    // must come before Damage reads it.
    SetRealDamage(target, &damage, vel[0], vel[1], vel[2], field.planet);
    if (field.Damage(target, damage, shooter)) destroyed(field, target);
}

// The chance, in percent, that a ray of the strength takes the unit; 0 for a unit without a live tank.
int take_chance(int strength, WF_Tank& t) {
    const int alive = t.AliveTankNum();
    // Whole-number division: strength 120 against 3 live tanks gives 40, against 7 gives 17. The
    // test also keeps an empty unit from dividing by zero.
    return alive > 0 ? strength / alive : 0;
}

} // namespace

// --- Fighter strike ------------------------------------------------------------------------------------------------

void WF::RefreshFighters() {
    for (WF_Fighter& f : fighters) {
        ++f.firecounter;
        // Height first, to match the axis order of the other position arrays.
        const float pos[3] = {f.height, f.x, f.y};
        trail(*this, pos, {50, 60, 255, 150, 10, 0});
        float dv = f.climb;
        if (f.timer < 95) {
            // Half the drop to the ground divided by 3.333 gives the number of steps to aim ahead:
            // 200 above the ground gives about 30, so the shot is aimed 30 steps of vx and vy
            // further on.
            const float lead = ((f.groundheight - f.height) / 2) / 3.333f;
            if (f.firecounter >= 10) {
                const PONTTYPE start = point_grwar_flight(pos);
                AddFighterLaser(&start, int(f.groundheight), int(f.x + lead * f.vx), int(f.y + lead * f.vy), 300,
                                4000, int(f.groundheight));
                PlaySoundGrWar(&Gr_Hangok[18]);
                // Restarting the counter spaces the shots ten steps apart.
                f.firecounter = 0;
            }
        } else if (f.timer < 105) {
            // Eases the vertical speed out over ten steps: the full climb at timer 95, half of it
            // at 100, a tenth at 104, then level flight from 105.
            dv = f.climb * (1 - float(f.timer - 95) / 10);
        } else if (f.timer < 145) {
            dv = 0;
        } else if (f.timer < 155) {
            // Eases in the opposite vertical movement, from zero at timer 145 to 1.8 times the
            // climb at 154; from 155 it holds at twice the climb.
            dv = -2 * f.climb * (float(f.timer - 145) / 10);
        } else if (f.timer < 200) {
            dv = -2 * f.climb;
        } else {
            // A fighter at timer 200 no longer moves, so the reset of fightersout below is reached
            // once for it, in the step that brings the timer to 200.
            continue;
        }
        ++f.timer;
        f.height += dv;
        f.x += f.vx;
        f.y += f.vy;
        f.dir[0] = dv;
        f.dir[1] = f.vx;
        f.dir[2] = f.vy;
        if (f.timer > 199) fightersout = 0;
    }
}

// --- Rockets -------------------------------------------------------------------------------------------------------

void WF::RefreshRockets() {
    for (size_t i = 0; i < rockets.size(); ++i) {
        WF_Rocket* r = rockets[i];
        if (!r) continue;
        // A life of 1 ends in this call, before the rocket moves or can hit.
        if (--r->life == 0) {
            GrWarDropObject(r);
            delete r;
            rockets[i] = nullptr;
            continue;
        }
        trail(*this, r->pos, {255, 130, 0, 64, 10, 0});
        move(r->pos, r->vel);
        PONTTYPE T;
        // Without a target, or when TargetPoint yields no point, the rocket keeps its velocity and
        // flies straight on until its life ends.
        if (r->target == WF_NONE || !TargetPoint(r->target, 0, true, &T)) continue;
        PONTTYPE d;
        const PONTTYPE pos = point_grwar_flight(r->pos);
        subvectors(&pos, &T, &d);
        // The length has to be taken before d is normalised in place; it serves both the
        // disturbance below and the hit test.
        const float dist = vektorhossz(&d);
        normalizevektor(&d);
        float e = 0;
        const WF_Tank* t = r->target >= 0 ? Unit(r->target) : nullptr;
        if (t && (t->tankflags & TF_POD150) && dist < 500) {
            const int draw = RND2(0, 69);
            // The push on the height axis grows as the rocket nears: at distance 250 with draw 20
            // and flag 1 it is -(0.5 * 0.5 * 5) = -1.25. The sign of flag sets its direction.
            e = -((500 - dist) / 500) * (float(draw) / 100 + 0.3f) * 5 * float(r->flag);
        }
        r->vel[0] += d.x * r->speed + e;
        r->vel[1] += d.y * r->speed;
        r->vel[2] += d.z * r->speed;
        const float speed = std::sqrt(r->vel[0] * r->vel[0] + r->vel[1] * r->vel[1] + r->vel[2] * r->vel[2]);
        // Caps the speed at 20 without changing the direction: a length of 25 scales all three
        // parts by 0.8.
        if (speed > 20)
            for (float& v : r->vel) v *= 20 / speed;
        if (dist < 60) {
            // The slot is emptied before the hit is worked out, so nothing that walks the table
            // meanwhile finds the spent rocket; the unique_ptr keeps its data alive until hit
            // returns.
            rockets[i] = nullptr;
            GrWarDropObject(r);
            const std::unique_ptr<WF_Rocket> gone(r);
            hit(*this, gone->target, gone->pos, gone->vel, gone->damage, gone->shooter);
        }
    }
}

// --- Beams and shots -----------------------------------------------------------------------------------------------

void WF::RefreshLasers() {
    // Indexed by the shot's kind, so the range test on kind must stay ahead of the lookup.
    static const Trail trails[7] = {{100, 100, 255, 200, 10, 2}, {100, 100, 255, 200, 10, 2},
                                    {100, 100, 255, 220, 10, 2}, {100, 255, 100, 200, 7, 2},
                                    {56, 178, 187, 200, 6, 7},   {64, 86, 192, 200, 6, 7},
                                    {85, 149, 199, 200, 6, 7}};
    // Entries are taken by index: a hit can add shrapnel to the table while it is walked.
    for (size_t i = 0; i < lasers.size(); ++i) {
        WF_Laser* l = lasers[i];
        if (!l) continue;
        // Goes through the index instead of a kept address into the table, which stays valid if
        // the table grows. After it l dangles and must not be read.
        const auto remove = [&] {
            GrWarDropObject(lasers[i]);
            delete lasers[i];
            lasers[i] = nullptr;
        };
        // The life is counted down even for a kind outside 0 to 6; such a shot neither moves nor
        // hits and is removed when its life runs out.
        if (--l->life == 0 || l->kind < 0 || l->kind > 6) {
            if (l->life == 0) remove();
            continue;
        }
        trail(*this, l->pos, trails[l->kind]);
        move(l->pos, l->vel);
        const bool arrived = distance(l->targetpos, l->pos) < 40;
        switch (l->kind) {
        case 1:
        case 2: {
            const bool fighter = l->kind == 2;
            // For these two kinds target holds a ground height, not a unit. The test looks at
            // height alone and the shot stays until it arrives, so this block can run in several
            // steps of one flight.
            if (std::fabs(l->pos[0] - float(l->target)) < (fighter ? 40 : 100)) {
                for (int k = 0; k < (fighter ? 1 : 3); ++k) {
                    const float z = float(l->target) - 10;
                    const float x = l->pos[1] + float(presentation_random(10) - 5),
                                y = l->pos[2] + float(presentation_random(10) - 5);
                    const float vz = -float(presentation_random(20)) / 5,
                                vx = float(presentation_random(20) - 10) / 5;
                    const float vy = float(presentation_random(20) - 10) / 5;
                    scene->sparks.AddParticle(z, x, y, vz, vx, vy, 150, 100, 50, 100, fighter ? 3.0f : 10.0f, 0);
                }
                for (int s = 0; s < hanytank; ++s) {
                    const WF_Tank* t = Unit(s);
                    if (!t || (t->tankflags & (TF_UNPLACED | TF_TURRET))) continue;
                    const float dx = t->worldx - l->pos[1], dy = t->worldy - l->pos[2];
                    // Squared radii, which spare the root: 50 for kind 2 and 60 for kind 1,
                    // measured on the ground plane only.
                    if (dx * dx + dy * dy >= (fighter ? 2500 : 3600)) continue;
                    flash(*this, PONTTYPE{float(l->target) - 10, l->pos[1], l->pos[2], 0});
                    PlaySoundGrWar(blast_sound());
                    // Damage 100 becomes 150 for kind 2 but 2000 for kind 1, dealt to each unit
                    // within the radius.
                    if (Damage(s, fighter ? int(1.5 * l->damage) : 20 * l->damage, l->shooter)) destroyed(*this, s);
                }
                // The divisions truncate one after another: 4000 goes to 133, 13 and then 2, while
                // anything below 1500 leaves 0.
                DamageBuildings(planet, l->pos[0], l->pos[1], l->pos[2],
                                fighter ? l->damage / 30 / 10 / 5 : l->damage);
            }
            if (arrived) remove();
            break;
        }
        case 3:
            if (l->target != WF_NONE && arrived) {
                lasers[i] = nullptr;
                GrWarDropObject(l);
                const std::unique_ptr<WF_Laser> gone(l);
                const PONTTYPE from = point_grwar_flight(gone->pos);
                PONTTYPE to = from, at;
                move(&to.x, gone->vel);
                GetIntersectionPoint(gone->target, &from, &to, &at);
                flash(*this, at);
                PlaySoundGrWar(blast_sound());
                // An even power comes from a holo unit: it takes nothing over.
                WF_Tank* t = gone->target >= 0 ? Unit(gone->target) : nullptr;
                // Breaks before Damage is called, so an even power, a missing unit or a turret
                // gets just the flash and sound; gone still frees the shot.
                if (!(gone->damage & 1) || !t || (t->tankflags & TF_TURRET)) break;
                // The damage field packs two values: its hundreds are the strength, the rest is
                // twice the side plus one. 305 gives strength 120 and side 2. The live tanks are
                // counted before the 2000 damage below.
                const int chance = take_chance(40 * (gone->damage / 100), *t);
                if (Damage(gone->target, 2000, gone->shooter)) {
                    destroyed(*this, gone->target);
                } else if (RND2(0, 100) <= chance) {
                    // Only a unit that survived the damage changes side. It drops its own target
                    // and halts, and RemoveTarget clears it as a target just as a destruction
                    // does.
                    t->tankflags |= TF_MANIPULATED;
                    t->side = (gone->damage % 100 - 1) / 2;
                    t->manipulatedtime = 200;
                    t->NoTarget();
                    t->Stop();
                    RemoveTarget(gone->target);
                }
            }
            break;
        default:
            // Kinds 0, 4, 5 and 6 do their damage on arrival; without a target they fly until
            // their life ends.
            if (l->target != WF_NONE && arrived) {
                lasers[i] = nullptr;
                GrWarDropObject(l);
                const std::unique_ptr<WF_Laser> gone(l);
                hit(*this, gone->target, gone->pos, gone->vel, gone->damage, gone->shooter);
            }
        }
    }
}

// --- Paralyser shots -----------------------------------------------------------------------------------------------

void WF::RefreshParalyzers() {
    for (size_t i = 0; i < paralyzers.size(); ++i) {
        WF_Paralyzer* p = paralyzers[i];
        if (!p) continue;
        if (--p->life == 0) {
            GrWarDropObject(p);
            delete p;
            paralyzers[i] = nullptr;
            continue;
        }
        trail(*this, p->pos, {100, 255, 100, 100, 10, 2});
        move(p->pos, p->vel);
        if (p->target == WF_NONE || distance(p->targetpos, p->pos) >= 40) continue;
        paralyzers[i] = nullptr;
        GrWarDropObject(p);
        // From here gone owns the shot, and p stays readable until the end of this pass of the
        // loop.
        const std::unique_ptr<WF_Paralyzer> gone(p);
        const PONTTYPE from = point_grwar_flight(p->pos);
        PONTTYPE to = from, at;
        move(&to.x, p->vel);
        GetIntersectionPoint(p->target, &from, &to, &at);
        flash(*this, at);
        WF_Tank* t = p->target >= 0 ? Unit(p->target) : nullptr;
        if (!p->power || !t || (t->tankflags & TF_TURRET)) continue;
        // Multiplies before dividing, so power 50 still counts as 20; two live tanks make that a
        // chance of 10.
        const int chance = take_chance(40 * p->power / 100, *t);
        if (Damage(p->target, 2000, WF_NONE)) {
            destroyed(*this, p->target);
        } else if (RND2(0, 100) <= chance) {
            // Reached only if the unit outlived the damage and the draw fell within the chance.
            t->tankflags |= TF_PARALYSED;
            t->paralysedtime = 200;
        }
    }
}

// --- Particles -----------------------------------------------------------------------------------------------------

void WF::RefreshParticles() {
    struct Rule {
        int kind, fade, limit;
        float vz, vxy, addz, addxy, size;
        int grey;
    };
    // Velocity: scaled by vz and vxy, then addz and addxy added; grey: moves the colour 1/n of the way to grey.
    static const Rule rules[10] = {
        {0, 5, 250, 0.95f, 0.95f, 0, 0, 1.0f, 10},     {6, 1, 255, 1, 1, 0, 0, 0.5f, 0},
        {1, 15, 240, 0.87f, 0.97f, 0, 0, 0.5f, 15},    {3, 15, 240, 0.97f, 0.97f, 0, 0, 0.5f, 5},
        {9, 15, 240, 0.97f, 0.96f, 0, 0, 0.3f, 10},    {10, 3, 250, 1, 1, 0, 0.08f, 0.3f, 0},
        {2, 10, 245, 0.95f, 0.95f, 0, 0, 0.2f, 0},     {7, 20, 245, 0.95f, 0.95f, 0, 0, 0.2f, 0},
        {5, 4, 245, 1, 1.075f, 0.2f, 0, 0.3f, 0},      {8, 3, 245, 1, 0.965f, -0.15f, 0, 0.3f, 0}};
    ParticleOwner& list = scene->sparks;
    for (int i = 0; i < list.count; ++i) {
        // A dead particle's place takes the last one, which the later kind tests of this pass then see.
        for (const Rule& rule : rules) {
            // Fetched anew for each rule, because a kill may have put another particle here or, if
            // this was the last one, left the index past the end.
            struct Particle* p = i < list.count ? list.particles[i] : nullptr;
            if (!p || p->kind != rule.kind) continue;
            p->pos.x += p->vel.x;
            p->pos.y += p->vel.y;
            p->pos.z += p->vel.z;
            // Kind 3 fades fast, then lingers: from 0 it reaches 195 in 13 steps, then gains 4 a
            // step and dies at 243, in the 25th.
            p->fade += rule.kind == 3 && p->fade >= 190 ? 4 : rule.fade;
            if (p->fade > rule.limit) {
                GrWarKillParticle(list, i);
                continue;
            }
            p->vel.x = p->vel.x * rule.vz + rule.addz;
            p->vel.y = p->vel.y * rule.vxy + rule.addxy;
            p->vel.z = p->vel.z * rule.vxy + rule.addxy;
            p->size += rule.size;
            if (rule.grey && (rule.kind != 3 || p->fade > 190)) {
                // The mean is taken before any colour changes. Whole-number steps stop short of
                // full grey: with 255, 130, 0 and a divisor of 10, red drops by 12, blue gains 12
                // and green stays.
                const int mean = (p->red + p->green + p->blue) / 3;
                p->red += (mean - p->red) / rule.grey;
                p->green += (mean - p->green) / rule.grey;
                p->blue += (mean - p->blue) / rule.grey;
            }
        }
        struct Particle* p = i < list.count ? list.particles[i] : nullptr;
        // Kind 4 has no rule above; it stays in place and is timed by its age alone.
        if (p && p->kind == 4 && ++p->age >= 25) GrWarKillParticle(list, i);
    }
}

// The draw macro stays in this file (the library compiles in batches).
#undef RND2
