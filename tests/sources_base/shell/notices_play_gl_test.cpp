// Refusals and failures read where the player looks, played as a user plays them on the generated data set in this
// process: the program's own start-up and main loop, input only as platform events, the words read back from the
// frame's text draws. A Kra'hen player's refusal stands in the top bar in every frame from its first second to its
// end, at a slow frame pace and across the month's turn. A save from the in-game menu onto a full disk is read on the
// galaxy map's top bar while a message waits unread, in place of the hint that would take the ticker's place, and no
// internal check is reported for it. C on a free planet without a coloniser says so for all its time. A design put in the ship line of a planet where no shipyard works is told it is
// never built there. The countdown of 540 days reads in months and the quit question in English. The first help
// page's text stands clear of its picture.
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/help/help_files.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/messages/messages.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/drawn_words.h"
#include "tests/support/game_player.h"
#include "tests/support/save_stream.h"
#include "tests/support/user_data_folder.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace notices_play_gl_test {
namespace {

using testsupport::player_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_point;

using Notices = testsupport::program_here_test_t;

// The words stand in the top bar of the last frame drawn.
bool in_top_bar(const testsupport::drawn_words_t& drawn, const std::string& words) {
    return drawn.within(260, 0, 640, 18).find(words) != std::string::npos;
}

// From the error line's first second to its end, every frame shows it in the top bar, at a frame pace slower than
// its blinking phases; the sub-ticks it stood lit, and false at a frame that missed it.
bool lit_to_its_end(player_t& player, const testsupport::drawn_words_t& drawn, const std::string& words,
                    uint32_t frame_ms, int& lit_sub_ticks, std::string& missed) {
    lit_sub_ticks = 0;
    int last = HibaUzenetHolTart;
    for (int i = 0; i < 400 && std::string(HibaUzenetSzoveg) == words; ++i) {
        player.frames(1, frame_ms);
        if (std::string(HibaUzenetSzoveg) != words) break;
        if (HibaUzenetHolTart < 100) continue;
        if (!in_top_bar(drawn, words)) {
            missed = "sub-tick " + std::to_string(HibaUzenetHolTart) + ": " + drawn.within(260, 0, 640, 18);
            return false;
        }
        lit_sub_ticks += HibaUzenetHolTart - std::max(last, 100);
        last = HibaUzenetHolTart;
    }
    return true;
}

// A Kra'hen campaign's F8 said near the month's end: its words stand in every frame of their time, four frames a
// second, the month's turn among them. Before, the line blinked all its time in phases of 200 ms, dark half of it,
// and a frame pace near its phases missed every lit one.
TEST_F(Notices, AKrahensRefusalStandsInEveryFrameOfItsTimeAcrossTheMonthsTurn) {
    restart("sound=0\ndebugmode=1\ncampaign=3\n");
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    ASSERT_EQ(PlayerFaj[EN], 5) << "the third campaign's race";
    player->click({61, 10}); // the top speed
    const int month = Honap;
    ASSERT_TRUE(player->until([] { return Nap >= 29; }, 2000)) << "the month's end";
    player->click({9, 10}); // paused, as a player who reads
    testsupport::drawn_words_t drawn;
    const std::string words = "The Kra'hens do not trade.";
    for (const uint32_t frame_ms : {250u, 90u}) {
        SCOPED_TRACE(frame_ms);
        if (frame_ms == 90u) player->click({61, 10}); // and at the top speed, the month turning
        player->key(SDLK_F8);
        ASSERT_EQ(std::string(HibaUzenetSzoveg), words);
        int lit = 0;
        std::string missed;
        EXPECT_TRUE(lit_to_its_end(*player, drawn, words, frame_ms, lit, missed)) << missed;
        EXPECT_GE(lit, 180) << "lit from its first second to the third";
        save_screenshot(read_frame(), "_krahen_refusal_" + std::to_string(frame_ms));
    }
    EXPECT_NE(Honap, month) << "the month turned while the words stood";
}

// A save onto a full disk from the in-game menu, with a message unread: back on the galaxy map the top bar reads that
// the save failed and why, lit from its first second to its end, where the unread message's hint stood in the
// ticker's place and the words waited behind it. No internal check is reported for a cause the player is told.
TEST_F(Notices, AFailedSaveIsReadOnTheMapsTopBarOverTheUnreadMessagesHint) {
    testsupport::UserDataFolder saves;
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    NewMessage(1, 0); // a message waits unread
    ASSERT_TRUE(VanUzenet());
    testsupport::drawn_words_t drawn;
    player->frames(5);
    const std::string hint = "New message: open the messages screen";
    EXPECT_TRUE(drawn.shows(hint)) << drawn.lines();

    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    player->frames(20);
    SDL_RWops* (*const opener)(const char*) = SaveGame_OpenTemporary;
    SaveGame_OpenTemporary = testsupport::full_disk_file;
    testsupport::AssertionCapture checks;
    player->click(zone_point(2));
    ASSERT_TRUE(IOMode) << "the title entry is open";
    player->key(SDLK_RETURN);
    SaveGame_OpenTemporary = opener;
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200)) << AktKep;
    const std::string told = "Failed to save game! The disk is full.";
    ASSERT_EQ(std::string(HibaUzenetSzoveg), told) << "the error line, which no unread message hides";
    EXPECT_TRUE(VanUzenet()) << "the message still waits";
    int lit = 0;
    std::string missed;
    EXPECT_TRUE(lit_to_its_end(*player, drawn, told, 100, lit, missed)) << missed;
    EXPECT_GE(lit, 250) << "read on the map for more than two seconds and a half";
    EXPECT_EQ(std::string(ScrollUzenetekHistory[UzenetekDbHistory].szoveg), told) << "kept in the ticker's history";
    for (const auto& r : checks.reports()) ADD_FAILURE() << "internal check: " << r.condition << " in " << r.function;
    EXPECT_TRUE(player->until([&] { return drawn.shows(hint); }, 40))
        << "the hint again once the words are read: " << drawn.lines();
}

