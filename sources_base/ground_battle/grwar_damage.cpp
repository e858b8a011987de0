// The damage rules of the ground battle: the side hit, the story bonus, damage to units, turrets and buildings,
// the turrets' share of a building's damage and repair, destruction with its effects, shrapnel, a mine's chain
// explosion, detonation and the self-destruction of a colony; and the battle's sounds and speech. See grwar.h.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_speech.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// One row holds a file stem without folder or extension and a loudness in percent; reset_sounds
// builds the full path from it.
struct SoundEntry {
    const char* name;
    int volume;
};
// The position in this table is the index in Gr_Hangok, so rows can't be reordered or inserted
// freely: blast() counts on entries 8 to 12 being Blast07 to Blast11.
const SoundEntry gr_sounds[44] = {
    {"Aknacsipogas", 100},   {"Aknalerakas", 100},    {"Blast01", 75},       {"Blast02", 75},
    {"Blast03", 75},         {"Blast04", 75},         {"Blast05", 75},       {"Blast06", 75},
    {"Blast07", 75},         {"Blast08", 75},         {"Blast09", 75},       {"Blast10", 75},
    {"Blast11", 75},         {"Buildingblast1", 75},  {"Buildingblast2", 75}, {"Buildingblast3", 75},
    {"Buildingblast4", 75},  {"Elhuzas04", 100},      {"G-Laser1", 50},      {"Gun1", 50},
    {"Gun2", 50},            {"Gun3", 50},            {"Gun4", 50},          {"RocketV1-1", 50},
    {"RocketV1-2", 50},      {"RocketV1-3", 50},      {"RocketV2-1", 50},    {"RocketV2-2", 50},
    {"RocketV2-3", 50},      {"Tankloves1", 50},      {"Tankloves2", 50},    {"Tankloves3", 50},
    {"Tankloves4", 50},      {"Tankloves5", 50},      {"Slam1-1", 75},       {"Slam1-2", 75},
    {"Slam1-3", 75},         {"Slam2-1", 75},         {"Slam2-2", 75},       {"Slam2-3", 75},
    {"Slam3", 75},           {"Slam4", 75},           {"Slam5", 75},         {"Laser05", 45}};

// Rebuilds each entry from an empty Hang, so it can run again at a reset and leave nothing of the
// previous state. The 44 here, in the table and in Gr_Hangok must stay equal.
void reset_sounds() {
    for (int i = 0; i < 44; ++i) {
        Hang& h = Gr_Hangok[i];
        h = Hang{};
        std::snprintf(h.Name, sizeof h.Name, "groundwar/%s.wav", gr_sounds[i].name);
        // Set after the whole record was cleared, which would otherwise wipe them; -1 marks all
        // three handles as holding no sound yet.
        h.Handle = h.Voice2 = h.Voice3 = -1;
        h.VolumePercent = gr_sounds[i].volume;
    }
}

QTV_AT_START(reset_sounds(), Legacy_RegisterReset(reset_sounds));

// Destruction blast of Gr_Hangok.
Hang* blast() { return &Gr_Hangok[8 + presentation_random(5)]; }

// The selection is dropped only when the colony screen shows this very planet and slot; building
// slots count from 1, so 0 means none selected.
void deselect_building(const WF& field, int b) {
    if (AktKep == SCREEN_COLONY && AktPlanet == field.planet && AktEpulet == b) AktEpulet = 0;
}

// A type outside 0 to 55 has 0 hit points, so the "damage below HP" tests in WF::Damage fail at
// once and such a building falls at its first hit.
int type_hp(int type) { return type >= 0 && type <= 55 ? EpuletekLeiro[type].HP : 0; }

} // namespace

Hang Gr_Hangok[44];

// Divisors of the damage: the row is melyikalap, the column the side from GetDamageSide. A hit of
// 100 stays 100 on side 0, becomes 133 on side 1 and 200 on side 2.
const float TankACSide[5][3] = {{1.0f, 0.75f, 0.5f}, {1.0f, 0.75f, 0.5f}, {1.0f, 0.75f, 0.5f},
                                {1.0f, 0.75f, 0.5f}, {1.0f, 0.75f, 0.5f}};

