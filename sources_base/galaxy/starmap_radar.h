// Radar sight and discovery of the strategic tick: every tenth tick, after the fleets' radar reaches are rebuilt,
// fleets far from their empire's radar cover lose reach, every fleet learns which empires see it, planets become
// explored, empires meet, and the story, ticker and alert events of a first sighting fire once. Legacy thread only.
#pragma once

// The radar passes: attenuation, sight lists, fleet sight, planet exploration, wormhole ends seen by any player
// empire.
void Starmap_RadarPasses();

// The story's tracked fleet (its radar is shown and the local empire sees what it sees); 0 when none is in use.
int Starmap_KovetettFlotta();
