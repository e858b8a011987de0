// The platform lobby interface (peers, title and staging rooms, game listing, messages, ready state). A
// platform's lobby service would answer these calls; the desktop has none, so they do nothing and no callback
// ever runs. The game's own multiplayer goes through its relay server and the local network instead.
#pragma once

#include <string>

namespace kxmp {

// Opaque here: only a platform's lobby defines them.
struct GServer_t;
struct PEERCallbacks;
enum PEERJoinResult : int;
enum RoomType : int;
enum MessageType : int;

// The lobby handle.
using PEER = void*;

using peerJoinRoomCallback = void (*)(PEER peer, bool success, PEERJoinResult result, RoomType room,
                                      void* user);
using peerListingGamesCallback = void (*)(PEER peer, bool success, const char* name, GServer_t* server,
                                          bool staging, int msg, int progress, void* user);
using peerEnumPlayersCallback = void (*)(PEER peer, bool success, RoomType room, int index, const char* nick,
                                         int flags, void* user);
using peerNickErrorCallback = void (*)(PEER peer, int type, const char* nick, void* user);
using peerConnectCallback = void (*)(PEER peer, bool success, void* user);

std::string get_player_name();
int ServerGetPing(GServer_t* server);
const char* ServerGetAddress(GServer_t* server);

PEER peerInitialize(PEERCallbacks* callbacks);
void peerConnect(PEER peer, const char* nick, int profileID, peerNickErrorCallback nickErrorCallback,
                 peerConnectCallback connectCallback, void* user, bool blocking);
void peerRetryWithNick(PEER peer, const char* nick);
bool peerIsConnected(PEER peer);
bool peerSetTitle(PEER peer, const char* title, const char* secretKey, const char* title2,
                  const char* secretKey2, int version, bool* stagingRoomPing, bool* titleRoomPing);
void peerDisconnect(PEER peer);
void peerShutdown(PEER peer);
void peerThink(PEER peer);
void peerJoinTitleRoom(PEER peer, peerJoinRoomCallback callback, void* user, bool blocking);
void peerJoinStagingRoom(PEER peer, GServer_t* server, const char* password, peerJoinRoomCallback callback,
                         void* user, bool blocking);
void peerJoinStagingRoomByIP(PEER peer, unsigned address, const char* password, peerJoinRoomCallback callback,
                             void* user, bool blocking);
void peerCreateStagingRoom(PEER peer, const char* name, int maxPlayers, const char* password,
                           peerJoinRoomCallback callback, void* user, bool blocking);
void peerLeaveRoom(PEER peer, RoomType room, const char* reason);
void peerStartListingGames(PEER peer, const char* filter, peerListingGamesCallback callback, void* user);
void peerStopListingGames(PEER peer);
void peerMessageRoom(PEER peer, RoomType room, const char* message, MessageType type);
void peerEnumPlayers(PEER peer, RoomType room, peerEnumPlayersCallback callback, void* user);
void peerSetReady(PEER peer, bool ready);
void peerStartGame(PEER peer, const char* message, int flags);
void peerStopGame(PEER peer);
unsigned peerGetLocalIP(PEER peer);

} // namespace kxmp
