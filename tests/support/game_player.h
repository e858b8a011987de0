// The game played as a user plays it, in this process: the program's own start-up and main loop on a GL context of
// the test's own (program_here_t), input only as platform events through the game screen's input entry (player_t),
// and the frame read back from GL. For the tests that drive the real program on the generated set through its
// screens by pointer and keys; tables are read back between frames.
#pragma once

#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_host.h"
#include "tests/support/playtest/playtest.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx3d {
struct gl_api_t;
}
class mmscreen;
class screen;

namespace testsupport {

struct point_t {
    int x = -1, y = -1;
    bool found() const { return x >= 0; }
};

// The clock's step of a frame while days pass with nothing to click: three game ticks, so that a day at the top
// speed (50 time units, 16 a tick) takes one or two frames to draw instead of eight.
constexpr uint32_t days_frame_ms = 150;

// The clock's step of a frame while the player waits for the screen: one game tick.
constexpr uint32_t wait_frame_ms = 50;

// The clock's step of a frame while many days pass with nothing to click: ten game ticks, the most the scheduler
// catches up in one frame (some three days at the top speed).
constexpr uint32_t catch_up_frame_ms = 500;

// A player at the window: every input is an SDL event handed to the game screen's input entry between two frames
// (the legacy thread parked), at the window position of a point of the 640 x 480 logical screen.
class player_t {
  public:
    explicit player_t(LegacyHost& host) : host_(host) {}

    static int window_x(int x) { return QTV_VIRTUAL_POSX + (x * QTV_VIRTUAL_WIDTH + 639) / 640; }
    static int window_y(int y) { return QTV_VIRTUAL_POSY + (y * QTV_VIRTUAL_HEIGHT + 479) / 480; }

    void move(point_t p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = at_x_ = window_x(p.x);
        e.motion.y = at_y_ = window_y(p.y);
        e.motion.state = held_ ? SDL_BUTTON(held_) : 0;
        send(e);
    }
    // A press or release where the pointer is, as the window system reports it.
    void button(uint8_t which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at_x_;
        e.button.y = at_y_;
        held_ = down ? which : 0;
        send(e);
    }
    // A key held down for n frames.
    void hold(SDL_Keycode code, int n) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        send(e);
        frames(n);
        e.type = SDL_KEYUP;
        send(e);
        frames(2);
    }
    void key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        send(e);
        frames(2);
        e.type = SDL_KEYUP;
        send(e);
        frames(2);
    }
    // A click: the pointer there, a press held for a few frames, the release, the frames that take it.
    void click(point_t p, uint8_t which = SDL_BUTTON_LEFT) {
        move(p);
        frames(2);
        button(which, true);
        frames(3);
        button(which, false);
        frames(4);
    }
    // Press at a point and keep the button down (a menu opens), to be moved and released by the caller.
    void press(point_t p) {
        move(p);
        frames(2);
        button(SDL_BUTTON_LEFT, true);
        frames(3);
    }
    void release() {
        button(SDL_BUTTON_LEFT, false);
        frames(4);
    }
    // With the button held, moves the pointer over the middles of a menu's cells (columns x rows of w x h from
    // (x0, y0)), column by column, until chosen() holds; true when it did.
    bool sweep(int x0, int y0, int w, int h, int columns, int rows, const std::function<bool()>& chosen) {
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                move({x0 + c * w + w / 2, y0 + r * h + h / 2});
                frames(2);
                if (chosen()) return true;
            }
        return false;
    }
    void frames(int n, uint32_t advance_ms = 20) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(host_.frame(advance_ms));
            if (between) between();
        }
    }
    // Frames until the condition holds (checked after each) or n ran; true when it held.
    // Each frame passes a game tick: what the player waits for (an animation, a screen change) is timed by the
    // clock, not by frames.
    bool until(const std::function<bool()>& done, int n) {
        for (int i = 0; i < n; ++i) {
            if (!host_.frame(wait_frame_ms)) return done();
            if (between) between();
            if (done()) return true;
        }
        return false;
    }
    // Frames until the condition holds or the time passed: for what another process or the relay brings,
    // which takes real time however few or many frames run meanwhile. False when the program ended first.
    bool until_within(const std::function<bool()>& done, std::chrono::seconds limit) {
        bool ended = false;
        const bool held = wait_until(
            [&] {
                ended = !host_.frame();
                if (!ended && between) between();
                return ended || done();
            },
            limit);
        return held && done();
    }
    // Text typed into the open entry, a character a frame.
    void type(const std::string& text) {
        for (const char c : text) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.text[0] = c;
            send(e);
            frames(1);
        }
    }
    // Run after every frame: what the program's frame loop runs besides the legacy frame.
    std::function<void()> between;
    // Where input goes when set (the program's dispatch to its screens, port_screens_t); else straight to the
    // legacy game's handler.
    std::function<void(SDL_Event&)> deliver;

  private:
    void send(SDL_Event& e) {
        if (deliver) deliver(e);
        else QTV_MainCallBack(&e);
    }
    LegacyHost& host_;
    uint8_t held_ = 0;
    int at_x_ = 0, at_y_ = 0;
};

