// The real program on the generated data set, one CTest entry a screen: CTest's fixture generated_set writes the set
// once, the test links it and data/ into a folder of its own as scripts/run.sh does, and qtv, started there on an X
// server of the test's own (tests run side by side), shows the screen the test names. The program says so (its log
// line "screen shown: <number> (<name>)"), the test waits for that line and then for a picture of that screen: its
// panels' colours at their places, which the main menu does not have; each wait has a deadline and names the screen
// it misses. The picture is not blank (a fair share of pixels off the background, in several colours) and SIGTERM
// ends the program with status 0. The game starts plainly on the main menu: its scene of galaxies, clouds, meteors,
// ships and the labelled rings; with a start-up configuration of its own and a saved-game slot on the command line on
// the research, design, diplomacy, espionage, trade, information, messages or help screen or the galaxy map; and, from
// the main menu by the developer's quick start, on the colony screen with the home planet's surface.
#include "kxlib/Multiplatform/DataManager.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/computer_galaxy.h"
#include "tests/support/missing_data.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/video_clip_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct screen_share_t {
    double off_background = 0; // share of the window's area
    int colours = 0;           // colours other than the background with at least 200 pixels
};

screen_share_t measure(const testsupport::screen_pixels_t& screen, uint32_t background, double window_area) {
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

using pixel_test_t = std::function<bool(int red, int green, int blue)>;

// Each channel within the tolerance of the colour's.
pixel_test_t near(int red, int green, int blue, int tolerance) {
    return [=](int r, int g, int b) {
        return std::abs(r - red) <= tolerance && std::abs(g - green) <= tolerance && std::abs(b - blue) <= tolerance;
    };
}

// The share of a logical rectangle of the 640 x 480 game area whose pixels pass the test. The window of 1280 x 720
// stands in the middle of the screen, its game area 960 x 720 in the middle of the window.
double area_share(const testsupport::screen_pixels_t& screen, int x0, int y0, int x1, int y1,
                  const pixel_test_t& test) {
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

// A part of a screen's picture: the share of a logical rectangle whose pixels pass the test lies in [least, most].
struct look_t {
    const char* what;
    int x0, y0, x1, y1;
    pixel_test_t test;
    double least = 0, most = 1;
};

// A screen by the number the program gives it in its log line, and the looks of its own picture.
struct screen_t {
    int number;
    const char* name;
    std::vector<look_t> looks;
};

// The common panel's bar at the top of every screen of a running game, tinted blue.
look_t top_bar() {
    return {"the top bar", 80, 2, 590, 16, [](int r, int g, int b) { return b > r + 20 && g > r; }, 0.8};
}

// Drawn rather than the empty space around a scene.
bool lit(int r, int g, int b) { return r >= 24 || g >= 24 || b >= 24; }

// The looks were measured on the screens as the generated set draws them; each screen's looks fail on the main
// menu (MainMenu holds that) and the main menu's on every screen.
const screen_t main_menu{15, "main menu",
                         {{"the rings' blue glow", 0, 0, 639, 479,
                           [](int r, int, int b) { return b >= 200 && b > r + 30; }, 0.03},
                          {"no top bar", 80, 2, 590, 16, [](int r, int g, int b) { return b > r + 20 && g > r; }, 0,
                           0.2}}};
const screen_t help{1, "help",
                    {top_bar(),
                     {"the page", 180, 334, 587, 420, near(11, 26, 50, 10), 0.6},
                     {"the topic list", 25, 220, 145, 380, near(11, 26, 50, 10), 0.6}}};
// The selection's short info panel in the bottom left corner, over dark space to the right of the production button.
const screen_t galaxy_map{2, "galaxy map",
                          {top_bar(),
                           {"the short info panel", 20, 435, 150, 465, near(0, 27, 47, 10), 0.8},
                           {"no panel right of the production button", 470, 430, 620, 469,
                            [](int r, int g, int b) { return b > r + 20 && g > r; }, 0, 0.1}}};
// The planet's 3D surface, its sky and the panels fill the game area, where the menu leaves more than half of it
// dark space.
const screen_t colony{3, "colony", {top_bar(), {"the lit surface", 0, 0, 639, 479, lit, 0.75}}};
const screen_t research{4, "research",
                        {top_bar(),
                         {"the left panel", 20, 95, 125, 175, near(15, 35, 67, 10), 0.5},
                         {"the right panel", 515, 95, 620, 175, near(14, 33, 63, 10), 0.5}}};
const screen_t design{5, "design",
                      {top_bar(),
                       {"the left panel", 15, 100, 120, 280, near(0, 26, 44, 10), 0.6},
                       {"the right panel", 510, 100, 620, 310, near(0, 26, 44, 10), 0.6}}};
const screen_t diplomacy{6, "diplomacy", {top_bar(), {"the background", 110, 75, 200, 150, near(30, 40, 59, 10), 0.6}}};
const screen_t espionage{7, "espionage",
                         {top_bar(), {"the dossier's pages", 27, 27, 293, 240, near(227, 216, 184, 30), 0.6},
                          {"the dossier's right pages", 347, 27, 613, 240, near(227, 216, 184, 30), 0.6}}};
// The room's frames stand behind the words the screen writes: the lists' headers and first rows and the purchase row
// (frames drawn 30 pixels low left the headers over the wall, whose blue is lighter and greyer).
bool trade_frame(int r, int g, int b) { return r <= 20 && b >= r + 20 && b <= 70 && g < b; }
const screen_t trade{8,
                     "trade",
                     {top_bar(),
                      {"the counter", 20, 425, 620, 470, near(48, 48, 58, 12), 0.6},
                      {"the ship list's frame under its header and first row", 110, 57, 295, 70, trade_frame, 0.6},
                      {"the tank list's frame under its header and first row", 352, 57, 537, 70, trade_frame, 0.6},
                      {"the purchase row's frame left of the globe", 130, 189, 250, 212, trade_frame, 0.6},
                      {"the purchase row's frame right of the globe", 390, 189, 510, 212, trade_frame, 0.6}}};
const screen_t information{9, "information",
                           {top_bar(),
                            {"the empire's panel", 200, 145, 500, 230, near(3, 4, 6, 4), 0.6},
                            {"the rows", 15, 250, 625, 470, near(3, 4, 6, 4), 0.6},
                            // The second head (the Antari of this galaxy) shows its race's face to the eye (the
                            // face picture wrapped about the head showed a dark pole with the picture's seam).
                            {"the second head its race's face", 112, 70, 128, 91,
                             [](int r, int g, int b) { return std::max({r, g, b}) >= 60; }, 0.5}}};
const screen_t messages{10, "messages", {top_bar(), {"the metal wall", 3, 23, 150, 200, near(53, 63, 78, 10), 0.6}}};

const screen_t* const all_screens[] = {&main_menu, &help,      &galaxy_map,  &colony,  &research, &design,
                                       &diplomacy, &espionage, &trade, &information, &messages};

std::string screen_title(const screen_t& screen) {
    return "the " + std::string(screen.name) + " screen (" + std::to_string(screen.number) + ")";
}

// Empty when the picture has every look of the screen; else what is amiss.
std::string missing_looks(const screen_t& screen, const testsupport::screen_pixels_t& picture) {
    std::string missing;
    for (const look_t& look : screen.looks) {
        const double share = area_share(picture, look.x0, look.y0, look.x1, look.y1, look.test);
        if (share >= look.least && share <= look.most) continue;
        char line[200];
        std::snprintf(line, sizeof line, "%s: %.2f of (%d, %d)-(%d, %d), wanted %.2f to %.2f\n", look.what, share,
                      look.x0, look.y0, look.x1, look.y1, look.least, look.most);
        missing += line;
    }
    return missing;
}

// How qtv is started: its start-up configuration (none when empty) and arguments, and the test's own videos in
// place of the set's (by their paths in the game folder).
struct game_start_t {
    std::string config;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, testsupport::VideoClip>> videos;
};

// The screen named at start-up of a game loaded from slot 1 by the start-up argument.
game_start_t start_on(const screen_t& screen) {
    return {"startscreen=" + std::to_string(screen.number) + "\n", {"load1"}, {}};
}

// Slot 1 in the user data folder of a home: a game of 18 empires on 40 planets, saved by the game's own save.
void write_slot_one(const std::string& home) {
    const std::string data = home + "/.palevanegames/qtv";
    fs::create_directories(data);
    const std::string previous = DataManager::dataDir;
    DataManager::dataDir = data;
    Legacy_ResetAll();
    testsupport::build_computer_galaxy(40, true);
    AktPlanet = 1;
    LoadSave(1, "Screens", 2);
    Legacy_ResetAll();
    DataManager::dataDir = previous;
}

// qtv on the generated set on a display of its own; the program is ended for good at the latest when the run goes.
class game_run_t {
  public:
    explicit game_run_t(const game_start_t& start) {
        if (display_.display.empty()) {
            error_ = "no X server of the test's own started (Xvfb)";
            return;
        }
        const fs::path generated = QTV_GENERATED_SET;
        if (!fs::exists(generated / "datagen.stamp")) {
            error_ = "no generated set at " + generated.string() + ": CTest's fixture generated_set writes it";
            return;
        }
        // Written before the set is linked in, which leaves a file that is there alone.
        for (const auto& [path, clip] : start.videos) {
            fs::create_directories((fs::path(game_.path()) / path).parent_path());
            const std::string why = testsupport::write_video_clip(game_.file(path), clip);
            if (!why.empty()) {
                error_ = path + ": " + why;
                return;
            }
        }
        testsupport::link_tree(QTV_DATA_DIR, game_.path());
        testsupport::link_tree(generated.string(), game_.path());
        if (!start.config.empty()) game_.write("init/config", start.config);
        for (const std::string& argument : start.arguments)
            if (argument == "load1") write_slot_one(home_.path());
        log_file_ = home_.file("qtv.log");
        pid_ = testsupport::start_program(QTV_PROGRAM, start.arguments, game_.path(), home_.path(), log_file_,
                                          display_.display);
        if (pid_ < 0) error_ = "qtv did not start";
    }
    ~game_run_t() {
        if (pid_ > 0 && !ended_) testsupport::end_for_good(pid_);
    }
    game_run_t(const game_run_t&) = delete;
    game_run_t& operator=(const game_run_t&) = delete;

    // Why the run could not start; empty when it runs.
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_.display; }
    std::string log() const { return testsupport::read_file(log_file_); }
    // The log file the program writes itself, in the user data folder of its home.
    std::string own_log() const { return user_file("qtv.log"); }
    // A file of the user data folder of its home; empty when missing.
    std::string user_file(const std::string& name) const {
        return testsupport::read_file(home_.file(".palevanegames/qtv/" + name));
    }
    const testsupport::screen_pixels_t& picture() const { return picture_; }

    // Waits until the program's log says it shows the screen; empty, or which screen was not shown, the screens
    // that were, and the log.
    std::string wait_for_screen(const screen_t& screen, std::chrono::seconds limit) {
        return wait_for_line("screen shown: " + std::to_string(screen.number) + " (", screen_title(screen), limit);
    }

    // Waits until a line of the program's log holds the text; empty, or what was not shown (the text names it),
    // the screens that were, and the log.
    std::string wait_for_line(const std::string& text, const std::string& what, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string why = " was not shown within " + std::to_string(limit.count()) + " s";
        while (std::chrono::steady_clock::now() < end) {
            if (log().find(text) != std::string::npos) return {};
            if (has_ended()) {
                why = " was not shown: qtv ended first";
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        return what + why + "; screens shown: " + screens_shown() + "\n--- qtv's log ---\n" + log();
    }

    // Takes pictures of the screen until one has the screen's looks; empty, or what the last one missed.
    std::string wait_for_picture(const screen_t& screen, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string missing;
        while (std::chrono::steady_clock::now() < end && !has_ended()) {
            picture_ = testsupport::capture_pixels(display_.display);
            missing = picture_.width ? missing_looks(screen, picture_) : "no screen dump\n";
            if (missing.empty()) return {};
            std::this_thread::sleep_for(250ms);
        }
        return "the picture is not " + screen_title(screen) + "'s within " + std::to_string(limit.count()) +
               " s:\n" + missing + "--- qtv's log ---\n" + log();
    }

    // SIGTERM; true with the status when the program ended in time.
    bool end(int& status) {
        if (!has_ended()) {
            kill(pid_, SIGTERM);
            ended_ = testsupport::wait_for(pid_, testsupport::process_end_limit, status_);
        }
        status = status_;
        return ended_;
    }

  private:
    // The screens of the log's lines, in their order.
    std::string screens_shown() const {
        const std::string all = log(), line = "screen shown: ";
        std::string shown;
        for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1)) {
            const size_t from = at + line.size();
            shown += (shown.empty() ? "" : ", ") + all.substr(from, all.find('\n', from) - from);
        }
        return shown.empty() ? "none" : shown;
    }

    bool has_ended() {
        if (!ended_ && pid_ > 0) ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
        return ended_;
    }

    testsupport::own_display_t display_;
    testsupport::TempDir game_, home_;
    std::string error_, log_file_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    testsupport::screen_pixels_t picture_;
};

// A loaded machine takes up to half a minute to start the program and bring up a screen.
constexpr auto screen_limit = 90s;
constexpr auto picture_limit = 30s;

bool xvfb_here() {
    if (std::system("command -v Xvfb >/dev/null 2>&1") == 0) return true;
    if (std::getenv("QTV_REQUIRE_GL")) ADD_FAILURE() << "QTV_REQUIRE_GL is set but there is no Xvfb";
    return false;
}

// The screen is shown, its picture has its looks and not the main menu's, is not blank, and the program ends
// cleanly on SIGTERM.
void expect_screen(game_run_t& run, const screen_t& screen) {
    ASSERT_TRUE(run.error().empty()) << run.error();
    const std::string shown = run.wait_for_screen(screen, screen_limit);
    ASSERT_TRUE(shown.empty()) << shown;
    const std::string looks = run.wait_for_picture(screen, picture_limit);
    EXPECT_TRUE(looks.empty()) << looks;
    if (&screen != &main_menu) {
        EXPECT_NE(missing_looks(main_menu, run.picture()), "") << "the main menu's looks on " << screen_title(screen);
    }
    const screen_share_t share = measure(run.picture(), 0x000000, 1280.0 * 720.0);
    EXPECT_GE(share.off_background, 0.05) << run.log();
    EXPECT_GE(share.colours, 4) << run.log();
    // The same lines in the file a player can send.
    const std::string line = "screen shown: " + std::to_string(screen.number) + " (";
    EXPECT_NE(run.own_log().find(line), std::string::npos) << "no " << line << " in the log file\n" << run.own_log();
    // Every file the screen asks for is in the set: its pictures, models, texts, fonts, music, sounds and videos.
    EXPECT_EQ(testsupport::missing_data_report(run.log()), "") << screen_title(screen);
    int status = 0;
    ASSERT_TRUE(run.end(status)) << "qtv did not end after SIGTERM\n" << run.log();
    ASSERT_TRUE(WIFEXITED(status)) << "qtv ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << run.log();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.log();
}

void expect_screen_from_its_start(const screen_t& screen) {
    if (!xvfb_here()) GTEST_SKIP() << "no Xvfb";
    game_run_t run(start_on(screen));
    expect_screen(run, screen);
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

// The plain start: the main menu. It is also the run where every other screen is wrongly expected: the wait for the
// research screen fails naming it, and no other screen's looks pass on the menu's picture.
TEST(GameScreens, MainMenu) {
    if (!xvfb_here()) GTEST_SKIP() << "no Xvfb";
    game_run_t run({});
    ASSERT_TRUE(run.error().empty()) << run.error();
    const std::string shown = run.wait_for_screen(main_menu, screen_limit);
    ASSERT_TRUE(shown.empty()) << shown;
    const std::string looks = run.wait_for_picture(main_menu, picture_limit);
    ASSERT_TRUE(looks.empty()) << looks;
    const std::string wrong = run.wait_for_screen(research, 3s);
    EXPECT_NE(wrong.find("the research screen (4) was not shown within 3 s; screens shown: 15 (main menu)\n"),
              std::string::npos)
        << wrong;
    for (const screen_t* screen : all_screens) {
        if (screen == &main_menu) continue;
        EXPECT_NE(missing_looks(*screen, run.picture()), "") << screen_title(*screen) << "'s looks on the menu";
    }
    expect_screen(run, main_menu);
}

TEST(GameScreens, Help) { expect_screen_from_its_start(help); }
TEST(GameScreens, GalaxyMap) { expect_screen_from_its_start(galaxy_map); }
TEST(GameScreens, Research) { expect_screen_from_its_start(research); }
TEST(GameScreens, Design) { expect_screen_from_its_start(design); }
TEST(GameScreens, Diplomacy) { expect_screen_from_its_start(diplomacy); }
TEST(GameScreens, Espionage) { expect_screen_from_its_start(espionage); }
TEST(GameScreens, Trade) { expect_screen_from_its_start(trade); }
TEST(GameScreens, Information) { expect_screen_from_its_start(information); }
// The console model over the capture of the screen before.
TEST(GameScreens, Messages) { expect_screen_from_its_start(messages); }

// The colony screen, reached as a player reaches it: on the main menu the developer's quick start (Return with the
// debug mode on) opens a new campaign on the start screen, with the home planet; the log shows the planet's terrain
// textures loaded.
TEST(GameScreens, Colony) {
    if (!xvfb_here()) GTEST_SKIP() << "no Xvfb";
    game_run_t run({"startscreen=3\ndebugmode=1\n", {}, {}});
    ASSERT_TRUE(run.error().empty()) << run.error();
    const std::string shown = run.wait_for_screen(main_menu, screen_limit);
    ASSERT_TRUE(shown.empty()) << shown;
    const std::string looks = run.wait_for_picture(main_menu, picture_limit);
    ASSERT_TRUE(looks.empty()) << looks;
    const testsupport::screen_pixels_t& menu = run.picture();
    ASSERT_TRUE(testsupport::send_x_input(run.display(), int(menu.width / 2), int(menu.height / 2), {"Return"}))
        << "the display takes no XTest input";
    expect_screen(run, colony);
    EXPECT_NE(run.log().find("textures/colony/terrainmap/"), std::string::npos) << run.log();
}

// The options screen's picture: its two panels and, around them, the screen it was opened from, darkened.
const screen_t options{13,
                       "options",
                       {top_bar(),
                        {"the left panel", 30, 280, 270, 420, [](int r, int g, int b) { return b > 90 && g > 45 && r < 45; },
                         0.8},
                        {"the right panel", 380, 400, 610, 440, near(14, 37, 70, 14), 0.8}}};

// The mean brightness of a logical rectangle of the game area (the sum of the three channels).
double mean_brightness(const testsupport::screen_pixels_t& screen, int x0, int y0, int x1, int y1) {
    double sum = 0;
    const double share = area_share(screen, x0, y0, x1, y1, [&sum](int r, int g, int b) {
        sum += r + g + b;
        return true;
    });
    const double pixels = double(x1 - x0 + 1) * double(y1 - y0 + 1);
    return share > 0 ? sum / pixels : 0;
}

// The options screen opened by its key over a screen of a game: between its panels and below them the game stands
// darkened (the options screen dims it to half), as the player left it, not black. The pointer rests on the top bar
// over the date, where the screens neither scroll nor show a tooltip in the measured band.
void expect_options_over(game_run_t& run, const screen_t& screen) {
    const std::string looks = run.wait_for_picture(screen, picture_limit);
    ASSERT_TRUE(looks.empty()) << looks;
    const testsupport::screen_pixels_t& left = run.picture();
    const int rest_x = int(left.width - 1280) / 2 + 160 + 320 * 3 / 2, rest_y = int(left.height - 720) / 2 + 12;
    ASSERT_TRUE(testsupport::send_x_input(run.display(), rest_x, rest_y, {})) << "the display takes no XTest input";
    // The screen as it stands with the pointer at rest.
    std::this_thread::sleep_for(1s);
    const std::string still = run.wait_for_picture(screen, picture_limit);
    ASSERT_TRUE(still.empty()) << still;
    // The band between the panels, from under the top bar to the bottom of the game area.
    constexpr int band_x0 = 302, band_y0 = 40, band_x1 = 352, band_y1 = 470;
    const double before = mean_brightness(run.picture(), band_x0, band_y0, band_x1, band_y1);
    ASSERT_GE(before, 3.0) << screen_title(screen) << " is dark where the options screen leaves it seen";
    ASSERT_TRUE(testsupport::send_x_input(run.display(), rest_x, rest_y, {"o"}));
    const std::string shown = run.wait_for_screen(options, screen_limit);
    ASSERT_TRUE(shown.empty()) << shown;
    // The screen fades in and the game to half over a couple of seconds of game time, which a loaded machine draws in
    // few frames: taken once it has, or at a deadline only a hang reaches.
    const auto end = std::chrono::steady_clock::now() + screen_limit;
    double after = 0;
    std::string panels;
    do {
        panels = run.wait_for_picture(options, screen_limit);
        after = mean_brightness(run.picture(), band_x0, band_y0, band_x1, band_y1);
        if (panels.empty() && after >= 0.3 * before && after <= 0.75 * before) break;
        std::this_thread::sleep_for(250ms);
    } while (std::chrono::steady_clock::now() < end);
    EXPECT_TRUE(panels.empty()) << panels;
    EXPECT_GE(after, 0.3 * before) << "the options screen over " << screen_title(screen)
                                   << " shows black beside its panels (brightness " << after << " against " << before
                                   << " before)";
    EXPECT_LE(after, 0.75 * before) << "the game behind the options screen is not darkened";
}

TEST(GameScreens, TheOptionsScreenShowsTheGalaxyMapDarkenedBehindIt) {
    if (!xvfb_here()) GTEST_SKIP() << "no Xvfb";
    game_run_t run(start_on(galaxy_map));
    ASSERT_TRUE(run.error().empty()) << run.error();
    const std::string shown = run.wait_for_screen(galaxy_map, screen_limit);
    ASSERT_TRUE(shown.empty()) << shown;
    expect_options_over(run, galaxy_map);
}

TEST(GameScreens, TheOptionsScreenShowsTheResearchScreenDarkenedBehindIt) {
    if (!xvfb_here()) GTEST_SKIP() << "no Xvfb";
    game_run_t run(start_on(research));
    ASSERT_TRUE(run.error().empty()) << run.error();
    const std::string shown = run.wait_for_screen(research, screen_limit);
    ASSERT_TRUE(shown.empty()) << shown;
    expect_options_over(run, research);
}

// The lost game's card of the test's own, in place of the set's: magenta, and longer than any wait for it, so
// that it shows until the player skips it however slowly the pictures are taken (the set's card is a few seconds
// of the clock, which a loaded machine's pictures can miss).
const char* const lost_card_video = "anim/mpeg4/misc/altalanos_elvesztes.mp4";
testsupport::VideoClip lost_card_clip() {
    testsupport::VideoClip clip;
    clip.width = 160;
    clip.height = 90;
    clip.fps = 1;
    clip.frames = 600;
    clip.colour = 7;
    return clip;
}
const screen_t lost_card{0, "lost game's card",
                         {{"the card over the game area", 0, 40, 639, 440, near(255, 0, 255, 40), 0.9}}};

// A game lost, as a player loses it: in a game loaded from slot 1 the developer's console (debug mode on, the chat
// line opened with Return) ends the player's empire; the lost game's card plays over the window until a key skips
// it, the main menu comes back, the log names the videos that played, and nothing the way asked for is missing
// from the set.
TEST(GameScreens, ALostGameSaysSoOnScreen) {
    if (!xvfb_here()) GTEST_SKIP() << "no Xvfb";
    game_run_t run({"debugmode=1\n", {"load1"}, {{lost_card_video, lost_card_clip()}}});
    ASSERT_TRUE(run.error().empty()) << run.error();
    const std::string map = run.wait_for_screen(galaxy_map, screen_limit);
    ASSERT_TRUE(map.empty()) << map;
    const std::string looks = run.wait_for_picture(galaxy_map, picture_limit);
    ASSERT_TRUE(looks.empty()) << looks;
    const testsupport::screen_pixels_t& shown = run.picture();
    const int x = int(shown.width / 2), y = int(shown.height / 2);
    ASSERT_TRUE(testsupport::send_x_input(run.display(), x, y, {"Return", "k", "i", "l", "l", "space", "1"}))
        << "the display takes no XTest input";
    ASSERT_TRUE(testsupport::send_x_input(run.display(), x, y, {"Return"}));
    const std::string asked = "video " + std::string(lost_card_video) + " (misc/altalanos_elvesztes.bik): ";
    const std::string opened = run.wait_for_line(asked, "the lost game's card", screen_limit);
    ASSERT_TRUE(opened.empty()) << opened;
    ASSERT_NE(run.log().find(asked + "opened"), std::string::npos) << run.log();
    const std::string card = run.wait_for_picture(lost_card, picture_limit);
    EXPECT_TRUE(card.empty()) << card;
    // A press and release of a key skips a full-window video.
    ASSERT_TRUE(testsupport::send_x_input(run.display(), x, y, {"Shift_L"}));
    const std::string menu = run.wait_for_screen(main_menu, screen_limit);
    EXPECT_TRUE(menu.empty()) << menu;
    EXPECT_EQ(testsupport::missing_data_report(run.log()), "");
    // The log, and the file a player can send, name the two videos that played.
    for (const char* video : {"misc/altalanos_elvesztes", "misc/end_gameover"}) {
        const std::string line =
            "video anim/mpeg4/" + std::string(video) + ".mp4 (" + std::string(video) + ".bik): opened";
        EXPECT_NE(run.log().find(line), std::string::npos) << line << "\n" << run.log();
        EXPECT_NE(run.own_log().find(line), std::string::npos) << line << "\n" << run.own_log();
    }
    int status = 0;
    ASSERT_TRUE(run.end(status)) << "qtv did not end after SIGTERM\n" << run.log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.log();
}

// The demo in a home without saved games, as on a fresh machine: the set's world goes into the demo's slot, the
// tour opens the galaxy map on it and goes on to research.
TEST(GameScreens, DemoInAnEmptyHome) {
    if (!xvfb_here()) GTEST_SKIP() << "no Xvfb";
    game_run_t run({{}, {"demomode"}, {}});
    ASSERT_TRUE(run.error().empty()) << run.error();
    const std::string map = run.wait_for_screen(galaxy_map, screen_limit);
    ASSERT_TRUE(map.empty()) << map;
    const std::string set_world =
        testsupport::read_file((fs::path(QTV_GENERATED_SET) / "dataraw" / DEMO_WORLD_ASSET).string());
    ASSERT_FALSE(set_world.empty());
    EXPECT_TRUE(run.user_file("save" + std::to_string(DEMO_WORLD_SLOT) + ".sav") == set_world)
        << "the demo's slot holds the set's world";
    EXPECT_EQ(run.log().find("stays empty"), std::string::npos) << run.log();
    const std::string on = run.wait_for_screen(research, screen_limit);
    EXPECT_TRUE(on.empty()) << on;
    EXPECT_EQ(testsupport::missing_data_report(run.log()), "");
    int status = 0;
    ASSERT_TRUE(run.end(status)) << "qtv did not end after SIGTERM\n" << run.log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.log();
}
