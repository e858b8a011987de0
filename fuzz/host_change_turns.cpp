// The turn packets the returning players send the new host of a host change: the new host (empire 2) held turns
// 26 to 28 whole and its own share of turns 26 to 34 when the old host (empire 1) went; the input is the packets of
// the returning empires 3 and up (on their links 2 and up), each a byte naming the empire (3 + its low six bits
// modulo their number), a u16 length and the packet, taken as they come, whole turns among them. The naming byte's
// bit 7 has the harness end the packet with the old host's valid seal over its turn data, bit 6 with the sender
// seat's valid signature over it (what an honest program sends; the fuzzer cannot sign). The first byte: bits 4 and
// 5 add a fifth and a sixth human player (4 + their value modulo 3 in all), and bits 0 to 2 leave empire 4, 5 or 6
// away, so that the take-over stands in for it; then the new host takes over, sends out whoever the signatures
// prove lied, and forwards.
#include "fuzz/fuzz_support.h"
#include "fuzz/keyed_turns.h"
#include "kxlib/Tools/StringEncoder.h"
#include "sources_base/network/multi_link.h"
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
    const int humans = 4 + (data[0] >> 4) % 3;
    ProgramPlayers = humans;
    for (int e = 1; e <= humans; ++e) {
        PlayerKi[e] = 1;
        PlayerHanyasKliens[e] = int16_t(e - 1);
    }
    EN = 2;
    SuperVisor = false;
    MultiStartGame(false);
    // Every seat's key pair, the game knowing each public half; this peer holds its own.
    std::string secret[7];
    if (!fuzz::key_every_seat(humans, 2, 3, secret)) return 0;
    const auto sign = [&](int seat, const std::string& text, std::vector<uint8_t>& to) {
        const std::string signature = StringEncoder::ed25519_sign(secret[seat], text);
        to.insert(to.end(), signature.begin(), signature.end());
    };
    Multi_ido = 29;
    for (int t = 26; t <= 34; ++t) {
        const std::vector<uint8_t> own = fuzz::turn_mark(2, t);
        Multi_ReceiveGameData(MultiGameData(2, own.size(), own.data()), t);
        if (t > 28) continue;
        std::vector<uint8_t> merged = fuzz::turn_mark(1, t);
        for (int e = 2; e <= humans; ++e) {
            const std::vector<uint8_t> r = fuzz::turn_mark(e, t);
            merged.insert(merged.end(), r.begin(), r.end());
        }
        Multi_ReceiveGameData(MultiGameData(0, merged.size(), merged.data()), t);
    }
    // The change as the new host lives it: the old host gone, this peer gathering.
    PlayerHanyasKliens[1] = -2;
    PlayerHanyasKliens[2] = 0;
    ServerBirodalom = 2;
    SuperVisorLesz = true;
    Multi_HostChangeRing(true, 1);
    for (size_t at = 1; at + 3 <= size;) {
        const int marks = data[at] & 0xc0, empire = 3 + (data[at] & 0x3f) % (humans - 2);
        const int link = PlayerHanyasKliens[empire];
        const size_t length = size_t(data[at + 1] | (data[at + 2] << 8));
        at += 3;
        const size_t n = length < size - at ? length : size - at;
        std::vector<uint8_t> packet(data + at, data + at + n);
        at += n;
        if (marks && packet.size() >= 10) {
            int32_t turn = 0;
            std::memcpy(&turn, packet.data() + 6, 4);
            const uint8_t* turn_data = packet.data() + 10;
            const size_t turn_size = packet.size() - 10;
            if (marks & 0x80) {
                MultiTurnSeal seal;
                seal.signer = 1;
                std::vector<uint8_t> signature;
                sign(1, SeatKeys_TurnText(turn, 1, turn_data, turn_size), signature);
                std::memcpy(seal.signature, signature.data(), std::min(signature.size(), sizeof seal.signature));
                Multi_AppendSeal(packet, seal);
            } else {
                sign(empire, SeatKeys_ShareText(turn, empire, turn_data, turn_size), packet);
            }
            const size_t body = packet.size() - 6;
            packet[2] = uint8_t(body & 0xff);
            packet[3] = uint8_t((body >> 8) & 0xff);
        }
        Multi_ReceivePacket(link, packet.data(), packet.size());
    }
    bool back[9] = {};
    for (int e = 0; e < 9; ++e) back[e] = e < 4 || e > 6 || (data[0] >> (e - 4) & 1) == 0;
    Multi_HostChangeTakeOver(1, back);
    // The network sends them out: their links close, their empires leave.
    for (int e = 3; e <= humans; ++e)
        if (Multi_HostChangeLiars >> e & 1u) {
            for (int t = datarecv_lasts[e] + 1; t <= Multi_ido + 6; ++t)
                Multi_ReceiveGameData(MultiGameData(e, 0, nullptr), t);
            SendClientLeaving(e);
        }
    Multi_HostChangeLiars = 0;
    HandleSendFullData();
    for (int t = 26; t <= 40; ++t) Multi_IsArrived(t);
    Legacy_ResetAll();
    return 0;
}