// A point of the zone as the hit test takes it: a pixel of the zone's colour in the screen's hit map within its
// rectangle (anywhere in the map when there is none there), or the rectangle's middle for a zone of the rectangle
// alone.
point_t zone_point(int zone);

// Whether the screen's zone takes the pointer now.
bool zone_on(int zone);

// Clicks the zone afresh (a ring's zone follows its orbiting label) until the condition holds; true when it did.
bool click_zone_until(player_t& player, int zone, const std::function<bool()>& done);

// Where the galaxy map shows a map position: the logical pixel nearest to it as the camera shows it.
point_t on_map(float x, float y);

// The fleet selected on the galaxy map by clicks on its mark, up to the tries (a click on a crowded spot may pick
// another unit first): the fleet in view at each, and the selected fleet at the end (gtest assertions).
void select_fleet_by_clicks(player_t& player, int fleet, int tries = 4);

// The share of a rectangle of the logical screen, drawn 1:1 into a window of 640 x 480 read back from GL (rows
// from the bottom, RGBA), whose pixels pass the test.
double gl_share(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1,
                const std::function<bool(int, int, int)>& test);

// The 640 x 480 frame read back from GL. With lean frames on, a frame with every draw runs first (the test's clock
// advanced by nothing), so that what a check reads is what the player sees.
std::vector<uint8_t> read_frame();

// The picture the program keeps in a picture slot (the screen kept behind the messages, help and options screens is
// slot 53), read back from its texture as a frame of the window like read_frame's; empty when the slot holds no
// picture of 640 x 480.
std::vector<uint8_t> kept_picture(int slot);

// Lean frames, for a game that draws on GL in this process: nearly all of a play test's time went to Mesa's
// software rasteriser filling frames that no check reads. While one is alive the draws into the window are skipped
// (those into the program's own render targets still run: it draws from them later, and so do those of a frame the
// program keeps as a screen's picture, UpdateFrameKept), and read_frame runs a frame with every draw before it reads. It follows the host as the test restarts the program. One at a time.
class lean_frames_t {
  public:
    explicit lean_frames_t(const std::unique_ptr<LegacyHost>& host);
    ~lean_frames_t();
    lean_frames_t(const lean_frames_t&) = delete;
    lean_frames_t& operator=(const lean_frames_t&) = delete;

    // A frame with every draw (the test's clock advanced by nothing), when lean frames are on: the window then
    // holds what the player sees.
    static void draw_full_frame();

  private:
    const kx3d::gl_api_t* previous_;
};

// The 640 x 480 frame (as read_frame gives it) as a PNG file, rows from the top.
void save_frame_png(const std::vector<uint8_t>& rgba, const std::string& path);

// With QTV_SAVE_SCREENSHOT set to a path, the frame as a PNG there with the suffix put before ".png".
void save_screenshot(const std::vector<uint8_t>& rgba, const std::string& suffix);

// The program started in this process on a data set (the generated set in set_folder, data/ beside it), as the
// game screen starts it, drawing on a GL context of its own; stop() ends it and cleans up what the next start in
// the process needs clean.
struct program_here_t {
    std::unique_ptr<gl_context_t> context;
    std::unique_ptr<LegacyHost> host;
    std::unique_ptr<player_t> player;
    std::unique_ptr<lean_frames_t> lean;

    // Empty when the program runs, else why not; no_gl when no GL context could be made. The start-up settings
    // ("init/config") allow debugging unless the test gives its own, as a player's program has them.
    std::string start(bool& no_gl, const std::string& set_folder,
                      const std::string& config = "sound=0\ndebugmode=1\n");
    void stop();
};

// The screens the program shows over the game, run here as the program runs them: the port layer's online game list
// ("matchmaking", which the main menu's Join opens) registered as the game screen registers it, updated and drawn
// in every frame after the legacy frame, and the player's input offered to the screens through the application's
// dispatch, the game screen's share handed on to the legacy game as the game screen hands it on (while the list is
// shown, its pointer presses and keys are the list's). For the program that program_here_t started; one at a time.
class port_screens_t {
  public:
    explicit port_screens_t(program_here_t& here);
    ~port_screens_t();
    port_screens_t(const port_screens_t&) = delete;
    port_screens_t& operator=(const port_screens_t&) = delete;

    // The one alive, or null.
    static port_screens_t* current();

