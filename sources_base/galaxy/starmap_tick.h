// The strategic tick of the galaxy: in every game tick it keeps the fleets' derived values (speed, radar reach,
// cloaking, free colonisers) current, lets the radar decide what each empire sees (starmap_radar), moves every
// fleet and settles its arrival (colonising, terraforming, merging, wormhole jumps, battle starts in
// starmap_battle), lets the trader fleets dock and leave, and runs production (starmap_production). It runs on
// whatever screen is shown and draws on the random streams only, so every peer reaches the same world. Legacy
// thread only.
#pragma once

#include <cstdint>

struct FlottaTipus;

// The planets' orbit phase on the galaxy map; saved with the game.
extern float StarmapPlanetKering;

// The radar-enhancing story fleets (identifiers 1011, 1021 and 1311) found by the last periodic pass; fleets past
// the first RADARNOVELO_MAX are not listed.
constexpr int RADARNOVELO_MAX = 100;
extern int32_t RadarnoveloFlottak[RADARNOVELO_MAX];
extern int32_t RadarnoveloFlottakSzama;

// One strategic tick: radar tables, every tenth tick (Ido2 % 10 == 1) the periodic pass with the radar passes,
// the battle marks, the fleet loop, production, the selection fix-up and the planets' orbit.
void FRISSIT_Starmap();

// One fleet's step of the fleet loop: the checks of a changed target, the movement and the arrival, then the
// trader's departure. Answers true when a battle was started (the loop skips the later fleets of the tick).
bool Starmap_FlottaLepes(int f);

// A trader fleet: its identifier lies in 10000 to 10999.
bool KereskedoFlotta(const FlottaTipus& flotta);

// The selected fleet stays selected while the local player may see it; otherwise the first own visible fleet, the
// first own fleet or the first fleet it sees is selected, else the map returns to planet mode, and an open fleet
// or planet name entry is cancelled. Fleet mode only.
void Starmap_FixSelectedFleet();
