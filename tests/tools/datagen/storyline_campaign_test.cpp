// Whole storylines played headless over the generated data set, from the campaign's start through the story
// engine's own days, with a scripted player: the controllers start their chapters in order on the days their
// counters give, the scripted answers and events steer the branches, and the same seed plays the same run twice.
#include "tests/support/storyline_campaign.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/generated_story_messages.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/side_story_world.h"
#include "tests/support/story_world.h"
#include "tests/support/storyline_852_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// The run as text, for a failure's report.
std::string campaign_run_text(const campaign_record_t& r) {
    std::ostringstream s;
    s << "days " << r.days << ", stop " << int(r.stop) << " at " << r.stop_story << "\n";
    for (const campaign_story_t& st : r.stories)
        s << "  story " << st.id << " " << st.started << ".." << st.ended << "\n";
    for (const campaign_message_t& m : r.messages)
        s << "  message " << m.kind << " day " << m.day << " answer " << m.answer << "\n";
    return s.str();
}

class StorylineCampaignRun : public testing::Test {
protected:
    void SetUp() override { write_generated_campaign_data(data); }
    void TearDown() override { Legacy_ResetAll(); }

    campaign_record_t play(const campaign_script_t& script) { return play_storyline_campaign(data, script); }

    // The chapter starts `counter`'s value after `from`: the days are counted in the game's ticks, which do not
    // fall on the day's bounds, so a day more or less is the same step.
    static void expect_step(const campaign_record_t& r, int from, int counter, int to) {
        const int a = r.story(from).started, b = r.story(to).started, v = st_GetValue(counter);
        ASSERT_GE(a, 0) << from;
        ASSERT_GE(b, 0) << to;
        EXPECT_GE(b - a, v - 1) << from << " -> " << to << " by counter " << counter;
        EXPECT_LE(b - a, v + 1) << from << " -> " << to << " by counter " << counter;
    }

    // The same from the end of `from`.
    static void expect_step_after_end(const campaign_record_t& r, int from, int counter, int to) {
        const int a = r.story(from).ended, b = r.story(to).started, v = st_GetValue(counter);
        ASSERT_GE(a, 0) << from;
        ASSERT_GE(b, 0) << to;
        EXPECT_GE(b - a, v - 1) << from << " -> " << to << " by counter " << counter;
        EXPECT_LE(b - a, v + 1) << from << " -> " << to << " by counter " << counter;
    }

    LegacyDataDir data;
};

// The controllers' messages: each opens with the answers its controller tests.
class GeneratedControllerMessages : public GeneratedStoryMessageSet {};

TEST_F(GeneratedControllerMessages, EveryKindOpensWithTheAnswersItsControllerTests) {
    std::vector<StoryMessageKind> kinds = {{6300, {2, 3}}, {8039, {3, 4, 5, 6}}, {5540, {4, 5}}, {5541, {4, 5}}};
    for (int kind : {8550, 8551, 8552, 8553, 8554, 8555, 8556, 8590, 8594, 8595, 6301, 8037, 8038, 5031, 5021, 5532,
                     5610, 5611, 5612, 5613, 5617, 5691, 6833, 8330, 7250, 8599, 8350, 8360, 7310, 7320, 7330, 7240})
        kinds.push_back({kind, {}});
    expect_story_message_kinds(kinds);
}

TEST_F(StorylineCampaignRun, EveryControllerCounterTakesItsValueFromTheData) {
    start_storyline_campaign(data, campaign_script_t{});
    for (int id : {5301, 5302, 5303, 5304, 5305, 5501, 5503, 5505, 5506, 5507, 5508, 5602, 5603, 5604, 5605, 5606,
                   5609, 6801, 6802, 6803, 6805, 6806, 6807, 7101, 7102, 7103, 7104, 7105, 7106, 7107, 7108, 7109,
                   7201, 7202, 7203, 7204, 7205, 7206}) {
        bool found = false;
        for (int i = 0; i < StoryValueDataMut; ++i) found = found || StoryValueData[i].id == id;
        EXPECT_TRUE(found) << id;
        EXPECT_GE(st_GetValue(id), 60) << id;
    }
    // Every value of the file was kept: the reader holds 100 and reports the hundredth.
    EXPECT_LT(StoryValueDataMut, ST_MAX_VALUE_DATA);
}

