// The generated story data and game-information templates hold what the stories ask for by id: read back by the
// game's own readers, and driven through the real stories on the fixture world, each story finds its fleet, its
// design or its line.
#include "tools/datagen/datagen.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/file.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

// The side-story world over the generated story data, read as a new game reads it.
class GeneratedStoryIds : public testing::Test {
protected:
    void SetUp() override {
        build_side_story_world();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_story_data(out));
        ASSERT_TRUE(datagen::write_story_gameinfo(out));
        AssertionCapture checks;
        NEWGAME_Story();
        for (const auto& r : checks.reports()) ADD_FAILURE() << r.condition;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static bool has_fleet_entry(int fleet, int design) {
        for (int i = 0; i < StoryFlottaDataMut; ++i)
            if (StoryFlottaData[i].object == fleet && StoryFlottaData[i].design == design) return true;
        return false;
    }
    static const StoryDesignDataTipus* design_entry(int id) {
        for (int i = 0; i < StoryDesignDataMut; ++i)
            if (StoryDesignData[i].id == id) return &StoryDesignData[i];
        return nullptr;
    }
    // The player's design carrying the story design id, 0 when there is none.
    static int player_design(int storyDesign) {
        for (int d = 1; d <= OsszHanyTerv[EN]; ++d)
            if (Tervek[EN][d].tStorySzin == storyDesign) return d;
        return 0;
    }

    LegacyDataDir data;
};

struct StoryDataIdCase {
    int fleet; // the story fleet id, 0 for a design the stories look up without a fleet
    int design;
};
// Every story fleet whose ships the data file supplies, with the story design of its ships, and the designs the
// stories look up by id alone.
constexpr StoryDataIdCase StoryDataIds[] = {
    {8021, 101},   {1761, 1761}, {1761, 1762}, {1771, 1771}, {1771, 1772}, {1781, 1781}, {1781, 1783},
    {1791, 1791},  {1791, 1792}, {1811, 1811}, {1811, 1812}, {1821, 1821}, {1821, 1822}, {1841, 1841},
    {1841, 1842},  {2200, 2201}, {2210, 2211}, {2220, 2221}, {2230, 2231}, {2240, 2241}, {2260, 2261},
    {2270, 2271},  {2280, 2281}, {2290, 2291}, {0, 81},      {0, 511},     {0, 1782},    {0, 1801},
    {-2360, 901},  {0, 2350},    {0, 2351},    {0, 2352},    {0, 2353},    {0, 2354},    {0, 2355},
    {0, 2356},     {0, 2357},    {0, 902},     {0, 903},
};

TEST_F(GeneratedStoryIds, EveryFleetAndDesignTheStoriesNameIsRead) {
    for (const StoryDataIdCase& c : StoryDataIds) {
        SCOPED_TRACE(testing::Message() << "fleet " << c.fleet << " design " << c.design);
        EXPECT_TRUE(c.fleet == 0 || has_fleet_entry(c.fleet, c.design));
        const StoryDesignDataTipus* d = design_entry(c.design);
        ASSERT_NE(d, nullptr);
        EXPECT_GT(d->hanypod, 0) << "a design with weapons";
    }
}

// Story 235's reward fleet takes ships of designs 2350 + k and 2351 + k and tanks of 901 to 903: the ships are
// ships and better by tier, the tanks are tanks, so none is put where the other belongs.
TEST_F(GeneratedStoryIds, Story235RewardDesignsAreShipsByTierAndTanks) {
    int previous = 0;
    for (int id = 2350; id <= 2357; ++id) {
        SCOPED_TRACE(id);
        const int d = st_GetTerv(EN, id, 3);
        ASSERT_NE(d, 3);
        EXPECT_EQ(Tervek[EN][d].tTipus, 1);
        EXPECT_GT(Tervek[EN][d].tEro, previous);
        previous = Tervek[EN][d].tEro;
    }
    for (int id : {901, 902, 903}) {
        SCOPED_TRACE(id);
        const int d = st_GetTerv(EN, id, 3);
        ASSERT_NE(d, 3);
        EXPECT_EQ(Tervek[EN][d].tTipus, 2);
    }
}

// Story 236's new colony gets the data file's buildings and tanks, and its second fleet the data file's ships.
TEST_F(GeneratedStoryIds, Story236ColonyAndSecondFleetAreFilledFromTheData) {
    st_bAddNewAzonosito(3, 2360);
    Bolygok[3].pTulaj = EN;
    const int tanks = OsszHanyTank, buildings = HanyEpulet[3];
    AutoAddBuilding(2360);
    AutoAddtank(2360);
    EXPECT_EQ(HanyEpulet[3], buildings + 3);
    EXPECT_GT(OsszHanyTank, tanks);
    const int f = st_fNewEx("Colony guard", EN, 2361, 0, -3, 20);
    ASSERT_TRUE(FlottaHasznalt(f));
    EXPECT_GE(Flottak[f].fHanyHajo, 3);
}

