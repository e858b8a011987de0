// The seats' keys: kept in the user data folder a seat a file with the game's public keys, found again by the game's
// id (and by the player's name where several seats' keys of one game share the folder), a damaged one told apart; the
// store bounded by the games played; a claim proves a seat only with that seat's key over the host's own nonce and
// this link's relay client ids, once; a program answers only its own game's challenge, signed by a seat of it over
// its link's relay client ids, and takes a keys record only with its start or its join.
#include "sources_base/network/seat_keys.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/StringEncoder.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/log_capture.h"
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
const char* const game_a_file = "0102030405060708090a0b0c0d0e0f10";

struct key_pair_t {
    std::string secret, pub;
};
key_pair_t new_pair() {
    key_pair_t k;
    EXPECT_TRUE(StringEncoder::ed25519_make_key(k.secret, k.pub));
    return k;
}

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
    // The seat's key kept with the game's public keys, its own among them.
    bool keep(const uint8_t* game, int seat, const char* name, const key_pair_t& k) {
        SeatKeyHeld[seat] = true;
        std::memcpy(SeatPublicKey[seat], k.pub.data(), SEAT_PUBLIC_KEY_SIZE);
        return SeatKeys_Store(game, seat, name, k.secret);
    }

    testsupport::TempDir dir_;
    std::string saved_;
};

TEST_F(SeatKeysStore, AGamesKeyIsFoundAgainByItsIdAndOfSeveralTheOneUnderThePlayersName) {
    SeatKept kept;
    EXPECT_EQ(SeatKeys_Load(game_a, "Bo", &kept), SeatKeyFile::none) << "nothing kept yet";
    const key_pair_t bo = new_pair(), ana = new_pair();
    ASSERT_TRUE(keep(game_a, 3, "Bo", bo));
    ASSERT_EQ(SeatKeys_Load(game_a, "Bo", &kept), SeatKeyFile::found);
    EXPECT_EQ(kept.empire, 3);
    EXPECT_EQ(kept.secret, bo.secret);
    EXPECT_TRUE(kept.held[3]);
    EXPECT_EQ(std::memcmp(kept.publicKey[3], bo.pub.data(), SEAT_PUBLIC_KEY_SIZE), 0) << "the game's keys with it";
    ASSERT_EQ(SeatKeys_Load(game_a, "Bob", &kept), SeatKeyFile::found) << "the game's only key is his whatever his name";
    EXPECT_EQ(kept.empire, 3);
    EXPECT_EQ(SeatKeys_Load(game_b, "Bo", &kept), SeatKeyFile::none) << "another game's";
    // Readable by this user alone.
    const auto perms = std::filesystem::status(folder() + game_a_file + "-3.key").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // Two players of one game who share the folder: each finds his own by his name, a third none.
    ASSERT_TRUE(keep(game_a, 5, "Ana", ana));
    ASSERT_EQ(SeatKeys_Load(game_a, "Ana", &kept), SeatKeyFile::found);
    EXPECT_EQ(kept.empire, 5);
    EXPECT_EQ(kept.secret, ana.secret);
    ASSERT_EQ(SeatKeys_Load(game_a, "Bo", &kept), SeatKeyFile::found);
    EXPECT_EQ(kept.empire, 3);
    EXPECT_EQ(SeatKeys_Load(game_a, "Zed", &kept), SeatKeyFile::none);
    EXPECT_TRUE(SeatKeys_HoldsListed(game_a_file)) << "the Join list marks the game";
    EXPECT_FALSE(SeatKeys_HoldsListed("09090909090909090909090909090909"));
    EXPECT_FALSE(SeatKeys_HoldsListed("../../etc")) << "a listed id is no path";
}

