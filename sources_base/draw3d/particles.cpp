// Particle lists; see the header.
#include "sources_base/draw3d/particles.h"

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"

#include <cstdlib>

// The range checks run before the lookups because planet and EN serve as array indexes; Bolygok is
// indexed from 1 but Warfare from 0. The running battle on this planet is tested first, so it
// grants sight whatever EN holds.
bool ViewerSeesPlanetSurface(int planet) {
    if (planet != AktPlanet || planet < 1 || planet > 200) return false;
    if (__X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ && __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ == AktPlanet)
        return true;
    if (EN < 1 || EN > 18) return false;
    return Bolygok[planet].pTulaj == EN || Warfare[planet - 1].present[EN] || Bolygok[planet].pMuholdakMennyi(EN);
}

void ParticleOwner::AddParticle(float z, float x, float y, float vz, float vx, float vy, int red, int green,
                                int blue, int fade, float size, int kind) {
    // Outside these four screens the request is dropped; a planet of -1 skips the sight test
    // below.
    if (AktKep != SCREEN_COLONY && AktKep != SCREEN_GALAXY_MAP && AktKep != SCREEN_OPTIONS &&
        AktKep != SCREEN_MAIN_MENU)
        return;
    if (planet != -1 && !ViewerSeesPlanetSurface(planet)) return;
    append(z, x, y, vz, vx, vy, red, green, blue, fade, size, kind, nullptr);
}

// Goes straight to append, so neither the screen nor the sight test applies here.
void ParticleOwner::AddParentedParticle(float z, float x, float y, float vz, float vx, float vy, int red, int green,
                                        int blue, int fade, float size, int kind, void* parent) {
    append(z, x, y, vz, vx, vy, red, green, blue, fade, size, kind, parent);
}

void ParticleOwner::append(float z, float x, float y, float vz, float vx, float vy, int red, int green, int blue,
                           int fade, float size, int kind, void* parent) {
    // With count and capacity both 5, the array gets 8 slots but capacity becomes 6, so the append
    // after next reallocates again.
    if (capacity <= count) {
        // Grows one entry at a time, with two spare.
        auto* grown = static_cast<Particle**>(std::realloc(particles, sizeof(Particle*) * size_t(count + 3)));
        // A failed realloc leaves the old array valid; only the new particle is lost.
        if (!grown) return;
        particles = grown;
        allocated = count + 3;
        ++capacity;
    }
    particles[count++] = new Particle{{vz, vx, vy, 0}, {z, x, y, 0}, red, green, blue, fade, fade, size, kind, 0,
                                      parent};
}

void ParticleOwner::ZapAll() {
    // Slots may be null, which delete accepts.
    for (int i = 0; i < count; ++i) delete particles[i];
    std::free(particles);
    particles = nullptr;
    count = capacity = allocated = 0;
}

// Trims only trailing nulls, so surviving particles keep their indexes: {p, null, q, null} ends
// with count 3.
void ParticleOwner::CollapseParts() {
    int a = count - 1;
    while (a >= 0 && !particles[a]) --a;
    if (a < 0) {
        std::free(particles);
        particles = nullptr;
    } else if (auto* fit = static_cast<Particle**>(std::realloc(particles, sizeof(Particle*) * size_t(a + 1)))) {
        // If shrinking fails, the larger old block stays in use and the smaller counts still fit
        // it.
        particles = fit;
    }
    count = capacity = allocated = a + 1;
}
