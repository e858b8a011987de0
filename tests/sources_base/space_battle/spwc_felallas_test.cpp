#include "sources_base/space_battle/spwc.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"
#include "tests/support/space_battle.h"
#include "tests/support/temp_home.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// A reset battle slot in the fixture world, with a data folder for the shipped formation files and a user data
// folder (in a temporary home) for the editor's.
class Formations : public world_test {
protected:
    void SetUp() override {
        DataManager::Terminate();
        world_test::SetUp();
        data = std::make_unique<LegacyDataDir>();
        ASSERT_TRUE(s.InitSpaceWar());
        s.aktiv = true;
    }
    void TearDown() override {
        felallasFree();
        world_test::TearDown();
        data.reset();
        DataManager::Terminate();
    }
    // Where the editor saves a formation and the loader looks first.
    std::string user_file(const std::string& name) const {
        return home.dir.file(".palevanegames/qtv/spacewar/" + name + ".bin");
    }
    int ship_at(int owner, RACSPONTTYPE p, int family = 1, int tipus = 0) {
        const int i = s.AddUjUrhajo(family, 0x8000 + tipus, 0, 0, 0, -1, -1);
        s.urhajok[i].tulaj = s.urhajok[i].eredetiTulaj = owner;
        s.setshippos(0, &p, i);
        return i;
    }
    TempHome home;
    SpwC& s = spw[0];
    std::unique_ptr<LegacyDataDir> data;
};

TEST_F(Formations, GridPointsAndPositionsConvertBothWays) {
    const PONTTYPE origin = {0, 0, 0, 0};
    RACSPONTTYPE g = {0, 0, 0, 77};
    s.pos2racspos(&origin, &g);
    EXPECT_EQ(g.x, 64);
    EXPECT_EQ(g.y, 64);
    EXPECT_EQ(g.z, 5);
    EXPECT_EQ(g.w, 77); // untouched
    const RACSPONTTYPE cases[] = {{0, 0, 0, 0}, {127, 127, 9, 0}, {64, 10, 2, 0}, {3, 100, 7, 0}};
    for (const RACSPONTTYPE& c : cases) {
        PONTTYPE p;
        s.racspos2pos(&c, &p);
        RACSPONTTYPE back = {};
        s.pos2racspos(&p, &back);
        EXPECT_EQ(back.x, c.x);
        EXPECT_EQ(back.y, c.y);
        EXPECT_EQ(back.z, c.z);
    }
    PONTTYPE p;
    const RACSPONTTYPE c = {65, 60, 7, 0};
    s.racspos2pos(&c, &p);
    EXPECT_FLOAT_EQ(p.y, 3);   // grid axis 0 runs along world y
    EXPECT_FLOAT_EQ(p.z, -12); // axis 1 along world z
    EXPECT_FLOAT_EQ(p.x, 6);   // axis 2 along world x
    const RACSPONTTYPE a = {1, 2, 3, 0}, b = {4, 6, 3, 9};
    EXPECT_FLOAT_EQ(SpwC::racstav(&a, &b), 5);
}

TEST_F(Formations, SavedFormationReadsBackWhole) {
    const int a = ship_at(1, {10, 20, 3, 0}, 1, 2);
    const int b = ship_at(2, {100, 90, 6, 0}, 1, 9);
    s.urhajok[b].utpontDarab = 3;
    s.urhajok[b].utpontok[1] = {101, 91, 6, 0};
    s.urhajok[b].utpontok[2] = {102, 92, 5, 4};
    s.urhajok[b].utpontok[3] = {7, 7, 7, 7}; // past the count: written as it stands
    const int dead = ship_at(1, {50, 50, 5, 0});
    s.urhajok[dead].hasznalt = false;
    ASSERT_TRUE(s.savefelallas("t"));
    ASSERT_TRUE(s.FelallasLoad("t"));

    ASSERT_EQ(aktfelallas.slotCount, 2);
    const felallashely& h0 = aktfelallas.slots[0];
    EXPECT_EQ(h0.pont.x, 10);
    EXPECT_EQ(h0.pont.y, 20);
    EXPECT_EQ(h0.pont.z, 3);
    EXPECT_EQ(h0.pont.w, 2); // the class
    EXPECT_EQ(h0.waypointCount, 1);
    const felallashely& h1 = aktfelallas.slots[1];
    EXPECT_EQ(h1.pont.w, 9);
    EXPECT_EQ(h1.waypointCount, 3);
    EXPECT_EQ(h1.slotWaypoints[2].y, 92);
    EXPECT_EQ(h1.slotWaypoints[2].w, 4);
    EXPECT_EQ(h1.slotWaypoints[3].z, 7);
    (void)a;
}

