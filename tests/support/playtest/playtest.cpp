// A game played headless as a user plays it; see the header.
#include "tests/support/playtest/playtest.h"

#include "sources_base/colony/colony_multi.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/messages/messages.h"
#include "sources_base/research/research.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spacewar_result.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/legacy_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_hash.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace testsupport {

namespace {

// A foreign fleet that attacks one of the player's planets or fleets.
bool attacks_player(const FlottaTipus& fl) {
    const int target = int(fl.fCelX);
    return fl.fMozgasTipus == 2 && ((fl.fCelTipus == 1 && LetezoBolygo(target) && Bolygok[target].pTulaj == EN) ||
                                    (fl.fCelTipus == 2 && playtest_own_fleet(target)));
}

// The gun and fortress buildings on a planet.
int defences_on(int planet);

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

    const playtest_options_t& options_;
    playtest_result_t result_;
    int32_t start_ = 0;
    int day_ = 0;
    int last_player_day_ = -1;
    std::multiset<std::pair<int32_t, int32_t>> messages_seen_;
    std::vector<std::string> ticker_seen_;
    std::vector<uint8_t> space_record_;
    std::tuple<int, int, int> ground_record_{0, 0, 0};
    bool slots_active_[10] = {};
    std::set<int> fleets_this_month_;
    std::set<int> attackers_this_month_;
    std::set<int> stories_seen_;
    std::set<int> known_;
    bool first_look_ = true;
    playtest_explorer_t explorer_;
    playtest_defender_t defender_;
    playtest_conqueror_t conqueror_;
    playtest_striker_t striker_;
    playtest_trader_t trader_;
};

// A new game starts every random stream from 0 whatever its seed, so that every campaign of one map, storyline and
// difficulty draws alike: a seed other than 0 sets the streams from it once the new game's own draws are made.
void seed_streams(uint32_t seed) {
    if (seed == 0) return;
    std::seed_seq sequence{seed};
    sequence.generate(std::begin(RandSeed), std::end(RandSeed));
}

// The campaign's map 1 to 3 that the set-up loaded (its scenario number in variable 4002), 0 none.
int campaign_map() {
    if (CampaignType < 1 || CampaignType > 3) return 0;
    const int32_t* maps = StoryScenario[CampaignType - 1];
    for (int m = 1; m <= maps[0]; ++m)
        if (maps[m] == st_vGet(4002)) return m;
    return 0;
}

bool playtest_run_t::start_game() {
    if (options_.campaign >= 1 && options_.campaign <= 3) {
        // As the race choice's start: a local game, the difficulty chosen, the campaign's new game.
        SetupHelyiJatek(0, 1);
        Nehezseg = options_.difficulty;
        InitNewGame(int(options_.seed), NEWGAME_CAMPAIGN, options_.campaign, Nehezseg);
        seed_streams(options_.seed);
        result_.map = campaign_map();
        SetupIdoAlapok();
        ProgramNowStarting = true;
    } else {
        const std::string file = "scenario\\" + options_.scenario + ".scn";
        if (!Betolt_Scenario(file.c_str())) return false;
        seed_streams(options_.seed);
        std::snprintf(scenario_registry_name, 30, "%s", options_.scenario.c_str());
        scenario_kezdesi_ido = Ido;
    }
    AktKepKell = SCREEN_GALAXY_MAP;
    return GameStarted;
}