TEST_F(SeatKeysStore, AFileThatIsNoWholeKeyOfOursIsDamagedAndNotUsed) {
    const key_pair_t bo = new_pair();
    ASSERT_TRUE(keep(game_a, 3, "Bo", bo));
    const std::string path = folder() + game_a_file + "-3.key";
    const std::string whole = testsupport::read_file(path);
    std::string flipped = whole;
    flipped[flipped.size() - 40] ^= 0x01;
    const struct {
        std::string bytes;
        const char* what;
    } cases[] = {
        {whole.substr(0, whole.size() - 1), "cut short"},
        {whole + "x", "longer than a key"},
        {"XTVseat2" + whole.substr(8), "another magic"},
        {whole.substr(0, 8) + std::string(reinterpret_cast<const char*>(game_b), 16) + whole.substr(24),
         "another game's id inside"},
        {whole.substr(0, 24) + std::string("\x04\0\0\0", 4) + whole.substr(28), "another seat inside"},
        {flipped, "a secret that is not the seat's public key's"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.write(std::string("seats/") + game_a_file + "-3.key", c.bytes);
        testsupport::LogCapture log;
        SeatKept kept;
        EXPECT_EQ(SeatKeys_Load(game_a, "Bo", &kept), SeatKeyFile::damaged);
        EXPECT_EQ(log.count("is no whole seat key of ours; not used"), 1);
    }
}

TEST_F(SeatKeysStore, TheKeysOfTheNewestGamesPlayedAreKeptEverySeatOfEach) {
    // 64 games of older days, oldest first, the first of them with two seats kept (players who share the folder);
    // one more game: the oldest goes, both its seats.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    const key_pair_t k = new_pair();
    for (int i = 0; i < 64; ++i) {
        uint8_t game[SEAT_GAME_ID_SIZE] = {};
        game[0] = uint8_t(i + 1);
        ASSERT_TRUE(keep(game, 1, "Bo", k));
        if (i <= 1) {
            ASSERT_TRUE(keep(game, 2, "Ana", k));
        }
    }
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        const int first = std::stoi(entry.path().filename().string().substr(0, 2), nullptr, 16);
        std::filesystem::last_write_time(entry.path(), old + std::chrono::seconds(first));
        ++n;
    }
    ASSERT_EQ(n, 66) << "every seat's key of 64 games";
    ASSERT_TRUE(keep(game_b, 2, "Bo", k));
    n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder())) ++n;
    EXPECT_EQ(n, 65);
    EXPECT_EQ(SeatKeys_Load(game_b, "Bo", nullptr), SeatKeyFile::found) << "the newest";
    uint8_t oldest[SEAT_GAME_ID_SIZE] = {1};
    EXPECT_EQ(SeatKeys_Load(oldest, "Bo", nullptr), SeatKeyFile::none) << "the oldest went";
    EXPECT_EQ(SeatKeys_Load(oldest, "Ana", nullptr), SeatKeyFile::none) << "with both its seats";
    uint8_t second[SEAT_GAME_ID_SIZE] = {2};
    EXPECT_EQ(SeatKeys_Load(second, "Bo", nullptr), SeatKeyFile::found);
    EXPECT_EQ(SeatKeys_Load(second, "Ana", nullptr), SeatKeyFile::found) << "a game's second seat is no other game";
}

