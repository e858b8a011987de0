// The local player's news of battles on the messages screen: a battle settled out of his sight and its result, a
// planet of his lost in a battle, and the orders of his fleet that a battle met on its way ended. The queue is the
// player's own (each peer of a network game tells its own player); no rule reads these messages.
#pragma once

#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/space_battle/spwc.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// Kinds of the messages; the generated kinds table holds their words (tools/datagen/battle_messages.cpp). A battle
// settled at once says why: one side far stronger than the other (the overrun rule, which the options can switch
// off), or the options' and the network game's choice to settle battles unseen.
enum : int {
    // A space battle: won or lost, the other side, then ships and strength lost of what each side brought.
    BATTLE_NEWS_SPACE_STRONGER = 9401,   // our side far stronger
    BATTLE_NEWS_SPACE_WEAKER = 9402,     // theirs far stronger
    // Landings settled at once, the attacker far stronger: the planet, the other side, the landed troops fallen of
    // those that landed, the defenders fallen of those that stood there.
    BATTLE_NEWS_PLANET_LOST = 9403,      // our planet taken
    BATTLE_NEWS_PLANET_HELD = 9404,      // our planet held
    BATTLE_NEWS_LANDING_WON = 9405,      // our landing took the planet
    BATTLE_NEWS_LANDING_BEATEN = 9406,   // our landing beaten
    BATTLE_NEWS_PLANET_FALLEN = 9407,    // the planet, the side that holds it now: a ground battle the player saw
    BATTLE_NEWS_ORDERS_ENDED = 9408,     // the fleet, the other side, where it was bound
    BATTLE_NEWS_ORDERS_ENDED_AWAY = 9409, // the fleet, the other side: bound for a point of space
    BATTLE_NEWS_PLANET_EMPTY = 9410,     // the planet, left to no one
    BATTLE_NEWS_SPACE_SETTLED = 9411,    // a space battle settled at once by the options or the network game
    BATTLE_NEWS_SPACE_MORE = 9412,       // what fought beside the ships: fighters of each side, the planet's
                                         // bases and guns and whose planet it was
    BATTLE_NEWS_PLANET_LOST_SETTLED = 9413, // the landings of 9403 to 9406 settled at once by the options or the
    BATTLE_NEWS_PLANET_HELD_SETTLED = 9414, // network game
    BATTLE_NEWS_LANDING_WON_SETTLED = 9415,
    BATTLE_NEWS_LANDING_BEATEN_SETTLED = 9416,
    BATTLE_NEWS_FIRST = BATTLE_NEWS_SPACE_STRONGER,
    BATTLE_NEWS_LAST = BATTLE_NEWS_LANDING_BEATEN_SETTLED,
};
// At most this many battle messages stay in the queue: the oldest goes when a newer comes, so that seen news,
// which the queue keeps, never crowd out the stories' messages.
constexpr int BATTLE_NEWS_KEPT = 8;

// Queues a battle message with its parameters 1 to 5 (each cut to the slot's 19 characters); with the queue nearly
// full it takes the place of the oldest battle message, and without one there it is not queued. Answers whether it
// was queued (the latest message then, whose slot 0 a caller may set).
bool BattleNews(int kind, std::initializer_list<std::string> params);
// The news of a space battle settled at once (kind 9401, 9402 or 9411), what each side brought and lost as the
// battle counted it, ours the local player's side; where fighters, space bases or guns fought, a second message
// (9412) counts them.
void BattleNewsSpace(int kind, bool won, int other, const sp_battle_side_t& ours, const sp_battle_side_t& theirs);
// "lost of brought" as the messages write it: "3 of 20", "none" when nothing was brought.
std::string BattleNewsLostOf(int64_t lost, int64_t brought);
// A name as the messages name it: an empire's, a planet's, a fleet's.
std::string BattleNewsEmpire(int empire);
std::string BattleNewsPlanet(int planet);
std::string BattleNewsFleet(int fleet);

// A shown battle about to stop the fleet, which the opponent's side meets: the local player's fleet that had an
// order is remembered, to be told when the battle ends.
void BattleNewsFleetStopped(int fleet, int opponent);
// No battle took the fleet after all (no slot was free): nothing to tell of it.
void BattleNewsForget(int fleet);
// The shown battle of these fleets ended: each remembered fleet of them that stands where it fought is told.
void BattleNewsBattleEnded(const spwsflotta* fleets, int count);
// A new game or a load forgets what was remembered.
void BattleNewsReset();
