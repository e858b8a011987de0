/*
 * Replays hand-made multiplayer commands on a small prepared world and compares the global tables,
 * screen state and message lines with what the commands should leave behind. A test packs commands
 * into byte records, a helper queues them as a turn and then lets the galaxy map code carry them
 * out, so the path is the one received records take. Traffic the other way is read from
 * Multi_SendLog, which collects what this machine sends. Nearly all state is global, so the
 * fixture rebuilds it before a test, and steps inside one test build on each other. A second
 * fixture adds a network host with a world snapshot, against which answers from other machines are
 * compared.
 */
#include "sources_base/galaxy/starmap_multi.h"

#include "sources_base/computer/mi.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/legacy_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// The fixture world (empire 1 the local player with planet 1, empire 2 with planet 2, planet 3 free), a fleet of
// each of the two empires, and money to spare.
class GalaxyCommands : public world_test {
protected:
    // Design numbers: the second index of Tervek and the values stored in pProdTerv. A to D are
    // ships and belong in production row 0; T is a ground unit, refused in row 0 but usable in row
    // 1.
    static constexpr int A = fixture::HARCOS, B = fixture::KOLONIZALO, C = fixture::TERRAFORMALO,
                         D = fixture::SZALLITO, T = fixture::TANK;

    // The base SetUp has to come first, because the money, production records and fleets set here
    // are laid over the world it builds.
    void SetUp() override {
        world_test::SetUp();
        for (int e = 1; e <= 3; ++e) Money[e] = 100000;
        // Comes after the balances are written, the same order the satellite test keeps when it
        // changes one empire's money. Writing Money alone would leave this step's bookkeeping at
        // the old amount.
        MoneyInit(true, 0);
        // Starts from the same blank record that tests copy to build a command 26, so a record
        // differs from the planet only where the test changed it.
        for (int p = 1; p <= 3; ++p) Bolygok[p].pGyartas = pGyartas0;
        // The positions matter beyond this point: the snapshot test expects 100 + 110 for empire
        // 1, and fleets that exchange ships with f1 are created on the same spot.
        f1 = fleet_with_ships(1, 100, 110, {A});
        f2 = fleet_with_ships(2, 300, 110, {A});
    }

    // Queues the records as one turn, then runs the command pass over them. An empty list is valid
    // too: the pass still runs and does its upkeep, which the selected-fleet test relies on.
    static void replay(std::initializer_list<Bytes> records) {
        replay_turn(records);
        MULTIGET_Starmap();
    }
    // Copies the struct's memory as it lies, padding included, because command 26 carries the
    // whole record as one field. A change to the struct's layout therefore changes the command's
    // format.
    static Bytes production_record(const BolygoGyartasTipus& g) {
        const auto* p = reinterpret_cast<const uint8_t*>(&g);
        return Bytes(p, p + sizeof g);
    }
    // The four slots of row s in building order; 0 means an empty slot.
    static std::vector<int> row(int p, int s) {
        const BolygoGyartasTipus& g = Bolygok[p].pGyartas;
        return {g.pProdTerv[s][0], g.pProdTerv[s][1], g.pProdTerv[s][2], g.pProdTerv[s][3]};
    }
    // A tag names a slot's entry independently of its position. Commands address a slot by tag, so
    // the order of the tags is as much a part of the result as the order of the designs.
    static std::vector<int> tags(int p, int s) {
        const BolygoGyartasTipus& g = Bolygok[p].pGyartas;
        return {g.pProdCimke[s][0], g.pProdCimke[s][1], g.pProdCimke[s][2], g.pProdCimke[s][3]};
    }
    // Command 29 from empire e on row s of planet p.
    static Bytes production(int e, int op, int p, int s, int tag, int value) {
        // Operation 1 lowers the quantity, 2 raises it, 3 toggles repeat, 4 sets the design (0
        // clears the slot) and 5 toggles fleet delivery. The fourth field stays 0 because the slot
        // is found by its tag, not by its position.
        return record(29, e, {i32(op), i32(p), i32(s), i32(0), i32(tag), i32(value)});
    }
    // Fills row 0 only, one unit per slot, so at most four designs fit. Tags and the remaining
    // time are left as they were; a test that needs a half-built head sets pProdHatra itself.
    static void fill_row(int p, std::vector<int> designs) {
        BolygoGyartasTipus& g = Bolygok[p].pGyartas;
        for (int k = 0; k < int(designs.size()); ++k) {
            g.pProdTerv[0][k] = int16_t(designs[k]);
            g.pProdDarab[0][k] = 1;
        }
    }

    // Indexes into Flottak, valid once SetUp has run. Index 0 is no fleet, and orders for it are
    // refused.
    int f1 = 0, f2 = 0;
};

// --- Records as they travel --------------------------------------------------------------------------------------

