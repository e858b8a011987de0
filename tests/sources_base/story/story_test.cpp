/*
 * Checks the story state that scripts work on: counters, variables, logicals, planet bindings, the
 * id and value lists, and their saving and loading. Lookups and changes report trouble through the
 * global StoryError, which a later successful call sets back to 0, so it has to be read straight
 * after the call in question. Running stories lie in lists chosen by the story id modulo 256. The
 * save tests fill this state, turn it into bytes and load them back, comparing both the bytes and
 * the world hash.
 */
#include "sources_base/story/story.h"

#include "sources_base/menus/newgame.h"
#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_end.h"
#include "sources_base/world/inter.h"
#include "tests/support/story_world.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The world is rebuilt before each test because the tables and lists are globals. A test that
// needs a second fresh world calls build_story_world again in its middle.
class StoryState : public testing::Test {
protected:
    void SetUp() override { testsupport::build_story_world(); }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(StoryState, CounterDaysAreRoundedUpAndAStoppedCounterHasNone) {
    const struct {
        int32_t remaining;
        int days;
    } cases[] = {{1, 1}, {50, 1}, {51, 2}, {100, 2}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        st_szStart(7, 0);
        // A day is 50 units of ido, so 50 left is one day and 51 already counts as two. The
        // remaining time is written straight into the table because st_szStart takes whole days
        // only.
        sSzamlalok[st_szSearch(7)].ido = c.remaining;
        EXPECT_EQ(st_szGet(7), c.days) << c.remaining;
        EXPECT_EQ(StoryError, 0);
    }
    // Stopping a counter that was not started still leaves an entry for it. That is why 8 reads as
    // 0 days without an error, while 9, which has no entry, reads as 0 with the flag set.
    st_szStop(8);
    EXPECT_EQ(st_szGet(8), 0);
    EXPECT_TRUE(st_szIsEverStarted(8));
    EXPECT_FALSE(st_szIsNowGoing(8));
    EXPECT_EQ(st_szGet(9), 0);
    EXPECT_EQ(StoryError, 1); // never started
    st_szStart(10, 3);
    EXPECT_EQ(sSzamlalok[st_szSearch(10)].ido, 150);
    EXPECT_TRUE(st_szIsNowGoing(10));
}

TEST_F(StoryState, VariablesCountFromNothingButNeverGoDownFromNothing) {
    // Only the increment creates a missing variable, counting it from 0. Decrementing or adding to
    // a missing one sets the flag and creates nothing, so a script has to call st_vSet first.
    st_vInc(5);
    EXPECT_EQ(st_vGet(5), 1);
    EXPECT_EQ(StoryError, 0);
    st_vDec(6);
    EXPECT_EQ(StoryError, 1);
    EXPECT_EQ(st_vSearch(6), 0); // nothing created
    st_vAdd(6, 3);
    EXPECT_EQ(StoryError, 1);
    st_vSet(6, 10);
    st_vSub(6, 4);
    EXPECT_EQ(st_vGet(6), 6);
    // At least and at most, both true at equality.
    EXPECT_TRUE(st_vGreater(6, 6));
    EXPECT_TRUE(st_vSmaller(6, 6));
    EXPECT_FALSE(st_vGreater(6, 7));
    EXPECT_FALSE(st_vSmaller(6, 5));
    EXPECT_TRUE(st_vIsEqual(6, 6));
}

TEST_F(StoryState, ALogicalNeverSetIsFalseAndSaysSo) {
    // Both questions about a missing logical answer as if it were false, and both raise the flag.
    // Asking creates no entry, which is why a single one exists at the end.
    EXPECT_TRUE(st_lIsFalse(3));
    EXPECT_EQ(StoryError, 1);
    EXPECT_FALSE(st_lIsTrue(3));
    EXPECT_EQ(StoryError, 1);
    st_lSetToTrue(3);
    EXPECT_TRUE(st_lIsTrue(3));
    EXPECT_EQ(StoryError, 0);
    st_lSetToFalse(3);
    EXPECT_TRUE(st_lIsFalse(3));
    EXPECT_EQ(sHanyLogikai, 1);
}

TEST_F(StoryState, FullTablesRefuseWithTheErrorFlag) {
    const struct {
        const char* name;
        int max;
        void (*create)(int);
        int32_t* count;
    } cases[] = {
        {"variables", ST_MAX_VALTOZO, [](int id) { st_vSet(id, 1); }, &sHanyValtozo},
        {"logicals", ST_MAX_LOGIKAI, [](int id) { st_lSetToTrue(id); }, &sHanyLogikai},
        {"counters", ST_MAX_SZAMLALO, [](int id) { st_szStart(id, 1); }, &sHanySzamlalo},
        {"planets", ST_MAX_BOLYGO, [](int id) { st_bAddNewAzonosito(1, id); }, &sHanyBolygo},
    };
    // Each table is filled with ids 1 to its maximum, then offered one more. The refused id must
    // leave the count alone, and a change to an id already present must still work in a full table
    // and clear the flag. The count is reached through a pointer so that it is read afresh after
    // each step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id = 1; id <= c.max; ++id)
            c.create(id);
        EXPECT_EQ(StoryError, 0);
        EXPECT_EQ(*c.count, c.max);
        c.create(c.max + 1);
        EXPECT_EQ(StoryError, 1);
        EXPECT_EQ(*c.count, c.max);
        c.create(c.max); // an id in the table is still changed
        EXPECT_EQ(StoryError, 0);
    }
    // Nothing was written past the ends.
    EXPECT_EQ(sHanyValtozo, ST_MAX_VALTOZO);
}

