// A headless campaign driver for whole-storyline runs: a real campaign of a campaign type and storyline over the
// generated data set (campaign maps, story data, messages and keyed texts, read by the game's own readers and its
// new-game start-up) with a fixed seed. Its days pass in the game's ticks at top speed, but only the story engine's
// and the messages' updates run (the story counters, the day event, message expiry): the rest of the world stands
// still, so thousands of days take a fraction of a second and nothing but the stories moves the world (the
// empires' planet counts are kept as the world's tick counts them, since the stories read them). A scripted
// player reads every message, answers by message kind and feeds the events a chapter waits for (an arrival, a
// battle, a planet taken, a contact) on a day after a story starts. The run records the story history by day, the
// messages, the videos, the victory (MEGNYERES, seen as the game left with or without its end videos) and the
// controller's end, and the world hash where it stops.
#pragma once

#include "tools/datagen/datagen.h"

#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Why a run stopped.
enum class campaign_stop_t { none, chapter, victory, defeat, controller_end, day_limit };

struct campaign_story_t {
    int id = 0;
    int started = -1; // the day it was first seen running (or ended), -1 never
    int ended = -1;   // the day it was no longer running, -1 still running
    bool operator==(const campaign_story_t&) const = default;
};

struct campaign_message_t {
    int day = 0;
    int kind = 0;
    int answer = 0; // the scripted answer given, 0 none
    bool operator==(const campaign_message_t&) const = default;
};

struct campaign_record_t {
    std::vector<campaign_story_t> stories; // in order of start
    std::vector<campaign_message_t> messages;
    std::vector<std::pair<int, std::string>> videos; // day, the video opened
    int controller = 0;                              // the storyline's controller story
    int controller_started = -1, controller_ended = -1;
    int victory_day = -1;      // the day MEGNYERES left the game, -1 never
    bool victory_video = false; // the flag it was called with (its end videos opened)
    int defeat_day = -1;
    campaign_stop_t stop = campaign_stop_t::none;
    int stop_story = 0; // the chapter whose start stopped the run
    int days = 0;
    uint64_t world_hash = 0;
    bool operator==(const campaign_record_t&) const = default;

    // The story's entry; a never-started story's {id, -1, -1}.
    campaign_story_t story(int id) const;
    // The day the kind was first posted, -1 never.
    int message_day(int kind) const;
    // The started stories of the range in order of start.
    std::vector<int> started(int from, int to) const;
};

// An event a chapter waits for and the headless days would not bring: run on the given day after the story starts
// (0: the day it is first seen running), once.
struct campaign_event_t {
    int story = 0;
    int after_days = 0;
    std::function<void()> act;
};

struct campaign_script_t {
    int type = 1;      // campaign type 1 to 3
    int storyline = 1; // storyline index 1 or 2 of the campaign type
    uint32_t seed = 1;
    int difficulty = 2;
    std::map<int, int> answers; // message kind -> the answer the player gives
    std::vector<campaign_event_t> events;
    std::vector<int> stop_at; // stop when one of these stories starts
    int play_on = 0;          // days played on past a stop_at start or the controller's end before the run stops
    int day_limit = 5000;
    // Units the run's first day is short of a whole one (0 to 49): the run's days fall otherwise against the game's
    // date and its day events.
    int phase = 0;
    // Run once the campaign is set up, before its first day (a test's stand-in blocks, which the reset empties).
    std::function<void()> after_start;
};

// Events a script feeds. The player's fleet takes the planet (index) in a ground battle, as the battle reports it.
void campaign_player_takes(int planet);
// The player meets the empires (both ways), as contact in space would bring it.
void campaign_player_meets(std::initializer_list<int> empires);
// The player's fleet destroys the fleets of the story fleet ids in a space battle.
void campaign_player_destroys(std::initializer_list<int> storyFleets);

