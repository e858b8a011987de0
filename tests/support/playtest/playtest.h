// A game played headless as a user plays it, to see what happens in it: the program's start-up and main loop in the
// headless host, on a folder of the generated data set, a campaign started as the race choice starts it or a single
// scenario as the scenario menu loads it, and a scripted player between the frames. Each frame is one game tick.
// Every player does what a user must to keep the game running: leaves the messages screen a message opened, starts
// a battle that opens (its default formation) and lets it run, and keeps the fastest speed. The explorer also reads
// its messages, sends its fleets to the nearest stars it does not know, builds colony ships at its home and settles
// the nearest free planets it knows. The defender reads its messages and builds defences at home instead: guns and
// fortresses on the planet, warships that stay there. A test's own script runs once a day besides. The run counts, per
// game month of 30 days: in-game messages queued for the player, ticker lines, empires the player knows (other than
// the traders, the pirates and itself), foreign fleets in the player's sight (not the traders'), those of them that
// attacked the player, space and ground battles the player's side fought, every empire's planets, the player's money
// and the computer empires' fleet strength, ships and inventions at the month's end; the days of the first of each,
// and the day the player's first home was lost.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct MessageUzenetTipus;

namespace testsupport {

enum class playtest_player_t { idle, explorer, defender, conqueror, striker, trader };

enum class playtest_outcome_t { playing, won, lost };

// The day of every game's checkpoint: a short run of that many days ends on the world a longer one passes through.
constexpr int playtest_checkpoint_day = 60;

struct playtest_options_t {
    int campaign = 0;       // campaign type 1 to 3; 0 plays the scenario
    int difficulty = 2;     // a campaign's difficulty: 1 easy, 2 normal, 4 hard (as the race choice sets it)
    int map = 0;            // a campaign's map 1 to 3 ("storymap" of the start-up settings); 0: the campaign draws it
    int storyline = 0;      // a campaign's storyline 1 or 2 ("storyline"); 0: the campaign chooses it
    std::string scenario;   // a scenario's key ("attack", "tactical", ...)
    playtest_player_t player = playtest_player_t::idle;
    // 0 plays the game as it starts: a new game starts every random stream from 0 whatever its seed, so every
    // campaign of one map, storyline and difficulty draws alike. Another seed sets every stream's state from it once
    // the new game is set up (its map, storyline and mirroring drawn as the game draws them) and seeds the new game
    // and its clock: equal seeds play equal games, other seeds other games.
    uint32_t seed = 0;
    int days = 360;         // the run stops after this many game days, or when the game ends
    std::string set;        // the generated data set's folder
    // Run once a day after the player's own steps, with the day (0 the first): a test's scripted player.
    std::function<void(int day)> script;
    // The day of the world's checkpoint (playtest_result_t::checkpoint); a game over sooner takes it at its end.
    int checkpoint_day = playtest_checkpoint_day;
};

struct playtest_month_t {
    int messages = 0;       // in-game messages queued for the player
    int ticker = 0;         // lines of the ticker's history
    int met = 0;            // empires known at the month's end
    int enemy_fleets = 0;   // foreign fleets seen during the month
    int attackers = 0;      // of them, those that attacked a planet or a fleet of the player
    int space_battles = 0;  // space battles of the player's side that started (shown ones and resolved ones)
    int shown_space_battles = 0; // of them, those the player fights on the battle screen
    int ground_battles = 0;
    std::array<int, 19> planets{}; // planets of each empire at the month's end
    int money = 0;          // the player's money at the month's end
    int64_t player_strength = 0; // the summed strength of the player's fleets' ships at the month's end
    int home_defences = 0;  // the gun and fortress buildings on the player's first home at the month's end
    // The computer empires' (not the traders' nor the pirates') at the month's end: the summed strength of their
    // fleets' ships, their ships, the inventions they have developed and their laboratories.
    int64_t computer_strength = 0;
    int computer_ships = 0;
    int computer_inventions = 0;
    int computer_labs = 0; // the three laboratory levels summed, on average over the computer empires
};

struct playtest_message_t {
    int day = 0;
    int kind = 0;
};

struct playtest_story_t {
    int day = 0;
    int id = 0;
};

struct playtest_result_t {
    std::vector<playtest_month_t> months;
    std::vector<playtest_message_t> messages; // every message in order
    std::vector<playtest_story_t> stories;    // every story start in order
    int first_contact = -1, first_enemy_fleet = -1, first_space_battle = -1, first_shown_space_battle = -1,
        first_ground_battle = -1; // days, -1 never
    playtest_outcome_t outcome = playtest_outcome_t::playing;
    int days = 0;                 // days played
    int player = 0;               // the player's empire
    int home = 0;                 // the player's first planet at the start
    int home_lost = -1;           // the day it changed owner, -1 never
    int planets_gone = -1;        // the first day the player held no planet, -1 never
    bool started = false;         // the game started (a scenario file that did not load leaves it false)
    // How a won game was won: "storyline" (chapter 858 or 863), "surrender" (story 405, the last enemy's offer
    // taken), "goal" (a scenario's goal reached) or "rivals" (every rival fallen, or allied); empty when not won.
    std::string how;
    int controller = 0;           // the storyline's controller story of a campaign, 0 none (yet)
    int map = 0;                  // a campaign's map 1 to 3 as played (the one drawn when none was chosen)
    std::vector<std::pair<int, int>> answers; // the conqueror's answers: message kind, answer
    // The world hash (tests/support/world_hash.h) on the checkpoint day, before that day's orders, or at the game's
    // end when it ended sooner: the same in every run of the game that reaches that day.
    uint64_t checkpoint = 0;
};

// What any user does to keep the game going, between two frames: leaves a screen a message or the game opened,
// starts a battle that opened with its default formation, places the units it landed, strikes the story planet's
// target buildings once no enemy unit is left there, and keeps the fastest speed.
void playtest_keep_game_running();

// The explorer's orders, given once a game day on the galaxy map of a game that runs elsewhere as well (a test that
// drives the program on the screen): it reads its messages, meets a foreign fleet that attacks it, sends its
// fleets to the stars it does not know and settles the free planets it knows.
class playtest_explorer_t {
  public:
    void day();
    // The same without meeting attackers: where a foreign fleet is going no screen shows.
    void peaceful_day();

