/*
 * Drives the info socket and the chat screen's message area through their global state, with a
 * fake relay in place of the network. The discovery tests open the socket in mode 0, 1 or 2, hand
 * it datagrams as if from numbered relay clients, then check what went out, the list of hosts or
 * the chat lines. The mode decides which datagrams count, so each test opens the socket before
 * anything arrives. The last two tests need no socket: they add chat text and check wrapping,
 * colour splits and the limit on kept lines.
 */
#include "sources_base/network/discovery.h"

#include "sources_base/menus/newgame.h"
#include "sources_base/network/irc_text.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/fake_relay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The relay is a member, so it exists before SetUp resets the globals and outlives the reset in
// TearDown.
class Discovery : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    // A datagram from relay client `from` to the info socket.
    static void arrive(const std::string& bytes, int from) {
        // OnReceive is given only bytes and a length, so the sender must be set on the socket
        // first.
        MultiInfoSender->socket->lastclient = from;
        MultiInfoSender->socket->lastport = MULTI_INFO_PORT;
        MultiInfoSender->OnReceive(int(bytes.size()), const_cast<char*>(bytes.data()));
    }
    // Taking the data also empties it, so each call shows only what was sent since the one before.
    std::vector<testsupport::FakeRelay::Data> sent() { return relay.take_data(); }

    testsupport::FakeRelay relay;
};

// The length of one more than strlen keeps the terminator, which is part of the message on the
// wire.
std::string with_nul(const char* text) { return std::string(text, std::strlen(text) + 1); }

TEST_F(Discovery, AHostInTheLobbyAnswersWhereWithHereiamAndOnceStartedWithStarted) {
    MultiOpenInfoSocket(0);
    relay.take_sent();
    arrive(with_nul("where"), 12);
    std::vector<testsupport::FakeRelay::Data> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].head, "fp:5202,tc:12,tp:5202");
    EXPECT_EQ(out[0].bytes, with_nul("hereiam"));
    GameStarted = true;
    arrive("wherever", 13); // only the first five letters count
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, with_nul("started"));
}

TEST_F(Discovery, InfoIsAnsweredWithTheComputerAndHumanCounts) {
    MultiOpenInfoSocket(0);
    ProgramPlayers = 8;
    for (int e = 1; e <= 8; ++e) PlayerKi[e] = 2;
    // Two entries are now 1 and six stay 2; the answer carries HanyGepiJatekos, 3, and then the
    // two entries of 1, each as four bytes with the low byte first.
    PlayerKi[1] = PlayerKi[4] = 1;
    HanyGepiJatekos = 3;
    relay.take_sent();
    arrive(with_nul("info"), 20);
    std::vector<testsupport::FakeRelay::Data> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, std::string("inforpl\0\x03\0\0\0\x02\0\0\0", 16));
    // "info" must end with its NUL.
    arrive("infox", 20);
    arrive("inf", 20);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Discovery, AnswersAreListedOnceEachAndTheListStopsAtItsHundredEntries) {
    MultiOpenInfoSocket(1);
    arrive(with_nul("hereiam"), 30);
    arrive(with_nul("hereiam"), 30);
    arrive(with_nul("started"), 31);
    arrive(with_nul("where"), 32); // not an answer
    ASSERT_EQ(MultiInfoSender->count, 2);
    EXPECT_STREQ(MultiInfoSender->names[0], "client_30");
    EXPECT_EQ(MultiInfoSender->started[0], 0);
    EXPECT_STREQ(MultiInfoSender->names[1], "client_31");
    EXPECT_EQ(MultiInfoSender->started[1], 1);
    // Two of the hundred entries are taken, so clients 100 to 197 fill the other 98 and the last
    // 52 are dropped.
    for (int c = 100; c < 250; ++c) arrive(with_nul("hereiam"), c);
    EXPECT_EQ(MultiInfoSender->count, MULTI_INFO_NAMES);
    EXPECT_STREQ(MultiInfoSender->names[99], "client_197");
}

