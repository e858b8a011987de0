// A stranger's program on the relay, as a script; see the header.
#include "tests/support/relay_stranger.h"

#include "kxlib/Tools/StringEncoder.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/seat_keys.h"
#include "tests/support/greeting.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace testsupport {

namespace {

std::string b64(const std::string& s) { return StringEncoder::base64_encode(s, false); }

std::string le32(int32_t v) {
    std::string out(4, '\0');
    // Shifted as unsigned, so negative values have defined bytes too: 300 gives 2c 01 00 00, and
    // -1 gives four ff.
    for (int i = 0; i < 4; ++i) out[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xff);
    return out;
}

// A pre-game item: type, length, sender (the two bytes of the client id), the body.
std::string item(int type, const std::string& id, const std::string& body) {
    // The header is eight bytes and the length counts the body alone: type 5 with a body of three
    // bytes makes 05 00 03 00 00 00, the id, then the body, 11 bytes in all. The id has to be
    // exactly two bytes, or the reader would look for the body in the wrong place.
    return std::string{char(type & 0xff), char(type >> 8)} + le32(int32_t(body.size())) + id + body;
}

// Eight bytes: the type 99, then the reason where an item has the low byte of its length. A reader
// therefore has to test for 99 before it trusts the length.
std::string disconnect(int reason) { return std::string{char(99), 0, char(reason), 0, 0, 0, 0, 0}; }

} // namespace

relay_stranger_t::relay_stranger_t(int port, int host, const char* from)
    : peer_(port, from), host_(std::to_string(host)) {}

std::string relay_stranger_t::greet(int ms) {
    // Forgotten first, so that a failed greeting does not leave the id of an earlier link behind.
    id_.clear();
    if (!peer_.send("cmd:connect,fp:105200,tc:" + host_ + ",tp:5200") ||
        !peer_.send("cmd:send,fp:105200,tc:" + host_ + ",tp:5200|" + b64(greeting(false, false, 0))))
        return "";
    std::string hello;
    // The exact size tells a hello from a refusal, which has only eight bytes; the client id sits
    // in bytes 8 and 9.
    if (!next_from_host(hello, ms) || hello.size() != 10u + MULTI_BUILD_DIGEST_SIZE) return "";
    id_ = hello.substr(8, 2);
    return hello;
}

bool relay_stranger_t::ask(const std::string& name, int empire, bool ready) {
    // Cut to one less than the field, then filled with zeros, so that the name always ends in at
    // least one zero byte.
    std::string padded = name.substr(0, LOBBY_NAME_SIZE - 1);
    padded.resize(LOBBY_NAME_SIZE, '\0');
    // Laid out as SeatClaimRecord: empire, signature, public key. For an existing empire the
    // signature is mere filler; for empire 0 the zeros are placeholders, overwritten below once a
    // challenge has come.
    std::string claim = le32(empire) + std::string(SEAT_SIGNATURE_SIZE, empire ? '\x5a' : '\0') +
                        std::string(SEAT_PUBLIC_KEY_SIZE, '\0');
    const std::string head = "cmd:send,fp:105200,tc:" + host_ + ",tp:5200|";
    bool ok = peer_.send(head + b64(item(LOBBY_ITEM_NAME, id_, padded)));
    // The name has to be out before this wait, since the host's challenge follows it. Without a
    // challenge the claim still goes out, with its zeros.
    if (ok && empire == 0) {
        // A newcomer's key, proved over the host's challenge on this link (none came: the host refused him first).
        const std::string record = challenge();
        std::string secret, public_key;
        if (!record.empty() && StringEncoder::ed25519_make_key(secret, public_key)) {
            const auto* r = reinterpret_cast<const uint8_t*>(record.data());
            // The signed text takes in the challenge, the host's relay id and this client's own,
            // so the signature fits this one link. r points into record, which has to stay
            // unchanged until the text is made.
            const std::string signature = StringEncoder::ed25519_sign(
                secret, SeatKeys_ClaimText(r, r + offsetof(SeatChallengeRecord, nonce), 0, std::stoi(host_), id()));
            claim.replace(offsetof(SeatClaimRecord, signature), SEAT_SIGNATURE_SIZE, signature);
            claim.replace(offsetof(SeatClaimRecord, publicKey), SEAT_PUBLIC_KEY_SIZE, public_key);
        }
    }
    ok = ok && peer_.send(head + b64(item(LOBBY_ITEM_SEAT_CLAIM, id_, claim)));
    if (ready) ok = ok && peer_.send(head + b64(item(LOBBY_ITEM_JOIN_READY, id_, le32(0))));
    return ok;
}

