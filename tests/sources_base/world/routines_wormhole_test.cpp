/*
 * Checks how wormholes are created and what particles their ends give off. AddWormhole fills a
 * record, creates a fleet for each end and adds four elements to the WormHoles list, each with one
 * lasting particle. Refreshing the elements then adds swirl particles to StarmapParticles, but
 * only for an end that is discovered or in developer mode. The swirl is random, so the tests seed
 * the presentation generator before they refresh.
 */
#include "sources_base/world/routines_wormhole.h"

#include "sources_base/draw3d/particles.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <vector>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// The particles of a list, in order.
std::vector<Particle> records(const ParticleOwner& owner) {
    std::vector<Particle> out;
    // Null slots are left out, so an index into the result can be lower than the slot in the list.
    for (int i = 0; i < owner.count; ++i)
        if (owner.particles[i]) out.push_back(*owner.particles[i]);
    return out;
}

class Wormholes : public testsupport::world_test {
protected:
    static int elements() {
        int n = 0;
        for (Element* e = WormHoles.head; e; e = e->next) ++n;
        return n;
    }
};

TEST_F(Wormholes, RecordKeepsItsSavedLayout) { EXPECT_EQ(sizeof(WormholeTipus), 28u); }

TEST_F(Wormholes, EndsAreNeutralSpecialFleetsWithTheLightenedColour) {
    // The answer is the number of the wormhole, counted from 1, which leaves 0 to mean a refusal.
    ASSERT_EQ(AddWormhole(10, 20, 300, 400), 1);
    const WormholeTipus& w = Wormhole[1];
    // Lightening moves each part about halfway to 255: 0 becomes 128, a second step makes 128 into
    // 192, and 255 stays.
    EXPECT_EQ((std::array<int, 3>{w.r, w.g, w.b}), (std::array<int, 3>{255, 128, 128}));
    for (int f : {int(w.flotta1), int(w.flotta2)}) {
        ASSERT_GE(f, 1);
        EXPECT_EQ(Flottak[f].fTulaj, 0);
        EXPECT_TRUE(Flottak[f].fFlags & fWormhole);
        EXPECT_TRUE(Flottak[f].fFlags & fBarat);
        EXPECT_FLOAT_EQ(Flottak[f].fAbszolutSebesseg, 0.0f);
    }
    EXPECT_FLOAT_EQ(Flottak[w.flotta2].fx, 300.0f);
    // An end starts undiscovered, so the swirl tests have to set this field, or the one for the
    // other end, by hand.
    EXPECT_EQ(w.felfedezve1, 0);
    // The end fleets survive deletion.
    FlottaDelete(w.flotta1);
    EXPECT_EQ(Flottak[w.flotta1].fTulaj, 0);

    // Four elements, each with its end particle lightened again: (255, 192, 192) and with red and blue exchanged.
    EXPECT_EQ(elements(), 4);
    const auto parts = records(StarmapWormHoleParticles);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ((std::array<int, 3>{parts[0].red, parts[0].green, parts[0].blue}), (std::array<int, 3>{255, 192, 192}));
    EXPECT_EQ((std::array<int, 3>{parts[2].red, parts[2].green, parts[2].blue}), (std::array<int, 3>{192, 192, 255}));
    EXPECT_FLOAT_EQ(parts[0].pos.x, 2.5f);
    // The map's x goes into the particle's y and the map's y into its z. The particle's own x is
    // an offset from the map plane.
    EXPECT_FLOAT_EQ(parts[0].pos.y, 10.0f);
    EXPECT_FLOAT_EQ(parts[1].pos.y, 300.0f);
    EXPECT_EQ(parts[0].fade, 64);
    EXPECT_EQ(parts[0].kind, -2);
}

TEST_F(Wormholes, SixthIsRefused) {
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(AddWormhole(n, n, 100 + n, 100 + n), n);
    // Taken before the refused call: the limit has to be tested before any end fleet is created,
    // or two fleets would be left without a wormhole.
    const int fleets = OsszHanyFlotta;
    EXPECT_EQ(AddWormhole(1, 1, 2, 2), 0);
    EXPECT_EQ(OsszHanyWormhole, 5);
    EXPECT_EQ(OsszHanyFlotta, fleets);
    EXPECT_EQ(elements(), 20);
    // Wormhole 5's base colour (255, 0, 255).
    EXPECT_EQ((std::array<int, 3>{Wormhole[5].r, Wormhole[5].g, Wormhole[5].b}), (std::array<int, 3>{255, 128, 255}));
}

