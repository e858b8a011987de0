// The ground battle's records and the operations on unit groups; see the header.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/save/loadsave.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <new>

// Builds, resets and frees the battlefields and their records, passes the presence flags of the
// record tables through the saved-game stream, and shuffles tanks between unit groups. A
// battlefield keeps its units in the parallel tables Used and Tanks, sized by hanytank, and the
// code here reaches existing units through Unit(), which answers null for a slot not in use. A
// unit in turn keeps one entry per tank in the parallel tables hp and origin, sized by mennyi. The
// group operations pick slots by size, side and design, move entries from the end of one unit to
// another, and must clear alivevalid when entries change.
const int32_t TankAlapHP[5] = {10000, 20000, 40000, 70000, 20000};
const float TankAlapSpeed[5] = {3, 4, 6, 3, 3};
const float TankAlapFordulas[5] = {0.65f, 0.65f, 0.70f, 0.50f, 0.65f};
const char* const TankAlapTextura[5] = {"kerekes.bmp", "kozepes.bmp", "lebego.bmp", "mega.bmp", "aknarako.bmp"};

WF Warfare[200];

namespace {

void identity_grwar(float m[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

// Mobile: neither a building turret nor a laid mine.
bool mobile(const WF_Tank& t) { return !(t.tankflags & (TF_TURRET | TF_MINE)); }

} // namespace

// --- Records -----------------------------------------------------------------------------------------------------

WF_Hordozo::WF_Hordozo() : height(float(random(500) - 1650)), x(height / 3), y(height / 3), state(0x1) {}

// The arrays carry no default initialiser in the class, so the constructors zero them here.
WF_Rocket::WF_Rocket() : vel{}, pos{} {}
WF_Laser::WF_Laser() : vel{}, pos{}, targetpos{} {}
WF_Paralyzer::WF_Paralyzer() : vel{}, pos{}, targetpos{} {}

// Points are stored flat while count counts pairs: after two calls cells holds four numbers and
// count is 2.
void WT_WayPoint::Add(int x, int y) {
    cells.push_back(x);
    cells.push_back(y);
    ++count;
}

// With the cursor at 1 the point is read from cells[2] and cells[3]. Points already taken stay
// stored until Empty; when none is left the outputs are untouched.
bool WT_WayPoint::Take(int* x, int* y) {
    if (cursor >= count) return false;
    *x = cells[size_t(2 * cursor)];
    *y = cells[size_t(2 * cursor + 1)];
    ++cursor;
    return true;
}

void WT_WayPoint::Empty() {
    cells.clear();
    cells.shrink_to_fit();
    count = cursor = 0;
}

// Kind, player and what together form the key, found by a linear walk. A repeated event only
// raises its counter and keeps its place; a new key goes to the head, which gives the newest-first
// order.
void WF_Statistics::AddValue(int kind, int player, int what) {
    for (WF_StatElement* e = first; e; e = e->next)
        if (e->kind == kind && e->player == player && e->what == what) {
            ++e->count;
            return;
        }
    first = new WF_StatElement{first, kind, player, what, 1};
}

void WF_Statistics::ResetAll() {
    while (first) {
        // The link must be read before the element holding it is deleted.
        WF_StatElement* next = first->next;
        delete first;
        first = next;
    }
}

WF_Tank::WF_Tank() {
    identity_grwar(bodymatrix);
    identity_grwar(groundmatrix);
    identity_grwar(turretmatrix);
    std::fill(std::begin(reload), std::end(reload), 0.0f);
    std::fill(std::begin(reloadtime), std::end(reloadtime), 30.0f);
}

void WF_Tank::AfterLoad(int planetnum) {
    planet = planetnum;
    // A count of -1 or 7 becomes 1, while 0, 1 and 2 stay as loaded.
    if (weaponmulti < 0 || weaponmulti > 2) weaponmulti = 1;
    // The chassis's own turning speed, which every peer of a joined game computes alike; a mine never turns.
    turnspeed = (tankflags & TF_MINE) ? 0.0f
                : melyikalap >= 0 && melyikalap <= 4 ? TankAlapFordulas[melyikalap]
                                                     : TankAlapFordulas[0];
    RestoreGroundPlacement();
}

// The scene is made in the initialiser list because SetDefaults already writes through it.
WF::WF() : scene(new WF_Scene) { SetDefaults(); }

// The header only declares WF_Scene; deleting it needs the full type, which grwar_scene.h brings
// in here.
void WF_SceneDelete::operator()(WF_Scene* scene) const { delete scene; }

// The body runs before the members are destroyed, so FreeLists can still use the scene.
WF::~WF() { FreeLists(); }

// Sets hanytank to 0 without freeing units or emptying the tables, so it belongs on a battlefield
// whose tables are already empty, as in the constructor.
void WF::SetDefaults() {
    scene->sparks.planet = -1;
    scene->smoke.planet = scene->buildingfx.planet = -1;
    groupmaxsize = 1;
    endcountdown = -1;
    hanytank = 0;
    centreview = 1;
    planet = 0;
    finished = 1;
    static const float camera[5] = {-517.5549f, 499.8431f, -1100.0f, -0.05f, 6.145f};
    std::copy(std::begin(camera), std::end(camera), viewcamera);
    for (WF_Fighter& f : fighters) f = WF_Fighter{};
    fightersout = 0;
    selfdestruct = -1;
    attackerfleet = 0;
    for (WF_AIState& a : aistate) a = WF_AIState{};
    // Both strikes of each side start fully charged.
    for (auto& charge : strikecharge) {
        charge[0] = 200;
        charge[1] = 300;
    }
    simulating = 0;
    std::fill(std::begin(notwatching), std::end(notwatching), 0);
    std::fill(std::begin(retreat), std::end(retreat), 0);
    std::fill(std::begin(present), std::end(present), 0);
    winner = winnerset = weather = background = 0;
    std::fill(std::begin(radarturret), std::end(radarturret), 0);
    localvisible = 0;
}

void WF::FreeLists() {
    Free();
    scene->smoke.ZapAll();
    scene->buildingfx.ZapAll();
    battlestat.ResetAll();
}

WF_Tank* WF::Unit(int s) const {
    // A building target, given as minus its slot, fails the first test. A slot with bit 0 cleared
    // yields null even if Tanks still holds a pointer there.
    if (s < 0 || s >= hanytank || size_t(s) >= Used.size() || !(Used[size_t(s)] & 1)) return nullptr;
    return Tanks[size_t(s)];
}

int WF::NewUnitSlot() {
    // Takes the lowest free slot: with slots 0 and 2 in use it returns 1, with 0 and 1 in use and
    // no others it appends slot 2.
    int s = 0;
    while (s < hanytank && (Used[size_t(s)] & 1)) ++s;
    if (s == hanytank) {
        // Both tables and hanytank must grow together, since one index serves them all.
        Used.push_back(0);
        Tanks.push_back(nullptr);
        ++hanytank;
    }
    // A free slot may still hold an old record, which goes before the new one takes its place; for
    // an appended slot this deletes null.
    delete Tanks[size_t(s)];
    Tanks[size_t(s)] = new WF_Tank;
    Tanks[size_t(s)]->slot = s;
    Tanks[size_t(s)]->planet = planet;
    Used[size_t(s)] |= 1;
    return s;
}

void WF_ResetAll() {
    for (WF& w : Warfare) {
        // A WF cannot be copied or assigned, so each is destroyed and rebuilt at the same address.
        // References to the array's entries stay usable, but units taken from them do not.
        w.~WF();
        new (&w) WF();
    }
}

namespace {
QTV_AT_START(Legacy_RegisterReset(WF_ResetAll));

// One marker that a loaded non-null entry holds until its caller allocates the record.
char loaded_marker;

template <typename T>
bool pass_flags(std::vector<T*>& table, int n, int mode) {
    // The count is checked before the vector is sized, so a bad one fails without allocating; when
    // writing, n past the table's end would read outside it.
    if (n < 0 || n >= 100000 || (mode == 2 && size_t(n) > table.size())) return false;
    // One item of n flags.
    std::vector<uint32_t> flags(static_cast<size_t>(n));
    for (int i = 0; i < n && mode == 2; ++i) flags[size_t(i)] = table[size_t(i)] != nullptr;
    if (!LoadSaveVariable(flags.data(), 4 * n, mode)) return false;
    if (mode == 1) {
        // Old pointers are overwritten, not deleted, so the table's records must be freed before
        // loading. The marker only says that a record follows: it must be replaced before anything
        // dereferences or deletes the entry.
        table.assign(size_t(n), nullptr);
        for (int i = 0; i < n; ++i)
            if (flags[size_t(i)]) table[size_t(i)] = reinterpret_cast<T*>(&loaded_marker);
    }
    return true;
}
} // namespace

bool loadsave_ptr(std::vector<WF_Rocket*>& table, int n, int mode) { return pass_flags(table, n, mode); }
bool loadsave_ptr(std::vector<WF_Paralyzer*>& table, int n, int mode) { return pass_flags(table, n, mode); }
bool loadsave_ptr(std::vector<WF_Laser*>& table, int n, int mode) { return pass_flags(table, n, mode); }
bool loadsave_ptr(std::vector<WF_Tank*>& table, int n, int mode) { return pass_flags(table, n, mode); }

// --- Tank entries of a unit --------------------------------------------------------------------------------------

int WF_Tank::FirstFree() {
    // A dead tank's entry is reused first: hp {500, 0, 300} gives 1 and mennyi stays 3. An
    // appended entry is dead too, so a second call before it is filled returns the same index.
    for (int i = 0; i < mennyi; ++i)
        if (hp[size_t(i)] < 1) return i;
    hp.push_back(0);
    origin.push_back(-1);
    ++mennyi;
    alivevalid = 0;
    return mennyi - 1;
}

// Both indices must exist already. The cached alive count is left alone, so the caller clears
// alivevalid.
void WF_Tank::Copy(int index, const WF_Tank& other, int otherindex) {
    hp[size_t(index)] = other.hp[size_t(otherindex)];
    origin[size_t(index)] = other.origin[size_t(otherindex)];
}

void WF_Tank::CopyC(int index, const WF_Tank& other, int otherindex) { Copy(index, other, otherindex); }

void WF_Tank::DecreaseNumC() {
    if (mennyi < 1) return;
    --mennyi;
    hp.resize(size_t(mennyi));
    origin.resize(size_t(mennyi));
    alivevalid = 0;
}

// Unlike DecreaseNumC this also drops a pin on the removed tank: with three tanks and pinned 2,
// the pin becomes -1.
void WF_Tank::DecreaseNum() {
    DecreaseNumC();
    if (pinned != -1 && pinned >= mennyi) pinned = -1;
}

// --- Unit groups -------------------------------------------------------------------------------------------------

void WF::RakjAt(int from, int to, int n) {
    // Moves tanks from the end of the source. Dead ones vanish on the way: from {300, 0} to {500},
    // the 0 is appended first, then overwritten by the 300, leaving {500, 300}. The source may end
    // up empty but keeps its slot.
    WF_Tank* a = Unit(from);
    WF_Tank* b = Unit(to);
    if (!a || !b || a == b) return;
    for (int i = 0; i < n && a->mennyi > 0; ++i) {
        const int at = b->FirstFree();
        b->Copy(at, *a, a->mennyi - 1);
        a->DecreaseNum();
    }
    a->alivevalid = b->alivevalid = 0;
}

// As RakjAt, but a pin in the source unit is left as it is.
void WF::RakjAtC(int from, int to, int n) {
    WF_Tank* a = Unit(from);
    WF_Tank* b = Unit(to);
    if (!a || !b || a == b) return;
    for (int i = 0; i < n && a->mennyi > 0; ++i) {
        const int at = b->FirstFree();
        b->CopyC(at, *a, a->mennyi - 1);
        a->DecreaseNumC();
    }
    a->alivevalid = b->alivevalid = 0;
}

void WF::JoinGroups(int from, int to) {
    WF_Tank* a = Unit(from);
    if (!a || !Unit(to) || from == to) return;
    RakjAt(from, to, a->mennyi);
    // Only after the tanks have moved out may the emptied unit be removed.
    RemoveTankGroup(from);
}

bool WF::JoinTwoSmallestGroup(int side) {
    // Finds the smallest unit that has a partner of its design; the partner itself need not be
    // small. With 5, 2 and 7 tanks of one design in slots 0 to 2, slot 1 joins slot 2, making 9.
    // On equal sizes the higher slot is moved.
    int best = 1000000000, bl = -1, bm = -1;
    for (int l = hanytank - 1; l >= 0; --l) {
        const WF_Tank* a = Unit(l);
        if (!a || a->side != side || !mobile(*a)) continue;
        for (int m = hanytank - 1; m >= 0; --m) {
            const WF_Tank* b = Unit(m);
            if (m == l || !b || b->side != side || !mobile(*b) || b->terv != a->terv) continue;
            if (a->mennyi < best) {
                best = a->mennyi;
                bl = l;
                bm = m;
            }
            break; // the partner is the highest-slot unit of the design
        }
    }
    if (bl < 0) return false;
    JoinGroups(bl, bm);
    return true;
}

int WF::GetFreeGroupSpaceC(int side) const {
    int n = 0;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && t->side == side && mobile(*t) && !(t->tankflags & TF_HOLOGRAM)) ++n;
    // Holograms take no place, and a side already over the limit gets 0, not a negative number.
    return std::max(0, WF_MAX_GROUPS - n);
}

int WF::GreatestGroupSizeC(int side) const {
    int best = 0;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && t->side == side && mobile(*t) && t->mennyi > best) best = t->mennyi;
    return best;
}