// The host of a running game (relay client 50, its own seat 1 keyed) with seats 2 and 3 known by keys (whose secret
// halves the test holds), and the link of a program (client 7, relay client 900) that asks to enter.
class SeatClaims : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        MultiPlayerMode = true;
        SuperVisor = true;
        GameStarted = true;
        ProgramPlayers = 8;
        EN = 1;
        std::memcpy(SeatGameId, game_a, SEAT_GAME_ID_SIZE);
        std::string secret, pub;
        ASSERT_TRUE(StringEncoder::ed25519_make_key(secret, pub));
        std::memcpy(SeatOwn.secret, secret.data(), SEAT_SECRET_KEY_SIZE);
        std::memcpy(SeatOwn.publicKey, pub.data(), SEAT_PUBLIC_KEY_SIZE);
        SeatOwn.made = true;
        for (int e : {1, 2, 3}) {
            keys_[e] = e == 1 ? key_pair_t{secret, pub} : new_pair();
            std::memcpy(SeatPublicKey[e], keys_[e].pub.data(), SEAT_PUBLIC_KEY_SIZE);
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

    // A challenge sent to client 7, as it went on the link.
    Bytes challenge() {
        relay_.take_data();
        SeatKeys_Challenge(7, 900, kxclock::ticks());
        const auto sent = relay_.take_data();
        if (sent.size() != 1 || sent[0].bytes.size() != 8 + SEAT_CHALLENGE_RECORD_SIZE) return {};
        const auto* b = reinterpret_cast<const uint8_t*>(sent[0].bytes.data());
        EXPECT_EQ(le_get16(b), LOBBY_ITEM_SEAT_CHALLENGE);
        return Bytes(b + 8, b + 8 + SEAT_CHALLENGE_RECORD_SIZE);
    }
    static Bytes nonce_of(const Bytes& challenge) {
        return Bytes(challenge.begin() + SEAT_GAME_ID_SIZE, challenge.begin() + SEAT_GAME_ID_SIZE + SEAT_NONCE_SIZE);
    }
    // A claim of the empire signed by `signer`'s key (a newcomer's own new pair for empire 0) over the nonce and the
    // relay client ids of a link.
    Bytes claim(int empire, const key_pair_t* signer, const Bytes& nonce, int host = 50, int client = 900,
                bool offer = false) const {
        Bytes out(SEAT_CLAIM_RECORD_SIZE, 0);
        le_put32(out.data(), empire);
        if (!signer) return out;
        const std::string sig =
            StringEncoder::ed25519_sign(signer->secret, SeatKeys_ClaimText(game_a, nonce.data(), empire, host, client));
        EXPECT_EQ(sig.size(), size_t(SEAT_SIGNATURE_SIZE));
        std::memcpy(out.data() + offsetof(SeatClaimRecord, signature), sig.data(), SEAT_SIGNATURE_SIZE);
        if (offer) std::memcpy(out.data() + offsetof(SeatClaimRecord, publicKey), signer->pub.data(), SEAT_PUBLIC_KEY_SIZE);
        return out;
    }
    SeatClaim check(const Bytes& record, int* empire = nullptr) {
        int e = 0;
        const SeatClaim c = SeatKeys_CheckClaim(7, record.data(), int(record.size()), &e);
        if (empire) *empire = e;
        return c;
    }

    testsupport::FakeClock clock_{100000};
    testsupport::FakeRelay relay_{true, 50};
    key_pair_t keys_[4];
};

TEST_F(SeatClaims, TheChallengeIsSignedByTheHostsSeatOverBothRelayClientIds) {
    const Bytes c = challenge();
    ASSERT_EQ(c.size(), size_t(SEAT_CHALLENGE_RECORD_SIZE));
    EXPECT_EQ(std::memcmp(c.data(), game_a, SEAT_GAME_ID_SIZE), 0) << "the game's id";
    EXPECT_EQ(le_get32(c.data() + offsetof(SeatChallengeRecord, signer)), 1);
    EXPECT_EQ(le_get32(c.data() + offsetof(SeatChallengeRecord, hostRelay)), 50);
    EXPECT_EQ(le_get32(c.data() + offsetof(SeatChallengeRecord, clientRelay)), 900);
    const std::string signature(reinterpret_cast<const char*>(c.data()) + offsetof(SeatChallengeRecord, signature),
                                SEAT_SIGNATURE_SIZE);
    const Bytes nonce = nonce_of(c);
    EXPECT_TRUE(StringEncoder::ed25519_verify(keys_[1].pub, SeatKeys_ChallengeText(game_a, nonce.data(), 1, 50, 900),
                                              signature));
    EXPECT_FALSE(StringEncoder::ed25519_verify(keys_[1].pub, SeatKeys_ChallengeText(game_a, nonce.data(), 1, 50, 901),
                                               signature))
        << "for another link it proves nothing";
    // A host whose seat has no key of its own signs nothing: nobody takes an empire back from it.
    SeatOwn.made = false;
    SeatKeys_Forget(7);
    const Bytes unsigned_one = challenge();
    EXPECT_EQ(le_get32(unsigned_one.data() + offsetof(SeatChallengeRecord, signer)), 0);
}

