// Our relay server's rules driven by a script of several clients from a few addresses: each piece of the input
// (cut at the file separator) is one step, its first byte saying what happens (a client connects from one of
// four addresses, sends the rest of the piece as raw bytes, goes, has some of its output written, the clock moves
// and the time limits are checked, or a ping), and the relay runs with small limits so that its connection
// bounds (a newcomer taking a silent client's place), time limits and budgets come into play. After every step the
// budgets and the connection bound hold, and once every client has gone the relay holds nothing.
#include "fuzz/fuzz_support.h"
#include "tools/relay/relay.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qtvrelay::limits_t limits;
    limits.stall_ms = 400;
    limits.unfinished_ms = 300;
    limits.quiet_ms = 500;
    limits.clients = 6;
    limits.clients_per_address = 3;
    limits.input_held = 16u << 10;
    limits.output_held = 24u << 10;
    qtvrelay::relay_t relay(limits);
    uint64_t now = 1000;
    relay.set_clock(now);
    std::vector<int32_t> clients;
    const auto client_of = [&clients](uint8_t pick) { return clients.empty() ? 0 : clients[pick % clients.size()]; };
    const auto forget = [&relay, &clients](int32_t id) {
        relay.disconnect(id);
        std::erase(clients, id);
    };
    for (const std::string& step : fuzz::split(data, size, 256)) {
        if (step.size() < 2) continue;
        const uint8_t what = uint8_t(step[0]), arg = uint8_t(step[1]);
        switch (what % 8) {
        case 0: {
            const int32_t id = relay.connect("10.0.0." + std::to_string(arg % 4));
            if (id) clients.push_back(id);
            break;
        }
        case 1:
            if (const int32_t id = client_of(arg)) forget(id);
            break;
        case 2:
            now += uint64_t(arg) * 4;
            relay.set_clock(now);
            relay.check_stalls();
            break;
        case 3:
            if (const int32_t id = client_of(arg)) relay.written(id, std::min(relay.output(id).size(), size_t(step.size()) * 64));
            break;
        case 4:
            relay.ping();
            break;
        default:
            if (const int32_t id = client_of(arg))
                relay.receive(id, reinterpret_cast<const uint8_t*>(step.data()) + 2, step.size() - 2);
            break;
        }
        for (int32_t id : relay.take_dropped()) forget(id);
        // Beyond the output's budget only what no other client's going could make room for: a message larger than
        // the whole budget (the program's budget is far above the largest message), a new client's id, a notice.
        if (relay.input_held() > limits.input_held || relay.output_held() > limits.output_held + size + 64 * limits.clients)
            std::abort();
        if (relay.clients() > limits.clients) std::abort();
    }
    while (!clients.empty()) forget(clients.back());
    if (relay.input_held() != 0 || relay.output_held() != 0 || relay.clients() != 0) std::abort();
    return 0;
}
