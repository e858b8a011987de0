// What happens in a game left to itself, in one played by an explorer, in one played by a defender who builds guns,
// fortresses and warships at home, and in one played by the conqueror who plays to win: campaigns and single
// scenarios played headless on the generated data set (tests/support/playtest/), one table a run with a line a game
// month: messages, ticker lines, empires met, foreign fleets seen and those that attacked the player, the player's
// space and ground battles, every empire's planets and the computer empires' fleet strength, ships and inventions;
// and the day the player's home fell and how the game ended.
//
//   qtv_playtest [--set DIR] [--days N] [--seed S] [--jobs N]
//                [--player idle|explorer|defender|conqueror|striker|trader|both|all] [GAME ...]
//   qtv_playtest --table [--set DIR] [--days N] [--seed S] [--jobs N]
//   qtv_playtest --scenarios [--set DIR] [--days N] [--seed S] [--jobs N]
//
// A GAME is "campaign<type>:<difficulty>[:<map>[:<storyline>]]" (campaign1:2 is a Normal campaign of type 1;
// difficulties 1, 2 and 4 are the menu's easy, normal and hard; a map 1 to 3 is chosen as "storymap" chooses it, 0 as
// the campaign draws it; a storyline 1 or 2 as "storyline" chooses it) or a scenario's key ("attack", "tactical",
// ...). Without games it plays each campaign type at Normal, type 1 at the easy and hard difficulties, and every
// scenario of the menu. The seed S (0 unless given) picks the game's random draws: 0 plays them as the game starts
// every new game, another seed other draws, the same seed the same game (playtest_options_t::seed). --table plays the
// conqueror through every campaign type, difficulty, map and storyline for ten game years (unless --days says
// otherwise) and prints a Markdown table of wins and losses with their days and one of the wins counted over the maps
// and storylines, as docs/data-and-balance.md shows them. --scenarios plays every scenario of the menu with the
// explorer, the defender, the conqueror, the striker and the trader for 800 game days (unless --days says
// otherwise; a scenario ends sooner, by its time limit) and prints a Markdown table of each one's result, day and,
// for a money goal, the credits held at the end. Each run is a child process of its own (the legacy game is
// one world a process), JOBS of them at once (the table: at most 3). DIR may be a folder of links, as scripts/run.sh
// makes build/game; a folder that holds no generated set is refused.
#include "tests/support/playtest/playtest.h"

#include <SDL_log.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const scenario_keys[] = {"attack", "neighbors", "ring", "swarm", "espion", "hands", "intruders",
                                     "lightheart", "protect", "quick", "scylla", "snowball", "spying", "tactical"};

struct run_t {
    testsupport::playtest_options_t options;
    std::string title;
    pid_t pid = -1;
    int pipe = -1;
    std::string output;
    bool won = false; // the table's game was won
    std::string key;  // the scenario's, in the scenarios' table
    uint64_t checkpoint = 0; // the game's world on its checkpoint day (playtest_result_t::checkpoint)
};

std::string describe(const testsupport::playtest_result_t& r) {
    auto day = [](int d) { return d < 0 ? std::string("never") : "day " + std::to_string(d); };
    std::string out = testsupport::playtest_table(r);
    out += "first contact: " + day(r.first_contact) + ", first foreign fleet: " + day(r.first_enemy_fleet) +
           ", first space battle: " + day(r.first_space_battle) + " (shown: " + day(r.first_shown_space_battle) +
           "), first ground battle: " + day(r.first_ground_battle) + "\n";
    out += "messages:";
    for (const auto& m : r.messages) out += " " + std::to_string(m.kind) + "@" + std::to_string(m.day);
    out += "\nstories:";
    for (const auto& s : r.stories) out += " " + std::to_string(s.id) + "@" + std::to_string(s.day);
    const char* outcome = r.outcome == testsupport::playtest_outcome_t::won    ? "won"
                          : r.outcome == testsupport::playtest_outcome_t::lost ? "lost"
                                                                               : "still playing";
    out += "\nanswers:";
    for (const auto& [kind, answer] : r.answers) out += " " + std::to_string(kind) + ":" + std::to_string(answer);
    if (r.map) out += "\nmap " + std::to_string(r.map);
    if (r.controller) out += "\nstoryline controller " + std::to_string(r.controller);
    if (!r.how.empty()) out += "\nwon by " + r.how;
    out += "\n" + std::string(r.started ? "" : "did not start; ") + outcome + " after " + std::to_string(r.days) +
           " days; the home " + (r.home_lost < 0 ? std::string("held") : "fell on " + day(r.home_lost)) + "\n";
    return out;
}

