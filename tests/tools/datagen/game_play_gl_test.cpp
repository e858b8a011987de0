// The game played as a user plays it, on the generated data set: the program's own start-up and main loop (the
// legacy game on its thread, handed over frame by frame as the game screen does), input only as platform events
// through the game screen's input entry (pointer moves, button presses and releases, keys, in window pixels), and
// the tables read back between frames. From the main menu the developer's quick start opens a campaign on the
// galaxy map; there the player orders a fleet to another planet, queues a ship, sets a colony's tax and starts a
// research from the menus the screens open, switches to the top speed and lets days pass: the fleet arrives, the
// ship is built, the tax holds and the research advances. The last frame is replayed on GL (Mesa under Xvfb).
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_zones.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/legacy_host.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace game_play_gl_test {
namespace {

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

struct point_t {
    int x = -1, y = -1;
    bool found() const { return x >= 0; }
};

// A player at the window: every input is an SDL event handed to the game screen's input entry between two frames
// (the legacy thread parked), at the window position of a point of the 640 x 480 logical screen.
class player_t {
  public:
    explicit player_t(testsupport::LegacyHost& host) : host_(host) {}

    static int window_x(int x) { return QTV_VIRTUAL_POSX + (x * QTV_VIRTUAL_WIDTH + 639) / 640; }
    static int window_y(int y) { return QTV_VIRTUAL_POSY + (y * QTV_VIRTUAL_HEIGHT + 479) / 480; }

    void move(point_t p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = window_x(p.x);
        e.motion.y = window_y(p.y);
        e.motion.state = held_ ? SDL_BUTTON(held_) : 0;
        QTV_MainCallBack(&e);
    }
    void button(uint8_t which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        held_ = down ? which : 0;
        QTV_MainCallBack(&e);
    }
    void key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        QTV_MainCallBack(&e);
        frames(2);
        e.type = SDL_KEYUP;
        QTV_MainCallBack(&e);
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
    // With the button held, sweeps the pointer over the rectangle until chosen() holds; true when it did.
    bool sweep(int x0, int y0, int x1, int y1, const std::function<bool()>& chosen) {
        for (int y = y0; y <= y1; y += 4)
            for (int x = x0; x <= x1; x += 8) {
                move({x, y});
                frames(1);
                if (chosen()) return true;
            }
        return false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(host_.frame());
    }

  private:
    testsupport::LegacyHost& host_;
    uint8_t held_ = 0;
};

// A point of the zone as the hit test takes it: a pixel of the zone's colour in the screen's hit map within its
// rectangle, or the rectangle's middle for a zone of the rectangle alone.
point_t zone_point(int zone) {
    const MouseSzovegTipus& z = MouseSzoveg[zone + 30];
    if (z.szin == 0 || !MouseIkonKep || MouseIkonKepSzelesseg != 640)
        return {z.x + z.szelesseg / 2, z.y + z.magassag / 2};
    long sx = 0, sy = 0, n = 0;
    for (int y = std::max(z.y, 0); y < std::min(z.y + z.magassag, 480); ++y)
        for (int x = std::max(z.x, 0); x < std::min(z.x + z.szelesseg, 640); ++x)
            if (MouseIkonKep[y * 640 + x] == z.szin) sx += x, sy += y, ++n;
    if (n == 0) return {};
    return {int(sx / n), int(sy / n)};
}

// Where the galaxy map shows a map position: the logical pixel nearest to it as the camera shows it.
point_t on_map(float x, float y) {
    point_t best;
    float nearest = 1e30f;
    for (int sy = 24; sy < 420; sy += 2)
        for (int sx = 4; sx < 636; sx += 2) {
            const float d = Tavolsag(float(sx), float(sy), x, y);
            if (d < nearest) nearest = d, best = {sx, sy};
        }
    return nearest < 16 ? best : point_t{};
}

// The local empire's ships of the design.
int own_ships(int design) {
    int n = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const int f = Hajok[h].hFlotta;
        n += f >= 1 && f <= OsszHanyFlotta && Flottak[f].fTulaj == EN && Hajok[h].hTerv == design;
    }
    return n;
}

class GamePlay : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path generated = QTV_GENERATED_SET;
        if (!fs::exists(generated / "datagen.stamp"))
            GTEST_SKIP() << "no generated set at " << generated << ": CTest's fixture generated_set writes it";
        Legacy_ResetAll();
        Placeholder_Recording = false;
        host = std::make_unique<testsupport::LegacyHost>(100000, "sound=0\ndebugmode=1\n");
        host->recording = false;
        link_tree(QTV_DATA_DIR, host->folder.dir.path());
        link_tree(generated, host->folder.dir.path());
        ASSERT_EQ(host->init(), 1);
        player = std::make_unique<player_t>(*host);
    }
    void TearDown() override {
        player.reset();
        host.reset();
        Legacy_ResetAll();
    }

    std::unique_ptr<testsupport::LegacyHost> host;
    std::unique_ptr<player_t> player;
};

