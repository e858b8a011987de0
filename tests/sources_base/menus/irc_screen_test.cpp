// The chat screen: its zones, the fields' focus and the Enter key, the refresh from the chat state, the blocks'
// build-up, and the texts its layers draw.
#include "sources_base/menus/irc_screen.h"

#include "sources_base/menus/mainscr3d.h"
#include "sources_base/network/irc_text.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace irc_screen_test {
namespace {

class ChatScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        AktKep = SCREEN_CHAT;
        AktIkon2 = -30;
        chat_text(3, 1, "Host");
        chat_text(3, 2, "Back");
        chat_text(3, 3, "Join");
        chat_text(3, 4, "Info");
        chat_text(3, 9, "Nick: ");
        chat_text(3, 12, "type an address");
    }
    void TearDown() override { Legacy_ResetAll(); }
    static void chat_text(int group, int item, const char* value) {
        Stringek[((16 - 1) * STRING_GROUPS + (group - 1)) * STRING_ITEMS + (item - 1)] = value;
    }
    static void act(int zone) {
        AktIkon = zone + 30;
        AktIkon2 = zone;
        Irc_Main();
        AktIkon = 0;
        AktIkon2 = -30;
    }
    static std::vector<testsupport::drawn_text_t> frame_texts() {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread([] {
            IrcGfx2D_1();
            IrcGfx2D_2();
        }));
    }
    static std::optional<testsupport::drawn_text_t> find(const std::vector<testsupport::drawn_text_t>& all,
                                                         const std::string& text) {
        for (const testsupport::drawn_text_t& t : all)
            if (t.text == text) return t;
        return std::nullopt;
    }
};

TEST_F(ChatScreen, ItsNineteenZonesAreDeclaredFifteenDefinedAndTheChatClientsOnesOff) {
    Irc_MouseInit();
    EXPECT_EQ(MouseSzovegSzam, 19);
    EXPECT_EQ(MouseSzoveg[1 + 30].x, 485);
    EXPECT_EQ(MouseSzoveg[5 + 30].szelesseg, 274);
    EXPECT_EQ(MouseSzoveg[19 + 30].y, 278);
    EXPECT_TRUE(MouseSzoveg[18 + 30].egyszer);
    EXPECT_FALSE(MouseSzoveg[12 + 30].egyszer);
    EXPECT_FALSE(MouseSzoveg[15 + 30].egyszer);
    std::vector<int> on;
    for (int z = 1; z <= 19; ++z)
        if (Mouse_Szoveg_OnOff_Lekerdez(z)) on.push_back(z);
    EXPECT_EQ(on, (std::vector<int>{1, 2, 3, 5, 8, 9, 12, 15, 16, 17, 18, 19}));
}

