// A game played headless as a user plays it; see the header.
#include "tests/support/playtest.h"

#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/messages/messages.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/legacy_host.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace testsupport {

namespace {

// Plays a game frame by frame and records what its player would have met. A run resets the legacy
// globals, starts a campaign or scenario, then alternates host frames with an observation pass
// that compares the globals with what it saw before and adds the differences to monthly counts and
// first days. On the galaxy map, at most once a game day, the explorer and the caller's script
// take their turn; their orders go out as Multi_Send messages in the name of empire EN. Since the
// game lives in process-wide globals, two runs cannot overlap.
bool own_fleet(int f) {
    return f >= 1 && f <= OsszHanyFlotta && FlottaHasznalt(f) && Flottak[f].fTulaj == EN;
}

// The square is enough because callers compare distances with each other; (0,0) to (3,4) gives 25.
float distance2(float x1, float y1, float x2, float y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

// What the run watches between frames and what it has counted.
class playtest_run_t {
  public:
    explicit playtest_run_t(const playtest_options_t& options) : options_(options) {}

    playtest_result_t play();

  private:
    bool start_game();
    void observe();
    void count_messages();
    void count_ticker();
    void count_battles();
    void count_fleets_and_contacts();
    void count_stories();
    void close_month();
    playtest_month_t& month() { return result_.months.back(); }

    // A reference, not a copy: the caller's options must outlive the run.
    const playtest_options_t& options_;
    playtest_result_t result_;
    int32_t start_ = 0;
    int day_ = 0;
    // Starts below any real day, so that day 0 gets a turn too.
    int last_player_day_ = -1;
    // Pairs of Keletkezes and Fajta; a multiset, since two messages may share both.
    std::multiset<std::pair<int32_t, int32_t>> messages_seen_;
    std::vector<std::string> ticker_seen_;
    // A byte copy of StoryFlottak as last seen; a difference means a battle was resolved.
    std::vector<uint8_t> space_record_;
    std::tuple<int, int, int> ground_record_{0, 0, 0};
    // Each slot's state in the previous observation, so that a battle is counted when it begins
    // and not again in each frame it lasts.
    bool slots_active_[10] = {};
    // Emptied by close_month: a fleet in sight during two months counts once in each.
    std::set<int> fleets_this_month_;
    std::set<int> stories_seen_;
    std::set<int> known_;
    bool first_look_ = true;
    playtest_explorer_t explorer_;
};

// False when the scenario file does not load or the game does not come up; play then skips the
// whole loop.
bool playtest_run_t::start_game() {
    if (options_.campaign >= 1 && options_.campaign <= 3) {
        // As the race choice's start: a local game, the difficulty chosen, the campaign's new game.
        SetupHelyiJatek(0, 1);
        Nehezseg = options_.difficulty;
        InitNewGame(int(options_.seed), NEWGAME_CAMPAIGN, options_.campaign, Nehezseg);
        SetupIdoAlapok();
        ProgramNowStarting = true;
    } else {
        const std::string file = "scenario\\" + options_.scenario + ".scn";
        if (!Betolt_Scenario(file.c_str())) return false;
        // The limit of 30 includes the terminating null, so a name keeps at most 29 characters.
        std::snprintf(scenario_registry_name, 30, "%s", options_.scenario.c_str());
        scenario_kezdesi_ido = Ido;
    }
    // This only requests the map; the player's turns wait until AktKep shows it.
    AktKepKell = SCREEN_GALAXY_MAP;
    return GameStarted;
}

playtest_result_t playtest_run_t::play() {
    // The globals are reset before and after the run, so it neither inherits a former game nor
    // leaves its own to the next test. The host's block closes before the second reset.
    Legacy_ResetAll();
    {
        // The scenario's new game takes its seed from the clock.
        std::string config = "sound=0\n";
        if (options_.map > 0) config += "storymap=" + std::to_string(options_.map) + "\n";
        // Seed 7 gives the host 100007, which is how the seed reaches a scenario; a campaign gets
        // it through InitNewGame.
        LegacyHost host(100000 + options_.seed, config);
        host.recording = false;
        link_tree(QTV_DATA_DIR, host.folder.dir.path());
        link_tree(options_.set, host.folder.dir.path());
        // Each step runs only if the one before succeeded, and one frame passes between the host's
        // start and the new game.
        if (host.init() == 1 && host.frame(50) && start_game()) {
            result_.started = true;
            result_.player = EN;
            start_ = Ido;
            // The first month must exist before observe, since month() takes the last element of
            // the list.
            result_.months.emplace_back();
            // The battle records as they stand at the start become the baseline, so that leftovers
            // in them are not counted as battles.
            space_record_.assign(sizeof StoryFlottak, 0);
            std::memcpy(space_record_.data(), StoryFlottak, sizeof StoryFlottak);
            ground_record_ = {GrWarBolygo, GrWarFlotta, GrWarFlottaTulaj};
            observe();
            // A day is three or four ticks at the fastest speed; a shown battle holds the date for a while.
            for (int frame = 0; frame < options_.days * 400 && GameStarted; ++frame) {
                // The loop's frame limit ends a run whose date stands still: 30 days allow at most
                // 12000 frames.
                if (!host.frame(50)) break;
                if (!GameStarted) break;
                observe();
                // Leaves before the player acts on the closing day: a run of 30 days offers turns
                // on days 0 to 29 and reports 30 days.
                if (day_ >= options_.days) break;
                playtest_keep_game_running();
                // Days that pass while another screen is open or a screen change is under way get
                // no turn, and they are not made up for later.
                if (day_ != last_player_day_ && AktKep == SCREEN_GALAXY_MAP && !Atlepes) {
                    last_player_day_ = day_;
                    if (options_.player == playtest_player_t::explorer) explorer_.day();
                    if (options_.script) options_.script(day_);
                }
            }
            // The outcome is set here only when the game itself ended, and it is judged for the
            // empire noted at the start: won if that empire still lives.
            if (!GameStarted) result_.outcome = BirodalomEl[result_.player] ? playtest_outcome_t::won : playtest_outcome_t::lost;
            // The last month may be a partial one; it still needs its closing figures.
            close_month();
            result_.days = day_;
        }
        host.terminate();
    }
    Legacy_ResetAll();
    return result_;
}

void playtest_run_t::observe() {
    // A day is 50 units of Ido: 1520 units after the start is day 30, which falls in the second
    // month.
    const int day = int((Ido - start_) / 50);
    // Months are rolled over before the counts below, so that what this frame brings lands in the
    // new month. A jump over several months opens each of them. The second condition keeps a run
    // of 60 days from opening a third month on day 60.
    while (day / 30 >= int(result_.months.size()) && day < options_.days) {
        close_month();
        result_.months.emplace_back();
    }
    day_ = day;
    count_messages();
    count_ticker();
    count_battles();
    count_fleets_and_contacts();
    count_stories();
}

// Planets, money and contacts are snapshots taken at this moment, while messages and battles have
// been added up as they came.
void playtest_run_t::close_month() {
    playtest_month_t& m = month();
    m.planets.fill(0);
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
        if (Bolygok[p].pTulaj >= 1 && Bolygok[p].pTulaj <= 18) ++m.planets[Bolygok[p].pTulaj];
    m.money = int(MoneyMennyi(result_.player, 0));
    m.met = 0;
    // Bit 0 of BirodalomIsmeri means the player knows the empire; the player and empires 9 and 10
    // are not counted as met.
    for (int e = 1; e <= 18; ++e) m.met += e != result_.player && e != 9 && e != 10 && (BirodalomIsmeri[result_.player][e] & 1);
    m.enemy_fleets = int(fleets_this_month_.size());
    fleets_this_month_.clear();
}

// A message is new when the queue holds more of its (time, kind) than were seen: messages only join at the end.
void playtest_run_t::count_messages() {
    std::multiset<std::pair<int32_t, int32_t>> now;
    for (int i = 0; i < std::min(int(UzenetekSzama), int(UZENET_MAX)); ++i)
        now.insert({Uzenetek[i].Keletkezes, Uzenetek[i].Fajta});
    for (auto it = now.begin(); it != now.end(); it = now.upper_bound(*it)) {
        // A pair seen once before and now in the queue three times gives known 1 and more 3, so
        // two new messages. The outer loop jumps from one distinct pair to the next.
        const size_t more = now.count(*it), known = messages_seen_.count(*it);
        for (size_t k = known; k < more; ++k) {
            // Seen pairs stay here even after their message has left the queue.
            messages_seen_.insert(*it);
            ++month().messages;
            result_.messages.push_back({day_, it->second});
        }
    }
}

// The history keeps the last ten lines, oldest first: the new lines are those past the longest overlap of the
// old history's end with the new one's start.
void playtest_run_t::count_ticker() {
    std::vector<std::string> now;
    // The history is counted from 1, and strnlen bounds a line that fills its 56 characters
    // without a terminator.
    for (int i = 1; i <= std::min(int(UzenetekDbHistory), 10); ++i)
        now.emplace_back(ScrollUzenetekHistory[i].szoveg, strnlen(ScrollUzenetekHistory[i].szoveg, 56));
    const size_t n = ticker_seen_.size();
    size_t overlap = 0;
    // The smallest s that fits gives the longest overlap. With A B C before and B C D now, s = 0
    // fails and s = 1 matches B C: the overlap is 2 and one line is new. At s = n the empty range
    // matches, so all lines are new.
    for (size_t s = 0; s <= n; ++s) {
        const size_t k = n - s;
        // An old tail longer than the new history cannot match, and std::equal would read past the
        // end of now.
        if (k > now.size()) continue;
        if (std::equal(ticker_seen_.begin() + long(s), ticker_seen_.end(), now.begin())) {
            overlap = k;
            break;
        }
    }
    month().ticker += int(now.size() - overlap);
    ticker_seen_ = now;
}

void playtest_run_t::count_battles() {
    auto space_battle = [this](bool shown) {
        ++month().space_battles;
        // The first days stay negative until something happened, so a later battle does not
        // overwrite them.
        if (result_.first_space_battle < 0) result_.first_space_battle = day_;
        if (shown) {
            ++month().shown_space_battles;
            if (result_.first_shown_space_battle < 0) result_.first_shown_space_battle = day_;
        }
    };
    // A shown battle: a battle slot that became active with a side of the player.
    for (int s = 0; s < 10; ++s) {
        const bool active = spw[s].aktiv;
        if (active && !slots_active_[s]) {
            bool player = false;
            // The clamp keeps a count outside 0 to 30 from leading past the slot's fleets.
            for (int k = 0; k < std::clamp(int(spw[s].flottaDarab), 0, 30); ++k) player = player || spw[s].flottak[k].tulaj == EN;
            if (player) space_battle(true);
        }
        slots_active_[s] = active;
    }
    // A battle resolved at once leaves its two sides' records.
    if (std::memcmp(space_record_.data(), StoryFlottak, sizeof StoryFlottak) != 0) {
        // The copy is renewed for battles between strangers as well; otherwise the same record
        // would look new in each later frame.
        std::memcpy(space_record_.data(), StoryFlottak, sizeof StoryFlottak);
        if (StoryFlottak[0].tulaj == EN || StoryFlottak[1].tulaj == EN) space_battle(false);
    }
    // A ground battle, shown or not, leaves its planet and attacker with the story engine.
    const std::tuple<int, int, int> ground{GrWarBolygo, GrWarFlotta, GrWarFlottaTulaj};
    if (ground != ground_record_) {
        ground_record_ = ground;
        const int p = GrWarBolygo;
        // The former owner is checked too: a planet the player has just lost already belongs to
        // its conqueror. The bounds on p guard the index into Bolygok.
        const bool player = GrWarFlottaTulaj == EN || (p >= 1 && p <= 200 && (Bolygok[p].pTulaj == EN || GrWarBolygoRegiTulaj == EN));
        if (player && p > 0) {
            ++month().ground_battles;
            if (result_.first_ground_battle < 0) result_.first_ground_battle = day_;
        }
    }
}

void playtest_run_t::count_fleets_and_contacts() {
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!FlottaHasznalt(f)) continue;
        const FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj == EN || fl.fTulaj == 9 || fl.fTulaj == 0 || fl.fTulaj > 18 || fl.fSpec()) continue;
        // Bit 0 of fLathato is the player's sight of the fleet; a hidden fleet is left out even
        // then.
        if (!(fl.fLathato[EN] & 1) || (fl.fAllapot & fHidden)) continue;
        fleets_this_month_.insert(f);
        if (result_.first_enemy_fleet < 0) result_.first_enemy_fleet = day_;
    }
    // Empires a scenario lets the player know from the start are no contact made.
    for (int e = 1; e <= 18; ++e)
        if (e != EN && e != 9 && e != 10 && (BirodalomIsmeri[EN][e] & 1) && known_.insert(e).second && !first_look_ &&
            result_.first_contact < 0)
            result_.first_contact = day_;
    // Cleared only after the loop: the first pass enters the empires already known into known_,
    // because the insert stands before the first_look_ test, yet records no contact day for them.
    first_look_ = false;
}

