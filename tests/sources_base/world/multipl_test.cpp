#include "sources_base/world/multipl.h"

#include "sources_base/world/legacy_reset.h"
#include "tests/support/turn_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testsupport;

class TurnRecords : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    // Takes the next record of the type with one 4-byte field; answers (empire, value), (-1, -1) when none.
    static std::pair<int, int32_t> take(int type) {
        int empire = -1, length = 0;
        int32_t value = -1;
        if (!Multi_Get(type, &empire, &length, 4, &value, nullptr)) return {-1, -1};
        return {empire, value};
    }
};

TEST_F(TurnRecords, EmpiresReplayFromTheHighestDownEachInSendOrder) {
    replay_turn({record(7, 1, {i32(10)}), record(7, 3, {i32(30)}), record(7, 1, {i32(11)}), record(7, 2, {i32(20)})});
    EXPECT_EQ(take(7), std::make_pair(3, 30));
    EXPECT_EQ(take(7), std::make_pair(2, 20));
    EXPECT_EQ(take(7), std::make_pair(1, 10));
    EXPECT_EQ(take(7), std::make_pair(1, 11));
    EXPECT_EQ(take(7), std::make_pair(-1, -1));
}

TEST_F(TurnRecords, NextTypeSkipsTakenRecordsAndOtherTypes) {
    replay_turn({record(25, 1, {i32(1)}), record(1020, 1, {text("hi")}), record(21, 1, {i32(2)})});
    EXPECT_EQ(Multi_GetNextTipus(20, 29), 25);
    take(25);
    EXPECT_EQ(Multi_GetNextTipus(20, 29), 21);
    take(21);
    EXPECT_EQ(Multi_GetNextTipus(20, 29), -1);
    EXPECT_EQ(Multi_GetNextTipus(1020, 1039), 1020);
}

TEST_F(TurnRecords, NoTurnOrAnEmptyTurnHasNoRecords) {
    int empire = 77;
    EXPECT_FALSE(Multi_Get(7, &empire, nullptr));
    EXPECT_EQ(Multi_GetNextTipus(0, 32767), -1);
    replay_turn({});
    EXPECT_FALSE(Multi_Get(7, &empire, nullptr));
    EXPECT_EQ(empire, 77);
}

TEST_F(TurnRecords, HandWrittenRecordsAreReadFieldByField) {
    // Type 7 of empire 3 with the int 1000 (from the record format's own example), and type 1026 without fields.
    replay_turn({{0x07, 0x00, 0x03, 0x00, 0x04, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00},
                 {0x02, 0x04, 0x02, 0x00, 0x00, 0x00}});
    EXPECT_EQ(take(7), std::make_pair(3, 1000));
    int empire = 0;
    EXPECT_TRUE(Multi_Get(1026, &empire, nullptr));
    EXPECT_EQ(empire, 2);
}

TEST_F(TurnRecords, ABufferTakesAtMostItsCapacityAndAMissingFieldReadsAsLengthZero) {
    replay_turn({record(9, 1, {Bytes(10, 0xAB)})});
    uint8_t buffer[6] = {};
    uint32_t second = 0x12345678;
    int empire = 0, length = 0, length2 = 99;
    ASSERT_TRUE(Multi_Get(9, &empire, &length, 4, buffer, &length2, 4, &second, nullptr));
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0xAB, 0, 0}));
    EXPECT_EQ(length2, 0);
    EXPECT_EQ(second, 0x12345678u);
}

// A turn without senders marked (a local game's) is one sender's data: a damaged record drops all of it, as every
// peer drops a sender's whole data of a turn (the records before the damage would be cut at another place on a peer
// that holds the senders in another order).
TEST_F(TurnRecords, ADamagedRecordDropsTheWholeDataItCameWith) {
    const struct {
        const char* what;
        Bytes damaged;
    } cases[] = {
        {"field longer than the data", {0x07, 0x00, 0x01, 0x00, 0x10, 0x00, 0x01, 0x02}},
        {"negative length", {0x07, 0x00, 0x01, 0x00, 0xFE, 0xFF, 0x01, 0x02, 0x00, 0x00}},
        {"negative length before good bytes", {0x07, 0x00, 0x01, 0x00, 0x00, 0x80, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {"no terminator", {0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x05}},
        {"half a head", {0x07, 0x00, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MultiGameFullData& turn = replay_turn({record(7, 2, {i32(5)}), c.damaged});
        EXPECT_EQ(take(7), std::make_pair(-1, -1));
        EXPECT_EQ(turn.index.size(), 0u);
    }
}

} // namespace
