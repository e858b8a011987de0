// The real program on the generated data set: qtv_datagen writes the set, the test links it and data/ into one
// folder as scripts/run.sh does, and qtv started there draws a screen that is not blank (a fair share of pixels
// off the background, in several colours), seen from outside with xwd; SIGTERM ends it with status 0. The game
// starts plainly, on the main menu: its scene of galaxies, clouds, meteors, ships and the labelled rings; and,
// with a start-up configuration of its own and a saved-game slot on the command line, on the research screen or the
// galaxy map, each of which draws its scene, on the help screen, which draws its panels, topics, page and
// pictures, on the messages screen, which draws its console, and on the diplomacy screen, which draws its heads;
// and, from the main menu by the developer's quick start, on the colony screen with the home planet's surface.
#include "tests/support/gl_context.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Links every file under from into the same place under to, unless to has that file already.
void link_tree(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = to / fs::relative(entry.path(), from);
        if (fs::exists(fs::symlink_status(target))) continue;
        fs::create_directories(target.parent_path());
        fs::create_symlink(fs::absolute(entry.path()), target);
    }
}

struct screen_share_t {
    double off_background = 0; // share of the window's area
    int colours = 0;           // colours other than the background with at least 200 pixels
};

screen_share_t measure(const std::string& dump, uint32_t background, double window_area) {
    const testsupport::screen_pixels_t screen = testsupport::decode_screen(dump);
    std::map<uint32_t, long> counts;
    for (uint32_t pixel : screen.pixels) ++counts[pixel];
    screen_share_t share;
    long off = 0;
    for (const auto& [colour, count] : counts) {
        if (colour == background) continue;
        off += count;
        share.colours += count >= 200;
    }
    share.off_background = double(off) / window_area;
    return share;
}

} // namespace

// An xwd dump of a 24-bit screen as Xvfb gives it: three bytes a pixel (blue, green, red), each line padded to
// four bytes a pixel. Read four bytes a pixel, a plain colour would come out with its channels rotating.
TEST(ScreenDump, ATwentyFourBitDumpIsReadThreeBytesAPixel) {
    std::string dump(100, '\0');
    const auto put = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) dump[at + size_t(k)] = char(v >> (24 - 8 * k));
    };
    put(0, 100);          // header size
    put(8, 2);            // ZPixmap
    put(16, 3);           // width
    put(20, 2);           // height
    put(28, 0);           // least significant byte first
    put(44, 24);          // bits a pixel
    put(48, 12);          // bytes a line: padded
    put(56, 0xFF0000);    // red mask
    put(60, 0x00FF00);    // green mask
    put(64, 0x0000FF);    // blue mask
    put(76, 0);           // colours
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) dump += std::string("\x3f\x21\x0e", 3);
        dump += std::string(3, '\xEE'); // padding
    }
    const testsupport::screen_pixels_t screen = testsupport::decode_screen(dump);
    ASSERT_EQ(screen.width, 3u);
    ASSERT_EQ(screen.pixels.size(), 6u);
    for (uint32_t p : screen.pixels) EXPECT_EQ(p, 0x0e213fu);
}

namespace {

// qtv on the generated set, opened plainly (0) or on the given start screen: how much of the window it draws, how it ended and its
// log. Skips the test when this process serves the other GL request or there is no display.
struct game_run_t {
    screen_share_t share;
    std::string dump; // the last screen taken
    bool ended = false;
    int status = 0;
    std::string log;
};

// How qtv is started: its start-up configuration (none when empty) and arguments, and input given once its first
// screen shows, after which the run waits until the screen dump satisfies `reached`.
struct game_start_t {
    std::string config;
    std::vector<std::string> arguments;
    std::function<void()> input;
    std::function<bool(const std::string& dump)> reached;
};

game_run_t run_game(const game_start_t& start) {
    game_run_t run;
    testsupport::TempDir generated, game, home;
    const std::string command = std::string(QTV_DATAGEN_PROGRAM) + " '" + generated.path() + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(generated.file("datagen.stamp")));
    link_tree(QTV_DATA_DIR, game.path());
    link_tree(generated.path(), game.path());
    if (!start.config.empty()) game.write("init/config", start.config);
    const std::string log_file = home.file("qtv.log");

