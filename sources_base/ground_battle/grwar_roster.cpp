// The roster of a battlefield: adding tanks (merged into units), turrets of defence buildings and the equipment of a
// unit from its design; removing tanks, units and turrets; the unit queries; selection groups; the rebalancing of a
// side's units; freeing. See grwar.h.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/design/design_rules.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_designs.h"

#include <algorithm>
#include <cmath>

// Keeps the battlefield's units in two parallel arrays, Used and Tanks, with hanytank as their
// common length. AddTank and AddTurret fill a slot, and CheckDesign derives a unit's weapons,
// range and reload times from its design's pods. A slot number is also how targets, followers and
// projectiles refer to a unit, so RemoveHoloTank empties a slot without shifting the others and
// calls RemoveTarget first. RearrangeTankGroups joins and splits the units of a side, and Free
// empties the whole field.
const uint32_t WF_WeaponBit[14] = {0x1,   0x2000, 0x10,   0x4,   0x100, 0x200, 0x400,
                                   0x800, 0x2,    0x1000, 0x40,  0x80,  0x8,   0x20};

// Indexed by weapon kind. CheckDesign takes the range and reload of design-built units from this
// table.
const WF_WeaponRow WF_NonSimulateWeapons[14] = {
    {1400, 1600, 60, 12}, {2800, 3200, 60, 14}, {600, 600, 30, 2},    {2400, 2400, 80, 10}, {400, 600, 30, 5},
    {1000, 1000, 40, 8},  {4800, 5200, 100, 12}, {2400, 2600, 30, 14}, {900, 1300, 30, 10}, {1000, 1000, 80, 10},
    {4000, 4000, -1, -1}, {6000, 6000, -1, -1}, {3000, 3000, 30, -1}, {500, 700, 30, -1}};
// Indexed by weapon kind. AddTurret reads its range and reload here, for the kinds turret_kind can
// give: 0, 4, 6 and 8.
const WF_WeaponRow WF_FortressWeapons[14] = {
    {1400, 1600, 60, 14}, {2800, 3200, 60, 1},   {500, 500, 30, 1},   {1000, 1000, 60, 1}, {400, 600, 30, 18},
    {1000, 1000, 40, 1},  {4800, 5200, 100, 23}, {2400, 2600, 30, 1}, {900, 1300, 30, 20}, {1000, 1000, 30, 1},
    {2500, 3000, -1, -1}, {3000, 3500, -1, -1},  {3000, 3500, 30, -1}, {500, 750, 30, -1}};
const WF_WeaponRow WF_Weapons[14] = {
    {500, 750, 1, 15},    {750, 1250, 1, 15},   {500, 500, 1, 2},     {1000, 1000, 1, 10}, {350, 600, 1, 10},
    {600, 600, 1, 10},    {1500, 1500, 1, 10},  {2250, 2250, 1, 10},  {750, 1250, 1, 10},  {1000, 1000, 1, 10},
    {2500, 3000, -1, -1}, {3000, 3500, -1, -1}, {3000, 3500, 1, -1},  {500, 750, 1, -1}};

// Raised by RearrangeTankGroups for its whole run and lowered before it returns.
int32_t TankHozzaadas = 0;
int32_t RemoveBuilding = 0;