// The fleets the stories fill from the data file alone get ships at every difficulty and story level.
TEST_F(GeneratedStoryIds, TheFleetsFilledOnlyFromTheDataGetShips) {
    for (int fleet : {2361, 3011, 3111, 4041}) {
        SCOPED_TRACE(fleet);
        for (int difficulty = 0; difficulty < 4; ++difficulty)
            for (int level = 0; level < 9; ++level) {
                int ships = 0;
                for (int i = 0; i < StoryFlottaDataMut; ++i)
                    if (StoryFlottaData[i].object == fleet) ships += StoryFlottaData[i].db[difficulty][level];
                EXPECT_GT(ships, 0) << difficulty << " " << level;
            }
    }
}

struct HeroCase {
    int story;
    int hit, damage; // the bonuses of the hero's battles
};
constexpr HeroCase GeneratedHeroes[] = {{220, 0, 20}, {221, 10, 0},  {222, 0, 0},  {223, 0, 5}, {224, 0, 12},
                                        {226, 10, 10}, {227, 0, 0}, {228, 12, 0}, {229, 16, 10}};

// Bought (or taken), each hero arrives with its ship of the hero design, which the hero story then finds at the
// battle start and gives its fleet the bonuses.
TEST_F(GeneratedStoryIds, EachBoughtHeroArrivesWithTheShipItsStoryFinds) {
    for (const HeroCase& h : GeneratedHeroes) {
        SCOPED_TRACE(h.story);
        SetUp();
        CampaignType = 3;
        for (int n : {4, 6, 7, 8, 9}) develop(EN, n);
        const int strong = make_design(EN, 41, 5, {{17, 2}});
        Tervek[EN][strong].tEro = 12000;
        const int own = fleet_with_ships(EN, 100, 100, {strong});
        const int m = 10 * h.story;
        side_start(h.story);
        st_szStart(m + 9, 1);
        side_day();
        const int fleets = OsszHanyFlotta;
        Story_MessageSelected(m, 2);
        ASSERT_EQ(OsszHanyFlotta, fleets + 1);
        const int hero = OsszHanyFlotta;
        EXPECT_EQ(Flottak[hero].fTulaj, EN);
        EXPECT_EQ(st_hSearch(EN, m + 1), hero);
        const int design = player_design(m + 1);
        ASSERT_NE(design, 0);
        EXPECT_EQ(Tervek[EN][design].tLathato, 0) << "hidden like every hero design";

        const int enemy = fleet_with_ships(2, 110, 100, {fixture::HARCOS});
        side_battle_start(own, enemy);
        EXPECT_EQ(StoryAdat.BattleHitBonus + StoryAdat.BattleDamageBonus, 0) << "the hero is not in this battle";
        side_battle_start(enemy, hero);
        EXPECT_EQ(StoryAdat.BattleHitBonus, h.hit);
        EXPECT_EQ(StoryAdat.BattleDamageBonus, h.damage);
        EXPECT_TRUE(st_Story(h.story, 0)) << "the hero's ship is found, so the story goes on";
    }
}

// Refused, hero 227 sails for the raiders in its own ship and hunts the player's fleet.
TEST_F(GeneratedStoryIds, TheRefusedHero227SailsForTheRaidersInItsShip) {
    CampaignType = 3;
    // As in a new game, the raiders' table already holds the template designs below the story designs' slots.
    make_design(10, 40, 5, {{17, 2}});
    const int own = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    side_start(227);
    st_szStart(2279, 1);
    side_day();
    Story_MessageSelected(2270, 4);
    const int enemy = st_fSearch(2270);
    ASSERT_GT(enemy, 0);
    EXPECT_EQ(Flottak[enemy].fTulaj, 10);
    EXPECT_EQ(st_hSearch(10, 2271), enemy);
    EXPECT_EQ(Flottak[enemy].fMozgasTipus, 2);
    EXPECT_EQ(int(Flottak[enemy].fCelX), own);
    EXPECT_TRUE(st_Story(227, 0));
}