TEST_F(ChatScreen, EachFieldTakesTheEntryAndEnterGivesItBackToTheMessageLine) {
    const struct {
        int zone, field, id, x, y, max;
    } cases[] = {
        {2, IRC_FIELD_NICK, 162, 200, 384, 9},
        {3, IRC_FIELD_CHANNEL, 163, 345, 384, 15},
        {5, IRC_FIELD_JOIN, 165, 200, 414, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        act(c.zone);
        EXPECT_EQ(Irc_io, c.field);
        EXPECT_TRUE(IOMode);
        EXPECT_EQ(IOAzonosito, c.id);
        EXPECT_EQ(IOX, c.x);
        EXPECT_EQ(IOY, c.y);
        EXPECT_EQ(IOMaxLen, c.max);
        EXPECT_EQ(IOString, IrcIOLeiro[c.field].buffer);
        std::strcpy(IOString, "Bob");
        Irc_KeyEnter();
        EXPECT_EQ(IOAzonosito, 161);
        EXPECT_TRUE(IOMode);
    }
    // Without a chat client the nickname and channel go back to its (empty) state; the address stays.
    EXPECT_STREQ(IOStringNick, "");
    EXPECT_STREQ(IOStringChan, "");
    EXPECT_STREQ(IOStringJoin, "Bob");
    // A typed message line is taken and emptied.
    std::strcpy(IOStringIrc, "hello");
    Irc_KeyEnter();
    EXPECT_STREQ(IOStringIrc, "");
}

TEST_F(ChatScreen, TheRefreshCopiesTheChatStatesNicknameIntoTheFieldUnlessItIsBeingTyped) {
    std::strcpy(Irc_data.nick, "a-very-long-nickname");
    FRISSIT_Irc();
    EXPECT_STREQ(IOStringNick, "a-very-lo") << "cut to the field's 9 characters";
    Irc_ChangeFocus(IRC_FIELD_NICK);
    std::strcpy(IOStringNick, "Zed");
    FRISSIT_Irc();
    EXPECT_STREQ(IOStringNick, "Zed");
    AktKep = SCREEN_MAIN_MENU;
    IOMode = false;
    FRISSIT_Irc();
    EXPECT_STREQ(IOStringNick, "Zed") << "only while the chat is the screen";
}

TEST_F(ChatScreen, TheBlocksBuildUpInTwoSeconds) {
    // t falls by 0.005 each 10 ms: 0.99 just after entering, 0.5 after 1 s, 0 after 2 s.
    const struct {
        float t;
        float b1, b2, b10, b11, b12, b13;
    } cases[] = {
        {1.0f, 0, 0, 0, 0, 0, 0},
        {0.99f, 0.02f, 0, 0.04f, 0, 0, 0},     // only the message panel and the information button come in
        {0.5f, 1, 0, 1, 1, 0, 0},              // the input panel starts after 1 s
        {0.4f, 1, 0.2f, 1, 1, 0.4f, 0},
        {0.1f, 1, 0.8f, 1, 1, 1, 0.6f},
        {0.0f, 1, 1, 1, 1, 1, 1},              // the host button is complete after 2 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Irc_BlockVisibility(1, c.t), c.b1, 1e-4);
        EXPECT_NEAR(Irc_BlockVisibility(2, c.t), c.b2, 1e-4);
        EXPECT_NEAR(Irc_BlockVisibility(10, c.t), c.b10, 1e-4);
        EXPECT_NEAR(Irc_BlockVisibility(11, c.t), c.b11, 1e-4);
        EXPECT_NEAR(Irc_BlockVisibility(12, c.t), c.b12, 1e-4);
        EXPECT_NEAR(Irc_BlockVisibility(13, c.t), c.b13, 1e-4);
    }
}

TEST_F(ChatScreen, TheLayersDrawTheButtonsTheMessageLinesAndTheFields) {
    IrcMainAtlatszosaga = 0;
    Irc_NewChatText(std::string(100, 'a').c_str(), 1, -1, 0);
    // The frame's scheduler passes refresh the nickname field from the chat state.
    std::strcpy(Irc_data.nick, "Bob");
    Irc_ChangeFocus(IRC_FIELD_MESSAGE);
    std::strcpy(IOStringIrc, "typing");
    const std::vector<testsupport::drawn_text_t> texts = frame_texts();
    for (const char* label : {"Host", "Back", "Join", "Info"}) EXPECT_TRUE(find(texts, label)) << label;
    const auto first = find(texts, std::string(44, 'a'));
    ASSERT_TRUE(first);
    // The further lines behind their indent of two spaces (no glyphs: read as the place of the first letter).
    const auto second = find(texts, std::string(42, 'a')), third = find(texts, std::string(14, 'a'));
    ASSERT_TRUE(second && third);
    EXPECT_GT(third->y, second->y);
    EXPECT_GT(second->y, first->y);
    EXPECT_FLOAT_EQ(second->x - first->x, third->x - first->x);
    EXPECT_GT(second->x, first->x);
    EXPECT_TRUE(find(texts, "Nick: Bob"));
    EXPECT_TRUE(find(texts, "type an address")) << "the empty join field's hint";
    EXPECT_TRUE(find(texts, "typing")) << "the focused message line";
}

} // namespace
} // namespace irc_screen_test