// Slots run from 1 to BuildingSlots, and a slot with eTipus 0 is empty; both cases give null. The
// pointer leads into Epuletek itself, so after a call that may delete the building eTipus has to
// be read again.
EpuletTipus* GrWarBuilding(int planet, int b) {
    if (b < 1 || b > BuildingSlots(planet)) return nullptr;
    EpuletTipus* e = &Epuletek[planet][b];
    return e->eTipus ? e : nullptr;
}

// --- Sound and speech ----------------------------------------------------------------------------------------------

void WF::PlaySoundGrWar(Hang* sound) {
    if (Shown() && !simulating) PlaySound(sound, false);
}

void WF::PlaySpeechGrWar(int speaker, int event) {
    if (Shown() && !simulating) ColonySpeaker.Play(speaker, event);
}

// --- Hit side ------------------------------------------------------------------------------------------------------

int GetDamageSide(float heading, float dx, float dy) {
    // The angle between the heading and the shot, in double precision from the vectors as given, so that exactly
    // 45 and 135 degrees fall on the far side of their bounds. A shot without a direction counts as from the flank.
    if (dx == 0 && dy == 0) return 1;
    const double hx = std::cos(heading), hy = std::sin(heading);
    // The absolute cross product makes the left and right flank equal, and atan2 needs no unit
    // vectors. With heading 0, (5, 0) gives 0 degrees and side 0, (0, 5) gives 90 and side 1, (-5,
    // 0) gives 180 and side 2.
    const double angle = std::atan2(std::fabs(hx * dy - hy * dx), hx * dx + hy * dy);
    if (angle < M_PI / 4) return 0;
    if (angle < 3 * M_PI / 4) return 1;
    return 2;
}

// Raises the damage in place by the side hit. Buildings, turrets, mines and a melyikalap outside
// the table's five rows leave it unchanged; the unnamed float is not used.
void SetRealDamage(int slot, int* damage, float, float d1, float d2, int planet) {
    if (slot < 0 || planet < 1 || planet > 200) return;
    const WF_Tank* t = Warfare[planet - 1].Unit(slot);
    if (!t || (t->tankflags & (TF_TURRET | TF_MINE)) || t->melyikalap < 0 || t->melyikalap > 4) return;
    const int side = GetDamageSide(t->heading, d1, d2);
    *damage = int(float(*damage) * (1.0f / TankACSide[t->melyikalap][side]));
}

// --- Damage --------------------------------------------------------------------------------------------------------

