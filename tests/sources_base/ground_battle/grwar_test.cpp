/*
 * Exercises the ground battle's rules on plain records, without any scene objects or models. The
 * fixture resets the global world around each test and works on the first entry of Warfare, bound
 * to planet 1, so a test can set that planet's owner to choose who defends. Its helpers build a
 * unit straight into a free slot with chosen hit points and flags. A test then calls one
 * battlefield method and reads the slots back by number, which makes the order of creation part of
 * most expectations. The record tests at the start cover defaults, loading, statistics, way points
 * and the pointer flags of a saved game.
 */
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/ground_battle.h"
#include "tests/support/save_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Grwar : public ::testing::Test {
protected:
    // The reset comes first because it also clears the battlefield's planet. Tests that reset
    // again in a loop and depend on the owner have to set the planet anew.
    void SetUp() override {
        Legacy_ResetAll();
        field().planet = 1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static WF& field() { return Warfare[0]; }

    // A unit of the side and design with one tank of each given hit points.
    static int unit(int side, int design, std::vector<int> hp, uint32_t flags = 0) {
        // Fills the record by hand. The lists hp and origin and the count mennyi must grow
        // together, since the battlefield's methods address a tank by one index in both lists.
        const int s = field().NewUnitSlot();
        WF_Tank& t = *field().Tanks[size_t(s)];
        t.side = t.origside = side;
        t.terv = design;
        t.fullhp = 20000;
        // Or-ed in, so that the TF_CONSTRUCTED flag a new record starts with survives.
        t.tankflags |= flags;
        for (int h : hp) {
            t.hp.push_back(h);
            t.origin.push_back(7);
            ++t.mennyi;
        }
        return s;
    }
    // 20000 equals the fullhp that unit() sets, so these tanks are undamaged.
    static int tanks(int side, int design, int n, uint32_t flags = 0) {
        return unit(side, design, std::vector<int>(size_t(n), 20000), flags);
    }
    // Dereferences without a check: use it for occupied slots, and Unit() itself where null is a
    // valid answer.
    static WF_Tank& at(int s) { return *field().Unit(s); }
};

// --- Records -----------------------------------------------------------------------------------------------------

TEST_F(Grwar, NewBattlefieldHasItsDefaults) {
    const WF fresh;
    EXPECT_EQ(fresh.groupmaxsize, 1);
    EXPECT_EQ(fresh.finished, 1);
    EXPECT_EQ(fresh.endcountdown, -1);
    EXPECT_EQ(fresh.selfdestruct, -1);
    EXPECT_EQ(fresh.centreview, 1);
    EXPECT_EQ(fresh.hanytank, 0);
    for (int side = 0; side < 18; ++side) {
        EXPECT_EQ(fresh.strikecharge[side][0], 200);
        EXPECT_EQ(fresh.strikecharge[side][1], 300);
    }
    const float camera[5] = {-517.5549f, 499.8431f, -1100.0f, -0.05f, 6.145f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(fresh.viewcamera[i], camera[i]) << i;
    EXPECT_EQ(fresh.scene->sparks.planet, -1);
    EXPECT_EQ(fresh.scene->smoke.planet, -1);
    for (const WF_AIState& a : fresh.aistate) {
        EXPECT_EQ(a.plan, 0);
        EXPECT_EQ(a.phase, 0);
    }
}

TEST_F(Grwar, NewUnitHasItsDefaults) {
    const WF_Tank t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(t.bodymatrix[r][c], r == c ? 1.0f : 0.0f);
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(t.reloadtime[k], 30.0f);
        EXPECT_EQ(t.reload[k], 0.0f);
    }
    EXPECT_EQ(t.tankflags, TF_CONSTRUCTED);
    EXPECT_EQ(t.pinned, -1);
    EXPECT_EQ(t.target, WF_NONE);
    EXPECT_EQ(t.goalradius, -1);
    EXPECT_EQ(t.holounit, -1);
    EXPECT_EQ(t.mode, 2);
    EXPECT_EQ(t.transporter.state, 0x1u);
    // The height is checked against bounds instead of one value, and x must be a third of whatever
    // height was drawn: -1500 would give -500.
    EXPECT_GE(t.transporter.height, -1650.0f);
    EXPECT_LE(t.transporter.height, -1151.0f);
    EXPECT_FLOAT_EQ(t.transporter.x, t.transporter.height / 3);
    EXPECT_FALSE(t.GetMoving());
}

