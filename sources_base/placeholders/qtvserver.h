// Stand-in for the relay-server client until its issue lands: the connection question, the game-list query
// and the list state it keeps, which tests fill with answers of their own. Calls are recorded in the call
// log.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Whether the client is connected; recorded with reconnect. Answers qtvserver_connected.
bool qtvserver_init(bool reconnect);
// Remembers the search in qtvserver_lastsearch; state 2 while the last answer is under 5001 ms old, else
// state 1 (the query counts as sent). Recorded.
void qtvserver_query(const std::string& search);

// 0 none, 1 sent, 2 held back, 3 answered, 4 error.
extern int32_t qtv_gamequerystate;
// Tick count of the last answer or error.
extern uint32_t qtv_lastquerytime;
// One map of key to text per hosted game, as the last answer listed them.
extern std::vector<std::map<std::string, std::string>> qtv_servergames;

// The stand-in's own state: what qtvserver_init answers, and the search of the last query.
extern bool qtvserver_connected;
extern std::string qtvserver_lastsearch;
