// A battlefield through the saved-game stream: golden streams built item by item from the record tables of the save
// format for several versions, the round trip, the defaults of older versions, and damaged streams.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/save/loadsave.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/ground_battle.h"
#include "tests/support/save_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using testsupport::ground::KEREKES;
using testsupport::ground::LANCTALP;

// A stream of items as the save format frames them: a 32-bit length, then the bytes; empty items are not stored.
struct Golden {
    std::vector<uint8_t> bytes;
    // The length is copied in the machine's own byte order and the data follows unpadded, so a
    // 4-byte value takes 8 bytes of stream and a 1-byte value takes 5.
    void raw(const void* p, size_t n) {
        if (n == 0) return;
        const uint32_t length = uint32_t(n);
        const auto* l = reinterpret_cast<const uint8_t*>(&length);
        bytes.insert(bytes.end(), l, l + 4);
        const auto* d = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), d, d + n);
    }
    template <typename T>
    void put(const T& v) {
        // The item's length comes from the declared type of the field, so changing a field's type
        // in the headers changes the golden stream too.
        raw(&v, sizeof v);
    }
    void zero(size_t n) {
        const std::vector<uint8_t> z(n, 0);
        raw(z.data(), n);
    }
    // A record saved whole with its leading 8-byte scene handle as zeros.
    template <typename T>
    void record(const T& r) {
        // Works on a copy so the live object keeps its handle; the record must be at least 8 bytes
        // long and plain enough to copy with memcpy.
        std::vector<uint8_t> b(sizeof r);
        std::memcpy(b.data(), &r, sizeof r);
        std::fill(b.begin(), b.begin() + 8, 0);
        raw(b.data(), b.size());
    }
};

// The weapon kinds in the order of their bits in the unit's kind word.
constexpr int bit_kinds[14] = {0, 8, 3, 12, 2, 13, 10, 11, 4, 5, 6, 7, 9, 1};

// Writes a per-weapon table in the form of its version: below 81 a single value, from 81 to 84 all
// fourteen in table order, from 85 only the kinds whose bit is set.
void per_kind(Golden& g, const float (&values)[14], uint32_t kinds, int v) {
    if (v < 81) {
        g.put(values[0]);
    } else if (v < 85) {
        for (float f : values) g.put(f);
    } else {
        // The order is that of the bits, not of the table: kinds 0x6 has bits 1 and 2 set and
        // writes values[8], then values[3]. A word of 0 writes nothing.
        for (int b = 0; b < 14; ++b)
            if (kinds & (1u << b)) g.put(values[bit_kinds[b]]);
    }
}