bool WF::Damage(int target, int damage, int attacker) {
    // A target of 0 or more is a unit slot, a negative one is building -target. True means
    // destroyed: a building is deleted here already, while a fallen unit still stands in its slot
    // until the caller passes it to RemoveTankGroup.
    winnerset = 0;
    if (target == WF_NONE) return false;
    WF_Tank* t = target >= 0 ? Unit(target) : nullptr;
    if (target >= 0 && !t) return false;

    // The story bonus belongs to side EN outside multiplayer. Bonuses of 10 and 5 turn a hit of
    // 200 into 230.
    if (attacker != WF_NONE && Unit(attacker) && Unit(attacker)->side == EN && !MultiPlayerMode)
        damage = int(damage * (100 + StoryAdat.TankDamageBonus1 + StoryAdat.TankDamageBonus2) / 100.0);

    if (t) {
        // About one hit in fifteen is spoken about. The slot picks one of three speakers, so slot
        // 7 gives 7 % 3 + 1 = 2; a hit on side EN is reported by the target, other hits by the
        // attacker.
        if (presentation_random(15) == 0) {
            if (t->side == EN && AktKep == SCREEN_COLONY && planet == AktPlanet) PlaySpeechGrWar(target % 3 + 1, BESZED_HIT);
            else PlaySpeechGrWar(attacker % 3 + 1, BESZED_ENEMY_HIT);
        }
        if (!(t->tankflags & TF_TURRET)) return t->Damage(damage, attacker);
        const int b = t->building;
        EpuletTipus* e = GrWarBuilding(planet, b);
        if (!e) return t->Damage(damage, attacker);
        // A hit on a turret wears down its building too. While the building stands, the turret
        // then loses the same amount from its own hp; once eDamage reaches the type's HP, the
        // building goes down as a whole.
        EpuletDamage(planet, b, damage, true, attacker);
        if (e->eDamage < type_hp(e->eTipus)) return t->Damage(damage, attacker);
        // The building falls, and every turret on it.
        float x, y;
        Grid2Real(std::trunc(e->ex), std::trunc(e->ey), &x, &y);
        if (Shown()) GrWarExplosion(*this, e->ez, x, y, float(10 + presentation_random(70)), 16, 1.5f);
        // Must come before EpuletDelete, since the type is read from the slot. Buildings are
        // entered under their negated type, units under their terv.
        battlestat.AddValue(1, Bolygok[planet].pTulaj, -int(e->eTipus));
        deselect_building(*this, b);
        EpuletDelete(planet, b);
        return true;
    }

    const int b = -target;
    EpuletTipus* e = GrWarBuilding(planet, b);
    if (!e) return false;
    // Kept in a local because EpuletDamage can already empty the slot, and both the HP test and
    // the statistics still need the type.
    const int type = e->eTipus;
    EpuletDamage(planet, b, damage, false, attacker);
    if (e->eDamage < type_hp(type)) return false;
    battlestat.AddValue(0, Bolygok[planet].pTulaj, -type);
    float x, y;
    Grid2Real(std::trunc(e->ex), std::trunc(e->ey), &x, &y);
    if (Shown()) GrWarExplosion(*this, e->ez, x, y, float(100 + presentation_random(100)), 24, 1.0f);
    // A defence building whose last turret fell is gone already.
    if (e->eTipus) EpuletDelete(planet, b);
    deselect_building(*this, b);
    RemoveTarget(-b);
    return true;
}

// Hits the first living member of the group and carries the excess to the next one. With hp 30 and
// 100, a hit of 50 kills the first and leaves the second at 80. True means that no member is left;
// removing the group is the caller's task.
bool WF_Tank::Damage(int damage, int attacker) {
    if (mennyi < 1 || planet < 1 || planet > 200) {
        LEGACY_REPORT("Damage", "grwar");
        return true;
    }
    WF& field = Warfare[planet - 1];
    rndlog(2, 0, mennyi - 1, "grwar", 2764);
    int m = 0;
    while (m < mennyi && hp[size_t(m)] <= 0) ++m;
    // A group already dead reports destroyed again, without a second explosion or statistics
    // entry.
    if (m == mennyi) return true;
    hp[size_t(m)] -= damage;
    // The excess below zero is taken before MegHaltValamelyik deals with the dead member.
    const int overflow = std::max(0, -hp[size_t(m)]);
    if (damage > 0) {
        // A hit of zero, which blasts deal at the edge of their range, neither restarts the timer
        // nor changes the last attacker.
        hurttimer = 10000;
        lastattacker = attacker;
    }
    if (hp[size_t(m)] < 1) {
        if (holounit != -1 && field.Damage(holounit, 1, WF_NONE)) {
            const int h = holounit;
            field.RemoveTankGroup(h);
            field.RemoveTarget(h);
        }
        const int from = origin[size_t(m)];
        MegHaltValamelyik(m);
        if (!(tankflags & (TF_HOLOGRAM | TF_TURRET)) && from < 0) TankDeleteGrWar(from, terv, 1);
    }
    // hp has changed, so alivevalid is cleared; the other places here that write hp do the same.
    alivevalid = 0;
    const bool destroyed = std::none_of(hp.begin(), hp.end(), [](int32_t h) { return h > 0; });
    // Blasts and self-destruction pass WF_NONE as attacker, so units they destroy don't enter the
    // battle statistics.
    if (destroyed) {
        if (tankflags & TF_HOLOGRAM) {
            // The source forgets the slot of its fallen hologram, so that its later losses are not
            // passed on to whatever takes that slot.
            if (WF_Tank* source = field.Unit(holoowner)) source->holounit = -1;
        } else if (field.Shown()) {
            GrWarExplosion(field, worldz, worldx, worldy, float(20 + presentation_random(70)), 16, 1.5f);
            field.PlaySoundGrWar(blast());
        }
        // A building turret's number is its weapon's invention, not a design: it counts apart (kind 2).
        if (attacker != WF_NONE) field.battlestat.AddValue((tankflags & TF_TURRET) ? 2 : 0, side, terv);
        alivevalid = 0;
        if (field.Shown() && !(tankflags & TF_TURRET))
            Villamok.Add(new Koszfolt(worldx, worldy, worldz, field.scorchTexture, 80, 80));
        return true;
    }
    // Calls the unit's own Damage, not WF::Damage, so the story bonus is not applied to the excess
    // a second time. Each round needs a member that has just died, so it ends with the group at
    // the latest.
    if (overflow > 0) return Damage(overflow, attacker);
    return false;
}

