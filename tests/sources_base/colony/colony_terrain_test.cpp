/*
 * Writes terrain descriptions and generated maps into a temporary data folder, loads them with
 * InitHatterekEsTerepek and checks the tables Terepek and Hatterek that result. Further tests use
 * those tables: LocateSpecificSurface and SetPlanetSurfaces hand out descriptors, GetBackGround
 * picks a sky, and GetHeight and GetHeightCam read the ground. The tables, the turn counters and
 * lasthatter are global, so a test loads its own data after the reset in SetUp. Broken data is
 * watched through AssertionCapture and LogCapture, which must exist before the call they observe.
 */
#include "sources_base/colony/colony_terrain.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::background_paragraph;
using testsupport::descriptor_paragraph;
using testsupport::terrain_map;

class Terrain : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    void load(const std::vector<background_paragraph>& backgrounds, const std::vector<descriptor_paragraph>& descriptors,
              const std::vector<terrain_map>& maps = {}) {
        testsupport::load_terrain(folder, backgrounds, descriptors, maps);
    }
    // Descriptors of the given surface types, in file order.
    void load_surfaces(const std::vector<int>& types) {
        // Only the surface type is set, and no maps are written. A type's position in the list is
        // the descriptor index the tests expect back.
        std::vector<descriptor_paragraph> descriptors(types.size());
        for (size_t i = 0; i < types.size(); ++i) descriptors[i].surface = types[i];
        load({}, descriptors);
    }
    // Every point of the height map holds height 0 (fixed point 11200).
    static bool level(const TerepTipus& t) {
        // Level ground is a word of 700 x 16 = 11200 and not 0, so a map that was merely zeroed
        // would fail here.
        for (const auto& row : t.heightMap)
            for (int16_t h : row)
                if (h != 11200) return false;
        return true;
    }
    static bool zeroed(const void* data, size_t size) {
        const auto* b = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            if (b[i]) return false;
        return true;
    }

    testsupport::LegacyDataDir folder;
};

TEST_F(Terrain, FixedPointHeightsConvertBothWays) {
    // A word holds sixteenths above -700. For example 11208 / 16 - 700 = 0.5.
    EXPECT_EQ(fix2float(0), -700.0f);
    EXPECT_EQ(fix2float(11200), 0.0f);
    EXPECT_EQ(fix2float(11208), 0.5f);
    EXPECT_EQ(fix2float(-16), -701.0f);
    EXPECT_EQ(float2fix(0), 11200);
    EXPECT_EQ(float2fix(0.5f), 11208);
    EXPECT_EQ(float2fix(-700), 0);
    testsupport::AssertionCapture capture;
    // (1400 + 700) x 16 = 33600 does not fit a signed 16-bit word and wraps to -31936. The report
    // comes from 1400 + 700 = 2100, which is not below 2048.
    EXPECT_EQ(float2fix(1400), 11200 + 1400 * 16 - 65536); // out of range: reported, the word wraps
    float2fix(1e30f);
    // -2748 + 700 is exactly -2048, and the lower bound is exclusive, so this is reported as well.
    float2fix(-2748);
    ASSERT_EQ(capture.reports().size(), 3u);
    EXPECT_EQ(capture.reports()[0].condition, "num<2048&&num>-2048");
}