TEST_F(GalaxyCommands, HandWrittenFleetOrderAndProductionRecordsApply) {
    // 21: fleet f1, move (1) to a point (0) at x 200.0, y 100.0.
    const Bytes order = {0x15, 0x00, 0x01, 0x00,                                    // type 21, empire 1
                         0x04, 0x00, uint8_t(f1), 0x00, 0x00, 0x00,                  // fleet
                         0x04, 0x00, 0x01, 0x00, 0x00, 0x00,                         // movement type 1
                         0x04, 0x00, 0x00, 0x00, 0x00, 0x00,                         // target type 0
                         0x04, 0x00, 0x00, 0x00, 0x48, 0x43,                         // x 200.0f
                         0x04, 0x00, 0x00, 0x00, 0xC8, 0x42,                         // y 100.0f
                         0x00, 0x00};
    // 29: operation 4 (set design 1) on planet 1, row 0, slot field 3 (unused), tag 3.
    const Bytes set = {0x1D, 0x00, 0x01, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0x00,
                       0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x03, 0x00, 0x00, 0x00,
                       0x04, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Spelling out the bytes pins the format without the record() helper: type and empire as
    // two-byte little-endian numbers, then each field behind its two-byte length, and a zero
    // length to close. The x field, for example, is 00 00 48 43, which reads as 0x43480000, or
    // 200.0f.
    replay({order, set});
    EXPECT_EQ(Flottak[f1].fMozgasTipus, 1);
    EXPECT_EQ(Flottak[f1].fCelTipus, 0);
    EXPECT_EQ(Flottak[f1].fCelX, 200.0f);
    EXPECT_EQ(Flottak[f1].fCelY, 100.0f);
    // The tag named slot 2; with the slots before it empty the design moves to slot 0 and starts.
    EXPECT_EQ(row(1, 0), (std::vector<int>{A, 0, 0, 0}));
    EXPECT_EQ(Bolygok[1].pGyartas.pProdCimke[0][0], 1); // the tags stay where they are
    // A design arriving at the head of an idle row loads its full building time. pProdHatra has
    // one value per row, not per slot, since only the head is being built.
    EXPECT_EQ(Bolygok[1].pGyartas.pProdHatra[0], Tervek[1][A].tGyartasIdo);
}

TEST_F(GalaxyCommands, TheSynchronisationRequestIsAnsweredWithTheWholeSnapshot) {
    // 4321 is 0x10E1, which gives the bytes E1 10 in the expected head. The test never saves a
    // snapshot itself, so finding this time in the answer shows that the replay took a fresh one.
    Ido = 4321;
    replay({record(1026, 3)});
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    const MultiSendRecord& answer = Multi_SendLog[0];
    EXPECT_EQ(answer.type, 1025);
    // The request came from empire 3, but the answer carries the number of the local player, whose
    // world it describes.
    EXPECT_EQ(answer.empire, 1);
    ASSERT_EQ(answer.data.size(), 268u);
    EXPECT_EQ(std::memcmp(answer.data.data(), &SavedSynch, 268), 0);
    const Bytes head = {0x02, 0x00, 0x00, 0x00, 0xE1, 0x10, 0x00, 0x00}; // version 2, time 4321
    EXPECT_EQ(Bytes(answer.data.begin(), answer.data.begin() + 8), head);
}

// --- Production queue --------------------------------------------------------------------------------------------

TEST_F(GalaxyCommands, ClearingASlotMovesTheLaterOnesUpAndItsTagToTheEnd) {
    fill_row(1, {A, B, C, D});
    // Tag 2 names B, and value 0 clears it. C and D move up together with their tags, so tag 3
    // still means C afterwards, and the freed tag 2 waits on the empty last slot.
    replay({production(1, 4, 1, 0, 2, 0)});
    EXPECT_EQ(row(1, 0), (std::vector<int>{A, C, D, 0}));
    EXPECT_EQ(tags(1, 0), (std::vector<int>{1, 3, 4, 2}));
}

TEST_F(GalaxyCommands, ClearingAHalfDoneHeadRefundsHalfItsPrice) {
    // The refund follows building time: 300 of 600 are left, so half of the price of 1200 comes
    // back, 600. Price and times are set here so that the sum does not depend on the fixture's
    // designs.
    Tervek[1][A].tGyartasIdo = 600;
    Tervek[1][A].tAr = 1200;
    Tervek[1][B].tGyartasIdo = 300;
    fill_row(1, {A, B});
    Bolygok[1].pGyartas.pProdHatra[0] = 300;
    Bolygok[1].pGyartas.pProdKesz[0] = 0;
    const double before = MoneyTeruletenkent[1][1];
    replay({production(1, 4, 1, 0, 1, 0)});
    EXPECT_DOUBLE_EQ(MoneyTeruletenkent[1][1] - before, 600.0);
    EXPECT_EQ(row(1, 0), (std::vector<int>{B, 0, 0, 0}));
    EXPECT_EQ(Bolygok[1].pGyartas.pProdHatra[0], 300); // the new head starts
}

TEST_F(GalaxyCommands, QuantitiesStayWithinOneToAHundredWhateverTheCount) {
    fill_row(1, {A});
    // Added to the present quantity of 1, INT_MAX would overflow an int, so the limit has to be
    // applied without forming that sum. The result is the upper limit, 100.
    replay({production(1, 2, 1, 0, 1, INT_MAX)});
    EXPECT_EQ(Bolygok[1].pGyartas.pProdDarab[0][0], 100);
    // With 70 units already made, lowering the quantity from 100 to 1 would leave more finished
    // than ordered; that is why the finished count has to go back to 0.
    Bolygok[1].pGyartas.pProdKesz[0] = 70;
    replay({production(1, 1, 1, 0, 1, INT_MAX)});
    EXPECT_EQ(Bolygok[1].pGyartas.pProdDarab[0][0], 1);
    EXPECT_EQ(Bolygok[1].pGyartas.pProdKesz[0], 0); // below the quantity again
    // Repeat and fleet delivery toggle.
    replay({production(1, 3, 1, 0, 1, 0), production(1, 5, 1, 0, 1, 0)});
    EXPECT_EQ(Bolygok[1].pGyartas.pProdIsmetel[0][0], 1);
    EXPECT_EQ(Bolygok[1].pGyartas.pProdFlottaba[0][0], 1);
}

TEST_F(GalaxyCommands, TheLocalPlayersChangeRefreshesTheSlotButtonOnTheGalaxyMap) {
    // The panel's first lamps: a mesh each, unlit.
    CreateMainXVB();
    // prtext1 is the unlit picture and prtext3 the one for a slot that repeats.
    prtext1 = loadtexture("gyart_gr.bmp", 0);
    prtext3 = loadtexture("gyart_gr_3.bmp", 0);
    // Eight lamps stand for two rows of four slots, so the lamp index is row * 4 + slot. Each gets
    // a model under its own name, placed in the cache beforehand so that LoadBox can find it.
    for (int slot = 0; slot < 8; ++slot) {
        const std::string name = "lamp" + std::to_string(slot) + ".xvb";
        testsupport::cache_model(name.c_str(), testsupport::named_container({{"B", testsupport::as_node(testsupport::cube_mesh(1))}}));
        meshid lamp;
        AddToScene(LoadBox(name.c_str(), false), mainxvb, 1, &lamp);
        ASSERT_TRUE(GetSubMeshid(&lamp, &prsmesh[slot][3], 0));
        ChangeTexture(&prsmesh[slot][3], prtext1);
    }
    // The lamps show the selected planet on the current screen, so both have to be chosen before
    // the replay for a change on planet 1 to reach them.
    AktKep = 2;
    AktPlanet = 1;
    fill_row(1, {A, B});
    // Planet 2's change is empire 2's: only planet 1's slot 1 (row 0) lights, now that it repeats.
    replay({production(1, 3, 1, 0, 2, 0), production(2, 3, 2, 0, 1, 0)});
    // Tag 2 of row 0 is slot index 1, so exactly that lamp changes. A lit lamp 0 would mean that
    // empire 2's change to planet 2 had been drawn on planet 1's panel.
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(GetTexture(&prsmesh[slot][3]), slot == 1 ? prtext3 : prtext1) << slot;

}

// --- Ownership and ranges ---------------------------------------------------------------------------------------

TEST_F(GalaxyCommands, CommandsOnAnotherEmpiresObjectsChangeNothing) {
    // A second fleet of empire 1 on the same spot as f1, so that the transfer in the table has a
    // valid receiver.
    const int f1b = fleet_with_ships(1, 100, 110, {D});
    // Bases are stored from index 1 up to pSpBaseHany, so one base sits at index 1.
    Bolygok[1].pSpBase[1] = A;
    Bolygok[1].pSpBaseHany = 1;
    fill_row(1, {A});
    BolygoGyartasTipus g = pGyartas0;
    g.pProdTerv[0][0] = A;
    g.pProdDarab[0][0] = 5;
    const struct {
        const char* what;
        Bytes foreign, own; // the same command from empire 2 and from empire 1
    } cases[] = {
        {"20 split", record(20, 2, {i32(f1)}), record(20, 1, {i32(f1)})},
        {"21 order", record(21, 2, {i32(f1), i32(1), i32(0), f32(5), f32(5)}),
         record(21, 1, {i32(f1), i32(1), i32(0), f32(5), f32(5)})},
        {"23 sell base", record(23, 2, {i32(1), i32(1)}), record(23, 1, {i32(1), i32(1)})},
        {"25 setting", record(25, 2, {i32(1), i32(1), i32(0)}), record(25, 1, {i32(1), i32(1), i32(0)})},
        {"26 production record", record(26, 2, {i32(1), production_record(g)}),
         record(26, 1, {i32(1), production_record(g)})},
        {"28 transfer", record(28, 2, {i32(f1), i32(f1b), i32(A), i32(0), i32(1)}),
         record(28, 1, {i32(f1), i32(f1b), i32(A), i32(0), i32(1)})},
        {"29 production", production(2, 2, 1, 0, 1, 3), production(1, 2, 1, 0, 1, 3)},
        {"1024 redirect", record(1024, 2, {i32(1), i32(1)}), record(1024, 1, {i32(1), i32(1)})},
        {"1039 finish", record(1039, 2, {i32(1)}), record(1039, 1, {i32(1)})},
    };
    // Each command is tried twice: from empire 2 it must leave the hash alone, and from empire 1
    // it must change it. The second half proves the record is well formed and was refused for its
    // sender. The cases share one world and their order matters: 26 puts five of A in the row, 29
    // raises that to eight, and 1039 needs a row that is not empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = WorldHash();
        replay({c.foreign});
        EXPECT_EQ(WorldHash(), before);
        replay({c.own});
        EXPECT_NE(WorldHash(), before);
    }
}

