// The galaxy map's per frame marks and picking: what the local player does not know is hidden, the names' fade as
// the camera closes in, arrows and their clipping, fleet arrows and waypoint chains drawn without changing the
// world, the fleets' names placed as comparing every row with every name places them, and the pick: its radius,
// the order of fleets and planets and the cycle through units on one spot.
#include "sources_base/galaxy/star3d_frame.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_layers.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/options.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/fake_textures.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/tlv_draws.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

class GalaxyFrame : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        galaxy_archives(folder);
        EN = 1;
        ProgramPlayers = ProgramPlayers2 = 2;
    }
    void TearDown() override { Legacy_ResetAll(); }

    void build(int planets) {
        galaxy_planets(planets);
        OptionsKellRadarRange = true;
        Init3dStarmap();
        galaxy_camera();
    }
    static void know(int p) { Bolygok[p].pFelderites[EN] = 1; }
    // A fleet of the owner with ships at the map point, seen by the local empire.
    static int fleet(int owner, float x, float y, int ships = 1) {
        const int f = FlottaNew("F", owner, 0, x, y, 0.0f);
        Flottak[f].fHanyHajo = ships;
        Flottak[f].fLathato[EN] = 1;
        return f;
    }
    static std::vector<TlvDraw> draws(const std::function<void()>& fn) { return tlv_draws(drawn(fn)); }

    asset_folder_t folder;
};

TEST_F(GalaxyFrame, UnknownPlanetsAreHiddenWithoutGlowUnlessInDebugMode) {
    build(3);
    know(2);
    StarmapPlanetKering = 0;
    rotate_stars();
    auto shown = [](int p) { return scene_slot(&PlanetId[p - 1])->hidden == 0 && scene_slot(&CloudId2[p - 1])->hidden == 0; };
    auto glow = [](int p) { return RealStars[p - 1][0].size; }; // planet p is the only one of type p
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(glow(1), 0);
    EXPECT_TRUE(shown(2));
    EXPECT_FLOAT_EQ(glow(2), 3); // csillagmeret 7 halved
    starmapszorzo = 2;
    rotate_stars();
    EXPECT_FLOAT_EQ(glow(2), 6);
    starmapszorzo = 1;
    DEBUGX = true;
    rotate_stars();
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(shown(3));
    // A slot past the planets in play is hidden.
    HanyBolygo = 2;
    rotate_stars();
    EXPECT_FALSE(shown(3));
    EXPECT_EQ(glow(3), 0);
}

TEST_F(GalaxyFrame, PlanetsCircleTheirGlowAndRadarSpheresSitOnThePlanet) {
    build(1);
    Bolygok[1].pTulaj = 1;
    Bolygok[1].pRadarRange = 3;
    RadarHatotav2[1][3] = 30;
    StarmapPlanetKering = 1.1f * 3.14159265f / 2; // a quarter turn with the period factor 1.1
    rotate_stars();
    const BoxType* body = scene_slot(&PlanetId[0]);
    EXPECT_NEAR(body->pos[1] * 1024, galaxy_x(1) - 3, 1e-3); // orbit radius 3
    EXPECT_NEAR(body->pos[2] * 1024, galaxy_y(1), 1e-3);
    const BoxType* sphere = scene_slot(&RRange[0]);
    EXPECT_NEAR(sphere->pos[1] * 1024, galaxy_x(1), 1e-3);
    EXPECT_FLOAT_EQ(sphere->basematrix[0][0], 30 * 0.05f / 50);
}

TEST_F(GalaxyFrame, NamesFadeOutAsTheCameraClosesInOnAPlanet) {
    BolygoTipus b{};
    AktIdo300Szazalek = 37;
    struct Case {
        float zoom;
        bool blinks;
        int brightness;
    };
    for (const Case c : {Case{300, false, 80}, {300, true, 37}, {589.9f, false, 80}, {590, false, 100},
                         {594.55f, true, 50}, {599.1f, false, 0}, {600, false, 0}}) {
        SCOPED_TRACE(c.zoom);
        StarmapZoom = c.zoom;
        b.pVillogas = c.blinks;
        EXPECT_EQ(StarmapNevFenyesseg(b, 80), c.brightness);
    }
}