int WF::GetRealGreatestGroupC(int side) const {
    // Turrets and mines count here, unlike in GreatestGroupSizeC, and the result is a slot, not a
    // size.
    int best = 0, slot = -1;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && t->side == side && t->mennyi > best) {
            best = t->mennyi;
            slot = s;
        }
    return slot;
}

int WF::GetGreatestGroupC(int side, int design) const {
    int best = 0, slot = -1;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && t->side == side && t->terv == design && t->mennyi > best) {
            best = t->mennyi;
            slot = s;
        }
    return slot;
}

int WF::GetSmallestGroupC(int side, int design) const {
    // Equal sizes give the lowest slot, and an empty unit counts as the smallest.
    int best = 100000000, slot = -1;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s);
            t && t->side == side && t->terv == design && mobile(*t) && t->mennyi < best) {
            best = t->mennyi;
            slot = s;
        }
    return slot;
}

bool WF::AtlagoldC(int from, int to) {
    const WF_Tank* a = Unit(from);
    const WF_Tank* b = Unit(to);
    if (!a || !b) return false;
    // Brings the target up to the rounded-down average: 9 and 4 tanks move 2 and become 7 and 6.
    // Sizes 6 and 5 give 0, so false tells EqualizeC to stop.
    int n = (a->mennyi + b->mennyi) / 2 - b->mennyi;
    n = std::min(n, a->mennyi);
    if (n <= 0) return false;
    RakjAtC(from, to, n);
    return true;
}