TEST_F(GamePlay, OrdersGivenOnTheScreensTakeEffectAsDaysPass) {
    // The main menu, and the developer's quick start into a campaign on the galaxy map.
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    player->frames(10);
    player->key(SDLK_RETURN);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400)) << AktKep;
    player->frames(20);
    ASSERT_TRUE(GameStarted && KapcsolatEl && !MultiPlayerMode);
    int home = 0, fleet = 0;
    for (int p = 1; p <= HanyBolygo && !home; ++p)
        if (Bolygok[p].pTulaj == EN) home = p;
    for (int f = 1; f <= OsszHanyFlotta && !fleet; ++f)
        if (Flottak[f].fTulaj == EN && Flottak[f].fHanyHajo > 0) fleet = f;
    ASSERT_GT(home, 0);
    ASSERT_GT(fleet, 0);
    // The nearest planet the empire knows, other than one the fleet stands at, is the fleet's goal.
    int goal = 0;
    float goal_d = 1e30f;
    for (int p = 1; p <= HanyBolygo; ++p) {
        const float dx = Bolygok[p].px - Flottak[fleet].fx, dy = Bolygok[p].py - Flottak[fleet].fy;
        if (StarmapBolygoIsmert(Bolygok[p]) && dx * dx + dy * dy > 5 * 5 && dx * dx + dy * dy < goal_d)
            goal = p, goal_d = dx * dx + dy * dy;
    }
    ASSERT_GT(goal, 0);

    // The home planet: selected, its info panel opened by its name field, the tax menu held open and a rate
    // other than the present one chosen.
    for (int i = 0; i < 4 && !(StarmapMode == 1 && AktPlanet == home); ++i) {
        const point_t h = on_map(Bolygok[home].px, Bolygok[home].py);
        ASSERT_TRUE(h.found()) << "the home planet is in view";
        player->click(h);
    }
    ASSERT_EQ(StarmapMode, 1);
    ASSERT_EQ(AktPlanet, home);
    player->click(zone_point(8));
    ASSERT_TRUE(host->frames_until([] { return StarmapPlanetInfoMod; }, 100));
    player->frames(30);
    const int tax = Bolygok[home].pAdo == 6 ? 5 : 6;
    player->press(zone_point(90));
    EXPECT_TRUE(player->sweep(smSelectX, smSelectY, smSelectX + 120, smSelectY + 13 * 8, [&] { return smSelected == tax; }));
    player->release();
    EXPECT_EQ(Bolygok[home].pAdo, tax);
    player->click(zone_point(9));
    ASSERT_TRUE(host->frames_until([] { return !StarmapPlanetInfoMod; }, 100));
    player->frames(30);

    // Its production: the panel opened by its button, the first slot's design menu held open and a ship design
    // chosen.
    player->click(zone_point(11));
    ASSERT_TRUE(host->frames_until([] { return StarmapProductMode; }, 100));
    player->frames(20);
    const int before = Bolygok[home].pGyartas.pProdTerv[0][0];
    player->press(zone_point(42));
    EXPECT_TRUE(player->sweep(smSelectX, smSelectY, smSelectX + 126 * smSelectSz, smSelectY + 13 * smSelectMa,
                              [&] { return smSelected > 0 && smSelected != before; }));
    const int design = smSelected;
    const int ships = own_ships(design);
    player->release();
    // A small ship may be finished within the frames of the release already.
    EXPECT_TRUE(Bolygok[home].pGyartas.pProdTerv[0][0] == design || own_ships(design) > ships)
        << "the design is queued in the first slot";
    player->click(zone_point(9));
    player->frames(30);

    // A research from the top bar's research menu.
    player->press({608, 10});
    EXPECT_TRUE(player->sweep(SelectX, SelectY, 639, 479, [] {
        if (Selected < 1 || Selected > 192) return false;
        for (int k = 1; k <= 3; ++k)
            if (LaborSzint[EN][k] < Talalmanyok[Selected].rKutatasSzint[k]) return false;
        return true;
    }));
    const int invention = Selected;
    player->release();
    EXPECT_EQ(ResearchAktFejlesztett[EN], invention);
    const int32_t spent = invention >= 1 ? Talalmanyok[invention].rKutatasAktIdo[EN] : 0;

    // The fleet: clicked until it is the selection (units on one spot take turns), then a right click on the goal.
    for (int i = 0; i < 4 && !(StarmapMode == 2 && AktFleet == fleet); ++i) {
        const point_t f = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
        ASSERT_TRUE(f.found());
        player->click(f);
    }
    ASSERT_EQ(StarmapMode, 2);
    ASSERT_EQ(AktFleet, fleet);
    player->click(on_map(Bolygok[goal].px, Bolygok[goal].py), SDL_BUTTON_RIGHT);
    EXPECT_EQ(Flottak[fleet].fMozgasTipus, 1) << "the order is replayed in the step it was given";
    EXPECT_EQ(Flottak[fleet].fCelTipus, 1);
    EXPECT_EQ(int(Flottak[fleet].fCelX), goal);

    // The top speed, and days pass.
    player->click({61, 10});
    EXPECT_EQ(IdoSpeed, 3);
    const int32_t start = Ido;
    const auto arrived = [&] {
        const float dx = Bolygok[goal].px - Flottak[fleet].fx, dy = Bolygok[goal].py - Flottak[fleet].fy;
        return Flottak[fleet].fMozgasTipus == 0 && dx * dx + dy * dy < 30 * 30;
    };
    host->frames_until([&] { return arrived() && own_ships(design) > ships; }, 8000);
    EXPECT_GT(Ido - start, 50 * 5) << "days passed";
    EXPECT_TRUE(arrived()) << "the fleet reached the planet";
    EXPECT_GT(own_ships(design), ships) << "the queued ship was built";
    EXPECT_EQ(Bolygok[home].pAdo, tax) << "the tax holds";
    if (invention >= 1) {
        EXPECT_GT(Talalmanyok[invention].rKutatasAktIdo[EN] + (Talalmanyok[invention].rProjectAllapot[EN] == 5), spent)
            << "the research advanced";
    }
}

} // namespace
} // namespace game_play_gl_test