  private:
    void read_messages();
    void defend();
    void explore();
    void colonise();

    std::map<int, std::set<int>> visited_; // fleet -> planets it was sent to
    std::set<int> colonise_sent_;
};

// The defender's orders, given once a game day: it reads its messages, leaves its battles to the options screen's
// automatic resolution, researches the home's guns and fortresses while no research runs, builds on the home the
// strongest of them it has developed (up to a few of each), queues at home the strongest warships its money pays
// for, keeps every fleet of warships at home and meets a foreign fleet that attacks the home with its fleets there.
// It keeps a reserve of money for its planet's own upkeep.
class playtest_defender_t {
  public:
    void day();

  private:
    int home_ = 0;
};

// A player for a single scenario whose goal is a planet to take, an empire to fall or a fleet to destroy, once a
// game day: it reads its messages, leaves its battles to the options screen's automatic resolution, keeps its home's
// lines busy with the strongest warships and tanks its money pays for (tanks to fill its force twice over), gathers
// its warships into one force (new ships join it at home) that loads the tanks waiting there, and sends it against
// what the goal names: the
// planet to take; the empire to fall's planet nearest the home, then its nearest fleet in sight; the fleet to
// destroy once in sight. Without tanks enough to land it fetches more from home first; a planet taken keeps a
// garrison, and so does the home. It reads the goal's objects from the story's tables (the goal's words name them).
class playtest_striker_t {
  public:
    void day();
    // The player's strongest fleet of warships, 0 none.
    static int main_fleet();
    // The force's target now: a planet, minus a fleet, 0 none.
    int target() const { return current_; }

  private:
    int goal_target() const;
    void produce();

    int home_ = 0, day_ = 0;
    int ship_design_ = 0, tank_design_ = 0;
    int current_ = 0, current_owner_ = 0;
    bool set_out_ = false; // the force has left for its first target
};

// A player for a single scenario whose goal is money, once a game day, who does what the goal's words in the
// scenario menu say of the treasury (playtest_money_hint) and reads only what the screens show: it explores and
// settles the free planets it knows as the explorer does (meeting no attacker), and each month sets every planet's
// tax rate and building programme to those the words name (as the planet panel's All buttons set them).
class playtest_trader_t {
  public:
    void day();

