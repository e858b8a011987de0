// The highscore tables: their settings-store entries and checksum, the defaults of "fabscr.txt" taking over a
// table that is missing, incomplete or edited, and where a new time goes.
#include "sources_base/scenario/highscores.h"

#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/options.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"
#include "tools/writers/scenario_menu_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct highscore_row_t {
    int32_t time;
    std::string name;
    bool operator==(const highscore_row_t&) const = default;
};

std::ostream& operator<<(std::ostream& os, const highscore_row_t& r) { return os << r.time << " " << r.name; }

class Highscores : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // Ten defaults of "attack", 5 to 50 days, and one of another scenario.
        std::vector<writers::default_highscore_t> lines;
        for (int k = 1; k <= 10; ++k) lines.push_back({"attack", "Pilot" + std::to_string(k), 5 * k});
        lines.push_back({"ring", "Other", 1});
        data.write_text("fabscr.txt", writers::default_highscores_file(lines));
    }
    void TearDown() override { Legacy_ResetAll(); }

    static std::vector<highscore_row_t> table(const char* key) {
        ScenarioDescription d;
        LoadHighscores(key, &d);
        std::vector<highscore_row_t> rows;
        for (int i = 0; i < SCENARIO_HIGHSCORES; ++i)
            rows.push_back({d.highscore_time[i], std::string(d.highscore_name[i])});
        return rows;
    }
    static std::vector<highscore_row_t> defaults() {
        std::vector<highscore_row_t> rows;
        for (int k = 1; k <= 10; ++k) rows.push_back({250 * k, "Pilot" + std::to_string(k)});
        return rows;
    }
    static void store(const char* key, const std::vector<highscore_row_t>& rows) {
        ScenarioDescription d;
        for (size_t i = 0; i < rows.size(); ++i) {
            d.highscore_time[i] = rows[i].time;
            d.highscore_name[i] = rows[i].name.c_str();
        }
        SaveHighscores(key, &d);
    }

    testsupport::LegacyDataDir data;
};

// Written by hand: four lanes starting 5a c3 27 9e, the first byte into lane 1.
TEST_F(Highscores, StoreEntriesAndChecksum) {
    store("attack", {});
    EXPECT_EQ(regkeys.size(), 21u);
    for (int i = 0; i < 10; ++i) {
        char point[32], name[32];
        std::snprintf(point, sizeof point, "attack_point_%02d", i);
        std::snprintf(name, sizeof name, "attack_name_%02d", i);
        EXPECT_STREQ(getRegKey(point), "0") << point;
        EXPECT_STREQ(getRegKey(name), "") << name;
    }
    // An empty table mixes in only zero bytes: the lanes keep their start values.
    EXPECT_STREQ(getRegKey("attack_crc"), std::to_string(int32_t(0x9e27c35au)).c_str());
    // 600 is 58 02 00 00 into lanes 1, 2, 3, 0, then "Ab" into lanes 1 and 2.
    store("attack", {{600, "Ab"}});
    EXPECT_STREQ(getRegKey("attack_crc"), std::to_string(int32_t(0x9e47da5au)).c_str());
    EXPECT_STREQ(getRegKey("attack_point_00"), "600");
    EXPECT_STREQ(getRegKey("attack_name_00"), "Ab");
    EXPECT_EQ(table("attack")[0], (highscore_row_t{600, "Ab"}));
}

TEST_F(Highscores, CountSmartCrcRunsTheLanePositionOnAndWraps) {
    uint8_t lanes[3] = {0, 0, 0};
    int position = 2;
    const uint8_t bytes[] = {0x01, 0x02, 0x04, 0x08};
    CountSmartCrc(3, position, lanes, bytes, 4);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(lanes[0], 0x02);
    EXPECT_EQ(lanes[1], 0x04);
    EXPECT_EQ(lanes[2], 0x09);
}

