// A developer screen that lists the telemetry servers announcing themselves on the local network and holds
// a TCP connection to the one picked by a touch on its row. Drawn with the debug font over everything else.
#pragma once

#include "kxlib/Game/screen.h"
#include "kxlib/kxnet/kxnet.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class telescreen : public screen {
public:
    struct server_t {
        std::string name;
        IPaddress address{};
        int32_t port = 0;
        uint32_t time = 0;
    };
    // A record the telemetry service would send; nothing fills them yet.
    struct record_t {
        std::string name;
        std::vector<float> samples;
    };
    enum connect_state_e : int { connect_none = 0, connect_pending, connect_open, connect_failed };

    telescreen() = default;
    ~telescreen() override;

    void initialise() override;
    void terminate() override;
    void update(uint32_t acttime, uint32_t delta) override;
    void render() override;
    // A press on a server's row picks it; the pointer goes no further.
    bool touchEvent(const pointer_t& pointer) override;

    void connect(const std::string& host, int port);
    void server_gc(uint32_t limit);

    // One pass of the listener thread: true when it is to sleep before the next.
    bool listen_pass();
    // Takes one announcement that arrived at now.
    void receive(const uint8_t* data, int length, IPaddress from, uint32_t now);

    std::vector<server_t> servers;
    std::mutex mutex;
    std::atomic<int> running{0};
    std::thread listener;
    std::atomic<int> connected{0};
    std::string host;
    int port = 0;
    kxnet::tcp::socket_t socket;
    // The TCP connect runs here, so a slow or silent host never stalls the frame.
    std::thread connector;
    std::atomic<int> connectState{connect_none};
    // Per window pixel row, the index of the server drawn there or -1.
    std::vector<int> rows;
    int2 selection{-1, -1};
    std::map<uint32_t, record_t> records;

    // Where the announcements arrive; tests move it off the well-known port.
    static uint16_t announcePort;
    static constexpr uint32_t silence_ms = 1000;
    static constexpr uint32_t age_pass_ms = 500;

private:
    void release_socket();
    UDPsocket udp = nullptr;
    UDPpacket* packet = nullptr;
};
