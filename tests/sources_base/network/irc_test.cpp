// The chat screen's rules: entering from the main menu's chat entry, the information request to a typed address
// and its answer in the message area, host, join and back, the lists' scrolling and choice, and the way back from
// the lobby.
#include "sources_base/network/irc.h"

#include "sources_base/network/discovery.h"
#include "sources_base/network/irc_text.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/fake_relay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace irc_rules_test {
namespace {

class ChatRules : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        relay.emplace();
    }
    void TearDown() override {
        Legacy_ResetAll();
        relay.reset();
    }
    // The screen as the main menu's chat entry opens it, the screen change taken.
    void enter() {
        Irc_EnterFromMainMenu("irc.example");
        Atlepes = false;
        relay->take_sent();
    }
    std::optional<testsupport::FakeRelay> relay;
};

TEST_F(ChatRules, TheMainMenusChatEntryOpensTheScreenWithEmptyFieldsAndTheInfoSocketInItsChatMode) {
    Irc_NewChatText("an old line", 1, -1, 0);
    std::strcpy(IOStringJoin, "client_4");
    std::strcpy(IOStringNick, "Bob");
    Irc_games_act = 3;
    AktKep = SCREEN_MAIN_MENU;
    Irc_EnterFromMainMenu("irc.example");
    EXPECT_EQ(AktKep, SCREEN_CHAT);
    EXPECT_TRUE(Atlepes);
    EXPECT_TRUE(IrcEntered);
    ASSERT_NE(MultiInfoSender, nullptr);
    EXPECT_EQ(MultiInfoSender->mode, 2);
    EXPECT_EQ(IrcHanyChatSzoveg, 0);
    EXPECT_STREQ(IOStringJoin, "");
    EXPECT_STREQ(IOStringNick, "");
    EXPECT_EQ(Irc_games_act, -1);
}

TEST_F(ChatRules, InformationSendsInfoToTheTypedHostAndItsAnswerIsPrintedInTheMessageArea) {
    enter();
    std::strcpy(IOStringJoin, "client_12");
    ASSERT_TRUE(Irc_RequestInfo());
    const std::vector<testsupport::FakeRelay::Data> out = relay->take_data();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].head, "fp:5202,tc:12,tp:5202");
    EXPECT_EQ(out[0].bytes, std::string("info\0", 5));
    // The host's answer: 2 humans, 3 computers.
    MultiInfoSender->socket->lastclient = 12;
    std::string answer("inforpl\0\x03\0\0\0\x02\0\0\0", 16);
    MultiInfoSender->OnReceive(int(answer.size()), answer.data());
    ASSERT_EQ(IrcHanyChatSzoveg, 1);
    EXPECT_EQ(IrcChatSzovegek[1], "client_12: 2 human and 3 computer players");
}

TEST_F(ChatRules, WithAnEmptyAddressJoinAndInformationDoNothing) {
    enter();
    EXPECT_FALSE(Irc_Join());
    EXPECT_FALSE(Irc_RequestInfo());
    EXPECT_EQ(AktKep, SCREEN_CHAT);
    EXPECT_FALSE(Atlepes);
    EXPECT_TRUE(relay->take_data().empty());
    EXPECT_TRUE(relay->take_sent().empty());
    // Without the info socket the request is skipped too.
    std::strcpy(IOStringJoin, "client_12");
    MultiCloseInfoSocket(false);
    EXPECT_FALSE(Irc_RequestInfo());
}

TEST_F(ChatRules, HostEntersTheLobbyAsHostAnsweringQueriesAndBackReturnsToTheMainMenu) {
    enter();
    EN = 3;
    Irc_Host();
    EXPECT_EQ(AktKep, SCREEN_MULTIPLAYER_SETUP);
    EXPECT_TRUE(Atlepes);
    EXPECT_EQ(EN, 1);
    EXPECT_EQ(ENGRAFIKA, 1);
    EXPECT_EQ(ProgramMode, 1);
    EXPECT_TRUE(SuperVisor && MultiPlayerMode && KapcsolatEl);
    ASSERT_NE(MultiInfoSender, nullptr);
    EXPECT_EQ(MultiInfoSender->mode, 0);
    // Back from the lobby: the links close and the info socket answers the chat again.
    ExitToIrc();
    EXPECT_FALSE(KapcsolatEl);
    EXPECT_EQ(MultiInfoSender->mode, 2);
    EXPECT_TRUE(IrcEntered);
    // Back from the chat: the main menu, the info socket closed, out of the chat.
    Irc_Back();
    EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    EXPECT_EQ(MultiInfoSender, nullptr);
    EXPECT_FALSE(IrcEntered);
}

TEST_F(ChatRules, AGameStartedFromTheChatLeavesIt) {
    enter();
    MultiStartGame(false);
    EXPECT_FALSE(IrcEntered);
}

TEST_F(ChatRules, TheListsScrollWithinTheirPagesAndAChosenGameFillsTheJoinField) {
    // Empty lists: the thumbs span the whole bar, and neither scrolling nor choosing does anything.
    EXPECT_EQ(Irc_ScrollThumb(0, 0, false).y, 96);
    EXPECT_EQ(Irc_ScrollThumb(0, 0, false).height, 158);
    Irc_ScrollGames(1);
    Irc_ScrollGamesTo(200);
    Irc_SelectGameAt(120);
    EXPECT_EQ(Irc_games_mut, 0);
    EXPECT_EQ(Irc_games_act, -1);
    // Thirty games: the first row stops at 15, the thumb covers the second half.
    ActiveGames.count = 30;
    for (int i = 0; i < 30; ++i) ActiveGames.games.push_back({"client_" + std::to_string(100 + i), "game"});
    Irc_ScrollGames(40);
    EXPECT_EQ(Irc_games_mut, 15);
    EXPECT_EQ(Irc_ScrollThumb(30, 15, false).y, 96 + 74);
    EXPECT_EQ(Irc_ScrollThumb(30, 15, false).height, 148 - 74 + 10);
    EXPECT_EQ(Irc_ScrollThumb(30, 15, true).height, 158) << "while a list is received";
    Irc_ScrollGamesTo(100);
    EXPECT_EQ(Irc_games_mut, 0);
    // Row 2 of the page from row 3: game 5.
    Irc_ScrollGames(3);
    Irc_SelectGameAt(100 + 2 * 10 + 4);
    EXPECT_EQ(Irc_games_act, 5);
    EXPECT_STREQ(IOStringJoin, "client_105");
    // A row past the list chooses nothing; nor does any row while a list is received.
    Irc_SelectGameAt(100 + 14 * 10 + 20 * 10);
    EXPECT_EQ(Irc_games_act, 5);
    ActiveGames.receiving = true;
    Irc_SelectGameAt(100);
    EXPECT_EQ(Irc_games_act, 5);
}

} // namespace
} // namespace irc_rules_test
