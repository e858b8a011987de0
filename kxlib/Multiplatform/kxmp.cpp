// The desktop's lobby: every call answers as a lobby that is never reached.
#include "kxlib/Multiplatform/kxmp.h"

namespace kxmp {

std::string get_player_name() {
    return "unknown";
}
// The server pointer is never read, here or in the next function, so null is accepted.
int ServerGetPing(GServer_t*) {
    return 0;
}
// A string literal: it stays valid for the whole run, and callers must not free or modify it.
const char* ServerGetAddress(GServer_t*) {
    return "default";
}

// Null is the only handle given out, and the functions below ignore theirs, so passing it on is
// harmless.
PEER peerInitialize(PEERCallbacks*) {
    return nullptr;
}
// Returns at once even when blocking is true, and reports no failure either.
void peerConnect(PEER, const char*, int, peerNickErrorCallback, peerConnectCallback, void*, bool) {}
void peerRetryWithNick(PEER, const char*) {}
bool peerIsConnected(PEER) {
    return false;
}
// Neither bool output is written, so a caller that reads them must set them first.
bool peerSetTitle(PEER, const char*, const char*, const char*, const char*, int, bool*, bool*) {
    return false;
}
void peerDisconnect(PEER) {}
void peerShutdown(PEER) {}
void peerThink(PEER) {}
void peerJoinTitleRoom(PEER, peerJoinRoomCallback, void*, bool) {}
void peerJoinStagingRoom(PEER, GServer_t*, const char*, peerJoinRoomCallback, void*, bool) {}
void peerJoinStagingRoomByIP(PEER, unsigned, const char*, peerJoinRoomCallback, void*, bool) {}
void peerCreateStagingRoom(PEER, const char*, int, const char*, peerJoinRoomCallback, void*, bool) {}
void peerLeaveRoom(PEER, RoomType, const char*) {}
void peerStartListingGames(PEER, const char*, peerListingGamesCallback, void*) {}
void peerStopListingGames(PEER) {}
void peerMessageRoom(PEER, RoomType, const char*, MessageType) {}
void peerEnumPlayers(PEER, RoomType, peerEnumPlayersCallback, void*) {}
void peerSetReady(PEER, bool) {}
void peerStartGame(PEER, const char*, int) {}
void peerStopGame(PEER) {}
unsigned peerGetLocalIP(PEER) {
    return 0;
}

} // namespace kxmp
