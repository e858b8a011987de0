// The space battle's slots and screen state; see the header.
#include "sources_base/spacewar.h"

#include "sources_base/legacy_codes.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/qtvmain.h"
#include "sources_base/placeholders/multipl.h"
#include "sources_base/placeholders/story.h"
#include "sources_base/inter.h"

#include <algorithm>

// Chooses the slot in which a space battle runs and steps all ten slots. SpaceWar_NewBattle looks
// up the fleets listed in spFlottak, returns to a running battle that already holds one of them or
// else opens a free slot, and then rewrites that battle's table of who is at war with whom.
// FRISSIT_SpaceWar updates the slots in turn. Both address a battle through AktSpaceWar and
// AktSpaceWarp, which must name the same slot.
SpFlottaTipus spFlottak[SP_FLOTTAK_MAX + 1];
int32_t SpWarHanyFlotta;
int32_t spKozeliBolygo;
uint8_t spFoldiharcElottiUrharc;
int32_t AktSpaceWar;
SpwC* AktSpaceWarp = &spw[0];
bool asteroidak;
float nezetvisszaallitG;

namespace {

// Sets index and pointer together so that they cannot disagree; n is not checked and must be a
// slot, 0 to 9.
void aktival(int n) {
    AktSpaceWar = n;
    AktSpaceWarp = &spw[n];
}

const bool registered = (Legacy_RegisterReset([] {
                             for (SpFlottaTipus& s : spFlottak) s = {};
                             SpWarHanyFlotta = 0;
                             spKozeliBolygo = 0;
                             spFoldiharcElottiUrharc = 0;
                             aktival(0);
                             asteroidak = false;
                             nezetvisszaallitG = 0;
                         }),
                         true);

} // namespace

int SpaceWar_NewBattle() {
    const int keresett = std::clamp(SpWarHanyFlotta, 0, SP_FLOTTAK_MAX);
    int slot = -1;
    // The search ends with the first battle that matches, but the inner loops run to their end, so
    // each listed fleet found in that battle is struck out, not just the first.
    for (int s = 0; s < 10 && slot < 0; ++s) {
        SpwC& csata = spw[s];
        if (!csata.aktiv) continue;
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
        // With no free slot the addressed battle is left as it was; a failing InitSpaceWar also
        // gives -1, but by then the new slot is the addressed one.
        if (slot < 0) return -1;
        aktival(slot);
        if (!AktSpaceWarp->InitSpaceWar()) return -1;
    } else {
        aktival(slot);
    }
    SpwC& csata = *AktSpaceWarp;
    csata.AddFleet();
    for (int e = 1; e <= 18; ++e) {
        for (int c = 1; c <= 18; ++c) csata.haboru[e][c] = 1;
        csata.haboru[e][e] = 0;
        if (MultiPlayerMode) continue;
        if (StoryUrharcViszony[e] == 1 && EN >= 0 && EN <= 18) csata.haboru[EN][e] = csata.haboru[e][EN] = 0;
        // Repeated in each pass because a later pass refills row barat or row 9 with 1; the last
        // pass leaves both cells at 0.
        const int barat = StoryUrharcBaratBirodalom;
        if (barat > 0 && barat <= 18) csata.haboru[barat][9] = csata.haboru[9][barat] = 0;
    }
    return slot;
}

void SpaceWar_Init() {}

void FRISSIT_SpaceWar() {
    // A single-player game holds its battles while another screen is shown; a network game runs them all.
    if (AktKep != SCREEN_SPACE_BATTLE && !MultiPlayerMode) return;
    // Each slot is made the addressed one for its own update, so the caller's choice is kept here
    // and put back at the end.
    const int addressed = AktSpaceWar;
    for (int s = 0; s < 10; ++s) {
        aktival(s);
        spw[s].frissit();
    }
    aktival(addressed);
}
