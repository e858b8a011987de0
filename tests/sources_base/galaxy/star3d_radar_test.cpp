// The galaxy map's radar display and effects: rings of marks and the outline of overlapping ranges, swallowed and
// ringed circles, the spheres' fade and the radar map's window; the space stations of a close-up and their hot
// zones, the wormhole swirls and end markers.
#include "sources_base/galaxy/star3d_radar.h"

#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/particles.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

// Fixture for the radar and map-effect tests. The code under test keeps its circles, marks, fleets
// and scene in globals, so every test starts from a full reset and a small galaxy of two players
// and four planets, seen at zoom 300. Circles (RadarKorok) and marks (RadarPontok) are counted
// from 1, and a circle owns the marks from its first to its last.
class GalaxyRadar : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        galaxy_archives(folder);
        EN = 1;
        ProgramPlayers = ProgramPlayers2 = 2;
        // The planet count decides the sphere slots: RRange 0 to 3 belong to these planets, so the
        // first fleet's sphere is in slot 4.
        galaxy_planets(4);
        OptionsKellRadarRange = true;
        Init3dStarmap();
        galaxy_camera();
        StarmapZoom = 300;
    }
    // Resets again so that nothing left in the globals reaches a test outside this fixture.
    void TearDown() override { Legacy_ResetAll(); }

    // Counts the marks that still name the circle. A removed mark has its circle set to 0, so it
    // drops out of the count while keeping its place in the list.
    static int kept_marks(int circle) {
        int n = 0;
        for (int m = 1; m <= HanyRadarPont; ++m) n += RadarPontok[m].circle == circle;
        return n;
    }
    // The slot must hold a loaded box, because the pointer is dereferenced unchecked and
    // scene_slot gives null for a removed one.
    static const BoxType& sphere(int slot) { return *scene_slot(&RRange[slot]); }

    asset_folder_t folder;
};

TEST_F(GalaxyRadar, RingsHaveSixteenToThirtyTwoMarksOnTheCircle) {
    // The radii sit on the steps of the mark count: 35 is already in the 24 group, 69 is still in
    // it, and 70 moves to 32.
    for (const auto& [radius, marks] : {std::pair{30.0f, 16}, {35.0f, 24}, {69.0f, 24}, {70.0f, 32}}) {
        SCOPED_TRACE(radius);
        // RadarRangeReszKi appends to the lists, so both counts go back to 0 to make the next ring
        // circle 1 with its marks starting at 1.
        HanyRadarKor = HanyRadarPont = 0;
        RadarRangeReszKi(1, 10, 20, radius);
        ASSERT_EQ(HanyRadarPont, marks);
        EXPECT_EQ(RadarKorok[1].first, 1);
        EXPECT_EQ(RadarKorok[1].last, marks);
        for (int m = 1; m <= marks; ++m)
            EXPECT_NEAR(std::hypot(RadarPontok[m].x - 10, RadarPontok[m].y - 20), radius, 1e-3);
    }
}

TEST_F(GalaxyRadar, OnePlanetOfReachThirtyKeepsItsSixteenMarksAndShowsItsSphere) {
    Bolygok[1].pTulaj = 1;
    Bolygok[1].pRadarRange = 3;
    // The planet stores a range level, not a distance. Level 3 of player 1 is looked up in this
    // table and gives the reach of 30, which in turn gives 16 marks.
    RadarHatotav2[1][3] = 30;
    RadarRangeKi();
    EXPECT_EQ(HanyRadarKor, 1);
    EXPECT_EQ(HanyRadarRangeElem, 16);
    EXPECT_EQ(FStars[2].count, 16);
    // The mask leaves 0x000000FF, so the top byte must be 0 here. That byte is the dimming, which
    // rises to 255 once the map is dark.
    EXPECT_EQ(RadarRange[0].color, 0xFF0000FFu & 0x000000FFu); // red, full strength
    EXPECT_EQ(sphere(0).hidden, 0);
    EXPECT_FLOAT_EQ(sphere(0).transparency, 0.9f);
    // The spheres fade out as the camera closes in on a planet; the map's darkness hides them.
    StarmapZoom = 590;
    RadarRangeKi();
    EXPECT_FLOAT_EQ(sphere(0).transparency, 1);
    // At strength 0 the sphere is hidden outright, while the marks remain in the list and are only
    // dimmed.
    starmaperosseg = 0;
    RadarRangeKi();
    EXPECT_EQ(sphere(0).hidden, 1);
    EXPECT_EQ(RadarRange[0].color >> 24, 255u); // drawn at full dim
}