// Both lists share stories_seen_, so a story that moves from a bucket to the history is reported
// once, on the day it first appeared.
void playtest_run_t::count_stories() {
    for (const StoryVodorClass& bucket : StoryVodor)
        for (int k = 0; k < bucket.count; ++k)
            if (stories_seen_.insert(bucket.ids[k]).second) result_.stories.push_back({day_, bucket.ids[k]});
    for (int k = 0; k < HistoryVodor.count; ++k)
        if (stories_seen_.insert(HistoryVodor.ids[k]).second) result_.stories.push_back({day_, HistoryVodor.ids[k]});
}

} // namespace

// What any user does to keep the game going: leave a screen a message or the game opened, start a battle that
// opened with its default formation, and keep the fastest speed.
void playtest_keep_game_running() {
    // A screen change under way or already requested is left to finish, so that no request
    // overwrites another.
    if (Atlepes || AktKepKell != 0) return;
    if (AktKep == SCREEN_SPACE_BATTLE) {
        // The fastest speed icon: it also starts a battle that waits, with the formation it offers.
        if (IdoPause || IdoSpeed != 3) {
            SetIdoSpeed(3, false);
            SetIdoPause(false, false);
        }
        return;
    }
    if (AktKep == SCREEN_COLONY) {
        // A ground battle of the player opened the colony; it runs unpaused, and the screen is left when it ended.
        if (GetWarfareStatus(AktPlanet) == 1) {
            if (IdoPause) SetIdoPause(false, false);
        } else {
            AktKepKell = SCREEN_GALAXY_MAP;
        }
        return;
    }
    if (AktKep != SCREEN_GALAXY_MAP) {
        // Screens outside this range are left as they are, and the player's turns wait meanwhile.
        if (AktKep >= SCREEN_HELP && AktKep <= SCREEN_MESSAGES) AktKepKell = SCREEN_GALAXY_MAP;
        return;
    }
    if (IdoPause || IdoSpeed != 3) {
        SetIdoSpeed(3, false);
        SetIdoPause(false, false);
    }
}

