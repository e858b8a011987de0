// The lobby on the generated set: its texts load where the lobby reads them, every race has its description lines
// that fit the description box, and the seats' heads and the default picture are there under the names the lobby
// gives its picture slots.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

class LobbyAssets : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_texts(out));
        ASSERT_TRUE(datagen::write_lobby_screens(out));
    }
    void TearDown() override { Legacy_ResetAll(); }
    // The generated file of a picture slot's name ("../x" from the data folder, else the screen folder).
    std::string file_of_slot(int slot) const {
        std::string name = Kepek[slot].file_name;
        name = name.rfind("..", 0) == 0 ? name.substr(3) : "screen\\" + name;
        return data.dir.path() + "/" + datagen::texture_path("", name);
    }
    testsupport::LegacyDataDir data;
};

TEST_F(LobbyAssets, TheLobbysTextsAndRaceDescriptionsLoad) {
    // The lobby's texts load with the game's: the lobby is the network's, which the world's loader knows nothing of.
    PlanetsText[0][0] = PlanetsText[3][0] = SebessegText[0][0] = 0;
    StringReadAll();
    EXPECT_STREQ(PlanetsText[0], "20 planets");
    EXPECT_STREQ(SebessegText[0], "Everyone can");
    EXPECT_STREQ(PlanetsText[3], "80 planets");
    for (int item : {1, 3, 4, 5, 6, 7, 8}) EXPECT_FALSE(std::string(GetString(14, 5, item)).empty()) << item;
    LoadStrTable(10, "s_races.txt", true);
    Start_LoadFajInfo();
    for (int race = 1; race <= 8; ++race) {
        EXPECT_GT(std::strlen(StartFajInfo[race][0]), 2u) << race;
        for (int line = 0; line <= 5; ++line)
            EXPECT_LE(std::strlen(StartFajInfo[race][line]), 44u) << race << " " << line; // 264 of the box's 295 pixels
    }
}

// What the lobby and the main menu tell a player about a network game: the lobby's notes in its chat (44 characters
// show, a name of 10 filled in; a full chat entry among them), the main menu's notice with its title (40 characters show) and the reason for every
// way a game is refused or lost (52 show), and the name entry's title, which says how the name is taken (35
// characters of its font fit the panel).
TEST_F(LobbyAssets, EveryNoteAndNoticeOfANetworkGameHasItsWords) {
    StringReadAll();
    for (int item : {3, 7, 8, 9}) {
        const std::string t(GetString(14, 5, item));
        EXPECT_FALSE(t.empty()) << "lobby 5/" << item;
        EXPECT_LE(FillTemplate(t.c_str(), "Abcdefghij").size(), 44u) << t;
    }
    const std::string waits(GetString(14, 5, 7));
    EXPECT_NE(waits.find("%s"), std::string::npos) << waits;
    EXPECT_EQ(waits.find('%'), waits.rfind('%')) << "one name only: " << waits;
    const std::string title(GetString(19, 6, 1));
    EXPECT_FALSE(title.empty()) << "the notice's title";
    EXPECT_LE(title.size(), 40u);
    for (int reason = 1; reason <= MULTI_REASON_LAST; ++reason) {
        const std::string t(GetString(18, 4, reason));
        EXPECT_FALSE(t.empty()) << "reason " << reason;
        EXPECT_LE(t.size(), 52u) << t;
    }
    EXPECT_EQ(std::string(GetString(18, 4, MULTI_REASON_VERSION)), "This game runs another version of the program.");
    EXPECT_EQ(std::string(GetString(18, 4, MULTI_REASON_GAME_ENDED)), "This game has ended.");
    // The join prompt's seconds, the host's and another player's: one number each, on a line of the panel.
    for (int item : {14, 15}) {
        const std::string t(GetString(18, 5, item));
        EXPECT_NE(t.find("%s"), std::string::npos) << t;
        EXPECT_EQ(t.find('%'), t.rfind('%')) << t;
        EXPECT_LE(FillTemplate(t.c_str(), "60").size(), 40u) << t;
    }
    const std::string entry(GetString(15, 3, 2));
    EXPECT_NE(entry.find("Enter"), std::string::npos) << entry;
    EXPECT_LE(entry.size(), 35u) << entry;
}

TEST_F(LobbyAssets, EverySeatPictureTheLobbyLoadsIsGenerated) {
    LoadMultiplayerFejek();
    Start_LoadOwnPicture();
    for (int n = 1; n <= 8; ++n) {
        EXPECT_TRUE(std::filesystem::exists(file_of_slot(64 + n))) << file_of_slot(64 + n);
        EXPECT_TRUE(std::filesystem::exists(file_of_slot(34 + n))) << file_of_slot(34 + n);
    }
    EXPECT_TRUE(std::filesystem::exists(file_of_slot(98))) << file_of_slot(98);
}

} // namespace
