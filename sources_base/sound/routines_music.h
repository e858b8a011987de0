// The choice of background music: the strategic music rotates within the local player's race's group of three
// tracks; battles and the menu have tracks of their own. Presentation only: the picks use the presentation
// generator, never the random streams or the C library generator.
#pragma once

#include <cstdint>

extern int32_t ZeneEppenJatszott; // the track started last
extern int32_t ZeneRegiMainZene;  // the last strategic track chosen, 0 none yet

// Starts the track (PlayMusicGlobal with the three flags: unused, at once, loop) and remembers it.
void PlayMusicExistCheck(int track, bool a, bool atOnce, bool loop);
// Strategic music: the next track of the group, nothing while strategic music (3 to 11) is the last started.
void PlayMusicMain(bool a, bool atOnce);
void PlayMusicGrWar(bool a, bool atOnce);
void PlayMusicSpWar(bool a, bool atOnce);
// Menu music; the next strategic music starts a new pick.
void PlayMusicMenu(bool a, bool atOnce);