playtest_result_t playtest_run_t::play() {
    Legacy_ResetAll();
    {
        // The scenario's new game takes its seed from the clock.
        std::string config = "sound=0\n";
        if (options_.map > 0) config += "storymap=" + std::to_string(options_.map) + "\n";
        if (options_.storyline > 0) config += "storyline=" + std::to_string(options_.storyline) + "\n";
        LegacyHost host(100000 + options_.seed, config);
        host.recording = false;
        link_tree(QTV_DATA_DIR, host.folder.dir.path());
        link_tree(options_.set, host.folder.dir.path());
        if (host.init() == 1 && host.frame(50) && start_game()) {
            result_.started = true;
            result_.player = EN;
            result_.home = playtest_home();
            start_ = Ido;
            result_.months.emplace_back();
            space_record_.assign(sizeof StoryFlottak, 0);
            std::memcpy(space_record_.data(), StoryFlottak, sizeof StoryFlottak);
            ground_record_ = {GrWarBolygo, GrWarFlotta, GrWarFlottaTulaj};
            observe();
            // A day is three or four ticks at the fastest speed; a shown battle holds the date for a while.
            bool checked = false;
            for (int frame = 0; frame < options_.days * 400 && GameStarted; ++frame) {
                if (!host.frame(50)) break;
                if (!GameStarted) break;
                observe();
                if (!checked && day_ >= options_.checkpoint_day) {
                    result_.checkpoint = WorldHash();
                    checked = true;
                }
                if (day_ >= options_.days) break;
                playtest_keep_game_running();
                if (day_ != last_player_day_ && AktKep == SCREEN_GALAXY_MAP && !Atlepes) {
                    last_player_day_ = day_;
                    if (options_.player == playtest_player_t::explorer) explorer_.day();
                    if (options_.player == playtest_player_t::defender) defender_.day();
                    if (options_.player == playtest_player_t::conqueror) conqueror_.day();
                    if (options_.player == playtest_player_t::striker) striker_.day();
                    if (options_.player == playtest_player_t::trader) trader_.day();
                    if (options_.script) options_.script(day_);
                }
            }
            if (!checked) result_.checkpoint = WorldHash();
            if (!GameStarted) result_.outcome = BirodalomEl[result_.player] ? playtest_outcome_t::won : playtest_outcome_t::lost;
            if (result_.outcome == playtest_outcome_t::won) {
                // The stories that ended the game: the surrender taken, the storyline's last chapter, or a scenario's
                // winning goal.
                const auto ran = [](int id) { return HistoryVodor.isElem(id) || st_Story(id, 0); };
                bool goal = false;
                for (int id = 360; id <= 375; ++id) goal = goal || HistoryVodor.isElem(id);
                result_.how = ran(405) && st_vGet(4059) == 0 ? "surrender"
                              : ran(858) || ran(863)         ? "storyline"
                              : goal                         ? "goal"
                                                             : "rivals";
            }
            result_.answers = conqueror_.answers();
            close_month();
            result_.days = day_;
        }
        host.terminate();
    }
    Legacy_ResetAll();
    return result_;
}

void playtest_run_t::observe() {
    const int day = int((Ido - start_) / 50);
    while (day / 30 >= int(result_.months.size()) && day < options_.days) {
        close_month();
        result_.months.emplace_back();
    }
    day_ = day;
    if (result_.home_lost < 0 && result_.home > 0 && Bolygok[result_.home].pTulaj != result_.player)
        result_.home_lost = day_;
    if (result_.planets_gone < 0) {
        bool any = false;
        for (int p = 1; p <= playtest_planets() && !any; ++p) any = Bolygok[p].pTulaj == result_.player;
        if (!any) result_.planets_gone = day_;
    }
    count_messages();
    count_ticker();
    count_battles();
    count_fleets_and_contacts();
    count_stories();
}

void playtest_run_t::close_month() {
    playtest_month_t& m = month();
    m.planets.fill(0);
    for (int p = 1; p <= playtest_planets(); ++p)
        if (Bolygok[p].pTulaj >= 1 && Bolygok[p].pTulaj <= 18) ++m.planets[Bolygok[p].pTulaj];
    m.money = int(MoneyMennyi(result_.player, 0));
    m.met = 0;
    for (int e = 1; e <= 18; ++e) m.met += e != result_.player && e != 9 && e != 10 && (BirodalomIsmeri[result_.player][e] & 1);
    m.enemy_fleets = int(fleets_this_month_.size());
    fleets_this_month_.clear();
    m.attackers = int(attackers_this_month_.size());
    attackers_this_month_.clear();
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!FlottaHasznalt(f)) continue;
        const FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj < 1 || fl.fTulaj > 18 || fl.fTulaj == 9 || fl.fTulaj == 10 || PlayerKi[fl.fTulaj] == 1) continue;
        m.computer_strength += fl.fOsszEro;
        m.computer_ships += fl.fHanyHajo;
    }
    int computer_empires = 0, labs = 0;
    for (int e = 1; e <= 18; ++e) {
        if (e == 9 || e == 10 || PlayerKi[e] == 1 || !BirodalomEl[e]) continue;
        for (int n = 1; n <= 192; ++n) m.computer_inventions += Talalmanyok[n].rProjectAllapot[e] == 5;
        ++computer_empires;
        for (int k = 1; k <= 3; ++k) labs += LaborSzint[e][k];
    }
    m.computer_labs = computer_empires ? labs / computer_empires : 0;
    for (int f : playtest_player_fleets()) m.player_strength += Flottak[f].fOsszEro;
    if (result_.home > 0 && Bolygok[result_.home].pTulaj == result_.player) m.home_defences = defences_on(result_.home);
}