TEST_F(GalaxyRadar, OverlappingRangesKeepTheirOutlineAndSwallowedOnesGo) {
    RadarRangeReszKi(1, 0, 0, 30);   // a planet
    RadarRangeReszKi(2, 0, 0, 30);   // an equal planet on the same spot
    RadarRangeReszKi(3, 40, 0, 30);  // overlapping
    // Circles numbered up to this limit count as planets' and later ones as fleets', so it has to
    // be set between adding the two kinds.
    StarmapRadarFlottaHatar = 3;
    // The centre is about 7.1 from the first planet's, well under the 30 - 10 = 20 that would let
    // the small circle reach the edge, so it is swallowed whole.
    RadarRangeReszKi(-1, 5, 5, 10);  // a small fleet range inside the first planet's
    CopyRadarParticles();
    EXPECT_FALSE(RadarKorok[1].removed);
    EXPECT_FALSE(RadarKorok[2].removed);
    EXPECT_TRUE(RadarKorok[4].removed);
    EXPECT_EQ(kept_marks(4), 0);
    // The equal circles keep their marks on the circle (none lies inside the other by more than the margin).
    EXPECT_GT(kept_marks(1) + kept_marks(2), 0);
    // The overlapping third loses the marks inside the first two.
    EXPECT_LT(kept_marks(3), 16);
    // Only the marks facing the first two circles go; those on the far side, out to x = 70, still
    // form the outline.
    EXPECT_GT(kept_marks(3), 0);
    for (int m = 1; m <= HanyRadarPont; ++m) {
        if (RadarPontok[m].circle == 3) {
            // A mark goes when its squared distance is at most 30 * 30 - 1 = 899, so those left
            // lie beyond about 29.98; 29 leaves room for rounding.
            EXPECT_GT(std::hypot(RadarPontok[m].x, RadarPontok[m].y), 29);
        }
    }
}

TEST_F(GalaxyRadar, PlanetRangeRingedByEqualOnesLosesItsSphere) {
    RadarRangeReszKi(1, 0, 0, 30);
    // Six equal circles stand 60 degrees apart at distance 25. Each covers acos(12.5 / 30), about
    // 65 degrees, to either side of its direction, so neighbouring arcs overlap and the whole rim
    // of circle 1 is covered.
    for (int k = 0; k < 6; ++k) {
        const float a = float(k) * 3.14159265f / 3;
        RadarRangeReszKi(2 + k, 25 * std::cos(a), 25 * std::sin(a), 30);
    }
    // Ringing is tried only among planet circles, so all seven have to fall within the limit.
    StarmapRadarFlottaHatar = HanyRadarKor;
    CopyRadarParticles();
    EXPECT_TRUE(RadarKorok[1].removed);
    EXPECT_EQ(kept_marks(1), 0);
}

TEST_F(GalaxyRadar, FleetCirclesTakeTheFleetSphereSlotsInOrder) {
    const int f = FlottaNew("R", 1, 0, 100, 50, 0.0f);
    Flottak[f].fRadar = 20;
    RadarRangeKi();
    ASSERT_EQ(HanyRadarKor, 1);
    // The sign tells the owner's kind: planets are passed as positive numbers and fleets as
    // negative ones.
    EXPECT_EQ(RadarKorok[1].source, -f);
    const BoxType& s = sphere(4); // the first fleet slot after the four planets'
    EXPECT_EQ(s.hidden, 0);
    // Scene positions are map units divided by 1024, hence the factor back.
    EXPECT_NEAR(s.pos[1] * 1024, 100, 1e-3);
    EXPECT_FLOAT_EQ(s.basematrix[0][0], 20 * 0.05f / 50);
    EXPECT_EQ(sphere(5).hidden, 1);
    EXPECT_EQ(RadarRange[0].color & 0xFFFFFF, 0xC04000u); // a fleet's marks: blue and green
}

