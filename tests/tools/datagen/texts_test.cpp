// The generated text files read by the game's text-table loader: the screens' texts land where the screens read
// them, and every row of the built-in name tables gets an English text without the default's minus sign.
#include "tools/datagen/datagen.h"

#include "sources_base/information/info_screen.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/options.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

class GeneratedTexts : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_texts(out));
        StringReadAll();
    }
    void TearDown() override { Legacy_ResetAll(); }
    static std::string text(int section, int group, int item) { return std::string(GetString(section, group, item)); }
    testsupport::LegacyDataDir data;
};

} // namespace

TEST_F(GeneratedTexts, TheScreensFindTheirTextsWhereTheyReadThem) {
    const struct {
        int section, group, item;
        const char* text;
    } cases[] = {
        {2, 1, 7, "Radar map: click to centre the view there"}, // galaxy map zone 7
        {2, 4, 8, "Not enough credits."},
        {13, 2, 1, "Autosave"},                                 // options row 1
        {13, 5, 3, "SAVE"},
        {15, 1, 25, "Quit"},                                    // main menu
        {18, 1, 1, "Pause"},                                    // chrome
        {18, 6, 2, "STARMAP"},                                  // a toolbar name, from the built-in defaults
        {18, 5, 3, "Waiting for"},                              // the waiting overlay
        {18, 5, 13, "LEAVE THE GAME"},
        {18, 4, 2, "The host removed you from the game."},      // the host's kick, as the main menu gives it
        {17, 1, 6, "Solarian"},
        {2, 4, 9, " has left the game."},                       // added to a name: its blank kept
        {3, 3, 3, "; both buttons: rename"},                    // a ';' that is not a comment
        {3, 5, 2, "armed; seconds left"},
        {19, 1, 7, "Laser"},                                    // a slot kind of the design screen
        {19, 2, 45, "Tank pod"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.section, c.group, c.item), c.text) << c.section << " " << c.group << " " << c.item;
    EXPECT_STREQ(OpMenupontok[0].label, "Autosave");
    // A format keeps its one number.
    EXPECT_NE(text(18, 2, 2).find("%d"), std::string::npos);
}

// Every reason a host gives a program it refuses or removes has words on the main menu's notice, within the 52
// characters it shows; the refusals of a program asking to enter a running game each say their own.
TEST_F(GeneratedTexts, EveryDisconnectReasonHasItsOwnWordsThatFitTheNotice) {
    for (int reason = 1; reason <= MULTI_REASON_LAST; ++reason) {
        const std::string words = text(18, 4, reason);
        EXPECT_FALSE(words.empty()) << "reason " << reason;
        EXPECT_LE(words.size(), 52u) << "reason " << reason << ": " << words;
    }
    std::set<std::string> said;
    for (const int reason :
         {int(LOBBY_REFUSE_BATTLES), int(MULTI_REASON_JOIN_BUSY), int(LOBBY_REFUSE_NO_JOIN_SEAT),
          int(MULTI_REASON_JOINER_REMOVED), int(MULTI_REASON_VERSION), int(MULTI_REASON_NO_ANSWER),
          int(LOBBY_REFUSE_HELD_OFF), int(LOBBY_REFUSE_NAME_TAKEN), int(LOBBY_REFUSE_NAME_UNSHOWN),
          int(MULTI_REASON_SEAT_KEY_MISSING), int(MULTI_REASON_SEAT_KEY_WRONG), int(MULTI_REASON_JOIN_PAUSED),
          int(MULTI_REASON_JOIN_HELD_OFF), int(MULTI_REASON_EMPIRE_PLAYED), int(MULTI_REASON_NOT_YOUR_GAME),
          int(MULTI_REASON_SEAT_KEY_DAMAGED), int(MULTI_REASON_NO_SEAT_KEY), int(MULTI_REASON_RELAY_LOST_LINK),
          int(MULTI_REASON_RELAY_PLACE_GIVEN)})
        EXPECT_TRUE(said.insert(text(18, 4, reason)).second) << "reason " << reason << " says another's words";
}

TEST_F(GeneratedTexts, EveryBuiltInRowGetsAnEnglishTextWithoutTheDefaultsMark) {
    for (const builtin_text_t& t : BuiltinTextDefaults()) {
        const std::string loaded = text(t.section, t.group, t.item);
        EXPECT_FALSE(loaded.empty()) << t.section << " " << t.group << " " << t.item << " (" << t.text << ")";
        EXPECT_NE(loaded.front(), '-') << loaded;
    }
    EXPECT_EQ(std::string(Faj_Nev[1]), "Solarian");
    EXPECT_EQ(std::string(Problemak_Nev[5]), "Unemployment");
    EXPECT_EQ(std::string(StarmapRopIkon_Nev[10]), "Move");
    EXPECT_EQ(std::string(RemoveSpaceBase_Nev[1]), "Sell %s. Credits: $%d");
}

