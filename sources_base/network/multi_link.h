// Game connections and their framing. One peer is the host: it listens on port 5200 and holds one link a client;
// a client holds one link to the host and listens on 5201 itself. A link (MultiPlayer) cuts what its emulated
// socket delivers into chunks and parses them in turn: the hello, pre-game items until the game starts, then
// game-phase packets (turn data, the wait list, ping, join records, disconnects). Every length, index and
// sender a peer sends is checked before use, alike on every peer; a faulty packet ends the link (the host kicks
// the client with reason 10, a client leaves with 11).
#pragma once

#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/multi_limits.h"

#include <cstdint>
#include <string>
#include <vector>

// The largest pre-game item a peer may announce: the compressed game state a joining player is sent is the
// largest real one, far below this.
constexpr int32_t MULTI_ITEM_MAX = 2 * 1024 * 1024;
// The bytes of items one link may hold for the lobby: it takes them as they arrive, so only a peer flooding the
// link fills this, and the link is closed then.
constexpr size_t MULTI_QUEUE_MAX = 4 * size_t(MULTI_ITEM_MAX);
constexpr int MULTI_LIST_SIZE = 16;
// An accepted connection holds no slot of MultiList, no client id and no seat until its greeting has come: a relay
// user who connects and says nothing would otherwise sit on a seat and a slot for good. At most this many wait at
// once (a new one pushes out the one that has waited longest), each for at most MULTI_GREETING_MS.
// A greeting is not a seat either: the host answers it with the client id, and a real program at once sends its
// player's name (item 9) under that id. Only then does the link leave the waiting links for a slot and the lobby
// seat it (or, in a running game, ask the host to let it in); a link that greeted and said no name within
// MULTI_NAME_MS is closed.
constexpr int MULTI_PENDING_SIZE = 16;
// In a running game a link that has proved nothing gives way to one that needs it (network/multi_join).
// The version of what peers send each other: the greeting, the pre-game items, the game-phase packets and the
// typed command records. Raise it whenever one of them changes its form (their bytes are pinned by the tests).
constexpr int MULTI_WIRE_VERSION = 9;
// The greeting's seven bytes: "QTVp", the wire version as one base-36 digit and the save stream's version (which
// the join state a joining player loads shares) as two: a peer of another build refuses the link (reason 12).
const char* Multi_ProtocolIdentity();
// The build's identity: the first bytes of a digest, made at build time, of the lock-step rules' sources and of the
// data generator's (cmake/build_identity.cmake). Two builds of one wire version whose rules or generated data differ
// would play one game and drift apart: the digest after the greeting tells them apart (reason 12 too).
constexpr int MULTI_BUILD_DIGEST_SIZE = 8;
extern const uint8_t MultiBuildDigest[MULTI_BUILD_DIGEST_SIZE];
// The greeting: the identity, the reconnection flag (a host change) and, in the 10-byte form, a client id; then the
// build's digest. A peer reads the first 8 or 10 bytes as every build before this one did, so that a build of
// another wire version refuses the link on the identity alone and says why; the digest is read after it.
std::vector<uint8_t> Multi_Greeting(bool reconnect, bool withId, int16_t id);
constexpr int MULTI_HOST_PORT = 5200;
constexpr int MULTI_CLIENT_PORT = 5201;

