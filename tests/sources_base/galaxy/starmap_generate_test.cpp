/*
 * Checks how a galaxy is built from the random streams: star positions, group names, home planets
 * with their buildings, colonies added later and the defaults of a single planet record.
 * Everything lives in global tables such as Bolygok, Epuletek and RandSeed, so loops over several
 * galaxies call SetUp again before each one; draws left over from the last would change the next.
 * generate sets the planet count and runs Generate_Stars, and groups then recovers the membership
 * from the star names. Tests that depend on ground types or heights load the terrain between the
 * reset and the generation. The last tests compare whole tables or their hashes.
 */
#include "sources_base/galaxy/starmap_generate.h"

#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/story/story.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Eight living player empires of races 1 to 8, the group names "Grp1" ... "Grp15" of text group 29.
class Galaxy : public ::testing::Test {
protected:
    // Race and empire number are equal on purpose, so tests can index race tables by empire.
    // Empire 1 is the local player (EN) and the only one with PlayerKi 1.
    void SetUp() override {
        Legacy_ResetAll();
        ProgramPlayers = 8;
        ProgramPlayers2 = 10;
        EN = 1;
        for (int e = 1; e <= 8; ++e) {
            BirodalomEl[e] = 1;
            PlayerFaj[e] = uint8_t(e);
            PlayerKi[e] = e == 1 ? 1 : 2;
        }
        // A text's id holds its group in the high 16 bits and its entry in the low ones: "Grp3" is
        // 29 * 65536 + 3 = 1900547. Fifteen names are enough, as the largest galaxy tested has 15
        // groups.
        for (int h = 1; h <= 15; ++h) {
            char name[16];
            std::snprintf(name, sizeof name, "Grp%d", h);
            StrTab[h - 1].id = 29 * 65536 + h;
            StrTab[h - 1].text = name;
        }
        StrTabMut = 15;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static void generate(int planets) {
        HanyBolygo = HanyBolygo2 = planets;
        Generate_Stars();
    }
    // Group name -> member numbers, from the star names.
    static std::map<std::string, std::vector<int>> groups(int planets) {
        std::map<std::string, std::vector<int>> found;
        for (int p = 1; p <= planets; ++p) {
            const std::string name = Bolygok[p].pNev;
            // The last space parts the name from the number: "Grp12 7" gives member 7 of "Grp12".
            // A name without a space is reported and skipped, because std::stoi would throw on
            // text that is no number.
            const size_t space = name.rfind(' ');
            if (space == std::string::npos) {
                ADD_FAILURE() << "star " << p << " is named " << name;
                continue;
            }
            found[name.substr(0, space)].push_back(std::stoi(name.substr(space + 1)));
        }
        return found;
    }
    // The conversion to int loses nothing: coordinates are whole numbers and the squares stay far
    // below the 24 bits a float holds exactly. Ties between distances are therefore real ties.
    static int sq(int a, int b) {
        const float dx = Bolygok[a].px - Bolygok[b].px, dy = Bolygok[a].py - Bolygok[b].py;
        return int(dx * dx + dy * dy);
    }
};

TEST_F(Galaxy, SizeOfTheGalaxyAndNumberOfGroupsFollowThePlanetCount) {
    // The stars have to lie in a circle and in a square at once. With radius 300 and half width
    // 260 the square's corners would be about 368 from the centre, so the circle cuts them off.
    // The size stops growing at 100 planets, while the number of groups still rises.
    const struct {
        int planets, radius, halfWidth, groups;
    } cases[] = {{40, 160, 138, 5}, {60, 230, 199, 6}, {100, 300, 260, 11}, {200, 300, 260, 15}};
    testsupport::LegacyDataDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planets);
        SetUp();
        testsupport::load_terrain(folder, {}, testsupport::one_descriptor_per_surface());
        generate(c.planets);
        float widest = 0, farthest = 0;
        for (int p = 1; p <= c.planets; ++p) {
            const BolygoTipus& b = Bolygok[p];
            widest = std::max({widest, std::fabs(b.px), std::fabs(b.py)});
            farthest = std::max(farthest, std::hypot(b.px, b.py));
        }
        EXPECT_LE(widest, c.halfWidth);
        EXPECT_LE(farthest, c.radius);
        // The stars fill the cut square: they reach near its edge and beyond the inscribed circle.
        EXPECT_GE(widest, c.halfWidth - 25);
        EXPECT_GT(farthest, c.halfWidth);
        EXPECT_EQ(int(groups(c.planets).size()), c.groups);
        EXPECT_EQ(st_vGet(500), c.groups);
        EXPECT_EQ(StoryError, 0);
    }
}