bool relay_stranger_t::name_only(const std::string& name) {
    std::string padded = name.substr(0, LOBBY_NAME_SIZE - 1);
    padded.resize(LOBBY_NAME_SIZE, '\0');
    return peer_.send("cmd:send,fp:105200,tc:" + host_ + ",tp:5200|" + b64(item(LOBBY_ITEM_NAME, id_, padded)));
}

bool relay_stranger_t::greet_and_ask(const std::string& name, int empire, bool ready, int ms) {
    return !greet(ms).empty() && ask(name, empire, ready);
}

bool relay_stranger_t::next_message(std::string& m, int ms) {
    // Answering pings does not extend the time: the deadline is fixed before the loop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !peer_.receive(m, left)) return false;
        // Answered as a real program answers it: the relay keeps the connection of one that does.
        if (m.rfind("ping:", 0) == 0) {
            // Sends back whatever followed the five characters of "ping:", so "ping:17" is
            // answered with "pong:17".
            peer_.send("pong:" + m.substr(5));
            continue;
        }
        return true;
    }
}

bool relay_stranger_t::next_from_host(std::string& bytes, int ms) {
    // Bytes that challenge() read too far come before anything new from the relay, which keeps the
    // host's stream in order.
    if (!pending_.empty()) {
        bytes.swap(pending_);
        pending_.clear();
        return true;
    }
    // The ports of our own sends, swapped. For host 7 it is "fc:7,fp:5200,tp:105200|"; messages
    // with another beginning are dropped.
    const std::string head = "fc:" + host_ + ",fp:5200,tp:105200|";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string m;
    for (;;) {
        const int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !next_message(m, left)) return false;
        if (m.rfind(head, 0) != 0) continue;
        bytes = StringEncoder::base64_decode(m.substr(head.size()));
        return true;
    }
}

std::string relay_stranger_t::challenge(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Deliveries need not match items: one may carry several, or only part of one. They are joined
    // here and cut by the lengths in the item headers.
    std::string stream, bytes;
    for (;;) {
        // Items as the host's link frames them: type, length, sender, body.
        while (stream.size() >= 8) {
            const int type = uint8_t(stream[0]) | uint8_t(stream[1]) << 8;
            // The end of the link instead: left for the next read (told(), next_refusal()).
            if (type == 99) {
                pending_ = stream;
                return "";
            }
            const uint32_t length = uint32_t(uint8_t(stream[2])) | uint32_t(uint8_t(stream[3])) << 8 |
                                    uint32_t(uint8_t(stream[4])) << 16 | uint32_t(uint8_t(stream[5])) << 24;
            // The body is not complete yet; the item stays in the stream until the next delivery
            // is added.
            if (stream.size() < 8 + size_t(length)) break;
            const std::string body = stream.substr(8, length);
            stream.erase(0, 8 + size_t(length));
            if (type == LOBBY_ITEM_SEAT_CHALLENGE && length == uint32_t(SEAT_CHALLENGE_RECORD_SIZE)) {
                // Items that came behind the challenge in the same delivery are kept for the next
                // read.
                pending_ = stream;
                return body;
            }
        }
        const int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !next_from_host(bytes, left)) return "";
        stream += bytes;
    }
}

bool relay_stranger_t::list_game(const std::string& name, const std::string& game_id) {
    // Base64 has no comma or colon, so no name can break the list of fields. The game id goes in
    // as it is and must not contain a comma.
    return peer_.send("cmd:info,nfr:1,nam:" + b64(name) + ",lng:0,plf:0,gid:" + game_id);
}

