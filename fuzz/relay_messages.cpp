// Messages on the relay link, both ways: the input is fed as raw bytes to our relay server's reader from one of
// three clients (the first byte picks which), and each of its pieces (cut at the file separator) is parsed by
// the relay client as a message from the relay, with a listening socket, a connected one and a datagram socket
// registered to receive.
#include "fuzz/fuzz_support.h"
#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/world/legacy_reset.h"
#include "tools/relay/relay.h"

#include "kxlib/Game/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    {
        qtvrelay::relay_t relay;
        for (int i = 0; i < 3; ++i) relay.connect();
        relay.receive(1 + data[0] % 3, data + 1, size - 1);
        for (int32_t c = 1; c <= 3; ++c) relay.take_output(c);
        for (int32_t c : relay.take_dropped()) relay.disconnect(c);
    }
    Legacy_ResetAll();
    qtvserver::create()->linkup = 1;
    {
        KeldraSocket listener, peer;
        DatagramSocket datagram;
        listener.Create(1);
        listener.Bind(5200);
        listener.Listen();
        datagram.Create(2);
        datagram.Bind(5202);
        peer.state = 2;
        peer.localport = 105200;
        peer.peerclient = 4;
        qtvserver::instance->registersocket(&peer);
        for (const std::string& message : fuzz::split(data + 1, size - 1, 16)) qtvserver::instance->parsemsg(message);
        Legacy_ResetAll(); // accepted links go before the sockets they were accepted from
    }
    game::unregisterScreen(string_hash_t("serverrefresh"));
    return 0;
}
