// Writes into memory after it was freed, seen in the plain build: this program's operator delete, while a test asks
// for it, fills each block it is handed with a pattern and keeps it aside instead of freeing it; afterwards a block
// whose pattern changed was written after its delete. (A sanitizer build has its own allocator and sees this itself:
// the program then leaves the allocator alone.) A lobby client whose host goes is deleted in the middle of its own
// link's close, with every socket: nothing of them is written after.
#include "sources_base/menus/mainscr.h"
#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/fake_relay.h"
#include "tests/support/lobby_peers.h"

#include "kxlib/stdh/clock.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QTV_FREED_WRITES_WATCHED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QTV_FREED_WRITES_WATCHED 0
#endif
#endif
#ifndef QTV_FREED_WRITES_WATCHED
#define QTV_FREED_WRITES_WATCHED 1
#endif

namespace {

constexpr unsigned char FREED = 0xdb;
constexpr size_t KEPT_MAX = 1 << 14;

struct kept_t {
    unsigned char* at;
    size_t size;
};
kept_t kept[KEPT_MAX];
std::atomic<size_t> kept_count{0};
std::atomic<bool> keeping{false};

} // namespace

#if QTV_FREED_WRITES_WATCHED
void* operator new(size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
    if (!p) return;
    if (keeping) {
        const size_t at = kept_count.fetch_add(1);
        if (at < KEPT_MAX) {
            const size_t size = malloc_usable_size(p);
            std::memset(p, FREED, size);
            kept[at] = {static_cast<unsigned char*>(p), size};
            return;
        }
    }
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
#endif

namespace {

// Keeps what is deleted while it runs fn; answers how many kept blocks were written after their delete (their
// offsets in `where`), and frees them.
size_t written_after_delete(const std::function<void()>& fn, std::string& where, size_t& watched) {
    kept_count = 0;
    keeping = true;
    fn();
    keeping = false;
    const size_t n = std::min<size_t>(kept_count, KEPT_MAX);
    watched = n;
    size_t written = 0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t b = 0; b < kept[i].size; ++b)
            if (kept[i].at[b] != FREED) {
                ++written;
                where += " block of " + std::to_string(kept[i].size) + " at byte " + std::to_string(b);
                break;
            }
        std::free(kept[i].at);
    }
    kept_count = 0;
    return written;
}

class FreedWrites : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QTV_FREED_WRITES_WATCHED) GTEST_SKIP() << "a sanitizer build watches its own allocator";
        Legacy_ResetAll();
    }
    void TearDown() override { Legacy_ResetAll(); }
};

// A client waits in the lobby when its host goes, in each way the relay tells it: the host's program leaves the
// relay, the host ends the connection, or this program loses the relay. The lobby leaves for the main menu, which
// deletes the link and its sockets in the middle of the link's close.
TEST_F(FreedWrites, ALobbyClientWhoseHostGoesWritesNothingOfItsLinkAfterDeletingIt) {
    for (const char* how : {"disconnected:50", "fc:50,fp:0,tp:105200|", "the relay link lost"}) {
        SCOPED_TRACE(how);
        Legacy_ResetAll();
        testsupport::FakeRelay relay;
        MultiPlayerMode = true;
        KapcsolatEl = true;
        SuperVisor = false;
        auto* socket = new KeldraSocket;
        socket->state = 2;
        socket->localport = 105200;
        socket->peerclient = 50;
        socket->peerport = MULTI_HOST_PORT;
        qtvserver::instance->registersocket(socket);
        MultiServer = new MultiPlayer(socket);
        MultiServer->id = 2;
        MultiServer->state = MultiLinkState::item_header;
        MultiServer->SetChunckLength(8);
        std::string where;
        size_t watched = 0;
        const size_t written = written_after_delete(
            [&] {
                if (std::string(how) == "the relay link lost") {
                    relay.set_up(false);
                    qtvserver::instance->update(kxclock::ticks(), 0);
                    relay.set_up(true);
                } else {
                    qtvserver::instance->parsemsg(how);
                }
            },
            where, watched);
        EXPECT_EQ(MultiServer, nullptr) << "the link went";
        EXPECT_GT(watched, 0u) << "nothing was deleted: the test watched nothing";
        EXPECT_EQ(written, 0u) << "written after its delete:" << where;
        EXPECT_EQ(YouAreDisconnectedReason, LOBBY_DISCONNECT_HOST_LOST);
    }
}

// The host leaves its lobby while a client waits in it: the client's link ends, and the client leaves for the main
// menu, its link deleted in its close.
TEST_F(FreedWrites, ALobbyClientWhoseHostLeavesTheLobbyWritesNothingOfItsLinkAfterDeletingIt) {
    testsupport::lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    peers.pump();
    std::string where;
    size_t watched = 0;
    // What the host's leaving sends reaches the client within the host's turn.
    const size_t written = written_after_delete(
        [&] {
            peers.as(0, [] {
                ExitToMainScreen();
                AktKepKell = SCREEN_MAIN_MENU;
            });
        },
        where, watched);
    peers.as(alice, [] {
        EXPECT_EQ(MultiServer, nullptr);
        EXPECT_EQ(YouAreDisconnectedReason, LOBBY_DISCONNECT_HOST_LOST);
    });
    EXPECT_GT(watched, 0u) << "nothing was deleted: the test watched nothing";
    EXPECT_EQ(written, 0u) << "written after its delete:" << where;
}

// A program asks to enter a running game and is refused on its claim to a seat (another version of his key, a
// join under way, a name of a player): the lobby refuses it in the middle of its link's parse, which goes on after.
TEST_F(FreedWrites, ANewcomerRefusedOnHisClaimWritesNothingOfHisLinkAfterDeletingIt) {
    testsupport::lobby_peers_t peers;
    const int alice = peers.connect("Alice");
    peers.pump();
    peers.as(alice, [] { Start_PressStart(); });
    peers.pump();
    peers.as(0, [] { Start_PressStart(); });
    peers.pump();
    peers.pump();
    peers.as(0, [] { ASSERT_TRUE(GameStarted); });
    for (const char* name : {"Alice", "Zed"}) {
        SCOPED_TRACE(name);
        const int relay = std::string(name) == "Zed" ? 901 : 900;
        const int16_t id = peers.greet(relay);
        ASSERT_GT(id, 0);
        std::string payload(LOBBY_NAME_SIZE, '\0');
        payload.replace(0, std::strlen(name), name);
        peers.send_item(relay, id, LOBBY_ITEM_NAME, payload);
        // Named like a player of the game; or a claim of empire 1 with a signature of nobody's key.
        std::string claim(SEAT_CLAIM_RECORD_SIZE, '\x33');
        claim.replace(0, 4, std::string("\x01\0\0\0", 4));
        if (std::string(name) == "Alice") claim = peers.newcomer_claim(relay);
        std::string where;
        size_t watched = 0;
        const size_t written = written_after_delete(
            [&] { peers.send_item(relay, id, LOBBY_ITEM_SEAT_CLAIM, claim); }, where, watched);
        EXPECT_GT(watched, 0u) << "nothing was deleted: the test watched nothing";
        EXPECT_EQ(written, 0u) << "written after its delete:" << where;
        EXPECT_GT(peers.told(relay, MULTI_REASON_SEAT_KEY_MISSING) + peers.told(relay, MULTI_REASON_SEAT_KEY_WRONG) +
                      peers.told(relay, LOBBY_REFUSE_NAME_TAKEN),
                  0)
            << "refused";
    }
}

} // namespace