// Opens every unread message as the messages screen does; a dialogue is left unanswered.
void playtest_explorer_t::read_messages() {
    for (int i = 0; i < std::min(int(UzenetekSzama), int(UZENET_MAX)); ++i) {
        MessageUzenetTipus& u = Uzenetek[i];
        if (u.Elolvasva) continue;
        // Marked read before the story hears of it. A dialogue keeps Megnezve at 0, which is what
        // leaves it open for an answer.
        u.Elolvasva = 1;
        const int record = KerUz(u.Fajta);
        const bool dialogue = record >= 0 && record < HanyUzenetFajta && UzenetFajtak[record].Parbeszedes;
        if (!dialogue) u.Megnezve = 1;
        Story_MessageMegnezes(u.Fajta);
        // The story's reaction to a message can end the game, after which the queue is no longer
        // read.
        if (!GameStarted) return;
    }
}

// A foreign fleet in sight that attacks one of the player's planets or fleets is met by the player's nearest fleet
// of warships that is not already fighting or meeting another.
void playtest_explorer_t::defend() {
    // Begins with the fleets already attacking another fleet and grows with each one sent below,
    // so no fleet gets two enemies in a day.
    std::set<int> busy;
    for (int f : playtest_player_fleets())
        if (Flottak[f].fMozgasTipus == 2 && Flottak[f].fCelTipus == 2) busy.insert(f);
    for (int h = 1; h <= OsszHanyFlotta; ++h) {
        if (!FlottaHasznalt(h)) continue;
        const FlottaTipus& enemy = Flottak[h];
        if (enemy.fTulaj == EN || enemy.fTulaj == 0 || enemy.fTulaj == 9 || enemy.fTulaj > 18 || !(enemy.fLathato[EN] & 1))
            continue;
        // For a planet or fleet target fCelX holds its number, not a coordinate; fCelTipus says
        // which, 1 a planet and 2 a fleet.
        const int target = int(enemy.fCelX);
        const bool threat = enemy.fMozgasTipus == 2 &&
                            ((enemy.fCelTipus == 1 && LetezoBolygo(target) && Bolygok[target].pTulaj == EN) ||
                             (enemy.fCelTipus == 2 && own_fleet(target)));
        if (!threat) continue;
        bool met = false;
        // One defender per attacker: an enemy that a busy fleet already heads for is passed over.
        for (int f : busy) met = met || int(Flottak[f].fCelX) == h;
        if (met) continue;
        int best = 0;
        float nearest = 1e30f;
        for (int f : playtest_player_fleets()) {
            if (busy.count(f) || (Flottak[f].fFlags & fCsataban) || Flottak[f].fOsszEro <= 0) continue;
            const float d = distance2(Flottak[f].fx, Flottak[f].fy, enemy.fx, enemy.fy);
            if (d < nearest) nearest = d, best = f;
        }
        if (best == 0) continue;
        busy.insert(best);
        playtest_attack_fleet(best, h);
    }
}

