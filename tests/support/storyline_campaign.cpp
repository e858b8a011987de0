#include "tests/support/storyline_campaign.h"

#include "sources_base/galaxy/starmap_generate.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_world.h"
#include "tests/support/side_story_world.h"
#include "tests/support/video_probe.h"
#include "tests/support/world_hash.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

campaign_story_t campaign_record_t::story(int id) const {
    for (const campaign_story_t& s : stories)
        if (s.id == id) return s;
    return {id, -1, -1};
}

int campaign_record_t::message_day(int kind) const {
    for (const campaign_message_t& m : messages)
        if (m.kind == kind) return m.day;
    return -1;
}

std::vector<int> campaign_record_t::started(int from, int to) const {
    std::vector<int> ids;
    for (const campaign_story_t& s : stories)
        if (s.id >= from && s.id <= to) ids.push_back(s.id);
    return ids;
}

int campaign_controller(int type, int storyline) {
    if (type < 1 || type > 3 || storyline < 1 || storyline > 2) return 0;
    return StoryLine[type - 1][storyline];
}

void campaign_player_takes(int planet) {
    if (!LetezoBolygo(planet)) return;
    const int f = fleet_with_ships(EN, Bolygok[planet].px, Bolygok[planet].py, {fixture::HARCOS});
    Story_GroundBattleFinishedSave(f, planet, true);
    BolygoElfoglal(planet, EN);
    Story_GroundBattleFinishedCheck();
}

void campaign_player_meets(std::initializer_list<int> empires) {
    for (int e : empires) BirodalomIsmeri[EN][e] = BirodalomIsmeri[e][EN] = 1;
}

void campaign_player_destroys(std::initializer_list<int> storyFleets) {
    std::vector<int> fleets = {fleet_with_ships(EN, 0, 0, {fixture::HARCOS})}, lost;
    for (int id : storyFleets)
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (FlottaHasznalt(f) && Flottak[f].fAzonosito == id) {
                fleets.push_back(f);
                lost.push_back(f);
            }
    if (fleets.size() < 2) return;
    side_battle_start(fleets[0], fleets[1]);
    side_battle_end(fleets, EN, lost);
}

void campaign_player_meets_everyone() {
    for (int e = 1; e <= 8; ++e)
        if (e != EN) campaign_player_meets({e});
}

int campaign_player_fighter_design() {
    for (int d = 1; d <= OsszHanyTerv[EN]; ++d) {
        const TervTipus& t = Tervek[EN][d];
        if (t.tTipus == 2 && t.tVadasz && t.tAlap >= 1 && t.tAlap <= 4) return d;
    }
    const int d = make_design(EN, OsszHanyTerv[EN] + 1, 4);
    Tervek[EN][d].tTipus = 2;
    Tervek[EN][d].tVadasz = 1;
    return d;
}

int campaign_player_lands(int planet, int ships, int fighters) {
    const int f = FlottaNew("Expedition", EN, 0, 0, 0, 30.0f);
    for (int k = 0; k < ships; ++k) HajoNew(f, fixture::HARCOS);
    if (fighters) TankNew(f, campaign_player_fighter_design(), fighters);
    FlottaMozgat(f, 1, 1, float(planet), 0);
    side_arrive_fleet(f);
    return f;
}

void campaign_player_takes_up(int proposal, int empire) {
    Story_Diplomacy_Special(proposal, empire);
}

void campaign_player_spy_succeeds(int storyMission) {
    const int mission = st_GetKuldetesID(storyMission);
    for (int tries = 0; mission && tries < 50 && st_IsKemKuldetesEnabled(storyMission); ++tries)
        if (StoryEredmenyKemSikeres(EN, 1, mission, 0, 0, 0)) return;
}

void campaign_fleet_arrives(int storyFleet) {
    side_arrive(storyFleet);
}

void campaign_player_colonises(int planet) {
    if (!LetezoBolygo(planet) || Bolygok[planet].pTulaj != 0) return;
    BolygoElfoglal(planet, EN);
    Generate_Planet(planet, EN, PlayerFaj[EN], false, false, 0, 0);
    Story_Special(10, EN, planet);
}

