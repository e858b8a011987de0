// The online game list: its layout, the order and padding of the list built from the relay client's answer,
// the checks on values that come from other players' hosts, the query states, the countdown, the search
// field and joining a game.
#include "sources_new/mmscreen.h"

#include "kxlib/Game/entity_selector.h"
#include "kxlib/Game/entity_text.h"
#include "kxlib/Game/game.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/StringEncoder.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Relative to the asset folder: the tests overwrite or remove this file there before a screen
// initialises.
const char* const layout_name = "gfx/mmscreen.json";

// The ten named entities and the buttons; the list is a column showing five entries of pitch 60.
std::string make_layout(const std::string& skip = std::string()) {
    // Each top-level control is keyed by its name so that a test can leave one out. Nested
    // entities go with their parent: skipping "gameselector" also removes "gamelist".
    const std::vector<std::pair<std::string, std::string>> entities = {
        {"title", R"({"class": "textentity", "name": "title", "pos": "0,-330", "scale": "400,40"})"},
        {"gameselector", R"({"class": "menuentity", "name": "gameselector", "entities": [
            {"class": "selectorentity", "name": "gamelist", "alignment": "vertical", "scale": "600,300",
             "selectorNumVisibleThumbs": 5, "selectorSize.x": 600, "selectorSize.y": 60}]})"},
        {"scrollbar",
         R"({"class": "menuentity", "name": "scrollbar", "pos": "340,0", "scale": "20,300", "entities": [
            {"class": "menuentity", "name": "scrollbarthumb", "scale": "16,60"}]})"},
        {"progresscircle", R"({"class": "menuentity", "name": "progresscircle", "scale": "64,64"})"},
        {"edittext", R"({"class": "textentity", "name": "edittext", "pos": "0,-250", "scale": "300,30"})"},
        {"countdown", R"({"class": "textentity", "name": "countdown", "pos": "300,-250", "scale": "60,30"})"},
        {"messagewindow",
         R"({"class": "menuentity", "name": "messagewindow", "scale": "500,200", "entities": [
            {"class": "textentity", "name": "msgtext", "scale": "400,60"},
            {"class": "menuentity", "name": "msgbutton", "pos": "0,60", "scale": "100,40"}]})"},
        {"button_back",
         R"({"class": "menuentity", "name": "button_back", "pos": "-450,-330", "scale": "80,40"})"},
    };
    // The edit length is deliberately a string and must still be read as the number 3, unlike the
    // plain numbers beside it.
    std::string text = R"({"screen_ref_size": "1024,768", "fontwidth": 10, "maxeditlength": "3",
                           "refreshseconds": 30, "controls": [)";
    // Empty until a control has been written, so the commas stay right whichever control is
    // skipped, even the first.
    const char* separator = "";
    for (const auto& [key, value] : entities) {
        if (key == skip) continue;
        text += separator + value;
        separator = ", ";
    }
    return text + "]}";
}

// One game as the relay lists it, with text for numbers too. The tests rely on id and sti for the
// order, nam for the shown name, nfr for the free places and lng for the flag picture.
mmscreen::game_t game(const char* id, const char* sti, const char* nam = "host") {
    return {{"id", id}, {"sti", sti}, {"nam", nam}, {"nfr", "3"}, {"lng", "1"}};
}

// The screen works on globals: the list of games, the query state and the time of the last query.
// A test plays the relay's part by setting them, then drives the screen through update(), and
// reads what was sent from the fake relay.
class MmScreen : public testsupport::entity_test {
  protected:
    void SetUp() override {
        entity_test::SetUp();
        // Puts those globals back to their start values, so that a test begins with no games and
        // no query under way.
        Legacy_ResetAll();
        write_texture("gfx/white.png", 4, 4);
        // The flag for the "lng" of 1 that game() gives. Without the file, the flag texture of a
        // good entry could not be told from a refused one.
        write_texture("gfx/lang_1.png", 4, 4);
        folder.write(layout_name, make_layout());
    }
    void TearDown() override {
        // Runs before the base teardown, so that registered screens are gone while the textures
        // and assets they use still exist.
        game::reset();
        Legacy_ResetAll();
        entity_test::TearDown();
    }

    // A list screen registered as the game screen registers it, inactive.
    mmscreen& registered() {
        // The screen is handed to the game's register and is not deleted here; the tests keep only
        // a reference, valid until game::reset().
        auto* s = new mmscreen;
        game::registerScreen(s, "matchmaking", 5);
        return *s;
    }

    // The list's children in their order, as game ids, with "blank" for the padding. An entry
    // keeps the id of its game in meta.
    static std::vector<std::string> entry_ids(const mmscreen& s) {
        std::vector<std::string> ids;
        for (entity* e : s.gamelist->children)
            ids.push_back(e->name == "gameitem" ? static_cast<menuentity*>(e)->meta : std::string("blank"));
        return ids;
    }
    static textentity* child_text(entity* entry, const char* name) {
        // The cast is unchecked, so the name must belong to a text. A missing child gives null,
        // which the test of the player's own game uses.
        return static_cast<textentity*>(entry->getEntity(name, false));
    }