// --- Turrets of defence buildings ----------------------------------------------------------------------------------

void WF::DamageBuilding(int, int b, int amount, int attacker) {
    // For types 28 to 35 the building's damage is derived from its turrets: a positive amount is
    // spread over them as damage, a negative one as repair, and eDamage is computed anew from
    // their hp at the end.
    EpuletTipus* e = GrWarBuilding(planet, b);
    if (!e || e->eTipus < 28 || e->eTipus > 35) return;
    const auto turret_of = [this, b](int s) {
        WF_Tank* t = Unit(s);
        return t && (t->tankflags & TF_TURRET) && t->building == b ? t : nullptr;
    };
    std::vector<int> listed;
    if (amount >= 0) {
        for (int s = 0; s < hanytank; ++s)
            if (const WF_Tank* t = turret_of(s); t && !(t->tankflags & TF_UNPLACED)) listed.push_back(s);
        // With no turret standing there is nothing to carry the damage, so the building itself
        // goes.
        if (listed.empty()) {
            EpuletDelete(planet, b);
            deselect_building(*this, b);
            RemoveTarget(-b);
            return;
        }
        int left = amount;
        const int k = int(listed.size());
        for (int i = 0; i < k; ++i) {
            // Dividing what is left by the turrets still to come loses nothing to rounding: 10
            // over three turrets gives 3, 3 and 4.
            const int share = left / (k - i);
            left -= share;
            // A falling turret can take the building and its other turrets with it.
            WF_Tank* t = turret_of(listed[size_t(i)]);
            // The turret is hit directly, because WF::Damage would charge the building once more
            // for the same damage. The slot is looked up again in each round, as an earlier fall
            // may have emptied it.
            if (t && t->Damage(share, attacker)) {
                RemoveTankGroup(listed[size_t(i)]);
                RemoveTarget(listed[size_t(i)]);
            }
        }
    } else {
        // Repair goes to standing turrets below full hp; of the fallen ones just the last found is
        // remembered.
        int left = -amount, destroyed = -1;
        for (int s = 0; s < hanytank; ++s)
            if (const WF_Tank* t = turret_of(s)) {
                if (t->tankflags & TF_UNPLACED) destroyed = s;
                else if (t->hp[0] != t->fullhp) listed.push_back(s);
            }
        const int k = int(listed.size());
        for (int i = 0; i < k; ++i) {
            WF_Tank& t = *Tanks[size_t(listed[size_t(i)])];
            const int share = left / (k - i);
            // What a turret can't take above fullhp is lost, not passed on: a share of 50 with 20
            // missing wastes 30.
            t.hp[0] = std::min(t.hp[0] + share, t.fullhp);
            t.hurttimer = 10000;
            t.lastattacker = attacker;
            t.alivevalid = 0;
            left -= share;
        }
        // A fallen turret returns when no standing one needs repair, one per call, with the repair
        // amount as its hp up to fullhp.
        if (k == 0 && destroyed != -1) {
            WF_Tank& t = *Tanks[size_t(destroyed)];
            t.hp[0] = std::min(left, t.fullhp);
            t.tankflags &= ~TF_UNPLACED;
            t.alivevalid = 0;
        }
    }
    // The falling turrets may have taken the building with them, and an empty slot must not be
    // given a damage value.
    if (!GrWarBuilding(planet, b)) return;
    int sum = 0;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = turret_of(s); t && !(t->tankflags & TF_UNPLACED)) sum += t->hp[0];
    // With a type HP of 1000 and standing turrets at 300 and 200, eDamage becomes 500.
    e->eDamage = type_hp(e->eTipus) - sum;
}

