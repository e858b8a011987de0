// The choice of background music; see the header.
#include "sources_base/sound/routines_music.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"


// Chooses track numbers for the strategic screens, battles and the menu and passes them to
// PlayMusicGlobal. The two variables split the memory: the last track requested blocks a new
// strategic pick while it is 3 to 11, and the last strategic track outlives a battle, so the cycle
// goes on from there afterwards.
int32_t ZeneEppenJatszott;
int32_t ZeneRegiMainZene;

void PlayMusicExistCheck(int track, bool a, bool atOnce, bool loop) {
    PlayMusicGlobal(track, a, atOnce, loop);
    ZeneEppenJatszott = track;
}

void PlayMusicMain(bool a, bool atOnce) {
    if (ZeneEppenJatszott >= 3 && ZeneEppenJatszott <= 11) return;
    int track;
    if (SelfPlaying) {
        track = 1;
    } else if (ZeneRegiMainZene >= 3 && ZeneRegiMainZene <= 11) {
        // Groups 3-5, 6-8 and 9-11, each in a cycle.
        const int first = 3 + (ZeneRegiMainZene - 3) / 3 * 3;
        // After track 8, first is 6 and (8 - 6 + 1) % 3 is 0, so 6 comes next; after 6 comes 7.
        track = first + (ZeneRegiMainZene - first + 1) % 3;
    } else {
        switch (EN >= 0 && EN <= 18 ? PlayerFaj[EN] : 0) {
        case 1: track = 6 + presentation_random(3); break;
        case 3: track = 9 + presentation_random(3); break;
        case 5: track = 3 + presentation_random(3); break;
        default: track = 9; break;
        }
    }
    PlayMusicExistCheck(track, a, atOnce, false);
    ZeneRegiMainZene = track;
}

void PlayMusicGrWar(bool a, bool atOnce) { PlayMusicExistCheck(13 + presentation_random(3), a, atOnce, true); }

void PlayMusicSpWar(bool a, bool atOnce) {
    // Unsigned arithmetic keeps the remainder at 0 to 2 even when the product wraps, so the track
    // is 16 to 18.
    const uint32_t t = kxclock::ticks() * 7u;
    PlayMusicExistCheck(16 + int(t % 3u), a, atOnce, true);
}

void PlayMusicMenu(bool a, bool atOnce) {
    PlayMusicExistCheck(12, a, atOnce, true);
    ZeneRegiMainZene = 0;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { ZeneEppenJatszott = ZeneRegiMainZene = 0; }));
} // namespace
