// The battlefield's 10 ms animation: the units' frame effects, the transporters' flights, the ageing of the
// second particle list by kind, the falling shrapnel, the flicker of building glows, and the fire of damaged
// buildings from seven tables of pre-drawn numbers. See grwar.h.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>

// Animates the battlefield on the beat of ColonyCounter and only while the colony screen is
// current: units, smoke and building glows on multiples of five, shrapnel on multiples of two.
// SetBuildingSpecialEffects feeds fire particles into the smoke list, and WF::Refresh2 later ages
// them and removes the dead. The fire takes its numbers from seven tables, which
// GenerateSpecFXRandoms must fill beforehand and again after a reset has cleared them. Lists
// shrink by moving the last particle into the freed place, so a walk advances only past a
// survivor.
GrWarFxTable rnd20, rnd10p10, rnd20p10, rnd100, rnd50, rnd10p2, rnd130;

float GrWarFxTable::Next() {
    // Steps before reading, so a table at index 0 first gives entry 1; after entry 999 it wraps to
    // 0 and the same thousand numbers repeat.
    index = index < 999 ? index + 1 : 0;
    return values[index];
}

namespace {

// The reset below walks this list, so a table left out of it would keep its old numbers and
// position.
GrWarFxTable* const grwar_fx_tables[7] = {&rnd20, &rnd10p10, &rnd20p10, &rnd100, &rnd50, &rnd10p2, &rnd130};

// Assigning a fresh object clears the reading position along with the values.
QTV_AT_START(Legacy_RegisterReset([] {
    for (GrWarFxTable* t : grwar_fx_tables)
        *t = GrWarFxTable{};
}));

// The particle work runs only while the colony screen is the current one.
bool grwar_fx_colony_screen() {
    return AktKep == SCREEN_COLONY;
}

// The centre of a building's footprint (half a cell in on odd sides).
void grwar_fx_building_centre(const EpuletTipus& e, float* cx, float* cy) {
    const BuildingTipus* b = BuildingOfType(e.eTipus);
    const int sx = b ? b->sizeX : 0, sy = b ? b->sizeY : 0;
    // A 3 by 2 building is shifted by half a cell in x and not in y. An unknown type counts as
    // size 0 and gets no shift.
    Grid2Real(e.ex + (sx % 2 ? 0.5f : 0.0f), e.ey - (sy % 2 ? 0.5f : 0.0f), cx, cy);
}

// The building a parented particle follows on the shown planet; null when its slot is free (or out of range).
EpuletTipus* grwar_fx_parent(const struct Particle& p) {
    // The parent pointer carries a building number, not an address, and must never be
    // dereferenced. Numbers run from 1 up to and including the reserved count.
    const intptr_t b = reinterpret_cast<intptr_t>(p.parent);
    if (AktPlanet < 1 || AktPlanet > 200 || !Epuletek[AktPlanet] || b < 1 ||
        b > HanyEpuletLefoglalva[AktPlanet])
        return nullptr;
    EpuletTipus* e = &Epuletek[AktPlanet][b];
    return e->eTipus ? e : nullptr;
}

// Works and may glow: active and not switched off by its owner, on a battlefield the local player sees.
bool grwar_fx_building_works(const WF& field, const EpuletTipus& e) {
    return field.localvisible && (e.buildingState & 1) && !(e.buildingState & 0x20);
}

void grwar_fx_grey(struct Particle& p, float k) {
    // Works in floats and truncates at the end, unlike the whole-number version for the sparks:
    // 255, 130, 0 with k = 10 becomes 242, 129, 12. The caller must rule out k = 0.
    const float m = float(p.red + p.green + p.blue) / 3;
    p.red = int32_t(float(p.red) + (m - float(p.red)) / k);
    p.green = int32_t(float(p.green) + (m - float(p.green)) / k);
    p.blue = int32_t(float(p.blue) + (m - float(p.blue)) / k);
}

// One 50 ms ageing step of a particle of kinds 0 to 10; false when it died.
bool grwar_fx_age(struct Particle& p) {
    // The rows are indexed by kind, so the caller has to keep the kind within 0 to 10. Row 4 only
    // fills the gap, as that kind returns before the lookup.
    struct Rule {
        int fade, limit;
        float vz, vxy, addz, addxy, size, grey;
    };
    // Velocity: scaled by vz (height) and vxy (x and y), then addz and addxy added; grey 0 keeps the colour.
    static const Rule rules[11] = {{5, 251, 0.95f, 0.95f, 0, 0, 1.0f, 10},
                                   {15, 241, 0.87f, 0.97f, 0, 0, 0.5f, 15},
                                   {10, 246, 0.95f, 0.95f, 0, 0, 0.2f, 0},
                                   {15, 241, 0.97f, 0.97f, 0, 0, 0.5f, 5},
                                   {0, 0, 1, 1, 0, 0, 0, 0},
                                   {4, 246, 1, 1.075f, 0.2f, 0, 0.3f, 0},
                                   {1, 256, 1, 1, 0, 0, 0.5f, 0},
                                   {20, 246, 0.95f, 0.95f, 0, 0, 0.2f, 0},
                                   {3, 246, 1, 0.965f, -0.15f, 0, 0.3f, 0},
                                   {15, 241, 0.97f, 0.96f, 0, 0, 0.3f, 10},
                                   {3, 251, 1, 1, 0, 0.08f, 0.3f, 0}};
    // Kind 4 neither moves nor grows; starting from age 0 it dies in its 25th step.
    if (p.kind == 4) return ++p.age < 25;
    const Rule& r = rules[p.kind];
    p.pos.x += p.vel.x;
    p.pos.y += p.vel.y;
    p.pos.z += p.vel.z;
    p.fade += p.kind == 3 && p.fade >= 190 ? 4 : r.fade;
    // Dies on reaching the limit, so the limit 256 of kind 6 still lets a fade of 255 live.
    if (p.fade >= r.limit) return false;
    p.vel.x = p.vel.x * r.vz + r.addz;
    p.vel.y = p.vel.y * r.vxy + r.addxy;
    p.vel.z = p.vel.z * r.vxy + r.addxy;
    p.size += r.size;
    if (r.grey > 0 && (p.kind != 3 || p.fade > 190)) grwar_fx_grey(p, r.grey);
    return true;
}

// A new size for a building effect that comes back: an even number 10 to 18.
float grwar_fx_effect_size() {
    // The halving drops the remainder before doubling: a draw of 7 gives 3, then 8, then 16. The
    // result is never 0, which marks a switched-off effect in WF::Refresh2.
    return float((presentation_random(10) / 2 + 5) * 2);
}

// The fire particle of a building at the point (the numbers from the tables, in their order).
void grwar_fx_fire(WF& field, float h, float x, float y) {
    // The draws are separate statements because two tables are read twice; swapping lines would
    // change which number goes where.
    const float px = x + rnd20.Next() - 10;
    const float py = y + rnd20.Next() - 10;
    // Comes out negative, which means upwards, since heights grow downwards here.
    const float vz = -5 * (rnd10p10.Next() + 0.5f);
    const float vx = rnd20p10.Next() - 1;
    const float vy = rnd20p10.Next() - 1;
    const int red = int(255 - rnd100.Next());
    const int green = int(163 - rnd130.Next());
    const int blue = int(rnd50.Next());
    const float size = 5 + rnd10p2.Next();
    field.scene->smoke.AddParticle(h, px, py, vz, vx, vy, red, green, blue, 0, size, 3);
}

} // namespace