void DamageBuildings(int planet, float z, float x, float y, int strength) {
    WF* field = battlefield_of(planet);
    if (!field) return;
    for (int b = 1; b <= BuildingSlots(planet); ++b) {
        const EpuletTipus* e = GrWarBuilding(planet, b);
        if (!e) continue;
        float bx, by;
        // The limit of 5000 is a squared distance, so the reach is about 70 world units, height
        // included. Within it the damage doesn't fall off.
        Grid2Real(e->ex, e->ey, &bx, &by);
        if ((z - e->ez) * (z - e->ez) + (x - bx) * (x - bx) + (y - by) * (y - by) < 5000 &&
            field->Damage(-b, strength * 900, WF_NONE))
            field->RemoveTarget(-b);
    }
}

// --- Shrapnel and removal ------------------------------------------------------------------------------------------

void GrWarExplosion(WF& field, float z, float x, float y, float size, int pieces, float slow) {
    field.smoke.AddParticle(z, x, y, 0, 0, 0, 255, 255, 255, 0, size, 4);
    for (int i = 0; i < pieces; ++i) {
        // Draws of 0 to 29 give -4 to -1.1 before the division, so the pieces share one direction
        // along z while x and y scatter both ways. A larger slow shortens all three speeds.
        const float vz = (float(presentation_random(30)) / 10 - 4) / slow;
        const float vx = (float(presentation_random(60)) / 10 - 3) / slow;
        const float vy = (float(presentation_random(60)) / 10 - 3) / slow;
        field.AddRepesz(z, x, y, vz, vx, vy);
    }
}

void WF::AddRepesz(float z, float x, float y, float vz, float vx, float vy) {
    // Tested before the allocation, so that no piece is created for nothing once selfdestruct
    // stands at 0.
    if (selfdestruct == 0) return;
    WF_Laser* l = new WF_Laser;
    l->pos[0] = z, l->pos[1] = x, l->pos[2] = y;
    l->vel[0] = vz, l->vel[1] = vx, l->vel[2] = vy;
    l->kind = 7;
    l->fade = 0;
    l->shooter = WF_NONE;
    // No countdown: the piece ends when it has faded.
    l->life = 0;
    // Shrapnel shares the type of the shots but is for the eye: no damage, no target, no shooter.
    l->damage = 0;
    l->target = WF_NONE;
    if (Shown()) GiveLaserObject(l);
    // Finished pieces leave null entries behind; the first is reused, and the list grows only when
    // there is none.
    for (WF_Laser*& e : repeszek)
        if (!e) {
            e = l;
            return;
        }
    repeszek.push_back(l);
}