  private:
    playtest_explorer_t explorer_;
    int day_ = 0;
};

// A player who plays a campaign to win it, once a game day, with the orders the screens give: it reads every message
// and answers a dialogue as the messages screen offers it (by a table of the answers that further a win); it sets
// taxes and the civilian programme on its planets, researches (laboratories, factories, tanks, hulls and lasers
// first) and redesigns its warships and tanks on each new invention, builds factories and laboratories, and keeps
// its planets' lines busy with warships, fighters, tanks and a few space bases at the home; it scouts with its
// smallest fleet, settles the free planets it knows, gathers its warships into one fleet that loads the tanks of the
// planet it stands at (new ships wait at the home as one reserve while that fleet is away), and attacks with it the
// nearest planet of the one empire it makes war on (the weakest in space it knows; peace and pacts are sought with
// the rest) that no much stronger fleet guards, meeting on the way a weaker fleet that attacks its planets. It
// spares the empires the storyline needs until the chapter that turns on them (empire 5 until 858 or 863, empire 1
// in the second campaign type, one more rival until 857 names the empire it courts), begins no war while chapter
// 862 heralds empire 5's, fights the last chapter's war on empire 5 alone, takes the final chapter's target first
// unless its guard outweighs the fleet, and sends a fleet of fighters to chapter 856's strange planet once it is
// revealed. Its orders are a player's, but it reads numbers no screen shows a player (README.md beside this lists
// them).
class playtest_conqueror_t {
  public:
    void day();
    // The answers given so far: message kind, answer.
    const std::vector<std::pair<int, int>>& answers() const { return answers_; }

  private:
    std::vector<int> preferred_answers(int kind) const;
    void answer(int slot);
    void read_messages();
    void note_message(const MessageUzenetTipus& u);
    bool enemy(int empire) const;
    bool courting(int empire) const;
    int32_t money() const;
    int year() const; // game years since the start, 0 the first
    void research();
    void build();
    int wanted_building(int planet, int& problem) const;
    void taxes_and_programmes();
    void produce();
    // The planet's line of the design's kind builds count of it; the line counts as ordered for the rest of the day.
    void order(int planet, int design, int count);
    int fighter_design() const;
    int base_design() const;
    void explore();
    void colonise();
    void gather();
    int64_t guard_near(int planet) const;
    void attack();
    void defend();
    void expedition();
    void redesign();
    void chapters();
    int outpost() const;
    void budget();
    void choose_target();
    void diplomacy();
    bool court_step(int empire, int reason, bool gifts);
    void savings();

