// The generated wording and data of the storyline chapters 801 to 807, read back by the game's own readers: every
// message kind the chapters post opens with the answers they test, the keyed names fit, the fleets and designs the
// chapters fill from the data files are there, and chapters driven over the generated files find them.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/file.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/storyline_801_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

class GeneratedLine801Messages : public GeneratedStoryMessageSet {};

TEST_F(GeneratedLine801Messages, EveryKindTheChaptersPostOpensWithTheAnswersTheyTest) {
    expect_story_message_kinds({
        {8020, {2, 3}}, {9020, {2, 3}}, {6840, {4, 5, 6}}, {6841, {3, 4}}, {8074, {3, 4, 5}},
        {5001, {}}, {8002, {}}, {8003, {}}, {8004, {}}, {8005, {}}, {8007, {}}, {8008, {}}, {8009, {}}, {8010, {}},
        {8011, {}}, {8021, {}}, {9021, {}}, {8022, {}}, {9022, {}}, {8023, {}}, {9023, {}}, {8024, {}}, {9024, {}},
        {8028, {}}, {9028, {}}, {8029, {}}, {9029, {}}, {8224, {}}, {9224, {}}, {8226, {}}, {9226, {}}, {8227, {}},
        {9227, {}}, {8228, {}}, {9228, {}}, {6820, {}}, {8061, {}}, {8062, {}}, {8063, {}}, {8068, {}}, {8070, {}},
        {8071, {}}, {8072, {}}, {8075, {}}, {8079, {}},
    });
}

TEST_F(GeneratedLine801Messages, TheChaptersNamesAreKeyedAndFitTheirFields) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {8010, 8011, 8020, 8040, 8041, 8070, 8072, 8074}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 20) << id;
    }
    EXPECT_GT(_s(5, 1761).GetLength(), 0) << "the other groups' names are still there";
}

// The fixture world over the generated story data and game-information templates, as a new game reads them.
class GeneratedLine801Data : public testing::Test {
protected:
    void SetUp() override {
        build_storyline_world();
        RandomInit(3);
        // The player's table as full as a new game's, so that the story designs take their slots from 40 on.
        make_design(EN, 40, 5);
        load_generated_story_files(data);
    }
    void TearDown() override { Legacy_ResetAll(); }
    LegacyDataDir data;
};

TEST_F(GeneratedLine801Data, TheChaptersFleetsComeFromTheDataFile) {
    for (int fleet : {8020, 8040, 8041, 8042, 8043, 8044, 8070, 8072, 8074}) {
        int ships = 0;
        for (int i = 0; i < StoryFlottaDataMut; ++i)
            if (StoryFlottaData[i].object == fleet) ships += StoryFlottaData[i].db[0][0];
        EXPECT_GT(ships, 0) << fleet;
    }
    for (int design : {7801, 7811, 7821, 8029}) {
        bool found = false;
        for (int i = 0; i < StoryDesignDataMut; ++i) found = found || StoryDesignData[i].id == design;
        EXPECT_TRUE(found) << design;
    }
}

// Chapter 807 over the generated files: the meeting's line names the planet and the date a year ahead, and the
// squadron that comes after the ambush brings the escorts whose battles get the bonus.
TEST_F(GeneratedLine801Data, TheMeetingIsAnnouncedAndTheSquadronBringsItsEscorts) {
    side_start(807);
    Story_MessageSelected(6840, 4);
    side_counter_now(8078);
    Story_MessageSelected(6841, 3);
    side_counter_now(8070);
    const int p = st_bBinding(8070);
    ASSERT_TRUE(LetezoBolygo(p));
    ASSERT_EQ(GameInfoMut, 1);
    const std::string line = static_cast<const char*>(GameInfo[0].szoveg);
    EXPECT_NE(line.find(Bolygok[p].pNev), std::string::npos) << line;
    EXPECT_NE(line.find(std::to_string(Ev + 1) + "."), std::string::npos) << line;
    const int f = fleet_with_ships(EN, Bolygok[p].px, Bolygok[p].py, {fixture::HARCOS});
    side_counter_now(8071);
    const int ambush = st_fSearch(8070);
    ASSERT_TRUE(FlottaHasznalt(ambush));
    EXPECT_GT(Flottak[ambush].fHanyHajo, 0);
    side_battle_end({f, ambush}, EN, {ambush});
    Story_MessageSelected(8074, 5);
    side_counter_now(8074);
    const int escorts = st_hSearch(EN, 7801);
    ASSERT_NE(escorts, 0);
    EXPECT_EQ(st_hSearch(EN, 7811), escorts);
    EXPECT_EQ(st_hSearch(EN, 7821), escorts);
    const int enemy = fleet_with_ships(2, 0, 0, {fixture::HARCOS});
    StoryAdat.BattleDamageBonus = 0;
    side_battle_start(escorts, enemy);
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 10);
}

// Chapter 801 over the generated keyed texts: the colonist designs and the fleet that carries them take their names,
// and the fleet gets its ordinary name back once its second ship has landed.
TEST_F(GeneratedLine801Data, TheRefugeeFleetCarriesItsNameUntilTheLastShipHasLanded) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_story_messages(out));
    LoadStrTable(5, "s_story.txt", true);
    st_bAddNewAzonosito(6, 8010);
    st_bAddNewAzonosito(7, 8011);
    side_start(801);
    Story_MessageMegnezes(5001);
    const int d1 = StoryAdat.Story801Design1;
    ASSERT_GT(d1, 0);
    EXPECT_STREQ(Tervek[EN][d1].tNev, _s(5, 8010));
    EXPECT_STREQ(Tervek[EN][StoryAdat.Story801Design2].tNev, _s(5, 8011));
    const int f = fleet_with_ships(EN, 0, 0, {d1, d1});
    Flottak[f].fFlags = uint16_t(Flottak[f].fFlags & ~fNeveLatszik);
    for (int planet : {6, 4, 4}) {
        FlottaMozgat(f, 1, 1, float(planet), 0);
        side_arrive_fleet(f);
        const bool last = planet == 4 && st_vGet(8018) == 0 && st_vGet(8017) == 0;
        SCOPED_TRACE(planet);
        if (last) {
            EXPECT_STREQ(Flottak[f].fNev, AlapFlottaNev);
            EXPECT_FALSE(Flottak[f].fFlags & fNeveLatszik);
        } else {
            EXPECT_STREQ(Flottak[f].fNev, _s(5, 8010));
            EXPECT_TRUE(Flottak[f].fFlags & fNeveLatszik);
        }
    }
    EXPECT_EQ(st_vGet(8001), 2);
}

// Chapter 802's reward halves the price of the design the data file gives it.
TEST_F(GeneratedLine801Data, TheResearchRewardHalvesThePriceOfDesign8029) {
    storyline_buildings(4, {2, 2, 5, 6});
    side_start(802);
    ASSERT_TRUE(st_Story(802, 0));
    const int design = st_GetTerv(EN, 8029, 3);
    ASSERT_NE(design, 3) << "the data file has the design";
    const int price = Tervek[EN][design].tAr, destroyer = Tervek[EN][3].tAr;
    ASSERT_GT(price, 1);
    st_szStart(8021, 1);
    side_day();
    EXPECT_EQ(side_messages(8028), 1);
    EXPECT_EQ(Tervek[EN][design].tAr, price / 2);
    EXPECT_EQ(Tervek[EN][3].tAr, destroyer);
}

} // namespace