// A message is new when the queue holds more of its (time, kind) than were seen: messages only join at the end.
void playtest_run_t::count_messages() {
    std::multiset<std::pair<int32_t, int32_t>> now;
    for (int i = 0; i < std::min(int(UzenetekSzama), int(UZENET_MAX)); ++i)
        now.insert({Uzenetek[i].Keletkezes, Uzenetek[i].Fajta});
    for (auto it = now.begin(); it != now.end(); it = now.upper_bound(*it)) {
        const size_t more = now.count(*it), known = messages_seen_.count(*it);
        for (size_t k = known; k < more; ++k) {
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
    for (int i = 1; i <= std::min(int(UzenetekDbHistory), 10); ++i)
        now.emplace_back(ScrollUzenetekHistory[i].szoveg, strnlen(ScrollUzenetekHistory[i].szoveg, 56));
    const size_t n = ticker_seen_.size();
    size_t overlap = 0;
    for (size_t s = 0; s <= n; ++s) {
        const size_t k = n - s;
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
            for (int k = 0; k < std::clamp(int(spw[s].flottaDarab), 0, 30); ++k) player = player || spw[s].flottak[k].tulaj == EN;
            if (player) space_battle(true);
        }
        slots_active_[s] = active;
    }
    // A battle resolved at once leaves its two sides' records.
    if (std::memcmp(space_record_.data(), StoryFlottak, sizeof StoryFlottak) != 0) {
        std::memcpy(space_record_.data(), StoryFlottak, sizeof StoryFlottak);
        if (StoryFlottak[0].tulaj == EN || StoryFlottak[1].tulaj == EN) space_battle(false);
    }
    // A ground battle, shown or not, leaves its planet and attacker with the story engine.
    const std::tuple<int, int, int> ground{GrWarBolygo, GrWarFlotta, GrWarFlottaTulaj};
    if (ground != ground_record_) {
        ground_record_ = ground;
        const int p = GrWarBolygo;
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
        if (!(fl.fLathato[EN] & 1) || (fl.fAllapot & fHidden)) continue;
        fleets_this_month_.insert(f);
        if (result_.first_enemy_fleet < 0) result_.first_enemy_fleet = day_;
        if (attacks_player(fl)) attackers_this_month_.insert(f);
    }
    // Empires a scenario lets the player know from the start are no contact made.
    for (int e = 1; e <= 18; ++e)
        if (e != EN && e != 9 && e != 10 && (BirodalomIsmeri[EN][e] & 1) && known_.insert(e).second && !first_look_ &&
            result_.first_contact < 0)
            result_.first_contact = day_;
    first_look_ = false;
}

void playtest_run_t::count_stories() {
    if (result_.controller == 0)
        for (int id : {680, 560, 550, 530, 710, 720})
            if (st_Story(id, 0) || HistoryVodor.isElem(id)) result_.controller = id;
    for (const StoryVodorClass& bucket : StoryVodor)
        for (int k = 0; k < bucket.count; ++k)
            if (stories_seen_.insert(bucket.ids[k]).second) result_.stories.push_back({day_, bucket.ids[k]});
    for (int k = 0; k < HistoryVodor.count; ++k)
        if (stories_seen_.insert(HistoryVodor.ids[k]).second) result_.stories.push_back({day_, HistoryVodor.ids[k]});
}

// On the story's battle planet the attacker cannot win while one of its target buildings (types 14 to 16) stands:
// once no other side's unit is left on the field, the player selects its units (key A) and attacks the first target
// (a right click on it), again whenever they stand idle.
void strike_story_targets(int planet) {
    if (planet != StoryAdat.StoryBattlePlanet || !Epuletek[planet] || GetWarfareStatus(planet) != 1) return;
    WF& field = Warfare[planet - 1];
    bool idle = false;
    for (int s = 0; s < field.TankNum(); ++s) {
        const WF_Tank* t = field.Unit(s);
        if (!field.TankUsed(s) || (t->tankflags & TF_MINE)) continue;
        if (t->side != EN) return;
        if (!(t->tankflags & TF_TURRET) && t->GetTarget() == WF_NONE) idle = true;
    }
    int target = 0;
    for (int b = 1; b <= BuildingSlots(planet) && !target; ++b)
        if (Epuletek[planet][b].eTipus >= 14 && Epuletek[planet][b].eTipus <= 16) target = b;
    if (!idle || !target) return;
    for (int s = 0; s < field.TankNum(); ++s)
        if (WF_Tank* t = field.Unit(s))
            t->SetSelection(field.TankUsed(s) && t->side == EN && !(t->tankflags & TF_TURRET));
    field.AttackWithSelected(-target);
}

// The fastest speed icon, which also lifts a pause.
void fastest_speed() {
    if (IdoPause || IdoSpeed != 3) {
        SetIdoSpeed(3, false);
        SetIdoPause(false, false);
    }
}

// Opens every unread message as the messages screen does; a dialogue is left unanswered.
void read_player_messages() {
    for (int i = 0; i < std::min(int(UzenetekSzama), int(UZENET_MAX)); ++i) {
        MessageUzenetTipus& u = Uzenetek[i];
        if (u.Elolvasva) continue;
        u.Elolvasva = 1;
        if (!playtest_dialogue(u.Fajta)) u.Megnezve = 1;
        Story_MessageMegnezes(u.Fajta);
        if (!GameStarted) return;
    }
}

} // namespace