namespace {

// Design numbers start at 1; a lower one has no record and gives null.
const TervTipus* design_of(int side, int terv) { return terv >= 1 ? TervRekord(side, terv) : nullptr; }

// The weapon kind an invention's pod gives, -1 for none.
int pod_kind(int invention) {
    // Indexed by invention less 150: 161 gives kind 4 and 166 gives kind 0. No pod gives kind 2,
    // which CheckDesign adds for mines.
    static const int kinds[20] = {-1, -1, -1, -1, 10, 11, 13, 12, -1, -1, -1, 4, 5, 8, 6, 7, 0, 1, 3, 9};
    return invention >= 150 && invention <= 169 ? kinds[invention - 150] : -1;
}

// The weapon kind of a defence building's turret (its invention 161 to 168), -1 unarmed.
int turret_kind(int invention) {
    // AddBuildingTurrets passes the building type plus 133, so types 28 to 31 get unarmed turrets
    // and 32 to 35 armed ones.
    switch (invention) {
    case 165: return 0;
    case 166: return 4;
    case 167: return 8;
    case 168: return 6;
    default: return -1;
    }
}

// Kinds map to bits through the table and not by shifting: kind 1 is 0x2000 and kind 8 is 0x2.
bool has_kind(const WF_Tank& t, int kind) { return t.weaponkinds & WF_WeaponBit[kind]; }

// The start of every new unit, tank or turret, in its slot.
void start_unit(WF_Tank& t, int side, float speed, int slot) {
    // These are starting values that the callers refine afterwards: AddTank replaces speed and
    // turning by chassis, and AddTurret raises the range of an armed turret.
    t.side = t.origside = side;
    t.SetRot(0, 0);
    t.SetSpeed(speed);
    t.SetFireRange(1);
    t.SetRotSpeed(0.65f, 1);
    t.searchcount = 0;
    t.goalradius = -1;
    t.elevation = 0;
    t.further = 0;
    t.slot = slot;
    t.aigroup = 0;
}

} // namespace

// --- One unit ----------------------------------------------------------------------------------------------------

void WF_Tank::IncGroupSize() {
    // hp and origin hold one entry per tank and must stay as long as mennyi. The new tank has 1
    // point and no origin until the caller sets them, and the cached count of living tanks is
    // dropped.
    hp.push_back(1);
    origin.push_back(-1);
    ++mennyi;
    alivevalid = 0;
}

void WF_Tank::SetHP(int points, int i) {
    // An index outside the unit changes no tank, yet fullhp is still replaced, because it belongs
    // to the whole unit.
    if (i >= 0 && i < mennyi) hp[size_t(i)] = points;
    fullhp = points;
}

void WF_Tank::SetRot(float body, float turret) {
    // The flag is raised only by a change of the body's heading; turning the turret alone does not
    // raise it.
    if (heading != body) tankflags |= TF_HEADING;
    heading = body;
    turretangle = turret;
}

void WF_Tank::SetSpeed(float s) {
    speed = s;
    maxspeedfactor = 2.5f;
    accel = 0.15f;
    decel = 0.3f;
}

void WF_Tank::SetFireRange(float range) {
    // The range can only grow. With TF_POD152 set, 12 becomes 14, and a later 10 becomes 12 and is
    // ignored. CheckDesign therefore puts firerange back to 1 before it works the range out again.
    const float r = std::trunc(range + ((tankflags & TF_POD152) ? 2.0f : 0.0f));
    if (r > firerange) firerange = r;
}

void WF_Tank::SetRotSpeed(float body, float turret) {
    turnspeed = body;
    turretturnspeed = turret;
}

void WF_Tank::SetPosG(int x, int y) {
    float wx, wy;
    // Half a cell is added to stand the unit in the middle of its cell.
    Grid2Real(float(x) + 0.5f, float(y) + 0.5f, &wx, &wy);
    SetPos(wx, wy);
    destx = wx;
    desty = wy;
    // Position and destination are now the same, so orders to move are dropped with them.
    tankflags &= ~(TF_GRIDMOVE | TF_ATTACKMOVE | TF_DRIVING);
    tankflags2 &= ~TF2_JUSTPLACED;
    gridx = nextgridx = x;
    gridy = nextgridy = y;
    // Turrets and mines do not take their matrix from here.
    if (!(tankflags & (TF_TURRET | TF_MINE))) SetTankPositionAndMatrix();
}

// Only these three flags may be passed in by a caller; other bits are ignored.
void WF_Tank::CheckFlagSetting(uint32_t flags) { tankflags |= flags & (TF_UNPLACED | TF_MADNESS | TF_WAITING); }

