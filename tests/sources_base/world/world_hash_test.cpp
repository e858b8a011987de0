/*
 * Checks what the hash of the game world covers, by changing global tables and comparing hashes
 * taken before and after. State in use must alter the hash, while spare capacity, freed or
 * withdrawn records and scene handles must not. WorldSpans lists raw memory ranges that the tests
 * can alter byte by byte. Battlefields, fleets and messages are changed through their own fields
 * and functions.
 */
#include "tests/support/world_hash.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The fixture has the same name as the hash function, so inside the tests the function must be
// written with its testsupport qualifier.
class WorldHash : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(WorldHash, EqualWorldsHashEqual) {
    uint64_t first = testsupport::WorldHash();
    // Hashing twice without a change in between shows that taking the hash does not itself alter
    // the world.
    EXPECT_EQ(testsupport::WorldHash(), first);
    Legacy_ResetAll();
    EXPECT_EQ(testsupport::WorldHash(), first);
}

TEST_F(WorldHash, ChangingAnyOneTableChangesTheHash) {
    uint64_t fresh = testsupport::WorldHash();
    for (const testsupport::WorldSpan& span : testsupport::WorldSpans()) {
        // An empty span would put size - 1 before its start, so the test stops here rather than
        // write there.
        ASSERT_GT(span.size, 0u) << span.name;
        // The last byte: for arrays of records it lies in the last record, past any leading padding. Its lowest
        // bit only, so that a bool stays a valid bool.
        unsigned char* byte = static_cast<unsigned char*>(const_cast<void*>(span.data)) + span.size - 1;
        *byte ^= 0x01;
        EXPECT_NE(testsupport::WorldHash(), fresh) << span.name;
        *byte ^= 0x01;
    }
    // Each flip was undone before the next one, so every difference above belongs to a single
    // table; this confirms that nothing was left changed.
    EXPECT_EQ(testsupport::WorldHash(), fresh);
}

// A network game's peers each hold their own player's tables; the shared hash leaves out those and only those.
TEST_F(WorldHash, TheSharedHashLeavesOutTheLocalPlayersOwnTablesOnly) {
    MaxPlayerek = 1;
    KemHanyBeszolas = 1;
    const struct {
        const char* name;
        bool viewer;
    } cases[] = {
        {"EN", true},          {"ENGRAFIKA", true},       {"MaxPlayerek", true},
        {"AktPlayerek", true}, {"KemHanyBeszolas", true}, {"KemBeszolasok", true},
        {"VoltmarUdvozloUzenetEbbenAzEvben", true},
        {"BirodalomIsmeri", false}, {"IdoSpeed", false}, {"Bolygok", false}, {"Viszony", false},
    };
    const uint64_t whole = testsupport::WorldHash(), shared = testsupport::SharedWorldHash();
    for (const auto& c : cases) {
        bool found = false;
        for (const testsupport::WorldSpan& span : testsupport::WorldSpans()) {
            if (std::string(span.name) != c.name) continue;
            found = true;
            EXPECT_EQ(span.viewer, c.viewer) << c.name;
            unsigned char* byte = static_cast<unsigned char*>(const_cast<void*>(span.data)) + span.size - 1;
            *byte ^= 0x01;
            EXPECT_NE(testsupport::WorldHash(), whole) << c.name;
            // Compares equality with the flag, so it checks both directions: a viewer table must
            // leave the shared hash alone, and any other listed table must change it.
            EXPECT_EQ(testsupport::SharedWorldHash() == shared, c.viewer) << c.name;
            *byte ^= 0x01;
            break;
        }
        // Without this, a name that matches no span would skip all checks and still pass.
        EXPECT_TRUE(found) << c.name;
    }
}

// The byte-flipping test visits only the spans that are listed, so it cannot notice a table
// dropped from the list. Naming the tables here does.
TEST_F(WorldHash, CoversEveryWorldTable) {
    std::set<std::string> names;
    for (const testsupport::WorldSpan& span : testsupport::WorldSpans()) names.insert(span.name);
    for (const char* table : {"Bolygok", "Flottak", "Hajok", "Tankok", "Tervek", "Tervek0", "Epuletek",
                              "Kemek", "KemKuldetesek", "Viszony", "Talalmanyok", "Talalmanyok0", "Money",
                              "MoneyTeruletenkent", "Ev", "Ido", "RandSeed", "CGenerator", "BirodalomIsmeri",
                              "PlayerKi", "BolygoMennyiIdejeLazad", "HanyKemKozpontBolygonkent", "FullTax",
                              "TaxIncomeLastYear", "BirodalomUrEro", "BirodalomVisszaSzamlalas", "MiVeszelyAllapot"})
        EXPECT_EQ(names.count(table), 1u) << table;
}