// What any user does to keep the game going: leave a screen a message or the game opened, start a battle that
// opened with its default formation, go on from its result, and keep the fastest speed.
void playtest_keep_game_running() {
    if (Atlepes || AktKepKell != 0) return;
    if (AktKep == SCREEN_SPACE_BATTLE) {
        if (AktSpaceWarp && SpaceWarResultShown(*AktSpaceWarp)) {
            SpaceWarResultGoOn(*AktSpaceWarp);
            return;
        }
        // The fastest speed icon: it also starts a battle that waits, with the formation it offers.
        fastest_speed();
        return;
    }
    if (AktKep == SCREEN_COLONY) {
        // The player's units landed on a planet not its own wait for their cells (a battle a story shows, or one
        // not fought unseen): a right click on the landing zone's cell the screen opens over places them all.
        if (AktPlanet >= 1 && AktPlanet <= 200 && EN >= 0 && Bolygok[AktPlanet].pTulaj != EN &&
            !Warfare[AktPlanet - 1].CheckPlacing(EN)) {
            int cx = 0, cy = 0, x = 0, y = 0;
            if (LocateTankSuitablePosition(AktPlanet, &cx, &cy, -1, -1) &&
                LocateTankSuitablePosition(AktPlanet, &x, &y, cx, cy))
                Warfare[AktPlanet - 1].PlaceAllTanks(x, y, EN, false);
        }
        if (AktPlanet >= 1 && AktPlanet <= 200 && EN >= 1) strike_story_targets(AktPlanet);
        // A ground battle of the player opened the colony; it runs unpaused, and the screen is left when it ended.
        if (GetWarfareStatus(AktPlanet) == 1) {
            if (IdoPause) SetIdoPause(false, false);
        } else {
            AktKepKell = SCREEN_GALAXY_MAP;
        }
        return;
    }
    if (AktKep != SCREEN_GALAXY_MAP) {
        if (AktKep >= SCREEN_HELP && AktKep <= SCREEN_MESSAGES) AktKepKell = SCREEN_GALAXY_MAP;
        return;
    }
    fastest_speed();
}

void playtest_explorer_t::read_messages() { read_player_messages(); }