int WF_Tank::AliveTankNum() {
    // The count is cached. Code that changes hp points has to clear alivevalid, or the old number
    // is returned.
    if (!alivevalid) {
        alivecount = int(std::count_if(hp.begin(), hp.begin() + mennyi, [](int32_t h) { return h > 0; }));
        alivevalid = 1;
    }
    return alivecount;
}

void WF_Tank::GetPos(float* x, float* y) const {
    *x = worldx;
    *y = worldy;
}

void WF_Tank::GetGPos(int* x, int* y) const {
    *x = gridx;
    *y = gridy;
}

void WF_Tank::ForceSelectionAnim() {
    selringsize = 300.0f;
    selringstep = -1;
    selringfade = 0;
}

void WF_Tank::SetMadness(bool on) {
    if (on) tankflags |= TF_MADNESS;
    else tankflags &= ~TF_MADNESS;
}

int WF_Tank::GetNearestEnemy(const WF& field) const {
    // Distances are compared squared, so this limit is a radius of about 3162 world units; beyond
    // it no enemy is found.
    float best = 10000000.0f;
    int found = WF_NONE;
    for (int s = 0; s < field.hanytank; ++s) {
        if (!field.TankUsed(s)) continue;
        const WF_Tank& c = *field.Tanks[size_t(s)];
        // Unless the searcher is a turret, a pair in which neither unit has moved is skipped.
        if (!moved && !c.moved && !(tankflags & TF_TURRET)) continue;
        const float dx = c.worldx - worldx, dy = c.worldy - worldy;
        const float d = dx * dx + dy * dy;
        // The strict comparison lets the lowest slot win between equally near enemies.
        if (d < best && c.side != side && c.visible) {
            best = d;
            found = s;
        }
    }
    return found;
}

void WF_Tank::MegHaltValamelyik(int i) {
    // The last tank is not taken out here; a unit of one stays as it is.
    if (mennyi <= 1 || i < 0 || i >= mennyi) return;
    hp.erase(hp.begin() + i);
    origin.erase(origin.begin() + i);
    --mennyi;
    alivevalid = 0;
    // Three mines go with each tank, matching the three that CheckDesign grants, but never below
    // zero: with 2 left the result is 0.
    minesleft = std::max(0, minesleft - 3);
    if (minelayers > 0) --minelayers;
}

void WF_Tank::Free() {
    // clear alone would keep the capacity, so shrink_to_fit asks for the memory back.
    hp.clear();
    hp.shrink_to_fit();
    origin.clear();
    origin.shrink_to_fit();
    waypoints.Empty();
}

// --- Adding ------------------------------------------------------------------------------------------------------

bool WF::Shown() const { return AktKep == SCREEN_COLONY && AktPlanet == planet && !Atlepes && !Belep; }