TEST_F(GalaxyFrame, OwnedBlinkingOrStoryNamedPlanetsShowTheirNamesFadingAtTheCloseUp) {
    FakeTextures textures;
    textures.add("screen\\CHARSET.BMP", 256, 256);
    LoadKepToMemory(84);
    build(3);
    for (int p = 1; p <= 3; ++p) know(p);
    Bolygok[1].pTulaj = 2;
    Bolygok[3].pVillogas = 1;
    AktIdo300Szazalek = 60;
    StarmapZoom = 300;
    auto names = [] {
        std::vector<std::string> out;
        for (const drawn_text_t& t : drawn_texts(drawn(Show_Stars2d3d))) out.push_back(t.text);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"P1", "P3"})); // the unowned planet 2 shows none
    StoryAdat.ShowAllPlanetNames = 1;
    EXPECT_EQ(names(), (std::vector<std::string>{"P1", "P2", "P3"}));
    starmaphideflottak = true;
    EXPECT_TRUE(names().empty());
    starmaphideflottak = false;
    // Closing in the names fade; at 599.1 they reach brightness 0 and are not drawn.
    StarmapZoom = 594.55f;
    EXPECT_EQ(names().size(), 3u);
    StarmapZoom = 599.1f;
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(KiirStrSzinSzorzo, 100); // the remembered brightness is restored
}

TEST_F(GalaxyFrame, ArrowIsAShaftAndAHeadAndIsClippedOrDroppedBehindTheCamera) {
    build(1);
    const PONTTYPE from{0, 0, 0, 0}, to{0, 100, 0, 0};
    auto d = draws([&] { DrawArrow(&from, &to, 0xFF102030u, 1.5f, 1); });
    ASSERT_EQ(d.size(), 2u);
    ASSERT_EQ(d[0].vertices.size(), 6u); // the shaft: two triangles
    ASSERT_EQ(d[1].vertices.size(), 3u); // the head
    // From (320, 240) to (380, 240): the shaft 3 pixels wide, ending 10 pixels before the tip.
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, 320);
    EXPECT_FLOAT_EQ(d[0].vertices[0].y, 238.5f);
    EXPECT_FLOAT_EQ(d[0].vertices[2].x, 370);
    EXPECT_FLOAT_EQ(d[1].vertices[0].x, 380);
    EXPECT_FLOAT_EQ(d[1].vertices[0].y, 240);
    EXPECT_FLOAT_EQ(d[1].vertices[1].y, 240 + 2.5f * 1.5f);

    // Both ends behind the camera: nothing; one behind: clipped to finite points in front.
    const PONTTYPE high1{2000, 50, 0, 0}, high2{2000, 100, 0, 0};
    EXPECT_TRUE(draws([&] { DrawArrow(&high1, &high2, 0xFF102030u, 1.5f, 1); }).empty());
    d = draws([&] { DrawArrow(&from, &high1, 0xFF102030u, 1.5f, 1); });
    ASSERT_EQ(d.size(), 2u);
    for (const _D3DTLVERTEX& v : d[1].vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    // The same point twice has no direction.
    EXPECT_TRUE(draws([&] { DrawArrow(&from, &from, 0xFF102030u, 1.5f, 1); }).empty());
}