void playtest_read_messages() { read_player_messages(); }

// A foreign fleet in sight that attacks one of the player's planets or fleets is met by the player's nearest fleet
// of warships that is not already fighting or meeting another.
void playtest_explorer_t::defend() {
    std::set<int> busy;
    for (int f : playtest_player_fleets())
        if (Flottak[f].fMozgasTipus == 2 && Flottak[f].fCelTipus == 2) busy.insert(f);
    for (int h = 1; h <= OsszHanyFlotta; ++h) {
        if (!playtest_foreign_fleet_seen(h) || !attacks_player(Flottak[h])) continue;
        const FlottaTipus& enemy = Flottak[h];
        bool met = false;
        for (int f : busy) met = met || int(Flottak[f].fCelX) == h;
        if (met) continue;
        int best = 0;
        float nearest = 1e30f;
        for (int f : playtest_player_fleets()) {
            if (busy.count(f) || (Flottak[f].fFlags & fCsataban) || Flottak[f].fOsszEro <= 0) continue;
            const float d = playtest_distance2(Flottak[f].fx, Flottak[f].fy, enemy.fx, enemy.fy);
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
    std::set<int> targets;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (playtest_own_fleet(f) && Flottak[f].fMozgasTipus != 0 && Flottak[f].fCelTipus == 1)
            targets.insert(int(Flottak[f].fCelX));
    for (int f : playtest_player_fleets()) {
        const FlottaTipus& fl = Flottak[f];
        if (fl.fMozgasTipus != 0 || (fl.fFlags & fCsataban)) continue;
        const int best = playtest_nearest_unknown(f, [&](int p) { return targets.count(p) || visited_[f].count(p); });
        if (best == 0) continue;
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
    auto open = [this](int p) {
        return LetezoBolygo(p) && Bolygok[p].pTulaj == 0 && Bolygok[p].pFelderites[EN] > 0 && !colonise_sent_.count(p);
    };
    const int on_hand = playtest_send_colonisers(open, [this](int p) { colonise_sent_.insert(p); });
    int wanted = 0;
    for (int p = 1; p <= playtest_planets(); ++p) wanted += open(p);
    const BolygoGyartasTipus& g = Bolygok[home].pGyartas;
    if (wanted == 0 || on_hand > 0 || g.pProdTerv[0][0] != 0) return;
    if (const int coloniser = playtest_coloniser_design()) playtest_build_ship(home, coloniser, std::min(wanted, 3));
}

void playtest_explorer_t::day() {
    read_messages();
    if (!GameStarted) return;
    defend();
    explore();
    colonise();
}

void playtest_explorer_t::peaceful_day() {
    read_messages();
    if (!GameStarted) return;
    explore();
    colonise();
}

namespace {

// The home's defences: the gun buildings (types 28 to 31) and the fortresses (32 to 35), each family by strength.
constexpr int defence_families[2][4] = {{28, 29, 30, 31}, {32, 33, 34, 35}};
// Of each family, the home gets this many of its strongest developed type.
constexpr int defences_of_a_kind = 3;
// The money the defender keeps for the planet's upkeep.
constexpr int32_t defender_reserve = 3000;

int defences_on(int planet) {
    int n = 0;
    for (const auto& family : defence_families)
        for (const int type : family) n += playtest_buildings_of(planet, type);
    return n;
}

} // namespace

void playtest_defender_t::day() {
    read_player_messages();
    if (!GameStarted) return;
    if (home_ == 0) {
        home_ = playtest_home();
        playtest_automatic_battles();
    }
    const int home = home_;
    if (home == 0 || Bolygok[home].pTulaj != EN) return;

    // Research: the next gun or fortress the labs allow, while nothing else runs.
    if (ResearchAktFejlesztett[EN] == 0)
        for (int step = 0; step < 4; ++step) {
            int invention = 0;
            for (const auto& family : defence_families) {
                const int i = EpuletekLeiro[family[step]].Talalmany;
                if (playtest_researchable(i)) invention = i;
            }
            if (invention == 0) continue;
            playtest_start_research(invention);
            break;
        }

    // One building a day: the strongest developed gun, or fortress, the home has fewer of than it wants.
    for (const auto& family : defence_families) {
        int type = 0;
        for (const int t : family)
            if (playtest_developed(EpuletekLeiro[t].Talalmany)) type = t;
        if (type == 0 || playtest_buildings_of(home, type) >= defences_of_a_kind) continue;
        if (MoneyMennyi(EN, 0) < defender_reserve + GetGyartasAr(EN, EpuletekLeiro[type].Talalmany)) break;
        playtest_build_building(home, type);
        break;
    }

    // Warships while the home's ship line is empty.
    const int design = playtest_strongest_design(1);
    const int ships = playtest_affordable(design, 5, defender_reserve);
    if (ships > 0 && Bolygok[home].pGyartas.pProdTerv[0][0] == 0) playtest_build_ship(home, design, ships);

    // Every fleet of warships at home; those there meet a foreign fleet that comes at the home.
    const BolygoTipus& h = Bolygok[home];
    int attacker = 0;
    for (int f = 1; f <= OsszHanyFlotta && !attacker; ++f) {
        if (!FlottaHasznalt(f)) continue;
        const FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj != EN && fl.fTulaj != 0 && fl.fTulaj != 9 && (fl.fLathato[EN] & 1) && fl.fMozgasTipus == 2 &&
            fl.fCelTipus == 1 && int(fl.fCelX) == home && playtest_distance2(fl.fx, fl.fy, h.px, h.py) < 60 * 60)
            attacker = f;
    }
    for (int f : playtest_player_fleets()) {
        const FlottaTipus& fl = Flottak[f];
        if (fl.fFlags & fCsataban) continue;
        const bool at_home = playtest_distance2(fl.fx, fl.fy, h.px, h.py) < 20 * 20;
        if (attacker && at_home) {
            if (!(fl.fMozgasTipus == 2 && fl.fCelTipus == 2 && int(fl.fCelX) == attacker)) playtest_attack_fleet(f, attacker);
        } else if (!at_home && fl.fMozgasTipus == 0) {
            playtest_send_fleet(f, home);
        }
    }
}

int playtest_strongest_design(int kind) {
    int best = 0;
    for (int d = 1; d <= OsszHanyTerv[EN]; ++d) {
        const TervTipus& t = Tervek[EN][d];
        const bool hull = kind == 1 ? t.tAlap >= 5 && t.tAlap <= 11 : t.tAlap >= 19 && t.tAlap <= 23;
        const bool hull_developed = t.tAlapTalalmany >= 1 && t.tAlapTalalmany < 192 &&
                                    Talalmanyok[t.tAlapTalalmany].rProjectAllapot[EN] >= 5;
        if (t.tTipus != kind || !(t.tLathato & 1) || !hull || !hull_developed || t.tEro <= 0) continue;
        if (best == 0 || t.tEro * int64_t(t.tHP) > Tervek[EN][best].tEro * int64_t(Tervek[EN][best].tHP)) best = d;
    }
    return best;
}

int playtest_affordable(int design, int wanted, int32_t reserve) {
    if (design == 0 || wanted <= 0) return 0;
    const int32_t price = std::max(Tervek[EN][design].tAr, 1);
    return std::clamp(int((int32_t(MoneyMennyi(EN, 0)) - reserve) / price), 0, wanted);
}

playtest_result_t play_headless(const playtest_options_t& options) {
    return playtest_run_t(options).play();
}

std::string playtest_set_problem(const std::string& set) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(set, error)) return set + " is not a folder";
    fs::directory_iterator listing(set, error);
    if (error) return set + " cannot be read: " + error.message();
    if (!fs::is_regular_file(fs::path(set) / "datagen.stamp", error))
        return set + " holds no generated data set (no datagen.stamp; scripts/generated_set.sh writes one)";
    return {};
}