int WF::AddTank(int design, int hp, int side, int origin, bool join, int x, int y, uint32_t flags) {
    winnerset = 0;
    int s = 0;
    // The first slot that is empty or fits for joining wins, so an empty slot 1 is taken before a
    // matching unit in slot 4.
    for (; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!t || (join && t->terv == design && t->side == side && t->fullhp == hp)) break;
    }
    if (s == hanytank) {
        Used.push_back(0);
        Tanks.push_back(nullptr);
        ++hanytank;
    }
    // The slot is free, so whatever object it still points to is deleted before a new one goes in.
    if (!(Used[size_t(s)] & 1)) {
        delete Tanks[size_t(s)];
        Tanks[size_t(s)] = new WF_Tank;
    }
    WF_Tank& t = *Tanks[size_t(s)];
    // Remembers the unit's size before this tank joined. Later tanks leave it alone until
    // RearrangeTankGroups puts it back to -1.
    if (t.pinned == -1) t.pinned = t.mennyi;
    Used[size_t(s)] |= 1;
    t.terv = design;
    t.IncGroupSize();
    // 0x8000 is not a number of points but the mark of a hologram, which is stored with 1 point.
    if (hp == 0x8000) {
        t.tankflags |= TF_HOLOGRAM;
        hp = 1;
    }
    t.origin.back() = origin;
    t.SetHP(hp, t.mennyi - 1);
    // A tank that joined an existing unit is finished here, as the rest sets up a new unit.
    if (t.mennyi > 1) return s;
    t.planet = planet;

    start_unit(t, side, 3, s);
    t.SetPosG(x, y);
    const TervTipus* terv = design_of(side, design);
    // Chassis 19 to 23 become 0 to 4. This must be known before CheckDesign, which treats chassis
    // 2 and 4 specially.
    t.melyikalap = terv ? terv->tAlap - 19 : -1;
    // Set after SetPosG, which clears this flag.
    t.tankflags2 |= TF2_JUSTPLACED;
    t.CheckFlagSetting(flags);
    CheckDesign(s);
    // A unit without one of the five chassis keeps the speed of 3 and the turn rates from
    // start_unit.
    if (t.melyikalap >= 0 && t.melyikalap <= 4) {
        t.SetSpeed(std::trunc(TankAlapSpeed[t.melyikalap]));
        t.SetRotSpeed(TankAlapFordulas[t.melyikalap], TankAlapFordulas[t.melyikalap] * 1.5f);
    }
    if (Shown() && !(t.tankflags & TF_INSCENE)) t.LoadMesh();
    return s;
}

int WF::AddTurret(int invention, int hp, int side, int building, float x, float y, float z) {
    winnerset = 0;
    const int s = NewUnitSlot();
    WF_Tank& t = *Tanks[size_t(s)];
    t.terv = invention;
    t.IncGroupSize();
    t.SetHP(hp, 0);
    start_unit(t, side, 0, s);
    t.hurttimer = 0;
    t.lastattacker = WF_NONE;
    if (const int k = turret_kind(invention); k >= 0) {
        t.weaponkinds |= WF_WeaponBit[k];
        t.SetFireRange(float(WF_FortressWeapons[k].range));
        // The reload time is taken whole from the table, with no division by pods as in
        // CheckDesign.
        t.reloadtime[k] = float(WF_FortressWeapons[k].reload);
    }
    t.tankflags |= TF_TURRET;
    t.building = building;
    t.worldx = x;
    t.worldy = y;
    t.worldz = z;
    t.weaponmulti = 1;
    // The grid cell is derived from the world position, the reverse of SetPosG.
    Real2Grid(x, y, &t.gridx, &t.gridy);
    t.nextgridx = t.gridx;
    t.nextgridy = t.gridy;
    // Keeps the turret out of TankUsed until BuildingBuilt clears the flag.
    t.tankflags2 |= TF2_OUT;
    t.turretshown = 1;
    if (Shown() && !(t.tankflags & TF_INSCENE)) t.LoadMesh();
    return s;
}