// Every standing fleet of warships flies to the nearest planet the player does not know that no other fleet heads
// for and that it has not visited.
void playtest_explorer_t::explore() {
    // Planets that the player's moving fleets head for are taken from the start, so two fleets do
    // not scout the same one.
    std::set<int> targets;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (own_fleet(f) && Flottak[f].fMozgasTipus != 0 && Flottak[f].fCelTipus == 1) targets.insert(int(Flottak[f].fCelX));
    for (int f : playtest_player_fleets()) {
        const FlottaTipus& fl = Flottak[f];
        if (fl.fMozgasTipus != 0 || (fl.fFlags & fCsataban)) continue;
        int best = 0;
        float nearest = 1e30f;
        for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
            if (!LetezoBolygo(p) || Bolygok[p].pFelderites[EN] > 0 || targets.count(p) || visited_[f].count(p)) continue;
            const float d = distance2(fl.fx, fl.fy, Bolygok[p].px, Bolygok[p].py);
            if (d < nearest) nearest = d, best = p;
        }
        if (best == 0) continue;
        // Noted when the fleet is sent, not when it arrives, so a planet that stays unknown does
        // not draw the same fleet again.
        visited_[f].insert(best);
        targets.insert(best);
        playtest_send_fleet(f, best);
    }
}