std::string playtest_table(const playtest_result_t& r) {
    std::string out = "month  msgs ticker  met fleets attack space(shown) ground    money  own:strength guns  "
                      "cpu:strength ships inv labs  planets (empire:count, * the player)\n";
    char line[512];
    for (size_t m = 0; m < r.months.size(); ++m) {
        const playtest_month_t& x = r.months[m];
        std::string planets;
        for (int e = 1; e <= 18; ++e)
            if (x.planets[size_t(e)] > 0)
                planets += " " + std::to_string(e) + (e == r.player ? "*" : "") + ":" + std::to_string(x.planets[size_t(e)]);
        std::snprintf(line, sizeof line, "%5zu %5d %6d %4d %6d %6d %5d(%d) %6d %8d %12lld %4d %12lld %5d %4d %4d %s\n",
                      m + 1, x.messages, x.ticker, x.met, x.enemy_fleets, x.attackers, x.space_battles,
                      x.shown_space_battles, x.ground_battles, x.money, (long long)x.player_strength, x.home_defences,
                      (long long)x.computer_strength, x.computer_ships, x.computer_inventions, x.computer_labs,
                      planets.c_str());
        out += line;
    }
    return out;
}

namespace {

// The fleet's order: move (1) or attack (2) a planet (target kind 1) or a fleet (2).
void fleet_order(int fleet, int type, int target, int which) {
    int f = fleet;
    float x = float(which), y = 0.0f;
    Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &type, 4, &target, 4, &x, 4, &y, 0);
}

} // namespace