// Reason codes of a disconnect.
enum : int {
    // A player the host removed (the waiting overlay's kick, the console's /kick).
    MULTI_REASON_KICKED_BY_HOST = 2,
    MULTI_REASON_JOIN_BUSY = 3,
    MULTI_REASON_FULL = 5,
    MULTI_REASON_JOINER_REMOVED = 8,
    MULTI_REASON_NO_NEW_HOST = 9,
    MULTI_REASON_KICKED_FAULTY = 10,
    MULTI_REASON_HOST_FAULTY = 11,
    MULTI_REASON_VERSION = 12,
    // After a host change a turn cannot be replayed as one: the players held it in versions that disagree, or this
    // player holds it otherwise than the new host sent it.
    MULTI_REASON_OUT_OF_STEP = 14,
    // Nobody hosts the game the player joined any more: its host ended it before answering the greeting.
    MULTI_REASON_GAME_ENDED = 15,
    // The lobby heard nothing from the player's program (no Ready, no word, no answer to the start) in time.
    MULTI_REASON_NO_ANSWER = 16,
    // Reasons 17 to 20 are the lobby's rule of its seats (lobby.h).
    // A running game: the program named itself as a player of the game known by a key, or asked for his empire,
    // without the key; or it showed a key that is not the empire's.
    MULTI_REASON_SEAT_KEY_MISSING = 21,
    MULTI_REASON_SEAT_KEY_WRONG = 22,
    // A running game takes no newcomer's question in the pause after one that ended without the join, nor from a
    // machine whose question ended so a moment ago.
    MULTI_REASON_JOIN_PAUSED = 23,
    MULTI_REASON_JOIN_HELD_OFF = 24,
    // The empire whose key the program showed is still played by a link of its own (its old link not yet gone).
    MULTI_REASON_EMPIRE_PLAYED = 25,
    // The program's own, as it leaves a game it entered from Join: the host's challenge is not its game's (another
    // game listed under a friend's name), or its kept key of that game is damaged.
    MULTI_REASON_NOT_YOUR_GAME = 26,
    MULTI_REASON_SEAT_KEY_DAMAGED = 27,
    // The lobby freed the seat of a player who chose no seat and pressed no Ready in time (he was told before);
    // nothing holds him off.
    MULTI_REASON_SEAT_FREED = 28,
    // A running game: the program asked for a seat with no key of its own to be known by (every program of this
    // build makes one; one whose making failed could never take the seat back, so it is not seated).
    MULTI_REASON_NO_SEAT_KEY = 29,
    // The program's own, as it leaves a running game: the relay could not carry a message of its link to the host
    // and closed that link (the host is still there and keeps the empire for the player's key).
    MULTI_REASON_RELAY_LOST_LINK = 30,
    // The relay, full, gave this program's place to a newcomer (the program's own reason; the relay told it).
    MULTI_REASON_RELAY_PLACE_GIVEN = 31,
    MULTI_REASON_LAST = MULTI_REASON_RELAY_PLACE_GIVEN,
};

// One queued pre-game item of a link.
struct MultiItem {
    int16_t type = 0;
    int32_t length = 0;
    int16_t sender = 0;
    std::vector<uint8_t> bytes;
};

struct MultiError {
    int32_t error = 0; // 0 success, 2 socket, 3 bind, 4 listen, 5 connect (code: the socket's error)
    int32_t code = 0;
};

// What a link reads next, its receive state. The numbers are those the dump file "hexdump.!" and the faulty-packet
// log line show.
enum class MultiLinkState : int {
    dead = -1,            // reads nothing more: a faulty packet or a refusal closes the link
    hello = 0,            // the greeting: identity, reconnection flag and, in the 10-byte form, a client id
    item_header = 1,      // a pre-game item's 8-byte header
    item_body = 2,        // its body, queued for the lobby
    build_digest = 3,     // the build's digest after the greeting
    item_dropped = 4,     // the body of an item no lobby takes, or sent before the link's name: read past
    game_header = 10,     // a game-phase packet's 6-byte header
    turn_body = 11,       // the body of a share or of the host's merged turn (MULTI_PACKET_TURN, _SIGNED_, _SEALED_)
    whole_turn_body = 13, // the body of a turn held whole (MULTI_PACKET_WHOLE_TURN, _SEALED_WHOLE_TURN)
    wait_names = 30,      // MULTI_PACKET_WAIT_NAMES's body
    wait_vector = 31,     // MULTI_PACKET_WAIT_VECTOR's body
    join_record = 32,     // MULTI_PACKET_JOIN_RECORD's body
    seat_key = 33,        // MULTI_PACKET_SEAT_KEY's body
    join_rule = 42,       // MULTI_PACKET_JOIN_RULE's body
    removals = 43,        // MULTI_PACKET_REMOVALS's body
};

// How far the host has let in a connection it accepted. A client's link to its host is listed from the start.
enum class MultiLinkStage {
    waiting_greeting, // accepted: held among MultiPendingLinks (no slot, no id, no seat) until it greets
    waiting_name,     // greeted and given a client id: still held until its player's name comes
    arriving,         // named and in MultiList: the lobby hears of it once the delivery is parsed
    listed,           // in MultiList (a host's link), or a client's link to its host
};

class MultiPlayer : public SocketOwner {
public:
    explicit MultiPlayer(KeldraSocket* socket);
    ~MultiPlayer() override;
    MultiPlayer(const MultiPlayer&) = delete;
    MultiPlayer& operator=(const MultiPlayer&) = delete;