// The Shield Line: the free planet Arra chosen on the galaxy map and C pressed with no coloniser built or queued:
// the top bar says so, lit in every frame from its first second to its end at four frames a second (it blinked all
// its time before, and a slow frame pace showed nothing).
TEST_F(Notices, CWithoutAColoniserSaysSoInEveryFrameOfItsTime) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "protect");
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    int arra = 0;
    for (int p = 1; p <= HanyBolygo; ++p)
        if (std::strcmp(Bolygok[p].pNev, "Arra") == 0) arra = p;
    ASSERT_GT(arra, 0);
    ASSERT_EQ(Bolygok[arra].pTulaj, 0) << "a free planet";
    for (int i = 0; i < 4 && !(StarmapMode == 1 && AktPlanet == arra); ++i) {
        const testsupport::point_t at = testsupport::on_map(Bolygok[arra].px, Bolygok[arra].py);
        ASSERT_TRUE(at.found());
        player->click(at);
    }
    ASSERT_EQ(AktPlanet, arra);
    testsupport::drawn_words_t drawn;
    player->type("c");
    const std::string words = "No coloniser is ready: build one first.";
    ASSERT_EQ(std::string(HibaUzenetSzoveg), words);
    int lit = 0;
    std::string missed;
    EXPECT_TRUE(lit_to_its_end(*player, drawn, words, 250, lit, missed)) << missed;
    EXPECT_GE(lit, 200);
}

// The Shield Line: a planet of the player's whose ship line has no capacity ("None": no shipyard works there) is
// chosen on the galaxy map, its production panel opened and a design let go on in its first ship slot: the slot takes
// it, and the top bar says that no shipyard works there, so nothing is built. Before, the slot read the design at 0 %
// and it was never built, with no word.
TEST_F(Notices, ADesignPutWhereNoShipyardWorksIsToldItIsNeverBuilt) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "protect");
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    int planet = 0;
    for (int p = 1; p <= HanyBolygo && !planet; ++p)
        if (Bolygok[p].pTulaj == EN && Bolygok[p].pTermelesKapacitas0 < 1) planet = p;
    ASSERT_GT(planet, 0) << "a planet of the player's without a shipyard at work";
    for (int i = 0; i < 4 && !(StarmapMode == 1 && AktPlanet == planet); ++i) {
        const testsupport::point_t at = testsupport::on_map(Bolygok[planet].px, Bolygok[planet].py);
        ASSERT_TRUE(at.found());
        player->click(at);
    }
    ASSERT_EQ(AktPlanet, planet);
    ASSERT_TRUE(player->until([] { return StarmapProductGomb; }, 40)) << "the production button offered";
    player->click(zone_point(11));
    ASSERT_TRUE(player->until([] { return StarmapProductMode && !StarmapPModeIn; }, 400)) << "the panel opens";
    player->frames(20);
    HibaUzenetSzoveg[0] = 0;
    player->press(zone_point(42));
    ASSERT_TRUE(player->until([] { return StarmapProductSelectMode; }, 20)) << "the held button opens the list";
    const bool chosen = player->sweep(smSelectX + 4, smSelectY, 126, 13, std::max(int(smSelectSz), 1),
                                      std::max(int(smSelectMa), 1), [] { return smSelected > 0; });
    ASSERT_TRUE(chosen) << "a design in the list";
    const int design = smSelected;
    player->release();
    ASSERT_TRUE(player->until([&] { return Bolygok[planet].pGyartas.pProdTerv[0][0] == design; }, 40))
        << "the slot takes the design";
    const std::string name(Bolygok[planet].pNev, strnlen(Bolygok[planet].pNev, sizeof Bolygok[planet].pNev));
    const std::string said = name + " builds no ship: no shipyard works";
    ASSERT_EQ(std::string(HibaUzenetSzoveg), said);
    testsupport::drawn_words_t drawn;
    ASSERT_TRUE(player->until([] { return HibaUzenetHolTart >= 100; }, 200));
    player->frames(1);
    EXPECT_TRUE(in_top_bar(drawn, said)) << drawn.lines();
    save_screenshot(read_frame(), "_production_no_shipyard");
}