TEST_F(Galaxy, StarsAreWholeNumbersApartAndChainedByNearestNeighbour) {
    generate(100);
    for (int p = 1; p <= 100; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Bolygok[p].px, std::trunc(Bolygok[p].px));
        EXPECT_EQ(Bolygok[p].py, std::trunc(Bolygok[p].py));
        // Each pair is checked once, against the same limit of 20 that StarDist keeps.
        for (int q = 1; q < p; ++q) EXPECT_GE(std::hypot(Bolygok[p].px - Bolygok[q].px, Bolygok[p].py - Bolygok[q].py), 20.0f);
        // Star p + 1 is the nearest to star p of the stars after it (the lower number on a tie).
        if (p < 100) {
            int nearest = p + 1;
            for (int q = p + 2; q <= 100; ++q)
                if (sq(p, q) < sq(p, nearest)) nearest = q;
            EXPECT_EQ(nearest, p + 1);
        }
    }
}

TEST_F(Galaxy, GroupsHoldAtMostTwentyStarsNumberedInJoiningOrder) {
    for (int planets : {13, 60, 200}) {
        SCOPED_TRACE(planets);
        SetUp();
        generate(planets);
        const auto found = groups(planets);
        for (const auto& [name, members] : found) {
            SCOPED_TRACE(name);
            EXPECT_EQ(name.rfind("Grp", 0), 0u);
            EXPECT_LE(members.size(), 20u);
            // Stars are numbered as they join a group, which need not follow their order in the
            // table, so the numbers are sorted first. They must then be 1, 2, 3 and so on; a
            // duplicate such as 1, 2, 2 fails at the third place.
            std::vector<int> sorted = members;
            std::sort(sorted.begin(), sorted.end());
            for (size_t k = 0; k < sorted.size(); ++k) EXPECT_EQ(sorted[k], int(k) + 1);
        }
        // One random member of group h is story planet 499 + h.
        ASSERT_EQ(size_t(sHanyBolygo), found.size());
        for (int h = 0; h < sHanyBolygo; ++h) {
            EXPECT_EQ(sBolygok[h + 1].id, 500 + h);
            char prefix[16];
            // The space at the end is needed: without it "Grp1" would also match a star of
            // "Grp12".
            std::snprintf(prefix, sizeof prefix, "Grp%d ", h + 1);
            EXPECT_EQ(std::string(Bolygok[sBolygok[h + 1].ertek].pNev).rfind(prefix, 0), 0u);
        }
    }
}

// With this few stars all of them share one group, and story variable 500 holds the group count of
// 1.
TEST_F(Galaxy, AGalaxyOfFewerThanSevenStarsIsOneGroup) {
    generate(5);
    const auto found = groups(5);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.begin()->second.size(), 5u);
    EXPECT_EQ(st_vGet(500), 1);
}

TEST_F(Galaxy, HomePlanetsAreInhabitedWithTheirStartingBuildings) {
    // Set after SetUp and before the generation, so that empire 4 still gets a home planet
    // assigned but nobody settles it.
    BirodalomEl[4] = 0;
    testsupport::LegacyDataDir folder;
    // With one descriptor per surface type the right pMap follows from the surface: type 3 must
    // have descriptor 2.
    testsupport::load_terrain(folder, {}, testsupport::one_descriptor_per_surface());
    // A mark that has to be overwritten: the check for 1 at the end shows that the generation also
    // prepared the battlefields.
    Warfare[0].groupmaxsize = 7;
    generate(60);
    std::vector<int> homes;
    for (int l = 1; l <= 8; ++l) {
        SCOPED_TRACE(l);
        const int h = BirodalomBolygo[l];
        ASSERT_GE(h, 1);
        EXPECT_EQ(BolygoBirodalom[h], l);
        // No two empires may share a home, and the dead empire's home counts here as well.
        EXPECT_EQ(std::count(homes.begin(), homes.end(), h), 0);
        homes.push_back(h);
        const BolygoTipus& b = Bolygok[h];
        if (l == 4) {
            EXPECT_EQ(b.pTulaj, 0); // a dead empire's home stays free
            EXPECT_EQ(HanyEpulet[h], 0);
            continue;
        }
        EXPECT_EQ(b.pTulaj, l);
        EXPECT_EQ(b.pFaj, l);
        EXPECT_GE(b.pLakossag, 10900);
        EXPECT_LE(b.pLakossag, 11100);
        EXPECT_EQ(HanyEpulet[h], 10);
        EXPECT_EQ(b.pFelderites[l], 1000);
        EXPECT_EQ(b.pGazdagsag, 100);
        EXPECT_EQ(b.pHangulat, 500);
        EXPECT_EQ(b.pAdo, 3);
        EXPECT_EQ(b.pAutoBuild, 1);
        EXPECT_EQ(b.pPrioritas, 2);
        EXPECT_EQ(std::memcmp(&b.pGyartas, &pGyartas0, sizeof pGyartas0), 0);
        // Its type is one the race likes best.
        const int32_t* row = FajBolygoViszony[l];
        // Surface types run from 1 to 8, hence the range from row + 1 up to row + 9. Comparing the
        // liking and not the type number accepts either type when two are liked equally.
        EXPECT_EQ(row[b.pFelszin], *std::max_element(row + 1, row + 9)) << int(b.pFelszin);
        // Building 1 first, then the nine of a home planet in order.
        const int expected[] = {1, 2, 2, 4, 6, 19, 52, 52, 14, 10};
        for (int s = 1; s <= 10; ++s) EXPECT_EQ(Epuletek[h][s].eTipus, expected[s - 1]) << s;
    }
    int owned = 0;
    for (int p = 1; p <= 60; ++p) owned += Bolygok[p].pTulaj ? 1 : 0;
    // Eight empires less the dead one: the generation gives no other planet an owner.
    EXPECT_EQ(owned, 7);
    // Every planet has a descriptor of its final surface type, the home planets' chosen types included.
    for (int p = 1; p <= 60; ++p) EXPECT_EQ(Bolygok[p].pMap, Bolygok[p].pFelszin - 1) << p;
    EXPECT_EQ(Warfare[0].groupmaxsize, 1); // the battlefields were prepared
}