TEST_F(GalaxyCommands, AFleetOrderForAnotherEmpiresFleetNeedsTheStoryFleetOrTheLocalEditor) {
    // The sender is empire 1 and the fleet belongs to empire 2; this identifier alone makes the
    // order acceptable.
    Flottak[f2].fAzonosito = 8072;
    replay({record(21, 1, {i32(f2), i32(1), i32(0), f32(5), f32(5)})});
    EXPECT_EQ(Flottak[f2].fMozgasTipus, 1);
    // Cleared so that the next order can get through only by way of the editor switch.
    Flottak[f2].fAzonosito = 0;
    DebugData[DEBUG_SCENEDIT] = 1;
    replay({record(21, 1, {i32(f2), i32(2), i32(1), f32(3), f32(0)})});
    EXPECT_EQ(Flottak[f2].fMozgasTipus, 2);
    // In a network game the other peers cannot know the editor switch.
    MultiPlayerMode = true;
    replay({record(21, 1, {i32(f2), i32(0), i32(0), f32(0), f32(0)})});
    // The switch is still on, but the order for movement 0 was refused, so the 2 from the previous
    // order stays. Accepting it would move the fleet on this machine only.
    EXPECT_EQ(Flottak[f2].fMozgasTipus, 2);
}

TEST_F(GalaxyCommands, OutOfRangeValuesAndMisshapenRecordsChangeNothing) {
    // Gives the commands something to act on. With an empty row or no base, a bad value might
    // change nothing simply because there was nothing to change.
    fill_row(1, {A});
    Bolygok[1].pSpBase[1] = A;
    Bolygok[1].pSpBaseHany = 1;
    BolygoGyartasTipus twin = pGyartas0, tank = pGyartas0, none = pGyartas0, many = pGyartas0, away = pGyartas0;
    // Each variant breaks one rule on an otherwise blank record. twin repeats tag 1 within row 1,
    // and away sends production to planet 2, which belongs to empire 2.
    twin.pProdCimke[1][2] = 1;
    tank.pProdTerv[0][0] = T;
    tank.pProdDarab[0][0] = 1;
    none.pProdTerv[0][0] = A;
    // T is allowed in row 1, so only the quantity of 101 is out of range here.
    many.pProdTerv[1][0] = T;
    many.pProdDarab[1][0] = 101;
    away.pAtiranyitas = 2;
    // Ordered comparisons with NaN are false, so a test of the form "below the minimum or above
    // the maximum" would let it pass. It needs a case of its own.
    const float nan = std::nanf("");
    // In a fleet order the x field doubles as an object number: target type 1 reads it as a planet
    // and type 2 as a fleet. That is why 99 and 999 are sent as floats.
    const struct {
        const char* what;
        Bytes rec;
    } cases[] = {
        {"21 no fleet", record(21, 1, {i32(0), i32(1), i32(0), f32(1), f32(1)})},
        {"21 fleet beyond the table", record(21, 1, {i32(999), i32(1), i32(0), f32(1), f32(1)})},
        {"21 movement 7", record(21, 1, {i32(f1), i32(7), i32(0), f32(1), f32(1)})},
        {"21 planet 99", record(21, 1, {i32(f1), i32(1), i32(1), f32(99), f32(0)})},
        {"21 fleet 999", record(21, 1, {i32(f1), i32(2), i32(2), f32(999), f32(0)})},
        {"21 target type 3", record(21, 1, {i32(f1), i32(1), i32(3), f32(1), f32(1)})},
        {"21 NaN", record(21, 1, {i32(f1), i32(1), i32(0), f32(nan), f32(1)})},
        {"21 short field", record(21, 1, {i16(f1), i32(1), i32(0), f32(1), f32(1)})},
        {"22 kind 3", record(22, 1, {i32(3), i32(3)})},
        {"22 planet 0", record(22, 1, {i32(0), i32(1)})},
        {"23 slot 2 of 1", record(23, 1, {i32(1), i32(2)})},
        {"23 slot 0", record(23, 1, {i32(1), i32(0)})},
        {"24 kind 3", record(24, 1, {i32(3), i32(3)})},
        {"24 planet 4", record(24, 1, {i32(4), i32(1)})},
        {"25 setting 11", record(25, 1, {i32(1), i32(11), i32(1)})},
        {"25 tax 8", record(25, 1, {i32(1), i32(8), i32(8)})},
        {"25 tax -1", record(25, 1, {i32(1), i32(8), i32(-1)})},
        {"25 autobuild 11", record(25, 1, {i32(1), i32(9), i32(11)})},
        {"25 priority 4", record(25, 1, {i32(1), i32(10), i32(4)})},
        {"25 from empire 0", record(25, 0, {i32(1), i32(2), i32(0)})},
        {"25 from empire 19", record(25, 19, {i32(1), i32(2), i32(0)})},
        {"26 a tag twice", record(26, 1, {i32(1), production_record(twin)})},
        {"26 a tank among ships", record(26, 1, {i32(1), production_record(tank)})},
        {"26 a design without quantity", record(26, 1, {i32(1), production_record(none)})},
        {"26 quantity 101", record(26, 1, {i32(1), production_record(many)})},
        {"26 redirect to a foreign planet", record(26, 1, {i32(1), production_record(away)})},
        {"26 63 bytes", record(26, 1, {i32(1), Bytes(63, 0)})},
        {"28 from place 0", record(28, 1, {i32(0), i32(f1), i32(A), i32(0), i32(1)})},
        {"28 design 99", record(28, 1, {i32(f1), i32(-1), i32(99), i32(0), i32(1)})},
        {"28 ship -1", record(28, 1, {i32(f1), i32(-1), i32(A), i32(-1), i32(1)})},
        {"29 operation 6", production(1, 6, 1, 0, 1, 1)},
        {"29 row 2", production(1, 2, 1, 2, 1, 1)},
        {"29 no slot has tag 9", production(1, 2, 1, 0, 9, 1)},
        {"29 design 99", production(1, 4, 1, 0, 2, 99)},
        {"29 a tank among ships", production(1, 4, 1, 0, 2, T)},
        {"1024 a foreign target", record(1024, 1, {i32(1), i32(2)})},
        {"1028 empire 9", record(1028, 1, {i32(9)})},
        {"1028 empire 0", record(1028, 1, {i32(0)})},
        {"1030 speed 4", record(1030, 1, {i32(4)})},
        {"1030 speed 0", record(1030, 1, {i32(0)})},
        {"1031 four bytes", record(1031, 1, {i32(1)})},
        {"1039 planet 0", record(1039, 1, {i32(0)})},
        {"1025 267 bytes", record(1025, 2, {Bytes(267, 0)})},
    };
    Multiplayer_speed = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = WorldHash();
        replay({c.rec});
        EXPECT_EQ(WorldHash(), before);
        // A refused record must also stay silent: a departure of empire 9 or a snapshot of 267
        // bytes may not put a line in the message log.
        EXPECT_TRUE(Szovegek[7].IsEmpty());
    }
    replay({record(1027, 1, {i32(0)}), record(1027, 1, {i32(-5)}), record(1027, 1, {i32(7)}),
            record(1027, 1, {i32(1000000)})});
    // Neither 0, -5, 7 nor 1000000 gets through, so the 3 set before the loop remains; 6 is then
    // accepted as the highest of these values that is allowed.
    EXPECT_EQ(Multiplayer_speed, 3);
    replay({record(1027, 1, {i32(6)})});
    EXPECT_EQ(Multiplayer_speed, 6);
    // A player joins a computer player's seat at a turn to come: not a human's seat, nor a turn past or far off.
    for (const Bytes& join : {record(2, 1, {i32(1), i32(datarecv_ido + 7)}), record(2, 1, {i32(3), i32(datarecv_ido)}),
                              record(2, 1, {i32(3), i32(datarecv_ido + 100)}), record(2, 1, {i32(9), i32(datarecv_ido + 7)})}) {
        // Seat 3 at datarecv_ido + 7 is accepted in the speed and pause test; here only the seat
        // or the turn departs from that. Seat 1 is human, seat 9 is no empire, the current turn is
        // too late and 100 ahead is too far. -1 means that no join is pending.
        replay({join});
        EXPECT_EQ(MultiPlayerJoinIdo, -1);
    }
}