TEST_F(GalaxyRadar, LimitsOfCirclesMarksAndParticles) {
    // The circles stand 1000 apart with a reach of 80, so none touches another and no mark is
    // removed; only the capacities limit the result. With 32 marks to a ring, the 4000 marks are
    // used up after 125 circles, yet circles are still taken up to 400.
    for (int i = 0; i < 450; ++i) RadarRangeReszKi(1, float(i) * 1000, 0, 80);
    EXPECT_EQ(HanyRadarKor, 400);
    EXPECT_EQ(HanyRadarPont, 4000);
    // A circle added after the marks ran out must not point past the end of the mark list.
    EXPECT_LE(RadarKorok[400].last, 4000);
    StarmapRadarFlottaHatar = 400;
    CopyRadarParticles();
    EXPECT_EQ(HanyRadarRangeElem, 999);
}

// The circles and marks that stay, each circle compared with every other one by one in number order: the marks of
// j inside i go, j goes when i swallows it, and i goes when equal planet circles ring it.
struct radar_kept_t {
    // In ascending order, so two results can be compared directly.
    std::vector<int> removed;     // circle numbers
    // Entry 0 is mark 1, since the game's list counts from 1.
    std::vector<int> mark_circle; // each mark's circle, 0 when removed
};

// Tells whether arcs of a rim, given as start and end angles in radians, together cover the full
// turn. It starts from the arc with the smallest start and keeps extending the covered end with
// arcs that contain it. In degrees, the six arcs of the ringed planet above start at 54.6 and must
// reach 414.6; the end moves from 185.4 through 245.4, 305.4 and 365.4 to 425.4 or beyond. The
// list must not be empty.
bool ringed(std::vector<std::pair<float, float>> arcs) {
    size_t b = 0;
    for (size_t i = 1; i < arcs.size(); ++i)
        if (arcs[i].first < arcs[b].first) b = i;
    std::vector<bool> used(arcs.size(), false);
    used[b] = true;
    const float end = arcs[b].first + 2 * PI_F;
    // The small step past each end lets arcs join across a gap of up to 0.005 radians, so rounding
    // doesn't break a closed ring.
    float pos = arcs[b].second + 0.005f;
    // The arcs are unsorted, so passes repeat until one adds nothing. Each arc is used once, which
    // bounds the loop.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < arcs.size(); ++i)
            if (!used[i] && arcs[i].first <= pos && pos <= arcs[i].second) {
                pos = arcs[i].second + 0.005f;
                used[i] = moved = true;
            }
    }
    return pos >= end;
}