TEST_F(Terrain, DescriptionAndGeneratedMapLoadIntoTheTables) {
    background_paragraph sky;
    sky.sky = "hatter1.xvb";
    sky.fog[0] = 1;
    sky.fog[1] = 2;
    sky.fog[2] = 3;
    sky.match = {3, 9};
    sky.extra = {7};
    descriptor_paragraph d;
    d.surface = 4;
    d.codes = {3, 300};
    d.mesh = "sivatag.xvb";
    d.extra1 = "a";
    d.extra2 = "b";
    d.picture = "sivatag.bmp";
    d.offset = 55;
    d.extra3 = "c";
    d.defaultX = 80;
    d.defaultY = 120;
    terrain_map map;
    // Each column takes two bits, so 50 columns need 13 bytes a row. Column 5 starts at bit 10,
    // which is bit 2 of byte 1, and the value 1 there reads as 0x04.
    map.block(5, 2);                  // block column 5 of block row 2: bits 2-3 of byte 13 * 2 + 1
    // The last byte of the last row, to catch a row length or row count that is off by one.
    map.unitBlocking[49][12] = 0x0c;
    // The file stores x + 50 * y, and the loaded table is indexed [y][x], so this point is read
    // back as [3][7].
    map.heightIndexMap[7 + 50 * 3] = 2;
    map.heightMap[7 + 50 * 3] = 11216; // point (7, 3)
    map.palette = {1.5f, -2.0f, 9.0f};
    // The offset is 200 minus this value: 0 gives 200 here, and 50 gives 150 in the next test.
    map.v = 0.0f;
    load({sky, {}}, {d, {}}, {map});

    ASSERT_EQ(hanyhatter, 2);
    const HatterTipus& h = Hatterek[0];
    EXPECT_STREQ(h.skyMesh, "hatter1.xvb");
    EXPECT_EQ(h.fogRed, 1);
    EXPECT_EQ(h.fogGreen, 2);
    EXPECT_EQ(h.fogBlue, 3);
    ASSERT_EQ(h.matchCodeCount, 2);
    EXPECT_EQ(h.matchCodes[1], 9);
    ASSERT_EQ(h.extraCodeCount, 1);
    EXPECT_EQ(h.extraCodes[0], 7);
    EXPECT_EQ(Hatterek[1].matchCodeCount, 0);
    // A background without codes gets no array at all, so the count must be looked at before the
    // pointer.
    EXPECT_EQ(Hatterek[1].matchCodes, nullptr);

    ASSERT_EQ(hanyterep, 2);
    const TerepTipus& t = Terepek[0];
    EXPECT_EQ(t.surfaceType, 4);
    ASSERT_EQ(t.backgroundCodeCount, 2);
    EXPECT_EQ(t.backgroundCodes[0], 3);
    EXPECT_EQ(t.backgroundCodes[1], 300 % 256); // each code is a byte
    EXPECT_STREQ(t.terrainMesh, "sivatag.xvb");
    EXPECT_STREQ(t.extraName1, "a");
    EXPECT_STREQ(t.extraName2, "b");
    EXPECT_STREQ(t.backgroundPicture, "sivatag.bmp");
    EXPECT_STREQ(t.extraName3, "c");
    EXPECT_EQ(t.defaultX, 80);
    EXPECT_EQ(t.defaultY, 120);
    // The map's v = 0 gives 200; the text's 55 + 110 does not count when the map exists.
    EXPECT_EQ(t.heightOffset, 200.0f);
    EXPECT_EQ(t.buildBlocking[2][1], 0x04);
    EXPECT_EQ(t.unitBlocking[49][12], 0x0c);
    EXPECT_EQ(t.heightIndexMap[3][7], 2);
    EXPECT_EQ(t.heightMap[3][7], 11216);
    ASSERT_EQ(t.heightPaletteCount, 3);
    EXPECT_EQ(t.heightPalette[1], -2.0f);
    // The second descriptor has no map: its text offset stays, its blocking is empty and its ground lies level at
    // that offset (where the scene puts the terrain mesh), not 700 units above it.
    EXPECT_EQ(Terepek[1].heightOffset, 110.0f);
    EXPECT_TRUE(zeroed(Terepek[1].buildBlocking, sizeof Terepek[1].buildBlocking));
    EXPECT_TRUE(level(Terepek[1]));
    // The height functions count planets from 0 and Bolygok from 1, so planet 7 in the call below
    // is Bolygok[8].
    Bolygok[8].pMap = 1;
    for (const float at : {0.0f, 12.5f, 49.0f}) EXPECT_FLOAT_EQ(GetHeight(at, at, 7), 110.0f) << at;
}