std::string relay_stranger_t::host_a_program(const std::string& challenge, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string from, stream, m;
    bool greeted = false, challenged = false;
    for (;;) {
        const int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !next_message(m, left)) return "";
        // "fc:CLIENT,fp:PORT,tp:5200[,fa:MARK]|BODY": a program's connection to his game port.
        const size_t bar = m.find('|');
        if (m.rfind("fc:", 0) != 0 || bar == std::string::npos || m.find(",tp:5200") == std::string::npos) continue;
        // In "fc:12,fp:105200,tp:5200|..." the first comma is at 5, so two characters from 3 on
        // give "12". The port starts four behind ",fp:", at 9, and runs to the comma at 15:
        // "105200".
        const std::string client = m.substr(3, m.find(',') - 3);
        const size_t fp_at = m.find(",fp:");
        const std::string port = m.substr(fp_at + 4, m.find(',', fp_at + 1) - fp_at - 4);
        const std::string body = m.substr(bar + 1);
        // The first program to come is the only one served; client and port together name its
        // connection, and messages of others are passed over.
        if (from.empty()) from = client + "," + port;
        if (client + "," + port != from) continue;
        // Plain text from the relay, not base64, so it has to be skipped before the decoding.
        if (body == "!connect!") continue;
        const std::string head = "cmd:send,fp:5200,tc:" + client + ",tp:" + port + "|";
        const std::string bytes = StringEncoder::base64_decode(body);
        // An empty delivery ends the connection.
        if (bytes.empty()) return "closed";
        stream += bytes;
        if (!greeted) {
            // The program's greeting: the identity, the flag and the build's digest.
            const size_t greeting = 8 + MULTI_BUILD_DIGEST_SIZE;
            // The greeting has a fixed size and no item header. It must be complete and removed
            // before the item loop, which would otherwise take its first bytes for a type and a
            // length.
            if (stream.size() < greeting) continue;
            stream.erase(0, greeting);
            const std::vector<uint8_t> hello = Multi_Greeting(false, true, 1);
            peer_.send(head + b64(std::string(hello.begin(), hello.end())));
            greeted = true;
        }
        while (stream.size() >= 8) {
            const int type = uint8_t(stream[0]) | uint8_t(stream[1]) << 8;
            if (type == 99) return "closed";
            const uint32_t length = uint32_t(uint8_t(stream[2])) | uint32_t(uint8_t(stream[3])) << 8 |
                                    uint32_t(uint8_t(stream[4])) << 16 | uint32_t(uint8_t(stream[5])) << 24;
            if (stream.size() < 8 + size_t(length)) break;
            // Only the type matters from here on, so the item is removed whole first, and unknown
            // types are passed over by that alone.
            stream.erase(0, 8 + size_t(length));
            if (type == LOBBY_ITEM_SEAT_CLAIM) return "claim";
            // One challenge per link: a name sent again gets no second one.
            if (type == LOBBY_ITEM_NAME && !challenged) {
                peer_.send(head + b64(item(LOBBY_ITEM_SEAT_CHALLENGE, std::string(2, '\0'), challenge)));
                challenged = true;
            }
        }
    }
}

bool relay_stranger_t::told(int reason, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string bytes;
    for (;;) {
        const int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !next_from_host(bytes, left)) return false;
        // The whole delivery is compared, all eight bytes, so an end with another reason is passed
        // over and the wait goes on.
        if (bytes == disconnect(reason)) return true;
    }
}

int relay_stranger_t::next_refusal(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string bytes;
    for (;;) {
        const int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !next_from_host(bytes, left)) return 0;
        // Read as unsigned, so a reason of 200 does not come back as -56. Since 0 stands for none,
        // a reason of 0 could not be told from a time-out.
        if (bytes.size() >= 4 && uint8_t(bytes[0]) == 99 && bytes[1] == 0 && bytes[3] == 0) return uint8_t(bytes[2]);
    }
}

} // namespace testsupport