    // Starts well above 0, so that times in the past, such as ticks() - 2000, do not wrap below
    // zero.
    testsupport::FakeClock clock{100000};
    testsupport::AssertionCapture assertions;
    // Starts without a connection; tests that need one call set_up(true).
    testsupport::FakeRelay relay{false};
};

TEST_F(MmScreen, ReadsItsLayoutAndFindsTheTenEntities) {
    mmscreen s;
    s.initialise();
    EXPECT_TRUE(assertions.reports().empty());
    EXPECT_EQ(s.screenrefsize, float2(1024, 768));
    EXPECT_EQ(s.fontwidth, 10.0f);
    EXPECT_EQ(s.maxeditlength, 3);
    EXPECT_EQ(s.refreshseconds, 30);
    EXPECT_TRUE(s.gamelist && s.scrollbar && s.scrollbarthumb && s.msgtext && s.titletext);
    // The list reads its visible count from the layout. The padding and scroll tests below build
    // on these five.
    EXPECT_EQ(s.gamelist->getSelectorNumVisibleThumbs(), 5u);
}

// The layout the game ships: its ten entities are there, and every text's style is made of style words, so that the
// buttons' words stand in their middles (words joined otherwise were ignored and the texts sat in the corners).
TEST_F(MmScreen, TheShippedLayoutHasItsEntitiesAndOnlyStyleWords) {
    // Replaces the small test layout from SetUp with the real one, so the test fails when the
    // shipped file loses an entity.
    folder.write(layout_name, testsupport::read_file(std::string(QTV_DATA_DIR) + "/" + layout_name));
    testsupport::LogCapture log;
    mmscreen s;
    s.initialise();
    EXPECT_TRUE(assertions.reports().empty());
    EXPECT_EQ(log.count("is no style word"), 0) << ::testing::PrintToString(log.lines());
    for (const char* label : {"backtext", "findtext", "refreshtext", "countdown", "oktext"}) {
        const auto* t = static_cast<textentity*>(s.root.getEntity(label, true));
        ASSERT_NE(t, nullptr) << label;
        // 960 is 64 + 128 + 256 + 512. Comparing with the whole mask asks for the four bits
        // together; a plain test for non-zero would pass with just one of them.
        EXPECT_EQ(t->style & 960u, 960u) << label << ": in the middle of its button";
    }
}