TEST_F(SeatClaims, AClaimProvesASeatOnlyWithItsKeyOverTheHostsNonceAndThisLink) {
    const Bytes other_nonce(SEAT_NONCE_SIZE, 0x55);
    const key_pair_t newcomer = new_pair();
    const struct {
        int empire, signer;
        bool other_nonce;
        int host, client;
        SeatClaim result;
        const char* what;
    } cases[] = {
        {2, 2, false, 50, 900, SeatClaim::proved, "the seat's own key"},
        {3, 3, false, 50, 900, SeatClaim::proved, "the other seat's own key"},
        {2, 3, false, 50, 900, SeatClaim::wrong, "another seat's key"},
        {2, 2, true, 50, 900, SeatClaim::wrong, "signed for another challenge"},
        {2, 2, false, 51, 900, SeatClaim::wrong, "signed for another host's link (a stranger's game passed it on)"},
        {2, 2, false, 50, 901, SeatClaim::wrong, "signed on another relay client's link"},
        {4, 2, false, 50, 900, SeatClaim::unknown, "a seat no key is known for"},
        {0, 0, false, 50, 900, SeatClaim::no_key, "no key held and none offered: no newcomer of this build"},
        {2, 0, false, 50, 900, SeatClaim::wrong, "no signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes nonce = nonce_of(challenge());
        ASSERT_EQ(nonce.size(), size_t(SEAT_NONCE_SIZE));
        int empire = -1;
        EXPECT_EQ(check(claim(c.empire, c.signer ? &keys_[c.signer] : nullptr, c.other_nonce ? other_nonce : nonce,
                              c.host, c.client),
                        &empire),
                  c.result);
        EXPECT_EQ(empire, c.empire);
        // One answer a challenge.
        EXPECT_EQ(check(claim(c.empire, c.signer ? &keys_[c.signer] : nullptr, nonce)), SeatClaim::no_challenge);
        SeatKeys_Forget(7);
    }
    // Each challenge has a nonce of its own: a signature for the last one proves nothing now.
    const Bytes first = nonce_of(challenge());
    const Bytes proof = claim(2, &keys_[2], first);
    SeatKeys_Forget(7);
    const Bytes second = nonce_of(challenge());
    EXPECT_NE(first, second);
    EXPECT_EQ(check(proof), SeatClaim::wrong);
    SeatKeys_Forget(7);
    EXPECT_EQ(check(claim(2, &keys_[2], second)), SeatClaim::no_challenge) << "no challenge open";
    challenge();
    EXPECT_EQ(check(Bytes(SEAT_CLAIM_RECORD_SIZE - 1, 0)), SeatClaim::no_challenge) << "a claim of another size";
    SeatKeys_Forget(7);

    // A newcomer's new key: kept for his seat when it signs this link's claim, and given to the empire he is let in
    // for, whose public half every peer learns; one signed on another link is no key of his.
    EXPECT_EQ(check(claim(0, &newcomer, nonce_of(challenge()), 50, 901, true)), SeatClaim::new_key_wrong);
    SeatKeys_Forget(7);
    EXPECT_EQ(check(claim(0, &newcomer, nonce_of(challenge()), 50, 900, true)), SeatClaim::none);
    SeatKeys_SendToJoiner(5, 7, true);
    EXPECT_TRUE(SeatKeys_Held(5));
    EXPECT_EQ(std::memcmp(SeatPublicKey[5], newcomer.pub.data(), SEAT_PUBLIC_KEY_SIZE), 0);
}

TEST_F(SeatClaims, AChallengeUnansweredInTimeIsDueToBeClosedAndAnAnsweredOneIsNot) {
    challenge();
    clock_.advance(MULTI_NAME_MS);
    EXPECT_TRUE(SeatKeys_ExpiredChallenges(kxclock::ticks()).empty());
    clock_.advance(1);
    EXPECT_EQ(SeatKeys_ExpiredChallenges(kxclock::ticks()), std::vector<int16_t>{7});
    EXPECT_FALSE(SeatKeys_Challenged(7, nullptr, nullptr)) << "forgotten";
    const Bytes nonce = nonce_of(challenge());
    EXPECT_TRUE(SeatKeys_NoteName(7, "Bo"));
    check(claim(2, &keys_[2], nonce));
    clock_.advance(MULTI_NAME_MS + 1);
    EXPECT_TRUE(SeatKeys_ExpiredChallenges(kxclock::ticks()).empty()) << "answered: its decision is the lobby's";
    std::string name;
    int relay = 0;
    ASSERT_TRUE(SeatKeys_Challenged(7, &relay, &name));
    EXPECT_EQ(name, "Bo");
    EXPECT_EQ(relay, 900);
}

// A program (relay client 120, named Bo) that played game A on seat 3 and enters a game from Join: its link to a
// host on relay client 50. Seat 1 of game A is its host's, seat 3 its own.
class ChallengeAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        saved_ = DataManager::dataDir;
        DataManager::dataDir = dir_.path();
        std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Bo");
        host_ = new_pair();
        own_ = new_pair();
        SeatKeyHeld[1] = SeatKeyHeld[3] = true;
        std::memcpy(SeatPublicKey[1], host_.pub.data(), SEAT_PUBLIC_KEY_SIZE);
        std::memcpy(SeatPublicKey[3], own_.pub.data(), SEAT_PUBLIC_KEY_SIZE);
        ASSERT_TRUE(SeatKeys_Store(game_a, 3, "Bo", own_.secret));
        SeatKeys_Clear();
        relink();
    }
    // The link to the host, made again after the program left.
    void relink() {
        MultiPlayerMode = true;
        auto* s = new KeldraSocket;
        s->state = 2;
        s->localport = MULTI_HOST_PORT + 100000;
        s->peerclient = 50;
        s->peerport = MULTI_HOST_PORT;
        qtvserver::instance->registersocket(s);
        MultiServer = new MultiPlayer(s);
        MultiServer->id = 4;
        MultiServer->state = MultiLinkState::item_header;
        SeatKeys_EnteringFromJoin(game_a_file);
    }
    void TearDown() override {
        DataManager::dataDir = saved_;
        Legacy_ResetAll();
    }
    // The challenge of a game signed by `signer`'s key as seat `seat` over the relay client ids given.
    Bytes challenge(const uint8_t* game, const key_pair_t* signer, int seat, int host, int client) const {
        Bytes out(SEAT_CHALLENGE_RECORD_SIZE, 0);
        std::memcpy(out.data(), game, SEAT_GAME_ID_SIZE);
        std::memset(out.data() + SEAT_GAME_ID_SIZE, 0x42, SEAT_NONCE_SIZE);
        le_put32(out.data() + offsetof(SeatChallengeRecord, hostRelay), host);
        le_put32(out.data() + offsetof(SeatChallengeRecord, clientRelay), client);
        if (!signer) return out;
        le_put32(out.data() + offsetof(SeatChallengeRecord, signer), seat);
        const std::string sig = StringEncoder::ed25519_sign(
            signer->secret, SeatKeys_ChallengeText(game, out.data() + SEAT_GAME_ID_SIZE, seat, host, client));
        std::memcpy(out.data() + offsetof(SeatChallengeRecord, signature), sig.data(), SEAT_SIGNATURE_SIZE);
        return out;
    }
    // The claim the program sent on its link, empty when it sent none.
    Bytes answer(const Bytes& challenge) {
        relay_.take_data();
        SeatKeys_AnswerChallenge(challenge.data(), int(challenge.size()));
        for (const auto& d : relay_.take_data()) {
            const auto* b = reinterpret_cast<const uint8_t*>(d.bytes.data());
            if (d.bytes.size() == size_t(8 + SEAT_CLAIM_RECORD_SIZE) && le_get16(b) == LOBBY_ITEM_SEAT_CLAIM)
                return Bytes(b + 8, b + 8 + SEAT_CLAIM_RECORD_SIZE);
        }
        return {};
    }

    testsupport::TempDir dir_;
    std::string saved_;
    testsupport::FakeRelay relay_{true, 120};
    key_pair_t host_, own_;
};

