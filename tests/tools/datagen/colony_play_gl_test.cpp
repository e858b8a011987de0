// Exploration (temporary).
#include "sources_base/colony/colony3d.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter.h"
#include "tests/support/game_player.h"
#include "tests/support/playtest.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace colony_play_gl_test {
namespace {

namespace fs = std::filesystem;
using testsupport::player_t;
using testsupport::point_t;
using testsupport::program_here_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_point;
using testsupport::on_map;

// Warfare counts from 0 and AktPlanet from 1, so this may be called only while AktPlanet names a
// planet; 0 would index before the array.
bool field_visible() { return Warfare[AktPlanet - 1].localvisible; }

// Looks for the stamp file alone; the rest of the set is not examined.
bool generated_set_here() { return fs::exists(fs::path(QTV_GENERATED_SET) / "datagen.stamp"); }

// Starts the whole program on the generated set for each test and stops it afterwards. A machine
// without the set, or without GL, skips the test instead of failing it.
class ColonyPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!generated_set_here()) GTEST_SKIP() << "no generated set";
        bool no_gl = false;
        // An empty text means that the program started; otherwise it holds the reason, and no_gl
        // tells a lack of GL from other failures.
        const std::string why = here.start(no_gl, QTV_GENERATED_SET);
        if (no_gl) {
            // The variable only has to exist, whatever its value, to turn the skip into a failure.
            if (std::getenv("QTV_REQUIRE_GL")) FAIL() << why;
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(why.empty()) << why;
    }
    // GoogleTest calls this even when SetUp skipped or failed, so stop() also runs when the
    // program never started.
    void TearDown() override { here.stop(); }

    program_here_t here;
    // These refer to the pointers inside here, not to what they point at, so they show whatever
    // start() puts there later. They have to be declared after here, since members are initialised
    // in that order.
    std::unique_ptr<testsupport::LegacyHost>& host = here.host;
    std::unique_ptr<player_t>& player = here.player;
};

