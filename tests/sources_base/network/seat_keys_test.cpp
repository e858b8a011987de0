// The seats' keys: kept in the user data folder a seat a file, found again by the game's id (and by the player's name
// where several seats' keys of one game share the folder); a claim proves a seat only with that seat's key over the
// host's own nonce, once.
#include "sources_base/network/seat_keys.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/StringEncoder.h"
#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t game_a[SEAT_GAME_ID_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const uint8_t game_b[SEAT_GAME_ID_SIZE] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

class SeatKeysStore : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        saved_ = DataManager::dataDir;
        DataManager::dataDir = dir_.path();
    }
    void TearDown() override {
        DataManager::dataDir = saved_;
        Legacy_ResetAll();
    }
    std::string folder() const { return dir_.path() + "/seats/"; }

    testsupport::TempDir dir_;
    std::string saved_;
};

TEST_F(SeatKeysStore, AGamesKeyIsFoundAgainByItsIdAndOfSeveralTheOneUnderThePlayersName) {
    int empire = 0;
    std::string key;
    EXPECT_FALSE(SeatKeys_Load(game_a, "Bo", &empire, &key)) << "nothing kept yet";
    ASSERT_TRUE(SeatKeys_Store(game_a, 3, "Bo", "bo's key"));
    ASSERT_TRUE(SeatKeys_Load(game_a, "Bo", &empire, &key));
    EXPECT_EQ(empire, 3);
    EXPECT_EQ(key, "bo's key");
    ASSERT_TRUE(SeatKeys_Load(game_a, "Bob", &empire, &key)) << "the game's only key is his whatever his name now";
    EXPECT_EQ(empire, 3);
    EXPECT_FALSE(SeatKeys_Load(game_b, "Bo", &empire, &key)) << "another game's";
    // Readable by this user alone.
    const auto perms = std::filesystem::status(folder() + "0102030405060708090a0b0c0d0e0f10-3.key").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // Two players of one game who share the folder: each finds his own by his name, a third none.
    ASSERT_TRUE(SeatKeys_Store(game_a, 5, "Ana", "ana's key"));
    ASSERT_TRUE(SeatKeys_Load(game_a, "Ana", &empire, &key));
    EXPECT_EQ(empire, 5);
    EXPECT_EQ(key, "ana's key");
    ASSERT_TRUE(SeatKeys_Load(game_a, "Bo", &empire, &key));
    EXPECT_EQ(empire, 3);
    EXPECT_FALSE(SeatKeys_Load(game_a, "Zed", &empire, &key));
}

TEST_F(SeatKeysStore, AFileThatIsNoKeyOfOursIsPassedOver) {
    ASSERT_TRUE(SeatKeys_Store(game_a, 3, "Bo", "bo's key"));
    const std::string path = folder() + "0102030405060708090a0b0c0d0e0f10-3.key";
    const std::string whole = testsupport::read_file(path);
    const struct {
        std::string bytes;
        const char* what;
    } cases[] = {
        {whole.substr(0, whole.size() - 1), "cut short"},
        {whole + "x", "longer than its key"},
        {"XTVseat1" + whole.substr(8), "another magic"},
        {whole.substr(0, 8) + std::string(reinterpret_cast<const char*>(game_b), 16) + whole.substr(24),
         "another game's id inside"},
        {whole.substr(0, 24) + std::string("\x04\0\0\0", 4) + whole.substr(28), "another seat inside"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.write("seats/0102030405060708090a0b0c0d0e0f10-3.key", c.bytes);
        int empire = 0;
        std::string key;
        EXPECT_FALSE(SeatKeys_Load(game_a, "Bo", &empire, &key));
    }
}

TEST_F(SeatKeysStore, TheNewestKeysAreKept) {
    // 64 keys of older games, oldest first; one more: the oldest goes.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (int i = 0; i < 64; ++i) {
        uint8_t game[SEAT_GAME_ID_SIZE] = {};
        game[0] = uint8_t(i + 1);
        ASSERT_TRUE(SeatKeys_Store(game, 1, "Bo", "k"));
    }
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        const int first = std::stoi(entry.path().filename().string().substr(0, 2), nullptr, 16);
        std::filesystem::last_write_time(entry.path(), old + std::chrono::seconds(first));
        ++n;
    }
    ASSERT_EQ(n, 64);
    ASSERT_TRUE(SeatKeys_Store(game_b, 2, "Bo", "k"));
    n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder())) ++n;
    EXPECT_EQ(n, 64);
    EXPECT_TRUE(SeatKeys_Load(game_b, "Bo", nullptr, nullptr)) << "the newest";
    uint8_t oldest[SEAT_GAME_ID_SIZE] = {1};
    EXPECT_FALSE(SeatKeys_Load(oldest, "Bo", nullptr, nullptr)) << "the oldest went";
    uint8_t second[SEAT_GAME_ID_SIZE] = {2};
    EXPECT_TRUE(SeatKeys_Load(second, "Bo", nullptr, nullptr));
}