TEST_F(Highscores, AStoredTableIsAcceptedOnlyWholeAndUnedited) {
    const std::vector<highscore_row_t> mine = {{100, "Ann"}, {200, "Bob"}, {0, ""}, {0, ""}, {0, ""},
                                               {0, ""},      {0, ""},      {0, ""}, {0, ""}, {0, ""}};
    const struct {
        const char* what;
        void (*edit)();
        bool accepted;
    } cases[] = {
        {"as saved", [] {}, true},
        {"a name edited by one letter", [] { setRegKey("attack_name_01", "Bab"); }, false},
        {"a time edited", [] { setRegKey("attack_point_00", "99"); }, false},
        {"the checksum edited", [] { setRegKey("attack_crc", "12345"); }, false},
        {"no checksum", [] { regkeys.erase("attack_crc"); }, false},
        {"no name of entry 7", [] { regkeys.erase("attack_name_07"); }, false},
        {"no time of entry 9", [] { regkeys.erase("attack_point_09"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        regkeys.clear();
        store("attack", mine);
        c.edit();
        EXPECT_EQ(table("attack"), c.accepted ? mine : defaults());
    }
    // Nothing stored and no default line: ten empty entries.
    regkeys.clear();
    EXPECT_EQ(table("snowball"), std::vector<highscore_row_t>(10, {0, ""}));
}

TEST_F(Highscores, ANewTimeTakesThePlaceBeforeTheFirstSlowerOne) {
    const struct {
        const char* what;
        int32_t time;
        int place; // 10: does not enter
    } cases[] = {
        {"fastest", 1, 0},
        {"equal to entry 3: after it", 1000, 4},
        {"between 3 and 4", 1100, 4},
        {"equal to the last", 2500, 10},
        {"slower than all ten", 5000, 10},
        {"zero or less goes first", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        regkeys.clear();
        EXPECT_EQ(ElertEHighscoret("attack", c.time), c.place < 10);
        EXPECT_TRUE(regkeys.empty()) << "asking writes nothing";
        AddHighscore("attack", "New", c.time);
        std::vector<highscore_row_t> expected = defaults();
        if (c.place < 10) {
            expected.insert(expected.begin() + c.place, {c.time, "New"});
            expected.pop_back();
        }
        // Written with its checksum either way, so the stored table is accepted.
        EXPECT_TRUE(isRegKeyExists("attack_crc"));
        EXPECT_EQ(table("attack"), expected);
    }
    // An empty table: the first time goes to entry 0.
    AddHighscore("snowball", "First", 700);
    EXPECT_EQ(table("snowball")[0], (highscore_row_t{700, "First"}));
    EXPECT_EQ(table("snowball")[1], (highscore_row_t{0, ""}));
}

TEST_F(Highscores, DefaultFileLines) {
    data.write_text("fabscr.txt", writers::crlf_lines({
                                      "attack/Ann:12",    // 12 days: 600
                                      "ATTACK/Bob:3",     // the registry name in capitals counts
                                      "/Cy:5",            // slash first: skipped
                                      "attack:Dee/5",     // colon before the slash: skipped
                                      "attack:x/Dee:5",   // the first colon stands before the slash: skipped
                                      "attack/Eve:0",     // 0 days: skipped
                                      "attack/Fay:-2",    // below 1: skipped
                                      "ring/Gus:4",       // another scenario
                                      "attack/Hal: +7",   // blanks and a sign before the digits
                                      "attack/Ivy:9 days",
                                      "attack/Jo:x",      // no digits: 0 days
                                      "attack 5",         // no slash
                                      "attacker/Kim:5",   // another name that begins alike
                                      "attack/a/b:2",     // the first slash: the name holds the second
                                  }));
    EXPECT_EQ(table("attack"), (std::vector<highscore_row_t>{{600, "Ann"}, {150, "Bob"}, {350, "Hal"},
                                                             {450, "Ivy"}, {100, "a/b"}, {0, ""}, {0, ""},
                                                             {0, ""}, {0, ""}, {0, ""}}));
    // More than ten lines for one scenario: the first ten.
    std::vector<writers::default_highscore_t> many;
    for (int k = 1; k <= 12; ++k) many.push_back({"ring", "R" + std::to_string(k), k});
    data.write_text("fabscr.txt", writers::default_highscores_file(many));
    const std::vector<highscore_row_t> ring = table("ring");
    EXPECT_EQ(ring[0], (highscore_row_t{50, "R1"}));
    EXPECT_EQ(ring[9], (highscore_row_t{500, "R10"}));
}

} // namespace