TEST_F(GalaxyCommands, UnusedNumbersAndCommandOneAreTakenAndIgnored) {
    const double money = Money[1];
    // The last record is an ordinary tax step placed behind the ignored ones. If an unknown number
    // stopped the replay, the tax would not move.
    replay({record(1, 1, {i32(50000)}), record(5, 1, {i32(1)}), record(1022, 1), record(1035, 1, {i32(2)}),
            record(25, 1, {i32(1), i32(2), i32(0)})});
    EXPECT_EQ(Money[1], money);
    EXPECT_EQ(Bolygok[1].pAdo, 4); // the replay went past them
    // Asks for a record of any type from 0 to 32767; -1 means none is left. An ignored record that
    // stayed in the queue would turn up here.
    EXPECT_EQ(Multi_GetNextTipus(0, 32767), -1);
}

// --- Planet settings, bases, satellites, colonisers ----------------------------------------------------------------

TEST_F(GalaxyCommands, PlanetSettingsStepWithinTheirRangesAndCopyToOwnPlanets) {
    // Settings 1 and 2 lower and raise the tax, 3 and 4 the priority, while 8, 9 and 10 set a
    // value directly. Steps stop at the ends, 0 to 7 for tax and 0 to 3 for priority: setting 2
    // turns 3 into 4 but leaves 7 at 7. The member pointer lets one loop read back whichever field
    // a case concerns.
    const struct {
        int setting, start, value, expected;
        uint8_t BolygoTipus::*field;
    } cases[] = {
        {1, 0, 0, 0, &BolygoTipus::pAdo},        {2, 7, 0, 7, &BolygoTipus::pAdo},
        {2, 3, 0, 4, &BolygoTipus::pAdo},        {3, 0, 0, 0, &BolygoTipus::pPrioritas},
        {4, 3, 0, 3, &BolygoTipus::pPrioritas},  {4, 1, 0, 2, &BolygoTipus::pPrioritas},
        {8, 3, 7, 7, &BolygoTipus::pAdo},        {9, 1, 8, 8, &BolygoTipus::pAutoBuild},
        {10, 2, 0, 0, &BolygoTipus::pPrioritas},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Bolygok[1].*c.field = uint8_t(c.start);
        replay({record(25, 1, {i32(1), i32(c.setting), i32(c.value)})});
        EXPECT_EQ(Bolygok[1].*c.field, c.expected);
    }
    // 5: the tax goes to every planet of the sender that it still sees.
    Bolygok[3].pTulaj = 1;
    // -1 means empire 1 does not see planet 3 although it owns it, so the first copy must pass it
    // by. With 0 the same command brings its tax from 2 to 6. Planet 2 keeps its 2 because it
    // belongs to empire 2.
    Bolygok[3].pFelderites[1] = -1;
    Bolygok[1].pAdo = 6;
    Bolygok[2].pAdo = Bolygok[3].pAdo = 2;
    replay({record(25, 1, {i32(1), i32(5), i32(0)})});
    EXPECT_EQ(Bolygok[2].pAdo, 2);
    EXPECT_EQ(Bolygok[3].pAdo, 2);
    Bolygok[3].pFelderites[1] = 0;
    replay({record(25, 1, {i32(1), i32(5), i32(0)})});
    EXPECT_EQ(Bolygok[3].pAdo, 6);
}

// The screens list programmes 0 to 8, 0 to 6 for an empire of race 5: any other value is a forged record.
TEST_F(GalaxyCommands, AnAutobuildProgrammeNoScreenOffersIsRefused) {
    // 255 is listed beside -1 because pAutoBuild is a uint8_t: -1 narrowed before the range test
    // would arrive as 255, so both have to be refused.
    const struct {
        int race, value;
        bool taken;
    } cases[] = {{1, 0, true}, {1, 8, true}, {1, 9, false}, {1, 10, false}, {1, -1, false}, {1, 255, false},
                 {5, 6, true}, {5, 7, false}, {5, 8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "race " << c.race << " value " << c.value);
        PlayerFaj[1] = c.race;
        // 3 is none of the values tried below, so a refusal cannot be mistaken for an accepted
        // value.
        Bolygok[1].pAutoBuild = 3;
        replay({record(25, 1, {i32(1), i32(9), i32(c.value)})});
        EXPECT_EQ(Bolygok[1].pAutoBuild, c.taken ? c.value : 3);
    }
}