// One name for one empire where the player meets it: empire 10's fleets are the raiders, so its race and its name are
// too (the map showed "Raiders" and a message "United Pirates"); the Toluens' plural is spelt as their empire is. The
// two questions read as English.
TEST_F(GeneratedTexts, AnEmpireHasOneNameAndTheQuestionsReadAsEnglish) {
    EXPECT_EQ(std::string(Birodalom_Nev[10]), "Raiders");
    EXPECT_EQ(std::string(Faj_Nev_Tobbes[10]), "Raiders");
    EXPECT_EQ(std::string(Faj_Nev[10]), "Raider");
    EXPECT_EQ(std::string(Faj_Nev_Tobbes[8]), "Toluens");
    EXPECT_EQ(std::string(Birodalom_Nev[8]), "Toluen Empire");
    EXPECT_EQ(std::string(OptionsAreYouSure_Nev[0]), "Do you want to quit the game?");
    EXPECT_EQ(std::string(SpyAreYouSure_Nev[0]), "Do you want to fire this spy?");
}

// The error line shows 52 characters: the refusals and notices fit whole, with the longest names and numbers they
// take.
TEST_F(GeneratedTexts, TheNoticesFitTheErrorLine) {
    // A planet's name of 14 characters, a fleet's of 20, an invention's of 16, a laboratory kind of 9, a level of 2
    // digits, sums of 7 and 6; the line of research with what the empire holds falls back to item 6 when too long.
    const struct {
        int section, group, item;
        int added; // what the names and numbers add beyond their "%s" and "%d"
    } cases[] = {{2, 4, 28, 14 - 2}, {2, 4, 29, 14 - 2}, {2, 4, 30, 20 - 2}, {6, 11, 8, 13 - 4},
                 {4, 4, 2, 9 + 2 + 16 - 6}, {4, 4, 6, 9 + 2 + 16 - 6}};
    for (const auto& c : cases) {
        const std::string t = text(c.section, c.group, c.item);
        EXPECT_FALSE(t.empty()) << c.section << " " << c.group << " " << c.item;
        EXPECT_LE(t.size() + size_t(c.added), 52u) << t;
    }
}

// The chrome shows an empire without planets two lines of at most 40 and 48 characters: both fit whole, the
// countdown's with its largest number (the line was cut to "... it falls in 98 d").
TEST_F(GeneratedTexts, TheCountdownLinesFitTheChromesFields) {
    EXPECT_LE(text(18, 2, 3).size(), 40u) << text(18, 2, 3);
    const std::string line = InfoFormaz(text(18, 2, 2).c_str(), {100});
    EXPECT_LE(line.size(), 48u) << line;
    EXPECT_NE(line.find("100 days"), std::string::npos) << line;
}

// The battle's format entries take their arguments as the program checks them: none falls back on the built-in
// wording.
TEST_F(GeneratedTexts, TheBattleFormatsPassTheirCheck) {
    const struct {
        int entry;
        const char* want;
    } cases[] = {{5, "7 units selected"}, {11, "Strength 7  Ace"}, {13, "7 guns selected"}, {14, "Strength 7"}};
    for (const auto& c : cases) EXPECT_EQ(SpwInfoFormaz(c.entry, GetString(11, 1, c.entry), 7, "Ace"), c.want) << c.entry;
    for (int item = 5; item <= 42; ++item) EXPECT_FALSE(text(11, 1, item).empty()) << item;
    for (int item = 1; item <= 11; ++item) EXPECT_FALSE(text(11, 2, item).empty()) << item;
}

// The star groups a new galaxy names its planets after: every group has a name, read the way the start-up reads the
// keyed string files (the galaxy's planets were named " 1", " 2", ... without them).
TEST_F(GeneratedTexts, EveryStarGroupHasItsName) {
    LoadStrTable(5, "s_story.txt", true);
    LoadStrTable(29, "s_stname.txt", false);
    for (int group = 1; group <= 15; ++group) {
        const CString name = _s(29, group);
        EXPECT_GE(std::strlen(static_cast<const char*>(name)), 4u) << "group " << group;
    }
    EXPECT_STREQ(static_cast<const char*>(_s(29, 1)), "Aldera");
}