// The plain reference for CopyRadarParticles. It works on copies and leaves the game's lists
// alone, but it must run before CopyRadarParticles, which writes its removals into those lists.
radar_kept_t compared_one_by_one() {
    // One element more than the count, so that the unused element 0 is copied too and the numbers
    // stay the same as in the game's lists.
    std::vector<RadarKorTipus> k(RadarKorok, RadarKorok + HanyRadarKor + 1);
    std::vector<RadarPontTipus> m(RadarPontok, RadarPontok + HanyRadarPont + 1);
    const auto d2_of = [](float ax, float ay, float bx, float by) {
        return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
    };
    // Takes marks off circle c: either all of them, or only those within the squared distance
    // limit2 of the given centre.
    const auto remove_marks = [&](int c, bool inside_only, float cx, float cy, float limit2) {
        for (int p = k[c].first; p <= k[c].last && p <= HanyRadarPont; ++p)
            if (m[p].circle != 0 && (!inside_only || d2_of(m[p].x, m[p].y, cx, cy) <= limit2)) m[p].circle = 0;
    };
    for (int i = 1; i <= HanyRadarKor; ++i) {
        // A circle already swallowed or ringed no longer removes anything, so the result depends
        // on going in number order.
        if (k[i].removed) continue;
        const float cx = k[i].x, cy = k[i].y, r = k[i].radius;
        std::vector<std::pair<float, float>> arcs;
        for (int j = 1; j <= HanyRadarKor; ++j) {
            if (j == i || k[j].removed) continue;
            const float d2 = d2_of(cx, cy, k[j].x, k[j].y), rj = k[j].radius;
            // Circles that just touch, with the distance equal to the sum of the radii, are still
            // compared.
            if (!(d2 <= (r + rj) * (r + rj))) continue;
            // Circle j is swallowed only if i is larger and j lies inside it to within the margin.
            // With radii 30 and 20, distance 10 gives 101 <= 100, false, so j goes; distance 11
            // gives 101 <= 121, true, so j only loses marks. Equal circles never swallow each
            // other.
            if (r <= rj || (r - rj) * (r - rj) + 1 <= d2) {
                // The 1 taken from the square keeps marks lying on the rim itself, so two equal
                // circles on one spot don't erase each other's outline.
                remove_marks(j, true, cx, cy, r * r - 1);
            } else {
                remove_marks(j, false, 0, 0, 0);
                k[j].removed = 1;
            }
            // An arc counts only between two planet circles of equal reach with j's centre inside
            // i. Circles on practically the same spot are left out, as they have no direction and
            // d would be near zero in the divisions below.
            if (d2 <= r * r && r == rj && i <= StarmapRadarFlottaHatar && j <= StarmapRadarFlottaHatar && d2 > 0.01f) {
                const float d = std::sqrt(d2);
                // The arc cosine gives only 0 to pi, so directions with negative y are mirrored
                // into the other half turn.
                float a = std::acos(std::clamp((k[j].x - cx) / d, -1.0f, 1.0f));
                if (k[j].y - cy < 0) a = 2 * PI_F - a;
                // Half the width of the part of i's rim that lies inside j. For distance 25 and
                // radius 30 it is acos(0.4167), about 1.14 radians.
                const float w = std::acos(std::clamp(d / 2 / r, -1.0f, 1.0f));
                // Moves an arc that would start below 0 on by a full turn, so ringed can compare
                // the starts as plain numbers.
                if (a < w) a += 2 * PI_F;
                arcs.push_back({a - w, a + w});
            }
        }
        // Each arc spans less than half a turn, so two cannot close the ring.
        if (arcs.size() >= 3 && ringed(arcs)) {
            remove_marks(i, false, 0, 0, 0);
            k[i].removed = 1;
        }
    }
    radar_kept_t kept;
    for (int i = 1; i <= HanyRadarKor; ++i)
        if (k[i].removed) kept.removed.push_back(i);
    for (int p = 1; p <= HanyRadarPont; ++p) kept.mark_circle.push_back(m[p].circle);
    return kept;
}

// Reads the outcome from the game's own lists in the same form as the reference, so it is
// meaningful only after CopyRadarParticles.
radar_kept_t kept_now() {
    radar_kept_t kept;
    for (int i = 1; i <= HanyRadarKor; ++i)
        if (RadarKorok[i].removed) kept.removed.push_back(i);
    for (int p = 1; p <= HanyRadarPont; ++p) kept.mark_circle.push_back(RadarPontok[p].circle);
    return kept;
}