TEST_F(Formations, DamagedFilesAreRefusedAndLeaveTheFormationAlone) {
    const std::vector<felallashely> two = {formation_slot(1, 2, 3, 0), formation_slot(4, 5, 6, 1)};
    const std::string good = formation_file(two);
    std::string negative = good;
    negative[3] = char(0x80); // n = -2147483646
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short_count", good.substr(0, 3)},
        {"negative", negative},
        {"too_many", formation_file(std::vector<felallashely>(121, formation_slot(1, 1, 1, 0)))},
        {"beyond_file", formation_file(two, 3)},
        {"cut_slot", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases) write_formation(*data, c.name, c.bytes);
    write_formation(*data, "keep", formation_file({formation_slot(9, 9, 9, 3)}));
    ASSERT_TRUE(s.FelallasLoad("keep"));
    for (const auto& c : cases) {
        EXPECT_FALSE(s.FelallasLoad(c.name)) << c.name;
        ASSERT_EQ(aktfelallas.slotCount, 1) << c.name;
        EXPECT_EQ(aktfelallas.slots[0].pont.x, 9);
    }
    EXPECT_FALSE(s.FelallasLoad("missing"));

    // A file with no slots loads; way-point counts from the file are kept within 0..4.
    write_formation(*data, "none", formation_file({}));
    EXPECT_TRUE(s.FelallasLoad("none"));
    EXPECT_EQ(aktfelallas.slotCount, 0);
    std::vector<felallashely> counts = two;
    counts[0].waypointCount = 0;
    counts[1].waypointCount = 1000;
    write_formation(*data, "counts", formation_file(counts));
    ASSERT_TRUE(s.FelallasLoad("counts"));
    EXPECT_EQ(aktfelallas.slots[0].waypointCount, 0);
    EXPECT_EQ(aktfelallas.slots[1].waypointCount, 4);

    // Points off the grid are brought onto its edge; a slot's kind is left as it is.
    write_formation(*data, "far",
                    formation_file({formation_slot(-5, 200, INT32_MIN, 7, {{INT32_MAX, 3, 10, 2}, {1, -1, 4, 0}})}));
    ASSERT_TRUE(s.FelallasLoad("far"));
    const felallashely& far = aktfelallas.slots[0];
    EXPECT_EQ((std::array{far.pont.x, far.pont.y, far.pont.z, far.pont.w}), (std::array{0, 127, 0, 7}));
    EXPECT_EQ((std::array{far.slotWaypoints[0].x, far.slotWaypoints[0].y, far.slotWaypoints[0].z}),
              (std::array{127, 3, 9}));
    EXPECT_EQ(far.slotWaypoints[1].y, 0);
}

TEST_F(Formations, EditorLoadMakesMarkersOfKnownClasses) {
    std::vector<felallashely> slots = {formation_slot(10, 10, 5, 3), formation_slot(30, 10, 5, 99),
                                       formation_slot(50, 10, 5, -4, {{50, 10, 5, 0}, {51, 12, 5, 0}})};
    write_formation(*data, "ed", formation_file(slots));
    ship_at(1, {1, 1, 1, 0});
    spacewareditormode = true;
    ASSERT_TRUE(s.loadfelallas("ed"));
    ASSERT_EQ(s.urhajoDarab, 3);
    const int classes[3] = {3, 11, 0};
    for (int i = 0; i < 3; ++i) {
        const urhajotipus& h = s.urhajok[i];
        EXPECT_TRUE(h.hasznalt);
        EXPECT_EQ(h.faj, 18);
        EXPECT_EQ(h.tipus, classes[i]);
        EXPECT_EQ(h.terv, 0x8000 + classes[i]);
        EXPECT_EQ(h.racsPos.x, slots[size_t(i)].pont.x);
    }
    EXPECT_EQ(s.urhajok[2].utpontDarab, 2);
    EXPECT_EQ(s.urhajok[2].utpontok[1].y, 12);
    EXPECT_TRUE(s.urhajok[0].kijelolt);
    EXPECT_EQ(s.kijeloltHajo, 0);
    EXPECT_FALSE(s.loadfelallas("missing"));
}