    const pid_t pid = testsupport::start_program(QTV_PROGRAM, start.arguments, game.path(), home.path(), log_file,
                                                 std::getenv("DISPLAY"));
    EXPECT_GE(pid, 0);
    if (pid < 0) return run;

    // The shipped settings open a window of 1280 x 720 on the clear colour black.
    const double window_area = 1280.0 * 720.0;
    const auto end = std::chrono::steady_clock::now() + 60s;
    bool first_screen = false;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &run.status, WNOHANG) == pid) {
            run.ended = true;
            break;
        }
        run.dump = testsupport::capture_screen(std::getenv("DISPLAY"));
        run.share = measure(run.dump, 0x000000, window_area);
        if (!first_screen && run.share.off_background >= 0.05 && run.share.colours >= 4) {
            first_screen = true;
            if (start.input) start.input();
        }
        if (first_screen && (!start.reached || start.reached(run.dump))) break;
        std::this_thread::sleep_for(500ms);
    }
    if (!run.ended) {
        // A few seconds more of frames before the end, and the screen as they leave it.
        std::this_thread::sleep_for(2s);
        run.dump = testsupport::capture_screen(std::getenv("DISPLAY"));
        kill(pid, SIGTERM);
        run.ended = testsupport::wait_for(pid, 30s, run.status);
        if (!run.ended) testsupport::end_for_good(pid);
    }
    run.log = testsupport::read_file(log_file);
    return run;
}

game_run_t run_game_on_generated_data(int startscreen) {
    game_start_t start;
    if (startscreen > 0) {
        start.config = "startscreen=" + std::to_string(startscreen) + "\n";
        start.arguments = {"load1"};
    }
    return run_game(start);
}

// The share of a logical rectangle of the 640 x 480 game area whose pixels pass the test (red, green, blue). The
// window of 1280 x 720 stands in the middle of the screen, its game area 960 x 720 in the middle of the window.
double area_share(const std::string& dump, int x0, int y0, int x1, int y1,
                  const std::function<bool(int, int, int)>& test) {
    const testsupport::screen_pixels_t screen = testsupport::decode_screen(dump);
    if (screen.width < 1280 || screen.height < 720) return 0;
    const int left = int(screen.width - 1280) / 2 + 160, top = int(screen.height - 720) / 2;
    long passed = 0, all = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint32_t p = screen.pixels[size_t(top + y * 3 / 2) * screen.width + size_t(left + x * 3 / 2)];
            passed += test(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
            ++all;
        }
    return double(passed) / double(all);
}

// Tinted blue (blue above red by more than 20, green above red): the galaxy map's panels.
double blue_share(const std::string& dump, int x0, int y0, int x1, int y1) {
    return area_share(dump, x0, y0, x1, y1, [](int r, int g, int b) { return b > r + 20 && g > r; });
}

// Not near black: drawn rather than the empty space around a scene.
double lit_share(const std::string& dump) {
    return area_share(dump, 0, 0, 639, 479, [](int r, int g, int b) { return r >= 24 || g >= 24 || b >= 24; });
}

bool gl_display_here() {
    if (!testsupport::gl_request_runs_here(testsupport::gl_request_t::gl30)) return false;
    if (std::getenv("DISPLAY")) return true;
    if (std::getenv("QTV_REQUIRE_GL")) ADD_FAILURE() << "QTV_REQUIRE_GL is set but there is no DISPLAY";
    return false;
}

void expect_drawn_and_ended(const game_run_t& run) {
    EXPECT_GE(run.share.off_background, 0.05) << run.log;
    EXPECT_GE(run.share.colours, 4) << run.log;
    ASSERT_TRUE(run.ended) << "qtv did not end after SIGTERM\n" << run.log;
    ASSERT_TRUE(WIFEXITED(run.status)) << "qtv ended by signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0)
                                       << "\n" << run.log;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.log;
}

} // namespace