TEST_F(StorylineCampaignRun, Storyline560RunsItsChaptersInOrderUpToTheClosingChain) {
    campaign_script_t script;
    script.type = 1;
    script.storyline = 2;
    script.seed = 7;
    script.stop_at = {856};
    const campaign_record_t r = play(script);
    SCOPED_TRACE(campaign_run_text(r));
    EXPECT_EQ(r.stop, campaign_stop_t::chapter);
    EXPECT_EQ(r.stop_story, 856);
    EXPECT_EQ(r.controller, 560);
    ASSERT_GT(r.controller_started, 0);
    EXPECT_LT(r.controller_ended, 0);
    // The player's planet was not spied for: variable 8020 stays 0, and counter 5609 takes the branch of 804.
    EXPECT_EQ(r.started(801, 864), (std::vector<int>{802, 804, 810, 809, 856}));
    EXPECT_EQ(r.story(802).started, r.controller_started);
    EXPECT_EQ(r.story(501).started, r.controller_started);
    expect_step(r, 802, 5609, 804);
    expect_step(r, 804, 5602, 810);
    expect_step(r, 810, 5603, 809);
    expect_step(r, 809, 5604, 856);
    EXPECT_EQ(r.message_day(5611), r.story(804).started);
    EXPECT_EQ(r.message_day(5691), r.story(809).started);
    EXPECT_GT(st_bBinding(8040), 0);
}

TEST_F(StorylineCampaignRun, Storyline680WaitsForTheOutpostToFallBeforeChapter807) {
    campaign_script_t script;
    script.type = 1;
    script.storyline = 1;
    script.seed = 7;
    script.stop_at = {807};
    script.day_limit = 1500;
    // Without the outpost taken chapter 816 goes on and 807 never comes.
    const campaign_record_t waiting = play(script);
    SCOPED_TRACE(campaign_run_text(waiting));
    EXPECT_EQ(waiting.stop, campaign_stop_t::day_limit);
    EXPECT_LT(waiting.story(816).ended, 0);
    EXPECT_EQ(waiting.started(801, 864), (std::vector<int>{854, 806, 820, 821, 816, 856}));
    expect_step(waiting, 680, 6801, 806);
    expect_step(waiting, 806, 6802, 820);
    expect_step(waiting, 820, 6803, 816);
    expect_step(waiting, 816, 6805, 856);
    EXPECT_EQ(waiting.message_day(6833), waiting.story(816).started);

    // The player takes the outpost (and beats the siege fleets) five days after 816 starts: 807 follows.
    script.events = campaign_storyline_script(1, 1, 7).events;
    const campaign_record_t taken = play(script);
    SCOPED_TRACE(campaign_run_text(taken));
    EXPECT_EQ(taken.stop, campaign_stop_t::chapter);
    EXPECT_EQ(taken.story(816).ended, taken.story(816).started + 5);
    EXPECT_EQ(taken.story(807).started, taken.story(816).ended);
    EXPECT_EQ(Bolygok[st_bBinding(8160)].pTulaj, EN);
}

TEST_F(StorylineCampaignRun, Storyline530TakesTheOfferAndPaysTheSettlersOff) {
    campaign_script_t script = campaign_storyline_script(2, 2, 7);
    script.stop_at = {850};
    const campaign_record_t r = play(script);
    SCOPED_TRACE(campaign_run_text(r));
    EXPECT_EQ(r.stop, campaign_stop_t::chapter);
    EXPECT_EQ(r.controller, 530);
    EXPECT_EQ(r.story(801).started, r.controller_started);
    // Counter 5301 brings the offer; answer 2 starts 808 at once with variable 8089 set.
    EXPECT_GE(r.message_day(6300) - r.controller_started, st_GetValue(5301) - 1);
    EXPECT_LE(r.message_day(6300) - r.controller_started, st_GetValue(5301) + 1);
    EXPECT_EQ(r.story(808).started, r.message_day(6300));
    EXPECT_EQ(r.message_day(6301), -1);
    EXPECT_EQ(st_vGet(8089), 1);
    EXPECT_GT(st_bBinding(8080), 0);
    expect_step(r, 808, 5302, 824);
    // The settlers landed (variable 8001 is 2): counter 5303 brings their demand instead of the raider; paid off,
    // they leave, and chapter 850 follows without chapter 817.
    EXPECT_EQ(st_vGet(8001), 2);
    EXPECT_EQ(r.message_day(8037), -1);
    ASSERT_GT(r.message_day(8039), 0);
    EXPECT_EQ(r.story(817).started, -1);
    EXPECT_GE(r.story(850).started - r.message_day(8039), st_GetValue(5304) - 1);
    EXPECT_LE(r.story(850).started - r.message_day(8039), st_GetValue(5304) + 1);
    for (int p = 1; p <= HanyBolygo; ++p)
        EXPECT_FALSE(Bolygok[p].pTulaj == EN && (BolygoInfoIs(p, 8001) || BolygoInfoIs(p, 8002))) << p;
    EXPECT_EQ(r.started(801, 864), (std::vector<int>{801, 808, 824, 850}));
}

