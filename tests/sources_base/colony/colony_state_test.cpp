/*
 * Feeds NEWGAME_Colony small maffia.txt files and reads back the MaffiaNev names it fills.
 * Legacy_ResetAll runs before and after each test because the names and Colony_foldrenges are
 * global.
 */
#include "sources_base/colony/colony_state.h"

#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ColonyState : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(ColonyState, MafiaNamesAreTheLinesUpToTheirFirstQuoteAndOnly64Lines) {
    testsupport::LegacyDataDir data;
    // Entry 3 has 600 characters to overrun the line buffer. Entry 4 must still read "name 4", so
    // the cut-off tail may not spill into the next name.
    std::string text = "The Red Hand\" the first family\r\n\r\nSyndicate\r\n" + std::string(600, 'x') + "\r\n";
    for (int i = 4; i < 64; ++i) text += "name " + std::to_string(i) + "\r\n";
    text += "the 65th line\r\n";
    data.write_text("maffia.txt", text);
    Colony_foldrenges = 3;
    NEWGAME_Colony();
    EXPECT_STREQ(static_cast<const char*>(MaffiaNev[0]), "The Red Hand");
    EXPECT_STREQ(static_cast<const char*>(MaffiaNev[1]), "");
    EXPECT_STREQ(static_cast<const char*>(MaffiaNev[2]), "Syndicate");
    EXPECT_EQ(std::string(static_cast<const char*>(MaffiaNev[3])), std::string(511, 'x')); // cut to the line buffer
    EXPECT_STREQ(static_cast<const char*>(MaffiaNev[4]), "name 4");
    EXPECT_STREQ(static_cast<const char*>(MaffiaNev[63]), "name 63");
    EXPECT_EQ(Colony_foldrenges, 0);
}

TEST_F(ColonyState, AMissingOrShortMafiaFileLeavesTheRestEmpty) {
    testsupport::LegacyDataDir data;
    // The folder holds no maffia.txt yet, so the old name can vanish only if the call clears the
    // table itself.
    MaffiaNev[5] = CString("old");
    NEWGAME_Colony();
    EXPECT_STREQ(static_cast<const char*>(MaffiaNev[5]), "");
    data.write_text("maffia.txt", "Only one\r\n");
    NEWGAME_Colony();
    EXPECT_STREQ(static_cast<const char*>(MaffiaNev[0]), "Only one");
    EXPECT_STREQ(static_cast<const char*>(MaffiaNev[1]), "");
}

} // namespace
