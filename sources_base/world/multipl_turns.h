// The lock-step turns: every peer writes its players' commands into the data of a turn, gathers every human
// player's data of that turn and replays them all in one order at the same turn. Turns are numbered from 10 at a
// game start; the data of turn t lives in the ring entry t modulo 100. A command given during turn t is replayed at
// t + 4 in a network game (the data travels meanwhile) and in the same step in a local game, which runs through
// the same engine with no network. The host merges the clients' data and forwards each client the others' data.
// Legacy thread only (received packets reach it while the legacy thread is parked).
#pragma once

#include "sources_base/world/multipl.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// --- The switches of a game ----------------------------------------------------------------------------------------

extern bool GameStarted;             // a game runs
extern bool KapcsolatEl;             // the turn engine is connected: the turn step runs
extern bool MultiPlayerMode;         // the game is networked
// Whether empire e is a player's: the local player's alone; in a network game every human player's, so that what
// is done for the players' empires is done alike on every peer, whichever empire the peer plays.
bool IsPlayersEmpire(int e);
extern bool SuperVisor;              // this peer is the host
// This peer becomes the host in a host change: it gathers every player's data of a turn, and settles none while it
// still waits for the players who come back.
extern bool SuperVisorLesz;
extern bool OnlyServerCanModifyTime; // only the host may change the time
extern int32_t Multiplayer_speed;    // game ticks per turn step in a network game, 1 to 6
extern int32_t ProgramMachines;      // human players in the game
extern int32_t ServerBirodalom;      // the host's empire, 0 none
// The link (client id) of each seat's player: 0 the host, 1 and up the clients, negative when the player has gone.
extern int16_t PlayerHanyasKliens[19];

// --- The network battles ------------------------------------------------------------------------------------------
// While one runs the strategic tick is held on every peer.

extern int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer space battle runs
extern int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__; // a multiplayer ground battle runs
// Per player 1 to 8: the player has left the finished network space battle.
extern int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
// The planet of the running network ground battle.
extern int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;

// --- The engine's state ---------------------------------------------------------------------------------------------

extern int32_t Multi_ido;         // the current turn: the turn the next step replays
extern int32_t datarecv_lasts[9]; // per sender (0 the host's merged data at a client), the highest turn added
extern int32_t datarecv_sents[9]; // host: per empire, the highest turn forwarded to its client
extern int32_t wait_flag[10];     // 0: data arrived that may complete a turn
extern bool SocketBlock;          // waiting for the current turn's data: no game tick runs
extern uint32_t last_wait_time;   // when the wait began (ms); 0 once the waiting indicator is on
extern std::string last_waitfor_message; // the names the host waits for, "-" none
extern uint8_t last_waitfor_vect[10];    // per empire 1 to 8, 1 while the host waits for its data
extern int32_t last_waitfor_vect_enabled;
// The last turn whose own data was handed over; a start forgets it (-1), so that a new game's turn 10 goes out.
extern int32_t last_ok;

// The join state of a player entering a running game (its issue fills it in; the starts clear it).
extern int32_t MultiPlayer_JoinLock;
extern int32_t MultiPlayer_JoinLockUnlocked;
extern int32_t MultiPlayer_ClientJoinNo;
extern int32_t MultiPlayerJoinIdo; // the turn a join is announced for, -1 none
extern int32_t MultiPlayerJoinKi;

// The host looks for players whose link has gone once a turn has been awaited this long (kxclock ms).
constexpr uint32_t MULTI_GONE_PLAYER_CHECK_MS = 1000;
// The waiting indicator comes on once a turn has been awaited this long, or the shorter time while a newcomer is
// being fed in (the game is held for him).
constexpr uint32_t MULTI_WAIT_SHOWN_MS = 5000;
constexpr uint32_t MULTI_WAIT_SHOWN_JOINING_MS = 1000;