TEST_F(StorylineCampaignRun, Storyline530UnansweredLetsTheOfferExpireAndSendsTheRaider) {
    campaign_script_t script;
    script.type = 2;
    script.storyline = 2;
    script.seed = 7;
    script.stop_at = {850};
    const campaign_record_t r = play(script);
    SCOPED_TRACE(campaign_run_text(r));
    EXPECT_EQ(r.stop, campaign_stop_t::chapter);
    // Message 6300 expires after its 200 days: message 6301, and chapter 808 all the same.
    ASSERT_GT(r.message_day(6300), 0);
    EXPECT_GE(r.message_day(6301) - r.message_day(6300), 199);
    EXPECT_LE(r.message_day(6301) - r.message_day(6300), 201);
    EXPECT_EQ(r.story(808).started, r.message_day(6301));
    EXPECT_EQ(st_vGet(8089), 0);
    // No settlers: the raider's message and chapter 817 on counter 5303, then 850.
    EXPECT_EQ(r.message_day(8039), -1);
    expect_step(r, 824, 5303, 817);
    EXPECT_EQ(r.message_day(8037), r.story(817).started);
    expect_step(r, 817, 5304, 850);
}

TEST_F(StorylineCampaignRun, Storyline550TakesTheOutpostAndTheContract) {
    campaign_script_t script = campaign_storyline_script(2, 1, 7);
    script.stop_at = {860};
    const campaign_record_t r = play(script);
    SCOPED_TRACE(campaign_run_text(r));
    EXPECT_EQ(r.stop, campaign_stop_t::chapter);
    EXPECT_EQ(r.controller, 550);
    EXPECT_EQ(r.story(802).started, r.controller_started);
    ASSERT_GT(r.message_day(6601), 0) << "counter 5501 chose an empire for chapter 852";
    const int offer = r.message_day(6601) - r.controller_started, outpost = r.story(816).started - r.message_day(6601);
    EXPECT_GE(offer, st_GetValue(5501) - 1);
    EXPECT_LE(offer, st_GetValue(5501) + 1);
    EXPECT_GE(outpost, st_GetValue(5503) - 1);
    EXPECT_LE(outpost, st_GetValue(5503) + 1);
    EXPECT_EQ(r.message_day(5021), r.story(816).started);
    // The outpost falls: message 5532 and chapter 813.
    EXPECT_EQ(r.story(816).ended, r.story(816).started + 5);
    EXPECT_EQ(r.message_day(5532), r.story(816).ended);
    EXPECT_EQ(r.story(813).started, r.story(816).ended);
    // Counter 5505 offers the contract; answer 4 starts chapter 814.
    expect_step(r, 816, 5505, 814);
    EXPECT_EQ(r.message_day(5540), r.story(814).started);
    expect_step(r, 814, 5506, 860);
    EXPECT_EQ(r.started(801, 864), (std::vector<int>{802, 816, 813, 814, 860}));
}

TEST_F(StorylineCampaignRun, TheSameSeedPlaysTheSameRunTwice) {
    const struct {
        int type, storyline;
        std::vector<int> stop_at;
    } cases[] = {{1, 2, {856}}, {1, 1, {856}}, {2, 2, {850}}, {2, 1, {860}}, {3, 1, {841}}, {3, 2, {839}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " storyline " << c.storyline);
        campaign_script_t script = campaign_storyline_script(c.type, c.storyline, 11);
        script.stop_at = c.stop_at;
        const campaign_record_t first = play(script);
        const campaign_record_t second = play(script);
        EXPECT_EQ(first.stop, campaign_stop_t::chapter) << campaign_run_text(first);
        EXPECT_TRUE(first == second) << campaign_run_text(first) << "\nagain:\n" << campaign_run_text(second);
        EXPECT_EQ(first.world_hash, second.world_hash);
        // Another seed plays another campaign.
        script.seed = 12;
        EXPECT_NE(play(script).world_hash, first.world_hash);
    }
}

// The chapters of a storyline in order of start (the watchers 865 to 868 apart).
std::vector<int> campaign_chapters(const campaign_record_t& r) {
    return r.started(801, 864);
}

// The new-planet template (planet record 0) as the campaign's start left it; no story may change it.
BolygoTipus campaign_planet_template;
void campaign_keep_planet_template() {
    campaign_planet_template = Bolygok[0];
}
bool campaign_planet_template_kept() {
    return std::memcmp(&campaign_planet_template, &Bolygok[0], sizeof(BolygoTipus)) == 0;
}