TEST_F(StoryState, PlanetBindingsRebindInPlaceAndLeaveClearedEntriesBehind) {
    st_bAddNewAzonosito(0, 501); // planet 0: nothing
    EXPECT_EQ(sHanyBolygo, 0);
    st_bAddNewAzonosito(2, 501);
    // Binding an id that is already bound changes its entry in place, so the count stays at 1.
    st_bAddNewAzonosito(3, 501);
    EXPECT_EQ(sHanyBolygo, 1);
    EXPECT_EQ(st_bBinding(501), 3);
    st_bRemoveAzonosito(501);
    EXPECT_EQ(sHanyBolygo, 1);
    EXPECT_EQ(sBolygok[1].id, 0);
    EXPECT_EQ(sBolygok[1].ertek, 0);
    // The cleared entry is not used again: the same id gets a new one at index 2. Removing and
    // adding in turn therefore uses the table up, while rebinding does not.
    st_bAddNewAzonosito(4, 501);
    EXPECT_EQ(sHanyBolygo, 2);
    st_bRemoveAzonosito(-501); // a negative id: nothing
    EXPECT_EQ(st_bBinding(501), 4);
}

TEST_F(StoryState, ListsRemoveByIdOrItsNegationAndFreeWhenEmpty) {
    StoryVodorClass list;
    list.Add(-5, 1);
    list.Add(7, 2);
    list.Add(7, 3);
    // Membership compares the stored id exactly, so -5 is not found as 5. Remove is looser and
    // takes an entry by the id or its negation, which is how Remove(5) gets rid of it.
    EXPECT_FALSE(list.isElem(5));
    EXPECT_EQ(list.GetDual(7), 2); // the first entry counts
    list.Remove(5);
    EXPECT_EQ(list.Azonositok(), (std::vector<int32_t>{7, 7}));
    list.Remove(99);
    EXPECT_EQ(list.count, 2);
    list.RemoveFirst();
    list.Remove(7);
    // Once the last entry goes, both arrays are released and their pointers become null, so the
    // queries that follow have to cope with a list that has no storage.
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.ids, nullptr);
    EXPECT_EQ(list.values, nullptr);
    EXPECT_FALSE(list.isElem(7));
    EXPECT_EQ(list.GetDual(7), 0);
    list.RemoveFirst(); // empty: nothing
}

