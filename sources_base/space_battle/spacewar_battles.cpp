// The running space battles; see the header.
#include "sources_base/space_battle/spacewar_battles.h"

#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <algorithm>

// Chooses a slot for a new battle, prepares it and runs every slot's game step. SpaceWar_NewBattle
// matches the start list spFlottak against the running slots, initialises a free slot when none
// matches, then calls AddFleet on the addressed slot and fills its war matrix. AktSpaceWar and
// AktSpaceWarp are one shared state and change together through SpaceWar_Aktival. The start list
// has to be filled before SpaceWar_NewBattle is called, which also alters it.
SpFlottaTipus spFlottak[SP_FLOTTAK_MAX + 1];
int32_t SpWarHanyFlotta;
int32_t spKozeliBolygo;
uint8_t spFoldiharcElottiUrharc;
int32_t AktSpaceWar;
SpwC* AktSpaceWarp = &spw[0];
bool asteroidak;

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    for (SpFlottaTipus& s : spFlottak)
        s = {};
    SpWarHanyFlotta = 0;
    spKozeliBolygo = 0;
    spFoldiharcElottiUrharc = 0;
    SpaceWar_Aktival(0);
    asteroidak = false;
}));

} // namespace

int SpaceWar_NewBattle() {
    const int keresett = std::clamp(SpWarHanyFlotta, 0, SP_FLOTTAK_MAX);
    int slot = -1;
    for (int s = 0; s < 10 && slot < 0; ++s) {
        SpwC& csata = spw[s];
        if (!csata.aktiv) continue;
        // The search stops only between slots, so the matching slot is scanned to its end and each
        // of its fleets in the list becomes -1.
        for (int f = 0; f < std::clamp(csata.flottaDarab, 0, 30); ++f)
            for (int r = 1; r <= keresett; ++r)
                if (spFlottak[r].flotta != -1 && csata.flottak[f].flotta == spFlottak[r].flotta) {
                    slot = s;
                    spFlottak[r].flotta = -1; // already fighting there
                }
    }
    if (slot < 0) {
        for (int s = 0; s < 10 && slot < 0; ++s)
            if (!spw[s].aktiv) slot = s;
        if (slot < 0) return -1;
        SpaceWar_Aktival(slot);
        // On failure the new slot stays addressed although the answer is -1.
        if (!AktSpaceWarp->InitSpaceWar()) return -1;
    } else {
        SpaceWar_Aktival(slot);
    }
    SpwC& csata = *AktSpaceWarp;
    csata.AddFleet();
    for (int e = 1; e <= 18; ++e) {
        for (int c = 1; c <= 18; ++c) csata.haboru[e][c] = 1;
        // Runs after the row's fill, which also wrote 1 on the diagonal.
        csata.haboru[e][e] = 0;
        // In a network game each empire stays at war with all the others.
        if (MultiPlayerMode) continue;
        if (StoryUrharcViszony[e] == 1 && EN >= 0 && EN <= 18) csata.haboru[EN][e] = csata.haboru[e][EN] = 0;
        const int barat = StoryUrharcProfesszorBarkacs;
        if (barat > 0 && barat <= 18) csata.haboru[barat][9] = csata.haboru[9][barat] = 0;
    }
    return slot;
}

void SpaceWar_Aktival(int n) {
    AktSpaceWar = n;
    AktSpaceWarp = &spw[n];
}

void SpaceWar_MindenSlot(void (SpwC::*lepes)()) {
    const int addressed = AktSpaceWar;
    for (int s = 0; s < 10; ++s) {
        // Idle slots are visited too, so a step must cope with a slot that holds no battle.
        SpaceWar_Aktival(s);
        (AktSpaceWarp->*lepes)();
    }
    SpaceWar_Aktival(addressed);
}

void SpaceWar_Init() {}

void FRISSIT_SpaceWar() {
    // A single-player game holds its battles while another screen is shown; a network game runs them all.
    if (AktKep != SCREEN_SPACE_BATTLE && !MultiPlayerMode) return;
    SpaceWar_MindenSlot(&SpwC::frissit);
}
