// The program's memory over six games in one process, as a player plays them: started here on Mesa (run by hand
// with DISPLAY set, on the generated set), the main menu, then in turn a scenario from the scenario menu played by
// the explorer until its space battle has been fought on the battle screen and the home's colony shown, a load of
// the game the first one saved, and a new campaign played a month; each game left through the options screen to
// the main menu, where the resident size is read. Goals: a game gives back what the game before it took, so the
// sixth game's figure stays within 5 MiB of the second's (the first loads what every game shares); and the heap the
// game freed is given back, not held: the free heap still resident on the menu (what a trim there would give back,
// beside the allocator's free bytes and free top) stays under 3 MiB after every game, where it reaches 4-7 MiB from
// the third game on when nothing is given back.
#include "bench/goal.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "tests/support/game_player.h"

#include <SDL_video.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Read without the heap (no stdio buffer), so that the reading itself moves no page of it.
double resident_mib() {
    char text[128] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return 0;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    long pages = 0, resident = 0;
    if (n <= 0 || std::sscanf(text, "%ld %ld", &pages, &resident) != 2) resident = 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heap_mib() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The heap the allocator holds free: all its free chunks (the top's among them), and the top alone. Neither tells
// what was given back: a free chunk whose pages went back to the system still counts.
double free_heap_mib() { return double(mallinfo2().fordblks) / (1024.0 * 1024.0); }
double top_free_mib() { return double(mallinfo2().keepcost) / (1024.0 * 1024.0); }

// The free heap still resident: what a trim would give back now. A forked copy trims its heap and reports how much
// its resident size fell; this process keeps its heap as it was, so that the next game starts from what the game
// itself left. -1 when the copy could not be made.
double free_resident_mib() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double before = resident_mib();
        malloc_trim(0);
        const double given = std::max(0.0, before - resident_mib());
        _exit(write(fds[1], &given, sizeof given) == sizeof given ? 0 : 1);
    }
    close(fds[1]);
    double given = -1;
    if (pid < 0 || read(fds[0], &given, sizeof given) != sizeof given) given = -1;
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return given;
}

// The game's own way out: the options screen, and its quit question answered.
std::string leave_to_main_menu(player_t& player, LegacyHost& host) {
    AktKepKell = SCREEN_OPTIONS;
    if (!host.frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 600)) return "the options screen";
    player.frames(5);
    player.click(zone_point(3));
    if (!OptionsAreYouSureToQuitMode) return "the quit question";
    player.click(zone_point(2));
    if (!host.frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && !GameStarted; }, 1200))
        return "the main menu";
    player.frames(30);
    return {};
}

// Intruders from the scenario menu, played by the explorer until the raiders are met on the battle screen and the
// battle is over, then the home's colony shown; saved into slot 1 when asked.
std::string battle_and_colony(player_t& player, LegacyHost& host, bool save) {
    if (std::string why = start_scenario_from_menu(player, host, "intruders"); !why.empty()) return why;
    explorer_play_t play(player);
    if (!play.until(battle_screen_opened, 360)) return "a battle on the battle screen";
    if (!play.until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && !player_in_battle(); }, 360))
        return "the battle's end";
    AktPlanetKell = playtest_home();
    AktKepKell = SCREEN_COLONY;
    if (!host.frames_until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 600)) return "the colony screen";
    player.frames(60);
    AktKepKell = SCREEN_GALAXY_MAP;
    if (!host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 600)) return "the galaxy map";
    if (save && !LoadSave(1, "memory", 2)) return "the save";
    return leave_to_main_menu(player, host);
}

// Attack from the scenario menu, won: a few days played, then Kethis Gate taken (as the goal's test takes it) and
// the victory's videos played to the main menu.
std::string won_scenario(player_t& player, LegacyHost& host) {
    if (std::string why = start_scenario_from_menu(player, host, "attack"); !why.empty()) return why;
    explorer_play_t play(player);
    play.until([] { return false; }, 5);
    BolygoElfoglal(2, EN);
    if (!host.frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && !GameStarted; }, 3000))
        return "the victory and the main menu";
    // A time among the best asks for a name: typed and taken with Enter.
    player.frames(60);
    if (EnterHighScoreNameMode) {
        player.type("Bench");
        player.key(SDLK_RETURN);
    }
    if (!player.until([] { return !EnterHighScoreNameMode; }, 100)) return "the best time's name";
    // The main menu comes back on the scenario panel: Esc steps back out of the submenus.
    for (int i = 0; i < 5 && !Mode_Main; ++i) {
        player.key(SDLK_ESCAPE);
        player.until([] { return Mode_Main && MainKorokTavolsag == 1; }, 200);
    }
    if (!Mode_Main) return "the main menu's first level";
    player.frames(30);
    return {};
}

