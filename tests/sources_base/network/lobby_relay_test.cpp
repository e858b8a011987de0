// The lobby's host in this process through our relay server on the loopback address, with a bare peer of the
// test's own as the player looking for a game: it sees the host's game listed, asks the host by the discovery
// datagram, connects, names itself, is seated and chats.
#include "sources_base/network/discovery.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/shell/options.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/main.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/greeting.h"
#include "tests/support/relay_process.h"

#include "kxlib/Game/game.h"
#include "kxlib/Tools/StringEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

class LobbyRelay : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        saved_address = qtv_serveraddress;
        saved_port = qtv_serverport;
    }
    void TearDown() override {
        Legacy_ResetAll();
        game::unregisterScreen(string_hash_t("serverrefresh"));
        qtv_serveraddress = saved_address;
        qtv_serverport = saved_port;
    }
    // The host's relay client and its lobby run until the condition holds.
    static bool pump_until(const std::function<bool()>& done) {
        return testsupport::wait_until([&] {
            qtvserver_update();
            FRISSIT_Start();
            return done();
        });
    }
    // The peer's next delivery from the host (skipping pings and acknowledgements), decoded; "" on time-out. The
    // host's relay client runs between short looks at the peer's link.
    static std::string next_from_host(testsupport::RelayPeer& peer, const std::string& head) {
        std::string m, got;
        testsupport::wait_until([&] {
            qtvserver_update();
            if (!peer.receive(m, 20) || m.rfind(head, 0) != 0) return false;
            got = StringEncoder::base64_decode(m.substr(head.size()));
            return true;
        });
        return got;
    }
    static std::string b64(const std::string& s) { return StringEncoder::base64_encode(s, false); }

    std::string saved_address;
    int32_t saved_port = 0;
};

TEST_F(LobbyRelay, APlayerFindsTheHostInTheListIsSeatedAndChats) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay.port();
    testsupport::RelayPeer seeker(relay.port());
    ASSERT_NE(seeker.id(), 0);
    ASSERT_TRUE(qtvserver_init(false));
    const std::string me = std::to_string(qtvserver::instance->myid);

    // The host enters the lobby as the main menu's online entry does.
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Hosty");
    EN = 1;
    ProgramMode = 1;
    LogonStartScreen(true, true);
    ASSERT_EQ(MultiConnectServer().error, 0);
    ASSERT_NE(MultiInfoSender, nullptr);

    // Once the relay lists the host's waiting game, "where" reaches it at its discovery port; it answers the seeker.
    std::string list;
    ASSERT_TRUE(testsupport::wait_until([&] {
        qtvserver_update();
        FRISSIT_Start();
        if (!seeker.send("cmd:query,plf:12,str:") || !seeker.receive_starting("gamelist:", list, 1000)) return false;
        return list.find("id:" + me + ",") != std::string::npos;
    }));
    ASSERT_TRUE(seeker.send("cmd:send,fp:5202,tc:" + me + ",tp:5202|" + b64(std::string("where\0", 6))));
    EXPECT_EQ(next_from_host(seeker, "fc:" + me + ",fp:5202,tp:5202|"), std::string("hereiam\0", 8));

    // It connects to the host's game port and greets; the host answers the greeting with its hello and an id, and
    // the seeker names its player under that id.
    ASSERT_TRUE(seeker.send("cmd:connect,fp:105200,tc:" + me + ",tp:5200"));
    const std::string from_host = "fc:" + me + ",fp:5200,tp:105200|";
    ASSERT_TRUE(seeker.send("cmd:send,fp:105200,tc:" + me + ",tp:5200|" + b64(testsupport::greeting(false, false, 0))));
    EXPECT_EQ(next_from_host(seeker, from_host), testsupport::greeting(false, true, 1));
    const std::string name = std::string("\x09\0\x0b\0\0\0\x01\0", 8) + std::string("Zed\0\0\0\0\0\0\0\0", 11);
    ASSERT_TRUE(seeker.send("cmd:send,fp:105200,tc:" + me + ",tp:5200|" + b64(name)));
    // The address list, then the status record that seats it: the first empty seat after the host's.
    std::string status;
    for (int i = 0; i < 4 && status.empty(); ++i) {
        const std::string item = next_from_host(seeker, from_host);
        if (item.size() == 8 + STATUS_RECORD_SIZE && item[0] == 2) status = item.substr(8);
    }
    ASSERT_EQ(status.size(), size_t(STATUS_RECORD_SIZE));
    int seat = 0;
    for (int s = 1; s <= 8 && !seat; ++s)
        if (status[180 + 2 * s] == 1 && status[181 + 2 * s] == 0) seat = s;
    EXPECT_GE(seat, 2);
    EXPECT_EQ(status[44 + seat], 1); // human

    // A chat line: the host shows it under that name.
    const std::string chat = std::string("\x01\0\x03\0\0\0\x01\0hi\0", 11);
    ASSERT_TRUE(seeker.send("cmd:send,fp:105200,tc:" + me + ",tp:5200|" + b64(chat)));
    ASSERT_TRUE(pump_until([] {
        for (int i = 1; i <= StartHanyChatSzoveg; ++i)
            if (std::strcmp(StartChatSzovegek[i], "Zed: hi") == 0) return true;
        return false;
    }));
    EXPECT_STREQ(PlayerNev[seat], "Zed");
}

} // namespace