void WF::EqualizeC(int side) {
    std::vector<int> designs;
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && t->side == side && mobile(*t) &&
                                        std::find(designs.begin(), designs.end(), t->terv) == designs.end())
            designs.push_back(t->terv);
    for (int design : designs)
        for (;;) {
            // Sizes 9, 4, 2 become 6, 4, 5 and then 5, 5, 5. With all sizes equal both searches
            // return the same slot, which ends the loop.
            const int g = GetGreatestGroupC(side, design), s = GetSmallestGroupC(side, design);
            if (g == -1 || s == -1 || g == s || !AtlagoldC(g, s)) break;
        }
}

void WF::HalveGroupC(int slot) {
    WF_Tank* old = Unit(slot);
    // Splits off a single tank, not half the unit.
    if (!old || old->mennyi < 1) return;
    int x = 0, y = 0;
    // The range check keeps a battlefield whose planet is still 0 from indexing Bolygok.
    const int owner = planet >= 1 && planet <= 200 ? Bolygok[planet].pTulaj : 0;
    bool found;
    if (old->side == owner) found = LocateTankSuitablePosition(planet, &x, &y, -1, -1);
    else found = LocateTankSuitablePosition(planet, &x, &y, 120, 120) ||
                 LocateTankSuitablePosition(planet, &x, &y, -1, -1);
    // Nothing has been changed yet, so without a free cell the unit stays whole.
    if (!found) return;
    // Joining is off, or the tank could be merged straight back into a unit of its design.
    const int n = AddTank(old->terv, old->fullhp, old->side, old->origin[size_t(old->mennyi - 1)], false, x, y,
                          old->tankflags);
    // AddTank may grow the tables: look the old unit up again.
    old = Unit(slot);
    WF_Tank* fresh = Unit(n);
    if (!old || !fresh || fresh == old) return;
    // These two bits describe the new unit's own scene object, so they are kept; the rest come
    // from the old unit.
    const uint32_t keep = TF_INSCENE | TF_HIDDEN;
    fresh->tankflags = (old->tankflags & ~keep) | (fresh->tankflags & keep);
    fresh->tankflags2 = old->tankflags2;
    fresh->transporter.state = old->transporter.state;
    // The copied flags include the old unit's driving and target bits, so this must follow the
    // copy.
    fresh->Stop();
    // Removes the last tank, whose origin the new unit was given, so the split leaves the total
    // unchanged.
    old->DecreaseNumC();
}

void WF::UpgradeTanks(int side, int olddesign, int newdesign) {
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s); t && t->side == side && t->terv == olddesign && mobile(*t)) {
            // The design must be set first, because CheckDesign recomputes the equipment from it.
            t->terv = newdesign;
            CheckDesign(s);
        }
}

bool WF::AnyMovementInSelection() const {
    for (int s = GetSelected(0); s != WF_NONE; s = GetSelected(s + 1))
        if (const WF_Tank* t = Unit(s); t && (t->tankflags & (TF_TARGET | TF_GRIDMOVE))) return true;
    return false;
}
