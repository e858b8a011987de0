// A player joining a running game, the lock-step side: the host holds the game at the agreed turn until the
// newcomer is ready, then feeds the newcomer into the turn exchange; every peer makes the newcomer's empire human at
// the same replayed turn; the other clients learn the newcomer's name, client id, picture and address (packet 32);
// a join can be cancelled or the newcomer removed.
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

// The host's question whether a player may join the running game, which holds every player's game, ends by itself
// refused after MULTI_JOIN_QUESTION_MS; a machine (relay client) whose question ended without the join may not ask
// again for MULTI_JOIN_HOLD_OFF_MS, and no machine asks in the pause after it (MULTI_JOIN_PAUSE_MS, doubling): a
// stranger's other relay clients would otherwise hold the game question after question. The host's clock alone
// decides: the end reaches the other peers as a refusal by the host does, in the join record and the turns it
// sends on.
extern uint32_t MultiPlayer_JoinAskedAt; // host: when the question was asked (kxclock ticks)
extern int32_t MultiPlayer_JoinAsker;    // host: the relay client that asked; 0 none
// Host: the relay client's player asks to join for the empire (the lobby's Start_ClientJoined); logs it.
void Multi_JoinAsked(int relay_client, int empire, uint32_t now);
// Host, each scheduler pass: an unanswered question whose time has run out ends refused (the newcomer removed
// with reason 8, as the host's Refuse does).
void Multi_ExpireJoinQuestion(uint32_t now);
// Host: whether the relay client may not ask to join yet; logs the refusal.
bool Multi_JoinHeldOff(int relay_client, uint32_t now);
// Host: whether no machine may ask to join yet, in the pause after a question that ended without the join;
// logs the refusal of the relay client.
bool Multi_JoinPaused(int relay_client, uint32_t now);
// Host: the newcomer's link closed before his question was answered.
void Multi_JoinerLeft();

// Every peer, at the replay of record 2: the empire becomes human at the replay of that turn.
void Multi_PrepareJoin(int empire, int turn);
// Host: removes the newcomer (reason 8) while the game is held and not yet released; the next step cancels the join.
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