TEST_F(Formations, SlotSearchTakesTheSmallestFittingKind) {
    // Slots far apart so that none covers another.
    const auto formation = [](std::vector<int> kinds) {
        felallasFree();
        aktfelallas.slotCount = int32_t(kinds.size());
        aktfelallas.slots = new felallashely[kinds.size()];
        for (size_t i = 0; i < kinds.size(); ++i) aktfelallas.slots[i] = formation_slot(10 + 20 * int(i), 10, 5, kinds[i]);
    };
    const struct {
        std::vector<int> kinds;
        int tipus, want;
    } cases[] = {
        {{0, 2, 3, 5, 11}, 4, 2},  // class 4 takes kind 3
        {{0, 2, 7, 5, 11}, 4, 3},  // else the smallest of 4..10
        {{0, 1, 2, 11}, 6, -1},    // never 0..2 or 11
        {{2, 1, 1, 3}, 1, 1},      // the first of the smallest
        {{3, 11, 0, 11}, 9, 1},    // a space base takes only kind 11
        {{3, 4, 0}, 8, -1},
        {{-1, 0}, 0, 1},           // a taken slot is skipped
    };
    for (const auto& c : cases) {
        formation(c.kinds);
        const int got = helykeres(&aktfelallas, c.tipus, 1);
        EXPECT_EQ(got, c.want) << "class " << c.tipus;
        if (got >= 0) {
            EXPECT_EQ(aktfelallas.slots[got].pont.w, -1);
        }
    }
    // A slot within the two models' reach is taken with the chosen one.
    felallasFree();
    aktfelallas.slotCount = 3;
    aktfelallas.slots = new felallashely[3]{formation_slot(10, 10, 5, 0), formation_slot(12, 10, 5, 3),
                                            formation_slot(30, 10, 5, 0)};
    EXPECT_EQ(helykeres(&aktfelallas, 3, 1), 1); // battleship of family 1: 1024 x 0.005 each, 2 cells apart
    EXPECT_EQ(aktfelallas.slots[0].pont.w, -1);
    EXPECT_EQ(aktfelallas.slots[2].pont.w, 0);
}

TEST_F(Formations, TurningAFormationAboutTheGridCentre) {
    aktfelallas.slotCount = 1;
    aktfelallas.slots = new felallashely[1]{formation_slot(70, 50, 3, 0, {{70, 50, 3, 0}, {80, 40, 2, 1}})};
    const PONTTYPE ahead = {0, 1, 0, 0};
    felallasforgat(&aktfelallas, &ahead);
    EXPECT_EQ(aktfelallas.slots[0].pont.x, 70);
    EXPECT_EQ(aktfelallas.slots[0].pont.y, 50);
    const PONTTYPE right = {2, 0, 5, 0}; // z ignored, length ignored
    felallasforgat(&aktfelallas, &right);
    EXPECT_EQ(aktfelallas.slots[0].pont.x, 50);  // gy
    EXPECT_EQ(aktfelallas.slots[0].pont.y, 58);  // 128 - gx
    EXPECT_EQ(aktfelallas.slots[0].pont.z, 3);
    EXPECT_EQ(aktfelallas.slots[0].slotWaypoints[1].x, 40);
    EXPECT_EQ(aktfelallas.slots[0].slotWaypoints[1].y, 48);
    EXPECT_EQ(aktfelallas.slots[0].slotWaypoints[1].w, 1);
}

