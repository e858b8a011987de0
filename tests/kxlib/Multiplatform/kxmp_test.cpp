/*
 * Calls the lobby functions with a null peer and checks their fixed answers. The three callbacks,
 * one for each signature needed, add to one shared counter, so a single zero at the end shows that
 * none of them ran.
 */
#include "kxlib/Multiplatform/kxmp.h"

#include <gtest/gtest.h>

#include <string>

namespace {
int callbacks = 0;
void on_join(kxmp::PEER, bool, kxmp::PEERJoinResult, kxmp::RoomType, void*) {
    ++callbacks;
}
void on_connect(kxmp::PEER, bool, void*) {
    ++callbacks;
}
void on_nick(kxmp::PEER, int, const char*, void*) {
    ++callbacks;
}
} // namespace

TEST(Lobby, TheDesktopLobbyIsNeverReachedAndCallsNoCallback) {
    EXPECT_EQ(kxmp::get_player_name(), "unknown");
    EXPECT_EQ(kxmp::ServerGetPing(nullptr), 0);
    EXPECT_EQ(std::string(kxmp::ServerGetAddress(nullptr)), "default");

    kxmp::PEER peer = kxmp::peerInitialize(nullptr);
    EXPECT_EQ(peer, nullptr);
    kxmp::peerConnect(peer, "nick", 0, &on_nick, &on_connect, nullptr, true);
    kxmp::peerJoinTitleRoom(peer, &on_join, nullptr, true);
    kxmp::peerCreateStagingRoom(peer, "room", 4, "", &on_join, nullptr, true);
    // Comes after the connect, join and create calls, so a callback they had put off until now
    // would show in the counter.
    kxmp::peerThink(peer);
    bool ping1 = true;
    bool ping2 = true;
    EXPECT_FALSE(kxmp::peerSetTitle(peer, "t", "k", "t", "k", 1, &ping1, &ping2));
    EXPECT_FALSE(kxmp::peerIsConnected(peer));
    EXPECT_EQ(kxmp::peerGetLocalIP(peer), 0u);
    EXPECT_EQ(callbacks, 0);
}
