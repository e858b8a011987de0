// The joining client enters the running game from the state the host sent (item 30): the world loaded, the
// views reset to the own empire, the turn engine started at the game's turn.
#include "sources_base/network/multi_join.h"

#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/messages/messages.h"
#include "sources_base/network/lobby.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <SDL_log.h>

void Start_EnterRunningGame(const uint8_t* state, int length) {
    if (!state || length < 8) return;
    ProgramPlayers2 = ProgramPlayers;
    InitNewGame(RandomSeedNumber, NEWGAME_MULTIPLAYER, 0, 1);
    // The diplomacy's start comes before the load: after it, its draws and resets would undo what the state
    // brought (the rulers' data, the treaties) and move the C generator the load has seeded.
    NEWGAME_Diplomacy();
    LoadSavedGame(state, length);
    UzenetekDb = UzenetekDbHistory = UzenetekSzama = 0;
    UzenetSzoveg[0] = 0;
    HibaUzenetSzoveg[0] = 0;
    for (int e = 1; e <= ProgramPlayers && e <= 18; ++e)
        if (e != EN && EN >= 1 && EN <= 18 && BirodalomIsmeri[EN][e]) FelfedezBirodalom(e, false);
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == EN) AktPlanet = p;
    StarmapSetSideView();
    StarmapJumpToTarget();
    // Seeded again from the loaded state: the views' set-up may have drawn, and the peers in the game seed from
    // these values at the join's turn.
    SaveGame_SeedCGenerator();
    Atlepes = true;
    start_multi();
    MultiStartGame(true);
    SetIdoSpeed(1, true);
    SetIdoPause(false, true);
    SetupIdoAlapok();
    ProgramNowStarting = true;
    MultiSendPackets();
    Multi_Send(MULTI_TAKE_OVER, EN, 0);
    SDL_Log("NETWORK: this program enters the running game for empire %d at turn %d", int(EN), int(Multi_ido));
}