// One slot of kind 0 south of the centre, as "f"; each side brings one destroyer design 10.
class Facing : public Formations {
protected:
    void SetUp() override {
        Formations::SetUp();
        write_formation(*data, "f", formation_file({formation_slot(64, 40, 5, 0)}));
        for (int e = 1; e <= 4; ++e) {
            battle_design(e, 10, 5, 100);
            int32_t f = battle_fleet(e, 10, 1);
            hozzaad(e, f);
        }
    }
    void hozzaad(int e, int f) {
        oldaltipus& o = s.oldalak[e];
        delete[] o.belepoHajok;
        o.belepoHajok = new hajolistatipus[1]{{e, 10, e, OsszHanyHajo, 0, -1, 0}};
        o.belepoHajoDarab = 1;
        (void)f;
    }
    RACSPONTTYPE place(int side) {
        felallasFree();
        EXPECT_TRUE(s.FelallasLoad("f"));
        s.felallit(side);
        felallasFree();
        const int slot = s.oldalak[side].belepoHajok[0].listSlot;
        EXPECT_GE(slot, 0);
        return slot >= 0 ? s.urhajok[slot].racsPos : RACSPONTTYPE{};
    }
};

TEST_F(Facing, FirstSideKeepsTheFormationLaterSidesTurnTowardsTheGroups) {
    RACSPONTTYPE a = place(1);
    EXPECT_EQ(a.x, 64);
    EXPECT_EQ(a.y, 40);
    RACSPONTTYPE b = place(2); // faces the first group: the slot turns to the other side
    EXPECT_EQ(b.x, 64);
    EXPECT_EQ(b.y, 88);
    RACSPONTTYPE c = place(3); // two opposite groups: perpendicular to them
    EXPECT_EQ(c.x, 40);
    EXPECT_EQ(c.y, 64);
    // Three groups: the negated mean of their vectors, (1, 0) here, so the side faces away from the third group.
    RACSPONTTYPE d = place(4);
    EXPECT_EQ(d.x, 88);
    EXPECT_EQ(d.y, 64);
    // Every placed ship looks at the centre.
    const urhajotipus& h = s.urhajok[s.oldalak[2].belepoHajok[0].listSlot];
    EXPECT_NEAR(h.iranyVektor[2], -1.0f, 1e-5f);
}

TEST_F(Facing, PlacingAgainKillsTheSidesShipsAndMakesThemAnew) {
    place(1);
    const int first = s.oldalak[1].belepoHajok[0].listSlot;
    write_formation(*data, "f", formation_file({formation_slot(20, 20, 5, 0)}));
    const RACSPONTTYPE again = place(1);
    EXPECT_EQ(again.x, 20);
    EXPECT_EQ(s.oldalak[1].belepoHajok[0].listSlot, first); // the dead slot is the first free one
    int alive = 0;
    for (int i = 0; i < s.shipSlots(); ++i) alive += s.urhajok[i].hasznalt;
    EXPECT_EQ(alive, 1);
}

TEST_F(Facing, ABusySlotIsNotTakenAgain) {
    ship_at(0, {64, 40, 5, 0}); // an asteroid (no group to face) stands on the slot
    place(1);
    const int slot = s.oldalak[1].belepoHajok[0].listSlot;
    EXPECT_EQ(s.urhajok[slot].racsPos.x, 64);
    EXPECT_EQ(s.urhajok[slot].racsPos.y, 64); // no slot left: the grid centre
}

TEST_F(Formations, PlayerSelectionTakesOwnShipsAndOwnGuns) {
    s.jatekos = 1;
    ship_at(1, {10, 10, 5, 0});
    const int retreating = ship_at(1, {20, 10, 5, 0});
    s.urhajok[retreating].visszavonul = true;
    const int own = ship_at(1, {30, 10, 5, 0});
    ship_at(2, {40, 10, 5, 0});
    s.bolygoTulaj = 1;
    s.bolygofegyverhozzaad(113, 1, 0, 1);
    s.bolygofegyverhozzaad(121, 1, 0, 2);
    s.flottafelallit();
    EXPECT_EQ(s.kijeloltDarab, 4);
    EXPECT_EQ(s.kijeloltHajoDarab, 2);
    EXPECT_EQ(s.kijeloltAgyuDarab, 2);
    EXPECT_EQ(s.sajatKijelolt, 4);
    EXPECT_EQ(s.kijeloltHajo, 1);
    EXPECT_EQ(s.kijeloltFajta, 2);
    EXPECT_TRUE(s.urhajok[own].kijelolt);
    EXPECT_FALSE(s.urhajok[retreating].kijelolt);
    s.bolygoTulaj = 2;
    s.flottafelallit();
    EXPECT_EQ(s.kijeloltDarab, 2);
    EXPECT_EQ(s.kijeloltHajo, own);
    EXPECT_EQ(s.kijeloltFajta, 1);
}