TEST_F(WorldHash, BattlefieldUnitsCountAndFreedSlotsDoNot) {
    const uint64_t fresh = testsupport::WorldHash({"Warfare"});
    Warfare[4].selfdestruct = 399;
    EXPECT_NE(testsupport::WorldHash({"Warfare"}), fresh);
    Warfare[4].selfdestruct = -1;
    // The returned index is valid for both Tanks and Used. Taking a slot must change the hash even
    // before the unit gets any data.
    const int s = Warfare[4].NewUnitSlot();
    const uint64_t one = testsupport::WorldHash({"Warfare"});
    EXPECT_NE(one, fresh);
    Warfare[4].Tanks[size_t(s)]->hp.push_back(10);
    Warfare[4].Tanks[size_t(s)]->origin.push_back(-5);
    Warfare[4].Tanks[size_t(s)]->mennyi = 1;
    EXPECT_NE(testsupport::WorldHash({"Warfare"}), one);
    // Clearing the Used entry frees the slot, but the record stays in Tanks with its old contents.
    Warfare[4].Used[size_t(s)] = 0;
    Warfare[4].Tanks[size_t(s)]->gridx = 77; // a freed slot's record is not part of the world
    // Taken with gridx already at 77, so that the step to 78 is the only difference between the
    // two hashes compared.
    const uint64_t freed = testsupport::WorldHash({"Warfare"});
    Warfare[4].Tanks[size_t(s)]->gridx = 78;
    EXPECT_EQ(testsupport::WorldHash({"Warfare"}), freed);
}

TEST_F(WorldHash, ProjectilesInFlightCountButNotTheirSceneHandles) {
    const uint64_t fresh = testsupport::WorldHash({"Warfare"});
    Warfare[4].rockets.push_back(new WF_Rocket);
    Warfare[4].rocketnum = 1;
    const uint64_t one = testsupport::WorldHash({"Warfare"});
    EXPECT_NE(one, fresh);
    Warfare[4].rockets[0]->model.mb = 7;
    // The handle in model is left out of the hash. As the value still equals one, the difference
    // after the next change comes from pos alone.
    EXPECT_EQ(testsupport::WorldHash({"Warfare"}), one);
    Warfare[4].rockets[0]->pos[1] = 3;
    EXPECT_NE(testsupport::WorldHash({"Warfare"}), one);
    for (auto* table : {&Warfare[4].fighters[2].firecounter, &Warfare[4].fighters[0].timer}) {
        // Taken anew on each pass, because the increment of the pass before is left in place.
        const uint64_t before = testsupport::WorldHash({"Warfare"});
        ++*table;
        EXPECT_NE(testsupport::WorldHash({"Warfare"}), before);
    }
}

TEST_F(WorldHash, RecordsInUseCountButSpareCapacityDoesNot) {
    uint64_t fresh = testsupport::WorldHash();
    // Grows the array and raises MAXHANYFLOTTA through its pointer. The equal hash shows that
    // neither the added records nor the capacity itself counts.
    OldReallocate(&Flottak, int(sizeof(FlottaTipus)), &MAXHANYFLOTTA, MAXHANYFLOTTA + 100);
    EXPECT_EQ(testsupport::WorldHash(), fresh);

    Flottak[1].fTulaj = SZABAD_FLOTTA;
    EXPECT_EQ(testsupport::WorldHash(), fresh) << "record 1 is not in use yet";
    // The count now takes in record 1. The hash may change through the count, the record or both;
    // this check does not separate them.
    OsszHanyFlotta = 1;
    EXPECT_NE(testsupport::WorldHash(), fresh);
}

TEST_F(WorldHash, QueuedMessagesCountAndWithdrawnOnesDoNot) {
    const uint64_t fresh = testsupport::WorldHash();
    NewMessage(42, 3);
    const uint64_t queued = testsupport::WorldHash();
    EXPECT_NE(queued, fresh);
    // Fills a parameter of the message just queued, so the hash must cover parameter texts and not
    // only the number of messages.
    SetParamStr(1, "Vega");
    EXPECT_NE(testsupport::WorldHash(), queued);
    // The stale record past the count is not part of the world.
    KiszedUzenet(42);
    const uint64_t withdrawn = testsupport::WorldHash();
    // The only message is withdrawn, so index 0 now lies past the count and writing there must go
    // unnoticed.
    Uzenetek[0].Fajta = 7;
    EXPECT_EQ(testsupport::WorldHash(), withdrawn);
}

} // namespace