// Story 8 offers its own design on the exchange: the offer stands the next day, so the story goes on.
TEST_F(GeneratedStoryIds, Story8OffersItsDesignAndTheOfferStands) {
    side_start(8);
    ASSERT_TRUE(st_Story(8, 0));
    const int design = player_design(81);
    ASSERT_NE(design, 0);
    EXPECT_STREQ(Tervek[EN][design].tNev, "Market Seeker");
    bool offered = false;
    for (int s = 0; s < TradeHanyTradeCuccVan; ++s)
        offered = offered || (TradeTervek[s].tTipus > 0 && TradeTervek[s].tStorySzin == 81);
    EXPECT_TRUE(offered);
    side_day();
    EXPECT_TRUE(st_Story(8, 0));
    EXPECT_EQ(side_messages(82), 0) << "no 'offer gone' message";
}

// Story 51 halves the price of its own design, not of the ordinary destroyer.
TEST_F(GeneratedStoryIds, Story51HalvesThePriceOfItsDesign) {
    const int destroyer_price = Tervek[EN][3].tAr;
    side_start(51);
    EXPECT_FALSE(st_Story(51, 0));
    const int design = player_design(511);
    ASSERT_NE(design, 0);
    EXPECT_EQ(Tervek[EN][design].tLathato, 1) << "the reward can be built";
    EXPECT_EQ(Tervek[EN][3].tAr, destroyer_price);
}

struct GameInfoCase {
    int id;
    const char* texts[3]; // what the story fills in, nullptr past its last text
};
// The lines the stories add, with the texts each story passes.
const GameInfoCase GeneratedGameInfo[] = {
    {11, {"Vesta"}},         {41, {"Vesta"}},         {42, {"Vesta"}}, {51, {"Vesta"}},    {61, {"Vesta"}},
    {71, {"Vesta", "140"}},  {73, {}},                {81, {}},        {101, {"5", "Vesta"}}, {102, {"12", "Vesta"}},
    {103, {}},               {104, {}},               {105, {"Vesta"}}, {1271, {"Ulvar"}},  {1311, {"Vesta", "Ceres"}},
    {1511, {"Vesta"}},       {2301, {"Ulvar"}},       {2311, {"Vesta"}}, {2371, {}},
};

// Each template is there and takes exactly the texts its story gives: none is lost and no "%s" stays empty.
TEST_F(GeneratedStoryIds, EachStoryLineHasItsTemplateForTheTextsGiven) {
    LoadGameInfo();
    ClearGameInfo();
    for (const GameInfoCase& c : GeneratedGameInfo) {
        SCOPED_TRACE(c.id);
        const int index = SearchAzon(c.id);
        ASSERT_GE(index, 0);
        const std::string tpl = static_cast<const char*>(GameInfoList[index].szoveg);
        int holes = 0;
        for (size_t at = tpl.find("%s"); at != std::string::npos; at = tpl.find("%s", at + 2)) ++holes;
        int given = 0;
        while (given < 3 && c.texts[given]) ++given;
        EXPECT_EQ(holes, given) << tpl;
        const int before = GameInfoMut;
        AddGameInfo(c.id, c.texts[0] ? c.texts[0] : "", c.texts[1] ? c.texts[1] : "", c.texts[2] ? c.texts[2] : "",
                    0);
        ASSERT_EQ(GameInfoMut, before + 1);
        const std::string shown = static_cast<const char*>(GameInfo[before].szoveg);
        for (int k = 0; k < given; ++k) EXPECT_NE(shown.find(c.texts[k]), std::string::npos) << shown;
    }
}

// Story 237 shows its line through the real story check.
TEST_F(GeneratedStoryIds, Story237ShowsThatEveryFleetIsInSight) {
    LoadGameInfo();
    ClearGameInfo();
    CampaignType = 3;
    side_start(237);
    ASSERT_EQ(GameInfoMut, 1);
    EXPECT_STREQ(GameInfo[0].szoveg, "Every fleet is in sight");
}

// Story 22 names the chosen candidate, one of the new galaxy's star groups, by the group's keyed name: the last of
// the fifteen groups has its name too.
TEST_F(GeneratedStoryIds, Story22NamesTheLastStarGroupItMayChoose) {
    data.write_text("s_stname.txt", datagen::star_group_names_file());
    LoadStrTable(29, "s_stname.txt", true);
    fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    constexpr int groups = 15;
    st_vSet(500, groups);
    for (int k = 0; k < groups - 1; ++k) st_bAddNewAzonosito(2, 500 + k);
    st_bAddNewAzonosito(3, 500 + groups - 1);
    Bolygok[3].pFelderites[EN] = 0;
    side_start(22);
    ASSERT_TRUE(st_Story(22, 0));
    EXPECT_EQ(side_param(221, 1), "Orvell");
}

} // namespace