// Storylines 680 and 560 close with chapters 856 to 858: the paid expedition's fighters land and win the design,
// chapter 857's proposal is taken up, the player takes 858's target and, once empire 5 has fallen, MEGNYERES comes
// with its videos a day after message 8589. Storylines 550 and 530 take chapter 860's pact or 850's deal over three
// settled planets and end with chapters 861 to 863: the spy succeeds, the player sides with empire 1, the relief
// takes 862's planet for empire 1, and when empire 5 falls in 863 MEGNYERES comes without its videos two days after
// message 8637. The same seed plays each alike twice.
TEST_F(StorylineCampaignRun, EveryCampaignStorylineReachesMegnyeresAlikeTwice) {
    const struct {
        int type, storyline;
        std::vector<int> chapters;
    } cases[] = {
        {1, 1, {854, 806, 820, 821, 816, 807, 856, 857, 858}},
        {1, 2, {802, 804, 810, 809, 856, 857, 858}},
        {2, 1, {802, 816, 813, 814, 860, 861, 862, 863}},
        {2, 2, {801, 808, 824, 850, 861, 862, 863}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " storyline " << c.storyline);
        campaign_script_t script = campaign_storyline_script(c.type, c.storyline, 5);
        script.after_start = campaign_keep_planet_template;
        const campaign_record_t r = play(script);
        EXPECT_TRUE(campaign_planet_template_kept());
        SCOPED_TRACE(campaign_run_text(r));
        ASSERT_EQ(r.stop, campaign_stop_t::victory);
        EXPECT_EQ(campaign_chapters(r), c.chapters);
        EXPECT_EQ(r.story(c.chapters.front()).started, r.controller_started);
        if (c.type == 1) {
            const int step = c.storyline == 1 ? 6806 : 5605, last = c.storyline == 1 ? 6807 : 5606;
            // The expedition was paid for; the fighters came back with a design.
            EXPECT_EQ(st_vGet(8560), 1);
            EXPECT_EQ(r.story(856).ended, r.message_day(8566));
            EXPECT_EQ(r.message_day(8559), -1);
            EXPECT_GE(r.story(857).started - r.story(856).ended, st_GetValue(step) - 1);
            EXPECT_LE(r.story(857).started - r.story(856).ended, st_GetValue(step) + 1);
            // The proposal ends 857 before its counters run out; 858 follows on the controller's counter.
            EXPECT_EQ(r.story(857).ended, r.story(857).started + 1);
            EXPECT_EQ(r.message_day(8570), -1);
            EXPECT_GE(r.story(858).started - r.story(857).ended, st_GetValue(last) - 1);
            EXPECT_LE(r.story(858).started - r.story(857).ended, st_GetValue(last) + 1);
            // The target taken, counter 8580 run out, empire 5 fallen: message 8589 and the win a day later.
            EXPECT_EQ(Bolygok[st_bBinding(8580)].pTulaj, EN);
            EXPECT_EQ(r.message_day(8581), r.story(858).started + 1);
            EXPECT_GT(r.message_day(8589), r.message_day(8582));
            EXPECT_EQ(r.victory_day, r.message_day(8589) + 1);
            EXPECT_TRUE(r.victory_video);
        } else {
            // With three planets settled, 530's income deal (850) and 550's trade pact (860) pay twelve times, 30
            // days apart: the deal asks for its renewal and is left, the pact closes with message 8604.
            const int offer = c.storyline == 2 ? 5310 : 8601, close = c.storyline == 2 ? 8112 : 8604;
            const int chapter = c.storyline == 2 ? 850 : 860;
            // (Each counter may end a day late in the ticks: twelve months give up to twelve days.)
            EXPECT_GE(r.message_day(offer) - r.story(chapter).started, c.storyline == 2 ? 0 : 79);
            EXPECT_LE(r.message_day(offer) - r.story(chapter).started, c.storyline == 2 ? 0 : 81);
            EXPECT_GE(r.message_day(close) - r.message_day(offer), 359);
            EXPECT_LE(r.message_day(close) - r.message_day(offer), 372);
            EXPECT_EQ(r.story(chapter).ended, r.message_day(close));
            // The player sided with empire 1: 862, never 864; the relief fleet took the besieged planet.
            EXPECT_EQ(st_vGet(8611), 1);
            EXPECT_EQ(r.story(864).started, -1);
            EXPECT_GE(r.story(862).started - r.story(861).ended, 59);
            EXPECT_LE(r.story(862).started - r.story(861).ended, 61);
            EXPECT_GT(r.message_day(8621), r.story(862).started);
            EXPECT_EQ(Bolygok[st_bBinding(8620)].pTulaj, 1);
            if (c.storyline == 2) {
                EXPECT_GE(r.story(863).started - r.story(862).ended, 89);
                EXPECT_LE(r.story(863).started - r.story(862).ended, 91);
            }
            EXPECT_GT(r.message_day(8636), r.story(863).started);
            // Empire 5's fall also ends the watcher of the alliance with empire 1.
            EXPECT_EQ(r.message_day(8623), r.story(865).ended);
            EXPECT_EQ(r.story(865).ended, r.message_day(8636));
            // Counter 8638's two days start in the check that posts 8637, after that message slowed the game.
            EXPECT_EQ(r.victory_day, r.message_day(8637) + 2);
            // 863 opens its own videos; MEGNYERES adds none.
            EXPECT_EQ(r.videos.back(), std::make_pair(r.victory_day, std::string("misc/end_campaign_win.bik")));
            EXPECT_EQ(r.videos[r.videos.size() - 2].second, "politikus_win.bik");
            EXPECT_FALSE(r.victory_video);
        }
        EXPECT_FALSE(GameStarted);
        const campaign_record_t again = play(script);
        EXPECT_TRUE(again == r) << "again:\n" << campaign_run_text(again);
        EXPECT_EQ(again.world_hash, r.world_hash);
    }
}