TEST_F(GalaxyCommands, SellingASpaceBaseClosesTheListAndPaysTheSalePrice) {
    BolygoTipus& b = Bolygok[1];
    // Entries run from 1 to pSpBaseHany without gaps. Selling number 1 therefore moves B from 2 to
    // 1 and C from 3 to 2 before the count drops to 2.
    b.pSpBase[1] = A;
    b.pSpBase[2] = B;
    b.pSpBase[3] = C;
    b.pSpBaseHany = 3;
    Tervek[1][A].tAr = 800;
    const double before = Money[1];
    replay({record(23, 1, {i32(1), i32(1)})});
    EXPECT_EQ(b.pSpBaseHany, 2);
    EXPECT_EQ(b.pSpBase[1], B);
    EXPECT_EQ(b.pSpBase[2], C);
    EXPECT_DOUBLE_EQ(Money[1] - before, 400.0); // the stand-in's sale price: half the price
}

TEST_F(GalaxyCommands, ASatelliteIsPlacedOnlyWhenTheSenderCanPay) {
    // The string table is flat while its numbers start at 1 on three levels, hence the three
    // subtractions. The test writes its own text into this entry to recognise the refusal message.
    const int item = (2 - 1) * STRING_GROUPS * STRING_ITEMS + (4 - 1) * STRING_ITEMS + (8 - 1);
    Stringek[item] = "Not enough money";
    // Set by hand so that the replay of the local player's own record can be seen to clear it.
    StarmapSatelliteElkuldve = true;
    // The fields are the planet and the kind of satellite. The kind is stored in pMuholdak under
    // the sender's number, and kind 2 costs 3000.
    replay({record(24, 1, {i32(3), i32(2)})});
    EXPECT_EQ(Bolygok[3].pMuholdak[1], 2);
    EXPECT_DOUBLE_EQ(Money[1], 100000.0 - 3000.0);
    EXPECT_FALSE(StarmapSatelliteElkuldve);

    // One below the 3000 just charged. The payment is judged on the sender's balance, so empire
    // 1's money does not help empire 2.
    Money[2] = 2999;
    MoneyInit(true, 2);
    replay({record(24, 2, {i32(3), i32(1)})});
    EXPECT_EQ(Bolygok[3].pMuholdak[2], 0);
    EXPECT_STREQ(HibaUzenetSzoveg, ""); // another machine's refusal is not shown here
    Money[1] = 100;
    MoneyInit(true, 1);
    replay({record(24, 1, {i32(2), i32(1)})});
    EXPECT_EQ(Bolygok[2].pMuholdak[1], 0);
    EXPECT_STREQ(HibaUzenetSzoveg, "Not enough money");
    // Emptied again so that the text does not stay in the string table for tests that run later.
    Stringek[item] = "";
}

TEST_F(GalaxyCommands, AColoniserOfTheSenderIsSentToThePlanet) {
    // B is the only coloniser in the world, so the count starts at 1. A goes along so that the
    // fleet still holds one ship after B has left.
    const int colony = fleet_with_ships(1, 190, 290, {A, B});
    StarmapKolonizaloElkuldve = true;
    replay({record(22, 2, {i32(3), i32(1)})}); // empire 2 has no coloniser: nothing moves
    EXPECT_EQ(OsszHanyKolonizalo[1], 1);
    replay({record(22, 1, {i32(3), i32(1)})});
    EXPECT_EQ(OsszHanyKolonizalo[1], 0);
    EXPECT_FALSE(StarmapKolonizaloElkuldve);
    EXPECT_EQ(Flottak[colony].fHanyHajo, 1); // the coloniser left in a fleet of its own
}

// --- Fleets -------------------------------------------------------------------------------------------------------

TEST_F(GalaxyCommands, ASplitOpensTheTransferOnlyOnTheSendersMachine) {
    StarmapTransferOnElkuldve = 1;
    const int fleets = OsszHanyFlotta;
    replay({record(20, 2, {i32(f2)})});
    // Empire 2's split is carried out in the world like any other, but the local player's waiting
    // flag and transfer panel must not react to it.
    EXPECT_EQ(StarmapTransferOnElkuldve, 1);
    EXPECT_EQ(OsszHanyFlotta, fleets + 1);
    // The new fleet was added at the end of the table, so after the replay its index equals
    // OsszHanyFlotta.
    EXPECT_EQ(Flottak[OsszHanyFlotta].fTulaj, 2);
    EXPECT_FALSE(StarmapTransferMode);

    // A name edit in progress: the edit works on this buffer through IOString and keeps the former
    // text in IOStringBackup. Opening the transfer has to cancel it, which puts "Old name" back
    // over "typed".
    char text[32] = "typed";
    IOString = text;
    std::strcpy(IOStringBackup, "Old name");
    IOMode = true;
    IOAzonosito = 22;
    // Set moving so that the stop shows. The new fleet starts at the same place, and a transfer
    // needs the two to stay together.
    Flottak[f1].fMozgasTipus = 1;
    replay({record(20, 1, {i32(f1)})});
    const int split = OsszHanyFlotta;
    EXPECT_EQ(StarmapTransferOnElkuldve, 0);
    EXPECT_EQ(Flottak[split].fTulaj, 1);
    EXPECT_EQ(Flottak[split].fx, Flottak[f1].fx);
    EXPECT_EQ(Flottak[f1].fMozgasTipus, 0);
    EXPECT_EQ(AktFleet, split);
    EXPECT_TRUE(StarmapTransferMode);
    EXPECT_EQ(StarmapTransferFlotta1, f1);
    EXPECT_EQ(StarmapTransferFlotta2, split);
    EXPECT_FALSE(IOMode);
    EXPECT_STREQ(text, "Old name");
    // The buffer is local to this test; leaving the global pointer on it would let later code
    // write to memory that is gone.
    IOString = nullptr;
}