void campaign_player_colonises_free(int n) {
    for (int p = HanyBolygo; p >= 1 && n > 0; --p)
        if (LetezoBolygo(p) && Bolygok[p].pTulaj == 0) {
            campaign_player_colonises(p);
            --n;
        }
}

namespace {

int planets_of(int empire) {
    int n = 0;
    for (int p = 1; p <= HanyBolygo; ++p) n += LetezoBolygo(p) && Bolygok[p].pTulaj == empire;
    return n;
}

} // namespace

void campaign_player_takes_all_of(int empire) {
    if (empire <= 0 || empire == EN) return;
    for (int p = 1; p <= HanyBolygo; ++p)
        if (LetezoBolygo(p) && Bolygok[p].pTulaj == empire && Bolygok[p].pFelderites[EN] >= 0)
            campaign_player_takes(p);
}

void campaign_player_dominates() {
    for (int p = 1; p <= HanyBolygo; ++p) {
        int all = 0, own = 0;
        for (int q = 1; q <= HanyBolygo; ++q) {
            if (!LetezoBolygo(q) || Bolygok[q].pTulaj == 0 || Bolygok[q].pFelderites[EN] < 0) continue;
            ++all;
            own += Bolygok[q].pTulaj == EN;
        }
        if (3 * own > 2 * all) return;
        const int owner = LetezoBolygo(p) ? Bolygok[p].pTulaj : 0;
        if (owner == 0 || owner == EN || Bolygok[p].pFelderites[EN] < 0 || planets_of(owner) < 2) continue;
        campaign_player_takes(p);
    }
}

void campaign_empire_falls(int empire) {
    BirodalomMeghal(empire);
}

int campaign_home() {
    for (int p = 1; p <= HanyBolygo; ++p)
        if (Bolygok[p].pTulaj == EN) return p;
    return 0;
}

void campaign_player_carries_colonists() {
    const int d1 = StoryAdat.Story801Design1;
    const int f = fleet_with_ships(EN, 0, 0, {d1, d1});
    FlottaMozgat(f, 1, 1, float(st_bBinding(8010)), 0);
    side_arrive_fleet(f);
    for (int group = 0; group < 2; ++group) {
        FlottaMozgat(f, 1, 1, float(campaign_home()), 0);
        side_arrive_fleet(f);
    }
}

