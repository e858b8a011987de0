// The colony screen's sound tables: the surface's atmosphere loops, birds and cracks, the rain and the thunder; the
// sounds played at entry and the ambient sounds of the 10 ms pass, chosen by the planet's surface type.
// Legacy thread.
#pragma once

struct Hang;

// Building, fire, cracks, birds, crickets, frogs, winds and the rain, by surface type.
constexpr int COLONY_HANGOK = 58;
extern Hang Colony_Hangok[COLONY_HANGOK];
// The six thunder claps and the three distant rumbles of the lightning.
constexpr int COLONY_VILLAMOK = 9;
extern Hang Colony_Villamok[COLONY_VILLAMOK];

// Loads the screen's tables and the ground battle's (entry) and releases them (exit).
void Colony_InitSounds();
void Colony_DeInitSounds();
// The sounds that greet the player on the surface (felszin is the planet's surface type): its wind, and the rain
// when the battlefield rains and the weather option is on; the choice (entries of Colony_Hangok, their count) and
// the playing.
int Colony_EntrySoundChoices(int felszin, bool rain, int out[2]);
void Colony_EntrySounds(int felszin, bool rain);
// One chance in 250 of an ambient sound of the surface type: its entry, -1 none; and the playing.
int Colony_AmbientSoundChoice(int felszin);
void Colony_AmbientSound(int felszin);