// The waiting indicator read by the waiting overlay.
class WaitingForVectorClass {
public:
    bool enabled = false;
    // Whether the engine is blocked waiting for that human empire's data.
    bool operator[](int empire) const;
    void Enable() { enabled = true; }
    void Disable() { enabled = false; }
};
extern WaitingForVectorClass WaitingForVector;

// A game-phase packet's head: u16 type, u16 length of the body, u16 sender; the turn packets' body is the u32
// turn and the turn data. A signed share ends with its seat's signature over it (SeatKeys_ShareText); a sealed turn
// with the host's seal (MultiSealFooter and the share signatures before it).
enum : int {
    MULTI_PACKET_TURN = 10,              // a share without a signature; the host's merged turn without a seal
    MULTI_PACKET_SIGNED_TURN = 11,       // a player's share of a turn, signed by his seat
    MULTI_PACKET_SEALED_TURN = 12,       // the host's merged turn under its seal
    MULTI_PACKET_WHOLE_TURN = 21,        // a turn held whole, around a host change, without a seal
    MULTI_PACKET_SEALED_WHOLE_TURN = 22, // a turn held whole under the seal of the host that merged it
    MULTI_PACKET_WAIT_NAMES = 30,
    MULTI_PACKET_WAIT_VECTOR = 31,
};

// The seal at the end of a sealed turn's body: as many share signatures as its count (each the empire and its
// seat's signature over that empire's records in the turn, SeatKeys_ShareText), then the footer: the count, the host
// seat that signed and its signature over the whole turn data (SeatKeys_TurnText). Carried whole.
struct MultiSealShare {
    uint8_t empire;
    uint8_t signature[MULTI_SIGNATURE_SIZE];
};
static_assert(sizeof(MultiSealShare) == 65);
static_assert(offsetof(MultiSealShare, signature) == 1);
struct MultiSealFooter {
    uint8_t shares;
    uint8_t unused[3];
    int32_t signer;
    uint8_t signature[MULTI_SIGNATURE_SIZE];
};
static_assert(sizeof(MultiSealFooter) == 72);
static_assert(offsetof(MultiSealFooter, signer) == 4);
static_assert(offsetof(MultiSealFooter, signature) == 8);
// The most a seal takes: a share signature for each player empire, and the footer.
constexpr size_t MULTI_SEAL_MAX = 8 * sizeof(MultiSealShare) + sizeof(MultiSealFooter);
// The sender field of the packets the host sends to every client.
constexpr int MULTI_FROM_SERVER = 13330;
// The own data handed over in one turn: nine senders' data of one turn and its seal stay within the 16-bit offsets
// of the wire. Records past it wait for the next turn; the host refuses a client's data of a turn that is longer.
constexpr size_t MULTI_SAJAT_KORLAT = (32760 - MULTI_SEAL_MAX) / MultiGameFullData::CONTRIBUTIONS;
// A game-phase packet's head (u16 type, u16 length, u16 sender) and a turn packet's (the head and the u32 turn).
constexpr size_t MULTI_PACKET_HEAD = 6, MULTI_TURN_HEAD = 10;
// The merged turn the host forwards is framed with a u16 length that the receiver reads as an i16: it holds the
// turn word, every other sender's share and the seal.
static_assert(MULTI_TURN_HEAD - MULTI_PACKET_HEAD + MultiGameFullData::CONTRIBUTIONS * MULTI_SAJAT_KORLAT +
                  MULTI_SEAL_MAX <= 32767);
// The turns a peer's packet may name: from this many before the current turn to this many after it. A client runs
// at most a few turns apart from its host and sends data four turns ahead; a packet further out would take the
// ring entry of a turn still to come.
constexpr int MULTI_TURN_WINDOW = 10;
// The first turn a game awaits whole (the ones before it pass without the clients' shares).
constexpr int MULTI_FIRST_AWAITED_TURN = 14;
// The record a player leaving sends (the galaxy map makes that empire a computer player).
constexpr int MULTI_PLAYER_LEAVING = 1028;