    mmscreen& game_list() const { return *game_list_; }
    // The list is shown and takes the pointer: faded in, its games (or its word that there are none) in view.
    bool game_list_shown() const;
    // Where the list last drew the entry whose game name is the text, on the logical screen: its middle, and the
    // rectangle of its name; not found when no entry the list's window shows reads so.
    struct entry_t {
        point_t at;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the name's box
        // The line under the name on the row of a game this program holds a key of, and its box; empty none.
        std::string mark;
        int mark_x0 = 0, mark_y0 = 0, mark_x1 = 0, mark_y1 = 0;
    };
    entry_t game_entry(const std::string& name) const;
    // The middle of the named control ("button_refresh", "msgbutton") as the list last drew it.
    point_t control(const std::string& name) const;
    // The game names of the entries, in the list's order.
    std::vector<std::string> game_names() const;

  private:
    void frame();

    program_here_t& here_;
    screen* game_screen_ = nullptr;
    mmscreen* game_list_ = nullptr;
    uint32_t last_ticks_ = 0;
};

// A test of the program started here on a generated set: skipped when the set is not written (CTest's fixture
// generated_set writes it) or no GL context can be made, failed then when QTV_REQUIRE_GL is set; stopped after. A
// test restarts it with start-up settings of its own through restart().
class program_test_t : public ::testing::Test {
  protected:
    explicit program_test_t(std::string set_folder) : set_folder_(std::move(set_folder)) {}
    void SetUp() override { start("sound=0\ndebugmode=1\n"); }
    void TearDown() override { here.stop(); }
    void restart(const std::string& config) {
        here.stop();
        start(config);
    }

    program_here_t here;
    std::unique_ptr<gl_context_t>& context = here.context;
    std::unique_ptr<LegacyHost>& host = here.host;
    std::unique_ptr<player_t>& player = here.player;

  private:
    void start(const std::string& config);
    std::string set_folder_;
};

#ifdef QTV_GENERATED_SET
// The same on the test program's own generated set (its QTV_GENERATED_SET).
class program_here_test_t : public program_test_t {
  protected:
    program_here_test_t() : program_test_t(QTV_GENERATED_SET) {}
};
#endif

// The single-player ring of the main menu, found by moving the pointer over the menu until the menu marks it, and
// clicked: true once its submenu opened. The ring takes the pointer within 40 pixels of its label's centre, so
// steps of 60 pass over it.
bool open_single_player_ring(player_t& player);

// The single-player menu's scenario ring clicked, and its panel open with the first picture.
bool open_scenario_panel(player_t& player);

// From the main menu, the scenario of the key chosen in the scenario menu: its row clicked, its picture slid in and
// its description shown. Empty, or what did not happen.
std::string choose_scenario_in_menu(player_t& player, LegacyHost& host, const std::string& key);
// The same, and the scenario started, until its galaxy map shows: empty, or what did not happen.
std::string start_scenario_from_menu(player_t& player, LegacyHost& host, const std::string& key);

// The text the messages screen has typed so far, as the player reads it: its colour codes and line ends left out,
// blanks run together.
std::string messages_typed_text();

// From the main menu, the developer's quick start (Return) into a new game, until its galaxy map shows: empty, or
// what did not happen.
std::string quick_start_from_menu(player_t& player, LegacyHost& host);

// What a player does to keep a game going, by input only: the top speed's icon when the game is paused or slower
// (on the battle screen it also starts a battle that waits), a click on a finished battle's result, and back to the
// galaxy map (F2) from a screen that a message or the game opened.
void keep_game_going_by_input(player_t& player);

// A running space battle has a fleet of the local player; the battle screen shows one.
bool player_in_battle();
bool battle_screen_opened();

// The screen menu of the top bar worked as a player works it: the button held, the pointer moved onto the screen's
// row of the list that opens and let go there. True when the list opened and the row was under the pointer; what the
// let-go does (the screen opens, or the message line says why not) is the caller's to wait for.
bool choose_in_screen_menu(player_t& player, int screen);

// A line typed into the developer's console as a player types it: Return opens it, the keys, Return sends it.
void console_line(player_t& player, const std::string& line);

// The game on the galaxy map played at the top speed, the explorer of tests/support/playtest giving its orders
// (its fleets to the stars it does not know, colony ships to the free planets it knows, its nearest fleet against a
// fleet that attacks it) once a game day; a battle that opens is started and run.
struct explorer_play_t {
    explicit explorer_play_t(player_t& p) : player(p) {}

    player_t& player;
    playtest_explorer_t explorer;
    int32_t start = Ido;
    int last_day = -1;

    int day() const { return int((Ido - start) / 50); }
    // Frames until done() holds (checked after each frame, before the player acts), the game ends or the days have
    // passed; true when it held. Each frame passes three game ticks, under a day at the top speed, unless a longer
    // step is asked for (the explorer then acts once every few days).
    bool until(const std::function<bool()>& done, int days, uint32_t frame_ms = days_frame_ms) {
        while (GameStarted && day() < days) {
            player.frames(1, frame_ms);
            if (done()) return true;
            playtest_keep_game_running();
            if (AktKep == SCREEN_GALAXY_MAP && !Atlepes && day() != last_day) {
                last_day = day();
                explorer.day();
            }
        }
        return false;
    }
};

} // namespace testsupport