campaign_script_t campaign_storyline_script(int type, int storyline, uint32_t seed) {
    campaign_script_t script;
    script.type = type;
    script.storyline = storyline;
    script.seed = seed;
    const int controller = campaign_controller(type, storyline);
    if (controller == 530) {
        script.answers = {{6300, 2}, {8039, 4}};
        script.events.push_back({801, 3, campaign_player_carries_colonists});
    }
    if (controller == 550) script.answers = {{5540, 4}};
    if (controller == 680 || controller == 560 || controller == 550 || controller == 720)
        script.events.push_back({816, 5, [] {
                                     campaign_player_destroys({4030, 4031, 4032, 4033});
                                     campaign_player_takes(st_bBinding(8160));
                                 }});
    if (controller == 680 || controller == 560) {
        // The closing chain: the player knows the empires before chapter 857 chooses one, pays for the expedition
        // (8562: 2), lands fighters on the mysterious planet after the price was paid and sends them alone (8563:
        // 7); then takes up 857's proposal, takes 858's target and sees empire 5 fall.
        script.answers = {{8562, 2}, {8563, 7}};
        script.events.push_back({856, 0, campaign_player_meets_everyone});
        script.events.push_back({856, 470, [] { campaign_player_lands(st_bBinding(8560), 1, 30); }});
        script.events.push_back({857, 1, [] { campaign_player_takes_up(8571, st_vGet(8579)); }});
        script.events.push_back({858, 1, [] { campaign_player_takes(st_bBinding(8580)); }});
        script.events.push_back({858, 40, [] { campaign_empire_falls(5); }});
    }
    if (controller == 530 || controller == 550) {
        // The endings: the spy of chapter 861 succeeds, the player sells the papers (8611: 2) and sides with
        // empire 1 (8613: 2); in 862 the player destroys the siege fleet and the relief fleet lands; in 863
        // empire 5 falls.
        script.answers.insert({{8611, 2}, {8613, 2}});
        script.events.push_back({861, 1, [] { campaign_player_spy_succeeds(8611); }});
        script.events.push_back({862, 1, [] { campaign_player_destroys({8621}); }});
        script.events.push_back({862, 3, [] { campaign_fleet_arrives(8623); }});
        script.events.push_back({863, 1, [] { campaign_empire_falls(5); }});
    }
    if (controller == 710) {
        // Empire 13 is wiped out the day after chapter 832 starts: the player takes its three planets. Chapter
        // 834's five waves are destroyed once the fifth has been sent (755 days); then the player dominates.
        script.events.push_back({832, 1, [] {
                                     for (int id : {8320, 8321, 8322}) campaign_player_takes(st_bBinding(id));
                                 }});
        script.events.push_back({834, 760, [] { campaign_player_destroys({8340, 8341, 8342, 8343, 8344}); }});
        script.events.push_back({834, 761, campaign_player_dominates});
    }
    if (controller == 720) {
        script.events.push_back({840, 1, [] { campaign_player_colonises_free(5); }});
        // The player takes chapter 804's three planets from empire 10: its signal brings chapter 843, whose three
        // fleets the player destroys once the last has left.
        script.events.push_back({804, 5, [] {
                                     for (int id : {8040, 8041, 8042}) campaign_player_takes(st_bBinding(id));
                                 }});
        script.events.push_back({843, 60, [] { campaign_player_destroys({8430, 8431, 8432}); }});
    }
    if (controller == 710 || controller == 720) {
        // Chapter 835's enemy loses every planet the player sees; in 720 the player dominates the known galaxy
        // once 836 starts, and story 837 finishes.
        script.events.push_back({835, 1, [] { campaign_player_takes_all_of(st_vGet(8359)); }});
        if (controller == 720) script.events.push_back({836, 1, campaign_player_dominates});
    }
    // Chapters 850 and 860 deal over the player's three planets nearest the partner: the player's colonisers
    // settle three free planets while chapter 824 (530) or 860 (550) runs. 850's deal is taken (5310 and 5311: 2)
    // and not renewed after its twelfth payment (8112: 3); 860's pact at level 1 (8601: 6) pays twelve times.
    if (controller == 530) {
        script.events.push_back({824, 1, [] { campaign_player_colonises_free(3); }});
        script.answers.insert({{5310, 2}, {5311, 2}, {8112, 3}});
    }
    if (controller == 550) {
        script.events.push_back({860, 1, [] { campaign_player_colonises_free(3); }});
        script.answers.insert({8601, 6});
    }
    if (controller == 530) script.events.push_back({850, 0, [] { campaign_player_meets({1, 5}); }});
    if (controller == 550) script.events.push_back({860, 0, [] { campaign_player_meets({1, 5}); }});
    if (controller == 710 || controller == 720)
        script.events.push_back({controller == 710 ? 834 : 844, 0, [] {
                                     for (int e = 1; e <= 8; ++e)
                                         if (e != EN) campaign_player_meets({e});
                                 }});
    return script;
}

void start_storyline_campaign(const LegacyDataDir& data, const campaign_script_t& script) {
    (void)data; // the asset root is the folder while it lives
    Legacy_ResetAll();
    ConfigFile.Clear();
    // The storyline is the configured one: no draw decides it.
    ConfigFile.names[ConfigFile.mut] = "storyline";
    ConfigFile.values[ConfigFile.mut] = std::to_string(script.storyline).c_str();
    ++ConfigFile.mut;
    // The inventions and designs are the program's built-in templates, which the reset restored.
    ProgramPlayers = 8;
    ProgramPlayers2 = 18;
    for (int e = 1; e <= 18; ++e) {
        PlayerKi[e] = 2;
        PlayerFaj[e] = uint8_t(e <= 8 ? e : (e - 1) % 8 + 1);
    }
    AssertionCapture checks;
    InitNewGame(int(script.seed), NEWGAME_CAMPAIGN, script.type, script.difficulty);
    LoadMessagesFile();
    LoadStrTable(5, "s_story.txt", true);
    LoadGameInfo();
    for (const auto& r : checks.reports()) ADD_FAILURE() << "start-up: " << r.condition << " in " << r.file;
    ConfigFile.Clear();
    GameStarted = true;
    KellenekCutScenek = true;
}