TEST_F(Galaxy, AddPlanetGivesASmallColonyPreferringTheStoryPlanetsOfThePlayer) {
    generate(40);
    // Another empire: the free planet nearest to one of its planets.
    const int home2 = BirodalomBolygo[2];
    const int p = AddPlanet(2);
    ASSERT_GE(p, 1);
    EXPECT_EQ(Bolygok[p].pTulaj, 2);
    EXPECT_EQ(Bolygok[p].pFaj, PlayerFaj[2]);
    EXPECT_GE(Bolygok[p].pLakossag, 2900);
    EXPECT_LE(Bolygok[p].pLakossag, 3100);
    EXPECT_EQ(HanyEpulet[p], 1);
    EXPECT_EQ(Epuletek[p][1].eTipus, 1);
    EXPECT_EQ(Bolygok[p].pFelderites[2], 1000);
    for (int q = 1; q <= 40; ++q) {
        // Only planets still free could have been chosen instead, and none of them may be closer
        // than p.
        if (q == p || Bolygok[q].pTulaj != 0) continue;
        EXPECT_GE(std::hypot(Bolygok[q].px - Bolygok[home2].px, Bolygok[q].py - Bolygok[home2].py),
                  std::hypot(Bolygok[p].px - Bolygok[home2].px, Bolygok[p].py - Bolygok[home2].py));
    }

    // The local player: 10001 is taken, 10002 is free.
    int free1 = 0, free2 = 0;
    // The first free planet found goes into free1 and the second into free2, which ends the loop.
    for (int q = 1; q <= 40 && !free2; ++q)
        if (Bolygok[q].pTulaj == 0) (free1 ? free2 : free1) = q;
    // The lowest id sits on empire 3's home and is passed over. free1 has the lower planet number
    // but the higher id, so an answer of free2 shows that the order of the ids decides.
    st_bAddNewAzonosito(BirodalomBolygo[3], 10001);
    st_bAddNewAzonosito(free2, 10002);
    st_bAddNewAzonosito(free1, 10003);
    EXPECT_EQ(AddPlanet(1), free2);
    EXPECT_EQ(Bolygok[free2].pTulaj, 1);
    // With no free planet left the answer is 0 and nothing changes but the story stream, which drew the home planet.
    for (int q = 1; q <= 40; ++q)
        if (!Bolygok[q].pTulaj) Bolygok[q].pTulaj = 9;
    const uint64_t before = testsupport::WorldHash();
    // The stream has to move even though no planet is given. It is then put back, so that the
    // equal hash proves that nothing else in the world changed.
    const uint32_t stream = RandSeed[5];
    EXPECT_EQ(AddPlanet(3), 0);
    EXPECT_NE(RandSeed[5], stream);
    RandSeed[5] = stream;
    EXPECT_EQ(testsupport::WorldHash(), before);
}

TEST_F(Galaxy, StarDistAllowsExactlyTwenty) {
    EXPECT_TRUE(StarDist(0, 0, 0));
    Bolygok[1].px = 0;
    Bolygok[1].py = 0;
    EXPECT_TRUE(StarDist(20, 0, 1));
    // 12 and 16 make a distance of exactly 20, so the limit is also checked off the axes.
    EXPECT_TRUE(StarDist(12, 16, 1));
    EXPECT_FALSE(StarDist(19.9f, 0, 1));
    EXPECT_TRUE(StarDist(0, 0, 0)) << "planets beyond n do not count";
}