// The plain start: the main menu.
TEST(GameOnGeneratedData, DrawsAScreenThatIsNotBlankAndEndsCleanlyOnSigterm) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    expect_drawn_and_ended(run_game_on_generated_data(0));
}

// The research screen (screen 4): its background model, ball, buttons and panels from the generated set.
TEST(GameOnGeneratedData, TheResearchScreenIsNotBlank) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    expect_drawn_and_ended(run_game_on_generated_data(4));
}

// The design screen (screen 5): its frame with the buttons, the panels and the wire frame from the generated set.
TEST(GameOnGeneratedData, TheDesignScreenIsNotBlank) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    expect_drawn_and_ended(run_game_on_generated_data(5));
}

// The galaxy map (screen 2): its star field, cloud, planets, control buttons and top bar from the generated set, and
// the blue panel of the selection's short info in the bottom left corner, over dark space to its right.
TEST(GameOnGeneratedData, TheGalaxyMapIsNotBlank) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    const game_run_t run = run_game_on_generated_data(2);
    expect_drawn_and_ended(run);
    EXPECT_GT(blue_share(run.dump, 15, 430, 160, 469), 0.9) << "the short info panel";
    EXPECT_LT(blue_share(run.dump, 470, 430, 620, 469), 0.1) << "no panel right of the production button";
}

// The help screen (screen 1): its panels, topic list, page text and pictures from the generated index and pages.
TEST(GameOnGeneratedData, TheHelpScreenIsNotBlank) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    expect_drawn_and_ended(run_game_on_generated_data(1));
}

// The messages screen (screen 10): the console model over the capture of the screen before.
TEST(GameOnGeneratedData, TheMessagesScreenIsNotBlank) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    expect_drawn_and_ended(run_game_on_generated_data(10));
}

// The information screen (screen 9): its frame with the budget triangle and buttons, the panels, texts and limit
// bar from the generated set.
TEST(GameOnGeneratedData, TheInformationScreenIsNotBlank) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    expect_drawn_and_ended(run_game_on_generated_data(9));
}

// The diplomacy screen (screen 6): its background, heads, tube and ring from the generated set.
TEST(GameOnGeneratedData, TheDiplomacyScreenIsNotBlank) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    expect_drawn_and_ended(run_game_on_generated_data(6));
}

// The espionage screen (screen 7): the dossier, the ring of spy figures, the centre page and the panels from the
// generated set.
TEST(GameOnGeneratedData, TheEspionageScreenIsNotBlank) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    expect_drawn_and_ended(run_game_on_generated_data(7));
}

// The trade screen (screen 8): the exchange room, the offer lists' frames, headers and ticker from the generated set.
TEST(GameOnGeneratedData, TheTradeScreenIsNotBlank) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    expect_drawn_and_ended(run_game_on_generated_data(8));
}

// The colony screen (screen 3), reached as a player reaches it: on the main menu the developer's quick start (Return
// with the debug mode on) opens a new campaign on the start screen, with the home planet. The planet's 3D surface,
// its sky and the panels fill the game area, where the menu leaves more than half of it dark space, and the log
// shows the planet's terrain textures loaded.
TEST(GameOnGeneratedData, TheColonyScreenShowsThePlanetsSurface) {
    if (!gl_display_here()) GTEST_SKIP() << "no display for this GL request";
    bool sent = false;
    game_start_t start;
    start.config = "startscreen=3\ndebugmode=1\n";
    start.input = [&sent] {
        const std::string display = std::getenv("DISPLAY");
        const testsupport::screen_pixels_t screen =
            testsupport::decode_screen(testsupport::capture_screen(display));
        sent = testsupport::send_x_input(display, int(screen.width / 2), int(screen.height / 2), {"Return"});
    };
    start.reached = [](const std::string& dump) { return lit_share(dump) >= 0.75; };
    const game_run_t run = run_game(start);
    if (!sent) GTEST_SKIP() << "the display takes no XTest input";
    expect_drawn_and_ended(run);
    EXPECT_GE(lit_share(run.dump), 0.75) << run.log;
    EXPECT_NE(run.log.find("textures/colony/terrainmap/"), std::string::npos) << run.log;
}