TEST_F(GalaxyRadar, CirclesKeepWhatComparingEachWithEveryOtherKeeps) {
    struct layout_t {
        const char* what;
        void (*circles)(std::mt19937& random);
    } const layouts[] = {
        {"the galaxy map of the benchmark: a dozen planets, 167 fleets of reach 20 on a grid",
         [](std::mt19937&) {
             for (int p = 0; p < 12; ++p)
                 RadarRangeReszKi(p + 1, float(p % 4) * 150 - 225, float(p / 4) * 90 - 90, 30 + 10 * float(p % 5));
             // Set here, between the two loops, so that the twelve planets are within the limit
             // and the fleets beyond it.
             StarmapRadarFlottaHatar = HanyRadarKor;
             for (int f = 0; f < 500; f += 3)
                 RadarRangeReszKi(-f - 1, float(f % 25) * 24 - 300, float(f / 25) * 14 - 140, 20);
         }},
        {"400 circles of the planets' and fleets' reaches packed close, the most there can be",
         [](std::mt19937& random) {
             std::uniform_real_distribution<float> at(-150, 150);
             std::uniform_int_distribution<int> level(3, 7);
             // Reaches come in steps of 10 from 30 to 70, so many circles are exactly equal, which
             // ringing requires.
             for (int i = 0; i < 200; ++i) RadarRangeReszKi(i + 1, at(random), at(random), 10 * float(level(random)));
             StarmapRadarFlottaHatar = HanyRadarKor;
             // These would make 450 circles, so the last 50 find the list full.
             for (int i = 0; i < 250; ++i)
                 RadarRangeReszKi(-i - 1, at(random), at(random), 10 * float(level(random) - 1));
         }},
        {"400 circles of any reach",
         [](std::mt19937& random) {
             std::uniform_real_distribution<float> at(-120, 120), reach(5, 75);
             for (int i = 0; i < 400; ++i) RadarRangeReszKi(i + 1, at(random), at(random), reach(random));
             StarmapRadarFlottaHatar = 200;
         }},
        {"equal planet circles on a jittered lattice, many ringed by others",
         [](std::mt19937& random) {
             std::uniform_real_distribution<float> jitter(-4, 4);
             // With a spacing of 24, a reach of 30 and at most 4 of jitter, the nearest
             // neighbours' centres mostly fall inside each other, which gives many closed rings.
             for (int i = 0; i < 150; ++i)
                 RadarRangeReszKi(i + 1, float(i % 15) * 24 + jitter(random), float(i / 15) * 24 + jitter(random), 30);
             StarmapRadarFlottaHatar = HanyRadarKor;
         }},
        {"circles on one spot, touching exactly, inside by the margin, and alone",
         [](std::mt19937&) {
             RadarRangeReszKi(1, 0, 0, 30);
             RadarRangeReszKi(2, 0, 0, 30);
             RadarRangeReszKi(3, 50, 0, 20);   // touches the first two
             RadarRangeReszKi(4, 10, 0, 20);   // inside the first by exactly the margin
             // One unit further out than circle 4, so the first circle takes only some of its
             // marks.
             RadarRangeReszKi(5, 11, 0, 20);
             RadarRangeReszKi(6, 0, 0, 70);    // swallows the rest
             StarmapRadarFlottaHatar = 3;
             // A row 100 apart with reach 20, far from the rest: none of these touches another
             // circle, and all must stay whole.
             for (int i = 0; i < 70; ++i) RadarRangeReszKi(-i - 1, 1000 + float(i) * 100, 0, 20);
         }},
    };
    for (const layout_t& l : layouts) {
        SCOPED_TRACE(l.what);
        HanyRadarKor = HanyRadarPont = 0;
        StarmapRadarFlottaHatar = 0;
        // A fixed seed, so a failing layout comes out the same on the next run.
        std::mt19937 random(7);
        l.circles(random);
        ASSERT_GT(HanyRadarKor, 1);
        const radar_kept_t want = compared_one_by_one();
        CopyRadarParticles();
        const radar_kept_t got = kept_now();
        EXPECT_EQ(got.removed, want.removed);
        EXPECT_EQ(got.mark_circle, want.mark_circle);
        int kept_marks = 0;
        for (int c : want.mark_circle) kept_marks += c != 0;
        // The particle list is filled from the kept marks and stops at 999.
        EXPECT_EQ(HanyRadarRangeElem, std::min(kept_marks, 999));
    }
}

// Circles of the planets' and fleets' reaches packed close, rebuilt as RadarRangeKi rebuilds them every frame.
void packed_circles() {
    HanyRadarKor = HanyRadarPont = 0;
    // Seeded anew on each call, so two calls build exactly the same circles and marks. The test of
    // the kept removal depends on it.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> at(-150, 150);
    std::uniform_int_distribution<int> level(3, 7);
    for (int i = 0; i < 120; ++i) RadarRangeReszKi(i + 1, at(random), at(random), 10 * float(level(random)));
    // Circles 1 to 120 are planets' and 121 to 270 fleets'. The changes in the next test pick
    // their circle numbers by this.
    StarmapRadarFlottaHatar = HanyRadarKor;
    for (int i = 0; i < 150; ++i) RadarRangeReszKi(-i - 1, at(random), at(random), 10 * float(level(random) - 1));
}

