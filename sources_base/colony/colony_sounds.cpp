// The colony screen's sound tables; see the header.
#include "sources_base/colony/colony_sounds.h"

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <cstdio>

// Keeps two sound tables for the colony screen and picks which entries to play for a surface type.
// The tables are filled with file names, volumes and flags first; Colony_InitSounds then hands
// them to the sound system together with the ground battle's table, and Colony_DeInitSounds gives
// them back. Choosing and playing are separate: the choice functions return plain indexes into
// Colony_Hangok, and the play functions pass those entries to PlaySound. The indexes are literals
// on both sides, so moving an entry in the reset means changing the choices too.
Hang Colony_Hangok[COLONY_HANGOK];
Hang Colony_Villamok[COLONY_VILLAMOK];

namespace {

// The atmosphere loops under "st/" stream and loop; the rain loops.
constexpr unsigned COLONY_SOUNDS_LOOP = HANG_STREAM | HANG_LOOP;

void colony_sounds_set(Hang& h, const char* name, int volume, unsigned flags) {
    // Clearing the whole entry first keeps any field not set below from surviving when the reset
    // runs again.
    h = Hang{};
    std::snprintf(h.Name, sizeof h.Name, "%s", name);
    h.Handle = h.Voice2 = h.Voice3 = -1;
    h.VolumePercent = volume;
    h.Flags = flags;
}

// Entries first .. first + count - 1 named by the pattern with the numbers from..from + count - 1.
void colony_sounds_run(int first, int count, const char* pattern, int from, int volume, unsigned flags) {
    for (int i = 0; i < count; ++i) {
        char name[96];
        // The pattern is used as the format itself, so it must hold exactly one int conversion.
        std::snprintf(name, sizeof name, pattern, from + i);
        colony_sounds_set(Colony_Hangok[first + i], name, volume, flags);
    }
}

void colony_sounds_reset() {
    for (int i = 0; i < 2; ++i) colony_sounds_set(Colony_Hangok[i], "colony/Build-Building1.wav", 100, 0);
    colony_sounds_set(Colony_Hangok[2], "colony/st/Firebuild01.wav", 100, COLONY_SOUNDS_LOOP);
    colony_sounds_run(3, 5, "colony/Cracking%d.wav", 1, 80, 0);
    colony_sounds_set(Colony_Hangok[8], "colony/D-crickets1.wav", 37, 0);
    colony_sounds_run(9, 3, "colony/Desertbird-%02d.wav", 1, 70, 0);
    colony_sounds_run(12, 2, "colony/st/Desert-windatmos%d.wav", 1, 80, COLONY_SOUNDS_LOOP);
    colony_sounds_run(14, 3, "colony/st/F-Crickets-atmos-%d.wav", 1, 37, COLONY_SOUNDS_LOOP);
    // Stands apart because its number is zero-padded, while files 2 to 10 are not. Entries 17 to
    // 26 still form one block of ten, which the ambient choice draws from as a whole.
    colony_sounds_set(Colony_Hangok[17], "colony/Forestbird-01.wav", 70, 0);
    colony_sounds_run(18, 9, "colony/Forestbird-%d.wav", 2, 70, 0);
    colony_sounds_run(27, 10, "colony/Forestbird-night%02d.wav", 1, 70, 0);
    colony_sounds_run(37, 3, "groundwar/Rain%d.wav", 1, 80, HANG_LOOP);
    colony_sounds_run(40, 3, "colony/st/Frogs-atmos%d.wav", 1, 80, COLONY_SOUNDS_LOOP);
    colony_sounds_set(Colony_Hangok[43], "colony/st/Icy-atmos-1.wav", 80, COLONY_SOUNDS_LOOP);
    colony_sounds_run(44, 3, "colony/Icy-Bird%d.wav", 1, 70, 0);
    colony_sounds_run(47, 2, "colony/st/Icy-windatmos%d.wav", 1, 80, COLONY_SOUNDS_LOOP);
    colony_sounds_run(49, 4, "colony/Rockbird-%02d.wav", 1, 70, 0);
    colony_sounds_run(53, 3, "colony/st/Rock-windatmos%d.wav", 1, 80, COLONY_SOUNDS_LOOP);
    colony_sounds_run(56, 2, "colony/st/Volcanic-atmos%d.wav", 1, 80, COLONY_SOUNDS_LOOP);
    for (int i = 0; i < COLONY_VILLAMOK; ++i) {
        char name[64];
        // Entries 0 to 5 become Thunder01 to Thunder06; entries 6 to 8 become Thunder-BGR-1 to 3,
        // since 6 - 5 = 1.
        if (i < 6)
            std::snprintf(name, sizeof name, "Groundwar/Thunder%02d.wav", i + 1);
        else
            std::snprintf(name, sizeof name, "Groundwar/Thunder-BGR-%d.wav", i - 5);
        colony_sounds_set(Colony_Villamok[i], name, 75, 0);
    }
}

QTV_AT_START(colony_sounds_reset(), Legacy_RegisterReset(colony_sounds_reset));

// The draws pick a sound for this player's ears only: the local generator, so that the peers' shared streams stay
// in step.
int colony_sounds_pick(int first, int choices) { return first + presentation_random(choices); }

} // namespace

