// The generated files that carry rule data (the colony terrain descriptors and maps with their heights and blocks,
// the space battle's formations) are the same bytes on every machine: their digest is pinned, so a change of maths
// library, compiler or flags that moved one bit would show here. A deliberate change of the data updates the pin.
#include "tools/datagen/datagen.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// FNV-1a, 64 bits, over each file's name and bytes in the order given.
uint64_t rule_data_digest(const testsupport::TempDir& dir, const std::vector<std::string>& names) {
    uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](const std::string& bytes) {
        for (const char c : bytes) {
            h ^= uint8_t(c);
            h *= 1099511628211ull;
        }
    };
    for (const std::string& name : names) {
        mix(name);
        mix(testsupport::read_file(dir.file(name)));
    }
    return h;
}

} // namespace

TEST(GeneratedRuleData, TheTerrainMapsAndFormationsAreTheSameBytesEverywhere) {
    testsupport::TempDir dir;
    datagen::output_t out(dir.path());
    ASSERT_TRUE(datagen::write_colony_screen(out));
    ASSERT_TRUE(datagen::write_space_battle(out));
    std::vector<std::string> names = {"dataraw/colony/terepleiro.txt"};
    for (int d = 0; d <= 8; ++d) names.push_back("dataraw/colony/gen_maps/" + std::to_string(d) + ".map");
    for (int n = 0; n <= 9; ++n) names.push_back("dataraw/spacewar/felallas" + std::to_string(n) + ".bin");
    for (const std::string& name : names) ASSERT_FALSE(testsupport::read_file(dir.file(name)).empty()) << name;
    EXPECT_EQ(rule_data_digest(dir, names), 0xfcb21d01dfff8830ull);
}