TEST_F(Grwar, LoadedUnitKeepsOnlyValidWeaponCountsAndTakesItsChassisTurn) {
    // Saved counts 0 to 2 are kept; -1, 3 and 1000 become 1. The turning speed is worked out from
    // the chassis (2 gives 0.70, 3 gives 0.50, the others here 0.65), so the 2.5 written below
    // must be overwritten.
    const struct {
        int saved, loaded, chassis;
        float turn;
    } cases[] = {{-1, 1, 0, 0.65f}, {0, 0, 2, 0.70f}, {1, 1, 3, 0.50f}, {2, 2, 4, 0.65f}, {3, 1, -1, 0.65f},
                 {1000, 1, 1, 0.65f}};
    for (const auto& c : cases) {
        WF_Tank t;
        t.weaponmulti = c.saved;
        t.melyikalap = c.chassis;
        t.turnspeed = 2.5f;
        t.AfterLoad(17);
        EXPECT_EQ(t.weaponmulti, c.loaded) << c.saved;
        EXPECT_FLOAT_EQ(t.turnspeed, c.turn);
        EXPECT_EQ(t.planet, 17);
    }
}

TEST_F(Grwar, GetMovingMeansACellOrATarget) {
    WF_Tank t;
    for (uint32_t flags : {uint32_t(TF_GRIDMOVE), uint32_t(TF_TARGET), uint32_t(TF_GRIDMOVE | TF_TARGET)}) {
        t.tankflags = flags;
        EXPECT_TRUE(t.GetMoving()) << flags;
    }
    // Attack-move and driving are set here to show that neither counts as moving by itself.
    t.tankflags = TF_ATTACKMOVE | TF_DRIVING;
    EXPECT_FALSE(t.GetMoving());
}

TEST_F(Grwar, StatisticsCountRepeatsInPlaceAndPutNewOnesFirst) {
    // The list after the three calls: (1, 3, -4) counted once at the head, then (0, 3, 12) counted
    // twice. The repeat raises the count where the element stands and does not bring it forward.
    WF_Statistics st;
    st.AddValue(0, 3, 12);
    st.AddValue(1, 3, -4);
    st.AddValue(0, 3, 12);
    ASSERT_NE(st.first, nullptr);
    EXPECT_EQ(st.first->kind, 1);
    EXPECT_EQ(st.first->count, 1);
    ASSERT_NE(st.first->next, nullptr);
    EXPECT_EQ(st.first->next->what, 12);
    EXPECT_EQ(st.first->next->count, 2);
    EXPECT_EQ(st.first->next->next, nullptr);
    st.AddValue(0, 4, 12); // another player: a new element
    EXPECT_EQ(st.first->player, 4);
    st.ResetAll();
    EXPECT_EQ(st.first, nullptr);
}