// Each coloniser on hand settles the nearest free planet the player knows that none is bound for, and while none is
// on hand the home builds colony ships, one for each such planet, three at most.
void playtest_explorer_t::colonise() {
    const int home = playtest_home();
    if (home == 0) return;
    // A planet is open while it is ownerless, known to the player and not yet in colonise_sent_;
    // an entry there is never withdrawn.
    auto open = [this](int p) {
        return LetezoBolygo(p) && Bolygok[p].pTulaj == 0 && Bolygok[p].pFelderites[EN] > 0 && !colonise_sent_.count(p);
    };
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!own_fleet(f) || (Flottak[f].fFlags & fSpecKolonizalo)) continue;
        for (int k = 0; k < Flottak[f].fHanyKolonizalo; ++k) {
            int best = 0;
            float nearest = 1e30f;
            for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
                const float d = distance2(Flottak[f].fx, Flottak[f].fy, Bolygok[p].px, Bolygok[p].py);
                if (open(p) && d < nearest) nearest = d, best = p;
            }
            // No open planet is left, so the fleet's other colonisers would find none either.
            if (best == 0) break;
            colonise_sent_.insert(best);
            // The order names only the planet; the fleet's position served to choose it.
            playtest_colonise(best);
        }
    }
    // Counted after the loop above, so the planets just claimed no longer ask for a ship.
    int wanted = 0;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) wanted += open(p);
    int on_hand = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (own_fleet(f) && !(Flottak[f].fFlags & fSpecKolonizalo)) on_hand += Flottak[f].fHanyKolonizalo;
    const BolygoGyartasTipus& g = Bolygok[home].pGyartas;
    // Nothing is ordered while the first slot of the home's ship row is taken, so the colony ships
    // do not replace what is being built.
    if (wanted == 0 || on_hand > 0 || g.pProdTerv[0][0] != 0) return;
    for (int d = 1; d <= OsszHanyTerv[EN]; ++d) {
        const TervTipus& t = Tervek[EN][d];
        if (t.tTipus == 1 && (t.tLathato & 1) && t.tKolonizalo) {
            // Five open planets order three ships, two open planets order two.
            playtest_build_ship(home, d, std::min(wanted, 3));
            return;
        }
    }
}

