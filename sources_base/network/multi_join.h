// A player entering a running game, the one place that decides it. The host's admission: a program named on a new
// link is challenged for a seat's key, its claim decides whether it takes its own empire back, asks to join for a free
// one or is refused, its Ready puts the question to the host, and the host's answer lets it in; who may ask again and
// which links a program that proved nothing may hold. The lock-step side: the host holds the game at the agreed turn
// until the newcomer is ready, then feeds the newcomer into the turn exchange; every peer makes the newcomer's empire
// human at the same replayed turn; the other clients learn the newcomer's name, client id, picture and address
// (packet 32); a join can be cancelled or the newcomer removed. The transport (multi_link) calls in; this reaches the
// lobby's seat tables, its rule and its status only through network/lobby.h.
#pragma once

#include "sources_base/network/multi_limits.h"

#include <cstddef>
#include <cstdint>

// The join record the host sends the other clients as game-phase packet 32, little-endian, carried whole.
struct IngameStatuszValtozasTipus {
    int32_t empire;     // the newcomer's empire; 0 when the join was cancelled (the rest then unfilled)
    char name[12];      // the empire's PlayerNev entry with its NUL
    int16_t client;     // the newcomer's PlayerHanyasKliens
    int16_t picture;    // the newcomer's PlayerPicKonvert slot
    char address[50];   // the newcomer's PlayerIPAddr with its NUL
    uint8_t unused[2];
};
static_assert(sizeof(IngameStatuszValtozasTipus) == 72);
static_assert(offsetof(IngameStatuszValtozasTipus, empire) == 0);
static_assert(offsetof(IngameStatuszValtozasTipus, name) == 4);
static_assert(offsetof(IngameStatuszValtozasTipus, client) == 16);
static_assert(offsetof(IngameStatuszValtozasTipus, picture) == 18);
static_assert(offsetof(IngameStatuszValtozasTipus, address) == 20);
static_assert(offsetof(IngameStatuszValtozasTipus, unused) == 70);

constexpr int MULTI_PACKET_JOIN_RECORD = 32;
constexpr int MULTI_JOIN_RECORD_SIZE = 72;

// The host's rule of who may ask to join travels with the game: the host sends every client the pause after questions
// and the machines held off as they change (game-phase packet 42, the time left of each, since the peers' clocks
// differ) and its removals (packet 43, a batch of addresses); every peer keeps them, so that a new host after a host
// change holds them as the old one did and a stranger gets no fresh start.
constexpr int MULTI_PACKET_JOIN_RULE = 42;
constexpr int MULTI_JOIN_RULE_HELD = 16;
struct JoinRuleRecord {
    int32_t pauseLeftMs; // 0: no pause
    int32_t pausesInRow;
    uint8_t held;        // entries used
    uint8_t unused[3];
    struct {
        int32_t relayClient;
        int32_t leftMs;
    } heldOff[MULTI_JOIN_RULE_HELD];
};
static_assert(sizeof(JoinRuleRecord) == 140);
static_assert(offsetof(JoinRuleRecord, held) == 8);
static_assert(offsetof(JoinRuleRecord, heldOff) == 12);
constexpr int MULTI_JOIN_RULE_SIZE = int(sizeof(JoinRuleRecord));

// The join rule as this peer holds it: the machines whose question ended without the join and until when they may
// not ask again (on this peer's clock), until when no machine may ask (the last such question and the pause after
// it), and how many such pauses came one soon after another.
struct MultiJoinHeldOff {
    int client = 0;
    uint32_t until = 0;
};
struct MultiJoinRuleState {
    MultiJoinHeldOff heldOff[MULTI_JOIN_RULE_HELD];
    bool paused = false;
    uint32_t pausedUntil = 0;
    int pausesInRow = 0;
};
extern MultiJoinRuleState MultiJoinRule;