TEST_F(Terrain, AMapOfTheWrongSizeIsZeroedAndLogged) {
    terrain_map good;
    good.block(0, 0);
    // A height other than 0 and 11200 makes it visible if part of a rejected map stays in the
    // table.
    good.heightMap[0] = 123;
    good.palette = {4.0f};
    good.v = 50.0f;
    const std::string bytes = good.bytes(); // 8812 bytes, n = 1
    std::string n_too_large = bytes;
    const int32_t n257 = 257;
    std::memcpy(&n_too_large[8800], &n257, 4);
    // The file gets the length that 257 entries call for, 8808 + 4 x 257, so the limit of 256
    // alone can reject it.
    n_too_large.resize(8808 + 4 * 257);
    std::string negative_n = bytes;
    const int32_t minus = -1;
    std::memcpy(&negative_n[8800], &minus, 4);
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"short", bytes.substr(0, 8000)},
        {"shorter than its palette", bytes.substr(0, bytes.size() - 1)},
        {"longer than its palette", bytes + "xxxx"},
        {"more than 256 entries", n_too_large},
        {"a negative count", negative_n},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables are filled once per case, so each case starts from an empty world while the
        // folder keeps its files.
        Legacy_ResetAll();
        folder.write(testsupport::map_name(0), c.file);
        descriptor_paragraph d;
        d.offset = 5;
        folder.write("dataraw/colony/terepleiro.txt", testsupport::terrain_text({}, {d}));
        testsupport::LogCapture log;
        InitHatterekEsTerepek();
        ASSERT_EQ(hanyterep, 1);
        const TerepTipus& t = Terepek[0];
        EXPECT_TRUE(zeroed(t.buildBlocking, sizeof t.buildBlocking));
        EXPECT_TRUE(level(t));
        EXPECT_TRUE(zeroed(t.heightPalette, sizeof t.heightPalette));
        EXPECT_EQ(t.heightPaletteCount, 0);
        // The text's offset applies when the map is rejected: 5 + 110 = 115, not the 150 that the
        // map's 50 would give.
        EXPECT_EQ(t.heightOffset, 115.0f);
        EXPECT_TRUE((log.count("colony/gen_maps/0.map") > 0));
    }
    // The same map whole loads.
    Legacy_ResetAll();
    // The description written by the last case is still in the folder; replacing the map alone is
    // enough to load it.
    folder.write(testsupport::map_name(0), bytes);
    InitHatterekEsTerepek();
    EXPECT_EQ(Terepek[0].heightMap[0][0], 123);
    EXPECT_EQ(Terepek[0].heightOffset, 150.0f);
}

TEST_F(Terrain, NamesAndCodeListsAreBounded) {
    descriptor_paragraph d;
    d.mesh = std::string(40, 'm');
    for (int i = 0; i < 300; ++i) d.codes.push_back(i);
    background_paragraph b;
    b.sky = std::string(40, 's');
    b.match = d.codes;
    testsupport::LogCapture log;
    load({b}, {d});
    // Names are cut to fit their fields with room for the ending zero: 29 characters for the mesh
    // and 31 for the sky.
    EXPECT_EQ(std::string(Terepek[0].terrainMesh), std::string(29, 'm'));
    EXPECT_EQ(std::string(Hatterek[0].skyMesh), std::string(31, 's'));
    // Of 300 codes the first 255 are kept in order, so the last one kept is code 254 at index 254.
    ASSERT_EQ(Terepek[0].backgroundCodeCount, 255);
    EXPECT_EQ(Terepek[0].backgroundCodes[254], 254);
    EXPECT_EQ(Hatterek[0].matchCodeCount, 255);
    EXPECT_TRUE((log.count("more than 255 codes") > 0));
}

TEST_F(Terrain, AMissingDescriptionLeavesBothTablesEmpty) {
    testsupport::LogCapture log;
    InitHatterekEsTerepek();
    EXPECT_EQ(hanyterep, 0);
    EXPECT_EQ(hanyhatter, 0);
    EXPECT_EQ(Terepek, nullptr);
    // With no descriptors there is no map to look for, so the log must not mention the map folder.
    EXPECT_FALSE((log.count("gen_maps") > 0));
}

TEST_F(Terrain, AShortLastParagraphKeepsWhatItHas) {
    // The file ends right after the mesh name. Fields already read stay, and the picture that was
    // never reached is an empty string.
    folder.write("dataraw/colony/terepleiro.txt",
                 testsupport::crlf_lines({"[hatter]", "\"sky.xvb\"", "1 2 3", "[felszin]", "6", "4 5", "\"mesh\""}));
    InitHatterekEsTerepek();
    ASSERT_EQ(hanyhatter, 1);
    EXPECT_STREQ(Hatterek[0].skyMesh, "sky.xvb");
    ASSERT_EQ(hanyterep, 1);
    EXPECT_EQ(Terepek[0].surfaceType, 6);
    EXPECT_EQ(Terepek[0].backgroundCodeCount, 2);
    EXPECT_STREQ(Terepek[0].terrainMesh, "mesh");
    EXPECT_STREQ(Terepek[0].backgroundPicture, "");
}

TEST_F(Terrain, MoreDescriptorsThanAPlanetCanNameAreIgnored) {
    testsupport::LogCapture log;
    load({}, std::vector<descriptor_paragraph>(MAX_TEREP + 3));
    EXPECT_EQ(hanyterep, MAX_TEREP);
    EXPECT_TRUE((log.count("more than 256 terrain descriptors") > 0));
}

// --- Descriptors for surfaces -------------------------------------------------------------------------------------