// The unit record, item by item as the format's table lists it.
void golden_unit(Golden& g, const WF_Tank& t, int v) {
    const bool turret = t.tankflags & TF_TURRET;
    // For whole version numbers both conditions mean the same: a mobile unit has these items in
    // every version, a turret only up to 84.
    const bool keep = v <= 84 || !turret, full = !turret || v < 85;
    // A 32-bit zero fills the places of the record for which no unit field is written; its type
    // matters because put takes the item length from it.
    const int32_t zero = 0;
    // From 85 on the flags lead the record, because a reader must know whether the unit is a
    // turret before it can tell which items follow. Older versions have them after terv.
    if (v >= 85) g.put(t.tankflags);
    if (v >= 76) {
        g.put(t.speedfactor);
        if (keep) g.put(t.turnfirst);
    }
    g.put(t.destgridx), g.put(t.destgridy), g.put(t.target), g.put(zero), g.put(t.selectflash), g.put(t.fullhp);
    g.put(t.terv);
    if (v < 85) g.put(t.tankflags);
    g.put(t.mennyi), g.put(t.side), g.put(t.origside);
    if (full) g.put(zero);
    if (v >= 87 && full) g.put(t.maxspeedfactor), g.put(t.accel), g.put(t.decel), g.put(t.steptimer);
    g.put(t.gridx), g.put(t.gridy);
    if (full) g.put(t.nextgridx), g.put(t.nextgridy), g.put(t.searchcount), g.put(t.regen);
    // The kind word has to come before both timer tables, since from version 85 its bits alone
    // tell how many timer items follow.
    g.put(t.weaponkinds);
    if (full) g.put(t.holoowner), g.put(t.holounit), g.put(t.paralysedtime), g.put(t.manipulatedtime);
    g.put(t.destx), g.put(t.desty);
    if (full) g.put(t.wantheading);
    g.put(t.aimangle);
    if (full) g.put(t.speed), g.put(t.dirx), g.put(t.diry);
    g.put(t.firerange);
    if (v >= 102) g.put(t.weaponmulti);
    if (v >= 95 && full) g.put(t.minelayers);
    if (v >= 86 && full) g.put(t.minesleft);
    per_kind(g, t.reload, t.weaponkinds, v);
    if (full) g.put(t.turnspeed);
    g.put(t.turretturnspeed);
    if (full) g.put(t.heading);
    g.put(t.turretangle), g.put(t.further), g.put(t.elevation), g.put(t.worldx), g.put(t.worldy), g.put(t.worldz);
    per_kind(g, t.reloadtime, t.weaponkinds, v);
    g.put(t.bodymatrix);
    g.put(t.slot), g.put(t.aigroup);
    // Each of the two tables is one item of 4 bytes per entry. An empty table leaves no item at
    // all, which the case of a unit of no tanks below relies on.
    g.raw(t.hp.data(), 4 * t.hp.size());
    g.raw(t.origin.data(), 4 * t.origin.size());
    g.put(t.tankflags2);
    if (full) g.put(t.pinned);
    g.put(t.sparebyte), g.put(t.selgroups);
    if (full) g.put(zero);
    g.put(t.aigoal);
    if (full) g.put(t.layingmines), g.put(t.lastminex), g.put(t.lastminey);
    g.put(t.hurttimer), g.put(t.lastattacker), g.put(t.building);
    if (full) {
        // The block is always 24 bytes: bytes 0 to 11 are copied from height onward, 12 to 19 stay
        // zero and 20 to 23 hold the state.
        uint8_t transporter[24] = {};
        std::memcpy(transporter, &t.transporter.height, 12);
        std::memcpy(transporter + 20, &t.transporter.state, 4);
        g.raw(transporter, 24);
    }
    g.put(t.turretshown), g.put(t.melyikalap);
}

// The battlefield record.
std::vector<uint8_t> golden_field(const WF& f, int v) {
    Golden g;
    const int32_t zero = 0;
    if (v >= 83) g.put(f.winner), g.put(zero);
    g.put(f.groupmaxsize);
    if (v >= 100) g.put(f.endcountdown);
    g.put(f.hanytank), g.put(f.rocketnum), g.put(f.paralyzernum), g.put(f.lasernum);
    g.put(f.finished);
    // All fighters go into one item, each with its first 8 bytes replaced by zeros, so the model
    // handles cannot make two streams differ.
    std::vector<uint8_t> fighters;
    for (const WF_Fighter& fi : f.fighters) {
        const auto* b = reinterpret_cast<const uint8_t*>(&fi);
        fighters.insert(fighters.end(), 8, 0);
        fighters.insert(fighters.end(), b + 8, b + sizeof fi);
    }
    g.raw(fighters.data(), fighters.size());
    g.put(f.fightersout), g.put(f.centreview), g.put(f.planet);
    for (float c : f.viewcamera) g.put(c);
    g.put(f.selfdestruct), g.put(f.attackerfleet), g.put(f.aistate), g.put(f.strikecharge), g.put(f.simulating);
    g.put(f.notwatching), g.put(f.retreat);
    // Writes one 32-bit flag per place of a pointer table, so gaps survive a load: a free place
    // followed by a rocket gives an item of 8 bytes holding 0 and 1. A table without places gives
    // no item.
    const auto presence = [&g](const auto& table) {
        std::vector<uint32_t> flags;
        for (const auto* e : table) flags.push_back(e != nullptr);
        g.raw(flags.data(), 4 * flags.size());
    };
    presence(f.rockets);
    // Rockets are written field by field and not as whole records, because their flag exists only
    // from version 87 on.
    for (const WF_Rocket* r : f.rockets) {
        if (!r) continue;
        for (float x : r->vel) g.put(x);
        for (float x : r->pos) g.put(x);
        g.put(r->life), g.put(r->target), g.put(r->speed), g.put(r->damage), g.put(r->shooter);
        if (v >= 87) g.put(r->flag);
    }
    presence(f.paralyzers);
    for (const WF_Paralyzer* p : f.paralyzers)
        if (p) g.record(*p);
    presence(f.lasers);
    for (const WF_Laser* l : f.lasers)
        if (l) g.record(*l);
    g.raw(f.Used.data(), f.Used.size());
    presence(f.Tanks);
    // The low bit of Used, not the pointer, decides whether a unit record follows, so a slot with
    // that bit set must hold a unit.
    for (size_t s = 0; s < f.Used.size(); ++s)
        if (f.Used[s] & 1) golden_unit(g, *f.Tanks[s], v);
    if (v >= 79) g.put(f.weather), g.put(f.background);
    return g.bytes;
}