TEST_F(GalaxyFrame, OwnMovingFleetsGetArrowsAndTheSelectedOneItsWaypointsWithoutChangingTheWorld) {
    build(2);
    const int own = fleet(1, 0, 0);
    Flottak[own].fMozgasTipus = 1;
    Flottak[own].fCelTipus = 1;
    Flottak[own].fCelX = 2; // planet 2
    const int foreign = fleet(2, 50, 50);
    Flottak[foreign].fMozgasTipus = 2;
    Flottak[foreign].fCelX = 10;
    EXPECT_EQ(draws(Show_Flottak3d).size(), 2u); // one arrow: the own fleet's

    FlottaAddWaypoint(own, 100, 100);
    FlottaAddWaypoint(own, 120, 100);
    AktFleet = own;
    StarmapMode = 2;
    KellSelect = true;
    EXPECT_EQ(draws(Show_Flottak3d).size(), 6u); // the move and two waypoint legs

    // A wormhole end in sight of the local player is not discovered by the drawing.
    const int w = AddWormhole(5, 5, 300, 300);
    Flottak[Wormhole[w].flotta1].fLathato[EN] = 1;
    const uint64_t before = WorldHash();
    drawn([] {
        Show_Flottak3d();
        Show_Flottak2d();
        Show_Stars2d3d();
    });
    EXPECT_EQ(WorldHash(), before);
    EXPECT_EQ(Wormhole[w].felfedezve1, 0);
    starmaphideflottak = true;
    EXPECT_TRUE(draws(Show_Flottak3d).empty());
}

// --- Picking -----------------------------------------------------------------------------------------------------

