// The local player's news of battles on the messages screen: a battle settled out of his sight and its result, a
// planet of his lost in a battle, and the orders of his fleet that a battle met on its way ended. The queue is the
// player's own (each peer of a network game tells its own player); no rule reads these messages.
#pragma once

#include "sources_base/space_battle/spwc.h"

#include <initializer_list>
#include <string>

// Kinds of the messages; the generated kinds table holds their words (tools/datagen/battle_messages.cpp).
enum : int {
    BATTLE_NEWS_SPACE_WON = 9401,        // the other side, our ships lost, theirs, our strength lost, theirs
    BATTLE_NEWS_SPACE_LOST = 9402,       // the same
    BATTLE_NEWS_PLANET_LOST = 9403,      // the planet, the side that took it: a landing settled at once
    BATTLE_NEWS_PLANET_HELD = 9404,      // the planet, the side that landed
    BATTLE_NEWS_LANDING_WON = 9405,      // the planet, the side that held it
    BATTLE_NEWS_LANDING_BEATEN = 9406,   // the planet, its defenders' side
    BATTLE_NEWS_PLANET_FALLEN = 9407,    // the planet, the side that holds it now: a ground battle the player saw
    BATTLE_NEWS_ORDERS_ENDED = 9408,     // the fleet, the other side, where it was bound
    BATTLE_NEWS_ORDERS_ENDED_AWAY = 9409, // the fleet, the other side: bound for a point of space
    BATTLE_NEWS_PLANET_EMPTY = 9410,     // the planet, left to no one
    BATTLE_NEWS_FIRST = BATTLE_NEWS_SPACE_WON,
    BATTLE_NEWS_LAST = BATTLE_NEWS_PLANET_EMPTY,
};
// At most this many battle messages stay in the queue: the oldest goes when a newer comes, so that seen news,
// which the queue keeps, never crowd out the stories' messages.
constexpr int BATTLE_NEWS_KEPT = 8;

// Queues a battle message with its parameters 1 to 5 (each cut to the slot's 19 characters); with the queue nearly
// full it takes the place of the oldest battle message, and without one there it is not queued.
void BattleNews(int kind, std::initializer_list<std::string> params);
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