// Storylines 710 and 720 of campaign type 3 end their controllers when story 837 finishes: the player wipes out
// empire 13 in chapter 832 and chapter 834's waves (710), or founds five colonies in chapter 840 and stops chapter
// 843's fleets (720), takes every planet of chapter 835's enemy, and then holds more than two thirds of the known
// galaxy. No MEGNYERES and no defeat; the same seed plays each alike twice.
TEST_F(StorylineCampaignRun, EveryThirdCampaignStorylineEndsItsControllerWithStory837AlikeTwice) {
    const struct {
        int storyline;
        std::vector<int> chapters;
        int enemy_message, to_836; // chapter 835's message, the counter that leads to 836
    } cases[] = {
        // Story 400 starts 837 (and 842 when variable 4001 is 1) at the campaign's start.
        {1, {837, 842, 841, 830, 831, 832, 815, 817, 834, 835, 836}, 8350, 7109},
        {2, {837, 839, 841, 840, 816, 804, 843, 844, 835, 836}, 7240, 7206},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "storyline " << c.storyline);
        campaign_script_t script = campaign_storyline_script(3, c.storyline, 5);
        script.after_start = campaign_keep_planet_template;
        const campaign_record_t r = play(script);
        EXPECT_TRUE(campaign_planet_template_kept());
        SCOPED_TRACE(campaign_run_text(r));
        ASSERT_EQ(r.stop, campaign_stop_t::controller_end);
        EXPECT_EQ(campaign_chapters(r), c.chapters);
        EXPECT_EQ(r.controller_ended, r.story(837).ended);
        EXPECT_EQ(r.message_day(8370), r.story(837).ended);
        EXPECT_EQ(r.story(837).started, 1);
        EXPECT_EQ(r.victory_day, -1);
        EXPECT_EQ(r.defeat_day, -1);
        EXPECT_TRUE(GameStarted);
        if (c.storyline == 1) {
            // Empire 13 lost its planets the day after 832 started; its fleets go 100 days later and 832 is won,
            // so the deadline never kills the player, and 815 follows on counter 7106.
            EXPECT_GE(r.story(832).ended - r.story(832).started, 100);
            EXPECT_LE(r.story(832).ended - r.story(832).started, 102);
            expect_step_after_end(r, 832, 7106, 815);
            EXPECT_EQ(r.message_day(8321), -1);
            // Chapter 834's waves destroyed after the fifth was sent: message 8342, the chapter won.
            EXPECT_EQ(r.story(834).ended, r.story(834).started + 760);
            EXPECT_EQ(r.message_day(8342), r.story(834).ended);
            EXPECT_EQ(r.message_day(8341), -1);
        } else {
            // Five colonies on the day after 840 started: the story ends a day after the fifth.
            EXPECT_GE(r.story(840).ended - r.story(840).started, 2);
            EXPECT_LE(r.story(840).ended - r.story(840).started, 3);
            EXPECT_EQ(r.message_day(8409), -1);
            // Chapter 804's planets taken from empire 10: its signal brings message 7330 and chapter 843, which
            // ends when the player destroys its three fleets.
            EXPECT_EQ(r.message_day(7330), r.story(843).started);
            EXPECT_EQ(r.story(843).started, r.story(804).started + 5);
            EXPECT_EQ(r.story(843).ended, r.story(843).started + 60);
            EXPECT_EQ(r.message_day(8431), -1);
        }
        // Chapter 835's enemy, one the player knows, lost every planet the player sees: 20 days later 835 ends.
        const int enemy = st_vGet(8359);
        EXPECT_GT(enemy, 0);
        EXPECT_NE(enemy, 1);
        EXPECT_EQ(r.message_day(c.enemy_message), r.story(835).started);
        EXPECT_GE(r.story(835).ended - r.story(835).started, 20);
        EXPECT_LE(r.story(835).ended - r.story(835).started, 22);
        EXPECT_GT(r.message_day(8353), 0);
        expect_step_after_end(r, 835, c.to_836, 836);
        EXPECT_EQ(r.message_day(8360), r.story(836).started);
        const campaign_record_t again = play(script);
        EXPECT_TRUE(again == r) << "again:\n" << campaign_run_text(again);
    }
}

// The campaign maps bind the planets the chapters name beyond their own set-up: on the type-3 map, settling
// chapter 834's planet frees planet 8560; on the type-2 map, a landing refused at chapter 862's planet names
// planet 8622.
TEST_F(StorylineCampaignRun, TheCampaignMapsBindThePlanetsTheLateChaptersName) {
    campaign_script_t third = campaign_storyline_script(3, 1, 5);
    third.stop_at = {834};
    ASSERT_EQ(play(third).stop, campaign_stop_t::chapter);
    const int outer = st_bBinding(8560), held = st_bBinding(8340);
    ASSERT_GT(outer, 0);
    ASSERT_GT(held, 0);
    campaign_player_colonises(outer);
    ASSERT_EQ(Bolygok[outer].pTulaj, EN);
    BolygoElfoglal(held, 2);
    Story_Special(10, 2, held);
    EXPECT_EQ(Bolygok[outer].pTulaj, 0);

    campaign_script_t second = campaign_storyline_script(2, 1, 5);
    second.stop_at = {862};
    ASSERT_EQ(play(second).stop, campaign_stop_t::chapter);
    const int named = st_bBinding(8622), besieged = st_bBinding(8620);
    ASSERT_GT(named, 0);
    ASSERT_GT(besieged, 0);
    Story_GroundBattleStarted(fleet_with_ships(EN, 0, 0, {fixture::HARCOS}), besieged);
    EXPECT_EQ(side_param(8624, 1), std::string(Bolygok[named].pNev));
    EXPECT_FALSE(std::string(Bolygok[named].pNev).empty());
}