TEST_F(StoryState, DumpStopsOnceTheTextReachesFourHundredCharacters) {
    StoryVodorClass list;
    EXPECT_STREQ(list.Dump(), "");
    list.Add(1, 2);
    list.Add(3, 4);
    EXPECT_STREQ(list.Dump(), "(1:2), (3:4)");
    for (int i = 0; i < 200; ++i)
        list.Add(100000 + i, 100000 + i); // 17 or 15 characters each
    const std::string text = list.Dump();
    // The length is tested before an entry is added, so the text can pass 400 by at most one
    // entry: 399 + 17 = 416. Here the first two entries take 12 characters, and 23 more bring it
    // to 12 + 23 * 17 = 403.
    EXPECT_GE(text.size(), 400u);
    EXPECT_LT(text.size(), 420u);
    EXPECT_EQ(text.substr(text.size() - 1), ")"); // whole entries only
}

TEST_F(StoryState, ANewGameEmptiesTheTablesAndTheListsAndReadsTheDataFiles) {
    // Something is put into the tables, lists and story data first, so that the zeros expected
    // below are the work of the reset and not of an untouched world.
    st_vSet(1, 1);
    st_szStart(2, 3);
    st_lSetToTrue(3);
    st_bAddNewAzonosito(1, 4);
    st_Ozonviz(6, 65536 + 5, 11);
    StoryAdat.ResearchBonus = 5;
    OlvasasVodor.Add(42, 0);
    StoryVodor[11].Add(11, 0);
    ParseValueData("8021 5");
    ParseDesignData("\"Trader\" II 0 5");
    NEWGAME_Story();
    Story_Generate();
    InitStory(NEWGAME_SKIRMISH); // the reset every game mode shares
    EXPECT_EQ(sHanyValtozo + sHanySzamlalo + sHanyLogikai + sHanyBolygo + sHanyDuma, 0);
    EXPECT_EQ(st_vOzonvizMut, 0);
    EXPECT_EQ(StoryAdat.ResearchBonus, 0);
    // This field has a starting value of its own, so clearing the whole structure to zero would
    // not be enough.
    EXPECT_EQ(StoryTerroristaCselValoszinusege, 30);
    // A message read in the earlier game counts as unread.
    EXPECT_FALSE(OlvasasVodor.isElem(42));
    EXPECT_FALSE(st_Story(11, 0));
    // The story data of the earlier game is gone with its files: none are here.
    EXPECT_EQ(StoryFlottaDataMut + StoryDesignDataMut + StoryDesignColorDataMut + StoryBuildingDataMut +
                  StoryValueDataMut,
              0);
    EXPECT_EQ(StoryDesignElsoTerv, ST_ELSO_AUTO_TERV);
}

// The state every list and table can hold, for the saved bytes.
void fill_story_state() {
    StartStory(11, true);
    StartStory(267, true); // bucket 11 too
    // Entry 1 is story 267, since 267 - 256 = 11 puts it behind story 11 in the same list.
    // Clearing its value makes st_StoryStart(267) false while story 11 stays at its start, so the
    // save has to carry both kinds.
    StoryVodor[11].values[1] = 0;
    StartStory(400, false);
    HistoryVodor.Add(5, 1234);
    OlvasasVodor.Add(1201, 0);
    st_Ozonviz(13, 2, 11);
    st_Ozonviz(14, 0, 305);
    st_vSet(1011, -7);
    st_lSetToTrue(1012);
    st_szStart(4001, 3);
    st_bAddNewAzonosito(2, 8080);
    StoryAdat.BermudaX[1] = 2.5f;
    StoryAdat.Protection[7] = 3;
    Story_Minden_Flotta_Latszik = 1;
    StoryInterregnumIdo = 9;
    CampaignType = 2;
}