void playtest_explorer_t::day() {
    read_messages();
    // Reading a message may have ended the game; no orders are given then.
    if (!GameStarted) return;
    defend();
    explore();
    colonise();
}

playtest_result_t play_headless(const playtest_options_t& options) {
    return playtest_run_t(options).play();
}

// Returns an empty string for a usable folder and otherwise the reason. The error_code overloads
// report a missing or forbidden path as text here rather than as an exception.
std::string playtest_set_problem(const std::string& set) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(set, error)) return set + " is not a folder";
    // A folder can exist and still refuse to be listed, which is_directory does not tell.
    fs::directory_iterator listing(set, error);
    if (error) return set + " cannot be read: " + error.message();
    if (!fs::is_regular_file(fs::path(set) / "datagen.stamp", error))
        return set + " holds no generated data set (no datagen.stamp; scripts/generated_set.sh writes one)";
    return {};
}

std::string playtest_table(const playtest_result_t& r) {
    std::string out = "month  msgs ticker  met fleets space(shown) ground    money  planets (empire:count, * the player)\n";
    char line[512];
    for (size_t m = 0; m < r.months.size(); ++m) {
        const playtest_month_t& x = r.months[m];
        std::string planets;
        // Empires without planets are left out; the player's own entry reads like " 3*:12".
        for (int e = 1; e <= 18; ++e)
            if (x.planets[size_t(e)] > 0)
                planets += " " + std::to_string(e) + (e == r.player ? "*" : "") + ":" + std::to_string(x.planets[size_t(e)]);
        std::snprintf(line, sizeof line, "%5zu %5d %6d %4d %6d %5d(%d) %6d %8d %s\n", m + 1, x.messages, x.ticker, x.met,
                      x.enemy_fleets, x.space_battles, x.shown_space_battles, x.ground_battles, x.money, planets.c_str());
        out += line;
    }
    return out;
}