// An enemy planet whose body circles 50 map units (30 pixels) below its star, 12 pixels in radius, and whose name is
// written under the star: an attack's pick takes the planet wherever the map draws it, the star's point (within half
// the pick radius), the body and the name, and not the space beside them.
TEST_F(GalaxyFrame, AnAttackPicksAnEnemyPlanetOnItsStarItsBodyAndItsName) {
    build(2);
    StarmapZoom = 300;
    know(1);
    know(2);
    Bolygok[2].pTulaj = 2;
    std::snprintf(Bolygok[2].pNev, sizeof Bolygok[2].pNev, "Ardent Reach");
    PlanetProperties[1][2] = 50;
    StarmapPlanetKering = 0;
    rotate_stars();
    const float k = 12 / (1024 * 0.6f);
    ScaleObja(&PlanetId[1], k, k, k);
    const float sx = 320 + 0.6f * galaxy_x(2), sy = 240 + 0.6f * galaxy_y(2);
    // The name: 12 letters of 6 pixels centred under the star, from sqrt(300 / 5) = 7 pixels below it.
    struct {
        const char* where;
        float dx, dy;
        bool picked;
    } const cases[] = {
        {"the star's point", 0, 0, true},
        {"7 pixels from the star's point", 7, 0, true},
        {"the body's middle", 0, 30, true},
        {"the body's rim", 11.5f, 30, true},
        {"7 pixels beyond the body's rim", 19, 30, true},
        {"8 pixels beyond the body's rim", 20.5f, 30, false},
        {"the name's first letter", -35, 9, true},
        {"the name's last letter", 35, 9, true},
        {"just past the name", 39, 9, false},
        {"between the name and the body", 30, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        int kind = 7;
        EXPECT_EQ(SelectNearestUnit(sx + c.dx, sy + c.dy, 0.5f, 0, &kind, false, true), c.picked ? 2 : 0);
        EXPECT_EQ(kind, c.picked ? 1 : 0);
    }
    // An unowned planet has no name written: its place takes no click.
    Bolygok[2].pTulaj = 0;
    int kind = 0;
    EXPECT_EQ(SelectNearestUnit(sx + 35, sy + 9, 0.5f, 0, &kind, false, false), 0);
    EXPECT_EQ(SelectNearestUnit(sx, sy + 30, 0.5f, 0, &kind, false, false), 2) << "its body still does";
    // An own planet's body takes the production redirect's click.
    Bolygok[2].pTulaj = EN;
    int found = 0;
    EXPECT_EQ(SelectNearestPlanet(sx + 11, sy + 30, 1, &found), 2);
    EXPECT_EQ(found, 1);
}

class GalaxyPick : public GalaxyFrame {
protected:
    void SetUp() override {
        GalaxyFrame::SetUp();
        galaxy_planets(4);
        galaxy_camera();
        StarmapZoom = 300;
    }
    // A map point shows at (320 + 0.6 x, 240 + 0.6 y).
    static int pick(float mx, float my, int current, int* kind, float scale = 1, bool hostile = false) {
        return SelectNearestUnit(320 + 0.6f * mx, 240 + 0.6f * my, scale, current, kind, false, hostile);
    }
};

TEST_F(GalaxyPick, OwnFleetsOnOneSpotCycleFromTheLargest) {
    const int three = fleet(1, 100, 100, 3), five = fleet(1, 100, 100, 5);
    int kind = -1;
    EXPECT_EQ(pick(100, 100, 0, &kind), five);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(pick(100, 100, five, &kind), three);
    EXPECT_EQ(pick(100, 100, three, &kind), five);
}

TEST_F(GalaxyPick, AnOwnFleetOfOneShipBeatsAForeignFleetOfFifty) {
    fleet(2, 100, 100, 50);
    const int own = fleet(1, 100, 100, 1);
    int kind = 0;
    EXPECT_EQ(pick(100, 100, 0, &kind), own);
}

TEST_F(GalaxyPick, RadiusGrowsWithTheZoomFromFifteenPixels) {
    struct Case {
        float zoom, scale, pixels;
        bool picked;
    };
    for (const Case c : {Case{300, 1, 14.5f, true}, {300, 1, 15.5f, false}, {100, 1, 14.5f, true},
                         {300, 0.5f, 7, true}, {300, 0.5f, 8, false}, {600, 1, 29.5f, true}, {600, 1, 30.5f, false}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " scale " << c.scale << " at " << c.pixels);
        Legacy_ResetAll();
        galaxy_camera();
        EN = 1;
        StarmapZoom = c.zoom;
        const int f = fleet(1, 0, 0);
        int kind = 0;
        EXPECT_EQ(SelectNearestUnit(320 + c.pixels, 240, c.scale, 0, &kind, false, false), c.picked ? f : 0);
        EXPECT_EQ(kind, c.picked ? 2 : 0);
    }
}

TEST_F(GalaxyPick, AtMostTenCandidatesFleetsFirst) {
    const float x = galaxy_x(1), y = galaxy_y(1);
    know(1);
    std::vector<int> fleets;
    for (int i = 0; i < 11; ++i) fleets.push_back(fleet(1, x, y));
    std::set<int> picked;
    int current = 0, kind = 0;
    for (int click = 0; click < 30; ++click) {
        current = pick(x, y, current, &kind);
        ASSERT_EQ(kind, 2);
        picked.insert(current);
    }
    EXPECT_EQ(picked, std::set<int>(fleets.begin(), fleets.begin() + 10)); // the eleventh and the planet never
}

TEST_F(GalaxyPick, SelectedPlanetGivesWayToAFleetOnItAndEmptySpacePicksNothing) {
    know(2);
    const int f = fleet(1, galaxy_x(2), galaxy_y(2));
    int kind = 0;
    EXPECT_EQ(pick(galaxy_x(2), galaxy_y(2), -2, &kind), f);
    EXPECT_EQ(kind, 2);
    kind = 7;
    EXPECT_EQ(pick(400, 400, 0, &kind), 0);
    EXPECT_EQ(kind, 0);
}

TEST_F(GalaxyPick, HiddenFleetsAndNonTargetsAreNeverCandidates) {
    const int hidden = fleet(2, 100, 100);
    Flottak[hidden].fAllapot |= fHidden;
    int kind = 0;
    EXPECT_EQ(pick(100, 100, 0, &kind), 0);
    DEBUGX = true;
    EXPECT_EQ(pick(100, 100, 0, &kind), hidden);
    DEBUGX = false;

    // Attack targeting: own and friendly fleets, own and unowned planets are no targets.
    const float x = galaxy_x(3), y = galaxy_y(3);
    know(3);
    fleet(1, x, y);
    Flottak[fleet(2, x, y)].fFlags |= fBarat;
    EXPECT_EQ(pick(x, y, 0, &kind, 0.5f, true), 0);
    Bolygok[3].pTulaj = 2;
    EXPECT_EQ(pick(x, y, 0, &kind, 0.5f, true), 3);
    EXPECT_EQ(kind, 1);
}

TEST_F(GalaxyPick, ProductionPanelPicksOnlyOwnPlanetsAndThePlaneUnderThePointer) {
    know(1);
    know(2);
    Bolygok[2].pTulaj = 1;
    int found = 7;
    EXPECT_EQ(SelectNearestPlanet(320 + 0.6f * galaxy_x(1), 240 + 0.6f * galaxy_y(1), 1, &found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(SelectNearestPlanet(320 + 0.6f * galaxy_x(2), 240 + 0.6f * galaxy_y(2), 1, &found), 2);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ftoi(-2.7f), -2);
    EXPECT_EQ(ftoi(1e20f), 0);
    KeyboardZoomKi = KeyboardRotateJobb = true;
    KeyboardZoomBe2 = 3;
    StarmapResetKeyboardAndMouse();
    EXPECT_FALSE(KeyboardZoomKi || KeyboardRotateJobb);
    EXPECT_EQ(KeyboardZoomBe2, 0);
}

// --- Fleet names -------------------------------------------------------------------------------------------------

// The rows of the fleets' names as the map chose them when it compared each candidate row with every planet's name
// and every name placed before it, one by one: the frame's own placement must choose the same.
class FleetNames : public GalaxyFrame {
protected:
    struct name_t {
        int x, y, w;
    };
    static constexpr int H = 6;

    static bool mark_point(const FlottaTipus& fl, int& sx, int& sy) {
        const PONTTYPE scene = StarmapScenePoint(0, fl.fx, fl.fy);
        PONTTYPE c, s;
        smRotatePoint(&scene, &c);
        if (!(c.z < 0)) return false;
        TransformPoint(&c, &s);
        if (!(std::fabs(s.x) < 1.0e6f && std::fabs(s.y) < 1.0e6f)) return false;
        sx = int(s.x);
        sy = int(s.y);
        return true;
    }

    // Fleet -> its name's place, for every fleet whose name is written.
    static std::map<int, name_t> compared_one_by_one() {
        std::vector<std::array<int, 4>> taken;
        for (int p = 1; p <= HanyBolygo; ++p) {
            int x, y, w, h;
            if (StarmapPlanetNameRect(p, x, y, w, h)) taken.push_back({x, y, w, h});
        }
        std::vector<int> lines;
        StarmapTextLineBoxes(lines);
        std::map<int, name_t> names;
        for (int f = 1; f <= OsszHanyFlotta; ++f) {
            const FlottaTipus& fl = Flottak[f];
            int sx, sy;
            if (!StarmapFlottaLathato(fl) || (fl.fFlags & fWormhole) || !(fl.fFlags & fNeveLatszik) ||
                !mark_point(fl, sx, sy))
                continue;
            const int w = 6 * int(std::min<size_t>(strnlen(fl.fNev, sizeof fl.fNev), 20));
            if (w == 0) continue;
            const int x = sx + 1 - w / 2;
            const auto on_lines = [&](int y) {
                for (size_t i = 0; i < lines.size(); i += 4)
                    if (x < lines[i + 2] && lines[i] < x + w && y < lines[i + 3] && lines[i + 1] < y + H) return true;
                return false;
            };
            const auto clear = [&](int y) {
                // A row above the screen's top is not written, so it is never a clear one.
                if (y < 0) return false;
                for (const auto& t : taken)
                    if (t[0] < x + w && x < t[0] + t[2] && t[1] < y + H && y < t[1] + t[3]) return false;
                return !on_lines(y);
            };
            const int under = sy + 9;
            std::optional<int> row;
            for (int y : {under, sy - 13, under + 7, under + 14, under + 21, under + 28})
                if (!row && clear(y)) row = y;
            if (!row && !on_lines(under)) row = under;
            // A row above the screen's top is not written.
            if (!row || *row < 0) continue;
            taken.push_back({x, *row, w, H});
            names[f] = name_t{x, *row, w};
        }
        return names;
    }

    static std::map<int, name_t> written() {
        std::map<int, name_t> names;
        for (int f = 1; f <= OsszHanyFlotta; ++f) {
            int x, y, w, h;
            if (StarmapFleetLabelRect(f, x, y, w, h)) {
                EXPECT_EQ(h, H);
                names[f] = name_t{x, y, w};
            }
        }
        return names;
    }

    // A frame of the map's names; the rows it chose against those compared one by one.
    void frame_places_as_compared(const char* what) {
        SCOPED_TRACE(what);
        drawn([] {
            Show_Stars2d3d();
            Show_Flottak2d();
        });
        const std::map<int, name_t> want = compared_one_by_one(), got = written();
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(got.size(), want.size());
        int differ = 0;
        for (const auto& [f, n] : want) {
            auto it = got.find(f);
            if (it == got.end() || it->second.x != n.x || it->second.y != n.y || it->second.w != n.w) {
                if (++differ <= 5)
                    ADD_FAILURE() << "fleet " << f << ": compared one by one " << n.x << "," << n.y << " w " << n.w
                                  << ", written " << (it == got.end() ? "nowhere" : std::to_string(it->second.x) +
                                                                                        "," + std::to_string(it->second.y));
            }
        }
        EXPECT_EQ(differ, 0);
    }

    static int named_fleet(int owner, float x, float y, const char* name) {
        const int f = fleet(owner, x, y);
        std::snprintf(Flottak[f].fNev, sizeof Flottak[f].fNev, "%s", name);
        Flottak[f].fFlags |= fNeveLatszik;
        return f;
    }
    static std::string name_of(int i) {
        static const char* const words[] = {"Vanguard", "Ion", "Home Guard", "Seventh Reach Patrol", "Ka", "Ember"};
        return std::string(words[i % 6]) + (i % 4 ? " " + std::to_string(i) : "");
    }
};

// Owned planets with names, and the map's text lines at the top left.
void named_planets_and_lines() {
    for (int p = 1; p <= HanyBolygo; ++p) {
        Bolygok[p].pFelderites[EN] = 1;
        Bolygok[p].pTulaj = uint8_t(p % 3);
        std::snprintf(Bolygok[p].pNev, sizeof Bolygok[p].pNev, "%s", p % 5 ? "Ardent Reach" : "Io");
    }
    StarmapZoom = 300;
    Szovegek[0] = "Months left: 12";
    Szovegek[1] = "A fleet of the Kharan arrived at Io";
}

TEST_F(FleetNames, EachFrameChoosesTheRowsOfNamesComparedOneByOne) {
    struct world_t {
        const char* what;
        void (*fleets)();
    } const worlds[] = {
        {"a grid of 500 fleets over the map",
         [] {
             for (int i = 0; i < 500; ++i)
                 named_fleet(1 + i % 5, float(i % 25) * 24 - 300, float(i / 25) * 14 - 140, name_of(i).c_str());
         }},
        {"60 fleets on one spot, most names under what they met",
         [] {
             for (int i = 0; i < 60; ++i) named_fleet(1, 15, 30, name_of(i).c_str());
         }},
        {"fleets at the top left under the text lines",
         [] {
             for (int i = 0; i < 120; ++i)
                 named_fleet(1, -520 + float(i % 12) * 25, -360 + float(i / 12) * 9, name_of(i).c_str());
         }},
        {"fleets far off the screen on every side and across its edges",
         [] {
             for (int i = 0; i < 200; ++i) {
                 const float far = i % 2 ? 90000.0f : 560.0f;
                 named_fleet(1, (i % 4 - 1.5f) * far + float(i % 7), (i / 4 % 4 - 1.5f) * far * 0.7f,
                             name_of(i).c_str());
             }
         }},
    };
    for (const world_t& w : worlds) {
        SCOPED_TRACE(w.what);
        TearDown();
        SetUp();
        build(200);
        named_planets_and_lines();
        w.fleets();
        frame_places_as_compared("the first frame");
        Kozeppont.x += 7.5f; // the view moves
        frame_places_as_compared("after the view moved");
        StarmapZoom = 450;
        frame_places_as_compared("after the zoom changed the planets' names' rows");
        Flottak[1].fx += 3;
        frame_places_as_compared("after a fleet moved");
        std::snprintf(Flottak[2].fNev, sizeof Flottak[2].fNev, "Renamed Far Longer");
        frame_places_as_compared("after a fleet was renamed");
        Szovegek[2] = "A third line of the log that runs long across the map's corner";
        frame_places_as_compared("after a line joined the log");
    }
}

// Two fleets on one spot at the screen's top: the first name takes the row under the mark, the row above lies
// off the screen, and the second name stands on the next row down (it was dropped, the row above taken for it).
TEST_F(FleetNames, ANameAtTheScreensTopGoesDownWhenTheRowAboveLiesOffTheScreen) {
    build(3);
    for (int p = 1; p <= HanyBolygo; ++p) Bolygok[p].pNev[0] = 0;
    const int probe = named_fleet(1, 0, 0, "Probe");
    int sx = 0, sy = 0;
    float y = 0;
    // The map's point whose mark stands a few pixels below the screen's top.
    for (; y > -2000; y -= 1) {
        Flottak[probe].fy = y;
        if (mark_point(Flottak[probe], sx, sy) && sy >= 2 && sy <= 6) break;
    }
    ASSERT_TRUE(sy >= 2 && sy <= 6) << "no point of the map near the screen's top";
    Flottak[probe].fFlags &= ~fNeveLatszik;
    const int first = named_fleet(1, Flottak[probe].fx, y, "Vanguard");
    const int second = named_fleet(1, Flottak[probe].fx, y, "Vanguard 2");
    drawn([] {
        Show_Stars2d3d();
        Show_Flottak2d();
    });
    const std::map<int, name_t> names = written();
    ASSERT_TRUE(names.count(first));
    ASSERT_TRUE(names.count(second)) << "the second name was dropped";
    EXPECT_EQ(names.at(first).y, sy + 9);
    EXPECT_EQ(names.at(second).y, sy + 9 + H + 1);
}

TEST_F(FleetNames, AFrameWhereNothingMovedKeepsTheRowsOfTheFrameBefore) {
    build(200);
    named_planets_and_lines();
    for (int i = 0; i < 100; ++i) named_fleet(1, float(i % 10) * 20 - 100, float(i / 10) * 12 - 60, name_of(i).c_str());
    const auto frame = [] { drawn(Show_Flottak2d); };
    frame();
    EXPECT_GT(StarmapFleetLabelTests(), 0);
    const std::map<int, name_t> first = written();
    frame();
    EXPECT_EQ(StarmapFleetLabelTests(), 0) << "nothing moved: the rows were kept";
    const std::map<int, name_t> again = written();
    ASSERT_EQ(again.size(), first.size());
    for (const auto& [f, n] : first) EXPECT_EQ(again.at(f).y, n.y) << f;
    // Each input of the placement gives a new one.
    const std::function<void()> changes[] = {
        [] { Kozeppont.y += 2; },
        [] { Flottak[5].fy += 5; },
        [] { Flottak[6].fFlags &= ~fNeveLatszik; },
        [] { Bolygok[4].pTulaj = 0; },
        [] { SzovegEltolas += 1; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        frame();
        EXPECT_GT(StarmapFleetLabelTests(), 0);
        frame();
        EXPECT_EQ(StarmapFleetLabelTests(), 0);
    }
}

} // namespace