void WF::AddBuildingTurrets(int type, int, int side, int building, int p) {
    if (type < 28 || type > 35) return;
    if (p < 1 || p > 200 || !Epuletek[p] || building < 1 || building > HanyEpuletLefoglalva[p]) return;
    const EpuletTipus& e = Epuletek[p][building];
    float x, y;
    Grid2Real(float(int(e.ex)), float(int(e.ey)), &x, &y);
    const float ground = GetHeight(e.ex / 4, e.ey / 4, p - 1);
    // The building type's hit points are shared out among its turrets.
    const int t = EpuletekLeiro[type].HP;
    const int invention = type + 133;
    struct Place {
        float dx, dy;
    };
    const auto add = [&](const Place* places, const int* shares, int n, float lift) {
        for (int i = 0; i < n; ++i)
            AddTurret(invention, shares[i], side, building, x + places[i].dx, y + places[i].dy, ground - lift);
    };
    if (type <= 31) {
        const Place at[1] = {{-20, -20}};
        add(at, &t, 1, 20);
    } else if (type == 32) {
        const Place at[1] = {{0, 0}};
        add(at, &t, 1, 133);
    } else if (type == 33 || type == 34) {
        // Later shares are taken from what remains, so rounding loses nothing: 103 points give 25,
        // 26, 26 and 26.
        const int u = t - t / 4;
        const int shares[4] = {t / 4, u / 3, (u - u / 3) / 2, u - u / 3 - (u - u / 3) / 2};
        if (type == 33) {
            const Place at[4] = {{50, 50}, {-50, 50}, {-50, -50}, {50, -50}};
            add(at, shares, 4, 65);
        } else {
            const Place at[4] = {{70 - 25, 70 - 25},
                                 {-70 - 25 + 10, 70 - 25},
                                 {-70 - 25 + 10, -70 - 25 + 10},
                                 {70 - 25, -70 - 25 + 10}};
            add(at, shares, 4, 60);
        }
    } else {
        // The same principle for six turrets: 100 points give 16, 16, 17, 17, 17 and 17.
        const int u = t - t / 6;
        const int a = (u - u / 5) / 4;
        const int v = u - u / 5 - a;
        const int b = (v - v / 3) / 2;
        const int shares[6] = {t / 6, u / 5, a, v / 3, b, v - v / 3 - b};
        const Place at[6] = {{75, 75}, {-75, 75}, {-75, -75}, {75, -75}, {110, 0}, {-110, 0}};
        add(at, shares, 6, 68);
    }
}

void WF::CheckDesign(int slot) {
    WF_Tank* t = Unit(slot);
    if (!t) return;
    int pods[14] = {};
    bool mines = false;
    // Everything derived from the design is cleared first, so a repeated call does not add to old
    // results.
    t->turretshown = 0;
    t->weaponkinds = 0;
    t->regen = 0;
    t->tankflags &= ~(TF_POD150 | TF_POD151 | TF_POD152 | TF_HOVER | TF_POD159 | TF_RADAR);
    t->firerange = 1;
    if (const TervTipus* d = design_of(t->side, t->terv)) {
        // Pods count from 1, and no more than 12 are read.
        const int slots = std::min(GetMaxPodok(d->tEredetiTulaj, d->tAlap), 12);
        for (int j = 1; j <= slots; ++j) {
            const int inv = d->tPodTalalmany[j];
            switch (inv) {
            case 150: t->tankflags |= TF_POD150; break;
            case 151: t->tankflags |= TF_POD151; break;
            case 152: t->tankflags |= TF_POD152; break;
            case 153: t->tankflags |= TF_HOVER; break;
            case 158: t->regen = 20; break;
            case 159: t->tankflags |= TF_POD159; break;
            case 160: t->tankflags |= TF_RADAR; break;
            case 170:
            case 171:
            case 172:
            case 173:
                // Mine pods 170 to 173 take bits 0x4000 to 0x20000, above the highest bit of the
                // weapon table.
                t->weaponkinds |= 0x4000u << (inv - 170);
                mines = true;
                break;
            default:
                if (const int k = pod_kind(inv); k >= 0) {
                    t->weaponkinds |= WF_WeaponBit[k];
                    ++pods[k];
                }
            }
        }
    }
    // The largest number of pods of one kind, not their total: two of kind 4 and one of kind 0
    // give 2.
    t->weaponmulti = *std::max_element(std::begin(pods), std::end(pods));
    if (t->melyikalap == 4 && mines) t->weaponkinds |= WF_WeaponBit[2];
    // Kind 2 and kinds 10 to 13 are left out, so a unit armed with those alone shows no turret.
    for (int k : {4, 5, 8, 6, 7, 0, 1, 3, 9})
        if (has_kind(*t, k)) t->turretshown = 1;
    // Chassis 2 hovers even without pod 153.
    if (t->melyikalap == 2) t->tankflags |= TF_HOVER;
    // SetFireRange keeps the longest range, so the order of kinds does not matter. The pod loop
    // has to be over, because TF_POD152 lengthens every range.
    for (int k : {0, 8, 4, 5, 6, 7, 1, 3, 9})
        if (has_kind(*t, k)) t->SetFireRange(float(WF_NonSimulateWeapons[k].range));
    // More pods of a kind fire faster: a reload of 60 with three pods becomes 20. The count test
    // guards the division.
    for (int k : {4, 5, 8, 0, 6, 1, 3, 9, 7})
        if (has_kind(*t, k) && pods[k] > 0) t->reloadtime[k] = float(WF_NonSimulateWeapons[k].reload / pods[k]);
    // A unit of four tanks starts with 12 mines.
    t->minesleft = has_kind(*t, 2) ? 3 * t->mennyi : 0;
    t->minelayers = has_kind(*t, 12) || has_kind(*t, 13) ? t->mennyi : 0;
}