TEST_F(ChallengeAnswers, ItsOwnGamesChallengeSignedByASeatOverThisLinkIsAnsweredWithTheSeatsSignature) {
    const Bytes claim = answer(challenge(game_a, &host_, 1, 50, 120));
    ASSERT_EQ(claim.size(), size_t(SEAT_CLAIM_RECORD_SIZE));
    EXPECT_EQ(le_get32(claim.data()), 3);
    const Bytes nonce(SEAT_NONCE_SIZE, 0x42);
    EXPECT_TRUE(StringEncoder::ed25519_verify(
        own_.pub, SeatKeys_ClaimText(game_a, nonce.data(), 3, 50, 120),
        std::string(reinterpret_cast<const char*>(claim.data()) + offsetof(SeatClaimRecord, signature),
                    SEAT_SIGNATURE_SIZE)))
        << "signed over both relay client ids of this link";
    EXPECT_EQ(YouAreDisconnected, 0);
}

// The stranger's ways of having this program sign: each refused with a log line, no answer, and the program leaves
// with the words its main menu shows.
TEST_F(ChallengeAnswers, AChallengeNotOfItsGamesHostOnThisLinkIsRefusedWithWordsAndNoAnswer) {
    const key_pair_t stranger = new_pair();
    const struct {
        Bytes challenge;
        int reason;
        const char* log;
        const char* what;
    } cases[] = {
        {challenge(game_a, &host_, 1, 50, 777), MULTI_REASON_NOT_YOUR_GAME,
         "it was made for relay clients 50 and 777, this link is between 50 and 120",
         "the real host's challenge passed on by a stranger's game"},
        {challenge(game_a, &host_, 1, 60, 120), MULTI_REASON_NOT_YOUR_GAME, "it was made for relay clients 60 and 120",
         "one made for another host's link"},
        {challenge(game_a, nullptr, 0, 50, 120), MULTI_REASON_NOT_YOUR_GAME, "it is signed by no seat", "unsigned"},
        {challenge(game_a, &stranger, 1, 50, 120), MULTI_REASON_NOT_YOUR_GAME, "its signature is not seat 1's",
         "signed by a key of no seat"},
        {challenge(game_a, &stranger, 5, 50, 120), MULTI_REASON_NOT_YOUR_GAME, "its signer, seat 5, has no key",
         "signed by a seat without a key"},
        {challenge(game_b, nullptr, 0, 50, 120), MULTI_REASON_NOT_YOUR_GAME,
         "listed game 0102030405060708090a0b0c0d0e0f10, this program's, and challenges for game 09090909",
         "another game's challenge on the row that listed its game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeatKeys_EnteringFromJoin(game_a_file);
        YouAreDisconnected = YouAreDisconnectedReason = 0;
        testsupport::LogCapture log;
        EXPECT_TRUE(answer(c.challenge).empty()) << "no answer";
        EXPECT_EQ(log.count(c.log), 1);
        EXPECT_EQ(log.count("not answered"), 1);
        EXPECT_EQ(YouAreDisconnected, 1);
        EXPECT_EQ(YouAreDisconnectedReason, c.reason);
        if (!MultiServer) relink();
    }
}

TEST_F(ChallengeAnswers, AChallengeInALobbyOffJoinOrASecondOneIsNotAnswered) {
    const Bytes good = challenge(game_a, &host_, 1, 50, 120);
    const struct {
        void (*set)();
        const char* log;
    } cases[] = {
        {[] { StartFirstDataArrived = 1; }, "in a lobby"},
        {[] { SeatKeys_NotFromJoin(); }, "on a link not made from Join"},
        {[] { GameStarted = true; }, "in a game under way"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        SeatKeys_EnteringFromJoin(game_a_file);
        StartFirstDataArrived = 0;
        GameStarted = false;
        c.set();
        testsupport::LogCapture log;
        EXPECT_TRUE(answer(good).empty());
        EXPECT_EQ(log.count(std::string(c.log) + "; not answered"), 1);
    }
    StartFirstDataArrived = 0;
    GameStarted = false;
    SeatKeys_EnteringFromJoin(game_a_file);
    EXPECT_FALSE(answer(good).empty());
    testsupport::LogCapture log;
    EXPECT_TRUE(answer(good).empty()) << "one challenge a link";
    EXPECT_EQ(log.count("after the link's first one; not answered"), 1);
}

TEST_F(ChallengeAnswers, ANewcomerAnswersWithTheKeyPairItMadeAndADamagedKeyIsToldWhatToDo) {
    // A game it never played, from a row that did not list its own: a newcomer's claim with the public half it made,
    // signed by it over this link.
    SeatKeys_EnteringFromJoin("");
    const Bytes claim = answer(challenge(game_b, nullptr, 0, 50, 120));
    ASSERT_EQ(claim.size(), size_t(SEAT_CLAIM_RECORD_SIZE));
    EXPECT_EQ(le_get32(claim.data()), 0);
    const std::string pub(reinterpret_cast<const char*>(claim.data()) + offsetof(SeatClaimRecord, publicKey),
                          SEAT_PUBLIC_KEY_SIZE);
    EXPECT_EQ(pub, std::string(reinterpret_cast<const char*>(SeatOwn.publicKey), SEAT_PUBLIC_KEY_SIZE));
    const Bytes nonce(SEAT_NONCE_SIZE, 0x42);
    EXPECT_TRUE(StringEncoder::ed25519_verify(
        pub, SeatKeys_ClaimText(game_b, nonce.data(), 0, 50, 120),
        std::string(reinterpret_cast<const char*>(claim.data()) + offsetof(SeatClaimRecord, signature),
                    SEAT_SIGNATURE_SIZE)));
    // Its kept key of game A damaged: it does not claim as a newcomer (which its name would be refused as); it
    // leaves, and its main menu says what to do.
    dir_.write(std::string("seats/") + game_a_file + "-3.key", "damaged");
    SeatKeys_EnteringFromJoin(game_a_file);
    testsupport::LogCapture log;
    EXPECT_TRUE(answer(challenge(game_a, &host_, 1, 50, 120)).empty());
    EXPECT_EQ(log.count("is damaged (in "), 1);
    EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_SEAT_KEY_DAMAGED);
}

// The keys record: taken once, only as the start or the join of this program is under way, for its seat and with its
// own key; any other dropped with a line. It becomes the game's only with the seed or the join state.
TEST_F(ChallengeAnswers, AKeysRecordIsTakenOnlyWithThisProgramsStartOrJoinAndOnce) {
    SeatKeys_Clear();
    EN = 3;
    ASSERT_TRUE(StringEncoder::ed25519_make_key(host_.secret, host_.pub));
    SeatOwn.made = true;
    std::memcpy(SeatOwn.publicKey, own_.pub.data(), SEAT_PUBLIC_KEY_SIZE);
    std::memcpy(SeatOwn.secret, own_.secret.data(), SEAT_SECRET_KEY_SIZE);
    const auto record = [&](int seat, const std::string& key, const uint8_t* game = game_b) {
        Bytes r(SEAT_KEYS_RECORD_SIZE, 0);
        std::memcpy(r.data(), game, SEAT_GAME_ID_SIZE);
        le_put32(r.data() + offsetof(SeatKeysRecord, empire), seat);
        r[offsetof(SeatKeysRecord, held) + 3] = 1;
        std::memcpy(r.data() + offsetof(SeatKeysRecord, publicKey) + 3 * SEAT_PUBLIC_KEY_SIZE, key.data(),
                    SEAT_PUBLIC_KEY_SIZE);
        return r;
    };
    const auto take = [](const Bytes& r) { SeatKeys_Take(r.data(), int(r.size())); };
    testsupport::LogCapture log;
    take(record(3, own_.pub));
    EXPECT_FALSE(SeatOwn.recordHeld) << "in a lobby";
    EXPECT_EQ(log.count("that comes with no start or join of this program's; dropped"), 1);
    StartNowStarting = 1;
    take(record(2, own_.pub));
    EXPECT_EQ(log.count("for another seat; dropped"), 1);
    take(record(3, host_.pub));
    EXPECT_EQ(log.count("without this program's key; dropped"), 1);
    EXPECT_FALSE(SeatOwn.recordHeld);
    take(record(3, own_.pub));
    ASSERT_TRUE(SeatOwn.recordHeld);
    take(record(3, own_.pub, game_a));
    EXPECT_EQ(log.count("after the one of this game; dropped"), 1);
    EXPECT_FALSE(SeatKeys_Held(3)) << "nothing is the game's before the seed";
    SeatKeys_CommitAtEntry();
    EXPECT_TRUE(SeatKeys_Held(3));
    EXPECT_EQ(std::memcmp(SeatGameId, game_b, SEAT_GAME_ID_SIZE), 0);
    SeatKept kept;
    ASSERT_EQ(SeatKeys_Load(game_b, "Bo", &kept), SeatKeyFile::found) << "its own key kept with the game's";
    EXPECT_EQ(kept.empire, 3);
    EXPECT_EQ(kept.secret, own_.secret);
    EXPECT_EQ(SeatKeys_Load(game_a, "Bo", &kept), SeatKeyFile::found) << "the other game's key stays";
}

} // namespace