    int home_ = 0, main_ = 0, scout_ = 0;
    int inventions_ = 0;
    int ship_turn_ = 0;
    int day_ = 0; // the days played
    int expedition_planet_ = 0, expedition_fleet_ = 0;
    bool fighters_wanted_ = false;
    bool automatic_ = false;
    bool budget_set_ = false;
    int courted_ = 0;             // the empire chapter 857 courts
    int target_ = 0;              // the empire at war with the conqueror by its choice
    bool final_campaign_ = false; // the chapter that turns on empire 5 has begun
    bool siege_ = false;          // chapter 862's siege runs
    bool siege_lifted_ = false;
    std::string siege_planet_name_;
    int siege_fleet_ = 0;
    bool hold_ = false;           // chapter 834: the outpost is to be held
    int chapter_enemy_ = 0;       // the empire a chapter asks to wipe out (832, 835, 840's rebels)
    std::string final_target_name_;
    std::set<int> visited_;
    std::map<int, int> colonise_sent_; // planet -> the day a coloniser was sent to settle it
    // The production lines (planet, row) given an order today: orders take effect on the next tick, so a line seen
    // empty again the same day would have its new head replaced.
    std::set<std::pair<int, int>> lines_ordered_;
    int ordered_planet_ = 0, ordered_type_ = 0, ordered_count_ = 0; // yesterday's building order
    std::map<std::pair<int, int>, int> no_site_;                    // planet, type -> the day to try again
    std::map<std::pair<int, int>, int> mended_;                     // planet, problem -> the day to mend it again
    std::vector<std::pair<int, int>> answers_;
};

// What a money goal's words tell the player to do, as the planet panel names it: the tax rate (0 to 7) and the
// building programme (0 to 10) to give every planet. The scenario menu's description says it in those words.
struct playtest_money_hint_t {
    int tax;
    int programme;
};
constexpr playtest_money_hint_t playtest_money_hint = {4, 8}; // "Tax rate High, Building Trade"

// Opens every unread message as the messages screen does; a dialogue is left unanswered.
void playtest_read_messages();
// The player's strongest design that its production lines offer on a hull it has developed: a warship (kind 1:
// hulls 5 to 11) or a tank (kind 2: hulls 19 to 23); 0 none.
int playtest_strongest_design(int kind);
// How many units of a design the player's money pays for, keeping a reserve, at most wanted.
int playtest_affordable(int design, int wanted, int32_t reserve);

// Plays the game of the options. A failed start-up leaves started false.
playtest_result_t play_headless(const playtest_options_t& options);

// Why the folder is no generated data set a game can be played on (not a folder, unreadable, or without the stamp
// the generator writes last); empty when it is one. Links inside it count as what they name.
std::string playtest_set_problem(const std::string& set);

// The table of a run, one line a month.
std::string playtest_table(const playtest_result_t& result);

// Orders a user gives on the galaxy map, sent as the galaxy screen sends them (they take effect on the next tick).
// The fleet moves to the planet (attack: attacks it).
void playtest_send_fleet(int fleet, int planet, bool attack = false);
// The fleet attacks the other fleet.
void playtest_attack_fleet(int fleet, int target);
// The fleet flies to another fleet of the player and joins it.
void playtest_send_fleet_to_fleet(int fleet, int other);
// The nearest coloniser of the player settles the planet.
void playtest_colonise(int planet);
// The player's planet builds count units of the design (a ship or a tank design): the design goes into the head of
// the line of its kind.
void playtest_build_ship(int planet, int design, int count = 1);
// Moves count units of the design from one place of the player to another: a fleet, or minus a planet.
void playtest_transfer(int from, int to, int design, int count);
// The tax of every planet of the player (0 to 7).
void playtest_set_tax(int level);
// The autobuild programme of every planet of the player (0, none, to 8), as the colony screen's list sets it.
void playtest_set_autobuild(int programme);
// The options screen's automatic space and ground battles: the player's battles are resolved at once.
void playtest_automatic_battles();
// The buildings of the type on the planet, those under construction included.
int playtest_buildings_of(int planet, int type);
// The player starts the research of the invention, as the research screen starts it.
void playtest_start_research(int invention);
// The player's planet builds a building of the type, as the colony screen orders it.
void playtest_build_building(int planet, int type);
// One setting of the player's planet as the colony screen's list sets it (8 the tax, 9 the autobuild programme).
void playtest_planet_setting(int planet, int setting, int value);
// Every coloniser of the player's fleets settles the nearest planet that open accepts, and sent marks it; answers
// the colonisers on hand (the orders take effect on the next tick).
int playtest_send_colonisers(const std::function<bool(int)>& open, const std::function<void(int)>& sent);

// What the players read of the world.
// The planets of the galaxy's table, at most 200.
int playtest_planets();
// The player's first planet, 0 none; the planet of a story planet id.
int playtest_home();
// The fleets of the player with warships, in fleet order.
std::vector<int> playtest_player_fleets();
// The player's fleet of the most ships of any kind, the first of them on a tie; 0 none.
int playtest_largest_fleet();
// The fleet that a scenario or a story names by its id (the file's fAzonosito), 0 while none has it (gone, or not
// come yet).
int playtest_story_fleet(int id);
// A fleet of the player's, colonisers' and the story's included.
bool playtest_own_fleet(int fleet);
// A fleet in the player's sight of an empire other than the player, the traders (9) and the stories' (0).
bool playtest_foreign_fleet_seen(int fleet);
// The square of the distance between two points of the galaxy map.
float playtest_distance2(float x1, float y1, float x2, float y2);
// The player has developed the invention.
bool playtest_developed(int invention);
// The player's laboratories of every kind reach the invention's levels.
bool playtest_labs_suffice(int invention);
// The player may begin the invention's research: it is open to the player and the laboratories reach it.
bool playtest_researchable(int invention);
// The planet nearest the fleet that the player has not explored and skip does not exclude, 0 none.
int playtest_nearest_unknown(int fleet, const std::function<bool(int)>& skip);
// The player's first design of a colony ship that the production lines offer, 0 none.
int playtest_coloniser_design();
// A message of the kind asks for an answer on the messages screen.
bool playtest_dialogue(int kind);

} // namespace testsupport