// The storyline's script without the deeds the stories named wait for (their events after their first day).
campaign_script_t campaign_script_without(campaign_script_t script, std::initializer_list<int> stories) {
    std::erase_if(script.events, [stories](const campaign_event_t& e) {
        return e.after_days > 0 && std::find(stories.begin(), stories.end(), e.story) != stories.end();
    });
    return script;
}

// Whether the chapter saw the player's deed of day `deed` on the day it `reacted`: on its next daily check, which
// comes a day or two later in the run's days (the story's day turns inside the run's day).
bool campaign_seen_after(int deed, int reacted) {
    return reacted - deed >= 1 && reacted - deed <= 2;
}

// The chapters that lose the game, each played through: chapter 832's deadline runs out with empire 13 alive
// (message 8321; the player's empire dies three days later); a wave of chapter 834 reaches its planet with no fleet
// of the player there (message 8341, then the defeat story 406 a day later); chapter 840's deadline finds the
// player with fewer than three planets (none taken in chapters 816, 804 and 835), or its rebellion still standing 900
// days later (message 8409 and story 406 either way; the player leaves the known galaxy undominated, so story 837
// does not end the storyline first). The run ends in the defeat with its videos, no later chapter starts, and the
// same seed loses alike.
TEST_F(StorylineCampaignRun, EveryLosingBranchOfTheThirdCampaignEndsInDefeatAlikeTwice) {
    const struct {
        const char* branch;
        int storyline;
        std::initializer_list<int> undone; // the stories whose scripted deeds the player leaves out
        std::vector<campaign_event_t> events;
        int chapter, message, next; // the chapter lost, its message, a chapter that would have come later
        std::function<int()> days;  // from the chapter's start to the message
        int to_defeat;              // from the message to the defeat
    } cases[] = {
        {"832's deadline", 1, {832}, {}, 832, 8321, 815, [] { return st_Diff(3000, 2600, 2200, 1900); }, 3},
        {"834's wave unopposed",
         1,
         {834},
         {{834, 241, [] { campaign_fleet_arrives(8340); }}},
         834,
         8341,
         836,
         [] { return 241; },
         1},
        {"840's deadline with two planets",
         2,
         {840, 835, 836, 816, 804},
         {},
         840,
         8409,
         0,
         [] { return 360 * st_Diff(4, 3, 2, 2); },
         1},
        {"840's rebellion standing",
         2,
         {840, 836},
         {{840, 1, [] { campaign_player_colonises_free(3); }}},
         840,
         8409,
         0,
         [] { return 360 * st_Diff(4, 3, 2, 2) + 900; },
         1},
    };
    // The run's days against the game's date: each branch's counters start and run out at other points of their
    // days and ticks.
    const int phases[] = {0, 8, 16, 24, 33, 41, 48};
    for (const auto& c : cases) {
        for (int phase : phases) {
            SCOPED_TRACE(std::string(c.branch) + ", phase " + std::to_string(phase));
            campaign_script_t script =
                campaign_script_without(campaign_storyline_script(3, c.storyline, 5), c.undone);
            script.events.insert(script.events.end(), c.events.begin(), c.events.end());
            script.phase = phase;
            const campaign_record_t r = play(script);
            SCOPED_TRACE(campaign_run_text(r));
            ASSERT_EQ(r.stop, campaign_stop_t::defeat);
            EXPECT_FALSE(GameStarted);
            const int start = r.story(c.chapter).started, posted = r.message_day(c.message);
            ASSERT_GE(start, 0);
            ASSERT_GE(posted, 0);
            // The chapter's counter starts in the check that starts the chapter and counts the date's days, however
            // the messages on the way slow the game: its message comes on the day it runs out, and the defeat as
            // many days after as its last counter or story gives, started in the check of that message.
            EXPECT_EQ(posted - start, c.days());
            EXPECT_EQ(r.defeat_day - posted, c.to_defeat);
            if (c.to_defeat == 1) {
                EXPECT_EQ(r.story(406).started, posted);
            }
            if (c.next) {
                EXPECT_EQ(r.story(c.next).started, -1);
            }
            EXPECT_EQ(r.victory_day, -1);
            ASSERT_FALSE(r.videos.empty());
            EXPECT_EQ(r.videos.back(), std::make_pair(r.defeat_day, std::string("misc/end_gameover.bik")));
            if (phase != 0) continue;
            const campaign_record_t again = play(script);
            EXPECT_TRUE(again == r) << "again:\n" << campaign_run_text(again);
            EXPECT_EQ(again.world_hash, r.world_hash);
        }
    }
}