const char* const difficulty_names[] = {"", "easy", "normal", "normal (3)", "hard"};

bool parse_game(const std::string& game, testsupport::playtest_options_t& o, std::string& title) {
    if (game.rfind("campaign", 0) == 0) {
        const int type = std::atoi(game.c_str() + 8);
        // campaign<type>[:<difficulty>[:<map>[:<storyline>]]]
        std::vector<int> fields;
        for (size_t at = game.find(':'); at != std::string::npos; at = game.find(':', at + 1))
            fields.push_back(std::atoi(game.c_str() + at + 1));
        o.campaign = type;
        o.difficulty = fields.size() > 0 ? fields[0] : 2;
        o.map = fields.size() > 1 ? fields[1] : 0;
        o.storyline = fields.size() > 2 ? fields[2] : 0;
        if (type < 1 || type > 3 || o.difficulty < 1 || o.difficulty > 4 || o.map < 0 || o.map > 3 || o.storyline < 0 ||
            o.storyline > 2 || fields.size() > 3)
            return false;
        title = "campaign type " + std::to_string(type) + ", " + difficulty_names[o.difficulty];
        if (o.map) title += ", map " + std::to_string(o.map);
        if (o.storyline) title += ", storyline " + std::to_string(o.storyline);
        return true;
    }
    for (const char* key : scenario_keys)
        if (game == key) {
            o.scenario = key;
            title = std::string("scenario ") + key;
            return true;
        }
    return false;
}

// One row of the table: the campaign, its map, its storyline's controller, the outcome and its day. The child sends
// a 'W' before the row of a game won.
std::string table_row(const testsupport::playtest_options_t& o, const testsupport::playtest_result_t& r) {
    const bool won = r.started && r.outcome == testsupport::playtest_outcome_t::won;
    std::string outcome = !r.started                                            ? "did not start"
                          : won                                                ? "won (" + r.how + ")"
                          : r.outcome == testsupport::playtest_outcome_t::lost ? "lost"
                                                                               : "playing";
    const std::string day = r.outcome == testsupport::playtest_outcome_t::playing ? "-" : std::to_string(r.days);
    const std::string home = r.home_lost < 0 ? "held" : "fell, day " + std::to_string(r.home_lost);
    return std::string(won ? "W" : "") + "| " + std::to_string(o.campaign) + " | " + difficulty_names[o.difficulty] +
           " | " + std::to_string(r.map) + " | " + std::to_string(o.storyline) + " (" + std::to_string(r.controller) +
           ") | " + outcome + " | " + day + " | " + home + " |\n";
}

// The wins counted over the maps and storylines of each campaign type (rows) and difficulty (columns).
std::string wins_table(const std::vector<run_t>& runs) {
    std::string out = "| type | easy | normal | hard |\n|---|---|---|---|\n";
    for (int type = 1; type <= 3; ++type) {
        out += "| " + std::to_string(type) + " |";
        for (int difficulty : {1, 2, 4}) {
            int games = 0, won = 0;
            for (const run_t& r : runs)
                if (r.options.campaign == type && r.options.difficulty == difficulty) ++games, won += r.won;
            out += " " + std::to_string(won) + " of " + std::to_string(games) + " |";
        }
        out += "\n";
    }
    return out;
}