// Warfare is global, so the world is reset before and after each test. The tests fill Warfare[0]
// and load into Warfare[5], which keeps source and copy apart.
class GroundSave : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        field().planet = 1;
    }
    void TearDown() override { Legacy_ResetAll(); }
    // A damaged record is reported as an internal check.
    const testsupport::AssertionCapture stream_checks;

    static WF& field() { return Warfare[0]; }
    // Dereferences the slot directly, so it may be used only for a slot that holds a unit; Unit
    // gives null for a free one.
    static WF_Tank& at(int s) { return *field().Unit(s); }

    // Mode 2 of LoadSave writes. A failed save is reported but the bytes are still returned, so
    // the comparison that follows can show how far it got.
    static std::vector<uint8_t> save(WF& f, int v) {
        testsupport::save_stream_write();
        EXPECT_TRUE(f.LoadSave(2, v));
        return testsupport::save_stream_bytes();
    }
    // The offset of the first byte where two streams differ (their common length when none).
    static size_t first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        // When one stream is the beginning of the other, this is the length of the shorter one.
        return i;
    }
    // Mode 1 of LoadSave reads. The position is checked only after success, since a refused stream
    // may be left at any point.
    static bool load(WF& f, const std::vector<uint8_t>& stream, int v) {
        testsupport::save_stream_read(stream);
        const bool ok = f.LoadSave(1, v);
        if (ok) {
            EXPECT_EQ(testsupport::save_stream_position(), stream.size()) << "the whole stream is read";
        }
        return ok;
    }

    // A battlefield with a mobile unit of every chassis, the turrets of building types 28 to 35, every mine kind,
    // a holo unit, projectiles of every table with free places, fighters in the air and battle-AI state.
    static void populate() {
        WF& f = field();
        const int designs[5] = {KEREKES, LANCTALP, 10, 11, testsupport::ground::AKNA};
        for (int c = 0; c < 5; ++c) {
            // Only designs 10 and 11 are made here, just before the units that use them.
            if (c == 2 || c == 3) testsupport::make_design(2, designs[c], 19 + c, {{163, 1}, {158, 1}});
            const int s = f.AddTank(designs[c], TankAlapHP[c], c == 4 ? 1 : 2, -1, true, 40 + 5 * c, 60);
            f.AddTank(designs[c], TankAlapHP[c], c == 4 ? 1 : 2, 3, true, 40 + 5 * c, 60);
            // Hit points, reload and target are moved off their starting values so that a lost
            // item shows up in the comparison.
            at(s).hp[1] -= 77;
            at(s).reload[0] = 12.5f;
            at(s).tankflags |= TF_TARGET;
            at(s).target = 0;
        }
        for (int type = 28; type <= 35; ++type) {
            const int b = EpuletNew(1, type, true, float(20 + 3 * (type - 28)), 150, 0);
            // A failed ASSERT in this helper leaves only populate, not the calling test, which
            // then goes on with a half-filled field.
            ASSERT_GT(b, 0) << type;
        }
        // The shifted kind gives every mine its own x: 0x4000, 0x8000, 0x10000 and 0x20000 land at
        // 101, 102, 104 and 108.
        for (uint32_t kind : {0x4000u, 0x8000u, 0x10000u, 0x20000u})
            f.AddMine(100 + int(kind >> 14), 100, 1, 3000, kind == 0x10000u ? 0x100u : kind == 0x20000u ? 0x2u : kind);
        const int holo = f.AddTank(KEREKES, 0x8000, 2, -1, false, 90, 90);
        // The link is set on both sides, so the stream holds a holounit and a holoowner that refer
        // to each other's slots.
        at(0).holounit = holo;
        at(holo).holoowner = 0;
        f.RemoveTankGroup(1); // a free slot in the middle
        const PONTTYPE p{-10, 100, 200, 0};
        f.AddRocket(&p, 80, 0, 2.0f, 1500, 2, true);
        f.AddRocket(&p, 80, 3, 2.0f, 1500, 2, false);
        f.AddLaser(&p, 300, 0, 1000, 2);
        f.AddManipulator(&p, 300, 0, 305, 2);
        f.AddSimpleGun(&p, 300, 0, 900, 4, 2);
        f.AddParalyzer(&p, 300, 0, 201);
        f.AddParalyzer(&p, 300, 0, 202);
        f.AddRepesz(1, 2, 3, 4, 5, 6);
        // Freeing the first rocket puts a gap before a used place. Later tests count on
        // rockets[1], lasers[0] and paralyzers[0] still being there.
        delete f.rockets[0];
        f.rockets[0] = nullptr;
        delete f.lasers[1];
        f.lasers[1] = nullptr;
        f.AddFighters(-500, 100, 100, -500);
        for (int k = 0; k < 7; ++k) f.RefreshFighters();
        for (int i = 0; i < 5; ++i) f.fighters[i].model.mb = 40 + i; // handles carry nothing
        f.aistate[2].plan = 3;
        f.aistate[2].ax = 12.5f;
        f.aistate[2].spare[4] = 10000;
        f.strikecharge[1][0] = 77;
        f.winner = 2;
        f.endcountdown = 33;
        f.weather = 2;
    }
};