TEST_F(Galaxy, StarDataInitKeepsOwnerAndExplorationOnlyWhenAsked) {
    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        SetUp();
        // Each field gets a value other than its default, so one that StarData_Init left alone
        // would show up below.
        BolygoTipus& b = Bolygok[7];
        b.pTulaj = 3;
        b.pFelderites[3] = 1000;
        b.pSpBaseHany = 4;
        b.pMuholdak[2] = 1;
        b.pSpecials[5] = 99;
        b.pVirusIdo = 12;
        b.pLazadasTiltva = b.pMiFoglalasTiltva = 1;
        b.pTermelesKapacitas0 = 50;
        b.pGyartas.pProdTerv[0][0] = 5;
        StarData_Init(7, keep);
        EXPECT_EQ(b.pTulaj, keep ? 3 : 0);
        EXPECT_EQ(b.pFelderites[3], keep ? 1000 : 0);
        EXPECT_EQ(b.pSpBaseHany, 0);
        EXPECT_EQ(b.pMuholdak[2], 0);
        EXPECT_EQ(b.pSpecials[5], 0);
        EXPECT_EQ(b.pVirusIdo, 0);
        EXPECT_EQ(b.pLazadasTiltva + b.pMiFoglalasTiltva, 0);
        EXPECT_EQ(b.pTermelesKapacitas0, 0);
        EXPECT_EQ(std::memcmp(&b.pGyartas, &pGyartas0, sizeof pGyartas0), 0);
        EXPECT_GE(b.pFelszin, 1);
        EXPECT_LE(b.pFelszin, 8);
        EXPECT_GE(b.pMap, 1);
        EXPECT_LE(b.pMap, 6);
        // The wealth must be one of the table's entries 1 to 5; the end of that range means it was
        // not found.
        EXPECT_NE(std::find(TermelesSzazalekModosito + 1, TermelesSzazalekModosito + 6, b.pGazdagsag),
                  TermelesSzazalekModosito + 6);
        // Three draws on stream 1, nothing on the others.
        Legacy_ResetAll();
        // Gives the reference state of stream 1 after three draws from a reset. The range of 0 to
        // 1 does not matter, because only the state of the stream is compared and not the values
        // drawn.
        for (int i = 0; i < 3; ++i) rndold(1, 0, 1);
        const uint32_t after_three = RandSeed[1];
        Legacy_ResetAll();
        StarData_Init(7, keep);
        EXPECT_EQ(RandSeed[1], after_three);
    }
}

// The generation may depend on nothing but its streams. The whole planet table is compared byte by
// byte, and the hash covers the rest of the world.
TEST_F(Galaxy, EqualStreamsGiveByteIdenticalPlanetTables) {
    generate(100);
    std::vector<uint8_t> first(sizeof Bolygok);
    std::memcpy(first.data(), Bolygok, sizeof Bolygok);
    const uint64_t hash = testsupport::WorldHash();
    SetUp();
    // Presentation draws do not enter the galaxy.
    for (int i = 0; i < 17; ++i) presentation_random(100);
    generate(100);
    EXPECT_EQ(std::memcmp(first.data(), Bolygok, sizeof Bolygok), 0);
    EXPECT_EQ(testsupport::WorldHash(), hash);
    // Another start of stream 1 gives another galaxy.
    SetUp();
    // One extra draw moves stream 1 on by a step, which is enough to change the planets.
    rndold(1, 0, 1);
    generate(100);
    EXPECT_NE(std::memcmp(first.data(), Bolygok, sizeof Bolygok), 0);
}

// Pins the whole generation (every draw in its order) for the four galaxy sizes: planet records, buildings (with
// the ground height each stands on), home planets and the random streams afterwards.
TEST_F(Galaxy, GoldenGalaxies) {
    const struct {
        int planets;
        uint64_t hash;
    } cases[] = {
        {40, 0xf7dd99a2e0958df2ull},
        {60, 0x3cb68e28597c5e44ull},
        {100, 0xd2a7174222f3095full},
        {200, 0xad70b23366632fb8ull},
    };
    testsupport::LegacyDataDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planets);
        SetUp();
        // Needed before the generation, because the building records hold the ground height and
        // enter the hash.
        testsupport::load_terrain(folder, {}, testsupport::one_descriptor_per_surface());
        generate(c.planets);
        // Only the named tables are hashed. RandSeed is among them, so one draw more or less shows
        // even where the planets come out the same.
        EXPECT_EQ(testsupport::WorldHash({"Bolygok", "Epuletek", "HanyEpulet", "BirodalomBolygo", "BolygoBirodalom",
                                          "RandSeed"}),
                  c.hash);
    }
}

} // namespace
