// The packets a client takes from its host in a running game: merged turns (10, and 12 under the host's seal), turns
// sent on whole (21, and 22 under the seal of the host that merged them), the wait lists (30, 31), and a player's
// share (11), which no host sends. This peer is empire 3 of four humans and holds turns 26 to 28 whole under the
// seal of empire 1, who hosts; with the first byte's bit 0 set, empire 1 has left in a host change and empire 2
// hosts now, so that a turn sent on whole under empire 1's seal is a departed host's and two versions of one turn are
// settled. Then each packet: a byte whose bit 7 has the harness end it with the current host's valid seal over its
// turn data and bit 6 with empire 1's (what an honest host sends; the fuzzer cannot sign), a u16 length and the
// packet. The turns that are complete are indexed as a replay indexes them.
#include "fuzz/fuzz_support.h"
#include "fuzz/keyed_turns.h"
#include "kxlib/Tools/StringEncoder.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    Legacy_ResetAll();
    constexpr int humans = 4;
    ProgramPlayers = humans;
    for (int e = 1; e <= humans; ++e) {
        PlayerKi[e] = 1;
        PlayerHanyasKliens[e] = int16_t(e - 1);
    }
    EN = 3;
    SuperVisor = false;
    ServerBirodalom = 1;
    MultiStartGame(false);
    std::string secret[humans + 1];
    if (!fuzz::key_every_seat(humans, EN, 5, secret)) return 0;
    // A packet's turn data ended with the seal of the signer over it, the body's length set.
    const auto seal_packet = [&](std::vector<uint8_t>& packet, int signer) {
        int32_t turn = 0;
        std::memcpy(&turn, packet.data() + 6, 4);
        MultiTurnSeal seal;
        seal.signer = signer;
        const std::string signature =
            StringEncoder::ed25519_sign(secret[signer], SeatKeys_TurnText(turn, signer, packet.data() + 10,
                                                                          packet.size() - 10));
        std::memcpy(seal.signature, signature.data(), std::min(signature.size(), sizeof seal.signature));
        Multi_AppendSeal(packet, seal);
        const size_t body = packet.size() - 6;
        packet[2] = uint8_t(body & 0xff);
        packet[3] = uint8_t((body >> 8) & 0xff);
    };
    Multi_ido = 27;
    for (int t = 26; t <= 28; ++t) {
        std::vector<uint8_t> packet = {MULTI_PACKET_SEALED_TURN, 0, 0, 0, 1, 0};
        for (int i = 0; i < 4; ++i) packet.push_back(uint8_t(t >> (8 * i)));
        for (int e = 1; e <= humans; ++e) {
            const std::vector<uint8_t> r = fuzz::turn_mark(e, t);
            packet.insert(packet.end(), r.begin(), r.end());
        }
        seal_packet(packet, 1);
        Multi_ReceivePacket(0, packet.data(), packet.size());
    }
    const bool changed = (data[0] & 1) != 0;
    if (changed) {
        // As a host change leaves a client that came back to the new host.
        PlayerHanyasKliens[1] = -2;
        ServerBirodalom = 2;
        Multi_HostChangeRing(false, 1);
    }
    for (size_t at = 1; at + 3 <= size;) {
        const int marks = data[at] & 0xc0;
        const size_t length = size_t(data[at + 1] | (data[at + 2] << 8));
        at += 3;
        const size_t n = length < size - at ? length : size - at;
        std::vector<uint8_t> packet(data + at, data + at + n);
        at += n;
        if (marks && packet.size() >= 10) seal_packet(packet, marks & 0x80 ? ServerBirodalom : 1);
        Multi_ReceivePacket(0, packet.data(), packet.size());
    }
    for (int t = 20; t <= 40; ++t)
        if (Multi_IsArrived(t))
            if (MultiGameFullData* turn = GetFullDataByIdo(t)) {
                turn->Decomp();
                turn->FreeIndex();
            }
    Legacy_ResetAll();
    return 0;
}
