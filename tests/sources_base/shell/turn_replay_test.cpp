// Forged commands through the turn replay: every command that may act only on what its sender owns or holds is
// replayed once in the name of an empire that does not (a peer's forgery, or an honest order the world has moved
// past) and once as the honest order. The forgery leaves every peer's shared world as it was; the honest order acts.
#include "sources_base/colony/colony_multi.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/space_battle.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace turn_replay_test {
namespace {

using namespace testsupport;

constexpr int HOUSE = 2;       // a building type of 3 x 3 cells
constexpr int NOBODYS = 20;    // an invention no empire has developed
constexpr int EMPIRE2S = 30;   // developed by empire 2 alone
constexpr int EMPIRE1S = 31;   // developed by empire 1 alone
constexpr int HOSTAGE = 2;     // the kind of empire 1's family member that empire 3 keeps

// Three empires of the diplomacy world, all human players at their machines (1 at this one): empire 1 owns planet 1
// and an emptied fleet, empire 2 planet 2; slot 0 runs a battle with a ship of each; empire 3 keeps a member of
// empire 1's family hostage.
class ForgedCommands : public ::testing::Test {
protected:
    void SetUp() override { build(); }
    void TearDown() override { Legacy_ResetAll(); }

    void build() {
        Legacy_ResetAll();
        build_diplomacy_world(3);
        for (int e = 1; e <= 3; ++e) {
            PlayerKi[e] = 1;
            Money[e] = 100000;
        }
        MoneyInit(true, 0);
        Talalmanyok[EpuletekLeiro[HOUSE].Talalmany].rGyartasAr = 301;
        develop(2, EMPIRE2S);
        develop(1, EMPIRE1S);
        CsaladtagElrabolvaKi[1] = HOSTAGE;
        CsaladtagElrabolvaKialtal[1] = 3;
        emptied = FlottaNew("Split", 1, 0, 100.0f, 100.0f, 0.0f);
        battle_design(1, 10, 5, 10, {{17, 1}});
        battle_design(2, 10, 5, 10, {{17, 1}});
        fleet1 = battle_fleet(1, 10, 1);
        fleet2 = battle_fleet(2, 10, 1);
        SpwC& s = combat_slot(0);
        ship1 = combat_ship(s, 1, {64, 64, 5, 0});
        combat_ship(s, 2, {80, 64, 5, 0});
    }

    // One turn through the replay of every module.
    static void replay(const std::vector<Bytes>& records) {
        ++datarecv_ido;
        MultiGameFullData& turn = replay_turn({});
        for (const Bytes& r : records) append(turn.data, r);
        Multi_ReplayTurn();
    }

    template <typename T> static Bytes bytes(const T& t) {
        Bytes b(sizeof t);
        std::memcpy(b.data(), &t, sizeof t);
        return b;
    }
    static Bytes offer(int from, int to, int kind, int item, int value) {
        return record(MULTI_DIPLOMACY_UZENET, from, {bytes(message(from, to, kind, item, value))});
    }
    // The yes of `from` to the message `to` sent it.
    static Bytes yes(int from, int to, int kind, int item, int value) {
        DiplomaciaiValaszTipus v{};
        v.Kitol = from;
        v.Kinek = to;
        v.IgenVagyNem = 1;
        v.Tipus = kind;
        v.Data1 = item;
        v.Data2 = value;
        v.Data3 = v.Data4 = v.Data5 = -1;
        return record(MULTI_DIPLOMACY_VALASZ, from, {bytes(v)});
    }
    Bytes battle_start(int sender) const {
        Bytes list(30, 0);
        const int16_t entries[] = {0, 0, 0, int16_t(fleet1), 1, 0, int16_t(fleet2), 2, 0};
        std::memcpy(list.data(), entries, sizeof entries);
        return record(111, sender, {i32(2), list});
    }