    void OnReceive(int length, void* bytes) override;
    void OnCloseSocket() override;
    void OnDeleteSocket() override { socket = nullptr; }
    // Processes one chunk of chunckLength bytes in the current state.
    void ReceiveData(const uint8_t* chunk);
    bool IsGameStarted() const { return int(state) >= int(MultiLinkState::game_header); }
    // Accepted and not yet named: held in MultiPendingLinks, not in MultiList.
    bool IsPending() const { return stage == MultiLinkStage::waiting_greeting || stage == MultiLinkStage::waiting_name; }
    void StartGame();
    void SetChunckLength(int n);
    int CanSendNewgame() const { return newgamePermit; }
    // The link's first queued item of the type; its bytes copied into buffer (capacity bytes), or handed over
    // (free() them). An item longer than the capacity is dropped with a log line and the next one is looked at.
    bool Newgame_Get(int16_t type, int16_t& sender, void* buffer, int capacity, int* length);
    bool Newgame_Get_Ptr(int16_t type, int16_t& sender, void** bytes, int* length);
    // Sends bytes on the link's socket when it has one.
    bool Send(const void* bytes, int length);
    // Whether the link is parsing a delivery of its own now (the lobby's answer to an item may come within it).
    bool IsParsing() const { return parsing; }
    // The host drops the link, the peer told the reason, once the delivery it parses now is done: deleting it in
    // the middle would leave the parse on freed memory.
    void DropOnceParsed(int reason) { drop(reason); }

    std::vector<uint8_t> buffer; // the start of a chunk not yet complete
    MultiLinkState state = MultiLinkState::hello;
    int newgamePermit = 1;
    int itemCount = 0;
    int itemCapacity = 0;
    int chunckLength = 8;
    int buffered = 0;
    int closed = 0;
    int16_t id = 0;
    int reconnectMark = 0;
    int16_t slot = -1;
    std::vector<MultiItem> items;
    int16_t packetSender = 0;
    int16_t packetLength = 0;
    KeldraSocket* socket = nullptr;
    MultiLinkStage stage = MultiLinkStage::listed;
    // A pending link: since when it was accepted and when it greeted (kxclock ticks).
    uint32_t acceptedAt = 0;
    uint32_t greetedAt = 0;
    // Host: when the link's program last answered the lobby (a seat or a picture chosen, Ready, the start answered;
    // a chat line is no answer); the lobby frees a seat whose program gives none, once it has told its player so
    // (quietWarned).
    uint32_t heardAt = 0;
    bool quietWarned = false;

private:
    // The steps of ReceiveData, one a receive state: each reads its chunk and says what comes next (expect).
    void read_hello(const uint8_t* chunk);
    void read_build_digest(const uint8_t* chunk);
    void read_item_header(const uint8_t* chunk);
    void read_item_body(const uint8_t* chunk);
    void read_game_header(const uint8_t* chunk);
    void read_game_body(const uint8_t* chunk);
    // A disconnect (its first word 99) in any framing: a client is thrown out with the reason, a host drops the link.
    void read_disconnect(const uint8_t* chunk);
    // The greeting whose digest has come: the client id it names (a client's first link, a reconnection), or the
    // host's answer to a first connection; then its framing.
    void take_greeting(const std::vector<uint8_t>& greeting);
    void expect(MultiLinkState next, int length);
    // Raises the close request for a faulty packet: the host (or the peer becoming host) drops this link alone, a
    // client leaves with reason 11.
    void faulty(const char* what, int a, int b);
    // The host's side: this link is dropped once its delivery is parsed, the peer told why.
    void drop(int reason);
    // The greeting: its identity, the build's digest after it, and on a host change the seat a reconnecting player
    // names. A peer of another build is refused (the host drops it, a client leaves), both told why.
    bool greeting_ok(const uint8_t* chunk);
    bool build_ok(const uint8_t* digest);
    void other_build(const std::string& theirs, const std::string& ours);
    std::vector<uint8_t> hello; // the greeting, kept while its digest is read
    bool reconnection_ok(int16_t claimed);
    // A reconnection whose greeting has come, or a first connection whose name has come, takes a slot; false when
    // it was refused. The lobby hears of a named one once the delivery is parsed (arrived).
    bool admit(bool reconnect);
    // The host's answer to a first connection's greeting: the client id in the hello; the link waits for its name.
    // False when it was refused (no slot could take it).
    bool introduce();
    // A client's first link: the host's hello named the id, the player's name goes back under it.
    void introduce_self();
    int drop_reason = 0;
    size_t queued_bytes() const;
    bool parsing = false;        // a delivery is being parsed: only to catch one nested in another
    std::vector<uint8_t> header; // the game-phase header of the body being read
    MultiItem incoming;          // the item whose body is being read
};

extern MultiPlayer* MultiList[MULTI_LIST_SIZE];
extern int MultiListNum;
// The accepted links waiting for their greeting, oldest first; null entries are free.
extern MultiPlayer* MultiPendingLinks[MULTI_PENDING_SIZE];
extern MultiPlayer* MultiServer;
extern KeldraSocket* multi_listening_socket;
extern int16_t MultiClientNextID;
extern int32_t Reconnecting;
extern int32_t ReconnectIdNum;
// YouAreDisconnected and its reason are the main menu's (menus/mainscr).
extern int32_t KellMultiplayerBezaras;
extern std::string last_conn_ip;