TEST_F(GroundSave, TheStreamIsTheGoldenOneAndARoundTripWritesItAgain) {
    populate();
    ASSERT_GE(field().hanytank, 20);
    // The last change in the golden layout is at 102, so both versions give the same bytes here;
    // the two passes check that LoadSave treats them alike.
    for (const int v : {106, 102}) {
        SCOPED_TRACE(v);
        const std::vector<uint8_t> golden = golden_field(field(), v);
        // Writer and reader are tested apart: the save is compared with the golden bytes, then the
        // golden bytes themselves are loaded, so an error made equally on both sides cannot cancel
        // out.
        EXPECT_EQ(save(field(), v), golden);
        // The same copy is loaded in both passes, so the second load also has to replace what the
        // first one left.
        WF& copy = Warfare[5];
        ASSERT_TRUE(load(copy, golden, v));
        const std::vector<uint8_t> again = save(copy, v);
        EXPECT_EQ(again, golden) << "from byte " << first_difference(again, golden);
        EXPECT_EQ(copy.fightersout, 1);
        EXPECT_EQ(copy.fighters[3].model.mb, -1); // a new, empty handle
        EXPECT_EQ(copy.aistate[2].spare[4], 10000);
        EXPECT_EQ(copy.Unit(1), nullptr);
    }
}

TEST_F(GroundSave, AnEmptyBattlefieldHasNoPresenceBlocksAndNoSlotItem) {
    const std::vector<uint8_t> stream = save(field(), 106);
    EXPECT_EQ(stream, golden_field(field(), 106));
    // The fixed items: status 2, group size, countdown, four counts, finished, fighters, 2 flags, planet, 5 camera,
    // 2, AI, charges, simulating, 2 per-side blocks, weather and background.
    size_t items = 0;
    // Hops from length to length, adding 4 for the length itself. Only its two low bytes are read,
    // which is enough for items below 65536 bytes: the bytes 0x10 and 0x01 mean 272.
    for (size_t at = 0; at < stream.size(); ++items) at += 4 + (stream[at] | stream[at + 1] << 8);
    // The sum is 27. A presence block or slot item stored with length 0 would raise the count.
    EXPECT_EQ(items, 2u + 1 + 1 + 4 + 1 + 1 + 2 + 1 + 5 + 2 + 1 + 1 + 1 + 2 + 2);
    ASSERT_TRUE(load(Warfare[5], stream, 106));
    EXPECT_EQ(Warfare[5].hanytank, 0);
}