// Needs i below count. The last particle moves into the gap, so the order is not kept and the
// caller must look at index i again. When i is itself the last, the slot simply ends up null.
void GrWarKillParticle(ParticleOwner& list, int i) {
    delete list.particles[i];
    list.particles[i] = list.particles[list.count - 1];
    list.particles[list.count - 1] = nullptr;
    --list.count;
}

void GenerateSpecFXRandoms() {
    for (int i = 0; i < 1000; ++i) {
        // Each round draws one number per table from the same generator, so reordering these lines
        // changes the contents of the tables.
        rnd20.values[i] = float(random(20));
        rnd10p10.values[i] = float(random(10)) / 10;
        rnd20p10.values[i] = float(random(20)) / 10;
        rnd100.values[i] = float(random(100));
        rnd50.values[i] = float(random(50));
        rnd10p2.values[i] = float(random(10)) / 2;
        rnd130.values[i] = float(random(130));
    }
}

void SetBuildingSpecialEffects(int planet) {
    if (Atlepes || ColonyCounter % 5 != 0) return;
    if (planet < 1 || planet > 200 || !Epuletek[planet]) return;
    // Planets count from 1, the Warfare array from 0.
    WF& field = Warfare[planet - 1];
    for (int b = 1; b <= HanyEpuletLefoglalva[planet]; ++b) {
        const EpuletTipus& e = Epuletek[planet][b];
        if (!e.eTipus) continue;
        float X, Y;
        Grid2Real(e.ex, e.ey, &X, &Y);
        const float H = e.ez;
        if (e.eTipus == 10 && (e.buildingState & 1) && OptionsKellSpecFX)
            for (int k = 0; k < 3; ++k)
                grwar_fx_fire(field, H - 15, X, Y);
        // A quarter of the full strength is the step between fire places. Types above 55 get 0, so
        // any damage lights all three.
        const int q = e.eTipus <= 55 ? EpuletekLeiro[e.eTipus].HP / 4 : 0;
        // The fire points are the shown planet's only: no record, no damage fire.
        if (planet != AktPlanet || !Epulet3d || b > LastHanyEpuletLefoglalva) continue;
        // Building numbers start at 1 and these records at 0.
        const Epulet3dTipus& r = Epulet3d[b - 1];
        // With HP 400 the step is 100: damage 250 passes 100 and 200 but not 300, so two places
        // burn with two particles each.
        for (int k = 0; k < 3; ++k)
            if (e.eDamage > (k + 1) * q)
                for (int n = 0; n < 2; ++n)
                    grwar_fx_fire(field, r.flamePlaces[k][0], r.flamePlaces[k][1], r.flamePlaces[k][2]);
    }
}