// The player meets every empire 1 to 8.
void campaign_player_meets_everyone();
// The player's fighter design: a design with the fighter flag on a hull 1 to 4, made in the next slot when the
// player has none.
int campaign_player_fighter_design();
// A fleet of the player with the warships and the fighters arrives at the planet (index). Answers the fleet.
int campaign_player_lands(int planet, int ships, int fighters);
// The player takes up the special diplomatic proposal of the empire, as the diplomacy screen reports it.
void campaign_player_takes_up(int proposal, int empire);
// The player's spy on the story mission succeeds, as the spy module reports it, tried again while the story's
// roll fails and the mission stays open (at most 50 times).
void campaign_player_spy_succeeds(int storyMission);
// The fleet of the story fleet id reaches its target, as the tick reports an arrival.
void campaign_fleet_arrives(int storyFleet);
// The player's coloniser settles the free planet (index), as a coloniser's arrival does.
void campaign_player_colonises(int planet);
// The player's colonisers settle n free planets, the last free ones of the map first (the first free ones carry
// the map's story ids).
void campaign_player_colonises_free(int n);
// The player takes every planet of the empire that the player can see.
void campaign_player_takes_all_of(int empire);
// The player takes planets the player can see from other empires until more than two thirds of the owned ones
// are the player's, leaving each empire its last planet.
void campaign_player_dominates();
// The empire dies with its fleets, as the game's end of an empire.
void campaign_empire_falls(int empire);

// The player's first planet, or 0.
int campaign_home();
// Both colonist ships of chapter 801 loaded at its doomed planet and their people landed on the player's home.
void campaign_player_carries_colonists();

// The scripted player of each storyline, every answer and event its controller and the built chapters wait for:
// 530 takes the offer (6300: 2), carries chapter 801's colonists and pays the settlers off (8039: 4); 550 takes the
// contract (5540: 4); in 680, 560, 550 and 720 the outpost of chapter 816 falls five days after it starts; the player
// meets empires 1 and 5 when chapter 850 (530) or 860 (550) starts, before the check that leads to chapter 861, and
// every empire when chapter 834 (710) or 844 (720) starts, before the choice of chapter 835's enemy. In 680 and 560
// the player meets every empire when chapter 856 starts, pays for its expedition (8562: 2) and lands 30 fighters on
// planet 8560 470 days later, sending them alone (8563: 7); takes up 857's proposal the day after it starts, takes
// 858's target the day after and sees empire 5 fall 40 days after 858 starts. In 550 and 530 the spy of chapter
// 861 succeeds the day after it starts, the player sells the papers (8611: 2) and sides with empire 1 (8613: 2);
// the player destroys 862's siege fleet the day after it starts and its relief lands two days later; empire 5
// falls the day after 863 starts; their colonisers settle three free planets the day after chapter 824 (530) or 860
// (550) starts, the player takes 850's deal (5310, 5311: 2) and leaves it at its renewal (8112: 3), and takes
// 860's pact at level 1 (8601: 6). In 710 the player takes empire 13's three planets the day after chapter 832
// starts; in 720 the player's colonisers settle five free planets the day after chapter 840 starts, the player
// takes chapter 804's three planets five days after it starts and destroys chapter 843's fleets 60 days after it
// starts; in both the
// player takes every planet of chapter 835's enemy the day after it starts and dominates the known galaxy the day
// after chapter 836 starts (720) or after destroying chapter 834's five waves 760 days after it starts (710).
campaign_script_t campaign_storyline_script(int type, int storyline, uint32_t seed);

// The story a storyline index of a campaign type starts (its controller).
int campaign_controller(int type, int storyline);

// The generated data set a campaign reads, written into the data folder: the campaign maps, the story data, messages
// and keyed texts, the game-information templates and the planet marks' texts.
inline void write_generated_campaign_data(const LegacyDataDir& data) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_campaign_maps(out));
    ASSERT_TRUE(datagen::write_story_data(out));
    ASSERT_TRUE(datagen::write_story_gameinfo(out));
    ASSERT_TRUE(datagen::write_story_messages(out));
    ASSERT_TRUE(datagen::write_planet_marks(out));
}

// Starts the campaign of the script over the data folder's files (written by write_generated_campaign_data) and
// plays it until a stop; the world is left as the run left it. A check the readers or the stories report fails
// the test.
campaign_record_t play_storyline_campaign(const LegacyDataDir& data, const campaign_script_t& script);

// The campaign of the script started over the folder, no day played: the game's new-game start-up with the
// storyline chosen, the message and keyed-text files read.
void start_storyline_campaign(const LegacyDataDir& data, const campaign_script_t& script);

} // namespace testsupport