TEST_F(GalaxyCommands, ATransferOfEverythingMovesTheShipsAndGroundUnitsFollowWhereThereIsRoom) {
    const int from = fleet_with_ships(1, 100, 110, {A, A, A, B});
    const int to = fleet_with_ships(1, 100, 110, {D});
    TankNew(from, T, 3);
    // Four ships but three places: each A has room for one ground unit and B for none. Taking all
    // three A away therefore leaves the tanks without room.
    ASSERT_EQ(Flottak[from].fMaxTank, 3);
    // The fields are giver, receiver, design, ship index and amount. An amount beyond what is
    // there means all of them, here three ships.
    replay({record(28, 1, {i32(from), i32(to), i32(A), i32(0), i32(1000000)})});
    EXPECT_EQ(Flottak[from].fHanyHajo, 1);
    EXPECT_EQ(Flottak[to].fHanyHajo, 4);
    // The three tanks lost their room in the giving fleet and follow into the receiver's four places.
    EXPECT_EQ(Flottak[from].fHanyTank, 0);
    EXPECT_EQ(Flottak[to].fHanyTank, 3);

    // Ground units of a design: the first stack, limited to the receiver's room.
    const int small = fleet_with_ships(1, 100, 110, {D});
    replay({record(28, 1, {i32(to), i32(small), i32(T), i32(0), i32(1000000)})});
    // The single D offers one place, so one of the three tanks crosses over and two stay behind.
    EXPECT_EQ(Flottak[small].fHanyTank, 1);
    EXPECT_EQ(Flottak[to].fHanyTank, 2);
    // Onto an own planet, and no ship is ever put on a planet.
    replay({record(28, 1, {i32(to), i32(-1), i32(T), i32(0), i32(2)}),
            record(28, 1, {i32(to), i32(-1), i32(A), i32(0), i32(2)})});
    // A negative place is a planet, so -1 is planet 1. The two remaining tanks land there, while
    // the order for ships of design A leaves all four in the fleet.
    EXPECT_EQ(Bolygok[1].pHanyTank, 2);
    EXPECT_EQ(Flottak[to].fHanyHajo, 4);
}

TEST_F(GalaxyCommands, AnEmptyFleetIsDeletedOnlyWhenItIsEmpty) {
    const int empty = FlottaNew("empty", 1, 0, 0, 0, 0);
    replay({record(27, 1, {i32(f1)}), record(27, 1, {i32(empty)})});
    EXPECT_EQ(Flottak[f1].fTulaj, 1);
    // A deleted fleet keeps its entry in the table and is marked free through its owner, so the
    // indexes of other fleets stay valid. f1 still has a ship and is left alone.
    EXPECT_EQ(Flottak[empty].fTulaj, SZABAD_FLOTTA);
}

TEST_F(GalaxyCommands, TheSelectedFleetFollowsWhatTheLocalPlayerMaySee) {
    const int hidden = fleet_with_ships(1, 0, 0, {A});
    Flottak[hidden].fAllapot |= fHidden;
    // An expected value of -1 means the selection stays on f2; 0 means it falls back to f1.
    const struct {
        const char* what;
        bool visible, debug;
        int expected;
    } cases[] = {{"visible", true, false, -1}, {"debug mode", false, true, -1}, {"lost from sight", false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StarmapMode = 2;
        AktFleet = f2;
        // Visibility is stored per viewer; index 1 is the local player.
        Flottak[f2].fLathato[1] = c.visible;
        DEBUGX = c.debug;
        // No command is needed: the selection is re-examined whenever the command pass runs.
        replay({});
        EXPECT_EQ(AktFleet, c.expected < 0 ? f2 : f1); // the first own fleet that is not hidden
        EXPECT_EQ(StarmapMode, 2);
    }
    DEBUGX = false;
    // No fleet left at all: back to planets.
    for (int f = 1; f <= OsszHanyFlotta; ++f) Flottak[f].fTulaj = SZABAD_FLOTTA;
    AktFleet = f2;
    replay({});
    EXPECT_EQ(StarmapMode, 1);
}

// --- Game-wide commands ----------------------------------------------------------------------------------------------

TEST_F(GalaxyCommands, ChatAndActionLinesGoToTheMessageLogCutToTheBuffer) {
    replay({record(1020, 2, {text("hello")})});
    EXPECT_STREQ(Szovegek[7], "Empire 2: hello");
    EXPECT_EQ(SzovegSzin[7], 3);
    replay({record(1021, 3, {text("added all weapons")})});
    EXPECT_STREQ(Szovegek[7], "Empire 3 added all weapons");
    EXPECT_EQ(SzovegSzin[7], 7);
    // A text field need not end in a NUL, so the reader has to stop at the field's length instead
    // of running on into the next bytes.
    replay({record(1020, 2, {Bytes{'a', 'b', 'c'}})}); // no NUL
    EXPECT_STREQ(Szovegek[7], "Empire 2: abc");
    // Of the 300 characters 159 survive. The limit applies to the sent text alone, since "Empire
    // 2: " is still written in full before it.
    const std::string longer(300, 'x');
    replay({record(1020, 2, {text(longer.c_str())})});
    EXPECT_EQ(std::string(Szovegek[7]), "Empire 2: " + std::string(159, 'x'));
}

TEST_F(GalaxyCommands, ALeavingPlayersEmpireGoesToTheComputer) {
    // 1 marks a human player and 2 the computer, so the departure is seen as this value going from
    // 1 to 2 while the number of machines drops from 2 to 1.
    PlayerKi[2] = 1;
    ProgramMachines = 2;
    testsupport::LogCapture log;
    replay({record(1028, 1, {i32(2)})});
    // Every peer says so in its log at the replay, naming the player.
    EXPECT_EQ(log.count("NETWORK: Empire 2 (empire 2) has left the game; the computer plays the empire"), 1);
    EXPECT_EQ(PlayerKi[2], 2);
    EXPECT_EQ(ProgramMachines, 1);
    EXPECT_STREQ(PlayerNev[2], "computer");
    EXPECT_STREQ(Szovegek[7], "Empire 2");
    EXPECT_EQ(SzovegSzin[7], 6);
    EXPECT_EQ(MiMennyiIdeigNemLehetTervUpgrade[2], 720); // the computer took the empire over
    // A player leaves once: another record for the same empire (a new host's after the old one's) changes nothing.
    Szovegek[7] = "";
    replay({record(1028, 1, {i32(2)}), record(1028, 1, {i32(3)})});
    // Empire 2 is already the computer's by now and empire 3 has no human to lose. Counting either
    // departure would take the number of machines below the one that remains.
    EXPECT_EQ(ProgramMachines, 1);
    EXPECT_TRUE(Szovegek[7].IsEmpty());
    EXPECT_EQ(log.count("has left the game"), 1);
}

TEST_F(GalaxyCommands, SpeedPauseJoinAndFinishCommands) {
    DebugData[DEBUG_LOG_OFF] = 1; // 1029 would empty the dump files of the working folder
    replay({record(1030, 1, {i32(3)}), record(1031, 1, {Bytes{1}}), record(2, 1, {i32(3), i32(datarecv_ido + 7)}),
            record(1029, 1)});
    EXPECT_EQ(IdoSpeed, 3);
    EXPECT_TRUE(IdoPause);
    EXPECT_EQ(MultiPlayerJoinKi, 3);
    EXPECT_EQ(MultiPlayerJoinIdo, datarecv_ido + 7);
    fill_row(1, {A});
    Bolygok[1].pGyartas.pProdHatra[0] = 50;
    // Finishing shows as the time left in row 0 going from 50 to -1, below zero and not just to
    // zero.
    replay({record(1039, 1, {i32(1)})});
    EXPECT_EQ(Bolygok[1].pGyartas.pProdHatra[0], -1);
    EXPECT_EQ(Bolygok[1].pGyartas.pProdHatra[1], 0); // an empty row is left alone
}

TEST_F(GalaxyCommands, AnEmpireTakenOverStartsFromTheDefaults) {
    // Starting values that all differ from the defaults 3, 1 and 2, so each reset is visible.
    // Planet 2 gets the same tax and serves as the control: it has another owner and must keep its
    // 7.
    Bolygok[1].pAdo = 7;
    Bolygok[1].pAutoBuild = 9;
    Bolygok[1].pPrioritas = 0;
    Bolygok[2].pAdo = 7;
    make_design(1, 40, 5);
    // The number reappears in the reset name, "Invention 5", so the new name comes from this field
    // and not from the slot number 40.
    Tervek[1][40].tAlapTalalmany = 5;
    const int colony = fleet_with_ships(1, 0, 0, {B});
    // Fleets with this flag keep their names, while the ordinary fleet f1 of the same empire loses
    // its own. f2 shows that another empire's fleets are not touched.
    Flottak[colony].fFlags |= fSpecKolonizalo;
    replay({record(2000, 1)});
    EXPECT_EQ(Bolygok[1].pAdo, 3);
    EXPECT_EQ(Bolygok[1].pAutoBuild, 1);
    EXPECT_EQ(Bolygok[1].pPrioritas, 2);
    EXPECT_EQ(Bolygok[2].pAdo, 7);
    EXPECT_STREQ(Tervek[1][40].tNev, "Invention 5");
    EXPECT_STREQ(Flottak[f1].fNev, "");
    EXPECT_STREQ(Flottak[colony].fNev, "Test");
    EXPECT_STREQ(Flottak[f2].fNev, "Test");
}

// --- Desynchronisation check ------------------------------------------------------------------------------------

// A network game of three player empires as the host sees it, with a snapshot taken at game time 6000.
class Desynch : public GalaxyCommands {
protected:
    // Save comes last because it copies the time and the sums as they are at that moment; later
    // changes to the world stay out of SavedSynch until it is saved again. ProgramPlayers limits
    // the sums to empires 1 to 3.
    void SetUp() override {
        GalaxyCommands::SetUp();
        ProgramPlayers = 3;
        MultiPlayerMode = SuperVisor = GameStarted = true;
        Ido = 6000;
        SavedSynch.Save();
    }
    // The same raw copy that travels in a 1025 record, so the struct's layout is part of the
    // network format.
    static Bytes answer(const SynchStruct& s) {
        const auto* p = reinterpret_cast<const uint8_t*>(&s);
        return Bytes(p, p + sizeof s);
    }
};

TEST_F(Desynch, TheSnapshotSumsEachEmpiresWorld) {
    const SynchStruct& s = SavedSynch;
    EXPECT_EQ(s.verzio, 2);
    EXPECT_EQ(s.ido, 6000);
    // RandSeed counts from 1 and seeds from 0, so seeds 0 to 19 hold RandSeed 1 to 20.
    EXPECT_EQ(s.seeds[0], RandSeed[1]);
    EXPECT_EQ(s.seeds[19], RandSeed[20]);
    EXPECT_EQ(s.bolygo[1], Bolygok[1].pLakossag + Bolygok[1].pHangulat);
    const FlottaTipus& f = Flottak[f1];
    // One fleet is enough for the comparison because f1 is the only fleet of empire 1 in this
    // world.
    EXPECT_EQ(s.flotta[1], f.fHanyHajo + f.fHanyTank + f.fOsszEro + f.fOsszTankEro);
    EXPECT_FLOAT_EQ(s.flottaHely[1], 100.0f + 110.0f);
    EXPECT_FLOAT_EQ(s.penz[1], float(MoneyMennyi(1, 0)));
    EXPECT_EQ(s.bolygo[4], 0); // beyond ProgramPlayers: untouched
    // Bytes on the wire: version, time, the first seed.
    uint8_t bytes[268];
    std::memcpy(bytes, &s, sizeof bytes);
    EXPECT_EQ(bytes[0], 2);
    // 6000 is 0x1770, so the two low bytes 70 and 17 hold the whole time, low byte first.
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 6000);
    uint32_t seed;
    std::memcpy(&seed, bytes + 8, 4);
    EXPECT_EQ(seed, RandSeed[1]);
    int32_t money;
    float money_f;
    // Eight bytes of version and time plus twenty seeds of four bytes put the planet sums at 88;
    // the money starts at 232. The extra 4 skips the entry for index 0 in both arrays.
    std::memcpy(&money_f, bytes + 232 + 4, 4);
    EXPECT_FLOAT_EQ(money_f, s.penz[1]);
    std::memcpy(&money, bytes + 88 + 4, 4);
    EXPECT_EQ(money, s.bolygo[1]);
}