// --- The battlefield's step
// ------------------------------------------------------------------------------------------

void WF::Refresh2() {
    const int64_t n = ColonyCounter;
    const bool colony = grwar_fx_colony_screen();
    if (colony && n % 5 == 0)
        for (int s = 0; s < hanytank; ++s)
            if (WF_Tank* t = Unit(s); t && !(t->tankflags & TF_UNPLACED)) t->Refresh2(this);
    if (colony && n % 5 == 0) {
        // No increment in the header: after a kill the index stays, so the particle moved into the
        // gap gets its step too.
        for (int i = 0; i < scene->smoke.count;) {
            struct Particle* p = scene->smoke.particles[i];
            if (!p) {
                ++i;
                continue;
            }
            bool alive = true;
            if (p->kind >= 0 && p->kind <= 10) {
                alive = grwar_fx_age(*p);
            } else if (p->kind == 11 || p->kind == 13) {
                const EpuletTipus* e = grwar_fx_parent(*p);
                if (!e) {
                    alive = false;
                } else if (!grwar_fx_building_works(*this, *e)) {
                    // Size 0 hides the effect but keeps the particle, so it can come back when the
                    // building works again.
                    p->size = 0;
                } else {
                    float cx, cy;
                    grwar_fx_building_centre(*e, &cx, &cy);
                    const float c = float(ColonyCounter);
                    if (p->kind == 11) {
                        // The list index serves as the phase, which sets neighbours one radian
                        // apart. The swing is 45 to either side and repeats after about 377
                        // counts.
                        p->pos.y = cx + 45 * std::sin(float(i) + c / 60);
                        p->pos.x = e->ez - 10;
                    } else {
                        // Varies the circle by index: k lies between 0.85 and 1.15, so radii run
                        // from 12.75 to 17.25 and wider circles turn more slowly.
                        const float k = 1 + 0.15f * std::sin(float(i) / 31);
                        p->pos.y = cx + 15 * k * std::sin(float(i) + c / (60 * k));
                        p->pos.z = cy + 15 * k * std::cos(float(i) + c / (60 * k));
                    }
                    // Only an effect coming back from hiding has size 0 here; a visible one keeps
                    // its size.
                    if (p->size == 0) p->size = grwar_fx_effect_size();
                }
            }
            if (alive) {
                ++i;
            } else {
                GrWarKillParticle(scene->smoke, i);
            }
        }
    }
    if (colony && n % 2 == 0) {
        const bool shown = Shown();
        for (size_t i = 0; i < repeszek.size(); ++i) {
            WF_Laser* l = repeszek[i];
            if (!l) continue;
            const auto remove = [&] {
                // The object is dropped only when this battlefield is shown, and before the
                // delete, while the pointer is still valid.
                if (shown) GrWarDropObject(l);
                delete l;
                repeszek[i] = nullptr;
            };
            if (--l->life == 0) {
                remove();
                continue;
            }
            // Only one slot in twelve leaves a trail, which limits the number of smoke particles.
            if (shown && i % 12 == 0)
                scene->smoke.AddParticle(l->pos[0], l->pos[1], l->pos[2], float(presentation_random(3) - 1),
                                         float(presentation_random(3) - 1), float(presentation_random(3) - 1), 255,
                                         130, 0, 160, 5, 0);
            for (int k = 0; k < 3; ++k)
                l->pos[k] += l->vel[k];
            // Gravity: heights grow downwards, so a piece launched at -1 rises for about 20 passes
            // before it falls.
            l->vel[0] += 0.05f;
            if (l->vel[0] > 0) {
                l->fade += 0.01f;
                // Fading starts once the piece falls and takes about 100 passes from 0. Nothing
                // may read l after the removal, so this stays the last step.
                if (l->fade > 1.0f) remove();
            }
        }
    }
    if (colony && n % 5 == 0)
        for (int i = 0; i < scene->buildingfx.count;) {
            struct Particle* p = scene->buildingfx.particles[i];
            if (!p || p->kind != 12) {
                ++i;
                continue;
            }
            const EpuletTipus* e = grwar_fx_parent(*p);
            if (!e) {
                // The index is left alone, because another particle now sits in this place.
                GrWarKillParticle(scene->buildingfx, i);
                continue;
            }
            // A new size in every pass makes the flicker; 0 hides the glow while the building is
            // idle without losing the particle.
            p->size = grwar_fx_building_works(*this, *e) ? float(presentation_random(10) + 20) : 0.0f;
            ++i;
        }
}