    int emptied = 0, fleet1 = 0, fleet2 = 0, ship1 = 0;
};

TEST_F(ForgedCommands, AForgeryChangesNoPeersWorldAndTheHonestOrderActs) {
    const struct Row {
        const char* what;
        std::vector<Bytes> before; // a turn replayed first, alike for both
        std::vector<Bytes> forged, honest;
    } rows[] = {
        {"31: a build on another's planet", {},
         {record(MULTI_COLONY_EPIT, 2, {i32(1), i32(HOUSE), i32(100), i32(100)})},
         {record(MULTI_COLONY_EPIT, 1, {i32(1), i32(HOUSE), i32(100), i32(100)})}},
        {"27: deleting another's emptied fleet", {}, {record(MULTI_URES_FLOTTA_TORLES, 2, {i32(emptied)})},
         {record(MULTI_URES_FLOTTA_TORLES, 1, {i32(emptied)})}},
        // No peer sends a battle start: every peer starts its battles from the strategic tick.
        {"111: a battle start", {}, {battle_start(2)}, {}},
        {"118: blowing up another's ship", {}, {record(118, 2, {i32(0), i32(ship1)})},
         {record(118, 1, {i32(0), i32(ship1)})}},
        {"62: a gift of an invention its giver has not developed", {},
         {offer(2, 1, DIP_AJANDEK, DIP_TALALMANY, NOBODYS), yes(1, 2, DIP_AJANDEK, DIP_TALALMANY, NOBODYS)},
         {offer(2, 1, DIP_AJANDEK, DIP_TALALMANY, EMPIRE2S), yes(1, 2, DIP_AJANDEK, DIP_TALALMANY, EMPIRE2S)}},
        {"62: a hostage given back by an empire that does not keep it", {},
         {offer(2, 1, DIP_AJANDEK, DIP_CSALADTAG, HOSTAGE), yes(1, 2, DIP_AJANDEK, DIP_CSALADTAG, HOSTAGE)},
         {offer(3, 1, DIP_AJANDEK, DIP_CSALADTAG, HOSTAGE), yes(1, 3, DIP_AJANDEK, DIP_CSALADTAG, HOSTAGE)}},
        {"62: a demand that an empire give back a hostage it does not keep", {},
         {offer(1, 2, DIP_KOVETELES, DIP_CSALADTAG, HOSTAGE), yes(2, 1, DIP_KOVETELES, DIP_CSALADTAG, HOSTAGE)},
         {offer(1, 3, DIP_KOVETELES, DIP_CSALADTAG, HOSTAGE), yes(3, 1, DIP_KOVETELES, DIP_CSALADTAG, HOSTAGE)}},
        // Empire 2 demands an invention empire 1 lacks (as a spy may have misread), empire 3 one it has.
        {"63: yes to a demand for an invention the answerer has not developed",
         {offer(2, 1, DIP_KOVETELES, DIP_TALALMANY, NOBODYS), offer(3, 1, DIP_KOVETELES, DIP_TALALMANY, EMPIRE1S)},
         {yes(1, 2, DIP_KOVETELES, DIP_TALALMANY, NOBODYS)}, {yes(1, 3, DIP_KOVETELES, DIP_TALALMANY, EMPIRE1S)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        build();
        replay(row.before);
        const auto before = WorldHashByName(true);
        replay(row.forged);
        EXPECT_EQ(WorldHashDifference(before, WorldHashByName(true)), "");
        if (row.honest.empty()) continue;
        build();
        replay(row.before);
        const uint64_t untouched = SharedWorldHash();
        replay(row.honest);
        EXPECT_NE(SharedWorldHash(), untouched);
    }
}

// What the honest orders of the table do, so that a row's change is the order's own.
TEST_F(ForgedCommands, TheHonestOrdersOfTheTableDoWhatTheyOrder) {
    replay({record(MULTI_COLONY_EPIT, 1, {i32(1), i32(HOUSE), i32(100), i32(100)}),
            record(MULTI_URES_FLOTTA_TORLES, 1, {i32(emptied)}), record(118, 1, {i32(0), i32(ship1)}),
            offer(2, 1, DIP_AJANDEK, DIP_TALALMANY, EMPIRE2S), yes(1, 2, DIP_AJANDEK, DIP_TALALMANY, EMPIRE2S),
            offer(3, 1, DIP_AJANDEK, DIP_CSALADTAG, HOSTAGE), yes(1, 3, DIP_AJANDEK, DIP_CSALADTAG, HOSTAGE),
            offer(3, 2, DIP_KOVETELES, DIP_TALALMANY, EMPIRE2S)});
    EXPECT_EQ(HanyEpulet[1], 1);
    EXPECT_EQ(Epuletek[1][1].eTipus, HOUSE);
    EXPECT_EQ(Flottak[emptied].fTulaj, SZABAD_FLOTTA);
    EXPECT_FALSE(spw[0].urhajok[ship1].hasznalt);
    EXPECT_EQ(Talalmanyok[EMPIRE2S].rProjectAllapot[1], 5);
    EXPECT_EQ(CsaladtagElrabolvaKi[1], 0);
    EXPECT_EQ(CsaladtagElrabolvaKialtal[1], 0);
    replay({yes(2, 3, DIP_KOVETELES, DIP_TALALMANY, EMPIRE2S)});
    EXPECT_EQ(Talalmanyok[EMPIRE2S].rProjectAllapot[3], 5);
}

} // namespace
} // namespace turn_replay_test
