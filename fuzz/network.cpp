// Received network bytes: a peer on 127.0.0.1 sends the input (after its first byte) and closes; the
// connection reads framed buffers, strings, byte vectors and words in the order the first byte's bit pairs
// give, and every buffer received is read through in the same forms.
#include "fuzz/fuzz_support.h"
#include "kxlib/kxnet/kxnet.h"
#include "tests/support/loopback_peer.h"

#include <vector>

namespace {

void read_buffer(kxnet::buffered_data_t& buffer, uint8_t plan) {
    for (int step = 0; step < 64 && buffer.get_read_position() < buffer.get_data().size(); ++step) {
        switch (plan >> (2 * (step % 4)) & 3) {
        case 0: buffer.recv_string(); break;
        case 1: buffer.recv_binary(); break;
        case 2: buffer.recv_pod<uint32_t>(); break;
        default: buffer.recv_pod<uint8_t>(); break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    static testsupport::LoopbackPeer* peer = [] {
        if (SDLNet_Init() != 0) std::abort();
        return new testsupport::LoopbackPeer;
    }();
    const uint8_t plan = data[0];
    kxnet::tcp::socket_t connection;
    // A loaded machine may refuse a loopback connection now and then; three in a row is a broken harness. The
    // fuzzer's timer may interrupt a connect whose connection still reaches the peer's backlog: each try sends a
    // number of its own first, and the peer serves the connection that sent it.
    static uint32_t tries = 0;
    for (int attempt = 0;; ++attempt) {
        const uint32_t tag = ++tries;
        if (connection.connect("127.0.0.1", peer->port()) && connection.send_pod(tag) &&
            peer->accept_tagged(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&tag),
                                                     reinterpret_cast<const uint8_t*>(&tag) + sizeof tag)))
            break;
        if (attempt == 2) std::abort();
        connection.disconnect();
    }
    peer->send(std::vector<uint8_t>(data + 1, data + size));
    peer->close_connection();

    kxnet::buffered_data_t whole;
    whole.get_data().assign(data + 1, data + size);
    read_buffer(whole, plan);
    for (int step = 0; step < 64 && connection.connected(); ++step) {
        switch (plan >> (2 * (step % 4)) & 3) {
        case 0: {
            kxnet::buffered_data_t buffer;
            if (connection.recv(&buffer)) read_buffer(buffer, plan);
            break;
        }
        case 1: connection.recv_string(); break;
        case 2: connection.recv_binary(); break;
        default: connection.recv_pod<uint32_t>(); break;
        }
    }
    return 0;
}