// The planet's number travels in x as a float and y stays 0; type 1 moves, 2 attacks, and target 1
// means a planet. Multi_Send takes pairs of byte size and pointer closed by a 0, so each size must
// match its variable.
void playtest_send_fleet(int fleet, int planet, bool attack) {
    int f = fleet, type = attack ? 2 : 1, target = 1;
    float x = float(planet), y = 0.0f;
    Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &type, 4, &target, 4, &x, 4, &y, 0);
}

// The same order with target 2: x is then a fleet's number.
void playtest_attack_fleet(int fleet, int other) {
    int f = fleet, type = 2, target = 2;
    float x = float(other), y = 0.0f;
    Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &type, 4, &target, 4, &x, 4, &y, 0);
}

// Type 1 sends the fleet to the other one without attacking it.
void playtest_send_fleet_to_fleet(int fleet, int other) {
    int f = fleet, type = 1, target = 2;
    float x = float(other), y = 0.0f;
    Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &type, 4, &target, 4, &x, 4, &y, 0);
}

void playtest_colonise(int planet) {
    int p = planet, kind = 1;
    Multi_Send(MULTI_COLONISE, EN, 4, &p, 4, &kind, 0);
}

// A design number outside the player's list, or a planet that does not exist, sends nothing.
void playtest_build_ship(int planet, int design, int count) {
    if (!LetezoBolygo(planet) || design < 1 || design > OsszHanyTerv[EN]) return;
    const BolygoGyartasTipus& g = Bolygok[planet].pGyartas;
    // Tanks (tTipus 2) go to row 1 and other designs to row 0, both at the front slot, whose
    // current tag goes along with the order.
    int row = Tervek[EN][design].tTipus == 2 ? 1 : 0, slot = 0, tag = g.pProdCimke[row][0];
    int op = 4, p = planet, value = design;
    Multi_Send(MULTI_PRODUCTION, EN, 4, &op, 4, &p, 4, &row, 4, &slot, 4, &tag, 4, &value, 0);
    if (count <= 1) return;
    op = 2;
    // The first order places the design and the second carries the rest of the count: three ships
    // send the design, then a value of 2.
    value = count - 1;
    Multi_Send(MULTI_PRODUCTION, EN, 4, &op, 4, &p, 4, &row, 4, &slot, 4, &tag, 4, &value, 0);
}

// A fleet is given by its number and a planet by its number negated: -5 is planet 5.
void playtest_transfer(int from, int to, int design, int count) {
    int a = from, b = to, d = design, ship = 0, n = count;
    Multi_Send(MULTI_TRANSFER, EN, 4, &a, 4, &b, 4, &d, 4, &ship, 4, &n, 0);
}

// Sends the same level to the home planet twice, as setting 8 and then as setting 5; without a
// home nothing is sent.
void playtest_set_tax(int level) {
    const int home = playtest_home();
    if (home == 0) return;
    int p = home, kind = 8, value = level;
    Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &kind, 4, &value, 0);
    kind = 5;
    Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &kind, 4, &value, 0);
}

// Writes the game's switches directly instead of sending an order.
void playtest_automatic_battles() {
    DebugData[DEBUG_BATTLE] = 1;
    DebugData[DEBUG_GRBATTLE] = 1;
}

// The lowest-numbered planet the player owns, so the answer can change as planets are won or lost;
// 0 means none, which callers must check.
int playtest_home() {
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
        if (Bolygok[p].pTulaj == EN) return p;
    return 0;
}

std::vector<int> playtest_player_fleets() {
    std::vector<int> fleets;
    // More ships than colonisers and terraformers together means at least one of another kind: six
    // ships with three and two of those qualify, five do not. A fleet with a nonzero fAzonosito is
    // left out.
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (own_fleet(f) && Flottak[f].fHanyHajo > Flottak[f].fHanyKolonizalo + Flottak[f].fHanyTerraformalo &&
            Flottak[f].fAzonosito == 0)
            fleets.push_back(f);
    return fleets;
}

} // namespace testsupport
