// The screens' hit maps, read by the picture slots and hit by the hot-zone test: every colour-keyed zone of the
// galaxy map, of the research screen and of the design screen is hit where its button is, and nothing else is keyed.
#include "tools/datagen/datagen.h"

#include "sources_base/design/design_screen.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class HitMaps : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
    testsupport::LegacyDataDir data;
};

// The galaxy map's colour-keyed zones: zone, key and the rectangle the screen gives them (zones 1 to 4 share the
// map's; 5 and 6 are the zoom and pitch buttons as the control bar draws them).
struct keyed_zone_t {
    int zone, key, x, y, w, h;
};
constexpr keyed_zone_t galaxy_zones[] = {
    {1, 15, 0, 20, 640, 440},   {2, 16, 0, 20, 640, 440},  {3, 17, 0, 20, 640, 440}, {4, 18, 0, 20, 640, 440},
    {5, 11, 440, 400, 27, 26},  {6, 12, 238, 400, 26, 26}, {7, 13, 271, 385, 98, 71},
};

} // namespace

TEST_F(HitMaps, EveryKeyedZoneOfTheGalaxyMapIsHitInsideItsRectangle) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_hit_maps(out));
    uint8_t* map = GetMouseKepAddr(31);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(MouseIkonKepSzelesseg, 640);
    ASSERT_EQ(MouseIkonPixelMeret, 1);

    for (const keyed_zone_t& z : galaxy_zones)
        Mouse_Szoveg_Set(z.zone, z.key, z.x, z.y, z.w, z.h, "", false, 1);
    MouseSzovegSzam = 7;
    MouseHanyasIkonKep = 31;

    // Each zone is hit somewhere, and wherever it is hit the pixel lies inside its rectangle.
    std::set<int> hit;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int key = map[y * 640 + x];
            if (key == 0) continue;
            Mouse_x = x;
            Mouse_y = y;
            const int slot = Mouse_Darabol(); // zone n lives at slot n + 30
            ASSERT_GE(slot, 31) << "key " << key << " at " << x << "," << y << " is no zone's";
            const keyed_zone_t& z = galaxy_zones[slot - 31];
            ASSERT_EQ(z.key, key);
            ASSERT_TRUE(x >= z.x && x < z.x + z.w && y >= z.y && y < z.y + z.h)
                << "zone " << z.zone << " at " << x << "," << y;
            hit.insert(z.zone);
        }
    EXPECT_EQ(hit, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

// The research screen's hit map (picture slot 88) under the screen's own zones: every colour-keyed zone is hit
// somewhere, the ring's five sectors included, and every keyed pixel is some zone's.
TEST_F(HitMaps, EveryKeyedZoneOfTheResearchScreenIsHit) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_research_screen(out));
    AktKep = 4;
    Research_MouseInit();
    ASSERT_NE(MouseIkonKep, nullptr);
    ASSERT_EQ(MouseIkonKepSzelesseg, 640);
    std::set<int> hit;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int key = MouseIkonKep[y * 640 + x];
            if (key == 0) continue;
            Mouse_x = x;
            Mouse_y = y;
            const int slot = Mouse_Darabol();
            ASSERT_GE(slot, 31) << "key " << key << " at " << x << "," << y << " is no zone's";
            ASSERT_EQ(MouseSzoveg[slot].szin, key) << "at " << x << "," << y;
            hit.insert(slot - 30);
        }
    EXPECT_EQ(hit, (std::set<int>{1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

// The design screen's hit map (picture slot 95) under the list menu's zones: the four menu buttons (keys 2 to 5)
// are hit inside their zones; the count buttons' keys 1 and 6, which the editing menu gives zones 32 and 31, lie
// in the map too.
TEST_F(HitMaps, EveryMenuButtonOfTheDesignScreenIsHit) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_design_screen(out));
    AktKep = 5;
    Design_MouseInit();
    Mouse_Szoveg_On_Range(1, 4);
    ASSERT_NE(MouseIkonKep, nullptr);
    ASSERT_EQ(MouseIkonKepSzelesseg, 640);
    std::set<int> hit, keys;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int key = MouseIkonKep[y * 640 + x];
            if (key == 0) continue;
            keys.insert(key);
            if (key == 1 || key == 6) continue;
            Mouse_x = x;
            Mouse_y = y;
            const int slot = Mouse_Darabol();
            ASSERT_GE(slot, 31) << "key " << key << " at " << x << "," << y << " is no zone's";
            ASSERT_EQ(MouseSzoveg[slot].szin, key) << "at " << x << "," << y;
            hit.insert(slot - 30);
        }
    EXPECT_EQ(hit, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(keys, (std::set<int>{1, 2, 3, 4, 5, 6}));
}