namespace {

// The headless player and the record of one run.
class campaign_run_t {
  public:
    explicit campaign_run_t(const campaign_script_t& script) : script_(script) {
        record_.controller = campaign_controller(script.type, script.storyline);
        fired_.assign(script.events.size(), false);
    }

    campaign_record_t play() {
        VideoRun probe;
        probe.on_request = [this](const VideoRequest& r) {
            if (r.command == "OpenBink") record_.videos.push_back({day_, r.name});
        };
        probe.run([this] {
            AssertionCapture checks;
            start_ = Ido - script_.phase;
            observe();
            while (record_.stop == campaign_stop_t::none) {
                if (day_ >= script_.day_limit) {
                    record_.stop = campaign_stop_t::day_limit;
                    break;
                }
                ++day_;
                pass_day();
            }
            for (const auto& r : checks.reports())
                ADD_FAILURE() << "day " << day_ << ": " << r.condition << " in " << r.file << " (" << r.function
                              << ")";
        });
        record_.days = day_;
        record_.world_hash = WorldHash();
        return record_;
    }

  private:
    // The game's ticks at its top speed until the day is over; a new message slows the game as it does in play,
    // and the player speeds it up again each morning. The day's last units pass at the first speed, so that no tick
    // runs on into the next day: a run's day is 50 units of the date, and what a tick brings comes on the day its
    // date lies in.
    void pass_day() {
        SetIdoSpeed(3, true);
        const int32_t end = start_ + 50 * day_;
        while (Ido < end && GameStarted) {
            if (Ido + IdoSpeedSzorzo > end) SetIdoSpeed(1, true);
            FRISSIT_Story(FRISSIT_Datum());
            FRISSIT_Messages();
        }
        if (game_over()) return;
        count_planets();
        player();
        if (game_over()) return;
        observe();
        fire_events();
        count_planets();
        if (game_over()) return;
        player();
        if (game_over()) return;
        observe();
    }

    // MEGNYERES (or the player's defeat) left the game: its end videos tell which, and with which flag.
    bool game_over() {
        if (GameStarted) return false;
        observe();
        // MEGNYERES(true) opens a race's victory video and then the campaign's; a story may open the campaign's
        // after its own video before it calls MEGNYERES(false).
        bool gameover = false, win = false;
        for (size_t k = 0; k < record_.videos.size(); ++k) {
            const auto& [day, name] = record_.videos[k];
            if (day != day_) continue;
            gameover = gameover || name == "misc/end_gameover.bik";
            if (name != "misc/end_campaign_win.bik" || k == 0) continue;
            for (int race = 1; race <= 8; ++race)
                win = win || record_.videos[k - 1].second == Anim_Megnyeres_Nev[race];
        }
        if (gameover) {
            record_.defeat_day = day_;
            record_.stop = campaign_stop_t::defeat;
        } else {
            record_.victory_day = day_;
            record_.victory_video = win;
            record_.stop = campaign_stop_t::victory;
        }
        return true;
    }