const char* player_title(testsupport::playtest_player_t player) {
    using p = testsupport::playtest_player_t;
    return player == p::idle       ? "a player who gives no orders"
           : player == p::explorer ? "the explorer"
           : player == p::defender ? "the defender"
           : player == p::conqueror ? "the conqueror"
           : player == p::striker  ? "the striker"
                                   : "the trader";
}

bool table_mode = false, scenario_table_mode = false;

std::pair<std::string, std::string> scenario_words(const std::string& set, const std::string& key);

// The scenarios' table: a row a scenario, a column a player, and the scenarios won by at least one of them.
std::string scenarios_table(const std::vector<run_t>& runs, const std::vector<testsupport::playtest_player_t>& players,
                            const std::string& set, int days, uint32_t seed) {
    std::string out = "Every scenario over " + std::to_string(days) + " game days (seed " + std::to_string(seed) +
                      "), each player:\n\n| scenario | goal |";
    std::string rule = "|---|---|";
    for (testsupport::playtest_player_t p : players) {
        std::string name = player_title(p);
        if (name.rfind("the ", 0) == 0) name.erase(0, 4);
        out += " " + name + " |";
        rule += "---|";
    }
    out += "\n" + rule + "\n";
    int won = 0, scenarios = 0;
    for (size_t at = 0; at < runs.size(); at += players.size()) {
        const auto [title, goal] = scenario_words(set, runs[at].key);
        out += "| " + title + " (" + runs[at].key + ") | " + goal + " |";
        bool any = false;
        for (size_t k = 0; k < players.size() && at + k < runs.size(); ++k) {
            std::string cell = runs[at + k].output;
            while (!cell.empty() && cell.back() == '\n') cell.pop_back();
            out += " " + cell + " |";
            any = any || cell.rfind("won", 0) == 0;
        }
        out += "\n";
        ++scenarios;
        won += any;
    }
    out += "\nWon by at least one player: " + std::to_string(won) + " of " + std::to_string(scenarios) + "\n";
    return out;
}

// A cell of the scenarios' table: how the game ended and on which day; for a money goal the credits at the end.
std::string scenario_cell(const testsupport::playtest_result_t& r) {
    if (!r.started) return "did not start";
    std::string cell = r.outcome == testsupport::playtest_outcome_t::won    ? "won"
                       : r.outcome == testsupport::playtest_outcome_t::lost ? "lost"
                                                                            : "playing";
    cell += ", day " + std::to_string(r.days);
    const bool money_goal =
        std::any_of(r.stories.begin(), r.stories.end(), [](const testsupport::playtest_story_t& s) {
            return s.id == 367;
        });
    if (money_goal && !r.months.empty()) {
        std::string money = std::to_string(r.months.back().money);
        for (int at = int(money.size()) - 3; at > 0 && money[size_t(at - 1)] != '-'; at -= 3)
            money.insert(size_t(at), ",");
        cell += " (" + money + " credits)";
    }
    return cell;
}

// The scenario's title and goal as its description in the set says them ("title" and the "desc" lines from the one
// that begins "Goal:").
std::pair<std::string, std::string> scenario_words(const std::string& set, const std::string& key) {
    std::ifstream file(set + "/dataraw/scenario/" + key + ".dsc");
    std::string line, title, goal;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("title ", 0) == 0) title = line.substr(6);
        if (line.rfind("desc ", 0) != 0) continue;
        const std::string text = line.substr(5);
        if (text.rfind("Goal: ", 0) == 0) goal = text.substr(6);
        else if (!goal.empty() && !text.empty()) goal += " " + text;
    }
    if (!goal.empty() && goal.back() == '.') goal.pop_back();
    return {title, goal};
}