TEST_F(Terrain, DescriptorsOfATypeAreHandedOutInTurn) {
    // Each type keeps its own turn: the fourth request for type 2 wraps round to descriptor 0, and
    // the requests for type 7 do not disturb it.
    load_surfaces({2, 5, 2, 7, 2}); // type 2: descriptors 0, 2 and 4
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) got.push_back(LocateSpecificSurface(2));
    EXPECT_EQ(got, (std::vector<int>{0, 2, 4, 0}));
    EXPECT_EQ(LocateSpecificSurface(7), 3);
    EXPECT_EQ(LocateSpecificSurface(7), 3);

    // A new galaxy starts every type at its first descriptor again, planets in order.
    HanyBolygo2 = 4;
    // pFelszin counts surfaces from 1, so 3 means type 2 and 6 means type 5.
    for (int p = 1; p <= 4; ++p) Bolygok[p].pFelszin = 3;
    Bolygok[3].pFelszin = 6;
    SetPlanetSurfaces();
    // Without the restart planet 1 would get descriptor 2, because the four requests above ended
    // on 0.
    EXPECT_EQ(Bolygok[1].pMap, 0);
    EXPECT_EQ(Bolygok[2].pMap, 2);
    EXPECT_EQ(Bolygok[3].pMap, 1);
    EXPECT_EQ(Bolygok[4].pMap, 4);
}

TEST_F(Terrain, DescriptorSixtyIsHandedOutAsSixtyThree) {
    std::vector<int> types(64, 1);
    types[60] = 0;
    types[63] = 0;
    load_surfaces(types);
    EXPECT_EQ(LocateSpecificSurface(0), 63); // descriptor 60
    // The turn still steps through both places, 60 and 63, and then wraps to 60. Only the answer
    // for 60 is replaced.
    EXPECT_EQ(LocateSpecificSurface(0), 63); // descriptor 63 itself
    EXPECT_EQ(LocateSpecificSurface(0), 63);
}

TEST_F(Terrain, DataBreakingTheRulesIsReportedAndAnswersDescriptorZero) {
    std::vector<int> types(62, 1);
    // With 62 descriptors the replacement 63 does not exist, so the check 63<hanyterep fails and
    // the answer is 0.
    types[60] = 0; // a 60 with no 63 behind it
    load_surfaces(types);
    testsupport::AssertionCapture capture;
    const struct {
        int type;
        const char* report;
    } cases[] = {
        {0, "63<hanyterep"},
        {5, "i<hanyterep"}, // no descriptor of the type
        {-1, "s >= 0 && s < 8"}, // a planet of surface 0
        {8, "s >= 0 && s < 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Reports are dropped between cases, so that each case must produce exactly one of its
        // own.
        capture.clear();
        EXPECT_EQ(LocateSpecificSurface(c.type), 0);
        ASSERT_EQ(capture.reports().size(), 1u);
        EXPECT_EQ(capture.reports()[0].condition, c.report);
    }
}

TEST_F(Terrain, WithoutDescriptorsEveryPlanetGetsTheFirstWithOneLogLine) {
    HanyBolygo2 = 3;
    // A stale index that the call must overwrite with 0, since no descriptor backs it.
    for (int p = 1; p <= 3; ++p) Bolygok[p].pMap = 9;
    testsupport::LogCapture log;
    testsupport::AssertionCapture capture;
    SetPlanetSurfaces();
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(Bolygok[p].pMap, 0);
    EXPECT_TRUE(capture.reports().empty());
    EXPECT_EQ(log.count("no terrain descriptors"), 1);
}

// --- Backgrounds ---------------------------------------------------------------------------------------------------

TEST_F(Terrain, ATerrainOnlyGetsBackgroundsThatShareACode) {
    std::vector<background_paragraph> skies(6);
    skies[1].match = {3, 4};
    skies[2].match = {5};
    skies[4].match = {1, 3};
    load(skies, {});
    const uint8_t codes[] = {3};
    for (int seed = 0; seed < 5; ++seed) {
        SCOPED_TRACE(seed);
        // The (k + 1)-th fitting background after the one handed out last, k the presentation draw below 20 (the
        // background is only the look): the rules' C generator does not move.
        presentation_random_seed(uint32_t(seed));
        // The draw is taken here in advance. Seeding again below lets GetBackGround make the same
        // draw, so its result can be worked out.
        const int k = presentation_random(20);
        const int last = lasthatter;
        presentation_random_seed(uint32_t(seed));
        c_srand(9);
        // The next rules value is noted and the generator seeded back. If GetBackGround drew from
        // it, the value after the call would differ.
        const int rules_next = c_rand();
        c_srand(9);
        const int got = GetBackGround(codes, 1);
        EXPECT_EQ(c_rand(), rules_next);
        int expected = last, fitting = 0;
        // The search starts behind the last background and wraps at 6. With last = 0 and k = 2 the
        // fitting ones come as 1, 4, 1, so the third, 1, is expected.
        while (fitting < k + 1) {
            expected = (expected + 1) % 6;
            if (expected == 1 || expected == 4) ++fitting;
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(lasthatter, got);
    }
    // With a single fitting background every call answers it.
    const uint8_t five[] = {5};
    // Whatever the draw, each further step goes a full round and lands on 2 again.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GetBackGround(five, 1), 2);
}

TEST_F(Terrain, NoFittingBackgroundEndsTheSearchAfterOneRound) {
    std::vector<background_paragraph> skies(4);
    skies[0].match = {1};
    load(skies, {});
    lasthatter = 2;
    const uint8_t codes[] = {9};
    testsupport::AssertionCapture capture;
    const int got = GetBackGround(codes, 1);
    // Just the range is fixed, as the answer has to be a usable index. lasthatter keeps its 2, so
    // a failed search does not move the starting point of the next one.
    EXPECT_GE(got, 0);
    EXPECT_LT(got, 4);
    EXPECT_EQ(lasthatter, 2);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].condition, "soxorment<3");
    // With no backgrounds at all: reported, 0.
    Legacy_ResetAll();
    capture.clear();
    EXPECT_EQ(GetBackGround(codes, 1), 0);
    EXPECT_EQ(capture.reports().size(), 1u);
    EXPECT_FALSE(CheckWeather(0, codes, 1));
}