TEST_F(Grwar, WayPointsAreTakenInOrderUntilEmptied) {
    // Take reports success through its return value. Two points give two successes, and the third
    // call returns false until new points are added.
    WT_WayPoint w;
    w.Add(10, 20);
    w.Add(30, 40);
    int x = 0, y = 0;
    ASSERT_TRUE(w.Take(&x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    ASSERT_TRUE(w.Take(&x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_FALSE(w.Take(&x, &y));
    w.Empty();
    EXPECT_EQ(w.count, 0);
    EXPECT_EQ(w.cursor, 0);
}

TEST_F(Grwar, PointerFlagsTravelAsZeroOneZeroAndComeBackAsOneMarker) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    std::vector<WF_Rocket*> table = {nullptr, new WF_Rocket, nullptr};
    testsupport::save_stream_write();
    ASSERT_TRUE(loadsave_ptr(table, 3, 2));
    // The first four bytes are the length, 12 for three flags of four bytes each, low byte first.
    // Then come the flags 0, 1, 0. The pointer's value itself is not written, so the bytes are the
    // same on each run.
    const std::vector<uint8_t> golden = {12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}; // one item of three flags
    EXPECT_EQ(testsupport::save_stream_bytes(), golden);
    delete table[1];

    // Reading starts from an empty table: the call sizes it to three and makes an object where the
    // flag was 1.
    std::vector<WF_Rocket*> loaded;
    testsupport::save_stream_read(testsupport::save_stream_bytes());
    ASSERT_TRUE(loadsave_ptr(loaded, 3, 1));
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], nullptr);
    EXPECT_NE(loaded[1], nullptr);
    EXPECT_EQ(loaded[2], nullptr);
}

TEST_F(Grwar, PointerFlagsRefuseAShortStreamAndAnImpossibleCount) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    // The header promises 8 bytes, two flags, but one flag follows. The negative and the huge
    // count below must be refused as well.
    testsupport::save_stream_read({8, 0, 0, 0, 1, 0, 0, 0});
    std::vector<WF_Tank*> table;
    EXPECT_FALSE(loadsave_ptr(table, 2, 1));
    EXPECT_FALSE(loadsave_ptr(table, -1, 1));
    EXPECT_FALSE(loadsave_ptr(table, 100000, 1));
}

