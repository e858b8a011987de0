// The generated formations read by the battle's own reader: every one loads, keeps its slots on the grid and has
// room for ships and for stations; the nine the formation buttons load are nine shapes, as their words say.
#include "tools/datagen/datagen.h"

#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

TEST(GeneratedFormations, EveryFormationLoadsWithSlotsForShipsAndStations) {
    Legacy_ResetAll();
    testsupport::LegacyDataDir data;
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_space_battle(out));
    std::vector<std::set<std::tuple<int, int, int, int>>> shapes;
    for (int n = 0; n <= 9; ++n) {
        const std::string name = "felallas" + std::to_string(n);
        ASSERT_TRUE(spw[0].FelallasLoad(name.c_str())) << name;
        int ships = 0, stations = 0;
        shapes.emplace_back();
        for (int k = 0; k < aktfelallas.slotCount; ++k) {
            const felallashely& h = aktfelallas.slots[k];
            shapes.back().insert({h.pont.x, h.pont.y, h.pont.z, h.pont.w});
            ships += h.pont.w == 3;
            stations += h.pont.w == 11;
            EXPECT_EQ(h.waypointCount, 1);
            EXPECT_EQ(h.slotWaypoints[0].x, h.pont.x);
        }
        EXPECT_GE(ships, 7) << name;
        EXPECT_GE(stations, 1) << name;
        felallasFree();
    }
    for (int a = 1; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b) EXPECT_NE(shapes[size_t(a)], shapes[size_t(b)]) << a << " and " << b;
    Legacy_ResetAll();
}