// The checkpoint of a table's games, one hash over each game's world on its checkpoint day in the table's order: a
// run of that many days gives the same line as a longer one, so that a short run tells whether a table made
// before still is the one the games play (docs/data-and-balance.md keeps it under each table).
std::string checkpoint_line(const std::vector<run_t>& runs, int days) {
    uint64_t h = 1469598103934665603ull;
    for (const run_t& r : runs)
        for (int b = 0; b < 8; ++b) {
            h ^= (r.checkpoint >> (8 * b)) & 0xff;
            h *= 1099511628211ull;
        }
    char line[96];
    std::snprintf(line, sizeof line, "Checkpoint of these games on day %d: %016llx",
                  std::min(days, testsupport::playtest_checkpoint_day), (unsigned long long)h);
    return line;
}

void start(run_t& run) {
    int fds[2];
    if (::pipe(fds) != 0) std::exit(2);
    const pid_t pid = fork();
    if (pid < 0) std::exit(2);
    if (pid == 0) {
        ::close(fds[0]);
        // The game's own log would bury the tables.
        SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
        const testsupport::playtest_result_t result = testsupport::play_headless(run.options);
        // The tables' children send their checkpoint first, on a line of its own.
        char checkpoint[32];
        std::snprintf(checkpoint, sizeof checkpoint, "#%016llx\n", (unsigned long long)result.checkpoint);
        const std::string text = table_mode            ? checkpoint + table_row(run.options, result)
                                 : scenario_table_mode ? checkpoint + scenario_cell(result)
                                                       : describe(result);
        size_t at = 0;
        while (at < text.size()) {
            const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += size_t(n);
        }
        ::close(fds[1]);
        std::_Exit(0);
    }
    ::close(fds[1]);
    run.pid = pid;
    run.pipe = fds[0];
}

void finish(run_t& run) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(run.pipe, buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(n));
    ::close(run.pipe);
    if ((table_mode || scenario_table_mode) && run.output.size() >= 18 && run.output[0] == '#') {
        run.checkpoint = std::strtoull(run.output.substr(1, 16).c_str(), nullptr, 16);
        run.output.erase(0, 18);
    }
    if (table_mode && !run.output.empty() && run.output[0] == 'W') {
        run.won = true;
        run.output.erase(0, 1);
    }
    int status = 0;
    waitpid(run.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.output += "(the run failed)\n";
}

void usage(FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s [--set DIR] [--days N] [--seed S] [--jobs N] "
                 "[--player idle|explorer|defender|conqueror|striker|trader|both|all] "
                 "[campaign<type>[:<difficulty>[:<map>[:<storyline>]]] | scenario key ...]\n"
                 "       %s --table [--set DIR] [--days N] [--seed S] [--jobs N]\n"
                 "       %s --scenarios [--set DIR] [--days N] [--seed S] [--jobs N]\n",
                 program, program, program);
}

} // namespace