TEST_F(Grwar, NewUnitsTakeTheFirstFreeSlot) {
    const int a = tanks(1, 3, 1), b = tanks(1, 3, 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    field().RemoveTankGroup(a);
    EXPECT_EQ(field().Unit(a), nullptr);
    EXPECT_EQ(tanks(2, 3, 1), 0);
    // Slot 0 was refilled, so hanytank still says 2. Slots are looked up below that number: -1 and
    // 2 lie outside and give null.
    EXPECT_EQ(field().hanytank, 2);
    EXPECT_EQ(field().Unit(-1), nullptr);
    EXPECT_EQ(field().Unit(2), nullptr);
}

// --- Unit groups -------------------------------------------------------------------------------------------------

TEST_F(Grwar, EvensOutTwoUnits) {
    // Tanks go from the first unit to the second until they differ by at most one, with the odd
    // tank staying behind: 7 and 2 make 9, so 5 and 4. A difference of one, or a larger receiver,
    // moves nothing and returns false.
    const struct {
        int from, to;
        bool moved;
        int endFrom, endTo;
    } cases[] = {{7, 2, true, 5, 4}, {5, 4, false, 5, 4}, {6, 0, true, 3, 3}, {1, 5, false, 1, 5}, {3, 3, false, 3, 3}};
    for (const auto& c : cases) {
        Legacy_ResetAll();
        const int f = tanks(1, 3, c.from), t = tanks(1, 3, c.to);
        EXPECT_EQ(field().AtlagoldC(f, t), c.moved) << c.from << "/" << c.to;
        EXPECT_EQ(at(f).mennyi, c.endFrom) << c.from << "/" << c.to;
        EXPECT_EQ(at(t).mennyi, c.endTo) << c.from << "/" << c.to;
    }
}

TEST_F(Grwar, MovedTanksKeepTheirHitPointsAndOrigin) {
    // Tanks leave from the end of the list, so the one with 300 hit points moves, and its origin
    // must move along with it. The origin is set to -5 to tell it from the helper's 7.
    const int f = unit(1, 3, {100, 200, 300}), t = unit(1, 3, {});
    at(f).origin[2] = -5;
    field().RakjAt(f, t, 1);
    ASSERT_EQ(at(t).mennyi, 1);
    EXPECT_EQ(at(t).hp[0], 300);
    EXPECT_EQ(at(t).origin[0], -5);
    EXPECT_EQ(at(f).mennyi, 2);
    EXPECT_EQ(at(f).alivevalid, 0);
}

TEST_F(Grwar, FreeUnitPlacesCountOnlyMobileRealUnits) {
    // A side has 20 places. With 25 units the answer is 0 and not -5.
    for (int i = 0; i < 25; ++i) tanks(1, 3, 1);
    EXPECT_EQ(field().GetFreeGroupSpaceC(1), 0);
    EXPECT_EQ(field().GetFreeGroupSpaceC(2), 20);

    Legacy_ResetAll();
    for (int i = 0; i < 19; ++i) tanks(1, 3, 1);
    tanks(1, 3, 1, TF_TURRET);
    tanks(1, 3, 1, TF_MINE);
    tanks(1, 3, 1, TF_HOLOGRAM);
    EXPECT_EQ(field().GetFreeGroupSpaceC(1), 1);
}

TEST_F(Grwar, FirstFreeReusesADeadTank) {
    // A tank with 0 hit points is dead and its place is handed out again, leaving the count at 3.
    // Once index 1 lives, the list grows to index 3.
    const int s = unit(1, 3, {500, 0, 700});
    EXPECT_EQ(at(s).FirstFree(), 1);
    EXPECT_EQ(at(s).mennyi, 3);
    at(s).hp[1] = 10;
    // Set by hand so that the check below shows growing the list clears it.
    at(s).alivevalid = 1;
    EXPECT_EQ(at(s).FirstFree(), 3);
    EXPECT_EQ(at(s).mennyi, 4);
    EXPECT_EQ(at(s).alivevalid, 0);
}

TEST_F(Grwar, ShrinkingToThePinnedSizeUnpins) {
    // With the pin at 2, going from 4 to 3 tanks keeps it and going from 3 to 2 removes it.
    const int s = tanks(1, 3, 4);
    at(s).pinned = 2;
    at(s).DecreaseNum();
    EXPECT_EQ(at(s).pinned, 2);
    at(s).DecreaseNum();
    EXPECT_EQ(at(s).mennyi, 2);
    EXPECT_EQ(at(s).pinned, -1);

    at(s).pinned = 1;
    at(s).DecreaseNumC();
    EXPECT_EQ(at(s).pinned, 1) << "the C form leaves the pin alone";
}

TEST_F(Grwar, SplittingGivesTheNewTankFullHitPoints) {
    // Planet 1 belongs to side 2, which makes the unit of side 1 an attacker. That is why its new
    // half appears at (120, 120).
    Bolygok[1].pTulaj = 2;
    const int s = unit(1, 3, {20000, 100}, TF_SELECTED | TF_GRIDMOVE);
    at(s).tankflags2 = TF2_JUSTPLACED;
    at(s).transporter.state = 0x8;
    at(s).origin[1] = 44;
    // The second tank, with 100 hit points and origin 44, leaves. It keeps its origin but arrives
    // with 20000 hit points, the unit's fullhp.
    field().HalveGroupC(s);
    EXPECT_EQ(at(s).mennyi, 1);
    EXPECT_EQ(at(s).hp[0], 20000);
    const int n = 1;
    ASSERT_NE(field().Unit(n), nullptr);
    const WF_Tank& fresh = at(n);
    ASSERT_EQ(fresh.mennyi, 1);
    EXPECT_EQ(fresh.hp[0], 20000);
    EXPECT_EQ(fresh.origin[0], 44);
    EXPECT_EQ(fresh.terv, 3);
    EXPECT_EQ(fresh.side, 1);
    EXPECT_EQ(fresh.tankflags & TF_SELECTED, TF_SELECTED);
    EXPECT_EQ(fresh.tankflags2, TF2_JUSTPLACED);
    EXPECT_EQ(fresh.transporter.state, 0x8u);
    EXPECT_EQ(fresh.gridx, 120);
    EXPECT_EQ(fresh.gridy, 120);
    EXPECT_FALSE(fresh.tankflags & TF_GRIDMOVE) << "the new unit stands still";
    EXPECT_EQ(std::make_pair(fresh.destgridx, fresh.destgridy), std::make_pair(120, 120));
}

TEST_F(Grwar, SplittingSearchesByOwner) {
    // No buildings: the owner's search starts at (100, 100); an attacker's at (120, 120) inside the landing zone, then
    // at (100, 100) without it.
    const struct {
        int owner;
        bool zoneFull, terrainBlocked;
        int x, y; // the new unit's cell, -1 no split
    } cases[] = {
        {1, false, false, 100, 100},
        {2, false, false, 120, 120},
        {2, true, false, 100, 100},
        {2, true, true, -1, -1},
    };
    for (const auto& c : cases) {
        // Packs the case into one number: owner 2 with a full zone and open terrain reads 210.
        SCOPED_TRACE(c.owner * 100 + c.zoneFull * 10 + c.terrainBlocked);
        Legacy_ResetAll();
        field().planet = 1;
        Bolygok[1].pTulaj = c.owner;
        if (c.terrainBlocked) {
            testsupport::install_terrain(nullptr);
            testsupport::block_all_terrain();
        }
        if (c.zoneFull) {
            // Generate runs before the fill, so that the ones written over the 200 by 200 cells
            // are what the search sees.
            LandingZones[0].Generate();
            std::memset(LandingZones[0].zonemap, 1, 200 * 200);
        }
        const int s = tanks(1, 3, 2);
        field().HalveGroupC(s);
        EXPECT_EQ(at(s).mennyi, c.x == -1 ? 2 : 1);
        // Without a free cell the unit must keep both tanks, and there is no second slot to look
        // at.
        if (c.x == -1) continue;
        ASSERT_NE(field().Unit(s + 1), nullptr);
        EXPECT_EQ(std::make_pair(at(s + 1).gridx, at(s + 1).gridy), std::make_pair(c.x, c.y));
    }
}

TEST_F(Grwar, JoiningMergesTheSmallestUnitThatHasAPartner) {
    const int a = tanks(1, 3, 2), b = tanks(1, 5, 1), c = tanks(1, 3, 1), d = tanks(1, 3, 1);
    tanks(2, 3, 1); // another side
    ASSERT_TRUE(field().JoinTwoSmallestGroup(1));
    // Units c and d hold one tank each: the higher slot (d) merges into the highest other unit of its design (c).
    EXPECT_EQ(field().Unit(d), nullptr);
    EXPECT_EQ(at(c).mennyi, 2);
    EXPECT_EQ(at(a).mennyi, 2);
    EXPECT_EQ(at(b).mennyi, 1) << "design 5 has no partner";
}

TEST_F(Grwar, JoiningUnitsOfDifferentDesignsMergesNothing) {
    // Turrets and mines of one design stand still: they are no partners either.
    const struct {
        int slot, tanks;
    } units[] = {{tanks(1, 3, 1), 1}, {tanks(1, 4, 1), 1}, {tanks(1, 5, 2, TF_TURRET), 2}, {tanks(1, 5, 2, TF_MINE), 2}};
    EXPECT_FALSE(field().JoinTwoSmallestGroup(1));
    for (const auto& u : units) {
        ASSERT_NE(field().Unit(u.slot), nullptr) << u.slot;
        EXPECT_EQ(at(u.slot).mennyi, u.tanks) << u.slot;
    }
}

TEST_F(Grwar, SizeSearchesPreferTheLowestSlotAmongEquals) {
    tanks(1, 3, 2, TF_TURRET); // slot 0: counts for the real and design searches only
    // Slots 1 and 2 tie at 4 tanks, slots 3 and 4 at 1, and the lower slot wins both times.
    // Joining, tested above, takes the higher slot among equals instead.
    const int b = tanks(1, 3, 4), c = tanks(1, 3, 4), d = tanks(1, 3, 1);
    tanks(1, 3, 1);
    EXPECT_EQ(field().GreatestGroupSizeC(1), 4);
    EXPECT_EQ(field().GetRealGreatestGroupC(1), b);
    EXPECT_EQ(field().GetGreatestGroupC(1, 3), b);
    EXPECT_EQ(field().GetSmallestGroupC(1, 3), d);
    EXPECT_EQ(field().GetGreatestGroupC(1, 9), -1);
    EXPECT_EQ(field().GetSmallestGroupC(2, 3), -1);
    EXPECT_EQ(field().GreatestGroupSizeC(2), 0);
    (void)c;
}

TEST_F(Grwar, EqualizingEvensEachDesign) {
    // Design 3 holds 9 + 1 + 2 = 12 tanks, 4 for each of three units. Design 4 holds 6, so the
    // empty unit gets 3. Designs are not mixed.
    const int a = tanks(1, 3, 9), b = tanks(1, 3, 1), c = tanks(1, 3, 2), d = tanks(1, 4, 6), e = tanks(1, 4, 0);
    field().EqualizeC(1);
    EXPECT_EQ(at(a).mennyi + at(b).mennyi + at(c).mennyi, 12);
    for (int s : {a, b, c}) EXPECT_EQ(at(s).mennyi, 4) << s;
    EXPECT_EQ(at(d).mennyi, 3);
    EXPECT_EQ(at(e).mennyi, 3);
}

TEST_F(Grwar, RefitReachesOnlyMobileUnitsOfTheSideAndDesign) {
    const int a = tanks(1, 3, 1), b = tanks(1, 3, 1, TF_TURRET), c = tanks(2, 3, 1), d = tanks(1, 4, 1);
    // 9 is a marker value: a unit whose equipment is worked out again loses it.
    for (int s : {a, b, c, d}) at(s).firerange = 9;
    field().UpgradeTanks(1, 3, 8);
    EXPECT_EQ(at(a).terv, 8);
    EXPECT_EQ(at(b).terv, 3);
    EXPECT_EQ(at(c).terv, 3);
    EXPECT_EQ(at(d).terv, 4);
    // Only the refitted unit's equipment is worked out again (design 8 does not exist: no weapons).
    for (int s : {a, b, c, d}) EXPECT_EQ(at(s).firerange, s == a ? 1.0f : 9.0f) << s;
}

TEST_F(Grwar, SelectionIsBusyOnlyWhenASelectedUnitMovesOrAims) {
    tanks(1, 3, 1, TF_GRIDMOVE); // moving but not selected
    const int s = tanks(1, 3, 1, TF_SELECTED);
    EXPECT_FALSE(field().AnyMovementInSelection());
    at(s).tankflags |= TF_TARGET;
    EXPECT_TRUE(field().AnyMovementInSelection());
    at(s).tankflags &= ~TF_TARGET;
    tanks(1, 3, 1, TF_SELECTED | TF_GRIDMOVE);
    EXPECT_TRUE(field().AnyMovementInSelection());
}

TEST_F(Grwar, ResetEmptiesEveryBattlefield) {
    // Puts something into each kind of storage first, so the checks after the reset cannot pass on
    // a field that was empty anyway.
    tanks(1, 3, 2);
    field().rockets.push_back(new WF_Rocket);
    field().rocketnum = 1;
    field().battlestat.AddValue(0, 1, 2);
    field().selfdestruct = 100;
    Legacy_ResetAll();
    EXPECT_EQ(field().hanytank, 0);
    EXPECT_TRUE(field().rockets.empty());
    EXPECT_EQ(field().battlestat.first, nullptr);
    EXPECT_EQ(field().selfdestruct, -1);
}

} // namespace