// A campaign of type 2 whose player sides with empire 5: chapter 861's choice answered 3 or left to expire (message
// 8613, answer 0) sets variable 8611 to 0, and the controller starts chapter 864 instead of 862. The run goes on
// `days` past 864's start.
campaign_script_t campaign_siding_with_empire5(int storyline, int answer, int days) {
    campaign_script_t script = campaign_storyline_script(2, storyline, 5);
    if (answer)
        script.answers[8613] = answer;
    else
        script.answers.erase(8613);
    script.stop_at = {864};
    script.play_on = days;
    return script;
}

void campaign_war_with_empire5() {
    st_SetHaborusViszony(EN, 5);
}

// Chapter 864 ends on the first break of the alliance, every reaction of its day still run: war with empire 5
// (message 8649, the watcher 866 takes over), empire 1's fall (message 8645 and war with empire 5), empire 5's fall
// (message 8646, variable 8661 set, 866 takes over), or war and empire 1's fall on one day (8649 and 8645 both; the
// watcher reports empire 1's fall with 8622 the next day). The controller ends with it; 862 and 863 never come, and
// the watcher of the alliance with empire 1 stays quiet.
TEST_F(StorylineCampaignRun, Chapter864EndsOnTheFirstBreakOfTheAllianceWithEmpire5) {
    const struct {
        const char* branch;
        int storyline, answer;
        std::function<void()> act;
        std::vector<int> posted, not_posted;
        bool watcher, war;
        int watcher_message; // what the watcher posts on its first daily check, 0 nothing
    } cases[] = {
        {"war with empire 5", 2, 3, campaign_war_with_empire5, {8649}, {8645, 8646}, true, true, 0},
        {"empire 1 falls", 1, 3, [] { campaign_empire_falls(1); }, {8645}, {8649, 8646}, false, true, 0},
        {"empire 5 falls", 2, 0, [] { campaign_empire_falls(5); }, {8646}, {8645, 8649}, true, false, 0},
        {"war and empire 1's fall on one day",
         1,
         0,
         [] {
             campaign_war_with_empire5();
             campaign_empire_falls(1);
         },
         {8649, 8645},
         {8646},
         true,
         true,
         8622},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        campaign_script_t script = campaign_siding_with_empire5(c.storyline, c.answer, 30);
        script.events.push_back({864, 10, c.act});
        const campaign_record_t r = play(script);
        SCOPED_TRACE(campaign_run_text(r));
        ASSERT_EQ(r.stop, campaign_stop_t::chapter);
        EXPECT_EQ(st_vGet(8611), 0);
        if (c.answer == 0) {
            // Unanswered, message 8613 expires after its 120 days and ends chapter 861.
            EXPECT_GE(r.story(861).ended - r.message_day(8613), 119);
            EXPECT_LE(r.story(861).ended - r.message_day(8613), 121);
        }
        EXPECT_EQ(r.story(862).started, -1);
        EXPECT_EQ(r.story(863).started, -1);
        const int start = r.story(864).started, ended = r.story(864).ended;
        ASSERT_GT(start, r.story(861).ended);
        EXPECT_EQ(r.message_day(8640), start);
        EXPECT_TRUE(campaign_seen_after(start + 10, ended)) << ended;
        for (int kind : c.posted) EXPECT_EQ(r.message_day(kind), ended) << kind;
        for (int kind : c.not_posted) EXPECT_EQ(r.message_day(kind), -1) << kind;
        EXPECT_EQ(r.controller_ended, ended);
        EXPECT_EQ(r.story(866).started, c.watcher ? ended : -1);
        EXPECT_EQ(st_HaborubanAllE(EN, 5), c.war);
        if (c.posted.front() == 8646) {
            EXPECT_EQ(st_vGet(8661), 1);
        }
        if (c.watcher_message) {
            // The watcher's first daily check: the day events come more than 50 units apart, so at the top speed
            // the run's days meet them a day or two apart; here the second day.
            EXPECT_EQ(r.message_day(c.watcher_message), ended + 1);
        } else {
            EXPECT_EQ(r.message_day(8622), -1);
        }
        EXPECT_EQ(r.message_day(8623), -1);
    }
}