// --- Operations -----------------------------------------------------------------------------------------------------

// One turn step: hands the own data over once per turn, replays the current turn when every human player's data
// of it is here (and moves on to the next turn), or waits.
void MultiSendPackets();
// Hands the own turn data over for the turn (turn + 4 in a network game): locally, and on a client to the host,
// signed by the own seat when it has a key of the game.
void Multi_SendOk(int turn);
// Adds one sender's data to a turn unless the turn is complete or its ring entry holds another turn; then runs the
// host's forwarding pass. In a network game data of a sender outside 0 to 8, or a tenth contribution, is
// refused with a log line.
void Multi_ReceiveGameData(const MultiGameData& data, int turn);
// The turn's object, created when its ring entry is empty; null when the entry holds another turn.
MultiGameFullData* GetFullDataByIdo(int turn);
// Host: forwards each client the turns whose other players' data is all here.
void HandleSendFullData();
// Host: sends one turn to one empire's client, the client's own share in it as the host took it, under the seal of
// the host that merged it (made by this host's seat once, as it first sends the turn) when there is one.
void SendFullDataTo(MultiGameFullData* turn, int ido, int empire);
// Stores a whole turn received from a peer.
void Multi_ReceiveFullGameData(const MultiGameData& data, int turn);
// Client: sends every turn held from Multi_ido - 5 to Multi_ido + 4 to the host (a new host after a change): a turn
// held whole with its seal (without one when it came unsealed), any other as the own share with its signature.
void MultiSendAllFullData();
// Host: sends a game-phase packet to the client of every human empire but the own and except.
void Multi_SendFromServer(int type, int length, const void* bytes, int except);
// The turn is here whole.
bool Multi_IsArrived(int turn);
// Clean-up after a replay: the replayed turn's index, and the ring entries 5 and 10 turns back.
void Multi_GetFinished();
// Complete turns held from first on (below 100).
int Multi_GetStockSize(int first);
// Resets the engine for a network game; join for a player entering a running game.
void MultiStartGame(bool join);
// Resets the engine for a local game.
void SingleStartGame();
// Record 1028 for the empire under the own empire: at its replay that empire becomes a computer player.
void SendClientLeaving(int empire);

// A turn packet (types 10 to 22) or a wait-list packet (30, 31) that arrived on the link of the client id (the
// host's link at a client). The host takes the sender from the link, never from the packet: a packet whose sender
// field names another empire, or a link that is no human player's, is dropped with a log line, as is a packet
// whose length field does not match its bytes, whose seal is not whole or whose turn lies outside
// MULTI_TURN_WINDOW. A client's turn data that fails Multi_ClientDataFault is taken as empty: the sender's whole
// contribution of that turn is dropped on every peer; its signature (a signed share) is kept with it as it came, to
// go out in the host's seal. A client keeps the host's seal of a merged turn only when it is the signature of the
// host's seat (or of a host of the game that left) over the turn (a log line when it is not; the turn is replayed
// all the same, as the host sent it).
//
// Around a host change the new host believes only signatures. A returning player's own share of a turn the new host
// lacked counts only signed by his seat (otherwise it is taken as empty, with a log line). A whole turn is taken from
// a client only then, and only under the seal of the host that left (or of an earlier host of the game that left):
// one that carries no seal counts for nothing, and one whose seal fails names its sender in Multi_HostChangeLiars.
// When the turn is complete, a version under a valid seal is the turn, as the old host merged it, whatever the
// returning players' shares say; of two such versions that differ (a host who signed two turns before he went) the
// one whose signature is lowest, on every peer alike, the new host's own version of a turn it holds whole among them
// while it has not replayed it. A player of whom two signatures over different shares of the
// turn are here (in the seals' share signatures or his own signed share) is named in Multi_HostChangeLiars: his
// signature proves it. Without a version the turn is replayed without the old host's records. A client that holds a
// turn whole and gets it from its host with another replay is out of step (Multi_HostChangeConflict), unless both
// versions are under valid seals of hosts that left, its own not replayed yet and the host's signature the lower: it
// takes the host's then, as the new host did.
void Multi_ReceivePacket(int client, const uint8_t* bytes, size_t length);
// The seal at the end of a sealed turn's data (the body after its u32 turn): the size of the turn data before it;
// false when what ends the data is no whole seal (a count over 8, a share of no player empire or one named twice,
// fewer bytes than it counts).
bool Multi_ReadSeal(const uint8_t* data, size_t size, size_t* turnSize, MultiTurnSeal* seal);
// The seal as a sealed turn ends with it: the share signatures it holds, then the footer.
void Multi_AppendSeal(std::vector<uint8_t>& to, const MultiTurnSeal& seal);
// Why the host may not take a client's turn data from the link of the empire, null when it may: every record whole
// and of that empire, the data within a player's share of a turn, and no command that only the host gives (a
// player joining, the game mode, the synchronisation request, the network speed; the game speed and the pause
// when only the host may change the time), nor a leaving record for any empire but the sender's own.
const char* Multi_ClientDataFault(const uint8_t* data, size_t size, int empire);