// --- Building profiles and the camera height ----------------------------------------------------------------------

TEST_F(Terrain, HeightProfilesRiseInsideTheFootprint) {
    InitEpuletek();
    const uint8_t* hub = Building[0].heightProfile;
    ASSERT_EQ(hub, magas[0]);
    EXPECT_EQ(maxmagassagok[0], 9);
    // Profiles are 10 x 10 tables read as m + 10 * b. This loop covers the first and last row and
    // the first column.
    for (int m = 0; m < 10; ++m) {
        EXPECT_EQ(hub[m], 0);                   // the rim
        EXPECT_EQ(hub[m + 90], 0);
        EXPECT_EQ(hub[10 * m], 0);
    }
    EXPECT_EQ(hub[1 + 10 * 1], 1);
    EXPECT_EQ(hub[2 + 10 * 2], 3);
    EXPECT_EQ(hub[5 + 10 * 2], 4);
    for (int b = 3; b <= 6; ++b)
        for (int m = 3; m <= 6; ++m) EXPECT_EQ(hub[m + 10 * b], 9); // a 4 x 4 block of 9
    // A 1 x 1 footprint is flat; an unused type has an empty footprint; outside a footprint nothing rises.
    EXPECT_EQ(maxmagassagok[16], 0);
    EXPECT_EQ(maxmagassagok[57], 0);
    const uint8_t* factory = Building[3].heightProfile; // 5 x 7
    // The factory is 5 wide, so columns 5 to 9 of each row lie outside its footprint and must stay
    // 0.
    for (int b = 0; b < 10; ++b)
        for (int m = 5; m < 10; ++m) EXPECT_EQ(factory[m + 10 * b], 0);
    EXPECT_EQ(maxmagassagok[3], 4);
}

TEST_F(Terrain, TheCameraHeightIsTakenInsideTheMap) {
    // A plane rising by 1 per step along x and 2 along y.
    terrain_map map;
    // Adding 700 and multiplying by 16 turns the height into the map's word. The largest, (49 + 98
    // + 700) x 16 = 13552, still fits.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) map.heightMap[x + 50 * y] = int16_t((x + 2 * y + 700) * 16);
    load({}, {descriptor_paragraph{}}, {map});
    Bolygok[5].pMap = 0;
    const float base = Terepek[0].heightOffset;
    // The point is pulled inside the map first: x = 0 becomes 0.6 and y = 60 becomes 48.9, so the
    // plane gives 0.6 + 97.8 plus the terrain's offset.
    EXPECT_NEAR(GetHeightCam(0, 60, 4), 0.6f + 2 * 48.9f + base, 1e-3);
    // A point well inside is left as it is: 20 + 60 = 80 plus the offset.
    EXPECT_NEAR(GetHeightCam(20, 30, 4), 20 + 2 * 30 + base, 1e-3);
}

} // namespace