void WF::RemoveTankGroup(int slot) {
    if (slot < 0 || slot == WF_NONE) return;
    winnerset = 0;
    WF_Tank* t = Unit(slot);
    if (!t) return;
    // A fallen turret keeps its slot with hp 0 and TF_UNPLACED, which lets DamageBuilding raise it
    // again by repair. It is really deleted only while RemoveBuilding is set.
    if ((t->tankflags & TF_TURRET) && !RemoveBuilding) {
        t->tankflags |= TF_UNPLACED;
        if (!t->hp.empty()) t->hp[0] = 0;
        t->alivevalid = 0;
        const int b = t->building;
        bool standing = false;
        for (int s = 0; s < hanytank && !standing; ++s)
            if (const WF_Tank* o = Unit(s); o && s != slot && (o->tankflags & TF_TURRET) && o->building == b &&
                                            !(o->tankflags & TF_UNPLACED))
                standing = true;
        // When the last standing turret falls, the building goes with it.
        if (!standing && GrWarBuilding(planet, b)) {
            EpuletDelete(planet, b);
            deselect_building(*this, b);
            RemoveTarget(-b);
        }
        return;
    }
    t->tankflags &= ~TF_INSCENE;
    if (t->AliveTankNum() == 0 && AktKep == SCREEN_COLONY && AktPlanet == planet && !TankHozzaadas)
        PlaySpeechGrWar(slot % 3 + 1, t->side == EN ? BESZED_DEAD : BESZED_ENEMY_DEAD);
    // Clears the lowest bit alone; the other bits of Used keep their values.
    Used[size_t(slot)] &= uint8_t(~1u);
    // Takes ownership before the slot is emptied: the unit can still be read below and is freed on
    // either return. With the slot empty, a mine's blast can't find the mine itself, so a chain of
    // mines comes to an end.
    const std::unique_ptr<WF_Tank> gone(t);
    Tanks[size_t(slot)] = nullptr;
    if (!(gone->tankflags & TF_MINE)) return;

    // A mine's chain explosion.
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* o = Unit(s); o && o->lastminex == gone->gridx && o->lastminey == gone->gridy)
            o->lastminex = o->lastminey = 0;
    if (Shown()) {
        GrWarExplosion(*this, gone->worldz, gone->worldx, gone->worldy, float(10 + presentation_random(70)), 16,
                       1.5f);
        Villamok.Add(new Koszfolt(gone->worldx, gone->worldy, gone->worldz, 0, 80, 80));
    }
    PlaySoundGrWar(blast());
    for (int s = 0; s < hanytank; ++s) {
        if (!TankUsed(s)) continue;
        const WF_Tank& o = *Tanks[size_t(s)];
        const float dx = o.worldx - gone->worldx, dy = o.worldy - gone->worldy;
        const float d2 = dx * dx + dy * dy;
        // The reach is 100 world units with linear falloff: 50000 at the centre, 20000 at distance
        // 60. Another mine destroyed here explodes in turn inside RemoveTankGroup, so each slot is
        // tested anew by TankUsed.
        if (d2 < 10000 && Damage(s, int(500 * (100 - std::sqrt(d2))), WF_NONE)) {
            RemoveTankGroup(s);
            RemoveTarget(s);
        }
    }
}