// The load of slot 1 through the main menu's load ring and the load screen, and a few days of the game.
std::string load_slot(player_t& player, LegacyHost& host) {
    SaveAktivSlot = 1;
    if (!click_zone_until(player, 7, [] { return AktKep == SCREEN_OPTIONS && !Atlepes; })) return "the load screen";
    player.frames(5);
    player.click(zone_point(1));
    if (!host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 1200))
        return "the loaded game's galaxy map (screen " + std::to_string(AktKep) + ")";
    explorer_play_t play(player);
    play.until([] { return false; }, 10);
    return leave_to_main_menu(player, host);
}

// A campaign started through the menus (the single-player ring, the campaign ring, the first race, Normal), played a
// month by the explorer.
std::string campaign(player_t& player, LegacyHost& host) {
    player.frames(60);
    if (!open_single_player_ring(player)) return "the single-player ring";
    player.frames(60);
    if (!click_zone_until(player, 13, [] { return Mode_Fajvalasztas; })) return "the campaign ring";
    if (!click_zone_until(player, 14, [] { return FajValasztasFajKivalasztva; })) return "the first race";
    if (!player.until([] { return MainKorokTavolsag <= 1.333f; }, 400)) return "the difficulties";
    if (!click_zone_until(player, 19, [] { return FajValasztasStartGame; })) return "the normal difficulty";
    if (!host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 2000))
        return "the campaign's galaxy map";
    explorer_play_t play(player);
    play.until([] { return false; }, 30);
    return leave_to_main_menu(player, host);
}

void BM_SixGamesInOneProcess(benchmark::State& state) {
    for (auto _ : state) {
        program_here_t here;
        bool no_gl = false;
        if (std::string why = here.start(no_gl, QTV_GENERATED_SET, "debugmode=1\n"); !why.empty()) {
            state.SkipWithError(("the program did not start here: " + why).c_str());
            return;
        }
        player_t& player = *here.player;
        LegacyHost& host = *here.host;
        SDL_Window* window = here.context->window();
        host.after_gl_frame = [window] { SDL_GL_SwapWindow(window); };
        if (!host.frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 600)) {
            state.SkipWithError("no main menu");
            return;
        }
        state.counters["menu_mib"] = resident_mib();
        std::vector<double> after;
        double most_free_resident = 0;
        for (int game = 1; game <= 6; ++game) {
            // A battle and a colony (saved), its load, a campaign, a won scenario, the load again, a campaign.
            const std::string why = game == 1   ? battle_and_colony(player, host, true)
                                    : game == 4 ? won_scenario(player, host)
                                    : game % 3 == 2 ? load_slot(player, host)
                                                    : campaign(player, host);
            if (!why.empty()) {
                state.SkipWithError(("game " + std::to_string(game) + ": " + why).c_str());
                here.stop();
                return;
            }
            after.push_back(resident_mib());
            const std::string name = "game" + std::to_string(game);
            state.counters[name + "_mib"] = after.back();
            state.counters[name + "_heap_mib"] = heap_mib();
            state.counters[name + "_free_heap_mib"] = free_heap_mib();
            state.counters[name + "_top_free_mib"] = top_free_mib();
            const double free_resident = free_resident_mib();
            if (free_resident < 0) {
                state.SkipWithError("the process could not be copied to read its free heap");
                here.stop();
                return;
            }
            state.counters[name + "_free_resident_mib"] = free_resident;
            most_free_resident = std::max(most_free_resident, free_resident);
        }
        state.counters["sixth_over_second_mib"] = after[5] - after[1];
        state.counters["most_free_resident_mib"] = most_free_resident;
        here.stop();
    }
}
BENCHMARK(BM_SixGamesInOneProcess)->Iterations(1)->Unit(benchmark::kSecond);
QTV_BENCH_GOAL("BM_SixGamesInOneProcess", "sixth_over_second_mib", at_most, 5, "MiB",
               "resident size after six games in one process, over that after the second");
QTV_BENCH_GOAL("BM_SixGamesInOneProcess", "most_free_resident_mib", at_most, 3, "MiB",
               "free heap still resident on the main menu after a game, the most of the six");

} // namespace