TEST_F(Formations, GridOverlayLinesFadeTowardsTheEdges) {
    s.sceneScale = 1;
    s.initracs();
    // Line 0 of axis 0 (slots 1..3): at y = -190.5, from z = -96 out to -192 and so on; alpha 255 at the edge.
    const spwvonal& l0 = s.gridLines[1];
    EXPECT_FLOAT_EQ(l0.x1, 18);
    EXPECT_FLOAT_EQ(l0.y1, -190.5f);
    EXPECT_FLOAT_EQ(l0.z1, -96);
    EXPECT_FLOAT_EQ(l0.z2, -192);
    EXPECT_EQ(l0.c1, 0xFF402000u);
    EXPECT_EQ(l0.c2, 0u); // the outer end fades out
    EXPECT_FLOAT_EQ(s.gridLines[2].z2, 96);
    EXPECT_EQ(s.gridLines[2].c2, 0xFF402000u);
    // The middle lines are 192.
    EXPECT_EQ(s.gridLines[1 + 3 * 64].c1, 0xC0402000u);
    // Line 16 of axis 0: h = 16 / 32 = 0.5, alpha 255 - 31.5.
    EXPECT_EQ(s.gridLines[1 + 3 * 16].c1 >> 24, 223u);
    // Axis 1 lines run along y at a z.
    const spwvonal& m0 = s.gridLines[1 + 3 * 128];
    EXPECT_FLOAT_EQ(m0.z1, -190.5f);
    EXPECT_FLOAT_EQ(m0.y2, -192);
    EXPECT_EQ(s.gridLines[768].c2, 0u);
    spacewareditormode = true;
    s.initracs();
    EXPECT_EQ(s.gridLines[1].c2, 0x40402000u);
}

TEST_F(Formations, ReFormationPutsShipsOnTheBuiltInPointsByClass) {
    const int a = ship_at(1, {40, 40, 5, 0}, 1, 0);
    const int b = ship_at(1, {44, 40, 5, 0}, 1, 3); // a battleship: not on the wedge's small-ship points
    const int c = ship_at(2, {90, 90, 5, 0}, 1, 0);
    s.felallas(1, -1, 0, true);
    // Centre (42, 40) lies towards -y and -z of the grid: sy = sz = -1, an offset (x, y) turns to (-x - y, x - y).
    // The first wedge point (0, 0) is the centre itself.
    EXPECT_EQ(s.urhajok[a].racsPos.x, 42);
    EXPECT_EQ(s.urhajok[a].racsPos.y, 40);
    const felallaspont& p = felallasok[0][20]; // the first point for classes 2 and 3
    EXPECT_EQ(s.urhajok[b].racsPos.x, 42 - p.x - p.y);
    EXPECT_EQ(s.urhajok[b].racsPos.y, 40 + p.x - p.y);
    EXPECT_EQ(s.urhajok[c].racsPos.x, 90); // another side stays
    // Without place the ships are ordered there instead.
    s.felallas(2, -1, 1, false);
    EXPECT_EQ(s.urhajok[c].racsPos.x, 90);
    EXPECT_FLOAT_EQ(s.urhajok[c].varakozas, -1.0f);
}