void playtest_send_fleet(int fleet, int planet, bool attack) { fleet_order(fleet, attack ? 2 : 1, 1, planet); }

void playtest_attack_fleet(int fleet, int other) { fleet_order(fleet, 2, 2, other); }

void playtest_send_fleet_to_fleet(int fleet, int other) { fleet_order(fleet, 1, 2, other); }

void playtest_colonise(int planet) {
    int p = planet, kind = 1;
    Multi_Send(MULTI_COLONISE, EN, 4, &p, 4, &kind, 0);
}

void playtest_build_ship(int planet, int design, int count) {
    if (!LetezoBolygo(planet) || design < 1 || design > OsszHanyTerv[EN]) return;
    const BolygoGyartasTipus& g = Bolygok[planet].pGyartas;
    int row = Tervek[EN][design].tTipus == 2 ? 1 : 0, slot = 0, tag = g.pProdCimke[row][0];
    int op = 4, p = planet, value = design;
    Multi_Send(MULTI_PRODUCTION, EN, 4, &op, 4, &p, 4, &row, 4, &slot, 4, &tag, 4, &value, 0);
    if (count <= 1) return;
    op = 2;
    value = count - 1;
    Multi_Send(MULTI_PRODUCTION, EN, 4, &op, 4, &p, 4, &row, 4, &slot, 4, &tag, 4, &value, 0);
}

int playtest_buildings_of(int planet, int type) {
    int n = 0;
    for (int s = 1; s <= BuildingSlots(planet); ++s) n += Epuletek[planet][s].eTipus == type;
    return n;
}

void playtest_transfer(int from, int to, int design, int count) {
    int a = from, b = to, d = design, ship = 0, n = count;
    Multi_Send(MULTI_TRANSFER, EN, 4, &a, 4, &b, 4, &d, 4, &ship, 4, &n, 0);
}

void playtest_start_research(int invention) {
    int32_t n = invention;
    Multi_Send(MULTI_RESEARCH_START, EN, 4, &n, 0);
}

void playtest_build_building(int planet, int type) {
    int32_t p = planet, t = type, x = 20, y = 20;
    Multi_Send(MULTI_COLONY_EPIT, EN, 4, &p, 4, &t, 4, &x, 4, &y, 0);
}

void playtest_planet_setting(int planet, int setting, int value) {
    int32_t p = planet, s = setting, v = value;
    Multi_Send(MULTI_PLANET_SETTING, EN, 4, &p, 4, &s, 4, &v, 0);
}

int playtest_send_colonisers(const std::function<bool(int)>& open, const std::function<void(int)>& sent) {
    int on_hand = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!playtest_own_fleet(f) || (Flottak[f].fFlags & fSpecKolonizalo)) continue;
        on_hand += Flottak[f].fHanyKolonizalo;
        for (int k = 0; k < Flottak[f].fHanyKolonizalo; ++k) {
            int best = 0;
            float nearest = 1e30f;
            for (int p = 1; p <= playtest_planets(); ++p) {
                const float d = playtest_distance2(Flottak[f].fx, Flottak[f].fy, Bolygok[p].px, Bolygok[p].py);
                if (open(p) && d < nearest) nearest = d, best = p;
            }
            if (best == 0) break;
            sent(best);
            playtest_colonise(best);
        }
    }
    return on_hand;
}

