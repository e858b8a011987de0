// The campaign's race choice as the generated set words it: each race's text, typed out when the race is chosen,
// is headed by the name of the empire a campaign of that choice gives the player.
#include "tools/datagen/datagen.h"

#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

class GeneratedRaceChoice : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_texts(out));
        ASSERT_TRUE(datagen::write_game_start(out));
        StringReadAll();
        LoadFajInfoText();
    }
    void TearDown() override { Legacy_ResetAll(); }
    testsupport::LegacyDataDir data;
};

TEST_F(GeneratedRaceChoice, EachRaceTextNamesTheEmpireTheCampaignPlays) {
    for (int choice = 0; choice < 3; ++choice) {
        // A campaign started on the choice's ring plays empire 2 x campaign type - 1.
        const int empire = 2 * (choice + 1) - 1;
        std::string name = "THE " + std::string(static_cast<const char*>(Birodalom_Nev[empire]));
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        const std::string text = FajInfo[choice];
        EXPECT_EQ(text.substr(0, text.find('\r')), name) << "choice " << choice;
    }
}

} // namespace