TEST_F(GroundSave, OlderVersionsReadTheirItemsAndTakeTheDefaultsOfTheMissingOnes) {
    populate();
    // These values differ from the defaults 2.5, 3 and 0, so the checks can tell an item that was
    // read from one that was filled in.
    field().Unit(0)->maxspeedfactor = 7;
    field().Unit(0)->minesleft = 9;
    field().Unit(0)->minelayers = 2;
    // The versions sit around the format changes: 76 has one timer value and no weather, 84 is the
    // last with complete turret records, 85 the first with leading flags and short turrets, and
    // 100 lacks only weaponmulti.
    for (const int v : {76, 84, 85, 100}) {
        SCOPED_TRACE(v);
        WF& copy = Warfare[5];
        ASSERT_TRUE(load(copy, golden_field(field(), v), v));
        const WF_Tank& t = *copy.Unit(0);
        EXPECT_EQ(copy.endcountdown, v >= 100 ? 33 : -1);
        EXPECT_EQ(copy.weather, v >= 79 ? 2 : 0);
        EXPECT_EQ(t.maxspeedfactor, v >= 87 ? 7.0f : 2.5f);
        if (v < 87) {
            EXPECT_EQ(t.accel, 0.15f);
        }
        EXPECT_EQ(t.minesleft, v >= 86 ? 9 : 3);
        EXPECT_EQ(t.minelayers, v >= 95 ? 2 : 0);
        // The item starts at 102, above every version in the list, so each pass must give the
        // default.
        EXPECT_EQ(t.weaponmulti, 1);
        // This rocket was added with false as its last argument, so a 1 here can come only from
        // the default.
        EXPECT_EQ(copy.rockets[1]->flag, v >= 87 ? 0 : 1); // before 87 every rocket was deflectable
        EXPECT_EQ(t.hp, field().Unit(0)->hp);
        if (v < 81) {
            // The single value in the stream is reload[0], which populate set to 12.5 on this
            // unit.
            for (float r : t.reload) EXPECT_EQ(r, 12.5f); // one value for every kind
        }
        // A turret of version 84 carries the full-only items; from 85 on they are left out.
        int turret = -1;
        for (int s = 0; s < field().hanytank && turret < 0; ++s)
            if (field().Unit(s) && (field().Unit(s)->tankflags & TF_TURRET)) turret = s;
        ASSERT_GE(turret, 0);
        // Checks the cut between 84 and 85: with the item left out, the turret's next cell must
        // read as 0.
        EXPECT_EQ(copy.Unit(turret)->nextgridx, v <= 84 ? field().Unit(turret)->nextgridx : 0);
    }
}

TEST_F(GroundSave, AWeaponlessUnitHasNoTimerItemsAndReadsBackItsDefaults) {
    const int s = field().AddTank(KEREKES, 10000, 1, -1, false, 50, 50);
    at(s).weaponkinds = 0;
    // Both timers are set away from what a load gives, 0 and 30, so the last two checks prove that
    // they were not stored.
    at(s).reload[0] = 5;
    at(s).reloadtime[0] = 7;
    Golden with, without;
    golden_unit(without, at(s), 106);
    at(s).weaponkinds = WF_WeaponBit[0];
    golden_unit(with, at(s), 106);
    // One weapon bit adds one item to each of the two timer tables, and each item is a 4-byte
    // length with a 4-byte value: 16 bytes in all.
    EXPECT_EQ(with.bytes.size(), without.bytes.size() + 2 * 8);
    at(s).weaponkinds = 0;
    ASSERT_TRUE(load(Warfare[5], save(field(), 106), 106));
    EXPECT_EQ(Warfare[5].Unit(s)->reload[0], 0.0f);
    EXPECT_EQ(Warfare[5].Unit(s)->reloadtime[0], 30.0f);
}