// The host's question whether a player may join the running game, which holds every player's game, ends by itself
// refused after MULTI_JOIN_QUESTION_MS; a machine (relay client) whose question ended without the join may not ask
// again for MULTI_JOIN_HOLD_OFF_MS, and no machine asks in the pause after it (MULTI_JOIN_PAUSE_MS, doubling): a
// stranger's other relay clients would otherwise hold the game question after question. The host's clock alone
// decides: the end reaches the other peers as a refusal by the host does, in the join record and the turns it
// sends on.
extern uint32_t MultiPlayer_JoinAskedAt; // host: when the question was put to the host (kxclock ticks)
extern int32_t MultiPlayer_JoinAsker;    // host: the relay client that asked; 0 none

// How a running game takes a program that asks to enter it. The host challenges it for a seat's key (network/
// seat_keys); by its claim the program takes back the empire whose key it holds, without a question, or, holding
// none, asks to join for an empire that no human has played. Either is refused at once, told why, where that may
// not be: a key that is not the empire's, a name of a player known by a key without that key, a question in the
// pause after one that ended without the join or from a machine whose question ended so, another join under way,
// no such empire free, a battle on. A seated newcomer's program says Ready; then a returning player's hold begins
// at once, and a newcomer's question is put to the host, who decides while the game goes on: the hold (the game
// stopped at the agreed turn while the newcomer loads it) begins only when he lets him in.
enum class SeatClaim;
// Host of a running game: a link has named its program (its first item, the name, waits on it). The host's rule of
// his lobby refuses it first (Start_RefusedByRule); else it is sent the challenge for a seat's key, bound to its relay
// client as the relay link stamps it (the address's number when the link has none).
void Start_ClientJoined(int id, const char* address);
// Whether the running game's admission takes the pre-game items of a program asking to enter (the host of a running
// game): then the lobby's pump leaves them.
bool Multi_JoinTakesItems();
// Host of a running game, each time a link has queued an item (before the lobby's pump): the programs' claims (item
// 36, judged against their challenges and decided by Multi_JoinDecision, a program seated sent the status, the seats'
// addresses and the pictures), the seated program's Ready (item 32) and the names of programs still challenged (item
// 9, kept with the challenge).
void Multi_TakeJoinItems();
extern int32_t JoiningPlayerReady; // host: the seated program said Ready (item 32)
// Host: 0 when the program may be seated for the empire it claims or for a free one (*seat, *returning), else the
// reason it is refused with; every refusal logged with the relay client and the name.
int Multi_JoinDecision(int relay_client, const char* name, SeatClaim claim, int empire, int* seat, bool* returning,
                       uint32_t now);