int main(int argc, char** argv) {
    std::string set = QTV_GENERATED_SET;
    int days = 360, jobs = 4;
    bool days_given = false;
    uint32_t seed = 0;
    std::vector<testsupport::playtest_player_t> players = {testsupport::playtest_player_t::idle,
                                                           testsupport::playtest_player_t::explorer};
    std::vector<std::string> games;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        // Each run works in a folder of its own: a set named from here is made absolute first.
        if (a == "--set" && value) set = std::filesystem::absolute(argv[++i]).string();
        else if (a == "--days" && value) days = std::atoi(argv[++i]), days_given = true;
        else if (a == "--seed" && value) seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--jobs" && value) jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--player" && value) {
            const std::string p = argv[++i];
            if (p == "idle") players = {testsupport::playtest_player_t::idle};
            else if (p == "explorer") players = {testsupport::playtest_player_t::explorer};
            else if (p == "defender") players = {testsupport::playtest_player_t::defender};
            else if (p == "conqueror") players = {testsupport::playtest_player_t::conqueror};
            else if (p == "striker") players = {testsupport::playtest_player_t::striker};
            else if (p == "trader") players = {testsupport::playtest_player_t::trader};
            else if (p == "both")
                players = {testsupport::playtest_player_t::idle, testsupport::playtest_player_t::explorer};
            else if (p == "all")
                players = {testsupport::playtest_player_t::idle, testsupport::playtest_player_t::explorer,
                           testsupport::playtest_player_t::defender};
        } else if (a == "--table") {
            table_mode = true;
        } else if (a == "--scenarios") {
            scenario_table_mode = true;
        } else if (a == "--help" || a == "-h") {
            usage(stdout, argv[0]);
            return 0;
        } else if (a.rfind("--", 0) == 0) {
            usage(stderr, argv[0]);
            return 2;
        } else {
            games.push_back(a);
        }
    }
    // A set it cannot read would be played as an empty galaxy.
    if (const std::string problem = testsupport::playtest_set_problem(set); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
        return 2;
    }
    if (table_mode) {
        // Ten game years unless asked otherwise; several at once, but not more than the machine's share.
        if (!days_given) days = 3600;
        jobs = std::min(jobs, 3);
        players = {testsupport::playtest_player_t::conqueror};
        games.clear();
        // Every map and storyline a player can be given ("storymap", "storyline"), not only the ones the game draws.
        for (int type = 1; type <= 3; ++type)
            for (int difficulty : {1, 2, 4})
                for (int map = 1; map <= 3; ++map)
                    for (int storyline = 1; storyline <= 2; ++storyline)
                        games.push_back("campaign" + std::to_string(type) + ":" + std::to_string(difficulty) + ":" +
                                        std::to_string(map) + ":" + std::to_string(storyline));
    } else if (scenario_table_mode) {
        if (!days_given) days = 800;
        jobs = std::min(jobs, 3);
        players = {testsupport::playtest_player_t::explorer, testsupport::playtest_player_t::defender,
                   testsupport::playtest_player_t::conqueror, testsupport::playtest_player_t::striker,
                   testsupport::playtest_player_t::trader};
        games.assign(std::begin(scenario_keys), std::end(scenario_keys));
    } else if (games.empty()) {
        games = {"campaign1:2", "campaign2:2", "campaign3:2", "campaign1:1", "campaign1:4"};
        for (const char* key : scenario_keys) games.push_back(key);
    }
    std::vector<run_t> runs;
    for (const std::string& game : games)
        for (testsupport::playtest_player_t player : players) {
            run_t run;
            if (!parse_game(game, run.options, run.title)) {
                std::fprintf(stderr, "unknown game %s\n", game.c_str());
                return 2;
            }
            run.options.player = player;
            run.options.seed = seed;
            run.options.days = days;
            run.options.set = set;
            run.key = run.options.scenario;
            run.title += std::string(", ") + player_title(player);
            runs.push_back(run);
        }
    if (table_mode)
        std::printf("The conqueror over %d game days (seed %u), every campaign type, difficulty, map and storyline:\n\n"
                    "| type | difficulty | map | storyline (controller) | result | day | home |\n"
                    "|---|---|---|---|---|---|---|\n",
                    days, seed);
    size_t next = 0, done = 0;
    std::vector<size_t> running;
    while (done < runs.size()) {
        while (running.size() < size_t(jobs) && next < runs.size()) {
            start(runs[next]);
            running.push_back(next++);
        }
        finish(runs[running.front()]);
        const run_t& r = runs[running.front()];
        if (table_mode)
            std::printf("%s", r.output.c_str());
        else if (!scenario_table_mode)
            std::printf("== %s (seed %u, %d days)\n%s\n", r.title.c_str(), seed, days, r.output.c_str());
        std::fflush(stdout);
        running.erase(running.begin());
        ++done;
    }
    if (table_mode)
        std::printf("\nGames won of those played, over the maps and storylines:\n\n%s", wins_table(runs).c_str());
    if (scenario_table_mode) std::printf("%s", scenarios_table(runs, players, set, days, seed).c_str());
    if (table_mode || scenario_table_mode) std::printf("\n%s\n", checkpoint_line(runs, days).c_str());
    return 0;
}