TEST_F(GroundSave, SavingChangesNothingAndLoadingTakesTheChassisTurn) {
    populate();
    WF_Tank& t = at(0);
    // The turn speed is in the stream, yet loading replaces it with the chassis value. 0.3 makes
    // it visible if the writer were to put that value into the source unit as well.
    t.turnspeed = 0.3f;
    t.targetrange = 99;
    // winnerset is not among the golden items, so the copy must end with 0 and not with this 1.
    field().winnerset = 1;
    const std::vector<uint8_t> stream = save(field(), 106);
    EXPECT_EQ(t.turnspeed, 0.3f);
    EXPECT_EQ(t.targetrange, 99.0f);
    EXPECT_EQ(field().winnerset, 1);
    ASSERT_TRUE(load(Warfare[5], stream, 106));
    EXPECT_FLOAT_EQ(Warfare[5].Unit(0)->turnspeed, TankAlapFordulas[t.melyikalap]);
    EXPECT_EQ(Warfare[5].winnerset, 0);
}

// The colony view draws a standing unit at its ground point with its ground matrix; a loaded one that had not moved
// since was drawn at the world's origin, its shadow alone left on its cell.
TEST_F(GroundSave, ALoadedUnitStandsWhereAndHowItWasPlaced) {
    // The height rises by 3 per step of hx and 2 per step of hy, so point (10, 5) lies at 40. On
    // this slope the ground matrices have something to get wrong.
    testsupport::install_terrain([](int hx, int hy) { return float(3 * hx + 2 * hy); });
    populate();
    std::vector<int> standing;
    for (int s = 0; s < field().hanytank; ++s) {
        WF_Tank* t = field().Unit(s);
        if (!t || (t->tankflags & (TF_TURRET | TF_MINE))) continue;
        // Each slot gets its own angles, slot 2 for example 2.5 and 0.8, so matrices swapped
        // between units would be noticed.
        t->heading = 0.7f + 0.9f * float(s);
        t->turretangle = 0.4f * float(s);
        // Must follow the new angles, because the placement compared after loading has to belong
        // to the heading and turret angle that are saved.
        t->SetTankPositionAndMatrix();
        standing.push_back(s);
    }
    ASSERT_GE(standing.size(), 4u);
    const std::vector<uint8_t> stream = save(field(), 106);
    ASSERT_TRUE(load(Warfare[5], stream, 106));
    for (const int s : standing) {
        SCOPED_TRACE(s);
        const WF_Tank& was = at(s);
        const WF_Tank& is = *Warfare[5].Unit(s);
        // Guards the test itself: if these entries were near zero, a matrix left at identity could
        // pass the comparison below.
        ASSERT_GT(std::fabs(was.groundmatrix[0][1]) + std::fabs(was.groundmatrix[1][0]), 0.01f) << "a tilted unit";
        // Points must match exactly, while the matrices are allowed a rounding difference of 1e-5.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(is.groundpoint[i], was.groundpoint[i]) << i;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(is.groundmatrix[r][c], was.groundmatrix[r][c], 1e-5f) << r << c;
                EXPECT_NEAR(is.turretmatrix[r][c], was.turretmatrix[r][c], 1e-5f) << r << c;
            }
    }
    EXPECT_EQ(save(Warfare[5], 106), stream) << "the drawn placement is no saved item";
}