TEST_F(MmScreen, AMissingLayoutOrEntityIsReportedAndNotUsed) {
    // The first round removes the file and the second leaves an empty one. Both must read the same
    // from outside: one log line and no failed check.
    for (const bool present : {false, true}) {
        // A missing or empty layout is an ordinary condition: one log line names it, no internal check fails.
        if (present)
            folder.write(layout_name, "");
        else
            std::remove(folder.dir.file(layout_name).c_str());
        testsupport::LogCapture log;
        mmscreen s;
        s.initialise();
        EXPECT_TRUE(assertions.reports().empty());
        EXPECT_EQ(log.count("gfx/mmscreen.json"), 1);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    assertions.clear();
    folder.write(layout_name, make_layout("gameselector")); // takes the list with it
    mmscreen s;
    s.initialise();
    // One report for the missing selector. The list inside it is gone as well but is not reported
    // a second time.
    ASSERT_EQ(assertions.reports().size(), 1u);
    // The source line of the failed check. Lines added or removed above that check change this
    // number.
    EXPECT_EQ(assertions.reports()[0].line, 645);
    EXPECT_EQ(s.gamelist, nullptr);
    // With a connection and an answer waiting, the screen has every reason to build its list, and
    // it must still get through updates, a refresh and a scroll without one.
    relay.set_up(true);
    qtv_servergames = {game("5", "0")};
    s.activate();
    for (int i = 0; i < 3; ++i)
        s.update(0, 16); // builds nothing, touches nothing missing
    s.refreshGameList();
    s.setscrollbarpos(0);
}

TEST_F(MmScreen, GamesWithStiZeroLeadByDescendingIdAndAreAppendedFromTheEnd) {
    mmscreen s;
    s.initialise();
    // The ids are out of order and only 9 has a non-zero sti, so both parts of the ordering show:
    // 9 is the highest id and still comes last.
    qtv_servergames = {game("5", "0"), game("9", "1"), game("7", "0")};
    s.refreshGameList();
    // Sorted 7, 5, 9; appended from the last: 9, 5, 7 (two blanks in front, one behind: five shown at once).
    EXPECT_EQ(entry_ids(s), (std::vector<std::string>{"blank", "9", "5", "7", "blank"}));
    // The refresh sorts the global list itself, so its order after the call is part of the result.
    // The count below covers games only, not the padding.
    EXPECT_EQ(qtv_servergames[0].at("id"), "7");
    EXPECT_EQ(s.itemcount, 3);
}

TEST_F(MmScreen, ANegativeOrNonNumericValueStillSortsConsistently) {
    mmscreen s;
    s.initialise();
    // Values come from other players' hosts and may be anything. They must still compare
    // consistently, because a sort with a contradictory order has undefined behaviour. Only
    // whether sti is 0 matters: -1, 1 and 2 fall into one group.
    qtv_servergames = {game("3", "-1"), game("x", "0"), game("8", "2"), game("2", "0"),
                       game("99999999999999999999", "1")};
    s.refreshGameList();
    // sti 0 first (2, then "x" as 0); the rest by descending id, the overlong id saturating.
    EXPECT_EQ(qtv_servergames[0].at("id"), "2");
    EXPECT_EQ(qtv_servergames[1].at("id"), "x");
    EXPECT_EQ(qtv_servergames[2].at("id"), "99999999999999999999");
    EXPECT_EQ(qtv_servergames[3].at("id"), "8");
    EXPECT_EQ(qtv_servergames[4].at("id"), "3");
}

TEST_F(MmScreen, ShortListsArePaddedWithBlanksToTheVisibleCount) {
    // One blank stands behind the entries, and blanks in front fill up to five: two games give 2 +
    // 2 + 1. Six games need none in front and make 6 + 1 = 7. The range runs from the third entry
    // to the third from the end, so seven entries give 2 to 4.
    const struct {
        int games;
        size_t front_blanks, entries;
        float max;
    } cases[] = {
        {0, 3, 5, 2.0f}, // the one "no games" entry
        {2, 2, 5, 2.0f},
        {4, 0, 5, 2.0f},
        {6, 0, 7, 4.0f},
    };
    for (const auto& c : cases) {
        mmscreen s;
        s.initialise();
        qtv_servergames.clear();
        for (int i = 0; i < c.games; ++i)
            qtv_servergames.push_back(game(std::to_string(i + 1).c_str(), "0"));
        s.refreshGameList();
        const std::vector<std::string> ids = entry_ids(s);
        // Stops here on a wrong count, since the checks below index into the vector.
        ASSERT_EQ(ids.size(), c.entries) << c.games;
        for (size_t i = 0; i < c.front_blanks; ++i)
            EXPECT_EQ(ids[i], "blank") << c.games;
        EXPECT_NE(ids[c.front_blanks], "blank") << c.games;
        EXPECT_EQ(ids.back(), "blank") << c.games;
        // With no games the count is 1, for the entry that says so.
        EXPECT_EQ(s.itemcount, c.games ? c.games : 1);
        EXPECT_FLOAT_EQ(s.gamelist->getSelectorListMin(), 2.0f);
        EXPECT_FLOAT_EQ(s.gamelist->getSelectorListMax(), c.max) << c.games;
    }
}

TEST_F(MmScreen, TheEmptyListShowsOneEntryThatCannotBeJoined) {
    mmscreen s;
    s.initialise();
    s.refreshGameList();
    ASSERT_EQ(s.itemcount, 1);
    auto* entry = static_cast<menuentity*>(s.gamelist->getEntity("gameitem", false));
    ASSERT_TRUE(entry);
    // The id "-1" marks the entry as no game; a click on it must leave the selected id empty.
    EXPECT_EQ(entry->meta, "-1");
    EXPECT_EQ(child_text(entry, "gamename")->text, "LOCTEXT_NO_ACTIVE_GAMES_FOUND");

    // Puts the screen into the state a player can click in: the list fully shown and no message
    // over it.
    s.gameselector->opacity = 1;
    s.messagewindow->opacity = 0;
    s.handleTouchEvent(menuentity::MENUEVENT_CLICK, entry);
    // An entry's click is followed by the list's own, as a touch would bring them. The touch is
    // noted even when there is nothing to select.
    s.handleTouchEvent(menuentity::MENUEVENT_CLICK, s.gamelist);
    EXPECT_TRUE(s.selectedgameid.empty());
    EXPECT_TRUE(s.gamelisttouched);

    // A listed game is selected the same way.
    qtv_servergames = {game("42", "0")};
    s.refreshGameList();
    // The refresh has built new entries, so the entry is looked up again; the pointer from before
    // must not be used.
    s.handleTouchEvent(menuentity::MENUEVENT_CLICK,
                       static_cast<menuentity*>(s.gamelist->getEntity("gameitem", false)));
    EXPECT_EQ(s.selectedgameid, "42");
}

TEST_F(MmScreen, AnEntryShowsTheGameWithItsHostsValuesChecked) {
    mmscreen s;
    s.initialise();
    const std::string longname(200, 'n');
    mmscreen::game_t hostile = game("1", "0", longname.c_str());
    // Twelve digits would run out of their column and are cut to eight. The language value tries
    // to climb out of the picture folder.
    hostile["nfr"] = "123456789012";
    hostile["lng"] = "../../secret";
    qtv_servergames = {game("2", "0", "Anna"), hostile};
    s.refreshGameList();
    std::vector<entity*> entries;
    for (entity* e : s.gamelist->children)
        if (e->name == "gameitem") entries.push_back(e);
    ASSERT_EQ(entries.size(), 2u);
    // The list runs from the end of the sorted order: id 1 first.
    entity* bad = entries[0];
    entity* good = entries[1];
    EXPECT_EQ(child_text(good, "gamename")->text, "Anna");
    EXPECT_EQ(child_text(good, "freeslots")->text, "3");
    EXPECT_EQ(good->scale, float2(600, 50));
    // Positions are centres relative to the row's centre: the left edge at -300, a margin of 20
    // and half the text's width of 180 give -100.
    EXPECT_EQ(child_text(good, "gamename")->pos, float2(180 - 300 + 20, 0));
    EXPECT_EQ(child_text(bad, "gamename")->text, std::string(mmscreen::max_name_chars, 'n'));
    EXPECT_EQ(child_text(bad, "freeslots")->text, "12345678");
    ASSERT_EQ(good->children.size(), 3u);
    EXPECT_TRUE(good->children[2]->texture); // gfx/lang_1
    // The flag entity is still there, so the row keeps its three children; it merely has no
    // picture.
    EXPECT_FALSE(bad->children[2]->texture); // no file name made of the value
    // The same reckoning from the right edge: 300 less the margin of 20 and half the flag's width
    // of 40 gives 240.
    EXPECT_EQ(good->children[2]->pos, float2(300 - 20 - 40, 0));
}

TEST(MmScreenValues, OnlyAShortDecimalNumberNamesAFlag) {
    // One to three digits and nothing else. A sign, a leading blank or a path gives an empty name,
    // so the value of another host cannot choose a file outside the pattern.
    const struct {
        const char* lng;
        const char* texture;
    } cases[] = {
        {"1", "gfx/lang_1"}, {"123", "gfx/lang_123"}, {"1234", ""}, {"", ""}, {"-1", ""}, {" 7", ""},
        {"../x", ""},        {"7/../../a", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mmscreen::flagtexture(c.lng), c.texture) << c.lng;
}

TEST(MmScreenValues, TheQueryTextLosesTheProtocolsSeparators) {
    // Requests are written as key:value pairs joined by commas, so a separator typed by the player
    // would break up the message. The characters are removed, not replaced; the blank stays.
    EXPECT_EQ(mmscreen::querytext("a,b:c|d\r\ne f"), "abcde f");
    // The bytes of a two-byte character pass unchanged, so searches in other languages work.
    EXPECT_EQ(mmscreen::querytext("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
}

TEST_F(MmScreen, AQueryIsSentOnlyWhenConnectedAndNoneIsUnderWay) {
    // A query goes out from state 0, 3 (answered) or 4 (failed) and leads to 1. In 1 and 2 one is
    // already under way: the state stays and nothing is sent, but the title still says so. Without
    // a connection the state becomes 4.
    const struct {
        bool connected;
        int32_t state, state_after;
        bool sent;
        const char* title;
    } cases[] = {
        {false, 0, 4, false, "LOCTEXT_ERROR"},     {true, 0, 1, true, "LOCTEXT_CONNECTING"},
        {true, 3, 1, true, "LOCTEXT_CONNECTING"},  {true, 4, 1, true, "LOCTEXT_CONNECTING"},
        {true, 1, 1, false, "LOCTEXT_CONNECTING"}, {true, 2, 2, false, "LOCTEXT_CONNECTING"},
    };
    for (const auto& c : cases) {
        Legacy_ResetAll();
        // Throws away what earlier rows sent, so that each row counts only its own messages.
        relay.take_sent();
        relay.set_up(c.connected);
        qtv_gamequerystate = c.state;
        mmscreen s;
        s.initialise();
        s.searchtext = "a,b";
        s.querygames();
        EXPECT_EQ(qtv_gamequerystate, c.state_after) << c.state;
        EXPECT_EQ(relay.count_sent("cmd:query"), c.sent ? 1 : 0) << c.state;
        EXPECT_EQ(s.wantedtitle, c.title) << c.state;
        // The link is as the row set it up: a query without a connection ends in an error and does
        // not try to connect.
        EXPECT_EQ(qtvserver::instance->linkup.load(), c.connected ? 1 : 0) << "the list never starts a connection";
        if (c.sent) {
            // The relay gets the cleaned text, while the screen remembers the text as typed, so
            // that it can be compared with the search field.
            EXPECT_EQ(last_game_query, "ab");
            EXPECT_EQ(s.lastsearchtext, "a,b");
            EXPECT_TRUE(s.querying);
        }
        if (!c.connected) {
            EXPECT_EQ(s.errortext, "LOCTEXT_ERROR_CONNECTING_TO_SERVER");
        }
    }
    // A relay that had no place for this program is full, not out of reach.
    Legacy_ResetAll();
    relay.set_up(false);
    // The same missing connection as in the first row; this flag alone changes the message the
    // player reads.
    qtvserver::instance->refused_full = true;
    mmscreen s;
    s.initialise();
    s.querygames();
    EXPECT_EQ(s.wantedtitle, "LOCTEXT_ERROR");
    EXPECT_EQ(s.errortext, "LOCTEXT_ERROR_SERVER_FULL");
    // Put back by hand, as the server object is shared and outlives this test.
    qtvserver::instance->refused_full = false;
}

TEST_F(MmScreen, ASecondQueryWithinFiveSecondsIsHeldBackAndShowsTheBusyIndicator) {
    relay.set_up(true);
    qtv_gamequerystate = 3;
    // The last query is two seconds old, inside the five-second pause. The new one is accepted but
    // waits, which is state 2, instead of being dropped or reported as an error.
    qtv_lastquerytime = clock.ticks() - 2000;
    mmscreen s;
    s.initialise();
    s.querygames();
    EXPECT_EQ(qtv_gamequerystate, 2);
    EXPECT_EQ(s.wantedtitle, "LOCTEXT_CONNECTING");
    // One second in ten frames, enough for the busy indicator to fade in fully.
    for (int i = 0; i < 10; ++i)
        s.update(0, 100);
    EXPECT_TRUE(s.querying);
    EXPECT_FLOAT_EQ(s.progresscircle->opacity, 1.0f);
}

TEST_F(MmScreen, AnAnswerIsBuiltOnlyAfterTheOldListFadedOut) {
    relay.set_up(true);
    mmscreen s;
    s.initialise();
    s.activate();
    s.update(0, 16); // sends the query, shows the busy indicator
    EXPECT_EQ(qtv_gamequerystate, 1);
    // There was no list to fade out, so the selector is already at 0 and the answer can be built
    // in the next frame.
    EXPECT_FLOAT_EQ(s.gameselector->opacity, 0.0f);
    // The answer arrives.
    qtv_servergames = {game("5", "0"), game("6", "0")};
    qtv_gamequerystate = 3;
    qtv_lastquerytime = clock.ticks();
    s.update(0, 16);
    EXPECT_FALSE(s.querying);
    EXPECT_EQ(s.itemcount, 2);
    EXPECT_EQ(s.wantedtitle, "LOCTEXT_CHOOSE_A_GAME");
    // Two seconds of frames let the fades finish: the list comes in, the busy indicator goes out,
    // and the title changes to the wanted text and is fully visible again.
    for (int i = 0; i < 20; ++i)
        s.update(0, 100);
    EXPECT_FLOAT_EQ(s.gameselector->opacity, 1.0f);
    EXPECT_FLOAT_EQ(s.progresscircle->opacity, 0.0f);
    EXPECT_EQ(s.titletext->text, "LOCTEXT_CHOOSE_A_GAME");
    EXPECT_FLOAT_EQ(s.titletext->opacity, 1.0f);
}

TEST_F(MmScreen, TheCountdownShowsZeroAndKeepsAskingUntilAnAnswerRestartsIt) {
    relay.set_up(true);
    qtv_gamequerystate = 3;
    qtv_lastquerytime = clock.ticks();
    mmscreen s;
    s.initialise();
    s.update(0, 16);
    EXPECT_EQ(s.countdown->text, "30");
    // 17.5 of the 30 seconds are left and 18 is shown: the countdown rounds up, so it does not
    // reach zero early.
    clock.advance(12500);
    s.update(0, 16);
    EXPECT_EQ(s.countdown->text, "18");
    // 32.5 seconds in total, past the end. The text stays at "00" rather than going negative, and
    // three more frames send one query, not three.
    clock.advance(20000);
    for (int i = 0; i < 3; ++i)
        s.update(0, 16);
    EXPECT_EQ(s.countdown->text, "00");
    EXPECT_EQ(relay.count_sent("cmd:query"), 1) << "the relay client holds the query";
    // Only an answer with a new time starts the countdown again; sending the query did not.
    qtv_gamequerystate = 3;
    qtv_lastquerytime = clock.ticks();
    s.update(0, 16);
    EXPECT_EQ(s.countdown->text, "30");
}

TEST_F(MmScreen, TheThumbIsNeverShorterThanAFifthOfTheTrack) {
    mmscreen s;
    s.initialise();
    // Long lists would shrink the thumb until it could not be grabbed, so 50 items stop at a fifth
    // of 296, which is 59.2. Eight items give half, 148, and two items fit on the screen, so the
    // thumb fills the track.
    const struct {
        int items;
        float share;
    } cases[] = {{50, 0.2f}, {8, 0.5f}, {2, 1.0f}};
    for (const auto& c : cases) {
        // The count is set directly, without building a list, because the thumb's length is worked
        // out from it.
        s.itemcount = c.items;
        s.setscrollbarpos(0);
        // Track 300, margins (20 - 16) / 2 each.
        EXPECT_FLOAT_EQ(s.scrollbarthumb->scale.y, (300 - 4) * c.share) << c.items;
    }
}

TEST_F(MmScreen, TheThumbAtTheTopPutsTheListAtItsMaximum) {
    mmscreen s;
    s.initialise();
    qtv_servergames.clear();
    for (int i = 0; i < 10; ++i)
        qtv_servergames.push_back(game(std::to_string(i + 1).c_str(), "0"));
    s.refreshGameList(); // scrolltotop: the thumb goes to the top
    // Games are appended from the end of the sorted order, so the leading game has the highest
    // place in the list. The top of the bar therefore means the maximum, not the minimum.
    EXPECT_FLOAT_EQ(s.gamelist->getSelectorPos(), s.gamelist->getSelectorListMax());
    // The farthest the thumb's centre can go: half the track less half the thumb and the margin of
    // 2. Negative y is up, so -e is the top.
    const float e = 300.0f / 2 - s.scrollbarthumb->scale.y / 2 - 2;
    EXPECT_FLOAT_EQ(s.scrollbarthumb->pos.y, -e);
    // Now the other way round: the list is moved and the thumb has to follow, even in an update in
    // which no time passes.
    s.gamelist->setSelectorPos(s.gamelist->getSelectorListMin());
    s.update(0, 0);
    EXPECT_FLOAT_EQ(s.scrollbarthumb->pos.y, e) << "the thumb follows the list";
}

SDL_Event key(SDL_Keycode code) {
    // Zeroed first, so the fields the test does not set, such as the modifier keys, read as none.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}
SDL_Event text(const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the field holds; the zeroed event then supplies the
    // terminator.
    std::strncpy(e.text.text, t, sizeof e.text.text - 1);
    return e;
}

TEST_F(MmScreen, TheSearchFieldEditsWholeCharactersWithinTheLimit) {
    mmscreen s;
    s.initialise();
    s.editing = true;
    // The third character takes two bytes. The limit of 3 counts characters, while the cursor
    // counts bytes, so three characters put it at 4.
    for (const char* t : {"a", "b", "\xC3\xA9"}) {
        SDL_Event e = text(t);
        s.keyboardEvent(&e);
    }
    EXPECT_EQ(s.searchtext, "ab\xC3\xA9");
    EXPECT_EQ(s.cursorpos, 4);
    EXPECT_EQ(s.edittext->text, "ab\xC3\xA9");
    SDL_Event more = text("c"); // a fourth character is refused whole
    s.keyboardEvent(&more);
    EXPECT_EQ(s.searchtext, "ab\xC3\xA9");

    // Each step works on the result of the one before. Left and backspace must pass both bytes of
    // the last character at once, from 4 to 2; stopping at 3 would leave broken UTF-8. The last
    // two steps press into an empty field, where nothing may happen.
    const struct {
        SDL_Keycode key;
        const char* text;
        int32_t cursor;
    } steps[] = {
        {SDLK_LEFT, "ab\xC3\xA9", 2}, {SDLK_RIGHT, "ab\xC3\xA9", 4}, {SDLK_BACKSPACE, "ab", 2},
        {SDLK_HOME, "ab", 0},         {SDLK_DELETE, "b", 0},         {SDLK_END, "b", 1},
        {SDLK_BACKSPACE, "", 0},      {SDLK_BACKSPACE, "", 0},       {SDLK_DELETE, "", 0},
    };
    for (const auto& step : steps) {
        SDL_Event e = key(step.key);
        s.keyboardEvent(&e);
        EXPECT_EQ(s.searchtext, step.text) << step.key;
        EXPECT_EQ(s.cursorpos, step.cursor) << step.key;
    }
    SDL_Event escape = key(SDLK_ESCAPE);
    s.keyboardEvent(&escape);
    EXPECT_FALSE(s.editing);
    // Typing counts only while the field is being edited, and Escape has just ended that.
    SDL_Event ignored = text("z");
    s.keyboardEvent(&ignored);
    EXPECT_EQ(s.searchtext, "");
}

TEST_F(MmScreen, EnterSearchesOnlyWhileTheListIsFullyShown) {
    relay.set_up(true);
    // The last query counts as answered, so only the list's opacity can hold the search back.
    qtv_gamequerystate = 3;
    mmscreen s;
    s.initialise();
    s.editing = true;
    s.gameselector->opacity = 0.5f;
    SDL_Event enter = key(SDLK_RETURN);
    s.keyboardEvent(&enter);
    // A press during a fade is ignored as a whole: the field stays open and the player can press
    // again.
    EXPECT_TRUE(s.editing);
    EXPECT_EQ(relay.count_sent("cmd:query"), 0);
    s.gameselector->opacity = 1;
    // The keypad's Enter does the same as Return and, with the list fully shown, both closes the
    // field and sends the query.
    SDL_Event kp = key(SDLK_KP_ENTER);
    s.keyboardEvent(&kp);
    EXPECT_FALSE(s.editing);
    EXPECT_EQ(relay.count_sent("cmd:query"), 1);
}

// Taps go through the real path: the screen is registered and active, its entries are rendered to
// get places, and a pointer is pressed and released there. The relay's answer is queued before the
// tap, because the join has read it by the time the tap returns.
class MmScreenJoin : public MmScreen {
  protected:
    // A shown list of one game; the entries' places come from one render.
    mmscreen& shown_list() {
        mmscreen& s = registered();
        // A fade of 0 makes the screen active at once; the opacities and alpha below are set for
        // the same reason, since the screen takes taps only when shown.
        game::activateScreen(s.getName(), 0);
        relay.set_up(true);
        qtv_gamequerystate = 3;
        qtv_lastquerytime = clock.ticks();
        qtv_servergames = {game("42", "0")};
        s.refreshGameList();
        s.gameselector->opacity = 1;
        s.messagewindow->opacity = 0;
        s.alpha = 1;
        s.root.update(0); // the list takes its entries as thumbnails
        // The drawing itself is not looked at. It fills in each entity's renderpos, which
        // entry_place() and the back button's tap rely on.
        s.root.render(float2(0, 0), float2(1, 1), 0, 1);
        return s;
    }
    static pointer_t at(const float2& p, uint8_t type) {
        pointer_t pointer(pointer_source_mouse, 1, 1);
        // Pointers carry whole pixels, so the place is cut to integers. The start is the same
        // point; a drag is told by the later positions, not by this field.
        pointer.pos = int2(int(p.x), int(p.y));
        pointer.startpos = pointer.pos;
        pointer.type = type;
        return pointer;
    }
    static void tap(mmscreen& s, const float2& p) {
        // False is the expected answer even when the tap does something: the screen keeps the
        // pointer for itself and passes nothing on.
        EXPECT_FALSE(s.mouseEvent(at(p, pointer_down)));
        EXPECT_FALSE(s.mouseEvent(at(p, pointer_up)));
    }
    // Needs a list that has been rendered and has a game or the "no games" entry; the lookup is
    // not checked for null.
    static float2 entry_place(mmscreen& s) { return s.gamelist->getEntity("gameitem", false)->renderpos; }
    // The connection request to the host of game 42 at the game port.
    static constexpr const char* join_request = "cmd:connect,fp:105200,tc:42,tp:5200";
};

TEST_F(MmScreenJoin, ATapOnAnEntryJoinsAndClosesTheList) {
    mmscreen& s = shown_list();
    relay.deliver("ack:ok");
    tap(s, entry_place(s));
    // The request names the game by its id, and the accepted answer makes the list fade to nothing
    // in 250 ms while the join goes on.
    EXPECT_EQ(relay.count_sent(join_request), 1);
    EXPECT_EQ(last_conn_ip, "42");
    EXPECT_TRUE(s.joining);
    EXPECT_EQ(s.fadetime, 250u);
    EXPECT_EQ(s.fadeto, 0.0f);
    // Further pointers are ignored while the join goes on.
    tap(s, entry_place(s));
    EXPECT_EQ(relay.count_sent(join_request), 1);
}

TEST_F(MmScreenJoin, AFailedJoinShowsTheMessageAndKeepsTheList) {
    mmscreen& s = shown_list();
    relay.deliver("ack:refused");
    tap(s, entry_place(s));
    EXPECT_EQ(relay.count_sent(join_request), 1);
    // The request did go out, so this is the refusal and not a missed tap. The screen must return
    // to a usable state: no join pending, no fade started, still active.
    EXPECT_FALSE(s.joining);
    EXPECT_EQ(s.errortext, "LOCTEXT_UNABLE_TO_JOIN_GAME");
    EXPECT_TRUE(s.isActive());
    EXPECT_EQ(s.fadetime, 0u);
}

// Back closes the list with a fade; a quick press meanwhile, on the menu the player sees through it, is not a tap on
// the entry that fades out there.
TEST_F(MmScreenJoin, AListLeftByItsBackTakesNoTapWhileItFadesOut) {
    mmscreen& s = shown_list();
    // An acceptance waits in the queue, so if the tap did get through, the join would succeed and
    // show up below.
    relay.deliver("ack:ok");
    tap(s, s.root.getEntity("button_back", true)->renderpos);
    ASSERT_TRUE(s.isLeaving());
    tap(s, entry_place(s));
    EXPECT_EQ(relay.count_sent(join_request), 0);
    EXPECT_FALSE(s.joining);
}

TEST_F(MmScreenJoin, ADragOverTheListStartsNoJoin) {
    mmscreen& s = shown_list();
    const float2 p = entry_place(s);
    EXPECT_FALSE(s.mouseEvent(at(p, pointer_down)));
    // The move goes 200 down, more than three entries of 60, so the release no longer counts as a
    // tap on the entry where the press began.
    EXPECT_FALSE(s.mouseEvent(at(p + float2(0, 200), pointer_move)));
    EXPECT_FALSE(s.mouseEvent(at(p + float2(0, 200), pointer_up)));
    EXPECT_EQ(relay.count_sent(join_request), 0);
}

TEST_F(MmScreenJoin, NoPointerReachesTheScreensBelow) {
    mmscreen& s = shown_list();
    pointer_t second = at(float2(10, 10), pointer_down);
    // A second finger or button is ignored by the list but still swallowed; otherwise it would
    // press something on the screen underneath.
    second.index = 2;
    EXPECT_FALSE(s.mouseEvent(second));
    EXPECT_FALSE(s.touchEvent(at(float2(10, 10), pointer_down)));
}

} // namespace

namespace {

// The Join list tells the player's own game from its look-alikes: a game whose key this program keeps is marked as
// his, and two games listed under one host name show their hosts' relay client ids, which nobody chooses.
TEST_F(MmScreen, ThePlayersOwnGameIsMarkedAndLookAlikeHostNamesAreToldApartByRelayId) {
    testsupport::TempDir data;
    // Points the data folder at a temporary one, so that the key stored below does not end up
    // among the user's own files. The old path is put back at the end.
    const std::string saved = DataManager::dataDir;
    DataManager::dataDir = data.path();
    // Written as hex, these bytes are the "gid" given below to the first two games. The match
    // between the two is what makes a game the player's own.
    const uint8_t game_id[SEAT_GAME_ID_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::string secret, pub;
    ASSERT_TRUE(StringEncoder::ed25519_make_key(secret, pub));
    // The seat's key pair has to be in place before storing: the public half goes into the seat's
    // tables and the secret half is handed to the store.
    SeatKeyHeld[2] = true;
    std::memcpy(SeatPublicKey[2], pub.data(), SEAT_PUBLIC_KEY_SIZE);
    ASSERT_TRUE(SeatKeys_Store(game_id, 2, "Bo", secret));
    mmscreen s;
    s.initialise();
    // Two games share the host name "Ana" and differ in their id; the third has a name of its own
    // and a gid that no kept key belongs to.
    mmscreen::game_t real = game("394", "1", "Ana"), copy = game("402", "1", "Ana"), other = game("17", "1", "Kim");
    real["gid"] = copy["gid"] = "0102030405060708090a0b0c0d0e0f10";
    other["gid"] = "09090909090909090909090909090909";
    qtv_servergames = {real, copy, other};
    s.refreshGameList();
    // Rows are looked up by game id, so the test does not depend on the order of the list.
    std::map<std::string, entity*> rows;
    for (entity* e : s.gamelist->children)
        if (e->name == "gameitem") rows[static_cast<menuentity*>(e)->meta] = e;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(child_text(rows["394"], "gamename")->text, "Ana  #394");
    EXPECT_EQ(child_text(rows["402"], "gamename")->text, "Ana  #402");
    EXPECT_EQ(child_text(rows["17"], "gamename")->text, "Kim") << "a name no other game has stands alone";
    ASSERT_TRUE(child_text(rows["394"], "yourgame"));
    EXPECT_EQ(child_text(rows["394"], "yourgame")->text, "LOCTEXT_YOUR_GAME");
    EXPECT_FALSE(child_text(rows["17"], "yourgame")) << "a game it never played";
    // The mark's words are whole: its line runs under the free places, which go up beside the name (the mark was cut
    // at the free places' column, "Your game: you can take you").
    const textentity* mark = child_text(rows["394"], "yourgame");
    const textentity* free = child_text(rows["394"], "freeslots");
    ASSERT_TRUE(free);
    // The mark gets most of the row's width, as a translated text needs more room than a number.
    EXPECT_GE(mark->scale.x, 0.75f * rows["394"]->scale.x);
    EXPECT_LT(free->pos.y, 0.0f) << "the free places beside the name";
    // With y growing downwards, the lower edge of the free places must not pass the upper edge of
    // the mark; one unit of overlap is allowed.
    EXPECT_LT(free->pos.y + free->scale.y / 2, mark->pos.y - mark->scale.y / 2 + 1) << "above the mark's line";
    DataManager::dataDir = saved;
}

} // namespace