// CopyRadarParticles may reuse its last removal if its input is the same. Each round builds the
// circles, builds them again unchanged, which must need no circle tests, and then builds them with
// one small change, which must be noticed. The result is checked against the reference both times.
TEST_F(GalaxyRadar, CirclesThatCameAsBeforeKeepWhatTheFrameBeforeRemoved) {
    struct change_t {
        const char* what;
        void (*apply)();
    } const changes[] = {
        {"a fleet's circle moved a little", [] { RadarKorok[130].x += 0.001f; }},
        {"a planet's reach grew", [] { RadarKorok[7].radius += 10; }},
        {"the last circle gone", [] { --HanyRadarKor; }},
        {"one circle fewer among the planets'", [] { --StarmapRadarFlottaHatar; }},
        {"a mark moved", [] { RadarPontok[200].y -= 0.5f; }},
        {"a mark taken off its circle", [] { RadarPontok[9].circle = 0; }},
        {"a circle given as removed", [] { RadarKorok[3].removed = 1; }},
    };
    for (const change_t& c : changes) {
        SCOPED_TRACE(c.what);
        packed_circles();
        CopyRadarParticles();
        // The round before ended on changed circles, so this first copy has to compare afresh.
        EXPECT_GT(StarmapRadarCircleTests(), 0);
        // The same circles and marks again, as the next frame of a still map builds them.
        packed_circles();
        // Taken from the rebuilt lists, before the copy writes its removals into them.
        radar_kept_t want = compared_one_by_one();
        CopyRadarParticles();
        EXPECT_EQ(StarmapRadarCircleTests(), 0) << "the removal of the frame before was not kept";
        EXPECT_EQ(kept_now().removed, want.removed);
        EXPECT_EQ(kept_now().mark_circle, want.mark_circle);
        // Built again because the last copy marked removals in the lists; this way the change
        // below is the only difference from the remembered input.
        packed_circles();
        c.apply();
        want = compared_one_by_one();
        CopyRadarParticles();
        EXPECT_GT(StarmapRadarCircleTests(), 0) << "compared nothing after the change";
        EXPECT_EQ(kept_now().removed, want.removed);
        EXPECT_EQ(kept_now().mark_circle, want.mark_circle);
    }
}

TEST_F(GalaxyRadar, RadarMapDrawsWhatIsInsideItsWindowAndRestoresTheClip) {
    const int inside = FlottaNew("R", 1, 0, 0, 0, 0.0f);       // the map's centre: (320, 420)
    const int border = FlottaNew("R", 1, 0, 300, 0, 0.0f);     // x 274: on the border, not drawn
    (void)inside;
    (void)border;
    // Draws the radar map anew on each call and counts the draws of four vertices, which stand for
    // the fleet's filled mark.
    const auto fills = [] {
        int n = 0;
        for (const TlvDraw& d : tlv_draws(drawn(GFX_StarmapRadar))) n += d.vertices.size() == 4;
        return n;
    };
    EXPECT_EQ(fills(), 1);
    // Drawing narrows the clip to the radar window, so the full-screen limits must be back
    // afterwards.
    EXPECT_EQ(HatarY2, 479);
    EXPECT_EQ(HatarYm, 480);
    Belep = true;
    EXPECT_TRUE(tlv_draws(drawn(GFX_StarmapRadar)).empty());
}

// --- Stations and particles --------------------------------------------------------------------------------------