// --- Removing ----------------------------------------------------------------------------------------------------

bool WF::RemoveTank(int design, int side) {
    for (int s = hanytank - 1; s >= 0; --s) {
        const WF_Tank* t = Unit(s);
        // Holograms are passed over, so only a real tank is given up. The search runs from the
        // last slot down.
        if (!t || t->terv != design || t->side != side || (t->tankflags & TF_HOLOGRAM)) continue;
        RemoveHoloTank(s);
        return true;
    }
    return false;
}

void WF::RemoveHoloTank(int slot) {
    WF_Tank* t = Unit(slot);
    if (!t) return;
    if (t->mennyi > 1) {
        t->DecreaseNumC();
        return;
    }
    // References go before the slot is emptied, because AddTank may give the same number to
    // another unit.
    RemoveTarget(slot);
    Used[size_t(slot)] &= uint8_t(~1u);
    delete Tanks[size_t(slot)];
    Tanks[size_t(slot)] = nullptr;
}

void WF::RemoveBuildingTurrets(int building) {
    RemoveBuilding = 1;
    winnerset = 0;
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        if (!t || !(t->tankflags & TF_TURRET) || t->building != building) continue;
        RemoveTankGroup(s);
        RemoveTarget(s);
    }
    RemoveBuilding = 0;
}

void WF::BuildingBuilt(int building) {
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s); t && (t->tankflags & TF_TURRET) && t->building == building) {
            // The turret now counts for TankUsed, provided no other flag keeps it out.
            t->tankflags2 &= ~TF2_OUT;
            winnerset = 0;
        }
}

void WF::RemoveTarget(int target) {
    if (target == WF_NONE) return;
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t) continue;
        if (t->GetTarget() == target) {
            t->NoTarget();
            // moved makes GetNearestEnemy consider this unit again, even against enemies that
            // stand still.
            t->moved = 1;
        }
        if (t->followed == target) {
            t->followed = WF_NONE;
            t->moved = 1;
        }
    }
    for (WF_Rocket* r : rockets)
        if (r) {
            // Projectiles stay in the lists and lose only their link to the slot. Otherwise they
            // could refer to a later unit with the same number.
            if (r->shooter == target) r->shooter = WF_NONE;
            if (r->target == target) r->target = WF_NONE;
        }
    for (WF_Paralyzer* p : paralyzers)
        if (p && p->target == target) p->target = WF_NONE;
    // Lasers of kind 1 keep their shooter and target.
    for (WF_Laser* l : lasers)
        if (l && l->kind != 1) {
            if (l->target == target) l->target = WF_NONE;
            if (l->shooter == target) l->shooter = WF_NONE;
        }
}

// --- Queries -----------------------------------------------------------------------------------------------------

bool WF::TankUsed(int slot) const {
    const WF_Tank* t = Unit(slot);
    return t && !(t->tankflags & (TF_UNPLACED | TF_OFFFIELD)) && !(t->tankflags2 & TF2_OUT);
}

int WF::RealTankNum() const {
    int n = 0;
    // Unplaced units count here, unlike in TankUsed; turrets and mines do not.
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && !(t->tankflags & (TF_TURRET | TF_MINE))) ++n;
    return n;
}