TEST_F(Discovery, OpeningToCollectBroadcastsWhereUnlessNobroadcastIsSet) {
    relay.take_sent();
    MultiOpenInfoSocket(1);
    std::vector<testsupport::FakeRelay::Data> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].head, "fp:5202,tc:0,tp:5202");
    EXPECT_EQ(out[0].bytes, with_nul("where"));
    MultiCloseInfoSocket(false);
    EXPECT_EQ(MultiInfoSender, nullptr);
    // The setting must be in place before the socket opens, since the broadcast goes out during
    // opening.
    ConfigFile.names[ConfigFile.mut] = "nobroadcast";
    ConfigFile.values[ConfigFile.mut++] = "1";
    MultiOpenInfoSocket(1);
    EXPECT_TRUE(sent().empty());
    ConfigFile.Clear();
    // Reopening in another mode only switches the mode; the list stays.
    arrive(with_nul("hereiam"), 5);
    MultiOpenInfoSocket(2);
    EXPECT_EQ(MultiInfoSender->mode, 2);
    EXPECT_EQ(MultiInfoSender->count, 1);
}

TEST_F(Discovery, PlayerCountsGoToTheChatScreenAndShortAnswersAreIgnored) {
    MultiOpenInfoSocket(2);
    arrive(std::string("inforpl\0\x03\0\0\0\x02\0\0\0", 16), 44);
    ASSERT_EQ(IrcHanyChatSzoveg, 1);
    EXPECT_NE(IrcChatSzovegek[1].find("client_44"), std::string::npos) << IrcChatSzovegek[1];
    EXPECT_NE(IrcChatSzovegek[1].find('2'), std::string::npos);
    // Neither digit occurs in "client_44", so finding them shows that both counts were printed.
    EXPECT_NE(IrcChatSzovegek[1].find('3'), std::string::npos);
    EXPECT_EQ(IrcChatColor[1].colour, 1);
    // One byte short of the full 16, so no line is added.
    arrive(std::string("inforpl\0\x03\0\0\0\x02\0\0", 15), 44);
    arrive(with_nul("hereiam"), 44);
    EXPECT_EQ(IrcHanyChatSzoveg, 1);
}

// --- The chat screen's message area -------------------------------------------------------------------------------

TEST(IrcText, AHundredCharactersWithoutBlanksBecomeLinesOfFortyFourAndTwoIndentedOnes) {
    Legacy_ResetAll();
    Irc_NewChatText(std::string(100, 'a').c_str(), 1, -1, 0);
    ASSERT_EQ(IrcHanyChatSzoveg, 3);
    EXPECT_EQ(IrcChatSzovegek[1], std::string(44, 'a'));
    // The indent counts towards the 44 columns: 44 + 42 + 14 makes the hundred characters.
    EXPECT_EQ(IrcChatSzovegek[2], "  " + std::string(42, 'a'));
    EXPECT_EQ(IrcChatSzovegek[3], "  " + std::string(14, 'a'));
    Legacy_ResetAll();
}

TEST(IrcText, ALineBreaksBeforeTheLastBlankInItsTailAndTheSplitColourFollows) {
    Legacy_ResetAll();
    const std::string text = std::string(35, 'b') + " " + std::string(20, 'c') + "\r\n";
    Irc_NewChatText(text.c_str(), 4, 38, 9);
    ASSERT_EQ(IrcHanyChatSzoveg, 2);
    EXPECT_EQ(IrcChatSzovegek[1], std::string(35, 'b'));
    // The blank at the break moves down with the rest, giving three blanks after the indent of
    // two.
    EXPECT_EQ(IrcChatSzovegek[2], "   " + std::string(20, 'c'));
    EXPECT_EQ(IrcChatColor[1].split, 38);
    // The first line took 35 characters, so the split at 38 becomes 38 - 35 = 3.
    EXPECT_EQ(IrcChatColor[2].split, 3);
    for (int i = 0; i < 31; ++i) Irc_NewChatText(std::to_string(i).c_str(), 2, -1, 0);
    EXPECT_EQ(IrcHanyChatSzoveg, 30);
    // With the two lines above, 33 were added; the oldest three, including "0", have dropped out.
    EXPECT_EQ(IrcChatSzovegek[1], "1");
    EXPECT_EQ(IrcChatSzovegek[30], "30");
    Legacy_ResetAll();
}

} // namespace