    // Reads what arrived, answers what the script answers; a dialogue it does not answer is opened and left to
    // expire. Each step may queue or withdraw messages: the queue is looked at again from its start.
    void player() {
        for (bool acted = true; acted && GameStarted;) {
            acted = false;
            for (int i = 0; i < std::min(UzenetekSzama, int(UZENET_MAX)); ++i) {
                MessageUzenetTipus& u = Uzenetek[i];
                // A read message leaves the queue (which holds 100); the withdrawal takes the first of its kind,
                // so one behind an unread one of the same kind stays.
                if (u.Megnezve && first_of_kind(i)) {
                    KiszedUzenet(u.Fajta);
                    acted = true;
                    break;
                }
                if (u.Elolvasva) continue;
                const int kind = u.Fajta;
                u.Elolvasva = 1;
                const auto answer = script_.answers.find(kind);
                const int record = KerUz(kind);
                const bool dialogue = record >= 0 && record < HanyUzenetFajta && UzenetFajtak[record].Parbeszedes;
                record_.messages.push_back({day_, kind, answer == script_.answers.end() ? 0 : answer->second});
                if (!dialogue && answer == script_.answers.end()) u.Megnezve = 1;
                Story_MessageMegnezes(kind);
                if (answer != script_.answers.end()) {
                    KiszedUzenet(kind);
                    Story_MessageSelected(kind, answer->second);
                }
                acted = true;
                break;
            }
        }
    }

    // The empires' planet counts, as the world's diplomacy tick (which the headless days leave out) counts them
    // before the stories read them.
    static void count_planets() {
        for (int e = 1; e <= 18; ++e) BirodalomHanyBolygo[e] = 0;
        for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
            const int o = Bolygok[p].pTulaj;
            if (o >= 1 && o <= 18) ++BirodalomHanyBolygo[o];
        }
    }

    static bool first_of_kind(int i) {
        for (int j = 0; j < i; ++j)
            if (Uzenetek[j].Fajta == Uzenetek[i].Fajta) return false;
        return true;
    }

    // The running set and the ended stories since the last look.
    void observe() {
        std::set<int> now;
        for (const StoryVodorClass& bucket : StoryVodor)
            for (int k = 0; k < bucket.count; ++k) now.insert(bucket.ids[k]);
        for (int id : now)
            if (!running_.count(id) && !seen(id)) record_.stories.push_back({id, day_, -1});
        // A story begun and ended between two looks is in the history only.
        for (int k = 0; k < HistoryVodor.count; ++k) {
            const int id = HistoryVodor.ids[k];
            if (!seen(id)) record_.stories.push_back({id, day_, day_});
        }
        for (campaign_story_t& s : record_.stories)
            if (s.ended < 0 && !now.count(s.id)) s.ended = day_;
        running_ = now;
        const campaign_story_t c = record_.story(record_.controller);
        record_.controller_started = c.started;
        record_.controller_ended = c.ended;
        if (record_.stop != campaign_stop_t::none) return;
        // The first reason to stop holds; the run stops play_on days after it.
        if (pending_stop_ == campaign_stop_t::none) {
            if (c.ended >= 0) pending_stop_ = campaign_stop_t::controller_end;
            for (int id : script_.stop_at)
                if (pending_stop_ == campaign_stop_t::none && record_.story(id).started >= 0) {
                    pending_stop_ = campaign_stop_t::chapter;
                    pending_story_ = id;
                }
            if (pending_stop_ == campaign_stop_t::none) return;
            stop_day_ = day_ + script_.play_on;
        }
        if (day_ < stop_day_) return;
        record_.stop = pending_stop_;
        record_.stop_story = pending_story_;
    }

    bool seen(int id) const {
        return std::any_of(record_.stories.begin(), record_.stories.end(),
                           [id](const campaign_story_t& s) { return s.id == id; });
    }

    void fire_events() {
        for (size_t k = 0; k < script_.events.size(); ++k) {
            if (fired_[k]) continue;
            const campaign_event_t& e = script_.events[k];
            const int started = record_.story(e.story).started;
            if (started < 0 || day_ < started + e.after_days) continue;
            fired_[k] = true;
            e.act();
        }
    }

    const campaign_script_t& script_;
    campaign_record_t record_;
    std::vector<bool> fired_;
    std::set<int> running_;
    int day_ = 0;
    int32_t start_ = 0;
    campaign_stop_t pending_stop_ = campaign_stop_t::none;
    int pending_story_ = 0, stop_day_ = 0;
};

} // namespace

campaign_record_t play_storyline_campaign(const LegacyDataDir& data, const campaign_script_t& script) {
    start_storyline_campaign(data, script);
    if (script.after_start) script.after_start();
    return campaign_run_t(script).play();
}

} // namespace testsupport