TEST_F(GroundSave, DamagedStreamsAreRefusedAndLeaveTheFieldEmpty) {
    populate();
    // The search has no end of its own, so populate must have placed a turret before it runs.
    const int turret = [] {
        for (int s = 0;; ++s)
            if (field().Unit(s) && (field().Unit(s)->tankflags & TF_TURRET)) return s;
    }();
    // Buildings are targeted by negative numbers, so -(buildings + 1) is the first target past the
    // last slot.
    const int buildings = BuildingSlots(1);
    // Each entry spoils one value of a field that is otherwise valid, so a refusal can be put down
    // to that value. The golden writer checks nothing and lets the damage through into the stream.
    const std::vector<std::pair<const char*, std::function<void(WF&)>>> damage = {
        {"group size setting", [](WF& f) { f.groupmaxsize = 100000; }},
        {"side", [](WF& f) { f.Unit(0)->side = 19; }},
        {"owner", [](WF& f) { f.Unit(0)->origside = -1; }},
        {"chassis", [](WF& f) { f.Unit(0)->melyikalap = 5; }},
        {"target past the slots", [](WF& f) { f.Unit(0)->target = f.hanytank; }},
        {"target past the buildings", [buildings](WF& f) { f.Unit(0)->target = -(buildings + 1); }},
        {"holo link", [](WF& f) { f.Unit(0)->holounit = f.hanytank + 3; }},
        {"turret building", [turret, buildings](WF& f) { f.Unit(turret)->building = buildings + 1; }},
        {"slot", [](WF& f) { f.Unit(0)->slot = 2; }},
        {"cell far off the grid", [](WF& f) { f.Unit(0)->gridx = 1 << 30; }},
        {"next cell", [](WF& f) { f.Unit(0)->nextgridy = -1; }},
        {"destination cell", [](WF& f) { f.Unit(0)->destgridx = 200; }},
        {"last mine cell", [](WF& f) { f.Unit(0)->lastminey = -100000; }},
        {"world point", [](WF& f) { f.Unit(0)->worldx = 1e30f; }},
        {"destination point", [](WF& f) { f.Unit(0)->desty = std::numeric_limits<float>::quiet_NaN(); }},
        {"height", [](WF& f) { f.Unit(0)->worldz = std::numeric_limits<float>::infinity(); }},
        {"rocket position", [](WF& f) { f.rockets[1]->pos[1] = 1e12f; }},
        {"shot target point", [](WF& f) { f.lasers[0]->targetpos[2] = -1e12f; }},
        {"paralyser velocity", [](WF& f) { f.paralyzers[0]->vel[0] = std::numeric_limits<float>::infinity(); }},
        {"fighter position", [](WF& f) { f.fighters[3].x = 3e9f; }},
    };
    for (const auto& [name, spoil] : damage) {
        SCOPED_TRACE(name);
        WF& bad = field();
        // The field is rebuilt for every case so that damage does not pile up. The turret slot and
        // building count taken above stay valid because each rebuild makes the same world.
        Legacy_ResetAll();
        testsupport::build_ground_world();
        bad.planet = 1;
        populate();
        spoil(bad);
        const std::vector<uint8_t> stream = golden_field(bad, 106);
        EXPECT_FALSE(load(Warfare[5], stream, 106));
        // A refusal must also clear what had been read before the bad value turned up, as with the
        // fighter or shot cases.
        EXPECT_EQ(Warfare[5].hanytank, 0);
        EXPECT_EQ(Warfare[5].rocketnum + Warfare[5].lasernum + Warfare[5].paralyzernum, 0);
    }
    // Counts and sizes that the stream cannot hold, and a stream cut anywhere.
    Legacy_ResetAll();
    testsupport::build_ground_world();
    field().planet = 1;
    populate();
    const std::vector<uint8_t> good = golden_field(field(), 106);
    // A cut at 3 ends inside the very first length, and one byte short of the end breaks the last
    // item; the others fall in between.
    for (const size_t cut : {size_t(3), size_t(400), good.size() / 2, good.size() - 1}) {
        std::vector<uint8_t> shorter(good.begin(), good.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(load(Warfare[5], shorter, 106)) << cut;
        EXPECT_EQ(Warfare[5].hanytank, 0);
    }
    field().Unit(0)->mennyi = 0; // a unit of no tanks
    // Both tables are emptied along with the count, so the stream agrees with itself and only the
    // count of zero is left as a reason to refuse it.
    field().Unit(0)->hp.clear();
    field().Unit(0)->origin.clear();
    EXPECT_FALSE(load(Warfare[5], golden_field(field(), 106), 106));
    for (int32_t count : {-1, 100000}) {
        // The golden writer walks the Used table and not hanytank, so an impossible count can be
        // written without any unit behind it.
        WF empty;
        empty.hanytank = count;
        const std::vector<uint8_t> stream = golden_field(empty, 106);
        EXPECT_FALSE(load(Warfare[5], stream, 106)) << count;
    }
}

} // namespace