TEST_F(StoryState, SaveLoadAndSaveAgainGiveIdenticalBytes) {
    fill_story_state();
    const std::vector<uint8_t> saved = Story_SaveBytes();
    // The hash has to be taken before the world is rebuilt, as it is compared with that of the
    // loaded world at the end.
    const uint64_t hash = testsupport::WorldHash();
    testsupport::build_story_world();
    // Set after the save and expected to be 0 after loading, so leftovers of the world being
    // replaced do not survive.
    StoryEsemeny[3] = 1;
    ASSERT_TRUE(Story_LoadBytes(saved.data(), saved.size()));
    EXPECT_EQ(Story_SaveBytes(), saved);
    EXPECT_EQ(StoryEsemeny[3], 0);
    EXPECT_TRUE(st_Story(267, 0));
    EXPECT_EQ(StoryVodor[11].Azonositok(), (std::vector<int32_t>{11, 267}));
    EXPECT_TRUE(st_StoryStart(11));
    EXPECT_FALSE(st_StoryStart(267));
    EXPECT_EQ(st_vGet(1011), -7);
    EXPECT_EQ(st_szGet(4001), 3);
    EXPECT_FLOAT_EQ(StoryAdat.BermudaX[1], 2.5f);
    EXPECT_EQ(CampaignType, 2);
    // Story state is world state: the loaded world hashes as the saved one did.
    EXPECT_EQ(testsupport::WorldHash(), hash);
}

TEST_F(StoryState, LoadingEmptiesTheUnsavedEndAndInventionLists) {
    fill_story_state();
    const std::vector<uint8_t> saved = Story_SaveBytes();
    // These two lists are not in the saved bytes. Loading has to empty them itself, or entries of
    // the game being left would appear in the loaded one.
    VegzesVodor.Add(77, 1);
    TalalmanyVodor.Add(12, 3);
    ASSERT_TRUE(Story_LoadBytes(saved.data(), saved.size()));
    EXPECT_EQ(VegzesVodor.count, 0);
    EXPECT_EQ(TalalmanyVodor.count, 0);
}

TEST_F(StoryState, TheSavedBytesStartWithTheRunningSetInBucketOrder) {
    StartStory(300, true); // bucket 44
    StartStory(2, true);   // bucket 2
    const std::vector<uint8_t> b = Story_SaveBytes();
    // Little-endian 32-bit numbers: the count 2, then an id and a value for each story. Story 2
    // comes first although it was started last. The id 300 is 0x2c + 1 * 256 = 44 + 256.
    const uint8_t expected[] = {2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0x2c, 1, 0, 0, 1, 0, 0, 0};
    ASSERT_GE(b.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(b.data(), expected, sizeof expected), 0);
}

TEST_F(StoryState, DamagedBytesAreRefusedAndLeaveTheStateWhole) {
    fill_story_state();
    const std::vector<uint8_t> saved = Story_SaveBytes();
    // The cuts leave nothing, part of the first number, half of the data, and all but the last
    // byte. The last one matters most: the error shows only after nearly everything has been read,
    // so the live state may not be changed before the whole input has proved good.
    for (size_t cut : {size_t(0), size_t(3), saved.size() / 2, saved.size() - 1}) {
        EXPECT_FALSE(Story_LoadBytes(saved.data(), cut)) << cut;
        EXPECT_EQ(Story_SaveBytes(), saved) << cut;
    }
    std::vector<uint8_t> hostile = saved;
    hostile[0] = 0xff; // a running count far beyond the bytes
    // A top byte of 0x7f keeps the count positive as a signed number, so a test for negative
    // counts alone would not stop it.
    hostile[3] = 0x7f;
    EXPECT_FALSE(Story_LoadBytes(hostile.data(), hostile.size()));
    EXPECT_FALSE(Story_LoadBytes(nullptr, 100));
    EXPECT_EQ(Story_SaveBytes(), saved);
}

TEST_F(StoryState, TheStoryTablesEnterTheWorldHash) {
    const uint64_t before = testsupport::WorldHash();
    st_vSet(1, 1);
    const uint64_t variable = testsupport::WorldHash();
    EXPECT_NE(variable, before);
    // Compared with the hash taken after the variable was set, so the running story has to change
    // it on its own account.
    StartStory(5, false);
    EXPECT_NE(testsupport::WorldHash(), variable);
}

} // namespace