TEST_F(GalaxyRadar, StationsFadeInPastZoom580WithHotZonesNamingTheirDesigns) {
    Bolygok[1].pTulaj = 1;
    Bolygok[1].pSpBaseHany = 10;
    AktPlanet = 1;
    StarmapMode = 1;
    StarmapPlanetInfoMod = true;
    // At zoom 580 the stations are in the scene but fully transparent, with their hot zones off;
    // at 600 they are opaque and the zones work.
    for (const auto& [zoom, transparency, zones] : {std::tuple{580.0f, 1.0f, false}, {600.0f, 0.0f, true}}) {
        SCOPED_TRACE(zoom);
        StarmapZoom = zoom;
        StarmapForgatEsMozgatUrallomasok();
        for (int b = 0; b < 10; ++b) {
            const BoxType& s = *scene_slot(&StarmapUrallomasIDk[b][0]);
            EXPECT_EQ(s.hidden, 0);
            EXPECT_FLOAT_EQ(s.transparency, transparency);
            EXPECT_EQ(Mouse_Szoveg_OnOff_Lekerdez(101 + b), zones);
            if (zones) {
                // The zone's number and its place in the array differ: number 101 + b is stored 30
                // entries further on.
                const MouseSzovegTipus& z = MouseSzoveg[101 + b + 30];
                EXPECT_EQ(z.szin, 0); // a rectangle, no colour key
                EXPECT_EQ(z.szelesseg, 80);
                EXPECT_EQ(z.magassag, 80);
            }
        }
    }
    // Another empire's planet shows none.
    Bolygok[1].pTulaj = 2;
    StarmapForgatEsMozgatUrallomasok();
    EXPECT_EQ(scene_slot(&StarmapUrallomasIDk[0][0])->hidden, 1);
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(101));
}

TEST_F(GalaxyRadar, SwirlsRiseToThePlaneAboveTheirEndAndUnknownEndsShowNoMarker) {
    AktKep = 2;
    const int w = AddWormhole(0, 0, 100, 100);
    const auto step = [] {
        for (int k = 0; k < 5; ++k) FrissitStarmapParticles();
    };
    step();
    EXPECT_EQ(StarmapParticles.count, 0); // the ends are unknown: no swirl
    // The markers of unknown ends keep their particles and are only given size 0, so the size has
    // to be checked, not the count.
    for (int i = 0; i < StarmapWormHoleParticles.count; ++i) EXPECT_EQ(StarmapWormHoleParticles.particles[i]->size, 0);
    // Only the first end becomes known, so the second end's markers must stay at size 0.
    Wormhole[w].felfedezve1 = 1;
    step();
    ASSERT_GT(StarmapParticles.count, 0);
    int markers = 0;
    for (int i = 0; i < StarmapWormHoleParticles.count; ++i) {
        const float s = StarmapWormHoleParticles.particles[i]->size;
        if (s > 0) {
            ++markers;
            EXPECT_GE(s, 1.0f);
            EXPECT_LE(s, 1.9f + 1e-5f);
        }
    }
    EXPECT_EQ(markers, 2); // the two colour layers of end 1
    // A swirl that reaches the height 2.5 goes on that step.
    struct Particle* q = StarmapParticles.particles[0];
    ASSERT_NE(q, nullptr);
    // The swirl's height runs along x. From 2.4, a velocity of 0.2 carries it to 2.6, past the
    // limit of 2.5.
    q->pos.x = 2.4f;
    q->vel = PONTTYPE{0.2f, 0, 0, 0};
    // Read before the step, because the particle is gone from its slot afterwards and q must not
    // be used any more.
    const int before = q->fade;
    step();
    EXPECT_EQ(StarmapParticles.particles[0], nullptr);
    EXPECT_GT(before, 30);
}

TEST_F(GalaxyRadar, EnlargedFleetModelTurnsBesideThePanelUntilRemoved) {
    InfoForgatAlap(); // not loaded: nothing
    // An empty box takes the place of the fleet model, and the loaded flag is set by hand, so the
    // turning code runs without loading a mesh.
    AddNullBox(mainxvb, &FlottaInfoSzinesAlapId);
    SetRelative(&FlottaInfoSzinesAlapId, false);
    FlottaInfoSzinesAlapIdBetoltve = true;
    InfoAlapRotation = 0.5f;
    InfoForgatAlap();
    const BoxType* s = scene_slot(&FlottaInfoSzinesAlapId);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->pos[0] * 1024, 150);
    EXPECT_FLOAT_EQ(s->pos[1] * 1024, -150);
    EXPECT_FLOAT_EQ(s->pos[2] * 1024, -600);
    InfoRemoveAlap();
    EXPECT_FALSE(FlottaInfoSzinesAlapIdBetoltve);
    // Removal must clear both the flag and the scene slot, since InfoForgatAlap goes by the flag.
    EXPECT_EQ(scene_slot(&FlottaInfoSzinesAlapId), nullptr);
}

} // namespace