TEST_F(Desynch, TheDesignChecksumCoversDesignsAndMarksDeadEmpires) {
    const int32_t before = SavedSynch.terv[2];
    // Flips a single bit of one design, so even the smallest difference has to show in the
    // checksum. The same flip is repeated below on the freed slot, where it must have no effect.
    Tervek[2][1].tPodDarab[1] ^= 4;
    SavedSynch.Save();
    EXPECT_NE(SavedSynch.terv[2], before);
    Tervek[2][1].tTipus = -1; // a free slot does not count
    SavedSynch.Save();
    const int32_t freed = SavedSynch.terv[2];
    Tervek[2][1].tPodDarab[1] ^= 4;
    SavedSynch.Save();
    EXPECT_EQ(SavedSynch.terv[2], freed);
    // For a dead empire the checksum is replaced by a fixed mark, so leftover designs no longer
    // matter.
    BirodalomEl[3] = 0;
    SavedSynch.Save();
    EXPECT_EQ(SavedSynch.terv[3], 9999);
}

TEST_F(Desynch, AnswersThatDifferAreReported) {
    // Every case changes one value in a copy of this machine's snapshot. Positions are allowed a
    // small tolerance: 0.00005 passes and 0.0002 does not, in either direction. Money, seeds and
    // planet sums have to match, and a differing time gets its own message.
    const struct {
        const char* what;
        void (*change)(SynchStruct&);
        const char* line; // null: matches
        int colour;
    } cases[] = {
        {"position 0.0002 higher", [](SynchStruct& s) { s.flottaHely[2] += 0.0002f; }, "Empire 2 sent invalid synch!", 2},
        {"position 0.0002 lower", [](SynchStruct& s) { s.flottaHely[2] -= 0.0002f; }, "Empire 2 sent invalid synch!", 2},
        {"position 0.00005 off", [](SynchStruct& s) { s.flottaHely[2] += 0.00005f; }, nullptr, 0},
        {"money", [](SynchStruct& s) { s.penz[1] += 1.0f; }, "Empire 2 sent invalid synch!", 2},
        {"a seed", [](SynchStruct& s) { s.seeds[19] ^= 1; }, "Empire 2 sent invalid synch!", 2},
        {"planet sum", [](SynchStruct& s) { s.bolygo[3] += 1; }, "Empire 2 sent invalid synch!", 2},
        {"time", [](SynchStruct& s) { s.ido = 5950; }, "Empire 2 sent synch at 5950, not at 6000!", 6},
        {"an empire beyond the players", [](SynchStruct& s) { s.bolygo[5] = 77; }, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Szovegek[7] = "";
        Desync = 0;
        SynchStruct other = SavedSynch;
        // Empire 2's real sum is 300 + 110 = 410, where neighbouring floats lie about 0.00003
        // apart and would blur offsets this small. At 1.5 they lie about 0.0000001 apart. Both
        // sides get the value, so only the case's change differs.
        other.flottaHely[2] = 1.5f;
        SavedSynch.flottaHely[2] = 1.5f;
        c.change(other);
        testsupport::LogCapture log;
        replay({record(1025, 2, {answer(other)})});
        // A failed check is also one line in the log, which a bug report carries when the screen is long gone.
        const int logged = log.count("Desync: the world check of empire 2 (Empire 2) at time " +
                                     std::to_string(other.ido) + " differs from this machine's at time 6000");
        // Desync holds the number of the empire that differed, here 2, and 0 when there is none.
        if (c.line) {
            EXPECT_STREQ(Szovegek[7], c.line);
            EXPECT_EQ(SzovegSzin[7], c.colour);
            EXPECT_EQ(Desync, 2);
            EXPECT_EQ(logged, 1);
        } else {
            EXPECT_TRUE(Szovegek[7].IsEmpty());
            EXPECT_EQ(Desync, 0);
            EXPECT_EQ(log.count("Desync:"), 0);
        }
    }
}

TEST_F(Desynch, EmpiresDeadOnThisMachineAreNotCompared) {
    SynchStruct other = SavedSynch;
    other.terv[3] = 1;
    other.bolygo[3] = 1;
    // Set after the snapshot was taken, and without saving again. The comparison therefore has to
    // look at the empire's present state, since the snapshot still holds ordinary sums for empire
    // 3.
    BirodalomEl[3] = 0;
    replay({record(1025, 2, {answer(other)})});
    EXPECT_TRUE(Szovegek[7].IsEmpty());
}

TEST_F(Desynch, MatchingAnswersClearTheMarkAndAreListedInDebugMode) {
    DEBUGX = true;
    // Marks empire 3 as differing; the match in its own record below is what clears the mark.
    Desync = 3;
    replay({record(1025, 1, {answer(SavedSynch)}), record(1025, 2, {answer(SavedSynch)}),
            record(1025, 3, {answer(SavedSynch)})});
    EXPECT_EQ(Desync, 0);
    // Replayed from the highest empire down; this machine's own answer is not listed.
    EXPECT_STREQ(Szovegek[7], "Empire 3, Empire 2 sent synch");
    EXPECT_EQ(SzovegSzin[7], 8);
    // Without debug mode nothing is said.
    DEBUGX = false;
    Szovegek[7] = "";
    replay({record(1025, 2, {answer(SavedSynch)})});
    EXPECT_TRUE(Szovegek[7].IsEmpty());
    // Another empire's match leaves the mark of the empire that differed.
    Desync = 3;
    replay({record(1025, 2, {answer(SavedSynch)})});
    EXPECT_EQ(Desync, 3);
}

TEST_F(Desynch, TheHostAsksEvery3000UnitsOrEvery81BattleTicks) {
    // A stored time later than the present one makes the next call take over the present time
    // without asking.
    last_synch = INT32_MAX;
    MULTISEND_Starmap(); // the first call adopts the time
    EXPECT_EQ(last_synch, 6000);
    EXPECT_TRUE(Multi_SendLog.empty());
    // Exactly 3000 units after 6000 is not yet enough; the request goes out at 3001.
    Ido = 9000;
    MULTISEND_Starmap();
    EXPECT_TRUE(Multi_SendLog.empty());
    Ido = 9001;
    MULTISEND_Starmap();
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 1026);
    EXPECT_TRUE(Multi_SendLog[0].data.empty());
    EXPECT_EQ(last_synch, 9001);
    // A loaded game that went back in time.
    Ido = 500;
    MULTISEND_Starmap();
    // The stored 9001 lay ahead of the new time, so it was replaced by 500 and nothing was sent.
    // Without this the host would stay silent until the game passed 12001 again.
    EXPECT_EQ(last_synch, 500);
    Ido = 3501;
    MULTISEND_Starmap();
    EXPECT_EQ(Multi_SendLog.size(), 2u);

    Multi_SendLog.clear();
    // Battle ticks are counted separately from game time: 80 calls stay silent, the 81st sends,
    // and the counter starts again at 0.
    for (int i = 0; i < 80; ++i) MULTISEND_SpWarSynch();
    EXPECT_TRUE(Multi_SendLog.empty());
    MULTISEND_SpWarSynch();
    EXPECT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(last_synch_spwar, 0);

    // Other machines keep time but never ask; a single-player game never asks.
    Multi_SendLog.clear();
    // The two rounds are a network game on a machine that is not the host, and a host outside a
    // network game. Both time and ticks go past their limits each round, so only the missing
    // condition keeps them silent.
    for (bool host : {false, true}) {
        SuperVisor = host;
        MultiPlayerMode = !host;
        Ido += 3001;
        MULTISEND_Starmap();
        for (int i = 0; i < 100; ++i) MULTISEND_SpWarSynch();
    }
    EXPECT_TRUE(Multi_SendLog.empty());
}