// Plays from the main menu through a scenario to the galaxy map, sends a fleet with tanks to
// planet 2, looks at planet 1's colony, then lets the days run until a colony screen opens by
// itself. There it prints the field's state and tries clicks on the ground. Most of the result is
// printed text and screenshots; the assertions mainly make sure that each stage was reached before
// the next begins.
TEST_F(ColonyPlay, Explore) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    ASSERT_TRUE(testsupport::open_scenario_panel(*player));
    // Lands at y 87 (65 + 15 + 7); the wait below confirms that this selected scenario 1.
    player->click({500, 65 + 15 * 1 + 7});
    ASSERT_TRUE(host->frames_until([] { return SelectedScenarioOld == 1 && ScenarioKepNyitottsag >= 100; }, 400));
    player->click(zone_point(21));
    // The screen number alone is not enough: Atlepes has to be clear as well before the test goes
    // on to click.
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 1200)) << AktKep;
    player->frames(30);
    int fleet = 0;
    // Takes the first fleet of the player's empire that carries tanks; fleet stays 0 if there is
    // none, which the assertion catches.
    for (int f = 1; f <= OsszHanyFlotta && !fleet; ++f)
        if (Flottak[f].fTulaj == EN && Flottak[f].fHanyTank > 0) fleet = f;
    ASSERT_GT(fleet, 0);
    std::printf("fleet %d tanks %d at %f %f; planet 2 %f %f\n", fleet, Flottak[fleet].fHanyTank, Flottak[fleet].fx,
                Flottak[fleet].fy, Bolygok[2].px, Bolygok[2].py);
    // The fleet's place on the map is worked out again before each click, and at most six clicks
    // are made.
    for (int i = 0; i < 6 && !(StarmapMode == 2 && AktFleet == fleet); ++i) {
        const point_t f = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
        ASSERT_TRUE(f.found());
        player->click(f);
    }
    ASSERT_EQ(AktFleet, fleet);
    point_t target = on_map(Bolygok[2].px, Bolygok[2].py);
    std::printf("target on map %d %d\n", target.x, target.y);
    // A planet with no point on the visible map cannot be clicked, so the helper gives the order
    // instead.
    if (target.found()) player->click(target, SDL_BUTTON_RIGHT);
    else testsupport::playtest_send_fleet(fleet, 2, true);
    player->frames(3);
    std::printf("order %d %d %f\n", Flottak[fleet].fMozgasTipus, Flottak[fleet].fCelTipus, Flottak[fleet].fCelX);
    save_screenshot(read_frame(), "_map");
    // The planet is requested along with the screen; the change itself happens while the frames
    // below run.
    AktPlanetKell = 1;
    AktKepKell = SCREEN_COLONY;
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 400));
    player->frames(40);
    save_screenshot(read_frame(), "_home");
    {
        GLint depth = -1;
        glGetIntegerv(GL_DEPTH_BITS, &depth);
        std::printf("depth bits %d err %x\n", depth, glGetError());
        std::printf("cam %f %f %f look %f %f %f zoom %f pitch %f\n", kamerapont.x, kamerapont.y, kamerapont.z,
                    forgaspont.x, forgaspont.y, forgaspont.z, ColonyZoom, ColonyPitch);
    }
    AktKepKell = SCREEN_GALAXY_MAP;
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400));
    player->click({61, 10});
    int shots = 0;
    // The limit of 6000 frames keeps a fleet that never arrives from hanging the test; the
    // assertion after the loop then fails.
    for (int i = 0; i < 6000 && AktKep != SCREEN_COLONY; ++i) {
        player->frames(1, testsupport::days_frame_ms);
        // Takes at most three pictures of space battles, each after 60 more frames.
        if (AktKep == SCREEN_SPACE_BATTLE && !Atlepes && shots < 3) {
            player->frames(60);
            save_screenshot(read_frame(), "_space" + std::to_string(shots++));
        }
        testsupport::playtest_keep_game_running();
        if (AktKep == SCREEN_COLONY) break;
    }
    ASSERT_EQ(AktKep, SCREEN_COLONY);
    for (int k = 0; k < 4; ++k) {
        player->frames(40);
        std::printf("atlepes %d belep %d visible %d zoom %f pitch %f rot %f x %f y %f\n", int(Atlepes), int(Belep),
                    int(field_visible()), ColonyZoom, ColonyPitch, ColonyRotate, ColonyXStart, ColonyYStart);
        save_screenshot(read_frame(), "_landing" + std::to_string(k));
    }
    // AktPlanet is read only now, so this is the field of the planet whose screen has just opened.
    WF& field = Warfare[AktPlanet - 1];
    std::printf("planet %d placing %d cam %f %f zoom %f\n", AktPlanet, field.CheckPlacing(EN), ColonyXStart,
                ColonyYStart, ColonyZoom);
    for (int s = 0; s < field.TankNum(); ++s)
        if (const WF_Tank* t = field.Unit(s))
            std::printf("unit %d side %d flags %x cell %d %d tr %x\n", s, t->side, t->tankflags, t->gridx, t->gridy,
                        t->transporter.state);
    // Buildings count from 1 and are indexed by AktPlanet itself, unlike Warfare and LandingZones,
    // which take AktPlanet - 1.
    for (int b = 1; b <= HanyEpuletLefoglalva[AktPlanet]; ++b)
        std::printf("building %d type %d at %f %f\n", b, Epuletek[AktPlanet][b].eTipus, Epuletek[AktPlanet][b].ex,
                    Epuletek[AktPlanet][b].ey);
    const LandingZone& zone = LandingZones[AktPlanet - 1];
    std::printf("zone planet %d built %d outline %d squares %d\n", zone.planet, zone.zonebuilt, zone.outlinebuilt,
                zone.squarecount);
    // Clicks on the ground.
    for (int k = 0; k < 5; ++k) {
        // Five clicks along one line, at x 200, 250, 300, 350 and 400; the cell and the placing
        // state are printed after each to show what it changed.
        player->click({200 + 50 * k, 250});
        std::printf("click %d cell %d %d placing %d\n", k, AktBGridX, AktBGridY, field.CheckPlacing(EN));
    }
    player->click({320, 250}, SDL_BUTTON_RIGHT);
    std::printf("right cell %d %d placing %d\n", AktBGridX, AktBGridY, field.CheckPlacing(EN));
    player->frames(60);
    save_screenshot(read_frame(), "_placed");
}

} // namespace
} // namespace colony_play_gl_test
