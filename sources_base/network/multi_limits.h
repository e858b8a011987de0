// The network game's time limits in one place: how long each side waits for the other before it gives up, frees a
// seat, ends a question or shows a wait (the turn engine's own waits are the world's, world/multipl_turns.h). Every limit is counted on this program's own clock (kxclock ticks, ms) and
// compared signed, so that a clock that steps back a little is no time passed.
#pragma once

#include <cstdint>

// --- A connection's first words --------------------------------------------------------------------------------------

// How long a connect to a peer's listening socket may take before it fails (the relay's answer to the request).
constexpr int MULTI_CONNECT_TIMEOUT_MS = 4000;
// An accepted connection holds no seat until it greets; one that has not greeted within this is closed.
constexpr uint32_t MULTI_GREETING_MS = 10000;
// A host answers a greeting at once. A client whose host has not answered within this time gives the link up: the
// game it found in the list has ended (its host left it, or its program stopped answering).
constexpr uint32_t MULTI_HOST_ANSWER_MS = 10000;
// A greeted connection is answered with its client id, and a real program sends its player's name under it at
// once; a link that greeted and said no name within this is closed.
constexpr uint32_t MULTI_NAME_MS = 8000;
// How long the host remembers when a relay client's connections began to wait after its last one: a relay client
// that connects again and again keeps its first place in the order of who makes room for a newcomer.
constexpr uint32_t MULTI_RELAY_CLIENT_KEPT_MS = 6 * MULTI_GREETING_MS;

// --- The lobby -------------------------------------------------------------------------------------------------------

// A seat not Ready whose program has given the lobby no answer (a seat or a picture chosen, Ready; a chat line is
// none) for this long is freed, its player told so this long before (a line on his screen and in the chat): a
// friend choosing his seat or pressing Ready does so well within it. Freeing a seat holds nobody off.
constexpr uint32_t LOBBY_QUIET_MS = 5 * 60 * 1000;
constexpr uint32_t LOBBY_QUIET_WARN_MS = 60 * 1000;
// The lobby's chat takes from one seat LOBBY_CHAT_BURST lines at once and then one line every this long; the rest is
// dropped (neither shown nor passed on), the sender and the host told once. A player typing never reaches it, and a
// flood pushes nobody's lines out of the box.
constexpr int LOBBY_CHAT_BURST = 3;
constexpr uint32_t LOBBY_CHAT_LINE_MS = 1000;
// A seat whose program has not answered the host's start within this is freed; every program answers at once.
constexpr uint32_t LOBBY_START_ANSWER_MS = 20000;

// --- A newcomer to a running game ------------------------------------------------------------------------------------

// The host's question whether a player may join ends by itself refused when the host has not let him in within this.
constexpr uint32_t MULTI_JOIN_QUESTION_MS = 60000;
// A machine (relay client) whose question ended without the join may not ask again for this long.
constexpr uint32_t MULTI_JOIN_HOLD_OFF_MS = 300000;
// After a question that ended without the join no machine asks for this long; the pause doubles for each such
// question that ends within MULTI_JOIN_HOLD_OFF_MS of the last pause, up to that hold-off.
constexpr uint32_t MULTI_JOIN_PAUSE_MS = 30000;
// A player let in (a newcomer, or one back by his key) whose program has not taken his empire (sent its data of the
// turn it joins at) within this is dropped, told so, and the game goes on without him: loading the game state takes
// a few seconds.
constexpr uint32_t MULTI_JOINER_TAKE_MS = 30000;

// The log's lines about refused programs: this many at once, then one more every this long; past that they are only
// counted, the next line written saying how many were left out. Friends never come near it; a flood of refusals
// writes a line every few seconds, so that it cannot rotate the earlier logs away.
constexpr int MULTI_REFUSAL_LOG_BURST = 20;
constexpr uint32_t MULTI_REFUSAL_LOG_REFILL_MS = 5000;

// --- Waiting for turns -----------------------------------------------------------------------------------------------

// The turn engine's own waits (the gone player's check, the waiting indicator) are the world's: world/multipl_turns.h.
// The waiting overlay's buttons come this long after the wait began, so that a short stall never offers a kick.
constexpr uint32_t DRAWOVER_BUTTONS_AFTER_MS = 4000;

// --- A host change ---------------------------------------------------------------------------------------------------

// The new host waits this long for the others to come back; a returning player waits as long for its answer.
constexpr int MULTI_NEW_HOST_WAIT_MS = 10000;
// A returning player pauses this long before each try to reach the new host.
constexpr int MULTI_RECONNECT_PAUSE_MS = 1000;

// --- The relay link --------------------------------------------------------------------------------------------------

// How long a partly received message or the relay client id may take before the link to the relay is given up.
constexpr uint32_t RELAY_RECEIVE_TIMEOUT_MS = 10000;
// The online game list is asked for at most this often; a query sooner waits for it.
constexpr uint32_t RELAY_QUERY_PERIOD_MS = 5000;

// --- The waits a test shortens ---------------------------------------------------------------------------------------

// The lobby's and the join's long waits as the rules read them: the program keeps the values above; a play test sets
// shorter ones in its own process before it forks its programs, which then keep them (minutes of a real clock are no
// test's), and puts these back after.
struct multi_waits_t {
    uint32_t lobby_quiet_ms = LOBBY_QUIET_MS;
    uint32_t lobby_quiet_warn_ms = LOBBY_QUIET_WARN_MS;
    uint32_t join_question_ms = MULTI_JOIN_QUESTION_MS;
    uint32_t join_hold_off_ms = MULTI_JOIN_HOLD_OFF_MS;
    uint32_t join_pause_ms = MULTI_JOIN_PAUSE_MS;
    uint32_t joiner_take_ms = MULTI_JOINER_TAKE_MS;
};
extern multi_waits_t Multi_Waits;
