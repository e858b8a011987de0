// Stand-in for the drawing of a particle list (the legacy 3D engine's particle owners) until it lands: recorded
// with the list's entry count.
#pragma once

class ParticleOwner;

void ParticleOwnerDraw(ParticleOwner& owner);