// What the watcher 866 sees after chapter 864: after a war with empire 5 it posts 8646 when empire 5 falls and 8647
// when empire 1 falls after it; with empire 1 fallen first it posts 8622, the surrender offer waits 120 days (story
// 867) and the watcher ends; after empire 5 fell within 864 it posts 8647 once empire 1 falls.
TEST_F(StorylineCampaignRun, TheWatcherOfChapter864SeesTheEmpiresFall) {
    const struct {
        const char* branch;
        std::vector<campaign_event_t> events;
        std::vector<std::pair<int, int>> posted; // kind, the day of the deed it reports after 866's start
        int ended;                               // the day of the deed that ends 866, after its start
    } cases[] = {
        {"war, then empire 5 and empire 1 fall",
         {{864, 10, campaign_war_with_empire5},
          {866, 20, [] { campaign_empire_falls(5); }},
          {866, 40, [] { campaign_empire_falls(1); }}},
         {{8646, 20}, {8647, 40}},
         40},
        {"war, then empire 1 falls",
         {{864, 10, campaign_war_with_empire5}, {866, 20, [] { campaign_empire_falls(1); }}},
         {{8622, 20}},
         20},
        {"empire 5 falls, then empire 1",
         {{864, 10, [] { campaign_empire_falls(5); }}, {866, 30, [] { campaign_empire_falls(1); }}},
         {{8647, 30}},
         30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        campaign_script_t script = campaign_siding_with_empire5(2, 3, 200);
        script.events.insert(script.events.end(), c.events.begin(), c.events.end());
        const campaign_record_t r = play(script);
        SCOPED_TRACE(campaign_run_text(r));
        ASSERT_EQ(r.stop, campaign_stop_t::chapter);
        const int start = r.story(866).started, ended = r.story(866).ended;
        ASSERT_GT(start, 0);
        for (const auto& [kind, days] : c.posted)
            EXPECT_TRUE(campaign_seen_after(start + days, r.message_day(kind))) << kind << " " << r.message_day(kind);
        EXPECT_TRUE(campaign_seen_after(start + c.ended, ended)) << ended;
        if (r.message_day(8622) >= 0) {
            // The surrender offer pauses for 120 days, then the pause ends.
            EXPECT_EQ(r.message_day(8647), -1);
            EXPECT_EQ(r.story(867).started, r.message_day(8622));
            EXPECT_GE(r.story(867).ended - r.story(867).started, 119);
            EXPECT_LE(r.story(867).ended - r.story(867).started, 121);
            EXPECT_EQ(StoryAdat.NoSurrenderOffer, 0);
        } else {
            EXPECT_EQ(r.story(867).started, -1);
        }
    }
}

// Chapter 864's demand: counter 8640 asks for a share of the player's money 200 days after the start when the player
// holds more than 100,000 (message 8641); 75 % (answer 2) or 40 % (answer 3) go to empire 5 and no demand follows; a
// refusal (answer 4) asks again 100 days later; with 100,000 or less the chapter asks again 52 days later.
TEST_F(StorylineCampaignRun, Chapter864AsksEmpire5sShareOfThePlayersMoney) {
    const struct {
        const char* branch;
        int answer;
        double money;      // the player's money from day 150 of 864, raised to 400,000 on day 210
        int answered;      // the day of the answer after 864's start
        double paid;       // what the answer gave empire 5 out of 400,000
        int first, second; // the demands' days after 864's start, -1 none
    } cases[] = {
        {"pays 75 %", 2, 400000, 205, 300000, 200, -1},
        {"pays 40 %", 3, 400000, 205, 160000, 200, -1},
        {"refuses", 4, 400000, 205, 0, 200, 305},
        {"with exactly 100,000, asked 52 days later", 4, 100000, 260, 0, 252, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        campaign_script_t script = campaign_siding_with_empire5(1, 3, 420);
        script.events.push_back({864, 150, [m = c.money] { line852_treasury(m); }});
        script.events.push_back({864, 210, [] { line852_treasury(400000); }});
        // The player answers the demand as the message screen does, from a known sum.
        double player_paid = -1, empire5_got = -1;
        script.events.push_back({864, c.answered, [&, answer = c.answer] {
                                     line852_treasury(400000);
                                     const double before5 = Money[5];
                                     KiszedUzenet(8641);
                                     Story_MessageSelected(8641, answer);
                                     player_paid = 400000 - Money[EN];
                                     empire5_got = Money[5] - before5;
                                 }});
        const campaign_record_t r = play(script);
        SCOPED_TRACE(campaign_run_text(r));
        ASSERT_EQ(r.stop, campaign_stop_t::chapter);
        const int start = r.story(864).started;
        std::vector<int> demands;
        for (const campaign_message_t& m : r.messages)
            if (m.kind == 8641) demands.push_back(m.day - start);
        ASSERT_FALSE(demands.empty());
        EXPECT_GE(demands[0], c.first - 1);
        EXPECT_LE(demands[0], c.first + 1);
        if (c.second < 0) {
            EXPECT_EQ(demands.size(), 1u);
        } else {
            ASSERT_GE(demands.size(), 2u);
            EXPECT_GE(demands[1], c.second - 1);
            EXPECT_LE(demands[1], c.second + 1);
        }
        EXPECT_DOUBLE_EQ(player_paid, c.paid);
        // Empire 5, a computer player, books its gain with the income factor of the difficulty.
        EXPECT_DOUBLE_EQ(empire5_got, c.paid * NehezsegPenzSzorzo[Nehezseg]);
        EXPECT_EQ(r.story(864).ended, -1);
    }
}
} // namespace