// Quiet Eyes' 540 days read on the galaxy map as months ("Years left: 2" before), and the in-game menu's QUIT asks
// its question in English ("Are you sure to quit game?" before); the game goes on after the answer No.
TEST_F(Notices, TheCountdownAndTheQuitQuestionReadAsTheyMean) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "spying");
    ASSERT_TRUE(started.empty()) << started;
    testsupport::drawn_words_t drawn;
    ASSERT_TRUE(player->until([&] { return drawn.shows("Months left: 18"); }, 200)) << drawn.lines();
    EXPECT_FALSE(drawn.shows("Years left")) << drawn.lines();
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    player->frames(40);
    player->click(zone_point(3));
    ASSERT_TRUE(OptionsAreYouSureToQuitMode) << "the question asked";
    ASSERT_TRUE(player->until([&] { return drawn.shows("Do you want to quit the game?"); }, 100)) << drawn.lines();
    save_screenshot(read_frame(), "_quit_question");
    player->click(zone_point(3)); // No
    EXPECT_FALSE(OptionsAreYouSureToQuitMode);
    EXPECT_TRUE(GameStarted);
}

// The first help page, opened by F1 from the galaxy map: no line of its text is drawn over its picture, the lines
// after the picture start below it. Before, the page's empty lines after the picture were fewer than it is tall,
// and its first subtopic and paragraph stood under the picture.
TEST_F(Notices, TheFirstHelpPagesTextStandsClearOfItsPicture) {
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    testsupport::drawn_words_t drawn;
    player->key(SDLK_F1);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_HELP && !Atlepes; }, 400)) << AktKep;
    ASSERT_TRUE(player->until([&] { return drawn.shows("The galaxy map") && drawn.shows("Messages"); }, 400))
        << drawn.lines();
    player->frames(40);
    ASSERT_EQ(TopicActSorPtr, 0) << "the page from its top";
    // The picture's rows, as the page lays it out.
    int y = TopicTextKezdY, top = -1, bottom = -1;
    for (int i = 0; i < HelpSorSzam && top < 0; ++i) {
        if (i > 0) y += HelpTopicSor[i].SorMagassag;
        if (!HelpTopicSor[i].SorKep) continue;
        const int slot = HelpKepSlot("galaxy.bmp", 10);
        ASSERT_GT(slot, 0);
        top = y, bottom = y + GetKepYSize(slot);
    }
    ASSERT_GE(top, 0) << "the page holds a picture";
    int below = 0;
    for (const testsupport::drawn_text_t& t : drawn.last_frame()) {
        if (t.x < HelpTextX - 2 || t.x > 600 || t.text.find_first_not_of(' ') == std::string::npos) continue;
        EXPECT_FALSE(t.y + 7 > top && t.y < bottom)
            << "\"" << t.text << "\" at y " << t.y << " within the picture's rows " << top << " to " << bottom;
        if (t.y >= bottom) ++below;
    }
    EXPECT_GT(below, 3) << "the text after the picture";
    save_screenshot(read_frame(), "_help_first_page");
}

} // namespace
} // namespace notices_play_gl_test