void Colony_InitSounds() {
    // The three tables here must match those in Colony_DeInitSounds, including the literal 44.
    InitSounds(Colony_Hangok, COLONY_HANGOK);
    InitSounds(Gr_Hangok, 44);
    InitSounds(Colony_Villamok, COLONY_VILLAMOK);
}

void Colony_DeInitSounds() {
    DeInitSounds(Colony_Villamok, COLONY_VILLAMOK);
    DeInitSounds(Colony_Hangok, COLONY_HANGOK);
    DeInitSounds(Gr_Hangok, 44);
}

// The surface tests exclude one another, so at most one surface loop and one rain loop are written
// and out[2] suffices. Type 3 with rain gives one of 12..13, then one of 37..39, and returns 2; an
// unlisted type without rain returns 0 and leaves out untouched.
int Colony_EntrySoundChoices(int felszin, bool rain, int out[2]) {
    int n = 0;
    if (felszin == 3 || felszin == 6) out[n++] = colony_sounds_pick(12, 2);
    if (rain) out[n++] = colony_sounds_pick(37, 3);
    if (felszin == 2 || felszin == 9 || felszin == 8 || felszin == 1 || felszin == 5)
        out[n++] = colony_sounds_pick(53, 3);
    if (felszin == 4) out[n++] = colony_sounds_pick(56, 2);
    if (felszin == 7) out[n++] = 43;
    return n;
}

void Colony_EntrySounds(int felszin, bool rain) {
    int chosen[2];
    const int n = Colony_EntrySoundChoices(felszin, rain, chosen);
    for (int i = 0; i < n; ++i) PlaySound(&Colony_Hangok[chosen[i]]);
}

int Colony_AmbientSoundChoice(int felszin) {
    // Draws 0 to 3 out of 1000 pass, which is the 1 in 250; otherwise no further number is drawn.
    if (presentation_random(1000) >= 4) return -1;
    const bool first_half = presentation_random(2) == 0;
    switch (felszin) {
    case 1:
    case 5: return first_half ? colony_sounds_pick(14, 3) : colony_sounds_pick(17, 10);
    case 2:
    case 9:
    case 8: return colony_sounds_pick(49, 4);
    case 3:
    case 6: return first_half ? 8 : colony_sounds_pick(9, 3);
    case 7: return first_half ? colony_sounds_pick(3, 5) : colony_sounds_pick(44, 3);
    // Type 4 also lands here, so it has an entry loop but no ambient sound.
    default: return -1;
    }
}

void Colony_AmbientSound(int felszin) {
    const int chosen = Colony_AmbientSoundChoice(felszin);
    // Entry 0 is a valid index, so only negative values mean silence.
    if (chosen >= 0) PlaySound(&Colony_Hangok[chosen]);
}