// --- A host change ---------------------------------------------------------------------------------------------------

// The turn at which this peer became host during the game, INT32_MIN never: around it, the clients that come back
// send the turns they held whole, and the host takes what the signatures prove of those.
extern int32_t Multi_HostChangeTurn;
// The empire of the host that left in that change (0 none): no turn waits for his data any more.
extern int32_t Multi_HostChangeOldHost;
// Every peer: the empires (bit e) of the hosts whose changes are logged as the host's record of their leaving replays.
extern uint32_t Multi_HostChangesToLog;
// Every peer: the empires (bit e) whose hosts left the game in a host change, so far. A seal of one of them that is
// not in the game now is the seal of the turn he merged.
extern uint32_t Multi_DepartedHosts;
// The empires (bit e) the new host gave empty data for because their players did not come back.
extern uint32_t Multi_HostChangeStandIns;
// A turn that cannot be replayed here without a split (0 none): a client holds it otherwise than its host sent it.
// It never completes here, and the client leaves the game; the cause in words, for the log.
extern int32_t Multi_HostChangeConflict;
extern std::string Multi_HostChangeConflictCause;
// The new host: the returning players (bit e) whose signatures or lack of them prove they lied about a turn of the
// change (a whole turn under a seal that fails, two signed versions of their own share), with the cause for each.
// The network sends each of them out (told why, reason 14), and his empire leaves the game as with a closed link.
extern uint32_t Multi_HostChangeLiars;
extern std::string Multi_HostChangeLiarCause[9];
// The ring as a host change leaves it, on a peer that stays in the game: a turn held whole stays whole (the new
// host, newHost, marks it to be sent on whole); every other turn keeps only this peer's own data, for the new host
// gathers every player's data of it afresh, and the old host's merged data must not come back doubled (a turn
// keeps its seal when whole, else only the own share's signature). The merged data held counts from the last whole
// turn on; a new host forwards from five turns back; every peer notes the host that left (oldHost).
void Multi_HostChangeRing(bool newHost, int oldHost);
// The new host, once the others have come back (back[e] for empire e): every human empire that did not come back
// gets empty data around the current turn; those and the old host's empire leave through record 1028 at its
// replay; the count of players follows, and this peer forwards as host from then on. The old host gets no empty
// data: a turn is complete without his share unless a returning player's whole turn gives it.
void Multi_HostChangeTakeOver(int oldHost, const bool back[9]);

// The replay: the ten receive functions of the game modules in their fixed order (defined with the shell, which
// knows the modules).
void Multi_ReplayTurn();