void WF_Tank::Detonate(int power, WF* field, int s) {
    // Strength counts from 1, so power 0 still gives 100 particles and a full blast; particles,
    // speeds and damage grow with N.
    const int N = power + 1;
    for (int i = 0; i < N * 100; ++i) {
        const float vz = float(N * (presentation_random(20) - 10));
        const float vx = float(N * (presentation_random(20) - 10));
        const float vy = float(N * (presentation_random(20) - 10));
        const int r = 200 + presentation_random(50), g = 50 + presentation_random(50),
                  b = presentation_random(30);
        field->smoke.AddParticle(worldz, worldx, worldy, vz, vx, vy, r, g, b, 0,
                                 float(5 + presentation_random(5)), 1);
    }
    if (field->Shown())
        GrWarExplosion(*field, worldz, worldx, worldy, float(N * (10 + presentation_random(70))), 24, 1.2f);
    field->PlaySoundGrWar(blast());
    // Copied while the unit exists, since the blast below still needs its flags and grid position.
    const uint32_t flags = tankflags;
    const int gx = gridx, gy = gridy;
    if (!(flags & TF_TURRET)) Villamok.Add(new Koszfolt(worldx, worldy, worldz, field->scorchTexture, 80, 80));
    // The unit is gone after this: nothing of it may be touched.
    field->RemoveTankGroup(s);
    field->RemoveTarget(s);
    // A hologram's detonation is show alone: the effects above, but no damage to anything.
    if (flags & TF_HOLOGRAM) return;

    const double D = N * 80000.0;
    for (int u = 0; u < field->hanytank; ++u) {
        if (!field->TankUsed(u)) continue;
        WF_Tank& t = *field->Tanks[size_t(u)];
        const double distance = std::sqrt(double((gx - t.gridx) * (gx - t.gridx) + (gy - t.gridy) * (gy - t.gridy)));
        if (distance > 6) continue;
        // Linear falloff over 6 grid cells: with N = 1 it is 80000 at the centre, 40000 at 3 cells
        // and 0 at 6. Turrets are hit directly, without charging their building, which gets its
        // own share in the loop below.
        if (t.Damage(int(D - distance * D / 6.0), WF_NONE)) {
            if (!(t.tankflags & TF_HOLOGRAM) && field->Shown())
                GrWarExplosion(*field, t.worldz, t.worldx, t.worldy, float(10 + presentation_random(70)), 24,
                               1.5f);
            field->PlaySoundGrWar(blast());
            field->RemoveTankGroup(u);
            field->RemoveTarget(u);
        }
    }
    for (int b = 1; b <= BuildingSlots(field->planet); ++b) {
        const EpuletTipus* e = GrWarBuilding(field->planet, b);
        if (!e) continue;
        const int bx = int(e->ex), by = int(e->ey);
        const double distance = std::sqrt(double((gx - bx) * (gx - bx) + (gy - by) * (gy - by)));
        const BuildingTipus* type = BuildingOfType(e->eTipus);
        // Half the width extends the reach, so a large building is hit by its edge and not just
        // its centre. With sizeX 5 the reach is 8 cells, and N = 1 at distance 4 deals 5000. An
        // unknown type counts as a point.
        const int half = type ? type->sizeX / 2 : 0;
        if (distance > half + 6) continue;
        field->Damage(-b, int(N * 10000 - distance * N * 10000 / (6.0 + half)), WF_NONE);
        field->PlaySoundGrWar(blast());
    }
}

void SelfDestruct(int planet) {
    WF* field = battlefield_of(planet);
    if (!field) return;
    for (int b = 1; b <= BuildingSlots(planet); ++b) {
        if (const EpuletTipus* e = GrWarBuilding(planet, b)) {
            if (field->Shown()) {
                float x, y;
                Grid2Real(std::trunc(e->ex), std::trunc(e->ey), &x, &y);
                GrWarExplosion(*field, e->ez, x, y, float(10 + presentation_random(70)), 16, 1.5f);
            }
            EpuletDelete(planet, b);
        }
        // Done for empty slots too, so no building of the planet stays a target.
        field->RemoveTarget(-b);
    }
    for (int s = 0; s < field->hanytank; ++s) {
        WF_Tank* t = field->Unit(s);
        // The huge damage runs through the whole group by its excess. The unit is still readable
        // afterwards for the scorch mark, until RemoveTankGroup; slots emptied by an earlier
        // mine's blast are skipped.
        if (!t || !t->Damage(10000000, WF_NONE)) continue;
        if (!(t->tankflags & TF_TURRET)) Villamok.Add(new Koszfolt(t->worldx, t->worldy, t->worldz, 0, 80, 80));
        field->RemoveTankGroup(s);
        field->RemoveTarget(s);
    }
    if (planet == AktPlanet) AktEpulet = 0;
}

// Gives 1 as soon as one building of type 43 with the eAktiv flag is found; an inactive one
// doesn't count.
int CheckSelfDestructBuilding(int planet) {
    for (int b = 1; b <= BuildingSlots(planet); ++b)
        if (const EpuletTipus* e = GrWarBuilding(planet, b); e && e->eTipus == 43 && (e->buildingState & eAktiv))
            return 1;
    return 0;
}