TEST_F(Desynch, DiagnosticTexts) {
    SynchStruct s = {};
    s.verzio = 2;
    s.ido = 77;
    // Each seed equals its index, so the text shows the shift by one: seed 0 is printed as 1:0 and
    // seed 19 as 20:19.
    for (int k = 0; k < 20; ++k) s.seeds[k] = uint32_t(k);
    s.bolygo[1] = 10;
    s.bolygo[2] = 20;
    s.flotta[1] = 3;
    s.terv[3] = 9999;
    s.penz[1] = 12.5f;
    s.penz[2] = 7.05f;
    s.flottaHely[1] = 1.5f;
    EXPECT_EQ(std::string(s.ToString1()), "ver 2, ido 77, rand:1:0 2:1 3:2 4:3 5:4 6:5 7:6 8:7 9:8 10:9 11:10 12:11 "
                                          "13:12 14:13 15:14 16:15 17:16 18:17 19:18 20:19 ");
    EXPECT_EQ(std::string(s.ToString2()),
              "bolygo:1:10 2:20 3:0 flotta:1:3 2:0 3:0 terv:1:0 2:0 3:9999 penz:1:12.50 2:7.5 3:0.0 ");
    // The three values are those of empires 1 to 3, the players of this game; unlike the other
    // sums they are printed without the empire's number.
    EXPECT_EQ(std::string(s.ToString3()), "flotta hely:1.500000 0.000000 0.000000 ");
}

} // namespace