TEST_F(Wormholes, UndiscoveredEndEmitsNoSwirlUnlessInDeveloperMode) {
    AddWormhole(10, 20, 300, 400);
    for (Element* e = WormHoles.head; e; e = e->next) EXPECT_FALSE(e->Refresh());
    EXPECT_TRUE((StarmapParticles.count == 0));
    DEBUGX = true;
    for (Element* e = WormHoles.head; e; e = e->next) EXPECT_FALSE(e->Refresh());
    // Four elements with two particles each. The first round of refreshes added none.
    EXPECT_EQ(StarmapParticles.count, 8);
    DEBUGX = false;
}

TEST_F(Wormholes, SwirlParticlesStartOnACircleOfRadiusFive) {
    AddWormhole(10, 20, 300, 400);
    // End 1 stays undiscovered, so all particles must lie around (300, 400).
    Wormhole[1].felfedezve2 = 1;
    presentation_random_seed(3);
    for (Element* e = WormHoles.head; e; e = e->next) e->Refresh();
    const auto parts = records(StarmapParticles);
    ASSERT_EQ(parts.size(), 4u); // two elements of end 2, two particles each
    for (size_t i = 0; i < parts.size(); ++i) {
        const Particle& p = parts[i];
        EXPECT_NEAR(std::hypot(p.pos.y - 300.0f, p.pos.z - 400.0f), 5.0f, 1e-3f);
        EXPECT_FLOAT_EQ(p.pos.x, -2.5f);
        // The velocity is the radial direction turned by 135 degrees, of length 5 / 30.
        EXPECT_NEAR(std::hypot(p.vel.y, p.vel.z), 5.0f / 30.0f, 1e-4f);
        // The dot product of offset and velocity, divided by both lengths, 5 and 5 / 30, is the
        // cosine of the angle between them. At 135 degrees it is about -0.707, so the particles
        // circle while drawing inwards.
        const float radial = ((p.pos.y - 300.0f) * p.vel.y + (p.pos.z - 400.0f) * p.vel.z) / (5.0f * 5.0f / 30.0f);
        EXPECT_NEAR(radial, std::cos(2.356194496154785f), 1e-3f);
        EXPECT_EQ(p.fade, 250);
        EXPECT_FLOAT_EQ(p.size, 1.3f);
    }
    // The second particle of each pair is darkened in green and blue.
    EXPECT_EQ(parts[1].green, int(0.7f * float(parts[0].green)));
}

TEST_F(Wormholes, ADrawAtTheCentreIsDrawnAgainNeverInfinite) {
    // A seed whose first two draws are both 50: no direction for the first particle.
    unsigned seed = 0;
    // Starts at 1 because 0 means that no seed was found. Such a pair turns up about once in ten
    // thousand seeds, so the limit leaves ample room.
    for (unsigned s = 1; s < 5000000 && !seed; ++s) {
        presentation_random_seed(s);
        const int a = presentation_random(100);
        if (a == 50 && presentation_random(100) == 50) seed = s;
    }
    ASSERT_NE(seed, 0u);
    // With end 1 at (0, 0) a particle's y and z are already its offset from the centre, so the
    // radius below needs no subtraction.
    AddWormhole(0, 0, 50, 50);
    Wormhole[1].felfedezve1 = 1;
    Element* end1 = WormHoles.head->next; // the last element of end 1
    // The search has used up draws of this seed. Seeding again right before the refresh makes the
    // pair of 50s the first draws it gets.
    presentation_random_seed(seed);
    end1->Refresh();
    const auto parts = records(StarmapParticles);
    ASSERT_EQ(parts.size(), 2u);
    for (const Particle& p : parts) {
        // Both particles are on the circle, the first one included: its offset of length zero was
        // replaced by a new draw before being scaled to the radius.
        EXPECT_NEAR(std::hypot(p.pos.y, p.pos.z), 5.0f, 1e-3f);
        EXPECT_TRUE(std::isfinite(p.vel.y) && std::isfinite(p.vel.z));
    }
}

} // namespace