MultiError MultiConnectServer();
MultiError MultiConnectClient(const char* address, bool first);
MultiError MultiConnectClientHelper(const char* address, bool first);
void NewConnectionAccepted(KeldraSocket* socket);
// A client id no seat holds, above every seat's; past the largest an i16 holds (a flood of greetings, each given an
// id), the lowest that no seat and no link holds.
int16_t GetNextClientID();
void MultiKickClient(int id, int reason);
// A log line about a program refused as it asks to enter this program's game (in the lobby or running): among
// friends every one is written; a stranger's flood of them is bounded by MULTI_REFUSAL_LOG_BURST and
// MULTI_REFUSAL_LOG_REFILL_MS, the next line written saying how many were left out.
void Multi_LogRefusal(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Host: sends the link a disconnect with the reason and deletes it, whatever its id (a reconnection whose hello
// did not come, a stranger); its player, when it had one, leaves as with a closed connection.
void MultiDropLink(MultiPlayer* link, int reason);
void MultiCloseServer(int16_t id, bool cleanup);
void MultiCloseClient(bool cleanup);
void MultiCloseListeningSocket();
void MultiHandleClosure();
// Closes the pending links whose greeting has not come within MULTI_GREETING_MS, or whose name has not come within
// MULTI_NAME_MS of the greeting (all of them with everyone), and deletes those whose socket closed.
void MultiExpirePendingLinks(bool everyone = false);
// Client: the host has not answered the greeting on the link to it although the relay link is up. A link that ends
// so was ended because nobody hosts that game any more.
bool MultiLink_HostNeverAnswered();
// Client in the lobby: a link to a host that has not answered within MULTI_HOST_ANSWER_MS is given up, as if the host
// had closed it (the lobby leaves, the player told that the game has ended).
void MultiGiveUpSilentHost();
void ExitToMainScreen();
// Leaves the lobby for the chat screen it was entered from: the links closed, the info socket back to its answers.
void ExitToIrc();
void LogonStartScreen(bool host, bool multiplayer);
void LogMultiInfo();
// Appends a delivery to "recvdump.!" / a chunk to "hexdump.!" in the working folder, only while the program's
// logging switch is on (the files hold peers' data and grow with every delivery).
void Multi_DumpDelivery(const uint8_t* bytes, int length);
void Multi_DumpChunk(int state, int chunckLength, const uint8_t* bytes);

// --- Pre-game items ------------------------------------------------------------------------------------------------

void Newgame_Send(int16_t type, int16_t sender, int length, const void* bytes, int key);
bool Newgame_Get(int16_t type, int16_t& sender, void* buffer, int capacity, int* length);
bool Newgame_Get_Ptr(int16_t type, int16_t& sender, void** bytes, int* length);
// An item of four bytes (a little-endian value) of the type; one of another size is dropped with a log line.
bool Newgame_GetI32(int16_t type, int16_t& sender, int32_t& value);
int Newgame_IsAny();
void SetNewgamePermit(int empire);
int16_t GetMyID();
void SendLine(const char* text);
void MultiTemp();

// --- The links the turn engine sends on ----------------------------------------------------------------------------

// Host: sends a game-phase packet on the link of the client id; false when no link of that id has a socket.
bool MultiLink_SendToClient(int client, const std::vector<uint8_t>& packet);
// Client: sends a packet to the host; false when the link to the host has no socket.
bool MultiLink_SendToServer(const std::vector<uint8_t>& packet);
bool MultiLink_Connected(int client);
bool MultiLink_ServerUp();
// Host: the relay client the listed link of the client id is stamped with; 0 when no listed link has that id.
int MultiLink_RelayClientOf(int client);
// Host: the first empty slot of MultiList, or the next one past the used ones; -1 when all MULTI_LIST_SIZE are taken.
int MultiLink_FreeSlot();
// What the network does as a network game starts: the relay hears that the game runs, every link goes over to
// game-phase packets and may send no more items; the developer switches a single-player game set are cleared.
void MultiNetwork_GameStarts();
// A test's own links in place of the sockets (the one-process peer harness); null: the sockets.
struct MultiLinkTap {
    bool (*connected)(int client);
    bool (*server_up)();
    bool (*send_to_client)(int client, const std::vector<uint8_t>& packet);
    bool (*send_to_server)(const std::vector<uint8_t>& packet);
};
extern const MultiLinkTap* MultiLink_Tap;