bool WF::OnlyOneFortressSelected() const {
    int building = -1;
    for (int s = 0; s < hanytank; ++s) {
        if (!TankUsed(s)) continue;
        const WF_Tank& t = *Tanks[size_t(s)];
        if (!(t.tankflags & TF_SELECTED)) continue;
        // Several turrets of one building are accepted, but a mobile unit or a second building
        // spoils the answer. With nothing selected the result is false too.
        if (!(t.tankflags & TF_TURRET) || (building != -1 && t.building != building)) return false;
        building = t.building;
    }
    return building != -1;
}

int WF::SaveSelection(int group) {
    // Groups 1 to 10 use entries 0 to 9. Any other number changes nothing, and the slot count is
    // returned either way.
    if (group >= 1 && group <= 10)
        for (int s = 0; s < hanytank; ++s)
            if (WF_Tank* t = Unit(s)) {
                t->selgroups[group - 1] = t->GetSelection();
                t->ForceSelectionAnim();
            }
    return hanytank;
}

int WF::LoadSelection(int group) {
    if (group >= 1 && group <= 10)
        for (int s = 0; s < hanytank; ++s)
            if (WF_Tank* t = Unit(s)) {
                // Units outside the group are deselected, so the stored group replaces the current
                // selection.
                if (t->selgroups[group - 1]) t->tankflags |= TF_SELECTED;
                else t->tankflags &= ~TF_SELECTED;
            }
    return hanytank;
}

// --- Rebalancing and freeing -------------------------------------------------------------------------------------

void WF::RearrangeTankGroups(int side) {
    TankHozzaadas = 1;
    bool joinable = true;
    // Makes room first: while the side has no free group, up to three pairs are joined per round,
    // until no pair can be joined.
    while (joinable && GetFreeGroupSpaceC(side) == 0)
        for (int i = 0; i < 3 && joinable; ++i) joinable = JoinTwoSmallestGroup(side);
    for (;;) {
        // Sizes are evened out, then the largest unit is split, until no group is free or no unit
        // has more than one tank.
        EqualizeC(side);
        if (GetFreeGroupSpaceC(side) == 0 || GreatestGroupSizeC(side) <= 1) break;
        // A split that finds no place for the new unit changes nothing: stop rather than try again forever.
        const int before = GetFreeGroupSpaceC(side);
        HalveGroupC(GetRealGreatestGroupC(side));
        if (GetFreeGroupSpaceC(side) == before) break;
    }
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s)) {
            t->pinned = -1;
            if (t->tankflags2 & TF2_JUSTPLACED) {
                // Newly added units drop their chassis speed for 3 here; their turn rates stay.
                t->SetSpeed(3);
                t->tankflags2 &= ~TF2_JUSTPLACED;
            }
        }
    TankHozzaadas = 0;
}

void WF::Free() {
    for (WF_Rocket*& r : rockets) {
        // GrWarDropObject needs the object still alive, so it comes before the delete.
        GrWarDropObject(r);
        delete r;
    }
    rockets.clear();
    rocketnum = 0;
    for (WF_Laser*& l : lasers) {
        GrWarDropObject(l);
        delete l;
    }
    lasers.clear();
    lasernum = 0;
    for (WF_Laser*& l : repeszek) {
        GrWarDropObject(l);
        delete l;
    }
    repeszek.clear();
    for (WF_Paralyzer*& p : paralyzers) {
        GrWarDropObject(p);
        delete p;
    }
    paralyzers.clear();
    paralyzernum = 0;
    // The scene must still exist when the field is freed.
    scene->sparks.ZapAll();
    for (WF_Tank*& t : Tanks) {
        delete t;
        t = nullptr;
    }
    Tanks.clear();
    Used.clear();
    // The length has to fall with the arrays, since loops over the slots run up to hanytank.
    hanytank = 0;
}
