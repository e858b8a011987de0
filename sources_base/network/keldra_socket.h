// Sockets emulated over the relay link: no operating-system socket is behind them. An address is a relay client
// id (the text's first integer, "client_%d" as handed out), a port a number in the relay's port space, and every
// socket a record in the relay client's registry (qtvserver). Client 0 stands for every client: bound and
// listening sockets are filed under it, and a send to it is a broadcast.
#pragma once

#include <cstdint>
#include <vector>

// The receiver of a socket's events. OnReceive's bytes are followed by a 0 byte and live only for the call.
class SocketOwner {
public:
    virtual ~SocketOwner() = default;
    virtual void OnReceive(int length, void* bytes) = 0;
    virtual void OnCloseSocket() = 0;
    virtual void OnDeleteSocket() = 0;
};

class KeldraSocket {
public:
    KeldraSocket();
    KeldraSocket(const KeldraSocket&) = delete;
    KeldraSocket& operator=(const KeldraSocket&) = delete;
    virtual ~KeldraSocket();
    virtual void OnReceive(int length, int fromclient, int fromport, int toport);
    virtual void OnSend() {}

    int Create(int type);
    int Bind(int port);
    int Listen();
    // Connects through the relay with a local port of port + 100000; 1 accepted, 0 refused or timed out (nothing
    // stays registered then).
    int Connect(const char* address, int port, int timeout);
    // Sends when connected (or bound) and answers 0 either way, as callers expect; a send on a socket that is not
    // connected is logged once.
    int SendData(int length, const void* data);
    void Close();
    // "client_%d" into text (capacity bytes, at least 19 are enough) and the peer's port.
    int GetPeerName(char* text, int capacity, int& port) const;
    bool isValid() const { return state >= 1 && state <= 3; }
    void OnAccept(int fromclient, int fromport);
    void OnClose(int reason);
    void Aborted(int reason) { OnClose(reason); }
    void Remove() {}
    // A socket as it is now, to be found again after calls that may delete it (one socket's close may end its
    // owner, and with it other sockets): alive() answers it while that very socket lives, else null.
    struct handle_t {
        KeldraSocket* socket = nullptr;
        uint64_t serial = 0;
    };
    handle_t handle() { return {this, serial_}; }
    static KeldraSocket* alive(const handle_t& handle);
    // Closes each socket of the batch that is still alive, in order, as if its peer had closed it.
    static void CloseAll(const std::vector<handle_t>& batch);

    int32_t localport = 0;
    int32_t peerclient = 0;
    int32_t peerport = 0;
    int32_t state = 0; // 0 new, 1 created or connecting, 2 connected or bound, 3 listening, 4 closed
    int32_t lasterror = 0;
    SocketOwner* owner = nullptr;
    // The relay ended this connection because it could not carry one of its messages ("lost:"): the close that
    // follows is the relay's, not the peer's leaving.
    bool relay_lost = false;

private:
    uint64_t serial_ = 0;
    bool send_warned = false;
    // A newer connection of the same peer from the same port took this one's place (OnAccept): to the relay the
    // two are one connection, so closing this one says nothing to it.
    bool superseded = false;
};

class DatagramSocket : public KeldraSocket {
public:
    void OnReceive(int length, int fromclient, int fromport, int toport) override;
    void SendTo(const void* data, int length, const char* address, int port);
    void SendToLast(const void* data, int length);
    void SendBroadcast(const void* data, int length);

    int32_t lastclient = -1;
    int32_t lastport = -1;
};

// The integer that begins at the text's first digit or minus sign; 0 when there is none.
int force_atoi(const char* text);

// The lobby sets it after a loaded game arrived, to abandon the rest of the scheduler pass; the pass clears it.
extern bool SocketProcessAbortive;
// Called at the start of every scheduler pass and before the lock-step step: clears SocketProcessAbortive.
// SocketHandleProc_Hook, when set, runs after (a test delivers packets or raises a flag there).
void SocketHandleProc();
extern void (*SocketHandleProc_Hook)();
void SocketCleanUp();
// The relay socket instance, cleared at start-up.
extern KeldraSocket* socket_instance;