namespace {

// A setting of the home as the colony screen's list sets it, then the same on every planet of the player.
void set_on_every_planet(int setting, int every_planet, int value) {
    const int p = playtest_home();
    if (p == 0) return;
    playtest_planet_setting(p, setting, value);
    playtest_planet_setting(p, every_planet, value);
}

} // namespace

void playtest_set_tax(int level) { set_on_every_planet(8, 5, level); }

void playtest_set_autobuild(int programme) { set_on_every_planet(9, 6, programme); }

void playtest_automatic_battles() {
    DebugData[DEBUG_BATTLE] = 1;
    DebugData[DEBUG_GRBATTLE] = 1;
}

int playtest_planets() { return std::min(int(HanyBolygo), 200); }

int playtest_home() {
    for (int p = 1; p <= playtest_planets(); ++p)
        if (Bolygok[p].pTulaj == EN) return p;
    return 0;
}

int playtest_largest_fleet() {
    int fleet = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == EN && (fleet == 0 || Flottak[f].fHanyHajo > Flottak[fleet].fHanyHajo)) fleet = f;
    return fleet;
}

int playtest_story_fleet(int id) {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fAzonosito == id) return f;
    return 0;
}

std::vector<int> playtest_player_fleets() {
    std::vector<int> fleets;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (playtest_own_fleet(f) && Flottak[f].fHanyHajo > Flottak[f].fHanyKolonizalo + Flottak[f].fHanyTerraformalo &&
            Flottak[f].fAzonosito == 0)
            fleets.push_back(f);
    return fleets;
}

int playtest_nearest_unknown(int fleet, const std::function<bool(int)>& skip) {
    int best = 0;
    float nearest = 1e30f;
    for (int p = 1; p <= playtest_planets(); ++p) {
        if (!LetezoBolygo(p) || Bolygok[p].pFelderites[EN] > 0 || skip(p)) continue;
        const float d = playtest_distance2(Flottak[fleet].fx, Flottak[fleet].fy, Bolygok[p].px, Bolygok[p].py);
        if (d < nearest) nearest = d, best = p;
    }
    return best;
}

bool playtest_own_fleet(int fleet) {
    return fleet >= 1 && fleet <= OsszHanyFlotta && FlottaHasznalt(fleet) && Flottak[fleet].fTulaj == EN;
}

bool playtest_foreign_fleet_seen(int fleet) {
    if (fleet < 1 || fleet > OsszHanyFlotta || !FlottaHasznalt(fleet)) return false;
    const FlottaTipus& fl = Flottak[fleet];
    return fl.fTulaj != EN && fl.fTulaj != 0 && fl.fTulaj != 9 && fl.fTulaj <= 18 && (fl.fLathato[EN] & 1);
}

float playtest_distance2(float x1, float y1, float x2, float y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

bool playtest_developed(int invention) {
    return invention >= 1 && invention <= 192 && Talalmanyok[invention].rProjectAllapot[EN] == 5;
}

bool playtest_labs_suffice(int invention) {
    for (int k = 1; k <= 3; ++k)
        if (LaborSzint[EN][k] < Talalmanyok[invention].rKutatasSzint[k]) return false;
    return true;
}

bool playtest_researchable(int invention) {
    return Talalmanyok[invention].rProjectAllapot[EN] == 3 && playtest_labs_suffice(invention);
}

int playtest_coloniser_design() {
    for (int d = 1; d <= OsszHanyTerv[EN]; ++d) {
        const TervTipus& t = Tervek[EN][d];
        if (t.tTipus == 1 && (t.tLathato & 1) && t.tKolonizalo) return d;
    }
    return 0;
}

bool playtest_dialogue(int kind) {
    const int record = KerUz(kind);
    return record >= 0 && record < HanyUzenetFajta && UzenetFajtak[record].Parbeszedes;
}

} // namespace testsupport