// Host: the program is seated for its join (MultiPlayer_ClientJoinNo := empire); the seat's entries are kept to be
// put back should it not join. Logs it.
void Multi_JoinSeated(int16_t client, int relay_client, const char* name, int empire, bool returning, uint32_t now);
// Host: the seated program said Ready: a returning player's hold begins, a newcomer's question is put to the host.
void Multi_JoinerReady(uint32_t now);
// Host: whether a newcomer's question waits for the host's answer (the game goes on meanwhile).
bool Multi_JoinQuestionOpen();
// Host: the host lets the newcomer in: the hold begins (record 2, the game stopped after ten turns until he is fed
// in). Nothing without an open question.
void Multi_LetJoinerIn();
// Host: the seated newcomer asks for another empire that had no human: his seat moves there (the one he leaves gets
// back what it held); false when it may not.
bool Multi_JoinMovesTo(int empire);
// Host: the seated program's name and whether it takes its own empire back ("" and false without one).
const char* Multi_JoinerName();
bool Multi_JoinerReturning();
// Host: the question is put to the host for the relay client's player and the empire; logs it.
void Multi_JoinAsked(int relay_client, int empire, uint32_t now);
// Host, each scheduler pass: a seated program that has not said Ready, or a question the host has not answered,
// within MULTI_JOIN_QUESTION_MS ends without the join (the program removed, told why), and a challenge unanswered
// within MULTI_NAME_MS closes its link.
void Multi_ExpireJoinQuestion(uint32_t now);
// Host: whether the relay client may not ask to join yet; logs the refusal.
bool Multi_JoinHeldOff(int relay_client, uint32_t now);
// Host: whether no machine may ask to join yet, in the pause after a question that ended without the join;
// logs the refusal of the relay client.
bool Multi_JoinPaused(int relay_client, uint32_t now);
// Host: the seated program's link closed before its join.
void Multi_JoinerLeft();
// The join rule as packet 42 carries it, little-endian, the time left of each counted from now.
void Multi_BuildJoinRule(uint32_t now, uint8_t out[MULTI_JOIN_RULE_SIZE]);
// Host: sends every client the join rule as it stands.
void Multi_SendJoinRule();
// Client: keeps the host's join rule (packet 42), its times counted on this peer's clock from now.
void Multi_TakeJoinRule(const uint8_t* record, uint32_t now);
// A new game: no pause, nobody held off.
void Multi_ClearJoinRule();
// Whether every client of the running game reads game-phase packets now: once the first awaited turn is whole
// (MULTI_FIRST_AWAITED_TURN), when the host sends them its rule.
bool Multi_PeersTakeGamePackets();
// How many machines are held off now and the seconds of the pause left (0 none): a new host's log line.
int Multi_JoinRuleHeld(uint32_t now);
int Multi_JoinRulePauseLeft(uint32_t now);
// Host of a running game: whether the program on the link of the client id has proved itself (it plays an empire,
// it took its own empire back by its key, or the host let it in); one that has not gives way to one who needs the
// link. Whether it is the newcomer seated for the host's answer (who gives way last of those).
bool Multi_LinkProved(int16_t client);
bool Multi_LinkAwaitsTheHost(int16_t client);
// In a running game a link that has proved nothing holds no link another needs: one address holds at most this many
// such links (its newest pushes out its oldest), and a newcomer finding every link taken takes the place of one of
// them, of the address holding the most, the oldest there (the newcomer awaiting the host's answer last). Each that
// gives way is told MULTI_REASON_JOIN_BUSY, the log saying why.
constexpr int MULTI_UNPROVED_PER_ADDRESS = 2;
class MultiPlayer;
// Host of a running game: whether a listed link other than the one given has proved nothing (it could give way).
bool Multi_UnprovedLinkBesides(const MultiPlayer* but);
// Host of a running game: a named link takes a slot, made as above. The slot, -1 when none could be made.
int Multi_MakeRoomInARunningGame(MultiPlayer* newcomer);

// Host, at the hold's release (Multi_JoinHolds): the joining seat becomes human and its program is sent its keys
// record and the game (item 30).
void ReadyToJoinClient();

// Every peer, at the replay of record 2: the empire becomes human at the replay of that turn.
void Multi_PrepareJoin(int empire, int turn);
// Host: refuses the seated newcomer (reason 8) before his hold is released; the next step cancels a hold begun.
void Multi_KickJoiningPlayer();
// Client: stores a received join record. A record whose empire is neither 0 nor 1 to ProgramPlayers is dropped.
void ReceiveMultiJoinModify(const IngameStatuszValtozasTipus* record);
// The 72 bytes of packet 32 from the wire, read field by field and handed to ReceiveMultiJoinModify.
void Multi_ReceiveJoinRecord(const uint8_t* record);
// The join record as the wire carries it.
void Multi_BuildJoinRecord(int empire, uint8_t out[MULTI_JOIN_RECORD_SIZE]);

// Host, from the turn test: whether the hold stops the turn (the game has passed the hold turn). While held and
// released, it sends the join record and feeds the newcomer in; the turn is then tested at the next step.
bool Multi_JoinHolds(int turn);
// Every peer, before the replay of a turn: the newcomer's empire becomes human at the announced turn.
void Multi_JoinTakesEffect(int turn);

// A joining client received the running game's state (item 30, its head checked): loads it and enters the game.
void Start_EnterRunningGame(const uint8_t* state, int length);
