// The generated autobuild programmes read back by the game's start-up reader: each of the ten files is whole, and
// each programme asks first for what its name promises and never for what belongs to another.
#include "tools/datagen/datagen.h"

#include "sources_base/colony/colony_autobuild.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/colony_world.h"
#include "tests/support/legacy_files.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The groups of the programme files' keywords.
enum group_t {
    power = 1, ship_factory, tank_factory, multiplier, ship_lab, tank_lab, building_lab, fortress, gun, shield, bunker,
    hangar, spy_centre, trade_centre, bank, trade_port
};

TEST(GeneratedAutoBuild, TheTenProgrammesAreReadWholeAndAskForWhatTheirNamesSay) {
    Legacy_ResetAll();
    testsupport::LegacyDataDir data;
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_autobuild(out));
    EXPECT_EQ(out.files(), 10u);
    testsupport::LogCapture log;
    INIT_AutoBuild();
    // Every file reaches its ":END" line.
    EXPECT_EQ(log.count("INIT_AutoBuild"), 0);

    const struct {
        int programme;
        int first;                 // the wish the programme starts with
        std::set<int> also;        // wishes it must hold besides
        std::set<int> never;       // wishes of other programmes it must not hold
    } cases[] = {
        {1, power, {trade_centre, bank}, {ship_factory, tank_factory, gun, fortress, spy_centre}},
        {2, ship_factory, {tank_factory, multiplier}, {spy_centre, trade_centre, ship_lab}},
        {3, ship_lab, {tank_lab, building_lab}, {ship_factory, tank_factory, gun, spy_centre}},
        {4, gun, {fortress, shield, bunker}, {ship_factory, tank_factory, spy_centre, trade_centre}},
        {5, ship_factory, {multiplier}, {tank_factory, spy_centre, gun}},
        {6, tank_factory, {multiplier, tank_lab}, {ship_factory, spy_centre, gun}},
        {7, spy_centre, {}, {ship_factory, tank_factory, gun, fortress}},
        {8, trade_centre, {bank, trade_port}, {ship_factory, tank_factory, gun, spy_centre}},
        {9, gun, {shield}, {ship_factory, tank_factory, spy_centre}},
        {10, fortress, {bunker}, {ship_factory, tank_factory, spy_centre}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programme);
        EXPECT_GT(AutoBuildProblemaAlsoSzazalek[c.programme], 0);
        EXPECT_GT(AutoBuildEgyebSzazalek[c.programme], 0);
        const std::vector<int> list = testsupport::autobuild_wishes(c.programme);
        ASSERT_FALSE(list.empty());
        EXPECT_LT(list.size(), 50u); // the ":END" line ends it, not the limit
        EXPECT_EQ(list.front(), c.first);
        for (int g : c.also) EXPECT_NE(std::find(list.begin(), list.end(), g), list.end()) << g;
        for (int g : c.never) EXPECT_EQ(std::find(list.begin(), list.end(), g), list.end()) << g;
    }
    // Programmes 1 to 9 are named from "autobld2.txt", programme 10 on its own.
    EXPECT_EQ(datagen::autobuild_file_name(7), "dataraw/text/autobld7.txt");
    EXPECT_EQ(datagen::autobuild_file_name(10), "dataraw/text/autobld10.txt");
    Legacy_ResetAll();
}

} // namespace