TEST_F(Formations, TriangleSubdivisionSplitsAtInnerPoints) {
    const PONTTYPE points[] = {{0, 0, 0, 0}, {2, 2, 0, 0}, {9, 9, 0, 0}};
    PONTTYPE out[128];
    int n = 0;
    teruletkeres(0, 0, 6, 0, 0, 6, points, 3, out, &n);
    ASSERT_EQ(n, 3);
    float area = 0;
    for (int i = 0; i < n; ++i) area += out[i].z;
    EXPECT_FLOAT_EQ(std::fabs(area), std::fabs(terulet2(0, 0, 6, 0, 0, 6)));
    EXPECT_FLOAT_EQ(out[0].x, (0 + 6 + 2) / 3.0f);
}

} // namespace

namespace {

using namespace testsupport;

// The formation editor's board in slot 0, saving into the user data folder.
class FormationEditor : public Formations {
protected:
    void SetUp() override {
        Formations::SetUp();
        spacewareditormode = true;
        forgaspont = {7, 8, 9, 0};
        s.initeditor();
    }
    std::string file(const std::string& name) const {
        std::ifstream in(user_file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static int32_t i32(const std::string& b, size_t at) {
        int32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    }
};

TEST_F(FormationEditor, TheBoardStartsWithOneUnitOfClassZero) {
    EXPECT_TRUE(s.aktiv);
    ASSERT_EQ(s.urhajoDarab, 1);
    EXPECT_TRUE(s.urhajok[0].hasznalt);
    EXPECT_EQ(s.urhajok[0].tipus, 0);
    EXPECT_EQ(s.urhajok[0].terv, 0x8000);
    EXPECT_EQ(s.urhajok[0].faj, 18);
    EXPECT_EQ(s.szerkesztoPont.x, 0.0f);
    EXPECT_EQ(s.szerkesztoPont.y, 8.0f);
    EXPECT_EQ(s.szerkesztoPont.z, 9.0f);
}

TEST_F(FormationEditor, UsedSlotsAreWrittenInSlotOrderWithTheirCurrentCells) {
    ship_at(0, {20, 20, 5, 0}, 18, 3); // slot 1
    ship_at(0, {30, 20, 5, 0}, 18, 4); // slot 2
    ship_at(0, {40, 20, 5, 0}, 18, 5); // slot 3
    ship_at(0, {50, 20, 5, 0}, 18, 6); // slot 4
    const int last = ship_at(0, {60, 20, 5, 0}, 18, 11); // slot 5
    for (int free : {1, 3, 4}) s.urhajok[free].hasznalt = false;
    // Moved by a cell without its grid cell being recomputed: the file takes the position's cell.
    s.urhajok[last].pos.y += 3.0f;
    ASSERT_TRUE(s.savefelallas("three"));
    const std::string b = file("three");
    ASSERT_EQ(b.size(), 4u + 3 * 84);
    EXPECT_EQ(i32(b, 0), 3);
    EXPECT_EQ(i32(b, 4 + 84 * 1 + 12), 4);  // slot 2's class in the cell's fourth value
    EXPECT_EQ(i32(b, 4 + 84 * 2 + 0), 61); // slot 5 one cell on along axis 0
    EXPECT_EQ(i32(b, 4 + 84 * 2 + 12), 11);

    // Ten units: 844 bytes; an empty board: the count alone.
    for (int k = 0; k < 7; ++k) ship_at(0, {10 + k, 70, 5, 0}, 18, k);
    int used = 0;
    for (int i = 0; i < s.urhajoDarab; ++i) used += s.urhajok[i].hasznalt;
    ASSERT_EQ(used, 10);
    ASSERT_TRUE(s.savefelallas("ten"));
    EXPECT_EQ(file("ten").size(), 844u);
    for (int i = 0; i < s.urhajoDarab; ++i) s.urhajok[i].hasznalt = false;
    ASSERT_TRUE(s.savefelallas("empty"));
    EXPECT_EQ(file("empty"), std::string(4, '\0'));
}

// The file of a small board, byte for byte as the fixture writer lays the format out.
TEST_F(FormationEditor, ASmallBoardWritesTheGoldenFile) {
    s.urhajok[0].hasznalt = false;
    const int a = ship_at(0, {12, 34, 2, 0}, 18, 5), b = ship_at(0, {100, 7, 8, 0}, 18, 10);
    const std::vector<RACSPONTTYPE> route = {{12, 34, 2, 0}, {14, 40, 3, 0}};
    s.urhajok[a].utpontDarab = 2;
    for (int w = 0; w < 4; ++w) s.urhajok[a].utpontok[w] = w < 2 ? route[size_t(w)] : RACSPONTTYPE{};
    s.urhajok[b].utpontDarab = 1;
    for (int w = 0; w < 4; ++w) s.urhajok[b].utpontok[w] = w < 1 ? RACSPONTTYPE{100, 7, 8, 0} : RACSPONTTYPE{};
    ASSERT_TRUE(s.savefelallas("golden"));
    EXPECT_EQ(file("golden"), formation_file({formation_slot(12, 34, 2, 5, route), formation_slot(100, 7, 8, 10)}));
}

TEST_F(FormationEditor, SavingAndLoadingKeepsCellsClassesAndWayPoints) {
    const int a = ship_at(0, {20, 30, 4, 0}, 18, 7);
    urhajotipus& h = s.urhajok[a];
    h.utpontDarab = 3;
    h.utpontok[0] = {20, 30, 4, 0};
    h.utpontok[1] = {25, 35, 6, 0};
    h.utpontok[2] = {90, 10, 2, 0};
    ASSERT_TRUE(s.savefelallas("round_trip"));
    const std::string first = file("round_trip");
    ASSERT_TRUE(s.loadfelallas("round_trip"));
    ASSERT_EQ(s.urhajoDarab, 2);
    EXPECT_EQ(s.urhajok[0].tipus, 0);
    EXPECT_EQ(s.urhajok[1].tipus, 7);
    EXPECT_EQ(s.urhajok[1].racsPos.x, 20);
    EXPECT_EQ(s.urhajok[1].racsPos.y, 30);
    EXPECT_EQ(s.urhajok[1].racsPos.z, 4);
    EXPECT_EQ(s.urhajok[1].utpontDarab, 3);
    EXPECT_EQ(s.urhajok[1].utpontok[2].x, 90);
    EXPECT_EQ(s.urhajok[1].utpontok[1].z, 6);
    // Saved again, the same bytes.
    ASSERT_TRUE(s.savefelallas("round_trip"));
    EXPECT_EQ(file("round_trip"), first);
}

TEST_F(FormationEditor, AFailedSaveReportsFailureAndKeepsTheOldFile) {
    ASSERT_TRUE(s.savefelallas("keep"));
    const std::string before = file("keep");
    ship_at(0, {20, 30, 4, 0}, 18, 7);
    // Names that would leave the folder or name something else are refused.
    for (const char* name : {"", "../keep", "a/b", "a-b", "x.bin"}) EXPECT_FALSE(s.savefelallas(name)) << name;
    EXPECT_FALSE(s.savefelallas(nullptr));
    EXPECT_FALSE(s.loadfelallas("../keep"));
    // A file that cannot be created (its place taken by a folder): false, the old file as it was.
    ASSERT_EQ(mkdir((user_file("keep") + ".tmp").c_str(), 0755), 0);
    EXPECT_FALSE(s.savefelallas("keep"));
    EXPECT_EQ(file("keep"), before);
    ASSERT_EQ(rmdir((user_file("keep") + ".tmp").c_str()), 0);
    // A folder that cannot be made (a file in its place): false.
    const std::string folder = home.dir.file(".palevanegames/qtv/spacewar");
    ASSERT_EQ(rename(folder.c_str(), (folder + ".gone").c_str()), 0);
    std::ofstream(folder) << "not a folder";
    EXPECT_FALSE(s.savefelallas("keep"));
}

// The battle start asks for "felallas<n>": what the editor saved under that name, in any case, is what it finds,
// before the shipped file of the same name; a unit without way points keeps none.
TEST_F(FormationEditor, TheBattleStartLoadsWhatTheEditorSaved) {
    write_formation(*data, "felallas4", formation_file({formation_slot(9, 9, 9, 3)}));
    ASSERT_TRUE(s.FelallasLoad("felallas4"));
    ASSERT_EQ(aktfelallas.slotCount, 1);
    const int a = ship_at(0, {20, 30, 4, 0}, 18, 7);
    s.urhajok[a].utpontDarab = 0;
    ASSERT_TRUE(s.savefelallas("Felallas4"));
    ASSERT_TRUE(s.FelallasLoad("felallas4"));
    ASSERT_EQ(aktfelallas.slotCount, 2);
    EXPECT_EQ(aktfelallas.slots[1].pont.x, 20);
    EXPECT_EQ(aktfelallas.slots[1].pont.w, 7);
    EXPECT_EQ(aktfelallas.slots[1].waypointCount, 0);
    // A ship the battle places on that slot starts without way points.
    spacewareditormode = false;
    aktfelallas.slots[0].pont.w = -1; // taken
    const int placed = s.AddUjUrhajo(1, 0x8000 + 7, 1, 0, 0, -1, -1);
    ASSERT_GE(placed, 0);
    EXPECT_EQ(s.urhajok[placed].utpontDarab, 0);
}

} // namespace

namespace {

// A ship put on a grid point heads for the battle's centre: minus its position, normalised, the height (x) too;
// (0, 0, -1) at the centre itself. The heading is a rule (hits by angle, unguided shots, turning); loading the
// ship's graphics poses its model and leaves the heading as it was placed.
TEST_F(Formations, APlacedShipHeadsForTheCentre) {
    const struct {
        const char* where;
        RACSPONTTYPE cell;
        float x, y, z; // the heading wanted
    } cases[] = {
        {"under the centre", {64, 64, 4, 0}, 1, 0, 0},
        {"over the centre", {64, 64, 7, 0}, -1, 0, 0},
        {"at the centre", {64, 64, 5, 0}, 0, 0, -1},
        // (-6, -96, 0): 96.18732 from the centre.
        {"aside, under the plane", {32, 64, 3, 0}, 0.0623782f, 0.9980526f, 0},
        // (9, 0, 96): 96.42095 away.
        {"before it, over", {64, 96, 8, 0}, -0.0933407f, 0, -0.9956340f},
        // (3, -72, -72): 101.8676 away.
        {"at a slant", {40, 40, 6, 0}, -0.0294500f, 0.7068000f, 0.7068000f},
    };
    for (const auto& c : cases) {
        const int i = ship_at(1, c.cell);
        const urhajotipus& h = s.urhajok[i];
        for (const char* when : {"placed", "posed"}) {
            EXPECT_NEAR(h.iranyVektor[0], c.x, 1e-5f) << c.where << ", " << when;
            EXPECT_NEAR(h.iranyVektor[1], c.y, 1e-5f) << c.where << ", " << when;
            EXPECT_NEAR(h.iranyVektor[2], c.z, 1e-5f) << c.where << ", " << when;
            s.poseShip(i);
        }
    }
}

// The model is drawn along the heading, but no steeper than 10 degrees to the grid plane: a ship placed straight
// over or under the centre heads straight up or down until the battle has run long enough for it to level out,
// and drawn so it stood on its tail, a stroke from the camera above. A ship whose heading climbs gently is drawn
// climbing as it heads. The first row of the orientation says how far up each of the model's axes points; a level
// model has its third axis upright.
TEST_F(Formations, AShipHeadingStraightUpOrDownIsDrawnNearlyLevel) {
    const struct {
        const char* where;
        RACSPONTTYPE cell;
        float climb; // the model's second axis, up (heading's x): its nose
    } cases[] = {
        {"under the centre", {64, 64, 4, 0}, 0.17364818f}, // sin 10 degrees
        {"over the centre", {64, 64, 7, 0}, -0.17364818f},
        {"aside, under the plane", {32, 64, 3, 0}, 0.0623782f},
    };
    for (const auto& c : cases) {
        const int i = ship_at(1, c.cell);
        const urhajotipus& h = s.urhajok[i];
        s.poseShip(i);
        EXPECT_NEAR(h.matrix[1], c.climb, 0.02f) << c.where << ": the nose";
        EXPECT_LT(std::fabs(h.matrix[0]), 0.2f) << c.where << ": the wings";
        EXPECT_GT(std::fabs(h.matrix[2]), 0.96f) << c.where << ": the top upright";
    }
}

} // namespace
