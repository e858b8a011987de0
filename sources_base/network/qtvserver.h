// The relay-server client: every byte of multiplayer traffic travels over one TCP link to a relay server, which
// gives this program a relay client id, forwards data between (client id, port) pairs, keeps the list of hosted
// games and pings. Messages on the link are a u32 length and that many bytes; the relay sends the bare u32 id
// first (0: it has no place for this program, and closes the link). The network thread only moves whole messages between the link and the two queues, a batch at a time under
// one lock, in time linear in the bytes; they are parsed and delivered to the emulated sockets (keldra_socket) by
// update, on the main thread every frame or on the legacy thread inside its waits, never both at once.
#pragma once

#include "kxlib/ThreadSystem/kxthread.h"
#include "kxlib/kxnet/kxnet.h"
#include "sources_new/main.h" // qtv_serveraddress, qtv_serverport: the settings set them

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class KeldraSocket;

// The frame loop updates the client through the library screen "serverrefresh", which owns it.
class qtvserver {
public:
    // One registry record: the socket filed under (local port, peer client), or null for data waiting for one.
    struct kdsocket_t {
        KeldraSocket* sock = nullptr;
        std::string pending;
    };

    // The largest message either side may announce: the largest pre-game item (the compressed game state a
    // joining player is sent) in base64 with the command's head. A longer one ends the link.
    static constexpr uint32_t max_message = 3u << 20;
    // How often the network thread moves messages between the link and the queues. Every game packet between two
    // clients crosses the link four times (out and in on each side), and the turn engine looks only four turns
    // ahead: a longer period stalls a game of three players at every turn.
    static constexpr uint32_t net_period_ms = 5;
    // The bytes of received messages the parser may be behind by: past it the network thread reads no more until
    // update has taken them, and the relay keeps the rest (and sheds what a flooding sender sends beyond its
    // share), so that a flood neither fills this program's memory nor drops its link.
    static constexpr int64_t inqueue_cap = 4 << 20;

    static qtvserver* instance;
    // Creates, registers as "serverrefresh" and connects on the first call; later only reconnects when asked
    // and the link is down. Answers whether the link is up.
    static bool init(bool reconnect);
    // The instance, created and registered without connecting when there is none (init connects it; a test
    // plays the relay itself through the queues).
    static qtvserver* create();

    ~qtvserver();
    qtvserver(const qtvserver&) = delete;
    qtvserver& operator=(const qtvserver&) = delete;
    void update(uint32_t time, uint32_t delta);
    void terminate();

    void send(const std::string& text);
    void sendmessage(const std::string& text);
    void sendto(int localport, int client, int port, const void* data, int length);
    bool connectto(int localport, int client, int port, int timeout);
    void disconnectfrom(int client, int port);
    void registersocket(KeldraSocket* socket);
    void unregistersocket(KeldraSocket* socket);
    int readbuffer(int port, int client, void* dst, int max);
    void parsemsg(const std::string& message);
    // The mark of the address the relay sees a client at (the same for every client of one address, from which the
    // address cannot be told), as its connection request to this program told it; empty when none came or the relay
    // named none. Kept until the relay says the client left or the link goes.
    std::string peeraddress(int client) const;

    int32_t myid = 0;
    int32_t ackstate = 0;
    kxnet::tcp::socket_t link;
    std::map<int, std::map<int, kdsocket_t>> sockets;
    std::vector<std::string> inqueue;
    std::vector<std::string> outqueue;
    std::mutex inmutex;
    std::mutex outmutex;
    // The bytes of the messages in inqueue (a test that queues messages itself adds them).
    std::atomic<int64_t> inqueue_bytes{0};
    std::atomic<int32_t> linkup{0};
    // The relay answered the last connection with the id 0: it had no place for this program (it is full), which
    // the online game list says rather than that it could not be reached.
    std::atomic<bool> refused_full{false};
    // The relay's last word on the link: it gave this program's place to a newcomer (it is full), the words of the
    // log line; null none. The relay is full then too (refused_full).
    std::atomic<const char*> place_given{nullptr};
    kxthread::periodic_function_thread_t netthread;
    // Relay client id to the address its connection request came with.
    std::map<int, std::string> peer_addresses;

private:
    qtvserver() = default;
    void connect();
    bool nettick();
    void netstop();
    // Network thread: bytes received, framed from partial_at on (what lies before is handed over already).
    std::string partial;
    size_t partial_at = 0;
    uint32_t partial_since = 0;
    // Why the link is being closed, for the log line of its end (a static text; null: this program ended it).
    std::atomic<const char*> lost_why{nullptr};
};

extern std::vector<std::map<std::string, std::string>> qtv_servergames;
// 0 none, 1 sent, 2 held back, 3 answered, 4 failed.
extern int32_t qtv_gamequerystate;
extern uint32_t qtv_lastquerytime;
extern std::string last_game_query;
extern uint32_t qtv_timepassed;
extern uint32_t qtv_timepassed_max;
extern std::function<void()> qtvserver_disconnectcallback;

bool qtvserver_init(bool reconnect);
void qtvserver_update();
void qtvserver_sendinfo(const std::string& text);
void qtvserver_query(const std::string& text);
// Whether the relay link was lost because the relay gave this program's place to a newcomer: the reason the player
// reads is that, not a lost connection.
bool qtvserver_place_given();