// The host of a running game with seats 2 and 3 known by keys (whose private halves the test holds), and the link of
// a program (client 7) that asks to enter.
class SeatClaims : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        MultiPlayerMode = true;
        SuperVisor = true;
        GameStarted = true;
        ProgramPlayers = 8;
        std::memcpy(SeatGameId, game_a, SEAT_GAME_ID_SIZE);
        for (int e : {2, 3}) {
            std::string point;
            ASSERT_TRUE(StringEncoder::ecdsa_make_key(keys_[e], point));
            std::memcpy(SeatPublicKey[e], point.data(), SEAT_PUBLIC_KEY_SIZE);
            SeatKeyHeld[e] = true;
        }
        auto* s = new KeldraSocket;
        s->state = 2;
        s->localport = MULTI_HOST_PORT;
        s->peerclient = 900;
        s->peerport = 105200;
        qtvserver::instance->registersocket(s);
        MultiPlayer* link = new MultiPlayer(s);
        link->id = 7;
        link->state = MultiLinkState::item_header;
        MultiList[0] = link;
        MultiListNum = 1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // A challenge sent to client 7: its nonce, read from what went on the link.
    Bytes challenge() {
        relay_.take_data();
        SeatKeys_Challenge(7, 900, kxclock::ticks());
        const auto sent = relay_.take_data();
        if (sent.size() != 1 || sent[0].bytes.size() != 8 + SEAT_CHALLENGE_RECORD_SIZE) return {};
        const auto* b = reinterpret_cast<const uint8_t*>(sent[0].bytes.data());
        EXPECT_EQ(le_get16(b), LOBBY_ITEM_SEAT_CHALLENGE);
        EXPECT_EQ(std::memcmp(b + 8, game_a, SEAT_GAME_ID_SIZE), 0) << "the game's id";
        return Bytes(b + 8 + SEAT_GAME_ID_SIZE, b + 8 + SEAT_CHALLENGE_RECORD_SIZE);
    }
    // A claim of the empire signed by the key of `signer` over the nonce.
    Bytes claim(int empire, int signer, const Bytes& nonce) const {
        Bytes out(SEAT_CLAIM_RECORD_SIZE, 0);
        le_put32(out.data(), empire);
        if (signer == 0) return out;
        const std::string sig = StringEncoder::ecdsa_sign(keys_[signer], SeatKeys_ClaimDigest(game_a, nonce.data(), empire));
        EXPECT_EQ(sig.size(), size_t(SEAT_SIGNATURE_SIZE));
        std::memcpy(out.data() + 4, sig.data(), std::min(sig.size(), size_t(SEAT_SIGNATURE_SIZE)));
        return out;
    }
    SeatClaim check(const Bytes& record, int* empire = nullptr) {
        int e = 0;
        const SeatClaim c = SeatKeys_CheckClaim(7, record.data(), int(record.size()), &e);
        if (empire) *empire = e;
        return c;
    }

    testsupport::FakeClock clock_{100000};
    testsupport::FakeRelay relay_;
    std::string keys_[4];
};

TEST_F(SeatClaims, AClaimProvesASeatOnlyWithItsKeyOverTheHostsNonce) {
    const Bytes other_nonce(SEAT_NONCE_SIZE, 0x55);
    const struct {
        int empire, signer;
        bool other_nonce;
        SeatClaim result;
        const char* what;
    } cases[] = {
        {2, 2, false, SeatClaim::proved, "the seat's own key"},
        {3, 3, false, SeatClaim::proved, "the other seat's own key"},
        {2, 3, false, SeatClaim::wrong, "another seat's key"},
        {2, 2, true, SeatClaim::wrong, "signed for another challenge"},
        {4, 2, false, SeatClaim::unknown, "a seat no key is known for"},
        {0, 0, false, SeatClaim::none, "no key held"},
        {2, 0, false, SeatClaim::wrong, "no signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes nonce = challenge();
        ASSERT_EQ(nonce.size(), size_t(SEAT_NONCE_SIZE));
        int empire = -1;
        EXPECT_EQ(check(claim(c.empire, c.signer, c.other_nonce ? other_nonce : nonce), &empire), c.result);
        EXPECT_EQ(empire, c.empire);
        // One answer a challenge.
        EXPECT_EQ(check(claim(c.empire, c.signer, nonce)), SeatClaim::no_challenge);
        SeatKeys_Forget(7);
    }
    // Each challenge has a nonce of its own: a signature for the last one proves nothing now.
    const Bytes first = challenge();
    const Bytes proof = claim(2, 2, first);
    SeatKeys_Forget(7);
    const Bytes second = challenge();
    EXPECT_NE(first, second);
    EXPECT_EQ(check(proof), SeatClaim::wrong);
    SeatKeys_Forget(7);
    EXPECT_EQ(check(claim(2, 2, second)), SeatClaim::no_challenge) << "no challenge open";
    challenge();
    EXPECT_EQ(check(Bytes(SEAT_CLAIM_RECORD_SIZE - 1, 0)), SeatClaim::no_challenge) << "a claim of another size";
}

TEST_F(SeatClaims, AChallengeUnansweredInTimeIsDueToBeClosedAndAnAnsweredOneIsNot) {
    challenge();
    clock_.advance(MULTI_NAME_MS);
    EXPECT_TRUE(SeatKeys_ExpiredChallenges(kxclock::ticks()).empty());
    clock_.advance(1);
    EXPECT_EQ(SeatKeys_ExpiredChallenges(kxclock::ticks()), std::vector<int16_t>{7});
    EXPECT_FALSE(SeatKeys_Challenged(7, nullptr, nullptr)) << "forgotten";
    const Bytes nonce = challenge();
    EXPECT_TRUE(SeatKeys_NoteName(7, "Bo"));
    check(claim(2, 2, nonce));
    clock_.advance(MULTI_NAME_MS + 1);
    EXPECT_TRUE(SeatKeys_ExpiredChallenges(kxclock::ticks()).empty()) << "answered: its decision is the lobby's";
    std::string name;
    int relay = 0;
    ASSERT_TRUE(SeatKeys_Challenged(7, &relay, &name));
    EXPECT_EQ(name, "Bo");
    EXPECT_EQ(relay, 900);
}

} // namespace
